// Random-play games per second through the trick engine: a few rulesets made
// here, then every packaged template played to its end.
//   bench_engine_games [games per ruleset] [games per template] [only the ruleset of this name] [memo|counting: that row only]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/rng.h"
#include "engine/balance_report.h"
#include "engine/block_catalog.h"
#include "engine/trick_game.h"
#include "records/game_library.h"
#include "records/ruleset_resource.h"

using namespace velloran;

namespace {

// Times random play through TrickGame with counts_gaps off and then on, and prints a row of rates
// for each. make and rules_of assemble the rulesets written out in main, templates loads the
// packaged ones, and time_rows passes each playable ruleset to play and the totals to row. The
// seeds depend only on a game's index, so both rows of a ruleset start from the same dice. The row
// filter travels through the global only_row, which main sets before the first time_rows call.
BlockPtr make(const char* kind, std::initializer_list<std::pair<const char*, SettingValue>> settings = {}) {
    BlockPtr b = BlockCatalog::make_finished(kind);
    if (!b) return nullptr;
    for (const auto& [n, v] : settings) b->set(n, v);
    return b;
}

// Each block goes to the end of its own section, so the order of the list matters only among
// blocks of one section. A null block is left out and the rest still form the ruleset.
std::shared_ptr<Ruleset> rules_of(const char* name, std::initializer_list<BlockPtr> blocks) {
    auto r = std::make_shared<Ruleset>();
    r->game_name = name;
    for (const auto& b : blocks)
        if (b) r->blocks_in(b->section()).push_back(b);
    return r;
}

struct Figures {
    int games = 0;
    long answers = 0;
    long hands = 0;
};

// Plays whole games (to game over, or one hand for single-hand rules, at most 50 hands).
Figures play(const std::shared_ptr<Ruleset>& rules, int games, bool counts_gaps) {
    Figures f;
    for (int g = 0; g < games; ++g) {
        // Set just around the constructor, so the override holds while this game is made and for
        // nothing after it. The seed is g + 1, so game 0 uses 1.
        GameState::dice_for_checks = Rng(uint64_t(g) + 1);
        TrickGame game(rules->copy());
        GameState::dice_for_checks.reset();
        game.counts_gaps = counts_gaps;
        // A separate stream for the answers, apart from the override above: games 0, 1 and 2 get
        // the seeds 7, 38 and 69.
        Rng dice(uint64_t(g) * 31 + 7);
        bool several = game.rules->plays_a_game();
        for (int h = 0; h < 50; ++h) {
            game.start_hand();
            ++f.hands;
            int guard = 0;
            // The guard allows 9999 answers in a hand, so one that never ends can't hang the run.
            while (!game.is_hand_over() && ++guard < 10000) {
                auto c = game.pending_choice();
                // Leaves this hand only; the test after the loop decides whether another one
                // starts.
                if (!c || c->options.empty()) break;
                game.answer(BalanceTest::random_answer(*c, dice));
                ++f.answers;
            }
            // Game over is asked only between hands, and rules that don't play a whole game stop
            // here after their first.
            if (!several || game.is_game_over()) break;
        }
        ++f.games;
    }
    return f;
}

// The packaged templates, by file name.
std::vector<std::shared_ptr<Ruleset>> templates() {
    std::vector<std::string> paths = GameLibrary::template_files();
    std::vector<std::shared_ptr<Ruleset>> out;
    for (const auto& p : paths) {
        auto loaded = RulesetResource::load(p);
        // A template that can't be read is named and passed over, so the others are still timed.
        if (loaded.rules) out.push_back(loaded.rules);
        else std::printf("%s can't be read: %s\n", p.c_str(), loaded.error.c_str());
    }
    return out;
}

void row(const std::string& name, const Figures& f, double s, const char* mode) {
    // One elapsed time serves all the rates: 2000 games with 40000 answers in 0.5 s give 4000
    // games/s, 80000 answers/s and 12.5 us/answer.
    std::printf("%-55s %s %9.0f games/s %9.0f hands/s %10.0f answers/s %7.1f hands/game %6.2f us/answer\n",
                name.c_str(), mode, f.games / s, double(f.hands) / s, double(f.answers) / s,
                double(f.hands) / f.games, 1e6 * s / double(f.answers));
}

// Empty prints both rows. Otherwise it must be exactly memo or counting; with another word no row
// is timed.
std::string only_row;

void time_rows(const std::shared_ptr<Ruleset>& rules, int games) {
    auto problems = rules->problems();
    if (!problems.empty()) {
        std::printf("%-55s  not playable here: %s\n", rules->game_name.c_str(), problems.front().c_str());
        return;
    }
    for (bool counts : {false, true}) {
        if (!only_row.empty() && only_row != (counts ? "counting" : "memo")) continue;
        // A single timing of all the games together, which includes copying the rules and making
        // each game, as play does both.
        auto start = std::chrono::steady_clock::now();
        Figures f = play(rules, games, counts);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        row(rules->game_name, f, s, counts ? "[counting]" : "[memo]    ");
    }
}

}  // namespace

int main(int argc, char** argv) {
    int games = argc > 1 ? std::atoi(argv[1]) : 2000;
    int template_games = argc > 2 ? std::atoi(argv[2]) : 300;
    // Compared with the whole game name, for the rulesets below and the templates alike, so part
    // of a name matches nothing. Pass an empty third argument to choose a mode in the fourth and
    // still run every ruleset.
    std::string only = argc > 3 ? argv[3] : "";
    only_row = argc > 4 ? argv[4] : "";
    std::vector<std::shared_ptr<Ruleset>> sets = {
        rules_of("Starter: 2 seats, 10 cards, follow suit, high card",
                 {make("DeckBlock"), make("DealBlock"), make("FollowSuitBlock"), make("HighLowBlock"), make("GoalBlock")}),
        rules_of("4 seats, 13 cards, hearts trump, game to 30",
                 {make("PlayersBlock", {{"players", 4}}), make("DealBlock", {{"hand_size", 13}}),
                  make("TrumpBlock", {{"mode", 2}, {"fixed_suit", 2}}), make("FollowSuitBlock"),
                  make("TrumpBeatsBlock"), make("HighLowBlock"), make("GameEndBlock", {{"target", 30}}),
                  make("TiesBlock", {{"result", 2}})}),
        rules_of("3 seats, fewest points to 60, special queens",
                 {make("PlayersBlock", {{"players", 3}}), make("DealBlock", {{"hand_size", 12}}), make("FollowSuitBlock"),
                  make("CardsBlock", {{"cards", std::vector<std::string>{"Q♣", "Q♦", "Q♥", "Q♠"}}, {"power", 2}}),
                  make("HighLowBlock"), make("PointsBlock"), make("GoalBlock", {{"goal", 3}}),
                  make("GameEndBlock", {{"target", 60}})}),
    };
    std::printf("Random-play games through the engine (%d games each)\n", games);
    for (const auto& rules : sets)
        if (only.empty() || rules->game_name == only) time_rows(rules, games);
    std::printf("\nEvery packaged template to its end, random answers (%d games each)\n", template_games);
    for (const auto& rules : templates())
        if (only.empty() || rules->game_name == only) time_rows(rules, template_games);
    return 0;
}
