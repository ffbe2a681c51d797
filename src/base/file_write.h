#pragma once
// Whole-file reads and writes of every file the program keeps: settings, the
// mascot's memory, saved games, game files, the money ledger, the notes. Two
// copies of the program may run at once on one user folder, so a write never
// shares its temporary file with another, a reader never sees half a file, a
// read-modify-write holds the file's lock, and a reader never blocks or reads
// without end on whatever sits at a path (a FIFO, a device, a huge file).
#include <chrono>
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

// The same without waiting on the disk, for writes on a frame: renamed into
// place before it returns (whole for every reader, and kept if the program
// is killed), while the syncs against a power cut run on a background thread
// (see disk_sync.h). A FLUSH fault still fails it before the rename.
std::string write_file_replacing_soon(const std::string& path, std::string_view bytes,
                                      WriteStep fail_at = WriteStep::NONE);

// The same for a name meant to be new: the last step fails when a file of
// that name exists (another copy of the program may have just made it), and
// that file is left as it is; *taken is then true.
std::string write_file_new(const std::string& path, std::string_view bytes, bool* taken = nullptr,
                           WriteStep fail_at = WriteStep::NONE);

// A fresh name beside path for one write's temporary file: path + ".new."
// and the process id and a number no other write of any process is using.
std::string unique_temp_path(const std::string& path);
// Flushes the folder that holds path, so a rename in it is on disk.
void sync_folder_of(const std::string& path);

// Temporary files that writes of path left behind when their program died
// (path.new.PID.N whose process is gone). With locked, the caller holds the
// file's lock, so no write of it is under way: every path.new... goes.
void remove_stale_temporaries(const std::string& path, bool locked = false);
// Every temporary file in a folder (NAME.new.PID.N) whose process is gone.
void remove_stale_temporaries_in(const std::string& folder);

enum class ReadStatus { OK, MISSING, NOT_A_FILE, TOO_BIG, CANT_READ };
// Reads a whole regular file of at most max_bytes. A FIFO, a device or a
// folder is refused without being read (it could block, or never end); a
// larger file is refused before any of it is read. why gets the reason.
ReadStatus read_regular_file(const std::string& path, size_t max_bytes, std::string& out,
                             std::string* why = nullptr);
// The last max_bytes of a regular file (all of a shorter one), for a log
// that only grows; never TOO_BIG.
ReadStatus read_regular_file_end(const std::string& path, size_t max_bytes, std::string& out,
                                 std::string* why = nullptr);

// An advisory lock on a lock file, held by this object until it goes: a
// read-modify-write of a file that another copy of the program may change at
// the same moment holds one across its read, its change and its write. Other
// holders (other copies, other threads) are waited for up to `patience`.
class FileLock {
public:
    static constexpr std::chrono::milliseconds PATIENCE{10000};
    // The lock file of a shared file.
    static std::string beside(const std::string& file) { return file + ".lock"; }

    FileLock() = default;
    // Opens (making it, and its folder, when missing) and locks lock_file.
    explicit FileLock(const std::string& lock_file, std::chrono::milliseconds patience = PATIENCE);
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return _fd >= 0; }
    // True when another holder kept it past the patience.
    bool busy() const { return _busy; }
    // Why it isn't held: "couldn't open X (Is a directory)", "another copy
    // of Velloran is using it".
    const std::string& why() const { return _why; }
    void release();

private:
    int _fd = -1;
    bool _busy = false;
    std::string _why;
};

// A file size limit would kill the program mid-write (SIGXFSZ); ignored, the
// write fails with an error like any other and is reported. Called at start.
void keep_writes_reportable();

}  // namespace velloran
