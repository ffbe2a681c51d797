#pragma once
// Plays whole games between random seats and checks what must hold after
// every answer and at every hand's end.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/balance_report.h"
#include "engine/trick_game.h"

namespace velloran::whole_games {

inline std::string describe(const GameEvent& e) {
    std::string out = e.type_id();
    for (const auto& [k, v] : e.fields()) out += " " + k + "=" + v;
    return out;
}

struct PlayOptions {
    int hands = 6;             // hands to play (new games start after a game ends)
    bool asks_creator = false;
    bool counts_gaps = false;
    int copy_at = -1;          // answer number at which to check a copied game
};

struct PlayResult {
    std::vector<std::string> log;
    int games_over = 0;
    std::map<std::string, int> gaps;
    int answers = 0;
    std::vector<std::string> twin_log;  // the copied game's events to the end of its hand
    size_t copied_from = 0;             // where in `log` the copy was taken
};

// Cards of every zone, by the card in hand behind a colour form.
inline size_t cards_in_play(const GameState& s) {
    std::set<const Card*> seen;
    for (const auto& [key, cards] : s.zones)
        for (const auto& c : cards) seen.insert(c->in_hand());
    return seen.size();
}

inline PlayResult play(const std::shared_ptr<Ruleset>& rules, uint64_t seed, PlayOptions opt = {}) {
    PlayResult res;
    GameState::dice_for_checks = Rng(seed);
    TrickGame game(rules);
    GameState::dice_for_checks.reset();
    game.asks_creator = opt.asks_creator;
    game.counts_gaps = opt.counts_gaps;
    game.tells_powers = true;
    Rng dice(seed * 7919 + 1);
    int deck = rules->deck_size();
    for (int h = 0; h < opt.hands; ++h) {
        for (auto& e : game.start_hand()) res.log.push_back(describe(e));
        int guard = 0;
        while (!game.is_hand_over()) {
            auto choice = game.pending_choice();
            if (!choice) {
                ADD_FAILURE() << "no choice pending in phase " << game.state.phase;
                return res;
            }
            if (choice->options.empty() || (choice->is_card_set() && int(choice->options.size()) < choice->count)) {
                ADD_FAILURE() << "a " << choice->kind << " choice without enough options, phase "
                              << game.state.phase;
                return res;
            }
            if (res.answers == opt.copy_at) {
                // A copied game goes on exactly like the one it was copied from.
                auto twin = game.copy();
                twin->tells_powers = true;
                Rng twin_dice = dice;
                for (int step = 0; step < 20000 && !twin->is_hand_over(); ++step) {
                    auto c = twin->pending_choice();
                    if (!c) break;
                    for (auto& e : twin->answer(BalanceTest::random_answer(*c, twin_dice)))
                        res.twin_log.push_back(describe(e));
                }
                res.copied_from = res.log.size();
            }
            Answer a = BalanceTest::random_answer(*choice, dice);
            if (!choice->allows(a)) {
                ADD_FAILURE() << "the choice refuses its own option";
                return res;
            }
            auto events = game.answer(a);
            ++res.answers;
            for (auto& e : events) res.log.push_back(describe(e));
            if (++guard > 20000) {
                ADD_FAILURE() << "a hand that never ends";
                return res;
            }
        }
        if (res.log.empty() || res.log.back().rfind("hand_over", 0) != 0) ADD_FAILURE() << "hand_over is not last";
        if (int(cards_in_play(game.state)) != deck)
            ADD_FAILURE() << "cards lost or made: " << cards_in_play(game.state) << " of " << deck;
        if (game.is_game_over()) ++res.games_over;
    }
    res.gaps = game.gaps_seen;
    return res;
}

}  // namespace velloran::whole_games
