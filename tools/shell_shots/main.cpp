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
#include <QDir>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "base/settings.h"
#include "base/user_dir.h"
#include "kit/fonts.h"
#include "kit/motion.h"
#include "kit/sound.h"
#include "kit/table_skin.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_engine.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"
#include "records/collection.h"
#include "records/game_library.h"
#include "screens/desk/bare_table.h"
#include "screens/desk/desk_services.h"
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

std::string g_out;

void save(GameWindow& window, const std::string& name) {
    std::string path = g_out + "/" + name + ".png";
    if (!window.capture().save(QString::fromStdString(path), "PNG"))
        std::printf("couldn't save %s\n", path.c_str());
    else
        std::printf("%s\n", path.c_str());
}

// One scene: a backdrop, the walk arrows and whatever the shot adds.
struct Stage {
    SceneTree tree;
    GameWindow window{&tree};
    CafeView* cafe = nullptr;
    Walk* walk = nullptr;
    std::shared_ptr<const TableSkin> look;

    explicit Stage(const std::string& key) : look(TableSkin::load_look(key)) {
        window.resize(1280, 720);
        window.show();
        QApplication::processEvents();
        cafe = new CafeView();
        cafe->set_skin(look);
        tree.root()->add_child(cafe);
    }
    void add_walk() {
        walk = new Walk();
        walk->set_skin(look);
        tree.root()->add_child(walk);
    }
    void run(double seconds) {
        tree.clock().run_for(seconds);
        QApplication::processEvents();
    }
};

void main_menu_shots(const std::string& key) {
    {
        Stage s(key);
        auto* menu = new MainMenu();
        menu->set_skin(s.look);
        s.tree.root()->add_child(menu);
        s.run(0.1);
        s.cafe->show_screen(menu);
        menu->say_hello();
        s.run(1.0);
        save(s.window, "main_menu_" + key);
    }
    {
        Stage s(key);
        auto* menu = new MainMenu();
        menu->set_skin(s.look);
        s.tree.root()->add_child(menu);
        s.run(0.1);
        s.cafe->show_screen(menu);
        Splash::even_without_a_screen = true;
        Splash::make_in(&s.tree, menu);
        // Midway: the icon has faded in and the letters are flying.
        s.run(Motion::seconds(Splash::FADE_IN + Splash::HOLD + Splash::DEAL_START + 0.15));
        save(s.window, "splash_midway_" + key);
        s.run(Motion::seconds(Splash::SLIDE + Splash::BEFORE_RISE + 0.3));
        save(s.window, "splash_rising_" + key);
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
        save(s.window, "place_" + p.name + "_" + key);
    }
}

void game_menu_shot(const std::string& key) {
    Stage s(key);
    auto* place = new BareTable();
    place->set_skin(s.look);
    s.tree.root()->add_child(place);
    s.cafe->show_screen(place);
    s.run(0.2);
    GameMenu* menu = GameMenu::make_in(&s.tree, s.look);
    s.run(0.05);
    menu->open("Hearts",
               {MenuChoice::main("▶ Keep playing", [] {}), MenuChoice::second("↺ Restart game", [] {}, true),
                MenuChoice::second("Current Game", [] {}), MenuChoice::second("⚙ Settings", [] {}),
                MenuChoice::greyed("✓ In My Games"), MenuChoice::second("◀ Main menu", [] {})},
               std::nullopt, "Added to My Games as Hearts (2).");
    s.run(0.4);
    save(s.window, "game_menu_" + key);
}

