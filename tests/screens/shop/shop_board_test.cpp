// The shop's menu board as the player meets it: where it hangs in each look
// and window, the money and the collected count in its header, and Escape.
#include <gtest/gtest.h>

#include <cmath>

#include "kit/look/colour.h"
#include "kit/dress/dress_button.h"
#include "platform/controls.h"
#include "screens/shop/cafe_fixture.h"
#include "screens/shop/menu_scroll.h"

namespace velloran {
namespace {

using testing::CafeTest;

class ShopBoardTest : public CafeTest {
protected:
    QRectF board_on_screen() const { return shop->board()->mapRectToScene(shop->board()->rect()); }
};

TEST_F(ShopBoardTest, TheBoardHangsOnThePaintingOnlyWhereThereIsRoomForIt) {
    // A pixel look whose shop painting is so narrow that the painted spot
    // lies above the top of the screen.
    auto narrow = std::make_shared<TableSkin>(*neon());
    for (CafeArea& a : narrow->areas)
        if (a.area_name == "shop") a.picture = a.picture.scaled(1000, 1080);
    struct Case {
        const char* name;
        std::shared_ptr<const TableSkin> look;
        QSize screen;
        bool on_spot;
        double scale;
    };
    const Case cases[] = {
        {"neon on the normal layout", neon(), {1280, 720}, true, 0.5956},
        {"neon on the bigger layout", neon(), {960, 560}, false, (960.0 - 148) / 1040},
        {"classic on the normal layout", classic(), {1280, 720}, false, 1.0},
        {"a painting with its spot off the screen", narrow, {1280, 720}, false, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resize_to(c.screen);
        make(c.look);
        EXPECT_EQ(shop->on_painted_spot(), c.on_spot);
        EXPECT_NEAR(shop->board_scale(), c.scale, 0.001);
        QRectF board = board_on_screen();
        // Clear of the walk arrows on both sides and inside the screen, but
        // for the corner's snap to whole art pixels.
        double snap = c.look->pixel_art ? c.look->pixel_size : 1;
        EXPECT_GE(board.left(), Shop::SIDE_LIMIT - snap);
        EXPECT_LE(board.right(), c.screen.width() - Shop::SIDE_LIMIT + snap);
        EXPECT_GE(board.top(), Shop::EDGE_LIMIT - snap);
        if (!c.on_spot) {
            // Centred across, and kept above the menu button it would reach.
            EXPECT_NEAR(board.center().x(), c.screen.width() / 2.0, snap);
            EXPECT_LE(board.bottom(), shop->menu_button()->position().y() - Shop::EDGE_LIMIT + 0.5);
        }
        // The writing keeps the board's padding at the board's scale.
        QRectF writing = shop->writing()->mapRectToScene(shop->writing()->rect());
        EXPECT_NEAR(writing.left() - board.left(), Shop::BOARD_PADDING_X * c.scale, 1);
        EXPECT_NEAR(writing.top() - board.top(), Shop::BOARD_PADDING_Y * c.scale, 1);
        unmake();
    }
    // A board on the painting keeps its full logical size; the pixel look's
    // centred board is cut to whole art pixels.
    resize_to({1280, 720});
    make(neon());
    EXPECT_EQ(shop->board()->size(), Shop::BOARD_SIZE);
    unmake();
    resize_to({960, 560});
    make(neon());
    EXPECT_EQ(std::fmod(shop->board()->size().width(), neon()->pixel_size), 0);
    EXPECT_EQ(std::fmod(shop->board()->position().x(), neon()->pixel_size), 0);
}

TEST_F(ShopBoardTest, AFreshPlayerSeesNoMoneyAndTheStartersCounted) {
    make(neon());
    EXPECT_EQ(shop->total()->text(), "0");
    EXPECT_EQ(shop->count()->text(), "·  7 of 34 collected");
    EXPECT_EQ(shop->title()->text(), "TODAY'S MENU");
    // The look's headline colour writes the money, the chalk the count.
    EXPECT_EQ(shop->total()->color(), neon()->table_color);
    EXPECT_EQ(shop->count()->color(), Shop::CHALK);
}

TEST_F(ShopBoardTest, MoneyEarnedElsewhereShowsWhenThePlayerWalksBack) {
    ledger({}, 1200);
    make(neon(), "shop");
    EXPECT_EQ(shop->total()->text(), "1,200");
    walk_to("table");
    ASSERT_TRUE(Collection::add_points(34));
    ASSERT_TRUE(Collection::buy("candle"));
    walk_to("shop");
    EXPECT_EQ(shop->total()->text(), "1,184");
    EXPECT_EQ(shop->count()->text(), "·  8 of 34 collected");
}

TEST_F(ShopBoardTest, EscapeClosesThePopupBeforeItAsksForTheMenu) {
    ledger({}, 500);
    make(neon());
    int menus = 0;
    QObject::connect(shop, &CafePlace::menu_requested, [&] { ++menus; });
    shop->select("candle");
    shop->ask_to_buy("candle");
    run(0.5);
    ASSERT_EQ(shop->asking(), "candle");
    press(Qt::Key_Escape);
    EXPECT_EQ(menus, 0);
    EXPECT_EQ(shop->asking(), "");
    run(0.5);
    EXPECT_FALSE(shop->ask_layer()->isVisible());
    press(Qt::Key_Escape);
    EXPECT_EQ(menus, 1);

    // The sort list closes the same way, at once.
    shop->toggle_sort_list();
    ASSERT_NE(shop->sort_list(), nullptr);
    press(Qt::Key_Escape);
    EXPECT_EQ(shop->sort_list(), nullptr);
    EXPECT_EQ(menus, 1);
}

TEST_F(ShopBoardTest, ThePlaceMenuTakesTheShopsColours) {
    make(neon());
    auto colours = shop->menu_look();
    ASSERT_TRUE(colours.has_value());
    EXPECT_EQ(colours->main, neon()->menu_button_color);
    EXPECT_EQ(colours->second, darkened(neon()->menu_button_color, 0.38));
    EXPECT_EQ(colours->edge, neon()->menu_button_color);
    // The board and the writing wait on arrival and fade in.
    std::vector<Control*> pieces = shop->centerpieces();
    EXPECT_EQ(pieces, (std::vector<Control*>{shop->board(), static_cast<Control*>(shop->writing())}));
}

}  // namespace
}  // namespace velloran
