/*
 * Containers that place their children in batches: a changed setting, child or size puts a
 * container in one shared queue, which is emptied when a scene tree ends its frame. Each round
 * first brings the queued containers' least sizes up to date and then sorts them, and goes on
 * while sorting queues more. The kinds of container differ in content_minimum, which says what the
 * children need, and _sort, which hands each child a cell through _fit_into. The two must agree on
 * gaps, lines and columns, or the children won't fit the size that was asked for.
 */
#include "platform/containers.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/scene_tree.h"

namespace velloran {

namespace {

// Meta keys kept on the child, one pair for each direction.
constexpr const char* EXPAND_H = "box_expand_h";
constexpr const char* EXPAND_V = "box_expand_v";
constexpr const char* PLACE_H = "box_place_h";
constexpr const char* PLACE_V = "box_place_v";
// A tree whose frame end sorts the queued containers.
constexpr const char* HOOKED = "velloran_sorts_containers";
// Rounds of sorting in one go before giving up on a layout that never settles.
constexpr int MOST_ROUNDS = 64;

// The guarded pointers turn null when a container is deleted while it waits, so the loops test
// each entry before use.
std::vector<QPointer<Container>>& pending() {
    static std::vector<QPointer<Container>> list;
    return list;
}

}  // namespace

// ---- Container ----

Container::Container(Control* parent) : Control(parent) { set_pointer_filter(PointerFilter::PASS); }

Container::~Container() = default;

void Container::queue_sort() {
    // One place in the queue is enough. A request during the container's own sort is dropped, and
    // _child_changed leaves a flag for that case instead.
    if (_queued_sort || _sorting) return;
    _queued_sort = true;
    pending().emplace_back(this);
    _hook(tree());
}

// Connects a tree only once, with the mark kept as a property on the tree itself. The queue is
// shared, so any hooked tree's frame end sorts what waits, whichever tree it belongs to.
void Container::_hook(SceneTree* t) {
    if (t && !t->property(HOOKED).toBool()) {
        t->setProperty(HOOKED, true);
        // The tree is also the connection's context, so the connection ends with it.
        connect(t, &SceneTree::frame_ending, t, [] { Container::sort_pending(); });
    }
}

void Container::_enter_tree() {
    // Queued before it had a tree: that tree's frame end must sort it.
    if (_queued_sort) _hook(tree());
}

void Container::sort_pending() {
    // Whatever is still queued after the last round stays there for the next call.
    for (int round = 0; round < MOST_ROUNDS && !pending().empty(); ++round) {
        std::vector<QPointer<Container>> list;
        // Takes the whole list away, so containers queued from here on land in a fresh one for the
        // next round.
        list.swap(pending());
        // The flags are cleared before any work, so a container changed by another one in this
        // round can queue itself again.
        for (auto& c : list)
            if (c) c->_queued_sort = false;
        // Least sizes first, innermost changes reaching outward through the
        // queue; then places.
        for (auto& c : list)
            if (c) c->_update_minimum();
        for (auto& c : list) {
            // A container queued again by the size updates is left to the next round, which would
            // have to redo its places anyway.
            if (!c || c->_queued_sort) continue;
            c->_sorting = true;
            c->_changed_while_sorting = false;
            c->_sort();
            c->_sorting = false;
            // Must come after _sorting is cleared, or queue_sort would ignore the call.
            if (c->_changed_while_sorting) c->queue_sort();
            emit c->sorted();
        }
    }
}

void Container::set_expand(Control* child, bool horizontal, bool vertical) {
    child->set_meta(EXPAND_H, horizontal);
    child->set_meta(EXPAND_V, vertical);
    // A child without a container as parent just keeps the mark until one reads it.
    if (auto* p = qobject_cast<Container*>(child->parent_control())) p->queue_sort();
}

bool Container::expands(const Control* child, bool horizontal) {
    return child->meta(horizontal ? EXPAND_H : EXPAND_V, false).toBool();
}

void Container::set_place(Control* child, Place horizontal, Place vertical) {
    child->set_meta(PLACE_H, int(horizontal));
    child->set_meta(PLACE_V, int(vertical));
    if (auto* p = qobject_cast<Container*>(child->parent_control())) p->queue_sort();
}

Place Container::place_of(const Control* child, bool horizontal) {
    // An unmarked child fills its cell.
    return Place(child->meta(horizontal ? PLACE_H : PLACE_V, int(Place::FILL)).toInt());
}

void Container::_child_changed(Control*) {
    // Placing children changes them, so queueing at once would make a sort trigger itself. The
    // flag puts this off until the sort is done.
    if (_sorting)
        _changed_while_sorting = true;
    else
        queue_sort();
}

void Container::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    if (!_sorting) queue_sort();
}

