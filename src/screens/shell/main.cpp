/*
 * Runs the main scene: it keeps one screen in view and carries requests between the screens, the
 * overlays and the game in hand. The constructor lays out the editor, My Games and the main menu;
 * _enter_tree installs the hooks and settles the look; _ready makes the rest and opens the first
 * screen. Each switch of screen goes through _fade_in, which brings the backdrop, the places, the
 * walk arrows and the sound into line. The game in hand is the pair rules and game_path, which
 * _edit and play_game set together and _open_table hands to a table. A table is made for each
 * opening and freed on leaving, while the other screens are only hidden and shown.
 */
#include "screens/shell/main.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <filesystem>

#include "base/play_only.h"
#include "base/settings.h"
#include "kit/dress/dress_button.h"
#include "kit/text/fonts.h"
#include "kit/services/motion.h"
#include "kit/notes/note_sender.h"
#include "kit/notes/note_spot.h"
#include "kit/notes/page_checks.h"
#include "kit/art/player_face.h"
#include "kit/notes/playtest_log.h"
#include "kit/notes/playtest_notes.h"
#include "kit/services/screen_size.h"
#include "kit/services/sound.h"
#include "kit/services/tap_tip.h"
#include "kit/services/touch.h"
#include "platform/controls.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"
#include "records/collection.h"
#include "records/game_library.h"
#include "screens/desk/bare_table.h"
#include "screens/desk/desk.h"
#include "screens/desk/desk_items.h"
#include "screens/desk/desk_panel.h"
#include "screens/desk/desk_services.h"
#include "screens/desk/desk_things.h"
#include "screens/editor/block_view.h"
#include "screens/editor/editor_pieces.h"
#include "screens/editor/rules_editor.h"
#include "screens/mascot/vad.h"
#include "screens/shell/cafe_view.h"
#include "screens/my_games/link_box.h"
#include "screens/my_games/my_games.h"
#include "screens/shell/escape_order.h"
#include "screens/shell/game_actions.h"
#include "screens/shell/game_menu.h"
#include "screens/shell/look_change.h"
#include "screens/shell/main_menu.h"
#include "screens/shell/money_pop.h"
#include "screens/shell/settings_panel.h"
#include "screens/shell/splash.h"
#include "screens/shell/walk.h"
#include "screens/shop/shop.h"
#include "screens/table/feed.h"
#include "screens/table/table_screen.h"
#include "screens/wall/wall.h"

