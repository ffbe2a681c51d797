/*
 * Checks the packaged sound files and the Sound player that picks, mixes and fades them. The bank
 * tests load the real clips. The SoundTest ones run Sound on a silent AudioEngine with a
 * hand-moved clock: a test calls Sound's static functions, steps time frame by frame, then reads
 * volumes and flags from the players or the engine's record of what was played. Sound must be
 * started on an engine before it can play, and shut down before that engine goes. The last pair
 * runs this same program as a child process with an audio driver that doesn't exist.
 */
#include <gtest/gtest.h>

#include <sndfile.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "base/report.h"
#include "base/settings.h"
#include "base/user_dir.h"
#include "common/test_env.h"
#include "kit/services/sound.h"
#include "platform/control.h"
#include "platform/scene_tree.h"

using namespace velloran;
namespace fs = std::filesystem;

namespace {

// Filled by keep_warning while it is the report hook, and emptied before each SoundTest. The kind
// of report is not kept, so any report lands here.
std::vector<std::string> g_warnings;
void keep_warning(ReportKind, const std::string& text, const std::source_location&) { g_warnings.push_back(text); }

// A looping music file of a few seconds.
void write_music(const std::string& path, double seconds) {
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    // An ASSERT in a helper leaves just the helper; the test that called it runs on without the
    // file.
    ASSERT_NE(f, nullptr);
    // The string must be set before the first samples, since Vorbis comments are written with the
    // file's header.
    sf_set_string(f, SF_STR_COMMENT, "loop");
    std::vector<float> s(size_t(seconds * 22050));
    // A sine of about 211 Hz (0.06 * 22050 / 2 pi) with a peak of 0.3, well clear of clipping.
    for (size_t i = 0; i < s.size(); ++i) s[i] = float(0.3 * std::sin(double(i) * 0.06));
    sf_write_float(f, s.data(), sf_count_t(s.size()));
    sf_close(f);
}

struct StubTalker : Talker {
    bool talking = false;
    bool is_talking() const override { return talking; }
};

// Searches the general bank first, then the mascot's lines. The result points into Sound's own
// tables, so nobody frees it; an unknown name gives null.
const SoundEntry* bank_entry(const std::string& name) {
    for (const auto& e : Sound::BANK)
        if (e.name == name) return &e;
    for (const auto& e : Sound::VAD_VOICE)
        if (e.name == name) return &e;
    return nullptr;
}

}  // namespace

// ---- The packaged bank ----

TEST(SoundBank, EveryNameHasItsTakesPackaged) {
    ASSERT_EQ(Sound::BANK.size(), 47u);
    ASSERT_EQ(Sound::VAD_VOICE.size(), 5u);
    auto names = Sound::names();
    // 47 + 5 names, the bank's before the voice's, so index 46 is the bank's last. This has to be
    // an ASSERT, or a shorter list would be read past its end below.
    ASSERT_EQ(names.size(), 52u);
    EXPECT_EQ(names.front(), "deal");
    EXPECT_EQ(names[46], "shop_select");
    EXPECT_EQ(names.back(), "vad_unhush");
    // A set, so a take shared by several names is counted once.
    std::set<std::string> files;
    // The ASSERT inside leaves just this call, so one missing file does not stop the others from
    // being checked.
    auto check = [&](const std::string& path) {
        std::string why;
        auto clip = AudioClip::load(data_path(path), &why);
        ASSERT_NE(clip, nullptr) << why;
        EXPECT_GT(clip->length(), 0.01) << path;
        EXPECT_LT(clip->length(), 3.0) << path;
        EXPECT_FALSE(clip->loops()) << path;
        files.insert(path);
    };
    for (const auto& e : Sound::BANK)
        for (const auto& t : e.takes) check(Sound::FOLDER + t);
    for (const auto& e : Sound::VAD_VOICE)
        for (const auto& t : e.takes) check(Sound::VAD_FOLDER + t);
    EXPECT_EQ(files.size(), 55u + 15u);

    for (const auto& t : Sound::THUNDER) {
        auto clip = AudioClip::load(data_path(Sound::AMBIENCE_FOLDER + t));
        ASSERT_NE(clip, nullptr) << t;
        EXPECT_GT(clip->length(), 3.0);
        EXPECT_FALSE(clip->loops());
    }
    // The bed plays without end, so its file must carry the loop mark; the takes and thunder rolls
    // above must not, or they would never finish.
    auto bed = AudioClip::load(data_path(Sound::AMBIENCE_FOLDER + Sound::CAFE_BED));
    ASSERT_NE(bed, nullptr);
    EXPECT_TRUE(bed->loops());
    EXPECT_GT(bed->length(), 10.0);
}

