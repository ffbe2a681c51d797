/*
 * Runs sound clips and players through an audio engine and checks where they stand after a known
 * amount of time. Clips are either built in memory or written to disk with libsndfile and loaded
 * back. A player comes from the engine with a name and a bus, gets a clip, and then moves on as
 * the test calls process() with seconds. The engine's record of plays and seeks shows what was
 * asked of it. The device test has real time running under it, so it checks ranges, not exact
 * positions.
 */
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstdlib>

#include "base/user_dir.h"
#include "common/test_env.h"
#include "platform/audio/audio_engine.h"

using namespace velloran;

namespace {

// Gives a mono sine of the asked length: 0.5 seconds is 11025 samples. The peak of 8000 stays well
// inside int16_t, so the cast can't overflow. A negative length must not be passed, as the count
// is cast to size_t.
std::shared_ptr<const AudioClip> tone(const std::string& name, double seconds, bool loops = false) {
    std::vector<int16_t> s(size_t(seconds * 22050));
    for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(8000 * std::sin(double(i) * 0.05));
    return AudioClip::from_samples(name, 22050, 1, std::move(s), loops);
}

}  // namespace

TEST(AudioClip, DecodesOggAndReadsTheLoopMark) {
    std::string dir = velloran::testing::fresh_dir("clip");
    for (bool loop : {false, true}) {
        std::string path = dir + (loop ? "/bed.ogg" : "/once.ogg");
        SF_INFO info{};
        info.samplerate = 22050;
        info.channels = 1;
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        // The loop mark travels as the file's comment text. It is set before any samples because
        // Vorbis keeps its comments in a header ahead of the sound.
        if (loop) sf_set_string(f, SF_STR_COMMENT, "loop");
        std::vector<float> s(22050);
        for (size_t i = 0; i < s.size(); ++i) s[i] = float(0.5 * std::sin(double(i) * 0.1));
        // The count is in samples, not frames; with one channel they are the same, and 22050 of
        // them make the one second checked below.
        sf_write_float(f, s.data(), sf_count_t(s.size()));
        // Closing finishes the file, so it has to come before the load.
        sf_close(f);

        auto clip = AudioClip::load(path);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->loops(), loop);
        EXPECT_EQ(clip->sample_rate(), 22050);
        EXPECT_NEAR(clip->length(), 1.0, 0.01);
        EXPECT_EQ(clip->name(), loop ? "bed.ogg" : "once.ogg");
    }
}

TEST(AudioClip, MissingOrDamagedFileGivesASentence) {
    std::string dir = velloran::testing::fresh_dir("bad");
    std::string why;
    EXPECT_EQ(AudioClip::load(dir + "/nothing.ogg", &why), nullptr);
    EXPECT_NE(why.find("nothing.ogg"), std::string::npos);
    FILE* f = std::fopen((dir + "/junk.ogg").c_str(), "wb");
    std::fputs("not a sound at all", f);
    std::fclose(f);
    // Emptied so that the last check can't pass on the sentence left by the first load.
    why.clear();
    EXPECT_EQ(AudioClip::load(dir + "/junk.ogg", &why), nullptr);
    EXPECT_FALSE(why.empty());
}

// Without a device, players keep their own clock: every behaviour can be
// stepped exactly.
class SilentAudio : public ::testing::Test {
protected:
    // GoogleTest builds the fixture anew for each test, so records and bus volumes don't carry
    // over.
    AudioEngine engine{AudioEngine::Output::Silent};
};

TEST_F(SilentAudio, HasTheFourBusesUnderTheMaster) {
    EXPECT_FALSE(engine.has_device());
    EXPECT_EQ(engine.bus_names(), (std::vector<std::string>{"Master", "SFX", "Ambience", "Music"}));
    for (const char* n : {"SFX", "Ambience", "Music"}) EXPECT_EQ(engine.bus(n)->parent(), &engine.master());
    // Asking for an unknown bus gives null and doesn't make one.
    EXPECT_EQ(engine.bus("Voices"), nullptr);
}

TEST_F(SilentAudio, PlaysFromAnOffsetWithPitchAndEnds) {
    auto p = engine.make_player("Voice0", "SFX");
    p->set_clip(tone("a.ogg", 1.0));
    p->set_pitch(2.0);
    p->set_volume_db(-3.0);
    p->play(0.25);
    EXPECT_TRUE(p->is_playing());
    EXPECT_DOUBLE_EQ(p->position(), 0.25);
    engine.process(0.1);
    EXPECT_NEAR(p->position(), 0.45, 1e-9);  // twice as fast
    p->seek(0.9);
    // A step of 0.1 at double pitch covers 0.2 of the clip, so from 0.9 it passes the end at 1.0:
    // the player stops and its position goes back to 0.
    engine.process(0.1);
    EXPECT_FALSE(p->is_playing());
    EXPECT_EQ(p->position(), 0.0);

    // The play and the seek each leave an entry; running out at the end leaves none.
    ASSERT_EQ(engine.record().size(), 2u);
    const PlayRecord& r = engine.record()[0];
    EXPECT_EQ(r.player, "Voice0");
    EXPECT_EQ(r.clip, "a.ogg");
    EXPECT_EQ(r.bus, "SFX");
    EXPECT_DOUBLE_EQ(r.volume_db, -3.0);
    EXPECT_DOUBLE_EQ(r.pitch, 2.0);
    EXPECT_DOUBLE_EQ(r.offset, 0.25);
    EXPECT_FALSE(r.seek);
    EXPECT_TRUE(engine.record()[1].seek);
    EXPECT_DOUBLE_EQ(engine.record()[1].offset, 0.9);
}

