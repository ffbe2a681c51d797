/*
 * Plays effects, a voice, music and ambience through one Sound object, which start creates and
 * shut_down deletes. The static calls pass work on to it, and those that need it do nothing or
 * return empty while there is none. Effects and voice lines share a pool of players, music crosses
 * over between two, and the café bed and the thunder have one each. process, driven by the tree's
 * frames once attach has run, advances the engine, the end of a duck and the wait for thunder.
 * Volumes live in the settings and go to the buses; the duck and the editor dip are offsets on the
 * music player.
 */
#include "kit/services/sound.h"

#include <QObject>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "base/user_dir.h"
#include "base/report.h"
#include "base/settings.h"
#include "platform/control.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"

namespace velloran {

namespace {

SoundEntry one(const std::string& name) { return {name, {name + ".ogg"}}; }

// Files count from 1: numbered("deal_card", "deal_card", 4) lists deal_card_1.ogg to
// deal_card_4.ogg.
SoundEntry numbered(const std::string& name, const std::string& stem, int n) {
    SoundEntry e{name, {}};
    for (int i = 1; i <= n; ++i) e.takes.push_back(stem + "_" + std::to_string(i) + ".ogg");
    return e;
}

// The zero point of _now. A steady clock doesn't jump when the system time is set, so the gap
// between two plays stays right.
const auto PROGRAM_START = std::chrono::steady_clock::now();

// Owns the object: start creates it and shut_down deletes it.
Sound* g_sound = nullptr;

// Fade times in seconds, except DUCK_TAIL, which is how long the music stays low after the clip's
// length has passed.
constexpr double DUCK_IN = 0.15;
constexpr double DUCK_TAIL = 0.2;
constexpr double DUCK_OUT = 0.6;
constexpr double EDITOR_FADE = 1.0;
constexpr double FOCUS_FADE = 0.5;

}  // namespace

// Each name keeps its own last take and last time, also where it borrows a file: hand_tie right
// after hand_lost isn't held back by the gap, though both play hand_lost.ogg.
const std::vector<SoundEntry> Sound::BANK = {
    {"deal", {"deal_riffle.ogg"}},
    numbered("deal_card", "deal_card", 4),
    numbered("card_play", "card_play", 4),
    numbered("trick_take", "trick_take", 2),
    one("ui_click"),
    one("trump_order"),
    one("hand_won"),
    one("hand_lost"),
    {"hand_tie", {"hand_lost.ogg"}},
    one("game_won"),
    one("game_lost"),
    {"game_tie", {"hand_lost.ogg"}},
    one("menu_open"),
    one("menu_close"),
    one("desk_mug_sip"),
    one("desk_mug_down"),
    one("desk_dice_roll"),
    one("desk_stack_slide"),
    one("desk_stack_land"),
    one("desk_plant_rustle"),
    one("desk_plant_drip"),
    one("desk_candle_blow"),
    one("desk_candle_light"),
    one("desk_lamp_on"),
    one("desk_lamp_off"),
    one("desk_duck_squeak"),
    numbered("desk_notebook_flip", "desk_notebook_flip", 3),
    one("desk_notebook_hidden"),
    one("desk_cards_shuffle"),
    one("desk_cards_flip"),
    one("desk_cards_land"),
    one("desk_record_scratch"),
    one("desk_record_needle"),
    one("desk_globe_shake"),
    one("desk_fish_tap"),
    one("desk_fish_bubbles"),
    one("wall_cat_look"),
    one("wall_cat_stretch"),
    one("wall_cat_lick"),
    one("wall_cat_purr"),
    one("wall_dog_dream"),
    one("wall_dog_thump"),
    one("wall_dog_sigh"),
    numbered("wall_dog_bark", "wall_dog_bark", 2),
    one("wall_cork_pin"),
    one("wall_trophy_clink"),
    one("shop_select"),
};

const std::vector<SoundEntry> Sound::VAD_VOICE = {
    numbered("vad_talk", "vad_talk", 6),
    numbered("vad_long", "vad_long", 6),
    one("vad_hello"),
    one("vad_hush"),
    one("vad_unhush"),
};

// Playing one of these lowers the music for the length of its clip. The constructor copies this
// into each entry's duck flag.
const std::vector<std::string> Sound::DUCKS = {"hand_won", "hand_lost", "hand_tie",
                                               "game_won", "game_lost", "game_tie"};

// Kind, bus and the level used while the settings hold none; the kind also makes the setting's
// key, as in "volume_sfx".
const std::vector<SoundLevel> Sound::LEVELS = {
    {"sfx", "SFX", 0.8},
    {"ambience", "Ambience", 0.3},
    {"music", "Music", 0.6},
};

const std::vector<MusicTrack> Sound::TRACKS = {
    {"chill_lofi", "Chill Lo-fi", "lo-fi beats"},
    {"coffee_house", "Coffee House", "café jazz"},
    {"happy_lofi_day", "Happy Lofi Day", "Rhodes lo-fi"},
    {"bossa_nova", "Bossa Nova", "8-bit bossa"},
    {"iced_village", "Iced Village", "8-bit lo-fi"},
    {"synthwave", "Synthwave", "calm synth"},
};

const std::vector<std::string> Sound::THUNDER = {"thunder_1.ogg", "thunder_2.ogg"};

std::function<std::vector<const Talker*>()> Sound::talkers;
std::function<double()> Sound::clock_for_checks;

// ---- The one object ----

Sound::Sound(AudioEngine& engine)
    : _engine(engine), _rng(Rng::from_entropy()), _thunder_rng(Rng::from_entropy()) {
    // Every take is decoded now, so playing never reads a file. A take that
    // several names share is loaded once.
    std::vector<std::pair<std::string, std::shared_ptr<const AudioClip>>> loaded;
    auto load = [&](const std::string& path) -> std::shared_ptr<const AudioClip> {
        for (auto& [p, c] : loaded)
            if (p == path) return c;
        std::string why;
        auto clip = AudioClip::load(data_path(path), &why);
        if (!clip) report_warning(why);
        // A failed load is kept too, as null, so a shared file warns once.
        loaded.emplace_back(path, clip);
        return clip;
    };
    auto add = [&](const SoundEntry& e, const std::string& folder) {
        Entry en;
        en.name = e.name;
        en.files = e.takes;
        // Null clips stay in the list to keep takes and files at the same indexes, which last_take
        // relies on. _play checks for them.
        for (const auto& t : e.takes) en.takes.push_back(load(folder + t));
        en.duck = std::find(DUCKS.begin(), DUCKS.end(), e.name) != DUCKS.end();
        _entries.push_back(std::move(en));
    };
    for (const auto& e : BANK) add(e, FOLDER);
    for (const auto& e : VAD_VOICE) add(e, VAD_FOLDER);

    for (int i = 0; i < VOICES; ++i) _voices.push_back(_engine.make_player("Voice" + std::to_string(i), "SFX"));
    for (int i = 0; i < 2; ++i) _music[i] = _engine.make_player("Music" + std::to_string(i), "Music");
    _bed = _engine.make_player("CafeBed", "Ambience");
    _thunder = _engine.make_player("Thunder", "Ambience");
    for (const auto& t : THUNDER) {
        auto c = load(AMBIENCE_FOLDER + t);
        // Only loaded clips go in, so _roll_thunder needs no null check.
        if (c) _thunder_clips.push_back(c);
    }
    // The saved volumes and the mute are on the buses before the first sound can play.
    _apply_levels();
}

Sound::~Sound() {
    // These connections hang on the tree and the window, which may live longer than this object.
    QObject::disconnect(_frames);
    QObject::disconnect(_focus_link);
    if (g_sound == this) g_sound = nullptr;
}

Sound* Sound::start(AudioEngine& engine) {
    // Frees any earlier object first, so there is at most one.
    shut_down();
    g_sound = new Sound(engine);
    return g_sound;
}

void Sound::shut_down() {
    Sound* s = g_sound;
    // Cleared before the delete, so a static call made during the destructor finds no object.
    g_sound = nullptr;
    delete s;
}

Sound* Sound::object() { return g_sound; }

void Sound::attach(SceneTree& tree) {
    if (!g_sound) return;
    // A second attach moves the object to the new tree; with both connected, time would run twice
    // as fast.
    QObject::disconnect(g_sound->_frames);
    g_sound->_frames = QObject::connect(&tree, &SceneTree::process_frame, &tree, [](double dt) { process_frame(dt); });
    // Turns null when the tree is destroyed, so talkers then gives an empty list instead of
    // reading a dead tree.
    QPointer<SceneTree> at(&tree);
    talkers = [at]() {
        std::vector<const Talker*> out;
        if (!at) return out;
        for (Control* c : at->group("vad"))
            if (auto* t = dynamic_cast<const Talker*>(c)) out.push_back(t);
        return out;
    };
}

void Sound::follow_window(GameWindow& window) {
    if (!g_sound) return;
    QObject::disconnect(g_sound->_focus_link);
    g_sound->_focus_link =
        QObject::connect(&window, &GameWindow::focus_changed, &window, [](bool focused) { focus_changed(focused); });
}

void Sound::seed_for_checks(uint64_t seed) {
    _rng.set_seed(seed);
    // Thunder draws from its own generator, so a roll of thunder doesn't shift the takes and
    // pitches the effects get.
    _thunder_rng.set_seed(seed ^ 0x9e3779b97f4a7c15ull);
}

std::string Sound::last_take(const std::string& name) const {
    // Tells the take picked last, even one whose clip failed to load, since _play notes the pick
    // before it checks the clip. A negative index means none was picked yet.
    for (const auto& e : _entries)
        if (e.name == name) return e.last_take >= 0 ? e.files[size_t(e.last_take)] : std::string();
    return {};
}

double Sound::_now() const {
    if (clock_for_checks) return clock_for_checks();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                    PROGRAM_START);
    return double(ms.count()) / 1000.0;
}

