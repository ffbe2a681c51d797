#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace velloran {

class AudioEngine;

// One thing asked to play, kept so checks can read what the program sounded.
struct PlayRecord {
    std::string sound;   // what the caller asked for ("card_play"), when it said
    std::string player;  // the player's name ("Voice3", "Music0")
    std::string clip;    // the clip's file name
    std::string bus;
    double volume_db = 0.0;
    double pitch = 1.0;
    double offset = 0.0;  // seconds into the clip
    bool seek = false;    // true when a playing sound was moved, not started
};

// A mixing bus: a volume in dB and a mute switch; every bus but the master
// lies under the master, so the master's volume and mute reach them all.
class AudioBus {
public:
    const std::string& name() const { return _name; }
    double volume_db() const { return _volume_db; }
    void set_volume_db(double db);
    bool is_muted() const { return _muted; }
    void set_muted(bool on);
    // Changes the volume evenly in dB over the time; a new fade replaces one
    // still running. Advanced by AudioEngine::process.
    void fade_to(double db, double seconds);
    void stop_fade() { _fade_left = -1.0; }
    bool is_fading() const { return _fade_left >= 0.0; }
    const AudioBus* parent() const { return _parent; }
    // The linear gain the bus gives its sounds, its parents included.
    double gain() const;

private:
    friend class AudioEngine;
    AudioBus(AudioEngine& engine, std::string name, AudioBus* parent)
        : _engine(engine), _name(std::move(name)), _parent(parent) {}
    void advance(double delta);

    AudioEngine& _engine;
    std::string _name;
    AudioBus* _parent = nullptr;
    double _volume_db = 0.0;
    bool _muted = false;
    double _fade_from = 0.0, _fade_to = 0.0, _fade_time = 0.0, _fade_left = -1.0;
};

// One voice: a clip, a volume in dB and a pitch of its own, on a bus.
class AudioPlayer {
public:
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    const std::string& name() const { return _name; }
    const std::string& bus() const { return _bus; }
    void set_bus(const std::string& bus);

    // Giving a new clip stops what plays.
    void set_clip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& clip() const { return _clip; }
    // The name the caller asked for, kept in the record of what played.
    void set_sound_name(std::string name) { _sound = std::move(name); }
    const std::string& sound_name() const { return _sound; }

    double volume_db() const { return _volume_db; }
    void set_volume_db(double db);
    double pitch() const { return _pitch; }
    void set_pitch(double pitch);
    // Follows the clip's own loop mark unless set here.
    bool looping() const;
    void set_looping(bool on);

    // Starts the clip from the given second (0 is the start).
    void play(double from_seconds = 0.0);
    // Moves a playing sound to the given second.
    void seek(double seconds);
    void stop();
    bool is_playing() const;
    // Seconds into the clip; 0 when stopped.
    double position() const;

    // Changes the volume evenly in dB over the time and, when asked, stops
    // at the end. A player that is not playing takes the volume at once. A
    // new fade replaces one still running.
    void fade_to(double db, double seconds, bool stop_at_end = false);
    void stop_fade() { _fade_left = -1.0; }
    bool is_fading() const { return _fade_left >= 0.0; }
    // The running fade stops the player at its end.
    bool fade_stops() const { return is_fading() && _fade_stop; }
    double fade_target_db() const { return _fade_to; }

private:
    friend class AudioEngine;
    AudioPlayer(AudioEngine& engine, std::string name, std::string bus);
    void advance(double delta);
    void apply_gain();

    AudioEngine& _engine;
    std::string _name;
    std::string _bus;
    std::shared_ptr<const AudioClip> _clip;
    std::string _sound;
    double _volume_db = 0.0;
    double _pitch = 1.0;
    int _looping = -1;  // -1: the clip's own mark
    unsigned _source = 0;
    // Without a device, playback is a clock advanced by process.
    bool _sim_playing = false;
    double _sim_pos = 0.0;
    double _fade_from = 0.0, _fade_to = 0.0, _fade_time = 0.0, _fade_left = -1.0;
    bool _fade_stop = false;
};

// The audio output on OpenAL Soft, with the buses "Master", "SFX",
// "Ambience" and "Music". When no device opens (or Silent is asked for) the
// same calls work without sound: players keep their own clock, advanced by
// process, so everything above runs unchanged and nothing waits on a device.
class AudioEngine {
public:
    enum class Output { Device, Silent };
    explicit AudioEngine(Output want = Output::Device);
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    bool has_device() const { return _device != nullptr; }
    // The opened device's name, or why none opened.
    const std::string& device_text() const { return _device_text; }

    // A bus by name; null when there is none.
    AudioBus* bus(const std::string& name);
    AudioBus& master() { return *_buses.front(); }
    std::vector<std::string> bus_names() const;

    // A new player; the engine must outlive it.
    std::unique_ptr<AudioPlayer> make_player(const std::string& name, const std::string& bus);

    // Advances fades and, without a device, playback. Call every frame.
    void process(double delta);

    const std::vector<PlayRecord>& record() const { return _record; }
    void clear_record() { _record.clear(); }

    static double db_to_gain(double db);

private:
    friend class AudioBus;
    friend class AudioPlayer;
    void make_current();
    unsigned buffer_for(const std::shared_ptr<const AudioClip>& clip);
    void gains_changed();
    void note(PlayRecord r);

    void* _device = nullptr;   // ALCdevice
    void* _context = nullptr;  // ALCcontext
    std::string _device_text;
    std::vector<std::unique_ptr<AudioBus>> _buses;
    std::vector<AudioPlayer*> _players;
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        const AudioClip* key = nullptr;
        unsigned id = 0;
    };
    std::vector<Buffer> _buffers;
    std::vector<PlayRecord> _record;
};

}  // namespace velloran
