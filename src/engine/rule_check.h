#pragma once
#include <string>
#include <vector>

namespace velloran {

class Ruleset;
class RuleBlock;

// A block that never changes anything in its ruleset, with the reason.
struct IdleBlock {
    const RuleBlock* block = nullptr;
    std::string note;
};

// Finds the rule blocks that never change anything: they never get a say,
// or their say is always what would happen without them. Plays no game: it
// asks sample questions (every card, every pair of cards, every possible
// trump suit). Runs after every change in the editor, on the main thread.
class RuleCheck {
public:
    static constexpr const char* NEVER_SPEAKS = "Never gets a say in these rules.";
    static constexpr const char* SAME_AS_BELOW = "Has no effect here: the rules below already decide the same way.";
    static constexpr const char* DECIDED_ABOVE = "Has no effect here: \"%s\" above already decides those cases.";

    // The idle finished top-level blocks of Setup, Winning and Scoring, in
    // the order they were looked at (Setup, then Winning, then Scoring).
    // The rules are only read; the engine made for the check sets the shared
    // deck seat, as every engine made on the main thread does.
    static std::vector<IdleBlock> idle_blocks(const Ruleset& rules);
    // The note of `block` in a result; null when it is not idle.
    static const std::string* note_for(const std::vector<IdleBlock>& idle, const RuleBlock* block);
};

}  // namespace velloran
