/*
 * Lays out the café's table, with its felt and its cabinet, and lets the things on it be clicked
 * or dragged. A press only remembers what lies under the pointer; moving far enough turns it into
 * a drag that a DeskPanel carries, and letting go before that is a click. The panel is made when
 * first needed and reports back through signals, after which the cabinet is refilled. Dressing
 * throws the panel, felt and cabinet away and may not make them again, so their pointers can be
 * null.
 */
#include "screens/desk/bare_table.h"

#include <QCursor>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>

#include <cmath>

#include "kit/dress/dress_button.h"
#include "kit/look/room_dressing.h"
#include "kit/services/touch.h"
#include "platform/controls.h"
#include "screens/desk/cabinet_view.h"
#include "screens/desk/desk_panel.h"
#include "screens/desk/desk_things.h"

namespace velloran {

namespace {
constexpr double RIM = 6;
}

BareTable::BareTable() : CafePlace("BareTable", "table", "table", "Table") {
    set_pointer_filter(PointerFilter::STOP);
    setAcceptHoverEvents(true);
}

std::vector<Control*> BareTable::centerpieces() {
    if (_cabinet) return {_cabinet};
    return {};
}

void BareTable::_build() {
    connect(this, &Control::resized, this, [this] { _lay_felt(); });
    connect(this, &QGraphicsObject::visibleChanged, this, [this] {
        if (isVisible() && _cabinet) _cabinet->refill();
    });
}

// The desk goes first, while the cabinet that its callbacks use is still there, and _desk is
// cleared only after close(), since the closed handler reads it. A press under way is dropped, as
// its target may belong to the old dress.
void BareTable::_dress() {
    if (_desk) {
        _desk->close();
        _desk->queue_free();
        _desk = nullptr;
    }
    _end_press();
    _dress_felt();
    _dress_cabinet();
}

void BareTable::_dress_felt() {
    for (ColorBox** c : {&_rim, &_felt})
        if (*c) {
            remove_child(*c);
            (*c)->queue_free();
            *c = nullptr;
        }
    // With no skin, or one with a playmat, both boxes stay null and _lay_felt does nothing.
    if (!skin() || skin()->playmat) return;
    _rim = new ColorBox(skin()->table_edge_color);
    _rim->set_name("TableEdge");
    _rim->set_pointer_filter(PointerFilter::IGNORE);
    _felt = new ColorBox();
    _felt->set_name("Felt");
    _felt->set_pointer_filter(PointerFilter::IGNORE);
    add_child(_rim);
    add_child(_felt);
    // The rim takes the first place and the felt the second, ahead of the other children.
    _rim->move_to(0);
    _felt->move_to(1);
    skin()->dress_mat(_felt, _rim);
    _rim->set_color(skin()->table_edge_color);
    _lay_felt();
}

void BareTable::_lay_felt() {
    if (!_felt || !_rim) return;
    QSizeF s = size();
    // The second point is the far corner, not a size. A table of 1000 by 500 gets a felt from
    // (200, 80) to (800, 420), and a rim of 612 by 352 starting at (194, 74).
    QRectF felt(QPointF(0.2 * s.width(), 0.16 * s.height()), QPointF(0.8 * s.width(), 0.84 * s.height()));
    _felt->set_position(felt.topLeft());
    _felt->set_size(felt.size());
    QRectF rim = felt.adjusted(-RIM, -RIM, RIM, RIM);
    _rim->set_position(rim.topLeft());
    _rim->set_size(rim.size());
}

void BareTable::_dress_cabinet() {
    if (_cabinet) {
        remove_child(_cabinet);
        _cabinet->queue_free();
        _cabinet = nullptr;
    }
    const CafeArea* area = skin() ? skin()->area("table") : nullptr;
    if (!area || area->surface.isEmpty()) return;
    _cabinet = new CabinetView(skin());
    add_child(_cabinet);
    // Takes the menu button's index, so the button comes after the cabinet.
    if (menu_button()) _cabinet->move_to(menu_button()->index_in_parent());
    connect(_cabinet, &CabinetView::taken, this, &BareTable::_take);
    connect(_cabinet, &CabinetView::held_moved, this, [this](QPointF at) {
        if (_desk) _desk->move_held(at);
    });
    connect(_cabinet, &CabinetView::let_go, this, [this] {
        if (_desk) _desk->let_go_held();
    });
}

DeskPanel* BareTable::_desk_layer() {
    if (!_desk && tree()) {
        _desk = DeskPanel::make_in(tree(), skin());
        // The hold is ended and the cabinet refilled before landed is told what was put away, so
        // it works on the new contents.
        connect(_desk, &DeskPanel::closed, this, [this] {
            _end_press();
            if (!_cabinet) return;
            _cabinet->finish_hold();
            _cabinet->refill();
            if (_desk && !_desk->put_away().empty()) _cabinet->landed(_desk->put_away());
            if (_desk && _desk->found_no_room()) _cabinet->say(CabinetView::NO_ROOM_LINE);
        });
        connect(_desk, &DeskPanel::over_drop_changed, this, [this](bool on, std::shared_ptr<CafeProp> prop) {
            if (_cabinet) _cabinet->light(on, prop);
        });
        // The connections end with this table, but a stored function doesn't, so it watches the
        // table through a QPointer and gives an empty point once it is gone.
        QPointer<BareTable> self = this;
        _desk->drop_spot = [self](const CafeProp& prop) {
            return self && self->_cabinet ? self->_cabinet->drop_middle(&prop) : QPointF();
        };
    }
    // Set again on each call, because the cabinet may have moved or been replaced since the panel
    // was made.
    if (_desk) _desk->drop_zone = _cabinet ? _cabinet->screen_rect() : QRectF();
    return _desk;
}

void BareTable::_end_press() {
    _pressed = nullptr;
    _dragging = false;
}

void BareTable::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    _press_at = event->scenePos();
    _dragging = false;
    _pressed = DeskThings::movable_at(_press_at, this);
}

