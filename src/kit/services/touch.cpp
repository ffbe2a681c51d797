/*
 * Watches the scene mouse events of controls through event filters and sorts a followed press into
 * a tap, a rest, a lift or a scroll. The attaching functions of Touch hang a watch on a control;
 * the watch makes a Touch::Press when a press begins, feeds the moves to it and acts on the state
 * it answers. A scrolling drag goes through Touch::scroll_by to a Scrollable above, such as
 * ScrollBox, or to a text's own scroll. The timer of rest_later can turn a still press into a
 * resting one, so the watch and the timer share the Press, the timer weakly.
 */
#include "kit/services/touch.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <cmath>

#include "platform/controls.h"
#include "platform/input.h"
#include "platform/rich_text.h"
#include "platform/scene_tree.h"
#include "platform/system.h"

namespace velloran {

namespace {

bool is_mouse_type(QEvent::Type t) {
    return t == QEvent::GraphicsSceneMousePress || t == QEvent::GraphicsSceneMouseRelease ||
           t == QEvent::GraphicsSceneMouseMove || t == QEvent::GraphicsSceneMouseDoubleClick;
}

double distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

// Sees one control's scene mouse events before the control handles them.
// Made as a child of the control, so it goes with it.
class PressWatch : public QObject {
public:
    explicit PressWatch(Control* control) : QObject(control), _control(control) { control->installEventFilter(this); }
    // True when the event is consumed.
    virtual bool seen(QGraphicsSceneMouseEvent* e) = 0;

protected:
    // Returning true keeps the event from the control. The type check comes first because the cast
    // is valid only for scene mouse events.
    bool eventFilter(QObject*, QEvent* event) override {
        if (_quiet || !is_mouse_type(event->type())) return false;
        return seen(static_cast<QGraphicsSceneMouseEvent*>(event));
    }
    // Ends a button's pressed state without a press: a release far outside it.
    void cancel_press(Button* button) {
        QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
        release.setButton(Qt::LeftButton);
        release.setButtons(Qt::NoButton);
        release.setPos(QPointF(-1e9, -1e9));
        release.setScenePos(QPointF(-1e9, -1e9));
        // The made-up release passes through this same filter. Unless it is let by, seen() would
        // take it for the finger's own release and mark the press over.
        _quiet = true;
        if (button->scene())
            button->scene()->sendEvent(button, &release);
        else
            QCoreApplication::sendEvent(button, &release);
        _quiet = false;
    }
    Control* _control;

private:
    bool _quiet = false;
};

bool left_press(const QGraphicsSceneMouseEvent* e) {
    return e->type() == QEvent::GraphicsSceneMousePress && e->button() == Qt::LeftButton;
}
bool left_release(const QGraphicsSceneMouseEvent* e) {
    return e->type() == QEvent::GraphicsSceneMouseRelease && e->button() == Qt::LeftButton;
}
bool left_drag(const QGraphicsSceneMouseEvent* e) {
    return e->type() == QEvent::GraphicsSceneMouseMove && (e->buttons() & Qt::LeftButton);
}

class TapDragWatch : public PressWatch {
public:
    TapDragWatch(Button* button, std::function<void()> tap, std::function<void()> drag)
        : PressWatch(button), _tap(std::move(tap)), _drag(std::move(drag)) {
        // Without a followed press (a plain mouse click with no drag action, say) the signal is a
        // tap. Otherwise the press must still be STILL: a finger that rested 0.4 s to read a
        // description, lifted the thing or scrolled does not tap when it lets go.
        QObject::connect(button, &Button::pressed, this, [this] {
            bool taps = !_press || _press->is_now == Touch::Press::Is::STILL;
            _press.reset();
            if (taps && _tap) _tap();
        });
    }

