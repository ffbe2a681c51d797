#include <QDialog>
#include <QFileDialog>

#include <filesystem>

#include "base/play_only.h"
#include "base/rng.h"
#include "engine/ruleset.h"
#include "kit/dress/dress_button.h"
#include "kit/cafe/game_export.h"
#include "kit/cafe/trophies.h"
#include "platform/controls.h"
#include "platform/file_window.h"
#include "platform/system.h"
#include "base/file_write.h"
#include "records/game_file.h"
#include "records/share_link.h"
#include "screens/my_games/link_box.h"
#include "kit/look/room_dressing.h"
#include "screens/desk/desk.h"
#include "screens/desk/desk_panel.h"
#include "screens/shell/cafe_place.h"
#include "screens/shell/game_actions.h"
#include "screens/shell/game_menu.h"
#include "screens/shell/money_pop.h"
#include "screens/shell/settings_panel.h"
#include "screens/shell/shell_fixture.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::ShellTest;

// Main as the actions see it: its ruleset and path, a table with a feed, an
// editor with a save button, and the routes it was asked to take.
class GameActionsTest : public ShellTest {
protected:
    std::shared_ptr<Ruleset> rules;
    // Empty means the game has no saved copy yet. GameActions writes it through set_game_path, so
    // a change here shows that a save or an adoption happened.
    std::string path;
    Control* table = nullptr;
    bool plays = true;
    CafePicture* cafe = new CafePicture();
    std::vector<std::string> feed;
    // One entry for each screen change, restart, edit or saved mark asked of the shell, in call
    // order. Nothing really changes screen, so a test can go on pressing after a route is taken.
    std::vector<std::string> routes;
    Control* editor = new Control();
    StyledButton* save_button = new StyledButton("Save");
    GameMenu* menu = nullptr;
    SettingsPanel* settings = nullptr;
    std::unique_ptr<GameActions> actions;

