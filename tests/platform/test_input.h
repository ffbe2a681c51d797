#pragma once
// Pointer and key input for checks: sent to the window as the system would.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/game_window.h"
#include "platform/scene_tree.h"

namespace velloran::testing {

inline void send_mouse(GameWindow& window, QEvent::Type type, QPointF at,
                       Qt::MouseButton button = Qt::LeftButton) {
    Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
    if (type == QEvent::MouseMove) button = Qt::NoButton;
    QMouseEvent e(type, at, window.viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(window.viewport(), &e);
}

// One notch of the wheel (120 per notch; negative turns it towards the
// player, scrolling down) at a window point.
inline void send_wheel(GameWindow& window, QPointF at, int notches = -1, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWheelEvent e(at, window.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window.viewport(), &e);
}

inline void click(GameWindow& window, QPointF at) {
    send_mouse(window, QEvent::MouseButtonPress, at);
    send_mouse(window, QEvent::MouseButtonRelease, at);
}

// A scene tree shown in a 1280 x 720 window, for checks that click through it.
class WindowTest : public ::testing::Test {
protected:
    SceneTree tree;
    GameWindow window{&tree};
    void SetUp() override {
        window.resize(1280, 720);
        window.show();
        QApplication::processEvents();
    }
};

}  // namespace velloran::testing
