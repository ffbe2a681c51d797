/*
 * Saved games live as text files in one folder and packaged templates in another, and this code
 * lists, opens, saves and upgrades them. Saving stamps a copy of the rules with the newest format
 * version, tests it against the game file's limits and then writes it. Opening finds the version
 * in the raw text first, which decides between refusing, a plain limits test and an upgrade that
 * may write the file back. The listing opens each file through that same path unless its stamp
 * shows it unchanged, and the lookups by name or fingerprint and the search for a free name run a
 * fresh listing. Listing and templates each have a process-wide cache behind a lock of its own.
 */
#include "records/game_library.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>

#include <sys/stat.h>

#include "base/report.h"
#include "base/user_dir.h"
#include "records/collection.h"
#include "records/game_file.h"
#include "records/game_upgrades.h"
#include "base/file_write.h"
#include "records/resource_text.h"
#include "records/ruleset_resource.h"
#include "records/utf8.h"

namespace fs = std::filesystem;

namespace velloran {

std::string GameLibrary::folder_override;
std::string GameLibrary::template_folder_override;
// Refilled by each games() call. named, same_as and free_name call games() too, so a reference
// into either vector must not be held across them.
std::vector<GameLibrary::Unlisted> GameLibrary::too_new;
std::vector<GameLibrary::Unlisted> GameLibrary::unreadable;

namespace {

// A saved game is held to the game file's size: anything larger, or
// anything that is not a regular file, is never read.
ReadStatus read_saved(const std::string& path, std::string& out) {
    return read_regular_file(path, GameFile::MAX_FILE_BYTES, out);
}

// The loaded ruleset's stored fields that copy() leaves at their defaults
// but a saved game keeps.
void keep_listing(Ruleset& twin, const Ruleset& loaded) { twin.listed_as_template = loaded.listed_as_template; }

// Seconds since the Unix epoch. file_clock may count from another epoch, so to_sys has to come
// before the count is taken. A file whose time can't be read gives 0 and so sorts behind the dated
// ones in the newest-first listing.
int64_t modified_seconds(const fs::path& p) {
    std::error_code ec;
    auto t = fs::last_write_time(p, ec);
    if (ec) return 0;
    auto sys = std::chrono::file_clock::to_sys(t);
    return std::chrono::duration_cast<std::chrono::seconds>(sys.time_since_epoch()).count();
}

// What tells one state of a file from another without reading it: a save
// renames a fresh file into place (a new inode); an edit in place moves the
// change time, the modification time or the size.
struct FileStamp {
    ino_t inode = 0;
    dev_t device = 0;
    // No real file has size -1, so a stamp that was never filled in can't equal one read from
    // disk.
    off_t size = -1;
    int64_t modified_ns = 0;
    // Setting a file's modification time back by hand still moves its change time, so such an edit
    // is noticed.
    int64_t changed_ns = 0;
    bool operator==(const FileStamp&) const = default;
};

// Returns false, with out untouched, for a missing path or anything but a regular file. stat
// follows symbolic links, so a link is stamped as the file it points to.
bool stamp_of(const fs::path& p, FileStamp& out) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out.inode = st.st_ino;
    out.device = st.st_dev;
    out.size = st.st_size;
    out.modified_ns = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    out.changed_ns = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return true;
}

// One listed file as the last listing found it.
struct Listed {
    // Holds the refusals as well as the good games: when readable is false, unlisted carries the
    // sentence and record stays empty. A broken file is therefore reported at every listing
    // without being parsed again.
    FileStamp stamp;
    bool readable = false;
    GameLibrary::GameRecord record;
    GameLibrary::Unlisted unlisted;
    bool too_new = false;
};

// A static inside a function is built on first use, safely across threads. The mutex is not
// recursive, and games() holds it while opening and upgrading files, so nothing reached from there
// may start another listing.
std::mutex& listing_lock() {
    static std::mutex lock;
    return lock;
}

// Keyed by full path and guarded by listing_lock.
std::map<std::string, Listed>& listing_cache() {
    static std::map<std::string, Listed> cache;
    return cache;
}

// The match is case-sensitive, and the length test turns away a file named by the extension alone,
// with no stem before it.
bool has_extension(const fs::path& p) { return p.filename().string().ends_with(GameLibrary::extension()) &&
                                               p.filename().string().size() > GameLibrary::extension().size(); }

}  // namespace

