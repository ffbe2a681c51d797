#pragma once
#include <cstdint>
#include <vector>

#include "engine/card.h"

namespace velloran {

class RuleBlock;
class TrickGame;

// A block's reply to a question. NONE means "no say"; 0 and false are
// replies. Small and trivially copyable: questions are asked millions of
// times and never allocate, and at sixteen bytes a reply comes back in
// registers.
class Reply {
public:
    enum Type : uint8_t { NONE, INT, BOOL, BLOCK, DECK, TRUMP, PASS, PREDICT };

    constexpr Reply() = default;
    static constexpr Reply none() { return Reply(); }
    static constexpr Reply of(int v) { return Reply(INT, v, 0); }
    static constexpr Reply of_bool(bool v) { return Reply(BOOL, v ? 1 : 0, 0); }
    static Reply of_block(const RuleBlock* b) {
        Reply r;
        r._type = BLOCK;
        r._block = b;
        return r;
    }
    // The spec is kept with every other deck spec given so far (there are few).
    static Reply of_deck(const DeckSpec& d);
    // ASK_TRUMP: a `mode` (TrumpMode) and a `suit`.
    static constexpr Reply trump(int mode, int suit) { return Reply(TRUMP, mode, suit); }
    // ASK_PASS: a `count` and a `direction` (PassDirection).
    static constexpr Reply pass(int count, int direction) { return Reply(PASS, count, direction); }
    // ASK_PREDICT: `lowest` and `highest`.
    static constexpr Reply predict(int lowest, int highest) { return Reply(PREDICT, lowest, highest); }

    constexpr Type type() const { return _type; }
    constexpr bool is_none() const { return _type == NONE; }
    explicit constexpr operator bool() const { return _type != NONE; }

    // INT and BOOL values (BOOL as 0/1); the first field of a record; 0 for a block or a deck.
    constexpr int as_int() const { return _a(); }
    constexpr bool as_bool() const { return _a() != 0; }
    const RuleBlock* block() const { return _type == BLOCK ? _block : nullptr; }
    const DeckSpec& deck() const;
    constexpr int mode() const { return _a(); }
    constexpr int suit() const { return _b(); }
    constexpr int count() const { return _a(); }
    constexpr int direction() const { return _b(); }
    constexpr int lowest() const { return _a(); }
    constexpr int highest() const { return _b(); }

    bool operator==(const Reply& o) const {
        if (_type != o._type) return false;
        switch (_type) {
            case NONE: return true;
            case BLOCK: return _block == o._block;
            case DECK: return deck() == o.deck();
            default: return _pair.a == o._pair.a && _pair.b == o._pair.b;
        }
    }

private:
    constexpr Reply(Type t, int a, int b) : _type(t), _pair{a, b} {}
    constexpr bool _holds_pair() const { return _type != BLOCK && _type != DECK; }
    constexpr int _a() const { return _holds_pair() ? _pair.a : 0; }
    constexpr int _b() const { return _holds_pair() ? _pair.b : 0; }
    struct Pair {
        int a = 0;
        int b = 0;
    };
    Type _type = NONE;
    union {
        Pair _pair{};
        const RuleBlock* _block;
        const DeckSpec* _deck;
    };
};
static_assert(sizeof(Reply) == 16);

// Blocks that must not be asked again (a chain on the asker's stack, so
// adding one never allocates).
struct SkipList {
    const RuleBlock* block = nullptr;
    const SkipList* rest = nullptr;
    bool contains(const RuleBlock* b) const {
        for (const SkipList* s = this; s; s = s->rest)
            if (s->block == b) return true;
        return false;
    }
    // This list plus one more block (valid while this list lives).
    SkipList plus(const RuleBlock* b) const { return SkipList{b, this}; }
};

// What the asker sends with a question. Absent keys are null / -1.
struct AskRecord {
    TrickGame* game = nullptr;
    int seat = -1;
    const Card* card = nullptr;
    const Card* challenger = nullptr;
    const std::vector<Play>* plays = nullptr;
    const SkipList* skipping = nullptr;

    bool has_seat() const { return seat >= 0; }
    bool skips(const RuleBlock* b) const { return skipping && skipping->contains(b); }
};

}  // namespace velloran
