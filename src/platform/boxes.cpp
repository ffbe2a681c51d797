/*
 * Lays out a tree of controls on demand: least sizes are gathered from the leaves up, then
 * rectangles are handed out from the root down. Box and FlowBox take part through the Container
 * interface, which the tree walks find by dynamic_cast. The options for a single child are stored
 * as meta values on the child, so any control can be placed in a box. Measuring may enlarge a
 * container but does not shrink it, and a resize makes it place its children again.
 */
#include "platform/boxes.h"

#include <algorithm>
#include <vector>

#include "platform/controls.h"

namespace velloran {

namespace {

// Meta keys written on the child itself and read back by the box that holds it.
constexpr const char* EXPAND = "box_expand";
constexpr const char* CROSS = "box_cross";
constexpr const char* LEAST_WIDTH = "least_width";

// Controls whose least size changed during the last measure.
int changed_sizes = 0;

void measure_tree(Control* c) {
    for (Control* kid : c->children())
        if (!kid->is_queued_for_deletion()) measure_tree(kid);
    // Compared after measuring so that lay_out can tell whether its second pass changed anything.
    QSizeF before = c->least_size();
    measure_wrapping(c);
    if (auto* k = dynamic_cast<Container*>(c)) k->measure();
    if (c->least_size() != before) ++changed_sizes;
}

// Moves and sizes a child only when it really changes: placing a widget
// costs even when nothing moves.
void place(Control* c, QPointF at, QSizeF size) {
    if (c->position() != at) c->set_position(at);
    if (c->size() != size) c->set_size(size);
}

void arrange_tree(Control* c) {
    // The container goes before its children, because each child arranges its own content inside
    // the size it is given here.
    if (auto* k = dynamic_cast<Container*>(c)) k->arrange();
    for (Control* kid : c->children())
        if (!kid->is_queued_for_deletion()) arrange_tree(kid);
}

double along(const QSizeF& s, Box::Axis a) { return a == Box::Axis::VERTICAL ? s.height() : s.width(); }
double across(const QSizeF& s, Box::Axis a) { return a == Box::Axis::VERTICAL ? s.width() : s.height(); }

}  // namespace

bool takes_room(const Control* c) { return c->isVisibleTo(c->parentItem()) && !c->is_queued_for_deletion(); }

void lay_out(Control* root) {
    if (!root) return;
    measure_tree(root);
    arrange_tree(root);
    // Texts that wrap know their height only at their new width: measure
    // again, and place again only if that changed anything.
    changed_sizes = 0;
    measure_tree(root);
    // There is no third pass: a size that would change yet again waits for the next layout.
    if (changed_sizes > 0) arrange_tree(root);
}

void measure_wrapping(Control* control) {
    auto* label = dynamic_cast<TextLabel*>(control);
    // Before the first arrange a text may have no width, and the height it needs can't be known
    // yet.
    if (!label || !label->wraps() || label->size().width() <= 0) return;
    QSizeF need = label->text_size();
    // The width comes from the stored mark and not from the current width, which would otherwise
    // become a minimum and keep the text from narrowing again.
    label->set_least_size(QSizeF(label->meta(LEAST_WIDTH, 0.0).toDouble(), need.height()));
}

void set_least_width(Control* text, double width) {
    if (!text) return;
    text->set_meta(LEAST_WIDTH, width);
    // Keeps the old least height for now. The next measure corrects it if the text wraps.
    text->set_least_size(QSizeF(width, text->least_size().height()));
}

// ---- Box ----

Box::Box(Axis axis, double gap, Control* parent) : Control(parent), _axis(axis), _gap(gap) {
    set_pointer_filter(PointerFilter::PASS);
}

void Box::set_gap(double gap) { _gap = gap; }

void Box::set_expand(Control* child, bool on) {
    // Only stores the mark. It shows at the next arrange, as with the gap and the cross placement.
    if (child) child->set_meta(EXPAND, on);
}

void Box::set_cross(Control* child, Align align) {
    if (child) child->set_meta(CROSS, int(align));
}

bool Box::expands(const Control* child) { return child->meta(EXPAND, false).toBool(); }

Box::Align Box::cross_of(const Control* child) { return Align(child->meta(CROSS, int(Align::FILL)).toInt()); }

// Adds up the children along the axis and takes the largest across it. Heights 20, 30 and 10 with
// a gap of 4 make a column 68 high.
void Box::measure() {
    double main = 0, cross = 0;
    int shown = 0;
    for (Control* kid : children()) {
        if (!takes_room(kid)) continue;
        QSizeF l = kid->least_size();
        main += along(l, _axis);
        cross = std::max(cross, across(l, _axis));
        ++shown;
    }
    if (shown > 1) main += _gap * (shown - 1);
    QSizeF need = _axis == Axis::VERTICAL ? QSizeF(cross, main) : QSizeF(main, cross);
    // The box's own least size is a floor and is not added on: a need of 68 against an own least
    // of 100 gives 100.
    need = need.expandedTo(_own);
    setMinimumSize(need);
    // Grows only in the dimension that is too small. This resize can lead to arrange through
    // resizeEvent.
    if (size().width() < need.width() || size().height() < need.height()) resize(size().expandedTo(need));
}

void Box::arrange() {
    // Placing children can resize this box and call arrange again, so the inner call is dropped.
    if (_arranging) return;
    _arranging = true;
    std::vector<Control*> kids;
    double used = 0;
    int growing = 0;
    for (Control* kid : children()) {
        if (!takes_room(kid)) continue;
        kids.push_back(kid);
        used += along(kid->least_size(), _axis);
        if (expands(kid)) ++growing;
    }
    if (kids.size() > 1) used += _gap * double(kids.size() - 1);
    double room = along(size(), _axis);
    double cross_room = across(size(), _axis);
    // When the children need more than there is, nothing is left to share and they run past the
    // end at their least sizes.
    double left = std::max(0.0, room - used);
    // With room for 100, 70 used and two children that expand, each gets 15 on top of its least
    // size.
    double share = growing > 0 ? left / growing : 0;
    double at = 0;
    // Alignment matters only when no child expands, since expanding children use up the room. FILL
    // acts like START here.
    if (growing == 0) {
        if (_main == Align::CENTER) at = left / 2;
        if (_main == Align::END) at = left;
    }
    for (Control* kid : kids) {
        QSizeF l = kid->least_size();
        double len = along(l, _axis) + (expands(kid) ? share : 0);
        double c_len = across(l, _axis);
        double c_at = 0;
        switch (cross_of(kid)) {
            // A child wider than the box keeps its least size and sticks out.
            case Align::FILL: c_len = std::max(c_len, cross_room); break;
            case Align::START: break;
            // Held at zero so that a child too big for the box starts at its edge and not before
            // it.
            case Align::CENTER: c_at = std::max(0.0, (cross_room - c_len) / 2); break;
            case Align::END: c_at = std::max(0.0, cross_room - c_len); break;
        }
        if (_axis == Axis::VERTICAL)
            place(kid, QPointF(c_at, at), QSizeF(c_len, len));
        else
            place(kid, QPointF(at, c_at), QSizeF(len, c_len));
        at += len + _gap;
    }
    _arranging = false;
}

void Box::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    arrange();
}

