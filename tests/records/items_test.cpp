/*
 * Checks what a player owns, may buy and earns as trophies, by writing small ledger files and
 * asking Collection about them. The fixture gives each test its own ledger path and sets
 * Collection's static switches for the day, the time, failing reads and failing writes. A test
 * usually writes a ledger, calls buy or award, then compares the counts, the points, the trophy
 * rows and the logged lines. Because the switches are static, they must be put back after each
 * test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/test_env.h"
#include "records/collection.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;
using Ids = std::vector<std::string>;

class ItemsTest : public ::testing::Test {
public:
    void SetUp() override {
        // Counts on across the tests, so each one gets a folder under a new name and starts with
        // no ledger file.
        static int n = 0;
        file = velloran::testing::fresh_dir("items" + std::to_string(++n)) + "/collection.cfg";
        Collection::path = file;
        Collection::day_for_checks = "2030-03-07";
        Collection::time_for_checks = 5000;
        Collection::fail_write_for_checks = Collection::WriteStep::NONE;
        Collection::unreadable_for_checks = false;
        Collection::command_line = {"test_records"};
        // Joins channel and text into one string, so a test can compare the whole log in order. It
        // holds a pointer to this test object and must therefore be removed in TearDown before the
        // object goes.
        Collection::log_line = [this](const std::string& channel, const std::string& text) {
            logged.push_back(channel + "|" + text);
        };
        // A fixed face, so the trophy row that stores it can be compared exactly.
        Collection::player_face = [] { return SavedFace{{"hair", "short"}, {"skin", "warm"}}; };
    }
    void TearDown() override {
        Collection::path.clear();
        Collection::day_for_checks.clear();
        Collection::time_for_checks = -1;
        Collection::fail_write_for_checks = Collection::WriteStep::NONE;
        Collection::unreadable_for_checks = false;
        Collection::command_line.clear();
        Collection::log_line = nullptr;
        Collection::player_face = nullptr;
    }
    // Replaces the whole ledger, which also forgets trophies and purchases made before. Loops over
    // cases rely on that. Each line passed in needs its own line break.
    void ledger(const std::string& lines) {
        std::ofstream out(file, std::ios::trunc);
        out << "[collection]\n" << lines;
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after it
    // still run.
    void buy(const std::string& id, int times) {
        for (int i = 0; i < times; ++i) ASSERT_TRUE(Collection::buy(id)) << id << " " << i;
    }
    std::string file;
    std::vector<std::string> logged;
};

TEST_F(ItemsTest, TheCatalogueHoldsThirtyFourItemsInItsOrder) {
    const auto& items = Collection::items();
    // Asserted first, because the lines below pick items by position.
    ASSERT_EQ(Collection::total_items(), 34);
    EXPECT_EQ(items.front().first, "mug");
    EXPECT_EQ(items[18].first, "cat");
    EXPECT_EQ(items.back().first, "paw-stamp");
    EXPECT_EQ(Collection::price("cat"), 1000);
    // An unknown item has the price -1, not 0, so it can't look free; its most is 0, so none can
    // be owned.
    EXPECT_EQ(Collection::price("unknown"), -1);
    EXPECT_EQ(Collection::max("tip-jar"), 1);
    EXPECT_EQ(Collection::max("unknown"), 0);
    EXPECT_TRUE(Collection::is_built("cat-tree"));
    EXPECT_FALSE(Collection::is_built("hourglass"));
}

TEST_F(ItemsTest, AFreshLedgerOwnsTheBuiltStartersOnly) {
    // No ledger file has been written at this point: the starters are counted as owned without any
    // record of them.
    EXPECT_EQ(Collection::owned_ids(),
              (Ids{"mug", "dice", "game-stack", "plant", "bolt-stamp", "crown-stamp", "shield-stamp"}));
    EXPECT_EQ(Collection::count("candle"), 0);
    EXPECT_EQ(Collection::count("unknown"), 0);
    // The same when the ledger can't be read just now.
    Collection::unreadable_for_checks = true;
    EXPECT_EQ(Collection::count("mug"), 1);
    EXPECT_EQ(Collection::owned_ids().size(), 7u);
}

TEST_F(ItemsTest, WhatMayBeBought) {
    // Far more than anything here costs, so each refusal below must have another reason than
    // money.
    ledger("points=100000\n");
    buy("mug", 1);
    EXPECT_EQ(Collection::count("mug"), 2);  // a starter goes from 1 to 2

    EXPECT_FALSE(Collection::can_buy("hourglass"));  // not built, whatever the money
    EXPECT_FALSE(Collection::can_buy("unknown"));

    // Each pet needs a home of its own.
    EXPECT_FALSE(Collection::can_buy("cat"));
    // One cat-tree makes room for one cat. After the cat is bought, one home and one pet leave no
    // room, and a second tree opens it again.
    buy("cat-tree", 1);
    EXPECT_TRUE(Collection::can_buy("cat"));
    buy("cat", 1);
    EXPECT_FALSE(Collection::can_buy("cat"));
    buy("cat-tree", 1);
    EXPECT_TRUE(Collection::can_buy("cat"));

    // At its most, an item can't be bought.
    buy("dog-bed", 5);
    EXPECT_EQ(Collection::count("dog-bed"), 5);
    EXPECT_FALSE(Collection::can_buy("dog-bed"));
    // buy makes the check itself and doesn't rely on the caller having asked can_buy first.
    EXPECT_FALSE(Collection::buy("dog-bed"));
}

TEST_F(ItemsTest, ExactlyEnoughMoneyBuysAndLeavesNothing) {
    // Exactly the price of a candle, so a comparison that asked for more than the price would fail
    // here.
    ledger("points=50\n");
    EXPECT_FALSE(Collection::can_buy("snow-globe"));
    EXPECT_TRUE(Collection::buy("candle"));
    EXPECT_EQ(Collection::points(), 0);
    EXPECT_EQ(Collection::count("candle"), 1);
    EXPECT_EQ(logged, Ids{"points|Bought candle for 50: 0 left"});
    EXPECT_FALSE(Collection::buy("candle"));
}

TEST_F(ItemsTest, TheOlderBoughtListCountsAndIsKeptWhenCountsAreWritten) {
    // The candle is only in the older list and counts as 1. The notebook is in both, and the 3
    // from counts wins. The 7 isn't a text and is skipped, and -2 plants is ignored, which leaves
    // the starter.
    ledger("points=1000\nbought=[\"candle\", \"notebook\", 7]\ncounts={\"notebook\": 3, \"plant\": -2}\n");
    EXPECT_EQ(Collection::count("candle"), 1);
    EXPECT_EQ(Collection::count("notebook"), 3);
    EXPECT_EQ(Collection::count("plant"), 1);
    // The first purchase writes counts, and must carry the candle over from the older list, or it
    // would be lost.
    buy("goldfish", 1);
    EXPECT_EQ(Collection::count("candle"), 1);
    EXPECT_EQ(Collection::count("notebook"), 3);
    EXPECT_EQ(Collection::count("goldfish"), 1);
    auto read = Collection::_read();
    ASSERT_TRUE(read);
    EXPECT_EQ(Collection::_whole_numbers_in(*read, "counts"),
              (std::map<std::string, int64_t>{{"candle", 1}, {"notebook", 3}, {"goldfish", 1}}));
    EXPECT_EQ(Collection::_strings_in(*read, "bought"), (Ids{"candle", "notebook"}));
}

TEST_F(ItemsTest, AFirstPetEarnsGoodHomeInNoGame) {
    // The cat costs 1000 and the tree takes the other 250, so the 5 points at the end are the
    // trophy's pay alone.
    ledger("points=1250\n");
    buy("cat-tree", 1);
    buy("cat", 1);
    // Drops the lines about the two purchases, leaving only what award logs.
    logged.clear();
    Award award = Collection::award("");
    EXPECT_EQ(award.ids, Ids{"good-home"});
    EXPECT_EQ(award.paid, (std::vector<PaidRow>{{5, "Earned a trophy"}}));
    EXPECT_EQ(Collection::points(), 5);
    EXPECT_EQ(logged, (Ids{"trophy|Earned good-home in \"\"", "points|Earned a trophy: +5, 5 in all"}));
    auto rows = Collection::earned_trophies();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (TrophyRow{"good-home", "2030-03-07", "", SavedFace{{"hair", "short"}, {"skin", "warm"}}}));
    EXPECT_TRUE(Collection::award("").is_empty());  // recorded once
}

TEST_F(ItemsTest, PetAndDiceTrophiesNeedTheirNumbers) {
    struct {
        std::string counts;
        Ids earned;
    } cases[] = {
        {"{\"cat\": 5, \"cat-tree\": 5}", {"good-home", "full-house"}},
        {"{\"cat\": 3, \"dog\": 2}", {"good-home"}},
        {"{\"dog\": 5}", {"good-home", "full-house"}},
        {"{\"dice\": 98}", {}},
        {"{\"dice\": 99}", {"a-stupid-amount"}},
    };
    for (const auto& c : cases) {
        // Writing the ledger anew removes the recorded trophies. Otherwise good-home from the
        // first case would be missing in the next.
        ledger("counts=" + c.counts + "\n");
        EXPECT_EQ(Collection::award("Euchre").ids, c.earned) << c.counts;
    }
    // 98 bought dice and the starter make 99.
    ledger("points=980\n");
    buy("dice", 98);
    EXPECT_EQ(Collection::count("dice"), 99);
    EXPECT_EQ(Collection::award("").ids, Ids{"a-stupid-amount"});
}

TEST_F(ItemsTest, TrophiesFromTheLedgersRecords) {
    struct {
        std::string lines;
        Ids earned;
    } cases[] = {
        {"done=[\"first-win\"]\n", {"first-win"}},
        {"tally={\"moon\": 1, \"exact\": 2}\n", {"over-the-moon", "called-it"}},
        {"done=[\"stuck-dealer\"]\n", {"stuck-with-it"}},
        {"tally={\"stuck-dealer\": 1}\n", {"stuck-with-it"}},
        {"tally={\"win\": 24}\n", {}},
        {"tally={\"win\": 25}\ndone=[\"built-first\"]\n", {"regular", "house-recipe"}},
        {"built=[\"a\", \"b\", \"c\", \"d\"]\n", {}},
        {"built=[\"a\", \"b\", \"c\", \"d\", \"e\"]\n", {"five-on-the-menu"}},
        {"link_wins=[\"k\"]\n", {"your-game-my-win"}},
    };
    for (const auto& c : cases) {
        ledger(c.lines);
        Award award = Collection::award("Hearts");
        EXPECT_EQ(award.ids, c.earned) << c.lines;
        EXPECT_EQ(award.paid.size(), c.earned.size());
        // No case has a points line, so the sum starts at 0 and two trophies give 10.
        EXPECT_EQ(Collection::points(), 5 * static_cast<int64_t>(c.earned.size()));
    }
}

TEST_F(ItemsTest, OldTrophiesAreNotedWithoutDateOrPay) {
    ledger("points=3\ndone=[\"first-win\"]\ntally={\"win\": 30}\n");
    // Records what the ledger already proves, here a first win and 30 wins against the 25 needed.
    // It must run before award, which would otherwise pay for both; afterwards award finds nothing
    // new.
    Collection::note_old_trophies();
    auto rows = Collection::earned_trophies();
    EXPECT_EQ(rows, (std::vector<TrophyRow>{{"first-win", "", "", std::nullopt}, {"regular", "", "", std::nullopt}}));
    EXPECT_EQ(Collection::points(), 3);
    EXPECT_TRUE(logged.empty());
    EXPECT_TRUE(Collection::award("Whist").is_empty());
    EXPECT_EQ(Collection::points(), 3);
}

TEST_F(ItemsTest, MalformedTrophyRowsAreSkippedAndDroppedAtTheNextRecording) {
    // The first row has only a bad face, so it is kept without one. The second has no text as its
    // id and the third isn't a map, so both are skipped.
    ledger("done=[\"first-win\"]\ntally={\"moon\": 1}\n"
           "trophies=[{\"id\": \"first-win\", \"when\": \"2029-01-02\", \"game\": \"Euchre\", \"face\": 4}, "
           "{\"id\": 7, \"when\": \"\", \"game\": \"\"}, \"junk\"]\n");
    auto rows = Collection::earned_trophies();
    EXPECT_EQ(rows, (std::vector<TrophyRow>{{"first-win", "2029-01-02", "Euchre", std::nullopt}}));
    EXPECT_EQ(Collection::award("Spades").ids, Ids{"over-the-moon"});
    auto read = Collection::_read();
    ASSERT_TRUE(read);
    // Three entries less the two bad ones plus the new trophy make 2. The good old row also keeps
    // first-win from being earned again.
    EXPECT_EQ(read->get("trophies").as_list().size(), 2u);
}

TEST_F(ItemsTest, NothingIsBoughtOrAwardedWhenTheLedgerCantBeReadOrWritten) {
    // Enough money for a candle and a trophy waiting to be recorded, so only the failing ledger
    // can explain the refusals.
    ledger("points=500\ndone=[\"first-win\"]\n");
    Collection::unreadable_for_checks = true;
    EXPECT_FALSE(Collection::can_buy("candle"));
    EXPECT_FALSE(Collection::buy("candle"));
    EXPECT_TRUE(Collection::award("").is_empty());
    EXPECT_TRUE(Collection::earned_trophies().empty());
    Collection::unreadable_for_checks = false;

    // The write now fails at its rename, after the reading has worked. The old ledger must stay in
    // force: still 500 points, no candle and no trophy.
    Collection::fail_write_for_checks = Collection::WriteStep::RENAME;
    EXPECT_FALSE(Collection::buy("candle"));
    EXPECT_TRUE(Collection::award("").is_empty());
    Collection::fail_write_for_checks = Collection::WriteStep::NONE;
    EXPECT_EQ(Collection::points(), 500);
    EXPECT_EQ(Collection::count("candle"), 0);
    EXPECT_TRUE(Collection::earned_trophies().empty());
    // Purchases and trophies may be logged only once they are stored, so a failed write leaves no
    // line.
    EXPECT_TRUE(logged.empty());
}

}  // namespace
}  // namespace velloran
