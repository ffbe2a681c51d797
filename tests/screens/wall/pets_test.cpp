// The wall's pets as a player meets them: the cat on its tree and the dog in
// its bed, clicked as the wall hands clicks on, with quick runs of clicks on
// a clock of ours.
#include <cmath>
#include <map>

#include "base/settings.h"
#include "kit/services/motion.h"
#include "screens/desk/items/items_fixture.h"
#include "screens/wall/pets/cat.h"
#include "screens/wall/pets/dog.h"

namespace velloran {
namespace {

// Drives real Cat and Dog items on a scene tree, clicking them through press() and reading back
// their act, face, sounds and place. make() hangs a home and a pet in the tree, and tap() or
// taps() press the middle of the hit box. Two times matter: tests step `now` by hand to space
// clicks, while run() and frames() play the acts. Moments in an act are counted in motion seconds,
// so tests divide them by Motion::speed to get the real seconds to run.
class PetsTest : public testing::ItemsTest {
protected:
    PictureBox* home = nullptr;
    DeskItem* pet = nullptr;

    // The pet leaves the tree and dies before the home it was set up on, and both go before the
    // base class tears down. A null pointer is skipped, so a test may delete them itself if it
    // clears them. big_moves is static and would leak into the next test if it were not reset.
    void TearDown() override {
        for (Control* c : {static_cast<Control*>(pet), static_cast<Control*>(home)})
            if (c) {
                tree.root()->remove_child(c);
                delete c;
            }
        pet = nullptr;
        home = nullptr;
        Cat::big_moves = false;
        ItemsTest::TearDown();
    }
    template <typename T>
    T* make(std::shared_ptr<const TableSkin> with, double clock = 0) {
        // setup() gets the bare pointer, so the fixture's shared pointer is what keeps the skin
        // alive for the pet.
        look = with;
        home = new PictureBox(std::is_same_v<T, Dog> ? Dog::bed_picture()
                                                     : QPixmap(QSize(230, 308)));
        tree.root()->add_child(home);
        home->set_position({500, 300});
        home->set_size(std::is_same_v<T, Dog> ? Dog::BED_SIZE : QSizeF(230, 308));
        auto* p = new T();
        p->setup(home, look.get());
        // Set after setup(), so the start phase a test asks for stands whatever setup() left
        // there.
        p->clock = clock;
        tree.root()->add_child(p);
        pet = p;
        frames(1);
        return p;
    }
    // A click as the wall passes it: inside the pet's hit box.
    template <typename T>
    bool tap(T* p) {
        return p->press(p->hit_box().center());
    }
    template <typename T>
    void taps(T* p, int n, double gap = 0.5) {
        for (int k = 0; k < n; ++k) {
            // The clock steps before the press, so the first click also comes a full gap after
            // whatever went before: four taps move `now` by 2 seconds.
            now += gap;
            tap(p);
        }
    }
};

// ---- Cat ----

TEST_F(PetsTest, CatSitsOnItsKeptPerch) {
    struct Case {
        ConfigValue kept;
        QPointF feet;
    };
    // "middle" and the number 3 name no perch, and both must fall back to the top one.
    for (const Case& c : {Case{std::string("low"), Cat::LOW_SPOT}, Case{std::string("top"), Cat::TOP_SPOT},
                          Case{std::string("middle"), Cat::TOP_SPOT}, Case{int64_t(3), Cat::TOP_SPOT}}) {
        // Written before make(), so the new cat finds its perch already kept.
        VelloranSettings::set_setting(VelloranSettings::desk_items_key("neon_cafe"), ConfigRecord{{"cat", c.kept}});
        auto* cat = make<Cat>(neon());
        EXPECT_EQ(cat->pose_corner(), QPointF(std::round(c.feet.x()), std::round(c.feet.y() - Cat::FEET_ROW)));
        EXPECT_EQ(cat->pose(), "body");
        EXPECT_EQ(cat->head(), "shut");
        EXPECT_TRUE(cat->tail_shown());
        // Gives each case a fresh tree and cat. The closing SetUp() is matched by the TearDown()
        // the test framework runs at the end.
        TearDown();
        SetUp();
    }
}

TEST_F(PetsTest, CatActsByItsOddsAndNeverRepeatsAClickAct) {
    auto* cat = make<Cat>(neon());
    std::map<std::string, int> seen;
    std::string last;
    for (int k = 0; k < 200; ++k) {
        now += 10;  // never in a row
        ASSERT_TRUE(tap(cat));
        // `last` starts empty, so the first round also proves that a click starts some act.
        EXPECT_NE(cat->doing, last);
        last = cat->doing;
        ++seen[cat->doing];
        // Ends the act at once. A click during an act is merely counted, and the next round would
        // see the same act again.
        cat->settle();
    }
    for (const char* act : {"regard", "dismiss", "stretch", "purr", "lick"}) EXPECT_GT(seen[act], 0) << act;
    EXPECT_GT(seen["regard"], seen["stretch"]);
    EXPECT_EQ(cat->flicks().size(), 3u);  // only the three newest flicks stay
}

TEST_F(PetsTest, TheSameDiceGiveTheSameActsEveryRun) {
    auto acts = [this] {
        // Seeded before the cat is made, so rolls made while building it repeat too.
        DeskThings::dice().set_seed(5);
        auto* cat = make<Cat>(neon());
        std::vector<std::string> out;
        for (int k = 0; k < 12; ++k) {
            now += 10;
            tap(cat);
            out.push_back(cat->doing);
            cat->settle();
        }
        tree.root()->remove_child(pet);
        delete pet;
        // Cleared because the next make() overwrites the pointers and TearDown() deletes whatever
        // they still hold.
        pet = nullptr;
        tree.root()->remove_child(home);
        delete home;
        home = nullptr;
        return out;
    };
    EXPECT_EQ(acts(), acts());
}

TEST_F(PetsTest, SixQuickClicksMakeTheCatIgnoreThePlayerEvenMidAct) {
    auto* cat = make<Cat>(neon());
    now += 1;
    ASSERT_TRUE(tap(cat));
    std::string first = cat->doing;
    taps(cat, 4);  // counted, start nothing
    EXPECT_EQ(cat->doing, first);
    // One click and four more make five; the sixth, still half a second after the last, breaks
    // into the running act.
    EXPECT_EQ(cat->in_a_row, 5);
    now += 0.5;
    ASSERT_TRUE(tap(cat));
    EXPECT_EQ(cat->doing, "ignore");
    EXPECT_EQ(cat->fired.back(), "wall_cat_look");
    struct Turn {
        double at;
        const char* head;
    };
    double done = 0;
    // Times count in motion seconds from the start of the ignoring, and each step runs just the
    // difference: from 1.0 to 1.3 is 0.3, divided by the speed.
    for (const Turn& t : {Turn{1.0, "side"}, Turn{1.3, "disdain"}, Turn{2.2, "away"}, Turn{18.3, "away"},
                          Turn{18.5, "side"}}) {
        run((t.at - done) / Motion::speed);
        done = t.at;
        EXPECT_EQ(cat->head(), t.head) << t.at;
    }
    // While it ignores, clicks only flick the tail.
    size_t flicks = cat->flicks().size();
    now += 0.5;
    EXPECT_FALSE(tap(cat));
    EXPECT_EQ(cat->in_a_row, 0);
    // The list holds three flicks at most, so with three already there a new one leaves the size
    // at 3.
    EXPECT_EQ(cat->flicks().size(), std::min<size_t>(3, flicks + 1));
    // Brings the total to 20.5 motion seconds, by which the ignoring is over and a click starts a
    // new count at 1.
    run(2.0 / Motion::speed);
    EXPECT_EQ(cat->doing, "");
    now += 0.5;
    ASSERT_TRUE(tap(cat));
    EXPECT_EQ(cat->in_a_row, 1);
}

TEST_F(PetsTest, ActLengthsFollowTheSpeedExceptTheLick) {
    struct Case {
        double speed;
        const char* act;
        double real;
    };
    // A regard lasts 5.2 motion seconds: 6.5 x 0.8 and 3.25 x 1.6 both give that. The lick takes
    // 1.9 real seconds at each speed.
    for (const Case& c : {Case{0.8, "regard", 6.5}, Case{1.6, "regard", 3.25}, Case{0.8, "lick", 1.9},
                          Case{1.6, "lick", 1.9}, Case{0.45, "lick", 1.9}}) {
        SCOPED_TRACE(std::string(c.act) + " " + std::to_string(c.speed));
        Motion::speed = c.speed;
        auto* cat = make<Cat>(neon());
        cat->start(c.act);
        // Stops 0.05 seconds short of the end, then 0.05 past it, which pins the length from both
        // sides.
        run(c.real - 0.05);
        EXPECT_EQ(cat->doing, c.act);
        run(0.1);
        EXPECT_EQ(cat->doing, "");
        TearDown();
        SetUp();
    }
}

TEST_F(PetsTest, ALonelyCatFallsAsleepAndAClickWakesIt) {
    auto* cat = make<Cat>(neon());
    // The countdown is read from the cat, so the test holds for whatever length it was given; the
    // extra 0.2 seconds carries it past zero.
    double left = cat->sleep_left();
    run(left / 2);
    EXPECT_FALSE(cat->deep_asleep);
    run(left / 2 + 0.2);
    EXPECT_TRUE(cat->deep_asleep);
    EXPECT_EQ(cat->pose(), "asleep");
    run(30);
    EXPECT_FALSE(cat->ear_tilted());  // a sleeping cat flicks no ear
    now += 1;
    ASSERT_TRUE(tap(cat));
    EXPECT_FALSE(cat->deep_asleep);
}

TEST_F(PetsTest, WithoutBigMovesTheCatNeverHopsNorWritesItsPerch) {
    auto* cat = make<Cat>(neon());
    cat->start("hop");
    cat->start("leave");
    // Both acts are refused while big_moves is off, which is how each test starts since TearDown()
    // resets it.
    EXPECT_EQ(cat->doing, "");
    run(320);  // past the longest hop countdown
    EXPECT_EQ(cat->where, "top");
    EXPECT_TRUE(VelloranSettings::get_setting(VelloranSettings::desk_items_key("neon_cafe"), ConfigValue()).is_none());
}

TEST_F(PetsTest, WithBigMovesTheCatHopsAndKeepsItsPerch) {
    Cat::big_moves = true;
    auto* cat = make<Cat>(neon());
    cat->start("hop");
    // The new perch is taken and kept as the hop starts, before a frame has run, so it does not
    // depend on the landing.
    EXPECT_EQ(cat->where, "low");
    EXPECT_EQ(DeskItems::kept("neon_cafe", "cat", std::string()).as_text(), "low");
    run(0.8 / Motion::speed);
    EXPECT_EQ(cat->pose(), "leap");
    run(2.0 / Motion::speed);
    EXPECT_EQ(cat->doing, "");
    EXPECT_EQ(cat->pose_corner().y(), std::round(Cat::LOW_SPOT.y() - Cat::FEET_ROW));
}

TEST_F(PetsTest, TheTailLiesStillWithMotionOffAndSwaysWithIt) {
    auto* cat = make<Cat>(neon(), 2.9);
    std::vector<QPointF> at_zero = cat->tail_points(0);
    // Seventeen points make sixteen joints, and the loop checks that bending stretches none of
    // them.
    ASSERT_EQ(at_zero.size(), 17u);
    for (size_t i = 1; i < at_zero.size(); ++i) {
        QPointF d = at_zero[i] - at_zero[i - 1];
        EXPECT_NEAR(std::hypot(d.x(), d.y()), Cat::JOINT, 1e-9);
    }
    EXPECT_NE(cat->tail_points(3.0).back(), at_zero.back());
    Motion::enabled = false;
    // With motion off the press is turned down and the pet's own clock stands still however long
    // the frames run.
    EXPECT_FALSE(tap(cat));
    double clock = cat->clock;
    run(1.0);
    EXPECT_EQ(cat->clock, clock);
}

// ---- Dog ----

TEST_F(PetsTest, OneClickDreamsWithItsThumpSighAndOpenEyes) {
    auto* dog = make<Dog>(classic());
    now += 1;
    ASSERT_TRUE(tap(dog));
    EXPECT_EQ(dog->fired, std::vector<std::string>{"wall_dog_dream"});
    struct Moment {
        double at;  // motion seconds
        const char* face;
        size_t sounds;
    };
    double done = 0;
    // The eyes open by 1.7, blink shut at 2.25 and are open again at 2.5. The second sound has
    // come by 1.7 and the third by 3.0.
    for (const Moment& m : {Moment{1.0, "asleep", 1}, Moment{1.7, "awake", 2}, Moment{2.25, "asleep", 2},
                            Moment{2.5, "awake", 2}, Moment{3.0, "awake", 3}, Moment{3.1, "asleep", 3}, Moment{3.35, "asleep", 3}}) {
        run((m.at - done) / Motion::speed);
        done = m.at;
        EXPECT_EQ(dog->face(), m.face) << m.at;
        EXPECT_EQ(dog->fired.size(), m.sounds) << m.at;
    }
    EXPECT_EQ(dog->doing, "");
    EXPECT_EQ(dog->fired.back(), "wall_dog_sigh");
}

TEST_F(PetsTest, FourQuickClicksWakeItWaggingAndSevenBark) {
    auto* dog = make<Dog>(classic());
    taps(dog, 1);
    // The comma steps the clock before the press inside the one expression; both clicks are
    // counted though they return false.
    EXPECT_FALSE((now += 0.5, tap(dog)));  // clicks two and three do nothing
    EXPECT_FALSE((now += 0.5, tap(dog)));
    taps(dog, 1);
    EXPECT_EQ(dog->doing, "excited");
    EXPECT_EQ(dog->fired, (std::vector<std::string>{"wall_dog_dream", "wall_dog_wag"}));
    run(2.0);
    EXPECT_EQ(count(dog->fired, "wall_dog_thump"), 0);  // the dream's sounds were dropped
    // Clicks five and six must not start the wag sound again; the seventh brings the bark.
    taps(dog, 2);
    EXPECT_EQ(count(dog->fired, "wall_dog_wag"), 1);
    taps(dog, 1);
    EXPECT_TRUE(dog->barking);
    EXPECT_EQ(dog->fired.back(), "wall_dog_bark");
    run(0.05 / Motion::speed);
    EXPECT_EQ(dog->face(), "bark");
    // Up is a smaller y, so the barking head stands more than 9 above its resting place.
    EXPECT_LT(dog->head()->position().y(), Dog::DOG_AT.y() + Dog::HEAD_AT.y() - 9);
    run(0.2 / Motion::speed);
    EXPECT_EQ(dog->face(), "awake");
    // That is 2.75 motion seconds after the bark; the next run makes it 4.75, and by then the
    // excitement and its count are gone.
    run(2.5 / Motion::speed);
    EXPECT_EQ(dog->doing, "excited");  // barking keeps it up longer
    run(2.0 / Motion::speed);
    EXPECT_EQ(dog->doing, "");
    EXPECT_EQ(dog->in_a_row, 0);
    // The count starts again: three quick clicks only dream.
    taps(dog, 3);
    EXPECT_EQ(dog->doing, "dream");
}

TEST_F(PetsTest, ASlowClickDuringTheExcitementCountsAsOne) {
    auto* dog = make<Dog>(classic());
    taps(dog, 4);
    ASSERT_EQ(dog->doing, "excited");
    // A gap of 3.5 seconds breaks the row, so the count restarts at this click instead of reaching
    // five.
    now += 3.5;
    EXPECT_FALSE(tap(dog));
    EXPECT_EQ(dog->in_a_row, 1);
}

TEST_F(PetsTest, TheDogTwitchesWhenLeftAloneButNotWithMotionOff) {
    auto* dog = make<Dog>(classic());
    bool twitched = false;
    // Ends at the first twitch, so its moment need not be known; 1800 frames is the limit.
    for (int k = 0; k < 30 * 60 && !twitched; ++k) {
        frames(1);
        twitched = dog->twitching();
    }
    EXPECT_TRUE(twitched);
    run(1.0);
    Motion::enabled = false;
    double clock = dog->clock;
    QPointF paw = dog->paw()->position();
    run(40);
    EXPECT_EQ(dog->clock, clock);
    EXPECT_EQ(dog->paw()->position(), paw);
    EXPECT_FALSE(dog->press(dog->hit_box().center()));
}

TEST_F(PetsTest, TheBedIsOutlinedPixelArt) {
    QImage bed = Dog::art("bed");
    EXPECT_EQ(bed.size(), Dog::BED_SIZE.toSize());
    // The outermost oval's edge is outlined; the middle is the bed's lightest plum.
    EXPECT_EQ(QColor(bed.pixel(74, 4)).rgb() & 0xffffff, 0x1c1012u);
    EXPECT_EQ(QColor(bed.pixel(75, 24)).rgb() & 0xffffff, 0xc79aa9u);
    EXPECT_EQ(qAlpha(bed.pixel(0, 0)), 0);
}

}  // namespace
}  // namespace velloran
