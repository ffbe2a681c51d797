#pragma once
#include "engine/rule_enums.h"
#include "engine/rule_kind.h"
#include "engine/ruleset.h"

namespace velloran {

// "{who} are partners." Fixed teams for four or six players.
class PartnersBlock : public RuleKind<PartnersBlock> {
public:
    enum Who : int {
        ACROSS = PARTNERS_ACROSS,
        LEFT = PARTNERS_LEFT,
        RIGHT = PARTNERS_RIGHT,
        TWO_APART = PARTNERS_TWO_APART
    };
    int who = ACROSS;

    static const KindInfo& info();
    // A seat's team under a pairing.
    static int team_for(int pairing, int seat, int seat_count) { return partners_team_for(pairing, seat, seat_count); }
    Reply answer(Question q, const AskRecord& ask) const override;
    std::vector<std::string> problems(const Ruleset& rules) const override;
};

// "{who} plays alone against everyone else."
class AloneBlock : public RuleKind<AloneBlock> {
public:
    enum Who : int { DEALER = 0, DEALERS_LEFT = 1, MOST_TRICKS = 2, HOLDER = 3, ADA = 4, ACROSS = 5 };
    int who = DEALER;

    static const KindInfo& info();
    std::string sentence_template() const override;
    Reply answer(Question q, const AskRecord& ask) const override;
    // The seat that plays alone this hand (the engine asks at the deal).
    int choose_seat(TrickGame& game) const override;
    // The alone seat never moves from hand to hand.
    bool is_fixed() const override { return who == ADA || who == ACROSS; }
    std::vector<std::string> problems(const Ruleset& rules) const override;
    std::string status(TrickGame& game) const override;
};

// "Everyone plays on one team, against the deck."
class TogetherBlock : public RuleKind<TogetherBlock> {
public:
    static const KindInfo& info();
    Reply answer(Question q, const AskRecord& ask) const override;
    std::vector<std::string> problems(const Ruleset& rules) const override;
};

// "Trump is {mode}." How trump is chosen each hand.
class TrumpBlock : public RuleKind<TrumpBlock> {
public:
    int mode = Ruleset::TURN_UP_CARD;
    int fixed_suit = Card::SPADES;

    static const KindInfo& info();
    // The suit blank shows only for the same suit every hand, once the mode is filled.
    bool shows_suit() const { return mode == Ruleset::FIXED_SUIT && !is_unfilled("mode"); }
    std::string sentence_template() const override;
    const std::vector<BlankSpec>& blanks() const override;
    std::string chip_text(const std::string& blank) const override;
    Reply answer(Question q, const AskRecord& ask) const override;
    std::vector<std::string> problems(const Ruleset& rules) const override;
    std::string status(TrickGame& game) const override;
    std::string moment_for(TrickGame& game, int seat) const override;
};

// "{card} counts as {suit}." Cards that count as another suit, or as trump.
class CountsAsBlock : public RuleKind<CountsAsBlock> {
public:
    static constexpr int TRUMP = -1;
    int suit = TRUMP;

    static const KindInfo& info();
    Reply answer(Question q, const AskRecord& ask) const override;
};

}  // namespace velloran