void BareTable::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    event->accept();
    QPointF at = event->scenePos();
    if (_dragging) {
        if (_desk) _desk->move_held(at);
        return;
    }
    if (_pressed) {
        QPointF travel = at - _press_at;
        // Measured in a straight line from the press: 3 across and 4 down count as 5. A travel of
        // exactly STILL is still a click.
        if (std::hypot(travel.x(), travel.y()) > Touch::STILL) _start_drag(at);
        return;
    }
    setCursor(DeskThings::movable_at(at, this) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void BareTable::hoverMoveEvent(QGraphicsSceneHoverEvent* event) {
    setCursor(DeskThings::movable_at(event->scenePos(), this) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void BareTable::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    event->accept();
    // Letting go of another button returns before _end_press, so a drag with the left one goes on.
    if (event->button() != Qt::LeftButton) return;
    if (_dragging) {
        if (_desk) _desk->let_go_held();
    } else if (_pressed) {
        // Clicks where the press began, so a small tremble doesn't shift it.
        DeskThings::click(_pressed, skin().get(), _press_at);
    }
    _end_press();
}

void BareTable::_start_drag(QPointF at) {
    DeskPanel* layer = _desk_layer();
    Control* props = _pressed ? _pressed->parent_control() : nullptr;
    auto* cafe = props ? qobject_cast<CafePicture*>(props->parent_control()) : nullptr;
    // The panel opens at the point of the press and is then moved to the pointer, so the travel so
    // far isn't lost. If it can't open, the press ends, so later moves don't try again and the
    // release doesn't click.
    if (layer && cafe && layer->open_holding(cafe, _pressed, _press_at)) {
        _dragging = true;
        layer->move_held(at);
    } else {
        _end_press();
    }
}

void BareTable::_take(std::shared_ptr<CafeProp> prop, QPointF at, QPointF from) {
    DeskPanel* layer = _desk_layer();
    // A thing from the cabinet has no pressed control to climb from, so the picture is looked up
    // from the table. If the panel can't take it, the cabinet must end its hold itself, as no
    // closing panel will do it.
    auto* cafe = qobject_cast<CafePicture*>(DeskThings::_cafe_of(this));
    if (!layer || !cafe || !layer->open_new(cafe, prop, at, from)) {
        if (_cabinet) {
            _cabinet->finish_hold();
            _cabinet->refill();
        }
    }
}

}  // namespace velloran
