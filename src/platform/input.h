#pragma once
// Telling touch from mouse. Touches no control takes come to the controls as
// mouse events made from them (Qt's emulated mouse); these say which is which.

class QEvent;
class QGraphicsSceneMouseEvent;

namespace velloran {

// A touch event, or a mouse event made from a touch.
bool is_touch_input(const QEvent* event);
// A scene mouse event made from a touch.
bool from_touch(const QGraphicsSceneMouseEvent* event);

}  // namespace velloran
