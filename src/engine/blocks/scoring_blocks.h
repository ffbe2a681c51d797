#pragma once
#include "engine/rule_kind.h"
#include "engine/ruleset.h"

namespace velloran {

// "Take the {goal} to win the hand."
class GoalBlock : public RuleKind<GoalBlock> {
public:
    int goal = Ruleset::MOST_TRICKS;

    static const KindInfo& info();
    Reply answer(Question q, const AskRecord& ask) const override;
    std::vector<std::string> problems(const Ruleset& rules) const override;
    std::string status(TrickGame& game) const override;
};

// "Taking {card} is worth {points}."
class PointsBlock : public RuleKind<PointsBlock> {
public:
    int points = 1;

    static const KindInfo& info();
    Reply answer(Question q, const AskRecord& ask) const override;
};

}  // namespace velloran
