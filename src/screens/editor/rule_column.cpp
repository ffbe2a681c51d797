/*
 * Shows the rules of each section as a box with a header and a list of cards, and keeps those
 * boxes in step with the editor. rebuild takes the rules and the notes on idle ones, keeps rows
 * whose key is unchanged and makes the others; update must follow it, to lay the editor's mode and
 * open section over the cards. update also arms fit, which sizes cards and lists once the frame
 * ends. Presses on cards go back to the editor if its mode allows them at that moment. Rows taken
 * out of a list stay among its children until they are freed, so the lookups skip controls queued
 * for that.
 */
#include "screens/editor/rule_column.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "base/play_only.h"
#include "engine/blocks/winning_blocks.h"
#include "engine/ruleset.h"
#include "kit/look/tint.h"
#include "kit/look/colour.h"
#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/cards/stamp_sticker.h"
#include "kit/look/table_skin.h"
#include "kit/services/touch.h"
#include "screens/editor/editor_boxes.h"
#include "platform/controls.h"
#include "screens/editor/block_view.h"
#include "screens/editor/rules_editor.h"

namespace velloran {

namespace {

using Mode = RulesEditor::Mode;

bool in(Mode m, std::initializer_list<Mode> modes) { return std::find(modes.begin(), modes.end(), m) != modes.end(); }

// Looks up the whole chain of parents: a control inside a box that is queued for freeing is not
// marked itself, yet goes with it. Null counts as not freed.
bool freed(const Control* c) {
    for (; c; c = c->parent_control())
        if (c->is_queued_for_deletion()) return true;
    return false;
}

// Depth first, so a rule's card comes before its modifiers' cards, in the order they stand on the
// page. The walk stops at a card and never looks inside it, and a subtree queued for freeing is
// left out whole.
void collect_views(Control* c, std::vector<BlockView*>& out) {
    if (c->is_queued_for_deletion()) return;
    if (auto* v = dynamic_cast<BlockView*>(c)) {
        out.push_back(v);
        return;
    }
    for (Control* k : c->children()) collect_views(k, out);
}

std::string two_blanks(const RuleBlock& b) { return b.icon() + "  " + b.title(); }

// Hidden at once, freed at the end of the frame: no box lays it out meanwhile.
void discard(Control* c) {
    c->setVisible(false);
    c->queue_free();
}

// Parts the pieces of a key, so that "ab" then "c" does not read the same as "a" then "bc".
constexpr char CUT = '\x1f';

// One card's part of a row's key: which rule it is, and what its face shows.
void card_key(std::string& key, const BlockPtr& b, int depth) {
    // The address tells apart two rules that look alike, which matters because a row's handlers
    // are bound to one rule. Those handlers hold the rule by shared pointer, so its address cannot
    // pass to another rule while the row lives. The depth tells nesting apart: a modifier C on
    // modifier B gives depths 0, 1, 2, while B and C both on the rule give 0, 1, 1.
    char which[48];
    std::snprintf(which, sizeof which, "%p:%d:%c", static_cast<const void*>(b.get()), depth, b->is_finished() ? 'f' : 'u');
    key += which;
    key += CUT;
    // A special-cards rule is known by its stamp's picture and colour here, other rules by their
    // icon.
    if (auto cards = std::dynamic_pointer_cast<const CardsBlock>(b)) {
        StampRecord stamp = StampSticker::of(cards);
        std::snprintf(which, sizeof which, "%d:%08x", stamp.picture, unsigned(stamp.color.rgba()));
        key += which;
    } else {
        key += b->icon();
    }
    key += CUT;
    key += b->title();
    for (const BlankSpec& blank : b->blanks()) {
        key += CUT;
        key += blank.name;
        key += '=';
        // An unfilled blank writes a CUT where its text would be, so it differs from a blank
        // filled with empty text.
        if (b->is_unfilled(blank.name))
            key += CUT;
        else
            key += b->chip_text(blank.name);
    }
    key += '\n';
    for (const ModifierPtr& m : b->modifiers)
        if (m) card_key(key, m, depth + 1);
}

// A kept card as a new one comes: still, upright and not carried. The
// column's update gives it its section's state after.
void as_made(Control* row) {
    std::vector<BlockView*> views;
    collect_views(row, views);
    for (BlockView* v : views) {
        // A card caught halfway through a jiggle may be still but tilted, so the rotation is
        // tested as well.
        if (v->is_jiggling() || v->rotation_degrees() != 0) v->stop_jiggle();
        if (v->is_carried()) v->dropped();
    }
}

}  // namespace

std::string RuleColumn::note_of(int section) {
    switch (section) {
        case RuleBlock::SETUP: return "all apply";
        case RuleBlock::TABLE: return "defines places";
        default: return "top block wins";
    }
}

RuleColumn::RuleColumn(RulesEditor* e) : editor(e) {}

// The pointer leads into sections, so it must not be held across a rebuild, which may clear them.
// Null when the section has no box yet.
RuleColumn::Parts* RuleColumn::parts(int section) {
    for (auto& [s, p] : sections)
        if (s == section) return &p;
    return nullptr;
}

const RuleColumn::Parts* RuleColumn::parts(int section) const {
    for (const auto& [s, p] : sections)
        if (s == section) return &p;
    return nullptr;
}

void RuleColumn::rebuild(const std::vector<IdleBlock>& idle) {
    bool touch = PlayOnly::touch_first();
    // Colours, fonts and button sizes are set when a control is made, so a new skin or a change
    // between touch and mouse calls for new boxes. The first call finds no sections and builds
    // them too.
    bool keep = sections.size() == std::size(RulesEditor::SECTIONS) && _built_skin == editor->skin() &&
                _built_touch == touch;
    for (const auto& [section, p] : sections)
        if (freed(p.box) || p.box->parent_control() != editor->sections_box) keep = false;
    if (keep) {
        for (auto& [section, p] : sections) {
            // A list shown anew starts at its top.
            p.scroll->set_scroll_value(0);
            p.scroll->set_scroll_x(0);
            _fill(p, section, idle);
        }
        return;
    }
    // The old boxes take no room once queued for freeing; drawn clear, they
    // need not pass a hide to every control inside them.
    for (Control* box : editor->sections_box->children()) {
        box->set_opacity(0);
        box->queue_free();
    }
    // make_section appends and parts returns the first match, so the old entries must be gone
    // before the new ones are added.
    sections.clear();
    _built_skin = editor->skin();
    _built_touch = touch;
    for (int section : RulesEditor::SECTIONS) make_section(section, idle);
}

// Whatever a row shows or stores when it is made has to be in its key, or a kept row would go on
// showing the old state. The idle note and the tip are here because _row copies them into the
// card's hover handler. A new detail on the cards needs a place in card_key as well.
std::string RuleColumn::row_key(const BlockPtr& rule, const std::vector<IdleBlock>& idle) {
    std::string key;
    const std::string* idle_note = RuleCheck::note_for(idle, rule.get());
    if (idle_note) key += *idle_note;
    key += CUT;
    key += rule->tip();
    key += CUT;
    card_key(key, rule, 0);
    return key;
}

void RuleColumn::_fill(Parts& p, int section, const std::vector<IdleBlock>& idle) {
    const TableSkin& look = *editor->skin();
    std::vector<Row> rows;
    // Each old row can be claimed once, so a rule listed twice gets two rows rather than one row
    // put in two places.
    std::vector<bool> taken(p.rows.size(), false);
    int index = 0;
    for (const BlockPtr& rule : editor->rules->blocks_in(section)) {
        if (rule) {
            std::string key = row_key(rule, idle);
            Control* row = nullptr;
            for (size_t i = 0; i < p.rows.size() && !row; ++i)
                if (!taken[i] && p.rows[i].key == key) {
                    taken[i] = true;
                    row = p.rows[i].row;
                }
            if (row) {
                // The rule is the same but its place may not be: when a rule before it goes, index
                // 3 becomes 2, and the grab handler reads the new number from here.
                row->set_meta(INDEX, index);
                as_made(row);
            } else {
                row = _row(p.blocks, section, rule, index, idle);
            }
            rows.push_back({std::move(key), row});
        }
        // Counts empty slots too, so INDEX stays the position in the rules' own list. With a rule,
        // an empty slot and a rule, the second card has index 2, not 1.
        ++index;
    }
    // Runs before p.rows is replaced, as it needs the old rows to tell which were not claimed.
    for (size_t i = 0; i < p.rows.size(); ++i)
        if (!taken[i]) discard(p.rows[i].row);
    p.rows = std::move(rows);

    if (!p.rows.empty() && p.empty) {
        discard(p.empty);
        p.empty = nullptr;
    } else if (p.rows.empty() && !p.empty) {
        p.empty = new TextLabel(section == RuleBlock::TABLE ? EMPTY_TABLE : EMPTY, p.blocks);
        p.empty->set_font(look.display_font(16));
        p.empty->set_color(QColor::fromRgbF(1, 1, 1, 0.5f));
        p.empty->set_wrap(true);
    }
    // The rules' order, then the empty line and the room for a drop.
    int at = 0;
    // Moves a control only if it is out of place, so an unchanged list is left untouched.
    // Discarded rows are still children at this point; they are passed over and end up behind the
    // room for a drop.
    auto put = [&at](Control* c) {
        if (c->index_in_parent() != at) c->move_to(at);
        ++at;
    };
    for (const Row& r : p.rows) put(r.row);
    if (p.empty) put(p.empty);
    put(p.room);
}

StyledPanel* RuleColumn::make_section(int section, const std::vector<IdleBlock>& idle) {
    const TableSkin& look = *editor->skin();
    QColor color = editor->_section_color(section);
    Parts p;
    // Built from the top down, each control in its place as it is made: a
    // finished subtree hung on its parent would pass every font and palette
    // change through all of it again, level by level.
    p.box = new StyledPanel(editor->sections_box);
    p.box->set_name(RuleBlock::section_title(section));
    p.box->set_panel(look.panel_style(color));
    p.box->set_pointer_filter(PointerFilter::STOP);
    Touch::scrolls_by_finger(p.box);

    p.stack = editor_boxes::column(10, p.box);
    p.stack->set_pointer_filter(PointerFilter::PASS);
    p.header_row = editor_boxes::row(8, p.stack);
    p.header = new StyledButton(RulesEditor::section_title(section), p.header_row);
    p.header->set_name("Header");
    p.header->set_toggle_mode(true);
    p.header->setFocusPolicy(Qt::NoFocus);
    p.header->setToolTip(HEADER_TIP);
    look.dress_button(p.header, color);
    editor_boxes::across(p.header, Place::CENTER);
    // The click toggles the button by itself, but update sets it again from the section the editor
    // has open, so the editor's state decides how it looks.
    QObject::connect(p.header, &Button::pressed, p.header, [e = editor, section] { e->open(section); });
    p.note = new TextLabel(note_of(section), p.header_row);
    p.note->set_font(look.display_font(16));
    p.note->set_color(at_alpha(color, 0.75));
    p.note->set_alignment(Qt::AlignRight | Qt::AlignVCenter);
    editor_boxes::grows(p.note);

    p.scroll = new ScrollBox(p.stack);
    p.scroll->set_scrolls_sideways(true);
    p.scroll->set_fits_content(true);
    // Presses go through to what lies below: a list shown again stands where
    // it was until its box is sorted at the end of the frame.
    p.scroll->set_pointer_filter(PointerFilter::PASS);
    Touch::scrolls_by_finger(p.scroll);
    p.blocks = editor_boxes::column(10, p.scroll->content());

    auto* room = new Control(p.blocks);
    room->set_name(ROOM_TO_DROP_NAME);
    room->set_pointer_filter(PointerFilter::PASS);
    room->set_least_size(QSizeF(0, ROOM_TO_DROP));
    room->setVisible(false);
    p.room = room;
    // The room for a drop must exist by now, because _fill ends by putting it last.
    _fill(p, section, idle);

    // Stores a copy of p, so this comes after _fill: rows and an empty line added to the local p
    // later would not reach the stored one.
    sections.emplace_back(section, p);
    return p.box;
}

// Makes the row for one rule: its card, then a column of modifier lines if it has modifiers. The
// row carries its rule, card and index as meta, which is how the lookups tell it from the empty
// line and the room for a drop.
Control* RuleColumn::_row(BoxContainer* list, int section, const BlockPtr& rule, int index, const std::vector<IdleBlock>& idle) {
    RulesEditor* e = editor;
    auto* row = editor_boxes::row(8, list);
    row->set_pointer_filter(PointerFilter::PASS);
    auto* card = new BlockView();
    row->add_child(card);
    card->setup(rule, e->_section_color(section), e->skin());
    editor_boxes::across(card, Place::BEGIN);
    row->set_meta(BlockView::BLOCK, QVariant::fromValue(static_cast<void*>(rule.get())));
    row->set_meta(VIEW, QVariant::fromValue(static_cast<void*>(card)));
    row->set_meta(INDEX, index);
    const std::string* idle_note = RuleCheck::note_for(idle, rule.get());
    // Unfinished goes before idle on the card's face. The hover text below still gives the idle
    // note if there is one.
    if (!rule->is_finished())
        card->show_unfinished();
    else if (idle_note)
        card->show_idle(*idle_note);

    // Asked at the time of the press, not when the row is made, because rows outlive changes of
    // mode and of open section.
    auto open_here = [e, section] { return e->mode == Mode::OPEN && e->open_section == section; };
    // The row's place is read when grabbed: a kept row moves when rules before it come or go.
    QObject::connect(card, &BlockView::grabbed, card, [e, open_here, section, row] {
        if (open_here()) e->_start_drag(section, row->meta(INDEX).toInt());
    });
    QObject::connect(card, &BlockView::tapped, card, [e, open_here, rule] {
        if (open_here()) e->open_modifiers(rule);
    });
    QObject::connect(card, &BlockView::blank_clicked, card, [e, rule](const QString& blank) {
        // Unlike grabbing and tapping, this does not ask for the section to be open: a blank can
        // be clicked while the editor is idle.
        if (in(e->mode, {Mode::IDLE, Mode::OPEN, Mode::PIECES})) e->edit_blank(rule, blank.toStdString());
    });
    std::string tip = idle_note ? *idle_note : rule->tip();
    e->_describe_on(card, [e, rule, tip] {
        if (in(e->mode, {Mode::IDLE, Mode::OPEN})) e->_show_info(two_blanks(*rule), rule->sentence(), tip);
    });

    // Empty entries do not count, so a rule holding nothing else gets no column, and fit then
    // treats its card as standing alone.
    if (std::any_of(rule->modifiers.begin(), rule->modifiers.end(), [](const ModifierPtr& m) { return bool(m); })) {
        auto* mods = editor_boxes::column(4, row);
        mods->set_pointer_filter(PointerFilter::PASS);
        editor_boxes::grows(mods);
        editor_boxes::across(mods, Place::BEGIN);
        _modifier_lines(mods, section, rule.get(), 0);
    }
    return row;
}

// Adds a line for each modifier of the owner and, right after it, the lines of that modifier's own
// modifiers. They all go into one flat column; only the width of the mark shows the nesting.
void RuleColumn::_modifier_lines(BoxContainer* column, int section, RuleBlock* owner, int depth) {
    RulesEditor* e = editor;
    const TableSkin& look = *e->skin();
    QColor color = e->_section_color(section);
    for (const ModifierPtr& mod : owner->modifiers) {
        if (!mod) continue;
        auto* line = editor_boxes::row(4, column);
        line->set_pointer_filter(PointerFilter::PASS);
        editor_boxes::across(line, Place::BEGIN);
        auto* mark = new TextLabel(depth == 0 ? "◂" : "└", line);
        mark->set_font(look.display_font(20));
        mark->set_color(color);
        mark->set_alignment(Qt::AlignRight | Qt::AlignTop);
        // The indent: 16 wide at depth 0, 38 at depth 1, 60 at depth 2. The mark is aligned right,
        // so it stays next to its card.
        mark->set_least_size(QSizeF(16 + 22 * depth, mark->least_size().height()));
        editor_boxes::across(mark, Place::BEGIN);
        auto* card = new BlockView();
        line->add_child(card);
        card->setup(mod, color, e->skin(), true);
        editor_boxes::across(card, Place::BEGIN);
        if (!mod->is_finished()) card->show_unfinished();
        QSizeF least = PlayOnly::touch_first() ? Touch::SMALL_BUTTON : QSizeF(32, 30);
        StyledButton* remove = e->_small_button("✕", color, least, line);
        editor_boxes::across(remove, Place::BEGIN);
        remove->setToolTip(REMOVE_TIP);
        // Lets update find the button from the card and hide it while the section is not open.
        card->set_meta(BlockView::REMOVE, QVariant::fromValue(static_cast<void*>(remove)));

        Modifier* m = mod.get();
        auto open_here = [e, section] { return e->mode == Mode::OPEN && e->open_section == section; };
        // The owner is a plain pointer. The owner's own card, in the same row, holds it by shared
        // pointer in its handlers.
        QObject::connect(card, &BlockView::grabbed, card, [e, open_here, mod, owner] {
            if (open_here()) e->_lift(mod, owner);
        });
        QObject::connect(card, &BlockView::tapped, card, [e, open_here, mod] {
            if (open_here()) e->open_modifiers(mod);
        });
        QObject::connect(card, &BlockView::blank_clicked, card, [e, mod](const QString& blank) {
            if (in(e->mode, {Mode::IDLE, Mode::OPEN, Mode::PIECES, Mode::MODIFIERS}))
                e->edit_blank(mod, blank.toStdString());
        });
        e->_describe_on(card, [e, mod] {
            if (in(e->mode, {Mode::IDLE, Mode::OPEN, Mode::MODIFIERS}))
                e->_show_info(two_blanks(*mod), "…" + mod->sentence(), mod->tip());
        });
        QObject::connect(remove, &Button::pressed, remove, [e, owner, m] {
            if (in(e->mode, {Mode::OPEN, Mode::MODIFIERS})) e->remove_modifier(owner, m);
        });
        _modifier_lines(column, section, m, depth + 1);
    }
}

// Brings boxes and cards in line with the editor's mode, without making or removing any. While a
// section is open in a mode other than idle, the other boxes fold: smaller margins and header,
// dimmed, note and list hidden. Otherwise all lists show.
void RuleColumn::update() {
    bool focused = editor->mode != Mode::IDLE && editor->open_section != -1;
    int open = editor->open_section;
    if (editor->sections_box) editor->sections_box->set_separation(focused ? 8 : 22);
    RuleBlock* piece = editor->_piece_block();
    RuleBlock* target = editor->_mod_target();
    for (auto& [section, p] : sections) {
        bool is_open = section == open;
        bool folded = focused && !is_open;
        StyleBox box = p.box->panel();
        if (folded) box.set_content_margins(10, 5, 10, 5);
        else box.set_content_margins(16, 12, 16, 12);
        p.box->set_panel(box);
        p.header->set_font_size(folded ? 14 : 20);
        p.note->setVisible(!folded);
        p.header->set_on_quietly(is_open);
        Tint::set_brightness(p.box, folded ? 0.45 : 1.0);
        p.scroll->setVisible(is_open || !focused);
        if (Control* room = p.blocks->find_child(ROOM_TO_DROP_NAME)) room->setVisible(is_open);
        for (BlockView* v : all_views(section)) {
            RuleBlock* b = v->block.get();
            bool chosen = (editor->mode == Mode::PIECES && b == piece) || (editor->mode == Mode::MODIFIERS && b == target);
            v->set_focused(chosen);
            // Cards outside the open section rest. While pieces or modifiers are being picked, the
            // open section's cards rest as well, except the one being worked on.
            v->set_resting(!is_open || (in(editor->mode, {Mode::PIECES, Mode::MODIFIERS}) && !chosen));
            v->draggable = is_open && editor->mode == Mode::OPEN;
            if (auto* remove = static_cast<Control*>(v->meta(BlockView::REMOVE).value<void*>())) remove->setVisible(is_open);
        }
    }
    // Fitting waits for the end of the frame, so a press that changed the
    // mode still lands on what was under it.
    if (!_fit_armed && editor->is_inside_tree()) {
        _fit_armed = true;
        editor->after_frames(1, [this] {
            _fit_armed = false;
            fit();
            // Fits again a frame later, when the sizes the first pass led to can be measured.
            editor->after_frames(1, [this] { fit(); });
        });
    }
}

// Works in three steps, with a settle after each so that the next reads fresh sizes: minimum
// widths for the cards, then modifiers beside or below their card, then the heights of the lists.
// It reads the margins that update sets, so update must have run first.
void RuleColumn::fit() {
    if (sections.empty()) return;
    bool focused = editor->mode != Mode::IDLE && editor->open_section != -1;
    // The cards' natural widths need only their faces' parts, measured as made.
    double widest = 0;
    for (auto& [section, p] : sections)
        for (BlockView* v : block_views(section)) widest = std::max(widest, v->natural_width());
    // Rule cards in all sections aim for the widest one's width, so they line up down the page.
    // Compact cards, the modifiers, keep their own.
    for (auto& [section, p] : sections)
        for (BlockView* v : all_views(section)) v->set_min_width(v->is_compact() ? v->natural_width() : widest);
    editor_boxes::settle();
    // A row stays inside its box: a card narrows towards its own width to
    // leave its modifiers room beside it, and when even that is too little
    // the modifiers go below it.
    for (auto& [section, p] : sections) {
        double room = p.scroll->size().width();
        // A list with no width has not been laid out or has no room, so there is nothing to fit
        // its cards to.
        if (room <= 0) continue;
        for (BlockView* v : block_views(section)) {
            auto* row = qobject_cast<BoxContainer*>(v->parent_control());
            if (!row) continue;
            BoxContainer* mods = nullptr;
            for (Control* kid : row->children())
                if (kid != v && !mods) mods = qobject_cast<BoxContainer*>(kid);
            double own = v->natural_width();
            if (!mods) {
                v->set_min_width(std::max(own, std::min(widest, room)));
                continue;
            }
            // Uses the card's natural width, not its stretched one, so an earlier pass does not
            // sway the choice. With own 200, a gap of 8 and modifiers 180 wide, 388 is needed:
            // they stay beside in a room of 400 and go below in one of 380.
            double beside = own + row->separation() + mods->least_size().width();
            bool below = beside > room;
            if (row->is_vertical() != below) {
                row->set_vertical(below);
                for (Control* part : {static_cast<Control*>(v), static_cast<Control*>(mods)})
                    Container::set_place(part, below ? Place::BEGIN : Place::FILL, below ? Place::FILL : Place::BEGIN);
                Container::set_expand(mods, !below, false);
            }
            double others = below ? 0 : row->separation() + mods->least_size().width();
            // Never under the card's own width. Continuing the numbers with a widest card of 300:
            // in a room of 400, 212 is left beside the modifiers and the card takes 212; in a room
            // of 380, with the modifiers below, it takes the full 300.
            v->set_min_width(std::max(own, std::min(widest, room - others)));
        }
    }
    editor_boxes::settle();

    auto header_height = [](const Parts& p) {
        QMarginsF m = p.box->panel().content_margins();
        return m.top() + m.bottom() + p.header_row->least_size().height();
    };
    // These lists get the full height of their rows, so the page scrolls rather than the list.
    // When no section is open, this covers all of them.
    for (auto& [section, p] : sections) {
        if (focused && section == editor->open_section) continue;
        p.scroll->setMinimumSize(QSizeF(0, p.blocks->least_size().height()));
    }
    bool whole_page = false;
    Parts* open = focused ? parts(editor->open_section) : nullptr;
    // The open list gets what the page has left, and longer content scrolls inside it. For
    // example, with a page of 700, folded boxes taking 160 together and an open header of 60: 700
    // - 160 - 32 - 60 - 10 - 2 = 436. The 8 matches the gap update sets between boxes and the 10
    // the gap in make_section's column, so they change together.
    if (open) {
        double page = editor->scroll->size().height();
        double h = page;
        for (auto& [section, p] : sections)
            if (section != editor->open_section) h -= header_height(p);
        h -= 4 * 8.0;
        h -= header_height(*open) + 10;
        h -= 2;
        // On a short page the folded boxes would leave the open one a sliver:
        // it takes the whole page and the folded ones scroll out of view.
        if (h < ROOMY_OPEN_LIST) {
            whole_page = true;
            h = page - header_height(*open) - 10 - 2;
        }
        h = std::max(h, MIN_OPEN_LIST);
        open->scroll->setMinimumSize(QSizeF(0, h));
    }
    editor_boxes::settle();
    // The settle above comes first because the box's position depends on the new heights.
    // whole_page is true only when open was found, so open is not null where it is used.
    if (focused) editor->scroll->set_scroll_value(whole_page ? open->box->position().y() : 0);
}

// Counts the rows whose middle lies above the point. With middles at 50, 120 and 190, a point at
// 130 gives 2. A point exactly on a middle goes before that row, and an empty list gives 0. The
// dragged row is not counted, so the result is a place among the others.
int RuleColumn::drop_index(int section, QPointF point) const {
    int n = 0;
    for (Control* row : cards_except_dragged(section)) {
        QRectF r = row->mapRectToScene(row->rect());
        if (r.center().y() < point.y()) ++n;
    }
    return n;
}

int RuleColumn::section_at(QPointF point) const {
    for (const auto& [section, p] : sections) {
        if (!p.box->isVisible() || freed(p.box)) continue;
        // Each box reaches 6 further on every side, to catch a point near its edge. With the gap
        // of 8 that update sets while a section is open, neighbours overlap by 4, and there the
        // earlier section wins.
        QRectF r = p.box->mapRectToScene(p.box->rect()).adjusted(-6, -6, 6, 6);
        if (r.contains(point)) return section;
    }
    return -1;
}

std::vector<Control*> RuleColumn::cards_except_dragged(int section) const {
    std::vector<Control*> out;
    const Parts* p = parts(section);
    if (!p) return out;
    bool dragging = editor->mode == Mode::DRAGGING && editor->_held;
    // A negative index leaves no row out.
    int skip = dragging ? editor->_held->index : -1;
    for (Control* kid : p->blocks->children()) {
        if (!kid->has_meta(BlockView::BLOCK) || freed(kid)) continue;
        if (dragging && skip >= 0 && kid->meta(INDEX).toInt() == skip) continue;
        out.push_back(kid);
    }
    return out;
}

// Finds modifiers as well as rules, since it goes through all_views. Null when the block has no
// card on the page.
BlockView* RuleColumn::view_of(const RuleBlock* block) const {
    for (const auto& [section, p] : sections)
        for (BlockView* v : all_views(section))
            if (v->block.get() == block) return v;
    return nullptr;
}

// One card per row, the rule's own, taken from the row's meta. fit relies on this to keep modifier
// cards out of the common width.
std::vector<BlockView*> RuleColumn::block_views(int section) const {
    std::vector<BlockView*> out;
    const Parts* p = parts(section);
    if (!p) return out;
    for (Control* kid : p->blocks->children()) {
        if (!kid->has_meta(VIEW) || freed(kid)) continue;
        out.push_back(static_cast<BlockView*>(kid->meta(VIEW).value<void*>()));
    }
    return out;
}

// Rule cards and modifier cards together, found by walking the list, in page order.
std::vector<BlockView*> RuleColumn::all_views(int section) const {
    std::vector<BlockView*> out;
    const Parts* p = parts(section);
    if (!p || freed(p->box)) return out;
    collect_views(p->blocks, out);
    return out;
}

// Does nothing for a section that has no box.
void RuleColumn::scroll_to(int section) {
    const Parts* p = parts(section);
    if (!p) return;
    editor->scroll->set_scroll_value(std::round(p->box->position().y()));
}

}  // namespace velloran
