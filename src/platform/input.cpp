/*
 * Tells touch input from a real mouse, for window events by event type or sending device, and for
 * scene events by whether the mouse event was synthesized. Both answer false for null.
 */
#include "platform/input.h"

#include <QGraphicsSceneMouseEvent>
#include <QInputDevice>
#include <QMouseEvent>
#include <QTouchEvent>

namespace velloran {

bool is_touch_input(const QEvent* event) {
    if (!event) return false;
    switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto* m = static_cast<const QMouseEvent*>(event);
            // A mouse event made from a touch still names the touch screen as its device.
            return m->device() && m->device()->type() == QInputDevice::DeviceType::TouchScreen;
        }
        default:
            return false;
    }
}

bool from_touch(const QGraphicsSceneMouseEvent* event) {
    return event && event->source() != Qt::MouseEventNotSynthesized;
}

}  // namespace velloran
