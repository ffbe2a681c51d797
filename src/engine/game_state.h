#pragma once
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/rng.h"
#include "engine/listed_word.h"
#include "engine/card.h"
#include "engine/watched.h"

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

// The phases of a hand, in order.
struct PhaseWords {
    enum Id : uint8_t { NONE, DEAL, CHOOSE_TRUMP, PASS, SET_ASIDE, PLACE, PREDICT, TRICKS, SCORE, OVER, OTHER };
    static const std::array<std::string, 10>& texts();
};
// A phase of a hand. Held as a number; it reads, compares and prints as its
// text ("tricks"), and any text can be given to it.
using Phase = ListedWord<PhaseWords>;

// Entries by short text key, held by number: a key gets a number the first
// time it is seen and keeps it for the table's life, so the engine looks its
// own keys up once and then reads and writes by number. An entry is present
// or absent; reading a key by name the way a map does sees only present ones.
// Every write (and every access that could write) counts a change.
// Keys numbered in order, shared read-only by every table that starts from
// them (every game of a table size knows the engine's own keys).
struct KeyNames {
    std::vector<std::string> keys;
    StringMap<int> ids;
    void add(std::string key) {
        ids.emplace(key, int(keys.size()));
        keys.push_back(std::move(key));
    }
};

template <class V>
class KeyedTable {
public:
    using Id = int;

    KeyedTable() = default;
    // A copy is another table: what was kept from the first by its stamps
    // does not hold for it.
    KeyedTable(const KeyedTable& o) { *this = o; }
    KeyedTable(KeyedTable&& o) noexcept { *this = std::move(o); }
    KeyedTable& operator=(KeyedTable&& o) noexcept {
        if (this == &o) return *this;
        _base = std::move(o._base);
        _extra_keys = std::move(o._extra_keys);
        _extra_ids = std::move(o._extra_ids);
        _values = std::move(o._values);
        _present = std::move(o._present);
        _quiet = std::move(o._quiet);
        _stamps = std::move(o._stamps);
        _count = o._count;
        ++*_into;
        _quiet_changes = o._quiet_changes;
        _writes = o._writes;
        _wide = o._wide;
        _serial = _new_serial();
        o._serial = _new_serial();
        return *this;
    }
    KeyedTable& operator=(const KeyedTable& o) {
        if (this == &o) return *this;
        _base = o._base;
        _extra_keys = o._extra_keys;
        _extra_ids = o._extra_ids;
        _values = o._values;
        _present = o._present;
        _quiet = o._quiet;
        _stamps = o._stamps;
        _count = o._count;
        ++*_into;
        _quiet_changes = o._quiet_changes;
        _writes = o._writes;
        _wide = o._wide;
        _serial = _new_serial();
        return *this;
    }

    // Starts an empty table from shared keys: they have their numbers already.
    void adopt(std::shared_ptr<const KeyNames> names) {
        _adopt_keys(std::move(names));
        _values.assign(_base->keys.size(), V{});
    }

    // The same on the room of `lists` (emptied lists another table gave up):
    // each list keeps its room.
    void adopt(std::shared_ptr<const KeyNames> names, std::vector<V>&& lists) {
        _values = std::move(lists);
        _adopt_keys(std::move(names));
        for (auto& v : _values) _reset(v);
        _values.resize(_base->keys.size());
    }
    // The entries' lists, emptied, for another table to start on: for a table
    // about to go, which is left with no entries to read.
    std::vector<V> give_room() {
        for (auto& v : _values) _reset(v);
        return std::move(_values);
    }

