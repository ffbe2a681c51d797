#pragma once
// What the picture tools share: a folder for the pictures with a user folder
// of its own inside (so the player's settings, ledger and games are never
// touched), a window on a scene tree whose clock the tool steps by hand, and
// saving what the window shows. Header only, for the tools that draw.
#include <QApplication>
#include <QDir>
#include <QSize>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/report.h"
#include "base/settings.h"
#include "kit/text/fonts.h"
#include "kit/look/table_skin.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"
#include "records/collection.h"
#include "records/game_library.h"
#include "screens/desk/desk_services.h"
#include "screens/shell/cafe_view.h"
#include "tool_line.h"

namespace velloran::tools {

// Pictures that couldn't be saved in this run: the tool then ends with 1.
inline int failed_shots = 0;
inline int shots_exit_code() { return failed_shots == 0 ? 0 : 1; }

// Saves the window's picture as a PNG at path; false, with a report, when it
// can't.
inline bool save_capture(GameWindow& window, const std::string& path) {
    if (window.capture().save(QString::fromStdString(path), "PNG")) return true;
    report_error("Couldn't save the picture " + path);
    ++failed_shots;
    return false;
}

// A window on a scene tree, stepped by hand.
struct ShotStage {
    // The folder save() writes to.
    static inline std::string out;

    SceneTree tree;
    GameWindow window{&tree};

    // Shows the window at a size, with the content laid out at another when
    // one is given.
    void open(QSize size = {1280, 720}, std::optional<QSize> layout = std::nullopt) {
        window.resize(size);
        if (layout) window.set_fit(*layout, std::nullopt);
        window.show();
        QApplication::processEvents();
    }
    void run(double seconds) {
        tree.clock().run_for(seconds);
        QApplication::processEvents();
    }
    void steps(int frames) {
        for (int i = 0; i < frames; ++i) {
            tree.clock().step();
            QApplication::processEvents();
        }
    }
    // Saves the window as out/name.png and prints where.
    bool save(const std::string& name) {
        std::string path = out + "/" + name + ".png";
        if (!save_capture(window, path)) return false;
        std::printf("%s\n", path.c_str());
        return true;
    }
};

// A stage in a look with the café's backdrop laid first, as Main lays it.
struct CafeStage : ShotStage {
    std::shared_ptr<const TableSkin> look;
    CafeView* cafe = nullptr;

    explicit CafeStage(const std::string& key, QSize size = {1280, 720}, std::optional<QSize> layout = std::nullopt)
        : look(TableSkin::load_look(key)) {
        open(size, layout);
        cafe = new CafeView();
        cafe->set_skin(look);
        tree.root()->add_child(cafe);
    }
    // Dresses a screen in the look and shows it over the backdrop.
    template <class Screen>
    Screen* show(Screen* screen) {
        screen->set_skin(look);
        tree.root()->add_child(screen);
        cafe->show_screen(screen);
        return screen;
    }
};

// Where the pictures go: the first argument, or the fallback; the user folder
// is "data" inside it.
struct ShotFolder {
    std::string out;
    std::string home;
};

// Makes both folders (the user folder emptied first when fresh), points the
// program's user folder there and has the stages save into the first; a
// folder that can't be made ends the run with 1. Call it before the
// application starts (it draws offscreen when there is no display).
inline ShotFolder shot_folder(const std::string& out, bool fresh = false) {
    ShotFolder f;
    f.out = out;
    f.home = f.out + "/data";
    std::error_code ec;
    if (fresh) std::filesystem::remove_all(f.home, ec);
    std::filesystem::create_directories(f.home, ec);
    if (!std::filesystem::is_directory(f.home, ec)) std::exit(failed("Couldn't make the folder " + f.home + "."));
    draw_offscreen_without_display();
    setenv("VELLORAN_USER_DIR", f.home.c_str(), 1);
    ShotStage::out = f.out;
    return f;
}

// Keeps the settings and the ledger (and, with games, the saved games) in
// home, and makes ready what the café's places draw with: the symbol fonts
// and the desk's services. Call it once the application has started.
inline void use_home(const std::string& home, bool with_games = false) {
    VelloranSettings::path = home + "/settings.cfg";
    Collection::path = home + "/collection.cfg";
    if (with_games) GameLibrary::folder_override = home + "/games";
    Fonts::add_plain_symbols();
    DeskRoomServices::install();
}

}  // namespace velloran::tools
