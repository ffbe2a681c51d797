#pragma once
// A native file window (choose a file to open, or where to save one) that
// stands in the scene tree as a control of its own, so the code that opened
// it can find it by name. The system's window runs beside the game and keeps
// working while the tree is paused. Once the player chooses a file or
// cancels, the control leaves its parent and is freed.
#include <QPointer>
#include <QString>

#include <string>
#include <vector>

#include "platform/control.h"

class QFileDialog;

namespace velloran {

class FileWindow : public Control {
    Q_OBJECT
public:
    enum class Mode { OPEN, SAVE };
    // One file type: patterns separated by blanks ("*.vlgame") and its words.
    struct Filter {
        std::string patterns;
        std::string description;
    };

    explicit FileWindow(Mode mode);
    ~FileWindow() override;

    Mode mode() const { return _mode; }
    // Set before popup().
    void set_filters(const std::vector<Filter>& filters) { _filters = filters; }
    // The folder it opens in ("" for the system's choice).
    void set_folder(const std::string& folder) { _folder = folder; }
    // The file name a save window proposes.
    void set_proposed_name(const std::string& name) { _proposed = name; }
    // The whole file system, with or without the system's own dialog.
    void set_native(bool on) { _native = on; }

    // Shows the system's window.
    void popup();
    // The system's window, while it shows.
    QFileDialog* dialog() const;
    // Qt's name filter for one type: "Velloran games (*.vlgame)".
    static QString name_filter(const Filter& filter);

    // What the player did (the system window calls these).
    void choose(const std::string& path);
    void cancel();
    bool is_finished() const { return _finished; }

signals:
    void chosen(const QString& path);
    void cancelled();

private:
    void _finish();

    Mode _mode;
    std::vector<Filter> _filters;
    std::string _folder;
    std::string _proposed;
    bool _native = true;
    bool _finished = false;
    QPointer<QFileDialog> _dialog;
};

}  // namespace velloran