TEST(SoundBank, CreditsFileHasCreditLines) {
    std::ifstream in(data_path("assets/audio/CREDITS.md"));
    ASSERT_TRUE(in.good());
    int lines = 0;
    // rfind from position 0 can match at the very start and nowhere else, so this is a prefix
    // test.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("- ", 0) == 0) ++lines;
    EXPECT_GE(lines, 1);
}

TEST(SoundBank, LevelToDb) {
    // The curve is 40 * log10(level): 0.5 gives 40 * -0.30103 = -12.041. Zero and anything below
    // it stop at -80, where the logarithm has no usable value.
    const std::pair<double, double> cases[] = {{0.8, -3.876}, {0.6, -8.874}, {0.5, -12.041}, {0.3, -20.915},
                                               {0.1, -40.0},  {1.0, 0.0},    {0.0, -80.0},   {-0.5, -80.0}};
    for (auto [v, db] : cases) EXPECT_NEAR(Sound::level_to_db(v), db, 0.0005) << v;
}

// ---- The player, on a silent engine stepped by hand ----

class SoundTest : public ::testing::Test {
protected:
    // Builds a data folder of its own: links to the packaged effects, voice and ambience, and just
    // two short music files, so a track can be missing on purpose. The real folder is asked for
    // first, before the variable points at the new one.
    void SetUp() override {
        std::string real = data_dir();
        dir = velloran::testing::fresh_dir("sound");
        fs::create_directories(dir + "/data/assets/audio/music");
        for (const char* sub : {"sfx", "vad", "ambience"})
            fs::create_directory_symlink(real + "/assets/audio/" + sub, dir + "/data/assets/audio/" + sub);
        write_music(dir + "/data/assets/audio/music/chill_lofi.ogg", 4.0);
        write_music(dir + "/data/assets/audio/music/coffee_house.ogg", 4.0);
        setenv("VELLORAN_DATA_DIR", (dir + "/data").c_str(), 1);
        VelloranSettings::path = dir + "/settings.cfg";
        // The time that decides whether a name is asked again too soon comes from here, not from
        // the engine's frames, so a test can pass that gap without moving any playback.
        Sound::clock_for_checks = [this] { return now; };
        g_warnings.clear();
        old_hook = set_report_hook(keep_warning);
    }
    // Sound goes before the engine it was started on. The hooks are static and may capture the
    // fixture or a test's variables, so they are cleared before the next test.
    void TearDown() override {
        Sound::shut_down();
        engine.reset();
        Sound::clock_for_checks = nullptr;
        Sound::talkers = nullptr;
        VelloranSettings::path.clear();
        unsetenv("VELLORAN_DATA_DIR");
        set_report_hook(old_hook);
    }
    Sound* start() {
        engine = std::make_unique<AudioEngine>(AudioEngine::Output::Silent);
        Sound* s = Sound::start(*engine);
        // A fixed seed makes the random choices come out the same on each run.
        s->seed_for_checks(7);
        return s;
    }
    // Cuts the time into frames, the last one shorter if need be, and moves the clock after each.
    // The 1e-9 keeps a rounding remainder from adding a frame, and zero seconds runs none. A frame
    // of 1/64 is exact in binary, so 0.75 s is exactly 48 frames.
    void step(double seconds, double frame = 1.0 / 64.0) {
        for (double left = seconds; left > 1e-9; left -= frame) {
            double dt = std::min(frame, left);
            Sound::object()->process(dt);
            now += dt;
        }
    }
    // Seeks are recorded as well; they are left out so that each entry is a real start. Needs
    // start() first, as the engine is null until then.
    std::vector<PlayRecord> records_of(const std::string& player) const {
        std::vector<PlayRecord> out;
        for (const auto& r : engine->record())
            if (r.player == player && !r.seek) out.push_back(r);
        return out;
    }
    // 0, 1 or 2: a crossfade needs both players at once.
    int music_playing() {
        Sound* s = Sound::object();
        return int(s->music_player(0)->is_playing()) + int(s->music_player(1)->is_playing());
    }

