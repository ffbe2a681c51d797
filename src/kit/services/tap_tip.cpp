/*
 * Turns the window's raw touch and finger-made mouse events into taps, and each tap into a
 * short-lived tag. A press hides the tag and records the control and point; a release near that
 * point waits one frame, then looks for a tooltip on the control or its ancestors. What is found
 * is measured, placed beside its control and given a countdown, which the frame step runs down
 * until the tag hides. Styling is separate and can be redone at any time.
 */
#include "kit/services/tap_tip.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>

#include "kit/dress/dress_controls.h"
#include "kit/look/table_skin.h"
#include "kit/services/touch.h"
#include "kit/text/touch_words.h"
#include "platform/controls.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"

namespace velloran {

TapTip::TapTip() {
    set_name("TapTipLayer");
    set_pointer_filter(PointerFilter::IGNORE);
    set_process_mode(ProcessMode::ALWAYS);
    _tag = new StyledPanel(this);
    _tag->set_name("TapTip");
    // show_tip works out the tag's size itself, so the panel must not fit itself to the label.
    _tag->set_fits_children(false);
    _tag->set_pointer_filter(PointerFilter::IGNORE);
    _tag->hide();
    _label = new TextLabel("", _tag);
    _label->set_pointer_filter(PointerFilter::IGNORE);
    _dress();
}

TapTip* TapTip::make_in(SceneTree* tree, std::shared_ptr<const TableSkin> skin) {
    auto* tip = new TapTip();
    if (skin) tip->set_skin(std::move(skin));
    if (tree) tree->layer(DEPTH)->add_child(tip);
    return tip;
}

void TapTip::set_skin(std::shared_ptr<const TableSkin> skin) {
    _skin = std::move(skin);
    _dress();
}

void TapTip::_dress() {
    QFont font = _label->label_font();
    if (_skin) {
        _tag->set_panel(_skin->panel_style(_skin->message_color, true));
        _label->set_color(_skin->panel_text_color);
        _skin->dress_text(_label);
        // Read again because dress_text may have changed the font; only the pixel size is
        // overridden below.
        font = _label->label_font();
    } else {
        StyleBox plain = StyleBox::flat(QColor(20, 20, 28, 235), QColor(200, 200, 210), 2, 6, true);
        plain.set_content_margins(16, 12, 16, 12);
        _tag->set_panel(plain);
        _label->set_color(Qt::white);
    }
    font.setPixelSize(FONT_SIZE);
    _label->set_font(font);
}

void TapTip::_enter_tree() {
    set_position(QPointF(0, 0));
    set_size(tree()->visible_area());
    // Entering a tree again must not leave two links, or each event would be heard twice.
    QObject::disconnect(_input);
    if (GameWindow* w = tree()->window())
        _input = connect(w, &GameWindow::input_seen, this, [this](QEvent* e) { heard(e); });
    set_process(true);
}

void TapTip::_exit_tree() { QObject::disconnect(_input); }

void TapTip::_process(double dt) {
    if (!_tag->isVisible()) return;
    _left -= dt;
    if (_left <= 0) hide_tip();
}

// Maps window coordinates to scene coordinates by undoing the view's transform; without a window
// the point passes unchanged.
QPointF TapTip::_to_layout(QPointF p) const {
    GameWindow* w = tree() ? tree()->window() : nullptr;
    return w ? w->viewportTransform().inverted().map(p) : p;
}

void TapTip::heard(QEvent* event) {
    if (!event) return;
    switch (event->type()) {
        case QEvent::TouchBegin: {
            auto* t = static_cast<QTouchEvent*>(event);
            if (!t->points().isEmpty()) _pressed(_to_layout(t->points().first().position()));
            break;
        }
        case QEvent::TouchEnd: {
            auto* t = static_cast<QTouchEvent*>(event);
            if (!t->points().isEmpty()) _released(_to_layout(t->points().first().position()));
            break;
        }
        case QEvent::MouseButtonPress:
            if (Touch::is_finger(event)) _pressed(_to_layout(static_cast<QMouseEvent*>(event)->position()));
            break;
        case QEvent::MouseButtonRelease:
            if (Touch::is_finger(event)) _released(_to_layout(static_cast<QMouseEvent*>(event)->position()));
            break;
        default:
            break;
    }
}

// A touch press and the mouse press made from it both come here; the second
// finds the same control and changes nothing.
void TapTip::_pressed(QPointF at) {
    hide_tip();
    _pressed_on = control_at(at);
    _pressed_at = at;
    _press_seen = true;
}

void TapTip::_released(QPointF at) {
    // Clearing the flag makes a second release without a new press do nothing, so one tap isn't
    // scheduled twice.
    if (!_press_seen) return;
    _press_seen = false;
    if (std::hypot(at.x() - _pressed_at.x(), at.y() - _pressed_at.y()) > Touch::STILL) return;
    // A guarded copy: it turns null if the control is destroyed, and a new press within the frame
    // can't change it.
    QPointer<Control> tapped = _pressed_on;
    // The tapped control's own action runs first (it may free the control).
    if (tree())
        tree()->after_frames(1, this, [this, tapped] {
            if (!tapped || tapped->is_queued_for_deletion()) return;
            if (Control* source = tip_source(tapped)) show_tip(source);
        });
}

Control* TapTip::control_at(QPointF at) const {
    // The tag and its layer ignore the pointer, so the tree never finds them.
    return tree() ? tree()->control_at(at) : nullptr;
}

Control* TapTip::tip_source(Control* tapped) {
    Control* c = tapped;
    for (int i = 0; c && i <= LOOKS_UP; ++i, c = c->parent_control()) {
        // The mark is read only on a control that has a tooltip; on one without, it doesn't stop
        // the climb.
        if (c->toolTip().isEmpty()) continue;
        if (c->has_meta(NO_TIP) && c->meta(NO_TIP).toBool()) return nullptr;
        if (!c->isVisible()) return nullptr;
        return c;
    }
    return nullptr;
}

void TapTip::show_tip(Control* about) {
    if (!about) return;
    QString first = about->toolTip().split('\n').value(0);
    _showing = TouchWords::say(first.toStdString());
    // A tooltip that starts with a line break has an empty first line and ends here.
    if (_showing.empty()) {
        hide_tip();
        return;
    }
    QMarginsF m = _tag->panel().content_margins();
    // Wrapping and the old size are cleared first so the text is measured at its natural width.
    _label->set_wrap(false);
    _label->set_size(QSizeF(0, 0));
    _label->set_text(_showing);
    QSizeF text = _label->text_size();
    QSizeF tag(std::ceil(text.width()) + m.left() + m.right(), std::ceil(text.height()) + m.top() + m.bottom());
    // With side margins of 16, text 400 wide needs 432, over 420, so it wraps at 388 and the tag
    // becomes 420 wide.
    if (tag.width() > MOST_WIDTH) {
        _label->set_wrap(true);
        _label->set_size(QSizeF(WRAP_WIDTH, 0));
        text = _label->text_size();
        text.setWidth(WRAP_WIDTH);
        tag = QSizeF(WRAP_WIDTH + m.left() + m.right(), std::ceil(text.height()) + m.top() + m.bottom());
    }
    _label->set_position(QPointF(m.left(), m.top()));
    _label->set_size(QSizeF(tag.width() - m.left() - m.right(), tag.height() - m.top() - m.bottom()));
    _tag->set_least_size(QSizeF(0, 0));
    _tag->set_size(tag);

    QRectF around = about->mapRectToScene(about->rect());
    QSizeF screen = tree() ? tree()->visible_area() : QSizeF(1280, 720);
    double x = around.center().x() - tag.width() / 2;
    double y = around.top() - GAP - tag.height();
    // Above is preferred: a control at top 40 with a tag 44 high gives 40 - 8 - 44 = -12, so the
    // tag goes below.
    if (y < EDGE) y = around.bottom() + GAP;
    // The inner max keeps the upper bound from falling under EDGE, which std::clamp requires; a
    // tag too wide for the screen sits at the left edge.
    x = std::clamp(x, EDGE, std::max(EDGE, screen.width() - tag.width() - EDGE));
    y = std::clamp(y, EDGE, std::max(EDGE, screen.height() - tag.height() - EDGE));
    _tag->set_position(mapFromScene(QPointF(std::round(x), std::round(y))));
    _tag->show();
    _tag->raise_to_top();
    _left = STAYS;
}

// The countdown needs no reset, since it is ignored while the tag is hidden and show_tip sets it
// anew.
void TapTip::hide_tip() {
    _showing.clear();
    _tag->hide();
}

}  // namespace velloran
