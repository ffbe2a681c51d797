#pragma once
// Disk syncs taken off the caller's thread. A file replaced by a rename is
// whole for every reader, and survives the program being killed, as soon as
// the rename returns: the operating system holds what was written. Only a
// power cut can still lose it until the disk has it; the sync that guards
// against that waits on the disk for milliseconds, so it runs on a thread of
// its own while the program goes on (write_file_replacing_soon queues them).
#include <atomic>
#include <string>

namespace velloran {

// Queues a sync of the file at path and of its folder; a file already
// waiting is synced once.
void sync_soon(const std::string& path);

// Waits until every queued sync is done; true when all reached the disk.
// Called when the program ends (and by checks).
bool finish_syncs();

// Syncs done by the background thread, for automated checks.
inline std::atomic<int> background_syncs_for_checks{0};

}  // namespace velloran
