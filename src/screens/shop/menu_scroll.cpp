/*
 * Shows a tall column through a clipped area by moving the column upwards, and paints the bar
 * beside it. A new size, a fresh sorting of the column and a change of the extra room all end in
 * set_scroll_value, which clamps the offset again, so the view can't be left beyond the end when
 * the content shrinks. The bar is worked out from the same heights at each paint.
 */
#include "screens/shop/menu_scroll.h"

#include <QGraphicsSceneWheelEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "platform/containers.h"

namespace velloran {

MenuScroll::MenuScroll(double bar_room) : _bar_room(bar_room) {
    set_name("Menu");
    set_pointer_filter(PointerFilter::PASS);
    setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
    _list = new BoxContainer(true);
    _list->set_name("Sections");
    _list->set_pointer_filter(PointerFilter::PASS);
    add_child(_list);
    connect(_list, &Container::sorted, this, [this] { lay(); });
}

double MenuScroll::_content_height() const { return _list->least_size().height() + _extra; }

double MenuScroll::most_scroll() const { return std::max(0.0, _content_height() - size().height()); }

void MenuScroll::set_scroll_value(double value) {
    _scroll = std::clamp(value, 0.0, most_scroll());
    _list->set_position(QPointF(0, -std::round(_scroll)));
    update();
}

void MenuScroll::set_extra_room(double room) {
    _extra = std::max(0.0, room);
    set_scroll_value(_scroll);
}

void MenuScroll::set_bar_colors(const QColor& track, const QColor& grabber) {
    _track = track;
    _grabber = grabber;
    update();
}

void MenuScroll::lay() {
    double w = std::max(0.0, size().width() - _bar_room);
    double h = _list->least_size().height();
    // Setting a size can make the column sort, and its sorted signal calls this method again;
    // leaving an equal size alone ends that circle.
    if (_list->size() != QSizeF(w, h)) _list->set_size(QSizeF(w, h));
    set_scroll_value(_scroll);
}

void MenuScroll::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    lay();
}

void MenuScroll::wheelEvent(QGraphicsSceneWheelEvent* event) {
    double before = _scroll;
    // The menu is drawn scaled down on its board: a notch moves it as far on
    // the screen as the wheel moves any other list, not a scaled-down step.
    double shown = std::abs(sceneTransform().m22());
    // At a drawn scale of 0.5 a notch moves the list 80 of its own pixels, which are 40 on the
    // screen. A scale near zero counts as 1, so the step can't explode.
    double step = WHEEL_STEP / (shown > 0.05 ? shown : 1.0);
    set_scroll_value(_scroll - (event->delta() / 120.0) * step);
    // A list that can scroll takes the notch even at its end; one that fits lets it pass on.
    event->setAccepted(_scroll != before || most_scroll() > 0);
}

void MenuScroll::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    double most = most_scroll();
    if (most <= 0) return;
    const double h = size().height();
    QRectF track(size().width() - _bar_room + TRACK_MARGIN, 0, _bar_room - TRACK_MARGIN, h);
    painter->fillRect(track, tinted(_track));
    double content = _content_height();
    // The grabber's share of the bar is the view's share of the content: a view of 400 over 1600
    // gives 100, and at scroll 600 of 1200 it starts at 150.
    double grab = std::clamp(h * h / content, LEAST_GRABBER, h);
    double y = (h - grab) * (_scroll / most);
    painter->fillRect(QRectF(track.left(), std::round(y), track.width(), std::round(grab)), tinted(_grabber));
}

}  // namespace velloran
