#pragma once
#include <vector>

#include "engine/rule_enums.h"
#include "engine/rule_kind.h"

namespace velloran {

// "Each trick taken is worth {points}."
class TrickPointsBlock : public RuleKind<TrickPointsBlock> {
public:
    int points = 1;

    static const KindInfo& info();
    Reply answer(Question q, const AskRecord& ask) const override;
};

// "Taking exactly the tricks you predicted is worth {points}." (or {bonus})
class BonusBlock : public RuleKind<BonusBlock> {
public:
    enum Bonus : int { POINTS = 0, LARGEST_GROUP = 1 };
    int bonus = POINTS;
    int points = 10;

    static const KindInfo& info();
    // The seat's largest group of side-by-side spots it claimed on this hand's board.
    static int largest_group(TrickGame& game, int seat);
    int bonus_for(TrickGame& game, int seat) const override;

    std::string sentence_template() const override;
    const std::vector<BlankSpec>& blanks() const override;
    Reply answer(Question q, const AskRecord& ask) const override;
    std::vector<std::string> problems(const Ruleset& rules) const override;
    std::string status(TrickGame& game) const override;
    std::string moment_for(TrickGame& game, int seat) const override;

private:
    bool shows_points() const { return bonus == POINTS && !is_unfilled("bonus"); }
};

// The team that chose trump scores {made} / {march}, or the others {euchred}.
class MakersBlock : public RuleKind<MakersBlock> {
public:
    int made = 1;
    int march = 2;
    int euchred = 2;

    static const KindInfo& info();
    int points_for(TrickGame& game, int seat) const override;
    void add_points_for_seats(TrickGame& game, int n, const int* teams, int* sums) const override;
    Reply answer(Question q, const AskRecord& ask) const override;
    std::vector<std::string> problems(const Ruleset& rules) const override;
    std::string status(TrickGame& game) const override;

private:
    int _did(TrickGame& game, int maker) const;
    // What a seat of the makers' team (or of the others) scores when the makers did `did`.
    int _pays(int did, bool makers_team) const;
};

// "{who} needs at least {tricks} tricks. ..."
class TargetBlock : public RuleKind<TargetBlock> {
public:
    enum Who : int { ALONE = 0, TEAM = 1 };
    int who = ALONE;
    int tricks = 3;
    int made = 2;
    int missed = 1;

    static const KindInfo& info();
    // The seat whose team aims at the target; -1 for none.
    int side_seat(TrickGame& game) const;
    bool made_it(TrickGame& game) const;
    int points_for(TrickGame& game, int seat) const override;

    std::string sentence_template() const override;
    Reply answer(Question q, const AskRecord& ask) const override;
    std::vector<std::string> problems(const Ruleset& rules) const override;
    std::string status(TrickGame& game) const override;
};

// "At the end of the hand, each card in a player's {zone} {effect}."
class ZoneScoringBlock : public RuleKind<ZoneScoringBlock> {
public:
    enum Effect : int { BET = 0, TAKEN = 1 };
    int zone = ZONE_BET;
    int effect = BET;

    static const KindInfo& info();
    // Whether a finished Zone scoring rule that bets stands in Scoring.
    static bool bets_in(const Ruleset& rules);
    int points_for(TrickGame& game, int seat) const override;

    std::vector<std::string> problems(const Ruleset& rules) const override;
    std::string pile_meaning(const Ruleset& rules, int zone, const std::string& shown_name) const override;
    std::string status(TrickGame& game) const override;
};

// "If one player takes every {card}, {payout}."
class SweepBlock : public RuleKind<SweepBlock> {
public:
    enum Payout : int {
        OTHERS_GET = PAYOUT_OTHERS_GET,
        THEY_LOSE = PAYOUT_THEY_LOSE,
        THEY_CHOOSE = PAYOUT_THEY_CHOOSE
    };
    int payout = OTHERS_GET;

    static const KindInfo& info();
    // Seats, in seat order, that took a card this rule speaks of.
    // The seats that took a card of the filters (or, without any, a trick);
    // `two_sides_enough` stops at the first taker of a second team.
    std::vector<int> takers_of(TrickGame& game, bool two_sides_enough = false) const;
    int sweeper(TrickGame& game) const override;

    std::string own_sentence(const std::string& card_phrase = "") const override;
    Reply answer(Question q, const AskRecord& ask) const override;
    std::string status(TrickGame& game) const override;
    std::string moment_for(TrickGame& game, int seat) const override;
};

// "When a player has no card to play and the hand ends, they {result}."
class StuckPenaltyBlock : public RuleKind<StuckPenaltyBlock> {
public:
    enum Result : int { AGAINST = PENALTY_AGAINST, NOTHING = PENALTY_NOTHING };
    int result = AGAINST;

    static const KindInfo& info();
    Reply answer(Question q, const AskRecord& ask) const override;
    std::vector<std::string> problems(const Ruleset& rules) const override;
};

}  // namespace velloran
