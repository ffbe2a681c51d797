// desk_shots: lays the bare table in each packaged look with things out and
// more waiting in the cabinet, and saves a picture of the table, a drag under
// way, the "Your desk" overlay and each click effect midway, for looking at
// them (with the settings and the ledger in a folder of its own).
//
//   desk_shots [folder]    (default /tmp/desk_shots)
//
// Run it under xvfb-run, or with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QMouseEvent>

#include <string>

#include "../tool_common/shot_stage.h"
#include "base/config_file.h"
#include "base/settings.h"
#include "kit/services/motion.h"
#include "kit/look/room_dressing.h"
#include "kit/look/table_skin.h"
#include "platform/controls.h"
#include "records/collection.h"
#include "screens/desk/bare_table.h"
#include "screens/desk/desk_effect.h"
#include "screens/desk/desk_items.h"
#include "screens/desk/desk_services.h"
#include "screens/desk/desk_things.h"
#include "screens/shell/cafe_view.h"

using namespace velloran;

namespace {

// Puts a BareTable on the cafe stage and drives it with mouse events given in scene coordinates,
// so a drag can be stopped halfway for a picture.
struct Stage : tools::CafeStage {
    BareTable* place = nullptr;

    explicit Stage(const std::string& key) : CafeStage(key) {
        place = show(new BareTable());
        run(0.1);
    }
    // Maps the scene point to the viewport and sends the event there, so the view handles it
    // before this returns. As Qt expects, a move names no button but reports the left one as held,
    // and a release names the left button with none held any more.
    void mouse(QEvent::Type type, QPointF scene) {
        QPointF at = window.mapFromScene(scene);
        Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::LeftButton;
        Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, window.viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(window.viewport(), &e);
    }
    Control* props() { return RoomDressing::props_layer(cafe->picture()); }
    // Null when there is no props layer, no child of that name, or the child isn't a PictureBox.
    PictureBox* thing(const std::string& key) {
        return props() ? qobject_cast<PictureBox*>(props()->find_child(key)) : nullptr;
    }
    // Needs a live props layer and a non-null p; callers pass pictures taken from that layer.
    QPointF middle(PictureBox* p) { return props()->mapToScene(DeskThings::box_of(p).center()); }
};

// Must run before the Stage for the look is built, so that the table finds this state. Counts go
// to the ledger and the things lying out to the settings: the goldfish, for one, is counted but
// not out. A look other than neon_cafe gets the stamps.
void own(const std::string& look) {
    ConfigRecord counts;
    ConfigList out;
    if (look == "neon_cafe") {
        for (const char* id : {"candle", "rubber-duck", "little-lamp", "goldfish"}) counts.set(id, int64_t(1));
        counts.set("notebook", int64_t(2));
        counts.set("pack-of-cards", int64_t(6));
        counts.set("snow-globe", int64_t(27));
        counts.set("mug", int64_t(3));
        out = {"mug", "dice", "boxes", "plant", "candle", "rubber-duck"};
    } else {
        for (const char* id : {"star-stamp", "heart-stamp", "moon-stamp"}) counts.set(id, int64_t(1));
        counts.set("gem-stamp", int64_t(5));
        out = {"shield-stamp", "crown-stamp", "bolt-stamp"};
    }
    // Built fresh rather than loaded, so the counts of the look before aren't carried over.
    ConfigFile ledger;
    ledger.set_value(Collection::SECTION, "counts", counts);
    ledger.save(Collection::ledger_path());
    VelloranSettings::set_setting(VelloranSettings::cabinet_key(look), ConfigRecord{{"out", out}});
}

// Each block has its own Stage, gone before the next is built, so what a drag moved can't show up
// in the overlay or effect pictures.
void shots(const std::string& key) {
    own(key);
    {
        Stage s(key);
        s.save("table_" + key);
        // A drag under way: the first movable thing lifted and carried.
        Control* layer = s.props();
        PictureBox* lifted = nullptr;
        // Without a props layer the loop runs over an empty list, lifted stays null and the drag
        // pictures are skipped.
        for (Control* c : layer ? layer->children() : std::vector<Control*>{}) {
            auto prop = RoomDressing::prop_on(c);
            if (prop && prop->movable) lifted = qobject_cast<PictureBox*>(c);
            if (lifted) break;
        }
        if (lifted) {
            // Taken once before the press: the later points are offsets from this fixed spot, not
            // from the picture as it moves.
            QPointF from = s.middle(lifted);
            s.mouse(QEvent::MouseButtonPress, from);
            s.mouse(QEvent::MouseMove, from + QPointF(14, 4));
            s.mouse(QEvent::MouseMove, from + QPointF(30, -60));
            s.run(0.05);
            s.save("drag_" + key);
            s.mouse(QEvent::MouseMove, s.place->cabinet()->screen_rect().center());
            s.run(0.2);
            s.save("drag_over_cabinet_" + key);
            // Carries the thing back off the cabinet before letting go, 30 right of and 60 above
            // where it was picked up, so the release doesn't land on the cabinet.
            s.mouse(QEvent::MouseMove, from + QPointF(30, -60));
            s.mouse(QEvent::MouseButtonRelease, from + QPointF(30, -60));
            s.run(0.5);
        }
        // A thing taken out of the cabinet.
        if (CabinetView* cabinet = s.place->cabinet(); cabinet && !cabinet->kinds().empty()) {
            PictureBox* shelf = cabinet->thing(cabinet->kinds().back());
            QPointF from = shelf->mapToScene(shelf->rect().center());
            s.mouse(QEvent::MouseButtonPress, from);
            s.mouse(QEvent::MouseMove, from + QPointF(20, 0));
            // A fixed scene point, not an offset. The picture is saved before the release, so the
            // thing is still held in it.
            s.mouse(QEvent::MouseMove, QPointF(1150, 420));
            s.run(0.1);
            s.save("take_out_" + key);
            s.mouse(QEvent::MouseButtonRelease, QPointF(1150, 420));
            s.run(0.5);
        }
    }
    {
        Stage s(key);
        auto* overlay = DeskPanel::make_in(&s.tree, s.look);
        s.run(0.05);
        overlay->open(s.cafe->picture());
        s.run(0.2);
        s.save("your_desk_" + key);
        overlay->close();
    }
    // The props clicked below are ones that own() puts out for neon_cafe alone.
    if (key != "neon_cafe") return;
    for (const char* prop : {"mug", "dice", "boxes", "plant"}) {
        Stage s(key);
        PictureBox* p = s.thing(prop);
        if (!p) continue;
        DeskThings::click(p, s.look.get(), s.middle(p));
        // The mug is caught at 1.0, the others at 45% of their effect: one of length 2 is caught
        // at 0.9.
        double mid = prop == std::string("mug") ? 1.0 : DeskEffect::length_of(prop) * 0.45;
        // Dividing by the motion speed keeps the moment the same at any pace: at speed 2, a mid of
        // 1.0 needs a run of 0.5.
        s.run(mid / Motion::speed);
        s.save(std::string("effect_") + prop + "_" + key);
    }
}

}  // namespace

const char* USAGE =
    "Usage: desk_shots [folder]    (default /tmp/desk_shots)\n"
    "Lays the bare table in each packaged look and saves pictures of it, a drag,\n"
    "the \"Your desk\" overlay and each click effect midway into the folder.\n"
    "Settings and the ledger go to a folder of its own inside it. Without a\n"
    "display it draws offscreen.";

int main(int argc, char** argv) {
    tools::CommandLine line = tools::command_line(argc, argv, USAGE, {}, 1);
    tools::ShotFolder folder = tools::shot_folder(line.arg(0, "/tmp/desk_shots"));
    QApplication app(argc, argv);
    // Has to come before shots(), which saves the ledger and settings for each look.
    tools::use_home(folder.home);
    DeskRoomServices::use_stamp_stickers();
    for (const std::string& key : TableSkin::looks()) shots(key);
    // shots() doesn't look at what its saves return, so the exit status is taken from here.
    return tools::shots_exit_code();
}
