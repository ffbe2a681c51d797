// Every road of a game through the main scene, driven through the window:
// a new game in the editor, a saved game opened and played, a playtest with
// a rule learned at the table and handed back to the editor, the problem
// gate, leaving the table, Escape over the table and the editor, the pause
// of the table under the menus, and a look change in the middle of a game.
#include <filesystem>

#include "base/play_only.h"
#include "engine/block_catalog.h"
#include "kit/cafe/money.h"
#include "kit/notes/playtest_log.h"
#include "records/collection.h"
#include "platform/text_field.h"
#include "screens/desk/bare_table.h"
#include "screens/editor/rules_editor.h"
#include "screens/my_games/link_box.h"
#include "screens/my_games/my_games.h"
#include "screens/shell/cafe_view.h"
#include "screens/shell/game_menu.h"
#include "screens/shell/look_change.h"
#include "screens/shell/main.h"
#include "screens/shell/main_menu.h"
#include "screens/shell/money_pop.h"
#include "screens/shell/settings_panel.h"
#include "screens/shell/walk.h"
#include "screens/shop/shop.h"
#include "screens/table/table_harness.h"
#include "screens/wall/wall.h"

namespace velloran::testing {
namespace {

class MainRoutes : public TableTest {
protected:
    Main* main = nullptr;
    // The game menu's first entry, or "" while it is closed.
    std::string menu_opened_with() {
        GameMenu* m = main->menu();
        return m->is_open() && !m->buttons().empty() ? m->buttons().front()->Button::text() : "";
    }
    StyledButton* menu_entry(const std::string& words) {
        for (StyledButton* b : main->menu()->buttons())
            if (b->Button::text() == words) return b;
        return nullptr;
    }

