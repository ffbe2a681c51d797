// What the shop lists and in which order, the sort list and the stamps
// drawer, as the player sorts and opens them.
#include <gtest/gtest.h>

#include <algorithm>

#include "kit/dress/dress_button.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "platform/rich_text.h"
#include "screens/shop/cafe_fixture.h"
#include "screens/shop/menu_scroll.h"

namespace velloran {
namespace {

using testing::CafeTest;
using testing::send_wheel;

// Builds a shop on the test window and drives it both by direct calls and by presses at scene
// positions, then reads back its lists, sections, selection and log. A test that needs certain
// copies owned or money calls ledger() before make(), so the menu is built from them. run() lets
// motion time pass, so a check with no run() before it sees the state straight after the action. A
// test that builds more than one shop drops the old one with unmake() first.
class ShopMenuTest : public CafeTest {
protected:
    std::vector<std::string> prices_of(const std::vector<std::string>& ids) {
        std::vector<std::string> out;
        for (const auto& id : ids) out.push_back(id + " " + std::to_string(Collection::price(id)));
        return out;
    }
    // Every buyable item and stamp at its most copies.
    static std::map<std::string, int> everything(bool coming_too) {
        // Without coming_too, an item that isn't built gets no entry at all, so the shop still has
        // it to list as coming.
        std::map<std::string, int> counts;
        for (const auto& [id, row] : Collection::items())
            if (row.built || coming_too) counts[id] = Collection::max(id);
        return counts;
    }
    // Works only while the sort list is open: sort_list() is null once the list has closed.
    Button* sort_row(const std::string& key) const {
        return qobject_cast<Button*>(shop->sort_list()->find_child("Sort_" + key, true));
    }
};

TEST_F(ShopMenuTest, AFreshPlayerSeesBothLooksCheapestFirstThenStampsThenWhatIsComing) {
    make(neon());
    EXPECT_EQ(shop->headings(), (std::vector<std::string>{"NEON CAFÉ", "CLASSIC", "COMING LATER"}));
    const std::vector<std::string> neon_items{"dice",   "mug",          "plant",     "game-stack",  "candle",
                                              "little-lamp", "rubber-duck", "notebook", "pack-of-cards",
                                              "record-player", "cat-tree",  "snow-globe", "goldfish", "cat"};
    std::vector<std::string> listed = shop->listed();
    // Fourteen neon items and two classic ones make 16. This has to stop the test on a mismatch,
    // since the ranges below step 14 places into the vector.
    ASSERT_EQ(listed.size(), neon_items.size() + 2);
    EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.begin() + 14), neon_items);
    EXPECT_EQ(std::vector<std::string>(listed.begin() + 14, listed.end()),
              (std::vector<std::string>{"dog-bed", "dog"}));
    EXPECT_EQ(shop->coming_listed(), (std::vector<std::string>{"vad-bobblehead", "hourglass", "tip-jar", "music-box",
                                                               "newton-s-cradle", "small-neon-sign"}));
    // The drawer of twelve stamps sits between the items and what is coming.
    ASSERT_NE(shop->stamps_header(), nullptr);
    auto* sections = shop->menu()->list();
    // An index says which comes first only among children of one parent, so the headings, the
    // stamps header and the drawer are compared as sections of the same list.
    auto order = [&](const Control* c) { return c->index_in_parent(); };
    EXPECT_LT(order(sections->find_child("CLASSIC")), order(shop->stamps_header()));
    EXPECT_LT(order(shop->drawer()), order(sections->find_child("ComingLater")));
    // The grid is filled even while the drawer is closed and hidden.
    EXPECT_EQ(shop->drawer()->find_child("Grid")->children().size(), 12u);
    EXPECT_FALSE(shop->stamps_open());
    EXPECT_FALSE(shop->drawer()->isVisible());
}

