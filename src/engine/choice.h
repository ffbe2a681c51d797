#pragma once
#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/card.h"
#include "engine/listed_word.h"

namespace velloran {

class RuleBlock;
using BlockPtr = std::shared_ptr<RuleBlock>;

// One allowed answer of a choice: a card, a placement, a number or a rule
// block. Cards, placements and blocks compare by identity, numbers by value.
class Option {
public:
    Option() = default;
    Option(CardPtr c) : _v(std::move(c)) {}
    Option(PlacementPtr p) : _v(std::move(p)) {}
    Option(int n) : _v(n) {}
    Option(BlockPtr b) : _v(std::move(b)) {}

    bool is_empty() const { return _v.index() == 0; }
    bool is_card() const { return _v.index() == 1; }
    bool is_placement() const { return _v.index() == 2; }
    bool is_number() const { return _v.index() == 3; }
    bool is_block() const { return _v.index() == 4; }

    const CardPtr& card() const;
    // The card's address (null for anything else): identity at a glance.
    const Card* card_address() const {
        const CardPtr* c = std::get_if<1>(&_v);
        return c ? c->get() : nullptr;
    }
    const PlacementPtr& placement() const;
    int number() const { return is_number() ? std::get<3>(_v) : 0; }
    const BlockPtr& block() const;

    bool operator==(const Option& o) const { return _v == o._v; }
    std::string text() const;

private:
    std::variant<std::monostate, CardPtr, PlacementPtr, int, BlockPtr> _v;
};

// An answer to a choice: one option, or for the four card-set kinds a list.
struct Answer {
    Answer(Option o) : one(std::move(o)) {}
    Answer(std::vector<Option> l) : is_list(true), list(std::move(l)) {}
    Answer(CardPtr c) : one(std::move(c)) {}
    Answer(PlacementPtr p) : one(std::move(p)) {}
    Answer(BlockPtr b) : one(std::move(b)) {}
    Answer(int n) : one(n) {}
    bool is_list = false;
    Option one;
    std::vector<Option> list;
};

// The kinds of a choice.
struct ChoiceKindWords {
    enum Id : uint8_t {
        NONE,
        PLAY_CARD,
        PASS_CARDS,
        SET_ASIDE,
        PLACE_CARDS,
        PREDICT,
        SWEEP_PAYOUT,
        NEW_RULE,
        ORDER_TRUMP,
        DISCARD,
        OTHER
    };
    static const std::array<std::string, 10>& texts();
};
// The kind of a choice. Held as a number; it reads, compares and prints as
// its text ("play_card"), and any text can be given to it.
class ChoiceKind : public ListedWord<ChoiceKindWords> {
public:
    using ListedWord::ListedWord;
    ChoiceKind(const ListedWord& word) : ListedWord(word) {}
    // PASS_CARDS, SET_ASIDE, PLACE_CARDS, DISCARD: answered by a list.
    bool is_card_set() const { return _id == PASS_CARDS || _id == SET_ASIDE || _id == PLACE_CARDS || _id == DISCARD; }
};

// What the engine waits for.
class Choice {
public:
    static constexpr int CREATOR = -1;
    static constexpr const char* PLAY_CARD = "play_card";
    static constexpr const char* PASS_CARDS = "pass_cards";
    static constexpr const char* SET_ASIDE = "set_aside";
    static constexpr const char* PLACE_CARDS = "place_cards";
    static constexpr const char* PREDICT = "predict";
    static constexpr const char* SWEEP_PAYOUT = "sweep_payout";
    static constexpr const char* NEW_RULE = "new_rule";
    static constexpr const char* ORDER_TRUMP = "order_trump";
    static constexpr const char* DISCARD = "discard";

    int seat = 0;
    ChoiceKind kind;
    std::vector<Option> options;
    int count = 1;
    std::string zone;

    Choice() = default;
    Choice(int seat, ChoiceKind kind, std::vector<Option> options, int count = 1)
        : seat(seat), kind(std::move(kind)), options(std::move(options)), count(count) {}

    // PASS_CARDS, SET_ASIDE, PLACE_CARDS, DISCARD: answered by a list.
    bool is_card_set() const { return kind.is_card_set(); }
    static bool is_card_set_kind(const std::string& kind) { return ChoiceKind(kind).is_card_set(); }
    bool allows(const Answer& answer) const;
    bool offers(const Option& option) const;
};

}  // namespace velloran
