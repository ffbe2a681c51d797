// look_previews_tool [look key...]
// Deals the packaged Euchre template at the café table in each look (or the
// looks named) and saves a 472 x 266 picture of it where the look names its
// preview (skins/<key>.png in the packaged data), for the settings' look
// page. The settings, the mascot's memory and the saved games are files of
// the tool's own in the user data folder, so the player's stay untouched.
//
// The deal is seeded and the frame clock is stepped by hand, so two runs
// give the same pictures. Run it under xvfb-run, or with
// QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../tool_common/tool_args.h"
#include "base/rng.h"
#include "base/settings.h"
#include "base/user_dir.h"
#include "engine/game_state.h"
#include "engine/ruleset.h"
#include "kit/text/fonts.h"
#include "kit/services/motion.h"
#include "kit/pixel/resample.h"
#include "kit/cards/stamp_sticker.h"
#include "kit/look/table_skin.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"
#include "records/game_library.h"
#include "records/ruleset_resource.h"
#include "screens/desk/desk_items.h"
#include "screens/desk/desk_services.h"
#include "screens/mascot/vad.h"
#include "screens/table/table_screen.h"

namespace fs = std::filesystem;
using namespace velloran;
using tools::say;

namespace {

const char* USAGE =
    "Usage: look_previews_tool [look key...]\n"
    "Deals the Euchre template at the café table in each packaged look (or the\n"
    "looks named) and saves a 472 x 266 picture of it as the look's preview,\n"
    "skins/<key>.png in the packaged data. The deal is the same on every run.\n"
    "Without a display it draws offscreen.";

constexpr double SHOT_AFTER = 4.0;  // seconds of the table's life before the picture
constexpr double BETWEEN = 0.3;     // seconds between two looks
constexpr double FRAME = 1.0 / 60.0;
constexpr QSize WINDOW{1280, 720};
constexpr QSize PREVIEW{472, 266};
// The deal every look shows: the dealer turns up a card and the seat before
// the player passes, so the picture waits on the player's word on trump.
constexpr uint64_t DEAL_SEED = 22;

void run_frames(SceneTree& tree, double seconds) {
    for (double t = 0; t < seconds; t += FRAME) {
        tree.clock().step(FRAME);
        QApplication::processEvents();
    }
}

}  // namespace

int main(int argc, char** argv) {
    tools::CommandLine a = tools::read_args(argc, argv, USAGE);
    tools::draw_offscreen_without_display();
    QApplication app(argc, argv);
    Fonts::add_plain_symbols();
    Fonts::add_symbol_font();

    // The player's own files stay untouched.
    VelloranSettings::path = user_path("look_previews_settings.cfg");
    Vad::memory_path = user_path("look_previews_vad.cfg");
    GameLibrary::folder_override = user_path("look_previews_games");
    std::error_code ec;
    fs::create_directories(GameLibrary::folder_override, ec);
    const std::string looks_folder = data_path(TableSkin::LOOKS_FOLDER);
    fs::create_directories(looks_folder, ec);

    Motion::read_settings();
    DeskRoomServices::install();
    StampProp::sticker = [](int picture, const QColor& color, int px) {
        return StampSticker::sticker(picture, color, px);
    };

    const std::string euchre_path = GameLibrary::template_folder() + "/euchre" + GameLibrary::extension();
    RulesetResource::Loaded euchre = RulesetResource::load(euchre_path);
    if (!euchre.rules) {
        say("Can't open the Euchre template " + euchre_path + ": " + euchre.error);
        return 1;
    }

    const std::vector<std::string> looks = TableSkin::looks();
    int code = 0;
    for (const std::string& asked : std::set<std::string>(a.args.begin(), a.args.end()))
        if (std::find(looks.begin(), looks.end(), asked) == looks.end()) {
            say("No look named " + asked + " in " + fs::path(looks_folder).parent_path().string());
            code = 1;
        }

    SceneTree tree;
    GameWindow window(&tree);
    window.resize(WINDOW);
    window.show();
    QApplication::processEvents();

    for (const std::string& key : looks) {
        if (!a.args.empty() && std::find(a.args.begin(), a.args.end(), key) == a.args.end()) continue;
        // Every look is dealt the same cards.
        GameState::dice_for_checks = Rng(DEAL_SEED);
        auto* table = new TableScreen();
        table->ruleset = euchre.rules->copy();
        table->pause_seconds = 60;  // no computer seat plays a card during the shot
        table->mode = TableScreen::PLAY;
        table->set_skin(TableSkin::load_look(key));
        tree.root()->add_child(table);
        table->set_full_rect(true);

        run_frames(tree, SHOT_AFTER);
        tree.clock().step(FRAME);  // the next frame, drawn before the picture is taken
        QApplication::processEvents();
        QImage shot = lanczos_scaled(window.capture(), PREVIEW);

        const std::string path = (fs::path(looks_folder) / (key + ".png")).string();
        if (shot.isNull() || !shot.save(QString::fromStdString(path), "PNG")) {
            say("Couldn't write " + path);
            code = 1;
        } else
            say("Saved " + path);

        table->queue_free();
        run_frames(tree, BETWEEN);
        GameState::dice_for_checks.reset();
    }
    std::fflush(stdout);
    return code;
}