namespace velloran {

namespace {

void log_screen(const std::string& line) { PlaytestLog::write("screen", line); }

std::string file_name(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The separator goes in only once there is text before it: "a" and "b" with a space between give
// "a b", and no lines give an empty string.
std::string joined(const std::vector<std::string>& lines, const std::string& between) {
    std::string out;
    for (const std::string& line : lines) out += (out.empty() ? "" : between) + line;
    return out;
}

}  // namespace

Main::Main(std::shared_ptr<const TableSkin> look) : _skin(std::move(look)) {
    set_name(NAME);
    set_pointer_filter(PointerFilter::IGNORE);
    set_full_rect(true);
    // The tree or its window may be absent, so closing the window is optional, while the quit
    // request follows in either case.
    close_app = [this] {
        if (SceneTree* t = tree(); t && t->window()) t->window()->close();
        QCoreApplication::quit();
    };

    // The laid-out screens, hidden until a switch shows one.
    _editor = new RulesEditor();
    // The editor as the player meets it: Vad's guidance, the start page and
    // the balance footer.
    EditorPieces::add_to(_editor);
    _editor->set_meta(CafeView::CAFE_AREA, RulesEditor::CAFE_AREA);
    _editor->set_key_rank(EscapeOrder::EDITOR);
    _editor->setVisible(false);
    add_child(_editor);
    _editor->set_full_rect(true);
    _my_games = new MyGames();
    _my_games->setVisible(false);
    add_child(_my_games);
    _main_menu = new MainMenu();
    _main_menu->setVisible(false);
    add_child(_main_menu);
}

// The overlays are held in QPointers, so one that is already gone reads as null here and deleting
// it does nothing. Children of this scene are not listed, because they go with it.
Main::~Main() {
    // A scene made again (checks restart the program) leaves no overlays behind.
    for (Control* overlay : std::initializer_list<Control*>{_menu, _settings, _splash, _tap_tip, _notes})
        delete overlay;
    // Its callbacks capture this object, so it must not live longer than the scene.
    delete _look_change;
}

// The hooks assigned here are static members, so one call serves every screen and a second call
// just puts equal hooks in their place. None of these lambdas captures the scene, so they stay
// valid when a Main is destroyed and another is made.
void Main::install_services() {
    // The ledger's "points" lines go to the playtest log, and trophy rows
    // carry the player's face.
    Collection::log_line = [](const std::string& channel, const std::string& text) {
        PlaytestLog::write(channel, text);
    };
    Collection::player_face = [] { return PlayerFace::mine().to_texts(); };
    DeskRoomServices::install();
    // The desk keeps its things clear of what the table's places draw over it.
    Desk::controls_on = [](QSizeF screen) {
        // The room to keep clear is the table's own controls plus the walk arrows, both worked out
        // for the same screen size.
        std::vector<QRectF> room = TableScreen::control_room(screen);
        for (const QRectF& arrow : Walk::arrow_room(screen)) room.push_back(arrow);
        return room;
    };
    // A note's spot names the rule card under it.
    NoteSpot::rule_title_of = [](const Control* control) -> std::string {
        // The cast gives null for a control that isn't a rule card; that and a card without a
        // block both yield an empty title.
        auto* card = qobject_cast<const BlockView*>(control);
        return card && card->block ? card->block->title() : "";
    };
    DeskRoomServices::use_stamp_stickers();
    // The desk's things on the table answer the pointer.
    TableScreen::desk_thing_at = [](QPointF point, Control* table, const TableSkin& look) -> Control* {
        return DeskThings::thing_at(point, table, &look);
    };
    TableScreen::desk_click = [](Control* thing, const TableSkin& look, QPointF point) {
        // A thing that isn't a PictureBox answers false, without DeskThings being asked.
        auto* picture = qobject_cast<PictureBox*>(thing);
        return picture && DeskThings::click(picture, &look, point);
    };
}

// ---- Start-up ----

void Main::_enter_tree() {
    // The order counts: the hooks stand before any screen made in _ready can need them, and the
    // look is settled before the three laid-out screens receive it.
    install_services();
    Fonts::add_plain_symbols();
    Fonts::add_symbol_font();
    Motion::read_settings();
    ScreenSize::apply_to(tree());
    // Only a saved true acts here; with false or no saved value the window stays as it was opened.
    if (VelloranSettings::get_setting(VelloranSettings::FULL_SCREEN, false).as_flag(false))
        SettingsPanel::show_full_screen(true);
    // A look handed to the constructor wins over the player's chosen one. After this line _skin is
    // used without a null check, for example in _fade_in.
    if (!_skin) _skin = TableSkin::chosen();
    _editor->set_skin(_skin);
    _my_games->set_skin(_skin);
    _main_menu->set_skin(_skin);

    // The whole program knows whether the player uses touch.
    if (GameWindow* w = tree()->window())
        _touch = connect(w, &GameWindow::input_seen, this, [](QEvent* e) { Touch::heard(e); });
    // The phone's back button.
    tree()->add_key_filter(this, [this](QKeyEvent* e) {
        // Repeats of a held key are passed over. Otherwise one long press could step back through
        // several screens and, on the main menu, close the program.
        if (e->key() != Qt::Key_Back || e->isAutoRepeat()) return false;
        go_back();
        return true;
    });
}

void Main::_exit_tree() { QObject::disconnect(_touch); }

// Several steps lean on earlier ones: the walk's wiring needs _wall from _make_places, and the
// first screen comes last because _fade_in uses the café, the places and the walk without checking
// them. The started signal goes out even while a splash is still playing.
void Main::_ready() {
    Collection::note_old_trophies();
    PageChecks::offer(tree());

    _cafe = new CafeView();
    _cafe->set_skin(_skin);
    add_child(_cafe);
    // The backdrop is added after the laid-out screens, so it has to move to the first index to be
    // drawn behind them.
    _cafe->move_to(0);

    _make_places();

    _walk = new Walk();
    _walk->set_skin(_skin);
    connect(_walk, &Walk::place_chosen, this, &Main::go_to_place);
    add_child(_walk);
    connect(_wall, &Wall::covered, this, &Main::_walk_unless_covered);
    connect(_my_games, &MyGames::covered, this, [this](bool open) {
        _shelf_covered = open;
        _show_walk();
    });
    // No flag is kept for the link box: _show_walk reads its visibility directly, so each change
    // of it has to trigger a new look.
    connect(_my_games->link_box(), &QGraphicsObject::visibleChanged, this, &Main::_show_walk);

    _connect_screens();

    _make_overlays();
    _screen_size = new ScreenSize();
    add_child(_screen_size);
    _start_notes();
    _open_first_screen();
    emit started();
}

void Main::_connect_screens() {
    connect(_editor, &RulesEditor::playtest_requested, this, &Main::playtest);
    // _actions is still null at this point, since _make_overlays creates it later; the lambda
    // reads the member when the signal arrives.
    connect(_editor, &RulesEditor::save_requested, this, [this] { _actions->save(); });
    connect(_editor, &RulesEditor::my_games_requested, this, &Main::show_my_games);
    connect(_editor, &RulesEditor::main_menu_requested, this, &Main::show_main_menu);
    connect(_editor, &RulesEditor::menu_requested, this, &Main::open_editor_menu);

    connect(_main_menu, &MainMenu::continue_requested, this, [this](const std::string& path) {
        // In the play-only build a saved game goes straight to the table; elsewhere it opens in
        // the editor. The same choice is made for My Games below.
        if (PlayOnly::on())
            play_game(path);
        else
            open_game(path);
    });
    connect(_main_menu, &MainMenu::new_game_requested, this, &Main::new_game);
    connect(_main_menu, &MainMenu::my_games_requested, this, &Main::show_my_games);
    connect(_main_menu, &MainMenu::settings_requested, this, [this] { open_settings(); });
    connect(_main_menu, &MainMenu::about_requested, this, &Main::open_about);

    connect(_my_games, &MyGames::new_game_requested, this, &Main::new_game);
    connect(_my_games, &MyGames::open_requested, this, [this](const std::string& path) {
        if (PlayOnly::on())
            play_game(path);
        else
            open_game(path);
    });
    connect(_my_games, &MyGames::menu_requested, this, &Main::open_my_games_menu);
    connect(_my_games, &MyGames::play_requested, this, &Main::play_game);
}

void Main::_make_places() {
    _bare_table = new BareTable();
    _shop = new Shop();
    _wall = new Wall();
    // places() returns the members as they stand, so all three have to be created before this
    // loop.
    for (CafePlace* place : places()) {
        place->set_skin(_skin);
        place->setVisible(false);
        connect(place, &CafePlace::menu_requested, this, &Main::open_place_menu);
        add_child(place);
    }
    // Trophies a purchase earned pop up over the shop's money.
    connect(_shop, &Shop::money_paid, this, [this](const QRectF& over, const std::vector<PaidRow>& rows) {
        MoneyPop::above(_shop, over, rows, _skin);
    });
}

void Main::_make_overlays() {
    // The menu and the settings come first because _make_actions and LookChange both take pointers
    // to them.
    _menu = GameMenu::make_in(tree(), _skin);
    _settings = SettingsPanel::make_in(tree(), _skin);
    connect(_settings, &SettingsPanel::look_picked, this, &Main::pick_look);
    connect(_settings, &SettingsPanel::opened, this, [this] {
        // The main menu's mascot steps aside while the settings are open and returns when they
        // close; the closed handler must mirror this one.
        if (Vad* v = _main_menu->vad()) v->set_aside(true);
    });
    connect(_settings, &SettingsPanel::closed, this, [this] {
        if (Vad* v = _main_menu->vad()) v->set_aside(false);
    });
    _tap_tip = TapTip::make_in(tree(), _skin);
    _make_actions();
    // LookChange receives three callbacks instead of the scene: one reads the current look, one
    // puts a new look on everything, and one has the backdrop show the current screen again.
    _look_change = new LookChange(tree(), _settings,
                                  {[this] { return _skin; },
                                   [this](std::shared_ptr<const TableSkin> look) { _dress_all(std::move(look)); },
                                   [this] { _cafe->show_screen(_screen()); }});
}

void Main::_start_notes() {
    // When this returns early, _notes and _note_sender stay null, which is why _dress_all checks
    // _notes before dressing it.
    if (!playtest_notes || PlayOnly::on() || PlayOnly::app()) return;
    PlaytestLog::start();
    _note_sender = new NoteSender();
    add_child(_note_sender);
    // A note carries whatever rules are in hand when it is written.
    _notes = PlaytestNotes::make_in(tree(), _skin, [this] { return static_cast<const Ruleset*>(rules.get()); },
                                    _note_sender);
}

void Main::_open_first_screen() {
    if (start_ruleset && !PlayOnly::on()) {
        Sound::start_background();
        // The editor works on a copy, so start_ruleset itself, which is const, stays unchanged.
        // The empty path marks the game as having no saved file.
        _edit(start_ruleset->copy(), "");
        return;
    }
    show_main_menu();
    // The menu is already showing, since the splash is made with it. With a splash the sounds are
    // spread out: music at the dealing, ambience and the mascot's greeting at the end. Without
    // one, _start_menu_sounds does all three at once.
    if (Splash::wanted(*_skin)) {
        _splash = Splash::make_in(tree(), _main_menu);
        connect(_splash, &Splash::dealing, this, [] { Sound::start_music(); });
        connect(_splash, &Splash::finished, this, [this] {
            Sound::start_ambience();
            _main_menu->say_hello();
        });
        return;
    }
    _start_menu_sounds();
}

void Main::_start_menu_sounds() {
    Sound::start_music();
    Sound::start_ambience();
    _main_menu->say_hello();
}

Splash* Main::splash() const { return _splash; }
GameMenu* Main::menu() const { return _menu; }
SettingsPanel* Main::settings() const { return _settings; }
TapTip* Main::tap_tip() const { return _tap_tip; }
LookChange* Main::look_change() const { return _look_change; }
PlaytestNotes* Main::notes() const { return _notes; }

std::vector<CafePlace*> Main::places() const { return {_bare_table, _shop, _wall}; }

// ---- Switching ----

void Main::show_main_menu() {
    log_screen("Main menu");
    // The table has to go first, because _screen() returns it ahead of every other screen for as
    // long as _table is set.
    _leave_table();
    _editor->setVisible(false);
    _my_games->setVisible(false);
    _main_menu->refresh();
    _main_menu->setVisible(true);
    _fade_in(_main_menu);
}

void Main::go_to_place(const std::string& place) {
    if (place == "shelf")
        show_my_games();
    else if (place == "table")
        _show_place(_bare_table);
    else if (place == "shop")
        _show_place(_shop);
    else if (place == "wall")
        _show_place(_wall);
}

void Main::_show_place(CafePlace* place) {
    if (!place) return;
    log_screen(place->place_name());
    _leave_table();
    _editor->setVisible(false);
    _my_games->setVisible(false);
    _main_menu->setVisible(false);
    // Read before the place is made visible, so that choosing the place already on show doesn't
    // make it arrive a second time.
    bool was_showing = place->isVisible();
    place->setVisible(true);
    _fade_in(place);
    // Comes after _fade_in, whose show_screen call may have set the café sliding; the place is
    // told whether that slide is under way.
    if (!was_showing) place->arrive(_cafe->is_sliding());
}

void Main::_fade_in(Control* screen) {
    _cafe->show_screen(screen);
    // Hides every place but the one shown, so switches to the menu, the editor, My Games or a
    // table need not hide the places themselves.
    for (CafePlace* place : places()) place->setVisible(place == screen);
    // A screen that carries no walk place gives an empty name here.
    _walk->show_place(screen->meta(Walk::WALK_PLACE).toString().toStdString());
    Sound::set_editing(screen == _editor);
    if (_skin->moves()) Motion::fade_in(screen, FADE_IN);
}

void Main::_leave_table() {
    if (!_table) return;
    TableScreen* table = _table;
    // Cleared before the freeing so that _screen() and the action callbacks stop seeing the table
    // at once. The deletion itself is queued, because this can be reached from one of the table's
    // own signals, such as the request to edit the rules.
    _table = nullptr;
    table->queue_free();
}

TableScreen* Main::table() const { return _table; }

Control* Main::_screen() const {
    if (_table) return _table;
    if (_editor->isVisible()) return _editor;
    if (_my_games->isVisible()) return _my_games;
    // Before _make_places has run the list holds null pointers, hence the check on each.
    for (CafePlace* place : places())
        if (place && place->isVisible()) return place;
    return _main_menu;
}

void Main::_walk_unless_covered(bool open) {
    _wall_covered = open;
    _show_walk();
}

void Main::_show_walk() {
    if (!_walk) return;
    // The arrows show only when none of three separate reasons hides them, so all are weighed each
    // time. If the wall's cover closes while the link box is still up, the arrows stay hidden.
    bool box = _my_games && _my_games->link_box()->isVisible();
    _walk->setVisible(!_wall_covered && !_shelf_covered && !box);
}

void Main::show_my_games() {
    log_screen("My Games");
    _leave_table();
    _editor->setVisible(false);
    _main_menu->setVisible(false);
    _my_games->refresh();
    _my_games->setVisible(true);
    _fade_in(_my_games);
}

// ---- The routes of a game ----

void Main::new_game() {
    auto fresh = std::make_shared<Ruleset>();
    fresh->game_name = Ruleset::NEW_GAME_NAME;
    // The empty path says the game has no file yet: _edit logs it as "(new)" and passes false as
    // the editor's second argument.
    _edit(fresh, "");
}

void Main::_cant_open(const std::string& path) {
    // A game that changed or vanished since it was listed says so on the
    // shelf, which now lists it as it is.
    if (_screen() != _my_games) show_my_games();
    _my_games->can_open(path);
}

void Main::open_game(const std::string& path) {
    // rules and game_path change only after a successful load, so a game that can't be read leaves
    // the one in hand untouched.
    std::shared_ptr<Ruleset> loaded = GameLibrary::load_game(path);
    if (!loaded) {
        _cant_open(path);
        return;
    }
    _edit(loaded, path);
}

void Main::play_game(const std::string& path) {
    std::shared_ptr<Ruleset> loaded = GameLibrary::load_game(path);
    if (!loaded) {
        _cant_open(path);
        return;
    }
    // Outside the play-only build the game enters the editor first. If its rules have problems,
    // _open_table stops and the player is left there with the game; otherwise the editor is ready
    // to return to from the table.
    if (!PlayOnly::on()) {
        _edit(loaded, path);
        _open_table(TableScreen::PLAY);
        return;
    }
    PlaytestLog::write("screen", "Playing \"" + loaded->game_name + "\"");
    rules = loaded;
    game_path = path;
    // _open_table hides only the editor, so the two screens a game can be started from are hidden
    // here.
    _my_games->setVisible(false);
    _main_menu->setVisible(false);
    _open_table(TableScreen::PLAY);
}

void Main::playtest() { _open_table(TableScreen::PLAYTEST); }

void Main::_edit(std::shared_ptr<Ruleset> ruleset, const std::string& path) {
    // This doesn't close an open table. A caller that may have one must call _leave_table first,
    // as the shell.edit callback does, or _screen() would still return the table.
    if (!ruleset) return;
    log_screen("Rules editor: \"" + ruleset->game_name + "\"" + (path.empty() ? " (new)" : " (" + file_name(path) + ")"));
    rules = std::move(ruleset);
    game_path = path;
    _my_games->setVisible(false);
    _main_menu->setVisible(false);
    _editor->edit(rules, !path.empty());
    _editor->setVisible(true);
    _fade_in(_editor);
}

void Main::_refuse_to_play(const std::vector<std::string>& problems) {
    std::string text = joined(problems, " ");
    PlaytestLog::write("table", "Not playable yet: " + text);
    // Elsewhere the editor is already showing and stays, so the log line is enough. The play-only
    // build has no editor to fall back on and explains itself on My Games.
    if (!PlayOnly::on()) return;
    show_my_games();
    _my_games->link_box()->show_message("Not playable yet", text);
}

void Main::_open_table(int mode) {
    if (!rules) return;
    // Checked before anything is hidden or created, so a refusal leaves the current screen in
    // place.
    std::vector<std::string> problems = rules->problems();
    if (!problems.empty()) {
        _refuse_to_play(problems);
        return;
    }
    bool plays = mode == TableScreen::PLAY;
    log_screen(std::string("Table: ") + (plays ? "playing" : "playtesting") + " \"" + rules->game_name + "\"");
    _editor->setVisible(false);
    auto* table = new TableScreen();
    // Any mode other than PLAY becomes PLAYTEST, and the edit button and the questions to the
    // creator follow the same choice.
    table->mode = plays ? TableScreen::PLAY : TableScreen::PLAYTEST;
    table->ruleset = rules;
    table->game_path = game_path;
    table->set_skin(_skin);
    table->show_edit_button = !plays;
    table->show_menu_button = true;
    table->asks_creator = !plays;
    table->mat_arrives = true;
    // The mat waits for the café's slide to finish; in a look without movement it comes at once.
    table->mat_delay = _skin->moves() ? Motion::seconds(CafeView::SLIDE_TIME) : 0.0;
    table->set_meta(CafeView::CAFE_AREA, "table");
    table->set_key_rank(EscapeOrder::TABLE);
    connect(table, &TableScreen::edit_rules_requested, this, &Main::back_to_editor);
    connect(table, &TableScreen::menu_requested, this, &Main::open_table_menu);
    connect(table, &TableScreen::rule_learned, this, &Main::learn);
    // The list covers one sitting at the table, so the editor is later shown only what this table
    // taught.
    _learned.clear();
    // Set before add_child, as are the table's fields and connections, so that whatever runs as
    // the table enters the tree finds them complete and _screen() already returns it.
    _table = table;
    add_child(table);
    table->set_full_rect(true);
    _fade_in(table);
}

void Main::back_to_editor() {
    log_screen("Rules editor: back from the table");
    _leave_table();
    _editor->setVisible(true);
    _fade_in(_editor);
    // learn() adds blocks straight to rules without telling the editor, so it has to refresh
    // before show_learned can refer to them. Emptying the list afterwards keeps them from being
    // presented twice.
    _editor->refresh();
    if (!_learned.empty()) {
        _editor->show_learned(_learned);
        _learned = {};
    }
}

void Main::learn(BlockPtr block) {
    if (!block || !rules) return;
    // The rules take a copy, so they don't share the block the table handed over. The same copy
    // goes into _learned, which therefore refers to the blocks standing in rules.
    BlockPtr copy = block->copy_block();
    PlaytestLog::write("table", "New rule from \"What should happen here?\": " + copy->sentence());
    rules->blocks_in(copy->section()).push_back(copy);
    _learned.push_back(copy);
}

// ---- Menus ----

void Main::_make_actions() {
    // GameActions reaches the scene only through these callbacks. They read the members when
    // called, which matters because the table and the rules are replaced as games open and close.
    GameActions::Shell shell;
    shell.rules = [this] { return rules; };
    shell.game_path = [this] { return game_path; };
    shell.set_game_path = [this](const std::string& path) {
        // An open table was given its own path when it was made, so a new path has to be written
        // to both.
        game_path = path;
        if (_table) _table->game_path = path;
    };
    shell.table = [this]() -> Control* { return _table; };
    shell.table_plays = [this] { return _table && _table->mode == TableScreen::PLAY; };
    shell.feed_money = [this](const std::string& line) {
        if (_table && _table->feed()) _table->feed()->money(line);
    };
    shell.restart_game = [this] {
        if (_table) _table->restart_game();
    };
    shell.editor = [this]() -> Control* { return _editor; };
    shell.save_button = [this]() -> Control* { return _editor->save_button; };
    shell.mark_saved = [this] { _editor->mark_saved(); };
    shell.save_failed = [this] { _editor->save_failed(); };
    shell.leave_for_my_games = [this] { _editor->leave_for_my_games(); };
    shell.leave_for_main_menu = [this] { _editor->leave_for_main_menu(); };
    shell.back_to_editor = [this] { back_to_editor(); };
    shell.show_my_games = [this] { show_my_games(); };
    shell.show_main_menu = [this] { show_main_menu(); };
    shell.edit = [this](std::shared_ptr<Ruleset> ruleset, const std::string& path) {
        // The table closes before _edit runs, because _edit leaves an open one standing.
        _leave_table();
        _edit(std::move(ruleset), path);
    };
    shell.cafe_picture = [this] { return _cafe->picture(); };
    shell.main_scene = [this]() -> Control* { return this; };
    _actions = new GameActions(std::move(shell), _menu, _settings, this);
    _actions->set_skin(_skin);
}

DeskPanel* Main::desk() const { return _actions ? _actions->desk() : nullptr; }

void Main::open_settings(std::function<void()> then) { _actions->open_settings(std::move(then)); }

void Main::open_about() { _actions->open_about(); }

void Main::open_place_menu() {
    // Does nothing unless the current screen is a place; with a table open, _screen() returns the
    // table and the cast gives null.
    if (auto* place = dynamic_cast<CafePlace*>(_screen())) _actions->open_place_menu(place);
}

void Main::open_editor_menu() { _actions->open_editor_menu(); }

void Main::open_table_menu() { _actions->open_table_menu(); }

void Main::open_my_games_menu() { _actions->open_my_games_menu(); }

// ---- Back, quit and the look ----

bool Main::_overlay_open() const {
    return (_settings && _settings->is_open()) || (_menu && _menu->is_open()) || (desk() && desk()->is_open());
}

void Main::go_back() {
    // _screen() falls back to the main menu when nothing else shows, so its visibility is checked
    // too before the program is closed.
    if (_screen() == _main_menu && _main_menu->isVisible() && !_overlay_open()) {
        log_screen("Back on the main menu: closing");
        if (close_app) close_app();
        return;
    }
    bool menu_or_settings = (_settings && _settings->is_open()) || (_menu && _menu->is_open());
    // The editor gets the first chance to step back within itself, unless a menu or the settings
    // are open. When it answers true, no Escape is sent.
    if (_screen() == _editor && !menu_or_settings && _editor->back()) return;
    // As if the player had pressed Escape.
    SceneTree* t = tree();
    if (!t) return;
    if (GameWindow* w = t->window()) {
        // sendEvent delivers before it returns, so events on the stack are enough. Press and
        // release are both sent to make a whole keystroke, and since the key is Escape, the filter
        // from _enter_tree doesn't take it for another back request.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &up);
    } else {
        t->send_key(Qt::Key_Escape);
    }
}

void Main::pick_look(std::shared_ptr<const TableSkin> look) { _look_change->pick(std::move(look)); }

void Main::change_look(std::shared_ptr<const TableSkin> look) { _look_change->change(std::move(look)); }

void Main::_dress_all(std::shared_ptr<const TableSkin> look) {
    // Stored first, because tables opened later and LookChange's first callback read the look from
    // here. Whatever outlives a switch of screen and wears the look needs its own line below.
    _skin = std::move(look);
    _cafe->set_skin(_skin);
    _main_menu->set_skin(_skin);
    _my_games->set_skin(_skin);
    _editor->set_skin(_skin);
    for (CafePlace* place : places()) place->set_skin(_skin);
    _walk->set_skin(_skin);
    // A table may not be open, and the notes may never have been made; the others are used
    // unchecked, so _ready must have run.
    if (_table) _table->set_skin(_skin);
    _menu->set_skin(_skin);
    _actions->set_skin(_skin);
    if (_notes) _notes->set_skin(_skin);
    _settings->set_skin(_skin);
    _tap_tip->set_skin(_skin);
}

}  // namespace velloran
