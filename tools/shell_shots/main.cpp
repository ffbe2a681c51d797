// shell_shots: builds the shell's screens, overlays and café places on a scene
// tree in each packaged look and saves a picture of each, for looking at them
// (with the settings, the ledger and the saved games in a folder of its own).
//
//   shell_shots [folder] [--music]    (default /tmp/shell_shots)
//
// With --music it draws a spectrogram of each music track instead; with
// --program it starts the whole main scene as the program does and pictures
// its splash, main menu, places, place menu, My Games, the editor, a game at
// the table with its menu, and the look change midway there.
//
// Run it under xvfb-run, or with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "../tool_common/shot_stage.h"
#include "base/settings.h"
#include "base/user_dir.h"
#include "kit/services/motion.h"
#include "kit/services/sound.h"
#include "kit/look/table_skin.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_engine.h"
#include "records/collection.h"
#include "records/game_library.h"
#include "screens/desk/bare_table.h"
#include "screens/shell/cafe_view.h"
#include "screens/shell/game_menu.h"
#include "screens/shell/about_panel.h"
#include "screens/shell/look_change.h"
#include "screens/shell/main.h"
#include "screens/shell/main_menu.h"
#include "screens/shell/settings_panel.h"
#include "screens/shell/splash.h"
#include "screens/shell/walk.h"
#include "screens/shop/shop.h"
#include "screens/table/table_screen.h"
#include "screens/wall/wall.h"

using namespace velloran;

namespace {

// One scene: a backdrop, the walk arrows and whatever the shot adds.
struct Stage : tools::CafeStage {
    Walk* walk = nullptr;