    std::string dir;
    double now = 100.0;
    std::unique_ptr<AudioEngine> engine;
    ReportHook old_hook = nullptr;
};

TEST_F(SoundTest, PlaysATakeOnAFreeVoiceAndRecordsIt) {
    start();
    // With all voices free the lowest is taken first, so the names Voice0 and Voice1 follow the
    // order of the calls.
    AudioPlayer* a = Sound::play("card_play", -4.0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "Voice0");
    AudioPlayer* b = Sound::play("ui_click");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name(), "Voice1");

    ASSERT_EQ(engine->record().size(), 2u);
    const PlayRecord& r = engine->record()[0];
    EXPECT_EQ(r.sound, "card_play");
    EXPECT_EQ(r.bus, "SFX");
    EXPECT_DOUBLE_EQ(r.volume_db, -4.0);
    // The pitch is varied at random by up to 4 percent either way, so just the range can be
    // checked.
    EXPECT_GE(r.pitch, 0.96);
    EXPECT_LE(r.pitch, 1.04);
    EXPECT_EQ(r.offset, 0.0);
    const auto& takes = bank_entry("card_play")->takes;
    EXPECT_NE(std::find(takes.begin(), takes.end(), r.clip), takes.end());
    EXPECT_EQ(engine->record()[1].clip, "ui_click.ogg");
}

TEST_F(SoundTest, ANameAskedAgainWithinTheGapIsDropped) {
    start();
    ASSERT_NE(Sound::play("card_play"), nullptr);
    std::string first = engine->record().back().clip;
    // The gap lies somewhere between 0.03 s, still too soon, and 0.07 s, long enough. It is kept
    // for each name separately.
    now += 0.03;
    EXPECT_EQ(Sound::play("card_play"), nullptr);
    now += 0.04;  // 0.07 s after the first: the dropped call did not move the reference
    ASSERT_NE(Sound::play("card_play"), nullptr);
    EXPECT_NE(engine->record().back().clip, first);
    EXPECT_EQ(engine->record().size(), 2u);
    // Other names are not held back.
    EXPECT_NE(Sound::play("deal_card"), nullptr);
}

TEST_F(SoundTest, TakesNeverRepeatTwiceRunning) {
    start();
    std::set<std::string> used;
    std::string last;
    for (int i = 0; i < 200; ++i) {
        // Moves past the repeat gap; without this the next call would return null.
        now += 0.1;
        ASSERT_NE(Sound::play("deal_card"), nullptr);
        std::string clip = engine->record().back().clip;
        EXPECT_NE(clip, last);
        last = clip;
        used.insert(clip);
        now += 0.1;
        ASSERT_NE(Sound::play("ui_click"), nullptr);
        // A name with a single take has to repeat it; the rule against repeats holds where there
        // is a choice.
        EXPECT_EQ(engine->record().back().clip, "ui_click.ogg");
        step(0.0);
    }
    // All four takes of deal_card turned up, so avoiding repeats does not shut any of them out.
    EXPECT_EQ(used.size(), 4u);
    now += 0.1;
    Sound::play("game_tie");
    EXPECT_EQ(engine->record().back().clip, "hand_lost.ogg");
}

