/*
 * Replaces whole files through a temporary neighbour and a rename, and reads whole regular files
 * under a size limit. write_file_replacing gathers a failure at any step up to the rename into one
 * text, so cleanup and message stand in a single place; forced faults take the same path as real
 * ones. read_regular_file judges the opened descriptor, not the path, so what it checks is what it
 * reads.
 */
#include "records/file_write.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace velloran {

namespace {

// Atomic, so threads writing at once get different numbers; the process id in the name keeps
// running processes apart.
std::atomic<unsigned long> g_writes{0};

// ::write may take only part of the bytes, so the loop goes on from done. EINTR is retried; after
// any other error errno is left for the caller to put into words.
bool write_all(int fd, std::string_view bytes) {
    size_t done = 0;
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
    // Each try takes a new number. An error other than a taken name returns at once, since another
    // name wouldn't cure it.
    for (int tries = 0; tries < 100; ++tries) {
        temp = unique_temp_path(path);
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

std::string unique_temp_path(const std::string& path) {
    // The first name process 41 makes for "a/b" is "a/b.new.41.1".
    return path + ".new." + std::to_string(::getpid()) + "." + std::to_string(++g_writes);
}

void sync_folder_of(const std::string& path) {
    std::string folder = fs::path(path).parent_path().string();
    // A bare file name has an empty parent, which means the current folder.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // a folder that can't be synced is no failure of the write
    ::fsync(fd);
    ::close(fd);
}

std::string write_file_replacing(const std::string& path, std::string_view bytes, WriteStep fail_at) {
    // The caller's own fault step wins; the global hook counts only when none was given.
    if (fail_at == WriteStep::NONE) fail_at = write_fault_for_checks;
    std::error_code ec;
    fs::path target(path);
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
        why = "flush failed";
    } else if (::fsync(fd) != 0) {
        why = std::strerror(errno);
    }
    // Closed whatever happened before, so the descriptor isn't leaked; an earlier reason is kept
    // over one from close.
    if (::close(fd) != 0 && why.empty()) why = std::strerror(errno);
    if (why.empty() && fail_at == WriteStep::RENAME) why = "rename failed";
    if (why.empty()) {
        fs::rename(temp, target, ec);  // replaces the old file in one step
        if (ec) why = ec.message();
    }
    if (!why.empty()) {
        // ec can be reused here, as the rename's message is already copied into why.
        fs::remove(temp, ec);
        return "couldn't write " + path + ": " + why;
    }
    sync_folder_of(path);
    return "";
}

ReadStatus read_regular_file(const std::string& path, size_t max_bytes, std::string& out, std::string* why) {
    out.clear();
    // Empties out as well, so a caller never gets part of a file.
    auto fail = [&](ReadStatus status, const std::string& reason) {
        if (why) *why = reason;
        out.clear();
        return status;
    };
    // Non-blocking, so opening a FIFO with no writer returns at once.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        int err = errno;
        // ENOTDIR means a file stands where the path needs a folder, so nothing can exist at that
        // path.
        return fail(err == ENOENT || err == ENOTDIR ? ReadStatus::MISSING : ReadStatus::CANT_READ,
                    std::strerror(err));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Copied before the close, which may change errno.
        std::string reason = std::strerror(errno);
        ::close(fd);
        return fail(ReadStatus::CANT_READ, reason);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(ReadStatus::NOT_A_FILE, S_ISDIR(st.st_mode) ? "a folder" : "not a regular file");
    }
    if (static_cast<unsigned long long>(st.st_size) > max_bytes) {
        ::close(fd);
        return fail(ReadStatus::TOO_BIG, "too big");
    }
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string reason = std::strerror(errno);
            ::close(fd);
            return fail(ReadStatus::CANT_READ, reason);
        }
        if (n == 0) break;
        // A file that grew since it was measured is still held to the limit.
        if (out.size() + static_cast<size_t>(n) > max_bytes) {
            ::close(fd);
            return fail(ReadStatus::TOO_BIG, "too big");
        }
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadStatus::OK;
}

// With the signal ignored, write returns an error, and write_file_replacing removes its temporary
// file and keeps the old one.
void keep_writes_reportable() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace velloran