std::string GameLibrary::folder() { return folder_override.empty() ? user_path("games") : folder_override; }

std::string GameLibrary::template_folder() {
    return template_folder_override.empty() ? data_path("rulesets") : template_folder_override;
}

std::string GameLibrary::extension() { return RulesetResource::EXTENSION; }

// Scans lines instead of parsing, so the version is known even for text the resource reader would
// reject. Keys count after a line that is exactly "[resource]", and the first of each kind wins.
// Without them the result keeps version 1 and an empty made_with.
GameLibrary::FileVersion GameLibrary::version_in_text(std::string_view text) {
    FileVersion fv;
    size_t pos = 0;
    bool after = false, got_version = false, got_made = false;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // On the last line end is text.size(), so pos goes one past it. That ends the loop even
        // when the continue below skips the break.
        pos = end + 1;
        if (!after) {
            after = line == "[resource]";
            continue;
        }
        constexpr std::string_view V = "format_version = ";
        constexpr std::string_view M = "made_with = \"";
        if (!got_version && line.starts_with(V)) {
            got_version = true;
            std::string_view rest = line.substr(V.size());
            long v = 0;
            size_t i = 0;
            bool neg = false;
            if (i < rest.size() && (rest[i] == '-' || rest[i] == '+')) neg = rest[i++] == '-';
            size_t digits = 0;
            for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i, ++digits)
                if (v < 1000000000) v = v * 10 + (rest[i] - '0');
            if (neg) v = -v;
            // Reading stops at the first non-digit: "3abc" gives 3. No digits, zero or a negative
            // number give 1, so "-5" and "abc" both count as version 1.
            fv.version = digits == 0 || v < 1 ? 1 : static_cast<int>(v);
        } else if (!got_made && line.starts_with(M)) {
            got_made = true;
            std::string_view rest = line.substr(M.size());
            if (!rest.empty() && rest.back() == '"') rest.remove_suffix(1);
            fv.made_with = utf8_prefix(rest, 20);
        }
        if (end == text.size()) break;
    }
    return fv;
}

GameLibrary::FileVersion GameLibrary::file_version(const std::string& path) {
    std::string text;
    if (read_saved(path, text) != ReadStatus::OK) return {};
    return version_in_text(text);
}

// Version 2 of game_5 is copied as "game_5 (version 2)" plus the extension, and the next such copy
// as "game_5 (version 2) 2". An empty result means no copy exists, and open_game then leaves the
// old file as it is.
std::string GameLibrary::back_up(const std::string& path, int old_version) {
    fs::path p(path);
    fs::path dir = p.parent_path() / OLD_VERSIONS;
    std::error_code ec;
    // A failure here isn't tested, because the write below fails as well if the folder is missing.
    fs::create_directories(dir, ec);
    std::string bytes;
    if (read_saved(path, bytes) != ReadStatus::OK) return "";
    std::string stem = p.stem().string() + " (version " + std::to_string(old_version) + ")";
    std::string ext = p.extension().string();
    // A name no other copy is kept under: never one another copy of the
    // program has just taken.
    for (int n = 1; n < 10000; ++n) {
        fs::path target = dir / (n == 1 ? stem + ext : stem + " " + std::to_string(n) + ext);
        // symlink_status looks at the link itself, so a dangling link counts as a taken name too.
        if (fs::exists(fs::symlink_status(target, ec))) continue;
        bool taken = false;
        std::string why = write_file_new(target.string(), bytes, &taken);
        if (why.empty()) return target.string();
        // A taken name moves on to the next number; another failure, such as a full disk, would
        // only repeat, so it ends the attempt.
        if (!taken) return "";
    }
    return "";
}

