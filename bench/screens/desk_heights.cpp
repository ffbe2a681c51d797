// Times the desk's arrangement on the neon table with its starters as a
// prediction game's seats grow from three lines to four and back, at
// 960x560 and 1280x720: the table lays the desk again in the frame the seats
// change height, so that frame pays for it. Prints, for each size and seat
// height, the scale chosen, the first arrangement for that height (nothing
// kept), and the same height met again later in the game.
#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_kit.h"
#include "kit/look/table_skin.h"
#include "screens/desk/desk.h"
#include "screens/shell/walk.h"
#include "screens/table/table_screen.h"

using namespace velloran;
using bench::ms_since;

namespace {

double median(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    bench::ScreenBench screen(argc, argv);

    auto look = TableSkin::load_look("neon_cafe");
    const CafeArea* area = look->area("table");
    if (!area) return 1;
    QSizeF painted = area->texture(look->background).size();
    // Three lines, and four as Oh Hell's totals wrap.
    const double heights[] = {0, 166.6};
    double seat = 0;
    Desk::controls_on = [&seat](QSizeF screen) {
        std::vector<QRectF> room = TableScreen::control_room(screen, seat);
        for (const QRectF& arrow : Walk::arrow_room(screen)) room.push_back(arrow);
        return room;
    };
    // The pictures are read once for the run, before anything is timed.
    Desk::arranged(area, "neon_cafe", painted, QSizeF(1280, 720));

    const int tries = 15;
    for (QSizeF screen : {QSizeF(960, 560), QSizeF(1280, 720)})
        for (double h : heights) {
            seat = h;
            std::vector<double> first, again;
            for (int i = 0; i < tries; ++i) {
                Desk::forget_arrangements();
                auto t0 = std::chrono::steady_clock::now();
                Desk::arranged(area, "neon_cafe", painted, screen);
                first.push_back(ms_since(t0));
                // The other height in between, then this one again.
                seat = h == heights[0] ? heights[1] : heights[0];
                Desk::arranged(area, "neon_cafe", painted, screen);
                seat = h;
                t0 = std::chrono::steady_clock::now();
                Desk::arranged(area, "neon_cafe", painted, screen);
                again.push_back(ms_since(t0));
            }
            std::printf("%4gx%-4g seats %-5s scale %.3f   first %8.3f ms   met again %8.3f ms   (median of %d)\n",
                        screen.width(), screen.height(), h == 0 ? "3-line" : "4-line",
                        Desk::scale_for(area, "neon_cafe", painted, screen), median(first), median(again), tries);
        }
    return 0;
}
