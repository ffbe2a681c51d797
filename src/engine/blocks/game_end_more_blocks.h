#pragma once
#include "engine/rule_enums.h"
#include "engine/rule_kind.h"

namespace velloran {

// "Play one hand for each player, each leading the first trick once. ..."
class EachLeadsBlock : public RuleKind<EachLeadsBlock> {
public:
    static const KindInfo& info();
    std::string why_not_addable(const Ruleset& rules) const override;
    Reply answer(Question q, const AskRecord& ask) const override;
    std::string status(TrickGame& game) const override;
};

// "Pieces move {how}."
class MoveBlock : public RuleKind<MoveBlock> {
public:
    enum How : int { PER_TRICK = MOVE_PER_TRICK, PER_POINT = MOVE_PER_POINT };
    int how = PER_TRICK;

    static const KindInfo& info();
    Reply answer(Question q, const AskRecord& ask) const override;
    std::vector<std::string> problems(const Ruleset& rules) const override;
};

// "A race track of {spaces} spaces, with a piece for each player at the start."
class TrackBlock : public RuleKind<TrackBlock> {
public:
    int spaces = 20;

    static const KindInfo& info();
    std::vector<std::string> problems(const Ruleset& rules) const override;
    std::string status(TrickGame& game) const override;
};

// "When a hand ends with a piece at the end of the track, ..."
class TrackEndBlock : public RuleKind<TrackEndBlock> {
public:
    static const KindInfo& info();
    std::string why_not_addable(const Ruleset& rules) const override;
    Reply answer(Question q, const AskRecord& ask) const override;
    std::vector<std::string> problems(const Ruleset& rules) const override;
};

}  // namespace velloran
