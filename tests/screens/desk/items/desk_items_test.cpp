// The live desk items as a player meets them on the café table: what a click
// does, what a quick run of clicks does, what stands still while paused or
// with motion off, and what comes out the same every run.
#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>
#include <set>

#include "base/settings.h"
#include "kit/services/motion.h"
#include "kit/services/sound.h"
#include "platform/audio/audio_engine.h"
#include "screens/desk/items/candle.h"
#include "screens/desk/items/goldfish.h"
#include "screens/desk/items/item_kinds.h"
#include "screens/desk/items/items_fixture.h"
#include "screens/desk/items/lamp_room.h"
#include "screens/desk/items/little_lamp.h"
#include "screens/desk/items/notebook.h"
#include "screens/desk/items/pack_of_cards.h"
#include "screens/desk/items/record_player.h"
#include "kit/look/room_dressing.h"
#include "screens/desk/items/rubber_duck.h"
#include "screens/desk/items/snow_globe.h"

namespace velloran {
namespace {

using testing::ItemsTest;

// Both tests that loop over the kinds read this list, so a new kind gets the click and motion-off
// checks once its key is added here.
const std::vector<std::string> ALL{"candle",        "little-lamp", "rubber-duck",   "notebook",
                                   "pack-of-cards", "snow-globe",  "record-player", "goldfish"};

TEST_F(ItemsTest, EveryKindLiesOverItsPictureAndAnswersAClick) {
    lay(ALL);
    for (const std::string& kind : ALL) {
        SCOPED_TRACE(kind);
        DeskItem* i = item(kind);
        ASSERT_NE(i, nullptr);
        // className() reports the nearest class that has its own Q_OBJECT, so this catches a plain
        // DeskItem and also a subclass that lacks the macro.
        EXPECT_EQ(i->metaObject()->className() == std::string("velloran::DeskItem"), false);
        // Both rectangles are compared in scene coordinates, so the check holds even if the item
        // and its picture hang under different parents.
        QRectF over = i->shown()->mapRectToScene(i->shown()->rect());
        EXPECT_EQ(i->mapRectToScene(i->rect()), over);
        EXPECT_TRUE(click_item(i));
    }
    run(0.8);  // the candle's blow and the record player's needle come a moment later
    for (const std::string& kind : ALL) EXPECT_FALSE(item(kind)->fired.empty()) << kind;
}

TEST_F(ItemsTest, WithMotionOffNothingMovesAndClicksAreRefused) {
    // Motion goes off before the items are laid, so they have to come up still instead of being
    // stopped halfway through a movement.
    Motion::enabled = false;
    lay(ALL);
    for (const std::string& kind : ALL) {
        SCOPED_TRACE(kind);
        DeskItem* i = item(kind);
        // The clock is compared for exact equality after a second of frames: even one tick let
        // through would show.
        double clock = i->clock;
        EXPECT_FALSE(i->press(i->rect().center()));
        run(1.0);
        EXPECT_EQ(i->clock, clock);
        EXPECT_TRUE(i->fired.empty());
    }
    auto* candle = item<Candle>("candle");
    // With no flicker the candle must rest at its full look, with the whole light reach and the
    // glow fully opaque, not at whatever point a flicker would have given.
    EXPECT_NEAR(candle->own_light().reach, Candle::LIGHT_REACH, 1e-9);
    EXPECT_DOUBLE_EQ(candle->glow_picture()->own_opacity(), 1.0);
}

TEST_F(ItemsTest, WhilePausedClocksSoundsAndEffectsWait) {
    lay({"candle", "pack-of-cards"});
    auto* candle = item<Candle>("candle");
    ASSERT_TRUE(click_item(candle));
    tree.set_paused(true);
    double clock = candle->clock;
    run(3.0);
    EXPECT_EQ(candle->clock, clock);
    EXPECT_EQ(candle->fired, std::vector<std::string>{});  // the blow waits for 0.16 motion seconds
    // since is -1 when no blow-out runs, so a value of 0 or more shows that the click's blow-out
    // is held by the pause and not dropped.
    EXPECT_GE(candle->since, 0);
    tree.set_paused(false);
    // Frame seconds are scaled by Motion::speed into motion seconds, so 0.3 s gets past the 0.16
    // mark at speeds above about 0.53.
    run(0.3);
    EXPECT_EQ(candle->fired, std::vector<std::string>{"desk_candle_blow"});
}

// ---- Candle ----

TEST_F(ItemsTest, CandleBlowsOutRelightsAndRefusesClicksMeanwhile) {
    lay({"candle"});
    auto* candle = item<Candle>("candle");
    ASSERT_TRUE(click_item(candle));
    EXPECT_FALSE(click_item(candle));  // a blow-out runs
    // Dividing by Motion::speed makes the stops below fall on the same motion second whatever the
    // speed is.
    run(0.5 / Motion::speed);          // 0.5 motion seconds: out, smoking
    EXPECT_LE(candle->flame, 0.02);
    // The light's reach must be exactly 0 while a trace of flame up to 0.02 is still allowed, so a
    // candle that is out leaves no faint pool of light.
    EXPECT_EQ(candle->own_light().reach, 0);
    EXPECT_EQ(candle->fired, std::vector<std::string>{"desk_candle_blow"});
    EXPECT_FALSE(click_item(candle));
    run(1.2 / Motion::speed);  // 1.7: flaring
    EXPECT_GT(candle->flame, 1.0);
    // The flame overshoots 1.0 as it flares, but the light may grow by no more than 5 percent of
    // its normal reach; the tiny extra term covers rounding.
    EXPECT_LE(candle->own_light().reach, Candle::LIGHT_REACH * 1.05 + 1e-9);
    EXPECT_EQ(count(candle->fired, "desk_candle_light"), 1);
    // 0.5 + 1.2 + 0.4 makes 2.1 motion seconds, past the end of the run: since is back at its idle
    // -1 and the flame at exactly 1, so a click is taken again.
    run(0.4 / Motion::speed);
    EXPECT_EQ(candle->since, -1);
    EXPECT_DOUBLE_EQ(candle->flame, 1.0);
    EXPECT_TRUE(click_item(candle));
}

TEST_F(ItemsTest, DressingAnewDuringABlowOutLeavesTheCandleBurning) {
    lay({"candle"});
    ASSERT_TRUE(click_item(item("candle")));
    run(0.4);
    redress();
    // The candle is looked up again after redress(), because the one that was clicked belongs to
    // the old dressing. The new one must start idle and not take over the half-done blow-out.
    auto* fresh = item<Candle>("candle");
    EXPECT_EQ(fresh->since, -1);
    EXPECT_DOUBLE_EQ(fresh->flame, 1.0);
    EXPECT_EQ(fresh->shown()->modulate(), QColor(Qt::white));
}

// ---- Little lamp and lamp room ----

class LampTest : public ItemsTest {
protected:
    // A second copy of a kind on the table's props, and the items dressed again.
    PictureBox* add_copy(const std::string& kind, int copy, QPointF at) {
        // Only the picture is added here. A test calls relive() afterwards to get the desk item
        // for it, once for however many copies it has laid.
        Control* props = RoomDressing::props_layer(cafe);
        // Copies count from 0 but their keys read from 2: copy 0 is "little-lamp" and copy 1 is
        // "little-lamp#2".
        auto prop = DeskItems::prop_of(CafeProp::key_of(kind, copy));
        // The first copy carries the bare kind as its name, so the kind must already be laid; its
        // pixmap and size are reused for the new copy.
        auto* first = qobject_cast<PictureBox*>(props->find_child(kind));
        auto* picture = new PictureBox(first->pixmap());
        picture->set_name(prop->key());
        picture->set_meta(RoomDressing::PROP, QVariant::fromValue(prop));
        props->add_child(picture);
        picture->set_position(at);
        picture->set_size(first->size());
        return picture;
    }
    // Gives null when the café holds no lamp room, which the tests use to check that the room has
    // gone.
    LampRoom* room() const { return qobject_cast<LampRoom*>(cafe->find_child(LampRoom::NAME)); }
    QPointF light_point(DeskItem* lamp) const {
        // The light sits in the middle of the width and 42 percent of the way down: for a lamp of
        // 100 by 150 that is (50, 63) from its corner.
        return lamp->position() + QPointF(lamp->size().width() * 0.5, lamp->size().height() * 0.42);
    }
};

TEST_F(LampTest, AKeptOnLampDarkensTheRoomAtOnceExceptNearItsLight) {
    // The kept state has to be stored before lay(), as the lamp takes it up while it is being set
    // up.
    VelloranSettings::set_setting(VelloranSettings::desk_items_key("neon_cafe"),
                                  ConfigRecord{{"little-lamp", true}});
    lay({"little-lamp", "candle"});
    auto* lamp = item<LittleLamp>("little-lamp");
    ASSERT_TRUE(lamp->on);
    ASSERT_NE(room(), nullptr);
    // No time has run yet, so a level of 1 shows that a lamp kept on skips the fade a click would
    // start.
    EXPECT_DOUBLE_EQ(room()->level, 1.0);
    EXPECT_DOUBLE_EQ(lamp->lit()->own_opacity(), 1.0);  // no flicker, no fade
    // Half a lamp's height below the light point is 92 percent of the way down the lamp, where the
    // light falls on the table.
    QPointF pool = light_point(lamp) + QPointF(0, lamp->size().height() * 0.5);
    QPointF far(cafe->size().width() * 0.6, 40);
    EXPECT_LT(room()->darkness_at(pool), 0.2);
    EXPECT_GT(room()->darkness_at(far), 0.6);
    // The candle's own light leaves its wick's surroundings lit too.
    frames(2);
    auto* candle = item<Candle>("candle");
    // The lamp is counted apart in lamp_count, so the single own light here is the candle's.
    ASSERT_EQ(room()->lights().own_count, 1);
    // wick() is relative to the candle, so its position is added; 8 further up is where the flame
    // stands.
    QPointF wick = candle->position() + candle->wick() + QPointF(0, -8);
    EXPECT_LT(room()->darkness_at(wick), 0.25);
    EXPECT_EQ(room()->window_look().moving, 1.0);
    ASSERT_NE(room()->window_picture(), nullptr);
    ASSERT_EQ(room()->signs().size(), 1u);
    // The wide tolerance accepts any opacity from 0.5 to 1.5, so a wavering sign passes and one
    // dimmed below half does not.
    EXPECT_NEAR(room()->signs()[0].second->own_opacity(), 1.0, 0.5);
}

TEST_F(LampTest, ClickingSwitchesAndKeepsEachCopyApart) {
    lay({"little-lamp"});
    add_copy("little-lamp", 1, {900, 300});
    // Without this the second picture would lie on the table with no lamp item to click. Both
    // lamps are fetched afterwards, so neither pointer is left over from the earlier dressing.
    relive();
    auto* first = item<LittleLamp>("little-lamp");
    auto* second = item<LittleLamp>("little-lamp", 1);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(click_item(second));
    EXPECT_EQ(second->fired, std::vector<std::string>{"desk_lamp_on"});
    // The fallback is false, so true can come only from the stored record. The next line shows
    // that the first lamp's key was not switched along with it.
    EXPECT_DOUBLE_EQ(DeskItems::kept("neon_cafe", "little-lamp#2", false).as_flag(), true);
    EXPECT_FALSE(DeskItems::kept("neon_cafe", "little-lamp", false).as_flag());
    EXPECT_FALSE(first->on);
    // The flicker: dark, then bright, then nearly out, then lit.
    run(0.05 / Motion::speed);
    EXPECT_DOUBLE_EQ(second->lit()->own_opacity(), 0.7);
    run(0.2 / Motion::speed);
    EXPECT_DOUBLE_EQ(second->lit()->own_opacity(), 1.0);
    // 0.05 + 0.2 + 0.3 makes 0.55 motion seconds since the click, by when the room has finished
    // darkening.
    run(0.3 / Motion::speed);
    EXPECT_DOUBLE_EQ(room()->level, 1.0);
    // Both on, then the one lit earlier off: still dark; both off: light over 0.2 s.
    ASSERT_TRUE(click_item(first));
    run(0.5);
    ASSERT_TRUE(click_item(first));
    run(0.3);
    // The second lamp is still lit, so the room must not start to lighten when the first one goes
    // out.
    EXPECT_DOUBLE_EQ(room()->level, 1.0);
    ASSERT_TRUE(click_item(second));
    // Halfway through the 0.2 s fade the level must lie strictly between its ends; the 0.15 that
    // follows brings the total to 0.25, past the end.
    run(0.1 / Motion::speed);
    EXPECT_GT(room()->level, 0.0);
    EXPECT_LT(room()->level, 1.0);
    run(0.15 / Motion::speed);
    EXPECT_DOUBLE_EQ(room()->level, 0.0);
}

TEST_F(LampTest, TheDarknessIsDrawnAgainOnlyWhenALightChanges) {
    VelloranSettings::set_setting(VelloranSettings::desk_items_key("neon_cafe"),
                                  ConfigRecord{{"little-lamp", true}});
    lay({"little-lamp"});
    QImage shot(1280, 720, QImage::Format_ARGB32_Premultiplied);
    // Rendering the scene into an image makes the painting happen at once, so the count of
    // drawings does not hang on when the window chooses to repaint.
    auto render = [&] {
        QPainter p(&shot);
        tree.scene()->render(&p);
    };
    render();
    // The count is taken after a first render, so the drawing that is needed once anyway is not
    // held against the ten quiet frames.
    int drawn = room()->darkenings_drawn();
    for (int k = 0; k < 10; ++k) {
        frames(1);
        render();
    }
    EXPECT_EQ(room()->darkenings_drawn(), drawn);
    ASSERT_TRUE(click_item(item("little-lamp")));
    // 0.1 s after the click the lamp is going out, so the next render meets changed lights and has
    // to draw the darkness again.
    run(0.1);
    render();
    EXPECT_GT(room()->darkenings_drawn(), drawn);
}

// A candle's flicker works out only the cells its light reaches, and only
// the changed cells are enlarged again: both must come out as a fresh whole.
TEST(RoomShadeAnew, AChangedLightComesOutAsADarknessMadeWhole) {
    RoomLights first;
    first.screen = QSizeF(640, 360);
    first.level = 1;
    first.lamps[0] = QVector3D(200, 120, 1);
    first.lamp_count = 1;
    first.top_from = -20, first.bottom_from = 10, first.half_wide = 18;
    first.own_lights[0] = QVector3D(400, 250, 40);
    // 630 + 30 runs past the width of 640 and 20 - 30 lies above the top, so the patch of cells to
    // work out anew must be cut off at two edges.
    first.own_lights[1] = QVector3D(630, 20, 30);  // reaching past the edge
    first.own_count = 2;
    // The changes pile up on the same lights, so their order matters. "a light goes out" lowers
    // only the count and leaves own_lights[1] in place, which lets "a light comes back" restore it
    // by raising the count again.
    const std::vector<std::pair<const char*, std::function<void(RoomLights&)>>> changes{
        {"a light moves", [](RoomLights& l) { l.own_lights[0] = QVector3D(404, 247, 40); }},
        {"a light dims", [](RoomLights& l) { l.own_lights[0].setZ(31); }},
        {"a light goes out", [](RoomLights& l) { l.own_count = 1; }},
        {"a light comes back", [](RoomLights& l) { l.own_count = 2; }},
        {"the edge light moves", [](RoomLights& l) { l.own_lights[1] = QVector3D(636, 4, 30); }},
        {"the lamp moves", [](RoomLights& l) { l.lamps[0] = QVector3D(210, 120, 1); }},
        {"nothing changes", [](RoomLights&) {}},
    };
    for (bool pixel : {true, false}) {
        // This shade lives through all the changes and can build on its last result; the reference
        // further down comes from a new shade each time, which has nothing to build on.
        CellRoomShade kept;
        RoomLights lights = first;
        QImage cells = kept.darkening(lights, pixel), shown;
        // A null image as the earlier cells asks for the whole picture to be enlarged.
        enlarge_darkness(shown, QImage(), cells, pixel);
        for (const auto& [what, change] : changes) {
            change(lights);
            QImage now = kept.darkening(lights, pixel);
            QImage whole = CellRoomShade().darkening(lights, pixel);
            EXPECT_TRUE(now == whole) << what << (pixel ? " (pixel art)" : "");
            // Here shown is updated in place from the difference between the two cell images, then
            // compared with one enlarged from nothing. A changed cell that was missed would leave
            // its old darkness behind.
            enlarge_darkness(shown, cells, now, pixel);
            QImage enlarged;
            enlarge_darkness(enlarged, QImage(), now, pixel);
            EXPECT_TRUE(shown == enlarged) << what << (pixel ? " (pixel art)" : "");
            // cells must match what shown was last made from. If it lagged behind, the next
            // difference would be taken against the wrong picture.
            cells = now;
        }
    }
}

TEST_F(LampTest, SeventeenLitLampsDarkenButOnlySixteenReachTheDrawing) {
    VelloranSettings::set_setting(VelloranSettings::desk_items_key("neon_cafe"),
                                  ConfigRecord{{"little-lamp", true}});
    ConfigRecord on;
    // Seventeen keys, "little-lamp" and then "little-lamp#2" to "little-lamp#17", so all the lamps
    // come up lit.
    for (int copy = 0; copy < 17; ++copy) on.set(CafeProp::key_of("little-lamp", copy), true);
    VelloranSettings::set_setting(VelloranSettings::desk_items_key("neon_cafe"), on);
    lay({"little-lamp"});
    // Copy 0 is already there from lay(), so the loop starts at 1. The copies stand 60 apart, from
    // x = 100 to x = 1000.
    for (int copy = 1; copy < 17; ++copy) add_copy("little-lamp", copy, {40.0 + copy * 60, 200});
    relive();
    ASSERT_NE(room(), nullptr);
    EXPECT_DOUBLE_EQ(room()->level, 1.0);
    // The lamp beyond the sixteenth is left out of the lights handed to the drawing, while the
    // room's level stays full.
    EXPECT_EQ(room()->lights().lamp_count, 16);
}

TEST_F(LampTest, ThePlayMatDimsWithTheRoomAndComesBackWhenTheLastLampGoes) {
    auto* mat = new ColorBox(Qt::green);
    tree.root()->add_child(mat);
    // The group is the mat's one tie to the room: the test hands it to no lamp.
    mat->add_to_group(TableSkin::PLAYMATS_GROUP);
    lay({"little-lamp"});
    ASSERT_TRUE(click_item(item("little-lamp")));
    run(0.8);
    // The dimming is a tint set through modulate, with green slightly lower than red, so the mat's
    // own green plays no part in these numbers.
    EXPECT_NEAR(mat->modulate().redF(), 0.72, 0.01);
    EXPECT_NEAR(mat->modulate().greenF(), 0.7, 0.01);
    // The items are cleared with the lamp still on, so the mat must be restored by the room's
    // going and not by a switch-off.
    DeskItems::clear(cafe);
    frames(2);
    EXPECT_EQ(mat->modulate(), QColor(Qt::white));
    EXPECT_EQ(room(), nullptr);
    // The test made the mat, and taking it out of the tree does not delete it, so both steps are
    // needed.
    tree.root()->remove_child(mat);
    delete mat;
}

TEST_F(LampTest, APreviewSwitchesWithoutARoomOrAKeptState) {
    lay({});
    auto* picture = new PictureBox(QPixmap::fromImage(DeskItemKinds::part("little-lamp_lit")));
    tree.root()->add_child(picture);
    picture->set_size({100, 150});
    auto* lamp = new LittleLamp();
    // The key and the hold are set before setup(), so they are in place when the lamp works out
    // how to start.
    lamp->keep_key = "shop";
    lamp->holds_until_clicked = true;
    lamp->setup(picture, look.get());
    tree.root()->add_child(lamp);
    EXPECT_FALSE(lamp->on);
    EXPECT_EQ(lamp->room(), nullptr);
    EXPECT_TRUE(lamp->press({50, 50}));
    run(0.4);
    EXPECT_DOUBLE_EQ(lamp->lit()->own_opacity(), 1.0);
    // A none value as the fallback shows whether anything was stored at all: the press must not
    // have written a record for the café.
    EXPECT_TRUE(VelloranSettings::get_setting(VelloranSettings::desk_items_key("neon_cafe"), ConfigValue()).is_none());
    lamp->rest();
    EXPECT_FALSE(lamp->on);
    EXPECT_TRUE(lamp->holds_until_clicked);
    // The lamp goes before its picture, since it was set up on that picture and refers to it.
    tree.root()->remove_child(lamp);
    delete lamp;
    tree.root()->remove_child(picture);
    delete picture;
}

// ---- Record player ----

class RecordTest : public ItemsTest {
protected:
    // Silent output lets the tests run without a sound device. As a member the engine outlives
    // TearDown, so it still exists when Sound is shut down.
    AudioEngine engine{AudioEngine::Output::Silent};
    void SetUp() override {
        ItemsTest::SetUp();
        Sound::start(engine);
        Sound::attach(tree);
    }
    void TearDown() override {
        // The items come down first, while Sound still runs, because a player taken away inside
        // its double-click window still changes the track.
        ItemsTest::TearDown();
        Sound::shut_down();
    }
    // Looked up anew at each call, so a test keeps hold of the right player after the table is
    // dressed again.
    RecordPlayer* player() const { return item<RecordPlayer>("record-player"); }
};

TEST_F(RecordTest, AClickMovesToTheNextTrackAndShowsItsTitle) {
    struct Case {
        const char* from;
        const char* to;
        const char* title;
    };
    lay({"record-player"});
    // The second case starts from synthwave and leads to chill_lofi, where the first case sets
    // out, so the order of tracks goes round.
    for (const Case& c : {Case{"chill_lofi", "coffee_house", "Coffee House"},
                          Case{"synthwave", "chill_lofi", "Chill Lo-fi"}}) {
        SCOPED_TRACE(c.from);
        VelloranSettings::set_setting("music_track", std::string(c.from));
        Sound::start_music(0);
        ASSERT_TRUE(click_item(player()));
        EXPECT_EQ(Sound::track(), c.from);  // the double-click window is still open
        run(0.35);
        EXPECT_EQ(Sound::track(), c.to);
        EXPECT_EQ(player()->title()->text(), c.title);
        EXPECT_TRUE(player()->title()->isVisible());
        // The needle sounds later than the track changes: 0.65 s after the click it must have
        // come, and just once.
        run(0.3);
        EXPECT_EQ(count(player()->fired, "desk_record_needle"), 1);
        run(2.0);
        EXPECT_FALSE(player()->title()->isVisible());
        // Both cases use the same player and fired keeps growing, so without this the needle would
        // be counted twice in the second case.
        player()->fired.clear();
    }
    EXPECT_TRUE(RecordPlayer::music_on());
    double angle = player()->angle;
    run(1.0);
    EXPECT_NE(player()->angle, angle);  // it turns while the music plays
}

// The track's title, all the while it shows, lies over no other thing on the
// table: the neon table's mug stands just above the player (the classic
// table lays out no things).
TEST_F(RecordTest, TheTitleShowsClearOfTheThingsAroundThePlayer) {
    for (auto with : {neon()}) {
        SCOPED_TRACE(with->key());
        lay({"record-player"}, with);
        ASSERT_NE(player(), nullptr);
        VelloranSettings::set_setting("music_track", std::string("chill_lofi"));
        Sound::start_music(0);
        ASSERT_TRUE(click_item(player()));
        run(0.35);
        TextLabel* title = player()->title();
        ASSERT_TRUE(title->isVisible());
        std::vector<PictureBox*> things;
        // Goes through the whole scene tree under the café and gathers the visible pictures marked
        // as props, leaving out the player's own, which the title belongs to.
        std::function<void(QGraphicsItem*)> walk = [&](QGraphicsItem* item) {
            auto* p = dynamic_cast<PictureBox*>(item);
            if (p && p->has_meta(RoomDressing::PROP) && p != player()->shown() && p->isVisible()) things.push_back(p);
            for (QGraphicsItem* kid : item->childItems()) walk(kid);
        };
        walk(cafe);
        // With no things found the loop below would pass without checking anything.
        ASSERT_FALSE(things.empty());
        // Looks up to six times, a quarter of a second apart, from 0.35 s to 1.6 s after the
        // click, and stops early once the title hides.
        for (int moment = 0; moment < 6 && title->isVisible(); ++moment) {
            // Saves a picture of the window at each look, but only when RECORD_SHOTS names a
            // folder.
            if (const char* d = std::getenv("RECORD_SHOTS"))
                window.grab().save(QString(d) + "/" + QString::fromStdString(with->key()) + QString::number(moment) + ".png");
            QSizeF words = title->text_size();
            QRectF box = title->mapRectToScene(title->rect());
            // The label's box can be larger than its words, so the text's own size is centred in
            // it. Edges that merely touch do not count as an overlap for QRectF::intersects.
            QRectF drawn(box.center() - QPointF(words.width() / 2, words.height() / 2), words);
            for (PictureBox* p : things)
                EXPECT_FALSE(drawn.intersects(p->mapRectToScene(p->rect()))) << "the title lies over " << p->name();
            run(0.25);
        }
    }
}

TEST_F(RecordTest, ASecondQuickClickScratchesAndKeepsTheTrack) {
    lay({"record-player"});
    VelloranSettings::set_setting("music_track", std::string("bossa_nova"));
    ASSERT_TRUE(click_item(player()));
    // 0.1 s is still inside the double-click window, which other tests find closed at 0.35 s.
    run(0.1);
    ASSERT_TRUE(click_item(player()));
    // The exact list shows that the scratch replaced the first click's needle instead of adding to
    // it.
    EXPECT_EQ(player()->fired, std::vector<std::string>{"desk_record_scratch"});
    // Long enough for the first click's track change to have come through, had the second click
    // not called it off.
    run(1.0);
    EXPECT_EQ(Sound::track(), "bossa_nova");
    EXPECT_EQ(player()->scratch, -1);
    // A third click starts a new single click.
    ASSERT_TRUE(click_item(player()));
    run(0.4);
    // One step on from bossa_nova, so the scratch left no waiting change behind to be added to
    // this click.
    EXPECT_EQ(Sound::track(), "iced_village");
}

TEST_F(RecordTest, WithoutMusicTheRecordStandsStillButAClickStillChangesTheTrack) {
    lay({"record-player"});
    EXPECT_FALSE(RecordPlayer::music_on());
    run(1.0);
    EXPECT_EQ(player()->angle, 0);
    ASSERT_TRUE(click_item(player()));
    // Long enough for the click's spin-up to run out as well, which is why the angle can be
    // expected to stand exactly still afterwards.
    run(2.5);
    EXPECT_EQ(Sound::track(), "coffee_house");
    EXPECT_GT(player()->angle, 0);  // the spin-up of the click
    double angle = player()->angle;
    run(1.0);
    EXPECT_EQ(player()->angle, angle);
}

TEST_F(RecordTest, DressingAnewInsideTheWindowStillChangesTheTrackAndAPreviewNever) {
    lay({"record-player"});
    ASSERT_TRUE(click_item(player()));
    // No time runs between the click and the new dressing, so the waiting change has to be made as
    // the old player goes, or it would be lost.
    redress();
    EXPECT_EQ(Sound::track(), "coffee_house");

    auto* preview = new RecordPlayer();
    preview->keep_key = "shop";
    // The preview shares the real player's picture; what sets it apart is that it belongs to no
    // café.
    preview->setup(player()->shown(), look.get());
    tree.root()->add_child(preview);
    ASSERT_TRUE(preview->press({10, 10}));
    run(1.0);
    EXPECT_EQ(Sound::track(), "coffee_house");
    // The preview still plays its needle, but it moves no track and shows no title.
    EXPECT_EQ(preview->fired, std::vector<std::string>{"desk_record_needle"});
    EXPECT_FALSE(preview->title()->isVisible());
    tree.root()->remove_child(preview);
    delete preview;
}

// ---- Goldfish ----

TEST_F(ItemsTest, TheWaterPullsPointsIntoItsEllipse) {
    struct Case {
        QPointF point, water;
    };
    // The cases fit an ellipse around (40, 44) reaching 27 sideways and 15 up and down. (50, 50)
    // is inside and stays; (140, 44) comes in to 40 + 27 = 67; (40, 0) comes down to 44 - 15 = 29.
    // The last point lies ten reaches out both ways, so it lands on the rim at 1/√2 of each.
    for (const Case& c : {Case{{40, 44}, {40, 44}}, Case{{50, 50}, {50, 50}}, Case{{140, 44}, {67, 44}},
                          Case{{40, 0}, {40, 29}}, Case{{40 + 270, 44 + 150}, {40 + 27 / std::sqrt(2.0), 44 + 15 / std::sqrt(2.0)}}}) {
        QPointF got = Goldfish::in_water(c.point);
        EXPECT_NEAR(got.x(), c.water.x(), 1e-9);
        EXPECT_NEAR(got.y(), c.water.y(), 1e-9);
    }
}

TEST_F(ItemsTest, ATapOnTheGlassSendsTheFishDartingAndTwoBubblesOnArrival) {
    lay({"goldfish"});
    auto* fish = item<Goldfish>("goldfish");
    fish->bubble_left = 1e9;  // no idle bubbles in the way
    ASSERT_TRUE(click_item(fish, {140, 44}));
    EXPECT_EQ(fish->fired, std::vector<std::string>{"desk_fish_tap"});
    // The ripple stays where the glass was tapped, while the target below is pulled into the
    // water.
    EXPECT_EQ(fish->ripple_at, QPointF(140, 44));
    EXPECT_NEAR(fish->target.x(), 67, 1e-9);
    // Re-aimed midway: the arrival bubbles come once, at the final arrival.
    run(0.2);
    ASSERT_TRUE(click_item(fish, {20, 44}));
    run(0.1);
    EXPECT_TRUE(fish->bubbles.empty());
    // The new target at x = 20 lies to the left of the fish, so it turns round at once instead of
    // finishing the first dart.
    EXPECT_EQ(fish->facing, -1);
    run(1.5);
    EXPECT_EQ(count(fish->fired, "desk_fish_bubbles"), 1);
    EXPECT_EQ(fish->dart, 0);
}

TEST_F(ItemsTest, IdleBubblesRiseAndVanishAtTheSurface) {
    lay({"goldfish"});
    auto* fish = item<Goldfish>("goldfish");
    run(2.6 / Motion::speed);
    ASSERT_FALSE(fish->bubbles.empty());
    run(3.0 / Motion::speed);
    // y grows downwards, so the bubbles still in the list must be below the surface; those that
    // reached it have been taken out.
    for (const auto& b : fish->bubbles) EXPECT_GT(b.at.y(), Goldfish::SURFACE);
}

// ---- Notebook ----

TEST_F(ItemsTest, NotebookTurnsALeafAClickAndShowsTheDrawingAfterTwentyQuickOnes) {
    lay({"notebook"});
    auto* book = item<Notebook>("notebook");
    clicks(book, 19);
    // A pause of 2.5 s breaks the row, so the next click counts as the first of a new one and not
    // as the twentieth.
    now += 2.5;
    click_item(book);
    EXPECT_EQ(book->in_a_row, 1);
    EXPECT_EQ(book->drawing_page, -1);
    run(1.0);
    book->fired.clear();
    now += 3;
    clicks(book, 19, 0.05);
    int turning = int(book->leaves.size());
    // 20 clicks before and 19 now make 39 leaves, landed or still in the air, so the next click
    // turns up page 40. Adding the two parts keeps this right however many have landed by now.
    int expected_page = book->landed + turning + 1;
    clicks(book, 1, 0.05);
    EXPECT_EQ(book->drawing_page, expected_page);
    // The right page shows the drawing as soon as the leaf lifts; the left one follows when the
    // leaf has landed.
    EXPECT_EQ(book->right_page(), expected_page);
    EXPECT_EQ(book->in_a_row, 0);
    run(0.5);
    EXPECT_EQ(book->left_page(), expected_page);  // the whole spread shows it
    EXPECT_EQ(count(book->fired, "desk_notebook_hidden"), 1);
    // Twenty more quick clicks reveal it again, on another page.
    clicks(book, 20, 0.05);
    EXPECT_NE(book->drawing_page, expected_page);
    run(1.0);
    // Sixty clicks, sixty landed leaves: none is lost when many turn at once.
    EXPECT_EQ(book->landed, 20 + 20 + 20);
}

TEST_F(ItemsTest, EachPageSideHasTheSameScribblesEveryTime) {
    const auto& first = Notebook::scribbles(3, true);
    // scribbles() hands back a reference, so the words are copied; two references to the same
    // stored list would agree whatever happened to it.
    std::vector<Notebook::Word> copy = first;
    DeskThings::dice().set_seed(99);  // the desk's dice play no part
    const auto& again = Notebook::scribbles(3, true);
    ASSERT_EQ(again.size(), copy.size());
    for (size_t i = 0; i < copy.size(); ++i) EXPECT_EQ(again[i].u0, copy[i].u0);
    const auto& left = Notebook::scribbles(3, false);
    // The sizes are compared first, so the first words are set side by side only when both lists
    // are equally long.
    EXPECT_TRUE(left.size() != copy.size() || left[0].u1 != copy[0].u1);
    for (const auto& w : copy) {
        EXPECT_GE(w.u0, 0.08);
        EXPECT_LE(w.u1, 0.9);
        EXPECT_LT(w.u0, w.u1);
    }
}

// ---- Pack of cards ----

TEST_F(ItemsTest, PackNeverTurnsUpTheSameCardTwiceInARowAndRefusesClicksDuringARun) {
    lay({"pack-of-cards"});
    auto* pack = item<PackOfCards>("pack-of-cards");
    std::string last;
    std::set<std::string> seen;
    for (int run_no = 0; run_no < 60; ++run_no) {
        ASSERT_TRUE(click_item(pack));
        EXPECT_FALSE(click_item(pack));
        ASSERT_TRUE(pack->turned);
        std::string shown = pack->turned->text();
        EXPECT_NE(shown, last);
        seen.insert(shown);
        last = shown;
        // Ends the run at once, so the next click is taken without waiting out sixty runs.
        pack->settle();
    }
    // A pack that swapped between two cards would pass the check on neighbours; this asks for real
    // variety.
    EXPECT_GT(seen.size(), 20u);
}

TEST_F(ItemsTest, PackSoundsLandOnTheirMomentsAndTheHeldCardRisesAboveTheBox) {
    lay({"pack-of-cards"});
    auto* pack = item<PackOfCards>("pack-of-cards");
    ASSERT_TRUE(click_item(pack));
    EXPECT_EQ(pack->fired, std::vector<std::string>{"desk_cards_shuffle"});
    run(1.5 / Motion::speed);
    EXPECT_EQ(pack->fired, (std::vector<std::string>{"desk_cards_shuffle", "desk_cards_flip"}));
    // Held face up: paint the item and find the card above the top of its box.
    QRectF area = pack->boundingRect();
    QImage shot(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read.
        QPainter p(&shot);
        p.translate(-area.topLeft());
        pack->paint(&p, nullptr, nullptr);
    }
    int above = 0;
    for (int y = 0; y < int(-area.top()); ++y)
        for (int x = 0; x < shot.width(); ++x) above += qAlpha(shot.pixel(x, y)) > 0;
    EXPECT_GT(above, 100);
    // 1.5 + 1.3 makes 2.8 motion seconds, by when the card has flipped back and landed and the run
    // is over.
    run(1.3 / Motion::speed);
    EXPECT_EQ(pack->fired, (std::vector<std::string>{"desk_cards_shuffle", "desk_cards_flip", "desk_cards_flip",
                                                     "desk_cards_land"}));
    EXPECT_EQ(pack->since, -1);
}

// The held card's face is turned and slanted: it is drawn smooth, as every
// turned card is, so its print shows blends between ink and paper instead of
// nearest pixels' jagged steps.
TEST_F(ItemsTest, TheHeldCardsFaceIsDrawnSmooth) {
    lay({"pack-of-cards"});
    auto* pack = item<PackOfCards>("pack-of-cards");
    ASSERT_TRUE(click_item(pack));
    run(1.5 / Motion::speed);
    ASSERT_TRUE(pack->turned);
    // Every colour the pack's own pictures hold: nearest pixels lay only these.
    std::set<QRgb> own;
    // Only fully opaque pixels are gathered, as their colour is not altered by premultiplied alpha
    // and can be compared exactly.
    auto add = [&](const QImage& picture) {
        QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) == 255) own.insert(image.pixel(x, y));
    };
    add(PackOfCards::face_of(*pack->turned));
    add(PackOfCards::lit_paper());
    add(DeskItemKinds::part("pack_back"));
    QRectF area = pack->boundingRect();
    QImage shot(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::transparent);
    {
        QPainter p(&shot);
        p.translate(-area.topLeft());
        pack->paint(&p, nullptr, nullptr);
    }
    // Half-transparent pixels at the card's outline are left out, so only blends inside the
    // picture count.
    int blended = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qAlpha(shot.pixel(x, y)) == 255 && !own.count(shot.pixel(x, y))) ++blended;
    EXPECT_GT(blended, 50) << "the face's print is smoothed where it is turned";
}