TEST_F(SoundTest, NinthSoundTakesTheVoiceFurthestIn) {
    Sound* s = start();
    // Each clip must still be playing after the step and the seek below, or a voice would be free
    // and nothing would have to be taken over.
    const char* long_ones[] = {"deal",      "desk_dice_roll", "game_won",           "game_lost",
                               "wall_cat_purr", "hand_won",   "desk_cards_shuffle", "wall_dog_sigh"};
    for (const char* n : long_ones) ASSERT_NE(Sound::play(n), nullptr) << n;
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(s->voice(i)->is_playing());
    step(0.1);
    // Puts voice 5 at 0.5 s while the others stand near 0.1 s, so the choice can't be explained by
    // the order of the voices or of the calls.
    s->voice(5)->seek(0.5);
    AudioPlayer* v = Sound::play("ui_click");
    EXPECT_EQ(v, s->voice(5));
    EXPECT_EQ(records_of("Voice5").back().clip, "ui_click.ogg");
}

TEST_F(SoundTest, AnUnknownNameWarnsAndPlaysNothing) {
    start();
    EXPECT_EQ(Sound::play("wall_dog_wag"), nullptr);
    EXPECT_TRUE(engine->record().empty());
    ASSERT_FALSE(g_warnings.empty());
    EXPECT_EQ(g_warnings.back(), "No sound called wall_dog_wag");
}

TEST_F(SoundTest, SayCutsTheLineBeforeAndStopSayingSparesATakenVoice) {
    Sound* s = start();
    AudioPlayer* first = Sound::say("vad_talk");
    ASSERT_NE(first, nullptr);
    step(0.1);
    AudioPlayer* second = Sound::say("vad_long");
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    // The old line is not cut dead: it fades to silence and its player then stops itself, while
    // the new line already runs on another voice. The fade is over within 0.05 s.
    EXPECT_TRUE(first->fade_stops());
    EXPECT_DOUBLE_EQ(first->fade_target_db(), Sound::SILENT_DB);
    step(0.05);
    EXPECT_FALSE(first->is_playing());
    // The same name again at once: nothing, and his line goes on.
    EXPECT_EQ(Sound::say("vad_long"), nullptr);
    EXPECT_TRUE(second->is_playing());
    EXPECT_FALSE(second->is_fading());

    // His voice is taken over by another sound before he stops.
    second->stop();
    // Both voices are free now, so "deal" gets the first and the click gets the one the mascot
    // spoke on last.
    ASSERT_EQ(Sound::play("deal"), first);  // the first free voice
    AudioPlayer* click = Sound::play("ui_click");
    ASSERT_EQ(click, second);
    // Sound still remembers that voice as his, but it plays something else by now, so it must be
    // left alone.
    Sound::stop_saying();
    EXPECT_FALSE(click->is_fading());
    EXPECT_TRUE(click->is_playing());
    (void)s;
}

