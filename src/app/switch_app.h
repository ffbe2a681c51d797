#pragma once
// What a developer switch starts with before its screen: the application with
// the symbol fonts and the motion settings, and the playtest log, which stays
// open until the switch is done.
#if defined(VELLORAN_HAS_UI)
#include <QApplication>

#include "kit/text/fonts.h"
#include "kit/services/motion.h"
#include "kit/notes/playtest_log.h"

namespace velloran {

struct SwitchApp {
    QApplication app;

    SwitchApp(int& argc, char** argv) : app(argc, argv) {
        QApplication::setApplicationName("Velloran");
        Fonts::add_plain_symbols();
        Fonts::add_symbol_font();
        Motion::read_settings();
        PlaytestLog::start();
    }
    ~SwitchApp() { PlaytestLog::stop(); }
    SwitchApp(const SwitchApp&) = delete;
    SwitchApp& operator=(const SwitchApp&) = delete;
};

}  // namespace velloran
#endif
