#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QMetaObject>

#include "base/rng.h"
#include "platform/audio/audio_engine.h"

namespace velloran {

class GameWindow;
class SceneTree;

// What the sound player asks of the mascot: whether he is speaking right
// now, so café thunder waits. Members of the scene-tree group "vad" that
// are Talkers are asked every frame.
class Talker {
public:
    virtual ~Talker() = default;
    virtual bool is_talking() const = 0;
};

// One row of the jukebox.
struct MusicTrack {
    std::string key;    // the music file's name without ".ogg"
    std::string title;  // shown
    std::string mood;   // shown under the title
};

// One effect or voice name with its takes (file names).
struct SoundEntry {
    std::string name;
    std::vector<std::string> takes;
};

// One volume kind: its bus and default level.
struct SoundLevel {
    std::string kind;
    std::string bus;
    double level;
};

// The program's one sound player: effects by name from a fixed bank, the
// mascot's voice, music with crossfades, the café bed with thunder, and the
// volume levels, mute switch and chosen track kept in the settings. Callers
// use the class-level entry points, which find the one object; when there is
// none they do nothing and return null (or the stored values).
class Sound {
public:
    static inline const std::string FOLDER = "assets/audio/sfx/";
    static inline const std::string VAD_FOLDER = "assets/audio/vad/";
    static inline const std::string MUSIC_FOLDER = "assets/audio/music/";
    static inline const std::string AMBIENCE_FOLDER = "assets/audio/ambience/";

    static const std::vector<SoundEntry> BANK;
    static const std::vector<SoundEntry> VAD_VOICE;
    static const std::vector<std::string> DUCKS;
    static constexpr double DUCK_DB = -8.0;
    static constexpr double VAD_DB = 0.0;
    static constexpr double VAD_CUT = 0.04;
    static const std::vector<SoundLevel> LEVELS;
    static const std::vector<MusicTrack> TRACKS;
    static inline const std::string DEFAULT_TRACK = "chill_lofi";
    static inline const std::string CAFE_BED = "cafe_bed.ogg";

    static constexpr double CROSSFADE = 1.5;
    static constexpr double MUSIC_EASE_IN = 1.75;
    static constexpr double AMBIENCE_EASE_IN = 3.0;
    static constexpr double EDITOR_DIP_DB = -6.0;
    static constexpr double UNFOCUSED_DB = -12.0;
    static constexpr double SILENT_DB = -60.0;

    static const std::vector<std::string> THUNDER;
    static constexpr double THUNDER_GAP_MIN = 150.0;
    static constexpr double THUNDER_GAP_MAX = 360.0;
    static constexpr double THUNDER_DB = 6.0;
    static constexpr double THUNDER_WAIT = 5.0;
    static constexpr double THUNDER_FADE = 1.0;

    static inline const std::string VOICES_NODE = "/root/SoundVoices";
    static inline const std::string NODE_NAME = "SoundVoices";
    static constexpr int VOICES = 8;
    static constexpr double MIN_GAP = 0.06;
    static constexpr double PITCH_SPREAD = 0.04;

    // ---- The one object ----
    // Makes the one object on the engine (whose buses are "SFX", "Ambience"
    // and "Music" under the master): loads every take, makes the players and
    // applies the levels and mute. A second call replaces the first object.
    static Sound* start(AudioEngine& engine);
    // Frees the one object (the program's end, or a check's).
    static void shut_down();
    // The one object, or null.
    static Sound* object();
    // Runs the object off the tree's frames (also while paused) and asks the
    // tree's group "vad" who is talking.
    static void attach(SceneTree& tree);
    // Softens everything while the window is in the background.
    static void follow_window(GameWindow& window);

    // ---- Class-level entry points ----
    static AudioPlayer* play(const std::string& sound, double volume_db = 0.0);
    static AudioPlayer* say(const std::string& sound);
    static void stop_saying();
    static std::vector<std::string> names();
    static double level(const std::string& kind);
    static void set_level(const std::string& kind, double value);
    static void apply_levels();
    static bool is_muted();
    static void set_muted(bool on);
    static std::string track();
    static void set_track(const std::string& key);
    static bool has_music(const std::string& key);
    static std::string playing_track();
    static void start_music(double seconds = MUSIC_EASE_IN);
    static void start_ambience(double seconds = AMBIENCE_EASE_IN);
    static void start_background();
    static void set_editing(bool on);
    static double level_to_db(double value);
    // The window lost (false) or regained (true) the focus.
    static void focus_changed(bool focused);

    // ---- Per frame ----
    // Advances fades, the duck and thunder; runs also while the game is
    // paused. Called every frame with the frame's duration.
    void process(double delta);
    static void process_frame(double delta);

    // Who is in the group "vad"; until the scene tree hands us its members
    // this is how they are found. Checks may set it.
    static std::function<std::vector<const Talker*>()> talkers;
    // Seconds since the start; checks may fix it. Empty: the real clock.
    static std::function<double()> clock_for_checks;

    // ---- For checks and tools ----
    AudioEngine& engine() { return _engine; }
    AudioPlayer* voice(int i) { return _voices.at(size_t(i)).get(); }
    AudioPlayer* music_player(int i) { return _music[i & 1].get(); }
    int current_music() const { return _current_music; }
    AudioPlayer* bed() { return _bed.get(); }
    AudioPlayer* thunder() { return _thunder.get(); }
    double thunder_countdown() const { return _thunder_countdown; }
    double music_offset_db() const { return _music_offset_db; }
    double duck_offset_db() const { return _duck_offset_db; }
    // The take played last for a name ("" when none).
    std::string last_take(const std::string& name) const;
    // Re-seeds the takes, pitch and thunder draws.
    void seed_for_checks(uint64_t seed);

    ~Sound();

private:
    explicit Sound(AudioEngine& engine);
    struct Entry {
        std::string name;
        std::vector<std::shared_ptr<const AudioClip>> takes;
        std::vector<std::string> files;
        int last_take = -1;
        double last_time = -1.0;
        bool played = false;
        bool duck = false;
    };
    Entry* _entry(const std::string& name);
    AudioPlayer* _play(const std::string& sound, double volume_db);
    AudioPlayer* _say(const std::string& sound);
    void _stop_saying();
    void _apply_levels();
    void _apply_level(const SoundLevel& l);
    void _set_muted(bool on);
    void _change_track(const std::string& key, double seconds);
    void _start_music(double seconds);
    void _start_ambience(double seconds);
    void _set_editing(bool on);
    void _duck(double length);
    void _focus(bool focused);
    void _roll_thunder();
    bool _anyone_talking() const;
    double _now() const;
    AudioPlayer* _current_player() { return _music[size_t(_current_music)].get(); }

    AudioEngine& _engine;
    std::vector<Entry> _entries;
    std::vector<std::unique_ptr<AudioPlayer>> _voices;
    AudioPlayer* _line_voice = nullptr;
    std::shared_ptr<const AudioClip> _line_clip;
    std::unique_ptr<AudioPlayer> _music[2];
    int _current_music = 0;
    std::string _track_key;
    double _music_offset_db = 0.0;
    double _duck_offset_db = 0.0;
    double _duck_left = -1.0;
    std::unique_ptr<AudioPlayer> _bed;
    std::unique_ptr<AudioPlayer> _thunder;
    std::vector<std::shared_ptr<const AudioClip>> _thunder_clips;
    int _thunder_last = -1;
    double _thunder_countdown = -1.0;
    bool _thunder_fading = false;
    Rng _rng;
    Rng _thunder_rng;
    QMetaObject::Connection _frames;
    QMetaObject::Connection _focus_link;
};

}  // namespace velloran
