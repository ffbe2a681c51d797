// The bare table as a player uses it: clicks on the desk's things, drags
// between the cabinet and the desk, and what survives a restart.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/config_file.h"
#include "kit/look/room_dressing.h"
#include "platform/controls.h"
#include "screens/desk/bare_table.h"
#include "screens/desk/cabinet.h"
#include "screens/desk/cabinet_view.h"
#include "screens/desk/desk.h"
#include "screens/desk/desk_effect.h"
#include "screens/desk/desk_items.h"
#include "screens/desk/desk_panel.h"
#include "screens/desk/desk_services.h"
#include "screens/desk/desk_things.h"
#include "screens/desk/items/lamp_room.h"
#include "screens/shell/cafe_view.h"
#include "screens/shell/shell_fixture.h"

namespace velloran {
namespace {

using testing::click;
using testing::send_mouse;
using testing::send_wheel;

// Drives a real CafeView and BareTable through window mouse and wheel events, then checks
// pictures, effects, logs and saved settings. A test first writes whatever must be owned or set,
// then calls make(), since the table reads that state as it is built; later changes need the table
// hidden and shown again. Points are worked out in scene coordinates and turned into window ones
// at the last step. Desk arrangements, props and several flags are static and outlive a test, so
// SetUp and TearDown both reset them. unmake() followed by the two forget calls and make() stands
// for a restart.
class BareTableTest : public testing::ShellTest {
protected:
    // Both are null outside make() and unmake(). The root holds them as children, but unmake() is
    // what deletes them.
    CafeView* view = nullptr;
    BareTable* place = nullptr;

