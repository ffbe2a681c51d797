/*
 * Checks the money ledger that Collection keeps in a config file: which events pay, how often, and
 * what is left after failed writes, damage, unreadable files and script runs. The fixture sets
 * Collection's static path, clock, date and failure switches before each test and gives it a new
 * folder. The payout rules sit in one table, whose cases run their steps in order against one
 * ledger and reset the fixture in between. The other tests mostly seed a ledger as raw text, call
 * Collection, and compare the rows returned, the total and the bytes on disk, so that money shown
 * and money saved cannot drift apart.
 */
#include "records/collection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "common/test_env.h"
#include "engine/block_catalog.h"
#include "engine/ruleset.h"

namespace velloran {
namespace {

using velloran::testing::read_bytes;
using velloran::testing::write_bytes;

namespace fs = std::filesystem;
using Rows = std::vector<PaidRow>;

// Points the ledger at a fresh folder and clears every hook.
class LedgerTest : public ::testing::Test {
public:
    void SetUp() override {
        // The count goes up on each call, not once per test, so each case of the payout table also
        // gets a folder of its own.
        static int n = 0;
        dir = velloran::testing::fresh_dir("ledger" + std::to_string(++n));
        file = dir + "/collection.cfg";
        Collection::path = file;
        // A fixed clock and date make the time rules repeatable. Steps of the payout table move
        // them on by hand.
        Collection::time_for_checks = 1000000;
        Collection::day_for_checks = "2030-05-01";
        Collection::writes_for_checks = 0;
        Collection::fail_write_for_checks = Collection::WriteStep::NONE;
        Collection::unreadable_for_checks = false;
        Collection::command_line = {"test_records"};
        // The hook holds a pointer to this fixture, so TearDown has to clear it before the fixture
        // is destroyed; a later payout would otherwise write into a dead object.
        Collection::log_line = [this](const std::string& channel, const std::string& text) {
            logged.push_back(channel + "|" + text);
        };
        Collection::player_face = nullptr;
        Collection::template_keys = nullptr;
    }
    // These are statics that outlive the fixture. A failure switch left on here would make payouts
    // in the next test of this program fail for no visible reason.
    void TearDown() override {
        Collection::path.clear();
        Collection::time_for_checks = -1;
        Collection::day_for_checks.clear();
        Collection::fail_write_for_checks = Collection::WriteStep::NONE;
        Collection::unreadable_for_checks = false;
        Collection::command_line.clear();
        Collection::log_line = nullptr;
    }
    // Goes back to the file through _read, so it shows what was saved. With no ledger to read it
    // gives an empty list, which fails wherever a test expects entries.
    std::vector<std::string> in_file(const std::string& key) {
        auto ledger = Collection::_read();
        return ledger ? Collection::_strings_in(*ledger, key) : std::vector<std::string>{};
    }