    void SetUp() override {
        TableTest::SetUp();
        GameLibrary::folder_override = dir + "/games";
        PlaytestLog::folder = dir;
        // A still café: no splash, no slides; the table's waits stay as they are.
        VelloranSettings::set_setting(VelloranSettings::MOTION, false);
    }
    void TearDown() override {
        table = nullptr;
        if (main) {
            tree.root()->remove_child(main);
            delete main;
        }
        tree.clock().step();
        PlaytestLog::stop();
        PlaytestLog::folder.clear();
        GameLibrary::folder_override.clear();
        TableTest::TearDown();
    }
    void start() {
        main = new Main(TableSkin::load_look("neon_cafe"));
        main->close_app = [] {};
        tree.root()->add_child(main);
        frame();
    }
    static std::string save_game(const std::shared_ptr<Ruleset>& rules) {
        std::string path = GameLibrary::save(*rules);
        EXPECT_FALSE(path.empty());
        return path;
    }
    // The table the scene opened, for the harness's helpers.
    TableScreen* at_table() {
        table = main->table();
        return table;
    }
    static bool logged(const std::string& channel, const std::string& text) {
        std::string line = PlaytestLog::entry("00:00:00", channel, text).substr(8);
        return (PlaytestLog::tail(400) + "\n").find(line) != std::string::npos;
    }
    void press_key(int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &up);
    }
};

TEST_F(MainRoutes, ANewGameFromTheMainMenuOpensTheEditor) {
    start();
    ASSERT_TRUE(press(main->main_menu()->button("NewGame")));
    RulesEditor* editor = main->editor();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(main->main_menu()->isVisible());
    ASSERT_TRUE(main->rules);
    EXPECT_EQ(main->rules->game_name, "New Game");
    EXPECT_EQ(editor->rules, main->rules);
    EXPECT_EQ(main->game_path, "");
    EXPECT_EQ(main->cafe()->area_name(), "back_table");
    EXPECT_EQ(main->_screen(), editor);
    EXPECT_TRUE(logged("screen", "Rules editor: \"New Game\" (new)"));
    // The music dips while the editor shows.
    EXPECT_LT(Sound::object()->music_offset_db(), 0.0);

    // A new game has problems: Vad takes the request and the table stays closed.
    std::vector<std::string> problems = main->rules->problems();
    ASSERT_FALSE(problems.empty());
    std::string words;
    for (const auto& p : problems) words += (words.empty() ? "" : " ") + p;
    ASSERT_TRUE(press(editor->playtest_button));
    frame();
    EXPECT_EQ(main->table(), nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(logged("table", "Not playable yet: " + words));
    // Hushed, he lets the request through, and the shell holds the game back
    // with the words why.
    Vad::hush_everywhere(true, &tree);
    step(0.5);
    ASSERT_TRUE(press(editor->playtest_button));
    frame();
    EXPECT_EQ(main->table(), nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(logged("table", "Not playable yet: " + words)) << PlaytestLog::tail(10);

    // Leaving for the main menu: back to the counter, the music as it was.
    emit editor->main_menu_requested();
    EXPECT_TRUE(main->main_menu()->isVisible());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(main->cafe()->area_name(), "counter");
}

TEST_F(MainRoutes, APlaytestLearnsARuleAndTheEditorIsToldOnTheWayBack) {
    auto rules = two_card_rules();
    auto seed = seed_with_gap(rules);
    ASSERT_TRUE(seed);
    std::string path = save_game(rules);
    start();
    // Continue opens the saved game in the editor.
    ASSERT_TRUE(press(main->main_menu()->button("Continue")));
    RulesEditor* editor = main->editor();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(main->game_path, path);
    EXPECT_TRUE(logged("screen", "Rules editor: \"Two Cards\" (" + std::filesystem::path(path).filename().string() + ")"));
    size_t blocks_before = main->rules->all_blocks().size();

    GameState::dice_for_checks = Rng(*seed);
    ASSERT_TRUE(press(editor->playtest_button));
    ASSERT_NE(at_table(), nullptr);
    frame();
    GameState::dice_for_checks.reset();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(table->mode, TableScreen::PLAYTEST);
    EXPECT_TRUE(table->show_edit_button);
    EXPECT_TRUE(table->asks_creator);
    EXPECT_EQ(main->cafe()->area_name(), "table");
    EXPECT_EQ(main->_screen(), table);
    EXPECT_TRUE(logged("screen", "Table: playtesting \"Two Cards\""));

    // Play up to the tie, then answer "What should happen here?".
    ASSERT_TRUE(run_until([&] {
        if (table->awaits_you() && table->game()->pending_choice()->kind == Choice::NEW_RULE) return true;
        play_your_turn();
        return false;
    }));
    ASSERT_TRUE(play_your_turn(0));
    ASSERT_TRUE(run_until([&] { return !main->learned().empty(); }));
    ASSERT_EQ(main->learned().size(), 1u);
    BlockPtr learned = main->learned().front();
    // In the ruleset in hand at once, at the end of its section, as a copy.
    std::vector<BlockPtr>& section = main->rules->blocks_in(learned->section());
    ASSERT_FALSE(section.empty());
    EXPECT_EQ(section.back(), learned);
    EXPECT_EQ(main->rules->all_blocks().size(), blocks_before + 1);
    EXPECT_TRUE(logged("table", "New rule from \"What should happen here?\": " + learned->sentence()));

    // The table's edit button goes back: the editor shows and is told.
    QPointer<TableScreen> old = table;
    auto* edit = dynamic_cast<StyledButton*>(table->find_child("EditRulesButton", true));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(press(edit));
    table = nullptr;
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(main->table(), nullptr);
    EXPECT_TRUE(main->learned().empty());
    EXPECT_TRUE(logged("screen", "Rules editor: back from the table"));
    EXPECT_TRUE(editor->is_dirty());
    frame();
    EXPECT_TRUE(old.isNull());

    // Playing it now makes a new table in the other mode, with nothing learned.
    main->play_game(path);
    ASSERT_NE(at_table(), nullptr);
    EXPECT_NE(table, old.data());
    EXPECT_EQ(table->mode, TableScreen::PLAY);
    EXPECT_FALSE(table->show_edit_button);
    EXPECT_FALSE(table->asks_creator);
    EXPECT_TRUE(main->learned().empty());
    EXPECT_TRUE(logged("screen", "Table: playing \"Two Cards\""));
}

TEST_F(MainRoutes, PlayingAGameWithProblemsLeavesThePlayerInTheEditor) {
    auto broken = std::make_shared<Ruleset>();
    broken->game_name = "Half Made";
    std::string path = save_game(broken);
    start();
    main->play_game(path);
    EXPECT_EQ(main->table(), nullptr);
    EXPECT_TRUE(main->editor()->isVisible());
    EXPECT_EQ(main->game_path, path);
    EXPECT_TRUE(PlaytestLog::tail(10).find("Not playable yet: ") != std::string::npos);
}

TEST_F(MainRoutes, EveryWayOffTheTableFreesIt) {
    std::string path = save_game(two_card_rules());
    start();
    struct Way {
        const char* name;
        std::function<void()> leave;
        std::function<Control*()> lands_on;
    };
    std::vector<Way> ways{
        {"main menu", [this] { main->show_main_menu(); }, [this] { return main->main_menu(); }},
        {"a place", [this] { main->go_to_place("shop"); }, [this]() -> Control* { return main->shop(); }},
        {"the editor", [this] { main->back_to_editor(); }, [this]() -> Control* { return main->editor(); }},
    };
    for (const Way& way : ways) {
        main->play_game(path);
        QPointer<TableScreen> open = main->table();
        ASSERT_TRUE(open) << way.name;
        way.leave();
        EXPECT_EQ(main->table(), nullptr) << way.name;
        EXPECT_EQ(main->_screen(), way.lands_on()) << way.name;
        frame();
        EXPECT_TRUE(open.isNull()) << way.name;
    }
}

TEST_F(MainRoutes, EscapeOpensEachScreensMenuAndClosesItAgain) {
    std::string path = save_game(two_card_rules());
    start();
    main->open_game(path);
    // The editor: Escape opens its menu; with the menu open, Escape closes it.
    press_key(Qt::Key_Escape);
    EXPECT_EQ(menu_opened_with(), "▶ Keep editing");
    EXPECT_EQ(main->menu()->title_label()->text(), "Two Cards");
    press_key(Qt::Key_Escape);
    EXPECT_EQ(menu_opened_with(), "");
    // The back request does the same.
    main->go_back();
    EXPECT_EQ(menu_opened_with(), "▶ Keep editing");
    main->go_back();
    EXPECT_EQ(menu_opened_with(), "");

    // The table: Escape opens the table menu, a second closes it.
    main->play_game(path);
    ASSERT_NE(at_table(), nullptr);
    frame();
    press_key(Qt::Key_Escape);
    EXPECT_EQ(menu_opened_with(), "▶ Keep playing");
    press_key(Qt::Key_Escape);
    EXPECT_EQ(menu_opened_with(), "");
    EXPECT_TRUE(table->isVisible());
}

// The editor's menu stands over the whole screen: a click on the game's name
// behind it and the keys typed after it leave the name alone (they renamed
// the game under the menu), and once the menu closes the name takes them.
TEST_F(MainRoutes, TheEditorsNameTakesNoClickOrKeyWhileItsMenuIsOpen) {
    std::string path = save_game(two_card_rules());
    start();
    main->open_game(path);
    RulesEditor* editor = main->editor();
    ASSERT_TRUE(editor->isVisible());
    auto type = [this](const QString& text) {
        for (QChar c : text) {
            QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(&window, &down);
            QKeyEvent up(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(&window, &up);
        }
        frame();
    };
    press_key(Qt::Key_Escape);
    ASSERT_EQ(menu_opened_with(), "▶ Keep editing");
    click(window, to_window(editor->title_label, QPointF(20, editor->title_label->size().height() / 2)));
    frame();
    EXPECT_FALSE(editor->title_label->has_focus());
    type("XYZ");
    EXPECT_EQ(main->rules->game_name, "Two Cards");
    EXPECT_EQ(editor->title_label->text(), "Two Cards");
    EXPECT_EQ(main->menu()->title_label()->text(), "Two Cards");
    ASSERT_TRUE(main->menu()->is_open());

    ASSERT_TRUE(press(menu_entry("▶ Keep editing")));
    frame();
    ASSERT_FALSE(main->menu()->is_open());
    ASSERT_TRUE(press(editor->title_label));
    EXPECT_TRUE(editor->title_label->has_focus());
    type("!");
    EXPECT_NE(main->rules->game_name.find('!'), std::string::npos) << main->rules->game_name;
    // Escape in the middle of typing opens the menu; the keys after it stay
    // out of the name.
    std::string named = main->rules->game_name;
    press_key(Qt::Key_Escape);
    ASSERT_EQ(menu_opened_with(), "▶ Keep editing");
    type("Q");
    EXPECT_EQ(main->rules->game_name, named);
    EXPECT_EQ(editor->title_label->text(), named);
}

TEST_F(MainRoutes, TheMenusPauseTheTableAndGiveBackThePauseTheyFound) {
    std::string path = save_game(two_card_rules());
    start();
    main->play_game(path);
    ASSERT_NE(at_table(), nullptr);
    // Wait for the computer's turn to be due, then open the menu: nothing moves.
    ASSERT_TRUE(run_until([&] { return table->awaits_you(); }));
    ASSERT_TRUE(play_your_turn());
    frame();
    press_key(Qt::Key_Escape);
    ASSERT_TRUE(main->menu()->is_open());
    EXPECT_TRUE(tree.is_paused());
    size_t plays = table->game()->state.plays.size();
    int tricks = table->tricks_this_game();
    step(5);
    EXPECT_EQ(table->game()->state.plays.size(), plays);
    EXPECT_EQ(table->tricks_this_game(), tricks);

    // Its settings entry: the settings take over, and the menu comes back
    // when they close; still nothing moves.
    step(0.3);
    ASSERT_TRUE(press(menu_entry("⚙ Settings")));
    ASSERT_TRUE(main->settings()->is_open());
    EXPECT_FALSE(main->menu()->is_open());
    EXPECT_TRUE(tree.is_paused());
    main->settings()->close();
    EXPECT_EQ(menu_opened_with(), "▶ Keep playing");
    EXPECT_TRUE(tree.is_paused());
    step(2);
    EXPECT_EQ(table->game()->state.plays.size(), plays);
    main->menu()->close();
    EXPECT_FALSE(tree.is_paused());
    ASSERT_TRUE(run_until([&] { return table->game()->state.plays.size() != plays || table->tricks_this_game() != tricks; }));

    // The settings over the open menu, closed out of order: the table runs
    // again only when both are closed.
    main->open_table_menu();
    main->open_settings();
    main->menu()->close();
    EXPECT_TRUE(tree.is_paused());
    main->settings()->close();
    EXPECT_FALSE(tree.is_paused());

    // A tree paused before the menus opened stays paused after they close.
    tree.set_paused(true);
    main->open_table_menu();
    main->open_settings();
    main->menu()->close();
    main->settings()->close();
    EXPECT_TRUE(tree.is_paused());
    tree.set_paused(false);
}

TEST_F(MainRoutes, ALookChangeInTheMiddleOfAGameKeepsItGoing) {
    VelloranSettings::set_setting(VelloranSettings::MOTION, true);
    std::string path = save_game(two_card_rules());
    start();
    main->play_game(path);
    ASSERT_NE(at_table(), nullptr);
    ASSERT_TRUE(run_until([&] { return table->awaits_you(); }));
    TrickGame* game = table->game();
    int deal = table->deal_number();
    size_t in_hand = table->hand_views().size();

    LookChange::blank_picture_for_checks = QImage(16, 16, QImage::Format_ARGB32);
    main->open_settings();
    main->settings()->look_picked(TableSkin::load_look("classic"));
    EXPECT_EQ(table->skin()->key(), "classic");
    EXPECT_EQ(main->table(), table);
    EXPECT_EQ(table->game(), game);
    EXPECT_EQ(table->deal_number(), deal);
    EXPECT_EQ(main->cafe()->area_name(), "table");
    EXPECT_EQ(main->cafe()->skin()->key(), "classic");
    step(1);
    LookChange::blank_picture_for_checks = QImage();
    main->settings()->close();
    step(0.5);

    // The same game goes on: the player's card is played in the new look.
    ASSERT_TRUE(table->awaits_you());
    EXPECT_EQ(table->hand_views().size(), in_hand);
    ASSERT_TRUE(play_your_turn());
    ASSERT_TRUE(run_until([&] { return table->hand_views().size() < in_hand; }));
    EXPECT_EQ(table->deal_number(), deal);
}

TEST_F(MainRoutes, MyGamesLeadsToTheEditorTheTableAndTheCafe) {
    std::string path = save_game(two_card_rules());
    start();
    ASSERT_TRUE(press(main->main_menu()->button("MyGames")));
    MyGames* shelf = main->my_games();
    ASSERT_TRUE(shelf->isVisible());
    EXPECT_EQ(main->_screen(), shelf);
    EXPECT_EQ(main->cafe()->area_name(), "shelf");
    EXPECT_EQ(main->walk()->here(), "shelf");
    EXPECT_TRUE(logged("screen", "My Games"));
    frame();
    ASSERT_EQ(shelf->cards().size(), 1u);

    // Its box covers the walk arrows while it shows.
    shelf->open_import();
    EXPECT_FALSE(main->walk()->isVisible());
    shelf->link_box()->close();
    EXPECT_TRUE(main->walk()->isVisible());

    // A card's Play: through the editor to the table; the editor waits behind.
    ASSERT_TRUE(press(MyGames::button_on(shelf->cards()[0], "▶ Play")));
    ASSERT_NE(at_table(), nullptr);
    EXPECT_EQ(table->mode, TableScreen::PLAY);
    EXPECT_FALSE(shelf->isVisible());
    EXPECT_EQ(main->editor()->rules, main->rules);
    // Its menu leads back to My Games through the editor.
    press_key(Qt::Key_Escape);
    step(0.3);
    ASSERT_TRUE(press(menu_entry("◀ My Games")));
    table = nullptr;
    EXPECT_TRUE(shelf->isVisible());
    EXPECT_EQ(main->table(), nullptr);

    // A press on the card opens the editor on it; the walk arrow leads to the table.
    step(0.5);
    Control* name = shelf->cards()[0]->find_child("Name", true);
    ASSERT_NE(name, nullptr);
    click(window, to_window(name, name->rect().center()));
    EXPECT_TRUE(main->editor()->isVisible()) << PlaytestLog::tail(12);
    EXPECT_EQ(main->game_path, path);
    main->show_my_games();
    step(1);
    ASSERT_NE(main->walk()->button_to("table"), nullptr);
    ASSERT_TRUE(press(main->walk()->button_to("table")));
    EXPECT_TRUE(main->bare_table()->isVisible());
    EXPECT_FALSE(shelf->isVisible());
    // The new-game card.
    main->show_my_games();
    frame();
    ASSERT_NE(shelf->new_half(), nullptr);
    ASSERT_TRUE(press(shelf->new_half()));
    EXPECT_TRUE(main->editor()->isVisible());
    EXPECT_EQ(main->rules->game_name, "New Game");
}

// The walk arrows lead along the café from the shelf to the wall and back:
// each press shows the place the arrow names, the last one My Games.
TEST_F(MainRoutes, TheWalkArrowsLeadAlongTheCafeAndBackToTheShelf) {
    start();
    main->show_my_games();
    step(1);
    const std::vector<std::pair<std::string, Control*>> there = {
        {"table", main->bare_table()}, {"shop", main->shop()}, {"wall", main->wall()}};
    const std::vector<std::pair<std::string, Control*>> back = {
        {"shop", main->shop()}, {"table", main->bare_table()}, {"shelf", main->my_games()}};
    for (const auto& walk : {there, back})
        for (const auto& [place, screen] : walk) {
            SCOPED_TRACE(place);
            StyledButton* arrow = main->walk()->button_to(place);
            ASSERT_NE(arrow, nullptr);
            ASSERT_TRUE(press(arrow));
            step(1);
            EXPECT_TRUE(screen->isVisible());
            EXPECT_EQ(main->_screen(), screen);
            EXPECT_EQ(main->walk()->here(), place);
        }
    EXPECT_TRUE(logged("screen", "My Games"));
}

// The import box, left open through the menu's "Main menu", is closed when
// the player leaves My Games: the next visit finds the shelf without it.
TEST_F(MainRoutes, LeavingMyGamesClosesTheImportBox) {
    start();
    MyGames* shelf = main->my_games();
    ASSERT_TRUE(press(main->main_menu()->button("MyGames")));
    frame();
    shelf->link_box()->open_paste("not a link");
    frame();
    ASSERT_TRUE(shelf->link_box()->isVisibleTo(shelf));
    ASSERT_FALSE(main->walk()->isVisible());
    press_key(Qt::Key_Escape);
    step(0.3);
    ASSERT_TRUE(press(menu_entry("◀ Main menu")));
    EXPECT_TRUE(main->main_menu()->isVisible());
    EXPECT_FALSE(shelf->link_box()->isVisibleTo(shelf));
    ASSERT_TRUE(press(main->main_menu()->button("MyGames")));
    frame();
    EXPECT_FALSE(shelf->link_box()->isVisibleTo(shelf)) << "the next visit starts without the box";
    EXPECT_TRUE(main->walk()->isVisible());
    // A box opened on a visit still shows on it.
    shelf->open_import();
    EXPECT_TRUE(shelf->link_box()->isVisible());
}

TEST_F(MainRoutes, AGameThatNoLongerOpensSaysSoOnTheShelf) {
    std::string path = save_game(two_card_rules());
    start();
    ASSERT_NE(main->main_menu()->button("Continue"), nullptr);
    // The file goes bad after the menu listed it.
    write_bytes(path, "not a saved game");
    ASSERT_TRUE(press(main->main_menu()->button("Continue")));
    EXPECT_FALSE(main->editor()->isVisible());
    ASSERT_TRUE(main->my_games()->isVisible());
    LinkBox* box = main->my_games()->link_box();
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->title()->text(), "Can't open this game");
    EXPECT_FALSE(box->about()->text().empty());
    // Playing it the same way.
    box->close();
    main->play_game(path);
    EXPECT_EQ(main->table(), nullptr);
    EXPECT_TRUE(box->isVisible());
    // A vanished one too.
    box->close();
    std::filesystem::remove(path);
    main->open_game(path);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(main->editor()->isVisible());
}

TEST_F(MainRoutes, ThePlayOnlyBuildHoldsAGameWithProblemsBackOnTheShelf) {
    PlayOnly::Flags browser = PlayOnly::flags();
    browser.on = browser.in_a_browser = browser.touch_first = true;
    PlayOnly::ForChecks build(browser);
    auto broken = std::make_shared<Ruleset>();
    broken->game_name = "From A Link";
    std::string path = save_game(broken);
    start();
    main->play_game(path);
    EXPECT_EQ(main->table(), nullptr);
    ASSERT_TRUE(main->my_games()->isVisible());
    LinkBox* box = main->my_games()->link_box();
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->title()->text(), "Not playable yet");
    std::string words;
    for (const auto& p : broken->problems()) words += (words.empty() ? "" : " ") + p;
    EXPECT_EQ(box->about()->text(), words);
    EXPECT_FALSE(main->editor()->isVisible());

    // A playable one goes straight to the table, never through the editor.
    std::string good = save_game(two_card_rules());
    box->close();
    main->play_game(good);
    ASSERT_NE(at_table(), nullptr);
    EXPECT_FALSE(main->editor()->isVisible());
    EXPECT_EQ(main->game_path, good);
}

TEST_F(MainRoutes, SavingFromTheEditorPaysAboveTheSaveButton) {
    start();
    auto rules = two_card_rules();
    main->_edit(rules, "");
    step(0.5);
    ASSERT_TRUE(press(main->editor()->save_button));
    ASSERT_FALSE(main->game_path.empty());
    EXPECT_TRUE(std::filesystem::exists(main->game_path));
    EXPECT_TRUE(logged("editor", "Saved \"Two Cards\" (" + std::filesystem::path(main->game_path).filename().string() + ")"));
    Control* pop = tree.layer(95)->find_child(MoneyPop::NAME);
    ASSERT_NE(pop, nullptr);
    EXPECT_FALSE(pop->children().empty());
    EXPECT_FALSE(main->editor()->is_dirty());
}

TEST_F(MainRoutes, AStartRulesetOpensTheEditorInsteadOfTheMenu) {
    auto rules = two_card_rules();
    main = new Main(TableSkin::load_look("neon_cafe"));
    main->start_ruleset = rules;
    tree.root()->add_child(main);
    frame();
    EXPECT_TRUE(main->editor()->isVisible());
    EXPECT_FALSE(main->main_menu()->isVisible());
    EXPECT_EQ(main->splash(), nullptr);
    ASSERT_TRUE(main->rules);
    EXPECT_NE(main->rules.get(), rules.get());
    EXPECT_EQ(main->rules->game_name, "Two Cards");
    EXPECT_EQ(main->game_path, "");
    EXPECT_TRUE(logged("screen", "Rules editor: \"Two Cards\" (new)"));
    EXPECT_EQ(Sound::playing_track(), Sound::track());
    ASSERT_NE(Sound::object()->bed(), nullptr);
    EXPECT_TRUE(Sound::object()->bed()->is_playing());
    EXPECT_EQ(main->main_menu()->vad()->bubble_text(), "");
    tree.root()->remove_child(main);
    delete main;
    main = nullptr;

    // The play-only build has no editor to open: the main menu.
    PlayOnly::Flags browser = PlayOnly::flags();
    browser.on = browser.in_a_browser = browser.touch_first = true;
    PlayOnly::ForChecks build(browser);
    main = new Main(TableSkin::load_look("neon_cafe"));
    main->start_ruleset = rules;
    tree.root()->add_child(main);
    frame();
    EXPECT_TRUE(main->main_menu()->isVisible());
    EXPECT_FALSE(main->editor()->isVisible());
    tree.root()->remove_child(main);
    delete main;
    main = nullptr;
}

TEST_F(MainRoutes, MoneyWonAtTheTableIsSpentInTheShop) {
    std::shared_ptr<Ruleset> whist;
    for (const auto& t : GameLibrary::templates())
        if (t->game_name == "Whist") whist = t->copy();
    ASSERT_TRUE(whist);
    std::string path = save_game(whist);
    start();
    ASSERT_EQ(Collection::points(), 0);
    main->play_game(path);
    ASSERT_NE(at_table(), nullptr);
    EXPECT_EQ(table->mode, TableScreen::PLAY);
    // Hands are played through the window until the table has paid enough for dice.
    const int64_t dice = Collection::price("dice");
    ASSERT_TRUE(run_until(
        [&] {
            if (Collection::points() >= dice && table->result_showing() && table->is_settled()) return true;
            if (table->result_showing() && action_says(0) && table->is_settled()) press(table->action_button());
            else play_your_turn();
            return false;
        },
        3000));
    const int64_t won = Collection::points();
    EXPECT_FALSE(money_lines().empty());

    // Off the table to the café, then by the walk arrows to the shop.
    main->go_to_place("table");
    frame();
    EXPECT_EQ(main->table(), nullptr);
    Walk* walk = main->walk();
    for (int guard = 0; guard < 4 && walk->here() != "shop"; ++guard) {
        ASSERT_TRUE(press(walk->right()));
        step(0.6);
    }
    ASSERT_EQ(walk->here(), "shop");
    Shop* shop = main->shop();
    ASSERT_TRUE(shop->isVisible());
    run_until([&] { return shop->total()->text() == Money::words(won); }, 3);
    EXPECT_EQ(shop->total()->text(), Money::words(won));

    // The dice, bought with what the table paid.
    ShopTile* tile = shop->tile("dice");
    ASSERT_NE(tile, nullptr);
    const int64_t had = Collection::count("dice");
    ASSERT_TRUE(press(tile));
    ASSERT_TRUE(press(tile->buy));
    run_until([&] { return shop->asking() == "dice" && !shop->ask_button()->is_disabled(); }, 2);
    ASSERT_TRUE(press(shop->ask_button()));
    frame();
    EXPECT_EQ(Collection::count("dice"), had + 1);
    EXPECT_EQ(Collection::points(), won - dice);
    EXPECT_TRUE(logged("shop", "Bought dice"));
}

}  // namespace
}  // namespace velloran::testing
