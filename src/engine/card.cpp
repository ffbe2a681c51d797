/*
 * Builds cards and the text that names them, makes, shuffles and deals decks, and matches cards
 * against lists of names. A card's text is its identity for name lists, so the constructor that
 * writes it and the parser that splits it must agree on the format. A deck spec is a small
 * description that is turned into real cards by Deck::from_spec(). The deck part of Reply also
 * lives here and hands out pointers to stored specs.
 */
#include "engine/card.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include <random>

#include "base/rng.h"
#include "engine/reply.h"
#include "engine/rule_block.h"
#include "engine/rule_enums.h"
#include "engine/text_util.h"

namespace velloran {

// Indexed by suit number, so both arrays must keep the same order: the four standard suits first,
// then the four colors.
const std::array<const char*, 8> Card::SUIT_SYMBOLS{"♣", "♦", "♥", "♠", "red", "blue", "yellow", "green"};
const std::array<const char*, 8> Card::SUIT_NAMES{"Clubs", "Diamonds", "Hearts", "Spades",
                                                   "Red",   "Blue",     "Yellow", "Green"};

const char* Card::face_name(int rank) {
    switch (rank) {
        case 11: return "J";
        case 12: return "Q";
        case 13: return "K";
        case 14: return "A";
        default: return nullptr;
    }
}

// The text takes one of three shapes: "7" with no usable suit, "red 7" for a color and "Q♠" for a
// standard suit. The space in the color form is what name_parts() uses to tell it from the others.
Card::Card(int s, int r, CardPtr src) : suit(s), rank(r), source(std::move(src)) {
    if (suit == NO_SUIT || suit < 0 || suit > GREEN) _text = std::to_string(rank);
    else if (is_color(suit)) _text = std::string(SUIT_SYMBOLS[size_t(suit)]) + " " + std::to_string(rank);
    else _text = rank_text() + SUIT_SYMBOLS[size_t(suit)];
}

// Letters are for standard suits only: rank 12 is "Q" in spades but "12" in red.
std::string Card::rank_text() const {
    if (is_standard(suit)) {
        if (const char* f = face_name(rank)) return f;
    }
    return std::to_string(rank);
}

std::string Card::suit_symbol() const {
    if (suit < 0 || suit > GREEN) return "";
    return SUIT_SYMBOLS[size_t(suit)];
}

// Makes a new card and leaves this one as it is, kept alive through the copy's source. This card
// must already be owned by a shared pointer, or shared_from_this() throws.
CardPtr Card::as_suit(int color) const {
    return std::make_shared<const Card>(color, rank, shared_from_this());
}

// Returns rank first, then suit: "red 7" gives {"7", "red"}, "10♠" gives {"10", "♠"} and a bare
// "7" gives {"7", ""}. In the spaced form anything after the second word is dropped.
std::pair<std::string, std::string> Card::name_parts(const std::string& t) {
    auto sp = t.find(' ');
    if (sp != std::string::npos) {
        auto rest = t.substr(sp + 1);
        auto sp2 = rest.find(' ');
        if (sp2 != std::string::npos) rest = rest.substr(0, sp2);
        return {rest, t.substr(0, sp)};
    }
    for (int s = CLUBS; s <= SPADES; ++s) {
        std::string sym = SUIT_SYMBOLS[size_t(s)];
        // The suit symbols take several bytes in UTF-8, so the whole symbol is compared as a
        // suffix rather than one last character.
        if (t.size() >= sym.size() && t.compare(t.size() - sym.size(), sym.size(), sym) == 0)
            return {t.substr(0, t.size() - sym.size()), sym};
    }
    return {t, ""};
}

DeckSpec DeckSpec::standard(int lowest_rank) {
    DeckSpec d;
    d.suit_count = 4;
    for (int i = 0; i < 4; ++i) d.suit_order[size_t(i)] = int8_t(Card::STANDARD_SUITS[size_t(i)]);
    d.low_rank = int8_t(lowest_rank);
    d.high_rank = 14;
    d.copies = 1;
    d.declared = false;
    return d;
}

DeckSpec DeckSpec::numbered(int highest, int copies) {
    DeckSpec d;
    d.suit_count = 4;
    for (int i = 0; i < 4; ++i) d.suit_order[size_t(i)] = int8_t(Card::COLORS[size_t(i)]);
    d.low_rank = 1;
    d.high_rank = int8_t(highest);
    d.copies = int16_t(copies);
    d.declared = true;
    return d;
}

std::vector<int> DeckSpec::suits() const {
    std::vector<int> out;
    for (int i = 0; i < suit_count; ++i) out.push_back(suit_order[size_t(i)]);
    return out;
}

std::vector<int> DeckSpec::ranks() const {
    std::vector<int> out;
    for (int r = low_rank; r <= high_rank; ++r) out.push_back(r);
    return out;
}

Deck Deck::standard(int lowest_rank) {
    Deck d;
    for (int s : Card::STANDARD_SUITS)
        for (int r = lowest_rank; r <= 14; ++r) d.cards.push_back(Card::make(s, r));
    return d;
}

// The cards carry no suit, although the matching spec lists the four colors. A highest of 10 with
// 4 copies makes 40 cards.
Deck Deck::numbered(int highest, int copies) {
    Deck d;
    for (int r = 1; r <= highest; ++r)
        for (int c = 0; c < copies; ++c) d.cards.push_back(Card::make(Card::NO_SUIT, r));
    return d;
}

Deck Deck::from_spec(const DeckSpec& spec) {
    if (spec.declared) return numbered(spec.high_rank, spec.copies);
    return standard(spec.low_rank);
}

void Deck::shuffle(Rng* rng) {
    // When the caller passes a generator, Rng(0) only fills the variable and is never drawn from.
    Rng fresh = rng ? Rng(0) : Rng::from_entropy();
    Rng& g = rng ? *rng : fresh;
    // The size is made signed before subtracting, so an empty deck starts at -1 and skips the loop
    // instead of wrapping to a huge index.
    for (int64_t i = int64_t(cards.size()) - 1; i >= 1; --i) {
        int64_t j = g.randi_range(0, i);
        std::swap(cards[size_t(i)], cards[size_t(j)]);
    }
}

// Takes cards from the back of the deck, and returns fewer than asked when the deck runs out.
CardList Deck::deal(int count) {
    CardList out;
    for (int i = 0; i < count && !cards.empty(); ++i) {
        out.push_back(cards.back());
        cards.pop_back();
    }
    return out;
}

std::string Play::text() const { return text::format("seat %d: %s", seat, card ? card->text().c_str() : ""); }

std::string Placement::text() const {
    int z = rule ? rule->get_int("zone", -1) : -1;
    return text::format("%s in %s", card ? card->text().c_str() : "", zone_display_name(z).c_str());
}

bool CardNameMatch::holds(const std::vector<std::string>& names, const Card& card) const {
    // The cached answers belong to one list, recognized by its address and length; a different
    // list wipes them. A list must therefore not be edited in place between calls.
    if (names.data() != _names || names.size() != _count) {
        _known.fill(0);
        _names = names.data();
        _count = names.size();
    }
    int idx = (card.suit >= -1 && card.suit <= 7 && card.rank >= 0 && card.rank < 32) ? (card.suit + 1) * 32 + card.rank
                                                                                       : -1;
    if (idx >= 0 && _known[size_t(idx)]) return _known[size_t(idx)] == 2;
    bool yes = std::find(names.begin(), names.end(), card.text()) != names.end();
    if (idx >= 0) _known[size_t(idx)] = yes ? 2 : 1;
    return yes;
}

}  // namespace velloran

namespace velloran {

Reply Reply::of_deck(const DeckSpec& d) {
    // Every spec given is kept for the program's life, once each: replies
    // point at it, and a deck is asked for once a hand at most.
    // The one this thread gave last is found again without the lock.
    static std::mutex lock;
    // A deque keeps its elements where they are when one is added at the end, so the pointers held
    // by earlier replies stay good.
    static std::deque<DeckSpec> kept;
    thread_local const DeckSpec* last = nullptr;
    Reply r;
    r._type = DECK;
    if (last && *last == d) {
        r._deck = last;
        return r;
    }
    std::lock_guard<std::mutex> hold(lock);
    auto it = std::find(kept.begin(), kept.end(), d);
    if (it == kept.end()) it = kept.insert(kept.end(), d);
    r._deck = last = &*it;
    return r;
}

// A reply of another type gets a shared default spec, so the reference is always valid.
const DeckSpec& Reply::deck() const {
    static const DeckSpec none{};
    return _type == DECK ? *_deck : none;
}

}  // namespace velloran
