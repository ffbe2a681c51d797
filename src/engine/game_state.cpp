/*
 * Builds a game's starting state, supplies the zone keys and phase texts it is read by, and moves
 * cards between zones. The constructor points all fields at the state's one write count before it
 * settles the generator, and moves go through the zone table, so they are counted too.
 */
#include "engine/game_state.h"

#include <algorithm>
#include <array>
#include <ostream>

namespace velloran {

std::optional<Rng> GameState::dice_for_checks;

SeatKeys::SeatKeys(const char* kind) : _kind(kind) {
    for (int i = 0; i < 32; ++i) _keys.push_back(_kind + "/" + std::to_string(i));
}

const std::string& SeatKeys::operator[](int seat) const {
    if (seat >= 0 && size_t(seat) < _keys.size()) return _keys[size_t(seat)];
    thread_local std::string other;
    // One string per thread serves all seats outside 0 to 31, of either kind: the next such call
    // on the thread overwrites what an earlier reference shows.
    other = _kind + "/" + std::to_string(seat);
    return other;
}

// ---- Phase

const std::array<std::string, 10>& PhaseWords::texts() {
    // The order must follow PhaseWords::Id, as TRICKS is 7 and "tricks" sits at index 7.
    static const std::array<std::string, 10> texts{"",        "deal",    "choose_trump", "pass",  "set_aside",
                                                   "place",   "predict", "tricks",       "score", "over"};
    return texts;
}

// ---- GameState

const std::string& GameState::hand(int seat) {
    static const SeatKeys keys("hand");
    return keys[seat];
}

const std::string& GameState::won(int seat) {
    static const SeatKeys keys("won");
    return keys[seat];
}

const CardList& GameState::_no_cards() {
    static const CardList none;
    return none;
}

GameState::GameState(int seats, std::optional<uint64_t> seed) : seat_count(seats) {
    _watch();
    if (dice_for_checks) rng = Rng(dice_for_checks->next_u32());
    else if (!seed) rng = Rng::from_entropy();
    if (seed) rng.set_seed(*seed);
}

// With `from` equal to `to`, a card found goes to the end of its list.
void GameState::move(const CardPtr& card, ZoneId from, ZoneId to) {
    auto& src = zones.at(from);
    auto it = std::find(src.begin(), src.end(), card);
    if (it == src.end()) {
        zones.at(to).push_back(card);
        return;
    }
    // The pointer found moves over, so no count goes up and down (`card`
    // may be that very pointer: it is not read after).
    CardPtr moved = std::move(*it);
    src.erase(it);
    zones.at(to).push_back(std::move(moved));
}

}  // namespace velloran
