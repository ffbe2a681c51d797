// Times what the shop and the wall draw: filling the shop's menu (up to 34
// tiles with pictures, chips and previews), a frame of the shop with a
// stamp bursting, the wall's board close-up opened the first time (every
// photo drawn) and again (all from the caches), and a frame of the wall with
// its dust, five trees and five cats. Frames should stay well under 16 ms. Prints the
// median and the slowest of many tries.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_kit.h"
#include "base/config_file.h"
#include "base/settings.h"
#include "kit/look/table_skin.h"
#include "kit/cafe/trophies.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"
#include "records/collection.h"
#include "screens/desk/desk_items.h"
#include "screens/desk/desk_services.h"
#include "screens/shell/cafe_place.h"
#include "screens/shell/cafe_view.h"
#include "screens/shop/shop.h"
#include "screens/wall/wall.h"

using namespace velloran;
using bench::ms_since;

namespace {

void figures(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-48s median %8.3f ms   slowest %8.3f ms   (%zu tries)\n", what, ms[ms.size() / 2], ms.back(),
                ms.size());
}

// One frame: the tree steps and the whole window is drawn.
double frame(SceneTree& tree, GameWindow& window, QImage& target) {
    auto t0 = std::chrono::steady_clock::now();
    tree.clock().step(1.0 / 60);
    QPainter p(&target);
    window.scene()->render(&p, QRectF(target.rect()), QRectF(0, 0, 1280, 720));
    return ms_since(t0);
}

}  // namespace

int main(int argc, char** argv) {
    bench::ScreenBench screen(argc, argv);
    DeskRoomServices::install();
    DeskRoomServices::use_stamp_stickers();
    CafePlace::moment_alone = false;

    // A player with money, some copies of most things and every trophy.
    ConfigFile ledger;
    ConfigRecord counts{{"candle", int64_t(3)}, {"cat-tree", int64_t(5)}, {"cat", int64_t(5)}};
    ConfigList trophies;
    for (const auto& t : Trophies::ALL())
        trophies.push_back(ConfigRecord{{"id", t.id}, {"when", "2024-03-07"}, {"game", "Euchre"}});
    ledger.set_value(Collection::SECTION, "counts", counts);
    ledger.set_value(Collection::SECTION, "trophies", trophies);
    ledger.set_value(Collection::SECTION, "points", int64_t(100000));
    if (!ledger.save(Collection::ledger_path())) return 1;

    auto look = TableSkin::load_look("neon_cafe");
    SceneTree tree;
    GameWindow window(&tree);
    window.resize(1280, 720);
    window.show();
    QApplication::processEvents();
    auto* view = new CafeView();
    view->set_skin(look);
    tree.root()->add_child(view);
    auto* shop = new Shop();
    auto* wall = new Wall();
    for (CafePlace* place : {static_cast<CafePlace*>(shop), static_cast<CafePlace*>(wall)}) {
        place->setVisible(false);
        place->set_skin(look);
        tree.root()->add_child(place);
    }
    tree.clock().step_frames(2);
    shop->setVisible(true);
    view->show_screen(shop);
    tree.clock().run_for(0.5);

    std::vector<double> fills;
    for (int i = 0; i < 30; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        shop->sort_menu_by(i % 2 ? "size" : "look");
        fills.push_back(ms_since(t0));
        tree.clock().step();
    }
    figures("shop: filling the menu", fills);

    QImage target(1280, 720, QImage::Format_ARGB32_Premultiplied);
    shop->toggle_stamps();
    tree.clock().run_for(1);
    std::vector<double> shop_frames, selecting;
    for (int i = 0; i < 240; ++i) {
        if (i % 60 == 0) shop->select(i % 120 ? "heart-stamp" : "flame-stamp");
        (i % 60 == 0 ? selecting : shop_frames).push_back(frame(tree, window, target));
    }
    figures("shop: the frame a stamp is selected in", selecting);
    figures("shop: later frames of its burst", shop_frames);

    shop->setVisible(false);
    wall->setVisible(true);
    view->show_screen(wall);
    tree.clock().run_for(0.5);
    std::vector<double> first, again;
    for (int i = 0; i < 10; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        wall->open_board();
        (i == 0 ? first : again).push_back(ms_since(t0));
        wall->close_close_up();
        tree.clock().step();
    }
    figures("wall: the board close-up, first opening", first);
    figures("wall: the board close-up, opened again", again);

    std::vector<double> wall_frames;
    for (int i = 0; i < 240; ++i) wall_frames.push_back(frame(tree, window, target));
    figures("wall: a frame with dust, five trees, five cats", wall_frames);
    return 0;
}
