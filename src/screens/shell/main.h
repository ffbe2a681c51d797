#pragma once
// The controller of the main scene, the scene the program starts in. It
// starts every service in a fixed order, builds the café backdrop, the
// places, the walk arrows and the overlays, shows exactly one screen at a
// time and routes every request for a game to the right screen. It also
// turns the phone's back request into a step back, quits, and changes the
// look behind a frozen picture of the window.
//
// The menus of each screen and the actions on the game in hand live in
// GameActions, which Main hands what they need.
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/rule_block.h"
#include "engine/ruleset.h"
#include "kit/look/table_skin.h"
#include "platform/control.h"

namespace velloran {

class BareTable;
class CafePlace;
class CafeView;
class DeskPanel;
class GameActions;
class GameMenu;
class LookChange;
class MainMenu;
class MyGames;
class NoteSender;
class PlaytestNotes;
class RulesEditor;
class ScreenSize;
class SettingsPanel;
class Shop;
class Splash;
class TableScreen;
class TapTip;
class Walk;
class Wall;

class Main : public Control {
    Q_OBJECT
public:
    static constexpr double FADE_IN = 0.2;
    static constexpr const char* NAME = "Main";

    // ---- Laid into the scene before it enters the tree ----
    // A ruleset to open in the editor at start instead of the main menu
    // (ignored in the play-only build).
    std::shared_ptr<const Ruleset> start_ruleset;
    // Whether this build keeps a playtest log and takes playtest notes.
    bool playtest_notes = true;
    // What quits the program; checks may replace it.
    std::function<void()> close_app;

    // look: the look laid into the scene; none means the player's chosen one.
    explicit Main(std::shared_ptr<const TableSkin> look = nullptr);
    ~Main() override;

    // Hands the services their hooks into the playtest log, the player's face
    // and the desk (what the program's start does once; checks may call it).
    static void install_services();

    // The look in use.
    const std::shared_ptr<const TableSkin>& skin() const { return _skin; }

    // ---- The game in hand ----
    // The ruleset being edited or played; learned rules are added to it.
    std::shared_ptr<Ruleset> rules;
    // Where rules is saved ("" while it has no saved file).
    std::string game_path;
    // The rules learned at the table since it opened.
    const std::vector<BlockPtr>& learned() const { return _learned; }

    // ---- Screens, places and overlays ----
    MainMenu* main_menu() const { return _main_menu; }
    RulesEditor* editor() const { return _editor; }
    // The open table, or null.
    TableScreen* table() const;
    MyGames* my_games() const { return _my_games; }
    CafeView* cafe() const { return _cafe; }
    BareTable* bare_table() const { return _bare_table; }
    Shop* shop() const { return _shop; }
    Wall* wall() const { return _wall; }
    Walk* walk() const { return _walk; }
    GameMenu* menu() const;
    SettingsPanel* settings() const;
    // The splash while it plays, else null.
    Splash* splash() const;
    TapTip* tap_tip() const;
    ScreenSize* screen_size() const { return _screen_size; }
    LookChange* look_change() const;
    // The playtest notes and their sender, or null in builds without notes.
    PlaytestNotes* notes() const;
    NoteSender* note_sender() const { return _note_sender; }
    // The last "Your desk" overlay made, or null.
    DeskPanel* desk() const;
    // The menus and the actions on the game in hand.
    GameActions* actions() const { return _actions; }
    // The three places, in walk order.
    std::vector<CafePlace*> places() const;

    // ---- Switching ----
    void show_main_menu();
    void show_my_games();
    // "table", "shop", "wall": that place; "shelf": My Games; anything else: nothing.
    void go_to_place(const std::string& place);
    void _show_place(CafePlace* place);
    // The common last step of every switch.
    void _fade_in(Control* screen);
    // Frees the open table, if any.
    void _leave_table();
    // The screen showing now: the table while one is open; else the first
    // showing of the editor, My Games and the places; else the main menu.
    Control* _screen() const;

    // ---- The routes of a game ----
    void new_game();
    // Edits the saved game at a path.
    void open_game(const std::string& path);
    // Puts the game at a path on the table to be played.
    void play_game(const std::string& path);
    // Puts rules on the table to be playtested.
    void playtest();
    void _edit(std::shared_ptr<Ruleset> ruleset, const std::string& path);
    // Opens the table in a mode (0 playtest, 1 play), unless rules have problems.
    void _open_table(int mode);
    void back_to_editor();
    // Takes in a rule learned at the table.
    void learn(BlockPtr block);

    // ---- Menus, back, quit and the look ----
    // The settings overlay; then, once, when it next closes.
    void open_settings(std::function<void()> then = {});
    // The settings overlay on its about page.
    void open_about();
    void open_place_menu();
    void open_editor_menu();
    void open_table_menu();
    void open_my_games_menu();
    // The phone's back request.
    void go_back();
    void pick_look(std::shared_ptr<const TableSkin> look);
    void change_look(std::shared_ptr<const TableSkin> look);

signals:
    // Start-up is over: the first screen shows.
    void started();

protected:
    void _enter_tree() override;
    void _ready() override;
    void _exit_tree() override;

private:
    void _make_places();
    void _make_overlays();
    void _start_notes();
    void _open_first_screen();
    void _start_menu_sounds();
    void _connect_screens();
    void _refuse_to_play(const std::vector<std::string>& problems);
    void _walk_unless_covered(bool open);
    void _show_walk();
    void _cant_open(const std::string& path);
    void _make_actions();
    void _dress_all(std::shared_ptr<const TableSkin> look);
    bool _overlay_open() const;

    std::shared_ptr<const TableSkin> _skin;
    std::vector<BlockPtr> _learned;

    MainMenu* _main_menu = nullptr;
    RulesEditor* _editor = nullptr;
    QPointer<TableScreen> _table;
    MyGames* _my_games = nullptr;
    CafeView* _cafe = nullptr;
    BareTable* _bare_table = nullptr;
    Shop* _shop = nullptr;
    Wall* _wall = nullptr;
    Walk* _walk = nullptr;
    // The overlays live on the tree's layers, outside this scene.
    QPointer<GameMenu> _menu;
    QPointer<SettingsPanel> _settings;
    QPointer<Splash> _splash;
    QPointer<TapTip> _tap_tip;
    ScreenSize* _screen_size = nullptr;
    QPointer<LookChange> _look_change;
    GameActions* _actions = nullptr;
    QPointer<PlaytestNotes> _notes;
    NoteSender* _note_sender = nullptr;
    QMetaObject::Connection _touch;
    // What hides the walk arrows now.
    bool _wall_covered = false;
    bool _shelf_covered = false;
};

}  // namespace velloran
