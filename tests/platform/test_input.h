#pragma once
// Pointer and key input for checks: sent to the window as the system would.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>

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