Sound::Entry* Sound::_entry(const std::string& name) {
    for (auto& e : _entries)
        if (e.name == name) return &e;
    return nullptr;
}

// ---- Effects and voice ----

AudioPlayer* Sound::_play(const std::string& sound, double volume_db) {
    Entry* e = _entry(sound);
    if (!e) {
        report_warning("No sound called " + sound);
        return nullptr;
    }
    double now = _now();
    // A burst of one name sounds at most once per gap; the first time stays
    // the reference.
    if (e->played && now - e->last_time < MIN_GAP) return nullptr;
    e->played = true;
    e->last_time = now;

    int n = int(e->takes.size());
    int pick = int(_rng.index(n));
    // A repeat moves on by 1 to n - 1 places, which can't come back to the same take and leaves
    // the others equally likely. With n = 4 and a repeated 2, steps of 1, 2 and 3 give 3, 0 and 1.
    if (n > 1 && pick == e->last_take) pick = int((pick + 1 + _rng.randi_range(0, n - 2)) % n);
    e->last_take = pick;
    const auto& clip = e->takes[size_t(pick)];
    if (!clip) return nullptr;

    AudioPlayer* voice = nullptr;
    for (auto& v : _voices)
        if (!v->is_playing()) {
            voice = v.get();
            break;
        }
    // With every player busy, the one furthest into its clip is cut off and reused. Starting at -1
    // lets a player still at position 0 be chosen.
    if (!voice) {
        double furthest = -1.0;
        for (auto& v : _voices) {
            double at = v->position();
            if (at > furthest) {
                furthest = at;
                voice = v.get();
            }
        }
    }
    // A reused player may still be fading, such as a voice line cut by _stop_saying, and that fade
    // would pull the new sound down.
    voice->stop_fade();
    voice->set_clip(clip);
    voice->set_sound_name(sound);
    voice->set_volume_db(volume_db);
    voice->set_pitch(1.0 + _rng.randf_range(-PITCH_SPREAD, PITCH_SPREAD));
    voice->play(0.0);
    if (e->duck) _duck(clip->length());
    return voice;
}