TEST_F(SoundTest, LevelsAndMuteComeFromTheSettings) {
    VelloranSettings::set_setting("volume_music", 0.2);
    // Text where a number belongs: the level falls back to its default, 0.3 for ambience. The
    // effects level was not stored at all and gets 0.8.
    VelloranSettings::set_setting("volume_ambience", "loud");
    start();
    EXPECT_NEAR(engine->bus("SFX")->volume_db(), Sound::level_to_db(0.8), 1e-9);
    EXPECT_NEAR(engine->bus("Music")->volume_db(), Sound::level_to_db(0.2), 1e-9);
    EXPECT_NEAR(engine->bus("Ambience")->volume_db(), Sound::level_to_db(0.3), 1e-9);
    EXPECT_FALSE(engine->master().is_muted());

    // Level 0 mutes the bus as well as setting -80 dB, which alone would still let a trace
    // through.
    Sound::set_level("sfx", 0.0);
    EXPECT_TRUE(engine->bus("SFX")->is_muted());
    EXPECT_DOUBLE_EQ(engine->bus("SFX")->volume_db(), -80.0);
    // Clamped to 1.0 before it is stored, so the setting holds the clamped value too.
    Sound::set_level("ambience", 1.7);
    EXPECT_EQ(VelloranSettings::get_setting("volume_ambience", 0.0), ConfigValue(1.0));
    EXPECT_DOUBLE_EQ(engine->bus("Ambience")->volume_db(), 0.0);
    Sound::set_level("music", 0.5);
    EXPECT_NEAR(engine->bus("Music")->volume_db(), -12.041, 0.0005);

    // Mute works on the master and leaves the levels and buses as they are, so unmuting needs
    // nothing restored.
    Sound::set_muted(true);
    EXPECT_TRUE(Sound::is_muted());
    EXPECT_TRUE(engine->master().is_muted());
    EXPECT_DOUBLE_EQ(Sound::level("music"), 0.5);
    EXPECT_DOUBLE_EQ(Sound::level("sfx"), 0.0);
    EXPECT_NEAR(engine->bus("Music")->volume_db(), -12.041, 0.0005);

    // A new run starts muted.
    Sound::shut_down();
    engine.reset();
    start();
    // Both come back from the settings: the mute itself, and the effects bus muted by its stored
    // level of 0.
    EXPECT_TRUE(engine->master().is_muted());
    EXPECT_TRUE(engine->bus("SFX")->is_muted());
}

TEST_F(SoundTest, TrackChoiceAndCrossfade) {
    Sound* s = start();
    VelloranSettings::set_setting("music_track", "polka");
    // An unknown name is answered with the default track, but the stored word is not overwritten.
    EXPECT_EQ(Sound::track(), "chill_lofi");
    EXPECT_EQ(VelloranSettings::get_setting("music_track", ""), ConfigValue("polka"));
    EXPECT_TRUE(Sound::has_music("chill_lofi"));
    EXPECT_FALSE(Sound::has_music("bossa_nova"));

    // Before music starts a new track is only stored.
    Sound::set_track("coffee_house");
    EXPECT_EQ(Sound::playing_track(), "");
    EXPECT_EQ(music_playing(), 0);
    Sound::start_music();
    EXPECT_EQ(Sound::playing_track(), "coffee_house");
    AudioPlayer* first = s->music_player(s->current_music());
    EXPECT_EQ(records_of(first->name()).back().clip, "coffee_house.ogg");
    step(Sound::MUSIC_EASE_IN / 2);
    // The fade is a straight line in dB from -60 to 0, so halfway in time it stands at -30.
    EXPECT_NEAR(first->volume_db(), -30.0, 0.6);
    step(Sound::MUSIC_EASE_IN / 2);
    EXPECT_DOUBLE_EQ(first->volume_db(), 0.0);
    // Asking for what already plays changes nothing: the same player stays current, with no
    // crossfade to itself.
    Sound::start_music();
    Sound::set_track("coffee_house");
    EXPECT_EQ(s->music_player(s->current_music()), first);
    size_t plays = engine->record().size();

    Sound::set_track("chill_lofi");
    AudioPlayer* second = s->music_player(s->current_music());
    ASSERT_NE(second, first);
    // Just the new track is started; the old one plays on in its own player while it fades.
    EXPECT_EQ(engine->record().size(), plays + 1);
    EXPECT_TRUE(first->fade_stops());
    step(0.75);
    EXPECT_NEAR(first->volume_db(), -30.0, 0.6);
    EXPECT_NEAR(second->volume_db(), -30.0, 0.6);
    // 0.75 + 0.76 s is just past the crossfade, so the old player has stopped itself and the new
    // one is at full level.
    step(0.76);
    EXPECT_FALSE(first->is_playing());
    EXPECT_TRUE(second->is_playing());
    EXPECT_DOUBLE_EQ(second->volume_db(), 0.0);

    // A track without a file: silence, yet it counts as current.
    Sound::set_track("bossa_nova");
    EXPECT_EQ(Sound::playing_track(), "bossa_nova");
    step(1.6);
    // The old track still fades out although nothing replaces it. Asking again finds the name
    // already current and starts nothing.
    EXPECT_EQ(music_playing(), 0);
    Sound::set_track("bossa_nova");
    EXPECT_EQ(music_playing(), 0);
}