    // Public, because the check functions of the payout table reach these through a plain
    // LedgerTest reference, which protected members would not allow.
    std::string dir, file;
    std::vector<std::string> logged;
};

// A ruleset as the ledger sees it, with the building mark of a live object.
struct Live {
    RulesFacts facts;
    // Plays the part of the mark on a live Ruleset: earn_built reads it and built sets it. Two
    // Live values with the same facts are still two objects, each with its own mark.
    bool marked = false;
};

// The last two values say whether it is a template and whether it is free of problems. So own("a")
// has the key "a", the old key "old-a", is no template and has no problems.
RulesFacts own(const std::string& key) { return RulesFacts{key, "old-" + key, false, true}; }

// Sets the mark only when earn_built reports a payment. A call that pays nothing leaves the game
// open: second_game gets nothing at 1 and 4 tricks and is still paid at 5.
Rows built(Live& live, const std::string& path, int tricks) {
    bool paid = false;
    Rows rows = Collection::earn_built(&live.facts, live.marked, path, tricks, &paid);
    if (paid) live.marked = true;
    return rows;
}

struct Step {
    std::function<Rows()> run;
    Rows expect;
    // Zero is a time that cases use, so "not set" has to be negative.
    double at = -1;       // the time now, when set
    std::string day = {}; // today's date, when set
};

// One scenario: a starting ledger, steps run in order, and the total expected at the end. Later
// steps depend on what earlier ones saved, so their order is part of the case.
struct PayoutCase {
    std::string name;
    std::string ledger;  // the file before the first step; empty: no file
    std::vector<Step> steps;
    int64_t points_after;
    // Runs last, after the total is compared, for what rows and points do not show: lists in the
    // file, tallies and the number of writes.
    std::function<void(LedgerTest&)> check = nullptr;
};

using PayoutRules = LedgerTest;

TEST_F(PayoutRules, EveryCaseOfThePayoutTable) {
    // These marks last for the whole test and are not reset between cases, so each of these games
    // belongs to a single case; used again in another, it could start out marked. saved_game and
    // reloaded_game share a key on purpose: they are one game before and after it is opened again.
    Live first_game{own("first")}, second_game{own("second")}, saved_game{own("saved")},
        reloaded_game{own("saved")};
    RulesFacts mine = own("mine"), link = own("link"), link2 = own("link2");
    RulesFacts tmpl{"tmpl", "", true, true};
    // The inner function copies t, because a step runs long after win has returned and a reference
    // to t would dangle.
    auto win = [](int t) { return [t] { return Collection::earn_win(t); }; };
    const Rows WIN = {{10, "Won a game"}}, FIRST_WIN = {{25, "Won your first game"}}, NONE = {};
    const Rows SAVED = {{10, "Saved a game"}}, IMPORTED = {{15, "Added a game from a link or file"}};

    // Steps hold references to the locals above, which is fine as they run in this same function.
    // An example of the busy rule: wins at 0, 60 and 120 seconds pay. At 1199 the oldest is 1199
    // seconds old, so three still count and 5 tricks pay nothing; at 1200 it drops out and 5
    // tricks pay again, 40 in all. While busy, a win needs more: in the first-win case 9 tricks at
    // 180 pay nothing and 10 at 190 pay 10, giving 25 + 10 + 10 + 10 = 55.
    std::vector<PayoutCase> cases = {
        {"no ledger file: 0 money, the first payout makes the file", "",
         {{[] { return Collection::earn_shared(own("a")); }, {{10, "Shared a game"}}}},
         10,
         [](LedgerTest& t) { EXPECT_TRUE(fs::exists(t.file)); }},
        {"a second save on one date pays nothing; the next date pays again", "",
         {{[&] { return Collection::earn_saved(mine); }, SAVED},
          {[&] { return Collection::earn_saved(mine); }, NONE},
          {[&] { return Collection::earn_saved(mine); }, SAVED, -1, "2030-05-02"}},
         20},
        {"a fourth import on one date pays nothing but still marks the game", "",
         {{[] { return Collection::earn_imported(own("i1")); }, IMPORTED},
          {[] { return Collection::earn_imported(own("i2")); }, IMPORTED},
          {[] { return Collection::earn_imported(own("i3")); }, IMPORTED},
          {[] { return Collection::earn_imported(own("i4")); }, NONE},
          {[] { return Collection::earn_imported(own("i4")); }, NONE, -1, "2030-05-02"},
          {[] { return Collection::earn_saved(own("i4")); }, NONE}},
         45},
        {"an import with problems is marked without pay", "",
         {{[] { return Collection::earn_imported(RulesFacts{"bad", "", false, false}); }, NONE},
          {[] { return Collection::earn_saved(RulesFacts{"bad", "", false, true}); }, NONE}},
         0,
         [](LedgerTest& t) { EXPECT_EQ(t.in_file("from_links"), std::vector<std::string>{"bad"}); }},
        {"the first win pays 25 and counts toward the busy rule", "",
         {{win(5), FIRST_WIN, 0},
          {win(4), NONE, 30},
          {win(5), WIN, 60},
          {win(5), WIN, 120},
          {win(9), NONE, 180},
          {win(10), WIN, 190}},
         55},
        {"the busy rule ends once the oldest of three wins is 20 minutes old",
         "[collection]\ndone=[\"first-win\"]\n",
         {{win(5), WIN, 0}, {win(5), WIN, 60}, {win(5), WIN, 120}, {win(5), NONE, 1199}, {win(5), WIN, 1200}},
         40},
        {"a payout time ahead of the clock does not keep wins busy",
         "[collection]\ndone=[\"first-win\"]\nrecent={\"win\": [5000.0, 5001.0, 5002.0]}\n",
         {{win(5), WIN, 100}},
         10},
        {"the first game of one's own pays after a single trick; later ones need 5", "",
         {{[&] { return built(first_game, "", 1); }, {{50, "Made your first game"}}},
          {[&] { return built(second_game, "", 1); }, NONE},
          {[&] { return built(second_game, "", 4); }, NONE},
          {[&] { return built(second_game, "", 5); }, {{50, "Finished a game you made"}}}},
         100},
        {"one live ruleset pays once; once saved, its path never pays again", "",
         {{[&] { return built(saved_game, "", 5); }, {{50, "Made your first game"}}},
          {[&] { return built(saved_game, "", 5); }, NONE},
          {[&] {
               // Turns the mark on the live game into a path in the ledger. The next step uses
               // reloaded_game, which has no mark, so that path is all that can stop a second
               // payment.
               Collection::remember_saved(saved_game.marked, "/games/game_1");
               return Rows{};
           },
           NONE},
          {[&] { return built(reloaded_game, "/games/game_1", 20); }, NONE}},
         50,
         [](LedgerTest& t) { EXPECT_EQ(t.in_file("built"), std::vector<std::string>{"/games/game_1"}); }},
        {"a game from a link stays not one's own under a new name", "",
         {{[&] { return Collection::earn_imported(link); }, IMPORTED},
          {[&] { return Collection::earn_saved(link); }, NONE},
          {[&] {
               // A new Live has no mark, so the refusal must come from the link list in the
               // ledger.
               Live l{link};
               return built(l, "", 30);
           },
           NONE}},
         15},
        {"a ledger that knows a game by its old key gains the new key at once",
         "[collection]\nfrom_links=[\"old-k\"]\n",
         {{[] { return Collection::earn_saved(RulesFacts{"k", "old-k", false, true}); }, NONE}},
         0,
         [](LedgerTest& t) {
             // The old key stays and the new one is added after it, so the game is found by
             // either.
             EXPECT_EQ(t.in_file("from_links"), (std::vector<std::string>{"old-k", "k"}));
             // Nothing was paid, yet the added key has to be saved, and one write does it.
             EXPECT_EQ(Collection::writes_for_checks, 1);
         }},
        {"one link game won twice pays once; short games and templates never", "",
         {{[&] { return Collection::earn_imported(link); }, IMPORTED},
          {[&] { return Collection::earn_link_win(&link, 5); }, {{10, "Won a game from a link"}}},
          {[&] { return Collection::earn_link_win(&link, 5); }, NONE},
          {[&] { return Collection::earn_imported(link2); }, IMPORTED},
          {[&] { return Collection::earn_link_win(&link2, 4); }, NONE},
          {[&] { return Collection::earn_link_win(&mine, 9); }, NONE},
          {[&] { return Collection::earn_link_win(&tmpl, 9); }, NONE},
          {[] { return Collection::earn_link_win(static_cast<const RulesFacts*>(nullptr), 9); }, NONE}},
         40},
        {"templates are not one's own", "",
         {{[&] { return Collection::earn_saved(tmpl); }, NONE},
          {[&] {
               // With no mark and plenty of tricks, the template flag in the facts is what stops
               // the pay.
               Live l{tmpl};
               return built(l, "", 30);
           },
           NONE},
          {[&] { return Collection::earn_shared(tmpl); }, {{10, "Shared a game"}}}},
         10},
        {"moments pay once the hand is long enough, in their order", "",
         {{[] { return Collection::earn_moments({"moon", "exact"}, 4); }, NONE},
          {[] { return Collection::earn_moments({"moon", "exact"}, 5); },
           {{15, "Shot the moon"}, {10, "Called it exactly"}}},
          {[] { return Collection::earn_moments({"stuck-dealer"}, 1); }, {{15, "First time getting stuck"}}}},
         40,
         [](LedgerTest& t) {
             // The moon was reported in two steps, but the 4-trick hand is too short to count, so
             // the tally is 1 and not 2.
             EXPECT_EQ(Collection::tally("moon"), 1);
             // The two moments of the second step share one write, and the third step makes the
             // other.
             EXPECT_EQ(Collection::writes_for_checks, 2);  // the short hand wrote nothing
         }},
        {"a once-only moment paid before is still tallied and saved",
         "[collection]\ndone=[\"stuck-dealer\"]\ntally={\"stuck-dealer\": 1}\n",
         {{[] { return Collection::earn_moments({"stuck-dealer"}, 9); }, NONE}},
         0,
         [](LedgerTest& t) {
             // The seeded tally of 1 goes up even though the moment is in the done list and pays
             // no more.
             EXPECT_EQ(Collection::tally("stuck-dealer"), 2);
             // The tally is a change of its own, so it must reach the file without a paid row.
             EXPECT_EQ(Collection::writes_for_checks, 1);
         }},
        {"one card or one trick reads singular; a card counts at most 5", "",
         {{[] { return Collection::earn_given_away({3}, 5); }, {{3, "Gave away 1 point card"}}},
          {[] { return Collection::earn_given_away({8, 1}, 5); }, {{6, "Gave away 2 point cards"}}},
          {[] { return Collection::earn_given_away({3}, 4); }, NONE},
          {[] { return Collection::earn_given_away({0}, 5); }, NONE},
          {[] { return Collection::tricks_row(1); }, {{1, "Played 1 trick"}}},
          {[] { return Collection::tricks_row(7); }, {{7, "Played 7 tricks"}}},
          {[] { return Collection::tricks_row(0); }, NONE}},
         9},
        {"wrong-form recent and days entries are ignored and replaced",
         "[collection]\ndone=[\"first-win\"]\nrecent={\"win\": \"x\"}\ndays={\"saved\": [\"2030-05-01\", "
         "\"lots\"]}\npoints=-40\n",
         {{win(5), WIN, 0}, {[&] { return Collection::earn_saved(mine); }, SAVED},
          {[&] { return Collection::earn_saved(mine); }, NONE}},
         20},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already called SetUp once for this test, and will call TearDown once
        // at the end. Taking down first and setting up again keeps the calls paired and gives the
        // case a new folder, clock and date.
        TearDown();
        SetUp();
        // Reading the points comes first on purpose: the next check then shows that a mere read
        // makes no file.
        if (c.ledger.empty()) {
            EXPECT_EQ(Collection::points(), 0);
            EXPECT_FALSE(fs::exists(file));
        } else {
            write_bytes(file, c.ledger);
        }
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i + 1));
            const Step& s = c.steps[i];
            // Both settings stay until a later step changes them. In the fourth-import case the
            // date set by step 5 still holds in step 6.
            if (s.at >= 0) Collection::time_for_checks = s.at;
            if (!s.day.empty()) Collection::day_for_checks = s.day;
            // Compares amounts, texts and order, so two moments paid the wrong way round fail too.
            EXPECT_EQ(s.run(), s.expect);
        }
        // The rows say what was shown and this says what was saved; checking both catches a row
        // that never reached the ledger.
        EXPECT_EQ(Collection::points(), c.points_after);
        if (c.check) c.check(*this);
    }
}