AudioPlayer* Sound::_say(const std::string& sound) {
    AudioPlayer* v = _play(sound, VAD_DB);
    // A line that didn't start, for instance inside the gap, leaves the one being spoken alone.
    if (!v) return nullptr;
    // When the pool handed back the old line's own player, that line is already gone and a fade
    // here could silence the new one.
    if (v != _line_voice) _stop_saying();
    _line_voice = v;
    _line_clip = v->clip();
    return v;
}

void Sound::_stop_saying() {
    // The pool may have given this player to another sound since; it is faded only while it still
    // holds the line's clip.
    if (_line_voice && _line_voice->is_playing() && _line_voice->clip() == _line_clip)
        _line_voice->fade_to(SILENT_DB, VAD_CUT, true);
    _line_voice = nullptr;
    _line_clip.reset();
}

// ---- Levels ----

double Sound::level_to_db(double value) {
    // The logarithm of 0 is minus infinity, so zero gets a fixed low value.
    if (value <= 0.0) return -80.0;
    // Squaring makes the slider fall faster: 1 gives 0 dB, 0.5 about -12 dB and 0.1 gives -40 dB.
    return 20.0 * std::log10(value * value);
}

void Sound::_apply_level(const SoundLevel& l) {
    AudioBus* bus = _engine.bus(l.bus);
    if (!bus) return;
    double v = level(l.kind);
    // At level 0 the bus is muted as well, since -80 dB alone is only very quiet.
    bus->set_muted(v <= 0.0);
    bus->set_volume_db(level_to_db(v));
}

