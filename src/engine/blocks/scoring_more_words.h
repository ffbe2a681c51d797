#pragma once
// Word helpers the scoring and game-end kinds share for their status remarks.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/blocks/block_words.h"
#include "engine/text_util.h"
#include "engine/trick_game.h"

namespace velloran::more_words {

// A seat's name inside a sentence ("you", "Ada").
inline std::string name_in(const TrickGame& game, int seat) { return block_words::seat_name(game, seat, true); }

inline bool in_phase(const TrickGame& game, std::initializer_list<std::string_view> phases) {
    for (auto p : phases)
        if (game.state.phase == p) return true;
    return false;
}

// "you 5, Ada 3, Basil 0": each seat's name and figure, in seat order.
template <class Figure>
std::string seat_figures(const TrickGame& game, Figure figure) {
    std::vector<std::string> parts;
    for (int s = 0; s < game.state.seat_count; ++s) parts.push_back(text::format("%s %d", name_in(game, s).c_str(), figure(s)));
    return text::join(parts, ", ");
}

// "a", "a and b", "a, b and c".
inline std::string listed(const std::vector<std::string>& names) {
    if (names.size() <= 1) return names.empty() ? "" : names[0];
    std::vector<std::string> head(names.begin(), names.end() - 1);
    return text::join(head, ", ") + " and " + names.back();
}

}  // namespace velloran::more_words
