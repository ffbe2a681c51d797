/*
 * Walks the controls shown in a view and gathers a sentence for each place where a press would
 * land elsewhere, or where words are cut, hidden or too big for their control. layout_problems
 * sets up one Checker with the view, the options and the window's rectangle in scene pixels, and
 * starts visit at the children of each top-level control. visit drops hidden, skipped and faded
 * subtrees, runs the checks that suit a control and goes on to its children. The checks append to
 * one shared list, which layout_clean turns into a test result.
 */
#include "screens/layout_check.h"

#include <QGraphicsItem>
#include <QGraphicsView>
#include <QGraphicsWidget>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/services/touch.h"
#include "kit/text/control_words.h"
#include "platform/control.h"
#include "platform/controls.h"
#include "platform/rich_text.h"
#include "platform/text_edit.h"
#include "platform/text_field.h"

namespace velloran::testing {

namespace {

// A QGraphicsItem is no QObject, so qobject_cast can't start from it. isWidget() proves the static
// cast to QGraphicsWidget right first. Null, or a widget of another kind, gives null.
Control* as_control(QGraphicsItem* item) {
    if (!item || !item->isWidget()) return nullptr;
    return qobject_cast<Control*>(static_cast<QGraphicsWidget*>(item));
}

// The control an item belongs to: itself, or the nearest control above it.
Control* owner_of(QGraphicsItem* item) {
    for (; item; item = item->parentItem())
        if (Control* c = as_control(item)) return c;
    return nullptr;
}

// A mark counts for the whole subtree below the control that carries it; setting it to false on a
// child does not cancel a true further up.
bool marked(const Control* c, const char* mark) {
    for (; c; c = c->parent_control())
        if (c->meta(mark).toBool()) return true;
    return false;
}

// A control counts as within itself, which the checks rely on: a press that lands on the button
// itself is no cover.
bool within(const Control* c, const Control* above) {
    for (; c; c = c->parent_control())
        if (c == above) return true;
    return false;
}

// Opacities multiply up the parents: a control at 0.2 in a parent at 0.2 shows at 0.04, under the
// 0.05 below which visit leaves it out.
double shown_opacity(const Control* c) {
    double o = 1;
    for (; c; c = c->parent_control()) o *= c->own_opacity() * c->modulate().alphaF();
    return o;
}

bool is_pressable(const Control* c) {
    // A control that lets every press through is never pressed.
    if (c->pointer_filter() == PointerFilter::IGNORE) return false;
    // Read from the control alone, not through marked(): the children of a marked control don't
    // become pressable with it.
    if (c->meta("pressable").toBool()) return true;
    return dynamic_cast<const Button*>(c) || dynamic_cast<const TextEdit*>(c) || dynamic_cast<const TextField*>(c);
}

bool shows_text(const Control* c) {
    if (!(dynamic_cast<const Button*>(c) || dynamic_cast<const TextLabel*>(c) || dynamic_cast<const RichText*>(c) ||
          dynamic_cast<const TextEdit*>(c) || dynamic_cast<const TextField*>(c)))
        return false;
    // An empty field still shows its placeholder, so that counts as text. Words made only of
    // spaces, tabs and newlines don't.
    std::string words = ControlWords::text_of(c);
    if (words.empty()) words = ControlWords::placeholder_of(c);
    return words.find_first_not_of(" \n\t") != std::string::npos;
}

// Looks no further than the direct parent. A clipping box deeper inside a scroll box is an
// ordinary box that cuts.
bool scrolls(const Control* c) {
    if (!c) return false;
    if (dynamic_cast<const Scrollable*>(c)) return true;
    // A scroll box clips through itself or through the content it moves.
    const Control* p = c->parent_control();
    return p && dynamic_cast<const Scrollable*>(p);
}

std::string describe(const Control* c) {
    std::ostringstream out;
    std::string words = ControlWords::text_of(c);
    // Words over 40 bytes become 37 bytes and three dots, so a message quotes 40 at most.
    if (words.size() > 40) words = words.substr(0, 37) + "...";
    out << "'" << control_path(c) << "'";
    if (!words.empty()) out << " (\"" << words << "\")";
    return out.str();
}

std::string rect_text(const QRectF& r) {
    std::ostringstream out;
    out << "[" << std::lround(r.x()) << "," << std::lround(r.y()) << " " << std::lround(r.width()) << "x"
        << std::lround(r.height()) << "]";
    return out.str();
}

// Lives for one layout_problems call. It keeps references to the view and the options, so both
// must outlast it.
struct Checker {
    QGraphicsView& view;
    const LayoutOptions& options;
    QRectF window;  // in scene pixels
    std::vector<std::string> problems;