std::string GameLibrary::save(const Ruleset& rules, const std::string& path, std::string* why) {
    auto failed = [&](const std::string& reason) {
        if (why) *why = reason;
        return std::string();
    };
    std::error_code ec;
    fs::create_directories(folder(), ec);
    // The version and program stamps go on a copy, which leaves the caller's const rules as they
    // were.
    auto copy = rules.copy();
    keep_listing(*copy, rules);
    copy->format_version = GameUpgrades::newest();
    copy->made_with = GameUpgrades::app_version();
    // What the library would refuse to open is never written: it would only
    // show up as an unreadable game.
    if (std::string refused = outside_limits(*copy, copy->format_version); !refused.empty()) return failed(refused);
    std::string target = path;
    if (!target.empty()) {
        if (std::string error = RulesetResource::save(*copy, target); !error.empty()) return failed(error);
    } else {
        // A new game takes the first free name from now on. The name is
        // claimed by the write itself, which never replaces a file: another
        // copy of the program saving a new game in the same second gets the
        // next name, and both games are kept.
        auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
        for (int64_t t = now;; ++t) {
            if (t - now > 1000000) return failed("no free name for a new game in " + folder());
            fs::path p = fs::path(folder()) / ("game_" + std::to_string(t) + extension());
            // Skips names already in use cheaply; save_new still decides, since a file may appear
            // between this test and the write. If second 500 is taken, the game becomes game_501.
            if (fs::exists(fs::symlink_status(p, ec))) continue;
            bool taken = false;
            std::string error = RulesetResource::save_new(*copy, p.string(), &taken);
            if (taken) continue;
            if (!error.empty()) return failed(error);
            target = p.string();
            break;
        }
    }
    if (why) why->clear();
    // The caller's object is remembered with its path, not the stamped copy, which is gone when
    // this returns.
    Collection::remember_saved(&rules, target);
    return target;
}

std::string GameLibrary::outside_limits(const Ruleset& rules, int version) {
    // Rules below the newest version carry their old settings along, since the reader will take
    // the record through its upgrade steps. For the newest version they are left out.
    GameFile::Data data = GameFile::to_data(rules, version < GameUpgrades::newest());
    // Must be set before from_data, which reads the record as being of this version.
    data["version"] = version;
    GameFile::Read checked = GameFile::from_data(std::move(data));
    return checked.errors.empty() ? "" : checked.errors.front();
}

GameLibrary::OpenResult GameLibrary::open_game(const std::string& path, bool write) {
    OpenResult r;
    std::string text;
    switch (read_saved(path, text)) {
    case ReadStatus::OK: break;
    case ReadStatus::TOO_BIG:
        r.error = std::string(COULDNT_OPEN) + " This file is too big to be a game.";
        return r;
    default: r.error = COULDNT_OPEN; return r;
    }
    FileVersion fv = version_in_text(text);
    r.version = fv.version;
    r.made_with = fv.made_with;
    // Tested before parsing, so a game from a newer program gets the message about that and not a
    // complaint about text this one can't read.
    if (fv.version > GameUpgrades::newest()) {
        r.error = GameUpgrades::newer_message("This game was");
        r.too_new = true;
        return r;
    }
    auto loaded = RulesetResource::from_text(text);
    if (!loaded.rules) {
        // The format number was acceptable but the text wasn't. If the program that made the file
        // is newer than this one, the game is still reported as too new and not as unreadable.
        if (GameUpgrades::is_newer(fv.made_with, GameUpgrades::app_version())) {
            r.too_new = true;
            r.error = GameUpgrades::newer_message("This game was");
        } else {
            r.error = loaded.sentence.empty() ? COULDNT_OPEN : std::string(COULDNT_OPEN) + " " + loaded.sentence;
        }
        return r;
    }
    if (fv.version == GameUpgrades::newest()) {
        // A saved game is held to everything a game file may hold.
        if (std::string refused = outside_limits(*loaded.rules, fv.version); !refused.empty()) {
            r.error = std::string(COULDNT_OPEN) + " " + refused;
            return r;
        }
        // copy() leaves listed_as_template at its default, so keep_listing has to follow it.
        r.rules = loaded.rules->copy();
        keep_listing(*r.rules, *loaded.rules);
        return r;
    }
    // An older file: through the game file's upgrade steps, old settings included.
    GameFile::Data data = GameFile::to_data(*loaded.rules, true);
    data["version"] = fv.version;
    GameFile::Read up = GameFile::from_data(std::move(data));
    if (!up.errors.empty() || !up.rules) {
        r.error = "This saved game couldn't be brought up to date: " + (up.errors.empty() ? "" : up.errors.front());
        return r;
    }
    r.rules = up.rules->copy();
    keep_listing(*r.rules, *up.rules);
    // r.version keeps the number found in the file, even after the upgrade has been written back.
    r.upgraded_from = fv.version;
    // With write false the upgrade stays in memory and the disk isn't touched. With write true, a
    // failed backup or save still leaves r.rules filled, so the player can play the game and the
    // upgrade is tried again at the next opening.
    if (write) {
        // Overwrite only once the old file is safe in "old versions".
        r.backup = back_up(path, fv.version);
        if (!r.backup.empty()) save(*up.rules, path);
    }
    return r;
}

