/*
 * Plays clips through OpenAL sources, or runs the same calls against a plain clock when a player
 * has no source. A player's dB volume and the volumes along its bus chain are multiplied into one
 * linear gain stored on the source, so a bus change is pushed again to the registered players. The
 * frame call to process drives the fades of buses and players and the clocks of players without a
 * source. Starting a sound records the request, fetches a buffer shared by players of the same
 * clip, and only then touches the source. OpenAL calls act on the current context, so the code
 * selects its own engine's context first.
 */
#include "platform/audio/audio_engine.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "base/report.h"

#include <algorithm>
#include <cmath>

namespace velloran {

namespace {
// When the record reaches this many entries its older half is dropped, so after the first trim it
// holds between 500 and 1000.
constexpr size_t RECORD_KEPT = 1000;
// Players may be raised above full gain (thunder comes in at +6 dB).
constexpr float MAX_SOURCE_GAIN = 16.0f;
// The engine whose context was last made current. make_current compares against it to skip
// needless switches.
AudioEngine* g_current = nullptr;
}  // namespace

// Converts dB to a linear factor: 20 dB gives 10, -6 dB about 0.5. From -80 dB down the result is
// exactly zero, so a fade to -80 ends in true silence and not at 0.0001.
double AudioEngine::db_to_gain(double db) {
    if (db <= -80.0) return 0.0;
    return std::pow(10.0, db / 20.0);
}

// ---- AudioBus ----

void AudioBus::set_volume_db(double db) {
    _volume_db = db;
    // Sources hold an already computed gain, so a bus change is heard only once it is pushed to
    // the players.
    _engine.gains_changed();
}

void AudioBus::set_muted(bool on) {
    // The volume is left alone and a fade runs on while muted, so unmuting brings back whatever
    // level the bus has reached by then.
    _muted = on;
    _engine.gains_changed();
}

void AudioBus::fade_to(double db, double seconds) {
    if (seconds <= 0.0) {
        stop_fade();
        set_volume_db(db);
        return;
    }
    // Starts from the present volume, so replacing a fade halfway makes no jump.
    _fade_from = _volume_db;
    _fade_to = db;
    _fade_time = seconds;
    _fade_left = seconds;
}

void AudioBus::advance(double delta) {
    // A negative time left means that no fade runs.
    if (_fade_left < 0.0) return;
    _fade_left -= delta;
    if (_fade_left <= 0.0) {
        _fade_left = -1.0;
        set_volume_db(_fade_to);
    } else {
        // Goes by the share of time left. From 0 to -20 dB over 2 s with 0.5 s left: -20 + 20 *
        // 0.25 = -15 dB.
        set_volume_db(_fade_to + (_fade_from - _fade_to) * (_fade_left / _fade_time));
    }
}

// Multiplies up the parent chain, so a mute anywhere above gives zero. With the bus and the master
// both at -6 dB the result is about 0.5 * 0.5 = 0.25.
double AudioBus::gain() const {
    if (_muted) return 0.0;
    double g = AudioEngine::db_to_gain(_volume_db);
    return _parent ? g * _parent->gain() : g;
}

// ---- AudioPlayer ----

AudioPlayer::AudioPlayer(AudioEngine& engine, std::string name, std::string bus)
    : _engine(engine), _name(std::move(name)), _bus(std::move(bus)) {
    if (_engine.has_device()) {
        _engine.make_current();
        alGenSources(1, &_source);
        if (alGetError() != AL_NO_ERROR) {
            report_warning("Can't make an audio voice for " + _name);
            // With the handle at 0 this player runs on the simulated clock even though the engine
            // has a device.
            _source = 0;
        } else {
            // OpenAL limits a source's gain to 1.0 by default, which would cut off any boost above
            // 0 dB.
            alSourcef(_source, AL_MAX_GAIN, MAX_SOURCE_GAIN);
            // Our sounds are not placed in space.
            alSourcei(_source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        }
    }
    // The engine keeps a bare pointer, which the destructor must take out again while the engine
    // still exists.
    _engine._players.push_back(this);
    apply_gain();
}

AudioPlayer::~AudioPlayer() {
    auto& ps = _engine._players;
    ps.erase(std::remove(ps.begin(), ps.end(), this), ps.end());
    if (_source) {
        _engine.make_current();
        alSourceStop(_source);
        // OpenAL refuses to delete a buffer that is attached to a source, so it is detached
        // wherever a source is given up.
        alSourcei(_source, AL_BUFFER, 0);
        alDeleteSources(1, &_source);
    }
}

void AudioPlayer::set_bus(const std::string& bus) {
    _bus = bus;
    apply_gain();
}

void AudioPlayer::set_clip(std::shared_ptr<const AudioClip> clip) {
    // Detaches the old clip's buffer while the clip is still held. Once the last holder lets go,
    // buffer_for may delete that buffer.
    stop();
    _clip = std::move(clip);
}

void AudioPlayer::set_volume_db(double db) {
    _volume_db = db;
    apply_gain();
}

void AudioPlayer::set_pitch(double pitch) {
    // Zero and negative pitches fall back to normal speed.
    _pitch = pitch > 0.0 ? pitch : 1.0;
    if (_source) {
        _engine.make_current();
        alSourcef(_source, AL_PITCH, float(_pitch));
    }
}

bool AudioPlayer::looping() const {
    // An explicit setting, 0 or 1, wins over the clip's mark and stays in force when the clip is
    // changed.
    if (_looping >= 0) return _looping == 1;
    return _clip && _clip->loops();
}

void AudioPlayer::set_looping(bool on) {
    _looping = on ? 1 : 0;
    if (_source) {
        _engine.make_current();
        alSourcei(_source, AL_LOOPING, on ? AL_TRUE : AL_FALSE);
    }
}

void AudioPlayer::apply_gain() {
    if (!_source) return;
    const AudioBus* b = _engine.bus(_bus);
    // The bus is looked up by name each time, and a name that matches no bus makes the player
    // silent.
    double g = b ? b->gain() : 0.0;
    g *= AudioEngine::db_to_gain(_volume_db);
    _engine.make_current();
    // The cap of 16 is about +24 dB and applies to the product of player and bus gains.
    alSourcef(_source, AL_GAIN, float(std::min<double>(g, MAX_SOURCE_GAIN)));
}

void AudioPlayer::play(double from_seconds) {
    stop();
    double from = std::max(0.0, from_seconds);
    // Noted before any check, so a request without a clip, past the end or without a device is
    // recorded too, with its offset not yet wrapped.
    _engine.note({_sound, _name, _clip ? _clip->name() : std::string(), _bus, _volume_db, _pitch, from, false});
    if (!_clip || _clip->frames() <= 0) return;
    double len = _clip->length();
    if (from >= len) {
        if (!looping()) return;
        // For a 3 s clip asked to start at 7.5 s, a looping player begins at 1.5 s and any other
        // stays stopped.
        from = std::fmod(from, len);
    }
    if (_source) {
        _engine.make_current();
        // OpenAL holds the first error until it is read. Reading it here keeps an older one from
        // being blamed on this start.
        alGetError();
        unsigned buf = _engine.buffer_for(_clip);
        if (!buf) return;
        alSourcei(_source, AL_BUFFER, ALint(buf));
        // Set on each start, since the clip may have changed and brought a different loop mark.
        alSourcei(_source, AL_LOOPING, looping() ? AL_TRUE : AL_FALSE);
        alSourcef(_source, AL_PITCH, float(_pitch));
        apply_gain();
        // Needs the buffer attached first. On a source that is not playing, the offset takes
        // effect at the next alSourcePlay.
        alSourcef(_source, AL_SEC_OFFSET, float(from));
        alSourcePlay(_source);
        if (alGetError() != AL_NO_ERROR) report_warning("Can't play the sound " + _clip->name());
    } else {
        _sim_playing = true;
        _sim_pos = from;
    }
}

void AudioPlayer::seek(double seconds) {
    if (!is_playing() || !_clip) return;
    double len = _clip->length();
    double to = std::max(0.0, seconds);
    _engine.note({_sound, _name, _clip->name(), _bus, _volume_db, _pitch, to, true});
    if (to >= len) {
        // Moving past the end finishes a sound that does not loop. The request has already been
        // recorded by then.
        if (!looping()) {
            stop();
            return;
        }
        to = std::fmod(to, len);
    }
    if (_source) {
        _engine.make_current();
        alSourcef(_source, AL_SEC_OFFSET, float(to));
    } else {
        _sim_pos = to;
    }
}

void AudioPlayer::stop() {
    _sim_playing = false;
    _sim_pos = 0.0;
    if (_source) {
        _engine.make_current();
        alSourceStop(_source);
        alSourcei(_source, AL_BUFFER, 0);
    }
}

bool AudioPlayer::is_playing() const {
    if (_source) {
        _engine.make_current();
        // Stays at stopped if the query fails and writes nothing.
        ALint state = AL_STOPPED;
        alGetSourcei(_source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    return _sim_playing;
}

double AudioPlayer::position() const {
    if (_source) {
        if (!is_playing()) return 0.0;
        ALfloat at = 0.0f;
        alGetSourcef(_source, AL_SEC_OFFSET, &at);
        return at;
    }
    return _sim_playing ? _sim_pos : 0.0;
}

void AudioPlayer::fade_to(double db, double seconds, bool stop_at_end) {
    stop_fade();
    // The volume is set at once here and stop_at_end plays no part, as nothing is sounding.
    if (!is_playing()) {
        set_volume_db(db);
        return;
    }
    if (seconds <= 0.0) {
        set_volume_db(db);
        if (stop_at_end) stop();
        return;
    }
    _fade_from = _volume_db;
    _fade_to = db;
    _fade_time = seconds;
    _fade_left = seconds;
    _fade_stop = stop_at_end;
}

void AudioPlayer::advance(double delta) {
    if (!_source && _sim_playing && _clip) {
        // Pitch scales the clock as it would the sound: 0.1 s at pitch 2 moves 0.2 s through the
        // clip.
        _sim_pos += delta * _pitch;
        double len = _clip->length();
        if (_sim_pos >= len) {
            if (looping() && len > 0.0) {
                // Keeps the overshoot, so 3.2 s in a 3 s clip goes on from 0.2 s and the loop does
                // not drift.
                _sim_pos = std::fmod(_sim_pos, len);
            } else {
                _sim_playing = false;
                _sim_pos = 0.0;
            }
        }
    }
    if (_fade_left < 0.0) return;
    _fade_left -= delta;
    if (_fade_left <= 0.0) {
        _fade_left = -1.0;
        set_volume_db(_fade_to);
        // The volume stays at the fade's target after the stop, so the next play starts at that
        // level unless it is set again.
        if (_fade_stop) stop();
    } else {
        set_volume_db(_fade_to + (_fade_from - _fade_to) * (_fade_left / _fade_time));
    }
}

// ---- AudioEngine ----

AudioEngine::AudioEngine(Output want) {
    if (want == Output::Device) {
        ALCdevice* dev = alcOpenDevice(nullptr);
        if (!dev) {
            _device_text = "No audio device could be opened; playing silent.";
        } else {
            ALCcontext* ctx = alcCreateContext(dev, nullptr);
            // On failure the context goes before its device, and _device stays null, which leaves
            // the engine in silent mode.
            if (!ctx || !alcMakeContextCurrent(ctx)) {
                if (ctx) alcDestroyContext(ctx);
                alcCloseDevice(dev);
                _device_text = "The audio device would not start; playing silent.";
            } else {
                _device = dev;
                _context = ctx;
                g_current = this;
                const ALCchar* n = alcGetString(dev, ALC_DEVICE_SPECIFIER);
                _device_text = n ? n : "audio device";
                alListenerf(AL_GAIN, 1.0f);
            }
        }
        if (!_device) report_warning(_device_text);
    } else {
        _device_text = "Silent output.";
    }
    // Master must come first, because master() returns the front. Each bus has its own allocation,
    // so the parent pointers hold while the vector grows.
    _buses.push_back(std::unique_ptr<AudioBus>(new AudioBus(*this, "Master", nullptr)));
    AudioBus* master = _buses.front().get();
    for (const char* n : {"SFX", "Ambience", "Music"})
        _buses.push_back(std::unique_ptr<AudioBus>(new AudioBus(*this, n, master)));
}

AudioEngine::~AudioEngine() {
    // Players should be gone first; any left lose their sources here.
    for (AudioPlayer* p : _players) {
        if (p->_source) {
            make_current();
            alSourceStop(p->_source);
            alSourcei(p->_source, AL_BUFFER, 0);
            alDeleteSources(1, &p->_source);
            p->_source = 0;
        }
    }
    if (_device) {
        make_current();
        // Buffers can go only after the sources above have released them, and the context must
        // outlast both.
        for (auto& b : _buffers) alDeleteBuffers(1, &b.id);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(_context));
        alcCloseDevice(static_cast<ALCdevice*>(_device));
        if (g_current == this) g_current = nullptr;
    }
}

void AudioEngine::make_current() {
    if (_context && g_current != this) {
        alcMakeContextCurrent(static_cast<ALCcontext*>(_context));
        g_current = this;
    }
}

AudioBus* AudioEngine::bus(const std::string& name) {
    for (auto& b : _buses)
        if (b->name() == name) return b.get();
    return nullptr;
}

std::vector<std::string> AudioEngine::bus_names() const {
    std::vector<std::string> out;
    for (auto& b : _buses) out.push_back(b->name());
    return out;
}

std::unique_ptr<AudioPlayer> AudioEngine::make_player(const std::string& name, const std::string& bus) {
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<AudioPlayer>(new AudioPlayer(*this, name, bus));
}

void AudioEngine::process(double delta) {
    // A negative step would run fades and clocks backwards.
    if (delta < 0.0) delta = 0.0;
    for (auto& b : _buses) b->advance(delta);
    // A fade may stop a player but never frees one, so the list holds.
    for (AudioPlayer* p : _players) p->advance(delta);
}

unsigned AudioEngine::buffer_for(const std::shared_ptr<const AudioClip>& clip) {
    make_current();
    // Buffers of clips that are gone are freed; a freed clip's address may
    // come back for a new one.
    for (auto it = _buffers.begin(); it != _buffers.end();) {
        // A player holds its clip for as long as the buffer is attached, so an expired clip's
        // buffer is no longer in use by one.
        if (it->clip.expired()) {
            alDeleteBuffers(1, &it->id);
            it = _buffers.erase(it);
        } else {
            ++it;
        }
    }
    // Comparing addresses is enough here: expired entries are gone and the caller keeps this clip
    // alive.
    for (auto& b : _buffers)
        if (b.key == clip.get()) return b.id;
    ALuint id = 0;
    alGetError();
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    const auto& s = clip->samples();
    alBufferData(id, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, s.data(),
                 ALsizei(s.size() * sizeof(int16_t)), clip->sample_rate());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        report_warning("Can't hand the sound " + clip->name() + " to the audio device");
        return 0;
    }
    // Holds the clip weakly, so the cache does not keep samples in memory after the last player
    // drops them.
    _buffers.push_back({clip, clip.get(), id});
    return id;
}

void AudioEngine::gains_changed() {
    for (AudioPlayer* p : _players) p->apply_gain();
}

void AudioEngine::note(PlayRecord r) {
    // Dropping half at a time spares shifting the whole vector on each new entry.
    if (_record.size() >= RECORD_KEPT) _record.erase(_record.begin(), _record.begin() + RECORD_KEPT / 2);
    _record.push_back(std::move(r));
}

}  // namespace velloran
