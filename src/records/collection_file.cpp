// The ledger's reading and writing. Two copies of the program may run at once
// (a game and a developer tool, say), so every operation holds an advisory
// lock across its read, its changes and its writes; each write goes to a
// temporary file of its own, renamed over the ledger, so a crash leaves
// either the old file or the new one; file and folder are then synced to
// the disk off the caller's thread.
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "records/collection.h"
#include "records/disk_sync.h"
#include "records/file_write.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace velloran {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> own_arguments() {
    std::vector<std::string> args;
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string arg;
    while (std::getline(in, arg, '\0')) args.push_back(arg);
    return args;
}

// The ledger never holds more than this; a file that holds more was not
// written by it.
constexpr double LARGEST_MONEY = 9223372036854775807.0;

// Why the loaded ledger holds values the ledger never writes, or "" when it
// doesn't. Reading such values as empty would lose them at the next write
// (money written as text would read 0, and the next payout store only that),
// so such a file counts as damaged and is kept aside whole.
std::string not_as_written(const Collection::Ledger& ledger) {
    const ConfigValue& points = ledger.get("points");
    if (!points.is_none()) {
        if (!points.is_number()) return "points isn't a number";
        if (points.is_real() && !(std::fabs(points.as_real()) < LARGEST_MONEY)) return "points is out of range";
    }
    for (const char* key : {"counts", "tally"}) {
        const ConfigValue& v = ledger.get(key);
        if (v.is_none()) continue;
        if (!v.is_record()) return std::string(key) + " isn't a map";
        for (const auto& [k, n] : *v.record())
            if (!k.is_text() || !n.is_whole()) return std::string(key) + " holds an entry that isn't a count";
    }
    for (const char* key : {"recent", "days"}) {
        const ConfigValue& v = ledger.get(key);
        if (!v.is_none() && !v.is_record()) return std::string(key) + " isn't a map";
    }
    for (const char* key : {"bought", "done", "built", "from_links", "link_wins", "trophies"}) {
        const ConfigValue& v = ledger.get(key);
        if (!v.is_none() && !v.is_list()) return std::string(key) + " isn't a list";
    }
    return "";
}

#ifndef _WIN32
// The advisory lock beside the ledger (the ledger itself is replaced by each
// write, so it can't carry the lock). Held by the outermost operation of this
// process and shared by the ones it calls; other threads wait on the mutex.
class LedgerLock {
public:
    // How long another copy of the program may hold the ledger before this
    // one gives up and pays nothing, as for a ledger in use.
    static constexpr auto PATIENCE = std::chrono::seconds(10);

    static std::shared_ptr<LedgerLock> take(const std::string& ledger, std::string* why) {
        auto lock = std::shared_ptr<LedgerLock>(new LedgerLock());
        if (_depth++ > 0) return lock;
        _held = false;
        std::string file = ledger + ".lock";
        _fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // Without a lock file (a folder not made yet, or read-only) there
        // is nothing to guard: no write can happen there either.
        if (_fd < 0) return lock;
        auto give_up = std::chrono::steady_clock::now() + PATIENCE;
        auto pause = std::chrono::microseconds(200);
        for (;;) {
            if (::flock(_fd, LOCK_EX | LOCK_NB) == 0) {
                _held = true;
                return lock;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) return lock;  // no locks on this file system
            if (std::chrono::steady_clock::now() >= give_up) {
                *why = "another copy of Velloran is using it";
                return nullptr;  // the destructor of `lock` lets go
            }
            std::this_thread::sleep_for(pause);
            pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(20));
        }
    }

    // True while this process holds the lock file.
    static bool held() { return _depth > 0 && _held; }

    ~LedgerLock() {
        if (--_depth > 0) {
            _mutex.unlock();
            return;
        }
        if (_fd >= 0) {
            if (_held) ::flock(_fd, LOCK_UN);
            ::close(_fd);
        }
        _fd = -1;
        _held = false;
        _mutex.unlock();
    }

private:
    LedgerLock() { _mutex.lock(); }

    static inline std::recursive_mutex _mutex;
    static inline int _depth = 0;
    static inline int _fd = -1;
    static inline bool _held = false;
};
#endif

