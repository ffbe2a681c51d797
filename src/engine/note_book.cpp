/*
 * A hash table with linear probing that maps each key to a place on a typed shelf. Noting takes a
 * slot and appends the value to its shelf; recalling follows the slot's index. Replacing or
 * forgetting a note changes only the slot, so the old value stays on its shelf until `clear`.
 */
#include "engine/note_book.h"

#include <functional>

namespace velloran {

size_t NoteBook::_hash(const NoteKey& k) {
    uint64_t h = uint64_t(std::hash<const void*>{}(k.owner)) * 0x9E3779B97F4A7C15ull;
    h ^= uint64_t(uint32_t(k.a)) * 0xC2B2AE3D27D4EB4Full;
    h = (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull;
    h ^= uint64_t(uint32_t(k.b)) * 0x165667B19E3779F9ull;
    h ^= uint64_t(uint32_t(k.c)) * 0x94D049BB133111EBull;
    return size_t(h ^ (h >> 32));
}

const NoteBook::Slot* NoteBook::_find(const NoteKey& key) const {
    if (_slots.empty()) return nullptr;
    size_t mask = _slots.size() - 1;
    for (size_t i = _hash(key) & mask;; i = (i + 1) & mask) {
        const Slot& s = _slots[i];
        if (s.shelf == EMPTY && !s.gone) return nullptr;
        if (s.shelf != EMPTY && s.key == key) return &s;
    }
}

NoteBook::Slot& NoteBook::_slot(const NoteKey& key) {
    // Forgotten slots count too, so at least half the table stays unused and every search ends.
    // With 64 slots, the 33rd entry doubles it.
    if ((_used + _gone + 1) * 2 > _slots.size()) _grow();
    size_t mask = _slots.size() - 1;
    Slot* free = nullptr;
    for (size_t i = _hash(key) & mask;; i = (i + 1) & mask) {
        Slot& s = _slots[i];
        if (s.shelf != EMPTY && s.key == key) return s;
        if (s.shelf == EMPTY) {
            // The first free slot is kept for reuse, but the search goes on, as the key may lie
            // past a forgotten one.
            if (!free) free = &s;
            if (!s.gone) break;
        }
    }
    if (free->gone) --_gone;
    free->key = key;
    free->gone = false;
    ++_used;
    // A new slot's shelf is still EMPTY here; the caller must set it before the table is searched
    // again.
    return *free;
}

void NoteBook::_grow() {
    std::vector<Slot> old = std::move(_slots);
    _slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    _used = 0;
    _gone = 0;
    size_t mask = _slots.size() - 1;
    for (const Slot& s : old) {
        if (s.shelf == EMPTY) continue;
        size_t i = _hash(s.key) & mask;
        while (_slots[i].shelf != EMPTY) i = (i + 1) & mask;
        _slots[i] = s;
        ++_used;
    }
}

void NoteBook::forget(const NoteKey& key) {
    Slot* s = const_cast<Slot*>(_find(key));
    if (!s) return;
    s->shelf = EMPTY;
    s->gone = true;
    --_used;
    ++_gone;
}

void NoteBook::clear() {
    Shelves* sh = _shelves.get();
    if (_used == 0 && _gone == 0 &&
        (!sh || (sh->flags.empty() && sh->numbers.empty() && sh->lists.empty() && sh->objects.empty())))
        return;
    for (Slot& s : _slots) s = Slot{};
    _used = 0;
    _gone = 0;
    if (!sh) return;
    sh->flags.clear();
    sh->numbers.clear();
    sh->lists.clear();
    sh->objects.clear();
}

}  // namespace velloran
