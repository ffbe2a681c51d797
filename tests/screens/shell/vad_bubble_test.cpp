// The mascot's bubble as a new player meets it: the main menu's first hello
// and, after a click on New game, the start page's meeting, in both looks at
// the normal and the "Bigger" size. His whole text lies above his buttons,
// every button (Hush too) lies in the bubble, the bubble in the window, and
// the layout check finds nothing wrong with any of his parts.
#include <QApplication>

#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "platform/controls.h"
#include "screens/editor/editor_fixture.h"
#include "screens/editor/rules_editor.h"
#include "screens/layout_check.h"
#include "screens/shell/main_fixture.h"
#include "records/game_upgrades.h"
#include "screens/mascot/vad_lines.h"
#include "screens/shell/game_menu.h"
#include "screens/shell/main_menu.h"

namespace velloran {
namespace {

using testing::MainTest;

class VadBubble : public MainTest {
protected:
    // The faults of the bubble that shows now, each with where.
    std::vector<std::string> faults(Vad* vad, const std::string& where) {
        std::vector<std::string> out;
        auto fault = [&](const std::string& f) { out.push_back(where + ": " + f); };
        if (!vad || !vad->is_talking()) {
            fault("he is not talking");
            return out;
        }
        QRectF window_area = vad->mapRectFromScene(QRectF(QPointF(0, 0), tree.visible_area()));
        QRectF bubble = vad->bubble()->mapRectToItem(vad, vad->bubble()->rect());
        Control* text = vad->bubble()->find_child("Text");
        QRectF words = text->mapRectToItem(vad, text->rect());
        if (!window_area.contains(bubble)) fault("the bubble leaves the window");
        if (!bubble.contains(words)) fault("the text leaves the bubble");
        for (StyledButton* b : vad->bubble_buttons()) {
            QRectF r = b->mapRectToItem(vad, b->rect());
            if (!bubble.contains(r)) fault(b->Button::text() + " leaves the bubble");
            if (words.intersects(r)) fault(b->Button::text() + " covers the text");
        }
        // The layout check's findings about the bubble's own parts (the first
        // control a finding names); where the host lets him stand over its
        // controls is the host's to arrange.
        std::string own = "'" + testing::control_path(vad->bubble());
        for (const std::string& f : testing::layout_problems(window)) {
            size_t first = f.find('\'');
            if (first != std::string::npos && f.compare(first, own.size(), own) == 0) fault(f);
        }
        return out;
    }
};

TEST_F(VadBubble, TheFirstHelloAndTheMeetingShowWholeInBothLooksAndSizes) {
    std::vector<std::string> all;
    for (const char* look : {"neon_cafe", "classic"})
        for (const testing::ScreenChoice& size : testing::LAYOUT_SIZES) {
            std::string where = std::string(look) + " " + size.choice;
            VelloranSettings::set_setting(VelloranSettings::SCREEN_SIZE, size.choice);
            window.resize(size.window);
            QApplication::processEvents();
            Vad::memory_path = testing::fresh_dir("vad") + "/vad.cfg";  // a new player
            start(TableSkin::load_look(look));
            past_the_splash();
            run(1.0);
            Vad* greeter = main->main_menu()->vad();
            for (auto& f : faults(greeter, where + ", main menu")) all.push_back(f);
            ASSERT_NE(greeter, nullptr);
            EXPECT_EQ(greeter->bubble_text(), "¡Oye! Over here! Pick New game and we'll make a card game together.");

            Control* new_game = main->main_menu()->find_child("NewGame", true);
            ASSERT_NE(new_game, nullptr);
            click_on(new_game);
            run(1.0);
            ASSERT_NE(main->editor(), nullptr);
            ASSERT_TRUE(main->editor()->isVisible());
            auto* vad = dynamic_cast<Vad*>(main->editor()->find_child("Vad"));
            ASSERT_NE(vad, nullptr);
            EXPECT_EQ(vad->bubble_text(), VadLines::MEETING[0].text + "\n\n" +
                                              "Will you teach me trick-taking games? I'll take notes.");
            for (auto& f : faults(vad, where + ", start page")) all.push_back(f);

            close_main();
        }
    std::string text;
    for (const auto& f : all) text += f + "\n";
    EXPECT_TRUE(all.empty()) << text;
}

}  // namespace
}  // namespace velloran

