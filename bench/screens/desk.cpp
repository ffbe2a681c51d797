// Times the desk's layout and its drag search on the neon table with a full
// desk (the four starters, a second mug and every live item out): `arranged`
// runs on every dressing and resize, and the drag target is searched on every
// pointer move, so each search should stay under 2 ms at the worst to keep a
// drag from dropping a frame. Prints the median and the slowest of many tries.
//
// The first arrangement of a run also reads the prop pictures (a thing's box
// comes from its picture's size), once for the whole run: it is timed on its
// own. A move's slowest try on a busy machine is mostly the time the system
// took the core away, so each move is also tried three times and its quickest
// kept: the slowest of those is the search's own worst.
#include <QApplication>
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
#include "kit/look/table_skin.h"
#include "records/collection.h"
#include "screens/desk/desk.h"
#include "screens/desk/desk_items.h"
#include "screens/desk/desk_panel.h"

using namespace velloran;
using bench::ms_since;

namespace {

void figures(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %8.3f ms   slowest %8.3f ms   (%zu tries)\n", what, ms[ms.size() / 2], ms.back(),
                ms.size());
}

}  // namespace

int main(int argc, char** argv) {
    bench::ScreenBench screen(argc, argv);

    // Every live item owned and out, with a second mug.
    ConfigRecord counts;
    ConfigList out{"mug", "mug#2", "dice", "boxes", "plant"};
    counts.set("mug", int64_t(2));
    for (const auto& [kind, spot] : DeskItems::KINDS()) {
        counts.set(kind, int64_t(1));
        out.push_back(kind);
    }
    ConfigFile ledger;
    ledger.set_value(Collection::SECTION, "counts", counts);
    if (!ledger.save(Collection::ledger_path())) return 1;
    VelloranSettings::set_setting(VelloranSettings::cabinet_key("neon_cafe"), ConfigRecord{{"out", out}});

    auto look = TableSkin::load_look("neon_cafe");
    const CafeArea* area = look->area("table");
    if (!area) return 1;
    QSizeF painted = area->texture(look->background).size();
    Desk::Tops tops = Desk::tops(*area, painted);
    auto things = Desk::things(area, "neon_cafe");
    auto saved = Desk::saved("neon_cafe");
    std::printf("%zu things on a %gx%g painting\n", things.size(), painted.width(), painted.height());

    std::vector<double> arrange_ms;
    Desk::Stands stands;
    auto t_first = std::chrono::steady_clock::now();
    stands = Desk::arrange(things, saved, tops, painted);
    std::printf("%-44s %8.3f ms\n", "first arrangement (reads the prop pictures)", ms_since(t_first));
    for (int i = 0; i < 60; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        stands = Desk::arrange(things, saved, tops, painted);
        arrange_ms.push_back(ms_since(t0));
    }
    figures("arranged, a full desk (no kept result)", arrange_ms);
    std::printf("%zu of %zu things found a spot\n", stands.size(), things.size());

    // Dragging the biggest thing along rows across the whole screen, 4 px a
    // move, against the resting boxes of the others.
    auto held = *std::max_element(things.begin(), things.end(), [](const auto& a, const auto& b) {
        return a->box().width() * a->box().height() < b->box().width() * b->box().height();
    });
    std::vector<QRectF> others;
    for (const auto& [p, spot] : stands)
        if (p != held.get()) others.push_back(Desk::box_at(*p, spot, painted));
    std::vector<double> move_ms, quickest_ms;
    int found = 0;
    for (double y = -100; y < 720; y += 36)
        for (double x = -100; x < 1280; x += 4) {
            double quickest = 0;
            for (int t = 0; t < 3; ++t) {
                auto t0 = std::chrono::steady_clock::now();
                auto target = Desk::target(*held, {x, y}, tops, painted, others);
                double ms = ms_since(t0);
                if (t == 0) {
                    move_ms.push_back(ms);
                    found += bool(target);
                }
                quickest = t == 0 ? ms : std::min(quickest, ms);
            }
            quickest_ms.push_back(quickest);
        }
    figures(("drag target per pointer move (" + held->prop_id + ")").c_str(), move_ms);
    figures("  the same, each move's quickest of 3 tries", quickest_ms);
    std::printf("%d of %zu moves had a target\n", found, move_ms.size());

    std::vector<double> lit_ms;
    for (int i = 0; i < 30; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        auto lit = DeskPanel::find_lit(tops);
        lit_ms.push_back(ms_since(t0));
    }
    figures("lit cells of the overlay's layout", lit_ms);
    return 0;
}