TEST_F(LedgerTest, PointsReadAsAWholeNumberNeverBelowZero) {
    struct {
        std::string value;
        int64_t points;
    } cases[] = {{"120", 120}, {"-5", 0}, {"12.9", 12}, {"-7.5", 0}, {"9.2e18", 9200000000000000000}};
    for (const auto& c : cases) {
        write_bytes(file, "[collection]\npoints=" + c.value + "\n");
        EXPECT_EQ(Collection::points(), c.points) << c.value;
        // An odd number is not damage, so the ledger must stay where it is.
        EXPECT_FALSE(fs::exists(file + ".damaged")) << c.value;
    }
    // Money stops at the largest number rather than wrapping round.
    write_bytes(file, "[collection]\npoints=9223372036854775800\n");
    // The seed is 7 below INT64_MAX, so adding 50 would pass it by 43. Signed overflow is
    // undefined in C++, so the sum has to be limited before it is made.
    EXPECT_TRUE(Collection::add_points(50));
    EXPECT_EQ(Collection::points(), INT64_MAX);
}

// Each row is logged with the total just after it, not the final one: 7 + 15 = 22, then 22 + 10 =
// 32.
TEST_F(LedgerTest, PaidRowsAreLoggedWithARunningTotal) {
    write_bytes(file, "[collection]\npoints=7\n");
    EXPECT_EQ(Collection::earn_moments({"moon", "exact"}, 5).size(), 2u);
    EXPECT_EQ(logged, (std::vector<std::string>{"points|Shot the moon: +15, 22 in all",
                                                "points|Called it exactly: +10, 32 in all"}));
    // Thousands are split by commas; an amount below a thousand, as in the next line, has none.
    EXPECT_EQ(Collection::money_line({1234567, "Won a game"}), "Won a game +1,234,567");
    EXPECT_EQ(Collection::money_line({10, "Won a game"}), "Won a game +10");
}

