#pragma once
// Whole-file reads and writes of the records: saved games, game files, the
// money ledger. Two copies of the program may run at once, so a write never
// shares its temporary file with another, and a reader never sees half a file.
#include <cstddef>
#include <string>
#include <string_view>

namespace velloran {

// The steps of a replacing write, for the fault hooks of automated checks.
enum class WriteStep { NONE, OPEN, WRITE, FLUSH, RENAME };

// Automated checks may make every replacing write fail at one step.
inline WriteStep write_fault_for_checks = WriteStep::NONE;

// Writes a whole file safely: a temporary file of its own in the same folder
// (so the rename is atomic), flushed to disk, renamed over the target, then
// the folder synced so the rename itself survives a crash. Makes missing
// folders. Returns "" on success, else what went wrong; the old file is then
// left as it was. fail_at makes one step fail, as a crash there would.
std::string write_file_replacing(const std::string& path, std::string_view bytes,
                                 WriteStep fail_at = WriteStep::NONE);

// A fresh name beside path for one write's temporary file: path + ".new."
// and a number no other write of any process is using.
std::string unique_temp_path(const std::string& path);
// Flushes the folder that holds path, so a rename in it is on disk.
void sync_folder_of(const std::string& path);

enum class ReadStatus { OK, MISSING, NOT_A_FILE, TOO_BIG, CANT_READ };
// Reads a whole regular file of at most max_bytes. A FIFO, a device or a
// folder is refused without being read (it could block, or never end); a
// larger file is refused before any of it is read. why gets the reason.
ReadStatus read_regular_file(const std::string& path, size_t max_bytes, std::string& out,
                             std::string* why = nullptr);

// A file size limit would kill the program mid-write (SIGXFSZ); ignored, the
// write fails with an error like any other and is reported. Called at start.
void keep_writes_reportable();

}  // namespace velloran