    // Used twice: visit stops at a skipped subtree, and check_covered lets such a control take a
    // press without a fault.
    bool skipped(const Control* c) const {
        for (const Control* s : options.skip)
            if (within(c, s)) return true;
        return false;
    }

    // For a rotated control this is the upright rectangle around it, larger than the control's own
    // shape.
    QRectF scene_rect(const Control* c) const { return c->mapRectToScene(QRectF(QPointF(0, 0), c->size())); }

    // The part of the scene that clipping parents let the control show in,
    // and the nearest parent that clips without scrolling.
    QRectF clip_of(const Control* c, const Control** cutter) const {
        // Starting from the window means a control with no clipping parent is still limited to
        // what the window shows. Rectangles that don't meet give an empty clip, which the callers'
        // size tests then drop.
        QRectF clip = window;
        *cutter = nullptr;
        for (const Control* p = c->parent_control(); p; p = p->parent_control()) {
            if (!(p->flags() & QGraphicsItem::ItemClipsChildrenToShape)) continue;
            QRectF r = scene_rect(p);
            clip = clip.intersected(r);
            // A scroll box narrows the clip like any other but is never named as the cutter, since
            // its hidden part can be scrolled into view.
            if (!*cutter && !scrolls(p)) *cutter = p;
        }
        return clip;
    }

    // Who a left press at a scene point reaches: the topmost item that takes
    // the button, passing over controls that let the pointer through.
    Control* receiver_at(QPointF at) const {
        // Descending order puts the topmost item first, so the first item that takes the press
        // decides.
        const QList<QGraphicsItem*> items =
            view.scene()->items(at, Qt::IntersectsItemShape, Qt::DescendingOrder, view.transform());
        for (QGraphicsItem* item : items) {
            if (!item->isVisible() || !(item->acceptedMouseButtons() & Qt::LeftButton)) continue;
            Control* c = as_control(item);
            // A plain item drawn inside a control takes the press on that control's behalf. With
            // no control above it the answer is null, which check_covered doesn't count as
            // covered.
            if (!c) return owner_of(item);
            if (!c->isEnabled()) return c;  // a disabled item stops the press
            // A Button that accepts the left button takes the press whatever its filter says.
            // Other controls need STOP, or the search goes on below them.
            if (c->pointer_filter() == PointerFilter::STOP || dynamic_cast<Button*>(c)) return c;
        }
        return nullptr;
    }

    // The nearest row above a control whose children overlap on purpose.
    static const Control* overlapping_row(const Control* c) {
        for (const Control* p = c->parent_control(); p; p = p->parent_control())
            if (p->meta("overlapping").toBool()) return p;
        return nullptr;
    }

