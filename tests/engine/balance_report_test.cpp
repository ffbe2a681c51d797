/*
 * Builds rulesets and hand-made game results, passes them through BalanceTest::make_report and
 * checks the findings, counts and wording that come back. Most tests fill a vector of
 * BalanceGameResult with game() or add_wins(), adjust a few fields, call report() and look a
 * finding up by its kind. Win counts are often chosen just on either side of a statistical
 * threshold, so changing a game count or a loop bound can change which findings appear. Ruleset,
 * results and tallies belong together: tallies are keyed by pointers to the blocks of one ruleset,
 * and seat numbers must fit its player count.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/play_only.h"
#include "engine/balance_report.h"
#include "engine/seats.h"
#include "test_kinds.h"

using namespace velloran;
using namespace velloran::testing;

namespace {

// A playable ruleset: a deal, something that decides tricks, and the
// players, deck game, dealer and game end asked for.
struct Table {
    // Tests fill these fields by position, as in playable({4, false, true}) for four players with
    // a dealer, so reordering them would silently change the games under test.
    int players = 2;
    bool together = false;
    bool dealer = false;
    bool plays_a_game = true;
};

// Blocks are added in a fixed order, and the order matters: the rule indices checked in
// SilentRulesAndDecisionRows count from players at 0 and deal at 1. The optional blocks go in
// before the trick rule, so turning one on shifts each later index.
std::unique_ptr<Ruleset> playable(const Table& t) {
    auto r = std::make_unique<Ruleset>();
    r->game_name = "Test Game";
    add(*r, block("PlayersBlock", {{"players", t.players}}));
    add(*r, block("DealBlock", {{"hand_size", 5}}));
    if (t.together) add(*r, fixed(ASK_TOGETHER, 1));
    if (t.dealer) add(*r, fixed(ASK_DEALER, 1));
    add(*r, fixed(ASK_BEATS, 0, RuleBlock::WINNING));
    if (t.plays_a_game) add(*r, fixed(ASK_GAME_END, 100, RuleBlock::SCORING));
    return r;
}

// An empty winners list stands for a game nobody won, and several winners for a shared one, unless
// the test also puts them on one fixed team.
BalanceGameResult game(std::vector<int> winners, int seats, int hands = 1) {
    BalanceGameResult g;
    g.winners = std::move(winners);
    g.hands = hands;
    // Five tricks a hand matches the hand size of 5 in playable(), and gives the "about 5 tricks a
    // hand" in the length text.
    g.tricks = 5 * hands;
    g.first_leader = 0;
    for (int s = 0; s < seats; ++s) g.teams.push_back(s);
    // One row per hand and one column per seat, all level at zero. Tests about who leads replace
    // these rows.
    for (int h = 0; h < hands; ++h) g.standings.push_back(std::vector<int>(size_t(seats), 0));
    return g;
}

// `n` games won by `seat` (every seat its own team).
void add_wins(std::vector<BalanceGameResult>& out, int n, std::vector<int> winners, int seats) {
    for (int i = 0; i < n; ++i) out.push_back(game(winners, seats));
}

BalanceReportData report(const Ruleset& rules, const std::vector<BalanceGameResult>& results,
                         const std::vector<BalanceSkillPair>& skill = {}, const DecisionTally& counts = {}) {
    return BalanceTest::make_report(rules, int(results.size()), 1, results, counts, skill, 12.0);
}

std::vector<std::string> kinds_of(const BalanceReportData& r) {
    std::vector<std::string> out;
    for (const auto& f : r.flags) out.push_back(f.kind);
    return out;
}

// Gives the first flag of that kind, or null. The pointer leads into r.flags, so it is stale once
// the report is reassigned; the tests look the flag up again after each new report. Where a kind
// can occur twice, as "gap" can, only the first is reached.
const BalanceFlag* find(const BalanceReportData& r, const std::string& kind) {
    for (const auto& f : r.flags)
        if (f.kind == kind) return &f;
    return nullptr;
}

bool has(const BalanceReportData& r, const std::string& kind) { return find(r, kind) != nullptr; }

// Splits at each newline and keeps empty lines. Text without a newline gives one entry, and a
// trailing newline would add an empty last entry, so the checks on lines.back() also prove that
// the text doesn't end in one.
std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> out;
    size_t a = 0;
    while (true) {
        size_t b = s.find('\n', a);
        out.push_back(s.substr(a, b == std::string::npos ? std::string::npos : b - a));
        if (b == std::string::npos) return out;
        a = b + 1;
    }
}

}  // namespace

// The interval isn't centred on the rate: 0 of 200 has rate 0 and runs from 0 to 3.2, and its
// margin of 1.6 is half that width. A total of zero or less gives rate 0, margin 100 and the full
// range of 0 to 100, so no division by zero shows through.
TEST(BalanceShare, WilsonIntervalsMatchWorkedFigures) {
    struct Case {
        int count, total;
        double rate, margin, low, high;
    };
    // Figures to one decimal (margins as the report rounds them).
    const Case cases[] = {
        {100, 200, 50.0, 9.0, 41.0, 59.0}, {0, 200, 0.0, 1.6, 0.0, 3.2},   {10, 50, 20.0, 14.1, 9.4, 37.7},
        {66, 200, 33.0, 8.5, 25.1, 42.0},  {56, 100, 56.0, 12.4, 43.2, 68.0}, {30, 100, 30.0, 11.5, 19.7, 42.8},
        {0, 0, 0.0, 100.0, 0.0, 100.0},    {3, -1, 0.0, 100.0, 0.0, 100.0},
    };
    for (const auto& c : cases) {
        BalanceShare s = BalanceTest::share(c.count, c.total);
        SCOPED_TRACE(std::to_string(c.count) + " of " + std::to_string(c.total));
        EXPECT_NEAR(s.rate, c.rate, 0.05);
        // Slightly looser than the other checks because of 10 of 50: with Z at 2.58 its margin
        // works out at about 14.156, which is 0.056 away from the 14.1 in the table.
        EXPECT_NEAR(s.margin, c.margin, 0.06);
        EXPECT_NEAR(s.low, c.low, 0.05);
        EXPECT_NEAR(s.high, c.high, 0.05);
    }
    // The thresholds the findings turn on.
    EXPECT_NEAR(BalanceTest::share(66, 200).low, 25.09, 0.005);
    EXPECT_NEAR(BalanceTest::share(65, 200).low, 24.64, 0.005);
    EXPECT_EQ(BalanceTest::Z, 2.58);
    EXPECT_EQ(BalanceTest::MIN_GAP, 5.0);
    EXPECT_EQ(BalanceTest::HAND_CAP, 50);
}

// Two reports stop at a single finding: a ruleset that can't be played, and a playable one with no
// results. Both are "not full", and the first also reports 0 seconds although 9.5 was passed in.
TEST(BalanceReport, ShortReports) {
    Ruleset broken;  // no deal
    broken.game_name = "Broken";
    auto r = BalanceTest::make_report(broken, 0, 1, {}, {}, {}, 9.5);
    ASSERT_EQ(r.flags.size(), 1u);
    EXPECT_EQ(r.flags[0].kind, "cant_play");
    EXPECT_EQ(r.flags[0].level, BalanceTest::WARN);
    EXPECT_EQ(r.flags[0].headline, "This game can't be played yet");
    // Copied out so that the expected texts are built from the report's own first problem, and the
    // test doesn't depend on how that problem is worded.
    std::string problems = r.problems[0];
    EXPECT_EQ(r.flags[0].text, "This game can't be played yet: " + problems);
    EXPECT_EQ(r.flags[0].plain, "It can't be played yet: " + problems);
    EXPECT_EQ(r.seconds, 0);
    EXPECT_FALSE(r.is_full());
    EXPECT_EQ(lines_of(BalanceTest::text(r)).size(), 2u);
    EXPECT_EQ(BalanceTest::top_warnings(r).size(), 1u);

    auto rules = playable({});
    auto none = BalanceTest::make_report(*rules, 0, 1, {}, {}, {}, 3.0);
    ASSERT_EQ(none.flags.size(), 1u);
    EXPECT_EQ(none.flags[0].kind, "no_games");
    EXPECT_EQ(none.flags[0].level, BalanceTest::NOTE);
    EXPECT_EQ(none.flags[0].headline, "No games yet");
    EXPECT_FALSE(none.is_full());
    EXPECT_EQ(BalanceTest::text(none), "Balance test: Test Game\nNo games were finished yet.");
}

// A seat is flagged when its whole interval lies on one side of the even share. At four players
// even is 25%: 66 of 200 has a low end of 25.09 and is ahead, 65 has 24.64 and isn't. At two
// players even is 50%: 119 of 200 has a low end of about 50.4, 118 about 49.9.
TEST(BalanceReport, SeatFindingsAtTheirThresholds) {
    struct Case {
        int players, wins_of_one;  // wins of seat 1; the other games go to seat 0 (or spread)
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {4, 66, {"seat_ahead"}},
        {4, 65, {"seats_even"}},
        {2, 119, {"seat_behind", "seat_ahead"}},  // seat 0 then has 81
        {2, 118, {"seats_even"}},                 // and 82
    };
    for (const auto& c : cases) {
        auto rules = playable({c.players});
        std::vector<BalanceGameResult> results;
        add_wins(results, c.wins_of_one, {1}, c.players);
        int rest = 200 - c.wins_of_one;
        for (int i = 0; i < rest; ++i) {
            // At four players the remaining games go round seats 0, 2 and 3, about 45 each. That
            // is 22.5%, close enough to even that none of them is reported as behind.
            int seat = c.players == 2 ? 0 : std::vector<int>{0, 2, 3}[size_t(i % 3)];
            results.push_back(game({seat}, c.players));
        }
        auto r = report(*rules, results);
        std::vector<std::string> seat_kinds;
        // Matching on the prefix keeps seat_ahead, seat_behind and seats_even, and drops findings
        // this test isn't about, such as length. Order counts too: with two players seat 0's
        // finding comes before seat 1's.
        for (const auto& k : kinds_of(r))
            if (k.rfind("seat", 0) == 0) seat_kinds.push_back(k);
        EXPECT_EQ(seat_kinds, c.expected) << c.players << " players, " << c.wins_of_one << " wins";
    }
}

TEST(BalanceReport, SeatAheadTextsAndTheDealerHint) {
    // Ada with 68 wins of 200 at a table of four, leading first in 40%.
    auto rules = playable({4});
    std::vector<BalanceGameResult> results;
    for (int i = 0; i < 200; ++i) {
        // Seat 1 wins games 0 to 67, which is 34%. The other 132 are split 44 each, or 22%, so
        // seat 1 is the only one that stands out.
        int winner = i < 68 ? 1 : std::vector<int>{0, 2, 3}[size_t(i % 3)];
        auto g = game({winner}, 4);
        // Seat 1 leads first in 80 of 200 games, the 40% in the text. The rest alternate between
        // seats 2 and 3. At 40% the lead is mentioned but no rule is suggested; the next step
        // raises it to 150 games, or 75%, and the suggestion appears.
        g.first_leader = i < 80 ? 1 : 2 + i % 2;
        results.push_back(g);
    }
    auto r = report(*rules, results);
    const BalanceFlag* f = find(r, "seat_ahead");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->text,
              "Ada wins 34% (give or take 9) of 200 games (even would be 25%). This seat may have an edge (it leads "
              "the first trick in 40% of games).");
    EXPECT_EQ(f->headline, "Ada wins more often than the others");
    EXPECT_EQ(f->plain, "Ada wins 34% of games, where even is 25%.");
    EXPECT_TRUE(f->rules.empty());
    // A section of -1 means that the finding points to no section of the rules; a finding that
    // suggests a rule names the section it belongs to.
    EXPECT_EQ(f->section, -1);

    // Leading first in most games, without a dealer: point at the missing Dealer rule.
    for (int i = 0; i < 200; ++i) results[size_t(i)].first_leader = i < 150 ? 1 : 0;
    // The assignment replaces the flags that f pointed into, so f has to be looked up again before
    // it is used.
    r = report(*rules, results);
    f = find(r, "seat_ahead");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->section, RuleBlock::SETUP);
    EXPECT_EQ(f->suggest, "Dealer");
    EXPECT_EQ(f->plain,
              "Ada wins 34% of games, where even is 25%. Ada leads the first trick in most games: a Dealer rule "
              "would pass that round.");

    // With a dealer, seat 0's facts say so, and no Dealer hint is given.
    auto dealt = playable({4, false, true});
    for (int i = 0; i < 200; ++i) {
        // Seat 0 now wins 160 of 200, and seat 1 still leads first in every game. The finding is
        // therefore about seat 0, which never leads, and its text can only mention the deal.
        results[size_t(i)].winners = {i < 40 ? 1 : 0};  // You win 160
        results[size_t(i)].first_leader = 1;
    }
    r = report(*dealt, results);
    f = find(r, "seat_ahead");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->headline, "You win more often than the others");
    EXPECT_NE(f->text.find("(it deals the first hand)."), std::string::npos) << f->text;
    EXPECT_EQ(f->section, -1);
}

// With fixed teams, wins are compared by team, so even is 50% for two teams, not 25% for four
// seats. Team 0 wins 130 of 200, or 65%, and team 1 wins 70.
TEST(BalanceReport, FixedTeamsAreTheGroups) {
    auto rules = playable({4});
    std::vector<BalanceGameResult> results;
    for (int i = 0; i < 200; ++i) {
        auto g = game(i < 130 ? std::vector<int>{0, 2} : std::vector<int>{1, 3}, 4);
        g.teams = {0, 1, 0, 1};
        g.fixed_teams = true;
        results.push_back(g);
    }
    auto r = report(*rules, results);
    ASSERT_EQ(r.teams.size(), 2u);
    EXPECT_EQ(r.teams[0].second, (std::vector<int>{0, 2}));
    EXPECT_EQ(r.teams[1].second, (std::vector<int>{1, 3}));
    EXPECT_EQ(r.team_wins[0], 130);
    EXPECT_EQ(r.team_wins[1], 70);
    // Two seats win each game, but they are on the same team, so the game isn't shared. The seat
    // counts still credit both partners, which is why r.wins adds up to 400 over 200 games.
    EXPECT_EQ(r.shared, 0);
    EXPECT_EQ(r.wins, (std::vector<int>{130, 70, 130, 70}));
    const BalanceFlag* ahead = find(r, "seat_ahead");
    const BalanceFlag* behind = find(r, "seat_behind");
    ASSERT_TRUE(ahead && behind);
    EXPECT_EQ(ahead->headline, "You and Basil win more often than the others");
    EXPECT_NE(ahead->text.find("(even would be 50%). This team may have an edge (they lead the first trick in 100% of games)."),
              std::string::npos)
        << ahead->text;
    EXPECT_EQ(behind->headline, "Ada and Cleo win less often than the others");

    // Even teams: the OK finding mentions teams.
    for (int i = 0; i < 200; ++i) results[size_t(i)].winners = i % 2 ? std::vector<int>{1, 3} : std::vector<int>{0, 2};
    r = report(*rules, results);
    const BalanceFlag* even = find(r, "seats_even");
    ASSERT_NE(even, nullptr);
    EXPECT_EQ(even->text, "No seat or team clearly wins more than another: each is within its margin of even (50%).");
    EXPECT_NE(BalanceTest::text(r).find("\nTeams\n  You and Basil"), std::string::npos);
}

// Four players form one team against the deck, which takes the extra seat 4. With unequal sides no
// even share exists, so the seat findings must stay away and a "sides" finding takes their place:
// 25 of 200 (12.5%) is hard, 175 (87.5%) is easy, and 40 (20%) or 100 (50%) is only a note.
TEST(BalanceReport, DeckGamesCompareSides) {
    struct Case {
        int wins;
        const char* kind;
        const char* level;
    };
    const Case cases[] = {{25, "sides_hard", "warn"}, {175, "sides_easy", "warn"}, {100, "sides", "note"},
                          {40, "sides", "note"}};
    auto rules = playable({4, true});
    for (const auto& c : cases) {
        std::vector<BalanceGameResult> results;
        for (int i = 0; i < 200; ++i) {
            auto g = game(i < c.wins ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{4}, 5);
            g.teams = {0, 0, 0, 0, 1};
            g.fixed_teams = true;
            results.push_back(g);
        }
        // The deck seat is state shared by the whole program. It is set to 2, unlike the 4 these
        // games use, to show that making a report leaves the value as it found it. The old value
        // goes back before the first ASSERT, since a failing ASSERT leaves the test at once and
        // would carry the 2 into later tests.
        int shown = Seats::deck_seat;
        Seats::deck_seat = 2;
        auto r = report(*rules, results);
        EXPECT_EQ(Seats::deck_seat.load(), 2);  // the table's deck seat is put back
        Seats::deck_seat = shown;
        EXPECT_EQ(r.deck_seat, 4);
        EXPECT_EQ(r.seat_names.back(), "The deck");
        EXPECT_FALSE(has(r, "seat_ahead") || has(r, "seat_behind") || has(r, "seats_even")) << c.wins;
        const BalanceFlag* f = find(r, c.kind);
        ASSERT_NE(f, nullptr) << c.wins;
        EXPECT_EQ(f->level, c.level);
        // Searching backwards from position 0 can only match at the start, so a result of 0 means
        // that the text begins with this sentence.
        EXPECT_EQ(f->text.rfind("The sides aren't the same here (a team against the deck), so there's no even share "
                                "to compare with. Your side (You, Ada, Basil and Cleo) wins ",
                                0),
                  0u)
            << f->text;
        if (f->level == std::string("warn")) {
            EXPECT_EQ(f->section, RuleBlock::SCORING);
            EXPECT_EQ(f->suggest, "Target");
        } else {
            EXPECT_EQ(f->section, -1);
        }
    }
}

// A game ends level when it has no winner or a shared win. None of 200 gives no finding, 19 (9.5%)
// is rare, 20 (10%) is a note and 31 is a warning. 31 is also the first count whose interval lies
// wholly above 10%: its low end is about 10.02, while 30 gives about 9.62.
TEST(BalanceReport, TiesByShareOfLevelGames) {
    struct Case {
        int level;
        const char* kind;  // "" for no finding
        const char* level_name;
    };
    const Case cases[] = {{0, "", ""}, {19, "ties_rare", "ok"}, {20, "ties", "note"}, {31, "ties", "warn"}};
    auto rules = playable({2});
    for (const auto& c : cases) {
        std::vector<BalanceGameResult> results;
        for (int i = 0; i < 200; ++i) {
            // Odd games have no winner and even ones are shared, so 20 level games split into the
            // 10 and 10 that the text quotes. The decided games alternate between the two seats.
            if (i < c.level) results.push_back(i % 2 ? game({}, 2) : game({0, 1}, 2));
            else results.push_back(game({i % 2}, 2));
        }
        auto r = report(*rules, results);
        bool any = has(r, "ties") || has(r, "ties_rare");
        if (!*c.kind) {
            EXPECT_FALSE(any);
            continue;
        }
        const BalanceFlag* f = find(r, c.kind);
        ASSERT_NE(f, nullptr) << c.level;
        EXPECT_EQ(f->level, c.level_name) << c.level;
        EXPECT_EQ(r.draws + r.shared, c.level);
        if (c.level == 19) {
            EXPECT_EQ(f->text, "Ties are rare: 19 of 200 games.");
        }
        if (c.level == 20) {
            EXPECT_EQ(f->text, "10% (give or take 6) of games end level (10 with no winner, 10 shared). A tie-breaker "
                               "might help.");
            EXPECT_EQ(f->suggest, "Ties");
            EXPECT_EQ(f->section, RuleBlock::SCORING);
        }
    }
}

// A stopped game is kept out of the win, draw and several-hands counts: its empty winners list
// doesn't make a draw, and its 50 hands don't make multi_hand 1. It still counts towards the hand
// lengths and towards who led first.
TEST(BalanceReport, CappedGamesCountOnlyInHandsAndFirstLeads) {
    auto rules = playable({2});
    std::vector<BalanceGameResult> results;
    add_wins(results, 10, {0}, 2);
    auto capped = game({}, 2, BalanceTest::HAND_CAP);
    capped.capped = true;
    capped.first_leader = 1;
    results.push_back(capped);
    auto r = report(*rules, results);
    EXPECT_EQ(r.counted, 10);
    EXPECT_EQ(r.capped, 1);
    EXPECT_EQ(r.draws, 0);
    EXPECT_EQ(r.wins, (std::vector<int>{10, 0}));
    EXPECT_EQ(r.multi_hand, 0);
    EXPECT_EQ(r.first_leaders[1], 1);
    EXPECT_EQ(r.hands.longest, 50);
    EXPECT_EQ(r.hands.median, 1);
    // Ten games of one hand and one of 50 make 60 hands over 11 games, about 5.45. The text shows
    // that as 5.5 and the headline as 5, so the headline isn't rounded from the already rounded
    // 5.5, which would give 6.
    EXPECT_NEAR(r.hands.mean, 60.0 / 11, 1e-9);
    const BalanceFlag* f = find(r, "endless");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->text, "1 of 11 games hadn't ended after 50 hands, and were stopped. The game may never end for some "
                       "players (check Game end, and what scores).");
    EXPECT_EQ(f->plain, "1 of 11 games were still going after 50 hands.");
    const BalanceFlag* len = find(r, "length");
    ASSERT_NE(len, nullptr);
    EXPECT_EQ(len->text, "A game lasts 5.5 hands on average (from 1 to 50; half are 1 or shorter), about 5 tricks a hand.");
    EXPECT_EQ(len->headline, "Games last about 5 hands");
}

// Each row of standings is the score after one hand. In the three-hand cases halfway is after the
// second hand: in "last in the middle" seat 0 leads 5 to 1 after the first, yet the lead doesn't
// count as held. Being last only after the first or the last hand is no comeback, and a lead
// shared halfway counts as held.
TEST(BalanceReport, HalfwayLeadersAndComebacks) {
    // Three seats; the winner is seat 0. Standings per hand are given.
    struct Case {
        const char* name;
        std::vector<std::vector<int>> standings;
        bool fewest;
        bool held, comeback;
    };
    const Case cases[] = {
        {"leads halfway of 2", {{5, 1, 1}, {9, 2, 2}}, false, true, false},
        {"last only after the first hand", {{0, 5, 5}, {6, 5, 5}, {9, 6, 6}, {12, 7, 7}}, false, true, false},
        {"last only after the last hand", {{5, 1, 1}, {5, 3, 3}, {1, 7, 7}}, false, true, false},
        {"last in the middle", {{5, 1, 1}, {0, 3, 3}, {9, 7, 7}}, false, false, true},
        {"level seats are not last", {{5, 5, 5}, {5, 5, 5}, {9, 7, 7}}, false, true, false},
        {"fewest: the lowest leads", {{1, 5, 5}, {9, 3, 3}, {2, 7, 7}}, true, false, true},
    };
    for (const auto& c : cases) {
        auto rules = playable({3});
        std::vector<BalanceGameResult> results;
        for (int i = 0; i < 20; ++i) {
            // The winner comes from this list and not from the last row of standings. One case
            // ends with seat 0 lowest at 1 against 7, and it is still the winner whose halfway
            // lead is checked.
            auto g = game({0}, 3, int(c.standings.size()));
            g.standings = c.standings;
            // Turns the comparison round: in the last case seat 0 has 9 against 3 at halfway,
            // which is last when the fewest points win, so the win is a comeback and not a held
            // lead.
            g.fewest = c.fewest;
            results.push_back(g);
        }
        auto r = report(*rules, results);
        EXPECT_EQ(r.multi_hand, 20) << c.name;
        EXPECT_EQ(r.leader_held, c.held ? 20 : 0) << c.name;
        EXPECT_EQ(r.comebacks, c.comeback ? 20 : 0) << c.name;
        // 20 of 20 held is only 75% at the low end: not yet a runaway.
        EXPECT_TRUE(has(r, c.comeback ? "comebacks" : "no_comebacks")) << c.name;
    }

    // 100 of 100 held is: low 93.8%.
    {
        auto rules = playable({3});
        std::vector<BalanceGameResult> results;
        // The runaway finding looks at the low end of the interval, not at the bare rate. When all
        // n games are held, that end is 1 / (1 + 2.58² / n): about 75% for 20 games and 93.8% for
        // 100, so only the larger sample warns.
        for (int i = 0; i < 100; ++i) {
            auto g = game({0}, 3, 3);
            g.standings = {{5, 1, 1}, {5, 3, 3}, {9, 7, 7}};
            results.push_back(g);
        }
        auto r = report(*rules, results);
        const BalanceFlag* f = find(r, "runaway");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->level, BalanceTest::WARN);
        EXPECT_EQ(f->plain, "Whoever leads halfway wins 100% of games, so the second half may feel decided.");
    }

    // 19 games of several hands give no comeback finding at all.
    auto rules = playable({3});
    std::vector<BalanceGameResult> results;
    // Twenty games in all, but only 19 have more than one hand. The minimum of 20 applies to games
    // of several hands, so the single-hand game doesn't help to reach it.
    for (int i = 0; i < 19; ++i) results.push_back(game({0}, 3, 2));
    results.push_back(game({0}, 3, 1));
    auto r = report(*rules, results);
    EXPECT_EQ(r.multi_hand, 19);
    EXPECT_FALSE(has(r, "runaway") || has(r, "no_comebacks") || has(r, "comebacks"));
}

// Without a game end rule each hand is a game of its own. The length finding then has nothing to
// say, and the findings must speak of hands, so the word "games" may not appear in their texts.
TEST(BalanceReport, OneHandGamesSayHands) {
    auto rules = playable({2, false, false, false});
    std::vector<BalanceGameResult> results;
    add_wins(results, 60, {0}, 2);
    add_wins(results, 40, {1}, 2);
    auto r = report(*rules, results);
    EXPECT_TRUE(r.one_hand_games);
    EXPECT_FALSE(has(r, "length"));
    for (const auto& f : r.flags) EXPECT_EQ(f.text.find(" games"), std::string::npos) << f.text;
    std::string t = BalanceTest::text(r);
    EXPECT_NE(t.find("\n100 hands by the computer, 2 seats, dice 1 (12 s).\nThere's no Game end rule, so every hand "
                     "is counted as a game of its own.\n"),
              std::string::npos)
        << t;
}

// Skill is clear when the two intervals don't touch. 56 of 100 has a low end of 43.2, above the
// high end of 42.8 for 30 of 100; 55 has about 42.3 and overlaps, which leaves "some_skill". 33
// against 30 is a gap of 3 points, under the MIN_GAP of 5, and reads as luck.
TEST(BalanceReport, SkillFindings) {
    struct Case {
        int careful, random;
        const char* kind;
    };
    const Case cases[] = {{56, 30, "skill"}, {55, 30, "some_skill"}, {33, 30, "luck"}};
    auto rules = playable({2});
    std::vector<BalanceGameResult> results;
    add_wins(results, 10, {0}, 2);
    for (const auto& c : cases) {
        std::vector<BalanceSkillPair> pairs;
        // Each pair holds whether the careful player won and whether the same seat won when
        // picking at random, in that order.
        for (int i = 0; i < 100; ++i) pairs.push_back({i < c.careful, i < c.random});
        auto r = report(*rules, results, pairs);
        EXPECT_EQ(r.skill.games, 100);
        EXPECT_TRUE(has(r, c.kind)) << c.careful;
        if (std::string(c.kind) == "skill") {
            EXPECT_EQ(find(r, "skill")->text,
                      "A careful player wins 56% (give or take 12) of 100 games against players picking at random; the "
                      "same seat picking at random itself wins 30% (give or take 12). Playing well clearly pays off "
                      "(+26 points).");
        }
    }
    // No pairs at all: no clear difference.
    EXPECT_TRUE(has(report(*rules, results), "luck"));
}

// The rule list is flat: each change follows the rule it sits on, and its row names that rule in
// "on" and has section -1. Findings refer to rules by their index in this list, here 4 for the
// probe and 5 for its change.
TEST(BalanceReport, SilentRulesAndDecisionRows) {
    auto rules = playable({2});
    auto probe = make<ProbeRule>();
    probe->modifiers.push_back(make<PlusChange>());
    probe->modifiers.push_back(make<AceFilter>());  // filters are not in the list
    add(*rules, probe);
    auto list = BalanceTest::rule_list(*rules);
    ASSERT_EQ(list.size(), 6u);  // players, deal, beats, game end, probe, its change
    EXPECT_EQ(list.back(), probe->modifiers[0].get());

    DecisionTally counts;
    // The tally is keyed by block address, so the pointers have to come from this same ruleset;
    // blocks of an equal but separately built one wouldn't match.
    for (const RuleBlock* b : list) counts[b] = 3;
    std::vector<BalanceGameResult> results;
    add_wins(results, 10, {0}, 2);
    auto r = report(*rules, results, {}, counts);
    EXPECT_TRUE(has(r, "all_used"));
    ASSERT_EQ(r.decisions.size(), list.size());
    const BalanceDecision& change = r.decisions.back();
    EXPECT_EQ(change.on, "Probe");
    EXPECT_EQ(change.section, -1);
    EXPECT_EQ(change.index, 5);
    EXPECT_EQ(change.sentence, probe->modifiers[0]->own_sentence());

    // A rule missing from the tally is silent, and so is one with a count of 0, as the next step
    // shows for its change. The test uses one of each, so both ways must stay equal.
    counts.erase(list[4]);
    r = report(*rules, results, {}, counts);
    const BalanceFlag* f = find(r, "silent");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->rules, std::vector<int>{4});
    EXPECT_EQ(f->headline, "Probe never did anything");
    EXPECT_EQ(f->text, "Never decided anything in 10 games: Probe (\"" + probe->own_sentence() +
                           "\"). Check that it can happen, or take it out.");
    EXPECT_EQ(f->plain, "Probe never did anything in 10 games.");

    counts[list[5]] = 0;
    r = report(*rules, results, {}, counts);
    f = find(r, "silent");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->rules, (std::vector<int>{4, 5}));
    EXPECT_EQ(f->headline, "2 rules never did anything");
    EXPECT_NE(f->text.find("; " + list[5]->title() + " (\"" + list[5]->own_sentence() + "\") on Probe. Check that they "
                           "can happen, or take them out."),
              std::string::npos)
        << f->text;
    EXPECT_NE(BalanceTest::text(r).find("\n         0    ▸ " + list[5]->own_sentence()), std::string::npos);
}

// Each gap reports how often it came up and in how many games. "stuck" is set in every fourth game
// with a count of 2, giving 100 times in 50 games; "tie" is set in the even games from 100 on,
// also 50 games.
TEST(BalanceReport, GapsAndTopWarnings) {
    auto rules = playable({4});
    std::vector<BalanceGameResult> results;
    for (int i = 0; i < 200; ++i) {
        // Seat 1 wins 80 games, or 40%, and is ahead. The others win 40 each, or 20%, whose
        // interval still reaches past 25%, so no seat_behind adds to the warnings counted below.
        auto g = game({i < 80 ? 1 : std::vector<int>{0, 2, 3}[size_t(i % 3)]}, 4);
        if (i % 4 == 0) g.gaps["stuck"] = 2;
        if (i >= 100 && i % 2 == 0) g.gaps["tie"] = 1;
        results.push_back(g);
    }
    DecisionTally counts;
    // With every rule counted once there is no "silent" warning, which leaves exactly four: two
    // gaps, seat_ahead and luck.
    for (const RuleBlock* b : BalanceTest::rule_list(*rules)) counts[b] = 1;
    auto r = report(*rules, results, {}, counts);
    std::vector<const BalanceFlag*> gaps;
    for (const auto& f : r.flags)
        if (f.kind == "gap") gaps.push_back(&f);
    ASSERT_EQ(gaps.size(), 2u);
    EXPECT_EQ(gaps[0]->text, "No rule says what a player with no allowed card does: it came up 100 times, in 50 of 200 "
                             "games. A playtest would stop and ask.");
    EXPECT_EQ(gaps[0]->suggest, "Stuck");
    EXPECT_EQ(gaps[0]->section, RuleBlock::PLAYING);
    EXPECT_EQ(gaps[1]->headline, "No rule says who wins a tie");
    EXPECT_EQ(gaps[1]->plain, "Nothing says who wins a tie, and it came up in 50 of 200 games.");
    EXPECT_EQ(gaps[1]->suggest, "Ties");

    // Gaps come last in the report but first among the top warnings.
    EXPECT_EQ(r.flags.back().kind, "gap");
    // The default limit is 3, so luck is cut off. A limit above the number of warnings just
    // returns them all.
    auto top = BalanceTest::top_warnings(r);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].kind, "gap");
    EXPECT_EQ(top[1].kind, "gap");
    EXPECT_EQ(top[2].kind, "seat_ahead");
    EXPECT_EQ(BalanceTest::top_warnings(r, 1).size(), 1u);
    auto all = BalanceTest::top_warnings(r, 99);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[3].kind, "luck");
}

// Pins the exact layout. No skill pairs and no counts are passed, so luck and silent are the two
// warnings at the top.
TEST(BalanceReport, TextForm) {
    auto rules = playable({2, false, true});
    std::vector<BalanceGameResult> results;
    add_wins(results, 100, {0}, 2);
    add_wins(results, 100, {1}, 2);
    auto r = report(*rules, results);
    auto lines = lines_of(BalanceTest::text(r));
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[0], "Balance test: Test Game");
    EXPECT_EQ(lines[1], "200 games by the computer, 2 seats, dice 1 (12 s).");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "What it found");
    // Warnings, then notes, then OK findings.
    std::vector<std::string> marks;
    size_t i = 4;
    // Stops at the blank line that ends the findings, so i is that line's index and the checks
    // after it count from there. The first five characters of a line hold the mark for its level.
    for (; i < lines.size() && !lines[i].empty(); ++i) marks.push_back(lines[i].substr(0, 5));
    EXPECT_EQ(marks, (std::vector<std::string>{"  !  ", "  !  ", "  -  ", "  ok "}));  // luck, silent; length; seats
    ASSERT_LT(i + 3, lines.size());
    EXPECT_EQ(lines[i + 1], "Wins by seat (careful players everywhere)");
    EXPECT_EQ(lines[i + 2], "  You        50.0%  (41 to 59)  deals the first hand, leads first in 100% of games");
    // The row still ends in the two spaces before the remarks, because this seat neither deals nor
    // ever leads first.
    EXPECT_EQ(lines[i + 3], "  Computer   50.0%  (41 to 59)  ");
    EXPECT_EQ(lines[i + 4], "Level at the end: 0 with no winner, 0 shared. Stopped as endless: 0.");
    EXPECT_EQ(lines.back(), "Results are only as good as the computer players. They play like sensible beginners: an "
                            "expert might find an edge they miss, and a rule they never use well can look weaker than "
                            "it is.");
    EXPECT_EQ(lines[lines.size() - 2].substr(0, 42), "The percentages are shares of 200 games, s");
    EXPECT_NE(lines[lines.size() - 2].find("at least 5 points from even"), std::string::npos);
}

// The inner braces end the first ForChecks before the second is made, so the phone flags and the
// plain flags are never in force together.
TEST(BalanceTest, FirstGamesFollowThePhoneFlag) {
    PlayOnly::Flags phone;
    phone.app = true;
    {
        PlayOnly::ForChecks f(phone);
        EXPECT_EQ(BalanceTest::first_games(), BalanceTest::PHONE_GAMES);
    }
    PlayOnly::ForChecks f(PlayOnly::Flags{});
    EXPECT_EQ(BalanceTest::first_games(), BalanceTest::GAMES);
}