TEST_F(SoundTest, ResultsDuckTheMusicAndTheEditorDipsIt) {
    Sound* s = start();
    Sound::start_music();
    step(2.0);
    AudioPlayer* m = s->music_player(s->current_music());
    ASSERT_DOUBLE_EQ(m->volume_db(), 0.0);

    now += 1.0;
    AudioPlayer* v = Sound::play("game_tie");
    ASSERT_NE(v, nullptr);
    double length = v->clip()->length();
    // The drop of 8 dB is complete within 0.15 s.
    step(0.15);
    EXPECT_NEAR(m->volume_db(), -8.0, 1e-9);
    // The duck holds until 0.2 s after the clip's length. This step ends 0.02 s before that.
    step(length + 0.2 - 0.15 - 0.02);
    EXPECT_NEAR(m->volume_db(), -8.0, 1e-9);
    // The 0.02 s finishes the hold, and 0.3 s is half of the 0.6 s rise, so -8 has come up to -4.
    step(0.3 + 0.02);
    EXPECT_NEAR(m->volume_db(), -4.0, 0.3);
    step(0.4);
    EXPECT_DOUBLE_EQ(m->volume_db(), 0.0);

    Sound::set_editing(true);
    // The target changes at once, while the player's volume takes a second to get there.
    EXPECT_DOUBLE_EQ(s->music_offset_db(), -6.0);
    step(0.5);
    EXPECT_NEAR(m->volume_db(), -3.0, 0.1);
    // A restarted fade would still be on its way after the next half second instead of at -6.
    Sound::set_editing(true);  // no new fade
    step(0.5);
    EXPECT_DOUBLE_EQ(m->volume_db(), -6.0);
    // A duck while editing goes below the dip and comes back to it.
    now += 1.0;
    Sound::play("hand_won");
    step(0.2);
    // The two offsets add up: -6 for editing and -8 for the duck.
    EXPECT_DOUBLE_EQ(m->volume_db(), -14.0);
    step(3.0);
    EXPECT_DOUBLE_EQ(m->volume_db(), -6.0);
    Sound::set_editing(false);
    step(1.0);
    EXPECT_DOUBLE_EQ(m->volume_db(), 0.0);
}

TEST_F(SoundTest, TrackChangeDuringADuckNeverLeavesTwoTracksPlaying) {
    Sound* s = start();
    Sound::start_music();
    step(2.0);
    AudioPlayer* old_track = s->music_player(s->current_music());
    now += 1.0;
    AudioPlayer* v = Sound::play("hand_won");
    ASSERT_NE(v, nullptr);
    step(0.3);
    // The crossfade starts while the duck is on; the un-duck falls inside it.
    Sound::set_track("coffee_house");
    AudioPlayer* new_track = s->music_player(s->current_music());
    ASSERT_NE(new_track, old_track);
    // 0.3 s have passed since the duck began and it ends 0.2 s after the clip. What is left must
    // be shorter than the crossfade, or the case this test is about would not arise.
    ASSERT_LT(v->clip()->length() + 0.2 - 0.3, Sound::CROSSFADE);
    step(Sound::CROSSFADE + 0.1);
    // The end of the duck raises the current track alone. A new fade on the old player would
    // replace the one that stops it, and both would go on playing.
    EXPECT_FALSE(old_track->is_playing());
    EXPECT_EQ(music_playing(), 1);
    step(3.0);
    EXPECT_FALSE(old_track->is_playing());
    EXPECT_TRUE(new_track->is_playing());
    EXPECT_DOUBLE_EQ(new_track->volume_db(), 0.0);
    EXPECT_DOUBLE_EQ(s->duck_offset_db(), 0.0);
}

