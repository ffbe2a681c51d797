#include "platform/file_window.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

namespace velloran {

FileWindow::FileWindow(Mode mode) : _mode(mode) {
    // Nothing to see in the scene: the window is the system's.
    setVisible(false);
    set_pointer_filter(PointerFilter::IGNORE);
    set_process_mode(ProcessMode::ALWAYS);
}

FileWindow::~FileWindow() {
    if (_dialog) {
        _dialog->disconnect(this);
        _dialog->deleteLater();
    }
}

QString FileWindow::name_filter(const Filter& filter) {
    return QString::fromStdString(filter.description) + " (" + QString::fromStdString(filter.patterns) + ")";
}

QFileDialog* FileWindow::dialog() const { return _dialog.data(); }

void FileWindow::popup() {
    if (_dialog || _finished) return;
    // No parent widget: the system window stands on its own, and the game's
    // window goes on drawing (and running its overlays) behind it.
    auto* d = new QFileDialog(nullptr);
    _dialog = d;
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    d->setOption(QFileDialog::DontUseNativeDialog, !_native);
    d->setAcceptMode(_mode == Mode::SAVE ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d->setFileMode(_mode == Mode::SAVE ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList filters;
    for (const Filter& f : _filters) filters << name_filter(f);
    if (!filters.isEmpty()) d->setNameFilters(filters);
    if (!_folder.empty()) d->setDirectory(QString::fromStdString(_folder));
    if (!_proposed.empty()) d->selectFile(QString::fromStdString(_proposed));
    connect(d, &QFileDialog::fileSelected, this, [this](const QString& path) { choose(path.toStdString()); });
    connect(d, &QDialog::rejected, this, [this] { cancel(); });
    d->setWindowModality(Qt::ApplicationModal);
    d->show();
}

void FileWindow::choose(const std::string& path) {
    if (_finished) return;
    if (path.empty()) {
        cancel();
        return;
    }
    _finish();
    emit chosen(QString::fromStdString(path));
}

void FileWindow::cancel() {
    if (_finished) return;
    _finish();
    emit cancelled();
}

void FileWindow::_finish() {
    _finished = true;
    if (_dialog) {
        _dialog->disconnect(this);
        _dialog->hide();
        _dialog->deleteLater();
        _dialog = nullptr;
    }
    // Gone from the tree before the answer runs, so a caller that looks
    // for the window no longer finds it.
    if (Control* parent = parent_control()) parent->remove_child(this);
    queue_free();
}

}  // namespace velloran
