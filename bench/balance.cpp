// Time of one full balance report (careful games and skill pairs) on one
// thread, for a few rulesets, with rule decisions and moves per second.
//   bench_balance [games] [repeats] [ruleset number, from 1]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/balance_run.h"
#include "engine/block_catalog.h"
#include "engine/ruleset.h"
#include "engine/text_util.h"

using namespace velloran;

namespace {

// Builds sample rulesets block by block, runs each playable one through the balance test and
// prints its best wall time with the rates derived from it. Builder gathers blocks into a shared
// Ruleset and remembers the first kind that the catalog could not make; rulesets() keeps a built
// set only when nothing is missing. main times BalanceTest::run first and then counts moves with a
// separate BalanceRun, so the stepping stays out of the timing.
struct Builder {
    std::shared_ptr<Ruleset> rules = std::make_shared<Ruleset>();
    std::string missing;
    explicit Builder(const char* name) { rules->game_name = name; }
    BlockPtr add(const char* kind, std::initializer_list<std::pair<const char*, SettingValue>> settings = {}) {
        BlockPtr b = BlockCatalog::make_finished(kind);
        if (!b) {
            if (missing.empty()) missing = kind;
            return nullptr;
        }
        for (const auto& [n, v] : settings) b->set(n, v);
        rules->blocks_in(b->section()).push_back(b);
        return b;
    }
};

std::vector<std::shared_ptr<Ruleset>> rulesets() {
    std::vector<std::shared_ptr<Ruleset>> out;
    auto starter = Ruleset::standard();
    starter->game_name = "starter game";
    out.push_back(starter);
    {
        Builder b("4 seats, 13 cards, trump, partners, to 50");
        b.add("PlayersBlock", {{"players", 4}});
        b.add("PartnersBlock");
        b.add("DealerBlock");
        b.add("DealBlock", {{"hand_size", 13}});
        b.add("TrumpBlock", {{"mode", int(Ruleset::FIXED_SUIT)}, {"fixed_suit", int(Card::SPADES)}});
        b.add("FollowSuitBlock");
        b.add("TrumpBeatsBlock");
        b.add("HighLowBlock");
        b.add("GoalBlock", {{"goal", int(Ruleset::MOST_TRICKS)}});
        b.add("GameEndBlock", {{"target", 50}});
        if (b.missing.empty()) out.push_back(b.rules);
    }
    {
        // Six hands of 26 take 156 of the 160 cards, so 4 are left over.
        Builder b("160 number cards, 6 players x 26, to 60");
        b.add("NumberDeckBlock", {{"highest", 20}, {"copies", 8}});
        b.add("PlayersBlock", {{"players", 6}});
        b.add("DealBlock", {{"hand_size", 26}});
        b.add("FollowSuitBlock");
        b.add("HighLowBlock");
        b.add("GoalBlock");
        b.add("GameEndBlock", {{"target", 60}});
        if (b.missing.empty()) out.push_back(b.rules);
    }
    {
        Builder b("160 number cards, 6 players + the deck x 22, to 60");
        b.add("NumberDeckBlock", {{"highest", 20}, {"copies", 8}});
        b.add("PlayersBlock", {{"players", 6}});
        b.add("TogetherBlock");
        b.add("DealBlock", {{"hand_size", 22}});
        b.add("FollowSuitBlock");
        b.add("HighLowBlock");
        b.add("GoalBlock");
        b.add("GameEndBlock", {{"target", 60}});
        if (b.missing.empty()) out.push_back(b.rules);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    int games = argc > 1 ? std::atoi(argv[1]) : BalanceTest::GAMES;
    // At least one repeat, since with none best would stay at 1e30 and the report would be empty;
    // text that is no number gives 0 and so becomes 1.
    int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    int only = argc > 3 ? std::atoi(argv[3]) : 0;
    std::printf("One balance report of %d careful games (and their skill pairs) on one thread; best of %d.\n", games,
                repeats);
    int number = 0;
    for (const auto& rules : rulesets()) {
        // The number goes up before the test, so skipped rulesets still count: with 3 given, two
        // are passed over and the third runs. Zero or less runs them all. A set dropped for a
        // missing block moves the later ones down by one.
        if (++number != only && only > 0) continue;
        std::string problems = text::join(rules->problems(), " ");
        if (!problems.empty()) {
            std::printf("%-52s can't be played: %s\n", rules->game_name.c_str(), problems.c_str());
            continue;
        }
        double best = 1e30;
        BalanceReportData report;
        for (int r = 0; r < repeats; ++r) {
            int64_t t0 = BalanceRun::now_us();
            report = BalanceTest::run(*rules, games, 1);
            // The fastest repeat is kept, as other load on the machine can only lengthen a run.
            // The clock gives microseconds, so 2500000 becomes 2.5 s.
            best = std::min(best, double(BalanceRun::now_us() - t0) / 1e6);
        }
        long decisions = 0;
        // Taken from the last repeat's report, though best may come from an earlier one.
        for (const auto& d : report.decisions) decisions += d.count;
        // Moves, counted by a run sliced one move at a time (not timed).
        BalanceRun counter(*rules, 1);
        // Must match the games of the timed run, because the moves counted here are divided by the
        // time measured there.
        counter.goal = games;
        long moves = 0;
        while (!counter.is_done()) {
            counter.step(0);
            ++moves;
        }
        double hands = report.hands.mean;
        std::printf("%-52s %7.3f s  %4d+%-4d games  %5.1f hands/game  %9ld moves (%8.0f/s)  %11ld counted "
                    "decisions (%10.0f/s)\n",
                    rules->game_name.c_str(), best, report.games, report.skill.games, hands, moves,
                    double(moves) / best, decisions, double(decisions) / best);
    }
    return 0;
}
