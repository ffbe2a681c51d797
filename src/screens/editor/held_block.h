#pragma once
// The block the player is carrying in the rules editor: a new rule picked
// from the side list, or a rule or modifier lifted out of its section. It
// knows where the carry began (raised above a finger), where the floating
// preview goes, and what a press or release does while a new rule waits to
// be placed.

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <memory>

#include "engine/rule_block.h"
#include "kit/services/touch.h"

class QGraphicsSceneMouseEvent;

namespace velloran {

class HeldBlock {
public:
    enum class Does { NOTHING, TAKES, PLACES };
    static constexpr QPointF FINGER_LIFT{0, -60};

    BlockPtr block;
    RuleBlock* owner = nullptr;  // a lifted modifier's block
    int index = -1;              // a lifted rule's place in its section
    QPointF at;                  // where the carry began, raised for a finger
    bool by_drag = false;
    bool carried = false;
    std::shared_ptr<Touch::Press> press;

    static HeldBlock picked(BlockPtr new_rule, QPointF where, bool dragging);
    static HeldBlock lifted(BlockPtr placed, QPointF where, RuleBlock* on = nullptr, int in_place = -1);

    QPointF spot(QPointF where, bool by_finger) const;
    // Where the preview of that size goes beside the pointer; when room is
    // given, the preview stays inside it, going to the pointer's other side
    // where it would run off.
    QPointF preview_at(QPointF point, QSizeF size, bool by_finger, const QRectF& room = {}) const;
    // A left press (press true) or release while a new rule waits to be placed.
    Does goes_down(bool press, bool by_finger, QPointF where);
    Does goes_down(const QGraphicsSceneMouseEvent* event, QPointF where);
    double scroll_to(QPointF where);
};

}  // namespace velloran
