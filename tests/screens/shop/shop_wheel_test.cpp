// The shop's menu under the wheel, reached through the main scene at both
// screen sizes and in both looks: each notch moves the tiles as far as the
// wheel moves any other list, though the menu is drawn scaled on its board,
// and turning on brings the last item into sight.
#include "screens/shell/main_menu.h"
#include "screens/shell/main_scene_fixture.h"
#include "screens/shop/menu_scroll.h"
#include "screens/shop/shop.h"

namespace velloran::testing {
namespace {

class ShopWheel : public MainSceneTest {
protected:
    void notch(QPoint at) {
        send_wheel(window, at);
        step(0.1);
    }
};

TEST_F(ShopWheel, ANotchMovesTheMenuAsFarAsAnyListAndTheLastItemComesIntoSight) {
    for (const char* look : {"neon_cafe", "classic"})
        for (const ScreenChoice& size : LAYOUT_SIZES) {
            SCOPED_TRACE(std::string(look) + " " + size.choice);
            start(look, size);
            if (Vad* vad = main->main_menu()->vad()) vad->quiet();
            main->go_to_place("shop");
            step(1.0);
            Shop* shop = main->shop();
            ASSERT_NE(shop, nullptr);
            MenuScroll* menu = shop->menu();
            ASSERT_TRUE(menu && menu->isVisible());
            ASSERT_GT(menu->most_scroll(), 0);
            const QRectF seen = menu->mapRectToScene(menu->rect());
            const QPoint over = window.mapFromScene(seen.center());
            // The tile drawn highest in the menu, and the lowest.
            ShopTile* first = nullptr;
            ShopTile* last = nullptr;
            for (const auto& [id, t] : shop->tiles()) {
                if (!t->isVisible()) continue;
                double y = t->mapRectToScene(t->rect()).top();
                if (!first || y < first->mapRectToScene(first->rect()).top()) first = t;
                if (!last || y >= last->mapRectToScene(last->rect()).top()) last = t;
            }
            ASSERT_TRUE(first && last && first != last);
            const double before = first->mapRectToScene(first->rect()).top();
            notch(over);
            const double moved = before - first->mapRectToScene(first->rect()).top();
            EXPECT_NEAR(moved, MenuScroll::WHEEL_STEP, 1.0) << "a notch moved the tiles " << moved << " px";
            int notches = 1;
            while (menu->scroll_value() < menu->most_scroll() && notches < 1000) {
                notch(over);
                ++notches;
            }
            QRectF end = last->mapRectToScene(last->rect());
            EXPECT_TRUE(seen.adjusted(-1, -1, 1, 1).contains(end))
                << "the last tile at " << end.top() << " to " << end.bottom() << ", the menu shows " << seen.top()
                << " to " << seen.bottom();
            EXPECT_TRUE(layout_clean(window));
            close_main();
        }
}

}  // namespace
}  // namespace velloran::testing
