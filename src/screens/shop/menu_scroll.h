#pragma once
// The shop menu's scroll area: a column of sections seen through the area
// from scroll_value() down, with a thin bar at the right whose grabber shows
// where the view stands. The wheel and finger drags scroll it; nothing scrolls
// sideways.
#include <QColor>

#include "kit/services/touch.h"
#include "platform/control.h"

namespace velloran {

class BoxContainer;

class MenuScroll : public Control, public Scrollable {
    Q_OBJECT
public:
    // Layout pixels a wheel notch moves the list, whatever the board's scale.
    static constexpr double WHEEL_STEP = 40;
    static constexpr double TRACK_MARGIN = 8;  // left of the track, inside the bar's room
    static constexpr double LEAST_GRABBER = 24;

    explicit MenuScroll(double bar_room);

    // The scrolled column (its least height is the scrolled height).
    BoxContainer* list() const { return _list; }
    double scroll_value() const override { return _scroll; }
    void set_scroll_value(double value) override;
    double most_scroll() const;
    // Room added below the list so that a late heading can reach the top.
    void set_extra_room(double room);
    double extra_room() const { return _extra; }
    void set_bar_colors(const QColor& track, const QColor& grabber);
    // Lays the column out again now (after the frame's sorting).
    void lay();

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

protected:
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;

private:
    double _content_height() const;
    BoxContainer* _list;
    double _bar_room;
    double _scroll = 0;
    double _extra = 0;
    QColor _track{255, 255, 255, 26};
    QColor _grabber{255, 255, 255, 128};
};

}  // namespace velloran
