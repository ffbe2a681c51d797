// Times My Games' refresh with 300 saved games (and 3 that can't be read):
// the shelf is rebuilt every time the screen shows and after every delete
// and import. The first listing reads every game, later ones only the files
// that changed; cards the player left untouched stand again. The screen
// fills its shelf from nothing when it is made and at a change of look.
// Goal: a refresh under 150 ms, so the shelf opens without a visible wait. Also prints the library's listing on
// its own, cold and warm, and the window's frame that draws the shelf.
#include <QApplication>
#include <QGraphicsScene>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_kit.h"
#include "base/settings.h"
#include "kit/look/table_skin.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"
#include "records/collection.h"
#include "records/game_library.h"
#include "screens/my_games/my_games.h"

using namespace velloran;
using bench::ms_since;

namespace {

constexpr int GAMES = 300;
constexpr int UNREADABLE = 3;
constexpr int TRIES = 15;

void figures(const char* what, const std::string& look, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-38s %-10s median %7.2f ms   slowest %7.2f ms   (%zu tries)\n", what, look.c_str(),
                ms[ms.size() / 2], ms.back(), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir own;
    setenv("VELLORAN_USER_DIR", own.path().toUtf8().constData(), 1);
    QApplication app(argc, argv);
    bench::keep_records_in(own);
    GameLibrary::folder_override = own.filePath("games").toStdString();

    // Every template in turn, renamed, until there are 300 saved games.
    auto templates = GameLibrary::templates();
    if (templates.empty()) return 1;
    for (int i = 0; i < GAMES; ++i) {
        auto game = templates[size_t(i) % templates.size()]->copy();
        game->game_name += " " + std::to_string(i + 1);
        if (GameLibrary::save(*game).empty()) return 1;
    }
    for (int i = 0; i < UNREADABLE; ++i)
        std::ofstream(GameLibrary::folder() + "/broken_" + std::to_string(i) + ".vlres") << "[resource]\nsetup = [";
    std::printf("%d saved games, %d unreadable\n", GAMES, UNREADABLE);

    // The listing alone: cold is the first read of every file.
    {
        auto t0 = std::chrono::steady_clock::now();
        size_t n = GameLibrary::games().size();
        std::printf("%-38s %-10s %7.2f ms   (%zu games)\n", "library listing, first read", "", ms_since(t0), n);
        std::vector<double> warm;
        for (int i = 0; i < TRIES; ++i) {
            t0 = std::chrono::steady_clock::now();
            GameLibrary::games();
            warm.push_back(ms_since(t0));
        }
        figures("library listing, files unchanged", "", warm);
    }

    for (const std::string& key : TableSkin::looks()) {
        SceneTree tree;
        GameWindow window(&tree);
        window.resize(1280, 720);
        window.show();
        QApplication::processEvents();
        // Made and dressed once (at start-up and at each change of look),
        // which fills the shelf from nothing.
        auto t_first = std::chrono::steady_clock::now();
        auto* screen = new MyGames();
        screen->set_skin(TableSkin::load_look(key));
        tree.root()->add_child(screen);
        tree.clock().step();
        std::printf("%-38s %-10s %7.2f ms\n", "the screen made, its shelf filled", key.c_str(), ms_since(t_first));
        tree.clock().step_frames(3);
        if (screen->cards().size() != size_t(GAMES + UNREADABLE)) {
            std::printf("the shelf shows %zu cards\n", screen->cards().size());
            return 1;
        }
        std::vector<double> refresh, drawn, again;
        for (int i = 0; i < TRIES; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            screen->refresh();
            // The shelf is laid out at the end of the frame that refreshed it.
            tree.clock().step();
            refresh.push_back(ms_since(t0));
            // The window draws the shelf as the player sees it.
            t0 = std::chrono::steady_clock::now();
            window.capture();
            drawn.push_back(ms_since(t0));
            t0 = std::chrono::steady_clock::now();
            window.capture();
            again.push_back(ms_since(t0));
        }
        figures("refresh and lay out 303 cards", key, refresh);
        figures("draw the shelf after a refresh", key, drawn);
        figures("draw it again", key, again);
        // After one saved game changed, the refresh reads it again.
        std::vector<double> one_changed;
        for (int i = 0; i < TRIES; ++i) {
            auto game = templates[0]->copy();
            game->game_name = "Changed " + std::to_string(i);
            GameLibrary::save(*game, GameLibrary::games().front().path);
            auto t0 = std::chrono::steady_clock::now();
            screen->refresh();
            tree.clock().step();
            one_changed.push_back(ms_since(t0));
        }
        figures("refresh after one game changed", key, one_changed);
    }
    std::printf("goal: refresh under 150 ms\n");
    return 0;
}
