// page_shots OUT_FOLDER [GAMES]: shows each page in a 1280 x 720 window for a
// moment and saves the window's picture as OUT_FOLDER/<page>-<look>.png:
//   vad-meeting     the mascot greeting with two choices, the screen dimmed
//   vad-mention     a tip without dimming, the Hush word beside it
//   vad-bigger      the same on the bigger layout, Hush as a grey button
//   report          a balance report of Whist (GAMES games, seed 1) against
//                   an earlier test of another seed
//   report-stale    the same after the rules changed
//   report-broken   the report of a game that can't be played
// Settings, the ledger and the mascot's memory go to a folder of its own.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "../tool_common/shot_stage.h"
#include "base/report.h"
#include "engine/balance_report.h"
#include "engine/ruleset.h"
#include "kit/dress/dress_controls.h"
#include "kit/look/room_dressing.h"
#include "kit/look/table_skin.h"
#include "platform/controls.h"
#include "records/game_library.h"
#include "screens/editor/balance_report.h"
#include "screens/mascot/vad.h"

using namespace velloran;

namespace {

std::shared_ptr<const Ruleset> template_named(const std::string& name) {
    for (const auto& t : GameLibrary::templates())
        if (t->game_name == name) return t;
    return Ruleset::standard();
}

// Builds a page over the dressed back table, lets it run and saves the window.
bool shoot(const std::string& name, const std::string& look_key, QSize layout,
           const std::function<void(Control* screen, const std::shared_ptr<const TableSkin>&)>& make) {
    auto look = TableSkin::load_look(look_key);
    tools::ShotStage s;
    s.open({1280, 720}, layout);
    auto* screen = new Control();
    s.tree.root()->add_child(screen);
    screen->set_full_rect(true);
    auto* cafe = new CafePicture();
    screen->add_child(cafe);
    cafe->set_full_rect(true);
    look->dress_room(cafe, "back_table");
    make(screen, look);
    s.steps(90);
    return s.save(name);
}

Vad* mascot(Control* screen, const std::shared_ptr<const TableSkin>& look, double bubble = 304) {
    auto* vad = new Vad();
    vad->bubble_width = bubble;
    vad->set_skin(look);
    screen->add_child(vad);
    return vad;
}

}  // namespace

const char* USAGE =
    "Usage: page_shots OUT_FOLDER [GAMES]\n"
    "Saves pictures of the mascot's pages and of balance reports of Whist (GAMES\n"
    "games, default 200) in each packaged look as OUT_FOLDER/<page>-<look>.png.\n"
    "Settings, the ledger and the mascot's memory go to a folder of its own.\n"
    "Without a display it draws offscreen.";

int main(int argc, char** argv) {
    tools::CommandLine line = tools::command_line(argc, argv, USAGE, {}, 2, 1);
    int games = BalanceTest::GAMES;
    if (line.args.size() > 1) {
        char* end = nullptr;
        long n = std::strtol(line.args[1].c_str(), &end, 10);
        if (*end != '\0' || n < 1 || n > 1000000)
            return tools::failed("GAMES must be a whole number of at least 1, not \"" + line.args[1] + "\".");
        games = int(n);
    }
    tools::ShotStage::out = line.args[0];
    if (!QDir().mkpath(QString::fromStdString(tools::ShotStage::out)))
        return tools::failed("Couldn't make the folder " + tools::ShotStage::out + ".");
    tools::draw_offscreen_without_display();
    QApplication app(argc, argv);
    QTemporaryDir own;
    tools::use_home(own.path().toStdString());
    Vad::memory_path = own.filePath("vad.cfg").toStdString();

    BalanceReportData report = BalanceTest::run(*template_named("Whist"), games, 1);
    report.before = std::make_shared<BalanceReportData>(BalanceTest::run(*template_named("Whist"), games, 2));
    Ruleset broken;
    broken.game_name = "Half a game";
    BalanceReportData unplayable = BalanceTest::run(broken, games, 1);

    int failed = 0;
    for (const auto& key : TableSkin::looks()) {
        auto file = [&](const std::string& page) { return page + "-" + key; };
        failed += !shoot(file("vad-meeting"), key, {1280, 720}, [](Control* screen, const auto& look) {
            auto* panel = new StyledPanel();
            screen->add_child(panel);
            look->dress_panel(panel, look->main_button_color);
            panel->set_position({380, 200});
            panel->set_size({420, 220});
            auto* vad = mascot(screen, look);
            vad->say(VadLines::MEETING, {{VadLines::MEETING_SURE, [] {}}, {VadLines::MEETING_NOT_NOW, [] {}}},
                     false, std::vector<Control*>{panel});
        });
        failed += !shoot(file("vad-mention"), key, {1280, 720}, [](Control* screen, const auto& look) {
            mascot(screen, look)->mention(VadLines::filled(
                VadLines::TIP, std::vector<std::string>{"Follow suit", "Play the suit that was led, if you can."}));
        });
        failed += !shoot(file("vad-bigger"), key, {960, 560}, [](Control* screen, const auto& look) {
            mascot(screen, look)->mention(VadLines::REPORT_OFFER, {{VadLines::GOT_IT, [] {}}});
        });
        auto page = [](const BalanceReportData& r, bool fresh) {
            return [r, fresh](Control* screen, const std::shared_ptr<const TableSkin>& look) {
                auto* p = new BalanceReport();
                p->build(r, look, fresh, "Play 200 more");
                screen->add_child(p);
                mascot(screen, look)->mention(VadLines::REPORT_OFFER);
            };
        };
        failed += !shoot(file("report"), key, {1280, 720}, page(report, true));
        failed += !shoot(file("report-stale"), key, {1280, 720}, page(report, false));
        failed += !shoot(file("report-broken"), key, {1280, 720}, page(unplayable, true));
    }
    return failed ? 1 : 0;
}
