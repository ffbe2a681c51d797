/*
 * Checks when trophies ring, how they are worded and how they are read back from the saved ledger.
 * The fixture points the settings and the collection at a fresh directory and starts the sound
 * service on a silent engine, whose record of sounds the tests read. Time is the scene tree's
 * clock, stepped by hand in run(), so a ring delayed by seconds is measured without waiting. The
 * paths, the clock hook and the list of rings are static, so SetUp and TearDown set and clear them
 * around the tests.
 */
#include <gtest/gtest.h>

#include <memory>

#include "base/settings.h"
#include "common/test_env.h"
#include "kit/services/sound.h"
#include "kit/cafe/trophies.h"
#include "platform/audio/audio_engine.h"
#include "platform/scene_tree.h"

using namespace velloran;

namespace {

class TrophiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string dir = velloran::testing::fresh_dir("trophies");
        VelloranSettings::path = dir + "/settings.cfg";
        Collection::path = dir + "/collection.cfg";
        Trophies::rung.clear();
        engine = std::make_unique<AudioEngine>(AudioEngine::Output::Silent);
        Sound::start(*engine);
        // The sound service takes its time from the tree, so its delays move with run() and not
        // with real time. The lambda holds this, which is why TearDown drops it before the fixture
        // goes.
        Sound::clock_for_checks = [this] { return tree.clock().time(); };
    }
    void TearDown() override {
        // Comes while engine still exists: the service was started on a reference to it.
        Sound::shut_down();
        Sound::clock_for_checks = nullptr;
        VelloranSettings::path.clear();
        Collection::path.clear();
    }
    // When each of the two sounds started, in seconds of the tree's clock (-1: not yet).
    double when(const std::string& sound) const {
        auto it = heard.find(sound);
        return it == heard.end() ? -1 : it->second;
    }
    void listen() {
        for (const auto& r : engine->record())
            if (!heard.count(r.sound)) heard[r.sound] = tree.clock().time();
    }
    void run(double seconds) {
        // The small margin stops rounding in the summed steps from adding one more: run(3.0) is
        // 180 steps.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) {
            tree.clock().step(1.0 / 60);
            listen();
        }
    }
    SceneTree tree;
    std::unique_ptr<AudioEngine> engine;
    std::map<std::string, double> heard;
};

}  // namespace

TEST_F(TrophiesTest, RingSoundsThePinAfterTheDelayAndTheClinkAQuarterSecondLater) {
    tree.set_paused(true);  // a paused game doesn't hold the ring
    Trophies::ring(Award{{"first-win", "regular", "called-it"}, {}}, 2.2);
    EXPECT_EQ(Trophies::rung, std::vector<double>{2.2});
    run(3.0);
    // Two frames of slack, since a sound is noticed after the step that started it.
    EXPECT_NEAR(when(Trophies::PIN_SOUND), 2.2, 1.0 / 30);
    EXPECT_NEAR(when(Trophies::CLINK_SOUND) - when(Trophies::PIN_SOUND), 0.25, 1.0 / 30);
    // Three trophies, one ring.
    int pins = 0;
    for (const auto& r : engine->record()) pins += r.sound == Trophies::PIN_SOUND;
    EXPECT_EQ(pins, 1);
}

TEST_F(TrophiesTest, AnEmptyAwardRingsNothing) {
    Trophies::ring(Award{}, 2.2);
    run(3.0);
    EXPECT_TRUE(Trophies::rung.empty());
    EXPECT_TRUE(engine->record().empty());
}

TEST_F(TrophiesTest, FeedLineAndCatalogue) {
    EXPECT_EQ(Trophies::feed_line("your-game-my-win"), "Trophy: Your game, my win");
    EXPECT_EQ(Trophies::feed_line("first-win"), "Trophy: First win");
    ASSERT_EQ(Trophies::ALL().size(), 11u);
    // Every id the ledger awards is in the catalogue, in the ledger's order.
    std::vector<std::string> ids;
    for (const auto& t : Trophies::ALL()) ids.push_back(t.id);
    EXPECT_EQ(ids, Collection::trophy_ids());
}

TEST_F(TrophiesTest, DayWords) {
    struct Case {
        const char* when;
        const char* words;
    };
    // The year is named when it differs from the one passed in, 2031. Month 13 and month 0 are no
    // dates, while a plus sign and a one-digit month are accepted.
    for (const Case& c : {Case{"2031-03-07", "Mar 7"}, Case{"2030-12-31", "Dec 31, 2030"},
                          Case{"2031-13-01", Trophies::NO_DATE}, Case{"2031-3", Trophies::NO_DATE},
                          Case{"", Trophies::NO_DATE}, Case{"yesterday", Trophies::NO_DATE},
                          Case{"2031-00-04", Trophies::NO_DATE}, Case{"+2031-1-02", "Jan 2"},
                          Case{"2031-x-02", Trophies::NO_DATE}})
        EXPECT_EQ(Trophies::day_words(c.when, 2031), c.words) << c.when;
    EXPECT_EQ(Trophies::tag_words(TrophyRow{"first-win", "2031-03-07", "Euchre", {}}, 2031), "Mar 7, Euchre");
    EXPECT_EQ(Trophies::tag_words(TrophyRow{"first-win", "", "", {}}, 2031), Trophies::NO_DATE);
}

TEST_F(TrophiesTest, EarnedSkipsIdsTheCatalogueDoesNotHold) {
    ConfigFile file;
    ConfigList rows;
    // Unknown ids stand both between and after the known ones, so skipping must neither stop the
    // reading nor disturb the order.
    for (const char* id : {"first-win", "no-such-trophy", "regular", "gone-too"}) {
        ConfigRecord r;
        r.set("id", std::string(id));
        r.set("when", std::string("2031-01-02"));
        r.set("game", std::string(""));
        rows.push_back(r);
    }
    file.set_value(Collection::SECTION, "trophies", rows);
    ASSERT_TRUE(file.save(Collection::ledger_path()));
    auto earned = Trophies::earned();
    ASSERT_EQ(earned.size(), 2u);
    EXPECT_EQ(earned.back().id, "regular");
}
