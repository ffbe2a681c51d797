#pragma once
// Containers that place their children from the children's least sizes: a
// line (a vertical or horizontal stack with a gap) and wrapping rows. Any
// control can take part in a layout by implementing Container.
//
// Layout runs when asked: lay_out(root) measures every container under root
// from the leaves up (each sets its own least size), then places them from
// the root down, twice, so that text that wraps at its new width is measured
// again. A container also places its children again whenever it is resized.
// Hidden children take no room.

#include <QSizeF>

#include "platform/control.h"

namespace velloran {

// What a layout asks of a container.
class Container {
public:
    virtual ~Container() = default;
    // Sets the control's least size from its children's (already measured).
    virtual void measure() = 0;
    // Places the children inside the control's current rectangle.
    virtual void arrange() = 0;
};

// Whether a child takes room in its container: not hidden itself (a hidden
// container's children still count, so it can be laid out before it shows)
// and not being freed.
bool takes_room(const Control* child);

// Measures and places everything under root (root included), then again.
void lay_out(Control* root);
// Sets the least height of a wrapping text to what it needs at its width.
void measure_wrapping(Control* control);
// A wrapping text's own least width (it needs none of its own otherwise).
void set_least_width(Control* wrapping_text, double width);

class Box : public Control, public Container {
    Q_OBJECT
public:
    enum class Axis { VERTICAL, HORIZONTAL };
    // How a child sits across the box's axis (and, for EXPAND, along it).
    enum class Align { FILL, START, CENTER, END };

    explicit Box(Axis axis, double gap = 4, Control* parent = nullptr);
    static Box* column(double gap = 4, Control* parent = nullptr) { return new Box(Axis::VERTICAL, gap, parent); }
    static Box* row(double gap = 4, Control* parent = nullptr) { return new Box(Axis::HORIZONTAL, gap, parent); }

    Axis axis() const { return _axis; }
    double gap() const { return _gap; }
    void set_gap(double gap);
    // The box's own least size; the children's room is added to it.
    void set_own_least(const QSizeF& least) { _own = least; }
    QSizeF own_least() const { return _own; }
    // Where the children sit along the axis when there is room left and none expands.
    void set_main_align(Align a) { _main = a; }

    // Marks on a child: expand shares the room left along the axis between
    // the children that expand; cross is the child's place across it (FILL
    // by default).
    static void set_expand(Control* child, bool on);
    static void set_cross(Control* child, Align align);
    static bool expands(const Control* child);
    static Align cross_of(const Control* child);

    void measure() override;
    void arrange() override;

protected:
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;

private:
    Axis _axis;
    double _gap;
    QSizeF _own{0, 0};
    Align _main = Align::START;
    bool _arranging = false;
};

// Rows that wrap: children left to right, a new row when the next one would
// pass the box's width. The least width is the widest child; the least height
// is what the rows need at the current width.
class FlowBox : public Control, public Container {
    Q_OBJECT
public:
    FlowBox(double h_gap, double v_gap, Control* parent = nullptr);
    void measure() override;
    void arrange() override;
    // The rows' height at a width (children's least sizes, as arrange lays them).
    double height_at(double width) const;

protected:
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;

private:
    double _h;
    double _v;
    bool _arranging = false;
};

}  // namespace velloran