    bool seen(QGraphicsSceneMouseEvent* e) override {
        auto* button = static_cast<Button*>(_control);
        if (left_press(e)) {
            bool finger = Touch::is_finger(e);
            _press.reset();
            if (finger || _drag) {
                // A mouse is followed only when there is a drag to start, and it lifts in any
                // direction. A finger must move sideways to lift, since an up or down drag has to
                // scroll the list. Whether the button is enabled is settled here, for the whole
                // press.
                _press = std::make_shared<Touch::Press>(e->scenePos(), _drag && button->isEnabled(), !finger);
                if (finger) Touch::rest_later(button, _press);
            }
            return false;
        }
        if (left_release(e)) {
            // The press is marked over but kept, so that a pressed signal coming after this
            // release can still read how it ended.
            if (_press) Touch::rest_ends(button, *_press);
            return false;
        }
        if (!left_drag(e) || !_press) return false;
        using Is = Touch::Press::Is;
        std::shared_ptr<Touch::Press> p = _press;  // an action may forget it
        Is was = p->is_now;
        Is now = p->moved_to(e->scenePos());
        // Leaving the rest by moving ends it here. The release then finds the press no longer
        // RESTING, so rest_over is not sent twice.
        if (was == Is::RESTING && now != Is::RESTING)
            if (RestSignals* s = Touch::rest_signals(button)) emit s->rest_over();
        // The state has already advanced, so a rest on a disabled button still ends, but nothing
        // is lifted or scrolled.
        if (button->is_disabled()) return false;
        bool consumed = false;
        bool was_held = was == Is::STILL || was == Is::RESTING;
        // LIFTED is final, so later moves arrive with was == LIFTED and the drag action runs once
        // a press.
        if (now == Is::LIFTED && was_held) {
            if (_drag) _drag();
        } else if (now == Is::SCROLLING) {
            // On the first scrolling move the button is let go, so that it does not stay pressed
            // while the list moves under the finger.
            if (was_held) cancel_press(button);
            // The step is counted from the last move, not from the press point. Pressed at y 100,
            // moved to 108 (still) and then to 115 (past 12 px), the list scrolls by 7, not 15,
            // and so does not jump.
            Touch::scroll_by(button, e->scenePos().y() - p->last.y());
            consumed = true;
        }
        p->last = e->scenePos();
        return consumed;
    }

private:
    std::function<void()> _tap;
    std::function<void()> _drag;
    std::shared_ptr<Touch::Press> _press;
};

// Finger scrolling of the container above (own = false) or of the control's
// own scroll (own = true, which also eats the release that ends a scroll).
class FingerScrollWatch : public PressWatch {
public:
    FingerScrollWatch(Control* control, bool own) : PressWatch(control), _own(own) {}

    bool seen(QGraphicsSceneMouseEvent* e) override {
        if (left_press(e)) {
            _press.reset();
            // A press of a real mouse leaves _press empty, and its moves then pass through
            // untouched. This press can't lift, so past 12 px it scrolls whatever the direction.
            if (Touch::is_finger(e)) _press = std::make_shared<Touch::Press>(e->scenePos(), false, false);
            return false;
        }
        if (left_release(e)) {
            // Read before the reset, which drops the state.
            bool ends_scroll = _press && _press->is_now == Touch::Press::Is::SCROLLING;
            _press.reset();
            return _own && ends_scroll;
        }
        if (!left_drag(e) || !_press) return false;
        bool consumed = false;
        if (_press->moved_to(e->scenePos()) == Touch::Press::Is::SCROLLING) {
            double dy = e->scenePos().y() - _press->last.y();
            if (_own) {
                // The contents follow the finger: a drag 10 px up gives dy = -10 and raises the
                // scroll value by 10.
                if (auto* s = dynamic_cast<Scrollable*>(_control)) s->set_scroll_value(s->scroll_value() - dy);
                else if (auto* r = dynamic_cast<RichText*>(_control)) r->set_scroll_value(r->scroll_value() - dy);
            } else {
                Touch::scroll_by(_control, dy);
            }
            consumed = true;
        }
        _press->last = e->scenePos();
        return consumed;
    }

private:
    bool _own;
    std::shared_ptr<Touch::Press> _press;
};

class TapWatch : public PressWatch {
public:
    TapWatch(Button* button, std::function<void()> action, bool drag_through)
        : PressWatch(button), _action(std::move(action)), _drag_through(drag_through) {
        // _moved outlives the release, so it still tells here whether the pointer strayed during
        // the press.
        QObject::connect(button, &Button::pressed, this, [this] {
            if (!_moved && _action) _action();
        });
    }

