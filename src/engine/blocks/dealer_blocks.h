#pragma once
// Setup blocks of the number deck and of the dealer.
#include <string>

#include "engine/rule_kind.h"

namespace velloran {

// "Use cards numbered 1 to {highest}, {copies} of each. ..."
class NumberDeckBlock : public RuleKind<NumberDeckBlock> {
public:
    int highest = 8;
    int copies = 5;

    static const KindInfo& info();
    int deck_size() const { return highest * copies; }
    std::string sentence_template() const override;
    std::string why_not_addable(const Ruleset& rules) const override;
    Reply answer(Question q, const AskRecord& ask) const override;
};

// "The deal moves to the left each hand, and the player to the dealer's left leads first."
class DealerBlock : public RuleKind<DealerBlock> {
public:
    static const KindInfo& info();
    Reply answer(Question q, const AskRecord& ask) const override;
    std::string status(TrickGame& game) const override;
};

}  // namespace velloran
