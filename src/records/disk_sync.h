#pragma once
// Disk syncs taken off the caller's thread. A file replaced by a rename is
// whole for every reader, and survives the program being killed, as soon as
// the rename returns: the operating system holds what was written. Only a
// power cut can still lose it until the disk has it; the sync that guards
// against that waits on the disk for milliseconds, so it runs on a thread of
// its own while the program goes on.
#include <atomic>
#include <string>
#include <string_view>

#include "records/file_write.h"

namespace velloran {

// write_file_replacing without the waits on the disk: the temporary file is
// written and renamed over path, and the file and its folder are then synced
// by the background thread. Same result and fault steps (a FLUSH fault
// fails the write before the rename, as a crash while flushing would).
std::string write_file_replacing_soon(const std::string& path, std::string_view bytes,
                                      WriteStep fail_at = WriteStep::NONE);

// Queues a sync of the file at path and of its folder; a file already
// waiting is synced once.
void sync_soon(const std::string& path);

// Waits until every queued sync is done; true when all reached the disk.
// Called when the program ends (and by checks).
bool finish_syncs();

// Syncs done by the background thread, for automated checks.
inline std::atomic<int> background_syncs_for_checks{0};

}  // namespace velloran