// ---- FlowBox ----

FlowBox::FlowBox(double h_gap, double v_gap, Control* parent) : Control(parent), _h(h_gap), _v(v_gap) {
    set_pointer_filter(PointerFilter::PASS);
}

// Dry run of arrange. Children 40, 40 and 30 wide and 20 high, with gaps of 10 and 5 at width 100,
// break after the second, as 90 + 10 + 30 passes 100. The height is 20 + 5 + 20 = 45.
double FlowBox::height_at(double width) const {
    double x = 0, row_h = 0, total = 0;
    bool first_row = true, row_empty = true;
    for (Control* kid : children()) {
        if (!takes_room(kid)) continue;
        QSizeF l = kid->least_size();
        // Must stay the same test as in arrange, or the measured height won't match the rows. A
        // child wider than the whole width still gets a row, as an empty row does not break.
        if (!row_empty && x + _h + l.width() > width) {
            total += row_h + (first_row ? 0 : _v);
            first_row = false;
            x = 0;
            row_h = 0;
            row_empty = true;
        }
        x += (row_empty ? 0 : _h) + l.width();
        row_h = std::max(row_h, l.height());
        row_empty = false;
    }
    if (!row_empty) total += row_h + (first_row ? 0 : _v);
    return total;
}

void FlowBox::measure() {
    double widest = 0;
    for (Control* kid : children())
        if (takes_room(kid)) widest = std::max(widest, kid->least_size().width());
    // The box will be at least as wide as its widest child, so the height is worked out for that
    // width and not for a narrower current one.
    double width = std::max(size().width(), widest);
    QSizeF need(widest, height_at(width));
    setMinimumSize(need);
    if (size().width() < need.width() || size().height() < need.height()) resize(size().expandedTo(need));
}

void FlowBox::arrange() {
    if (_arranging) return;
    _arranging = true;
    double width = size().width();
    double x = 0, y = 0, row_h = 0;
    bool row_empty = true;
    for (Control* kid : children()) {
        if (!takes_room(kid)) continue;
        QSizeF l = kid->least_size();
        if (!row_empty && x + _h + l.width() > width) {
            y += row_h + _v;
            x = 0;
            row_h = 0;
            row_empty = true;
        }
        if (!row_empty) x += _h;
        // Children get exactly their least size. Expand and cross marks are not read here.
        place(kid, QPointF(x, y), l);
        x += l.width();
        row_h = std::max(row_h, l.height());
        row_empty = false;
    }
    _arranging = false;
}

void FlowBox::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    arrange();
}

}  // namespace velloran