TEST_F(LedgerTest, TricksArePaidOnlyWhenTheMoneyIsSaved) {
    EXPECT_TRUE(Collection::earn_trick());
    // The rename is the last step tried in these tests. A failure that late must still count as
    // not paid.
    Collection::fail_write_for_checks = Collection::WriteStep::RENAME;
    EXPECT_FALSE(Collection::earn_trick());
    Collection::fail_write_for_checks = Collection::WriteStep::NONE;
    Collection::unreadable_for_checks = true;
    EXPECT_FALSE(Collection::earn_trick());
    Collection::unreadable_for_checks = false;
    // Three tricks were tried and one was saved, so the total is 1.
    EXPECT_EQ(Collection::points(), 1);
}

// Every step of a write fails in turn, as a crash there would: the ledger on
// disk is always whole, and an amount is either saved and shown or neither.
TEST_F(LedgerTest, AWriteThatDiesAtAnyStepLosesAndDoublesNothing) {
    using Step = Collection::WriteStep;
    for (Step step : {Step::OPEN, Step::WRITE, Step::FLUSH, Step::RENAME}) {
        SCOPED_TRACE(static_cast<int>(step));
        // Written anew for each step, so a failure at one step cannot affect the next. With
        // first-win already done, a win pays the plain 10 and not 25.
        write_bytes(file, "[collection]\npoints=100\ndone=[\"first-win\"]\n");
        std::string before = read_bytes(file);

        Collection::fail_write_for_checks = step;
        // 20 tricks are enough for a win to pay even under the busy rule, so an empty result here
        // can come only from the failed write.
        EXPECT_EQ(Collection::earn_win(20), Rows{});
        EXPECT_FALSE(Collection::buy("candle"));
        EXPECT_TRUE(Collection::award("").is_empty());
        // Compares raw bytes, so even a rewrite with the same meaning would be noticed.
        EXPECT_EQ(read_bytes(file), before);
        EXPECT_FALSE(fs::exists(file + ".new"));

        Collection::fail_write_for_checks = Step::NONE;
        EXPECT_EQ(Collection::points(), 100);
        // The tally must be dropped along with the money. If it had stayed at 1, the retry below
        // would make it 2.
        EXPECT_EQ(Collection::tally("win"), 0);
        EXPECT_EQ(Collection::earn_win(20), (Rows{{10, "Won a game"}}));
        EXPECT_EQ(Collection::points(), 110);
        EXPECT_EQ(Collection::tally("win"), 1);
        // Loads the file directly and not through Collection, which moves a damaged ledger aside
        // and carries on, and could so hide a badly written one.
        ConfigFile reread;
        EXPECT_EQ(reread.load(file).status, ConfigFile::LoadStatus::OK);
    }
}

