#include "base/settings.h"

#include "base/file_write.h"
#include "base/report.h"
#include "base/user_dir.h"

#include <filesystem>

namespace velloran {

namespace {

// The last unusable state reported, so a damaged file is told once and not on
// every read (some readers ask every frame).
std::string g_reported;

void report_once(const std::string& file, const ConfigFile::LoadResult& r) {
    std::string mark = file + '\n' + std::to_string(static_cast<int>(r.status)) + '\n' + r.message;
    if (mark == g_reported) return;
    g_reported = mark;
    if (r.status == ConfigFile::LoadStatus::DAMAGED)
        report_warning("Your settings file " + file + " is damaged (" + r.message +
                       "): it's left as it is until a setting is changed, and then kept aside.");
    else
        report_warning("Couldn't read your settings file " + file + " just now (" + r.message +
                       "): it's left as it is, and changed settings aren't saved meanwhile.");
}

}  // namespace

std::string VelloranSettings::file_path() { return path.empty() ? user_path(FILE_NAME) : path; }

const std::vector<VelloranSettings::KeyInfo>& VelloranSettings::KEYS() {
    static const std::vector<KeyInfo> keys = {
        {MOTION, false, true, 6},
        {MOTION_SPEED, false, "normal", 6},
        {FULL_SCREEN, false, false, 6},
        {LOOK, false, "neon_cafe", 2},
        {SEEN_VERSION, false, "", 6},
        {SEND_NOTES, false, true, 3},
        {PLAYER_FACE, false, ConfigRecord(), 2},
        {HIDE_UNAVAILABLE, false, false, 6},
        {SCREEN_SIZE, false, "auto", 2},
        {CARD_BACK, false, "blue", 2},
        {CARD_NEON, false, "yellow", 2},
        {MAT_COLOR, false, "", 2},
        {VOLUME_SFX, false, 0.8, 2},
        {VOLUME_AMBIENCE, false, 0.3, 2},
        {VOLUME_MUSIC, false, 0.6, 2},
        {MUTED, false, false, 2},
        {MUSIC_TRACK, false, "chill_lofi", 2},
        {FEED_ON, false, true, 5},
        // Absent means the look's starter props are out; the cabinet decides.
        {CABINET_PREFIX, true, ConfigValue(), 7},
        {DESK_SPOTS_PREFIX, true, ConfigRecord(), 7},
        {DESK_ITEMS_PREFIX, true, ConfigRecord(), 7},
        {DESK_THINGS_PREFIX, true, ConfigRecord(), 7},
    };
    return keys;
}

ConfigValue VelloranSettings::default_for(const std::string& key) {
    for (const auto& k : KEYS())
        if (!k.prefix && k.key == key) return k.default_value;
    for (const auto& k : KEYS())
        if (k.prefix && key.compare(0, k.key.size(), k.key) == 0) return k.default_value;
    return {};
}

ConfigFile::LoadResult VelloranSettings::_load(ConfigFile& into, const std::string& file) {
    ConfigFile::LoadResult r = into.load(file, MAX_FILE_BYTES);
    if (r.usable())
        g_reported.clear();
    else
        report_once(file, r);
    return r;
}

ConfigValue VelloranSettings::get_setting(const std::string& key, const ConfigValue& fallback) {
    ConfigFile cfg;
    if (!_load(cfg, file_path()).usable()) return fallback;
    return cfg.get_value(SECTION, key, fallback);
}

ConfigValue VelloranSettings::get_setting(const std::string& key) { return get_setting(key, default_for(key)); }

bool VelloranSettings::set_setting(const std::string& key, const ConfigValue& value) {
    const std::string file = file_path();
    // Another copy of the program may change the file meanwhile: its change
    // and this one must both land, so the read, the change and the write
    // hold the file's lock.
    FileLock lock(FileLock::beside(file));
    if (!lock.held()) {
        report_error("Your settings weren't saved: " + lock.why() + ".");
        return false;
    }
    ConfigFile cfg;
    ConfigFile::LoadResult loaded = _load(cfg, file);
    if (loaded.status == ConfigFile::LoadStatus::DAMAGED) {
        // A damaged file would keep every later change from being saved: it is
        // kept aside, as the ledger keeps its own, and a fresh file starts.
        const std::string aside = file + ".damaged";
        std::error_code ec;
        std::filesystem::rename(file, aside, ec);
        if (ec) {
            report_error("Your settings weren't saved: the damaged settings file couldn't be kept aside (" +
                         ec.message() + ").");
            return false;
        }
        report_warning("Your settings file was damaged: it's kept as " + aside + ", and your settings start again.");
        g_reported.clear();
        cfg = ConfigFile();
    } else if (!loaded.usable()) {
        // Writing over a file we couldn't read would lose every other setting.
        return false;
    }
    cfg.set_value(SECTION, key, value);
    std::string why;
    if (!cfg.save(file, &why)) {
        report_error("Your settings weren't saved. " + why);
        return false;
    }
    return true;
}

}  // namespace velloran