TEST_F(SilentAudio, LoopingFollowsTheClipUnlessSet) {
    auto p = engine.make_player("Bed", "Ambience");
    p->set_clip(tone("bed.ogg", 0.5, true));
    EXPECT_TRUE(p->looping());
    p->play();
    // 0.7 seconds into a clip of 0.5 wraps once and leaves 0.2.
    engine.process(0.7);
    EXPECT_TRUE(p->is_playing());
    EXPECT_NEAR(p->position(), 0.2, 1e-6);
    p->set_looping(false);
    // From 0.2 this reaches 0.6, past the end. The player's own setting now outweighs the clip's
    // loop mark, so it stops.
    engine.process(0.4);
    EXPECT_FALSE(p->is_playing());
    // Starting past the end of a sound that doesn't loop plays nothing.
    p->play(3.0);
    EXPECT_FALSE(p->is_playing());
}

TEST_F(SilentAudio, FadesEvenlyInDecibelsAndMayStop) {
    auto p = engine.make_player("Music0", "Music");
    p->set_clip(tone("m.ogg", 10.0));
    p->set_volume_db(-60.0);
    p->play();
    p->fade_to(0.0, 1.0);
    engine.process(0.5);
    EXPECT_NEAR(p->volume_db(), -30.0, 1e-9);
    // A new fade replaces the running one.
    p->fade_to(-60.0, 0.5, true);
    EXPECT_TRUE(p->fade_stops());
    // The new fade sets out from the -30 reached so far, so half of its 0.5 seconds brings it
    // halfway to -60.
    engine.process(0.25);
    EXPECT_NEAR(p->volume_db(), -45.0, 1e-9);
    EXPECT_TRUE(p->is_playing());
    // Longer than the 0.25 seconds left: the volume must land on -60 exactly and not run past it.
    engine.process(0.3);
    EXPECT_FALSE(p->is_playing());
    EXPECT_FALSE(p->is_fading());
    EXPECT_DOUBLE_EQ(p->volume_db(), -60.0);
    // A player that isn't playing takes the volume at once.
    p->fade_to(-6.0, 2.0);
    EXPECT_FALSE(p->is_fading());
    EXPECT_DOUBLE_EQ(p->volume_db(), -6.0);
}

TEST_F(SilentAudio, BusFadeAndMuteReachTheGain) {
    AudioBus* sfx = engine.bus("SFX");
    sfx->set_volume_db(-6.0);
    EXPECT_NEAR(sfx->gain(), std::pow(10.0, -6.0 / 20.0), 1e-12);
    engine.master().fade_to(-12.0, 0.5);
    engine.process(0.25);
    EXPECT_NEAR(engine.master().volume_db(), -6.0, 1e-9);
    engine.process(0.25);
    EXPECT_NEAR(engine.master().volume_db(), -12.0, 1e-9);
    // Gains multiply from bus to master, so decibels add: -6 and -12 make -18, a gain of about
    // 0.126.
    EXPECT_NEAR(sfx->gain(), std::pow(10.0, -18.0 / 20.0), 1e-12);
    engine.master().set_muted(true);
    EXPECT_EQ(sfx->gain(), 0.0);
    // Muting the master silences the bus's gain but leaves the bus's own volume as it was set.
    EXPECT_EQ(sfx->volume_db(), -6.0);
}

// The null device of OpenAL Soft (the test runner sets ALSOFT_DRIVERS=null):
// the real output path, with nothing heard.
TEST(DeviceAudio, NullDevicePlaysFromAnOffsetAndStops) {
    AudioEngine engine;
    ASSERT_TRUE(engine.has_device()) << engine.device_text();
    auto p = engine.make_player("Voice0", "SFX");
    p->set_clip(tone("long.ogg", 5.0));
    p->set_pitch(1.04);
    p->play(2.0);
    EXPECT_TRUE(p->is_playing());
    EXPECT_GE(p->position(), 2.0);
    EXPECT_LT(p->position(), 5.0);
    p->seek(1.0);
    // Playing on from 1.0 at this pitch takes about 0.96 seconds to reach 2.0, which leaves ample
    // time for the check.
    EXPECT_LT(p->position(), 2.0);
    p->stop();
    EXPECT_FALSE(p->is_playing());
    EXPECT_EQ(p->position(), 0.0);
    // A second player on another clip, and a clip freed while its buffer lingers.
    auto q = engine.make_player("Voice1", "SFX");
    q->set_clip(tone("short.ogg", 0.5));
    q->play();
    // The clip is swapped while the first may still be sounding, and the test holds no reference
    // of its own to either.
    q->set_clip(tone("other.ogg", 0.5));
    q->play();
    EXPECT_TRUE(q->is_playing());
    EXPECT_EQ(engine.record().back().clip, "other.ogg");
}