TEST_F(SoundTest, ThunderWaitsWhileTheMascotTalks) {
    Sound* s = start();
    // Just the second one will talk, so asking the first alone would not hold the thunder back.
    StubTalker quiet, vad;
    Sound::talkers = [&] { return std::vector<const Talker*>{&quiet, &vad}; };
    Sound::start_ambience();
    AudioPlayer* bed = s->bed();
    EXPECT_TRUE(bed->is_playing());
    EXPECT_EQ(records_of("CafeBed").back().bus, "Ambience");
    EXPECT_GE(s->thunder_countdown(), Sound::THUNDER_GAP_MIN);
    EXPECT_LE(s->thunder_countdown(), Sound::THUNDER_GAP_MAX);
    step(1.5);
    EXPECT_NEAR(bed->volume_db(), -30.0, 0.5);
    step(1.5);
    EXPECT_DOUBLE_EQ(bed->volume_db(), 0.0);
    Sound::start_ambience();  // already playing: nothing new
    EXPECT_EQ(records_of("CafeBed").size(), 1u);

    vad.talking = true;
    // Runs the countdown out. The roll is put off and the countdown set to THUNDER_WAIT, of which
    // at most a frame or two has passed by the checks below.
    step(s->thunder_countdown() + 0.05, 0.1);
    EXPECT_FALSE(s->thunder()->is_playing());
    EXPECT_GT(s->thunder_countdown(), 4.5);
    EXPECT_LE(s->thunder_countdown(), Sound::THUNDER_WAIT);
    // Long enough for more retries, each put off in the same way.
    step(12.0, 0.1);
    EXPECT_FALSE(s->thunder()->is_playing());
    EXPECT_TRUE(records_of("Thunder").empty());

    vad.talking = false;
    step(5.0, 0.1);
    ASSERT_TRUE(s->thunder()->is_playing());
    auto rolls = records_of("Thunder");
    ASSERT_EQ(rolls.size(), 1u);
    EXPECT_DOUBLE_EQ(rolls[0].volume_db, Sound::THUNDER_DB);
    EXPECT_EQ(rolls[0].bus, "Ambience");
    // The roll may have come early in the 5 s just stepped, so the new countdown can already have
    // lost up to that much.
    EXPECT_GE(s->thunder_countdown(), Sound::THUNDER_GAP_MIN - 5.0);

    // He starts talking during a roll: it fades out over a second.
    step(0.5, 0.1);
    vad.talking = true;
    // One frame is enough for Sound to ask the talkers again and begin the fade.
    step(1.0 / 64.0);
    EXPECT_TRUE(s->thunder()->fade_stops());
    step(1.0);
    EXPECT_FALSE(s->thunder()->is_playing());
    vad.talking = false;

    // Rolls alternate between the two sounds.
    for (int i = 0; i < 4; ++i) step(s->thunder_countdown() + 0.2, 0.25);
    rolls = records_of("Thunder");
    ASSERT_EQ(rolls.size(), 5u);
    for (size_t i = 1; i < rolls.size(); ++i) EXPECT_NE(rolls[i].clip, rolls[i - 1].clip);
}

TEST_F(SoundTest, LosingTheFocusSoftensEverything) {
    start();
    Sound::focus_changed(false);
    step(0.25);
    // The softening runs in a straight line to -12 dB over half a second, so -6 is the halfway
    // point.
    EXPECT_NEAR(engine->master().volume_db(), -6.0, 0.01);
    step(0.25);
    EXPECT_NEAR(engine->master().volume_db(), -12.0, 1e-9);
    Sound::focus_changed(true);
    step(0.25);
    Sound::focus_changed(false);  // replaces the fade still running
    // If the return fade were still running, it would pull the level back towards 0 dB.
    step(0.5);
    EXPECT_NEAR(engine->master().volume_db(), -12.0, 1e-9);
    Sound::focus_changed(true);
    step(0.5);
    EXPECT_NEAR(engine->master().volume_db(), 0.0, 1e-9);
}

