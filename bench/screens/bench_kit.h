#pragma once
// What the screen benchmarks share: the milliseconds since a moment, and a
// folder of their own for the settings and the ledger, so that a run never
// touches the player's.
#include <QTemporaryDir>

#include <chrono>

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

}  // namespace velloran::bench