std::shared_ptr<Ruleset> GameLibrary::load_game(const std::string& path) { return open_game(path, true).rules; }

std::vector<GameLibrary::GameRecord> GameLibrary::games() {
    std::error_code ec;
    fs::create_directories(folder(), ec);
    // What saves cut short by a crash left behind (never a save under way).
    remove_stale_temporaries_in(folder());
    too_new.clear();
    unreadable.clear();
    std::vector<fs::path> files;
    for (auto it = fs::directory_iterator(folder(), ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && has_extension(it->path())) files.push_back(it->path());
    // Path order decides between games saved in the same second, because the sort by time further
    // down is stable.
    std::sort(files.begin(), files.end());
    std::vector<GameRecord> out;
    // Reading every game is what makes a listing slow, so a file whose stamp
    // is the one it had at the last listing is not read again.
    std::lock_guard<std::mutex> hold(listing_lock());
    std::map<std::string, Listed>& cache = listing_cache();
    // Collects what this listing may keep and then replaces the whole cache, so entries for
    // deleted files, or for a folder no longer in use, drop out.
    std::map<std::string, Listed> seen;
    for (const auto& f : files) {
        std::string key = f.string();
        FileStamp before;
        // Taken before reading. A stamp taken only afterwards could belong to newer content than
        // what was read.
        bool stamped = stamp_of(f, before);
        auto hit = cache.find(key);
        Listed entry;
        if (stamped && hit != cache.end() && hit->second.stamp == before) {
            entry = hit->second;
        } else {
            OpenResult o = open_game(key, true);
            entry.readable = o.rules != nullptr;
            if (!o.rules) {
                entry.too_new = o.too_new;
                entry.unlisted = Unlisted{key, o.error, o.made_with, o.version};
            } else {
                GameRecord& g = entry.record;
                g.path = key;
                g.name = o.rules->game_name;
                g.description = o.rules->description;
                g.rule_count = static_cast<int>(o.rules->all_blocks().size());
                g.fingerprint = o.rules->fingerprint();
            }
            // Kept only when nothing changed the file while it was read (an
            // upgrade rewrites it: the next listing reads it once more).
            FileStamp after;
            if (stamped && stamp_of(f, after) && after == before) {
                entry.stamp = after;
                seen[key] = entry;
            }
        }
        // An unchanged file has to be carried over by hand, or it would be missing from the next
        // cache and be read again every second listing.
        if (stamped && hit != cache.end() && hit->second.stamp == before) seen[key] = entry;
        if (!entry.readable) {
            (entry.too_new ? too_new : unreadable).push_back(entry.unlisted);
            continue;
        }
        GameRecord g = entry.record;
        g.saved = modified_seconds(f);
        out.push_back(std::move(g));
    }
    cache = std::move(seen);
    std::stable_sort(out.begin(), out.end(), [](const GameRecord& a, const GameRecord& b) { return a.saved > b.saved; });
    return out;
}

// A missing file or a failed removal passes silently. Copies in "old versions" stay, and the
// cached entry goes at the next listing.
void GameLibrary::delete_game(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

// Games come newest first, so of several with one name the latest saved is returned. No match
// gives a record whose empty() is true.
GameLibrary::GameRecord GameLibrary::named(const std::string& game_name) {
    for (auto& g : games())
        if (g.name == game_name) return g;
    return {};
}

GameLibrary::GameRecord GameLibrary::same_as(const Ruleset& rules) {
    std::string fp = rules.fingerprint();
    for (auto& g : games())
        if (g.fingerprint == fp) return g;
    return {};
}

// With "Chess" and "Chess (2)" saved, "Chess" becomes "Chess (3)", while asking for "Chess (2)"
// gives "Chess (2) (2)". Games the listing couldn't read have no known name and don't count as
// taken.
std::string GameLibrary::free_name(const std::string& game_name) {
    std::vector<std::string> names;
    for (const auto& g : games()) names.push_back(g.name);
    auto taken = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) != names.end(); };
    if (!taken(game_name)) return game_name;
    for (int n = 2;; ++n) {
        std::string candidate = game_name + " (" + std::to_string(n) + ")";
        if (!taken(candidate)) return candidate;
    }
}

