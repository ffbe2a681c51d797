/*
 * Works out where a carried block and its preview stand, and which pointer event puts it down.
 * goes_down begins and ends a finger's press and scroll_to follows that press in between, so both
 * must be given the same touch in that order.
 */
#include "screens/editor/held_block.h"

#include <QGraphicsSceneMouseEvent>

#include <algorithm>

namespace velloran {

HeldBlock HeldBlock::picked(BlockPtr new_rule, QPointF where, bool dragging) {
    HeldBlock h;
    h.block = std::move(new_rule);
    h.by_drag = dragging;
    h.carried = dragging;
    // carried has to be set before this, as spot raises the point only for a carried block: a
    // finger at (100, 200) gives (100, 140).
    h.at = h.spot(where, Touch::by_touch());
    return h;
}

HeldBlock HeldBlock::lifted(BlockPtr placed, QPointF where, RuleBlock* on, int in_place) {
    HeldBlock h;
    h.block = std::move(placed);
    h.owner = on;
    h.index = in_place;
    h.carried = true;
    h.at = h.spot(where, Touch::by_touch());
    return h;
}

QPointF HeldBlock::spot(QPointF where, bool by_finger) const { return carried && by_finger ? where + FINGER_LIFT : where; }

QPointF HeldBlock::preview_at(QPointF point, QSizeF size, bool by_finger, const QRectF& room) const {
    QPointF at = carried && by_finger ? QPointF(point.x() + 14, std::max(0.0, point.y() - 10 - size.height()))
                                      : QPointF(point.x() + 14, point.y() + 10);
    if (room.isEmpty()) return at;
    // With a right edge of 300, a point at 250 and a width of 100, the preview would end at 364,
    // so it moves to 250 - 14 - 100 = 136.
    if (at.x() + size.width() > room.right()) at.setX(point.x() - 14 - size.width());
    if (at.y() + size.height() > room.bottom()) at.setY(point.y() - 10 - size.height());
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - size.width())));
    at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - size.height())));
    return at;
}

// A drag places on release, a mouse on press. A finger places on release only if its press stayed
// still, which leaves it free to scroll first.
HeldBlock::Does HeldBlock::goes_down(bool is_press, bool by_finger, QPointF where) {
    if (by_drag || !by_finger) {
        if (by_drag) return is_press ? Does::NOTHING : Does::PLACES;
        return is_press ? Does::PLACES : Does::NOTHING;
    }
    if (is_press) {
        press = std::make_shared<Touch::Press>(where, false, false);
        return Does::TAKES;
    }
    bool still = press && press->is_now == Touch::Press::Is::STILL;
    press.reset();
    return still ? Does::PLACES : Does::TAKES;
}

HeldBlock::Does HeldBlock::goes_down(const QGraphicsSceneMouseEvent* event, QPointF where) {
    return goes_down(event->type() == QEvent::GraphicsSceneMousePress, Touch::is_finger(event), where);
}

double HeldBlock::scroll_to(QPointF where) {
    if (!press) return 0;
    double by = 0;
    if (press->moved_to(where) == Touch::Press::Is::SCROLLING) by = where.y() - press->last.y();
    // Moves on even while the press counts as still, so scrolling doesn't begin with a jump.
    press->last = where;
    return by;
}

}  // namespace velloran