TEST_F(ShopMenuTest, SortingPutsTheItemsInOneGridAndKeepsTableOrderForTies) {
    make(neon());
    struct Case {
        const char* key;
        const char* caption;
        std::string first, last;
    };
    // One shop goes through the three orders in turn, so each sort starts from the one before.
    for (const Case& c : {Case{"cost_down", "Sort by: Cost ▼", "cat", "dice"},
                          Case{"cost_up", "Sort by: Cost ▲", "dice", "cat"},
                          Case{"size", "Sort by: Size", "", ""}}) {
        SCOPED_TRACE(c.key);
        shop->sort_menu_by(c.key);
        EXPECT_TRUE(logged("shop", std::string("Sorted by ") + c.key));
        EXPECT_EQ(shop->sort_button()->text(), c.caption);
        // Sorting mixes both looks, so their two headings go and only the one over the coming
        // items stays.
        EXPECT_EQ(shop->headings(), (std::vector<std::string>{"COMING LATER"}));
        std::vector<std::string> ids = shop->listed();
        ASSERT_EQ(ids.size(), 16u);
        if (!c.first.empty()) {
            EXPECT_EQ(ids.front(), c.first);
            EXPECT_EQ(ids.back(), c.last);
            // The five items at 50 stand in item-table order.
            std::vector<std::string> fifties;
            for (const auto& id : ids)
                if (Collection::price(id) == 50) fifties.push_back(id);
            // The same order is expected for both cost directions, so cost_down can't be cost_up
            // read backwards: that would put the notebook first and the game stack last.
            EXPECT_EQ(fifties, (std::vector<std::string>{"game-stack", "candle", "little-lamp", "rubber-duck",
                                                         "notebook"}));
        } else {
            // Smallest picture first.
            for (size_t i = 1; i < ids.size(); ++i) {
                QSizeF a = Shop::size_of(ids[i - 1]), b = Shop::size_of(ids[i]);
                // Compares areas, not widths or heights, and lets two pictures of equal area stand
                // side by side.
                EXPECT_LE(a.width() * a.height(), b.width() * b.height()) << ids[i - 1] << " before " << ids[i];
            }
        }
    }
}

TEST_F(ShopMenuTest, TheSortListOpensUnderItsButtonAndAPressAnywhereClosesIt) {
    make(neon());
    click_on(shop->sort_button());
    ASSERT_NE(shop->sort_list(), nullptr);
    // Both rects are mapped to the scene so that their edges can be compared whatever parent each
    // control has.
    QRectF button = shop->sort_button()->mapRectToScene(shop->sort_button()->rect());
    QRectF list = shop->sort_list()->mapRectToScene(shop->sort_list()->rect());
    EXPECT_NEAR(list.left(), button.left(), 1);
    // The gap of 4 grows with the board: at a scale of 1.5 the list starts 6 below the button.
    EXPECT_NEAR(list.top(), button.bottom() + 4 * shop->board_scale(), 1);
    EXPECT_GE(list.width(), button.width() - 1);
    run(0.5);
    // A press beside the list closes it and reaches nothing below.
    std::string before = shop->selected();
    // A press here would select the candle if it got through the open list.
    click_at(middle_in_scene(shop->tile("candle")));
    run(0.1);
    EXPECT_EQ(shop->sort_list(), nullptr);
    EXPECT_EQ(shop->selected(), before);
    // A row sorts by its order and closes the list.
    click_on(shop->sort_button());
    run(0.5);
    click_on(sort_row("cost_down"));
    run(0.1);
    EXPECT_EQ(shop->sort_list(), nullptr);
    EXPECT_EQ(shop->sort_by(), "cost_down");
    EXPECT_EQ(shop->listed().front(), "cat");
}

TEST_F(ShopMenuTest, ChangingTheOrderKeepsTheSelectionAndScrollsToTheTop) {
    ledger({}, 5000);
    make(neon());
    shop->select("goldfish");
    // Nothing scrolled by hand: select() itself brought the goldfish, thirteenth in the menu, into
    // view. If the value were still 0, the last check would pass without any scroll back.
    ASSERT_GT(shop->menu()->scroll_value(), 0);
    shop->sort_menu_by("cost_down");
    EXPECT_EQ(shop->selected(), "goldfish");
    // The tile is looked up after the sort, so its Buy button shows that the selection reached the
    // reordered menu.
    EXPECT_TRUE(shop->tile("goldfish")->buy->isVisible());
    EXPECT_EQ(shop->menu()->scroll_value(), 0);
}

TEST_F(ShopMenuTest, AnItemAtItsMostLeavesTheMenuAndSoldOutShowsTheHeart) {
    struct Case {
        const char* name;
        bool coming_too;
        // The least height the sold-out line must ask for: 120 with coming items below it, 380
        // when it has the menu to itself.
        double least_high;
    };
    for (const Case& c : {Case{"coming later follows", false, 120}, Case{"nothing follows", true, 380}}) {
        SCOPED_TRACE(c.name);
        ledger(everything(c.coming_too));
        make(neon());
        EXPECT_TRUE(shop->listed().empty());
        // With no stamp left to buy, the header and drawer don't exist, while the sort button
        // exists but is hidden.
        EXPECT_EQ(shop->stamps_header(), nullptr);
        EXPECT_EQ(shop->drawer(), nullptr);
        EXPECT_FALSE(shop->sort_button()->isVisible());
        ASSERT_NE(shop->sold_out_line(), nullptr);
        EXPECT_EQ(qobject_cast<TextLabel*>(shop->sold_out_line()->find_child("Words"))->text(), "Sold out ");
        auto* heart = qobject_cast<PictureBox*>(shop->sold_out_line()->find_child("Heart"));
        ASSERT_NE(heart, nullptr);
        EXPECT_EQ(heart->pixmap().size(), QSize(33, 30));
        EXPECT_GE(shop->sold_out_line()->least_size().height(), c.least_high);
        // What is coming follows without a heading.
        EXPECT_TRUE(shop->headings().empty());
        EXPECT_EQ(shop->coming_listed().empty(), c.coming_too);
        unmake();
    }
    // One stamp short of its most: the drawer holds only it.
    auto counts = everything(false);
    // One copy below its most is enough to bring a stamp back, and with something left to buy the
    // sold-out line goes.
    counts["moon-stamp"] -= 1;
    ledger(counts);
    make(neon());
    EXPECT_EQ(shop->sold_out_line(), nullptr);
    ASSERT_NE(shop->drawer(), nullptr);
    Control* grid = shop->drawer()->find_child("Grid");
    ASSERT_EQ(grid->children().size(), 1u);
    EXPECT_EQ(grid->children().front()->name(), "moon-stamp");
}