namespace {

// Templates are loaded once per file and shared, like the platform's
// resource cache; a file changed on disk is read again.
struct CachedTemplate {
    fs::file_time_type time;
    std::uintmax_t size = 0;
    // Null when the file failed to load. The failure is cached too, so it is reported once and not
    // again until the file's time or size changes.
    std::shared_ptr<const Ruleset> rules;
};

std::mutex& template_lock() {
    static std::mutex lock;
    return lock;
}

std::map<std::string, CachedTemplate>& template_cache() {
    static std::map<std::string, CachedTemplate> cache;
    return cache;
}

}  // namespace

// A folder that can't be opened sets ec and gives an empty list, not an exception.
std::vector<std::string> GameLibrary::template_files() {
    std::error_code ec;
    std::vector<fs::path> files;
    for (auto it = fs::directory_iterator(template_folder(), ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && has_extension(it->path())) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> out;
    for (const auto& f : files) out.push_back(f.string());
    return out;
}

std::vector<std::shared_ptr<const Ruleset>> GameLibrary::templates() {
    std::lock_guard<std::mutex> hold(template_lock());
    auto& cache = template_cache();

    std::vector<std::shared_ptr<const Ruleset>> out;
    std::error_code ec;
    for (const std::string& key : template_files()) {
        fs::path f = key;
        auto time = fs::last_write_time(f, ec);
        auto size = fs::file_size(f, ec);
        auto hit = cache.find(key);
        if (hit == cache.end() || hit->second.time != time || hit->second.size != size) {
            auto loaded = RulesetResource::load(key);
            if (!loaded.rules) report_error("GameLibrary: template " + loaded.error);
            // Replacing the entry doesn't harm callers who hold the earlier object, since they
            // share its ownership, but template_path no longer finds that object.
            cache[key] = CachedTemplate{time, size, loaded.rules};
            hit = cache.find(key);
        }
        // Templates not marked as listed stay in the cache, so they aren't loaded again on each
        // call, but they are left out of the result.
        if (hit->second.rules && hit->second.rules->listed_as_template) out.push_back(hit->second.rules);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a->game_name < b->game_name; });
    return out;
}

std::string GameLibrary::template_path(const Ruleset& rules) {
    std::lock_guard<std::mutex> hold(template_lock());
    for (const auto& [path, cached] : template_cache())
        if (cached.rules.get() == &rules) return path;
    return "";
}

}  // namespace velloran
