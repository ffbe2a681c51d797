// Times a whole frame of the café table with every live desk item out and
// moving at 1280 x 720: the lamp lit and its room dark round it, the candle
// blowing out and catching again, the snow globe snowing, the record turning,
// the fish darting, leaves, cards and the duck under way, and five cats on
// their trees above the table with their tails. A frame is one step of the
// frame clock and a full draw of the scene, with the window's own render
// hints. The goal is under 8 ms at the 99th percentile. Prints the median and
// the 99th percentile. "--compare" draws every frame a second time with no
// kept drawings and prints how many pixels differ (it times nothing).
// "--save DIR" writes every 60th frame to DIR as a PNG; "--against DIR"
// prints how many pixels of those frames differ from the ones saved in DIR,
// to hold a change of drawing against an earlier build.
#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/config_file.h"
#include "bench_kit.h"
#include "base/settings.h"
#include "base/user_dir.h"
#include "kit/services/motion.h"
#include "kit/look/room_dressing.h"
#include "kit/look/table_skin.h"
#include "platform/controls.h"
#include "platform/device_cache.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"
#include "records/collection.h"
#include "screens/desk/desk_items.h"
#include "screens/desk/desk_services.h"
#include "screens/desk/desk_things.h"
#include "screens/desk/items/item_kinds.h"
#include "screens/desk/items/lamp_room.h"
#include "screens/desk/items/snow_globe.h"
#include "screens/wall/pets/cat.h"

using namespace velloran;
using bench::ms_since;

namespace {

void figures(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-52s median %7.3f ms   99th percentile %7.3f ms   slowest %7.3f ms   (%zu frames)\n", what,
                ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back(), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
    bench::ScreenBench screen(argc, argv);
    VelloranSettings::set_setting(VelloranSettings::desk_items_key("neon_cafe"), ConfigRecord{{"little-lamp", true}});
    DeskRoomServices::install();
    double now = 0;
    LiveClock::now = [&now] { return now += 5; };  // no quick runs of clicks
    DeskThings::dice().set_seed(20);                // the same frames on every run
    // "--without cats|items" leaves a part out, to see what each costs.
    std::string without;
    bool compare = false;
    QString save_to, against;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--without" && i + 1 < argc) without = argv[++i];
        if (arg == "--compare") compare = true;
        if (arg == "--save" && i + 1 < argc) save_to = argv[++i];
        if (arg == "--against" && i + 1 < argc) against = argv[++i];
    }
    if (without != "items")
        for (const auto& [kind, spot] : DeskItems::KINDS()) DeskItems::test_items.push_back(kind);

    auto look = TableSkin::load_look("neon_cafe");
    SceneTree tree;
    GameWindow window(&tree);
    window.resize(1280, 720);
    auto* cafe = new CafePicture();
    tree.root()->add_child(cafe);
    cafe->set_size({1280, 720});
    RoomDressing::dress_room(*look, cafe, "table");
    QPixmap tree_picture(QString::fromStdString(data_path("assets/cafe/props/cat-tree.png")));
    std::vector<Cat*> cats;
    for (int i = 0; i < (without == "cats" ? 0 : 5); ++i) {
        auto* home = new PictureBox(tree_picture);
        cafe->add_child(home);
        home->set_position({100.0 + i * 230, 150});
        home->set_size({230, 308});
        auto* cat = new Cat();
        cat->setup(home, look.get());
        cat->clock = i * 2.9;
        cafe->add_child(cat);
        cats.push_back(cat);
    }
    tree.clock().step_frames(2);

    std::vector<DeskItem*> items;
    if (Control* layer = cafe->find_child(DeskItems::LAYER))
        for (Control* c : layer->children())
            if (auto* i = qobject_cast<DeskItem*>(c)) items.push_back(i);
    auto* room = qobject_cast<LampRoom*>(cafe->find_child(LampRoom::NAME));
    std::printf("%zu live items, %zu cats, lamp room level %.2f\n", items.size(), cats.size(), room ? room->level : 0.0);

    QImage frame(1280, 720, QImage::Format_ARGB32_Premultiplied), fresh = frame;
    long long differing = 0;
    int most_apart = 0, held = 0;
    auto tell_apart = [&](const QImage& a_image, const QImage& b_image) {
        for (int y = 0; y < a_image.height(); ++y) {
            auto* a = reinterpret_cast<const QRgb*>(a_image.constScanLine(y));
            auto* b = reinterpret_cast<const QRgb*>(b_image.constScanLine(y));
            for (int x = 0; x < a_image.width(); ++x) {
                if (a[x] == b[x]) continue;
                ++differing;
                for (int shift : {0, 8, 16, 24})
                    most_apart = std::max(most_apart, std::abs(int((a[x] >> shift) & 0xff) - int((b[x] >> shift) & 0xff)));
            }
        }
    };
    std::vector<double> step_ms, draw_ms, whole_ms;
    const int FRAMES = 1200;
    for (int f = 0; f < FRAMES; ++f) {
        // Keep everything moving: whatever has finished is clicked again (the lamp stays lit).
        if (f % 30 == 0) {
            for (DeskItem* i : items) {
                if (i->item_name() == "little-lamp") continue;
                auto* globe = qobject_cast<SnowGlobe*>(i);
                if (globe && globe->snowing && globe->since >= 0) continue;
                i->press(i->rect().center());
            }
            for (Cat* cat : cats)
                if (cat->doing.empty()) cat->press(cat->hit_box().center());
        }
        auto t0 = std::chrono::steady_clock::now();
        tree.clock().step_frames(1);
        double stepped = ms_since(t0);
        auto t1 = std::chrono::steady_clock::now();
        {
            QPainter p(&frame);
            p.setRenderHints(window.renderHints());
            tree.scene()->render(&p, QRectF(0, 0, 1280, 720), QRectF(0, 0, 1280, 720));
        }
        double drawn = ms_since(t1);
        if (compare) {
            DeviceCache::enabled = false;
            {
                QPainter p(&fresh);
                p.setRenderHints(window.renderHints());
                tree.scene()->render(&p, QRectF(0, 0, 1280, 720), QRectF(0, 0, 1280, 720));
            }
            DeviceCache::enabled = true;
            tell_apart(frame, fresh);
        }
        if (f % 60 == 0 && !(save_to.isEmpty() && against.isEmpty())) {
            const QString name = QString("/frame_%1.png").arg(f, 4, 10, QChar('0'));
            if (!save_to.isEmpty()) frame.save(save_to + name);
            if (!against.isEmpty()) {
                QImage earlier(against + name);
                if (earlier.size() == frame.size()) {
                    tell_apart(frame, earlier.convertToFormat(QImage::Format_ARGB32_Premultiplied));
                    ++held;
                }
            }
        }
        if (f < 60) continue;  // first frames fill the caches
        step_ms.push_back(stepped);
        draw_ms.push_back(drawn);
        whole_ms.push_back(stepped + drawn);
    }
    if (compare) {
        std::printf("%lld pixels in %d frames differ from drawing with nothing kept (most apart: %d of 255)\n",
                    differing, FRAMES, most_apart);
        return 0;
    }
    if (!against.isEmpty())
        std::printf("%lld pixels in %d saved frames differ from the earlier ones (most apart: %d of 255)\n", differing,
                    held, most_apart);
    figures("step (items, pets, lamp room)", step_ms);
    figures("draw of the whole scene", draw_ms);
    figures("frame at 1280x720, everything moving", whole_ms);
    if (room) std::printf("darkness drawn %d times in %d frames\n", room->darkenings_drawn(), FRAMES);
    return 0;
}
