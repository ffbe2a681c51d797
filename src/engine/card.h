#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velloran {

class Rng;
class Card;
class RuleBlock;

// Cards are shared, immutable objects compared by identity (pointer), never by
// suit and rank: two copies of one number card are two cards.
using CardPtr = std::shared_ptr<const Card>;
using CardList = std::vector<CardPtr>;

class Card : public std::enable_shared_from_this<Card> {
public:
    enum Suit : int { CLUBS = 0, DIAMONDS = 1, HEARTS = 2, SPADES = 3, RED = 4, BLUE = 5, YELLOW = 6, GREEN = 7 };
    static constexpr int NO_SUIT = -1;
    static constexpr std::array<int, 4> STANDARD_SUITS{CLUBS, DIAMONDS, HEARTS, SPADES};
    static constexpr std::array<int, 4> COLORS{RED, BLUE, YELLOW, GREEN};
    static const std::array<const char*, 8> SUIT_SYMBOLS;
    static const std::array<const char*, 8> SUIT_NAMES;
    // "J", "Q", "K", "A" for 11..14; nullptr otherwise.
    static const char* face_name(int rank);

    const int suit;
    const int rank;
    const CardPtr source;  // only on a colour form: the number card it stands for

    Card(int suit, int rank, CardPtr source = nullptr);
    static CardPtr make(int suit, int rank) { return std::make_shared<const Card>(suit, rank); }

    Card(const Card&) = delete;
    Card& operator=(const Card&) = delete;
    // No operator==: cards compare by identity only.

    // The card's text: 7, "red 7", "10♠", "Q♥". Computed once.
    const std::string& text() const { return _text; }
    std::string rank_text() const;
    std::string suit_symbol() const;
    bool is_red() const { return suit == DIAMONDS || suit == HEARTS; }
    static bool is_color(int suit) { return suit >= RED; }
    static bool is_standard(int suit) { return suit >= CLUBS && suit <= SPADES; }
    // A new colour form of this card (must be held by a CardPtr).
    CardPtr as_suit(int color) const;
    // The card in hand behind a colour form, else the card itself.
    const Card* in_hand() const { return source ? source.get() : this; }
    CardPtr in_hand_ptr() const { return source ? source : shared_from_this(); }

    // Splits a card text into its rank part and suit part ("red 7" -> 7, red; "Q♠" -> Q, ♠).
    static std::pair<std::string, std::string> name_parts(const std::string& text);

private:
    friend class TrickGame;
    std::string _text;
    // Which making of a game's deal list this card belongs to (high half) and
    // its place there (low half): a hint the game checks.
    mutable uint64_t _dealt = UINT64_MAX;
};

// Whether a card's text is among a list of card names (as stored in rule
// blocks), remembered per suit and rank (a card's text follows from those
// alone). The list is watched by its address and length; a block whose
// names change through its settings calls forget().
class CardNameMatch {
public:
    bool holds(const std::vector<std::string>& names, const Card& card) const;
    void forget() const {
        _known.fill(0);
        _names = nullptr;
    }

private:
    mutable std::array<uint8_t, 9 * 32> _known{};  // 0 unknown, 1 no, 2 yes
    mutable const std::string* _names = nullptr;
    mutable size_t _count = 0;
};

// Which cards a game uses: the reply to the deck question.
struct DeckSpec {
    std::array<int8_t, 8> suit_order{};
    uint8_t suit_count = 0;
    int8_t low_rank = 2;
    int8_t high_rank = 14;
    int16_t copies = 1;
    bool declared = false;  // suitless number cards whose colour is named when played

    static DeckSpec standard(int lowest_rank = 2);
    static DeckSpec numbered(int highest, int copies);
    std::vector<int> suits() const;
    std::vector<int> ranks() const;  // lowest first
    bool operator==(const DeckSpec& o) const = default;
};

struct Deck {
    CardList cards;

    static Deck standard(int lowest_rank = 2);
    static Deck numbered(int highest, int copies);
    static Deck from_spec(const DeckSpec& spec);
    // Fisher-Yates from the end; null uses fresh platform randomness.
    void shuffle(Rng* rng);
    // Takes `count` cards from the end, the last card first.
    CardList deal(int count);
};

// One card played into a trick.
struct Play {
    int seat = 0;
    CardPtr card;  // as played: the colour form for a number card
    bool face_up = true;
    std::string text() const;
};

// A turn option that puts a hand card into a zone pile instead of playing it.
struct Placement {
    CardPtr card;
    std::string zone;                 // zone key, such as "reinforce/2"
    const RuleBlock* rule = nullptr;  // the rule that allows it
    std::string text() const;         // "%s in %s"
};
using PlacementPtr = std::shared_ptr<const Placement>;

}  // namespace velloran
