#pragma once
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/rule_enums.h"
#include "engine/rule_kind.h"

namespace velloran {

// "Players can't lead {card} unless they have nothing else."
class LeadBlock : public RuleKind<LeadBlock> {
public:
    static const KindInfo& info();
    Reply answer(Question q, const AskRecord& ask) const override;
    PlayStep play_step() const override { return PlayStep::LEADING; }
    bool lead_suit(TrickGame& game, int& suit) const override;
    bool refuses_lead(TrickGame& game, int seat, bool holds_other) const override;

protected:
    bool answers_can_play_at_once() const override { return true; }
    void answer_can_play(PlayableCards& cards) const override;

private:
    bool has_other_lead(TrickGame& game, int seat, const SkipList* skipping) const;
};

// "Whoever holds {card} leads it to the first trick."
class FirstLeadBlock : public RuleKind<FirstLeadBlock> {
public:
    static const KindInfo& info();
    // The first seat from seat 0 holding a card the filters name; none when nobody does.
    std::optional<int> holder(TrickGame& game) const;
    Reply answer(Question q, const AskRecord& ask) const override;
    std::vector<std::string> problems(const Ruleset& rules) const override;
    std::string status(TrickGame& game) const override;
    PlayStep play_step() const override { return PlayStep::FIRST_LEAD; }
    bool first_lead_seat(TrickGame& game, int& seat) const override;

protected:
    bool answers_can_play_at_once() const override { return true; }
    void answer_can_play(PlayableCards& cards) const override;
};

// "A player who doesn't follow the suit led can't play that suit again this hand."
class OutOfSuitBlock : public RuleKind<OutOfSuitBlock> {
public:
    static const KindInfo& info();
    // The suits a seat is out of this hand, in the order it ran out of them.
    static std::vector<int> out_of(TrickGame& game, int seat);
    Reply answer(Question q, const AskRecord& ask) const override;
    std::string status(TrickGame& game) const override;

protected:
    bool answers_can_play_at_once() const override { return true; }
    void answer_can_play(PlayableCards& cards) const override;

private:
    static const std::vector<int>& out_of_ref(TrickGame& game, int seat);
};

// "{times}, a player may sit out a trick by putting {card} in their {zone} (not when leading)."
class PlaceInsteadBlock : public RuleKind<PlaceInsteadBlock> {
public:
    enum Times : int { ONCE = 0, ALWAYS = 1 };
    int zone = ZONE_REINFORCE;
    int times = ONCE;

    static const KindInfo& info();
    Reply answer(Question q, const AskRecord& ask) const override;
    std::vector<std::string> problems(const Ruleset& rules) const override;
    std::string pile_meaning(const Ruleset& rules, int zone, const std::string& shown_name) const override;
};

// "Each card played claims its spot on the board, ..." (The Table).
class BoardBlock : public RuleKind<BoardBlock> {
public:
    // A spot: (suit, rank) of a card as played; a suitless card's spot has the colour named.
    using Spot = std::pair<int, int>;
    // Spot to the seat that claimed it.
    using Claims = std::map<Spot, int>;

    static const KindInfo& info();
    static Spot spot(const Card& card) { return {card.suit, card.rank}; }
    // This hand's board; valid until the next card is played.
    static const Claims& claims(TrickGame& game);
    Reply answer(Question q, const AskRecord& ask) const override;
    std::string status(TrickGame& game) const override;

protected:
    bool answers_can_play_at_once() const override { return true; }
    void answer_can_play(PlayableCards& cards) const override;
};

}  // namespace velloran