    // The base SetUp comes first because the tree and the folder used below are its own. The menu,
    // the settings and the save button must exist before GameActions is made from them at the end.
    void SetUp() override {
        ShellTest::SetUp();
        GameExport::start_folder = dir;
        // With native windows off, the export window is a FileWindow inside the tree, where
        // export_window() can find it by name.
        GameExport::native_windows = false;
        // Emptied so that a link found on the clipboard later can only have been put there by the
        // test itself.
        set_clipboard_text("");
        for (const auto& t : GameLibrary::templates())
            if (t->game_name == "Hearts") rules = t->copy();
        ASSERT_TRUE(rules);
        tree.root()->add_child(editor);
        editor->set_full_rect(true);
        editor->add_child(save_button);
        // The button needs a real place because the money pop-up is measured against it: 1100 plus
        // half of 120 puts its centre at x 1160 in the editor.
        save_button->set_position(QPointF(1100, 640));
        save_button->set_size(QSizeF(120, 40));
        table = new Control();
        tree.root()->add_child(table);
        table->add_child(cafe);
        cafe->set_full_rect(true);
        neon()->dress_room(cafe, "table");
        menu = GameMenu::make_in(&tree, neon());
        settings = SettingsPanel::make_in(&tree, neon());
        GameActions::Shell shell;
        // The lambdas capture the fixture, not the values, so a test may swap the rules, the path,
        // the table or the plays flag at any time and the next call sees it.
        shell.rules = [this] { return rules; };
        shell.game_path = [this] { return path; };
        shell.set_game_path = [this](const std::string& p) { path = p; };
        shell.table = [this] { return table; };
        shell.table_plays = [this] { return plays; };
        shell.feed_money = [this](const std::string& line) { feed.push_back(line); };
        shell.restart_game = [this] { routes.push_back("restart"); };
        shell.editor = [this] { return editor; };
        shell.save_button = [this] { return save_button; };
        shell.mark_saved = [this] { routes.push_back("marked saved"); };
        shell.leave_for_my_games = [this] { routes.push_back("leave for my games"); };
        shell.leave_for_main_menu = [this] { routes.push_back("leave for main menu"); };
        shell.back_to_editor = [this] { routes.push_back("back to editor"); };
        shell.show_my_games = [this] { routes.push_back("my games"); };
        shell.show_main_menu = [this] { routes.push_back("main menu"); };
        shell.edit = [this](std::shared_ptr<Ruleset> r, const std::string& p) {
            routes.push_back("edit " + r->game_name + " at \"" + p + "\"");
        };
        shell.cafe_picture = [this] { return cafe; };
        shell.main_scene = [this] { return tree.root(); };
        actions = std::make_unique<GameActions>(shell, menu, settings);
        actions->set_skin(neon());
        frames(2);
    }
    // The switches are statics that outlive the fixture, so they are put back here even when a
    // test stopped halfway. The actions go before the base tears down, since they were given the
    // menu and the settings that live in its tree.
    void TearDown() override {
        write_fault_for_checks = WriteStep::NONE;
        no_clipboard_for_checks = false;
        GameExport::start_folder.clear();
        GameExport::native_windows = true;
        actions.reset();
        ShellTest::TearDown();
    }

    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        // The suffix puts the disabled state into the same string as the words, so one comparison
        // of the list covers order, wording and greying. The qualified call asks for Button's
        // text() whatever StyledButton declares under that name.
        for (StyledButton* b : menu->buttons()) out.push_back(b->Button::text() + (b->is_disabled() ? " (greyed)" : ""));
        return out;
    }
    // Matches the whole text, without the greyed suffix that entries() adds, and gives null when
    // no button has these words.
    StyledButton* entry(const std::string& words) const {
        for (StyledButton* b : menu->buttons())
            if (b->Button::text() == words) return b;
        return nullptr;
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after a
    // missing entry still run and may fail as well.
    void choose(const std::string& words) {
        run(0.3);
        StyledButton* b = entry(words);
        ASSERT_NE(b, nullptr) << words;
        click_on(b);
        frames(2);
    }
    // A hidden label counts as no note, whatever text it still holds. Visibility is asked relative
    // to the menu's box, so what lies above the box plays no part.
    std::string note() const { return menu->note_label()->isVisibleTo(menu->box()) ? menu->note_label()->text() : ""; }
    FileWindow* export_window() const {
        return dynamic_cast<FileWindow*>(tree.root()->find_child(GameExport::WINDOW_NAME));
    }
};