// Temporary files that crashed writes left beside the ledger. Only called
// while the lock is held, when no other write of the ledger is under way.
void remove_leftovers(const std::string& file) {
    fs::path p(file);
    std::string prefix = p.filename().string() + ".new";
    std::error_code ec;
    fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) == 0 && (name.size() == prefix.size() || name[prefix.size()] == '.')) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

}  // namespace

bool Collection::_script_guard() {
    std::string current = ledger_path();
    if (current != DEFAULT_PATH()) return false;
    auto args = command_line.empty() ? own_arguments() : command_line;
    for (size_t i = 1; i < args.size(); ++i)
        if (args[i] == "--script") return true;
    return false;
}

std::optional<std::string> Collection::_move_aside(const std::string& file, std::string* why) {
    // A name no earlier damaged copy has: .damaged, then .damaged.1, .damaged.2, ...
    for (int n = 0; n < 10000; ++n) {
        std::string target = file + ".damaged" + (n == 0 ? "" : "." + std::to_string(n));
        std::error_code ec;
        if (fs::exists(fs::symlink_status(target, ec))) continue;
#ifndef _WIN32
        // link refuses a name that exists, so no copy is ever overwritten.
        if (::link(file.c_str(), target.c_str()) == 0) {
            if (::unlink(file.c_str()) == 0) {
                sync_folder_of(file);
                return target;
            }
            *why = std::strerror(errno);
            ::unlink(target.c_str());
            return std::nullopt;
        }
        if (errno == EEXIST) continue;
#endif
        fs::rename(file, target, ec);
        if (!ec) return target;
        *why = ec.message();
        return std::nullopt;
    }
    *why = "too many damaged copies";
    return std::nullopt;
}

std::optional<Collection::Ledger> Collection::_read() {
    std::string file = ledger_path();
    if (unreadable_for_checks) {
        _warn("Couldn't read your money just now (in use).");
        return std::nullopt;
    }
    Ledger ledger;
    // A script run never writes the real ledger, so it takes no lock there either.
#ifndef _WIN32
    if (!_script_guard()) {
        std::string why;
        ledger.hold = LedgerLock::take(file, &why);
        if (!ledger.hold) {
            _warn("Couldn't read your money just now (" + why + ").");
            return std::nullopt;
        }
    }
#endif
    std::string text, why;
    switch (read_regular_file(file, SIZE_MAX, text, &why)) {
    case ReadStatus::OK: break;
    case ReadStatus::MISSING: return ledger;
    case ReadStatus::NOT_A_FILE:
    case ReadStatus::TOO_BIG:
    case ReadStatus::CANT_READ:
        _warn("Couldn't read your money just now (" + why + ").");
        return std::nullopt;
    }
    auto result = ledger.file.parse(text, true);
    std::string damage = result.status == ConfigFile::LoadStatus::OK ? not_as_written(ledger) : result.message;
    if (damage.empty()) return ledger;
    ledger.file.clear();

    if (_script_guard()) {
        _warn("Your money file is damaged (" + damage + "). A run with --script leaves " + file +
              " as it is, so this run starts from nothing.");
        return ledger;
    }
    auto kept = _move_aside(file, &why);
    if (!kept) {
        // Starting fresh now would overwrite the only copy at the next write.
        _warn("Couldn't read your money just now (damaged, and it couldn't be kept aside: " + why + ").");
        return std::nullopt;
    }
    _warn("Your money file is damaged: it's kept as " + *kept + ", and you start again.");
    _warn("(" + damage + ")");
    return ledger;
}

bool Collection::_write(const Ledger& ledger) {
    ++writes_for_checks;
    if (_script_guard()) {
        _warn("A script run with --script left Collection.path on your real money: nothing was saved.");
        return false;
    }
    std::string file = ledger_path();
    // Renamed into place before this returns, so a kill loses nothing the
    // caller was told is saved; the sync against a power cut runs behind.
    std::string why = write_file_replacing_soon(file, ledger.file.to_text(), fail_write_for_checks);
    if (!why.empty()) {
        _warn("Couldn't save your money.");
        _warn("(" + why + ")");
        return false;
    }
#ifndef _WIN32
    if (LedgerLock::held()) remove_leftovers(file);
#endif
    return true;
}

}  // namespace velloran
