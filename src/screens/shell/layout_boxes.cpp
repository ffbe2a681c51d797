/*
 * Measures nested boxes from the inside out and places them from the outside in. fit() on a Stack
 * or Grid first sends each shown child through fit_node(), then sums the least sizes, takes that
 * size and calls lay(). lay() places children with put(), which hands a nested box its final size
 * and has it lay itself out again through relay(). Least sizes must therefore be right before
 * lay() runs; it doesn't measure nested boxes anew.
 */
#include "screens/shell/layout_boxes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/dress_controls.h"
#include "platform/controls.h"

namespace velloran {

namespace {

std::vector<Control*> shown(const Control* box) {
    std::vector<Control*> out;
    // A kid counts when it isn't hidden itself, even inside a hidden box.
    for (Control* kid : box->children())
        if (kid->isVisibleTo(kid->parentItem())) out.push_back(kid);
    return out;
}

// Only spreads children within the size the node already has. Calling fit() here instead would
// shrink a box that its parent has just stretched.
void relay(Control* node) {
    if (auto* s = dynamic_cast<Stack*>(node))
        s->lay();
    else if (auto* g = dynamic_cast<Grid*>(node))
        g->lay();
    else if (auto* p = dynamic_cast<StyledPanel*>(node))
        p->fit_children();
}

void put(Control* kid, QPointF at, QSizeF size) {
    // Positions are rounded to whole pixels, so a child centred at 10.5 stands at 11. Sizes are
    // left as they are.
    kid->set_position(QPointF(std::round(at.x()), std::round(at.y())));
    if (kid->size() != size) kid->set_size(size);
    // Runs even when the size didn't change, since the children's own least sizes may have.
    relay(kid);
}

}  // namespace

void fit_node(Control* node) {
    if (!node) return;
    if (auto* s = dynamic_cast<Stack*>(node)) {
        s->fit();
        return;
    }
    if (auto* g = dynamic_cast<Grid*>(node)) {
        g->fit();
        return;
    }
    if (auto* p = dynamic_cast<StyledPanel*>(node)) {
        QSizeF inner(0, 0);
        for (Control* kid : shown(p)) {
            // The child is fitted before its least size is read; the other way round the panel
            // would use a stale size.
            fit_node(kid);
            // Children share the same inner area, so the largest counts and not the sum. Children
            // of 100x20 and 80x40 need 100x40, and margins of 10 on every side make the panel
            // 120x60.
            inner = inner.expandedTo(kid->least_size());
        }
        QMarginsF m = p->panel().content_margins();
        QSizeF need(inner.width() + m.left() + m.right(), inner.height() + m.top() + m.bottom());
        p->set_least_size(need);
        p->set_size(need);
        p->fit_children();
        for (Control* kid : p->children()) relay(kid);
    }
}

// The height depends on the width, so the width is set first, the wrapped text measured and its
// height rounded up: 41.3 becomes 42, so that the last line isn't cut. fit_node() leaves labels
// alone, so call this before fitting the box around the label.
void wrap_to(TextLabel* label, double width) {
    label->set_wrap(true);
    label->set_size(QSizeF(width, label->size().height()));
    QSizeF need = label->text_size();
    label->set_least_size(QSizeF(width, std::ceil(need.height())));
    label->set_size(QSizeF(width, std::ceil(need.height())));
}

// ---- Stack ----

Stack::Stack(Axis axis, double gap, Control* parent) : Control(parent), _axis(axis), _gap(gap) {
    set_pointer_filter(PointerFilter::IGNORE);
}

QSizeF Stack::_need() const {
    double along = 0, across = 0;
    int n = 0;
    for (Control* kid : shown(this)) {
        QSizeF s = kid->least_size();
        along += _axis == Axis::DOWN ? s.height() : s.width();
        across = std::max(across, _axis == Axis::DOWN ? s.width() : s.height());
        ++n;
    }
    // Gaps stand only between children: three of height 20 with a gap of 8 need 60 + 16 = 76. The
    // max keeps an empty stack from needing minus one gap.
    along += _gap * std::max(0, n - 1);
    QSizeF need = _axis == Axis::DOWN ? QSizeF(across, along) : QSizeF(along, across);
    return need.expandedTo(_floor);
}

QSizeF Stack::fit() {
    for (Control* kid : shown(this)) fit_node(kid);
    QSizeF need = _need();
    set_least_size(need);
    set_size(need);
    lay();
    return need;
}

// Along the axis children keep their least size, and spare room is left after the last one. Across
// it, a child 80 wide in a stack 200 wide stands at 0, 60 or 120 for left, centre or right; with
// _fill it takes all 200 and the alignment has no effect.
void Stack::lay() {
    double at = 0;
    double cross = _axis == Axis::DOWN ? size().width() : size().height();
    for (Control* kid : shown(this)) {
        QSizeF s = kid->least_size();
        double kid_cross = _axis == Axis::DOWN ? s.width() : s.height();
        if (_fill) kid_cross = cross;
        double off = 0;
        if (_axis == Axis::DOWN) {
            if (_align & Qt::AlignHCenter) off = (cross - kid_cross) / 2;
            if (_align & Qt::AlignRight) off = cross - kid_cross;
            put(kid, QPointF(off, at), QSizeF(kid_cross, s.height()));
            at += s.height() + _gap;
        } else {
            if (_align & Qt::AlignVCenter) off = (cross - kid_cross) / 2;
            if (_align & Qt::AlignBottom) off = cross - kid_cross;
            put(kid, QPointF(at, off), QSizeF(s.width(), kid_cross));
            at += s.width() + _gap;
        }
    }
}

// ---- Grid ----

Grid::Grid(int columns, double column_gap, double row_gap, Control* parent)
    : Control(parent), _columns(std::max(1, columns)), _column_gap(column_gap), _row_gap(row_gap) {
    // At least one column is kept, because fit() and lay() index the widths by a cell's place in
    // its row.
    set_pointer_filter(PointerFilter::IGNORE);
}

void Grid::set_gaps(double column_gap, double row_gap) {
    // New gaps show only after the next fit() or lay(); a change of size needs fit().
    _column_gap = column_gap;
    _row_gap = row_gap;
}

namespace {

// Cells in rows: a spanning child stands alone in its row.
std::vector<std::vector<Control*>> rows_of(const std::vector<Control*>& kids, int columns) {
    std::vector<std::vector<Control*>> rows;
    for (Control* kid : kids) {
        bool span = kid->meta("span").toBool();
        // A row is closed when it has all its columns or holds a spanning child. With two columns,
        // A, B, a spanning S and C make the rows [A, B], [S] and [C]. A new row gets its child at
        // once, so back()[0] exists.
        bool full = !rows.empty() && (int(rows.back().size()) >= columns || rows.back()[0]->meta("span").toBool());
        if (rows.empty() || span || full) rows.push_back({});
        rows.back().push_back(kid);
    }
    return rows;
}

}  // namespace

QSizeF Grid::fit() {
    for (Control* kid : shown(this)) fit_node(kid);
    auto rows = rows_of(shown(this), _columns);
    std::vector<double> widths(size_t(_columns), 0.0);
    double span_width = 0, height = 0;
    for (const auto& row : rows) {
        double h = 0;
        for (size_t i = 0; i < row.size(); ++i) {
            QSizeF s = row[i]->least_size();
            if (row[i]->meta("span").toBool())
                span_width = std::max(span_width, s.width());
            else
                widths[i] = std::max(widths[i], s.width());
            h = std::max(h, s.height());
        }
        height += h;
    }
    height += _row_gap * std::max<int>(0, int(rows.size()) - 1);
    double width = 0;
    int used = 0;
    // Columns that no cell reached add neither width nor gap: cells of 100 and 60 in a
    // three-column grid with a gap of 10 need 170.
    for (double w : widths)
        if (w > 0) width += w, ++used;
    width += _column_gap * std::max(0, used - 1);
    // A spanning child can widen the whole grid but never a single column.
    QSizeF need(std::max(width, span_width), height);
    set_least_size(need);
    set_size(need);
    lay();
    return need;
}

void Grid::lay() {
    auto rows = rows_of(shown(this), _columns);
    // Widths are worked out again from the least sizes, not from the grid's size, so extra room
    // given by a parent stays empty at the right and bottom.
    std::vector<double> widths(size_t(_columns), 0.0);
    for (const auto& row : rows)
        for (size_t i = 0; i < row.size(); ++i)
            if (!row[i]->meta("span").toBool()) widths[i] = std::max(widths[i], row[i]->least_size().width());
    double y = 0;
    for (const auto& row : rows) {
        double h = 0;
        for (Control* kid : row) h = std::max(h, kid->least_size().height());
        double x = 0;
        for (size_t i = 0; i < row.size(); ++i) {
            QSizeF s = row[i]->least_size();
            // Cells keep their least size: one 20 tall in a row 40 tall stands 10 below the row's
            // top.
            put(row[i], QPointF(x, y + (h - s.height()) / 2), s);
            x += widths[i] + _column_gap;
        }
        y += h + _row_gap;
    }
}

}  // namespace velloran