TEST_F(GameActionsTest, EachMenuOffersWhatItsScreenAllows) {
    // A look whose table has nothing to arrange offers no desk.
    ASSERT_TRUE(Desk::can_arrange(*neon()));
    // A copy of the skin, so clearing its areas leaves the shared neon look as it was for the
    // rounds that do offer a desk.
    auto bare = std::make_shared<TableSkin>(*neon());
    bare->areas.clear();
    struct Case {
        bool plays;
        bool desk;
        bool play_only;
        std::vector<std::string> entries;
    };
    // Between them the rows separate the three flags: plays swaps "Edit rules" for "Current Game",
    // desk adds "Your desk", and play_only leaves the list alone but changes the route out, which
    // is checked in the loop.
    const Case cases[] = {
        {true, false, false, {"▶ Keep playing", "↺ Restart game", "Current Game", "⚙ Settings", "◀ My Games", "◀ Main menu"}},
        {false, true, false, {"▶ Keep playing", "↺ Restart game", "⚙ Settings", "Your desk", "✎ Edit rules", "◀ My Games", "◀ Main menu"}},
        {true, true, true, {"▶ Keep playing", "↺ Restart game", "Current Game", "⚙ Settings", "Your desk", "◀ My Games", "◀ Main menu"}},
    };
    for (const Case& c : cases) {
        plays = c.plays;
        actions->set_skin(c.desk ? neon() : std::shared_ptr<const TableSkin>(bare));
        // Lives for one round of the loop, so opening the menu and pressing its entry both happen
        // under the same build.
        PlayOnly::ForChecks build(PlayOnly::Build{c.play_only, false, c.play_only ? "Web" : "Linux"});
        actions->open_table_menu();
        EXPECT_EQ(menu->title_label()->text(), "Hearts");
        EXPECT_EQ(entries(), c.entries);
        choose("◀ Main menu");
        EXPECT_EQ(routes.back(), c.play_only ? "main menu" : "leave for main menu");
        // Routes pile up over the rounds, so they are read from the end. The full build goes back
        // to the editor first and only then asks to leave; the play-only build goes straight to
        // the main menu.
        if (!c.play_only) { EXPECT_EQ(routes[routes.size() - 2], "back to editor"); }
    }
    // Restart acts on its second press only.
    actions->open_table_menu();
    choose("↺ Restart game");
    EXPECT_TRUE(menu->is_open());
    routes.clear();
    // Taken by position, just below "Keep playing", so the second press does not depend on what
    // the button says after the first.
    click_on(menu->buttons()[1]);
    EXPECT_EQ(routes, std::vector<std::string>{"restart"});

    actions->open_editor_menu();
    EXPECT_EQ(entries(), (std::vector<std::string>{"▶ Keep editing", "⚙ Settings", "◀ My Games", "◀ Main menu"}));
    choose("◀ My Games");
    EXPECT_EQ(routes.back(), "leave for my games");
    actions->open_my_games_menu();
    EXPECT_EQ(menu->title_label()->text(), "My Games");
    EXPECT_EQ(entries(), (std::vector<std::string>{"▶ Back", "⚙ Settings", "◀ Main menu"}));
    choose("◀ Main menu");
    EXPECT_EQ(routes.back(), "main menu");
    auto* place = new CafePlace("Shop", "shop", "shop", "The Shop");
    tree.root()->add_child(place);
    actions->open_place_menu(place);
    EXPECT_EQ(menu->title_label()->text(), "The Shop");
    EXPECT_EQ(entries(), (std::vector<std::string>{"▶ Back", "⚙ Settings", "◀ Main menu"}));
}

TEST_F(GameActionsTest, SettingsOpenedFromAMenuBringThatMenuBackOnce) {
    actions->open_table_menu();
    choose("⚙ Settings");
    EXPECT_TRUE(settings->is_open());
    EXPECT_FALSE(menu->is_open());
    settings->close();
    frames(1);
    EXPECT_TRUE(menu->is_open());
    EXPECT_EQ(menu->title_label()->text(), "Hearts");
    // Closed by hand first, so the last check can tell whether closing the settings opened it
    // again. Opened directly this time, the settings must not remember the menu they returned to
    // before.
    menu->close();
    actions->open_settings();
    settings->close();
    frames(1);
    EXPECT_FALSE(menu->is_open());
}

TEST_F(GameActionsTest, AddingSavesUnderAFreeNameAndTheMenuSaysSo) {
    // A different game takes the name "Hearts" first, which is what forces the number: the game
    // being added has to become "Hearts (2)" instead of replacing it.
    auto other = Ruleset::standard();
    other->game_name = "Hearts";
    GameLibrary::save(*other);
    actions->open_current_game_menu();
    EXPECT_EQ(menu->title_label()->text(), "Current Game: Hearts");
    EXPECT_EQ(entries(), (std::vector<std::string>{"◀ Back", "Add to My Games", "✎ Edit Rules", "Game Link", "Export Game"}));

    // A failed save keeps the old name and says so.
    write_fault_for_checks = WriteStep::OPEN;
    choose("Add to My Games");
    EXPECT_TRUE(menu->is_open());
    EXPECT_EQ(note(), "Velloran couldn't save this game.");
    EXPECT_EQ(rules->game_name, "Hearts");
    EXPECT_EQ(path, "");
    write_fault_for_checks = WriteStep::NONE;

    choose("Add to My Games");
    EXPECT_EQ(note(), "Added to My Games as Hearts (2).");
    EXPECT_EQ(rules->game_name, "Hearts (2)");
    ASSERT_NE(path, "");
    EXPECT_EQ(GameLibrary::load_game(path)->fingerprint(), rules->fingerprint());
    EXPECT_EQ(routes.back(), "marked saved");
    EXPECT_TRUE(logged("table", "Added \"Hearts (2)\" to My Games (" + fs::path(path).filename().string() + ")"));
    // Looked up afresh: the game is in My Games now.
    EXPECT_EQ(entries()[1], "✓ In My Games (greyed)");
}