void Sound::_apply_levels() {
    for (const auto& l : LEVELS) _apply_level(l);
    _set_muted(is_muted());
}

void Sound::_set_muted(bool on) {
    // The mute sits on the master bus, apart from the levels, so lifting it brings each kind back
    // at its own volume.
    if (AudioBus* m = _engine.bus("Master")) m->set_muted(on);
}

// ---- Music ----

void Sound::_change_track(const std::string& key, double seconds) {
    // Choosing the track that is on lets it play on instead of starting over.
    if (key == _track_key) return;
    // Noted before the file is looked for, so a track without a file still counts as chosen and
    // playing_track names it.
    _track_key = key;
    _music[_current_music]->fade_to(SILENT_DB, CROSSFADE, true);
    // The two players swap roles: the old one fades out while the other, now current, takes the
    // new track.
    _current_music = 1 - _current_music;
    AudioPlayer* p = _current_player();
    // No file means silence without a warning; a file that won't load warns below. Either way the
    // player is stopped, as it may still be fading out from the change before.
    if (!has_music(key)) {
        p->stop_fade();
        p->stop();
        return;
    }
    std::string why;
    // Music is loaded at the moment of the change, unlike the effects, which are all loaded up
    // front.
    auto clip = AudioClip::load(data_path(MUSIC_FOLDER + key + ".ogg"), &why);
    if (!clip) {
        report_warning(why);
        p->stop_fade();
        p->stop();
        return;
    }
    p->stop_fade();
    p->set_clip(clip);
    p->set_sound_name(key);
    p->set_volume_db(SILENT_DB);
    p->set_pitch(1.0);
    p->play(0.0);
    // Rises to the present offsets, so a track begun during a duck or while editing starts out
    // lowered.
    p->fade_to(_music_offset_db + _duck_offset_db, seconds);
}

void Sound::_start_music(double seconds) {
    // An empty key means music hasn't started; once it has, further calls change nothing.
    if (!_track_key.empty()) return;
    _change_track(track(), seconds);
}

void Sound::_set_editing(bool on) {
    double offset = on ? EDITOR_DIP_DB : 0.0;
    if (offset == _music_offset_db) return;
    _music_offset_db = offset;
    AudioPlayer* p = _current_player();
    // The duck's offset is added in, so entering or leaving the editor during a duck doesn't end
    // it early. If nothing plays, the stored offset waits for the next track.
    if (!_track_key.empty() && p->is_playing()) p->fade_to(_music_offset_db + _duck_offset_db, EDITOR_FADE);
}