TEST_F(SoundTest, WithoutTheObjectEverythingIsQuiet) {
    // No start() here, so there is no Sound object and each call must cope with that. Levels are
    // still read from the settings, but set_level does not store: 0.4 stays after the call with
    // 0.9.
    VelloranSettings::set_setting("volume_sfx", 0.4);
    EXPECT_EQ(Sound::object(), nullptr);
    EXPECT_EQ(Sound::play("card_play"), nullptr);
    EXPECT_EQ(Sound::say("vad_talk"), nullptr);
    Sound::stop_saying();
    Sound::start_background();
    Sound::set_editing(true);
    Sound::set_track("synthwave");
    Sound::set_level("sfx", 0.9);
    Sound::focus_changed(false);
    EXPECT_EQ(Sound::playing_track(), "");
    EXPECT_DOUBLE_EQ(Sound::level("sfx"), 0.4);
    EXPECT_EQ(Sound::track(), "chill_lofi");
    EXPECT_FALSE(Sound::names().empty());
}

namespace {
// A Control, so that it can stand in the tree and join a group, and a Talker, so that Sound can
// ask it.
class TalkingControl : public Control, public Talker {
public:
    bool talking = true;
    bool is_talking() const override { return talking; }
};
}  // namespace

TEST_F(SoundTest, RunsOffTheTreesFramesAndAsksItsGroup) {
    Sound* s = start();
    SceneTree tree;
    // From here on the tree's frames drive Sound, so the test runs the tree's clock instead of
    // calling step(). Sound::talkers stays unset, and the "vad" group is asked instead.
    Sound::attach(tree);
    auto* vad = new TalkingControl;
    vad->add_to_group("vad");
    tree.root()->add_child(vad);
    tree.set_paused(true);  // the sound runs on while the game is paused
    Sound::start_music();
    tree.clock().run_for(Sound::MUSIC_EASE_IN + 0.1);
    EXPECT_DOUBLE_EQ(s->music_player(s->current_music())->volume_db(), 0.0);

    Sound::start_ambience();
    tree.clock().run_for(s->thunder_countdown() + 0.5, 0.25);
    EXPECT_FALSE(s->thunder()->is_playing());
    // A mascot that has left the tree is no longer asked.
    tree.root()->remove_child(vad);
    // The roll was put off, so it can take up to THUNDER_WAIT for the next try.
    tree.clock().run_for(Sound::THUNDER_WAIT + 0.5, 0.25);
    EXPECT_TRUE(s->thunder()->is_playing());
    // remove_child does not delete the node; whoever took it out has to.
    delete vad;
}

// No audio device at all: a child run with a driver that doesn't exist must
// come up silent, play its way through and end.
TEST(SoundNoDevice, DISABLED_Child) {
    AudioEngine engine;
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    // Checked just under the driver name the parent test sets. Run by hand on a machine with
    // sound, this test may well have a device.
    if (drivers && std::string(drivers) == "no_such_driver") { EXPECT_FALSE(engine.has_device()); }
    Sound::start(engine);
    AudioPlayer* v = Sound::play("card_play");
    EXPECT_NE(v, nullptr);
    Sound::start_background();
    Sound::say("vad_hello");
    // 600 frames of 1/60 s make ten seconds of playing time.
    for (int i = 0; i < 600; ++i) Sound::process_frame(1.0 / 60.0);
    // Must come before the local engine goes out of scope.
    Sound::shut_down();
}

TEST(SoundNoDevice, RunsSilentAndNeverHangs) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set for the child alone; this process keeps its own environment.
    env.insert("ALSOFT_DRIVERS", "no_such_driver");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=SoundNoDevice.DISABLED_Child", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForStarted(20000));
    bool ended = child.waitForFinished(60000);
    // Killed before the ASSERT below, which leaves the test at once.
    if (!ended) child.kill();
    ASSERT_TRUE(ended) << "the silent run did not end";
    QString out = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    // An exit code of 0 is not enough: a filter that matches nothing ends with 0 too. This line
    // shows that the one test really ran.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}
