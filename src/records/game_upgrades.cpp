/*
 * Brings older game file data up to the newest version and handles things made by a newer program.
 * upgrade() walks the step list from the data's version and stamps the result; blocks_of() and
 * rename() are helpers for editing a record inside such a step, and untold_versions() finds file
 * versions a changelog leaves out. The rest compares program versions, words the message about
 * newer data and opens the download page through a replaceable function. newest() is derived from
 * the length of the step list, so adding a step raises the version that upgrade() stamps.
 */
#include "records/game_upgrades.h"

#include "base/play_only.h"

#include <cstdlib>
#include <sstream>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace velloran {

#ifndef VELLORAN_UPDATE_PAGE
#define VELLORAN_UPDATE_PAGE "https://velloran.example/download"
#endif

namespace {

// Hands the address to the desktop's opener as one argument, never through
// a shell, and doesn't wait for the browser.
void open_with_system(const std::string& address) {
#if defined(__APPLE__)
    const char* opener = "open";
#else
    const char* opener = "xdg-open";
#endif
    // posix_spawnp takes writable char pointers ending in nullptr, so the address is copied into a
    // string whose data() can supply one.
    std::string arg = address;
    char* argv[] = {const_cast<char*>(opener), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) == 0) {
        // waitpid collects the opener's exit status; without it the ended child would stay a
        // zombie while the program runs. The thread takes pid by value because this function may
        // return first.
        std::thread([pid] {
            int status = 0;
            waitpid(pid, &status, 0);
        }).detach();
    }
}

long part_number(const std::string& part) {
    // A part such as "3-beta" counts by its leading digits; no digits is 0.
    long v = 0;
    for (char c : part) {
        if (c < '0' || c > '9') break;
        // Once v reaches 100000000 further digits are dropped, so it stays at or below 999999999
        // and fits a 32-bit long: "1234567890" gives 123456789.
        if (v < 100000000) v = v * 10 + (c - '0');
    }
    return v;
}

std::vector<std::string> split_dots(const std::string& s) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (c == '.') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The text after the last dot counts even when empty, so there is at least one part: "1."
    // gives "1" and "".
    parts.push_back(cur);
    return parts;
}

// Collects pointers into the record itself, not copies, so they hold only until an array
// containing the blocks is resized or replaced.
void collect(GameUpgrades::Record& list, const std::string& kind, std::vector<GameUpgrades::Record*>& out) {
    for (auto& entry : list) {
        if (!entry.is_object()) continue;
        auto t = entry.find("type");
        if (t != entry.end() && t->is_string() && t->get<std::string>() == kind) out.push_back(&entry);
        auto m = entry.find("modifiers");
        if (m != entry.end() && m->is_array()) collect(*m, kind, out);
    }
}

}  // namespace

std::string GameUpgrades::update_page = VELLORAN_UPDATE_PAGE;
std::function<void(const std::string&)> GameUpgrades::open_page = open_with_system;


const std::vector<GameUpgrades::Step>& GameUpgrades::steps() {
    static const std::vector<Step> list;
    return list;
}

int GameUpgrades::newest() { return static_cast<int>(steps().size()) + 1; }

void GameUpgrades::upgrade(Record& record, int version) {
    const auto& list = steps();
    // Step n sits at index n - 1. With two steps newest() would be 3, and data of version 2 would
    // run only list[1]; a version below 1 starts at the first step.
    for (int n = std::max(version, 1); n <= static_cast<int>(list.size()); ++n) list[static_cast<size_t>(n - 1)](record);
    if (record.is_object()) record["version"] = newest();
}

std::string GameUpgrades::app_version() {
#ifdef VELLORAN_VERSION
    return VELLORAN_VERSION;
#else
    return "";
#endif
}

std::string GameUpgrades::newer_message(const std::string& subject) {
    const std::string was = " was";
    // The size test must come first: on a subject shorter than " was" the subtraction would wrap
    // around and compare() would throw.
    bool one = subject.size() >= was.size() && subject.compare(subject.size() - was.size(), was.size(), was) == 0;
    std::string pronoun = one ? "it" : "them";
    if (PlayOnly::app()) return subject + " made with a newer Velloran. Update the app to open " + pronoun + ".";
    if (PlayOnly::on()) return subject + " made with a newer Velloran. Refresh this page to update, then try again.";
    return subject + " made with a newer Velloran. Update Velloran to open " + pronoun + ".";
}

bool GameUpgrades::can_update() { return !PlayOnly::on() && !PlayOnly::app(); }

void GameUpgrades::open_update_page() {
    if (open_page) open_page(update_page);
}

bool GameUpgrades::is_newer(const std::string& a, const std::string& b) {
    auto pa = split_dots(a), pb = split_dots(b);
    size_t n = std::max(pa.size(), pb.size());
    // Parts compare as numbers and missing ones count as 0, so "1.10" is newer than "1.9", while
    // "1.2" and "1.2.0" are equal and give false.
    for (size_t i = 0; i < n; ++i) {
        long x = i < pa.size() ? part_number(pa[i]) : 0;
        long y = i < pb.size() ? part_number(pb[i]) : 0;
        if (x != y) return x > y;
    }
    return false;
}

std::vector<GameUpgrades::Record*> GameUpgrades::blocks_of(Record& record, const std::string& kind) {
    std::vector<Record*> out;
    if (!record.is_object()) return out;
    for (const char* section : {"setup", "table", "playing", "winning", "scoring"}) {
        auto it = record.find(section);
        if (it != record.end() && it->is_array()) collect(*it, kind, out);
    }
    return out;
}

void GameUpgrades::rename(Record& block, const std::string& old_key, const std::string& new_key) {
    if (!block.is_object() || old_key == new_key) return;
    auto it = block.find(old_key);
    if (it == block.end()) return;
    // The value is moved out before erase() invalidates the iterator. A new key lands at the end
    // of the block: renaming a to c in {a, b} gives {b, c}. If new_key already exists, its value
    // is overwritten where it stands.
    Record value = std::move(*it);
    block.erase(old_key);
    block[new_key] = std::move(value);
}

std::vector<int> GameUpgrades::untold_versions(const std::string& changelog) {
    return untold_versions(changelog, newest());
}

std::vector<int> GameUpgrades::untold_versions(const std::string& changelog, int newest_version) {
    // Keep the "Changes that affect your games" parts, each up to the next
    // part title or version head, whichever comes first.
    std::string kept;
    bool keeping = false;
    std::istringstream in(changelog);
    std::string line;
    while (std::getline(in, line)) {
        // A "### " line doesn't match "## ", since its third character is not a space, so the two
        // tests can't be confused.
        if (line.rfind("## ", 0) == 0) keeping = false;
        else if (line.rfind("### ", 0) == 0) keeping = line.rfind("### Changes that affect your games", 0) == 0;
        if (keeping) kept += line + "\n";
    }
    // "version 2" is not told by "version 20".
    auto told = [&](int v) {
        const std::string words = "game file version " + std::to_string(v);
        for (size_t at = kept.find(words); at != std::string::npos; at = kept.find(words, at + 1)) {
            size_t end = at + words.size();
            if (end == kept.size() || kept[end] < '0' || kept[end] > '9') return true;
        }
        return false;
    };
    std::vector<int> untold;
    for (int v = 2; v <= newest_version; ++v)
        if (!told(v)) untold.push_back(v);
    return untold;
}

}  // namespace velloran
