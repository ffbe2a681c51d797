/*
 * Switches between a table and a rules editor that work on one shared ruleset. Each deal makes a
 * new table, while the editor is made once and then hidden and shown again. Blocks learned at the
 * table join the ruleset at once and also wait in a list until the editor can present them.
 */
#include "screens/shell/playtest_round.h"

#include "engine/ruleset.h"
#include "kit/look/table_skin.h"
#include "screens/editor/edited_game.h"
#include "screens/editor/editor_pieces.h"
#include "screens/editor/rules_editor.h"
#include "screens/table/table_screen.h"

namespace velloran {

PlaytestRound::PlaytestRound(Control* parent, std::shared_ptr<Ruleset> rules, std::shared_ptr<const TableSkin> skin,
                             std::function<void(TableScreen*)> dress, std::string path)
    : QObject(parent),
      _parent(parent),
      _rules(std::move(rules)),
      _skin(std::move(skin)),
      _dress(std::move(dress)),
      _path(std::move(path)) {
    if (!_skin) _skin = std::make_shared<const TableSkin>();
}

void PlaytestRound::play() {
    // Checked before anything is torn down, so a refused deal leaves the present table or editor
    // as it was.
    if (!_rules || !_rules->problems().empty()) return;
    if (_table) _table->queue_free();
    if (_editor) _editor->setVisible(false);
    auto* table = new TableScreen();
    table->mode = TableScreen::PLAYTEST;
    table->ruleset = _rules;
    table->game_path = _path;
    table->set_skin(_skin);
    table->show_edit_button = true;
    table->asks_creator = true;
    if (_dress) _dress(table);
    connect(table, &TableScreen::edit_rules_requested, this, [this] { edit(); });
    connect(table, &TableScreen::rule_learned, this, [this](BlockPtr block) {
        if (!block) return;
        // One copy, separate from the table's block, is shared by the ruleset and the learned
        // list, so both refer to the same block.
        BlockPtr copy = block->copy_block();
        _rules->blocks_in(copy->section()).push_back(copy);
        _learned.push_back(copy);
    });
    // A new deal starts an empty list; blocks learned earlier stay in the ruleset.
    _learned.clear();
    _table = table;
    _parent->add_child(table);
    table->set_full_rect(true);
    emit table_opened(table);
}

void PlaytestRound::edit() {
    if (_table) {
        // This can run inside the table's own edit_rules_requested signal, so the table is queued
        // for deletion and not deleted on the spot.
        _table->queue_free();
        _table = nullptr;
    }
    if (!_editor) {
        _editor = new RulesEditor();
        EditorPieces::add_to(_editor);
        _editor->set_skin(_skin);
        _parent->add_child(_editor);
        _editor->set_full_rect(true);
        _edited = new EditedGame(_editor, _rules, _path);
        _edited->edit();
        connect(_editor, &RulesEditor::playtest_requested, this, [this] { play(); });
        emit editor_made(_editor);
    } else {
        _editor->setVisible(true);
        // The ruleset may have gained blocks while the editor was hidden.
        _editor->refresh();
    }
    if (!_learned.empty()) {
        _editor->show_learned(_learned);
        _learned.clear();
    }
}

}  // namespace velloran
