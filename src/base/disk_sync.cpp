#include "base/disk_sync.h"

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include "base/file_write.h"
#include "base/report.h"

namespace velloran {

namespace {

// The file and the folder that holds it, on the disk; "" or what failed.
std::string sync_file_and_folder(const std::string& path) {
    std::string why;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    // A file removed since is nothing to keep.
    if (fd >= 0) {
        if (::fsync(fd) != 0) why = "couldn't flush " + path + ": " + std::strerror(errno);
        ::close(fd);
    }
    sync_folder_of(path);
    return why;
}

// The one background thread and what it waits to sync. Made on first use;
// a forked child doesn't have the thread, so it makes its own.
struct Syncer {
    std::mutex mutex;
    std::condition_variable wake, idle;
    std::vector<std::string> waiting;
    bool working = false;
    bool stopping = false;
    std::string failed;  // told on the caller's thread, where reports belong
    std::thread thread;

    Syncer() : thread([this] { run(); }) {}

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !waiting.empty(); });
            if (waiting.empty()) return;
            std::vector<std::string> batch;
            batch.swap(waiting);
            working = true;
            lock.unlock();
            std::string why;
            for (const std::string& path : batch) {
                std::string failed_here = sync_file_and_folder(path);
                if (!failed_here.empty()) why = failed_here;
                ++background_syncs_for_checks;
            }
            lock.lock();
            working = false;
            if (!why.empty()) failed = why;
            idle.notify_all();
        }
    }
};

Syncer* g_syncer = nullptr;

// Reports a failed sync on the caller's thread; true when none failed.
bool tell_failure(std::unique_lock<std::mutex>& lock, Syncer& s) {
    if (s.failed.empty()) return true;
    std::string why = std::move(s.failed);
    s.failed.clear();
    lock.unlock();
    report_warning("A file may not be on the disk yet (" + why + ").");
    lock.lock();
    return false;
}

void stop_syncer() {
    Syncer* s = g_syncer;
    if (!s) return;
    finish_syncs();
    {
        std::lock_guard lock(s->mutex);
        s->stopping = true;
    }
    s->wake.notify_all();
    s->thread.join();
    g_syncer = nullptr;
    delete s;
}

Syncer& syncer() {
    static bool once = [] {
        // The child of a fork has no background thread: it starts afresh
        // (the parent's syncer, its lock perhaps held, is left alone).
        ::pthread_atfork(nullptr, nullptr, [] { g_syncer = nullptr; });
        std::atexit(stop_syncer);
        return true;
    }();
    (void)once;
    if (!g_syncer) g_syncer = new Syncer();
    return *g_syncer;
}

}  // namespace

void sync_soon(const std::string& path) {
    Syncer& s = syncer();
    {
        std::unique_lock lock(s.mutex);
        tell_failure(lock, s);
        bool queued = false;
        for (const std::string& p : s.waiting) queued = queued || p == path;
        if (!queued) s.waiting.push_back(path);
    }
    s.wake.notify_one();
}

bool finish_syncs() {
    if (!g_syncer) return true;
    Syncer& s = *g_syncer;
    std::unique_lock lock(s.mutex);
    s.idle.wait(lock, [&] { return s.waiting.empty() && !s.working; });
    return tell_failure(lock, s);
}

}  // namespace velloran
