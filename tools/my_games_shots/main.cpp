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
#include <QDir>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/play_only.h"
#include "base/settings.h"
#include "engine/ruleset.h"
#include "kit/fonts.h"
#include "kit/table_skin.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"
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

std::string g_out;

void save(GameWindow& window, const std::string& name) {
    std::string path = g_out + "/" + name + ".png";
    if (!window.capture().save(QString::fromStdString(path), "PNG"))
        std::printf("couldn't save %s\n", path.c_str());
    else
        std::printf("%s\n", path.c_str());
}

struct Stage {
    SceneTree tree;
    GameWindow window{&tree};
    CafeView* cafe = nullptr;
    Walk* walk = nullptr;
    MyGames* games = nullptr;
    std::shared_ptr<const TableSkin> look;

    explicit Stage(const std::string& key) : look(TableSkin::load_look(key)) {
        window.resize(1280, 720);
        window.show();
        QApplication::processEvents();
        cafe = new CafeView();
        cafe->set_skin(look);
        tree.root()->add_child(cafe);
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
    void run(double seconds) {
        tree.clock().run_for(seconds);
        QApplication::processEvents();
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
        save(s.window, "shelf_" + key);
    }
    {
        Stage s(key);
        auto fresh = other->copy();
        fresh->game_name = "Whist for Four Friends";
        s.paste(ShareLink::encode(*fresh).link);
        save(s.window, "import_good_link_" + key);
        std::string link = ShareLink::encode(*fresh).link;
        link[link.size() / 2] = link[link.size() / 2] == 'A' ? 'B' : 'A';
        s.paste(link);
        save(s.window, "import_broken_link_" + key);
        s.paste(ShareLink::encode(*euchre).link);
        save(s.window, "import_same_game_" + key);
        auto renamed = other->copy();
        renamed->game_name = "Euchre";
        s.paste(ShareLink::encode(*renamed).link);
        save(s.window, "import_same_name_" + key);
    }
    {
        PlayOnly::ForChecks phone(PlayOnly::Build{false, true, "Android"});
        Stage s(key);
        auto cards = s.games->cards();
        if (!cards.empty()) {
            s.games->open_details(GameLibrary::games().front(), s.look->setup_color);
            s.run(0.4);
            save(s.window, "details_" + key);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    g_out = argc > 1 ? argv[1] : "/tmp/my_games_shots";
    QDir().mkpath(QString::fromStdString(g_out));
    std::string home = g_out + "/data";
    std::filesystem::remove_all(home);
    QDir().mkpath(QString::fromStdString(home));
    setenv("VELLORAN_USER_DIR", home.c_str(), 1);
    QApplication app(argc, argv);
    VelloranSettings::path = home + "/settings.cfg";
    Collection::path = home + "/collection.cfg";
    GameLibrary::folder_override = home + "/games";
    Fonts::add_plain_symbols();
    DeskRoomServices::install();
    fill_library();
    for (const std::string& key : TableSkin::looks()) shots(key);
    return 0;
}
