#pragma once
#include "engine/rule_kind.h"

namespace velloran {

// "Use cards from {lowest_rank} up to Ace."
class DeckBlock : public RuleKind<DeckBlock> {
public:
    int lowest_rank = 2;

    static const KindInfo& info();
    int deck_size() const { return (15 - lowest_rank) * 4; }
    std::string sentence_template() const override;
    std::string why_not_addable(const Ruleset& rules) const override;
    Reply answer(Question q, const AskRecord& ask) const override;
};

// "Play with {players} players."
class PlayersBlock : public RuleKind<PlayersBlock> {
public:
    int players = 4;

    static const KindInfo& info();
    Reply answer(Question q, const AskRecord& ask) const override;
};

// "Deal {hand_size} cards to each player."
class DealBlock : public RuleKind<DealBlock> {
public:
    int hand_size = 10;

    static const KindInfo& info();
    Reply answer(Question q, const AskRecord& ask) const override;
};

}  // namespace velloran