void Sound::_duck(double length) {
    _duck_left = -1.0;
    // Set, not added, so a second duck doesn't lower the music further; it starts the time again.
    _duck_offset_db = DUCK_DB;
    _current_player()->fade_to(_music_offset_db + _duck_offset_db, DUCK_IN);
    // process counts this down and then raises the music: a 3 second clip holds it low for 3.2
    // seconds. A negative value means no duck is running.
    _duck_left = length + DUCK_TAIL;
}

// ---- Ambience ----

void Sound::_start_ambience(double seconds) {
    // A repeated call returns here and leaves the thunder's countdown as it is.
    if (_bed->is_playing()) return;
    std::string why;
    auto clip = AudioClip::load(data_path(AMBIENCE_FOLDER + CAFE_BED), &why);
    if (!clip) {
        report_warning(why);
    } else {
        _bed->stop_fade();
        _bed->set_clip(clip);
        _bed->set_sound_name("cafe_bed");
        _bed->set_volume_db(SILENT_DB);
        _bed->play(0.0);
        _bed->fade_to(0.0, seconds);
    }
    // Set even when the bed failed to load, so thunder still comes.
    _thunder_countdown = _thunder_rng.randf_range(THUNDER_GAP_MIN, THUNDER_GAP_MAX);
}

bool Sound::_anyone_talking() const {
    // Unset until attach has run, and calling an empty std::function would throw.
    if (!talkers) return false;
    for (const Talker* t : talkers())
        if (t && t->is_talking()) return true;
    return false;
}

void Sound::_roll_thunder() {
    int n = int(_thunder_clips.size());
    if (n > 0) {
        int pick = int(_thunder_rng.index(n));
        // Steps on from a repeat; with two clips they simply alternate.
        if (n > 1 && pick == _thunder_last) pick = (pick + 1) % n;
        _thunder_last = pick;
        _thunder->stop_fade();
        _thunder->set_clip(_thunder_clips[size_t(pick)]);
        _thunder->set_sound_name("thunder");
        _thunder->set_volume_db(THUNDER_DB);
        _thunder_fading = false;
        _thunder->play(0.0);
    }
    // The next wait is drawn even with no clips, or the countdown would stay spent and roll again
    // every frame.
    _thunder_countdown = _thunder_rng.randf_range(THUNDER_GAP_MIN, THUNDER_GAP_MAX);
}

void Sound::_focus(bool focused) {
    // Fades the master bus and leaves the saved levels and the mute untouched.
    if (AudioBus* m = _engine.bus("Master")) m->fade_to(focused ? 0.0 : UNFOCUSED_DB, FOCUS_FADE);
}

// ---- Per frame ----

void Sound::process(double delta) {
    // A negative step would lengthen the duck and the wait for thunder.
    if (delta < 0.0) delta = 0.0;
    _engine.process(delta);

    if (_duck_left >= 0.0) {
        _duck_left -= delta;
        if (_duck_left <= 0.0) {
            _duck_left = -1.0;
            _duck_offset_db = 0.0;
            // The player current now: the one the duck began on may be
            // fading out after a track change, and must keep doing so.
            _current_player()->fade_to(_music_offset_db, DUCK_OUT);
        }
    }

    bool talking = _anyone_talking();
    // Thunder gives way to a talker. The flag lets the fade begin once, where starting it anew
    // each frame would keep it from finishing.
    if (_thunder->is_playing() && talking && !_thunder_fading) {
        _thunder_fading = true;
        _thunder->fade_to(SILENT_DB, THUNDER_FADE, true);
    }
    if (!_thunder->is_playing()) _thunder_fading = false;
    // Below zero means no thunder is planned. A countdown that runs out is set again further down
    // in the same call, so it doesn't stay there.
    if (_thunder_countdown < 0.0) return;
    _thunder_countdown -= delta;
    if (_thunder_countdown > 0.0) return;
    if (talking) {
        // Someone is talking, so the roll is put off and tried again after THUNDER_WAIT.
        _thunder_countdown = THUNDER_WAIT;
        return;
    }
    _roll_thunder();
}

