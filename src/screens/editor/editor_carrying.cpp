// Carrying rules and modifiers in the rules editor: a new rule picked from
// the side list is carried to its place in the open section; a rule or
// modifier of the open section is lifted and carried to another place, onto
// another rule, or out of the section, which removes it.
#include <QGraphicsSceneMouseEvent>

#include <algorithm>
#include <cmath>

#include "engine/block_catalog.h"
#include "engine/ruleset.h"
#include "engine/text_util.h"
#include "kit/dress/dress_controls.h"
#include "kit/look/table_skin.h"
#include "kit/look/tint.h"
#include "kit/services/touch.h"
#include "screens/editor/editor_boxes.h"
#include "platform/controls.h"
#include "screens/editor/block_view.h"
#include "screens/editor/rule_column.h"
#include "screens/editor/rules_editor.h"

namespace velloran {

namespace {

QRectF screen_rect(const Control* c) { return c->mapRectToScene(c->rect()); }

double distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

const QColor REMOVING = QColor::fromRgbF(1, 0.45f, 0.45f);

constexpr const char* LET_GO_TO_REMOVE = "Let go to remove it.";
constexpr const char* DROP_ON_A_RULE = "Drop it on a rule or a modifier to move it there.";
constexpr const char* DOESNT_FIT = "Doesn't fit on %s: %s";
constexpr const char* LET_GO_TO_ATTACH = "Let go to attach it to %s.";

// True for the block itself and for the modifiers it lists, so a carried modifier is not offered
// itself or its own parts as a new owner.
bool holds(const RuleBlock* block, const RuleBlock* part) {
    if (block == part) return true;
    for (const Modifier* m : block->all_modifiers())
        if (m == part) return true;
    return false;
}

}  // namespace

// ---- Adding, moving and removing rules ----

void RulesEditor::add_block(int section, BlockPtr block, int index) {
    auto& list = rules->blocks_in(section);
    // An index out of range is pulled in, not refused: with three rules, 9 appends and -1 goes
    // first.
    index = std::clamp(index, 0, int(list.size()));
    list.insert(list.begin() + index, std::move(block));
    refresh();
}

// The erase comes first, so the target index counts places without the moved rule: in A, B, C,
// moving 0 to 1 leaves B, C and then gives B, A, C. A bad source index is ignored, while a bad
// target is clamped.
void RulesEditor::move_block(int section, int from, int to) {
    auto& list = rules->blocks_in(section);
    if (from < 0 || from >= int(list.size())) return;
    BlockPtr b = list[size_t(from)];
    list.erase(list.begin() + from);
    to = std::clamp(to, 0, int(list.size()));
    list.insert(list.begin() + to, std::move(b));
    refresh();
}

void RulesEditor::remove_block(int section, int index) {
    auto& list = rules->blocks_in(section);
    if (index < 0 || index >= int(list.size())) return;
    list.erase(list.begin() + index);
    refresh();
}

// ---- Picking and placing a new rule ----

void RulesEditor::pick(const std::string& kind, bool by_dragging) {
    // The new block belongs to no list until place_at adds it, so giving up needs no removal. On
    // null, the mode and preview stay as they were.
    BlockPtr block = BlockCatalog::make(kind);
    if (!block) return;
    _held = HeldBlock::picked(block, _pointer, by_dragging);
    mode = Mode::PLACING;
    rule_list->setVisible(false);
    _hide_info();
    _show_preview(*block);
    _follow_pointer(_held->at);
}

bool RulesEditor::place_at(QPointF point) {
    if (!_held) return false;
    // A copy, so the block stays in hand after _back_to_open.
    HeldBlock held = *_held;
    int section = open_section;
    bool placed = false;
    if (column->section_at(point) == section) {
        add_block(section, held.block, column->drop_index(section, point));
        placed = true;
    } else if (!held.by_drag && distance(point, held.at) <= Touch::STILL) {
        // A rule picked by a click and let go where it was picked has no place chosen, so it goes
        // to the end of the section.
        add_block(section, held.block, int(rules->blocks_in(section).size()));
        placed = true;
    }
    _back_to_open(section);
    if (!placed) return false;
    _each_hook([&](EditorHooks& h) { h.tip_due(*this, held.block.get()); });
    // A rule with blanks still pending goes straight to editing the first of them; _absorb and
    // give_tip run here only when nothing is pending.
    std::vector<BlankSpec> left = held.block->pending_blanks();
    if (!left.empty()) {
        edit_blank(held.block, left.front().name);
    } else {
        _absorb(held.block.get());
        _each_hook([&](EditorHooks& h) { h.give_tip(*this, held.block.get()); });
    }
    return true;
}

// ---- Lifting and letting go ----

void RulesEditor::_start_drag(int section, int index) {
    auto& list = rules->blocks_in(section);
    if (index < 0 || index >= int(list.size()) || !list[size_t(index)]) return;
    _lift(list[size_t(index)], nullptr, index);
}

// The block stays in its list during the carry and only its card fades. The list changes on the
// drop, so putting the block back needs no reinsertion.
void RulesEditor::_lift(BlockPtr block, RuleBlock* owner, int index) {
    if (!block) return;
    _held = HeldBlock::lifted(block, _pointer, owner, index);
    mode = Mode::DRAGGING;
    rule_list->setVisible(false);
    _hide_info();
    if (BlockView* v = view_of(block.get())) v->picked_up();
    _show_preview(*block);
    _follow_pointer(_held->at);
}

// A release within Touch::STILL of where the lift began opens the modifiers and moves nothing.
// Farther off, a rule is moved if the point lies in the open section and removed if it does not,
// while a modifier is handed to _drop_modifier.
void RulesEditor::drop_at(QPointF point) {
    if (!_held) return;
    HeldBlock held = *_held;
    int section = open_section;
    if (distance(point, held.at) <= Touch::STILL) {
        open_modifiers(held.block);
        return;
    }
    if (held.block->is_modifier()) {
        _drop_modifier(point);
        return;
    }
    if (column->section_at(point) == section)
        move_block(section, held.index, column->drop_index(section, point));
    else
        remove_block(section, held.index);
    _back_to_open(section);
}

BlockView* RulesEditor::_modifier_target_at(QPointF point) const {
    if (!_held) return nullptr;
    const RuleBlock* carried = _held->block.get();
    for (BlockView* v : column->all_views(open_section)) {
        // Passed over rather than ending the search, so another card at the same point can still
        // be found. The first match in all_views wins.
        if (holds(carried, v->block.get())) continue;
        if (screen_rect(v).contains(point)) return v;
    }
    return nullptr;
}

void RulesEditor::_drop_modifier(QPointF point) {
    HeldBlock held = *_held;
    int section = open_section;
    // Another owner, so erasing the list's entry does not destroy the modifier before it is
    // attached again.
    auto mod = std::static_pointer_cast<Modifier>(held.block);
    RuleBlock* owner = held.owner;
    auto take_out = [&] {
        if (!owner) return;
        auto& list = owner->modifiers;
        list.erase(std::remove(list.begin(), list.end(), mod), list.end());
    };
    if (column->section_at(point) != section) {
        take_out();
        refresh();
        _back_to_open(section);
        return;
    }
    BlockView* over = _modifier_target_at(point);
    // Held by shared pointer, so the steps after refresh do not depend on the view.
    BlockPtr target = over ? over->block : nullptr;
    // A drop on the present owner counts only if it changes the order: with m1, m2 on the rule, m2
    // is left alone, while m1 goes to the end if the rule accepts it.
    bool already_last = target && target.get() == owner && !owner->modifiers.empty() && owner->modifiers.back() == mod;
    if (!target || already_last || !mod->why_not_for(*target).empty()) {
        refresh();
        _back_to_open(section);
        return;
    }
    // Taken out before it is added: on the same owner, the other order would make the erase remove
    // both entries.
    take_out();
    target->modifiers.push_back(mod);
    refresh();
    _back_to_open(section);
    _absorb(_root_of(target.get()), mod.get());
}

// ---- Following the pointer ----

std::string RulesEditor::_description(const RuleBlock& block) const {
    return block.icon() + "  " + block.title() + "\n" + block.sentence();
}

void RulesEditor::_set_preview(const std::string& text, bool tinted) {
    preview_label->set_text(text);
    // The new words change what the boxes need, so they are sorted before least_size is read;
    // otherwise the preview could keep the size of its former text.
    editor_boxes::settle();
    preview->set_size(preview->least_size());
    Tint::set(preview, tinted ? REMOVING : QColor(Qt::white));
}

void RulesEditor::_show_preview(const RuleBlock& block) {
    preview->set_panel(_skin->panel_style(_section_color(block.section())));
    _set_preview(_description(block), false);
    preview->setVisible(true);
}

void RulesEditor::_follow_pointer(QPointF point) {
    if (!_held) return;
    bool inside = column->section_at(point) == open_section;
    // Placed once its words are set, as they change its size.
    auto place_preview = [&] {
        Control* over = preview->parent_control();
        preview->set_position(_held->preview_at(over->mapFromScene(point), preview->size(), Touch::by_touch(),
                                                over->rect()));
    };
    if (_held->block->is_modifier() && _held->owner) {
        _follow_with_modifier(point, inside);
        place_preview();
        return;
    }
    // Only a lifted rule changes its words and tint; a new one keeps its description, since
    // letting go of it outside removes nothing.
    if (mode == Mode::DRAGGING)
        _set_preview(inside ? _description(*_held->block)
                            : std::string(LET_GO_TO_REMOVE) + "\n" + _description(*_held->block),
                     !inside);
    place_preview();
    if (!inside) {
        gap->setVisible(false);
        return;
    }
    const RuleColumn::Parts* p = column->parts(open_section);
    if (!p) return;
    // Leaving out the dragged card makes the rows match the index, which move_block applies after
    // its erase.
    std::vector<Control*> rows = column->cards_except_dragged(open_section);
    int index = column->drop_index(open_section, point);
    QRectF list = screen_rect(p->blocks);
    // The bar is 4 high. Before a card whose top is at 100 it spans 94 to 98; after a last card
    // ending at 200 it spans 202 to 206.
    double top;
    if (rows.empty())
        top = list.top();
    else if (index < int(rows.size()))
        top = screen_rect(rows[size_t(index)]).top() - 6;
    else
        top = screen_rect(rows.back()).bottom() + 2;
    gap->set_color(_section_color(open_section));
    gap->set_position(QPointF(list.left(), top));
    gap->set_size(QSizeF(list.width(), 4));
    gap->setVisible(true);
}

// Needs a modifier in hand, as the cast relies on it. The gap bar is hidden because a modifier
// lands on a card, not between cards.
void RulesEditor::_follow_with_modifier(QPointF point, bool inside) {
    gap->setVisible(false);
    BlockView* target = inside ? _modifier_target_at(point) : nullptr;
    std::string reason = target ? static_cast<const Modifier&>(*_held->block).why_not_for(*target->block) : "";
    bool fits = target && reason.empty();
    // Goes over all the cards, so the one the pointer has just left loses its focus too.
    for (BlockView* v : column->all_views(open_section)) v->set_focused(fits && v == target);
    std::string first;
    if (!inside)
        first = LET_GO_TO_REMOVE;
    else if (!target)
        first = DROP_ON_A_RULE;
    else if (!fits)
        first = text::format(DOESNT_FIT, target->block->title().c_str(), reason.c_str());
    else
        first = text::format(LET_GO_TO_ATTACH, target->block->title().c_str());
    // Open space inside the section is not tinted, as letting go there leaves the modifier where
    // it was.
    _set_preview(first + "\n" + _description(*_held->block), !inside || (target && !fits));
}

// Returns true when the event is used up. While placing, goes_down decides whether a press or
// release places the rule; while dragging, a left release drops it and a press passes through.
bool RulesEditor::_carry_handler(QGraphicsSceneMouseEvent* e) {
    if (!_held) return false;
    bool finger = Touch::is_finger(e);
    QPointF point = _held->spot(e->scenePos(), finger);
    if (e->type() == QEvent::GraphicsSceneMouseMove) {
        bool consumed = false;
        // With a press under way, a move may also scroll the open section's list, and it is used
        // up even when the step is 0.
        if (mode == Mode::PLACING && _held->press) {
            double by = _held->scroll_to(point);
            if (by != 0)
                if (const RuleColumn::Parts* p = column->parts(open_section)) Touch::scroll_by(p->scroll, by);
            consumed = true;
        }
        _follow_pointer(point);
        return consumed;
    }
    if (e->button() != Qt::LeftButton) return false;
    // Qt sends a double click in place of the second press, so without it a quick second click
    // would be taken for a release.
    bool is_press = e->type() == QEvent::GraphicsSceneMousePress || e->type() == QEvent::GraphicsSceneMouseDoubleClick;
    if (mode == Mode::PLACING) {
        HeldBlock::Does does = _held->goes_down(is_press, finger, point);
        if (does == HeldBlock::Does::PLACES) place_at(point);
        return does != HeldBlock::Does::NOTHING;
    }
    if (!is_press) {
        drop_at(point);
        return true;
    }
    return false;
}

// Gives up a carry without touching the rules. A new rule that was not yet placed has no card to
// restore, hence the check on the view.
void RulesEditor::_put_back() {
    if (mode != Mode::PLACING && mode != Mode::DRAGGING) return;
    if (_held)
        if (BlockView* v = view_of(_held->block.get())) v->dropped();
    _back_to_open(open_section);
}

}  // namespace velloran