TEST_F(ItemsTest, PrintedFacesFollowTheirSuitAndRank) {
    // Takes the first pixel with any ink, row by row from the top. A blank face gives an invalid
    // colour, which matches neither suit.
    auto ink_of = [](const QImage& face) {
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                if (qAlpha(face.pixel(x, y))) return QColor(face.pixel(x, y));
        return QColor();
    };
    auto inked = [](const QImage& face) {
        int n = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x) n += qAlpha(face.pixel(x, y)) > 0;
        return n;
    };
    CardPtr two = Card::make(Card::HEARTS, 2), ten = Card::make(Card::HEARTS, 10), king = Card::make(Card::SPADES, 13);
    EXPECT_EQ(PackOfCards::face_of(*two).size(), PackOfCards::FACE_SIZE);
    EXPECT_EQ(ink_of(PackOfCards::face_of(*two)), QColor(0xa8, 0x20, 0x1c));
    EXPECT_EQ(ink_of(PackOfCards::face_of(*king)), QColor(0x1d, 0x1a, 0x24));
    EXPECT_GT(inked(PackOfCards::face_of(*ten)), inked(PackOfCards::face_of(*two)));
    // The addresses are compared: a second card object of the same suit and rank must get the very
    // same stored face, not one printed again.
    EXPECT_EQ(&PackOfCards::face_of(*two), &PackOfCards::face_of(*Card::make(Card::HEARTS, 2)));
}

