// The words of the screens a player meets first fit their boxes in both looks
// and both screen sizes: the main menu, My Games, the rules editor, the café
// table and the shop, reached through the main scene as the program opens
// them. The pixel font is drawn at whole multiples of its grid, so a word may
// be larger or smaller than the size its screen asks; the layout check finds
// any that no longer fits.
#include "screens/layout_check.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "platform/controls.h"
#include "records/game_file.h"
#include "screens/my_games/link_box.h"
#include "screens/shell/game_menu.h"
#include "screens/table/info_card.h"

#include "screens/my_games/my_games.h"
#include "screens/shell/main.h"
#include "screens/shell/main_menu.h"
#include "screens/shop/shop.h"
#include "screens/editor/rules_editor.h"
#include "screens/mascot/vad.h"
#include "screens/shell/main_scene_fixture.h"
#include "screens/table/table_harness.h"

namespace velloran::testing {
namespace {

using Size = ScreenChoice;

class WordsFit : public MainSceneTest {
protected:
    int shots = 0;

    // The faults the layout check finds on what shows now, each with where.
    std::vector<std::string> faults(const std::string& where) {
        step(1.0);
        if (const char* d = std::getenv("WORDS_FIT_SHOTS")) window.grab().save(QString::fromStdString(std::string(d) + "/" + where + "_" + std::to_string(++shots) + ".png"));
        std::vector<std::string> out;
        for (const std::string& f : layout_problems(window)) out.push_back(where + ": " + f);
        return out;
    }
};

TEST_F(WordsFit, OnTheScreensAPlayerMeetsFirstInBothLooksAndSizes) {
    const std::string whist = GameLibrary::save(*template_named("Whist"));
    ASSERT_FALSE(whist.empty());
    for (const char* look : {"neon_cafe", "classic"})
        for (const Size& size : LAYOUT_SIZES) {
            SCOPED_TRACE(std::string(look) + " " + size.choice);
            start(look, size);
            // The mascot's greeting is answered first: its bubble is his own
            // to place, the words under it are what this checks.
            if (Vad* vad = main->main_menu()->vad()) vad->quiet();
            std::vector<std::string> all = faults("main menu");
            main->show_my_games();
            for (auto& f : faults("My Games")) all.push_back(f);
            main->open_game(whist);
            for (auto& f : faults("rules editor")) all.push_back(f);
            main->play_game(whist);
            table = main->table();
            ASSERT_NE(table, nullptr);
            for (auto& f : faults("table")) all.push_back(f);
            main->go_to_place("table");
            main->go_to_place("shop");
            for (auto& f : faults("shop")) all.push_back(f);
            std::string text;
            for (const auto& f : all) text += f + "\n";
            EXPECT_TRUE(all.empty()) << text;
            tree.root()->remove_child(main);
            delete main;
            main = nullptr;
            table = nullptr;
            tree.clock().step();
        }
}

// Every button showing under a control, with its rectangle on the scene.
void shown_buttons(QGraphicsItem* item, std::vector<std::pair<StyledButton*, QRectF>>& out) {
    for (QGraphicsItem* child : item->childItems()) {
        if (!child->isVisible()) continue;
        if (auto* b = child->isWidget() ? qobject_cast<StyledButton*>(static_cast<QGraphicsWidget*>(child)) : nullptr)
            out.emplace_back(b, b->mapRectToScene(b->rect()));
        shown_buttons(child, out);
    }
}

// A game's name may run to 200 letters. After it comes in from a file, the
// shelf's note, the café table's info card and the table's menu each show
// it, and each keeps inside the window and clear of the buttons near it.
TEST_F(WordsFit, ALongGameNameKeepsInsideTheShelfsNoteTheInfoCardAndTheMenu) {
    const std::string name =
        "The Longest Game Name Anyone Could Type Into The Box Before The Rules Editor Finally Says Enough Is "
        "Enough And Stops Taking Letters From The Keyboard Of A Very Patient Player Who Wants Ties";
    auto rules = template_named("Whist")->copy();
    rules->game_name = name;
    const std::string file = GameFile::to_text(*rules);
    auto press_key = [&](int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &up);
    };
    for (const char* look : {"neon_cafe", "classic"})
        for (const Size& size : LAYOUT_SIZES) {
            SCOPED_TRACE(std::string(look) + " " + size.choice);
            start(look, size);
            if (Vad* vad = main->main_menu()->vad()) vad->quiet();
            main->show_my_games();
            MyGames* shelf = main->my_games();
            shelf->open_import();
            step(0.5);
            shelf->link_box()->take_file("long.vlgame", file);
            step(0.5);
            ASSERT_TRUE(press(shelf->link_box()->button("Add")));
            EXPECT_EQ(shelf->note()->text(), "Added " + name + " from a file.");
            // The plaque behind the header reaches the note's end.
            step(0.2);
            Control* plaque = shelf->find_child("HeaderPlaque", true);
            ASSERT_NE(plaque, nullptr);
            EXPECT_GE(plaque->mapRectToScene(plaque->rect()).right(),
                      shelf->note()->mapRectToScene(shelf->note()->rect()).right());
            std::vector<std::string> all = faults("My Games");

            const std::string path = GameLibrary::named(name).path;
            ASSERT_FALSE(path.empty());
            main->play_game(path);
            table = main->table();
            ASSERT_NE(table, nullptr);
            for (auto& f : faults("table")) all.push_back(f);
            QRectF card = table->info_card()->mapRectToScene(table->info_card()->rect());
            std::vector<std::pair<StyledButton*, QRectF>> buttons;
            shown_buttons(table, buttons);
            EXPECT_FALSE(buttons.empty());
            for (const auto& [button, box] : buttons)
                EXPECT_FALSE(card.intersects(box)) << "the info card " << card.top() << " to " << card.bottom()
                                                   << " covers " << control_path(button);

            press_key(Qt::Key_Escape);
            step(0.5);
            ASSERT_TRUE(main->menu()->is_open());
            EXPECT_EQ(main->menu()->title_label()->text(), name);
            for (auto& f : faults("table menu")) all.push_back(f);
            std::string text;
            for (const auto& f : all) text += f + "\n";
            EXPECT_TRUE(all.empty()) << text;
            GameLibrary::delete_game(path);
            close_main();
        }
}

}  // namespace
}  // namespace velloran::testing
