/*
 * Dresses a CafePicture from a hand-made TableSkin and checks what comes out: the painting, life,
 * dimming and props, and where the props land at several screen sizes. The fixture puts a FakeDesk
 * in place of the real desk, so a test fills in the skin and the desk's answers, calls dress_room,
 * then reads the picture and the log of calls. The desk and Motion::enabled are static, so they
 * are set before each fixture test and put back after it. Where lives must run, the picture hangs
 * in a SceneTree whose clock is stepped by hand. Two tests do without the fixture: one runs the
 * packaged looks, the other checks the CafeFit arithmetic by itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QGraphicsScene>
#include <QPainter>

#include "kit/image_hash.h"
#include "kit/services/motion.h"
#include "kit/look/room_dressing.h"
#include "kit/look/table_skin.h"
#include "platform/controls.h"
#include "platform/scene_tree.h"

namespace velloran {
namespace {

// A prop that draws its picture in code, so no packaged file is needed.
class DrawnProp : public CafeProp {
public:
    // An empty size makes texture() return a null image, which is how a test gets a prop without a
    // picture.
    QSize picture_size{100, 100};
    QImage texture() const override {
        if (picture_size.isEmpty()) return {};
        QImage img(picture_size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::red);
        return img;
    }
};

// For a movable prop the position given here is not where it shows: its spot comes from the desk's
// stands, and without one it isn't shown at all.
std::shared_ptr<DrawnProp> prop(const std::string& id, QPointF at, int layer, bool movable = false,
                                QSize size = {100, 100}, double scale = 1.0) {
    auto p = std::make_shared<DrawnProp>();
    p->prop_id = id;
    p->position = at;
    p->layer = layer;
    p->movable = movable;
    p->picture_size = size;
    p->scale = scale;
    // A life on each prop lets a test see whether dressing passed it on or blanked it.
    p->life = "twinkle";
    return p;
}

QImage painting(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(40, 30, 60));
    return img;
}

// Records what the dressing asks of the desk and answers from its own lists.
class FakeDesk : public DeskServices {
public:
    // Calls in the order they came. is_out and put_away are left out of it, so the expected lists
    // don't name them.
    std::vector<std::string> calls;
    // Keyed by the prop's address, so a test must use the very object the skin or extra holds, not
    // an equal one. A prop missing here has no spot.
    DeskStands stands;
    std::set<PropKey> out;
    std::vector<PropKey> put_away_keys;
    // Props out in the area beyond the ones the area lists itself.
    std::vector<std::shared_ptr<CafeProp>> extra;

    void finish_all(Control*) override { calls.push_back("finish_all"); }
    void clear_items(Control*) override { calls.push_back("clear_items"); }
    std::vector<std::shared_ptr<CafeProp>> out_in(const CafeArea*, const std::string&) override {
        calls.push_back("out_in");
        return extra;
    }
    DeskStands arranged(const CafeArea*, const std::string&, QSizeF) override {
        calls.push_back("arranged");
        return stands;
    }
    bool is_out(const std::string&, const PropKey& key) override { return out.count(key) > 0; }
    void put_away(const std::string&, const PropKey& key) override { put_away_keys.push_back(key); }
    void dress_thing(PictureBox*, const CafeProp& prop, const std::string&) override {
        calls.push_back("dress_thing " + prop.key());
    }
    void dress_items(Control*, const TableSkin&) override { calls.push_back("dress_items"); }
    void place_items(Control*) override { calls.push_back("place_items"); }
};

class RoomDressingTest : public ::testing::Test {
protected:
    // Shared with RoomDressing, so a test can go on changing the answers after SetUp has handed
    // the desk over.
    std::shared_ptr<FakeDesk> fake = std::make_shared<FakeDesk>();
    TableSkin look;
    std::unique_ptr<CafePicture> cafe = std::make_unique<CafePicture>();

    void SetUp() override {
        Motion::enabled = true;
        RoomDressing::use_desk(fake);
        // Smaller than the areas' 1920 x 1080, so painted() tells whether the background or an
        // area's own picture is showing.
        look.background = painting(640, 360);
        look.background_life = "drift";
        CafeArea table;
        table.area_name = "table";
        table.picture = painting(1920, 1080);
        table.life = "rain";
        table.dim = 0.25;
        // The lower half of the painting. "desk_only" gets the same surface and no props, while
        // "bare" has neither, and that difference decides whether a props layer is made.
        table.surface = QPolygonF({{0, 540}, {1920, 540}, {1920, 1080}, {0, 1080}});
        // The layers are listed as 2, 0, 1 on purpose: a result in the order 0, 1, 2 then proves
        // that the props were sorted.
        table.props = {prop("sign", {500, 100}, 2), prop("cup", {600, 700}, 0), prop("teacup", {1600, 600}, 1, true)};
        // The area is copied but its props are shared pointers, so the skin's props keep the same
        // addresses.
        look.areas.push_back(table);
        CafeArea bare;
        bare.area_name = "bare";
        bare.picture = painting(1920, 1080);
        look.areas.push_back(bare);
        CafeArea desk_only;
        desk_only.area_name = "desk_only";
        desk_only.picture = painting(1920, 1080);
        desk_only.surface = table.surface;
        look.areas.push_back(desk_only);
        // The base screen, on which a 1920 x 1080 painting fits at exactly 2/3.
        cafe->set_size({1280, 720});
    }
    void TearDown() override {
        cafe.reset();
        RoomDressing::use_desk(nullptr);
        // Some tests switch motion off, and a failed ASSERT leaves a test early. Without this the
        // next test would start with motion off.
        Motion::enabled = true;
    }

    // Goes by child order, which is the layer order. A missing layer and an empty one both give an
    // empty list, so tests that care about the difference ask props_layer themselves.
    std::vector<std::string> shown_ids() const {
        std::vector<std::string> ids;
        if (Control* layer = RoomDressing::props_layer(cafe.get()))
            for (Control* c : layer->children()) ids.push_back(RoomDressing::prop_on(c)->prop_id);
        return ids;
    }
    // Needs a props layer to be there, so call it only after dressing an area that has one.
    Control* picture_of(const std::string& id) const {
        for (Control* c : RoomDressing::props_layer(cafe.get())->children())
            if (RoomDressing::prop_on(c)->prop_id == id) return c;
        return nullptr;
    }
};

TEST_F(RoomDressingTest, ShowsTheAreaDimmedWithItsPropsInLayerOrder) {
    RoomDressing::dress_room(look, cafe.get(), "table");
    EXPECT_EQ(cafe->meta(RoomDressing::AREA).toString(), "table");
    EXPECT_TRUE(cafe->is_in_group(RoomDressing::CAFES));
    EXPECT_TRUE(cafe->isVisible());
    EXPECT_EQ(cafe->painted(), QSizeF(1920, 1080));
    EXPECT_EQ(cafe->life(), "rain");
    // A dim of 0.25 leaves 1 - 0.25 = 0.75 of the light. The tolerance has room for an 8-bit
    // channel, where 0.75 becomes 191/255, about 0.749.
    EXPECT_NEAR(cafe->modulate().redF(), 0.75, 0.003);
    EXPECT_NEAR(cafe->modulate().blueF(), 0.75, 0.003);
    // The movable mug has no spot and isn't out: neither shown nor put away.
    EXPECT_EQ(shown_ids(), (std::vector<std::string>{"cup", "sign"}));
    EXPECT_TRUE(fake->put_away_keys.empty());
    Control* sign = picture_of("sign");
    EXPECT_EQ(sign->meta(RoomDressing::LIFE).toString(), "twinkle");
    EXPECT_EQ(sign->pointer_filter(), PointerFilter::IGNORE);
    // The old items are finished and cleared before anything new is made. The desk is asked twice
    // where things stand: before the props are dressed, and again afterwards when they are laid
    // out.
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"finish_all", "clear_items", "arranged", "out_in",
                                                     "dress_thing cup", "dress_thing sign", "arranged",
                                                     "place_items", "dress_items"}));

    // An empty name means the picture's own mark.
    fake->calls.clear();
    RoomDressing::dress_room(look, cafe.get());
    EXPECT_EQ(cafe->meta(RoomDressing::AREA).toString(), "table");
    EXPECT_EQ(shown_ids().size(), 2u);
    // Dressing again replaces the pictures instead of adding to them: still two, not four.
    EXPECT_EQ(RoomDressing::props_layer(cafe.get())->children().size(), 2u);
}

TEST_F(RoomDressingTest, PaintedPropsAreLaidByCoverFitAndDeskPropsByTheirSpots) {
    // The teacup, the one movable prop in the "table" area.
    auto& mug = look.areas[0].props[2];
    fake->stands[mug.get()] = QPointF(1000, 400);
    RoomDressing::dress_room(look, cafe.get(), "table");
    // ASSERT, because the lines below use the pictures without checking for null.
    ASSERT_EQ(shown_ids(), (std::vector<std::string>{"cup", "teacup", "sign"}));
    // 1920 x 1080 on 1280 x 720: fit 2/3, no offset.
    Control* cup = picture_of("cup");
    // The cup is painted at (600, 700) and is 100 wide: times 2/3 that gives 400, 466.67 and
    // 66.67.
    EXPECT_NEAR(cup->position().x(), 400, 1e-9);
    EXPECT_NEAR(cup->position().y(), 466.6666667, 1e-6);
    EXPECT_NEAR(cup->size().width(), 66.6666667, 1e-6);
    Control* mugs = picture_of("teacup");
    EXPECT_EQ(mugs->position(), QPointF(1000, 400));  // on the base screen the spot is the corner
    EXPECT_NEAR(mugs->size().width(), 66.6666667, 1e-6);

    // A wider screen: the painted prop follows the cover fit, the desk prop
    // keeps its size and only its box's centre is stretched.
    cafe->set_size({1680, 720});
    // The width decides, as 0.875 is more than 720/1080. The painting is then 945 high, so 225
    // hangs over and its top lies at -112.5, which puts the cup at -112.5 + 612.5 = 500.
    double fit = 1680.0 / 1920;
    EXPECT_NEAR(cup->position().x(), 600 * fit, 1e-9);
    EXPECT_NEAR(cup->position().y(), (720 - 1080 * fit) / 2 + 700 * fit, 1e-9);
    EXPECT_NEAR(cup->size().width(), 100 * fit, 1e-9);
    // Half of the drawn width, 100 * 2/3, is added to the corner to get the centre, 1033.33. The
    // stretch is 1680/1280 = 1.3125, so the centre moves to 1356.25 and the corner to 1322.92. The
    // height is still 720, so y stays.
    double centre = 1000 + 100 / 3.0;
    EXPECT_NEAR(mugs->position().x(), centre * 1.3125 - 100 / 3.0, 1e-9);
    EXPECT_NEAR(mugs->position().y(), 400, 1e-9);
    EXPECT_NEAR(mugs->size().width(), 66.6666667, 1e-6);
}

TEST_F(RoomDressingTest, AnOutPropWithoutASpotGoesBackIntoTheCabinet) {
    // The desk calls both props out, but only the candle gets a spot below, so only the teacup is
    // put away.
    fake->out = {"teacup", "candle"};
    auto candle = prop("candle", {10, 10}, 1, true);
    // The area doesn't list the candle: it reaches the picture through out_in alone, and is still
    // sorted in by its layer between cup and sign.
    fake->extra = {candle};
    fake->stands[candle.get()] = QPointF(20, 500);
    RoomDressing::dress_room(look, cafe.get(), "table");
    EXPECT_EQ(fake->put_away_keys, (std::vector<PropKey>{"teacup"}));
    EXPECT_EQ(shown_ids(), (std::vector<std::string>{"cup", "candle", "sign"}));
}

TEST_F(RoomDressingTest, PropsLayerOnlyWhereThereIsSomethingToHold) {
    RoomDressing::dress_room(look, cafe.get(), "desk_only");
    ASSERT_NE(RoomDressing::props_layer(cafe.get()), nullptr);  // the desk items need it
    EXPECT_TRUE(RoomDressing::props_layer(cafe.get())->children().empty());
    // Follows an area that had a layer, so this also checks that the old layer is taken away.
    RoomDressing::dress_room(look, cafe.get(), "bare");
    EXPECT_EQ(RoomDressing::props_layer(cafe.get()), nullptr);
    // A prop without a picture is skipped.
    look.areas[1].props = {prop("ghost", {0, 0}, 0, false, QSize())};
    RoomDressing::dress_room(look, cafe.get(), "bare");
    // Listing a prop is enough for a layer to be made, even when the prop's null picture leaves
    // that layer empty.
    ASSERT_NE(RoomDressing::props_layer(cafe.get()), nullptr);
    EXPECT_TRUE(RoomDressing::props_layer(cafe.get())->children().empty());
}

TEST_F(RoomDressingTest, UnknownAreasShowTheBackgroundAndNothingShowsNothing) {
    RoomDressing::dress_room(look, cafe.get(), "cellar");
    EXPECT_TRUE(cafe->isVisible());
    EXPECT_EQ(cafe->painted(), QSizeF(640, 360));
    EXPECT_EQ(cafe->life(), "drift");
    // White multiplies every colour by one, so the background is shown undimmed.
    EXPECT_EQ(cafe->modulate(), QColor(Qt::white));
    EXPECT_EQ(RoomDressing::props_layer(cafe.get()), nullptr);

    // A cropped area without a picture of its own shows the crop of the background.
    CafeArea cut;
    cut.area_name = "cut";
    // Lies within the 640 x 360 background. painted() must then give the crop's own 320 x 180, not
    // the size of the whole background.
    cut.crop = QRectF(100, 50, 320, 180);
    cut.props = {prop("cup", {10, 10}, 0)};
    look.areas.push_back(cut);
    RoomDressing::dress_room(look, cafe.get(), "cut");
    EXPECT_EQ(cafe->painted(), QSizeF(320, 180));
    EXPECT_EQ(cafe->life(), "drift");  // no life and no picture of its own
    EXPECT_EQ(shown_ids(), std::vector<std::string>{"cup"});

    // Now the area has neither a picture nor a background to crop. The picture is hidden and the
    // layer goes, even though the area still lists a prop.
    look.background = QImage();
    RoomDressing::dress_room(look, cafe.get(), "cut");
    EXPECT_FALSE(cafe->isVisible());
    EXPECT_EQ(RoomDressing::props_layer(cafe.get()), nullptr);
}

TEST_F(RoomDressingTest, ASharedPictureStaysHiddenButItsPropsAreLaid) {
    // Set before the first dressing, as dress_room would otherwise make the picture visible.
    cafe->set_meta(RoomDressing::SHARED, true);
    // Repeated, since a later round must neither show the picture nor pile up more props.
    for (int i = 0; i < 3; ++i) {
        RoomDressing::dress_room(look, cafe.get(), "table");
        EXPECT_FALSE(cafe->isVisible());
        EXPECT_EQ(shown_ids().size(), 2u);
    }
    EXPECT_NEAR(picture_of("cup")->position().x(), 400, 1e-9);
}

TEST_F(RoomDressingTest, MotionOffDressesWithoutAnimations) {
    RoomDressing::dress_room(look, cafe.get(), "table");
    Motion::enabled = false;
    RoomDressing::dress_room(look, cafe.get());
    // Motion off takes away the life, not the painting or the props.
    EXPECT_EQ(cafe->life(), "");
    EXPECT_TRUE(cafe->isVisible());
    ASSERT_EQ(shown_ids().size(), 2u);
    EXPECT_EQ(picture_of("sign")->meta(RoomDressing::LIFE).toString(), "");
    Motion::enabled = true;
    RoomDressing::dress_room(look, cafe.get());
    // The skin kept "rain" all along; only the picture's own life was blanked, so another dressing
    // brings it back.
    EXPECT_EQ(cafe->life(), "rain");
}

TEST_F(RoomDressingTest, ResizingLaysThePropsAgainOnceHooked) {
    RoomDressing::dress_room(look, cafe.get(), "table");
    // A second dressing, so that a hook added each time would show up as two layings.
    RoomDressing::dress_room(look, cafe.get(), "table");
    fake->calls.clear();
    // The laying happens inside set_size: the log is read right after it, with no clock step
    // between.
    cafe->set_size({960, 560});
    // One hook however often the look dresses the picture: one lay per resize.
    EXPECT_EQ(std::count(fake->calls.begin(), fake->calls.end(), "arranged"), 1);
    // Here the height decides: 560/1080 = 0.5185 against 0.5. The painting is 995.56 wide, so its
    // left edge lies at -17.78 and the cup at -17.78 + 311.11 = 293.33.
    double fit = std::max(960.0 / 1920, 560.0 / 1080);
    EXPECT_NEAR(picture_of("cup")->position().x(), (960 - 1920 * fit) / 2 + 600 * fit, 1e-9);
}

TEST_F(RoomDressingTest, LivesRunOnTheMotionClockOnlyWhileTheLookMoves) {
    SceneTree tree;
    // The tree works with a plain pointer while cafe goes on owning the picture, so the helpers
    // and TearDown still find it there.
    CafePicture* shown = cafe.release();
    tree.root()->add_child(shown);
    cafe.reset(shown);
    auto sign = prop("neon", {300, 100}, 3);
    sign->life = "neon_flicker";
    look.areas[0].props.push_back(sign);
    look.areas[0].life = "lamp_window";
    ResourceValue params = ResourceValue::record("Life");
    // Left, top, width and height, in that order, as life_window() gives them back below.
    params.set("window_rect", ResourceValue::list({1380.0, 90.0, 330.0, 250.0}));
    params.set("window_skip", 0.12);
    // Life parameters are found by the area's name.
    look.life_params["table"] = params;
    RoomDressing::dress_room(look, cafe.get(), "table");
    EXPECT_EQ(cafe->life(), "lamp_window");
    EXPECT_EQ(cafe->life_window(), QRectF(1380, 90, 330, 250));
    Control* neon = picture_of("neon");
    ASSERT_NE(neon, nullptr);
    double lowest = 1;
    // 600 steps of 1/60 s are ten seconds, which life_clock() must show multiplied by
    // Motion::speed.
    for (int i = 0; i < 600; ++i) {
        tree.clock().step(1.0 / 60);
        lowest = std::min(lowest, neon->own_opacity());
    }
    EXPECT_NEAR(cafe->life_clock(), 10 * Motion::speed, 1e-6);
    EXPECT_LT(lowest, 1.0);  // it flickered
    EXPECT_GT(lowest, 0.5);

    Motion::enabled = false;
    RoomDressing::dress_room(look, cafe.get());
    // Looked up again, because dressing may have replaced the picture the old pointer meant.
    neon = picture_of("neon");
    for (int i = 0; i < 600; ++i) {
        tree.clock().step(1.0 / 60);
        // An exact comparison: with motion off, no step may touch the opacity.
        ASSERT_EQ(neon->own_opacity(), 1.0);
    }
    EXPECT_EQ(cafe->life(), "");
    // Taken out before the local tree goes, since cafe deletes the picture later.
    tree.root()->remove_child(shown);
}

// Every life effect a packaged look names, on an area, its background or a
// prop, makes the dressed picture change as its clock runs.
TEST(PackagedLooks, EveryLifeTheyNameDraws) {
    Motion::enabled = true;
    // No fake here: the packaged looks are dressed without a test's desk answers.
    RoomDressing::use_desk(nullptr);
    // Same 16:9 shape as the base screen but small, as up to 480 frames are drawn and hashed for
    // each place.
    const QSize small(240, 135);
    auto render = [&](SceneTree& tree) {
        QImage img(small, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        QPainter p(&img);
        tree.scene()->render(&p, QRectF(QPointF(0, 0), QSizeF(small)), QRectF(QPointF(0, 0), QSizeF(small)));
        return img;
    };
    std::vector<std::string> keys = TableSkin::looks();
    ASSERT_FALSE(keys.empty());
    int lives = 0;
    for (const std::string& key : keys) {
        // Checked moving, whatever the look's own motion flag.
        auto look = std::make_shared<TableSkin>(*TableSkin::load_look(key));
        ASSERT_EQ(look->key(), key);
        look->motion = true;
        // No area has this name, and an unknown name shows the background, so its life is checked
        // too.
        std::vector<std::string> places{"(none of its areas)"};  // its background
        for (const CafeArea& a : look->areas) places.push_back(a.area_name);
        for (const std::string& name : places) {
            SceneTree tree;
            auto* cafe = new CafePicture();
            tree.root()->add_child(cafe);
            cafe->set_size(QSizeF(small));
            look->dress_room(cafe, name);
            std::string where = key + " " + name;
            // Lowest starts at 1 and highest at 0, so the first reading sets both.
            std::map<Control*, std::pair<double, double>> props;  // lowest and highest opacity
            if (Control* layer = RoomDressing::props_layer(cafe)) {
                for (Control* picture : layer->children())
                    if (!picture->meta(RoomDressing::LIFE).toString().isEmpty()) props[picture] = {1.0, 0.0};
                layer->hide();  // the picture's own life must draw without the props' help
            }
            // A life name alone isn't enough: a picture with nothing to show can't draw one.
            bool area_lives = !cafe->life().empty() && cafe->shows_something();
            if (!area_lives && props.empty()) continue;
            std::set<uint64_t> frames;
            for (int i = 0; i < 8 * 60; ++i) {
                tree.clock().step(1.0 / 60);
                // A set of hashes keeps one entry per distinct frame, so more than one entry means
                // the drawing changed.
                if (area_lives) frames.insert(velloran::testing::bytes_hash(render(tree)));
                for (auto& [picture, seen] : props) {
                    seen.first = std::min(seen.first, picture->own_opacity());
                    seen.second = std::max(seen.second, picture->own_opacity());
                }
            }
            if (area_lives) {
                ++lives;
                EXPECT_GT(frames.size(), 1u) << where << ": \"" << cafe->life() << "\" draws nothing";
            }
            for (const auto& [picture, seen] : props) {
                ++lives;
                // Strictly less: a prop whose opacity stays put ends with both numbers equal and
                // fails.
                EXPECT_LT(seen.first, seen.second) << where << ", " << picture->name() << ": \""
                                                   << picture->meta(RoomDressing::LIFE).toString().toStdString()
                                                   << "\" draws nothing";
            }
            tree.root()->remove_child(cafe);
            delete cafe;
        }
    }
    // Without this the test would pass even if no look named a life.
    EXPECT_GT(lives, 0);  // the neon look has lives on its areas and props
}

TEST(CafeFitTest, WorkedSizes) {
    QSizeF painted(1920, 1080);
    EXPECT_DOUBLE_EQ(CafeFit::scale_on(CafeFit::BASE, painted), 2.0 / 3);
    EXPECT_EQ(CafeFit::to_screen({0, 0}, CafeFit::BASE, painted), QPointF(0, 0));
    // 1680/1920 = 0.875 is the larger ratio, and (720 - 1080 * 0.875) / 2 = -112.5 is the part cut
    // off at the top.
    EXPECT_DOUBLE_EQ(CafeFit::scale_on(CafeFit::WIDEST, painted), 0.875);
    EXPECT_DOUBLE_EQ(CafeFit::to_screen({0, 0}, CafeFit::WIDEST, painted).y(), -112.5);
    // 138 * 2/3 = 92 and 733 * 2/3 = 488.67.
    QPointF candle = CafeFit::to_screen({138, 733}, CafeFit::BASE, painted);
    EXPECT_DOUBLE_EQ(candle.x(), 92);
    EXPECT_NEAR(candle.y(), 488.67, 0.005);
    // A short, wide picture fits by height.
    EXPECT_DOUBLE_EQ(CafeFit::scale_on({1280, 720}, {2880, 1080}), 720.0 / 1080);

    DrawnProp mug;
    mug.prop_id = "mug";
    mug.picture_size = QSize(170, 303);
    mug.scale = 0.5955;
    // The base screen, a wider one, and one smaller both ways with another shape.
    for (QSizeF screen : {QSizeF(1280, 720), QSizeF(1680, 720), QSizeF(960, 560)}) {
        QPointF spot(1000, 300);
        QPointF corner = CafeFit::on_screen(mug, spot, screen, painted);
        // from_screen must undo on_screen, or a prop would creep a little with every move between
        // screen and base.
        QPointF back = CafeFit::from_screen(mug, corner, screen, painted);
        EXPECT_NEAR(back.x(), spot.x(), 1e-9);
        EXPECT_NEAR(back.y(), spot.y(), 1e-9);
        // The used box's centre lands where the base centre stretches to.
        QRectF box = CafeFit::box_at(mug, spot, painted);
        // The distance from corner to centre is taken over from the base screen unchanged, because
        // a desk prop keeps its size on every screen.
        QPointF moved = corner + (box.center() - spot);
        EXPECT_NEAR(moved.x(), box.center().x() * screen.width() / 1280, 1e-9);
        EXPECT_NEAR(moved.y(), box.center().y() * screen.height() / 720, 1e-9);
    }
    // Uses the base fit of 2/3 and takes no screen: 170 * 0.5955 * 2/3 = 67.49 by 303 * 0.5955 *
    // 2/3 = 120.29.
    QSizeF size = CafeFit::size_of(mug, painted);
    EXPECT_NEAR(size.width(), 170 * 0.5955 * 2 / 3, 1e-9);
    EXPECT_NEAR(size.height(), 303 * 0.5955 * 2 / 3, 1e-9);
}

}  // namespace
}  // namespace velloran