    void SetUp() override {
        ShellTest::SetUp();
        DeskRoomServices::install();
        DeskItems::forget_props_for_checks();
        Desk::forget_arrangements();
        CafePlace::moment_alone = false;
    }
    void TearDown() override {
        // The controls go first, while the fixture's tree is still there to remove them from; the
        // base TearDown comes last.
        unmake();
        CafePlace::moment_alone = true;
        RoomDressing::use_desk(nullptr);
        DeskItems::forget_props_for_checks();
        Desk::forget_arrangements();
        ShellTest::TearDown();
    }
    // Builds the pair and lets three frames pass, so that pictures can be looked up as soon as it
    // returns. It overwrites both pointers without freeing an earlier pair, so a second call in
    // one test needs unmake() in between.
    void make(std::shared_ptr<const TableSkin> look) {
        view = new CafeView();
        view->set_skin(look);
        tree.root()->add_child(view);
        place = new BareTable();
        place->set_skin(look);
        tree.root()->add_child(place);
        view->show_screen(place);
        frames(3);
    }
    // Can run twice in a row: the null checks skip what is already gone. The restart and cabinet
    // cell tests rely on this, as they call it themselves and TearDown calls it again.
    void unmake() {
        for (Control* c : {static_cast<Control*>(place), static_cast<Control*>(view)})
            if (c) {
                tree.root()->remove_child(c);
                delete c;
            }
        place = nullptr, view = nullptr;
        // The drag panel hangs in its own layer of the tree and not under the two controls, so it
        // is removed separately; otherwise the next table would start with the last one's panel
        // still in that layer.
        if (Control* layer = tree.layer(DeskPanel::DEPTH))
            for (Control* c : std::vector<Control*>(layer->children())) {
                layer->remove_child(c);
                delete c;
            }
    }
    // Writes a new ledger holding just these counts, so a second call replaces the first and does
    // not add to it. A failed ASSERT in here leaves only this helper; the calling test carries on
    // with the failure recorded.
    static void own(const std::map<std::string, int>& counts) {
        ConfigFile file;
        ConfigRecord record;
        for (const auto& [id, n] : counts) record.set(id, int64_t(n));
        file.set_value(Collection::SECTION, "counts", record);
        ASSERT_TRUE(file.save(Collection::ledger_path()));
    }
    Control* props() const { return RoomDressing::props_layer(view->picture()); }
    // Null when there is no props layer, no child of that name, or the child is not a picture.
    // Tests ask again after an effect, a drop or a change of look, and do not keep the old
    // pointer, since the picture may have been made anew.
    PictureBox* picture_of(const std::string& key) const {
        Control* layer = props();
        return layer ? qobject_cast<PictureBox*>(layer->find_child(key)) : nullptr;
    }
    // The screen point at the middle of a thing's used box.
    QPointF middle_of_thing(const PictureBox* picture) const {
        return props()->mapToScene(DeskThings::box_of(picture).center());
    }
    QPointF at(QPointF scene) const { return window.mapFromScene(scene); }
    void press_at(QPointF scene) { send_mouse(window, QEvent::MouseButtonPress, at(scene)); }
    void move_to(QPointF scene) { send_mouse(window, QEvent::MouseMove, at(scene)); }
    void release_at(QPointF scene) { send_mouse(window, QEvent::MouseButtonRelease, at(scene)); }
    // A press, a move past the still distance, a move to the end and a release.
    void drag(QPointF from, QPointF to) {
        press_at(from);
        // This step is about 14.6 px long and starts the lift before the long move. The motion-off
        // test lifts a thing with 13 px, so the still distance is shorter than that.
        move_to(from + QPointF(14, 4));
        move_to(to);
        release_at(to);
        run(0.4);
    }
    std::vector<DeskEffect*> effects() const {
        std::vector<DeskEffect*> out;
        if (Control* layer = view->picture()->find_child(DeskThings::EFFECTS))
            for (Control* c : layer->children())
                if (auto* e = qobject_cast<DeskEffect*>(c); e && !e->is_queued_for_deletion()) out.push_back(e);
        return out;
    }
    static bool listed(const std::vector<PropKey>& keys, const std::string& key) {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    }
    // A spot of the table's painting where a thing may be let go.
    QPointF free_point_for(const CafeProp& prop) const {
        QSizeF painted = view->picture()->painted();
        const CafeArea* area = neon()->area("table");
        Desk::Tops tops = Desk::tops(*area, painted);
        std::vector<QRectF> others;
        Desk::Stands stands = Desk::arranged(area, "neon_cafe", painted);
        for (const auto& [p, spot] : stands)
            if (p != &prop) others.push_back(Desk::box_at(*p, spot, painted));
        // Tries spots 20 apart from the lower right, leftwards and then up: at most 35 rows of 63,
        // from (1260, 700) to (20, 20). The first free one wins.
        for (double y = 700; y > 0; y -= 20)
            for (double x = 1260; x > 0; x -= 20) {
                QRectF box = Desk::box_at(prop, {x, y}, painted);
                if (Desk::is_free(box, tops, others)) return box.center();
            }
        return {};
    }
};

TEST_F(BareTableTest, EachBuiltInPropPlaysItsEffectAndSoundWhenClicked) {
    make(neon());
    struct Case {
        const char* key;
        std::vector<std::string> sounds;
    };
    // All four share one table, so each effect has to be over before the next thing is clicked.
    // The sounds are compared as a list, so their order counts too.
    for (const Case& c : {Case{"mug", {"desk_mug_sip", "desk_mug_down"}}, Case{"dice", {"desk_dice_roll"}},
                          Case{"boxes", {"desk_stack_slide", "desk_stack_land"}},
                          Case{"plant", {"desk_plant_rustle", "desk_plant_drip"}}}) {
        SCOPED_TRACE(c.key);
        PictureBox* picture = picture_of(c.key);
        ASSERT_TRUE(picture);
        click(window, at(middle_of_thing(picture)));
        auto running = effects();
        ASSERT_EQ(running.size(), 1u);
        DeskEffect* effect = running.front();
        EXPECT_EQ(effect->kind(), c.key);
        EXPECT_FALSE(picture->isVisible());  // the effect draws in its place
        EXPECT_TRUE(logged("desk", std::string(c.key) + " clicked"));
        // A second click while it plays is refused.
        click(window, at(middle_of_thing(picture)));
        EXPECT_EQ(effects().size(), 1u);
        // length_of is the length at speed 1. At a speed of 2, for example, an effect of 1.0 would
        // be over after 0.5.
        double length = DeskEffect::length_of(c.key) / Motion::speed;
        // Stops 0.05 short of the end, while the effect still exists and its fired list can be
        // read. The next run of 0.1 passes the end by 0.05, and the effect pointer must not be
        // used after that.
        run(length - 0.05);
        EXPECT_EQ(effect->fired, c.sounds);
        run(0.1);
        EXPECT_TRUE(effects().empty());
        PictureBox* after = picture_of(c.key);
        ASSERT_TRUE(after);
        EXPECT_TRUE(after->isVisible());
        EXPECT_FALSE(after->has_meta(DeskEffect::BUSY));
    }
    // The dice and the stack keep what they landed on.
    ConfigValue kept = VelloranSettings::get_setting(DeskThings::SETTING + std::string("neon_cafe"), ConfigValue());
    ASSERT_TRUE(kept.is_record());
    EXPECT_TRUE(kept.as_record().has("dice"));
    EXPECT_NE(DeskThings::order_of("neon_cafe"), DeskThings::FIRST_ORDER);
    // Compared as images because QPixmap has no equality operator. The expected picture also goes
    // through a QPixmap, so both sides have had the same pixel conversion.
    EXPECT_EQ(picture_of("boxes")->pixmap().toImage(),
              QPixmap::fromImage(DeskThings::stack_picture(DeskThings::order_of("neon_cafe"))).toImage());
}

// The plant's sway draws every row of the plant at any scale: as it starts
// (no lean yet) it looks like the still plant, and while it leans no row of
// the plant goes missing.
TEST_F(BareTableTest, ThePlantsSwayDrawsEveryRow) {
    make(neon());
    PictureBox* plant = picture_of("plant");
    ASSERT_TRUE(plant);
    ASSERT_NE(plant->size().height(), double(plant->pixmap().height()))
        << "a plant drawn at its picture's own size hides the fault";
    // Taken once from the still plant, with 16 px more at each side to leave room for the lean.
    // Every shot uses this same box, so their rows can be compared one to one.
    const QRectF box = plant->sceneBoundingRect().adjusted(-16, -4, 16, 4);
    // The window draws the scene at 1 (1280 x 720) or smaller (a smaller window).
    for (double scale : {1.0, 0.75}) {
        SCOPED_TRACE(scale);
        // Renders only that box of the scene into a picture of the scaled size: a box of 100 x 120
        // at 0.75 becomes 75 x 90.
        auto shot = [&] {
            QImage image((box.size() * scale).toSize(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            tree.scene()->render(&painter, QRectF(image.rect()), box);
            return image;
        };
        // The rows of the box where the plant shows: those that differ from
        // the same row with the plant hidden.
        plant->setVisible(false);
        const QImage bare = shot();
        plant->setVisible(true);
        const QImage still = shot();
        auto rows_drawn = [&](const QImage& image) {
            std::vector<bool> drawn(size_t(image.height()), false);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width() && !drawn[size_t(y)]; ++x)
                    if (image.pixel(x, y) != bare.pixel(x, y)) drawn[size_t(y)] = true;
            return drawn;
        };
        const std::vector<bool> still_rows = rows_drawn(still);
        // Keeps the check below from passing on nothing: if the still plant showed no rows, none
        // could ever be missing.
        ASSERT_GT(std::count(still_rows.begin(), still_rows.end(), true), 40);

        click(window, at(middle_of_thing(plant)));
        ASSERT_EQ(effects().size(), 1u);
        ASSERT_FALSE(plant->isVisible());
        const QImage starting = shot();
        // Counts single pixels, each differing one adding 1.
        int differ = 0;
        for (int y = 0; y < still.height(); ++y)
            for (int x = 0; x < still.width(); ++x) differ += starting.pixel(x, y) != still.pixel(x, y);
        EXPECT_LT(differ, 40) << "the sway starts from the still plant (a few drops aside)";
        for (double t : {0.03, 0.05, 0.12, 0.3}) {
            SCOPED_TRACE(t);
            // run() takes a span while t is a moment of the effect, so the time already played is
            // taken off: from 0.03 to 0.05 it runs 0.02. The moments must therefore be listed in
            // rising order.
            run(t - effects().front()->time());
            const std::vector<bool> rows = rows_drawn(shot());
            int missing = 0;
            // Only rows the still plant covered can be missing; rows that the lean or the drops
            // add are ignored.
            for (int y = 0; y < int(rows.size()); ++y) missing += still_rows[size_t(y)] && !rows[size_t(y)];
            EXPECT_EQ(missing, 0) << "rows of the plant missing";
        }
        // Outlasts the sway, so the next scale starts again from a still, visible plant. The
        // picture is fetched anew for that round.
        run(3);
        ASSERT_TRUE(effects().empty());
        plant = picture_of("plant");
        ASSERT_TRUE(plant);
    }
}

// A drag on the bare table moves only the thing held: a lit lamp keeps its
// room dark and the candle keeps its place while the mug is carried.
TEST_F(BareTableTest, ADragMovesOnlyTheThingHeld) {
    // Both the lit state and the extra items have to be in place before make(), which builds the
    // table from them.
    VelloranSettings::set_setting(VelloranSettings::desk_items_key("neon_cafe"), ConfigRecord{{"little-lamp", true}});
    DeskItems::test_items = {"little-lamp", "candle"};
    make(neon());
    PictureBox* mug = picture_of("mug");
    PictureBox* lamp = picture_of("little-lamp");
    PictureBox* candle = picture_of("candle");
    ASSERT_TRUE(mug && lamp && candle);
    auto* room = qobject_cast<LampRoom*>(view->picture()->find_child(LampRoom::NAME));
    ASSERT_NE(room, nullptr);
    ASSERT_DOUBLE_EQ(room->level, 1.0);
    ASSERT_TRUE(room->isVisible());
    const QPointF from = middle_of_thing(mug);
    press_at(from);
    move_to(from + QPointF(14, 4));
    move_to(from + QPointF(-60, -20));
    // The button is still down here: everything up to the release is checked in the middle of the
    // drag.
    frames(2);
    DeskPanel* layer = nullptr;
    if (Control* l = tree.layer(DeskPanel::DEPTH))
        for (Control* c : l->children())
            if (auto* p = qobject_cast<DeskPanel*>(c)) layer = p;
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(layer->is_open()) << "the mug is held";
    EXPECT_FALSE(mug->isVisible()) << "the mug left its place";
    EXPECT_TRUE(lamp->isVisible());
    EXPECT_TRUE(candle->isVisible());
    EXPECT_TRUE(room->isVisible()) << "the lit lamp's room stays dark";
    EXPECT_DOUBLE_EQ(room->level, 1.0);
    release_at(from + QPointF(-60, -20));
    run(0.6);
    EXPECT_FALSE(layer->is_open());
    EXPECT_TRUE(picture_of("little-lamp")->isVisible());
    EXPECT_TRUE(picture_of("mug")->isVisible());
    // A static list, emptied so that later tests do not find the lamp and candle on their tables.
    DeskItems::test_items.clear();
}

TEST_F(BareTableTest, WithMotionOffClicksDoNothingButThingsStillLift) {
    Motion::enabled = false;
    make(neon());
    PictureBox* mug = picture_of("mug");
    ASSERT_TRUE(mug);
    QPointF middle = middle_of_thing(mug);
    click(window, at(middle));
    EXPECT_TRUE(effects().empty());
    press_at(middle);
    move_to(middle + QPointF(13, 0));
    EXPECT_TRUE(place->dragging());
    ASSERT_TRUE(place->desk());
    EXPECT_TRUE(place->desk()->is_open());
    EXPECT_FALSE(tree.is_paused());  // the drag layer never pauses
    release_at(middle + QPointF(13, 0));
    // Two frames are enough for the drop with motion off, where the other tests run 0.4 or more
    // for the thing to land.
    frames(2);
    EXPECT_FALSE(place->desk()->is_open());
    EXPECT_FALSE(place->dragging());
}

TEST_F(BareTableTest, AThingComesOutOfTheCabinetMovesAndGoesBack) {
    own({{"candle", 1}});
    make(neon());
    CabinetView* cabinet = place->cabinet();
    ASSERT_TRUE(cabinet);
    ASSERT_EQ(cabinet->kinds(), std::vector<std::string>{"candle"});
    PictureBox* shelf = cabinet->thing("candle");
    ASSERT_TRUE(shelf);
    auto candle = DeskItems::prop_of("candle", neon()->area("table"));
    QPointF spot = free_point_for(*candle);
    ASSERT_FALSE(spot.isNull());

    // Out of the cabinet and onto the desk.
    QPointF from = shelf->mapToScene(shelf->rect().center());
    press_at(from);
    move_to(from + QPointF(14, 4));
    EXPECT_FALSE(shelf->isVisible());  // its only copy is in the hand
    ASSERT_TRUE(place->desk() && place->desk()->is_open());
    move_to(spot);
    EXPECT_TRUE(place->desk()->target());
    release_at(spot);
    run(0.4);
    EXPECT_FALSE(place->desk()->is_open());
    EXPECT_TRUE(listed(Cabinet::out_ids("neon_cafe"), "candle"));
    EXPECT_TRUE(Desk::saved("neon_cafe").count("candle"));
    EXPECT_TRUE(logged("settings", "desk: candle moved"));
    EXPECT_TRUE(cabinet->kinds().empty());
    PictureBox* on_desk = picture_of("candle");
    ASSERT_TRUE(on_desk);
    EXPECT_TRUE(on_desk->has_meta(DeskItem::LIVE));

    // Moved on the desk: the new spot is saved at the drop.
    QPointF first = Desk::saved("neon_cafe")["candle"];
    QPointF middle = middle_of_thing(on_desk);
    drag(middle, middle + QPointF(0, -30));
    QPointF second = Desk::saved("neon_cafe")["candle"];
    EXPECT_NE(first, second);
    // A saved spot is not a screen position; on_screen turns it into one from the picture's size
    // and its painted size.
    EXPECT_EQ(picture_of("candle")->position(),
              Desk::on_screen(*candle, second, view->picture()->size(), view->picture()->painted()));

    // Over the cabinet: it lights, and the thing goes back in.
    middle = middle_of_thing(picture_of("candle"));
    // Done step by step and not with drag(), because the cabinet's light and open spot can only be
    // seen before the release.
    press_at(middle);
    move_to(middle + QPointF(14, 4));
    move_to(cabinet->screen_rect().center());
    EXPECT_TRUE(cabinet->is_lit());
    EXPECT_TRUE(cabinet->open_spot()->isVisible());
    release_at(cabinet->screen_rect().center());
    run(0.4);
    EXPECT_FALSE(cabinet->is_lit());
    EXPECT_FALSE(listed(Cabinet::out_ids("neon_cafe"), "candle"));
    EXPECT_EQ(cabinet->kinds(), std::vector<std::string>{"candle"});
    EXPECT_EQ(picture_of("candle"), nullptr);
    EXPECT_TRUE(logged("settings", "desk: candle put away"));
    // Its spot stays saved for the next time it comes out.
    EXPECT_EQ(Desk::saved("neon_cafe")["candle"], second);
}

TEST_F(BareTableTest, ThingsDroppedNowhereGoBackAndSaveNothing) {
    make(neon());
    PictureBox* mug = picture_of("mug");
    QPointF before = mug->position();
    QPointF middle = middle_of_thing(mug);
    // Deep into the felt's band, far from anywhere it may stand.
    press_at(middle);
    move_to(middle + QPointF(14, 4));
    move_to({640, 60});
    EXPECT_TRUE(place->desk()->is_blocked());
    EXPECT_EQ(place->desk()->held_outline()->modulate(), DeskPanel::BLOCKED_ITEM_OUTLINE);
    release_at({640, 60});
    run(0.4);
    EXPECT_FALSE(place->desk()->is_open());
    // A starting thing has no saved spot until it is dropped somewhere valid, so a refused drop
    // must leave the whole record empty.
    EXPECT_TRUE(Desk::saved("neon_cafe").empty());
    EXPECT_EQ(picture_of("mug")->position(), before);
}

TEST_F(BareTableTest, TheLayoutSurvivesARestartAndALookChange) {
    make(neon());
    PictureBox* mug = picture_of("mug");
    QPointF middle = middle_of_thing(mug);
    drag(middle, middle + QPointF(0, -40));
    ASSERT_TRUE(Desk::saved("neon_cafe").count("mug"));
    QPointF moved = picture_of("mug")->position();

    // The café view and the table each hold their own look, so both are changed, the view first as
    // in make().
    view->set_skin(classic());
    place->set_skin(classic());
    frames(2);
    EXPECT_EQ(picture_of("mug"), nullptr);
    view->set_skin(neon());
    place->set_skin(neon());
    frames(2);
    ASSERT_TRUE(picture_of("mug"));
    EXPECT_EQ(picture_of("mug")->position(), moved);

    // The caches are emptied after the controls are gone and before new ones are made, so the
    // mug's place can only come from what was saved and not from memory.
    unmake();
    DeskItems::forget_props_for_checks();
    Desk::forget_arrangements();
    make(neon());
    ASSERT_TRUE(picture_of("mug"));
    EXPECT_EQ(picture_of("mug")->position(), moved);
}

TEST_F(BareTableTest, APurchaseWaitsInTheCabinetWhenTheTableShowsAgain) {
    make(neon());
    EXPECT_TRUE(place->cabinet()->kinds().empty());
    // Written after the table was built, so the cabinet learns of it only by being shown again.
    own({{"candle", 1}, {"rubber-duck", 2}});
    place->setVisible(false);
    place->setVisible(true);
    EXPECT_EQ(place->cabinet()->kinds(), (std::vector<std::string>{"candle", "rubber-duck"}));
    Control* chips = place->cabinet()->chips("rubber-duck");
    ASSERT_TRUE(chips);
    EXPECT_EQ(qobject_cast<TextLabel*>(chips->find_child("Number"))->text(), "2");
    // A single copy gets no number chip; two ducks do.
    EXPECT_EQ(place->cabinet()->chips("candle"), nullptr);
}

TEST_F(BareTableTest, TheClassicTableRefusesAFourthStampForFourSeconds) {
    own({{"star-stamp", 1}});
    make(classic());
    ASSERT_TRUE(place->felt());
    EXPECT_EQ(place->rim()->rect_in_parent(), place->felt()->rect_in_parent().adjusted(-6, -6, 6, 6));
    CabinetView* cabinet = place->cabinet();
    ASSERT_TRUE(cabinet);
    PictureBox* star = cabinet->thing("star-stamp");
    ASSERT_TRUE(star);
    QPointF from = star->mapToScene(star->rect().center());
    press_at(from);
    move_to(from + QPointF(20, 0));
    // The drag goes on after the refusal, to show that further movement neither lifts the stamp
    // nor takes the line away.
    move_to(from + QPointF(60, 0));
    EXPECT_TRUE(cabinet->line()->isVisible());
    EXPECT_EQ(cabinet->line()->text(), "Your table has 3 stamps. Take one off to put this one on.");
    // The desk panel may not exist at all if nothing was ever lifted, so null passes as well as
    // closed.
    EXPECT_FALSE(place->desk() && place->desk()->is_open());
    EXPECT_TRUE(star->isVisible());
    release_at(from + QPointF(60, 0));
    // 3.9 and then 0.2 more fall on either side of the four seconds: still shown at 3.9, gone by
    // 4.1.
    run(3.9);
    EXPECT_TRUE(cabinet->line()->isVisible());
    run(0.2);
    EXPECT_FALSE(cabinet->line()->isVisible());
}

TEST_F(BareTableTest, ThePlainAndWoodenCabinetsLayTheirCells) {
    struct Case {
        bool wooden;
        int columns;
        size_t cells;
        double most;
    };
    // Wooden: 15 cells in 5 columns make 3 rows, with 24 left to scroll. Plain: 24 cells in 6
    // columns make 4 rows that all fit, so it cannot scroll.
    for (const Case& c : {Case{true, 5, 15, 24}, Case{false, 6, 24, 0}}) {
        SCOPED_TRACE(c.wooden ? "wooden" : "plain");
        make(c.wooden ? neon() : classic());
        CabinetView* cabinet = place->cabinet();
        ASSERT_TRUE(cabinet);
        EXPECT_EQ(cabinet->columns(), c.columns);
        EXPECT_EQ(cabinet->cells().size(), c.cells);
        EXPECT_NEAR(cabinet->scroll_most(), c.most, 1e-9);
        // 100 lies past both limits, so the cabinet must stop at its own most: 24 for the wooden
        // one, 0 for the plain one.
        cabinet->scroll_to(100);
        EXPECT_NEAR(cabinet->scrolled(), c.most, 1e-9);
        unmake();
    }
}

// The wheel over a thing on the shelves scrolls the cabinet.
TEST_F(BareTableTest, TheWheelOverAThingScrollsTheCabinet) {
    own({{"candle", 1}});
    make(neon());
    CabinetView* cabinet = place->cabinet();
    ASSERT_TRUE(cabinet);
    // Without room to scroll, the wheel could change nothing and the last check would say nothing
    // about who received it.
    ASSERT_GT(cabinet->scroll_most(), 0);
    PictureBox* shelf = cabinet->thing("candle");
    ASSERT_TRUE(shelf);
    send_wheel(window, at(shelf->mapToScene(shelf->rect().center())));
    EXPECT_GT(cabinet->scrolled(), 0);
}

}  // namespace
}  // namespace velloran
