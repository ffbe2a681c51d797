#pragma once
#include <string>
#include <vector>

#include "engine/settings.h"

namespace velloran {

enum class BlankType : uint8_t { NUMBER, RANK, SUIT, CHOICE, CARDS, ZONE, STAMP };
// "number", "rank", "suit", "choice", "cards", "zone", "stamp"
const char* blank_type_id(BlankType t);

// One option of a choice blank.
struct ChoiceOption {
    static constexpr int NO_SUIT_NEEDED = -99;
    ChoiceOption(SettingValue value, std::string text, std::string short_text = "", int suit = NO_SUIT_NEEDED)
        : value(std::move(value)), text(std::move(text)), short_text(std::move(short_text)), suit(suit) {}
    SettingValue value;       // the stored value (a number or a flag)
    std::string text;         // the sentence's words
    std::string short_text;   // the chip's words; "" means `text`
    int suit = NO_SUIT_NEEDED;  // offered only when the deck has this suit
    bool has_suit() const { return suit != NO_SUIT_NEEDED; }
    const std::string& chip() const { return short_text.empty() ? text : short_text; }
};

// Words for a whole-number value (a blank's shown form or chip).
using IntWords = std::string (*)(int);

// One fill-in blank of a rule block.
struct BlankSpec {
    std::string name;  // the stored setting it fills
    BlankType type = BlankType::NUMBER;
    int min = 0;
    int max = 0;
    int step = 1;
    std::vector<ChoiceOption> options;
    IntWords shown = nullptr;  // blank_text of a number; null: the bare number
    IntWords chip = nullptr;   // chip_text of a number; null: blank_text

    const char* type_id() const { return blank_type_id(type); }
    const ChoiceOption* option_for(const SettingValue& v) const;
};

}  // namespace velloran
