#pragma once
// The user's preferences and the per-look desk records, kept in settings.cfg
// in the user data folder (one section, "velloran"). Nothing is cached: every
// read loads the file anew and every change loads it, sets one key and writes
// the whole file back, so what one part writes is what every other reads next.
// A change holds the lock settings.cfg.lock from its read to its write, so
// two copies of the program changing settings at once both keep their change.
//
// Only a missing file counts as empty. A file that exists but can't be read
// (a folder, a FIFO, a device, over MAX_FILE_BYTES) or isn't in the settings
// form is never overwritten: reads give defaults, changes are refused
// (set_setting returns false), and the problem is written once to the error
// output. Writes go to a temporary file of their own renamed over the old
// one; a failed write, or a lock that can't be had, is reported there too.

#include <string>
#include <vector>

#include "base/config_file.h"

namespace velloran {

class VelloranSettings {
public:
    static constexpr const char* SECTION = "velloran";
    static constexpr const char* FILE_NAME = "settings.cfg";
    // Far more than every look's desk records: a larger file is not read.
    static constexpr size_t MAX_FILE_BYTES = 1024 * 1024;

    // The file's location. Empty means settings.cfg in the user data folder,
    // looked up at each call; a tool may point it elsewhere before the first read.
    static inline std::string path;
    static std::string file_path();

    // The key's value as stored (no kind or range check), or fallback when the
    // file is missing, can't be loaded, or lacks the key.
    static ConfigValue get_setting(const std::string& key, const ConfigValue& fallback);
    // As above with the key's own default from KEYS (prefixed desk keys
    // included; none for a key that isn't known).
    static ConfigValue get_setting(const std::string& key);
    // Sets the one key and writes the file. False when nothing was saved: the
    // file exists but can't be read or is damaged (left as it is), or the
    // write failed.
    static bool set_setting(const std::string& key, const ConfigValue& value);

    // Fixed keys.
    static constexpr const char* MOTION = "motion";
    static constexpr const char* MOTION_SPEED = "motion_speed";
    static constexpr const char* FULL_SCREEN = "full_screen";
    static constexpr const char* LOOK = "look";
    static constexpr const char* SEEN_VERSION = "seen_version";
    static constexpr const char* SEND_NOTES = "send_notes";
    static constexpr const char* PLAYER_FACE = "player_face";
    static constexpr const char* HIDE_UNAVAILABLE = "hide_unavailable";
    static constexpr const char* SCREEN_SIZE = "screen_size";
    static constexpr const char* CARD_BACK = "card_back";
    static constexpr const char* CARD_NEON = "card_neon";
    static constexpr const char* MAT_COLOR = "mat_color";
    static constexpr const char* VOLUME_SFX = "volume_sfx";
    static constexpr const char* VOLUME_AMBIENCE = "volume_ambience";
    static constexpr const char* VOLUME_MUSIC = "volume_music";
    static constexpr const char* MUTED = "muted";
    static constexpr const char* MUSIC_TRACK = "music_track";
    static constexpr const char* FEED_ON = "feed_on";

    // Per-look keys: the prefix followed directly by the look's key.
    static constexpr const char* CABINET_PREFIX = "cabinet_";
    static constexpr const char* DESK_SPOTS_PREFIX = "desk_spots_";
    static constexpr const char* DESK_ITEMS_PREFIX = "desk_items_";
    static constexpr const char* DESK_THINGS_PREFIX = "desk_things_";
    static constexpr const char* VOLUME_PREFIX = "volume_";

    static std::string volume_key(const std::string& kind) { return VOLUME_PREFIX + kind; }
    static std::string cabinet_key(const std::string& look) { return CABINET_PREFIX + look; }
    static std::string desk_spots_key(const std::string& look) { return DESK_SPOTS_PREFIX + look; }
    static std::string desk_items_key(const std::string& look) { return DESK_ITEMS_PREFIX + look; }
    static std::string desk_things_key(const std::string& look) { return DESK_THINGS_PREFIX + look; }

    struct KeyInfo {
        std::string key;          // the key, or the prefix of a per-look key
        bool prefix;              // true: followed by a look's key
        ConfigValue default_value;  // none where the reader treats absence itself
        int owner;                // the subsystem that uses it
    };
    // Every key the program uses, in the order of the settings table.
    static const std::vector<KeyInfo>& KEYS();
    static ConfigValue default_for(const std::string& key);

private:
    static ConfigFile::LoadResult _load(ConfigFile& into, const std::string& file);
};

}  // namespace velloran