TEST_F(ShopMenuTest, TheStampsHeaderOpensTheDrawerOnAStillPressOnly) {
    make(neon());
    // The header scrolled into view, as the player would.
    shop->menu()->set_scroll_value(shop->stamps_header()->mapToItem(shop->menu()->list(), QPointF(0, 0)).y() - 40);
    QPointF header = middle_in_scene(shop->stamps_header());
    // A drag of more than 12 px that starts on the header does nothing.
    press_at(header);
    move_to(header + QPointF(0, 13));
    release_at(header + QPointF(0, 13));
    run(1);
    EXPECT_FALSE(shop->stamps_open());

    click_at(header);
    // stamps_open() changes with the press, while drawer_part() follows over the length of the
    // motion.
    EXPECT_TRUE(shop->stamps_open());
    EXPECT_TRUE(logged("shop", "Stamps opened"));
    // Halfway through the opening the drawer shows part of its grid.
    run(Motion::seconds(Shop::DRAWER_SECONDS) / 2);
    EXPECT_GT(shop->drawer_part(), 0.1);
    EXPECT_LT(shop->drawer_part(), 0.9);
    run(1);
    EXPECT_EQ(shop->drawer_part(), 1);
    // Opening brings the header to the top of the view.
    double top = shop->stamps_header()->mapToItem(shop->menu(), QPointF(0, 0)).y();
    EXPECT_NEAR(top, 0, 1);
    EXPECT_EQ(shop->stamps_header()->find_child("Arrow", true)->rotation_degrees(), 90);

    // Closing while a stamp is selected clears the selection.
    shop->select("heart-stamp");
    // The header's place is worked out again because opening scrolled it away from the point
    // pressed before.
    click_at(middle_in_scene(shop->stamps_header()));
    EXPECT_FALSE(shop->stamps_open());
    EXPECT_EQ(shop->selected(), "");
    EXPECT_TRUE(logged("shop", "Stamps closed"));
    run(1);
    EXPECT_EQ(shop->drawer_part(), 0);
    EXPECT_FALSE(shop->drawer()->isVisible());

    // The drawer stays open over a new fill of the menu.
    click_at(middle_in_scene(shop->stamps_header()));
    run(1);
    shop->sort_menu_by("size");
    EXPECT_TRUE(shop->stamps_open());
    // No run() since the sort: the refilled menu must show the drawer fully open at once, not play
    // the opening again.
    EXPECT_EQ(shop->drawer_part(), 1);
}

TEST_F(ShopMenuTest, WithMotionOffTheDrawerOpensAtOnce) {
    Motion::enabled = false;
    make(neon());
    shop->toggle_stamps();
    // With no run() after the toggle, the part has to jump straight to its end value.
    EXPECT_EQ(shop->drawer_part(), 1);
    shop->toggle_stamps();
    EXPECT_EQ(shop->drawer_part(), 0);
}

// The wheel over a tile's Buy button scrolls the menu, as it does over the tile.
TEST_F(ShopMenuTest, TheWheelOverABuyButtonScrollsTheMenu) {
    ledger({}, 5000);
    make(neon());
    shop->select("dice");
    frames(2);
    // The dice come first in the menu, so selecting them scrolls nothing and the wheel starts from
    // 0. The next check makes sure there is room to scroll, without which the wheel could move
    // nothing.
    ASSERT_EQ(shop->menu()->scroll_value(), 0);
    ASSERT_GT(shop->menu()->most_scroll(), 0);
    // The wheel needs a Buy button that is showing, which is why the dice were selected first.
    StyledButton* buy = shop->tile("dice")->buy;
    ASSERT_TRUE(buy && buy->isVisible());
    send_wheel(window, middle_of(buy));
    EXPECT_GT(shop->menu()->scroll_value(), 0);
}

}  // namespace
}  // namespace velloran
