/*
 * Replaces or creates files through a temporary file beside the target, reads regular files up to
 * a size limit, and holds a lock between processes. The write calls all go through write_whole:
 * make a temporary file, fill it, put it under the target's name, then sync the folder now or hand
 * the path to the background syncer. Both read calls share read_regular, which opens, checks and
 * measures the file before reading it. Temporary names carry the writer's process id, and the
 * cleanup functions parse it back out to recognise leftovers. Failures come back as text or a
 * status.
 */
#include "base/file_write.h"

#include "base/disk_sync.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace velloran {

namespace {

// Counts the temporary names made by this process. It is atomic so that two threads writing the
// same path at once still get different names.
std::atomic<unsigned long> g_writes{0};

bool write_all(int fd, std::string_view bytes) {
    size_t done = 0;
    // A write may take fewer bytes than asked. With 10 bytes of which 4 are taken, the next call
    // starts at offset 4 and asks for the other 6. On false, errno still holds the reason, and
    // callers read it.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Opens a temporary file that no one else has: O_EXCL refuses a name taken,
// even by a file a crashed process left behind.
int open_unique(const std::string& path, std::string& temp) {
    // Each try takes a new counter value, so a taken name leads to another one. Any error but
    // EEXIST is returned at once, since a different name wouldn't help.
    for (int tries = 0; tries < 100; ++tries) {
        temp = unique_temp_path(path);
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Puts the finished temporary file in place without replacing anything:
// EEXIST when the name is taken.
int place_new(const std::string& temp, const std::string& target) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // Only these errors mean the kernel or file system lacks the no-replace rename. Others, EEXIST
    // among them, go to the caller through errno.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return -1;
    // A file system without that rename: a hard link refuses a taken name too.
    if (::link(temp.c_str(), target.c_str()) != 0) return -1;
    ::unlink(temp.c_str());
    // The new name already points to the complete file once the link exists, so a failed unlink
    // costs only a leftover temporary and still counts as success.
    return 0;
}

// wait_for_disk: the file and its folder are synced before this returns,
// else the background thread syncs them (see disk_sync.h).
std::string write_whole(const std::string& path, std::string_view bytes, WriteStep fail_at, bool replace,
                        bool* taken, bool wait_for_disk = true) {
    if (taken) *taken = false;
    if (fail_at == WriteStep::NONE) fail_at = write_fault_for_checks;
    std::error_code ec;
    fs::path target(path);
    // An error here is dropped on purpose of the next step: if the folder is still absent, opening
    // the temporary file fails and reports why.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string temp;
    int fd = fail_at == WriteStep::OPEN ? -1 : open_unique(path, temp);
    if (fd < 0) {
        std::string why = fail_at == WriteStep::OPEN ? "open failed" : std::strerror(errno);
        return "couldn't write beside " + path + ": " + why;
    }
    std::string why;
    if (fail_at == WriteStep::WRITE) {
        // As a crash would: only part of the text reaches the file.
        write_all(fd, bytes.substr(0, bytes.size() / 2));
        why = "write failed";
    } else if (!write_all(fd, bytes)) {
        why = std::strerror(errno);
    } else if (fail_at == WriteStep::FLUSH) {
        // From here down the first failure fills why, and each later step runs only while why is
        // empty. The fsync comes before the rename so that, when waiting, the name never moves to
        // contents the disk doesn't have yet.
        why = "flush failed";
    } else if (wait_for_disk && ::fsync(fd) != 0) {
        why = std::strerror(errno);
    }
    // Closing can report a write error that was held back until now. It must not overwrite an
    // earlier reason, and the descriptor is closed on every path.
    if (::close(fd) != 0 && why.empty()) why = std::strerror(errno);
    if (why.empty() && fail_at == WriteStep::RENAME) why = "rename failed";
    if (why.empty()) {
        if (replace) {
            // The temporary file lies in the target's own folder because a rename can't cross file
            // systems.
            fs::rename(temp, target, ec);  // replaces the old file in one step
            if (ec) why = ec.message();
        } else if (place_new(temp, path) != 0) {
            why = std::strerror(errno);
            if (errno == EEXIST && taken) *taken = true;
        }
    }
    // Every failure after the open ends here, so the temporary file is removed and, when
    // replacing, the old file stays as it was. The folder sync below is reached only with the new
    // file in place.
    if (!why.empty()) {
        fs::remove(temp, ec);
        return "couldn't write " + path + ": " + why;
    }
    if (wait_for_disk)
        sync_folder_of(path);
    else
        sync_soon(path);
    return "";
}

bool all_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process id in a temporary file's name "NAME.new.PID.N", or 0.
pid_t writer_of(std::string_view name) {
    // For "save.ini.new.1234.7" the last dot is at 17 and the one before it at 12. The four
    // characters from 8 are ".new", and the process id is the four from 13, "1234".
    size_t last = name.rfind('.');
    if (last == std::string_view::npos || !all_digits(name.substr(last + 1))) return 0;
    size_t before = name.rfind('.', last - 1);
    if (before == std::string_view::npos || before < 4 || name.substr(before - 4, 4) != ".new") return 0;
    std::string_view pid = name.substr(before + 1, last - before - 1);
    // Nine digits at most keep the number within a 32-bit pid_t and keep stol from throwing.
    if (!all_digits(pid) || pid.size() > 9) return 0;
    return static_cast<pid_t>(std::stol(std::string(pid)));
}

// A leftover of a program that is gone (never one of this program's own
// writes under way in another thread).
bool writer_gone(pid_t pid) { return pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH; }

void remove_plain_file(const fs::path& p) {
    std::error_code ec;
    // symlink_status doesn't follow links, so a symbolic link or folder that happens to have such
    // a name is left alone.
    if (fs::is_regular_file(fs::symlink_status(p, ec))) fs::remove(p, ec);
}

// Opens a file for reading without blocking (a FIFO with no writer would),
// and refuses anything but a regular file of its own.
ReadStatus open_regular(const std::string& path, int& fd, off_t& size, std::string& why) {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        int err = errno;
        why = std::strerror(err);
        // Only ENOENT is MISSING. A path that runs through a plain file, for example, gives
        // ENOTDIR and so CANT_READ.
        return err == ENOENT ? ReadStatus::MISSING : ReadStatus::CANT_READ;
    }
    // The check is made on the open descriptor, not the path, so it holds for the very file that
    // is read even if the name is replaced meanwhile. On any status but OK the descriptor is
    // already closed.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
        ::close(fd);
        return ReadStatus::CANT_READ;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        why = S_ISDIR(st.st_mode) ? "a folder" : "not a regular file";
        return ReadStatus::NOT_A_FILE;
    }
    size = st.st_size;
    return ReadStatus::OK;
}

// Reads to the end, never more than max_bytes in all.
ReadStatus read_rest(int fd, size_t max_bytes, std::string& out, std::string& why) {
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = std::strerror(errno);
            return ReadStatus::CANT_READ;
        }
        if (n == 0) return ReadStatus::OK;
        // A file that grew since it was measured is still held to the limit.
        if (out.size() + static_cast<size_t>(n) > max_bytes) {
            why = "too big";
            return ReadStatus::TOO_BIG;
        }
        // The limit is tested before appending, so out never exceeds max_bytes, and a file of
        // exactly that size is accepted.
        out.append(buf, static_cast<size_t>(n));
    }
}