std::vector<Control*> Container::_sorted_children() const {
    std::vector<Control*> out;
    // Visibility is asked relative to this container, so its children are still sorted while the
    // container itself is hidden.
    for (Control* k : children())
        if (k->isVisibleTo(this) && !k->is_queued_for_deletion()) out.push_back(k);
    return out;
}

// Gives a child's least size. The stored minimum of a container still in the queue may be out of
// date, so that one is worked out anew from its content.
QSizeF Container::_least(const Control* child) {
    // A container that is not waiting to be sorted has its least size up to
    // date; asking its children again would walk its whole subtree each time.
    if (auto* c = qobject_cast<const Container*>(child); c && c->_queued_sort)
        return c->content_minimum().expandedTo(c->_own_least);
    return child->minimumSize();
}

// Places a child in its cell by its two place marks. In a cell that starts at 10 and is 100 wide,
// a child needing 33 sits at 10 for BEGIN, at 10 + floor(33.5) = 43 for CENTER and at 77
// otherwise.
void Container::_fit_into(Control* child, const QRectF& cell) {
    QSizeF least = _least(child);
    auto along = [&](Place p, double start, double room, double need, double& at, double& size) {
        if (p == Place::FILL) {
            at = start;
            size = room;
            return;
        }
        size = std::min(need, room);
        if (p == Place::BEGIN)
            at = start;
        else if (p == Place::CENTER)
            at = start + std::floor((room - size) / 2);
        else
            at = start + room - size;
    };
    double x, w, y, h;
    along(place_of(child, true), cell.x(), cell.width(), least.width(), x, w);
    along(place_of(child, false), cell.y(), cell.height(), least.height(), y, h);
    child->setPos(x, y);
    // The least size wins over the cell, so a child in too small a cell reaches past it.
    child->resize(QSizeF(w, h).expandedTo(least));
}

void Container::set_least_size(const QSizeF& s) {
    _own_least = s;
    // Takes effect at once and does not wait for the frame's end.
    _update_minimum();
}

void Container::_update_minimum() {
    QSizeF need = content_minimum().expandedTo(_own_least);
    // An unchanged minimum causes no further work, which lets the rounds of sorting come to rest.
    if (minimumSize() != need) {
        setMinimumSize(need);
        // Grows the container to its new minimum but leaves a larger size alone when the minimum
        // falls.
        if (size().width() < need.width() || size().height() < need.height()) resize(size().expandedTo(need));
    }
}

// ---- BoxContainer ----

BoxContainer::BoxContainer(bool vertical, Control* parent) : Container(parent), _vertical(vertical) {}

void BoxContainer::set_vertical(bool on) {
    _vertical = on;
    queue_sort();
}

void BoxContainer::set_separation(double gap) {
    _separation = gap;
    queue_sort();
}

void BoxContainer::set_alignment(Align a) {
    _align = a;
    queue_sort();
}

QSizeF BoxContainer::content_minimum() const {
    double along = 0, across = 0;
    auto kids = _sorted_children();
    for (Control* k : kids) {
        QSizeF s = _least(k);
        along += _vertical ? s.height() : s.width();
        across = std::max(across, _vertical ? s.width() : s.height());
    }
    // Gaps lie between children, so one child has none. Guarding also keeps the unsigned count
    // from going below zero when there are no children.
    if (kids.size() > 1) along += _separation * double(kids.size() - 1);
    return _vertical ? QSizeF(across, along) : QSizeF(along, across);
}

