#pragma once
// The game file: the portable JSON form of one Ruleset. The writer keeps key
// order (nlohmann::ordered_json); the reader is strict, since game files come
// from other players, and turns every problem into a sentence for the player.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ruleset.h"

namespace velloran {

class GameFile {
public:
    using Data = nlohmann::ordered_json;

    static constexpr std::string_view FORMAT = "velloran-game";
    static constexpr size_t MAX_TEXT = 1000000;   // characters of a file; bytes a link inflates to
    static constexpr size_t MAX_BLOCKS = 500;     // rule blocks and modifiers together
    static constexpr int MAX_DEPTH = 8;           // levels of modifiers below a rule
    static constexpr size_t MAX_LIST = 200;       // entries of a list setting
    static constexpr size_t MAX_WORD = 64;        // characters of each list entry
    static constexpr size_t MAX_NAME = 200;       // characters of the game's name
    static constexpr size_t MAX_DESCRIPTION = 5000;  // the description and every text setting
    static constexpr size_t MAX_FILE_BYTES = 4 * MAX_TEXT;  // what `open` reads at most
    // Shown values in sentences are cut to this many characters (plus "…"),
    // so a huge hostile value never makes a huge sentence.
    static constexpr size_t MAX_SHOWN = 60;
    // JSON nesting deeper than this isn't read at all (no game file comes near it).
    static constexpr int MAX_JSON_DEPTH = 128;
    // Nor a file of more lists and objects than this: a game of 500 rules,
    // each with its lists and modifiers, holds a few thousand.
    static constexpr size_t MAX_JSON_CONTAINERS = 20000;

    static const std::vector<std::string>& RESERVED();           // "type", "modifiers"
    static const std::vector<std::string>& RETIRED_MODIFIERS();  // "BoostChange"

    // The outcome of reading a game file (or a share link).
    struct Read {
        std::shared_ptr<Ruleset> rules;  // null when any error was found
        std::vector<std::string> errors;
        std::vector<std::string> warnings;
        int upgraded_from = 0;
        bool too_new = false;
        static Read refused(std::string error);
    };

    struct Encoded {
        std::string text;
        std::string error;
    };

    using KindMap = std::map<std::string, const KindInfo*, std::less<>>;

    // The ordered record; with old_settings each block's old settings join it.
    static Data to_data(const Ruleset& rules, bool old_settings = false);
    // Indented with one tab per level, keys in record order.
    static std::string to_text(const Ruleset& rules);
    // No blank or line break between tokens (what a share link carries).
    static std::string to_compact_text(const Ruleset& rules);
    // to_text, read back; the text, or the can't-go-in-a-file sentence.
    static Encoded encode(const Ruleset& rules);
    // Writes to_text (making missing folders; the old file stays whole when
    // writing fails). Returns "" on success, else what went wrong. No read-back.
    static std::string save(const Ruleset& rules, const std::string& path);
    static Read from_text(std::string_view text);
    // The same reading of a record already parsed (or made from a saved
    // game): every test from the format on, with the same sentences.
    static Read from_data(Data data);
    // A file longer than MAX_FILE_BYTES is too big to be a game; anything
    // that is not a regular file is never read.
    static Read open(const std::string& path);

    // The kinds a reader accepts, by class name (the catalogue's; the info is
    // null for a listed kind this program doesn't build).
    static KindMap rule_kinds();
    static KindMap modifier_kinds();
    // Every stored setting of the block's kind except `modifiers`.
    static std::vector<const SettingDecl*> settings_of(const RuleBlock& block);
    // A setting type the file can store and read.
    static bool supports(SettingType type);

    // A JSON value as sentences show it: a whole number as digits, anything
    // else as compact JSON; cut to MAX_SHOWN characters.
    static std::string shown(const Data& value);
    // The whole-number rule: finite, no fraction, magnitude below 1e9.
    static bool whole_number(const Data& value, int& out);
};

}  // namespace velloran