    // The number of a key, made when the key is new (the entry stays absent).
    Id id(std::string_view key) {
        Id known = find_id(key);
        if (known >= 0) return known;
        Id n = Id(_values.size());
        _extra_keys.emplace_back(key);
        _values.emplace_back();
        _present.push_back(0);
        _quiet.push_back(0);
        _stamps.push_back(0);
        _extra_ids.emplace(std::string(key), n);
        return n;
    }
    // -1 for a key never seen.
    Id find_id(std::string_view key) const {
        if (_base) {
            auto it = _base->ids.find(key);
            if (it != _base->ids.end()) return it->second;
        }
        auto it = _extra_ids.find(key);
        return it == _extra_ids.end() ? -1 : it->second;
    }
    const std::string& key_of(Id id) const {
        size_t base = _base ? _base->keys.size() : 0;
        return size_t(id) < base ? _base->keys[size_t(id)] : _extra_keys[size_t(id) - base];
    }
    size_t ids() const { return _values.size(); }
    // The shared keys the table started from, or null.
    const KeyNames* shared_keys() const { return _base.get(); }

    bool has(Id id) const { return _present[size_t(id)] != 0; }
    // The entry, made present.
    V& at(Id id) { return _at(id); }
    // Two entries, made present as at(first) and then at(second) make them:
    // one call where both are written together.
    std::pair<V*, V*> at_two(Id first, Id second) {
        V* a = &_at(first);
        return {a, &_at(second)};
    }
    // Reading without making it present: absent entries read as a default value.
    const V& get(Id id) const { return _values[size_t(id)]; }
    void erase(Id id) {
        if (_quiet[size_t(id)]) ++_quiet_changes;
        else ++*_into;
        _stamps[size_t(id)] = ++_writes;
        if (_present[size_t(id)]) {
            _present[size_t(id)] = 0;
            --_count;
        }
        _reset(_values[size_t(id)]);
    }
    void clear() {
        ++*_into;
        ++_writes;
        for (size_t i = 0; i < _values.size(); ++i)
            if (_present[i]) {
                _present[i] = 0;
                _reset(_values[i]);
                _stamps[i] = _writes;
            }
        _count = 0;
    }
    // Which table this is (a copy or a new start is another), and when an
    // entry was last written: the two together say an entry is as it was.
    uint64_t serial() const { return _serial; }
    uint64_t written_at(Id id) const { return std::max(_stamps[size_t(id)], _wide); }
    // Grows with every write (a copy or move in too); part of the engine's
    // view of "the state changed".
    uint64_t changes() const { return *_into; }
    // Counts into `count` from now on (the owner's one count), not its own.
    // Copies and moves in keep counting where they did.
    void count_into(uint64_t* count) { _into = count; }
    // Writes to a quiet entry are counted apart, in quiet_changes: the engine
    // keeps its running totals there, which nothing it works out reads.
    void set_quiet(Id id) { _quiet[size_t(id)] = 1; }
    uint64_t quiet_changes() const { return _quiet_changes; }

    // ---- The map's face: by key, present entries only.
    struct Entry {
        const std::string& first;
        V& second;
    };
    struct ConstEntry {
        const std::string& first;
        const V& second;
    };
    template <class Table, class E>
    class Iter {
    public:
        Iter(Table* t, size_t i) : _t(t), _i(i) { _skip(); }
        E operator*() const { return E{_t->key_of(Id(_i)), _t->_values[_i]}; }
        struct Arrow {
            E e;
            const E* operator->() const { return &e; }
        };
        Arrow operator->() const { return Arrow{**this}; }
        Iter& operator++() {
            ++_i;
            _skip();
            return *this;
        }
        bool operator==(const Iter& o) const { return _i == o._i; }
        size_t index() const { return _i; }

    private:
        void _skip() {
            while (_i < _t->_present.size() && !_t->_present[_i]) ++_i;
        }
        Table* _t;
        size_t _i;
    };
    using iterator = Iter<KeyedTable, Entry>;
    using const_iterator = Iter<const KeyedTable, ConstEntry>;

