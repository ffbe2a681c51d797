// Times the editor's pages that are built in one go: the balance report page
// (built whenever a report opens or the look changes) and a page of the
// mascot's speech (laid out whenever he says something), each with the frame
// that draws it. Both happen between two frames, so each should stay well
// under 16 ms. Prints the median and the slowest of many tries per look.
#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench_kit.h"
#include "engine/balance_report.h"
#include "kit/look/table_skin.h"
#include "platform/scene_tree.h"
#include "records/game_library.h"
#include "screens/editor/balance_report.h"
#include "screens/mascot/vad.h"

using namespace velloran;
using bench::ms_since;

namespace {

void figures(const char* what, const std::string& look, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s %-10s median %6.2f ms   slowest %6.2f ms   (%zu tries)\n", what, look.c_str(),
                ms[ms.size() / 2], ms.back(), ms.size());
}

void draw(SceneTree& tree, QImage& into) {
    QPainter p(&into);
    tree.scene()->render(&p, QRectF(0, 0, 1280, 720), QRectF(0, 0, 1280, 720));
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QTemporaryDir own;
    Vad::memory_path = own.filePath("vad.cfg").toStdString();

    // The biggest report the templates give: the one with the most rules.
    std::shared_ptr<const Ruleset> widest;
    size_t most = 0;
    for (const auto& t : GameLibrary::templates())
        if (size_t n = BalanceTest::rule_list(*t).size(); n > most) most = n, widest = t;
    if (!widest) return 1;
    BalanceReportData report = BalanceTest::run(*widest, BalanceTest::GAMES, 1);
    report.before = std::make_shared<BalanceReportData>(BalanceTest::run(*widest, BalanceTest::GAMES, 2));
    std::printf("report of %s: %zu findings, %zu rule counts, %d seats\n", widest->game_name.c_str(),
                report.flags.size(), report.decisions.size(), report.seats);

    QImage frame(1280, 720, QImage::Format_ARGB32_Premultiplied);
    for (const auto& key : TableSkin::looks()) {
        auto look = TableSkin::load_look(key);
        SceneTree tree;
        tree.set_visible_area({1280, 720});
        std::vector<double> build, speak;
        for (int i = 0; i < 40; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            auto* page = new BalanceReport();
            page->build(report, look, true, "Play 200 more");
            tree.root()->add_child(page);
            draw(tree, frame);
            build.push_back(ms_since(t0));
            page->queue_free();
            tree.clock().step();
        }
        auto* host = new Control();
        tree.root()->add_child(host);
        host->set_full_rect(true);
        auto* vad = new Vad();
        vad->set_skin(look);
        host->add_child(vad);
        const auto& lines = VadLines::CLICKS;
        for (int i = 0; i < 200; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            vad->say({lines[size_t(i) % lines.size()], VadLines::REPORT_NOTHING},
                     {{VadLines::GOT_IT, [] {}}, {VadLines::FIX_IT, [] {}}});
            draw(tree, frame);
            speak.push_back(ms_since(t0));
            tree.clock().step();
        }
        figures("report page built and drawn", key, build);
        figures("two-line speech laid out and drawn", key, speak);
    }
    return 0;
}
