#include "kit/services/program_window.h"

#include <QApplication>
#include <QImage>

#include "base/report.h"
#include "kit/services/sound.h"

namespace velloran {

ProgramWindow::ProgramWindow() {
    Sound::start(_engine);
    Sound::attach(_tree);
    Sound::follow_window(_window);
}

ProgramWindow::~ProgramWindow() {
    _tree.clock().stop_real_time();
    Sound::shut_down();
}

void ProgramWindow::show(QSize size) {
    _window.resize(size);
    _window.show();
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
    if (int run = QApplication::exec()) code = run;
    _tree.clock().stop_real_time();
    return code;
}

}  // namespace velloran
