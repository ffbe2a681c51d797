// The words of the screens a player meets first fit their boxes in both looks
// and both screen sizes: the main menu, My Games, the rules editor, the café
// table and the shop, reached through the main scene as the program opens
// them. The pixel font is drawn at whole multiples of its grid, so a word may
// be larger or smaller than the size its screen asks; the layout check finds
// any that no longer fits.
#include "screens/layout_check.h"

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

}  // namespace
}  // namespace velloran::testing