void BoxContainer::_sort() {
    auto kids = _sorted_children();
    if (kids.empty()) return;
    double room = _vertical ? size().height() : size().width();
    double across = _vertical ? size().width() : size().height();
    double need = 0;
    int expanding = 0;
    for (Control* k : kids) {
        QSizeF s = _least(k);
        need += _vertical ? s.height() : s.width();
        // Only the mark along the box's own axis counts: the vertical one in a vertical box, the
        // horizontal one in a row.
        if (expands(k, !_vertical)) ++expanding;
    }
    need += _separation * double(kids.size() - 1);
    double spare = std::max(0.0, room - need);
    double at = 0;
    // Alignment has an effect only when no child takes up the spare room.
    if (expanding == 0) {
        if (_align == Align::CENTER) at = std::floor(spare / 2);
        if (_align == Align::END) at = spare;
    }
    for (Control* k : kids) {
        QSizeF s = _least(k);
        double length = _vertical ? s.height() : s.width();
        // In a row 200 wide, children of 50, 50 and 40 with gaps of 10 need 160. If two of them
        // expand, each grows by 20.
        if (expanding > 0 && expands(k, !_vertical)) length += spare / expanding;
        QRectF cell = _vertical ? QRectF(0, at, across, length) : QRectF(at, 0, length, across);
        // The cell spans the whole box across the axis, so the child's place mark decides where it
        // sits there.
        _fit_into(k, cell);
        at += length + _separation;
    }
}

// ---- FlowContainer ----

FlowContainer::FlowContainer(Control* parent) : Container(parent) {}

void FlowContainer::set_separation(double across, double down) {
    _across = across;
    _down = down;
    queue_sort();
}

void FlowContainer::set_line_width(double w) {
    // Setting the same width again costs no sort.
    if (w == _line_width) return;
    _line_width = w;
    queue_sort();
}

// Fills lines greedily and returns how many items each holds. Three items of 40 with a gap of 10
// in a room of 100 give 2 and 1. An item wider than the room gets a line of its own.
std::vector<int> FlowContainer::_lines_at(const std::vector<double>& widths, double room) const {
    std::vector<int> out;
    double at = 0;
    for (double w : widths) {
        // The small allowance keeps rounding errors from pushing an item that just fits onto the
        // next line.
        if (!out.empty() && at + _across + w <= room + 0.01) {
            at += _across + w;
            ++out.back();
        } else {
            out.push_back(1);
            at = w;
        }
    }
    return out;
}

std::vector<int> FlowContainer::lines() const {
    std::vector<double> widths;
    for (Control* k : _sorted_children()) widths.push_back(_least(k).width());
    return _even_lines(widths, _line_width);
}

std::vector<int> FlowContainer::_even_lines(const std::vector<double>& widths, double line_width) const {
    if (widths.empty()) return {};
    // A line width of zero or less means no wrapping at all.
    if (line_width <= 0) return {int(widths.size())};
    auto fewest = _lines_at(widths, line_width);
    // The narrowest width that keeps that many lines evens them out, so a
    // last line of two does not hang under a full one.
    double low = *std::max_element(widths.begin(), widths.end()), high = line_width;
    // A line can't be narrower than its widest item, so there is nothing to try when that item
    // already takes up the full width.
    if (low >= high) return fewest;
    // Halves the range while high always keeps the fewest lines. Five items of 40 with a gap of 10
    // at width 200 first break as 4 and 1. Narrowing to about 140 still needs only two lines and
    // gives 3 and 2.
    while (high - low > 0.5) {
        double mid = (low + high) / 2;
        if (_lines_at(widths, mid).size() > fewest.size())
            low = mid;
        else
            high = mid;
    }
    // Uses high and not the last middle, which may have needed one line more.
    return _lines_at(widths, high);
}

// Works from bare sizes, with the same even lines as _sort. The width is that of the longest line
// and the height is the sum of the tallest items plus the gaps between lines.
QSizeF FlowContainer::least_for(const std::vector<QSizeF>& sizes, double line_width) const {
    std::vector<double> widths;
    for (const QSizeF& s : sizes) widths.push_back(s.width());
    double w = 0, h = 0;
    size_t i = 0;
    auto counts = _even_lines(widths, line_width);
    for (size_t line = 0; line < counts.size(); ++line) {
        double lw = 0, lh = 0;
        // The item index runs on from line to line, since the counts add up to the number of
        // items.
        for (int n = 0; n < counts[line]; ++n, ++i) {
            lw += sizes[i].width() + (n > 0 ? _across : 0);
            lh = std::max(lh, sizes[i].height());
        }
        w = std::max(w, lw);
        h += lh + (line > 0 ? _down : 0);
    }
    return {w, h};
}

QSizeF FlowContainer::content_minimum() const {
    std::vector<QSizeF> sizes;
    for (Control* k : _sorted_children()) sizes.push_back(_least(k));
    return least_for(sizes, _line_width);
}

