#pragma once
// The game being edited and where it is saved: what the shell keeps for the
// rules editor. It answers the editor's save_requested by saving through the
// game library; on success it marks the editor saved and logs the save, and
// on failure tells the editor, which stays open with every edit kept.

#include <QObject>

#include <memory>
#include <string>

namespace velloran {

class Ruleset;
class RulesEditor;

class EditedGame : public QObject {
    Q_OBJECT
public:
    EditedGame(RulesEditor* editor, std::shared_ptr<Ruleset> rules, std::string path = "");

    const std::shared_ptr<Ruleset>& rules() const { return _rules; }
    // The saved file, "" until the first save of a new game.
    const std::string& path() const { return _path; }
    // Starts editing: the editor edits the live ruleset in place.
    void edit();
    bool save();

private:
    RulesEditor* _editor;
    std::shared_ptr<Ruleset> _rules;
    std::string _path;
};

}  // namespace velloran