void Sound::process_frame(double delta) {
    if (g_sound) g_sound->process(delta);
}

// ---- Class-level entry points ----

AudioPlayer* Sound::play(const std::string& sound, double volume_db) {
    return g_sound ? g_sound->_play(sound, volume_db) : nullptr;
}

AudioPlayer* Sound::say(const std::string& sound) { return g_sound ? g_sound->_say(sound) : nullptr; }

void Sound::stop_saying() {
    if (g_sound) g_sound->_stop_saying();
}

std::vector<std::string> Sound::names() {
    std::vector<std::string> out;
    for (const auto& e : BANK) out.push_back(e.name);
    for (const auto& e : VAD_VOICE) out.push_back(e.name);
    return out;
}

double Sound::level(const std::string& kind) {
    // A kind outside LEVELS falls back to 0, which is silent.
    double def = 0.0;
    for (const auto& l : LEVELS)
        if (l.kind == kind) def = l.level;
    double v = VelloranSettings::get_setting("volume_" + kind, def).as_real(def);
    // std::clamp lets a NaN through, as every comparison with it is false, so it is replaced
    // first.
    if (std::isnan(v)) v = def;
    return std::clamp(v, 0.0, 1.0);
}

void Sound::set_level(const std::string& kind, double value) {
    if (!g_sound) return;
    if (std::isnan(value)) return;
    // Saved before it is applied, because _apply_level reads the level back from the settings.
    VelloranSettings::set_setting("volume_" + kind, std::clamp(value, 0.0, 1.0));
    for (const auto& l : LEVELS)
        if (l.kind == kind) g_sound->_apply_level(l);
}

void Sound::apply_levels() {
    // Puts the settings' present levels and mute on the buses, for when they changed by another
    // way than set_level and set_muted.
    if (g_sound) g_sound->_apply_levels();
}

bool Sound::is_muted() { return VelloranSettings::get_setting("muted", false).as_flag(false); }

void Sound::set_muted(bool on) {
    if (!g_sound) return;
    VelloranSettings::set_setting("muted", on);
    g_sound->_set_muted(on);
}

std::string Sound::track() {
    std::string key = VelloranSettings::get_setting("music_track", DEFAULT_TRACK).as_text(DEFAULT_TRACK);
    for (const auto& t : TRACKS)
        if (t.key == key) return key;
    return DEFAULT_TRACK;
}

void Sound::set_track(const std::string& key) {
    if (!g_sound) return;
    VelloranSettings::set_setting("music_track", key);
    // Before the music has started the choice is only saved, and start_music picks it up. track()
    // reads it back, so an unknown key plays the default.
    if (!g_sound->_track_key.empty()) g_sound->_change_track(track(), CROSSFADE);
}

bool Sound::has_music(const std::string& key) {
    if (key.empty()) return false;
    std::error_code ec;
    // With the error code, a path that can't be read gives false instead of an exception.
    return std::filesystem::is_regular_file(data_path(MUSIC_FOLDER + key + ".ogg"), ec);
}

std::string Sound::playing_track() { return g_sound ? g_sound->_track_key : std::string(); }

void Sound::start_music(double seconds) {
    if (g_sound) g_sound->_start_music(seconds);
}

void Sound::start_ambience(double seconds) {
    if (g_sound) g_sound->_start_ambience(seconds);
}

void Sound::start_background() {
    start_music(CROSSFADE);
    start_ambience(CROSSFADE);
}

void Sound::set_editing(bool on) {
    if (g_sound) g_sound->_set_editing(on);
}

void Sound::focus_changed(bool focused) {
    if (g_sound) g_sound->_focus(focused);
}

}  // namespace velloran