    explicit Stage(const std::string& key) : CafeStage(key) {}
    // The main menu as the screen shown.
    MainMenu* add_main_menu() {
        auto* menu = new MainMenu();
        menu->set_skin(look);
        tree.root()->add_child(menu);
        run(0.1);
        cafe->show_screen(menu);
        return menu;
    }
    void add_walk() {
        walk = new Walk();
        walk->set_skin(look);
        tree.root()->add_child(walk);
    }
};

void main_menu_shots(const std::string& key) {
    {
        Stage s(key);
        MainMenu* menu = s.add_main_menu();
        menu->say_hello();
        s.run(1.0);
        s.save("main_menu_" + key);
    }
    {
        Stage s(key);
        MainMenu* menu = s.add_main_menu();
        Splash::even_without_a_screen = true;
        Splash::make_in(&s.tree, menu);
        // Midway: the icon has faded in and the letters are flying.
        s.run(Motion::seconds(Splash::FADE_IN + Splash::HOLD + Splash::DEAL_START + 0.15));
        s.save("splash_midway_" + key);
        s.run(Motion::seconds(Splash::SLIDE + Splash::BEFORE_RISE + 0.3));
        s.save("splash_rising_" + key);
    }
}

void place_shots(const std::string& key) {
    struct P {
        std::string name;
        std::function<CafePlace*()> make;
    };
    for (const P& p : {P{"table", [] { return new BareTable(); }}, P{"shop", [] { return new Shop(); }},
                       P{"wall", [] { return new Wall(); }}}) {
        Stage s(key);
        CafePlace* place = p.make();
        place->set_skin(s.look);
        s.tree.root()->add_child(place);
        s.add_walk();
        s.cafe->show_screen(place);
        s.walk->show_place(place->walk_place());
        s.run(0.5);
        s.save("place_" + p.name + "_" + key);
    }
}

void game_menu_shot(const std::string& key) {
    Stage s(key);
    s.show(new BareTable());
    s.run(0.2);
    GameMenu* menu = GameMenu::make_in(&s.tree, s.look);
    s.run(0.05);
    menu->open("Hearts",
               {MenuChoice::main("▶ Keep playing", [] {}), MenuChoice::second("↺ Restart game", [] {}, true),
                MenuChoice::second("Current Game", [] {}), MenuChoice::second("⚙ Settings", [] {}),
                MenuChoice::greyed("✓ In My Games"), MenuChoice::second("◀ Main menu", [] {})},
               std::nullopt, "Added to My Games as Hearts (2).");
    s.run(0.4);
    s.save("game_menu_" + key);
}

void settings_shots(const std::string& key) {
    Stage s(key);
    s.add_main_menu();
    SettingsPanel* settings = SettingsPanel::make_in(&s.tree, s.look);
    s.run(0.05);
    settings->open();
    s.run(0.4);
    s.save("settings_main_" + key);
    struct Page {
        std::string name;
        std::function<void()> open;
    };
    for (const Page& p : {Page{"colors", [&] { settings->open_colors(); }}, Page{"sound", [&] { settings->open_sound(); }},
                          Page{"face", [&] { settings->open_face(); }}, Page{"look", [&] { settings->open_look(); }},
                          Page{"about", [&] { settings->open_about(); }}}) {
        p.open();
        s.run(0.4);

        s.save("settings_" + p.name + "_" + key);
        if (p.name == "about") {
            settings->about_panel()->show_licence(AboutPanel::ENGINE_KEY);
            s.run(0.2);
            s.save("settings_about_licence_" + key);
        }
        settings->close();
        settings->open();
        s.run(0.3);
    }
}

// A spectrogram of each music track: time across, pitch up (log scale from
// 40 Hz to 8 kHz), loudness as brightness; a listen-free look at each mood.
void music_shots() {
    const int bins = 160, hop = 512, window = 1024;
    for (const MusicTrack& t : Sound::TRACKS) {
        auto clip = AudioClip::load(data_path(Sound::MUSIC_FOLDER + t.key + ".ogg"));
        if (!clip) continue;
        const auto& x = clip->samples();
        // The first fifteen seconds: a few bars, wide enough to read.
        int frames = std::min(int((x.size() - window) / hop), 15 * clip->sample_rate() / hop);
        QImage img(frames, bins, QImage::Format_RGB32);
        std::vector<double> hann(window);
        for (int i = 0; i < window; ++i) hann[size_t(i)] = 0.5 - 0.5 * std::cos(2 * M_PI * i / (window - 1));
        for (int b = 0; b < bins; ++b) {
            double f = 40.0 * std::pow(8000.0 / 40.0, double(b) / (bins - 1));
            double w = 2 * M_PI * f / clip->sample_rate();
            for (int fr = 0; fr < frames; ++fr) {
                double re = 0, im = 0;
                const int16_t* s = x.data() + size_t(fr) * hop;
                for (int i = 0; i < window; ++i) {
                    double v = s[i] / 32768.0 * hann[size_t(i)];
                    re += v * std::cos(w * i);
                    im -= v * std::sin(w * i);
                }
                double db = 20 * std::log10(1e-6 + std::sqrt(re * re + im * im) / (window / 4.0));
                int level = std::clamp(int((db + 70) / 70 * 255), 0, 255);
                img.setPixel(fr, bins - 1 - b, qRgb(level, level * 3 / 4, 255 - level / 2));
            }
        }
        std::string path = tools::ShotStage::out + "/music_" + t.key + ".png";
        img.save(QString::fromStdString(path), "PNG");
        std::printf("%s\n", path.c_str());
    }
}

// The whole main scene in a look, on a silent sound player.
void program_shots(const std::string& key) {
    tools::ShotStage s;
    s.open();
    AudioEngine engine(AudioEngine::Output::Silent);
    Sound::start(engine);
    Splash::even_without_a_screen = true;
    auto* main = new Main(TableSkin::load_look(key));
    main->close_app = [] {};
    s.tree.root()->add_child(main);
    s.run(Motion::seconds(Splash::FADE_IN + Splash::HOLD + Splash::DEAL_START + 0.15));
    s.save("program_splash_" + key);
    s.run(Splash::seconds() + 1.0);
    s.save("program_main_menu_" + key);
    for (const char* place : {"table", "shop", "wall"}) {
        main->go_to_place(place);
        s.run(2.0);
        s.save(std::string("program_place_") + place + "_" + key);
    }
    main->go_to_place("table");
    s.run(0.5);
    main->open_place_menu();
    s.run(0.4);
    s.save("program_place_menu_" + key);
    main->menu()->close();
    s.run(0.3);
    main->show_my_games();
    s.run(1.0);
    s.save("program_my_games_" + key);
    main->new_game();
    s.run(1.0);
    s.save("program_editor_new_game_" + key);
    // A template at the table, with the table menu over it.
    auto templates = GameLibrary::templates();
    if (!templates.empty()) {
        main->_edit(templates.front()->copy(), "");
        main->_open_table(TableScreen::PLAY);
        s.run(4.0);
        s.save("program_table_" + key);
        main->open_table_menu();
        s.run(0.4);
        s.save("program_table_menu_" + key);
        main->menu()->close();
        s.run(0.3);
    }
    // The look change midway: the new look dressed beneath, the old one fading.
    main->open_settings();
    main->settings()->open_look();
    s.run(0.4);
    std::string other = key == "neon_cafe" ? "classic" : "neon_cafe";
    LookChange::blank_picture_for_checks = s.window.capture();
    main->look_change()->look_click_seconds = 0;
    main->pick_look(TableSkin::load_look(other));
    s.run(0.04 + Motion::seconds(LookChange::LOOK_FADE_SECONDS) / 2);
    s.save("program_look_change_midway_" + key + "_to_" + other);
    s.run(1.0);
    main->settings()->close();
    s.run(0.5);
    s.save("program_look_changed_" + key + "_to_" + other);
    LookChange::blank_picture_for_checks = QImage();
    // The scene is the tree's: it goes with it.
    Splash::even_without_a_screen = false;
    VelloranSettings::set_setting(VelloranSettings::LOOK, key);
    Sound::shut_down();
}

}  // namespace

const char* USAGE =
    "Usage: shell_shots [folder] [--music | --program]    (default /tmp/shell_shots)\n"
    "Saves a picture of each of the shell's screens, overlays and café places in\n"
    "each packaged look into the folder. --music draws a spectrogram of each\n"
    "music track instead; --program starts the whole main scene as the program\n"
    "does and pictures it. Settings, the ledger and the saved games go to a\n"
    "folder of its own inside it. Without a display it draws offscreen.";

int main(int argc, char** argv) {
    tools::CommandLine line = tools::command_line(argc, argv, USAGE, {"--music", "--program"}, 1);
    tools::ShotFolder folder = tools::shot_folder(line.arg(0, "/tmp/shell_shots"));
    QApplication app(argc, argv);
    tools::use_home(folder.home, true);
    if (line.has("--music")) {
        music_shots();
        return tools::shots_exit_code();
    }
    if (line.has("--program")) {
        for (const std::string& key : TableSkin::looks()) program_shots(key);
        return tools::shots_exit_code();
    }
    for (const std::string& key : TableSkin::looks()) {
        main_menu_shots(key);
        place_shots(key);
        game_menu_shot(key);
        settings_shots(key);
    }
    return tools::shots_exit_code();
}