TEST_F(LedgerTest, AHalfWrittenNewFileLeftByACrashIsIgnoredAndReplaced) {
    write_bytes(file, "[collection]\npoints=30\n");
    write_bytes(file + ".new", "[collection]\npoints=9");  // cut off mid-write
    // The cut-off file holds a readable number, so reading it by mistake would show 9 here and
    // lead to 19 below, not 40.
    EXPECT_EQ(Collection::points(), 30);
    EXPECT_EQ(Collection::earn_shared(own("x")), (Rows{{10, "Shared a game"}}));
    EXPECT_EQ(Collection::points(), 40);
    // A finished write leaves no .new file, so the leftover is gone as well.
    EXPECT_FALSE(fs::exists(file + ".new"));
}

TEST_F(LedgerTest, DamagedLedgersAreKeptAsideWithoutOverwritingEarlierCopies) {
    write_bytes(file, "not a ledger at all {{{\n");
    // Reading is enough to set a damaged ledger aside; no payout is needed.
    EXPECT_EQ(Collection::points(), 0);
    EXPECT_EQ(read_bytes(file + ".damaged"), "not a ledger at all {{{\n");
    // Moved, not copied: the ledger's own name is free again and the next payout starts from 0.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(Collection::earn_shared(own("x")), (Rows{{10, "Shared a game"}}));

    write_bytes(file, "second damage =\n");
    EXPECT_EQ(Collection::earn_shared(own("x")).size(), 1u);  // a fresh ledger again
    // The first copy must survive the second damage, so later copies take the next free number:
    // .damaged, .damaged.1, .damaged.2.
    EXPECT_EQ(read_bytes(file + ".damaged"), "not a ledger at all {{{\n");
    EXPECT_EQ(read_bytes(file + ".damaged.1"), "second damage =\n");

    write_bytes(file, "third = [\n");
    // The result does not matter here; the call is made because reading moves the file.
    Collection::points();
    EXPECT_EQ(read_bytes(file + ".damaged.1"), "second damage =\n");
    EXPECT_EQ(read_bytes(file + ".damaged.2"), "third = [\n");
}

