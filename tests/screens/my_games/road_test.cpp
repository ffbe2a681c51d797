// The road of a shared game, as a player takes it: a game made and saved,
// its link copied from the shelf, pasted into the import box of another
// player's library, pasted again, changed and pasted as a same-named game,
// exported as a file and the file imported.
#include <QDialog>
#include <QFileDialog>

#include <filesystem>

#include "engine/block_catalog.h"
#include "engine/interview.h"
#include "engine/text_util.h"
#include "my_games_fixture.h"
#include "platform/controls.h"
#include "platform/file_window.h"
#include "screens/editor/rules_editor.h"
#include "screens/shell/game_actions.h"
#include "screens/shell/game_menu.h"
#include "screens/shell/money_pop.h"
#include "screens/shell/settings_panel.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;
using testing::MyGamesTest;

class RoadTest : public MyGamesTest {
protected:
    std::shared_ptr<Ruleset> rules;
    std::string path;
    Control* table = new Control();
    RulesEditor* editor = new RulesEditor();
    GameMenu* menu = nullptr;
    std::unique_ptr<GameActions> actions;

    void SetUp() override {
        MyGamesTest::SetUp();
        editor->set_skin(neon());
        tree.root()->add_child(editor);
        editor->set_full_rect(true);
        tree.root()->add_child(table);
        menu = GameMenu::make_in(&tree, neon());
        GameActions::Shell shell;
        shell.rules = [this] { return rules; };
        shell.game_path = [this] { return path; };
        shell.set_game_path = [this](const std::string& p) { path = p; };
        shell.table = [this] { return table; };
        shell.table_plays = [] { return true; };
        shell.editor = [this] { return editor; };
        shell.save_button = [this] { return editor->save_button; };
        shell.mark_saved = [this] { editor->mark_saved(); };
        shell.save_failed = [this] { editor->save_failed(); };
        shell.main_scene = [this] { return tree.root(); };
        actions = std::make_unique<GameActions>(shell, menu, SettingsPanel::make_in(&tree, neon()));
        actions->set_skin(neon());
        QObject::connect(editor, &RulesEditor::save_requested, editor, [this] { actions->save(); });
    }
    void TearDown() override {
        actions.reset();
        MyGamesTest::TearDown();
    }
    // Another player's machine: a library and ledger of its own.
    void move_to_a_fresh_folder(const std::string& name) {
        std::string home = dir + "/" + name;
        GameLibrary::folder_override = home + "/games";
        Collection::path = home + "/collection.cfg";
        games->refresh();
        frames(2);
    }
    void choose_file(const std::string& file) {
        press_on(box_button("ChooseFile"));
        auto* window = dynamic_cast<FileWindow*>(box()->find_child(GameExport::WINDOW_NAME));
        ASSERT_NE(window, nullptr);
        window->dialog()->selectFile(QString::fromStdString(file));
        static_cast<QDialog*>(window->dialog())->accept();
        frames(2);
    }
};

TEST_F(RoadTest, AGameTravelsByLinkAndByFile) {
    // Made from the interview's answers, opened in the editor, saved there.
    rules = Interview::build({}, "Lantern Whist");
    ASSERT_TRUE(rules->problems().empty());
    editor->edit(rules, false);
    frames(3);
    press_on(editor->save_button);
    ASSERT_NE(path, "");
    EXPECT_EQ(editor->save_button->Button::text(), RulesEditor::SAVED_CAPTION);
    int64_t after_save = Collection::points();
    EXPECT_GE(after_save, 10);
    ASSERT_EQ(tree.layer(MoneyPop::DEPTH)->children().size(), 1u);
    ASSERT_TRUE(actions->save());
    EXPECT_EQ(Collection::points(), after_save);  // saving pays once a day

    editor->setVisible(false);
    show();
    StyledPanel* card = games->card_of(path);
    ASSERT_NE(card, nullptr);
    press_on(MyGames::button_on(card, "Copy link"));
    std::string link = LinkBox::clipboard();
    ASSERT_EQ(link, ShareLink::encode(*rules).link);

    // Pasted on another player's machine: the box reads the clipboard at once.
    move_to_a_fresh_folder("friend");
    EXPECT_TRUE(games->cards().empty());
    press_on(games->import_half());
    EXPECT_EQ(box()->state(), LinkBox::State::NEW);
    EXPECT_EQ(box()->status()->text(),
              "✓ Lantern Whist  ·  " + text::counted(int(rules->all_blocks().size()), "rule") + ". Ready to add.");
    press_on(box_button("Add"));
    auto listed = GameLibrary::games();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].fingerprint, rules->fingerprint());
    EXPECT_EQ(Collection::points(), 15);
    EXPECT_EQ(games->note()->text(), "Added Lantern Whist from a link.");

    // The same link again: already there.
    press_on(games->import_half());
    EXPECT_EQ(box()->state(), LinkBox::State::SAME_GAME);
    EXPECT_EQ(box()->status()->text(), "You already have this game: Lantern Whist.");
    press_on(box_button("Cancel"));

    // The maker changes the game and sends it again, under the same name.
    auto changed = rules->copy();
    changed->winning.push_back(BlockCatalog::make_finished("HighLowBlock"));
    std::string second = ShareLink::encode(*changed).link;
    ASSERT_FALSE(second.empty());
    set_clipboard_text(second);
    press_on(games->import_half());
    ASSERT_EQ(box()->state(), LinkBox::State::SAME_NAME);
    press_on(box_button("KeepBoth"));
    EXPECT_EQ(games->note()->text(), "Added Lantern Whist (2) from a link.");
    EXPECT_EQ(GameLibrary::games().size(), 2u);
    press_on(games->import_half());
    ASSERT_EQ(box()->state(), LinkBox::State::SAME_NAME);
    std::string mine = box()->found().path;
    press_on(box_button("Replace"));
    press_on(box_button("Replace"));
    EXPECT_EQ(games->note()->text(), "Replaced your Lantern Whist with the one from the link.");
    EXPECT_EQ(GameLibrary::load_game(mine)->fingerprint(), changed->fingerprint());
    EXPECT_EQ(GameLibrary::games().size(), 2u);
    // The changed rules paid when they first came, and not again.
    EXPECT_EQ(Collection::points(), 15 + 15);

    // Exported as a file from the table's menu...
    rules = GameLibrary::load_game(mine);
    path = mine;
    actions->open_current_game_menu();
    run(0.3);
    actions->export_current_game();
    FileWindow* window = dynamic_cast<FileWindow*>(tree.root()->find_child(GameExport::WINDOW_NAME));
    ASSERT_NE(window, nullptr);
    window->choose(dir + "/Lantern Whist.vlgame");
    EXPECT_EQ(menu->note_label()->text(), "Saved as Lantern Whist.vlgame.");
    menu->close();

    // ...and the file chosen in a third library.
    move_to_a_fresh_folder("cousin");
    press_on(games->import_half());
    choose_file(dir + "/Lantern Whist.vlgame");
    EXPECT_EQ(box()->from_file(), "Lantern Whist.vlgame");
    ASSERT_EQ(box()->state(), LinkBox::State::NEW);
    press_on(box_button("Add"));
    EXPECT_EQ(games->note()->text(), "Added Lantern Whist from a file.");
    ASSERT_EQ(GameLibrary::games().size(), 1u);
    EXPECT_EQ(GameLibrary::games()[0].fingerprint, changed->fingerprint());
}

}  // namespace
}  // namespace velloran
