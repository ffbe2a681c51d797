#pragma once
// The player's saved games (one file per game in the folder "games" of the
// user data folder, in our text resource form) and the packaged templates.
// Saving writes a temporary file and renames it over the old one; an upgrade
// keeps a copy of the old file in "old versions" first; a game that can't be
// read is reported, never hidden.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ruleset.h"

namespace velloran {

class GameLibrary {
public:
    static constexpr const char* OLD_VERSIONS = "old versions";
    static constexpr const char* COULDNT_OPEN = "Velloran couldn't open this saved game.";

    struct GameRecord {
        std::string path;
        std::string name;
        std::string description;
        int rule_count = 0;
        int64_t saved = 0;  // modification time, Unix seconds
        std::string fingerprint;
        // A packaged template standing among saved games (the browser's shelf).
        bool is_template = false;
        bool empty() const { return path.empty(); }
    };

    struct OpenResult {
        std::shared_ptr<Ruleset> rules;
        std::string error;
        bool too_new = false;
        int upgraded_from = 0;
        std::string backup;
        int version = 1;
        std::string made_with;
    };

    // A saved game left out of the listing, with the sentence for it.
    struct Unlisted {
        std::string path;
        std::string error;
        std::string made_with;
        int version = 1;
    };

    struct FileVersion {
        int version = 1;
        std::string made_with;
    };

    // The folder of saved games: "" means games/ in the user data folder.
    static std::string folder_override;
    static std::string folder();
    // The packaged template folder: "" means rulesets/ in the packaged data.
    static std::string template_folder_override;
    static std::string template_folder();
    static std::string extension();  // the text form's extension, ".vlres"

    // Games made by a newer program, found by the last listing.
    static std::vector<Unlisted> too_new;
    // Games that the last listing couldn't read for another reason; My Games
    // tells the player about them.
    static std::vector<Unlisted> unreadable;

    static std::vector<GameRecord> games();
    // The path written, or "" on failure (the old file is then untouched);
    // why, when given, gets what went wrong ("No space left on device"), or
    // the game file's sentence for rules no saved game may hold.
    static std::string save(const Ruleset& rules, const std::string& path = "", std::string* why = nullptr);
    static std::shared_ptr<Ruleset> load_game(const std::string& path);
    // A saved game is held to the game file's limits (size, blocks, depth,
    // names, texts, lists); one outside them gets COULDNT_OPEN followed by
    // the game file's sentence. A path that is not a regular file is never read.
    static OpenResult open_game(const std::string& path, bool write = true);
    // The game file's first sentence against rules saved at a version, or ""
    // when a game file could hold them.
    static std::string outside_limits(const Ruleset& rules, int version);
    static FileVersion file_version(const std::string& path);
    // The same, from a file's text.
    static FileVersion version_in_text(std::string_view text);
    static void delete_game(const std::string& path);
    static GameRecord named(const std::string& game_name);
    static GameRecord same_as(const Ruleset& rules);
    static std::string free_name(const std::string& game_name);
    // The packaged template files, sorted by path.
    static std::vector<std::string> template_files();
    // Listed templates sorted by name; the same shared objects on every call
    // (copy one before changing it).
    static std::vector<std::shared_ptr<const Ruleset>> templates();
    // The packaged file a template of templates() was read from ("" for any
    // other ruleset).
    static std::string template_path(const Ruleset& rules);
    // Copies the file into "old versions" beside it; the copy's path or "".
    static std::string back_up(const std::string& path, int old_version);
};

}  // namespace velloran