TEST_F(GameActionsTest, AGameLinkPaysOnlyForAGameInMyGamesAndOnceADay) {
    actions->open_current_game_menu();
    choose("Game Link");
    // An unsaved game can still be shared: the link is copied and noted, but the feed stays empty.
    EXPECT_EQ(LinkBox::clipboard(), ShareLink::encode(*rules).link);
    EXPECT_EQ(note(), "Link copied.");
    EXPECT_TRUE(feed.empty());
    EXPECT_TRUE(logged("table", "Copied the link for \"Hearts\""));

    // Once it is saved, the first share of the day pays into the feed.
    std::string saved = GameLibrary::save(*rules);
    choose("Game Link");
    EXPECT_EQ(path, saved);  // the saved copy is adopted
    EXPECT_EQ(feed, std::vector<std::string>{"Shared a game +10"});
    choose("Game Link");
    EXPECT_EQ(feed.size(), 1u);

    no_clipboard_for_checks = true;
    choose("Game Link");
    EXPECT_EQ(note(), "Nothing was copied. Try again.");
    no_clipboard_for_checks = false;
    EXPECT_EQ(feed.size(), 1u);

    // Rules too big for a link say why.
    Rng dice(3);
    // A fixed seed gives the same 4900 letters on every run, and drawing them at random keeps the
    // text from being one repeated pattern.
    rules->description.clear();
    for (int i = 0; i < 4900; ++i) rules->description += char('a' + dice.index(26));
    actions->open_current_game_menu();
    choose("Game Link");
    EXPECT_EQ(note(), ShareLink::encode(*rules).error);
}

TEST_F(GameActionsTest, ExportingWritesTheFileAndPaysAsAShare) {
    GameLibrary::save(*rules);
    actions->open_current_game_menu();
    choose("Export Game");
    FileWindow* window = export_window();
    ASSERT_NE(window, nullptr);
    // The menu comes back at once, without a note, while the window is up.
    EXPECT_TRUE(menu->is_open());
    EXPECT_EQ(note(), "");
    // The name is given without an ending; the note and the file below show that ".vlgame" is
    // added to it.
    window->dialog()->selectFile(QString::fromStdString(dir + "/Hearts for us"));
    // QFileDialog makes accept() protected, while QDialog has it public, so the cast to the base
    // is what lets the test press the button.
    static_cast<QDialog*>(window->dialog())->accept();
    frames(2);
    EXPECT_EQ(note(), "Saved as Hearts for us.vlgame.");
    GameFile::Read back = GameFile::from_text(read_bytes(dir + "/Hearts for us.vlgame"));
    ASSERT_TRUE(back.rules);
    EXPECT_EQ(back.rules->fingerprint(), rules->fingerprint());
    EXPECT_EQ(feed, std::vector<std::string>{"Shared a game +10"});
    EXPECT_TRUE(logged("table", "Exported \"Hearts\" as Hearts for us.vlgame"));

    // A cancel brings the menu back without a note; the same day pays nothing more.
    choose("Export Game");
    export_window()->cancel();
    frames(1);
    EXPECT_TRUE(menu->is_open());
    EXPECT_EQ(note(), "");
    choose("Export Game");
    // Answers the window directly with a full path that already has its ending, and the note shows
    // it is not added twice.
    export_window()->choose(dir + "/again.vlgame");
    EXPECT_EQ(note(), "Saved as again.vlgame.");
    EXPECT_EQ(feed.size(), 1u);
}

