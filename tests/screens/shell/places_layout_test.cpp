// The café's places pass the layout check as a player reaches them through
// the main scene, in both looks and at both screen sizes: the main menu with
// the mascot's hello, My Games with its import box and a game's details, every
// settings page, the shop, the wall and its two close-ups, the bare table and
// "Your desk". No pressable control is covered and no text leaves its box or
// the window.
#include "screens/layout_check.h"

#include <filesystem>

#include "base/config_file.h"
#include "base/settings.h"
#include "kit/look/room_dressing.h"
#include "screens/desk/bare_table.h"
#include "screens/desk/cabinet.h"
#include "screens/desk/cabinet_view.h"
#include "screens/desk/desk_things.h"
#include "screens/shell/cafe_view.h"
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
            close_main();
        }
    std::string text;
    for (const auto& f : all) text += f + "\n";
    EXPECT_TRUE(all.empty()) << text;
}

// A candle bought in the shop waits in the cabinet. Let go where it can't
// stand, it goes back; when no spot of the table would take it (at 1280x720
// the Neon Café's starting things and the table's controls leave none), the
// cabinet says what to do, and once the mug is put away the candle stands
// where the mug stood. Where a spot is left, nothing is said.
TEST_F(PlacesLayout, AThingWithNoRoomOnTheTableSaysSoAndStandsOnceRoomIsMade) {
    struct Case {
        Size size;
        bool room_left;
    };
    for (const Case& c : {Case{LAYOUT_SIZES[0], false}, Case{LAYOUT_SIZES[1], true}}) {
        SCOPED_TRACE(c.size.choice);
        // Every size starts from the starting desk.
        std::filesystem::remove(VelloranSettings::file_path());
        VelloranSettings::set_setting(VelloranSettings::MOTION, false);
        start("neon_cafe", c.size);
        main->go_to_place("table");
        step(1.0);
        CabinetView* cabinet = main->bare_table()->cabinet();
        ASSERT_NE(cabinet, nullptr);
        const QSizeF screen = main->size();
        auto point_of = [&](Control* ctl, QPointF local) { return window.mapFromScene(ctl->mapToScene(local)); };
        auto drag = [&](QPoint from, QPoint to) {
            send_mouse(window, QEvent::MouseMove, from);
            send_mouse(window, QEvent::MouseButtonPress, from);
            send_mouse(window, QEvent::MouseMove, from + QPoint(16, 4));
            send_mouse(window, QEvent::MouseMove, to);
            send_mouse(window, QEvent::MouseButtonRelease, to);
            step(0.2);
        };
        auto candle_from_shelf = [&] {
            PictureBox* shelf = cabinet->thing("candle");
            return shelf ? point_of(shelf, shelf->rect().center()) : QPoint();
        };
        auto candle_out = [&] {
            const auto out = Cabinet::out_ids("neon_cafe");
            return std::find(out.begin(), out.end(), "candle") != out.end();
        };
        // Lets the candle go over the table's sides, row by row, until it stands.
        auto lands_somewhere = [&] {
            for (double fy = 0.45; fy < 0.99; fy += 0.05)
                for (double fx = 0.01; fx < 0.99; fx += 0.035) {
                    if (fx > 0.25 && fx < 0.75) continue;  // the cabinet
                    drag(candle_from_shelf(), window.mapFromScene(QPointF(screen.width() * fx, screen.height() * fy)));
                    if (candle_out()) return true;
                }
            return false;
        };
        Control* props = RoomDressing::props_layer(main->cafe()->picture());
        ASSERT_NE(props, nullptr);
        auto* mug = qobject_cast<PictureBox*>(props->find_child("mug"));
        ASSERT_NE(mug, nullptr);
        const QPoint mug_at = point_of(props, DeskThings::box_of(mug).center());

        // Up on the wall, where nothing stands.
        ASSERT_FALSE(candle_from_shelf().isNull());
        drag(candle_from_shelf(), window.mapFromScene(QPointF(screen.width() * 0.1, screen.height() * 0.2)));
        step(0.8);
        EXPECT_FALSE(candle_out());
        EXPECT_EQ(cabinet->kinds(), std::vector<std::string>{"candle"});
        EXPECT_EQ(cabinet->line()->isVisible(), !c.room_left);
        if (!c.room_left) {
            EXPECT_EQ(cabinet->line()->text(), "No room left on your table. Put something in the cabinet first.");
        }
        check(std::string(c.size.choice) + " let go on the wall: ");
        EXPECT_EQ(lands_somewhere(), c.room_left);

        if (!c.room_left) {
            // The mug goes into the cabinet; the candle takes its place.
            drag(mug_at, point_of(cabinet, cabinet->rect().center()));
            const auto out = Cabinet::out_ids("neon_cafe");
            EXPECT_EQ(std::find(out.begin(), out.end(), "mug"), out.end());
            drag(candle_from_shelf(), mug_at);
            EXPECT_TRUE(candle_out());
        }
        Control* props_now = RoomDressing::props_layer(main->cafe()->picture());
        ASSERT_NE(props_now, nullptr);
        EXPECT_NE(props_now->find_child("candle"), nullptr);
        check(std::string(c.size.choice) + " candle out: ");
        close_main();
    }
    std::string text;
    for (const auto& f : all) text += f + "\n";
    EXPECT_TRUE(all.empty()) << text;
}

}  // namespace
}  // namespace velloran::testing
