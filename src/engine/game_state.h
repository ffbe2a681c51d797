#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/rng.h"
#include "engine/card.h"

namespace velloran {

// Zone and counter keys are short; FNV-1a is quicker on them than the library hash.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
        return size_t(h ^ (h >> 32));
    }
};
template <class V>
using StringMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;

// The keys "<kind>/0", "<kind>/1", ... of one kind, made once (they are
// asked for on every turn). A seat outside the table gets a fresh key.
class SeatKeys {
public:
    explicit SeatKeys(const char* kind);
    const std::string& operator[](int seat) const;

private:
    std::string _kind;
    std::vector<std::string> _keys;
};

// The mutable state of one game: zones of cards and counters by key, the
// tricks of this hand, the trick in progress, leader, phase, trump and the
// game's own generator.
class GameState {
public:
    int seat_count = 2;
    StringMap<CardList> zones;
    StringMap<int> counters;
    std::vector<std::vector<Play>> tricks;
    std::vector<Play> plays;
    int leader = 0;
    std::string phase;
    int trump_suit = -1;
    Rng rng;

    // When set, every new state is seeded with this generator's next draw.
    static std::optional<Rng> dice_for_checks;

    // A given `seed` starts the generator (the platform's entropy is not
    // drawn); `dice_for_checks`, when set, still gives up its draw.
    explicit GameState(int seat_count = 2, std::optional<uint64_t> seed = std::nullopt);

    static const std::string& hand(int seat);
    static const std::string& won(int seat);

    // The live list of a zone; reading a zone makes it exist.
    CardList& zone(std::string_view key);
    // Read-only view that does not create the zone.
    const CardList& zone_or_empty(std::string_view key) const;
    // Removes the card's first occurrence (by identity) from `from`, if any,
    // and appends it to `to` in any case.
    void move(const CardPtr& card, std::string_view from, std::string_view to);
    int count(std::string_view key) const;
    void add_to(std::string_view key, int amount = 1);
    void set_count(std::string_view key, int value);
    void erase_count(std::string_view key);

    // A twin: zone lists and counters copied (cards shared), tricks and plays
    // copied, the generator's position copied.
    GameState copy() const { return *this; }
};

}  // namespace velloran
