#pragma once
#include <array>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/rule_kind.h"

namespace velloran {

// "Cards {cards} {power} anything below."
class CardsBlock : public RuleKind<CardsBlock> {
public:
    enum Power : int { HOLD = 0, TAKE = 1, OUTRANK = 2 };

    int power = HOLD;
    int stamp = 0;        // Picture of Stamp; 0 is the power's own
    int stamp_color = 0;  // Tint of Stamp; 0 is the power's own

    static const KindInfo& info();
    const std::vector<std::string>& cards() const { return _cards; }
    void set_cards(std::vector<std::string> names);
    // Whether the card's text is one of the picked names.
    bool is_picked(const Card& card) const;
    // The short text of a list of card names: "(none)", "all Jacks and all 2s", "all ♥", "Q♠ J♦", "5 cards".
    static std::string describe(const std::vector<std::string>& names);
    // The cards as the sentence's subject: "no cards", "the 9♠", "all Jacks and the Q♠",
    // "the 9♠, 10♠ and J♠"; more than MOST_NAMED loose cards are counted ("12 special cards").
    static std::string subject(const std::vector<std::string>& names);
    static constexpr size_t MOST_NAMED = 8;

    std::string sentence_template() const override;
    std::string blank_text(const std::string& blank) const override;
    std::string chip_text(const std::string& blank) const override;
    Reply answer(Question q, const AskRecord& ask) const override;

protected:
    void settings_changed() override;

private:
    std::vector<std::string> _cards;
    mutable std::unordered_set<std::string> _picked;
    mutable bool _picked_built = false;
    mutable std::array<int8_t, 9 * 32> _picked_by_card{};  // 0 unknown, 1 no, 2 yes
};

// "A trump beats any card of another suit."
class TrumpBeatsBlock : public RuleKind<TrumpBeatsBlock> {
public:
    static const KindInfo& info();
    Reply answer(Question q, const AskRecord& ask) const override;
    BeatsStep beats_step() const override { return BeatsStep::TRUMP; }
};

// "Within a suit, the {low_cards_win} card wins."
class HighLowBlock : public RuleKind<HighLowBlock> {
public:
    bool low_cards_win = false;

    static const KindInfo& info();
    std::string info_line() const override { return low_cards_win ? "Low cards win!" : ""; }
    Reply answer(Question q, const AskRecord& ask) const override;
    BeatsStep beats_step() const override { return BeatsStep::SAME_SUIT; }
};

}  // namespace velloran
