#pragma once
// Setup blocks of the steps between the deal and the first trick: passing,
// setting aside, placing in zones, predicting, and cards left unplayed.
#include <string>
#include <vector>

#include "engine/rule_enums.h"
#include "engine/rule_kind.h"

namespace velloran {

// "Before each hand, pass {count} {direction}."
class PassBlock : public RuleKind<PassBlock> {
public:
    enum Direction : int { ROTATING = PASS_ROTATING, LEFT = PASS_LEFT, RIGHT = PASS_RIGHT, ACROSS = PASS_ACROSS };
    int count = 3;
    int direction = ROTATING;

    static const KindInfo& info();
    // "left", "right", "across" or "none" for one hand.
    static std::string direction_for(int chosen, int hand_index, int seats) {
        return pass_direction_for(chosen, hand_index, seats);
    }
    static std::string direction_words(const std::string& direction) { return pass_direction_words(direction); }

    Reply answer(Question q, const AskRecord& ask) const override;
    std::vector<std::string> problems(const Ruleset& rules) const override;
    std::string status(TrickGame& game) const override;
};

// "After the deal, everyone sets aside {count} face down. ..."
class SetAsideBlock : public RuleKind<SetAsideBlock> {
public:
    int count = 1;

    static const KindInfo& info();
    std::string sentence_template() const override;
    Reply answer(Question q, const AskRecord& ask) const override;
    std::vector<std::string> problems(const Ruleset& rules) const override;
};

// "After the deal, everyone places {count} in their {zone}."
class PlaceBlock : public RuleKind<PlaceBlock> {
public:
    int count = 1;
    int zone = ZONE_BET;

    static const KindInfo& info();
    std::vector<std::string> problems(const Ruleset& rules) const override;
    std::string pile_meaning(const Ruleset& rules, int zone, const std::string& shown_name) const override;
};

// "Before the first trick, everyone predicts how many tricks they'll take, ..."
class PredictBlock : public RuleKind<PredictBlock> {
public:
    int lowest = 1;
    int highest = 4;

    static const KindInfo& info();
    Reply answer(Question q, const AskRecord& ask) const override;
    std::vector<std::string> problems(const Ruleset& rules) const override;
    std::string status(TrickGame& game) const override;
};

// "The hand ends when everyone has {count} left."
class LeftoverBlock : public RuleKind<LeftoverBlock> {
public:
    int count = 1;

    static const KindInfo& info();
    Reply answer(Question q, const AskRecord& ask) const override;
    std::vector<std::string> problems(const Ruleset& rules) const override;
};

}  // namespace velloran
