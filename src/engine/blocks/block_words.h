#pragma once
// Small helpers the rule kinds share for their remarks.
#include <algorithm>
#include <string>

#include "engine/seats.h"
#include "engine/trick_game.h"

namespace velloran::block_words {

// A seat's name in this game ("You", "Ada"; in a sentence "you", "the deck").
inline std::string seat_name(const TrickGame& game, int seat, bool in_sentence) {
    return Seats::name_of(seat, game.state.seat_count, in_sentence, game.deck_seat());
}

// "(now: " + words + ")", or "" for no words.
inline std::string now(const std::string& words) { return words.empty() ? "" : "(now: " + words + ")"; }

// The symbol of a suit number ("♠", "red"); "" outside the suits.
inline std::string suit_symbol(int suit) {
    return suit >= 0 && suit < int(Card::SUIT_SYMBOLS.size()) ? Card::SUIT_SYMBOLS[size_t(suit)] : "";
}

// The number of the trick in progress, from 0: the larger of the closed
// tricks and the cards played before this trick per seat.
inline int current_trick(const TrickGame& game) {
    const GameState& s = game.state;
    int before = int(game.played().size()) - int(s.plays.size());
    int by_cards = s.seat_count > 0 ? before / s.seat_count : 0;
    return std::max(int(s.tricks.size()), by_cards);
}

}  // namespace velloran::block_words
