#pragma once
#include <string>
#include <vector>

#include "engine/card.h"
#include "engine/choice.h"

namespace velloran {

class Rng;
class Ruleset;
class TrickGame;

// The computer players: one fixed set of heuristics for every computer seat
// and every game. Class-level only; it keeps nothing between calls and reads
// everything from the engine at the moment of the call, so any thread may
// use it on an engine of its own.
class AIPlayer {
public:
    // Fixed values of the heuristics.
    static constexpr double TAKE_FACTOR = 1.2;        // factor of a card's chance to take a trick
    static constexpr int PASS_POINTS_WEIGHT = 4;      // weight of a card's points when dodging points
    static constexpr int DANGEROUS_POINTS = 5;        // a lower card worth this much is dangerous to hold above
    static constexpr int DANGER_WEIGHT = 8;           // extra pass weight above a dangerous card not in hand
    static constexpr double JACK_VALUE = 3.5;         // the Jack of the candidate suit
    static constexpr double OTHER_JACK_VALUE = 3.0;   // the Jack of the same colour's other suit
    static constexpr double SUIT_BASE = 1.5;          // any other card of the candidate suit: base ...
    static constexpr double SUIT_STEP = 0.15;         // ... plus this per rank above 9
    static constexpr double OFF_ACE_VALUE = 0.7;      // an Ace of another suit
    static constexpr double ORDER_THRESHOLD = 5.5;    // below this a seat that may pass does pass
    static constexpr double DEALER_SHARE = 1.0;       // share of the turned card for the dealer
    static constexpr double PARTNER_SHARE = 0.5;      // and for the dealer's partner
    static constexpr int GAME_END_SWING = 1000;       // a payout that ends the game

    AIPlayer() = delete;

    // The answer to the choice the engine waits for, in the form `allows`
    // accepts. `dice` draws only for a kind the heuristics do not know
    // ("new_rule"); without it the check dice, else fresh randomness.
    static Answer choose(TrickGame& game, const Choice& choice, Rng* dice = nullptr);

    // A card of the options, or one of its placements.
    static Option choose_turn(TrickGame& game, int seat, const OptionList& options);
    // Which of these cards (a turn's, none of them a placement) the seat would play.
    static size_t choose_among(TrickGame& game, int seat, const Card* const* cards, size_t count);
    // The card the seat would play among its legal cards, placements left aside.
    static CardPtr choose_card(TrickGame& game, int seat);
    static CardList choose_pass(TrickGame& game, int seat, int count);
    static CardList choose_set_aside(TrickGame& game, int seat, int count);
    // `zone` is the choice's zone key ("bet/2").
    static CardList choose_place(TrickGame& game, int seat, int count, const std::string& zone);
    static int choose_prediction(TrickGame& game, int seat, const OptionList& options);
    static int choose_trump_order(TrickGame& game, int seat, const OptionList& options);
    static CardList choose_discard(TrickGame& game, int seat, int count);
    static int choose_payout(TrickGame& game, int seat, const OptionList& options);

    // Terms the heuristics share.
    // The seat wants tricks: by the goal, or below its target (a prediction or a bet card).
    static bool wants_tricks(TrickGame& game, int seat);
    // The seat's target of tricks, -1 when it has none.
    static int target_of(TrickGame& game, int seat);
    // (rank / top) ^ (seats + 1) x 1.2.
    static double take_chance(int rank, int top, int seats);
    static bool zone_is_bet_on(const Ruleset& rules, int zone);
    static bool zone_reinforces(const Ruleset& rules, int zone);
    // What a card is worth as trump for a candidate suit.
    static double trump_value(const Card& card, int suit);
    // Longest suit first; within equal suit lengths the lower rank first.
    static CardList backing_order(TrickGame& game, const CardList& hand);
};

}  // namespace velloran
