#pragma once
// A Ruleset in our text resource form (records/resource_text.h): the form of
// saved games, template games and the rules beside each playtest note.
//
// The object is a record of kind "Ruleset" with the stored fields game_name,
// description, listed_as_template, format_version, made_with and the five
// section lists (setup, table, playing, winning, scoring). Each rule block is
// a record whose kind is its class name, holding every stored setting by name
// (the kind's own, attached_section on modifiers, unfilled) and, when it has
// any, "modifiers": a list of such records.
//
// Loading gives a new, independent Ruleset every time. A setting the block's
// kind no longer declares goes to the block's old_settings, so an upgrade can
// still read it. A field the file lacks keeps its default. No more blocks are
// made than a game file may hold.
#include <memory>
#include <string>

#include "engine/ruleset.h"
#include "records/resource_text.h"

namespace velloran {

class RulesetResource {
public:
    static constexpr const char* KIND = "Ruleset";
    static constexpr const char* EXTENSION = ".vlres";

    static ResourceValue to_resource(const Ruleset& rules);
    struct Loaded {
        std::shared_ptr<Ruleset> rules;  // null when it can't be read
        std::string error;               // for developers (logs, tools)
        std::string sentence;            // for the player, when a limit of the game file refused it
    };
    static Loaded from_resource(const ResourceValue& object);

    static std::string to_text(const Ruleset& rules);
    static Loaded from_text(std::string_view text);
    // Writes only a text that reads back into the same rules, and never
    // leaves half a file. Returns "" on success, else what went wrong.
    static std::string save(const Ruleset& rules, const std::string& path);
    // The same for a name meant to be new: nothing is replaced; *taken is
    // true when a file of that name is there (another copy of the program
    // may have just made it).
    static std::string save_new(const Ruleset& rules, const std::string& path, bool* taken);
    static Loaded load(const std::string& path);
};

}  // namespace velloran
