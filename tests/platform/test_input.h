#pragma once
// Pointer and key input for checks: sent to the window as the system would.

#include <QCoreApplication>
#include <QMouseEvent>

#include "platform/game_window.h"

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

}  // namespace velloran::testing