ReadStatus read_regular(const std::string& path, size_t max_bytes, std::string& out, std::string* why,
                        bool keep_end) {
    out.clear();
    std::string reason;
    int fd = -1;
    off_t size = 0;
    ReadStatus status = open_regular(path, fd, size, reason);
    if (status == ReadStatus::OK) {
        unsigned long long whole = static_cast<unsigned long long>(size);
        if (whole > max_bytes && !keep_end) {
            reason = "too big";
            status = ReadStatus::TOO_BIG;
        } else {
            // With a size of 1000 and a limit of 300, reading starts at byte 700, which may fall
            // in the middle of a line.
            if (whole > max_bytes) ::lseek(fd, size - static_cast<off_t>(max_bytes), SEEK_SET);
            out.reserve(static_cast<size_t>(std::min<unsigned long long>(whole, max_bytes)));
            status = read_rest(fd, max_bytes, out, reason);
            // A log that grew while it was read: its newest end is what counts.
            if (status == ReadStatus::TOO_BIG && keep_end) status = ReadStatus::OK;
        }
        ::close(fd);
    }
    // A failed read hands back no partial contents. When the status is OK, *why is left untouched.
    if (status != ReadStatus::OK) {
        out.clear();
        if (why) *why = reason;
    }
    return status;
}

}  // namespace

std::string unique_temp_path(const std::string& path) {
    return path + ".new." + std::to_string(::getpid()) + "." + std::to_string(++g_writes);
}