TEST_F(GameActionsTest, AnExportAnsweredAfterTheTableWentChangesNothingOnScreen) {
    actions->open_current_game_menu();
    choose("Export Game");
    FileWindow* window = export_window();
    ASSERT_NE(window, nullptr);
    menu->close();
    // The player leaves the table while the window is up.
    Control* gone = table;
    // The shell must answer null before the table is deleted, so that an export finishing later
    // finds no table instead of a dangling pointer.
    table = nullptr;
    tree.root()->remove_child(gone);
    delete gone;
    window->choose(dir + "/late.vlgame");
    frames(1);
    EXPECT_TRUE(fs::exists(dir + "/late.vlgame"));
    EXPECT_TRUE(logged("table", "Exported \"Hearts\" as late.vlgame"));
    EXPECT_FALSE(menu->is_open());
    EXPECT_TRUE(feed.empty());
}

TEST_F(GameActionsTest, SavingFromTheEditorPaysOncePopsAboveTheButtonAndMarksItSaved) {
    // A fixed day, so both saves fall on the same one even if the test runs across midnight.
    Collection::day_for_checks = "2026-03-14";
    // The player's own game: a packaged template earns nothing for saving.
    rules->scoring.pop_back();
    ASSERT_TRUE(actions->save());
    ASSERT_NE(path, "");
    EXPECT_EQ(GameLibrary::load_game(path)->fingerprint(), rules->fingerprint());
    EXPECT_EQ(routes, std::vector<std::string>{"marked saved"});
    EXPECT_TRUE(logged("editor", "Saved \"Hearts\" (" + fs::path(path).filename().string() + ")"));
    Control* layer = tree.layer(MoneyPop::DEPTH);
    ASSERT_EQ(layer->children().size(), 1u);
    // The cast is unchecked and relies on the pop-up's first child being its label.
    auto* first = static_cast<TextLabel*>(layer->children()[0]->children()[0]);
    EXPECT_EQ(first->text(), "Saved a game +10");
    EXPECT_NEAR(first->rect_in_parent().center().x(), MoneyPop::screen_rect(save_button).center().x(), 1);
    // Read after the first payment, so any money from the second save would show as a difference.
    int64_t points = Collection::points();
    // Saved again the same day: the same file, no money, no pop-up.
    run(3);
    std::string first_path = path;
    ASSERT_TRUE(actions->save());
    EXPECT_EQ(path, first_path);
    EXPECT_EQ(Collection::points(), points);
    EXPECT_TRUE(layer->children().empty());

    // A failed save pays nothing, logs no save and says so in the editor's menu.
    rules->description = "changed";
    // Failing at the rename leaves the earlier file in place, which is why loading the path still
    // gives the old description.
    write_fault_for_checks = WriteStep::RENAME;
    routes.clear();
    EXPECT_FALSE(actions->save());
    EXPECT_TRUE(routes.empty());
    EXPECT_TRUE(menu->is_open());
    EXPECT_EQ(note(), "Velloran couldn't save this game.");
    EXPECT_NE(GameLibrary::load_game(path)->description, "changed");
    Collection::day_for_checks.clear();
}

TEST_F(GameActionsTest, EditingFromTheTableOpensTheSavedCopyOrANewGame) {
    actions->edit_current_game();
    // With no saved copy the rules go to the editor with an empty path. Once a copy exists, the
    // same call adopts its path and goes back to the editor instead.
    EXPECT_EQ(routes, std::vector<std::string>{"edit Hearts at \"\""});
    routes.clear();
    std::string saved = GameLibrary::save(*rules);
    actions->edit_current_game();
    EXPECT_EQ(routes, std::vector<std::string>{"back to editor"});
    EXPECT_EQ(path, saved);
    // "Your desk" opens the overlay on the table's picture; Done brings the
    // table menu back, and the next opening makes a new overlay.
    plays = false;
    actions->open_table_menu();
    choose("Your desk");
    DeskPanel* desk = actions->desk();
    ASSERT_NE(desk, nullptr);
    EXPECT_TRUE(desk->is_open());
    EXPECT_FALSE(menu->is_open());
    desk->close();
    // The table menu is back a frame after the desk closes, not necessarily within close() itself.
    frames(1);
    EXPECT_TRUE(menu->is_open());
    EXPECT_EQ(menu->title_label()->text(), "Hearts");
    choose("Your desk");
    EXPECT_NE(actions->desk(), desk);
}

}  // namespace
}  // namespace velloran