    void check_covered(const Control* c) {
        const Control* cutter = nullptr;
        QRectF seen = scene_rect(c).intersected(clip_of(c, &cutter));
        // A control cut down to a sliver under 2 px, or to nothing, has no part worth pressing.
        if (seen.width() < 2 || seen.height() < 2) return;
        int covered = 0, tried = 0;
        const Control* by = nullptr;
        // Points 2 px in from every edge and at most 10 px apart, so a
        // neighbour that hides only the end of a button is found too.
        auto steps = [](double from, double length) {
            std::vector<double> out;
            // The inset shrinks for tiny lengths so the points stay inside: a 4 px length gets 1
            // px. A length of 40 gives an inset of 2 and n = ceil(36 / 10) = 4, so five points 9
            // px apart, from 2 to 38.
            double inset = std::min(2.0, length / 4);
            int n = std::max(1, int(std::ceil((length - 2 * inset) / 10)));
            for (int i = 0; i <= n; ++i) out.push_back(from + inset + (length - 2 * inset) * i / n);
            return out;
        };
        for (double x : steps(seen.left(), seen.width())) {
            for (double y : steps(seen.top(), seen.height())) {
                QPointF at(x, y);
                // The points come from a rectangle, so some can miss a control that is rotated or
                // has another shape. They count neither as tried nor as covered.
                if (!c->contains(c->mapFromScene(at))) continue;
                ++tried;
                Control* r = receiver_at(at);
                if (!r || within(r, c) || marked(r, "covers") || skipped(r)) continue;
                // A neighbour in a fanned row lies over part of each card.
                if (const Control* row = overlapping_row(c); row && within(r, row)) continue;
                ++covered;
                // The message names the first control found in the way, while the count takes in
                // the points lost to others too.
                if (!by) by = r;
            }
        }
        if (covered > 0)
            problems.push_back("pressable " + describe(c) + " at " + rect_text(seen) + " is covered by " +
                               describe(by) + " at " + std::to_string(covered) + " of " + std::to_string(tried) +
                               " points");
    }

    // How much room the words need beyond the control's own rectangle.
    void check_words_fit(const Control* c) {
        // Each branch below sets this or returns. A control of none of the four kinds is not
        // measured.
        QSizeF need;
        if (auto* b = dynamic_cast<const StyledButton*>(c)) {
            need = b->text_room();
        } else if (auto* l = dynamic_cast<const TextLabel*>(c)) {
            if (l->clips()) return;  // cut with an ellipsis on purpose
            QMarginsF m = l->margins();
            // A wrapped text's widest line: a word longer than the line shows.
            need = l->wraps() ? l->text_size_at(c->size().width()) : l->text_size();
            need += QSizeF(m.left() + m.right(), m.top() + m.bottom());
        } else if (auto* r = dynamic_cast<const RichText*>(c)) {
            if (r->most_scroll() > 0) return;  // it scrolls to the rest
            // The width is left at 0, so only the height can fail.
            need = QSizeF(0, r->content_size().height());
        } else if (auto* f = dynamic_cast<const TextField*>(c)) {
            // A field that cuts its text at its edges slides it to the caret.
            if (f->flags() & QGraphicsItem::ItemClipsChildrenToShape) return;
            need = f->childrenBoundingRect().size();
        } else {
            return;
        }
        QSizeF have = c->size();
        // With a slack of 1, a control 120 wide may hold words 121 wide; words 122 wide are
        // reported.
        if (need.width() > have.width() + options.slack || need.height() > have.height() + options.slack) {
            std::ostringstream out;
            out << "text of " << describe(c) << " needs " << std::lround(need.width()) << "x"
                << std::lround(need.height()) << " but has " << std::lround(have.width()) << "x"
                << std::lround(have.height());
            problems.push_back(out.str());
        }
    }

    // Tries the cutting box, then the window, then the nearest drawn panel. The first two return
    // once they report and the last stops at one panel, so a control gets at most one sentence
    // here.
    void check_inside(const Control* c) {
        QRectF r = scene_rect(c);
        const double s = options.slack;
        auto leaves = [s](const QRectF& inner, const QRectF& outer) {
            return inner.left() < outer.left() - s || inner.top() < outer.top() - s ||
                   inner.right() > outer.right() + s || inner.bottom() > outer.bottom() + s;
        };
        const Control* cutter = nullptr;
        QRectF clip = clip_of(c, &cutter);
        // Scrolled out of its scroll box entirely: not shown, nothing to say.
        if (!r.intersects(clip)) return;
        if (cutter && leaves(r, scene_rect(cutter))) {
            problems.push_back(describe(c) + " at " + rect_text(r) + " is cut by " + describe(cutter) + " at " +
                               rect_text(scene_rect(cutter)));
            return;
        }
        // Inside a scroll box the part out of sight is the box's to show.
        QRectF shown = r;
        // Keeps only the part that scroll boxes let through: a row from y 80 to 120 in a box
        // ending at 100 is judged as 80 to 100.
        for (const Control* p = c->parent_control(); p; p = p->parent_control())
            if (scrolls(p) && (p->flags() & QGraphicsItem::ItemClipsChildrenToShape)) shown = shown.intersected(scene_rect(p));
        if (leaves(shown, window)) {
            problems.push_back(describe(c) + " at " + rect_text(shown) + " lies partly outside the window " +
                               rect_text(window));
            return;
        }
        // Comes after the cut and window tests, so the mark excuses leaving a panel and nothing
        // else.
        if (marked(c, "may_leave_box")) return;
        for (const Control* p = c->parent_control(); p; p = p->parent_control()) {
            auto* panel = dynamic_cast<const StyledPanel*>(p);
            // A panel with an empty style is passed over, and the next one up is the box to stay
            // in.
            if (!panel || panel->panel().is_empty()) continue;
            if (leaves(shown, scene_rect(p)))
                problems.push_back(describe(c) + " at " + rect_text(shown) + " leaves its box " + describe(p) +
                                   " at " + rect_text(scene_rect(p)));
            break;
        }
    }

