/*
 * Carries out what the player chooses in the shell's menus: it builds the choices for the table,
 * the current game, the editor, places and My Games, and runs saving, editing, sharing, exporting,
 * the settings and the desk. It reaches the rest of the program through the hooks in _shell, which
 * may be empty, and asks for the rules afresh in each action. The current game's path also lies
 * behind those hooks, and take_saved_copy may change it. Current Game actions that end with a
 * message come back through _current_game_menu_again.
 */
#include "screens/shell/game_actions.h"

#include <filesystem>

#include "base/play_only.h"
#include "base/report.h"
#include "engine/ruleset.h"
#include "kit/cafe/game_export.h"
#include "kit/notes/playtest_log.h"
#include "kit/cafe/trophies.h"
#include "platform/control.h"
#include "platform/file_window.h"
#include "records/game_library.h"
#include "records/share_link.h"
#include "screens/desk/desk.h"
#include "screens/desk/desk_panel.h"
#include "screens/my_games/link_box.h"
#include "screens/shell/cafe_place.h"
#include "screens/shell/game_menu.h"
#include "screens/shell/money_pop.h"
#include "screens/shell/settings_panel.h"

namespace velloran {

namespace fs = std::filesystem;

namespace {

std::string in_quotes(const std::string& name) { return "\"" + name + "\""; }

// Skips an empty hook, since calling an empty std::function throws. Hooks whose answer is used are
// tested in place instead, with null, false or an empty string as the fallback.
template <typename F, typename... Args>
void call(const F& hook, Args&&... args) {
    if (hook) hook(std::forward<Args>(args)...);
}

}  // namespace

GameActions::GameActions(Shell shell, GameMenu* menu, SettingsPanel* settings, QObject* parent)
    : QObject(parent), _shell(std::move(shell)), _menu(menu), _settings(settings), _skin(TableSkin::made_in_code()) {}

std::string GameActions::_name() const {
    auto rules = _shell.rules ? _shell.rules() : nullptr;
    return rules ? rules->game_name : std::string();
}

// ---- Settings ----

void GameActions::open_settings(std::function<void()> then) {
    if (!_settings) return;
    if (then) {
        // The handle is shared with the lambda so that it can cut its own connection at the first
        // close. Left in place, every later close would run this then again and bring up a menu
        // the player had long left.
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(_settings, &SettingsPanel::closed, this, [once, then] {
            QObject::disconnect(*once);
            then();
        });
    }
    _settings->open();
}

void GameActions::open_about() {
    if (!_settings) return;
    _settings->open();
    _settings->open_about();
}

// ---- Menus ----

void GameActions::open_table_menu() {
    if (!_menu) return;
    // Picks between two choices: Current Game when the table plays, Edit rules when it doesn't. A
    // missing hook counts as not playing.
    bool plays = _shell.table_plays && _shell.table_plays();
    std::vector<MenuChoice> choices{
        MenuChoice::main("▶ Keep playing", [] {}),
        MenuChoice::second("↺ Restart game", [this] { call(_shell.restart_game); }, true),
    };
    if (plays) choices.push_back(MenuChoice::second("Current Game", [this] { open_current_game_menu(); }));
    choices.push_back(MenuChoice::second("⚙ Settings", [this] { open_settings([this] { open_table_menu(); }); }));
    if (Desk::can_arrange(*_skin)) choices.push_back(MenuChoice::second("Your desk", [this] { open_desk(); }));
    if (!plays) choices.push_back(MenuChoice::second("✎ Edit rules", [this] { call(_shell.back_to_editor); }));
    // The full build leaves through the editor, which asks about unsaved changes.
    choices.push_back(MenuChoice::second("◀ My Games", [this] {
        if (PlayOnly::on()) {
            call(_shell.show_my_games);
        } else {
            call(_shell.back_to_editor);
            call(_shell.leave_for_my_games);
        }
    }));
    choices.push_back(MenuChoice::second("◀ Main menu", [this] {
        if (PlayOnly::on()) {
            call(_shell.show_main_menu);
        } else {
            call(_shell.back_to_editor);
            call(_shell.leave_for_main_menu);
        }
    }));
    _menu->open(_name(), std::move(choices));
}

// Opening this menu can already change the current path, because take_saved_copy adopts a matching
// saved game; its answer also decides whether Add is offered or greyed. Actions that come back
// here pass their result as the note.
void GameActions::open_current_game_menu(const std::string& note) {
    if (!_menu) return;
    std::vector<MenuChoice> choices{MenuChoice::main("◀ Back", [this] { open_table_menu(); })};
    // Looked up afresh at every opening.
    if (take_saved_copy())
        choices.push_back(MenuChoice::greyed("✓ In My Games"));
    else
        choices.push_back(MenuChoice::second("Add to My Games", [this] { add_current_game(); }));
    if (!PlayOnly::on()) choices.push_back(MenuChoice::second("✎ Edit Rules", [this] { edit_current_game(); }));
    choices.push_back(MenuChoice::second("Game Link", [this] { copy_current_game_link(); }));
    if (GameExport::works_here)
        choices.push_back(MenuChoice::second("Export Game", [this] { export_current_game(); }));
    _menu->open("Current Game: " + _name(), std::move(choices), std::nullopt, note);
}

void GameActions::open_editor_menu(const std::string& note) {
    if (!_menu) return;
    _menu->open(_name(),
                {MenuChoice::main("▶ Keep editing", [] {}),
                 MenuChoice::second("⚙ Settings", [this] { open_settings([this] { open_editor_menu(); }); }),
                 MenuChoice::second("◀ My Games", [this] { call(_shell.leave_for_my_games); }),
                 MenuChoice::second("◀ Main menu", [this] { call(_shell.leave_for_main_menu); })},
                std::nullopt, note);
}

void GameActions::open_place_menu(CafePlace* place) {
    if (!_menu || !place) return;
    // The place may be gone by the time the settings close, so its menu comes back only if it
    // still exists.
    QPointer<CafePlace> keep(place);
    _menu->open(place->place_name(),
                {MenuChoice::main("▶ Back", [] {}), MenuChoice::second("⚙ Settings",
                                                                       [this, keep] {
                                                                           open_settings([this, keep] {
                                                                               if (keep) open_place_menu(keep);
                                                                           });
                                                                       }),
                 MenuChoice::second("◀ Main menu", [this] { call(_shell.show_main_menu); })},
                place->menu_look());
}

void GameActions::open_my_games_menu() {
    if (!_menu) return;
    _menu->open("My Games",
                {MenuChoice::main("▶ Back", [] {}),
                 MenuChoice::second("⚙ Settings", [this] { open_settings([this] { open_my_games_menu(); }); }),
                 MenuChoice::second("◀ Main menu", [this] { call(_shell.show_main_menu); })});
}

void GameActions::_current_game_menu_again(const std::string& note) {
    // The menu ignores an opening while it shows.
    if (_menu && _menu->is_open()) _menu->close();
    open_current_game_menu(note);
}

// ---- The saved copy ----

std::string GameActions::saved_copy_path() const {
    // Looks in two ways: first whether the current path names an existing file directly in the
    // library folder, then whether the library finds a game that is the same as these rules. The
    // result is empty when neither does or there are no rules.
    std::string path = _shell.game_path ? _shell.game_path() : "";
    std::error_code ec;
    if (!path.empty()) {
        // The comparison is by text, without resolving links. With the folder /lib, /lib/x/../a
        // becomes /lib/a and counts, while /lib/old/a has the parent /lib/old and falls through to
        // the search by rules.
        fs::path folder = fs::path(GameLibrary::folder()).lexically_normal();
        fs::path p = fs::path(path).lexically_normal();
        // With ec a file system error reads as no file instead of throwing. The path goes back as
        // it was given, not normalised, so take_saved_copy finds it equal to the current one and
        // sets nothing.
        if (p.parent_path() == folder && fs::is_regular_file(p, ec)) return path;
    }
    auto rules = _shell.rules ? _shell.rules() : nullptr;
    if (!rules) return "";
    return GameLibrary::same_as(*rules).path;
}

// More than a question: when a copy is found under another path, that path becomes the current
// one. edit_current_game relies on this before it goes back to the editor.
bool GameActions::take_saved_copy() {
    std::string copy = saved_copy_path();
    if (copy.empty()) return false;
    std::string now = _shell.game_path ? _shell.game_path() : "";
    if (copy != now) call(_shell.set_game_path, copy);
    return true;
}

// ---- Saving from the editor ----

bool GameActions::save() {
    // Returns true only once the file is written; the new path, the pay and the saved mark all
    // wait for that. Without rules it returns false and gives no warning.
    auto rules = _shell.rules ? _shell.rules() : nullptr;
    if (!rules) return false;
    std::string why;
    std::string path = GameLibrary::save(*rules, _shell.game_path ? _shell.game_path() : "", &why);
    if (path.empty()) {
        // Nothing paid and nothing logged as saved; the player hears of it
        // and the editor stays with its changes.
        report_warning("Couldn't save " + in_quotes(rules->game_name) + ": " + why);
        // With a save_failed hook the message is left to it. Otherwise the editor menu shows it,
        // and an open menu is closed first because it would ignore the new opening.
        if (_shell.save_failed) {
            _shell.save_failed();
        } else {
            if (_menu && _menu->is_open()) _menu->close();
            open_editor_menu(COULDNT_SAVE);
        }
        return false;
    }
    call(_shell.set_game_path, path);
    std::vector<PaidRow> rows = Collection::earn_saved(*rules);
    Award award = Collection::award(rules->game_name);
    rows.insert(rows.end(), award.paid.begin(), award.paid.end());
    Trophies::ring(award);
    Control* editor = _shell.editor ? _shell.editor() : nullptr;
    Control* button = _shell.save_button ? _shell.save_button() : nullptr;
    // Only the display depends on the editor and its button; the pay and the trophies above are
    // handled without them too.
    if (editor && button) MoneyPop::above(editor, MoneyPop::screen_rect(button), rows, _skin);
    call(_shell.mark_saved);
    PlaytestLog::write("editor", "Saved " + in_quotes(rules->game_name) + " (" + fs::path(path).filename().string() + ")");
    return true;
}

// ---- The Current Game actions ----

void GameActions::add_current_game() {
    auto rules = _shell.rules ? _shell.rules() : nullptr;
    if (!rules) return;
    std::string name = rules->game_name;
    // The free name is set on the rules before saving, because save takes the game from them. A
    // failure puts the old name back; after a success the new one stays, and the closing note
    // mentions it if it differs.
    rules->game_name = GameLibrary::free_name(name);
    std::string why;
    std::string path = GameLibrary::save(*rules, "", &why);
    if (path.empty()) {
        rules->game_name = name;
        report_warning("Couldn't add " + in_quotes(name) + " to My Games: " + why);
        _current_game_menu_again(COULDNT_SAVE);
        return;
    }
    call(_shell.set_game_path, path);
    // Trophies ring and pay; their rows are recorded, not shown.
    Trophies::ring(Collection::award(rules->game_name));
    if (!PlayOnly::on()) call(_shell.mark_saved);
    PlaytestLog::write("table", "Added " + in_quotes(rules->game_name) + " to My Games (" +
                                    fs::path(path).filename().string() + ")");
    _current_game_menu_again(rules->game_name == name ? "Added to My Games."
                                                      : "Added to My Games as " + rules->game_name + ".");
}

void GameActions::edit_current_game() {
    if (PlayOnly::on()) return;
    // A saved copy is reached through the path that take_saved_copy has just made sure of.
    // Otherwise the editor gets a copy of the rules and an empty path, since no file in My Games
    // was found for them.
    if (take_saved_copy()) {
        call(_shell.back_to_editor);
        return;
    }
    auto rules = _shell.rules ? _shell.rules() : nullptr;
    if (rules) call(_shell.edit, rules->copy(), std::string());
}

void GameActions::copy_current_game_link() {
    auto rules = _shell.rules ? _shell.rules() : nullptr;
    if (!rules) return;
    ShareLink::Encoded link = ShareLink::encode(*rules);
    if (link.link.empty()) {
        _current_game_menu_again(link.error);
        return;
    }
    if (!LinkBox::copy_text(link.link)) {
        _current_game_menu_again(LinkBox::not_copied("Try again"));
        return;
    }
    // Reached only after both encoding and copying have worked, so a link that never got to the
    // clipboard earns nothing.
    _pay_as_a_link();
    PlaytestLog::write("table", "Copied the link for " + in_quotes(rules->game_name));
    _current_game_menu_again("Link copied.");
}

void GameActions::_pay_as_a_link() {
    // A game not in My Games is shared without pay.
    if (!take_saved_copy()) return;
    auto rules = _shell.rules ? _shell.rules() : nullptr;
    if (!rules) return;
    for (const PaidRow& row : Collection::earn_shared(*rules)) call(_shell.feed_money, Collection::money_line(row));
}

void GameActions::export_current_game() {
    auto rules = _shell.rules ? _shell.rules() : nullptr;
    Control* scene = _shell.main_scene ? _shell.main_scene() : nullptr;
    if (!rules) return;
    QPointer<Control> table = _shell.table ? _shell.table() : nullptr;
    // Kept apart from the guarded pointer, which turns null when the table is deleted and would
    // then look as if there had been no table at the start.
    bool had_table = table;
    std::string name = rules->game_name;
    QPointer<GameActions> self = this;
    auto same_table = [self, table, had_table] {
        if (!self) return false;
        Control* now = self->_shell.table ? self->_shell.table() : nullptr;
        // An export begun at a table needs that table to exist still and be the current one; an
        // export begun without a table needs there to be none now.
        return had_table ? table && now == table.data() : now == nullptr;
    };
    // The answer may come after this call has returned, so the lambda holds guarded pointers and a
    // copy of the name. The log line is written before the checks, as the game was exported
    // whatever the screen shows by then.
    GameExport::export_game(scene, *rules, [self, name, same_table](const std::string& path, const std::string& error) {
        if (!path.empty())
            PlaytestLog::write("table", "Exported " + in_quotes(name) + " as " + GameExport::shown_name(path));
        // An answer after the player left the table changes nothing on screen.
        if (!self || !same_table()) return;
        if (path.empty()) {
            self->_current_game_menu_again(error);
            return;
        }
        self->_pay_as_a_link();
        self->_current_game_menu_again(GameExport::way() == GameExport::Way::BROWSER
                                           ? "Saved to your downloads as " + path + "."
                                           : "Saved as " + GameExport::shown_name(path) + ".");
    });
    // The save window this export opened, if it did: the newest of that name.
    FileWindow* window = nullptr;
    if (scene)
        for (Control* c : scene->children())
            if (c->name() == GameExport::WINDOW_NAME) window = dynamic_cast<FileWindow*>(c);
    // A window still waiting means the answer is yet to come. The menu comes back now without a
    // note, again if the player cancels, and with the result once the callback runs.
    if (window && !window->is_finished()) {
        connect(window, &FileWindow::cancelled, this, [self, same_table] {
            if (self && same_table()) self->_current_game_menu_again();
        });
        _current_game_menu_again();
    }
}

// The cast holds because open_desk stores a DeskPanel here; with no desk it gives null.
DeskPanel* GameActions::desk() const { return static_cast<DeskPanel*>(_desk.data()); }

void GameActions::open_desk() {
    Control* scene = _shell.main_scene ? _shell.main_scene() : nullptr;
    CafePicture* cafe = _shell.cafe_picture ? _shell.cafe_picture() : nullptr;
    // Checked before the last desk is removed, so an opening that can't go ahead leaves it in
    // place.
    if (!scene || !scene->tree() || !cafe) return;
    // A new overlay for every opening; the last one goes.
    if (_desk) {
        // Taken out at once, because queue_free deletes only later and the old overlay would stay
        // in the scene beside the new one until then.
        if (Control* parent = _desk->parent_control()) parent->remove_child(_desk);
        _desk->queue_free();
    }
    DeskPanel* panel = DeskPanel::make_in(scene->tree(), _skin);
    _desk = panel;
    connect(panel, &DeskPanel::closed, this, [this] { open_table_menu(); });
    panel->open(cafe);
}

}  // namespace velloran
