/*
 * Drives BalanceRun over small rulesets and checks that its report depends on the rules, the seed
 * and the goal, and not on how the playing was cut into pieces. A test sets `goal`, plays by
 * step() on its own thread or by start() and stop() on the worker, then compares reports as text
 * through without_time. Other tests pin how skill pairs keep up with careful games, what a
 * half-done run reports, and that neither a thread nor a changed global deck seat is left behind.
 */
#include "engine/balance_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <dirent.h>
#include <thread>

#include "ai_families.h"
#include "engine/seats.h"
#include "engine/text_util.h"

using namespace velloran;
using namespace velloran::ai_testing;

namespace {

// Everything a report says but the playing time.
std::string without_time(BalanceReportData r) {
    // `r` is a copy, so the caller's report keeps its time. Two runs of the same games take
    // different times, and with the time left in no two texts would match.
    r.seconds = 0;
    std::string out = BalanceTest::text(r);
    // The raw counts go in beside the readable text, so reports that differ in one of them compare
    // unequal whatever the text shows or rounds.
    out += text::format("\ngames %d counted %d draws %d shared %d capped %d multi %d held %d back %d skill %d/%d/%d",
                        r.games, r.counted, r.draws, r.shared, r.capped, r.multi_hand, r.leader_held, r.comebacks,
                        r.skill.games, r.skill.careful, r.skill.random);
    for (int w : r.wins) out += text::format(" w%d", w);
    for (const auto& d : r.decisions) out += text::format(" d%d", d.count);
    for (const auto& [seat, n] : r.first_leaders) out += text::format(" f%d:%d", seat, n);
    for (const auto& g : r.gaps) out += " " + g.kind + text::format("%d/%d", g.count, g.games);
    return out;
}

// EXPECT records a failed build but does not leave the function, so the standard ruleset is
// returned in its place and callers can dereference the result without a check.
std::shared_ptr<Ruleset> four_seats() {
    FamilyBuilder f("four seats to a total");
    f.add("PlayersBlock", {{"players", 4}});
    f.add("DealBlock", {{"hand_size", 8}});
    f.add("TrumpBlock", {{"mode", int(Ruleset::TURN_UP_CARD)}});
    f.add("FollowSuitBlock");
    f.add("TrumpBeatsBlock");
    f.add("HighLowBlock");
    f.add("GoalBlock");
    f.add("GameEndBlock", {{"target", 12}});
    Family fam = f.done();
    EXPECT_TRUE(fam.rules) << fam.missing;
    return fam.rules ? fam.rules : Ruleset::standard();
}

// Linux lists one entry per thread of the process under /proc/self/task. If the directory cannot
// be opened the answer is 0, and a check for `before + 1` then fails.
int threads_now() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n;
}

