#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <iosfwd>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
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
    Option() noexcept {}
    // A card held elsewhere is copied in, with no pointer in between (as _copy_card).
    Option(const CardPtr& c) : _kind(CARD), _card(_moved(CardPtr(c))) {}
    Option(CardPtr&& c) noexcept : _kind(CARD) { new (&_card) CardPtr(std::move(c)); }
    Option(PlacementPtr p) noexcept : _kind(PLACEMENT) { new (&_placement) PlacementPtr(std::move(p)); }
    Option(int n) noexcept : _kind(NUMBER), _number(n) {}
    Option(BlockPtr b) noexcept : _kind(BLOCK) { new (&_block) BlockPtr(std::move(b)); }
    // Written out over a tagged union: copying and dropping an option is a
    // test of its kind, not a visit through a table.
    Option(const Option& o) : _kind(o._kind) { _make_from(o); }
    Option(Option&& o) noexcept : _kind(o._kind) { _take_from(o); }
    Option& operator=(const Option& o) {
        if (_kind == o._kind) {
            // The same kind: the pointer's own assignment (safe on itself).
            switch (_kind) {
                case CARD: _card = o._card; break;
                case PLACEMENT: _placement = o._placement; break;
                case NUMBER: _number = o._number; break;
                case BLOCK: _block = o._block; break;
                default: break;
            }
        } else {
            Option copy(o);
            *this = std::move(copy);
        }
        return *this;
    }
    Option& operator=(Option&& o) noexcept {
        if (this != &o) {
            _drop();
            _kind = o._kind;
            _take_from(o);
        }
        return *this;
    }
    ~Option() { _destroy(); }

    bool is_empty() const { return _kind == EMPTY; }
    bool is_card() const { return _kind == CARD; }
    bool is_placement() const { return _kind == PLACEMENT; }
    bool is_number() const { return _kind == NUMBER; }
    bool is_block() const { return _kind == BLOCK; }

    const CardPtr& card() const { return is_card() ? _card : _no_card(); }
    // The card's address (null for anything else): identity at a glance.
    const Card* card_address() const { return is_card() ? _card.get() : nullptr; }
    const PlacementPtr& placement() const;
    int number() const { return is_number() ? _number : 0; }
    const BlockPtr& block() const;

    bool operator==(const Option& o) const {
        if (_kind != o._kind) return false;
        switch (_kind) {
            case CARD: return _card == o._card;
            case PLACEMENT: return _placement == o._placement;
            case NUMBER: return _number == o._number;
            case BLOCK: return _block == o._block;
            default: return true;
        }
    }
    std::string text() const;

private:
    enum Kind : uint8_t { EMPTY, CARD, PLACEMENT, NUMBER, BLOCK };
    static const CardPtr& _no_card();
    // A card is counted up through a copy held in registers, then moved in:
    // copied in place, the compiler writes both words at once and reads the
    // count's address back from the option, a load that waits for that store.
    static CardPtr&& _moved(CardPtr&& c) { return static_cast<CardPtr&&>(c); }
    void _copy_card(const CardPtr& c) { new (&_card) CardPtr(_moved(CardPtr(c))); }
    // A card is by far the usual option: it is asked for first, before the rest.
    void _make_from(const Option& o) {
        if (_kind == CARD) [[likely]] {
            _copy_card(o._card);
            return;
        }
        switch (_kind) {
            case PLACEMENT: new (&_placement) PlacementPtr(o._placement); break;
            case NUMBER: _number = o._number; break;
            case BLOCK: new (&_block) BlockPtr(o._block); break;
            default: break;
        }
    }
    // Leaves `o` of its kind, its pointer empty (as a moved-from pointer is).
    void _take_from(Option& o) noexcept {
        if (_kind == CARD) [[likely]] {
            new (&_card) CardPtr(std::move(o._card));
            return;
        }
        switch (_kind) {
            case PLACEMENT: new (&_placement) PlacementPtr(std::move(o._placement)); break;
            case NUMBER: _number = o._number; break;
            case BLOCK: new (&_block) BlockPtr(std::move(o._block)); break;
            default: break;
        }
    }
    void _destroy() noexcept {
        if (_kind == CARD) [[likely]] {
            _card.~CardPtr();
            return;
        }
        switch (_kind) {
            case PLACEMENT: _placement.~PlacementPtr(); break;
            case BLOCK: _block.~BlockPtr(); break;
            default: break;
        }
    }
    void _drop() noexcept {
        _destroy();
        _kind = EMPTY;
    }

    Kind _kind = EMPTY;
    union {
        int _number = 0;
        CardPtr _card;
        PlacementPtr _placement;
        BlockPtr _block;
    };
};

// A choice's options: a turn's few are held in place (copying a choice then
// asks for no memory); a longer list moves to the heap. Reads as a vector.
class OptionList {
public:
    static constexpr size_t IN_PLACE = 16;
    using value_type = Option;
    using size_type = size_t;
    using difference_type = std::ptrdiff_t;
    using reference = Option&;
    using const_reference = const Option&;
    using pointer = Option*;
    using const_pointer = const Option*;
    using iterator = Option*;
    using const_iterator = const Option*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    // Written out, so that a value-made list does not clear its room first.
    OptionList() noexcept {}
    OptionList(std::initializer_list<Option> l) { _append(l.begin(), l.end()); }
    OptionList(const std::vector<Option>& v) { _append(v.begin(), v.end()); }
    OptionList(std::vector<Option>&& v) { _append(std::make_move_iterator(v.begin()), std::make_move_iterator(v.end())); }
    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    OptionList(It first, It last) {
        _append(first, last);
    }
    OptionList(const OptionList& o) { _append(o.begin(), o.end()); }
    OptionList(OptionList&& o) noexcept { _take(o); }
    OptionList& operator=(const OptionList& o) {
        if (this != &o) {
            clear();
            _append(o.begin(), o.end());
        }
        return *this;
    }
    OptionList& operator=(OptionList&& o) noexcept {
        if (this != &o) {
            _free();
            _take(o);
        }
        return *this;
    }
    OptionList& operator=(std::initializer_list<Option> l) {
        clear();
        _append(l.begin(), l.end());
        return *this;
    }
    // Drops the options and any heap room, and writes nothing back: the list ends here.
    ~OptionList() {
        for (size_t i = 0; i < _size; ++i) _data[i].~Option();
        if (_data != _room()) ::operator delete(_data);
    }

