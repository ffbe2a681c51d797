/*
 * Hands the ruleset to the editor and saves it whenever the editor asks, each successful save
 * supplying the path for the next.
 */
#include "screens/editor/edited_game.h"

#include <filesystem>

#include "engine/ruleset.h"
#include "kit/notes/playtest_log.h"
#include "records/game_library.h"
#include "screens/editor/rules_editor.h"

namespace velloran {

EditedGame::EditedGame(RulesEditor* editor, std::shared_ptr<Ruleset> rules, std::string path)
    : QObject(editor), _editor(editor), _rules(std::move(rules)), _path(std::move(path)) {
    connect(editor, &RulesEditor::save_requested, this, [this] { save(); });
}

void EditedGame::edit() { _editor->edit(_rules, !_path.empty()); }

bool EditedGame::save() {
    std::string written = GameLibrary::save(*_rules, _path);
    if (written.empty()) {
        _editor->save_failed();
        return false;
    }
    // Replaced only after a successful save, so a failure leaves the former path. From here on
    // edit() passes true, as the path is no longer empty.
    _path = written;
    PlaytestLog::write(RulesEditor::LOG_CHANNEL, "Saved \"" + _rules->game_name + "\" (" +
                                                     std::filesystem::path(written).filename().string() + ")");
    _editor->mark_saved();
    return true;
}

}  // namespace velloran
