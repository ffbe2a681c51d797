#include <gtest/gtest.h>

#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/settings.h"
#include "common/test_env.h"
#include "kit/look/colour.h"
#include "kit/services/motion.h"
#include "kit/look/room_dressing.h"
#include "kit/look/table_skin.h"
#include "platform/controls.h"
#include "records/collection.h"
#include "screens/desk/cabinet.h"
#include "screens/desk/desk.h"
#include "screens/desk/desk_items.h"
#include "screens/desk/desk_services.h"
#include "screens/desk/cabinet_view.h"
#include "screens/desk/desk_effect.h"
#include "screens/desk/desk_panel.h"
#include "screens/desk/desk_things.h"
#include "screens/desk/poker_chips.h"
#include "screens/shell/walk.h"
#include "screens/table/table_screen.h"

namespace velloran {
namespace {

// A prop whose picture is drawn in code. Boxes are cached per kind and
// scale for the run, so every size gets a kind of its own.
class DrawnProp : public CafeProp {
public:
    QSize picture_size;
    QImage texture() const override {
        QImage img(picture_size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        return img;
    }
};

std::shared_ptr<DrawnProp> thing(const std::string& id, QSize size, QPointF at = {}, bool movable = true) {
    auto p = std::make_shared<DrawnProp>();
    p->prop_id = id;
    p->picture_size = size;
    p->position = at;
    p->movable = movable;
    return p;
}

class DeskTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string dir = velloran::testing::fresh_dir("desk");
        VelloranSettings::path = dir + "/settings.cfg";
        Collection::path = dir + "/collection.cfg";
        DeskItems::test_items.clear();
        DeskItems::forget_props_for_checks();
        Desk::forget_arrangements();
        Motion::enabled = true;
    }
    void TearDown() override {
        VelloranSettings::path.clear();
        Collection::path.clear();
        DeskItems::test_items.clear();
        DeskItems::forget_props_for_checks();
        RoomDressing::use_desk(nullptr);
    }
    // The ledger owns these counts of shop items.
    static void own(const std::map<std::string, int>& counts) {
        ConfigFile file;
        ConfigRecord record;
        for (const auto& [id, n] : counts) record.set(id, int64_t(n));
        file.set_value(Collection::SECTION, "counts", record);
        ASSERT_TRUE(file.save(Collection::ledger_path()));
    }
    static void set(const std::string& key, ConfigValue value) {
        ASSERT_TRUE(VelloranSettings::set_setting(key, std::move(value)));
    }
    static std::vector<std::string> texts(const ConfigValue& list) {
        std::vector<std::string> out;
        for (const auto& v : list.as_list()) out.push_back(v.as_text());
        return out;
    }
    // A desk on a 1280 x 720 painting (fit 1 on the base) with a table top.
    static CafeArea table(QPolygonF surface = QPolygonF({{0, 0}, {1280, 0}, {1280, 720}, {0, 720}})) {
        CafeArea a;
        a.area_name = "table";
        a.picture = QImage(1280, 720, QImage::Format_ARGB32_Premultiplied);
        a.surface = surface;
        return a;
    }
};

constexpr QSizeF BASE_PAINTING(1280, 720);

// ---- Geometry ----

TEST_F(DeskTest, TheWorkedPaintingOnTheBaseAndTheWidestScreen) {
    QSizeF painted(1920, 1080);
    auto candle = thing("geo-candle", {100, 103}, {138, 733});
    QPointF spot = Desk::first_spot(*candle, painted);
    EXPECT_DOUBLE_EQ(spot.x(), 92);
    EXPECT_NEAR(spot.y(), 488.67, 0.005);
    CafeArea area;
    area.surface = QPolygonF({{0, 540}, {1920, 540}, {1920, 1080}, {0, 1080}});
    Desk::Tops t = Desk::tops(area, painted);
    EXPECT_EQ(t.base[0], QPointF(0, 360));
    EXPECT_DOUBLE_EQ(t.widest[0].y(), -112.5 + 540 * 0.875);
    EXPECT_DOUBLE_EQ(t.widest[2].x(), 1680);
    EXPECT_DOUBLE_EQ(t.widest[2].y(), 832.5);
    QSizeF size = Desk::size_of(*candle, painted);
    EXPECT_DOUBLE_EQ(size.width(), 100 * 2.0 / 3);
}

TEST_F(DeskTest, FreeBoxesTouchButNeverOverlap) {
    Desk::Tops whole{QPolygonF({{0, 0}, {1280, 0}, {1280, 720}, {0, 720}}),
                     QPolygonF({{0, -200}, {1680, -200}, {1680, 900}, {0, 900}}),
                     QSizeF(),
                     {}};
    struct Case {
        const char* what;
        QRectF box;
        std::vector<QRectF> others;
        bool free;
    };
    const Case cases[] = {
        {"touching the band", {149.6, 100, 100, 100}, {}, true},
        {"into the band by 0.25", {149.85, 100, 100, 100}, {}, true},
        {"into the band by 0.26", {149.86, 100, 100, 100}, {}, false},
        {"the band's right edge", {1030.4, 100, 100, 100}, {}, true},
        {"inside the band", {600, 100, 100, 100}, {}, false},
        {"touching another", {1100, 100, 100, 100}, {{1200, 100, 50, 50}}, true},
        {"over another by 0.3", {1100, 100, 100, 100}, {{1199.7, 100, 50, 50}}, false},
        {"off the left edge", {-1, 100, 100, 100}, {}, false},
        {"on the screen's edges", {0, 620, 100, 100}, {}, true},
        {"off the bottom", {0, 621, 100, 100}, {}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(Desk::is_free(c.box, whole, c.others), c.free) << c.what;

    // The table top from y 400 down: it holds the box's foot on the base, but
    // on the widest screen the painting is cut higher and the foot misses it.
    CafeArea lower = table(QPolygonF({{0, 400}, {1280, 400}, {1280, 720}, {0, 720}}));
    Desk::Tops t = Desk::tops(lower, BASE_PAINTING);
    EXPECT_FALSE(Desk::is_free({1100, 320, 100, 100}, t, {}));
    EXPECT_TRUE(Desk::is_free({1100, 330, 100, 100}, t, {}));
    EXPECT_FALSE(Desk::is_free({1100, 300, 100, 100}, t, {}));  // not on the base top either
}

TEST_F(DeskTest, PointsOnAnEdgeAreInsideAndThinPolygonsHoldNothing) {
    QPolygonF square({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_TRUE(Desk::inside({5, 5}, square));
    EXPECT_TRUE(Desk::inside({10, 5}, square));
    EXPECT_TRUE(Desk::inside({0, 0}, square));
    EXPECT_FALSE(Desk::inside({10.001, 5}, square));
    EXPECT_FALSE(Desk::inside({5, 5}, QPolygonF({{0, 0}, {10, 10}})));
}

TEST_F(DeskTest, TheSearchWalksRingsFromTheTopLeft) {
    CafeArea area = table();
    Desk::Tops t = Desk::tops(area, BASE_PAINTING);
    auto box = thing("ring-box", {100, 100});
    // Blocked only at its bottom right corner: ring 1's first point frees it.
    auto found = Desk::nearest_free(*box, {1100, 300}, t, BASE_PAINTING, {{1197, 397, 10, 10}});
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, QPointF(1096, 296));
}

TEST_F(DeskTest, TheSearchGoesOutToRing319AndNoFurther) {
    // Only a strip at the right edge holds things.
    CafeArea area = table(QPolygonF({{1100, 0}, {1280, 0}, {1280, 720}, {1100, 720}}));
    Desk::Tops t = Desk::tops(area, BASE_PAINTING);
    auto small = thing("far-box", {20, 20});
    auto found = Desk::nearest_free(*small, {1100 - 4 * 319, 300}, t, BASE_PAINTING, {});
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, QPointF(1100, 0));  // ring 319's right edge, its first point on the screen
    EXPECT_FALSE(Desk::nearest_free(*small, {1100 - 4 * 319 - 4, 300}, t, BASE_PAINTING, {}));
}

TEST_F(DeskTest, BiggerThingsKeepTheirSpotsAndSmallerOnesMove) {
    CafeArea area = table();
    auto big = thing("big-box", {120, 120});
    auto small = thing("small-box", {60, 60});
    area.props = {small, big, thing("sign", {50, 50}, {}, false)};
    // Both saved at one spot; damaged entries are ignored.
    ConfigRecord spots;
    spots.set("big-box", Vector2(1100, 200));
    spots.set("small-box", Vector2(1100, 200));
    spots.set("sign", "here");
    spots.set(7, Vector2(1, 1));
    spots.set("nan-box", Vector2(std::nan(""), 3));
    set(VelloranSettings::desk_spots_key("test_look"), spots);
    EXPECT_EQ(Desk::saved("test_look").size(), 2u);

    Desk::Stands stands = Desk::arranged(&area, "test_look", BASE_PAINTING);
    ASSERT_EQ(stands.size(), 2u);  // the unmovable sign isn't arranged
    EXPECT_EQ(stands[big.get()], QPointF(1100, 200));
    QPointF moved = stands[small.get()];
    EXPECT_NE(moved, QPointF(1100, 200));
    QRectF b = Desk::box_at(*big, stands[big.get()], BASE_PAINTING);
    QRectF s = Desk::box_at(*small, moved, BASE_PAINTING);
    EXPECT_FALSE(Desk::overlap(b.adjusted(0.25, 0.25, -0.25, -0.25), s));
    // Ring 15 is the first to clear the big box; its top-left corner comes first.
    EXPECT_EQ(moved, QPointF(1100 - 60, 200 - 60));

    // The same again (kept), and a new wish is taken at once.
    EXPECT_EQ(Desk::arranged(&area, "test_look", BASE_PAINTING), stands);
    spots.set("small-box", Vector2(1100, 500));
    set(VelloranSettings::desk_spots_key("test_look"), spots);
    EXPECT_EQ(Desk::arranged(&area, "test_look", BASE_PAINTING)[small.get()], QPointF(1100, 500));
}

TEST_F(DeskTest, ABandSpotIsLaidOutsideEveryTimeAndTheWishIsKept) {
    CafeArea area = table();
    auto box = thing("band-box", {100, 100});
    area.props = {box};
    set(VelloranSettings::desk_spots_key("test_look"), ConfigRecord{{"band-box", Vector2(300, 300)}});
    for (int i = 0; i < 2; ++i) {
        Desk::forget_arrangements();
        Desk::Stands stands = Desk::arranged(&area, "test_look", BASE_PAINTING);
        ASSERT_EQ(stands.count(box.get()), 1u);
        QRectF at = Desk::box_at(*box, stands[box.get()], BASE_PAINTING);
        EXPECT_LE(at.right(), Desk::KEEP_OUT.left() + 0.25);
        // Ring 38 (152 px) is the first to reach past the band; its top-left corner is free.
        EXPECT_EQ(stands[box.get()], QPointF(300 - 152, 300 - 152));
    }
    EXPECT_EQ(Desk::saved("test_look").at("band-box"), QPointF(300, 300));

    // One that fits nowhere is left out.
    area.surface = QPolygonF({{0, 0}, {50, 0}, {50, 50}, {0, 50}});
    EXPECT_TRUE(Desk::arranged(&area, "test_look", BASE_PAINTING).empty());
    EXPECT_TRUE(Desk::arranged(nullptr, "test_look", BASE_PAINTING).empty());
}

// ---- Cabinet ----

TEST_F(DeskTest, StartersStandOutUntilTheLookHasItsOwnList) {
    EXPECT_EQ(Cabinet::out_ids("neon_cafe"), (std::vector<PropKey>{"mug", "dice", "boxes", "plant"}));
    EXPECT_EQ(Cabinet::out_ids("classic"), (std::vector<PropKey>{"shield-stamp", "crown-stamp", "bolt-stamp"}));
    EXPECT_EQ(Cabinet::item_of("boxes"), "game-stack");
    EXPECT_EQ(Cabinet::item_of("mug"), "mug");
    EXPECT_TRUE(Cabinet::is_out("neon_cafe", "dice"));
    EXPECT_FALSE(Cabinet::is_out("neon_cafe", "candle"));
    // A look without starters counts everything out, and lists nothing.
    EXPECT_TRUE(Cabinet::is_out("home_made", "anything"));
    EXPECT_TRUE(Cabinet::out_ids("home_made").empty());
}

TEST_F(DeskTest, OnlyOwnedTextsCountOnce) {
    set(VelloranSettings::cabinet_key("neon_cafe"), ConfigRecord{{"out", ConfigList{"candle", "candle", 7}}});
    EXPECT_TRUE(Cabinet::out_ids("neon_cafe").empty());  // no candle owned
    own({{"candle", 1}});
    EXPECT_EQ(Cabinet::out_ids("neon_cafe"), std::vector<PropKey>{"candle"});
    set(VelloranSettings::cabinet_key("neon_cafe"), ConfigRecord{{"out", ConfigList{"candle#2", "mystery"}}});
    EXPECT_EQ(Cabinet::out_ids("neon_cafe"), std::vector<PropKey>{"mystery"});  // one candle: no second copy
    set(VelloranSettings::cabinet_key("neon_cafe"), "not a record");
    EXPECT_EQ(Cabinet::out_ids("neon_cafe").size(), 4u);  // read as empty: the starters
}

TEST_F(DeskTest, PuttingAwayMovesTheKindToTheEndOnlyWhenNoneWaited) {
    own({{"mug", 2}, {"candle", 1}});
    set(VelloranSettings::cabinet_key("neon_cafe"),
        ConfigRecord{{"out", ConfigList{"mug", "mug#2", "candle"}}, {"order", ConfigList{"mug", "plant"}}});
    Cabinet::put_away("neon_cafe", "mug#2");
    ConfigValue record = VelloranSettings::get_setting(VelloranSettings::cabinet_key("neon_cafe"), ConfigValue());
    EXPECT_EQ(texts(record.as_record().get("out")), (std::vector<std::string>{"mug", "candle"}));
    EXPECT_EQ(texts(record.as_record().get("order")), (std::vector<std::string>{"plant", "mug"}));
    Cabinet::put_away("neon_cafe", "candle");
    Cabinet::put_away("neon_cafe", "mug");  // a mug already waited: its place stays
    record = VelloranSettings::get_setting(VelloranSettings::cabinet_key("neon_cafe"), ConfigValue());
    EXPECT_TRUE(texts(record.as_record().get("out")).empty());
    EXPECT_EQ(texts(record.as_record().get("order")), (std::vector<std::string>{"plant", "mug", "candle"}));
}

// ---- Desk items ----

TEST_F(DeskTest, OneRecordPerKey) {
    auto a = DeskItems::prop_of("candle#2");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(DeskItems::prop_of("candle#2"), a);
    EXPECT_EQ(a->copy, 1);
    EXPECT_EQ(a->position, QPointF(138, 733));
    EXPECT_DOUBLE_EQ(a->scale, DeskItems::SCALE);
    EXPECT_TRUE(a->movable);
    EXPECT_EQ(a->layer, 1);

    CafeArea area = table();
    auto mug = thing("mug", {170, 303}, {1600, 600});
    area.props = {mug};
    EXPECT_EQ(DeskItems::prop_of("mug", &area), mug);  // the area's own
    auto second = DeskItems::prop_of("mug#2", &area);
    EXPECT_NE(second, mug);
    EXPECT_EQ(second->position, mug->position);
    EXPECT_EQ(second->key(), "mug#2");

    auto star = DeskItems::prop_of("star-stamp");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->position, QPointF(0, 0));
    EXPECT_EQ(StampProp::make("shield-stamp")->position, QPointF(120, 440));
    EXPECT_EQ(StampProp::make("teapot-stamp"), nullptr);
    EXPECT_EQ(DeskItems::prop_of("teapot"), nullptr);
    EXPECT_EQ(star->texture().size(), QSize(48, 48));
}

TEST_F(DeskTest, TheDeskHoldsFurtherCopiesBoughtItemsAndStamps) {
    own({{"mug", 2}, {"candle", 1}, {"star-stamp", 1}});
    set(VelloranSettings::cabinet_key("neon_cafe"),
        ConfigRecord{{"out", ConfigList{"mug", "mug#2", "candle", "teapot", "star-stamp"}}});
    CafeArea area = table();
    auto mug = thing("mug", {170, 303}, {1600, 600});
    area.props = {mug};
    auto out = DeskItems::out_in(&area, "neon_cafe");
    std::vector<PropKey> keys;
    for (auto& p : out) keys.push_back(p->key());
    EXPECT_EQ(keys, (std::vector<PropKey>{"mug#2", "candle", "star-stamp"}));
    area.surface.clear();
    EXPECT_TRUE(DeskItems::out_in(&area, "neon_cafe").empty());
    EXPECT_TRUE(DeskItems::out_in(nullptr, "neon_cafe").empty());

    // Test items stand out on looks without a stamp limit, whatever the cabinet says.
    area.surface = table().surface;
    DeskItems::test_items = {"goldfish"};
    EXPECT_EQ(DeskItems::out_in(&area, "neon_cafe").front()->prop_id, "goldfish");
    EXPECT_TRUE(Cabinet::is_out("neon_cafe", "goldfish"));
    for (auto& p : DeskItems::out_in(&area, "classic")) EXPECT_NE(p->prop_id, "goldfish");
}

// ---- Desk things ----

TEST_F(DeskTest, RollsAndOrdersAreReadAsFarAsTheyAreValid) {
    using Roll = DeskThings::Roll;
    using Order = DeskThings::Order;
    set(VelloranSettings::desk_things_key("neon_cafe"),
        ConfigRecord{{"dice", ConfigList{2, 4, 7}},
                     {"dice#2", ConfigList{1, 2, 3}},
                     {"boxes", ConfigList{"cards", "cards", "bird", "island", "woodland"}},
                     {"boxes#2", ConfigList{"cards", "bird", 3, "island"}}});
    EXPECT_EQ(DeskThings::roll_of("neon_cafe"), (Roll{5, 3, 6}));
    EXPECT_EQ(DeskThings::roll_of("neon_cafe", "dice#2"), (Roll{1, 2, 3}));
    EXPECT_EQ(DeskThings::order_of("neon_cafe"), (Order{"cards", "bird", "island", "woodland"}));
    EXPECT_EQ(DeskThings::order_of("neon_cafe", "boxes#2"), DeskThings::FIRST_ORDER);
    DeskThings::keep_roll("neon_cafe", {6, 6, 1});
    DeskThings::keep_order("neon_cafe", {"island", "bird", "woodland", "cards"}, "boxes#2");
    EXPECT_EQ(DeskThings::roll_of("neon_cafe"), (Roll{6, 6, 1}));
    EXPECT_EQ(DeskThings::roll_of("neon_cafe", "dice#2"), (Roll{1, 2, 3}));
    EXPECT_EQ(DeskThings::order_of("neon_cafe", "boxes#2"), (Order{"island", "bird", "woodland", "cards"}));
    EXPECT_EQ(DeskThings::roll_of("shop"), DeskThings::FIRST_ROLL);
    EXPECT_EQ(DeskThings::order_of("shop"), DeskThings::FIRST_ORDER);
}

TEST_F(DeskTest, DiceAndStacksAreDrawnFromTheParts) {
    QImage dice = DeskThings::dice_picture({1, 2, 3});
    EXPECT_EQ(dice.size(), DeskThings::DICE_SIZE);
    // Die 0 (blue) sits at (0, 8); the middle of its face shows its colour, darker or lighter.
    QImage die = DeskThings::die_picture(1, DeskThings::DIE_COLORS[0]);
    ASSERT_EQ(die.size(), DeskThings::DIE_SIZE);
    int blue = 0, pips = 0;
    for (int y = 0; y < die.height(); ++y)
        for (int x = 0; x < die.width(); ++x) {
            QColor c = die.pixelColor(x, y);
            if (c.alpha() == 0) continue;
            if (c.blue() > c.red() + 40) ++blue;
            if (c.red() > 200 && c.green() > 190) ++pips;
        }
    EXPECT_GT(blue, 1000);
    EXPECT_GT(pips, 20);  // the one pip
    EXPECT_EQ(DeskThings::stack_picture(DeskThings::FIRST_ORDER).size(), DeskThings::STACK_SIZE);

    auto dice_prop = std::make_shared<CafeProp>();
    dice_prop->prop_id = "dice";
    PictureBox picture;
    DeskThings::dress(&picture, *dice_prop, "shop");
    EXPECT_EQ(picture.pixmap().toImage(), QPixmap::fromImage(DeskThings::dice_picture(DeskThings::FIRST_ROLL)).toImage());
}

// An effect and an item that say when they are ended.
struct Effect : DeskEffect {
    int* finished;
    explicit Effect(int* f) : finished(f) {}
    void finish() override { ++*finished; }
};
struct Item : DeskItem {
    int* settled;
    explicit Item(int* s) : settled(s) {}
    void settle() override { ++*settled; }
};

TEST_F(DeskTest, FinishingEndsEffectsBurstsAndLiveItems) {
    Control cafe;
    int finished = 0, settled = 0;
    auto* effects = new Control(&cafe);
    effects->set_name(DeskThings::EFFECTS);
    effects->add_child(new Effect(&finished));
    effects->add_child(new Effect(&finished));
    auto* fire = new Control(&cafe);
    fire->set_name(DeskThings::STAMP_FIRE);
    fire->add_child(new Control());
    auto* life = new Control(&cafe);
    life->set_name(DeskItems::LAYER);
    life->add_child(new Item(&settled));
    DeskThings::finish_all(&cafe);
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(settled, 1);
    EXPECT_TRUE(fire->children().empty());
    Control bare;
    DeskThings::finish_all(&bare);  // nothing to end
    EXPECT_TRUE(bare.children().empty());
}

// ---- The look's room dressing on the real desk ----

class DressedDeskTest : public DeskTest {
protected:
    std::unique_ptr<CafePicture> cafe = std::make_unique<CafePicture>();
    void SetUp() override {
        DeskTest::SetUp();
        DeskRoomServices::install();
        cafe->set_size({1280, 720});
    }
    void TearDown() override {
        cafe.reset();
        DeskTest::TearDown();
    }
    std::map<PropKey, Control*> shown() const {
        std::map<PropKey, Control*> by_key;
        if (Control* layer = RoomDressing::props_layer(cafe.get()))
            for (Control* c : layer->children()) by_key[RoomDressing::prop_on(c)->key()] = c;
        return by_key;
    }
};

TEST_F(DressedDeskTest, TheNeonTableShowsItsStartersAndBoughtItems) {
    auto look = TableSkin::load_look("neon_cafe");
    ASSERT_EQ(look->key(), "neon_cafe");
    own({{"candle", 1}});
    set(VelloranSettings::cabinet_key("neon_cafe"),
        ConfigRecord{{"out", ConfigList{"mug", "dice", "boxes", "plant", "candle"}}});
    RoomDressing::dress_room(*look, cafe.get(), "table");
    ASSERT_TRUE(cafe->isVisible());
    auto props = shown();
    for (const char* key : {"neon_cup", "mug", "dice", "boxes", "plant", "candle"})
        EXPECT_EQ(props.count(key), 1u) << key;
    // Each movable thing stands where the desk says, off the felt's band.
    Desk::Stands stands = Desk::arranged(look->area("table"), "neon_cafe", cafe->painted());
    for (auto& [key, picture] : props) {
        auto prop = RoomDressing::prop_on(picture);
        if (!prop->movable) continue;
        ASSERT_EQ(stands.count(prop.get()), 1u) << key;
        EXPECT_EQ(picture->position(), stands[prop.get()]) << key;
        QRectF box = Desk::box_at(*prop, stands[prop.get()], cafe->painted());
        EXPECT_FALSE(Desk::overlap(box.adjusted(0.25, 0.25, -0.25, -0.25), Desk::KEEP_OUT)) << key;
    }
    // The dice show the kept roll; the candle came alive over its picture.
    auto* dice = qobject_cast<PictureBox*>(props["dice"]);
    EXPECT_EQ(dice->pixmap().toImage(), QPixmap::fromImage(DeskThings::dice_picture(DeskThings::FIRST_ROLL)).toImage());
    Control* life = cafe->find_child(DeskItems::LAYER);
    ASSERT_NE(life, nullptr);
    ASSERT_EQ(life->children().size(), 1u);
    auto* item = qobject_cast<DeskItem*>(life->children().front());
    EXPECT_EQ(item->shown(), props["candle"]);
    EXPECT_EQ(item->position(), props["candle"]->position());
    EXPECT_TRUE(props["candle"]->has_meta(DeskItem::LIVE));
}

TEST_F(DressedDeskTest, WhatTheDeskCanNoLongerHoldGoesBackIntoTheCabinet) {
    auto look = TableSkin::load_look("neon_cafe");
    // Forty mugs out: the table can't hold them all.
    own({{"mug", 40}});
    ConfigList out;
    for (int i = 0; i < 40; ++i) out.push_back(CafeProp::key_of("mug", i));
    set(VelloranSettings::cabinet_key("neon_cafe"), ConfigRecord{{"out", out}});
    RoomDressing::dress_room(*look, cafe.get(), "table");
    auto props = shown();
    std::vector<PropKey> still_out = Cabinet::out_ids("neon_cafe");
    EXPECT_LT(still_out.size(), 40u);
    EXPECT_GT(still_out.size(), 3u);
    for (int i = 0; i < 40; ++i) {
        PropKey key = CafeProp::key_of("mug", i);
        bool out_now = std::find(still_out.begin(), still_out.end(), key) != still_out.end();
        EXPECT_EQ(props.count(key) == 1, out_now) << key;
    }
    // The next dressing finds room for all that are left: nothing more goes back.
    RoomDressing::dress_room(*look, cafe.get(), "table");
    EXPECT_EQ(Cabinet::out_ids("neon_cafe"), still_out);
}

TEST_F(DressedDeskTest, TheClassicTableStandsItsStampsOffTheFelt) {
    auto look = TableSkin::load_look("classic");
    ASSERT_EQ(look->key(), "classic");
    RoomDressing::dress_room(*look, cafe.get(), "table");
    ASSERT_TRUE(cafe->isVisible());
    auto props = shown();
    ASSERT_EQ(props.size(), 3u);
    for (const char* key : {"shield-stamp", "crown-stamp", "bolt-stamp"}) {
        ASSERT_EQ(props.count(key), 1u) << key;
        QRectF r = props[key]->rect_in_parent();
        EXPECT_NEAR(r.width(), 32, 1e-9) << key;  // 48 px at the base fit of 2/3
        EXPECT_NEAR(r.height(), 32, 1e-9) << key;
        EXPECT_TRUE(r.right() <= Desk::KEEP_OUT.left() + 0.25 || r.left() >= Desk::KEEP_OUT.right() - 0.25) << key;
    }
    // The shield keeps its first spot (120, 440) x 2/3.
    EXPECT_EQ(props["shield-stamp"]->position(), QPointF(80, 440 * 2.0 / 3));
    // The bolt moved off the felt to the right; a resize lays it again at once.
    double before = props["bolt-stamp"]->position().x();
    EXPECT_GE(before, 1030.4 - 0.25);
    cafe->set_size({1680, 720});
    EXPECT_NEAR(props["bolt-stamp"]->position().x(), (before + 16) * 1.3125 - 16, 1e-9);
}


// ---- Drag targets and lit cells ----

TEST_F(DeskTest, DragTargetsLandOnTheNearestRowPosition) {
    CafeArea area = table();
    Desk::Tops t = Desk::tops(area, BASE_PAINTING);
    auto box = thing("drag-box", {100, 100});
    struct Case {
        const char* what;
        QPointF from;
        std::vector<QRectF> others;
        std::optional<QPointF> lands;
    };
    const Case cases[] = {
        {"a free spot is its own target", {1100, 300}, {}, QPointF(1100, 300)},
        {"just into the band: out to its right edge", {1000, 300}, {}, QPointF(1030.15, 300)},
        {"just into the band from the left", {200, 300}, {}, QPointF(149.85, 300)},
        {"beside another thing", {1100, 300}, {{1150, 300, 100, 100}}, QPointF(1050.25, 300)},
        {"deep in the band, nothing within a box's reach", {600, 300}, {}, std::nullopt},
        {"off the screen's bottom: rows upward", {1100, 650}, {}, QPointF(1100, 620)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto got = Desk::target(*box, c.from, t, BASE_PAINTING, c.others);
        ASSERT_EQ(bool(got), bool(c.lands));
        if (!got) continue;
        EXPECT_NEAR(got->x(), c.lands->x(), 1e-6);
        EXPECT_NEAR(got->y(), c.lands->y(), 1e-6);
        EXPECT_TRUE(Desk::is_free(Desk::box_at(*box, *got, BASE_PAINTING), t, c.others));
    }
}

TEST_F(DeskTest, TheRowSearchFindsNoCloserFreeSpotThanItsTarget) {
    // Against a brute-force walk of whole-pixel spots near a crowded point.
    CafeArea area = table(QPolygonF({{0, 200}, {1280, 200}, {1280, 720}, {0, 720}}));
    Desk::Tops t = Desk::tops(area, BASE_PAINTING);
    auto box = thing("crowd-box", {80, 60});
    std::vector<QRectF> others{{1050, 400, 90, 70}, {1150, 380, 60, 120}, {60, 300, 100, 80}};
    for (QPointF from : {QPointF(1100, 420), QPointF(80, 320), QPointF(1000, 240)}) {
        auto got = Desk::target(*box, from, t, BASE_PAINTING, others);
        ASSERT_TRUE(got) << from.x();
        double found = std::hypot(got->x() - from.x(), got->y() - from.y());
        for (int dy = -59; dy <= 59; ++dy)
            for (int dx = -79; dx <= 79; ++dx) {
                if (std::hypot(dx, dy) >= found - 1e-6) continue;
                QRectF b = Desk::box_at(*box, from + QPointF(dx, dy), BASE_PAINTING);
                EXPECT_FALSE(Desk::is_free(b, t, others)) << from.x() << " moved by " << dx << ", " << dy;
            }
    }
}

// The controls of a narrow screen, where a base box's centre moves (x 0.75,
// y 0.7778) and the box shows at the screen's scale, or at its own size: the
// search, the drag target and the lit cells all keep clear of them, and of a
// thing already standing there as it shows.
TEST_F(DeskTest, ThingsAndLitCellsKeepClearOfTheShownScreensControls) {
    CafeArea area = table(QPolygonF({{0, 200}, {1280, 200}, {1280, 720}, {0, 720}}));
    const QSizeF narrow(960, 560);
    Desk::controls_on = [](QSizeF) { return std::vector<QRectF>{{40, 300, 60, 60}, {0, 450, 200, 110}}; };
    Desk::Tops plain = Desk::tops(area, BASE_PAINTING);
    // At most the painting's own scale there, 560 / 720.
    EXPECT_DOUBLE_EQ(Desk::tops_on(area, BASE_PAINTING, narrow).scale, 560.0 / 720);
    EXPECT_EQ(Desk::tops_on(area, BASE_PAINTING, Desk::BASE).scale, 1);
    EXPECT_EQ(Desk::tops_on(area, BASE_PAINTING, Desk::WIDEST).scale, 1);
    // Drops, the last beside a thing standing there.
    const std::vector<std::pair<QPointF, std::vector<QRectF>>> drops{
        {{120, 400}, {}}, {{20, 560}, {}}, {{140, 420}, {}}, {{110, 470}, {{60, 470, 50, 50}}}, {{0, 520}, {}}};
    for (double scale : {1.0, 0.45}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        Desk::Tops t = Desk::tops_on(area, BASE_PAINTING, narrow);
        t.scale = scale;
        ASSERT_EQ(t.controls.size(), 2u);
        // A 40 x 40 box at base (60, 380) shows about (60, 311) on the narrow screen.
        EXPECT_FALSE(Desk::is_free({60, 380, 40, 40}, t, {}));
        EXPECT_TRUE(Desk::is_free({60, 380, 40, 40}, plain, {}));
        EXPECT_TRUE(Desk::is_free({150, 380, 40, 40}, t, {}));
        // The row search agrees with the full test: no whole-pixel spot nearer
        // than its target is free.
        auto box = thing("narrow-box", {60, 50});
        for (const auto& [from, standing] : drops) {
            auto got = Desk::target(*box, from, t, BASE_PAINTING, standing);
            ASSERT_TRUE(got) << from.x() << ", " << from.y();
            EXPECT_TRUE(Desk::is_free(Desk::box_at(*box, *got, BASE_PAINTING), t, standing));
            double found = std::hypot(got->x() - from.x(), got->y() - from.y());
            for (int dy = -49; dy <= 49; ++dy)
                for (int dx = -59; dx <= 59; ++dx) {
                    if (std::hypot(dx, dy) >= found - 1e-6) continue;
                    QRectF b = Desk::box_at(*box, from + QPointF(dx, dy), BASE_PAINTING);
                    EXPECT_FALSE(Desk::is_free(b, t, standing))
                        << from.x() << ", " << from.y() << " moved by " << dx << ", " << dy;
                }
            // As shown, it lies whole on the screen, clear of the controls and the thing standing there.
            QRectF shown = Desk::item_on(Desk::at_scale(Desk::box_at(*box, *got, BASE_PAINTING), scale), narrow);
            EXPECT_TRUE(QRectF(QPointF(0, 0), narrow).contains(shown.adjusted(0.3, 0.3, -0.3, -0.3)))
                << from.x() << ", " << from.y();
            for (QRectF other : t.controls) EXPECT_FALSE(Desk::overlap(shown.adjusted(0.3, 0.3, -0.3, -0.3), other));
            for (QRectF other : standing)
                EXPECT_FALSE(Desk::overlap(shown.adjusted(0.3, 0.3, -0.3, -0.3),
                                           Desk::item_on(Desk::at_scale(other, scale), narrow)));
        }
        // No lit cell, drawn on the narrow screen, meets a control.
        auto lit = DeskPanel::find_lit(t);
        ASSERT_FALSE(lit.empty());
        for (const QRectF& cell : lit)
            for (const QRectF& c : t.controls) EXPECT_FALSE(Desk::overlap(Desk::space_on(cell, narrow), c)) << cell.x();
        EXPECT_GT(DeskPanel::find_lit(plain).size(), lit.size());
    }
    Desk::controls_on = nullptr;
}

// A desk too crowded for its controls: what has room beside them keeps it,
// whatever its size; what has none stays out, where they hide least of it.
TEST_F(DeskTest, ACrowdedDeskKeepsEveryThingAndHidesAsLittleAsItCan) {
    // Room on the left: only a strip of the table top 100 px high is clear.
    CafeArea area = table(QPolygonF({{0, 300}, {1280, 300}, {1280, 720}, {0, 720}}));
    Desk::controls_on = [](QSizeF screen) {
        return std::vector<QRectF>{{0, 400, 250, screen.height() - 400}, {1030, 0, 250, screen.height()}};
    };
    Desk::Tops t = Desk::tops_on(area, BASE_PAINTING, Desk::BASE);
    auto big = thing("crowd-big", {150, 150}, {20, 320});
    auto small = thing("crowd-small", {60, 60}, {40, 560});
    Desk::Stands stands = Desk::arrange({big, small}, {}, t, BASE_PAINTING);
    ASSERT_EQ(stands.size(), 2u);
    QRectF small_box = Desk::box_at(*small, stands[small.get()], BASE_PAINTING);
    QRectF big_box = Desk::box_at(*big, stands[big.get()], BASE_PAINTING);
    EXPECT_TRUE(Desk::is_free(small_box, t, {}));
    EXPECT_FALSE(Desk::overlap(small_box, big_box));
    // The big one shows 100 of its 150 rows above the controls at best.
    double hidden = 0;
    for (const QRectF& c : t.controls) {
        QRectF both = big_box.intersected(c);
        hidden += both.width() * both.height();
    }
    EXPECT_LE(hidden, 150 * 50 + 1);
    // Controls lying on one another hide each pixel once.
    EXPECT_DOUBLE_EQ(Desk::covered_area({0, 0, 10, 10}, {{0, 0, 6, 10}, {4, 0, 6, 10}, {-5, -5, 8, 8}}), 100);
    EXPECT_DOUBLE_EQ(Desk::covered_area({0, 0, 10, 10}, {{2, 2, 2, 2}, {3, 3, 2, 2}, {20, 20, 5, 5}}), 7);
    Desk::controls_on = nullptr;
}

// The nearest free spot by asking is_free at every step of every ring, in
// the ring's order: what the desk's search must find, however it gets there.
std::optional<QPointF> every_ring(const CafeProp& prop, QPointF from, const Desk::Tops& tops, QSizeF painted,
                                  const std::vector<QRectF>& others) {
    QRectF at_from = Desk::box_at(prop, from, painted);
    for (int r = 1; r <= Desk::MOST_RINGS; ++r)
        for (int i = -r; i < r; ++i) {
            const QPointF tries[4] = {{double(i), double(-r)}, {double(r), double(i)}, {double(-i), double(r)},
                                      {double(-r), double(-i)}};
            for (QPointF t : tries)
                if (Desk::is_free(at_from.translated(t.x() * Desk::SEARCH_STEP, t.y() * Desk::SEARCH_STEP), tops, others))
                    return from + t * Desk::SEARCH_STEP;
        }
    return std::nullopt;
}

// The table's controls as the program gives them to the desk, with seats of a height.
std::vector<QRectF> table_controls(QSizeF screen, double seat) {
    std::vector<QRectF> room = TableScreen::control_room(screen, seat);
    for (const QRectF& arrow : Walk::arrow_room(screen)) room.push_back(arrow);
    return room;
}

// The neon desk's starters at each scale the search tries, on the bare
// base, at 1280x720 and 960x560 with three- and four-line seats, alone and
// beside a thing already standing, from spots all over the screen: the
// search finds the very spot (or none) that asking every ring finds.
TEST_F(DeskTest, TheSearchFindsWhatAskingEveryRingFinds) {
    auto look = TableSkin::load_look("neon_cafe");
    const CafeArea* area = look->area("table");
    ASSERT_TRUE(area);
    const QSizeF painted = area->texture(look->background).size();
    auto things = Desk::things(area, "neon_cafe");
    ASSERT_GE(things.size(), 4u);
    struct Case {
        QSizeF screen;
        double seat;
        std::vector<double> scales;
    };
    const Case cases[] = {
        {QSizeF(), 0, {1}},
        {QSizeF(1280, 720), 0, {1, 0.9}},
        {QSizeF(1280, 720), 166.6, {1, 0.9}},
        {QSizeF(960, 560), 0, {0.778, 0.578, 0.428, 0.35}},
        {QSizeF(960, 560), 166.6, {0.778, 0.428}},
    };
    int found = 0, none = 0;
    for (const Case& c : cases)
        for (double scale : c.scales) {
            Desk::Tops tops = Desk::tops(*area, painted);
            tops.screen = c.screen;
            tops.scale = scale;
            if (!c.screen.isEmpty()) tops.controls = table_controls(c.screen, c.seat);
            const QRectF standing = Desk::box_at(*things.front(), Desk::first_spot(*things.front(), painted), painted);
            for (const std::vector<QRectF>& others : {std::vector<QRectF>{}, std::vector<QRectF>{standing}})
                for (const auto& prop : things) {
                    std::vector<QPointF> spots{Desk::first_spot(*prop, painted), {-30.5, 700}, {1250, -20}};
                    for (double x = 10; x < 1280; x += 181)
                        for (double y = 7; y < 720; y += 137) spots.emplace_back(x + 0.25 * scale, y);
                    for (QPointF from : spots) {
                        SCOPED_TRACE(prop->prop_id + " from " + std::to_string(from.x()) + "," + std::to_string(from.y()) +
                                     " on " + std::to_string(c.screen.width()) + " seats " + std::to_string(c.seat) +
                                     " scale " + std::to_string(scale) + " others " + std::to_string(others.size()));
                        auto want = every_ring(*prop, from, tops, painted, others);
                        auto got = Desk::nearest_free(*prop, from, tops, painted, others);
                        ASSERT_EQ(got.has_value(), want.has_value());
                        if (want) { EXPECT_EQ(*got, *want); }
                        ++(want ? found : none);
                    }
                }
        }
    // Both kinds of answer were asked for.
    EXPECT_GT(found, 0);
    EXPECT_GT(none, 0);
}

// A prediction game's seats grow a line and shrink back from hand to hand:
// each height's arrangement is worked out once and kept, and a kept one is
// the arrangement worked out afresh.
TEST_F(DeskTest, AnArrangementIsWorkedOutOncePerSeatHeight) {
    auto look = TableSkin::load_look("neon_cafe");
    const CafeArea* area = look->area("table");
    ASSERT_TRUE(area);
    const QSizeF painted = area->texture(look->background).size();
    double seat = 0;
    Desk::controls_on = [&seat](QSizeF screen) { return table_controls(screen, seat); };
    for (QSizeF screen : {QSizeF(960, 560), QSizeF(1280, 720)}) {
        SCOPED_TRACE(screen.width());
        std::map<double, std::pair<Desk::Stands, double>> fresh;
        for (double h : {0.0, 166.6, 180.0}) {
            seat = h;
            Desk::forget_arrangements();
            fresh[h] = {Desk::arranged(area, "neon_cafe", painted, screen),
                        Desk::scale_for(area, "neon_cafe", painted, screen)};
            ASSERT_FALSE(fresh[h].first.empty());
        }
        Desk::forget_arrangements();
        const int before = Desk::arrangements_made();
        for (double h : {0.0, 166.6, 0.0, 166.6, 180.0, 0.0, 180.0, 166.6}) {
            seat = h;
            EXPECT_EQ(Desk::arranged(area, "neon_cafe", painted, screen), fresh[h].first) << h;
            EXPECT_EQ(Desk::scale_for(area, "neon_cafe", painted, screen), fresh[h].second) << h;
        }
        EXPECT_EQ(Desk::arrangements_made() - before, 3);
    }
    Desk::controls_on = nullptr;
}

TEST_F(DeskTest, LitCellsFollowTheTableTopAroundTheBand) {
    // A table top reaching past the screen's right edge.
    CafeArea area = table(QPolygonF({{0, 0}, {1400, 0}, {1400, 720}, {0, 720}}));
    auto lit = DeskPanel::find_lit(Desk::tops(area, BASE_PAINTING));
    ASSERT_EQ(lit.size(), 240u);  // two runs in each of the 120 rows
    EXPECT_EQ(lit[0], QRectF(0, 0, 252, 6));
    EXPECT_EQ(lit[1], QRectF(1032, 0, 248, 6));  // runs to the base's right edge
    EXPECT_EQ(lit.back(), QRectF(1032, 714, 248, 6));
    EXPECT_TRUE(Desk::point_is_free({249.5, 10}, Desk::tops(area, BASE_PAINTING)));
    EXPECT_FALSE(Desk::point_is_free({249.6, 10}, Desk::tops(area, BASE_PAINTING)));
    EXPECT_TRUE(Desk::point_is_free({1030.4, 10}, Desk::tops(area, BASE_PAINTING)));
}

TEST_F(DeskTest, SpotsAreRememberedWholeAndTheDeskCanBeArranged) {
    Desk::remember("neon_cafe", "mug", {1100, 400});
    Desk::remember("neon_cafe", "dice#2", {1200, 500});
    auto spots = Desk::saved("neon_cafe");
    EXPECT_EQ(spots.size(), 2u);
    EXPECT_EQ(spots["mug"], QPointF(1100, 400));
    EXPECT_TRUE(Desk::can_arrange(*TableSkin::load_look("neon_cafe")));
    EXPECT_TRUE(Desk::can_arrange(*TableSkin::load_look("classic")));
    // Nothing out: the neon table has nothing to arrange.
    set(VelloranSettings::cabinet_key("neon_cafe"), ConfigRecord{{"out", ConfigList{}}});
    EXPECT_FALSE(Desk::can_arrange(*TableSkin::load_look("neon_cafe")));
    TableSkin roomless;
    EXPECT_FALSE(Desk::can_arrange(roomless));
}

// ---- Cabinet ----

TEST_F(DeskTest, TheCabinetOffersWaitingKindsInItsOrder) {
    auto neon = TableSkin::load_look("neon_cafe");
    own({{"candle", 2}, {"rubber-duck", 1}, {"mug", 2}, {"game-stack", 2}});
    auto ids = [&] {
        std::vector<std::string> out;
        for (const auto& p : Cabinet::waiting(*neon)) out.push_back(p->key());
        return out;
    };
    // The second mug and stack wait; the starters stand out.
    EXPECT_EQ(ids(), (std::vector<std::string>{"mug#2", "boxes#2", "candle", "rubber-duck"}));
    EXPECT_EQ(Cabinet::waiting_count(*neon, "candle"), 2);
    EXPECT_EQ(Cabinet::waiting_count(*neon, "boxes"), 1);
    Cabinet::take_out("neon_cafe", "candle");
    EXPECT_EQ(Cabinet::waiting_count(*neon, "candle"), 1);
    EXPECT_EQ(ids(), (std::vector<std::string>{"mug#2", "boxes#2", "candle#2", "rubber-duck"}));
    // The kind that last went back comes last; a kind with a copy already
    // waiting keeps its place.
    Cabinet::put_away("neon_cafe", "dice");
    EXPECT_EQ(ids().back(), "dice");
    Cabinet::put_away("neon_cafe", "candle");
    EXPECT_EQ(ids(), (std::vector<std::string>{"mug#2", "boxes#2", "candle", "rubber-duck", "dice"}));
    EXPECT_EQ(Cabinet::prop_of(*neon, "game-stack")->prop_id, "boxes");
    EXPECT_EQ(Cabinet::prop_of(*neon, "candle")->prop_id, "candle");
    EXPECT_EQ(Cabinet::prop_of(*neon, "vad-bobblehead"), nullptr);  // no picture yet
}

TEST_F(DeskTest, TheClassicDeskHoldsThreeStamps) {
    own({{"star-stamp", 1}});
    EXPECT_FALSE(Cabinet::has_room("classic"));
    EXPECT_TRUE(Cabinet::has_room("neon_cafe"));
    auto waiting = Cabinet::waiting(*TableSkin::load_look("classic"));
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0]->prop_id, "star-stamp");
    Cabinet::put_away("classic", "bolt-stamp");
    EXPECT_TRUE(Cabinet::has_room("classic"));
}

// ---- Live items, effects and chips ----

TEST_F(DeskTest, SoundsStartSoTheirKeyMomentFallsOnTime) {
    struct Case {
        double time, into, speed, starts, skip;
    };
    for (const Case& c : {Case{0, 0, 0.8, 0, 0}, Case{0, 0.115, 0.8, 0, 0.115}, Case{0.84, 1.05, 0.8, 0, 0},
                          Case{0.84, 1.05, 0.45, 0.3675, 0}, Case{0.84, 1.05, 1.6, 0, 0.525},
                          Case{0.86, 0, 1.6, 0.86, 0}}) {
        auto [starts, skip] = DeskEffect::start_of(c.time, c.into, c.speed);
        EXPECT_NEAR(starts, c.starts, 1e-9) << c.time << " " << c.into << " " << c.speed;
        EXPECT_NEAR(skip, c.skip, 1e-9) << c.time << " " << c.into << " " << c.speed;
    }
}

TEST_F(DeskTest, ItemsKeepOneValuePerCopyAndPreviewsKeepNothing) {
    auto neon = TableSkin::load_look("neon_cafe");
    set(VelloranSettings::desk_items_key("neon_cafe"), ConfigRecord{{"little-lamp", "true"}});
    PictureBox first, second;
    auto lamp2 = DeskItems::prop_of("little-lamp#2");
    second.set_meta(RoomDressing::PROP, QVariant::fromValue(lamp2));
    DeskItem a("little-lamp"), b("little-lamp"), preview("little-lamp");
    a.setup(&first, neon.get());
    b.setup(&second, neon.get());
    preview.setup(&first, neon.get());
    preview.keep_key = "shop";
    EXPECT_EQ(a.entry_name(), "little-lamp");
    EXPECT_EQ(b.entry_name(), "little-lamp#2");
    EXPECT_FALSE(a.kept("little-lamp", false).as_flag());  // a text is not a flag
    b.keep("little-lamp", true);
    preview.keep("little-lamp", true);
    EXPECT_FALSE(a.kept("little-lamp", false).as_flag());
    EXPECT_TRUE(b.kept("little-lamp", false).as_flag());
    a.keep("little-lamp", true);
    EXPECT_FALSE(preview.kept("little-lamp", false).as_flag());
    // With motion off a press is refused and nothing sounds.
    Motion::enabled = false;
    EXPECT_FALSE(a.press({1, 1}));
    Motion::enabled = true;
    a.sound_at(0, "desk_lamp_on", 0.115);
    a.sound_at(0.5, "later");
    EXPECT_EQ(a.fired, std::vector<std::string>{"desk_lamp_on"});
}

TEST_F(DeskTest, GlowsAreCachedAndFadeFromTheMiddle) {
    QImage g = DeskItem::glow_texture({20, 10}, 0.8, QColor(255, 200, 100));
    EXPECT_EQ(g.size(), QSize(20, 10));
    EXPECT_EQ(g.cacheKey(), DeskItem::glow_texture({20, 10}, 0.8, QColor(255, 200, 100)).cacheKey());
    EXPECT_GT(qAlpha(g.pixel(10, 5)), qAlpha(g.pixel(16, 5)));
    EXPECT_EQ(qAlpha(g.pixel(0, 0)), 0);
    std::unique_ptr<PictureBox> picture(DeskItem::glow({20, 10}, 0.8, QColor(255, 200, 100)));
    EXPECT_EQ(picture->size(), QSizeF(40, 20));
}

TEST_F(DeskTest, ChipStacksPayOutLargestFirst) {
    struct Case {
        int count;
        std::vector<int> chips;
        int art_height;
    };
    for (const Case& c : {Case{0, {}, 5}, Case{-3, {}, 5}, Case{4, {1, 1, 1, 1}, 13}, Case{5, {5}, 7},
                          Case{7, {5, 1, 1}, 11}, Case{24, {5, 5, 5, 5, 1, 1, 1, 1}, 21}, Case{25, {25}, 7},
                          Case{30, {25, 5}, 9}, Case{149, {125, 5, 5, 5, 5, 1, 1, 1, 1}, 23}}) {
        EXPECT_EQ(PokerChips::chips(c.count), c.chips) << c.count;
        EXPECT_EQ(PokerChips::stack_height(c.count, 1), c.art_height) << c.count;
        // The picture carries its 1-pixel edge around the art.
        QImage stack = PokerChips::picture(c.count, 3);
        EXPECT_EQ(stack.size(), QSize(33, c.art_height * 3)) << c.count;
    }
    // A dark chip at the bottom from 125 up.
    QImage big = PokerChips::picture(125, 1);
    QColor bottom(big.pixel(4, big.height() - 2)), dark = darkened(QColor(0x3a, 0x34, 0x40), 0.28);
    EXPECT_NEAR(bottom.red(), dark.red(), 1);
    EXPECT_NEAR(bottom.blue(), dark.blue(), 1);
    // Nothing drawn for no chips.
    QImage none = PokerChips::picture(0, 1);
    for (int y = 0; y < none.height(); ++y)
        for (int x = 0; x < none.width(); ++x) EXPECT_EQ(qAlpha(none.pixel(x, y)), 0);
    auto look = TableSkin::made_in_code();
    EXPECT_EQ(PokerChips::make(1, 3, *look), nullptr);
    std::unique_ptr<Control> one(PokerChips::make(1, 3, *look, true));
    ASSERT_TRUE(one);
    EXPECT_EQ(qobject_cast<TextLabel*>(one->find_child("Number"))->text(), "1");
    PokerChips::show_count(one.get(), 0, 3);
    EXPECT_FALSE(one->find_child("Number")->isVisibleTo(one.get()));
    EXPECT_FALSE(one->find_child("Glow")->isVisibleTo(one.get()));
}

TEST_F(DeskTest, TheWoodenCabinetIsDrawnFromFixedSeeds) {
    QSize art(260, 148);
    QImage body = CabinetView::body_art(art), frame = CabinetView::frame_art(art);
    EXPECT_EQ(body, CabinetView::body_art(art));
    EXPECT_EQ(body.size(), art);
    EXPECT_EQ(QColor(frame.pixel(0, 50)), CabinetView::WOOD_EDGE);
    EXPECT_EQ(QColor(frame.pixel(art.width() - 7, 60)), CabinetView::RECESS);  // the handle's groove
    EXPECT_EQ(qAlpha(frame.pixel(100, 60)), 0);  // the shelves show through
    // A wide drawer keeps its plate and knob at its own middle.
    QImage drawer = CabinetView::drawer_art({60, 40}, 1);
    EXPECT_EQ(QColor(drawer.pixel(30 - 9, 11)), CabinetView::LABEL_PAPER);
    EXPECT_EQ(QColor(drawer.pixel(30 - 2, 24)), CabinetView::BRASS_LIGHT);
    EXPECT_NE(CabinetView::drawer_art({60, 40}, 0), drawer);  // each face its own grain
    QImage cubby = CabinetView::cubby_art({44, 40});
    EXPECT_EQ(QColor(cubby.pixel(10, 40 - 5)), CabinetView::WOOD_LIGHT);  // the shelf board
}

}  // namespace
}  // namespace velloran
