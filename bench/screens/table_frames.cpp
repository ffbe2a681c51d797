// Frames of the café table: a game between computer seats (the player's
// seat answered by the computer through the table's own controls) in a
// 1280 x 720 window on the offscreen platform. Prints the redraw time
// (emptying and refilling the rows) with its animation pass (working out
// the flights: the redraws of one frame share one pass, so both the first
// pairing, the i-th redraw with the i-th pass, and each pass with the
// redraws that share it), the window's frame (the scene's processing and the repaint
// of what changed), and, every fifth frame, the whole picture drawn afresh
// (without kept pixels, so the window's own are left as they are); each as
// the median and the 99th percentile.
//
//   QT_QPA_PLATFORM=offscreen ALSOFT_DRIVERS=null taskset -c 0 build/bench/bench_table_frames [game] [hands]
//
// Goals: a redraw under 2 ms and a frame under 8 ms at the 99th percentile on one core.
#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/settings.h"
#include "engine/trick_game.h"
#include "kit/dress/dress_button.h"
#include "kit/services/motion.h"
#include "kit/look/table_skin.h"
#include "platform/device_cache.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"
#include "records/collection.h"
#include "records/game_library.h"
#include "screens/table/table_autoplay.h"
#include "screens/table/table_screen.h"

using namespace velloran;

namespace {

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

void print(const char* what, const std::vector<double>& seconds) {
    std::printf("%-28s %7zu   median %7.3f ms   p99 %7.3f ms   max %7.3f ms\n", what, seconds.size(),
                percentile(seconds, 0.5) * 1e3, percentile(seconds, 0.99) * 1e3, percentile(seconds, 1.0) * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
    std::string game = argc > 1 ? argv[1] : "Hearts";
    int hands = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    // --no-keep: every drawing made anew, to weigh what kept pixels save.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--no-keep") DeviceCache::enabled = false;
    // Nothing of the player's own is touched.
    std::string home = (std::filesystem::temp_directory_path() / "velloran_table_frames").string();
    std::filesystem::create_directories(home);
    VelloranSettings::path = home + "/settings.cfg";
    Collection::path = home + "/collection.cfg";
    QApplication app(argc, argv);
    Motion::enabled = true;

    std::shared_ptr<Ruleset> rules;
    for (const auto& t : GameLibrary::templates())
        if (t->game_name == game) rules = t->copy();
    if (!rules) {
        std::printf("No template named %s\n", game.c_str());
        return 1;
    }
    for (const std::string look : {"neon_cafe", "classic"}) {
        SceneTree tree;
        GameWindow window(&tree);
        window.resize(1280, 720);
        window.show();
        QApplication::processEvents();
        TableScreen::Timings timings;
        TableScreen::timings_for_checks = &timings;
        GameState::dice_for_checks = Rng(11);
        auto* table = new TableScreen();
        table->ruleset = rules;
        table->mode = TableScreen::PLAY;
        table->pause_seconds = 0.3;
        table->set_skin(TableSkin::load_look(look));
        tree.root()->add_child(table);
        table->set_size({1280, 720});
        GameState::dice_for_checks.reset();
        QImage canvas(1280, 720, QImage::Format_ARGB32_Premultiplied);
        std::vector<double> frames, processing, whole_pictures;
        int dealt = 0;
        QElapsedTimer timer;
        for (int f = 0; f < 200000; ++f) {
            press_for_you(*table);
            if (table->result_showing() && table->is_settled() && !table->action_button()->is_disabled()) {
                if (++dealt >= hands) break;
                emit table->action_button()->pressed();
            }
            timer.start();
            tree.clock().step(1.0 / 60);
            double processed = double(timer.nsecsElapsed()) / 1e9;
            // The window repaints what changed.
            QApplication::processEvents();
            frames.push_back(double(timer.nsecsElapsed()) / 1e9);
            processing.push_back(processed);
            if (f % 5 == 0) {
                // Drawn without the kept pixels, and without touching them: a
                // second device would otherwise take the window's kept pixels
                // away, and its next frames would draw everything again.
                bool keeps = DeviceCache::enabled;
                DeviceCache::enabled = false;
                timer.start();
                QPainter painter(&canvas);
                tree.scene()->render(&painter, QRectF(0, 0, 1280, 720), QRectF(0, 0, 1280, 720));
                painter.end();
                whole_pictures.push_back(double(timer.nsecsElapsed()) / 1e9);
                DeviceCache::enabled = keeps;
            }
        }
        std::printf("%s, %s look, %d hands, %zu frames\n", game.c_str(), look.c_str(), hands, frames.size());
        print("redraw (rows emptied, filled)", timings.redraws);
        print("animation pass (flights)", timings.passes);
        // As first measured: the i-th redraw with the i-th pass, although
        // there are about twice as many redraws (kept so figures compare).
        std::vector<double> both;
        size_t n = std::min(timings.redraws.size(), timings.passes.size());
        for (size_t i = 0; i < n; ++i) both.push_back(timings.redraws[i] + timings.passes[i]);
        print("redraw and its pass", both);
        // Each pass with the redraws that share it (those since the pass before).
        std::vector<double> shared;
        size_t from = 0;
        for (size_t k = 0; k < timings.passes.size() && k < timings.redraws_before_pass.size(); ++k) {
            size_t to = std::min(timings.redraws_before_pass[k], timings.redraws.size());
            double sum = timings.passes[k];
            for (size_t i = from; i < to; ++i) sum += timings.redraws[i];
            shared.push_back(sum);
            from = to;
        }
        print("redraws with their pass", shared);
        print("frame: processing", processing);
        print("frame (process and repaint)", frames);
        print("whole picture drawn afresh", whole_pictures);
        TableScreen::timings_for_checks = nullptr;
        delete table;
        tree.clock().step();
    }
    return 0;
}
