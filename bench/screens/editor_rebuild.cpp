// Times the rules editor's full rebuild after a change (every section box,
// the rule check, the problems line and the rulebook; the editor rebuilds on
// every change), drawn offscreen, for the starter game and for a 40-rule game.
// Prints the median and the 99th percentile; the goal is under 8 ms, so an
// edit never drops a frame. Also times the frame after it (the column's
// second fit, the old boxes freed), the drawing of the changed screen and
// the rulebook text alone. Pin it to one core for steady figures:
//   taskset -c 3 build/bench/bench_editor_rebuild [rounds]
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_kit.h"
#include "engine/block_catalog.h"
#include "engine/ruleset.h"
#include "kit/look/table_skin.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"
#include "records/game_library.h"
#include "screens/editor/rule_column.h"
#include "screens/editor/rulebook.h"
#include "screens/editor/rules_editor.h"

using namespace velloran;
using bench::ms_since;
using bench::Clock;

namespace {

struct Figures {
    double median, p99;
};

Figures figures(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[std::min(v.size() - 1, size_t(q * double(v.size())))]; };
    return {at(0.5), at(0.99)};
}

// The largest template, with copies of its own rules until it has 40.
std::shared_ptr<Ruleset> forty_rules() {
    std::shared_ptr<const Ruleset> largest;
    size_t most = 0;
    for (const auto& t : GameLibrary::templates()) {
        size_t n = t->all_blocks().size();
        for (const auto& b : t->all_blocks()) n += b->all_modifiers().size();
        if (n > most) {
            most = n;
            largest = t;
        }
    }
    if (!largest) {
        std::fprintf(stderr, "no templates found\n");
        std::exit(1);
    }
    auto r = largest->copy();
    std::vector<BlockPtr> own = r->all_blocks();
    for (size_t i = 0; r->all_blocks().size() < 40; ++i) {
        BlockPtr twin = own[i % own.size()]->copy_block();
        r->blocks_in(twin->section()).push_back(twin);
    }
    return r;
}

void run(const char* name, std::shared_ptr<Ruleset> rules, SceneTree& tree, int rounds) {
    auto* editor = new RulesEditor();
    editor->set_skin(TableSkin::load_look("neon_cafe"));
    tree.root()->add_child(editor);
    editor->set_full_rect(true);
    editor->edit(rules);
    tree.clock().step_frames(3);
    // The change: a blank of the first rule with one, flipped back and forth.
    BlockPtr changed;
    std::string blank;
    for (const auto& b : rules->all_blocks())
        for (const auto& each : b->blanks())
            if (!changed && each.type == BlankType::NUMBER && each.max > each.min) {
                changed = b;
                blank = each.name;
            }
    int base = changed ? changed->get_int(blank) : 0;
    std::vector<double> rebuild, frame, drawn, book;
    for (int i = 0; i < rounds; ++i) {
        if (changed) changed->fill(blank, i % 2 ? base : base + 1);
        auto t = Clock::now();
        editor->refresh();
        rebuild.push_back(ms_since(t));
        t = Clock::now();
        tree.clock().step_frames(1);
        frame.push_back(ms_since(t));
        // What the program's event loop does between frames: new controls
        // are polished and the view draws the changed screen.
        t = Clock::now();
        QApplication::processEvents();
        drawn.push_back(ms_since(t));
        tree.clock().step_frames(1);
        QApplication::processEvents();
        t = Clock::now();
        Rulebook::Showing s;
        std::string text = Rulebook::bbcode(*rules, *editor->skin(), &s);
        book.push_back(ms_since(t));
    }
    int cards = 0;
    for (int s : RulesEditor::SECTIONS) cards += int(editor->column->all_views(s).size());
    Figures r = figures(rebuild), f = figures(frame), d = figures(drawn), b = figures(book);
    std::printf("%s (%d cards)\n", name, cards);
    std::printf("  rebuild after a change   median %6.2f ms   p99 %6.2f ms\n", r.median, r.p99);
    std::printf("  the frame after it       median %6.2f ms   p99 %6.2f ms   (second fit, old boxes freed)\n", f.median,
                f.p99);
    std::printf("  drawing the screen       median %6.2f ms   p99 %6.2f ms\n", d.median, d.p99);
    std::printf("  rulebook text alone      median %6.3f ms   p99 %6.3f ms\n", b.median, b.p99);
    editor->queue_free();
    tree.clock().step_frames(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rounds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    SceneTree tree;
    GameWindow window(&tree);
    window.resize(1280, 720);
    window.show();
    QApplication::processEvents();
    std::printf("Rules editor rebuild after a change, %d rounds (goal: under 8 ms)\n", rounds);
    run("starter game", Ruleset::standard(), tree, rounds);
    run("40-rule game", forty_rules(), tree, rounds);
    return 0;
}
