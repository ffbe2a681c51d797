// The café's places pass the layout check as a player reaches them through
// the main scene, in both looks and at both screen sizes: the main menu with
// the mascot's hello, My Games with its import box and a game's details, every
// settings page, the shop, the wall and its two close-ups, the bare table and
// "Your desk". No pressable control is covered and no text leaves its box or
// the window.
#include "screens/layout_check.h"

#include "base/config_file.h"
#include "records/collection.h"
#include "screens/desk/desk_panel.h"
#include "screens/my_games/link_box.h"
#include "screens/my_games/my_games.h"
#include "screens/shell/game_actions.h"
#include "screens/shell/main.h"
#include "screens/shell/main_menu.h"
#include "screens/shell/settings_panel.h"
#include "screens/shell/main_scene_fixture.h"
#include "screens/table/table_harness.h"
#include "screens/wall/wall.h"

namespace velloran::testing {
namespace {

using Size = ScreenChoice;

class PlacesLayout : public MainSceneTest {
protected:
    std::vector<std::string> all;

    void SetUp() override {
        MainSceneTest::SetUp();
        // A player who owns homes and pets for both looks, and some trophies.
        ConfigRecord owned;
        for (const auto& [id, n] : std::map<std::string, int64_t>{
                 {"cat-tree", 3}, {"cat", 2}, {"dog-bed", 3}, {"dog", 2}, {"candle", 1}, {"mug", 1}})
            owned.set(id, n);
        ConfigList rows;
        for (const char* id : {"first-win", "called-it"}) {
            ConfigRecord row;
            row.set("id", std::string(id));
            row.set("when", std::string("2024-03-01"));
            rows.push_back(row);
        }
        ConfigFile file;
        file.set_value(Collection::SECTION, "counts", owned);
        file.set_value(Collection::SECTION, "trophies", rows);
        file.set_value(Collection::SECTION, "points", int64_t(900));
        ASSERT_TRUE(file.save(Collection::ledger_path()));
    }
    // Adds the faults the layout check finds on what shows now, each with where.
    void check(const std::string& where) {
        step(1.0);
        if (const char* d = std::getenv("PLACES_SHOTS"))
            window.grab().save(QString::fromStdString(std::string(d) + "/" + where + ".png"));
        for (const std::string& f : layout_problems(window)) all.push_back(where + ": " + f);
    }
};

TEST_F(PlacesLayout, EveryPlaceInBothLooksAndSizes) {
    const std::string whist = GameLibrary::save(*template_named("Whist"));
    ASSERT_FALSE(whist.empty());
    for (const char* look : {"neon_cafe", "classic"})
        for (const Size& size : LAYOUT_SIZES) {
            const std::string at = std::string(look) + "_" + size.choice + " ";
            SCOPED_TRACE(at);
            start(look, size);
            check(at + "main menu");
            main->show_my_games();
            MyGames* shelf = main->my_games();
            check(at + "my games");
            shelf->open_import();
            check(at + "my games import box");
            shelf->link_box()->close();
            step(0.5);
            ASSERT_FALSE(GameLibrary::games().empty());
            shelf->open_details(GameLibrary::games().front(), QColor(0x55, 0x88, 0xcc));
            check(at + "my games details");
            shelf->close_details();
            main->show_main_menu();
            step(0.5);
            main->open_settings();
            SettingsPanel* settings = main->settings();
            ASSERT_NE(settings, nullptr);
            check(at + "settings");
            struct Page {
                const char* name;
                void (SettingsPanel::*open)();
                void (SettingsPanel::*close)();
            };
            for (const Page& page : {Page{"sound", &SettingsPanel::open_sound, &SettingsPanel::close_sound},
                                     Page{"face", &SettingsPanel::open_face, &SettingsPanel::close_face},
                                     Page{"colors", &SettingsPanel::open_colors, &SettingsPanel::close_colors},
                                     Page{"look", &SettingsPanel::open_look, &SettingsPanel::close_look},
                                     Page{"about", &SettingsPanel::open_about, &SettingsPanel::close_about}}) {
                (settings->*page.open)();
                check(at + "settings " + page.name);
                (settings->*page.close)();
                step(0.5);
            }
            settings->close();
            step(0.5);
            main->go_to_place("shop");
            check(at + "shop");
            main->go_to_place("wall");
            check(at + "wall");
            main->wall()->open_board();
            check(at + "wall board");
            main->wall()->close_close_up();
            main->wall()->open_case();
            check(at + "wall case");
            main->wall()->close_close_up();
            main->go_to_place("table");
            check(at + "bare table");
            main->actions()->open_desk();
            ASSERT_NE(main->desk(), nullptr);
            check(at + "your desk");
            main->desk()->close();
            step(0.5);
            tree.root()->remove_child(main);
            delete main;
            main = nullptr;
            tree.clock().step();
        }
    std::string text;
    for (const auto& f : all) text += f + "\n";
    EXPECT_TRUE(all.empty()) << text;
}

}  // namespace
}  // namespace velloran::testing