namespace velloran {
namespace {

// On the main menu, whatever hello he gives (the first one, what's new with
// its two buttons, an everyday one), his bubble lies over none of the menu's
// buttons and the layout check finds nothing, in both looks at both sizes.
TEST_F(VadBubble, OnTheMainMenuHisBubbleLeavesEveryButtonFree) {
    std::string version = GameUpgrades::app_version();
    std::vector<std::string> all;
    for (const char* look : {"neon_cafe", "classic"})
        for (const testing::ScreenChoice& size : testing::LAYOUT_SIZES) {
            std::string where = std::string(look) + " " + size.choice;
            VelloranSettings::set_setting(VelloranSettings::SCREEN_SIZE, size.choice);
            window.resize(size.window);
            QApplication::processEvents();
            Vad::memory_path = testing::fresh_dir("vad") + "/vad.cfg";
            start(TableSkin::load_look(look));
            past_the_splash();
            run(1.0);
            MainMenu* menu = main->main_menu();
            Vad* vad = menu->vad();
            ASSERT_NE(vad, nullptr);
            struct Speech {
                const char* what;
                VadLine line;
                std::vector<VadChoice> choices;
            };
            std::vector<Speech> speeches{
                {"the first hello", VadLines::FIRST_HELLO, {}},
                {"what's new", MainMenu::whats_new_line(version),
                 {{VadLines::WHATS_NEW_SHOW, [] {}}, {VadLines::WHATS_NEW_LATER, [] {}}}}};
            for (const VadLine& l : VadLines::HELLOS) speeches.push_back({"a hello", l, {}});
            for (const Speech& s : speeches) {
                vad->mention(s.line, s.choices);
                run(1.0);
                std::string at = where + ", " + s.what;
                QRectF bubble = vad->bubble()->mapRectToScene(vad->bubble()->rect());
                for (StyledButton* b : menu->button_list())
                    if (bubble.intersects(b->mapRectToScene(b->rect())))
                        all.push_back(at + ": the bubble lies over " + b->name());
                for (const std::string& f : testing::layout_problems(window)) all.push_back(at + ": " + f);
            }
            close_main();
        }
    std::string text;
    for (const auto& f : all) text += f + "\n";
    EXPECT_TRUE(all.empty()) << text;
}

}  // namespace
}  // namespace velloran

namespace velloran {
namespace {

// The main menu's mascot asks a new player for a first game. What the player
// then does in the editor (meets him, turns him down, saves a game) is known
// to the main menu when he comes back in the same run: no stale invitation
// to make a first game, and a mascot hushed in the editor is hushed here too.
TEST_F(VadBubble, BackOnTheMainMenuHeKnowsWhatHappenedInTheEditor) {
    const std::string first_hello = "¡Oye! Over here! Pick New game and we'll make a card game together.";
    struct Case {
        const char* what;
        const char* answer;  // to the meeting, "" for none
        bool saves;
        bool hushed;
    };
    for (const Case& c : {Case{"met him", "Sure", false, false}, Case{"turned him down", "Not now", false, true},
                          Case{"saved a game without answering", "", true, false}}) {
        SCOPED_TRACE(c.what);
        Vad::memory_path = testing::fresh_dir("vad") + "/vad.cfg";
        GameLibrary::folder_override = testing::fresh_dir("games");
        start(neon());
        past_the_splash();
        run(1.0);
        Vad* greeter = main->main_menu()->vad();
        ASSERT_NE(greeter, nullptr);
        ASSERT_EQ(greeter->bubble_text(), first_hello);

        click_on(main->main_menu()->find_child("NewGame", true));
        run(1.0);
        RulesEditor* editor = main->editor();
        ASSERT_TRUE(editor && editor->isVisible());
        auto* host = dynamic_cast<Vad*>(editor->find_child("Vad"));
        ASSERT_NE(host, nullptr);
        if (*c.answer) {
            StyledButton* answer = testing::EditorTest::find_button(host->bubble(), c.answer);
            ASSERT_NE(answer, nullptr);
            click_on(answer);
            run(1.0);
        }
        if (c.saves) {
            click_on(editor->find_child("BlankGame", true));
            run(1.0);
            click_on(editor->save_button);
            run(1.0);
            ASSERT_FALSE(GameLibrary::games().empty());
        }

        press(Qt::Key_Escape);
        run(0.5);
        StyledButton* back = nullptr;
        for (StyledButton* b : main->menu()->buttons())
            if (b->Button::text() == "◀ Main menu") back = b;
        ASSERT_NE(back, nullptr);
        click_on(back);
        run(1.0);
        ASSERT_TRUE(main->main_menu()->isVisible());
        EXPECT_NE(greeter->bubble_text(), first_hello);
        EXPECT_EQ(greeter->hushed(), c.hushed);
        EXPECT_TRUE(testing::layout_clean(window));

        close_main();
    }
}

}  // namespace
}  // namespace velloran