    size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    size_t capacity() const { return _cap; }
    Option* data() { return _data; }
    const Option* data() const { return _data; }
    iterator begin() { return _data; }
    iterator end() { return _data + _size; }
    const_iterator begin() const { return _data; }
    const_iterator end() const { return _data + _size; }
    const_iterator cbegin() const { return _data; }
    const_iterator cend() const { return _data + _size; }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    Option& operator[](size_t i) { return _data[i]; }
    const Option& operator[](size_t i) const { return _data[i]; }
    Option& front() { return _data[0]; }
    const Option& front() const { return _data[0]; }
    Option& back() { return _data[_size - 1]; }
    const Option& back() const { return _data[_size - 1]; }

    void reserve(size_t n) {
        if (n > _cap) _grow(n);
    }
    template <class... A>
    Option& emplace_back(A&&... a) {
        if (_size == _cap) _grow(_cap * 2);
        Option* o = new (_data + _size) Option(std::forward<A>(a)...);
        ++_size;
        return *o;
    }
    // `n` options more, the i-th made from `made(i)`: the room is found once
    // and the options are made in place one after another.
    template <class F>
    void append_made(size_t n, F&& made) {
        reserve(_size + n);
        Option* to = _data + _size;
        for (size_t i = 0; i < n; ++i) new (to + i) Option(made(i));
        _size += n;
    }
    void push_back(const Option& o) { emplace_back(o); }
    void push_back(Option&& o) { emplace_back(std::move(o)); }
    void pop_back() { _data[--_size].~Option(); }
    // Keeps the room.
    void clear() {
        for (size_t i = 0; i < _size; ++i) _data[i].~Option();
        _size = 0;
    }
    iterator erase(const_iterator at) { return erase(at, at + 1); }
    iterator erase(const_iterator first, const_iterator last) {
        Option* f = _data + (first - _data);
        Option* l = _data + (last - _data);
        Option* e = std::move(l, end(), f);
        for (Option* p = e; p != end(); ++p) p->~Option();
        _size = size_t(e - _data);
        return f;
    }

    operator std::vector<Option>() const { return std::vector<Option>(begin(), end()); }
    bool operator==(const OptionList& o) const { return std::equal(begin(), end(), o.begin(), o.end()); }
    bool operator==(const std::vector<Option>& v) const { return std::equal(begin(), end(), v.begin(), v.end()); }

private:
    Option* _room() { return reinterpret_cast<Option*>(_bytes); }
    template <class It>
    void _append(It first, It last) {
        if constexpr (std::is_base_of_v<std::forward_iterator_tag, typename std::iterator_traits<It>::iterator_category>)
            reserve(_size + size_t(std::distance(first, last)));
        for (; first != last; ++first) emplace_back(*first);
    }
    void _grow(size_t n) {
        if (n < IN_PLACE) n = IN_PLACE;
        Option* room = static_cast<Option*>(::operator new(n * sizeof(Option)));
        for (size_t i = 0; i < _size; ++i) {
            new (room + i) Option(std::move(_data[i]));
            _data[i].~Option();
        }
        if (_data != _room()) ::operator delete(_data);
        _data = room;
        _cap = n;
    }
    void _free() {
        clear();
        if (_data != _room()) ::operator delete(_data);
        _data = _room();
        _cap = IN_PLACE;
    }
    // Takes the other's options and leaves it empty (its room in place).
    void _take(OptionList& o) noexcept {
        if (o._data != o._room()) {
            _data = o._data;
            _size = o._size;
            _cap = o._cap;
            o._data = o._room();
            o._size = 0;
            o._cap = IN_PLACE;
            return;
        }
        _data = _room();
        _cap = IN_PLACE;
        for (size_t i = 0; i < o._size; ++i) new (_data + i) Option(std::move(o._data[i]));
        _size = o._size;
        o.clear();
    }

    alignas(Option) unsigned char _bytes[IN_PLACE * sizeof(Option)];
    Option* _data = _room();
    size_t _size = 0;
    size_t _cap = IN_PLACE;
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
    OptionList options;
    int count = 1;
    std::string zone;

    // Written out, so that a choice made in place (an optional's emplace)
    // does not clear its options' room first.
    Choice() {}
    Choice(int seat, ChoiceKind kind, OptionList options, int count = 1)
        : seat(seat), kind(std::move(kind)), options(std::move(options)), count(count) {}

    // PASS_CARDS, SET_ASIDE, PLACE_CARDS, DISCARD: answered by a list.
    bool is_card_set() const { return kind.is_card_set(); }
    static bool is_card_set_kind(const std::string& kind) { return ChoiceKind(kind).is_card_set(); }
    bool allows(const Answer& answer) const;
    bool offers(const Option& option) const;
};

}  // namespace velloran
