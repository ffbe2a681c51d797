/*
 * Declares the block that sets a game's target total and the one that settles ties, which swaps
 * its sentence and blanks to suit its setting.
 */
#pragma once
#include "engine/rule_enums.h"
#include "engine/rule_kind.h"

namespace velloran {

// "Play hands until someone's total reaches {target}. Then the best total wins the game."
class GameEndBlock : public RuleKind<GameEndBlock> {
public:
    int target = 100;

    static const KindInfo& info();
    std::string why_not_addable(const Ruleset& rules) const override;
    Reply answer(Question q, const AskRecord& ask) const override;
    std::string status(TrickGame& game) const override;
};

// "If players tie for the win, {result}."
class TiesBlock : public RuleKind<TiesBlock> {
public:
    enum Result : int { NOBODY = TIES_NOBODY, ALL = TIES_ALL, PLAY_ON = TIES_PLAY_ON };
    // The velloran:: is needed, as the bare name would mean the member being declared.
    static constexpr int MOST_REPLAYS = velloran::MOST_REPLAYS;
    static constexpr int DEFAULT_REPLAYS = velloran::DEFAULT_REPLAYS;

    int result = NOBODY;
    int most_replays = DEFAULT_REPLAYS;

    static const KindInfo& info();
    std::string sentence_template() const override;
    const std::vector<BlankSpec>& blanks() const override;
    Reply answer(Question q, const AskRecord& ask) const override;
    std::vector<std::string> problems(const Ruleset& rules) const override;
    std::string status(TrickGame& game) const override;

private:
    // Both halves count: `result` holds a value even while its blank is unfilled, so the value
    // alone doesn't show that a choice was made.
    bool plays_on_filled() const { return result == PLAY_ON && !is_unfilled("result"); }
};

}  // namespace velloran
