// The ledger's reading and writing: every change goes to collection.cfg.new,
// is flushed to disk and then renamed over the ledger, so a crash leaves
// either the old file or the new one, whole.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "records/collection.h"

#ifndef _WIN32
#include <fcntl.h>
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

bool fault(Collection::WriteStep step) { return Collection::fail_write_for_checks == step; }

#ifndef _WIN32
bool write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

void sync_folder(const std::string& file) {
    std::string folder = fs::path(file).parent_path().string();
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
#endif

// Writes text to temp, flushed to disk; false with a reason on failure.
bool write_flushed(const std::string& temp, const std::string& text, std::string* why) {
    using Step = Collection::WriteStep;
#ifndef _WIN32
    int fd = fault(Step::OPEN) ? -1 : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        *why = fault(Step::OPEN) ? "open failed" : std::strerror(errno);
        return false;
    }
    bool ok = true;
    if (fault(Step::WRITE)) {
        // As a crash would: only part of the text reaches the file.
        write_all(fd, text.substr(0, text.size() / 2));
        *why = "write failed";
        ok = false;
    } else if (!write_all(fd, text)) {
        *why = std::strerror(errno);
        ok = false;
    } else if (fault(Step::FLUSH) || ::fsync(fd) != 0) {
        *why = fault(Step::FLUSH) ? "flush failed" : std::strerror(errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        *why = std::strerror(errno);
        ok = false;
    }
    return ok;
#else
    if (fault(Step::OPEN)) return *why = "open failed", false;
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return *why = "can't open", false;
    if (fault(Step::WRITE)) {
        out << text.substr(0, text.size() / 2);
        return *why = "write failed", false;
    }
    out << text;
    out.flush();
    if (fault(Step::FLUSH) || !out) return *why = "flush failed", false;
    return true;
#endif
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
            if (::unlink(file.c_str()) == 0) return target;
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
    auto result = ledger.file.load(file);
    switch (result.status) {
    case ConfigFile::LoadStatus::OK:
        return ledger;
    case ConfigFile::LoadStatus::MISSING:
        return Ledger{};
    case ConfigFile::LoadStatus::CANT_READ:
        _warn("Couldn't read your money just now (" + result.message + ").");
        return std::nullopt;
    case ConfigFile::LoadStatus::DAMAGED:
        break;
    }
    if (_script_guard()) {
        _warn("Your money file is damaged: it's kept as " + file + ".damaged, and you start again.");
        return Ledger{};
    }
    std::string why;
    auto kept = _move_aside(file, &why);
    if (!kept) {
        // Starting fresh now would overwrite the only copy at the next write.
        _warn("Couldn't read your money just now (damaged, and it couldn't be kept aside: " + why + ").");
        return std::nullopt;
    }
    _warn("Your money file is damaged: it's kept as " + *kept + ", and you start again.");
    return Ledger{};
}

bool Collection::_write(const Ledger& ledger) {
    ++writes_for_checks;
    if (_script_guard()) {
        _warn("A script run with --script left Collection.path on your real money: nothing was saved.");
        return false;
    }
    std::string file = ledger_path();
    std::string temp = file + ".new";
    std::string why;
    bool ok = write_flushed(temp, ledger.file.to_text(), &why);
    if (ok) {
        std::error_code ec;
        if (fault(WriteStep::RENAME)) {
            why = "rename failed";
            ok = false;
        } else {
            fs::rename(temp, file, ec);  // replaces the old file in one step
            if (ec) {
                why = ec.message();
                ok = false;
            }
        }
    }
    if (!ok) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        _warn("Couldn't save your money.");
        _warn("(" + why + ")");
        return false;
    }
#ifndef _WIN32
    sync_folder(file);
#endif
    return true;
}

}  // namespace velloran
