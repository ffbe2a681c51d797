#pragma once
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

}  // namespace velloran
