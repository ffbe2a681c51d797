#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/play_only.h"
#include "records/file_write.h"

int run_headless_scaffold(int argc, char** argv);
namespace velloran {
int run_edit_switch(int argc, char** argv);
int run_table_switch(int argc, char** argv);
}

#if defined(VELLORAN_HAS_UI)
#include <QApplication>

#include <string>

#include "screens/shell/program.h"

namespace {

int run_window(int argc, char** argv, const std::string& capture, double capture_after) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Velloran");
    velloran::Program program;
    program.start();
    return program.run(capture, capture_after);
}

}  // namespace
#endif

int main(int argc, char** argv) {
    velloran::keep_writes_reportable();
    velloran::PlayOnly::read_command_line(argc, argv);
    bool headless = false;
    bool edit = false;
    bool table = false;
    const char* capture = "";
    // A developer's look at the window: seconds after start-up before the
    // frame given by --capture is saved and the program quits.
    double capture_after = 1.0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) headless = true;
        if (std::strcmp(argv[i], "--edit") == 0) edit = true;
        if (std::strcmp(argv[i], "--table") == 0) table = true;
        if (std::strcmp(argv[i], "--capture") == 0 && i + 1 < argc) capture = argv[i + 1];
        if (std::strcmp(argv[i], "--capture-after") == 0 && i + 1 < argc)
            capture_after = std::max(0.0, std::atof(argv[i + 1]));
    }
#if defined(VELLORAN_HAS_UI)
    if (edit && !headless) return velloran::run_edit_switch(argc, argv);
    if (table && !headless) return velloran::run_table_switch(argc, argv);
    if (!headless) return run_window(argc, argv, capture, capture_after);
#else
    (void)edit;
    (void)headless;
    (void)table;
    (void)capture;
    (void)capture_after;
#endif
    return run_headless_scaffold(argc, argv);
}