TEST_F(LedgerTest, ALedgerThatCantBeReadNowIsLeftAloneAndNothingIsPaid) {
    write_bytes(file, "[collection]\npoints=70\n");
    std::string before = read_bytes(file);
    // Unreadable is not damaged. The content may be whole, so the file is not moved, and the 70
    // points are back once it can be read.
    Collection::unreadable_for_checks = true;
    EXPECT_EQ(Collection::points(), 0);
    EXPECT_EQ(Collection::earn_shared(own("x")), Rows{});
    EXPECT_EQ(Collection::earn_win(30), Rows{});
    EXPECT_FALSE(Collection::add_points(5));
    // Not even a try at writing: a ledger started from nothing would have replaced the 70 points.
    EXPECT_EQ(Collection::writes_for_checks, 0);
    EXPECT_EQ(read_bytes(file), before);
    Collection::unreadable_for_checks = false;
    EXPECT_EQ(Collection::points(), 70);

    // A real read failure: the path is a folder.
    Collection::path = dir + "/folder.cfg";
    // A folder exists at the path but cannot be read as a file, which gives the same failure
    // without the switch.
    fs::create_directory(Collection::path);
    EXPECT_EQ(Collection::earn_shared(own("x")), Rows{});
    EXPECT_TRUE(fs::is_directory(Collection::path));
    EXPECT_FALSE(fs::exists(Collection::path + ".damaged"));
}

TEST_F(LedgerTest, AScriptRunNeverWritesOrMovesTheRealLedger) {
    Collection::path.clear();
    Collection::command_line = {"velloran", "--script", "tools/balance"};
    // With path cleared, Collection falls back to this place, which is the one a script run must
    // leave alone.
    std::string real = Collection::DEFAULT_PATH();
    EXPECT_EQ(Collection::earn_shared(own("x")), Rows{});
    // The counter goes up for the attempt although no file appears. Compare the unreadable ledger,
    // where the count stays 0.
    EXPECT_EQ(Collection::writes_for_checks, 1);
    EXPECT_FALSE(fs::exists(real));

    // A script run must not move a damaged ledger aside either. It still reads as 0 points.
    write_bytes(real, "damaged {\n");
    EXPECT_EQ(Collection::points(), 0);
    EXPECT_EQ(read_bytes(real), "damaged {\n");
    EXPECT_FALSE(fs::exists(real + ".damaged"));
    // This file lies outside the test's own folder and TearDown does not remove it, so it has to
    // go here or later tests would find it.
    fs::remove(real);

    // Pointed elsewhere, a script run writes as usual.
    Collection::path = file;
    EXPECT_EQ(Collection::earn_shared(own("x")).size(), 1u);
}

// A small ruleset of real blocks, named as asked.
std::shared_ptr<Ruleset> deck_game(const std::string& name, int lowest_rank = 2) {
    auto rules = std::make_shared<Ruleset>();
    rules->game_name = name;
    auto deck = BlockCatalog::make_finished("DeckBlock");
    // The rank is what makes two of these games differ in their rules; the tests pass 7 or 5 to
    // get another key.
    deck->set("lowest_rank", SettingValue{lowest_rank});
    rules->setup.push_back(deck);
    return rules;
}

