/*
 * Stacks one label per paid row on a fresh overlay layer, picks a spot for the stack, then
 * animates it. The labels are measured first, because the choice between above and below needs the
 * height of the whole stack. Two tweens follow: one on each line for its arrival, when the look
 * moves, and one on the layer that fades it and takes it down.
 */
#include "screens/shell/money_pop.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

#include "kit/cafe/feed_line.h"
#include "kit/services/motion.h"
#include "platform/controls.h"
#include "platform/rich_text.h"
#include "platform/scene_tree.h"
#include "platform/tween.h"

namespace velloran {

namespace {

// Words of the owner's screen that a block there would hide.
bool covers_words(const Control* owner, const QRectF& block) {
    // Walks the owner and its descendants with an explicit stack. A hidden control is dropped
    // together with its children, so words on a closed panel don't push the lines away.
    std::vector<const Control*> stack{owner};
    while (!stack.empty()) {
        const Control* c = stack.back();
        stack.pop_back();
        if (!c->isVisible()) continue;
        bool has_words = false;
        if (auto* label = qobject_cast<const TextLabel*>(c))
            has_words = !label->text().empty();
        else if (auto* rich = qobject_cast<const RichText*>(c))
            has_words = !rich->plain_text().isEmpty();
        else if (auto* button = qobject_cast<const Button*>(c))
            has_words = !button->text().empty();
        if (has_words && MoneyPop::screen_rect(c).intersects(block)) return true;
        for (const Control* k : c->children()) stack.push_back(k);
    }
    return false;
}

}  // namespace

QRectF MoneyPop::screen_rect(const Control* control) {
    return control ? control->mapRectToScene(control->rect()) : QRectF();
}

std::vector<TextLabel*> MoneyPop::above(Control* owner, const QRectF& rect, const std::vector<PaidRow>& rows,
                                        std::shared_ptr<const TableSkin> look) {
    if (rows.empty() || !owner || !owner->is_inside_tree()) return {};
    if (!look) look = TableSkin::made_in_code();
    SceneTree* tree = owner->tree();
    QSizeF window = tree->visible_area();

    auto* layer = new Control();
    layer->set_name(NAME);
    layer->set_pointer_filter(PointerFilter::IGNORE);
    layer->set_process_mode(ProcessMode::ALWAYS);
    tree->layer(DEPTH)->add_child(layer);
    layer->set_size(window);

    std::vector<PaidRow> sorted = rows;
    // Stable, so rows with equal amounts keep the order they came in.
    std::stable_sort(sorted.begin(), sorted.end(), [](const PaidRow& a, const PaidRow& b) { return a.amount > b.amount; });
    std::vector<TextLabel*> lines;
    double height = 0, width = 0;
    for (const PaidRow& row : sorted) {
        auto* line = new TextLabel(Collection::money_line(row));
        line->set_pointer_filter(PointerFilter::IGNORE);
        layer->add_child(line);
        FeedLine::dress(line, *look, true);
        QSizeF least = line->least_size();
        // Rounded up, since a fraction cut off the least size could leave the text short of room.
        line->set_size(QSizeF(std::ceil(least.width()), std::ceil(least.height())));
        height += line->size().height();
        width = std::max(width, line->size().width());
        lines.push_back(line);
    }

    double centre = rect.center().x();
    // The right edge is limited first and the left margin last, so a line wider than the window
    // starts at MARGIN. With a window 800 wide, a centre of 780 and a line of 100, 730 is pulled
    // back to 692.
    auto left_for = [&](double w) {
        double x = std::round(centre - w / 2);
        x = std::min(x, window.width() - MARGIN - w);
        return std::max(x, MARGIN);
    };
    double top = rect.top() - GAP - height;
    QRectF block(left_for(width), top, width, height);
    // With the control's top at 40 and a stack 50 high, top is 40 - 6 - 50 = -16, so the stack
    // goes below. There it is kept off the window's bottom edge, but words are not checked again.
    if (top < MARGIN || covers_words(owner, block)) {
        top = std::min(rect.bottom() + GAP, window.height() - height - MARGIN);
    }
    double y = top;
    for (TextLabel* line : lines) {
        line->set_position(QPointF(left_for(line->size().width()), std::round(y)));
        y += line->size().height();
    }

    bool moves = look->moves();
    double arrive = moves ? Motion::seconds(ARRIVE) : 0.0;
    for (TextLabel* line : lines) {
        if (!moves) continue;
        // The line grows from the point nearest the control's centre, even when the window edge
        // has shifted it: centre 780 and left 692 give a pivot at 88.
        double px = std::clamp(centre - line->position().x(), 0.0, line->size().width());
        line->set_pivot(QPointF(px, line->size().height() / 2));
        line->set_scale2(QPointF(GROWN, GROWN));
        line->set_opacity(0);
        Tween* t = line->tween("pop");
        t->set_parallel();
        t->property(line, "scale2", QPointF(1, 1), arrive).trans(Trans::BACK).ease(Ease::OUT);
        t->property(line, "opacity", 1.0, arrive);
    }
    QPointer<Control> keep(layer);
    Tween* out = layer->tween("fade");
    // The hold starts once the lines have arrived; in a look without motion arrive is 0 and it
    // starts at once.
    out->interval(arrive + Motion::seconds(HOLD));
    out->property(layer, "opacity", 0.0, Motion::seconds(FADE));
    // The guarded pointer covers a layer that is destroyed before the fade ends. The returned
    // labels are the layer's children, so callers must not rely on them after this.
    out->callback([keep] {
        if (!keep) return;
        if (Control* parent = keep->parent_control()) parent->remove_child(keep);
        keep->queue_free();
    });
    return lines;
}

}  // namespace velloran