    bool seen(QGraphicsSceneMouseEvent* e) override {
        if (e->type() == QEvent::GraphicsSceneMousePress) {
            _from = e->scenePos();
            _moved = false;
            _press.reset();
            if (_drag_through && left_press(e) && Touch::is_finger(e))
                _press = std::make_shared<Touch::Press>(e->scenePos(), false, false);
            return false;
        }
        if (e->type() == QEvent::GraphicsSceneMouseRelease) {
            if (left_release(e)) _press.reset();
            return false;
        }
        if (e->type() != QEvent::GraphicsSceneMouseMove || e->buttons() == Qt::NoButton) return false;
        // Once set it stays until the next press: going 13 px away and coming back does not make a
        // tap again.
        if (distance(e->scenePos(), _from) > Touch::STILL) _moved = true;
        if (!_press) return false;
        // Passing the drag on: the list behind scrolls as if the finger were on it.
        bool consumed = false;
        if (_press->moved_to(e->scenePos()) == Touch::Press::Is::SCROLLING) {
            // The walk starts at the button's parent. The button is not released as in
            // TapDragWatch; the same 12 px that start the scroll have set _moved, which already
            // holds the action back.
            Touch::scroll_by(static_cast<Control*>(_control)->parent_control(), e->scenePos().y() - _press->last.y());
            consumed = true;
        }
        _press->last = e->scenePos();
        return consumed;
    }

private:
    std::function<void()> _action;
    bool _drag_through;
    QPointF _from;
    bool _moved = false;
    std::shared_ptr<Touch::Press> _press;
};

}  // namespace

// ---- ScrollBox ----

// The scrolled contents: tells its box when a child changes its least size.
class ScrollContent : public Control {
public:
    explicit ScrollContent(ScrollBox* box) : Control(box), _box(box) {}

protected:
    void _child_changed(Control*) override {
        // When the box does not fit its content, the content's height belongs to the caller and a
        // child's change is no reason to lay out.
        if (_box->_fits) _box->_lay();
    }

private:
    ScrollBox* _box;
};

ScrollBox::ScrollBox(Control* parent) : Control(parent) {
    setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
    _content = new ScrollContent(this);
    _content->set_name("Content");
    _content->set_pointer_filter(PointerFilter::PASS);
    // Contents that shrink may leave the scroll past the new end; setting the same value again
    // clamps it, moves the content and reports the change.
    connect(_content, &Control::resized, this, [this] { set_scroll_value(_scroll); });
}

// Contents 500 tall in a box of 300 scroll at most 200; contents shorter than the box give 0,
// which keeps the clamps' range valid.
double ScrollBox::most_scroll() const { return std::max(0.0, _content->size().height() - size().height()); }

void ScrollBox::set_scroll_value(double value) {
    double before = _scroll;
    _scroll = std::clamp(value, 0.0, most_scroll());
    _content->set_position(QPointF(-_scroll_x, -_scroll));
    // Compared after clamping, so pushing against either end emits nothing.
    if (_scroll == before) return;
    // The content moving redraws only its own rectangle, not the bar beside it.
    if (_bar) update();
    emit scrolled(_scroll);
}

void ScrollBox::set_scrolls_sideways(bool on) {
    _sideways = on;
    _lay();
}

void ScrollBox::set_scroll_x(double value) {
    _scroll_x = std::clamp(value, 0.0, std::max(0.0, _content->size().width() - _room_width()));
    _content->set_position(QPointF(-_scroll_x, -_scroll));
}

void ScrollBox::set_bar_shown(bool on) {
    _bar = on;
    _lay();
    update();
}

// The bar takes its 6 px and a gap of 4: a box 200 wide leaves its contents 190.
double ScrollBox::_room_width() const { return std::max(0.0, size().width() - (_bar ? BAR_WIDTH + 4 : 0)); }

void ScrollBox::set_fits_content(bool on) {
    _fits = on;
    _lay();
}

// Brings the content's size and both scroll values back in line with the box. It runs after a
// change of size, bar, sideways or fitting mode, and on a child's change while fitting.
void ScrollBox::_lay() {
    if (!_sideways) _scroll_x = 0;
    double w = _room_width();
    if (_fits) {
        QSizeF need(0, 0);
        // Visibility is asked relative to the content, so hiding the whole box does not shrink the
        // need to nothing. The children overlap at the origin, hence the largest width and height
        // rather than a sum.
        for (Control* kid : _content->children())
            if (kid->isVisibleTo(_content) && !kid->is_queued_for_deletion()) need = need.expandedTo(kid->least_size());
        if (_sideways) w = std::max(w, need.width());
        QSizeF size(w, need.height());
        // Sizes are set only when they differ. If setting one leads back here through
        // _child_changed, the layout settles instead of going round.
        if (_content->size() != size) _content->set_size(size);
        for (Control* kid : _content->children()) {
            if (kid->position() != QPointF(0, 0)) kid->set_position(QPointF(0, 0));
            if (kid->size() != size) kid->set_size(size);
        }
    } else if (_content->size().width() != w) {
        // Only the width follows the box here; the height stays as the caller set it.
        _content->set_size(QSizeF(w, _content->size().height()));
    }
    double most_x = std::max(0.0, _content->size().width() - _room_width());
    _scroll_x = std::clamp(_scroll_x, 0.0, most_x);
    _scroll = std::clamp(_scroll, 0.0, most_scroll());
    _content->set_position(QPointF(-_scroll_x, -_scroll));
}

void ScrollBox::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (!_bar || size().height() <= 0) return;
    double total = std::max(_content->size().height(), size().height());
    // The handle's share of the track is the share of the contents in view, but at least 16 px. A
    // box of 200 over contents of 800 gives 50; scrolled 300 of 600, it sits at (200 - 50) * 300 /
    // 600 = 75.
    double h = std::max(16.0, size().height() * size().height() / total);
    double y = most_scroll() > 0 ? (size().height() - h) * _scroll / most_scroll() : 0;
    QRectF track(size().width() - BAR_WIDTH, 0, BAR_WIDTH, size().height());
    painter->fillRect(track, tinted(QColor(0, 0, 0, 60)));
    painter->fillRect(QRectF(track.left(), y, BAR_WIDTH, h), tinted(bar_color));
}

