#pragma once
// The modifiers: conditions that switch a block on and off, changes that
// add to the strength it gives, and card filters that narrow "a card".
#include <string>
#include <vector>

#include "engine/note_book.h"
#include "engine/rule_enums.h"
#include "engine/rule_kind.h"

namespace velloran {

// ---- Conditions

// "{mode} the {role} is {cards}"
class CardCondition : public RuleKind<CardCondition, Modifier> {
public:
    enum Mode : int { ONLY = 0, EXCEPT = 1 };
    enum Role : int { PLAYED = 0, BEATEN = 1 };
    int mode = EXCEPT;
    int role = BEATEN;
    std::vector<std::string> cards;

    static const KindInfo& info();
    // Words for a set of cards inside a sentence: "the Q♠", "an Ace", "one of 6 cards".
    static std::string phrase(const std::vector<std::string>& names);
    std::string blank_text(const std::string& blank) const override;
    std::string chip_text(const std::string& blank) const override;
    bool allows(Question q, const AskRecord& ask) const override;

protected:
    void settings_changed() override { _match.forget(); }

private:
    CardNameMatch _match;
};

// "{mode} {card} has been played in an earlier trick"
class OncePlayedCondition : public RuleKind<OncePlayedCondition, Modifier> {
public:
    enum Mode : int { ONLY_ONCE = 0, UNTIL = 1 };
    int mode = ONLY_ONCE;

    static const KindInfo& info();
    // A card that passes the filters governing this condition was played in
    // a closed trick of this hand.
    bool has_been_played(TrickGame& game) const;
    bool allows(Question q, const AskRecord& ask) const override;
    // Noted per closed trick: asked again, it only reads the note.
    bool same_for_every_card() const override { return true; }
    int allows_once_played() const override { return mode == ONLY_ONCE ? 1 : 0; }
    std::string status(TrickGame& game) const override;
};

// "{mode} on the {which} trick"
class TrickNumberCondition : public RuleKind<TrickNumberCondition, Modifier> {
public:
    enum Mode : int { ONLY = 0, EXCEPT = 1 };
    enum Which : int { FIRST = 0, LAST = 1 };
    int mode = EXCEPT;
    int which = FIRST;

    static const KindInfo& info();
    // The trick in progress, counted from 0.
    static int current_trick(const TrickGame& game);
    bool allows(Question q, const AskRecord& ask) const override;
    std::string status(TrickGame& game) const override;
};

// ---- Changes

// "with {card} counting {amount} higher"
class RaiseChange : public RuleKind<RaiseChange, Modifier> {
public:
    int amount = 1;

    static const KindInfo& info();
    Reply adjust(Question q, const AskRecord& ask, const Reply& reply) const override;
    std::string why_not_for(const RuleBlock& target) const override;
};

// "and a player's cards count 1 higher for each card of the same suit in their {zone}"
class ReinforceChange : public RuleKind<ReinforceChange, Modifier> {
public:
    int zone = ZONE_REINFORCE;

    static const KindInfo& info();
    Reply adjust(Question q, const AskRecord& ask, const Reply& reply) const override;
    std::string why_not_for(const RuleBlock& target) const override;
    std::vector<std::string> problems(const Ruleset& rules) const override;
    std::string pile_meaning(const Ruleset& rules, int zone, const std::string& shown_name) const override;
};

// Retired: read from old games only, never offered. "with {cards} counting {amount} higher"
class BoostChange : public RuleKind<BoostChange, Modifier> {
public:
    std::vector<std::string> cards;
    int amount = 1;

    static const KindInfo& info();
    std::string blank_text(const std::string& blank) const override;
    std::string chip_text(const std::string& blank) const override;
    Reply adjust(Question q, const AskRecord& ask, const Reply& reply) const override;
    std::string why_not_for(const RuleBlock& target) const override;

protected:
    void settings_changed() override { _match.forget(); }

private:
    CardNameMatch _match;
};

// ---- Card filters

// "that is {suit}"
class SuitFilter : public RuleKind<SuitFilter, Modifier> {
public:
    static constexpr int TRUMP = -1;
    static constexpr int TRUMP_COLOR = -2;
    int suit = 2;  // hearts

    static const KindInfo& info();
    std::string suit_noun() const override;
    bool matches(const Card& card, TrickGame* game) const override;
    bool passes_one_suit(TrickGame* game, int& wanted) const override;
    bool matches_by_card_alone() const override { return suit >= 0; }
    uint64_t matches_key() const override { return uint64_t(uint32_t(suit)); }
    std::string why_not_for(const RuleBlock& target) const override;
};

// "that is {cards}"
class CardsFilter : public RuleKind<CardsFilter, Modifier> {
public:
    std::vector<std::string> cards;

    static const KindInfo& info();
    std::string blank_text(const std::string& blank) const override;
    std::string chip_text(const std::string& blank) const override;
    std::string rank_words() const override;
    bool matches(const Card& card, TrickGame* game) const override;
    bool matches_by_card_alone() const override { return true; }
    uint64_t matches_key() const override;
    std::string why_not_for(const RuleBlock& target) const override;

protected:
    void settings_changed() override { _match.forget(); }

private:
    CardNameMatch _match;
};

// "that is a power card"
class PowerFilter : public RuleKind<PowerFilter, Modifier> {
public:
    static const KindInfo& info();
    bool matches(const Card& card, TrickGame* game) const override;
    std::string why_not_for(const RuleBlock& target) const override;
    std::vector<std::string> problems(const Ruleset& rules) const override;
};

// "that is worth points"
class WorthPointsFilter : public RuleKind<WorthPointsFilter, Modifier> {
public:
    // The game's note slot set while this filter asks for a card's points, so
    // the Points question never comes back to it.
    static constexpr NoteSlot ASKING = NoteSlot::POINTS_ASKING;

    static const KindInfo& info();
    bool matches(const Card& card, TrickGame* game) const override;
    std::string why_not_for(const RuleBlock& target) const override;
    std::vector<std::string> problems(const Ruleset& rules) const override;
};

}  // namespace velloran