    iterator begin() {
        ++*_into;
        _wide = ++_writes;
        return iterator(this, 0);
    }
    iterator end() { return iterator(this, _present.size()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, _present.size()); }
    iterator find(std::string_view key) {
        Id i = find_id(key);
        if (i < 0 || !has(i)) return end();
        ++*_into;
        _stamps[size_t(i)] = ++_writes;
        return iterator(this, size_t(i));
    }
    const_iterator find(std::string_view key) const {
        Id i = find_id(key);
        return (i < 0 || !has(i)) ? end() : const_iterator(this, size_t(i));
    }
    size_t count(std::string_view key) const {
        Id i = find_id(key);
        return (i >= 0 && has(i)) ? 1 : 0;
    }
    size_t size() const { return _count; }
    bool empty() const { return _count == 0; }
    V& operator[](std::string_view key) { return at(id(key)); }
    V& at(std::string_view key) { return at(id(key)); }
    size_t erase(std::string_view key) {
        Id i = find_id(key);
        if (i < 0 || !has(i)) return 0;
        erase(i);
        return 1;
    }
    iterator erase(iterator it) {
        size_t i = it.index();
        erase(Id(i));
        return iterator(this, i + 1);
    }
    std::pair<iterator, bool> emplace(std::string_view key, V value) {
        Id i = id(key);
        bool made = !has(i);
        V& v = at(i);
        if (made) v = std::move(value);
        return {iterator(this, size_t(i)), made};
    }

private:
    [[gnu::always_inline]] V& _at(Id id) {
        if (_quiet[size_t(id)]) ++_quiet_changes;
        else ++*_into;
        _stamps[size_t(id)] = ++_writes;
        if (!_present[size_t(id)]) {
            _present[size_t(id)] = 1;
            ++_count;
        }
        return _values[size_t(id)];
    }
    // An emptied list keeps its room for the next hand.
    static void _reset(V& v) {
        if constexpr (requires { v.clear(); }) v.clear();
        else v = V{};
    }
    void _adopt_keys(std::shared_ptr<const KeyNames> names) {
        _base = std::move(names);
        size_t n = _base->keys.size();
        _present.assign(n, 0);
        _quiet.assign(n, 0);
        _stamps.assign(n, 0);
        _serial = _new_serial();
        _extra_keys.clear();
        _extra_ids.clear();
        _count = 0;
    }
    std::shared_ptr<const KeyNames> _base;
    std::vector<std::string> _extra_keys;  // keys beyond the shared ones, numbered after them
    StringMap<Id> _extra_ids;
    std::vector<V> _values;
    std::vector<uint8_t> _present;
    std::vector<uint8_t> _quiet;
    std::vector<uint64_t> _stamps;  // by id: _writes when last written
    size_t _count = 0;
    uint64_t _changes = 0;
    uint64_t* _into = &_changes;  // where writes are counted
    uint64_t _quiet_changes = 0;
    uint64_t _writes = 0;  // every write, quiet or not
    uint64_t _wide = 0;    // when every entry may have been written
    uint64_t _serial = _new_serial();
    static uint64_t _new_serial() {
        static std::atomic<uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }
};

using ZoneTable = KeyedTable<CardList>;
using CounterTable = KeyedTable<int>;
using ZoneId = ZoneTable::Id;
using CounterId = CounterTable::Id;

// The mutable state of one game: zones of cards and counters by key, the
// tricks of this hand, the trick in progress, leader, phase, trump and the
// game's own generator.
// Every field counts its writes into one count of the state, the zones and
// counters too, so "has the state changed" is one load.
class GameState {
public:
    Watched<int> seat_count{2};
    ZoneTable zones;
    CounterTable counters;
    Watched<std::vector<std::vector<Play>>> tricks;
    Watched<std::vector<Play>> plays;
    Watched<int> leader{0};
    Watched<Phase> phase;
    Watched<int> trump_suit{-1};
    Rng rng;

    // When set, every new state is seeded with this generator's next draw.
    static std::optional<Rng> dice_for_checks;