    void check_clear(const Control* c) {
        const Control* cutter = nullptr;
        QRectF seen = scene_rect(c).intersected(clip_of(c, &cutter));
        if (seen.width() < 1 || seen.height() < 1) return;
        // A text inside one of these controls is exempt from all of them, not just from its own.
        for (const Control* over : options.clear_of)
            if (over && within(c, over)) return;
        for (const Control* over : options.clear_of) {
            // Stacking order is not looked at: being in clear_of is enough, and a control that
            // lets presses through counts too.
            if (!over || !over->is_visible_in_tree() || shown_opacity(over) < 0.05) continue;
            QRectF meet = seen.intersected(scene_rect(over));
            if (meet.width() > options.slack && meet.height() > options.slack)
                problems.push_back("text " + describe(c) + " at " + rect_text(seen) + " lies under " + describe(over) +
                                   " at " + rect_text(scene_rect(over)));
        }
    }

    void visit(const Control* c) {
        if (!c->isVisible() || skipped(c)) return;
        if (shown_opacity(c) < 0.05) return;
        // A disabled control is not tested for cover, but its words still are tested below.
        bool press = is_pressable(c) && c->isEnabled();
        bool words = shows_text(c);
        if (press) check_covered(c);
        if (words) {
            check_words_fit(c);
            check_inside(c);
            check_clear(c);
        } else if (press) {
            // A pressable control without words must still lie inside. The else keeps check_inside
            // from running twice on a button with text.
            check_inside(c);
        }
        for (const Control* kid : c->children()) visit(kid);
    }
};

}  // namespace

std::string control_path(const Control* control) {
    std::vector<std::string> names;
    // Names are gathered from the control upwards and joined in reverse, as in root/Screen/Button.
    // A nameless control shows its class name, and null gives an empty path.
    for (const Control* c = control; c; c = c->parent_control())
        names.push_back(c->name().empty() ? c->metaObject()->className() : c->name());
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it) out += (out.empty() ? "" : "/") + *it;
    return out;
}

std::vector<std::string> layout_problems(QGraphicsView& view, const LayoutOptions& options) {
    // The viewport is mapped into the scene because controls are measured there: at a view scale
    // of 2, a 1280x720 viewport covers 640x360.
    Checker check{view, options, view.mapToScene(view.viewport()->rect()).boundingRect(), {}};
    // Items at the top of the scene: the canvas and the overlay layers.
    for (QGraphicsItem* item : view.scene()->items()) {
        // items() lists items at every depth. Those with a parent are reached through visit, and
        // taking them here would report their faults again.
        if (item->parentItem()) continue;
        if (Control* top = as_control(item))
            for (const Control* kid : top->children()) check.visit(kid);
    }
    return check.problems;
}

::testing::AssertionResult layout_clean(QGraphicsView& view, const LayoutOptions& options) {
    std::vector<std::string> found = layout_problems(view, options);
    if (found.empty()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << found.size() << " layout fault(s):";
    for (const std::string& line : found) failure << "\n  " << line;
    return failure;
}

}  // namespace velloran::testing
