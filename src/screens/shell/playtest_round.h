#pragma once
// A playtest without the café around it (the table's developer switch): the
// table deals the game; its "Edit rules" opens the rules editor on that game,
// with the rules learned at the table added, and the editor's Playtest deals
// it again, as the shell does for a playtest begun in the editor.
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/rule_block.h"

namespace velloran {

class Control;
class EditedGame;
class Ruleset;
class RulesEditor;
class TableSkin;
class TableScreen;

class PlaytestRound : public QObject {
    Q_OBJECT
public:
    // `dress` sets up each new table before it enters the tree (its pacing,
    // its buttons); `path` is where the game is saved, "" for none yet.
    PlaytestRound(Control* parent, std::shared_ptr<Ruleset> rules, std::shared_ptr<const TableSkin> skin,
                  std::function<void(TableScreen*)> dress = {}, std::string path = "");

    // A new table on the rules, the editor hidden; none while they have problems.
    void play();
    // Back to the editor on the rules, the table gone.
    void edit();

    TableScreen* table() const { return _table; }
    RulesEditor* editor() const { return _editor; }
    const std::shared_ptr<Ruleset>& rules() const { return _rules; }

signals:
    void table_opened(TableScreen* table);
    void editor_made(RulesEditor* editor);

private:
    Control* _parent;
    std::shared_ptr<Ruleset> _rules;
    std::shared_ptr<const TableSkin> _skin;
    std::function<void(TableScreen*)> _dress;
    std::string _path;
    QPointer<TableScreen> _table;
    QPointer<RulesEditor> _editor;
    EditedGame* _edited = nullptr;
    std::vector<BlockPtr> _learned;
};

}  // namespace velloran
