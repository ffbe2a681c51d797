/*
 * Stands up the window, its scene tree and the sound player, runs the application and can save a
 * picture of the window before closing it. The constructor ties sound to the tree's frames and the
 * window's focus, show fits the window to the screen, and run blocks until the application ends.
 */
#include "kit/services/program_window.h"

#include <QApplication>
#include <QImage>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "base/report.h"
#include "kit/services/sound.h"

namespace velloran {

ProgramWindow::ProgramWindow() {
    // Comes first: attach and follow_window return at once while no sound object exists.
    Sound::start(_engine);
    Sound::attach(_tree);
    Sound::follow_window(_window);
}

ProgramWindow::~ProgramWindow() {
    _tree.clock().stop_real_time();
    // The sound object goes here, while the engine member its players came from still lives.
    Sound::shut_down();
}

QSize ProgramWindow::opening_size(QSize wanted, QSize room) {
    if (wanted.isEmpty() || room.isEmpty()) return wanted;
    // A wanted 1280 x 720 in a room of 1000 x 700 gives 0.78125, so 1000 x 562.
    double s = std::min({1.0, double(room.width()) / wanted.width(), double(room.height()) / wanted.height()});
    return QSize(std::max(1, int(std::floor(wanted.width() * s))), std::max(1, int(std::floor(wanted.height() * s))));
}

void ProgramWindow::show(QSize size) {
    QScreen* screen = _window.screen() ? _window.screen() : QGuiApplication::primaryScreen();
    QRect free = screen ? screen->availableGeometry() : QRect();
    _window.resize(opening_size(size, free.size()));
    _window.show();
    if (free.isEmpty()) return;
    // The frame is known once the window shows: the whole window, frame and
    // all, stays inside the free area.
    QRect outer = _window.frameGeometry();
    QSize frame = outer.size() - _window.size();
    QSize fitted = opening_size(size, free.size() - frame);
    if (fitted != _window.size()) _window.resize(fitted);
    outer = _window.frameGeometry();
    if (!free.contains(outer)) {
        // QRect's right() is left + width - 1, hence the + 1. The max keeps the clamp's bounds in
        // order when the window is larger than the free area.
        QPoint at(std::clamp(outer.left(), free.left(), std::max(free.left(), free.right() + 1 - outer.width())),
                  std::clamp(outer.top(), free.top(), std::max(free.top(), free.bottom() + 1 - outer.height())));
        _window.move(at);
    }
}

bool ProgramWindow::capture_and_close(const std::string& path) {
    bool saved = _window.capture().save(QString::fromStdString(path), "PNG");
    if (!saved) report_error("Could not save the window's picture to " + path);
    _window.close();
    return saved;
}

int ProgramWindow::run(const std::string& capture, double capture_after) {
    int code = 0;
    if (!capture.empty())
        _tree.after(capture_after, &_window, [this, capture, &code] {
            if (!capture_and_close(capture)) code = 1;
        });
    // A zero from exec leaves the 1 a failed picture has set.
    if (int run = QApplication::exec()) code = run;
    _tree.clock().stop_real_time();
    return code;
}

}  // namespace velloran
