#pragma once
// A scene tree in a 1280 x 720 window with private settings and a playtest
// log of its own, for checks that drive the shell as a player does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsView>
#include <QKeyEvent>

#include <memory>
#include <string>

#include "base/settings.h"
#include "common/test_env.h"
#include "kit/services/motion.h"
#include "kit/notes/playtest_log.h"
#include "kit/look/table_skin.h"
#include "platform/control.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"
#include "platform/test_input.h"
#include "records/collection.h"
#include "records/game_library.h"

namespace velloran::testing {

class ShellTest : public ::testing::Test {
protected:
    SceneTree tree;
    GameWindow window{&tree};
    std::string dir;

    void SetUp() override {
        dir = fresh_dir("shell");
        VelloranSettings::path = dir + "/settings.cfg";
        Collection::path = dir + "/collection.cfg";
        GameLibrary::folder_override = dir + "/games";
        PlaytestLog::folder = dir;
        PlaytestLog::start(0);
        Motion::enabled = true;
        Motion::speed = Motion::NORMAL_SPEED;
        window.resize(1280, 720);
        window.show();
        QApplication::processEvents();
    }
    void TearDown() override {
        PlaytestLog::stop();
        PlaytestLog::folder.clear();
        VelloranSettings::path.clear();
        Collection::path.clear();
        GameLibrary::folder_override.clear();
        Motion::enabled = true;
        Motion::speed = Motion::NORMAL_SPEED;
    }

    static std::shared_ptr<const TableSkin> neon() { return TableSkin::load_look("neon_cafe"); }
    static std::shared_ptr<const TableSkin> classic() { return TableSkin::load_look("classic"); }

    // The window point at the middle of a control.
    QPointF middle_of(const Control* c) const {
        QPointF scene = c->mapToScene(c->rect().center());
        return window.mapFromScene(scene);
    }
    void click_on(const Control* c) { click(window, middle_of(c)); }
    // The mouse moves to a window point with no button held.
    void hover_at(QPointF at) {
        QMouseEvent e(QEvent::MouseMove, at, window.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(window.viewport(), &e);
    }
    // A key pressed into the window as the player would.
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false) {
        QKeyEvent e(QEvent::KeyPress, key, mods, QString(), repeat);
        QCoreApplication::sendEvent(&window, &e);
        QKeyEvent up(QEvent::KeyRelease, key, mods, QString(), repeat);
        QCoreApplication::sendEvent(&window, &up);
    }
    void frames(int n = 1) { tree.clock().step_frames(n); }
    void run(double seconds) { tree.clock().run_for(seconds); }
    // The last lines of the playtest log, one entry's text each.
    static std::string log_tail(int lines = 20) { return PlaytestLog::tail(lines); }
    // Whether the log holds a line on a channel with exactly that text.
    static bool logged(const std::string& channel, const std::string& text) {
        std::string line = PlaytestLog::entry("00:00:00", channel, text).substr(8);
        return (PlaytestLog::tail(400) + "\n").find(line) != std::string::npos;
    }
};

}  // namespace velloran::testing
