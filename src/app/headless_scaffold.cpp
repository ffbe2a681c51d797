/*
 * Plays a three-seat game in the terminal, with one seed feeding both the game's construction and
 * the random answers. run_headless_scaffold builds the rules, stops if they report problems, then
 * loops over hands: start_hand() and answer() each return a batch of events, and told() turns
 * every event into a line of text. Between batches the pending choice is read afresh and answered
 * at random until the hand is over.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/rng.h"
#include "engine/balance_report.h"
#include "engine/block_catalog.h"
#include "engine/seats.h"
#include "engine/text_util.h"
#include "engine/trick_game.h"

using namespace velloran;

namespace {

std::string name(const TrickGame& g, int seat) { return Seats::name_of(seat, g.state.seat_count, false, g.deck_seat()); }

std::string plays_text(const std::vector<Play>& plays) {
    std::vector<std::string> parts;
    for (const auto& p : plays) parts.push_back(p.card->text());
    return text::join(parts, " ");
}

// A suit outside 0 to 7, such as a negative one for no trump, gives "none" instead of indexing
// past the symbols.
std::string suit_text(int suit) { return suit >= 0 && suit < 8 ? Card::SUIT_SYMBOLS[size_t(suit)] : "none"; }

// "Ada plays" but "You play": seat 0 is the player, spoken to.
std::string does(const TrickGame& g, int seat, const std::string& verb) {
    if (seat != 0) return name(g, seat) + " " + verb;
    // The order of the tests matters: "passes" must meet the "sses" test, which drops two letters
    // and leaves "pass", while the plain "s" test would leave "passe". "plays" becomes "play".
    std::string plain = verb == "is"                                   ? "are"
                        : verb.size() > 4 && verb.ends_with("sses")    ? verb.substr(0, verb.size() - 2)
                        : verb.ends_with("s")                          ? verb.substr(0, verb.size() - 1)
                                                                       : verb;
    return name(g, seat) + " " + plain;
}

// Each case reads just the event fields its type needs. The card and trick-winning cases
// dereference e.card, and RULE_LEARNED dereferences e.block, so events of those types must carry
// them.
std::string told(const TrickGame& g, const GameEvent& e) {
    switch (e.type) {
        case GameEvent::DEALT:
            // Without a Dealer rule nobody deals in turn: only the first lead is news.
            if (!g.rules->has_dealer()) return "Dealt. First lead: " + name(g, g.state.leader) + ".";
            return text::format("Dealt. Dealer: %s. First lead: %s.", name(g, g.dealer()).c_str(),
                                name(g, g.state.leader).c_str());
        case GameEvent::TRUMP_CHOSEN: {
            std::string line = "Trump: " + suit_text(e.suit);
            if (CardPtr up = g.trump_card()) line += " (the " + up->text() + " is turned up)";
            return line;
        }
        case GameEvent::TRUMP_PASSED: return does(g, e.seat, "passes");
        case GameEvent::TRUMP_ORDERED: return does(g, e.seat, "names") + " trump " + suit_text(e.suit);
        case GameEvent::DISCARDED: return does(g, e.seat, "discards");
        case GameEvent::PASSED: return "Cards passed " + e.to;
        case GameEvent::SET_ASIDE: return "Cards set aside";
        case GameEvent::PLACED: return does(g, e.seat, "places") + " cards in " + e.zone;
        case GameEvent::PREDICTED: return does(g, e.seat, "predicts") + " " + std::to_string(e.tricks);
        case GameEvent::CARD_PLAYED: return does(g, e.seat, "plays") + " " + e.card->text();
        case GameEvent::CARD_PLACED: return does(g, e.seat, "puts") + " " + e.card->text() + " in " + e.zone;
        case GameEvent::TRICK_WON:
            return text::format("  %s the trick (%s) with %s", does(g, e.seat, "takes").c_str(), plays_text(e.plays).c_str(),
                                e.card->text().c_str());
        case GameEvent::TRICK_DISCARDED: return "  Nobody takes the trick (" + plays_text(e.plays) + ")";
        case GameEvent::STUCK: return does(g, e.seat, "is") + " stuck: the hand ends";
        case GameEvent::PIECE_MOVED: return does(g, e.seat, "moves") + " to " + std::to_string(e.position);
        case GameEvent::HAND_OVER:
            return e.winner >= 0 ? "Hand over: " + does(g, e.winner, "wins") + " the hand" : "Hand over: a tie";
        case GameEvent::RULE_LEARNED: return "Rule learned: " + e.block->sentence();
    }
    // Reached by a type without a case above, which then prints as its bare id.
    return e.type_id();
}

}  // namespace

// Command-line scaffold: deals a starter-like game and plays it out between
// random seats, printing what happens. "--seed N" repeats a game.
int run_headless_scaffold(int argc, char** argv) {
    uint64_t seed = 0;
    bool seeded = false;
    // Stopping one short of argc means a --seed in last place has no value and is ignored. The
    // separate flag is needed because 0 is a seed like any other and can't stand for "none given".
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--seed") == 0) {
            seed = std::strtoull(argv[i + 1], nullptr, 10);
            seeded = true;
        }
    auto rules = Ruleset::standard({{"game_name", std::string("Starter")},
                                    {"players", 3},
                                    {"hand_size", 8},
                                    {"trump_mode", int(Ruleset::TURN_UP_CARD)}});
    if (BlockPtr end = BlockCatalog::make_finished("GameEndBlock")) {
        end->set("target", 10);
        rules->scoring.push_back(end);
    }
    std::printf("Velloran (headless): %s\n", rules->game_name.c_str());
    for (const auto& b : rules->all_blocks()) std::printf("  %s\n", b->sentence().c_str());
    auto problems = rules->problems();
    if (!problems.empty()) {
        std::printf("Not playable yet: %s\n", text::join(problems, " ").c_str());
        return 1;
    }
    // Printed below, so that a run with a random seed can be repeated with --seed.
    if (!seeded) seed = Rng::from_entropy().next_u32();
    std::printf("Seed %llu\n", static_cast<unsigned long long>(seed));
    // The seeded dice must be in place before the constructor runs, and are cleared straight after
    // it so that no later game picks them up.
    GameState::dice_for_checks = Rng(seed);
    TrickGame game(rules->copy());
    GameState::dice_for_checks.reset();
    // The answers get a generator of their own, started from a different number derived from the
    // same seed: seed 1 gives 0x5eec. The same seed therefore still repeats the same answers.
    Rng dice(seed ^ 0x5eedull);
    // The cap ends the run even if the random seats never finish the game.
    for (int hand = 1; hand <= 50; ++hand) {
        std::printf("\nHand %d\n", hand);
        for (const auto& e : game.start_hand()) std::printf("%s\n", told(game, e).c_str());
        while (!game.is_hand_over()) {
            auto choice = game.pending_choice();
            // With no option to pick, the hand could never move on, so the run ends with a failure
            // code.
            if (!choice || choice->options.empty()) {
                std::printf("The game waits for nothing it can be given.\n");
                return 1;
            }
            for (const auto& e : game.answer(BalanceTest::random_answer(*choice, dice)))
                std::printf("%s\n", told(game, e).c_str());
        }
        std::string totals;
        for (int s = 0; s < game.state.seat_count; ++s)
            totals += text::format("%s%s %d", s ? ", " : "", name(game, s).c_str(), game.total(s));
        std::printf("Totals: %s\n", totals.c_str());
        // Rules that don't play a whole game stop after one hand, and the result below is then
        // that hand's winner.
        if (!game.rules->plays_a_game() || game.is_game_over()) break;
    }
    int winner = game.rules->plays_a_game() ? game.game_winner() : game.hand_winner();
    std::printf("\n%s\n", winner >= 0 ? (does(game, winner, "wins") + " the game.").c_str() : "Nobody wins: a tie.");
    return 0;
}
