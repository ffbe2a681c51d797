// my_games_shots: fills a library of its own with a few games (the packaged
// templates, one of them renamed, one saved game that can't be read) and
// saves pictures of My Games in each packaged look: the shelf, the import
// box with a good link, a broken link and a link to a game already there,
// the box with a game of the same name, and the touch build's details page.
//
//   my_games_shots [folder]    (default /tmp/my_games_shots)
//
// Run it under xvfb-run, or with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QImage>

#include <fstream>
#include <memory>
#include <string>

#include "../tool_common/shot_stage.h"
#include "base/play_only.h"
#include "base/settings.h"
#include "engine/ruleset.h"
#include "kit/look/table_skin.h"
#include "records/collection.h"
#include "records/game_library.h"
#include "records/share_link.h"
#include "screens/desk/desk_services.h"
#include "screens/my_games/link_box.h"
#include "screens/my_games/my_games.h"
#include "screens/shell/cafe_view.h"
#include "screens/shell/walk.h"

using namespace velloran;

namespace {

struct Stage : tools::CafeStage {
    Walk* walk = nullptr;
    MyGames* games = nullptr;

    explicit Stage(const std::string& key) : CafeStage(key) {
        games = new MyGames();
        games->set_skin(look);
        tree.root()->add_child(games);
        walk = new Walk();
        walk->set_skin(look);
        tree.root()->add_child(walk);
        cafe->show_screen(games);
        walk->show_place("shelf");
        run(0.5);
    }
    void paste(const std::string& text) {
        games->link_box()->open_paste(text);
        run(0.3);
    }
};

void fill_library() {
    int n = 0;
    for (const auto& t : GameLibrary::templates()) {
        if (++n > 5) break;
        auto copy = t->copy();
        GameLibrary::save(*copy);
    }
    std::ofstream(GameLibrary::folder() + "/game_1.vlres") << "[resource]\nthis is not a saved game\n";
}

void shots(const std::string& key) {
    std::shared_ptr<Ruleset> euchre;
    std::shared_ptr<Ruleset> other;
    for (const auto& t : GameLibrary::templates()) {
        if (t->game_name == "Euchre") euchre = t->copy();
        if (t->game_name == "Whist") other = t->copy();
    }
    {
        Stage s(key);
        s.save("shelf_" + key);
    }
    {
        Stage s(key);
        auto fresh = other->copy();
        fresh->game_name = "Whist for Four Friends";
        s.paste(ShareLink::encode(*fresh).link);
        s.save("import_good_link_" + key);
        std::string link = ShareLink::encode(*fresh).link;
        link[link.size() / 2] = link[link.size() / 2] == 'A' ? 'B' : 'A';
        s.paste(link);
        s.save("import_broken_link_" + key);
        s.paste(ShareLink::encode(*euchre).link);
        s.save("import_same_game_" + key);
        auto renamed = other->copy();
        renamed->game_name = "Euchre";
        s.paste(ShareLink::encode(*renamed).link);
        s.save("import_same_name_" + key);
    }
    {
        PlayOnly::ForChecks phone(PlayOnly::Build{false, true, "Android"});
        Stage s(key);
        auto cards = s.games->cards();
        if (!cards.empty()) {
            s.games->open_details(GameLibrary::games().front(), s.look->setup_color);
            s.run(0.4);
            s.save("details_" + key);
        }
    }
}

}  // namespace

const char* USAGE =
    "Usage: my_games_shots [folder]    (default /tmp/my_games_shots)\n"
    "Fills a library of its own and saves pictures of My Games in each packaged\n"
    "look (the shelf, the import box, the details page) into the folder.\n"
    "Settings and the ledger go to a folder of its own inside it. Without a\n"
    "display it draws offscreen.";

int main(int argc, char** argv) {
    tools::CommandLine line = tools::command_line(argc, argv, USAGE, {}, 1);
    tools::ShotFolder folder = tools::shot_folder(line.arg(0, "/tmp/my_games_shots"), true);
    QApplication app(argc, argv);
    tools::use_home(folder.home, true);
    fill_library();
    for (const std::string& key : TableSkin::looks()) shots(key);
    return tools::shots_exit_code();
}