// ---- Rubber duck and snow globe ----

TEST_F(ItemsTest, DuckSqueaksRestartsOnAClickAndShowsItsPictureAgainAfter) {
    lay({"rubber-duck"});
    auto* duck = item<RubberDuck>("rubber-duck");
    ASSERT_TRUE(click_item(duck));
    // While it squeaks a copy is animated in place of the duck's own picture, which hides itself;
    // the two must swap back at the end.
    EXPECT_TRUE(duck->copy()->isVisible());
    EXPECT_TRUE(duck->shown()->self_hidden());
    run(0.05 / Motion::speed);
    EXPECT_LT(duck->copy()->scale2().y(), 1.0);  // squashing
    run(0.3 / Motion::speed);
    ASSERT_TRUE(click_item(duck));
    // Unlike the candle, the duck takes a click in the middle of its run and starts over from 0.
    EXPECT_EQ(duck->since, 0);
    EXPECT_EQ(count(duck->fired, "desk_duck_squeak"), 2);
    run(1.3 / Motion::speed);
    EXPECT_FALSE(duck->copy()->isVisible());
    EXPECT_FALSE(duck->shown()->self_hidden());
}

TEST_F(ItemsTest, GlobeThrowsItsSnowWhichSettlesExactlyHome) {
    lay({"snow-globe"});
    auto* globe = item<SnowGlobe>("snow-globe");
    ASSERT_EQ(globe->flakes.size(), 44u);
    ASSERT_TRUE(click_item(globe));
    EXPECT_FALSE(click_item(globe));
    run(0.1);
    EXPECT_TRUE(globe->snowing);  // the first shake threw about half
    run(1.3);
    // The shake is over 1.4 s after the click, although snow is still in the air: since follows
    // the shake and snowing follows the flakes.
    EXPECT_EQ(globe->since, -1);
    EXPECT_EQ(globe->holder()->rotation_degrees(), 0);
    int resting = 0;
    for (const auto& f : globe->flakes) resting += f.resting;
    EXPECT_LT(resting, 44);  // the second shake threw every flake
    // Snow still falling does not refuse another shake.
    EXPECT_TRUE(click_item(globe));
    run(30);
    EXPECT_FALSE(globe->snowing);
    for (const auto& f : globe->flakes) {
        EXPECT_TRUE(f.resting);
        // QPointF's comparison forgives only rounding, so a flake has to be set down on its home
        // and not just come to rest near it.
        EXPECT_EQ(f.at, f.home);
    }
}

