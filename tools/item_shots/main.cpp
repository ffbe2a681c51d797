// item_shots: lays every live desk item on the café table of each packaged
// look and saves pictures of them at rest, midway through their click
// effects, the lamp room lit and dark, the cat on its trees in several acts
// and the dog asleep, dreaming and barking (with the settings in a folder of
// its own).
//
//   item_shots [folder]    (default /tmp/item_shots)
//
// Run it under xvfb-run, or with QT_QPA_PLATFORM=offscreen.
#include <QApplication>

#include <string>
#include <vector>

#include "../tool_common/shot_stage.h"
#include "base/config_file.h"
#include "base/settings.h"
#include "base/user_dir.h"
#include "kit/services/motion.h"
#include "kit/look/room_dressing.h"
#include "kit/look/table_skin.h"
#include "platform/controls.h"
#include "records/collection.h"
#include "screens/desk/desk_items.h"
#include "screens/desk/desk_services.h"
#include "screens/desk/desk_things.h"
#include "screens/desk/items/item_kinds.h"
#include "screens/wall/pets/cat.h"
#include "screens/wall/pets/dog.h"

using namespace velloran;

namespace {

struct Stage : tools::ShotStage {
    CafePicture* cafe = nullptr;
    std::shared_ptr<const TableSkin> look;

