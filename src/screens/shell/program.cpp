/*
 * Stands the main scene up in its window and hands the run over to that window.
 */
#include "screens/shell/program.h"

#include "kit/services/screen_size.h"
#include "screens/shell/main.h"

namespace velloran {

Program::Program(std::shared_ptr<const TableSkin> look) : _main(new Main(std::move(look))) {}

void Program::start() {
    _shown.show(ScreenSize::NORMAL);
    // The main scene stays outside the tree from construction until here.
    tree().root()->add_child(_main);
    tree().clock().start_real_time();
}

int Program::run(const std::string& capture, double capture_after) { return _shown.run(capture, capture_after); }

}  // namespace velloran