void ScrollBox::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    _lay();
}

void ScrollBox::wheelEvent(QGraphicsSceneWheelEvent* event) {
    if (!_scrolling) {
        event->ignore();
        return;
    }
    // One notch of a common wheel is a delta of 120, so it moves the contents 40 px; a positive
    // delta goes back towards the start.
    double steps = event->delta() / 120.0;
    if (_sideways && (event->orientation() == Qt::Horizontal || (event->modifiers() & Qt::ShiftModifier))) {
        double before_x = _scroll_x;
        set_scroll_x(_scroll_x - steps * WHEEL_STEP);
        event->setAccepted(_scroll_x != before_x);
        return;
    }
    double before = _scroll;
    set_scroll_value(_scroll - steps * WHEEL_STEP);
    // An inner list at its end lets the wheel go on to the one around it.
    event->setAccepted(_scroll != before);
}

// ---- RestSignals ----

RestSignals::RestSignals(Control* owner) : QObject(owner) { setObjectName(OBJECT_NAME); }

// Lets rest_later leave a press alone when nobody would hear that it rested.
bool RestSignals::has_listener() const { return isSignalConnected(QMetaMethod::fromSignal(&RestSignals::rested)); }

// ---- Press ----

Touch::Press::Is Touch::Press::moved_to(QPointF where) {
    // SCROLLING and LIFTED are final: a drag that began as one never turns into the other, even if
    // the finger changes direction or returns.
    if (is_now != Is::STILL && is_now != Is::RESTING) return is_now;
    // Measured from where the press began, so slow drift adds up. For a finger that can lift,
    // travel (10, 10) is 14.1 px and sideways (10 >= 6.7), so it lifts; (5, 12) is 13 px but 5 <
    // 8.04, so it scrolls.
    if (distance(where, at) <= STILL) return is_now;
    if (is_now == Is::STILL)
        is_now = _can_lift && (_any_way || is_sideways(where - at)) ? Is::LIFTED : Is::SCROLLING;
    else  // a resting finger lifts in any direction
        is_now = _can_lift ? Is::LIFTED : Is::SCROLLING;
    return is_now;
}

bool Touch::Press::rest() {
    // A press that has moved off or been released before the timer fires must not rest.
    if (is_now != Is::STILL || over) return false;
    is_now = Is::RESTING;
    return true;
}

// ---- Touch ----

bool& Touch::_by_touch() {
    // The initialiser runs once. A first call before the application object exists settles on
    // false without asking the platform, and then only set_by_touch changes it.
    static bool flag = QCoreApplication::instance() ? has_touch_screen() : false;
    return flag;
}

