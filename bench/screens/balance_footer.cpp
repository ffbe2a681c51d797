// The editor's frames while a balance test plays on its worker: the footer
// reads the run once a frame (a few locked reads) and shows the progress
// without rebuilding anything, so a frame should cost about what an idle one
// does. Also how long Stop early holds the main thread (it waits for the
// worker's current step), the frame that finishes a test and opens its
// report page, and how long the games themselves take.
// Prints medians and the slowest of each.
#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_kit.h"
#include "base/settings.h"
#include "kit/look/table_skin.h"
#include "platform/scene_tree.h"
#include "records/collection.h"
#include "records/game_library.h"
#include "screens/editor/balance_footer.h"
#include "screens/editor/editor_pieces.h"
#include "screens/editor/rules_editor.h"
#include "screens/mascot/vad.h"

using namespace velloran;
using bench::ms_since;
using bench::Clock;

namespace {

void figures(const char* what, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    std::printf("%-38s median %7.3f ms   slowest %7.3f ms   (%zu)\n", what, ms[ms.size() / 2], ms.back(), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
    bench::ScreenBench screen(argc, argv);
    const QTemporaryDir& own = screen.own;
    Vad::memory_path = own.filePath("vad.cfg").toStdString();
    std::string game = argc > 1 ? argv[1] : "Whist";

    std::shared_ptr<Ruleset> rules;
    for (const auto& t : GameLibrary::templates())
        if (t->game_name == game) rules = t->copy();
    if (!rules) {
        std::printf("no template %s\n", game.c_str());
        return 1;
    }

    SceneTree tree;
    auto* editor = new RulesEditor();
    EditorPieces::add_to(editor);
    editor->set_skin(TableSkin::load_look("neon_cafe"));
    tree.root()->add_child(editor);
    editor->set_size(QSizeF(1280, 720));
    editor->edit(rules);
    tree.clock().step_frames(5);
    BalanceFooter* footer = editor->hook<BalanceFooter>();

    std::vector<double> idle;
    for (int i = 0; i < 300; ++i) {
        auto t0 = Clock::now();
        tree.clock().step_frames(1);
        idle.push_back(ms_since(t0));
    }

    std::vector<double> running, finishing, stops, whole;
    for (int round = 0; round < 5; ++round) {
        auto began = Clock::now();
        footer->start_balance_test(BalanceTest::GAMES);
        while (footer->is_testing()) {
            auto t0 = Clock::now();
            tree.clock().step_frames(1);
            (footer->is_testing() ? running : finishing).push_back(ms_since(t0));
        }
        whole.push_back(ms_since(began));
        // Stop early part way through a longer run.
        footer->start_balance_test(BalanceFooter::MOST_GAMES);
        while (footer->balance_test && footer->balance_test->games_done() < 50) tree.clock().step_frames(1);
        auto t0 = Clock::now();
        footer->stop_balance_test_early();
        stops.push_back(ms_since(t0));
        tree.clock().step_frames(2);
    }
    std::printf("%s, %d games a test, neon look, 1280 x 720 offscreen\n", game.c_str(), BalanceTest::GAMES);
    figures("frame, no test", idle);
    figures("frame while the worker plays", running);
    figures("the frame that opens the report", finishing);
    figures("Stop early (joins the worker)", stops);
    figures("a whole test of 200 games", whole);
    return 0;
}
