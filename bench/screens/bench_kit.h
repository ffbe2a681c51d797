#pragma once
// What the screen benchmarks share: the milliseconds since a moment, and a
// folder of their own for the settings and the ledger, so that a run never
// touches the player's.
#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>

#include "base/settings.h"
#include "records/collection.h"

namespace velloran::bench {

using Clock = std::chrono::steady_clock;

inline double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Keeps the settings and the ledger in the folder.
inline void keep_records_in(const QTemporaryDir& own) {
    VelloranSettings::path = own.filePath("settings.cfg").toStdString();
    Collection::path = own.filePath("collection.cfg").toStdString();
}

// An offscreen application whose settings and ledger live in a folder of its
// own. The platform is chosen before the application is made.
struct OffscreenFirst {
    OffscreenFirst() { setenv("QT_QPA_PLATFORM", "offscreen", 0); }
};
struct ScreenBench : OffscreenFirst {
    QApplication app;
    QTemporaryDir own;
    ScreenBench(int& argc, char** argv) : app(argc, argv) { keep_records_in(own); }
};

}  // namespace velloran::bench