    Stage(const std::string& key, const std::string& area) : look(TableSkin::load_look(key)) {
        open();
        cafe = new CafePicture();
        tree.root()->add_child(cafe);
        cafe->set_size({1280, 720});
        RoomDressing::dress_room(*look, cafe, area);
        run(0.05);
    }
    std::vector<DeskItem*> items() {
        std::vector<DeskItem*> out;
        if (Control* layer = cafe->find_child(DeskItems::LAYER))
            for (Control* c : layer->children())
                if (auto* i = qobject_cast<DeskItem*>(c)) out.push_back(i);
        return out;
    }
    // Every live item on the table, each kind once at its default spot; the
    // classic look keeps its table for stamps, so they are laid by hand there.
    void lay_items() {
        Control* props = RoomDressing::props_layer(cafe);
        if (!props) return;
        QSizeF painted = cafe->painted();
        double fit = CafeFit::scale_on(cafe->size(), painted);
        for (const auto& [kind, spot] : DeskItems::KINDS()) {
            if (props->find_child(kind)) continue;
            auto prop = DeskItems::prop_of(kind);
            QImage texture = prop->texture();
            auto* picture = new PictureBox(QPixmap::fromImage(texture));
            picture->set_name(kind);
            picture->set_pointer_filter(PointerFilter::IGNORE);
            picture->set_meta(RoomDressing::PROP, QVariant::fromValue(prop));
            props->add_child(picture);
            QPointF at = spot;
            if (kind == "record-player") at = QPointF(1300, 760);  // beside the notebook
            picture->set_position(CafeFit::to_screen(at, cafe->size(), painted));
            picture->set_size(QSizeF(texture.size()) * prop->scale * fit);
        }
        DeskItems::dress(cafe, *look);
        run(0.05);
    }
    void click_all(bool with_lamp) {
        for (DeskItem* i : items())
            if (with_lamp || i->item_name() != "little-lamp")
                DeskThings::click(i->shown(), look.get(), i->mapToScene(i->rect().center() + QPointF(12, 4)));
    }
};

void table_shots(const std::string& key) {
    // Where the look has room for them, the desk arranges the items itself.
    DeskItems::test_items.clear();
    if (key != "classic")
        for (const auto& [kind, spot] : DeskItems::KINDS()) DeskItems::test_items.push_back(kind);
    VelloranSettings::set_setting(VelloranSettings::desk_items_key(key), ConfigRecord{});
    {
        Stage s(key, "table");
        s.lay_items();
        s.run(1.0);
        s.save("items_rest_" + key);
        s.click_all(false);
        s.run(0.15 / Motion::speed);
        s.save("items_click_early_" + key);
        s.run(0.45 / Motion::speed);
        s.save("items_click_mid_" + key);
        s.run(0.9 / Motion::speed);
        s.save("items_click_late_" + key);
    }
    {
        Stage s(key, "table");
        s.lay_items();
        s.run(0.2);
        s.save("lamp_room_dark_" + key);
        for (DeskItem* i : s.items())
            if (i->item_name() == "little-lamp") i->press(i->rect().center());
        s.run(0.6);
        s.save("lamp_room_lit_" + key);
        for (DeskItem* i : s.items())
            if (i->item_name() == "candle") i->press(i->rect().center());
        s.run(0.6 / Motion::speed);
        s.save("lamp_room_candle_out_" + key);
    }
}

void pet_shots(const std::string& key) {
    Stage s(key, "wall");
    // Five cat trees in a row, a cat on each in another act.
    std::vector<PictureBox*> homes;
    std::vector<Cat*> cats;
    QPixmap tree_picture(QString::fromStdString(data_path("assets/cafe/props/cat-tree.png")));
    for (int i = 0; i < 5; ++i) {
        auto* home = new PictureBox(tree_picture);
        s.cafe->add_child(home);
        home->set_position({40.0 + i * 250, 300});
        home->set_size({230, 308});
        auto* cat = new Cat();
        cat->setup(home, s.look.get());
        cat->clock = i * 2.9;
        s.cafe->add_child(cat);
        homes.push_back(home);
        cats.push_back(cat);
    }
    s.run(0.05);
    cats[1]->start("regard");
    cats[2]->start("dismiss");
    cats[3]->start("stretch");
    cats[4]->start("lick");
    s.run(0.6);
    s.save("cats_early_" + key);  // regard turning, dismiss to the side, stretching, licking
    s.run(1.5);
    s.save("cats_mid_" + key);  // regard facing the player, dismiss turned away
    for (Cat* cat : cats) cat->settle();
    cats[0]->deep_asleep = true;
    cats[1]->start("ignore");
    cats[2]->start("purr");
    s.run(2.8);
    s.save("cats_asleep_ignoring_" + key);
    for (int i = 0; i < 5; ++i) {
        s.cafe->remove_child(cats[i]);
        delete cats[i];
        s.cafe->remove_child(homes[i]);
        delete homes[i];
    }
    // Three dog beds: asleep, dreaming and barking.
    std::vector<Dog*> dogs;
    std::vector<PictureBox*> beds;
    for (int i = 0; i < 3; ++i) {
        auto* bed = new PictureBox(Dog::bed_picture());
        s.cafe->add_child(bed);
        bed->set_position({200.0 + i * 320, 520});
        bed->set_size(Dog::BED_SIZE);
        auto* dog = new Dog();
        dog->setup(bed, s.look.get());
        dog->clock = i * 2.9;
        s.cafe->add_child(dog);
        beds.push_back(bed);
        dogs.push_back(dog);
    }
    s.run(0.05);
    dogs[1]->press(dogs[1]->hit_box().center());
    for (int k = 0; k < 7; ++k) dogs[2]->press(dogs[2]->hit_box().center());
    s.run(0.05);
    s.save("dogs_barking_" + key);
    s.run(1.7);
    s.save("dogs_dreaming_wagging_" + key);
    for (int i = 0; i < 3; ++i) {
        s.cafe->remove_child(dogs[i]);
        delete dogs[i];
        s.cafe->remove_child(beds[i]);
        delete beds[i];
    }
}

}  // namespace

const char* USAGE =
    "Usage: item_shots [folder]    (default /tmp/item_shots)\n"
    "Lays every live desk item on the café table of each packaged look and saves\n"
    "pictures of them at rest, midway through their effects and the pets\n"
    "acting into the folder.\n"
    "Settings and the ledger go to a folder of its own inside it. Without a\n"
    "display it draws offscreen.";

int main(int argc, char** argv) {
    tools::CommandLine line = tools::command_line(argc, argv, USAGE, {}, 1);
    tools::ShotFolder folder = tools::shot_folder(line.arg(0, "/tmp/item_shots"));
    QApplication app(argc, argv);
    tools::use_home(folder.home);
    double now = 1000;
    LiveClock::now = [&now] { return now += 0.2; };
    for (const std::string& key : TableSkin::looks()) {
        table_shots(key);
        pet_shots(key);
    }
    return tools::shots_exit_code();
}
