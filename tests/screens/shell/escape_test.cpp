// One meaning of Escape: the topmost thing open takes it, one step per press.
#include <memory>

#include "kit/services/sound.h"
#include "platform/audio/audio_engine.h"
#include "screens/shell/game_menu.h"
#include "screens/shell/main_menu.h"
#include "screens/shell/settings_panel.h"
#include "screens/shell/shell_fixture.h"
#include "screens/shell/splash.h"
#include "screens/shop/shop.h"

namespace velloran {
namespace {

using testing::ShellTest;

class EscapeTest : public ShellTest {
protected:
    Shop* shop = nullptr;
    GameMenu* menu = nullptr;
    SettingsPanel* settings = nullptr;
    int place_menus = 0;
    void SetUp() override {
        ShellTest::SetUp();
        Splash::even_without_a_screen = true;
        shop = new Shop();
        shop->set_skin(neon());
        tree.root()->add_child(shop);
        QObject::connect(shop, &CafePlace::menu_requested, [this] {
            ++place_menus;
            menu->open("Shop", {MenuChoice::main("▶ Back", [] {})}, shop->menu_look());
        });
        menu = GameMenu::make_in(&tree, neon());
        settings = SettingsPanel::make_in(&tree, neon());
        frames(2);
    }
    void TearDown() override {
        Splash::even_without_a_screen = false;
        ShellTest::TearDown();
    }
};

TEST_F(EscapeTest, TheTopmostOpenThingTakesEachPress) {
    // The splash takes the first press (it skips), and nothing else hears it.
    auto* main_menu = new MainMenu();
    main_menu->set_skin(neon());
    tree.root()->add_child(main_menu);
    main_menu->setVisible(false);
    frames(1);
    Splash* splash = Splash::make_in(&tree, main_menu);
    frames(3);
    press(Qt::Key_Escape);
    EXPECT_TRUE(splash->done());
    EXPECT_EQ(place_menus, 0);
    frames(1);

    // The place asks for its menu.
    press(Qt::Key_Escape);
    EXPECT_EQ(place_menus, 1);
    ASSERT_TRUE(menu->is_open());
    // Settings opened over the menu close first, a page at a time.
    settings->open();
    settings->open_sound();
    press(Qt::Key_Escape);
    EXPECT_TRUE(settings->is_open());
    EXPECT_FALSE(settings->sound_open());
    press(Qt::Key_Escape);
    EXPECT_FALSE(settings->is_open());
    EXPECT_TRUE(menu->is_open());
    EXPECT_TRUE(tree.is_paused());
    // Then the menu; the place beneath did not hear any of it.
    press(Qt::Key_Escape);
    EXPECT_FALSE(menu->is_open());
    EXPECT_FALSE(tree.is_paused());
    EXPECT_EQ(place_menus, 1);
    press(Qt::Key_Escape);
    EXPECT_EQ(place_menus, 2);
}

TEST_F(EscapeTest, OverlaysClosingOutOfOrderGiveBackTheRightPause) {
    menu->open("Shop", {MenuChoice::main("▶ Back", [] {})});
    settings->open();
    EXPECT_TRUE(tree.is_paused());
    // The menu closes first while the settings stay: still paused.
    menu->close();
    EXPECT_TRUE(tree.is_paused());
    settings->close();
    EXPECT_FALSE(tree.is_paused());
    // The game was paused by its own hand before: it stays so.
    tree.set_paused(true);
    settings->open();
    menu->open("Shop", {MenuChoice::main("▶ Back", [] {})});
    settings->close();
    menu->close();
    EXPECT_TRUE(tree.is_paused());
}

}  // namespace
}  // namespace velloran