void FlowContainer::_sort() {
    auto kids = _sorted_children();
    size_t i = 0;
    double y = 0;
    // Lines break at the set line width, not at the container's current width, so a resize only
    // moves the lines sideways.
    for (int count : lines()) {
        double lw = 0, lh = 0;
        // The line's full width and height must be known before its first child can be placed.
        for (int n = 0; n < count; ++n) {
            QSizeF s = _least(kids[i + size_t(n)]);
            lw += s.width() + (n > 0 ? _across : 0);
            lh = std::max(lh, s.height());
        }
        // Centers each line by itself. A line wider than the container starts at the left edge.
        double x = std::floor(std::max(0.0, size().width() - lw) / 2);
        for (int n = 0; n < count; ++n, ++i) {
            QSizeF s = _least(kids[i]);
            // The cell is exactly as wide as the child needs, so only the vertical place mark
            // makes a difference.
            _fit_into(kids[i], QRectF(x, y, s.width(), lh));
            x += s.width() + _across;
        }
        y += lh + _down;
    }
}

// ---- GridContainer ----

GridContainer::GridContainer(int columns, Control* parent) : Container(parent), _columns(std::max(1, columns)) {}

void GridContainer::set_columns(int n) {
    // At least one column, because the cell of a child is found by dividing by this number.
    _columns = std::max(1, n);
    queue_sort();
}

void GridContainer::set_separation(double across, double down) {
    _across = across;
    _down = down;
    queue_sort();
}

QSizeF GridContainer::content_minimum() const {
    auto kids = _sorted_children();
    std::vector<double> widths(size_t(_columns), 0.0);
    std::vector<double> heights;
    for (size_t i = 0; i < kids.size(); ++i) {
        QSizeF s = _least(kids[i]);
        // Children fill row by row: with 3 columns, the fifth child (index 4) lands in column 1 of
        // row 1, both counted from 0.
        size_t col = i % size_t(_columns), row = i / size_t(_columns);
        widths[col] = std::max(widths[col], s.width());
        if (heights.size() <= row) heights.push_back(0);
        heights[row] = std::max(heights[row], s.height());
    }
    double w = 0, h = 0;
    // Columns without a child add neither width nor gap: two children in a grid of four columns
    // need two widths and one gap.
    int used = int(std::min(kids.size(), size_t(_columns)));
    for (int c = 0; c < used; ++c) w += widths[size_t(c)];
    if (used > 1) w += _across * (used - 1);
    for (double r : heights) h += r;
    if (heights.size() > 1) h += _down * double(heights.size() - 1);
    return {w, h};
}

// Finds the same column widths and row heights as content_minimum, then places the cells from the
// top left. Spare room is not shared out and expand marks are not read.
void GridContainer::_sort() {
    auto kids = _sorted_children();
    std::vector<double> widths(size_t(_columns), 0.0);
    std::vector<double> heights;
    for (size_t i = 0; i < kids.size(); ++i) {
        QSizeF s = _least(kids[i]);
        size_t col = i % size_t(_columns), row = i / size_t(_columns);
        widths[col] = std::max(widths[col], s.width());
        if (heights.size() <= row) heights.push_back(0);
        heights[row] = std::max(heights[row], s.height());
    }
    double y = 0;
    for (size_t row = 0; row < heights.size(); ++row) {
        double x = 0;
        for (size_t col = 0; col < size_t(_columns); ++col) {
            size_t i = row * size_t(_columns) + col;
            // The last row may be short.
            if (i >= kids.size()) break;
            _fit_into(kids[i], QRectF(x, y, widths[col], heights[row]));
            x += widths[col] + _across;
        }
        y += heights[row] + _down;
    }
}

// ---- MarginContainer ----

MarginContainer::MarginContainer(Control* parent) : Container(parent) {}

void MarginContainer::set_margins(const QMarginsF& m) {
    _margins = m;
    queue_sort();
}

QSizeF MarginContainer::content_minimum() const {
    QSizeF most;
    // The children lie on top of each other, so the largest need in each direction counts: 100 by
    // 20 and 60 by 50 together need 100 by 50.
    for (Control* k : _sorted_children()) most = most.expandedTo(_least(k));
    return most + QSizeF(_margins.left() + _margins.right(), _margins.top() + _margins.bottom());
}

void MarginContainer::_sort() {
    // At a size of 200 by 100 with margins of 10, every child gets the same cell, 180 by 80
    // starting at (10, 10).
    QRectF inner = QRectF(QPointF(0, 0), size()).marginsRemoved(_margins);
    for (Control* k : _sorted_children()) _fit_into(k, inner);
}

}  // namespace velloran
