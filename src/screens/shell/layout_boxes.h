#pragma once
// Boxes that lay their children out: a stack (down or across) and a grid.
// Screens built in code fill them and call fit() on the outermost one after
// any change: nested boxes and panels are fitted first, children take their
// least sizes, and each box takes the least size its children need.
#include <QSizeF>

#include "platform/control.h"

namespace velloran {

class TextLabel;

class Stack : public Control {
    Q_OBJECT
public:
    enum class Axis { DOWN, ACROSS };
    explicit Stack(Axis axis = Axis::DOWN, double gap = 0, Control* parent = nullptr);

    Axis axis() const { return _axis; }
    double gap() const { return _gap; }
    void set_gap(double gap) { _gap = gap; }
    // Where children stand across the stack: left, centre or right of a
    // stack going down; top, middle or bottom of one going across.
    void set_cross_align(Qt::Alignment align) { _align = align; }
    // Children reach across the whole stack.
    void set_fill(bool on) { _fill = on; }
    // The stack is never smaller than this.
    void set_floor(QSizeF floor) { _floor = floor; }

    // Fits nested boxes, takes the least size the shown children need and
    // lays them out; returns that size.
    QSizeF fit();
    // Lays the children out in the stack's current size.
    void lay();

private:
    QSizeF _need() const;
    Axis _axis;
    double _gap;
    Qt::Alignment _align = Qt::AlignLeft | Qt::AlignTop;
    bool _fill = false;
    QSizeF _floor{0, 0};
};

// Rows of `columns` cells; each column as wide as its widest cell, each row
// as tall as its tallest; cells stand left in their column, centred in their
// row. A child marked "span" with true takes a whole row.
class Grid : public Control {
    Q_OBJECT
public:
    explicit Grid(int columns, double column_gap = 0, double row_gap = 0, Control* parent = nullptr);
    void set_gaps(double column_gap, double row_gap);
    double row_gap() const { return _row_gap; }
    QSizeF fit();
    void lay();

private:
    int _columns;
    double _column_gap;
    double _row_gap;
};

// Fits one node of a laid-out tree: a box, a styled panel (its children,
// then the panel around them), or nothing for any other control.
void fit_node(Control* node);
// A wrapping text of a fixed width: least size that width by its lines.
void wrap_to(TextLabel* label, double width);

}  // namespace velloran
