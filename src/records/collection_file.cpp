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
#include "base/file_write.h"

#ifndef _WIN32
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

// The advisory lock beside the ledger (the ledger itself is replaced by each
// write, so it can't carry the lock). Held by the outermost operation of this
// process and shared by the ones it calls; other threads wait on the mutex.
class LedgerLock {
public:
    // How long another copy of the program may hold the ledger before this
    // one gives up and pays nothing, as for a ledger in use.
    static constexpr auto PATIENCE = std::chrono::seconds(10);

    // None when another copy kept the ledger past the patience (*why says
    // so). A lock file that can't be had otherwise (a folder of that name,
    // a read-only folder) leaves the ledger readable but not writable:
    // writing without the lock would let two copies lose each other's coins.
    static std::shared_ptr<LedgerLock> take(const std::string& ledger, std::string* why) {
        auto lock = std::shared_ptr<LedgerLock>(new LedgerLock());
        if (_depth++ > 0) return lock;
        _file = FileLock(FileLock::beside(ledger), PATIENCE);
        if (_file.busy()) {
            *why = _file.why();
            return nullptr;  // the destructor of `lock` lets go
        }
        return lock;
    }

    // True while this process holds the lock file.
    static bool held() { return _depth > 0 && _file.held(); }
    // Why the lock file isn't held ("" when it is).
    static std::string missing() { return held() ? "" : _file.why(); }

    ~LedgerLock() {
        if (--_depth == 0) _file.release();
        _mutex.unlock();
    }

private:
    LedgerLock() { _mutex.lock(); }

    static inline std::recursive_mutex _mutex;
    static inline int _depth = 0;
    static inline FileLock _file;
};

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
    if (!_script_guard()) {
        std::string why;
        ledger.hold = LedgerLock::take(file, &why);
        if (!ledger.hold) {
            _warn("Couldn't read your money just now (" + why + ").");
            return std::nullopt;
        }
        if (!LedgerLock::held() && _told_lock != LedgerLock::missing()) {
            _told_lock = LedgerLock::missing();
            _warn("Your money can't be saved just now: " + _told_lock + ".");
        }
    }
    std::string text, why;
    switch (read_regular_file(file, MAX_FILE_BYTES, text, &why)) {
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
    // Without the lock another copy could be writing too, and one of the two
    // payments would be lost.
    if (!LedgerLock::held()) {
        _warn("Couldn't save your money.");
        _warn("(" + LedgerLock::missing() + ")");
        return false;
    }
    std::string why;
    std::optional<std::string> text = ledger.file.checked_text(&why);
    // Renamed into place before this returns, so a kill loses nothing the
    // caller was told is saved; the sync against a power cut runs behind.
    if (text) why = write_file_replacing_soon(file, *text, fail_write_for_checks);
    if (!why.empty()) {
        _warn("Couldn't save your money.");
        _warn("(" + why + ")");
        return false;
    }
    _told_lock.clear();
    remove_stale_temporaries(file, true);
    return true;
}

}  // namespace velloran
