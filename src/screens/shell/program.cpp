#include "screens/shell/program.h"

#include <QApplication>
#include <QImage>

#include "base/report.h"
#include "kit/screen_size.h"
#include "kit/sound.h"
#include "screens/shell/main.h"

namespace velloran {

Program::Program(std::shared_ptr<const TableSkin> look) {
    Sound::start(_engine);
    Sound::attach(_tree);
    Sound::follow_window(_window);
    _main = new Main(std::move(look));
}

Program::~Program() {
    _tree.clock().stop_real_time();
    Sound::shut_down();
}

void Program::start() {
    _window.resize(ScreenSize::NORMAL);
    _window.show();
    _tree.root()->add_child(_main);
    _tree.clock().start_real_time();
}

int Program::run(const std::string& capture, double capture_after) {
    int code = 0;
    if (!capture.empty())
        _tree.after(capture_after, &_window, [this, capture, &code] {
            if (!_window.capture().save(QString::fromStdString(capture), "PNG")) {
                report_error("Could not save the window's picture to " + capture);
                code = 1;
            }
            _window.close();
        });
    if (int run = QApplication::exec()) code = run;
    _tree.clock().stop_real_time();
    return code;
}

}  // namespace velloran
