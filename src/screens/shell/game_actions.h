#pragma once
// The menus of every screen and the actions on the game in hand: saving from
// the editor, and adding to My Games, editing, sharing as a link and
// exporting as a file from the table, with the money each pays (a pop-up
// over the editor's save button, or money lines in the table's feed).
//
// Main owns the ruleset being edited, its saved path and the open table; it
// hands them in through Shell, with what the actions need of the editor and
// the routes between screens, and the one game menu and settings overlay.
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/look/table_skin.h"
#include "records/collection.h"

namespace velloran {

class CafePicture;
class CafePlace;
class Control;
class DeskPanel;
class GameMenu;
class Ruleset;
class SettingsPanel;

class GameActions : public QObject {
    Q_OBJECT
public:
    static constexpr const char* COULDNT_SAVE = "Velloran couldn't save this game.";

    // What Main hands in; an unset hook does nothing (or answers no).
    struct Shell {
        // The ruleset being edited (Main's own object) and its saved path.
        std::function<std::shared_ptr<Ruleset>()> rules;
        std::function<std::string()> game_path;
        // Main's path and the open table's both become this one.
        std::function<void(const std::string&)> set_game_path;

        // The open table, or null; whether it plays (rather than playtests);
        // a money line for its feed; a new game at it.
        std::function<Control*()> table;
        std::function<bool()> table_plays;
        std::function<void(const std::string&)> feed_money;
        std::function<void()> restart_game;

        // The rules editor: the screen and its save button, marking the
        // rules saved, and its own leaving (with its unsaved-changes question).
        std::function<Control*()> editor;
        std::function<Control*()> save_button;
        std::function<void()> mark_saved;
        // A save that wrote nothing: the editor stays, says so and keeps
        // every edit (unset: the editor menu says so).
        std::function<void()> save_failed;
        std::function<void()> leave_for_my_games;
        std::function<void()> leave_for_main_menu;

        // Routes between screens.
        std::function<void()> back_to_editor;
        std::function<void()> show_my_games;
        std::function<void()> show_main_menu;
        // Edits a ruleset with a saved path ("" for a new, unsaved game).
        std::function<void(std::shared_ptr<Ruleset>, const std::string&)> edit;

        // The backdrop's café picture now (the table's area while the table
        // shows): "Your desk" opens on it.
        std::function<CafePicture*()> cafe_picture;

        // The control a native save window joins (the main scene).
        std::function<Control*()> main_scene;
    };

    GameActions(Shell shell, GameMenu* menu, SettingsPanel* settings, QObject* parent = nullptr);

    const std::shared_ptr<const TableSkin>& skin() const { return _skin; }
    void set_skin(std::shared_ptr<const TableSkin> skin) { _skin = std::move(skin); }
    Shell& shell() { return _shell; }

    // The settings overlay; the action, when given, runs once when it closes.
    void open_settings(std::function<void()> then = {});
    void open_about();

    void open_table_menu();
    void open_current_game_menu(const std::string& note = "");
    void open_editor_menu(const std::string& note = "");
    void open_place_menu(CafePlace* place);
    void open_my_games_menu();

    // The editor's save; false when nothing could be written (nothing is
    // paid or logged, and the editor is told).
    bool save();
    void add_current_game();
    void edit_current_game();
    void copy_current_game_link();
    void export_current_game();
    void open_desk();

    // The path of the game's copy in My Games, or "".
    std::string saved_copy_path() const;
    // Looks the copy up and adopts its path; whether a copy exists.
    bool take_saved_copy();
    // The "Your desk" overlay made last, or null.
    DeskPanel* desk() const;

private:
    void _pay_as_a_link();
    void _current_game_menu_again(const std::string& note = "");
    std::string _name() const;

    Shell _shell;
    QPointer<GameMenu> _menu;
    QPointer<SettingsPanel> _settings;
    std::shared_ptr<const TableSkin> _skin;
    QPointer<Control> _desk;
};

}  // namespace velloran
