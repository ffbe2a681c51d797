/*
 * Reads an option according to its kind and judges whether an answer fits a choice. Choice::allows
 * checks the answer's shape first, list or single, then asks Choice::offers to look its options up
 * in the choice's own list.
 */
#include "engine/choice.h"

#include <algorithm>
#include <array>
#include <ostream>

#include "engine/rule_block.h"

namespace velloran {

const CardPtr& Option::_no_card() {
    static const CardPtr NONE;
    return NONE;
}

const PlacementPtr& Option::placement() const {
    static const PlacementPtr NONE;
    return is_placement() ? _placement : NONE;
}

const BlockPtr& Option::block() const {
    static const BlockPtr NONE;
    return is_block() ? _block : NONE;
}

std::string Option::text() const {
    if (is_card()) return card() ? card()->text() : "";
    if (is_placement()) return placement() ? placement()->text() : "";
    if (is_number()) return std::to_string(number());
    if (is_block()) return block() ? block()->sentence() : "";
    return "";
}

// Indexed by ChoiceKindWords::Id, so the order must match the enum: PREDICT is 5 and its text
// stands sixth. OTHER, 10, lies past the end.
const std::array<std::string, 10>& ChoiceKindWords::texts() {
    static const std::array<std::string, 10> texts{"",           Choice::PLAY_CARD,    Choice::PASS_CARDS,
                                                   Choice::SET_ASIDE, Choice::PLACE_CARDS, Choice::PREDICT,
                                                   Choice::SWEEP_PAYOUT, Choice::NEW_RULE, Choice::ORDER_TRUMP,
                                                   Choice::DISCARD};
    return texts;
}

bool Choice::offers(const Option& o) const {
    // Cards, the usual answer, compare by identity without visiting the variant.
    if (const Card* card = o.card_address()) {
        for (const Option& x : options)
            if (x.card_address() == card) return true;
        return false;
    }
    // A card option holding null also comes here, since its address is null.
    return std::find(options.begin(), options.end(), o) != options.end();
}

bool Choice::allows(const Answer& a) const {
    if (is_card_set()) {
        if (!a.is_list || int(a.list.size()) != count) return false;
        for (size_t i = 0; i < a.list.size(); ++i) {
            if (a.list[i].is_empty() || !offers(a.list[i])) return false;
            // A card given twice would pass offers() both times, so each option is compared with
            // those before it.
            for (size_t j = 0; j < i; ++j)
                if (a.list[j] == a.list[i]) return false;
        }
        return true;
    }
    if (a.is_list) return false;
    // A block option holding null still has the kind BLOCK, so is_empty() alone would let it
    // through.
    if (kind == ChoiceKind::NEW_RULE && (!a.one.is_block() || !a.one.block())) return false;
    if (a.one.is_empty()) return false;
    return offers(a.one);
}

}  // namespace velloran