void settings_shots(const std::string& key) {
    Stage s(key);
    auto* menu = new MainMenu();
    menu->set_skin(s.look);
    s.tree.root()->add_child(menu);
    s.run(0.1);
    s.cafe->show_screen(menu);
    SettingsPanel* settings = SettingsPanel::make_in(&s.tree, s.look);
    s.run(0.05);
    settings->open();
    s.run(0.4);
    save(s.window, "settings_main_" + key);
    struct Page {
        std::string name;
        std::function<void()> open;
    };
    for (const Page& p : {Page{"colors", [&] { settings->open_colors(); }}, Page{"sound", [&] { settings->open_sound(); }},
                          Page{"face", [&] { settings->open_face(); }}, Page{"look", [&] { settings->open_look(); }},
                          Page{"about", [&] { settings->open_about(); }}}) {
        p.open();
        s.run(0.4);

        save(s.window, "settings_" + p.name + "_" + key);
        if (p.name == "about") {
            settings->about_panel()->show_licence(AboutPanel::ENGINE_KEY);
            s.run(0.2);
            save(s.window, "settings_about_licence_" + key);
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
        std::string path = g_out + "/music_" + t.key + ".png";
        img.save(QString::fromStdString(path), "PNG");
        std::printf("%s\n", path.c_str());
    }
}

// The whole main scene in a look, on a silent sound player.
void program_shots(const std::string& key) {
    SceneTree tree;
    GameWindow window(&tree);
    window.resize(1280, 720);
    window.show();
    AudioEngine engine(AudioEngine::Output::Silent);
    Sound::start(engine);
    Splash::even_without_a_screen = true;
    auto run = [&](double seconds) {
        tree.clock().run_for(seconds);
        QApplication::processEvents();
    };
    auto* main = new Main(TableSkin::load_look(key));
    main->close_app = [] {};
    tree.root()->add_child(main);
    run(Motion::seconds(Splash::FADE_IN + Splash::HOLD + Splash::DEAL_START + 0.15));
    save(window, "program_splash_" + key);
    run(Splash::seconds() + 1.0);
    save(window, "program_main_menu_" + key);
    for (const char* place : {"table", "shop", "wall"}) {
        main->go_to_place(place);
        run(2.0);
        save(window, std::string("program_place_") + place + "_" + key);
    }
    main->go_to_place("table");
    run(0.5);
    main->open_place_menu();
    run(0.4);
    save(window, "program_place_menu_" + key);
    main->menu()->close();
    run(0.3);
    main->show_my_games();
    run(1.0);
    save(window, "program_my_games_" + key);
    main->new_game();
    run(1.0);
    save(window, "program_editor_new_game_" + key);
    // A template at the table, with the table menu over it.
    auto templates = GameLibrary::templates();
    if (!templates.empty()) {
        main->_edit(templates.front()->copy(), "");
        main->_open_table(TableScreen::PLAY);
        run(4.0);
        save(window, "program_table_" + key);
        main->open_table_menu();
        run(0.4);
        save(window, "program_table_menu_" + key);
        main->menu()->close();
        run(0.3);
    }
    // The look change midway: the new look dressed beneath, the old one fading.
    main->open_settings();
    main->settings()->open_look();
    run(0.4);
    std::string other = key == "neon_cafe" ? "classic" : "neon_cafe";
    LookChange::blank_picture_for_checks = window.capture();
    main->look_change()->look_click_seconds = 0;
    main->pick_look(TableSkin::load_look(other));
    run(0.04 + Motion::seconds(LookChange::LOOK_FADE_SECONDS) / 2);
    save(window, "program_look_change_midway_" + key + "_to_" + other);
    run(1.0);
    main->settings()->close();
    run(0.5);
    save(window, "program_look_changed_" + key + "_to_" + other);
    LookChange::blank_picture_for_checks = QImage();
    // The scene is the tree's: it goes with it.
    Splash::even_without_a_screen = false;
    VelloranSettings::set_setting(VelloranSettings::LOOK, key);
    Sound::shut_down();
}

}  // namespace

int main(int argc, char** argv) {
    g_out = argc > 1 ? argv[1] : "/tmp/shell_shots";
    QDir().mkpath(QString::fromStdString(g_out));
    std::string home = g_out + "/data";
    QDir().mkpath(QString::fromStdString(home));
    setenv("VELLORAN_USER_DIR", home.c_str(), 1);
    QApplication app(argc, argv);
    VelloranSettings::path = home + "/settings.cfg";
    Collection::path = home + "/collection.cfg";
    GameLibrary::folder_override = home + "/games";
    Fonts::add_plain_symbols();
    DeskRoomServices::install();
    if (argc > 2 && std::string(argv[2]) == "--music") {
        music_shots();
        return 0;
    }
    if (argc > 2 && std::string(argv[2]) == "--program") {
        for (const std::string& key : TableSkin::looks()) program_shots(key);
        return 0;
    }
    for (const std::string& key : TableSkin::looks()) {
        main_menu_shots(key);
        place_shots(key);
        game_menu_shot(key);
        settings_shots(key);
    }
    return 0;
}
