// shop_wall_shots: shows the shop and the trophy wall in each packaged look
// and saves pictures of them for looking at: the wall with its homes, pets and
// trophies, the board close-up and the trophy case (empty and filled).
// The settings and the ledger live in a folder of its own.
//
//   shop_wall_shots [folder]    (default /tmp/shop_wall_shots)
//
// Run it under xvfb-run, or with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QMouseEvent>

#include <string>
#include <vector>

#include "../tool_common/shot_stage.h"
#include "base/config_file.h"
#include "base/settings.h"
#include "kit/dress/dress_button.h"
#include "kit/services/motion.h"
#include "kit/look/table_skin.h"
#include "records/collection.h"
#include "screens/desk/desk_items.h"
#include "screens/desk/desk_services.h"
#include "screens/shell/cafe_place.h"
#include "screens/shell/cafe_view.h"
#include "kit/cafe/trophies.h"
#include "screens/shop/shop.h"
#include "screens/wall/wall.h"

using namespace velloran;

namespace {

// Puts one place on a stage of fixed size in one look and lets 1.2 seconds pass after its arrival,
// so a caller can save its first picture at once. Callers use their own pointer to the place only
// inside the block that holds the Stage.
struct Stage : tools::CafeStage {
    Stage(const std::string& key, CafePlace* place, QSize size = {1280, 720}) : CafeStage(key, size, size) {
        show(place)->arrive();
        run(1.2);
    }
};

// Builds the ledger from a blank ConfigFile instead of loading the last one, so each call must
// state everything the next pictures need. It runs before the place is made.
void ledger(const std::map<std::string, int>& counts, const std::vector<std::string>& trophies, int64_t points) {
    ConfigRecord owned;
    for (const auto& [id, n] : counts) owned.set(id, int64_t(n));
    ConfigList rows;
    int day = 1;
    for (const std::string& id : trophies) {
        ConfigRecord row;
        row.set("id", id);
        row.set("when", "2024-03-" + std::to_string(day++));
        // The day has already moved on here: the first trophy is written with day 1, but this test
        // sees 2 and leaves the game blank, while the second sees 3 and gets a game. The rows so
        // alternate between the two.
        row.set("game", day % 2 ? "Euchre" : "");
        rows.push_back(row);
    }
    ConfigFile file;
    file.set_value(Collection::SECTION, "counts", owned);
    file.set_value(Collection::SECTION, "trophies", rows);
    file.set_value(Collection::SECTION, "points", points);
    file.save(Collection::ledger_path());
}

// Each block ends its Stage before the next ledger is written, so no wall is on show while the
// file changes under it.
void wall_shots(const std::string& key) {
    const std::vector<std::string> some{"first-win", "over-the-moon", "called-it", "stuck-with-it", "house-recipe",
                                        "good-home"};
    // Empty means without trophies: the homes and pets are still there.
    ledger({{"cat-tree", 3}, {"cat", 2}, {"dog-bed", 3}, {"dog", 2}}, {}, 0);
    {
        Stage s(key, new Wall());
        s.save("wall_empty_" + key);
    }
    ledger({{"cat-tree", 5}, {"cat", 3}, {"dog-bed", 4}, {"dog", 2}}, some, 0);
    {
        auto* wall = new Wall();
        Stage s(key, wall);
        s.save("wall_" + key);
        wall->open_board();
        s.run(0.5);
        s.save("wall_board_" + key);
        wall->open_case();
        s.run(0.5);
        s.save("wall_case_" + key);
    }
    std::vector<std::string> all;
    // Taking the ids from the list itself keeps this picture complete when a trophy is added.
    for (const auto& t : Trophies::ALL()) all.push_back(t.id);
    ledger({{"cat-tree", 1}}, all, 0);
    {
        auto* wall = new Wall();
        // Every trophy at the smaller size gives the most crowded board and case.
        Stage s(key, wall, {960, 560});
        wall->open_board();
        s.run(0.5);
        s.save("wall_board_all_small_" + key);
        wall->open_case();
        s.run(0.5);
        s.save("wall_case_all_small_" + key);
    }
}

// Walks one shop through its states in order, each picture building on the calls before it, so
// moving a step changes the later pictures.
void shop_shots(const std::string& key) {
    ledger({{"mug", 1}, {"dice", 1}, {"game-stack", 1}, {"plant", 1}, {"candle", 3}, {"cat-tree", 1}}, {}, 1260);
    {
        auto* shop = new Shop();
        Stage s(key, shop);
        s.save("shop_" + key);
        shop->select("candle");
        s.run(0.3);
        s.save("shop_selected_" + key);
        shop->ask_to_buy("candle");
        s.run(0.6);
        s.save("shop_ask_" + key);
        shop->buy("candle");
        // A shorter wait than the others, to catch the shop a quarter second after buying; the two
        // seconds that follow pass before the question is closed.
        s.run(0.25);
        s.save("shop_bought_" + key);
        s.run(2);
        shop->close_ask(false);
        shop->toggle_sort_list();
        s.run(0.4);
        s.save("shop_sort_list_" + key);
        shop->close_sort_list();
        shop->toggle_stamps();
        s.run(1);
        s.save("shop_stamps_" + key);
        shop->select("heart-stamp");
        s.run(0.3);
        s.save("shop_stamp_burst_" + key);
    }
    {
        auto* shop = new Shop();
        // No ledger is written in between, so this shop opens on whatever the first block left in
        // the file.
        Stage s(key, shop, {960, 560});
        s.save("shop_small_" + key);
    }
}

}  // namespace

const char* USAGE =
    "Usage: shop_wall_shots [folder]    (default /tmp/shop_wall_shots)\n"
    "Saves pictures of the shop and the trophy wall in each packaged look into\n"
    "the folder.\n"
    "Settings and the ledger go to a folder of its own inside it. Without a\n"
    "display it draws offscreen.";

int main(int argc, char** argv) {
    tools::CommandLine line = tools::command_line(argc, argv, USAGE, {}, 1);
    tools::ShotFolder folder = tools::shot_folder(line.arg(0, "/tmp/shop_wall_shots"));
    QApplication app(argc, argv);
    // Must come before the loop, whose first step saves a ledger: that file belongs in this run's
    // own home.
    tools::use_home(folder.home);
    DeskRoomServices::use_stamp_stickers();
    for (const std::string& key : TableSkin::looks()) {
        shop_shots(key);
        wall_shots(key);
    }
    return tools::shots_exit_code();
}
