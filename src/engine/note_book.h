#pragma once
// The game's scratch notes: facts rule blocks work out during a hand and
// read back until the next card is played. Keys are small records; values are
// typed (a flag, a number, a list of numbers, or an object of the block's own
// type), each kind on its own shelf, so noting and recalling never go through
// a type-erased value.
#include <cstdint>
#include <deque>
#include <memory>
#include <type_traits>
#include <vector>

namespace velloran {

// A key of the game's scratch notes: an owner (the block, or the kind's own
// record) and up to three numbers (usually the size of "played" and a seat).
struct NoteKey {
    const void* owner = nullptr;
    int a = 0;
    int b = 0;
    int c = 0;
    bool operator==(const NoteKey&) const = default;
};

// Typed slots of the game's notes that are no fact of the state: a block
// sets one while it asks a question that may come back to it.
enum class NoteSlot : uint8_t { POINTS_ASKING, COUNT };

class NoteBook {
public:
    // The value noted under `key` if it was noted as a T, else null.
    template <class T>
    const T* recall(const NoteKey& key) const {
        const Slot* s = _find(key);
        if (!s || s->shelf != shelf_of<T>()) return nullptr;
        // A slot is made only as a value goes on its shelf: the shelves are there.
        const Shelves& sh = *_shelves;
        if constexpr (std::is_same_v<T, bool>) return &sh.flags[s->at];
        else if constexpr (std::is_same_v<T, int>) return &sh.numbers[s->at];
        else if constexpr (std::is_same_v<T, std::vector<int>>) return &sh.lists[s->at];
        else {
            const Held& h = sh.objects[s->at];
            return h.type == type_tag<T>() ? static_cast<const T*>(h.value.get()) : nullptr;
        }
    }
    // Notes `value` under `key` (replacing what was there) and returns the noted value.
    template <class T>
    const T& note(const NoteKey& key, T value) {
        Shelves& sh = _shelves_made();
        Slot& s = _slot(key);
        s.shelf = shelf_of<T>();
        if constexpr (std::is_same_v<T, bool>) {
            s.at = uint32_t(sh.flags.size());
            sh.flags.push_back(value);
            return sh.flags.back();
        } else if constexpr (std::is_same_v<T, int>) {
            s.at = uint32_t(sh.numbers.size());
            sh.numbers.push_back(value);
            return sh.numbers.back();
        } else if constexpr (std::is_same_v<T, std::vector<int>>) {
            s.at = uint32_t(sh.lists.size());
            sh.lists.push_back(std::move(value));
            return sh.lists.back();
        } else {
            s.at = uint32_t(sh.objects.size());
            auto held = std::make_shared<T>(std::move(value));
            const T& ref = *held;
            sh.objects.push_back(Held{type_tag<T>(), std::move(held)});
            return ref;
        }
    }
    void forget(const NoteKey& key);
    void clear();
    size_t size() const { return _used; }

private:
    enum Shelf : uint8_t { EMPTY, FLAG, NUMBER, LIST, OBJECT };
    template <class T>
    static constexpr Shelf shelf_of() {
        if constexpr (std::is_same_v<T, bool>) return FLAG;
        else if constexpr (std::is_same_v<T, int>) return NUMBER;
        else if constexpr (std::is_same_v<T, std::vector<int>>) return LIST;
        else return OBJECT;
    }
    struct Slot {
        NoteKey key;
        Shelf shelf = EMPTY;  // EMPTY: a free slot
        bool gone = false;    // forgotten: the search goes on past it
        uint32_t at = 0;      // index on its shelf
    };
    // One address per type (a function's own static is one object in the whole program).
    template <class T>
    static const void* type_tag() {
        static const char tag = 0;
        return &tag;
    }
    struct Held {
        const void* type;
        std::shared_ptr<const void> value;
    };
    static size_t _hash(const NoteKey& k);
    const Slot* _find(const NoteKey& key) const;
    Slot& _slot(const NoteKey& key);
    void _grow();

    std::vector<Slot> _slots;  // open addressing, a power of two long
    size_t _used = 0;
    size_t _gone = 0;
    // Deques keep every noted value where it is while more are noted. They
    // are made with the first note: an engine is made for every balance
    // game, and most never note anything.
    struct Shelves {
        std::deque<bool> flags;
        std::deque<int> numbers;
        std::deque<std::vector<int>> lists;
        std::deque<Held> objects;
    };
    std::unique_ptr<Shelves> _shelves;
    Shelves& _shelves_made() {
        if (!_shelves) _shelves = std::make_unique<Shelves>();
        return *_shelves;
    }
};

}  // namespace velloran