void sync_folder_of(const std::string& path) {
    // The rename changes an entry in the folder, which syncing the file alone need not put on the
    // disk. A bare file name has no parent path, so the current folder is synced.
    std::string folder = fs::path(path).parent_path().string();
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // a folder that can't be synced is no failure of the write
    ::fsync(fd);
    ::close(fd);
}

std::string write_file_replacing(const std::string& path, std::string_view bytes, WriteStep fail_at) {
    return write_whole(path, bytes, fail_at, true, nullptr);
}

// An empty result means the new file is in place, not that it is on the disk. A later sync failure
// is reported by the syncer instead.
std::string write_file_replacing_soon(const std::string& path, std::string_view bytes, WriteStep fail_at) {
    return write_whole(path, bytes, fail_at, true, nullptr, false);
}

std::string write_file_new(const std::string& path, std::string_view bytes, bool* taken, WriteStep fail_at) {
    return write_whole(path, bytes, fail_at, false, taken);
}

void remove_stale_temporaries(const std::string& path, bool locked) {
    fs::path p(path);
    std::string prefix = p.filename().string() + ".new";
    std::error_code ec;
    fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        // For "save.ini" the prefix is "save.ini.new": "save.ini.new" and "save.ini.new.1234.7"
        // match, "save.ini.newer" doesn't.
        bool ours = name.size() == prefix.size() || name[prefix.size()] == '.';
        if (!ours) continue;
        // With locked set, matching names go whatever process made them, so the caller must be
        // sure nobody is writing this path. Otherwise a name goes only if its process is gone, and
        // one without a process id stays.
        if (locked || (name.size() > prefix.size() && writer_gone(writer_of(name))))
            remove_plain_file(it->path());
    }
}

void remove_stale_temporaries_in(const std::string& folder) {
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (writer_gone(writer_of(it->path().filename().string()))) remove_plain_file(it->path());
}

ReadStatus read_regular_file(const std::string& path, size_t max_bytes, std::string& out, std::string* why) {
    return read_regular(path, max_bytes, out, why, false);
}

ReadStatus read_regular_file_end(const std::string& path, size_t max_bytes, std::string& out, std::string* why) {
    return read_regular(path, max_bytes, out, why, true);
}

// ---- FileLock ----

FileLock::FileLock(const std::string& lock_file, std::chrono::milliseconds patience) {
    std::error_code ec;
    fs::path p(lock_file);
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    int fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        _why = "couldn't open the lock file " + lock_file + " (" + std::strerror(errno) + ")";
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        _why = "the lock file " + lock_file + " isn't a plain file";
        return;
    }
    // The steady clock keeps the wait right when the system time is changed. The lock is tried
    // before the deadline is looked at, so zero patience still gets one attempt.
    auto give_up = std::chrono::steady_clock::now() + patience;
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            _fd = fd;
            return;
        }
        // EWOULDBLOCK means another holder and EINTR a signal; both are retried. Anything else
        // won't pass by waiting, so it fails at once without setting _busy.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            _why = "couldn't lock " + lock_file + " (" + std::strerror(errno) + ")";
            ::close(fd);
            return;
        }
        if (std::chrono::steady_clock::now() >= give_up) {
            _why = "another copy of Velloran is using it";
            _busy = true;
            ::close(fd);
            return;
        }
        std::this_thread::sleep_for(pause);
        // The pause doubles from 200 microseconds through 12.8 milliseconds and then stays at 20,
        // so a short wait ends quickly and a long one costs little.
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(20));
    }
}

FileLock::~FileLock() { release(); }

FileLock::FileLock(FileLock&& other) noexcept
    : _fd(other._fd), _busy(other._busy), _why(std::move(other._why)) {
    // The lock goes with the descriptor. Without this reset the moved-from object's destructor
    // would release the lock its new owner relies on.
    other._fd = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    // Assigning to itself must do nothing, or release would drop the lock that was to be kept.
    if (this != &other) {
        release();
        _fd = other._fd;
        _busy = other._busy;
        _why = std::move(other._why);
        other._fd = -1;
    }
    return *this;
}

void FileLock::release() {
    // Does nothing when no lock is held, so an early release followed by the destructor is fine.
    // The lock file itself stays on the disk.
    if (_fd < 0) return;
    ::flock(_fd, LOCK_UN);
    ::close(_fd);
    _fd = -1;
}

void keep_writes_reportable() {
#ifdef SIGXFSZ
    // By default this signal ends the process when a write passes the file size limit. Ignored,
    // the write fails with EFBIG instead and write_whole can report it. The setting holds for the
    // whole process.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace velloran
