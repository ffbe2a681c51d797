/*
 * Reads the command line and starts one of four modes: the terminal game, the rules editor, the
 * table or the café window. --headless wins over the others, and --edit wins over --table,
 * wherever they stand. The arguments are handed on whole, and the editor and the terminal game
 * search them again for their own switches. A build without the UI has just the terminal game.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <cstdio>

#include "base/play_only.h"
#include "base/report.h"
#include "base/file_write.h"

// Declared outside the namespace because it is defined there; moving it in beside the other two
// would break the link.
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

// Qt aborts when it finds no display; say what to do instead.
bool has_display() {
    // A variable set to an empty string counts as unset. QT_QPA_PLATFORM is enough by itself, so
    // "offscreen" passes with no display at all.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
#if defined(__linux__) && !defined(__ANDROID__)
    return false;
#else
    return true;
#endif
}

int run_window(int argc, char** argv, const std::string& capture, double capture_after) {
    // Must be constructed before Program, and so is destroyed after it.
    QApplication app(argc, argv);
    QApplication::setApplicationName("Velloran");
    velloran::Program program;
    program.start();
    return program.run(capture, capture_after);
}

}  // namespace
#endif

namespace {

constexpr const char* USAGE =
    "Usage: velloran [--headless [--seed N]] [--capture PATH [--capture-after SECONDS]]\n"
    "                [--edit [starter | template name | game file] [--narrow] [--look KEY]]\n"
    "                [--table [template name | game file] [--playtest] [--autoplay]]\n"
    "With no switch it opens the caf\u00e9. --headless plays a game between computer seats in the\n"
    "terminal; --capture saves the window's picture after a while and quits.\n";

}  // namespace

int main(int argc, char** argv) {
    // A pass of its own, so that help works without a display and whatever else is given.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(USAGE, stdout);
            return 0;
        }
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
        // Negative or unreadable seconds become 0: "-3" is raised to 0, and atof turns "abc" into
        // 0.
        if (std::strcmp(argv[i], "--capture-after") == 0 && i + 1 < argc)
            capture_after = std::max(0.0, std::atof(argv[i + 1]));
    }
#if defined(VELLORAN_HAS_UI)
    // Checked before any mode creates its Qt application; the terminal game needs no display.
    if (!headless && !has_display()) {
        velloran::report_error("No display to open the window on: start Velloran from a desktop, under xvfb-run, or with --headless.");
        return 1;
    }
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
