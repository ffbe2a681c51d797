// A café table played by itself in a process of its own, for the ledger's
// kill check: `table_kill_child LEDGER LOOK TRICKS` plays Hearts with the
// ledger at LEDGER until TRICKS tricks have ended, then, right after the
// frame that paid the last one, prints the count and kills itself with
// SIGKILL: nothing after that frame (no exit, no thread) runs.
#include <QApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/settings.h"
#include "engine/trick_game.h"
#include "kit/dress/dress_button.h"
#include "kit/look/table_skin.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"
#include "records/collection.h"
#include "records/game_library.h"
#include "screens/table/table_autoplay.h"
#include "screens/table/table_screen.h"

using namespace velloran;

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    std::string ledger = argv[1], look = argv[2];
    int wanted = std::atoi(argv[3]);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    VelloranSettings::path = (std::filesystem::path(ledger).parent_path() / "settings.cfg").string();
    Collection::path = ledger;
    QApplication app(argc, argv);
    SceneTree tree;
    GameWindow window(&tree);
    window.resize(1280, 720);
    window.show();
    auto* table = new TableScreen();
    for (const auto& t : GameLibrary::templates())
        if (t->game_name == "Hearts") table->ruleset = t->copy();
    table->mode = TableScreen::PLAY;
    table->pause_seconds = 0.05;
    table->set_skin(TableSkin::load_look(look));
    tree.root()->add_child(table);
    table->set_size({1280, 720});
    for (int frame = 0; frame < 100000; ++frame) {
        press_for_you(*table);
        if (table->result_showing() && table->is_settled() && !table->action_button()->is_disabled())
            emit table->action_button()->pressed();
        tree.clock().step(1.0 / 60);
        QApplication::processEvents();
        if (table->tricks_this_game() >= wanted) {
            std::printf("%d\n", table->tricks_this_game());
            std::fflush(stdout);
            std::raise(SIGKILL);
        }
    }
    return 3;
}
