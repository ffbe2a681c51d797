#pragma once
// The game file version, the upgrade of older game file data, the sentences
// for things made by a newer program, and comparing program versions.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace velloran {

class GameUpgrades {
public:
    using Record = nlohmann::ordered_json;
    // Step n turns game file data of version n into version n + 1, in place.
    using Step = std::function<void(Record&)>;

    // The ordered upgrade steps (none yet: the newest version is 1).
    static const std::vector<Step>& steps();

    // The developer's download page (a setting of the build).
    static std::string update_page;
    // Opens an address with the system's default handler; checks may replace it.
    static std::function<void(const std::string&)> open_page;

    static int newest();
    // Runs the steps from `version` on, then sets "version" to newest().
    static void upgrade(Record& record, int version);
    // The program's version text ("" when the build sets none).
    static std::string app_version();
    static std::string newer_message(const std::string& subject = "This game was");
    static bool can_update();
    static void open_update_page();
    // True when version text a is later than b (parts split at ".").
    static bool is_newer(const std::string& a, const std::string& b);

    // Tools for upgrade steps: every block record of a kind, a block before
    // its own modifiers; and renaming a key of a block record.
    static std::vector<Record*> blocks_of(Record& record, const std::string& kind);
    static void rename(Record& block, const std::string& old_key, const std::string& new_key);

    // Game file versions from 2 to newest() that the changelog's "Changes
    // that affect your games" parts don't announce.
    static std::vector<int> untold_versions(const std::string& changelog);
    // The same for versions 2 to `newest_version` (release checks ahead of a step).
    static std::vector<int> untold_versions(const std::string& changelog, int newest_version);
};

}  // namespace velloran
