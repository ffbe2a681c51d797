/*
 * Lets a room rectangle replace the button's own for pointer tests, with hits and shape answering
 * from the same choice so that they agree.
 */
#include "kit/dress/roomy_button.h"

#include <QPainterPath>

namespace velloran {

RoomyButton::RoomyButton(const std::string& text, Control* parent) : Button(text, parent) {}

void RoomyButton::set_room(const QRectF& room) {
    // Has to precede the change, since boundingRect depends on _room and the scene must drop the
    // old bounds first.
    prepareGeometryChange();
    _room = room;
    update();
}

bool RoomyButton::hits(const QPointF& at) const {
    return _room.isEmpty() ? rect().contains(at) : _room.contains(at);
}

// United, because the button still paints within its own rectangle even when the room lies
// elsewhere.
QRectF RoomyButton::boundingRect() const { return _room.isEmpty() ? rect() : rect().united(_room); }

QPainterPath RoomyButton::shape() const {
    QPainterPath p;
    p.addRect(_room.isEmpty() ? rect() : _room);
    return p;
}

}  // namespace velloran
