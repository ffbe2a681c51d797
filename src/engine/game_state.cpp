#include "engine/game_state.h"

#include <algorithm>

namespace velloran {

std::optional<Rng> GameState::dice_for_checks;

SeatKeys::SeatKeys(const char* kind) : _kind(kind) {
    for (int i = 0; i < 32; ++i) _keys.push_back(_kind + "/" + std::to_string(i));
}

const std::string& SeatKeys::operator[](int seat) const {
    if (seat >= 0 && size_t(seat) < _keys.size()) return _keys[size_t(seat)];
    thread_local std::string other;
    other = _kind + "/" + std::to_string(seat);
    return other;
}

const std::string& GameState::hand(int seat) {
    static const SeatKeys keys("hand");
    return keys[seat];
}

const std::string& GameState::won(int seat) {
    static const SeatKeys keys("won");
    return keys[seat];
}

GameState::GameState(int seats, std::optional<uint64_t> seed) : seat_count(seats) {
    if (dice_for_checks) rng = Rng(dice_for_checks->next_u32());
    else if (!seed) rng = Rng::from_entropy();
    if (seed) rng.set_seed(*seed);
}

CardList& GameState::zone(std::string_view key) {
    auto it = zones.find(key);
    if (it != zones.end()) return it->second;
    return zones.emplace(std::string(key), CardList{}).first->second;
}

const CardList& GameState::zone_or_empty(std::string_view key) const {
    static const CardList EMPTY;
    auto it = zones.find(key);
    return it == zones.end() ? EMPTY : it->second;
}

void GameState::move(const CardPtr& card, std::string_view from, std::string_view to) {
    CardPtr keep = card;
    auto& src = zone(from);
    auto it = std::find(src.begin(), src.end(), keep);
    if (it != src.end()) src.erase(it);
    zone(to).push_back(std::move(keep));
}

int GameState::count(std::string_view key) const {
    auto it = counters.find(key);
    return it == counters.end() ? 0 : it->second;
}

void GameState::add_to(std::string_view key, int amount) {
    auto it = counters.find(key);
    if (it == counters.end()) counters.emplace(std::string(key), amount);
    else it->second += amount;
}

void GameState::set_count(std::string_view key, int value) {
    auto it = counters.find(key);
    if (it == counters.end()) counters.emplace(std::string(key), value);
    else it->second = value;
}

void GameState::erase_count(std::string_view key) {
    auto it = counters.find(key);
    if (it != counters.end()) counters.erase(it);
}

}  // namespace velloran