bool Touch::by_touch() { return _by_touch(); }
void Touch::set_by_touch(bool on) { _by_touch() = on; }

bool Touch::is_finger(const QEvent* event) {
    if (!event) return false;
    if (is_touch_input(event)) return true;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return static_cast<const QMouseEvent*>(event)->source() != Qt::MouseEventNotSynthesized;
        default:
            // The type is checked before the cast, so events of other kinds answer false.
            return is_mouse_type(event->type()) && from_touch(static_cast<const QGraphicsSceneMouseEvent*>(event));
    }
}

bool Touch::is_finger(const QGraphicsSceneMouseEvent* event) { return from_touch(event); }

void Touch::heard(const QEvent* event) {
    if (!event) return;
    switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            set_by_touch(true);
            break;
        case QEvent::MouseMove:
            // Mouse moves made from a touch must not clear the flag, or it would flip in the
            // middle of a finger's drag.
            if (!is_finger(event)) set_by_touch(false);
            break;
        default:
            break;
    }
}

// No travel at all counts as sideways (0 >= 0); moved_to asks only after more than 12 px.
bool Touch::is_sideways(QPointF travel) { return std::abs(travel.x()) >= SIDEWAYS * std::abs(travel.y()); }

RestSignals* Touch::rest_signals(Control* control, bool make) {
    if (!control) return nullptr;
    // Direct children only, so that the signals of a control nested inside are not taken for this
    // one's.
    auto* found = control->findChild<RestSignals*>(RestSignals::OBJECT_NAME, Qt::FindDirectChildrenOnly);
    if (!found && make) found = new RestSignals(control);
    return found;
}

void Touch::rest_later(Control* control, const std::shared_ptr<Press>& press) {
    if (!control || !press || !control->is_inside_tree()) return;
    RestSignals* signals_of = rest_signals(control);
    // With no listener no timer starts and the press stays STILL, so a long hold on such a button
    // still ends as a tap.
    if (!signals_of || !signals_of->has_listener()) return;
    QPointer<Control> alive(control);
    // Held weakly: once the watch drops the press or replaces it with a new one, the old timer
    // finds nothing and can't make the newer press rest.
    std::weak_ptr<Press> held = press;
    control->tree()->after(
        HOLD, control,
        [alive, held] {
            auto p = held.lock();
            if (!alive || !p || !alive->is_inside_tree() || alive->is_queued_for_deletion()) return;
            if (!p->rest()) return;
            if (RestSignals* s = rest_signals(alive)) emit s->rested();
        },
        TimerPause::RUNS_ALWAYS);
}

void Touch::rest_ends(Control* control, Press& press) {
    bool was_resting = press.is_now == Press::Is::RESTING && !press.over;
    // Set before the signal goes out, so a late timer can't start a rest and a second call emits
    // nothing.
    press.over = true;
    if (was_resting)
        if (RestSignals* s = rest_signals(control)) emit s->rest_over();
}

void Touch::scroll_by(Control* control, double by) {
    for (Control* c = control; c; c = c->parent_control()) {
        auto* s = dynamic_cast<Scrollable*>(c);
        if (!s) continue;
        double before = s->scroll_value();
        s->set_scroll_value(std::round(before - by));
        // Whether a container moved is read back after its own clamping. An inner list at 0
        // dragged further down stays at 0, and the walk goes on to the one around it.
        if (s->scroll_value() != before) return;
    }
}

void Touch::tap_or_drag(Button* button, std::function<void()> tap, std::function<void()> drag) {
    if (!button) return;
    // Made now rather than at the first press, so that listeners have something to connect to.
    rest_signals(button, true);
    // The button owns the watch as its child. A second call adds another watch beside the first;
    // it does not replace it.
    new TapDragWatch(button, std::move(tap), std::move(drag));
}

void Touch::on_tap(Button* button, std::function<void()> action, bool lets_drag_through) {
    if (!button) return;
    new TapWatch(button, std::move(action), lets_drag_through);
}

void Touch::scrolls_by_finger(Control* control) {
    if (control) new FingerScrollWatch(control, false);
}

void Touch::scrolls_text(Control* text) {
    if (text) new FingerScrollWatch(text, true);
}

}  // namespace velloran