TEST_F(LedgerTest, RulesKeysIgnoreNameDescriptionAndListing) {
    // The published SHA-256 result for "abc". It pins the hash itself, since a change there would
    // alter the keys and ledgers would no longer know their games.
    EXPECT_EQ(Collection::sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    auto a = deck_game("Alpha");
    auto b = deck_game("Beta");
    b->description = "Another text";
    b->listed_as_template = false;
    std::string key = Collection::_rules_key(*a);
    // SHA-256 gives 32 bytes, written as two hex digits each.
    EXPECT_EQ(key.size(), 64u);
    EXPECT_EQ(Collection::_rules_key(*b), key);
    EXPECT_EQ(Collection::_old_rules_key(*b), Collection::_old_rules_key(*a));
    // Same name, other lowest rank: only the rules differ, and that must be enough to change the
    // key.
    EXPECT_NE(Collection::_rules_key(*deck_game("Alpha", 7)), key);
    // The two kinds of key differ for one ruleset, which is why a ledger holding an old key needs
    // the new one added.
    EXPECT_NE(Collection::_old_rules_key(*a), key);
}

TEST_F(LedgerTest, ARulesetKnownByItsOldKeyGainsTheNewKeyAtOnce) {
    auto rules = deck_game("From a link");
    write_bytes(file, "[collection]\nfrom_links=[\"" + Collection::_old_rules_key(*rules) + "\"]\n");
    EXPECT_EQ(Collection::earn_link_win(rules.get(), 5), (Rows{{10, "Won a game from a link"}}));
    EXPECT_EQ(in_file("from_links"),
              (std::vector<std::string>{Collection::_old_rules_key(*rules), Collection::_rules_key(*rules)}));
    // The link list keeps both keys, but the win is stored under the new key alone.
    EXPECT_EQ(in_file("link_wins"), std::vector<std::string>{Collection::_rules_key(*rules)});
    // Renamed, it is still the same game: its win was paid.
    rules->game_name = "Renamed";
    // A rename leaves the key as it was, so the entry in link_wins still matches.
    EXPECT_EQ(Collection::earn_link_win(rules.get(), 5), Rows{});
}

TEST_F(LedgerTest, TheBuildingMarkStaysWithTheLiveRulesetOnly) {
    auto rules = deck_game("Mine");
    EXPECT_EQ(Collection::earn_built(rules.get(), "", 1), (Rows{{50, "Made your first game"}}));
    EXPECT_EQ(Collection::earn_built(rules.get(), "", 30), Rows{});
    rules->game_name = "Mine, edited";  // still the same live object
    EXPECT_EQ(Collection::earn_built(rules.get(), "", 30), Rows{});

    // A copy does not carry the mark.
    auto twin = rules->copy();
    // The twin is paid again, which shows it has no mark. The first-game award is used up, so it
    // needs 5 tricks and gets the later text.
    EXPECT_EQ(Collection::earn_built(twin.get(), "", 5), (Rows{{50, "Finished a game you made"}}));

    // Only a game that was paid gets its path recorded: game_7 enters the list, while the unpaid
    // game_8 does not and could still earn.
    Collection::remember_saved(rules.get(), "/games/game_7");
    Collection::remember_saved(deck_game("Unpaid").get(), "/games/game_8");
    EXPECT_EQ(in_file("built"), std::vector<std::string>{"/games/game_7"});
    // The same rules in a new object without a mark, so only the recorded path can refuse the 30
    // tricks.
    auto reopened = deck_game("Mine");
    EXPECT_EQ(Collection::earn_built(reopened.get(), "/games/game_7", 30), Rows{});
}

TEST_F(LedgerTest, PackagedTemplatesAreNeverTheirPlayersOwn) {
    auto rules = deck_game("Template");
    std::string key = Collection::_rules_key(*rules);
    // The function keeps its own copy of the key, so it does not depend on the local variable.
    Collection::template_keys = [key] { return std::vector<std::string>{key}; };
    // Templates are matched by key, so a new name does not turn one into the player's own game.
    EXPECT_EQ(Collection::earn_built(deck_game("Renamed template").get(), "", 30), Rows{});
    EXPECT_EQ(Collection::earn_imported(*rules), Rows{});  // marked only: it has problems
    // The import above marked it as coming from a link, yet a win still pays nothing while its key
    // is on the template list.
    EXPECT_EQ(Collection::earn_link_win(rules.get(), 30), Rows{});
    Collection::template_keys = nullptr;
    // The first-game award is still there, so the refused calls above did not use it up.
    EXPECT_EQ(Collection::earn_built(deck_game("Other", 5).get(), "", 30), (Rows{{50, "Made your first game"}}));
}

}  // namespace
}  // namespace velloran
