// The rules editor's working core: its modes, the side list and its pages
// (rules for a section, modifiers for a rule, values for a blank), where the
// list stands, and the feedback after a change: the fly-in of the rule's
// sentence into the rulebook and its glow there.
#include <QGraphicsSceneMouseEvent>

#include <algorithm>
#include <cmath>

#include "engine/block_catalog.h"
#include "engine/ruleset.h"
#include "kit/look/colour.h"
#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/services/motion.h"
#include "kit/services/screen_size.h"
#include "kit/look/table_skin.h"
#include "kit/services/touch.h"
#include "screens/editor/editor_boxes.h"
#include "platform/controls.h"
#include "platform/rich_text.h"
#include "platform/tween.h"
#include "screens/editor/block_view.h"
#include "screens/editor/piece_picker.h"
#include "screens/editor/rule_column.h"
#include "screens/editor/rulebook.h"
#include "screens/editor/rulebook_reader.h"
#include "screens/editor/rules_editor.h"

namespace velloran {

namespace {

// Pointer positions and the list's placing are in scene coordinates, so rectangles are mapped
// before they are compared.
QRectF screen_rect(const Control* c) { return c->mapRectToScene(c->rect()); }

std::string lower(std::string s) {
    // std::tolower is undefined for negative values, which the bytes of non-ASCII text can be
    // where char is signed; hence the cast.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

constexpr const char* FLY_TWEEN = "fly_in";

}  // namespace

// ---- Pages ----

void RulesEditor::_keep_page_scroll() {
    // Writes the offset into the top page, so it must run before _pages changes; afterwards it
    // would land on the wrong page.
    if (!_pages.empty()) _pages.back().scroll = int(std::round(list_scroll->scroll_value()));
}

// Shows the top of _pages, the stack of list pages. Callers change the stack first; mode and
// open_section are then taken from the top page here, so neither needs setting beforehand.
void RulesEditor::_show_page() {
    if (_pages.empty()) return;
    _each_hook([&](EditorHooks& h) { h.quiet(*this); });
    // A carried block is let go and its gap and preview are hidden, so that no page opens with a
    // block still in hand.
    _held.reset();
    gap->setVisible(false);
    preview->setVisible(false);
    // A copy, because the frame callbacks below use it after the stack may have changed.
    const ListPage page = _pages.back();
    // Set before the list is filled: _fill_rule_list and _clear_list read the section from here.
    open_section = page.section;
    for (BlockView* v : column->all_views(open_section)) v->dropped();
    switch (page.kind) {
        case ListPage::Kind::RULES:
            mode = Mode::OPEN;
            _fill_rule_list();
            break;
        case ListPage::Kind::MODIFIERS:
            mode = Mode::MODIFIERS;
            _hide_info();
            _fill_modifier_list(page.block);
            break;
        case ListPage::Kind::PIECES:
            mode = Mode::PIECES;
            _hide_info();
            pieces->fill(page.block, page.blank);
            break;
    }
    rule_list->setVisible(true);
    // The order of raising is the order of stacking: the list first, then the overlay, then the
    // confirm box on top.
    rule_list->raise_to_top();
    if (Control* overlay = find_child("Overlay")) overlay->raise_to_top();
    if (confirm) confirm->raise_to_top();
    if (reader && reader->is_open) reader->open_book(false);
    _update_sections();
    int section = open_section;
    // Places the list again a frame later, when the new entries have had time to take their sizes.
    // The list may have closed by then, hence the visibility test.
    after_frames(1, [this, section] {
        if (!rule_list->isVisible()) return;
        _place_rule_list();
        _start_jiggle(section);
    });
    // The list's range settles while the new entries take their sizes: the
    // offset is put back for two frames.
    _place_rule_list();
    list_scroll->set_scroll_value(page.scroll);
    // Each page shown takes a new number. A callback left over from an earlier page finds that its
    // number no longer matches and leaves the present page's scroll alone.
    int token = ++_page_restore_token;
    if (page.scroll != 0)
        for (int frames : {1, 2})
            after_frames(frames, [this, token, page] {
                if (token != _page_restore_token || !rule_list->isVisible()) return;
                list_scroll->set_scroll_value(page.scroll);
            });
}

void RulesEditor::open(int section) {
    // Opening the section that is already open acts as a toggle and closes it.
    if (mode == Mode::OPEN && open_section == section) {
        _close();
        return;
    }
    _close();
    _pages = {ListPage::rules_of(section)};
    _show_page();
}

void RulesEditor::_back_to_open(int section) {
    _keep_page_scroll();
    // If the bottom page is already this section's rule list, the stack is cut down to it and its
    // saved scroll survives: rules, modifiers, pieces becomes rules. Otherwise a fresh page takes
    // over.
    if (_pages.empty() || _pages.front().kind != ListPage::Kind::RULES || _pages.front().section != section)
        _pages = {ListPage::rules_of(section)};
    else
        _pages.resize(1);
    _show_page();
}

void RulesEditor::open_modifiers(BlockPtr target) {
    if (!target) return;
    _keep_page_scroll();
    // Read before target is moved into the page below, which leaves it null.
    int section = target->section();
    if (_pages.empty() || _pages.front().kind != ListPage::Kind::RULES || _pages.front().section != section)
        _pages = {ListPage::rules_of(section)};
    else
        _pages.resize(1);
    // The stack is now exactly two pages, so one step back from the modifiers leads to the
    // section's rules.
    _pages.push_back(ListPage::but_for(std::move(target)));
    _show_page();
}

void RulesEditor::_finish_pieces() {
    // Pops whatever page is on top, not just a pieces page; back() relies on this to leave the
    // other kinds too. When no page is left, as after a blank edited on a stack of its own, the
    // list closes.
    if (!_pages.empty()) _pages.pop_back();
    if (_pages.empty()) {
        _close();
        return;
    }
    _show_page();
}

bool RulesEditor::back() {
    // False tells the caller that no step was taken here.
    if (confirm->isVisible() || mode == Mode::IDLE) return false;
    // While a block is carried, going back means putting it back; the page stack is not touched.
    if (mode == Mode::PLACING || mode == Mode::DRAGGING) {
        _put_back();
        return true;
    }
    _keep_page_scroll();
    _finish_pieces();
    return true;
}

// ---- The list's pages ----

void RulesEditor::_clear_list(const std::string& title) {
    list_title->set_text(title);
    // -1 stands for no open section, which has no colour to take.
    if (open_section != -1) _style_list(_section_color(open_section));
    for (Control* c : list_entries->children()) {
        // Hidden at once and freed through the queue, because this can run inside the press of one
        // of these very buttons: attach_modifier refills the list it was called from.
        c->setVisible(false);
        c->queue_free();
    }
}

void RulesEditor::_style_list(const QColor& color) {
    rule_list->set_panel(_skin->panel_style(color, list_over_rules, -1, -1, _skin->menu_shadow));
}

void RulesEditor::_fill_rule_list() {
    int section = open_section;
    _clear_list("Add to " + lower(section_title(section)));
    bool hide = hides_unavailable();
    QColor color = _section_color(section);
    for (std::string_view kind : BlockCatalog::for_section(section)) {
        // The example supplies the icon, title, sentence and tip of the entry and is not added to
        // the rules.
        BlockPtr example = BlockCatalog::make(kind);
        if (!example) continue;
        std::string reason = example->why_not_addable(*rules);
        // An empty reason means the rule can be added. Otherwise the entry is left out or, if
        // unavailable ones are shown, disabled with the reason in place of its tip.
        if (!reason.empty() && hide) continue;
        StyledButton* b = _list_button(example->icon() + "   " + example->title(), color);
        b->set_name(std::string(kind));
        b->set_disabled(!reason.empty());
        // The lambdas need a string of their own, since they run long after this loop's view is
        // gone.
        std::string k(kind);
        Touch::tap_or_drag(b, [this, k] { pick(k, false); }, [this, k] { pick(k, true); });
        std::string tip = reason.empty() ? example->tip() : reason;
        _describe_on(b, [this, example, tip] {
            _show_info(example->icon() + "  " + example->title(), example->sentence(), tip);
        });
        list_entries->add_child(b);
    }
}

void RulesEditor::_fill_modifier_list(const BlockPtr& target) {
    _clear_list(target->icon() + "  " + target->title() + "  ›  this rule, but…");
    bool hide = hides_unavailable();
    QColor color = _section_color(target->section());
    for (std::string_view kind : BlockCatalog::MODIFIERS) {
        // A modifier is made for and judged against one target, so the same kind may be offered
        // for one rule and refused for another.
        ModifierPtr example = BlockCatalog::make_modifier(kind, *target);
        if (!example) continue;
        std::string reason = example->why_not_for(*target);
        if (!reason.empty() && hide) continue;
        StyledButton* b = _list_button(example->icon() + "   " + example->title(), color);
        b->set_name(std::string(kind));
        b->set_disabled(!reason.empty());
        std::string k(kind);
        // The target is not captured; attach_modifier asks _mod_target() for it at the press. With
        // the button as context, the connection ends when the button is destroyed.
        QObject::connect(b, &Button::pressed, b, [this, k] { attach_modifier(k); });
        std::string tip = reason.empty() ? example->tip() : reason;
        _describe_on(b, [this, example, tip] {
            _show_info(example->icon() + "  " + example->title(), "…" + example->sentence(), tip);
        });
        list_entries->add_child(b);
    }
}

// ---- Blanks and modifiers ----

void RulesEditor::edit_blank(BlockPtr block, const std::string& blank_name) {
    if (!block) return;
    const BlankSpec* found = nullptr;
    for (const BlankSpec& b : block->blanks())
        if (b.name == blank_name) found = &b;
    // Icon blanks are searched only when no ordinary blank has the name, so an ordinary one wins
    // if both do. An unknown name changes nothing.
    if (!found)
        for (const BlankSpec& b : block->icon_blanks())
            if (b.name == blank_name) found = &b;
    if (!found) return;
    _keep_page_scroll();
    ListPage page = ListPage::pieces_for(block, *found);
    // From one blank to the next the page is replaced, so filling three in a row still leaves one
    // page to step back from. Over a modifiers page or the block's own section it is pushed, to
    // return there afterwards. From anywhere else it becomes the whole stack, and finishing closes
    // the list.
    if (mode == Mode::PIECES && !_pages.empty())
        _pages.back() = page;
    else if (mode == Mode::MODIFIERS || (mode == Mode::OPEN && block->section() == open_section))
        _pages.push_back(page);
    else
        _pages = {page};
    _show_page();
}

void RulesEditor::choose_piece(const SettingValue& value) {
    if (_pages.empty() || _pages.back().kind != ListPage::Kind::PIECES) return;
    // Block and name are copied out because the calls below replace or pop the page that holds
    // them.
    BlockPtr block = _pages.back().block;
    std::string name = _pages.back().blank.name;
    block->fill(name, value);
    refresh();
    std::vector<BlankSpec> left = block->pending_blanks();
    // Goes straight on to the next empty blank; the rule's fly-in waits until the last one is
    // filled.
    if (!left.empty()) {
        edit_blank(block, left.front().name);
        return;
    }
    // The page changes first because _show_page tells the hooks to be quiet: a tip given through
    // blanks_done before it would be silenced at once.
    _finish_pieces();
    _absorb(_root_of(block.get()), block.get());
    _each_hook([&](EditorHooks& h) { h.blanks_done(*this, block.get()); });
}

void RulesEditor::attach_modifier(const std::string& kind) {
    RuleBlock* target = _mod_target();
    if (!target) return;
    ModifierPtr mod = BlockCatalog::make_modifier(kind, *target);
    // Checked again here, since the entry's state dates from when the list was filled.
    if (!mod || !mod->why_not_for(*target).empty()) return;
    target->modifiers.push_back(mod);
    // Announced before any blank is asked for, so that blanks_done can recognise this modifier
    // when its last blank is filled.
    _each_hook([&](EditorHooks& h) { h.tip_due(*this, mod.get()); });
    refresh();
    std::vector<BlankSpec> left = mod->pending_blanks();
    if (left.empty()) {
        // With no blanks to fill, the same page is shown again at its old offset, and its entries
        // are judged afresh now that the target has one more modifier.
        _keep_page_scroll();
        _show_page();
        // The whole rule's sentence flies, but it starts from the new modifier's card.
        _absorb(_root_of(target), mod.get());
        _each_hook([&](EditorHooks& h) { h.give_tip(*this, mod.get()); });
        return;
    }
    // The modifiers page stays beneath the pieces page, so the list returns to it once the blanks
    // are filled.
    edit_blank(mod, left.front().name);
}

void RulesEditor::remove_modifier(RuleBlock* owner, Modifier* modifier) {
    if (!owner || !modifier) return;
    auto& list = owner->modifiers;
    // Matches by identity, so another modifier of the same kind on this owner stays.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const ModifierPtr& m) { return m.get() == modifier; }),
               list.end());
    RuleBlock* target = _mod_target();
    bool target_gone = target == modifier;
    if (!target_gone)
        for (Modifier* m : modifier->all_modifiers())
            if (m == target) target_gone = true;
    refresh();
    // The modifiers page can stay only while its target is still in the rules; the target may be
    // the removed modifier or one nested in it. Otherwise the list goes back to a section's rules,
    // the owner's when none is open.
    if (mode == Mode::MODIFIERS && !target_gone) {
        _keep_page_scroll();
        _show_page();
    } else {
        _back_to_open(open_section != -1 ? open_section : owner->section());
    }
}

// Finds the top-level rule that carries a modifier. A block that is not in the rules comes back as
// itself, so the result is null only for null.
const RuleBlock* RulesEditor::_root_of(const RuleBlock* block) const {
    if (!rules) return block;
    for (const BlockPtr& b : rules->all_blocks()) {
        if (b.get() == block) return b.get();
        for (const Modifier* m : b->all_modifiers())
            if (m == block) return b.get();
    }
    return block;
}

// Turns a plain pointer into the shared one that owns it. Null means the block is not in the
// rules, so this also serves as the test of whether it is still there.
BlockPtr RulesEditor::_shared(const RuleBlock* block) const {
    if (!rules || !block) return nullptr;
    // A std::function lets the lambda call itself, which it must because modifiers can carry
    // modifiers of their own.
    std::function<BlockPtr(const BlockPtr&)> walk = [&](const BlockPtr& b) -> BlockPtr {
        if (b.get() == block) return b;
        for (const ModifierPtr& m : b->modifiers)
            if (m)
                if (BlockPtr f = walk(m)) return f;
        return nullptr;
    };
    for (const BlockPtr& b : rules->all_blocks())
        if (BlockPtr f = walk(b)) return f;
    return nullptr;
}

// ---- The pointer, by mode ----

bool RulesEditor::_mode_handler(QGraphicsSceneMouseEvent* e) {
    // While a block is carried, moves and releases matter too, so this comes before the filter
    // that lets through only left presses.
    if (mode == Mode::PLACING || mode == Mode::DRAGGING) return _carry_handler(e);
    if (e->type() != QEvent::GraphicsSceneMousePress || e->button() != Qt::LeftButton) return false;
    QPointF at = e->scenePos();
    // A press on the mascot must not close the list, so it is let go before the outside test.
    if (mode == Mode::OPEN || mode == Mode::PIECES || mode == Mode::MODIFIERS)
        for (auto& h : _hooks)
            if (h->covers(*this, at)) return false;
    bool in_list = rule_list->isVisible() && screen_rect(rule_list).contains(at);
    if (in_list) return false;
    // From here on the press is outside the list and closes a page or the whole list. The answer
    // is still false, so the press also reaches whatever lies under it.
    switch (mode) {
        case Mode::OPEN: {
            const RuleColumn::Parts* p = column->parts(open_section);
            // A press inside the open section's own box keeps the list, so its cards can be used
            // while it shows.
            if (!p || !screen_rect(p->box).contains(at)) _close();
            break;
        }
        case Mode::PIECES:
            _keep_page_scroll();
            _finish_pieces();
            break;
        case Mode::MODIFIERS:
            _back_to_open(open_section);
            break;
        default:
            break;
    }
    return false;
}

// ---- Where the list stands ----

void RulesEditor::_fit_list_scroll(double top) {
    editor_boxes::settle();
    QSizeF entries = list_entries->least_size();
    QMarginsF m = rule_list->panel().content_margins();
    double around = m.top() + m.bottom() + list_title->least_size().height() + list_stack->separation();
    // The height left for the entries after the top offset, the bottom margin and what surrounds
    // them: panel margins, title and separation.
    double room = size().height() - top - LIST_BOTTOM_MARGIN - around;
    bool too_tall = entries.height() > room;
    list_scroll->set_bar_shown(too_tall);
    list_scroll->set_scrolling(too_tall);
    // The bar gets width of its own, so it does not take any from the entries.
    double grow = too_tall ? ScrollBox::BAR_WIDTH + LIST_BAR_GAP : 0;
    // With room for 320, entries 500 high get 320 and a bar, while entries 200 high get 200 and
    // none. A window too low for any entry gives 0 instead of a negative height.
    list_scroll->setMinimumSize(QSizeF(entries.width() + grow, std::max(0.0, std::min(entries.height(), room))));
}

void RulesEditor::_place_rule_list() {
    if (!rule_list->isVisible()) return;
    QRectF area = screen_rect(scroll);
    double W = size().width(), H = size().height();
    // Comes first because the list's own size, measured below, depends on the height given to its
    // scroll area.
    _fit_list_scroll(area.top());
    editor_boxes::settle();
    rule_list->setMinimumSize(rule_list->least_size());
    rule_list->set_size(rule_list->least_size());
    editor_boxes::settle();
    double w = rule_list->size().width(), h = rule_list->size().height();
    double col_left = area.right();
    double col_right = narrow ? W - 16 : rulebook->position().x();
    // Centred between the rules and the rulebook, then kept 8 from the right end. With col_left
    // 400 and col_right 800, a width of 300 gives 450; a width of 390 gives 405, which is pulled
    // back to 402.
    double left = (col_left + col_right - w) / 2;
    if (left < 16)
        left = 16;
    else if (left > col_right - w - 8)
        left = col_right - w - 8;
    // A list too wide for the gap covers the rulebook rather than the rules if it fits the
    // rulebook's width. With 400 and 800 as above, a width of 420 was pulled back to 372 and now
    // goes to 408, window permitting.
    if (!narrow && left < col_left && w <= rulebook->size().width()) left = std::min(col_left + 8, W - w - 16);
    double top = area.top() + (area.height() - h) / 2;
    // std::clamp needs its upper bound to be no lower than its lower one. With area top 100, H 700
    // and h 650, H - h - 16 is 34, so the max makes it 100 and the list starts at the top.
    top = std::clamp(top, area.top(), std::max(area.top(), H - h - 16));
    // The list overlaps the rules column, so it may hide the card being edited. It is tried to the
    // right of the card, then below, then above; if none fits it stays where it was.
    if (left < col_left) {
        RuleBlock* edited = _piece_block() ? _piece_block() : _mod_target();
        if (BlockView* card = edited ? column->view_of(edited) : nullptr) {
            QRectF c = screen_rect(card);
            if (QRectF(left, top, w, h).intersects(c)) {
                // On a wide, tall enough screen the shifted list must stop short of the rulebook;
                // otherwise it may run on to the window's edge.
                double right_limit = !narrow && !ScreenSize::is_short(size()) ? col_right - 8 : W - 16;
                if (c.right() + 8 + w <= right_limit)
                    left = c.right() + 8;
                else if (c.bottom() + 8 + h <= H - 16)
                    top = c.bottom() + 8;
                else if (c.top() - 8 - h >= area.top())
                    top = c.top() - 8 - h;
            }
        }
    }
    rule_list->set_position(QPointF(left, top));
    QRectF placed(left, top, w, h);
    _each_hook([&](EditorHooks& hk) { hk.keep_clear_of(*this, placed); });
    bool over = left < col_left || (rulebook->isVisible() && placed.intersects(screen_rect(rulebook)));
    // The panel is restyled only when the overlap changes, not at each placing.
    if (over != list_over_rules) {
        list_over_rules = over;
        if (open_section != -1) _style_list(_section_color(open_section));
    }
}

// ---- Jiggle ----

void RulesEditor::_start_jiggle(int section) {
    _stop_jiggles();
    if (section == -1 || !column->parts(section)) return;
    for (BlockView* v : column->all_views(section)) {
        // In the pieces and modifiers modes only the card being worked on moves, which shows what
        // the list applies to. While dragging, the others move and the held one stays still.
        RuleBlock* b = v->block.get();
        bool moves = true;
        if (mode == Mode::PIECES) moves = b == _piece_block();
        else if (mode == Mode::MODIFIERS) moves = b == _mod_target();
        else if (mode == Mode::DRAGGING) moves = !_held || b != _held->block.get();
        if (moves) v->start_jiggle();
    }
}

// ---- The rulebook ----

void RulesEditor::render_rulebook() {
    if (!reader || !rules || !_skin) return;
    Rulebook::Showing s = reader->showing();
    Rulebook::show_in(rulebook_label, Rulebook::bbcode(*rules, *_skin, &s));
}

void RulesEditor::_glow_rules(const std::vector<const RuleBlock*>& blocks, double seconds) {
    if (reader) reader->glow_rules(blocks, Motion::seconds(seconds));
}

void RulesEditor::_scroll_rulebook_to(const RuleBlock* block) {
    if (!reader || !block) return;
    std::string plain = reader->plain_text();
    size_t at = plain.find(block->sentence());
    // A sentence that is not in the text now shown leaves the scroll as it is. If two rules read
    // the same, the first is found.
    if (at == std::string::npos) return;
    // find() gives an offset in bytes, and one character may take several, so it is turned into a
    // character count before it is mapped to a place in the label.
    int index = Rulebook::parsed_index(Rulebook::shown_text(rulebook_label), Rulebook::char_count(plain, at));
    Rulebook::scroll_to_line_before(rulebook_label, index);
}

void RulesEditor::_absorb(const RuleBlock* block, const RuleBlock* from) {
    if (!block || !reader) return;
    // `block` is the rule whose sentence flies and glows; `from` is the block whose card it starts
    // at, by default the same one.
    if (!from) from = block;
    reader->glowing = {block};
    // The callbacks below use the plain pointer frames later. This shared one keeps the block
    // alive until they are done, even if the rule is removed meanwhile.
    BlockPtr keep = _shared(block);
    // Two frames give a card that was only just made time to be laid out before its position is
    // read.
    after_frames(2, [this, block, from, keep] {
        QPointF start;
        if (BlockView* card = view_of(from))
            start = screen_rect(card).topLeft() + QPointF(12, 8);
        else
            start = screen_rect(scroll).center();
        floater->set_text(block->sentence());
        floater->set_color(QColor(255, 255, 255));
        floater->set_outline(_section_color(_root_of(block)->section()), 8);
        floater->set_margins(QMarginsF(4, 4, 4, 4));
        floater->set_size(floater->least_size());
        floater->set_position(start);
        floater->set_opacity(1);
        floater->setVisible(true);
        floater->raise_to_top();
        // With the rulebook hidden, the sentence flies to the button that stands for it.
        QPointF to = rulebook->isVisible() ? screen_rect(rulebook_label).topLeft() + QPointF(0, 20)
                                           : screen_rect(rulebook_button).topLeft();
        Tween* t = floater->tween(FLY_TWEEN);
        // Both run at once. As written, the move ends at 0.45 and the fade runs from 0.2 to 0.65,
        // so the sentence arrives partly faded and vanishes in place.
        t->set_parallel();
        t->property(floater, "position", to, Motion::seconds(0.45)).trans(Trans::CUBIC).ease(Ease::IN_OUT);
        t->property(floater, "opacity", 0.0, Motion::seconds(0.45)).delay(Motion::seconds(0.2));
        t->on_finished([this, block, keep] {
            floater->setVisible(false);
            // `keep` holds the block alive after its removal too, so a live pointer proves
            // nothing; the rules themselves must be searched.
            if (!_shared(block)) return;  // gone meanwhile
            _scroll_rulebook_to(block);
            _glow_rules({block}, GLOW_SECONDS);
        });
    });
}

void RulesEditor::show_learned(const std::vector<BlockPtr>& blocks) {
    if (blocks.empty()) return;
    std::vector<const RuleBlock*> lit;
    for (const BlockPtr& b : blocks) lit.push_back(b.get());
    // All the learned rules glow, for twice the usual time, but the rulebook and the column can
    // scroll to just one place, so both follow the first.
    _glow_rules(lit, 2 * GLOW_SECONDS);
    _scroll_rulebook_to(blocks.front().get());
    _each_hook([&](EditorHooks& h) { h.learned(*this, blocks); });
    int section = blocks.front()->section();
    // Waits a frame so that the column can lay out the new cards before it scrolls.
    after_frames(1, [this, section] { column->scroll_to(section); });
}

}  // namespace velloran