TEST_F(ItemsTest, AFlakeThrownAtTheGlassStopsThereAndFalls) {
    lay({"snow-globe"});
    auto* globe = item<SnowGlobe>("snow-globe");
    auto& flake = globe->flakes[0];
    flake.resting = false;
    // At this speed one step of 0.016 s would carry the flake 1600 upwards, far through the glass,
    // so the step has to be cut short at the rim.
    flake.speed = QPointF(0, -100000);
    // The flake is thrown by hand and not by a shake, so the globe has to be told that snow is
    // moving.
    globe->snowing = true;
    globe->move_snow(0.016);
    QPointF out = flake.at - SnowGlobe::BALL_MIDDLE;
    EXPECT_NEAR(std::hypot(out.x(), out.y()), SnowGlobe::BALL_REACH, 1e-6);
    // Stopped but not resting: the flake has lost its speed at the glass and is still free to fall
    // in the next steps.
    EXPECT_EQ(flake.speed, QPointF());
    EXPECT_FALSE(flake.resting);
}

TEST_F(ItemsTest, GlobePlaysLongerAtFastSpeeds) {
    struct Case {
        double speed, length;
    };
    lay({"snow-globe"});
    auto* globe = item<SnowGlobe>("snow-globe");
    // The length stays at 9 for the slow speeds, and the fast cases fit 9 + 0.64 × (speed - 1):
    // 1.2 gives 9.128 and 1.6 gives 9.384.
    for (const Case& c : {Case{0.45, 9.0}, Case{0.8, 9.0}, Case{1.2, 9.128}, Case{1.6, 9.384}}) {
        // play_length() works from the speed at the time of the call, so one globe serves all the
        // cases.
        Motion::speed = c.speed;
        EXPECT_NEAR(globe->play_length(), c.length, 1e-3);
    }
}

}  // namespace
}  // namespace velloran
