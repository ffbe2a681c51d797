#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/card.h"

namespace velloran {

class RuleBlock;
using BlockPtr = std::shared_ptr<RuleBlock>;

// A Special cards rule whose power changed the outcome of a comparison.
struct PowerMoment {
    CardPtr card;
    int seat = -1;
    const RuleBlock* block = nullptr;  // the CardsBlock whose power fired
};

// A hand's sweep; `present` false means no sweep.
struct SweepResult {
    bool present = false;
    int seat = -1;    // the sweeper
    int amount = 0;   // the sweeper's taken score
    int payout = 0;   // SweepPayout; once picked, the picked payout
};

// This hand's pass plan.
struct PassPlan {
    int count = 0;
    std::string to = "none";  // "left", "right", "across", "none"
};

// A situation no rule settles; `kind` "" means none.
struct RuleGap {
    std::string kind;         // "tie" or "stuck"
    std::vector<int> seats;   // tie: the tied seats
    int score = 0;            // tie: the tied score
    bool for_game = false;    // tie: for the game, not the hand
    int seat = -1;            // stuck: the seat that cannot play
    std::vector<BlockPtr> answers;
    bool empty() const { return kind.empty(); }
};

// One engine event. Only the fields listed for its type are meaningful.
struct GameEvent {
    enum Type : uint8_t {
        DEALT,
        TRUMP_CHOSEN,
        TRUMP_PASSED,
        TRUMP_ORDERED,
        DISCARDED,
        PASSED,
        SET_ASIDE,
        PLACED,
        PREDICTED,
        CARD_PLAYED,
        CARD_PLACED,
        TRICK_WON,
        TRICK_DISCARDED,
        STUCK,
        PIECE_MOVED,
        HAND_OVER,
        RULE_LEARNED,
    };
    Type type = DEALT;

    int seat = -1;            // trump_passed, trump_ordered, discarded, placed, predicted,
                              // card_played, card_placed, trick_won, stuck, piece_moved
    int suit = -1;            // trump_chosen, trump_ordered
    bool picked_up = false;   // trump_ordered
    CardPtr card;             // trump_ordered (turned card), card_played, card_placed, trick_won
    int dealer = -1;          // trump_ordered
    std::string to;           // passed: "left", "right", "across"
    int position = 0;         // piece_moved: the new position (its `to`)
    std::string zone;         // placed, card_placed
    CardList cards;           // placed
    int tricks = 0;           // predicted
    std::vector<Play> plays;  // trick_won, trick_discarded, stuck
    std::vector<PowerMoment> powers;  // trick_won
    int winner = -1;          // hand_over
    bool game_over = false;   // hand_over
    int game_winner = -1;     // hand_over
    SweepResult sweep;        // hand_over
    BlockPtr block;           // rule_learned

    // "dealt", "trump_chosen", ... "rule_learned".
    const char* type_id() const { return type_name(type); }
    static const char* type_name(Type t);
    // The type's fields in their order, as name and text ("seat", "2").
    std::vector<std::pair<std::string, std::string>> fields() const;
};

// A new event made in its place at the end of the list (the reference holds
// until the next one is added).
inline GameEvent& add_event(std::vector<GameEvent>& events, GameEvent::Type t) {
    GameEvent& e = events.emplace_back();
    e.type = t;
    return e;
}

// An answer's events, read as a std::vector<GameEvent>. Most callers never
// read them, so the cards played and the tricks closed are kept as small
// records pointing into the state's tricks, and the trump's passes, choice and
// discard as their seat or suit, made into GameEvents when the list is first
// read. The game's own list holds until the game next starts a hand or takes
// an answer; a copy is made whole and holds for good.
class EventList {
public:
    using value_type = GameEvent;
    using size_type = size_t;
    using difference_type = std::ptrdiff_t;
    using reference = const GameEvent&;
    using const_reference = const GameEvent&;
    using const_iterator = std::vector<GameEvent>::const_iterator;
    using iterator = const_iterator;

    EventList() = default;
    EventList(const EventList& o) : _made(o.events()) {}
    EventList& operator=(const EventList& o) {
        if (this != &o) {
            _made = o.events();
            _told.clear();
        }
        return *this;
    }

    const std::vector<GameEvent>& events() const {
        if (!_told.empty()) _make();
        return _made;
    }
    operator const std::vector<GameEvent>&() const { return events(); }

    size_t size() const { return _made.size() + _told.size(); }
    bool empty() const { return _made.empty() && _told.empty(); }
    const_iterator begin() const { return events().begin(); }
    const_iterator end() const { return events().end(); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const GameEvent& operator[](size_t i) const { return events()[i]; }
    const GameEvent& at(size_t i) const { return events().at(i); }
    const GameEvent& front() const { return events().front(); }
    const GameEvent& back() const { return events().back(); }

private:
    friend class TrickGame;
    // A card played, or a trick won or thrown away, not made yet; or an
    // event of a seat alone (TRUMP_PASSED, DISCARDED) or of a suit (TRUMP_CHOSEN).
    // Its place and its trick's are held as lengths in bytes, not counts: a
    // tell on every card then divides nothing, and reading the list does.
    struct Told {
        uint32_t made;         // the made events before it, their length (its place: theirs and the tells' before it)
        GameEvent::Type type;
        int seat;
        uint32_t trick;        // the closed tricks before its trick (or the one being played), their length
        uint32_t play;         // CARD_PLAYED: the play; TRICK_WON: the winning play; TRUMP_CHOSEN: the suit
        size_t place(size_t told_before) const { return made / sizeof(GameEvent) + told_before; }
        size_t trick_place() const { return trick / sizeof(std::vector<Play>); }
    };
    void _clear() {
        _made.clear();
        _told.clear();
    }
    void _tell(GameEvent::Type type, int seat, size_t trick, size_t play) {
        _told.push_back(Told{uint32_t(_made.size() * sizeof(GameEvent)), type, seat,
                             uint32_t(trick * sizeof(std::vector<Play>)), uint32_t(play)});
    }
    // A seat's or a suit's event, told a few times a hand: a call, so the
    // card's and the trick's tells above stay in place.
    void _tell_of(GameEvent::Type type, int seat, int suit);
    void _make() const;

    mutable std::vector<GameEvent> _made;
    mutable std::vector<Told> _told;
    const std::vector<std::vector<Play>>* _tricks = nullptr;  // the state's closed tricks
    const std::vector<Play>* _plays = nullptr;                // and the trick being played
};

}  // namespace velloran