    // A given `seed` starts the generator (the platform's entropy is not
    // drawn); `dice_for_checks`, when set, still gives up its draw.
    explicit GameState(int seat_count = 2, std::optional<uint64_t> seed = std::nullopt);
    // Each field keeps counting into this state's own count; assigning counts
    // a write for every field that changed.
    GameState(const GameState& o)
        : seat_count(o.seat_count), zones(o.zones), counters(o.counters), tricks(o.tricks), plays(o.plays),
          leader(o.leader), phase(o.phase), trump_suit(o.trump_suit), rng(o.rng), _writes(o._writes) {
        _watch();
    }
    GameState(GameState&& o) noexcept
        : seat_count(std::move(o.seat_count)), zones(std::move(o.zones)), counters(std::move(o.counters)),
          tricks(std::move(o.tricks)), plays(std::move(o.plays)), leader(std::move(o.leader)),
          phase(std::move(o.phase)), trump_suit(std::move(o.trump_suit)), rng(std::move(o.rng)),
          _writes(o._writes) {
        _watch();
    }
    GameState& operator=(const GameState& o) { return _take(o); }
    GameState& operator=(GameState&& o) noexcept { return _take(std::move(o)); }

    // Grows with every write to the fields above (and to any field another
    // owner points here with `watch`, or counts with `count_write`), and when
    // the state is assigned. It only grows.
    uint64_t writes() const { return _writes; }
    template <class T>
    void watch(Watched<T>& field) {
        field.count_into(&_writes);
    }
    // For what another owner keeps beside the state and works from with it.
    void count_write() { ++_writes; }

    static const std::string& hand(int seat);
    static const std::string& won(int seat);

    // The live list of a zone; reading a zone makes it exist.
    CardList& zone(std::string_view key) { return zones.at(zones.id(key)); }
    CardList& zone(ZoneId id) { return zones.at(id); }
    // Read-only view that does not create the zone.
    const CardList& zone_or_empty(std::string_view key) const {
        ZoneId i = zones.find_id(key);
        return i < 0 ? _no_cards() : zones.get(i);
    }
    const CardList& zone_or_empty(ZoneId id) const { return zones.get(id); }
    // Removes the card's first occurrence (by identity) from `from`, if any,
    // and appends it to `to` in any case.
    void move(const CardPtr& card, std::string_view from, std::string_view to) {
        move(card, zones.id(from), zones.id(to));
    }
    void move(const CardPtr& card, ZoneId from, ZoneId to);
    int count(std::string_view key) const {
        CounterId i = counters.find_id(key);
        return i < 0 ? 0 : counters.get(i);
    }
    int count(CounterId id) const { return counters.get(id); }
    void add_to(std::string_view key, int amount = 1) { counters.at(counters.id(key)) += amount; }
    void add_to(CounterId id, int amount = 1) { counters.at(id) += amount; }
    void set_count(std::string_view key, int value) { counters.at(counters.id(key)) = value; }
    void set_count(CounterId id, int value) { counters.at(id) = value; }
    void erase_count(std::string_view key) { counters.erase(key); }
    void erase_count(CounterId id) {
        if (counters.has(id)) counters.erase(id);
    }

    // A twin: zone lists and counters copied (cards shared), tricks and plays
    // copied, the generator's position copied.
    GameState copy() const { return *this; }

private:
    // Copies or moves every field in, as `O` is given.
    template <class O>
    GameState& _take(O&& o) {
        if (this == &o) return *this;
        seat_count = std::forward<O>(o).seat_count;
        zones = std::forward<O>(o).zones;
        counters = std::forward<O>(o).counters;
        tricks = std::forward<O>(o).tricks;
        plays = std::forward<O>(o).plays;
        leader = std::forward<O>(o).leader;
        phase = std::forward<O>(o).phase;
        trump_suit = std::forward<O>(o).trump_suit;
        rng = std::forward<O>(o).rng;
        // The generator counts nothing of its own.
        ++_writes;
        return *this;
    }
    void _watch() {
        zones.count_into(&_writes);
        counters.count_into(&_writes);
        watch(seat_count);
        watch(tricks);
        watch(plays);
        watch(leader);
        watch(phase);
        watch(trump_suit);
    }
    static const CardList& _no_cards();
    uint64_t _writes = 0;
};

}  // namespace velloran