// Polls without a time limit, so a worker that never reached its goal would hang the test here.
void wait_for_worker(BalanceRun& run) {
    while (run.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

TEST(BalanceRun, TheSameSeedGivesTheSameReportHoweverItIsPlayed) {
    auto rules = four_seats();
    BalanceRun stepped(*rules, 7);
    stepped.goal = 24;
    // step() without an argument plays to the goal in one call and returns true once the run is
    // done.
    EXPECT_TRUE(stepped.step());
    std::string expected = without_time(stepped.report());
    EXPECT_EQ(stepped.report().games, 24);
    EXPECT_EQ(stepped.report().seed, 7);
    EXPECT_EQ(stepped.report().fingerprint, rules->fingerprint());

    BalanceRun threaded(*rules, 7);
    threaded.goal = 24;
    threaded.start();
    // Watched from this thread while the worker plays: the count of games and
    // the progress only ever grow, and stay within the goal.
    int last_games = 0;
    double last_progress = 0;
    // A fast worker may finish before the first look, so this loop can run zero times. The checks
    // that must hold in every case come after it.
    while (threaded.is_running()) {
        int games = threaded.games_done();
        double progress = threaded.progress();
        EXPECT_GE(games, last_games);
        EXPECT_LE(games, 24);
        EXPECT_GE(progress, last_progress);
        EXPECT_LE(progress, 1.0);
        last_games = games;
        last_progress = progress;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(threaded.is_done());
    EXPECT_FALSE(threaded.is_running());
    EXPECT_EQ(threaded.games_done(), 24);
    EXPECT_EQ(threaded.progress(), 1.0);
    EXPECT_GT(threaded.seconds(), 0.0);
    EXPECT_EQ(without_time(threaded.report()), expected);

    // Stopped and resumed any number of times, on the worker and by slices.
    BalanceRun sliced(*rules, 7);
    sliced.goal = 24;
    // Rounds 0 and 1 use the worker, round 2 a slice on this thread, rounds 3 and 4 the worker
    // again, and so on. The cap on rounds turns a run that stops moving into a failed comparison
    // below, not a hang.
    for (int round = 0; !sliced.is_done() && round < 100000; ++round) {
        if (round % 3 == 2) {
            sliced.step(0);
        } else {
            sliced.start();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            sliced.stop();
            // The worker must have ended by the time stop() returns, because the next round may
            // step the same run on this thread.
            EXPECT_FALSE(sliced.is_running());
        }
    }
    EXPECT_EQ(without_time(sliced.report()), expected);

    // Other seeds play other games.
    BalanceRun other(*rules, 8);
    other.goal = 24;
    other.step();
    // Guards the comparisons above: a report that ignored the seed would pass them all.
    EXPECT_NE(without_time(other.report()), expected);

    EXPECT_EQ(without_time(BalanceTest::run(*rules, 24, 7)), expected);
}

TEST(BalanceRun, ARaisedGoalPlaysOnToTheSameGames) {
    auto rules = four_seats();
    BalanceRun whole(*rules);
    whole.goal = 30;
    whole.step();

    BalanceRun raised(*rules);
    raised.goal = 12;
    raised.step();
    EXPECT_EQ(raised.report().games, 12);
    raised.goal = 30;
    // Done is judged against the present goal: 12 games of 12 were done, but 12 of 30 are not.
    EXPECT_FALSE(raised.is_done());
    raised.start();
    wait_for_worker(raised);
    EXPECT_EQ(without_time(raised.report()), without_time(whole.report()));
}

// The expected counts follow one rule: no pairs for no games, otherwise the larger of the player
// count and half the careful games, rounded down. With two players, 1 to 5 games need 2 pairs, 6
// need 3, and 8 or 9 need 4.
TEST(BalanceRun, SkillPairsFollowTheCarefulGames) {
    // Two players: after the first careful game, a pair for each seat; a new
    // pair after every second careful game once that exceeds the players.
    BalanceRun run(*Ruleset::standard(), 3);
    run.goal = 9;
    ASSERT_EQ(run.players(), (std::vector<int>{0, 1}));
    std::vector<std::pair<int, int>> seen{{0, 0}};
    while (!run.is_done()) {
        run.step(0);
        std::pair<int, int> now{run.careful_played(), run.pairs_played()};
        // Repeats are dropped, so only changes are listed. As neighbours in the expected list
        // differ by one game or one pair, a step(0) may finish no more than one of them.
        if (now != seen.back()) seen.push_back(now);
    }
    std::vector<std::pair<int, int>> expected{{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2},
                                              {6, 2}, {6, 3}, {7, 3}, {8, 3}, {8, 4}, {9, 4}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(run.pairs_needed(200), 100);
    EXPECT_EQ(run.pairs_needed(0), 0);
}

TEST(BalanceRun, AReportCoversOnlyGamesWhosePairsAreDone) {
    auto rules = four_seats();
    BalanceRun run(*rules, 2);
    run.goal = 10;
    // Right after the first careful game, before its pairs: nothing to report yet.
    while (run.careful_played() < 1) run.step(0);
    EXPECT_EQ(run.games_done(), 0);
    BalanceReportData empty = run.report();
    EXPECT_EQ(empty.games, 0);
    ASSERT_EQ(empty.flags.size(), 1u);
    EXPECT_EQ(empty.flags[0].kind, "no_games");

    // Four players: the tenth careful game is the first to need a fifth pair;
    // until that is played, the report is that of nine games.
    while (run.careful_played() < 10) run.step(0);
    // With four players nine games need 4 pairs, the larger of 4 and 9 / 2, while ten need 5. So
    // the tenth game is played but not yet counted.
    EXPECT_EQ(run.pairs_played(), 4);
    EXPECT_EQ(run.games_done(), 9);
    BalanceRun nine(*rules, 2);
    nine.goal = 9;
    nine.step();
    EXPECT_EQ(without_time(run.report()), without_time(nine.report()));
    run.step();
    EXPECT_EQ(run.games_done(), 10);
    EXPECT_DOUBLE_EQ(run.progress(), 1.0);
}

TEST(BalanceRun, AnUnplayableRulesetIsDoneAtOnce) {
    Ruleset broken;  // nothing decides a trick
    ASSERT_FALSE(broken.problems().empty());
    BalanceRun run(broken);
    EXPECT_TRUE(run.is_done());
    // Starting a run that is already done must not launch a worker.
    run.start();
    EXPECT_FALSE(run.is_running());
    EXPECT_TRUE(run.step());
    BalanceReportData r = run.report();
    EXPECT_EQ(r.problems, broken.problems());
    ASSERT_EQ(r.flags.size(), 1u);
    EXPECT_EQ(r.flags[0].kind, "cant_play");
    EXPECT_EQ(r.seconds, 0);
}

TEST(BalanceRun, ProgressAndTime) {
    auto rules = four_seats();
    BalanceRun run(*rules);
    run.goal = 40;
    EXPECT_EQ(run.progress(), 0);
    EXPECT_EQ(run.seconds_left(), -1);
    run.step(0);
    // Until enough has been played for an estimate, seconds_left() answers -1. This check relies
    // on one step(0) staying below that limit.
    EXPECT_EQ(run.seconds_left(), -1);  // under 0.3 s played
    double last = 0;
    while (!run.is_done()) {
        run.step(1);
        EXPECT_GE(run.progress(), last);
        last = run.progress();
    }
    EXPECT_EQ(run.progress(), 1);
    EXPECT_GT(run.seconds(), 0);
}

TEST(BalanceRun, ItsWorkerNeverOutlivesIt) {
    auto rules = four_seats();
    int before = threads_now();
    {
        BalanceRun run(*rules);
        // The goal is far more than 30 ms of play can reach, so the worker is still busy when the
        // run is destroyed at the end of this scope. The destructor has to stop it and wait for
        // it, or the thread count below would still be one higher.
        run.goal = 100000;
        run.start();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_TRUE(run.is_running());
        EXPECT_EQ(threads_now(), before + 1);
    }
    EXPECT_EQ(threads_now(), before);

    // Asking for the report while it plays stops it first.
    BalanceRun run(*rules);
    run.goal = 100000;
    run.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    BalanceReportData r = run.report();
    EXPECT_FALSE(run.is_running());
    EXPECT_EQ(threads_now(), before);
    EXPECT_EQ(r.games, run.games_done());
}

TEST(BalanceRun, TheTablesDeckSeatStaysPut) {
    FamilyBuilder f("together");
    f.add("PlayersBlock", {{"players", 3}});
    f.add("TogetherBlock");
    f.add("DealBlock", {{"hand_size", 6}});
    f.add("FollowSuitBlock");
    f.add("HighLowBlock");
    Family fam = f.done();
    ASSERT_TRUE(fam.rules) << fam.missing;
    int before = Seats::deck_seat;
    // Set to a known value, so that a run which plays with the deck in seat 3, just after players
    // 0 to 2, and does not put the global back is noticed.
    Seats::deck_seat = -1;
    BalanceRun run(*fam.rules);
    EXPECT_EQ(run.players(), (std::vector<int>{0, 1, 2}));
    run.goal = 6;
    run.step();
    EXPECT_EQ(Seats::deck_seat, -1);
    EXPECT_EQ(run.report().deck_seat, 3);
    EXPECT_EQ(Seats::deck_seat, -1);
    // The seat is shared by the whole process, so later tests need the earlier value back.
    Seats::deck_seat = before;
}

TEST(BalanceRun, EveryFamilyGivesTheSameReportStoppedAndResumed) {
    for (const Family& fam : families()) {
        // The biggest deck plays whole games elsewhere; here it would only be slow.
        if (!fam.rules || !fam.rules->problems().empty() || fam.rules->deck_size() > 100) continue;
        int goal = 5;
        BalanceRun whole(*fam.rules, 4);
        whole.goal = goal;
        whole.step();
        BalanceReportData r = whole.report();
        EXPECT_EQ(r.games, goal) << fam.name;
        EXPECT_TRUE(r.is_full()) << fam.name;
        EXPECT_EQ(r.skill.games, whole.pairs_needed(goal)) << fam.name;

        BalanceRun sliced(*fam.rules, 4);
        sliced.goal = goal;
        while (!sliced.is_done()) {
            sliced.start();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            sliced.stop();
            // A slice after each stop moves the run on even when the worker was halted before it
            // finished anything.
            sliced.step(0);
        }
        EXPECT_EQ(without_time(sliced.report()), without_time(r)) << fam.name;
    }
}

TEST(BalanceTest, RandomAnswersAreAllowedAndDrawnInOrder) {
    CardList hand;
    for (int r = 2; r <= 9; ++r) hand.push_back(Card::make(Card::CLUBS, r));
    Choice pass(0, Choice::PASS_CARDS, std::vector<Option>(hand.begin(), hand.end()), 3);
    // Both dice start from seed 5, so `again` can repeat the draws that random_answer takes from
    // `dice`.
    Rng dice{5}, again{5};
    Answer a = BalanceTest::random_answer(pass, dice);
    ASSERT_TRUE(a.is_list);
    EXPECT_TRUE(pass.allows(a));
    // The same draws by hand: an index into the cards not yet picked, three times.
    std::vector<Option> left = pass.options;
    for (int i = 0; i < 3; ++i) {
        size_t k = size_t(again.index(int64_t(left.size())));
        EXPECT_EQ(a.list[size_t(i)], left[k]);
        // Taking the card out shortens the range of the next draw: 8, then 7, then 6. An extra
        // draw or another order inside random_answer would break the match.
        left.erase(left.begin() + long(k));
    }
    Choice predict(1, Choice::PREDICT, {0, 1, 2, 3});
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(predict.allows(BalanceTest::random_answer(predict, dice)));
}
