/*
 * Joins one Vad mascot to the rules editor: editor events come in as hook calls, and his clicks
 * and the end of his dimming come back as signals. Nothing is said until ready() has made him, so
 * the methods that use him test vad first. Spotlight speeches go through _vad_says, which gives
 * the lit cards focus; when the dimming ends, _unlight takes it back. _tip_due and _waved_through
 * carry memory from one call to the next, and edited() clears both when a ruleset is opened.
 */
#include "screens/editor/editor_guidance.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>

#include "engine/ruleset.h"
#include "engine/text_util.h"
#include "kit/dress/dress_controls.h"
#include "kit/look/table_skin.h"
#include "screens/editor/balance_footer.h"
#include "screens/editor/balance_report.h"
#include "screens/editor/block_view.h"
#include "screens/editor/editor_start.h"
#include "screens/editor/rule_column.h"
#include "screens/editor/rulebook.h"
#include "screens/editor/rules_editor.h"

namespace velloran {

namespace {

// The first letter in lower case (ASCII is all a note starts with).
std::string lower_first(std::string s) {
    // The emptiness test comes before s[0] is read. A note that starts with a digit, a lower-case
    // letter or a UTF-8 byte passes unchanged.
    if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = char(s[0] - 'A' + 'a');
    return s;
}

}  // namespace

// The result is the key that has_told and mark_told use, so a different spelling would no longer
// match the topics already marked.
std::string EditorGuidance::tip_topic(const std::string& class_name) {
    std::string out;
    for (size_t i = 0; i < class_name.size(); ++i) {
        char c = class_name[i];
        if (c >= 'A' && c <= 'Z') {
            // Capitals in a row are split letter by letter: "ABRule" gives "a_b_rule".
            if (i > 0) out += '_';
            out += char(c - 'A' + 'a');
        } else {
            out += c;
        }
    }
    return out;
}

std::string EditorGuidance::tip_topic(const RuleBlock& block) { return tip_topic(block.class_name()); }

// ---- Setting up ----

void EditorGuidance::ready(RulesEditor& editor) {
    // A second call would add another mascot and connect both signals again.
    if (vad) return;
    vad = new Vad();
    vad->set_name("Vad");
    vad->set_skin(editor.skin());
    vad->bubble_width = RulesEditor::VAD_BUBBLE_WIDTH;
    editor.add_child(vad);
    vad->set_full_rect(true);
    // The lambdas keep this address, so the editor must exist whenever Vad emits. With `this` as
    // context, Qt drops the connections when the guidance is destroyed.
    RulesEditor* e = &editor;
    QObject::connect(vad, &Vad::clicked, this, [this, e] { _clicked(*e); });
    QObject::connect(vad, &Vad::dim_ended, this, [this, e] { _unlight(*e); });
}

void EditorGuidance::dress(RulesEditor& editor, const TableSkin&) {
    if (vad) vad->set_skin(editor.skin());
}

void EditorGuidance::edited(RulesEditor&, bool in_tree) {
    if (in_tree && vad) vad->quiet();
    // Consent to idle warnings and a waiting tip belong to the ruleset that was open before;
    // _tip_due would otherwise go on pointing at one of its blocks.
    _waved_through.clear();
    _tip_due = nullptr;
}

void EditorGuidance::quiet(RulesEditor&) {
    if (vad) vad->quiet();
}

void EditorGuidance::keep_clear_of(RulesEditor&, const QRectF& area) {
    if (vad) vad->keep_clear_of(area);
}

bool EditorGuidance::show_note(RulesEditor& editor, const std::string& text) {
    // False means nobody showed the note, so the editor may use its own box. With the report page
    // up the answer is true although nothing appears, which keeps that fallback away as well.
    if (!vad) return false;
    // Nothing shows through the report page, which covers the rules.
    if (auto* footer = editor.hook<BalanceFooter>(); footer && footer->report_page) return true;
    vad->show_note(text);
    return true;
}

void EditorGuidance::hide_note(RulesEditor&) {
    if (vad) vad->hide_note();
}

std::optional<double> EditorGuidance::body_top(RulesEditor&) {
    if (!vad) return std::nullopt;
    return vad->body_rect().top();
}

void EditorGuidance::limits(RulesEditor&, double top_limit, double note_top) {
    if (!vad) return;
    vad->top_limit = top_limit;
    vad->note_top = note_top;
}

bool EditorGuidance::covers(RulesEditor&, QPointF at) { return vad && vad->covers(at); }

// ---- Presses while he dims the screen ----

bool EditorGuidance::_press_while_dimming(RulesEditor& editor, QPointF at) {
    // A press on him or on a lit control belongs to the speech and must not end it.
    if (!vad || !vad->is_dimming() || vad->covers(at) || vad->lights(at)) return false;
    // While the start panel shows, a press elsewhere also makes the blank start, before he falls
    // quiet.
    if (auto* start = editor.hook<EditorStart>(); start && start->panel_shows(editor)) start->start_blank(editor);
    vad->quiet();
    // The press goes on to what it was aimed at: one click both quiets him and opens a section.
    return false;
}

bool EditorGuidance::pointer_first(RulesEditor& editor, QGraphicsSceneMouseEvent* e) {
    if (e->type() != QEvent::GraphicsSceneMousePress) return false;
    return _press_while_dimming(editor, e->scenePos());
}

bool EditorGuidance::wheel_first(RulesEditor& editor, QGraphicsSceneWheelEvent* e) {
    return _press_while_dimming(editor, e->scenePos());
}

// ---- Speaking with the spotlight ----

void EditorGuidance::_vad_says(RulesEditor& editor, const std::vector<VadLine>& lines,
                               const std::vector<VadChoice>& choices, const std::vector<Control*>& lit) {
    if (!vad) return;
    editor._hide_info();
    std::vector<VadChoice> wrapped;
    // The choices can outlive him; the QPointer then reads null and quiet() is skipped.
    QPointer<Vad> him = vad;
    for (const VadChoice& c : choices)
        wrapped.push_back({c.label, [him, action = c.action] {
                               // He falls quiet before the action runs, so an action that makes
                               // him speak again is not cut off by this call.
                               if (him) him->quiet();
                               // GOT_IT comes with an empty action, and its button merely quiets
                               // him.
                               if (action) action();
                           }});
    vad->say(lines, wrapped, false, lit);
    // Focus is taken back on dim_ended, so without dimming a card focused here would have nothing
    // to unfocus it.
    if (!vad->is_dimming()) return;
    _lit_views.clear();
    for (Control* c : lit)
        if (auto* v = qobject_cast<BlockView*>(c)) {
            v->set_focused(true);
            _lit_views.emplace_back(v);
        }
}

void EditorGuidance::_unlight(RulesEditor& editor) {
    // The card whose blank or modifiers are being edited must keep its focus after the speech. In
    // other modes this stays null and the lit cards all lose theirs.
    BlockView* edited = nullptr;
    if (editor.mode == RulesEditor::Mode::PIECES) edited = editor.view_of(editor._piece_block());
    if (editor.mode == RulesEditor::Mode::MODIFIERS) edited = editor.view_of(editor._mod_target());
    for (const auto& v : _lit_views)
        if (v) v->set_focused(v == edited);
    _lit_views.clear();
}

// ---- The playtest gate ----

std::vector<std::string> EditorGuidance::idle_warnings(const RulesEditor& editor) const {
    std::vector<std::string> out;
    if (!editor.rules) return out;
    // Walking the rules outside and the idle list inside gives rule order, and the break allows
    // one warning per rule even if it is listed twice.
    for (const BlockPtr& b : editor.rules->all_blocks())
        for (const IdleBlock& idle : editor.idle)
            if (idle.block == b.get()) {
                // Title "Deck" with note "Never used" gives "*Deck* never used".
                out.push_back("*" + b->title() + "* " + lower_first(idle.note));
                break;
            }
    return out;
}

// True means the press was dealt with, even when the playtest is held back. False, without a
// mascot or rules, leaves it to the editor.
bool EditorGuidance::gate_playtest(RulesEditor& editor) {
    if (!vad || !editor.rules) return false;
    std::vector<std::string> problems = editor.rules->problems();
    std::vector<std::string> warnings = idle_warnings(editor);
    // The joined text stands for the whole set of warnings: once one is added, removed or
    // reworded, it differs from _waved_through and he asks again.
    std::string joined = text::join(warnings, "\n");
    if (vad->hushed() || (problems.empty() && (warnings.empty() || joined == _waved_through))) {
        editor.request_playtest();
        return true;
    }
    RulesEditor* e = &editor;
    if (!problems.empty()) {
        std::vector<VadLine> lines{VadLines::CANT_PLAY_YET};
        for (const auto& p : problems) lines.push_back(_note_line(p));
        // Problems offer no way to play on, unlike the idle warnings below.
        _vad_says(editor, lines, {{VadLines::FIX_IT, [this, e] { _fix_it(*e); }}});
        return true;
    }
    std::vector<VadLine> lines{warnings.size() == 1
                                   ? VadLines::BEFORE_PLAYTEST_ONE
                                   : VadLines::filled(VadLines::BEFORE_PLAYTEST_MANY, int(warnings.size()))};
    for (const auto& w : warnings) lines.push_back(_note_line(w));
    std::vector<Control*> lit;
    for (const BlockPtr& b : editor.rules->all_blocks())
        for (const IdleBlock& idle : editor.idle)
            if (idle.block == b.get()) {
                // A rule without a card is still named in the speech but adds nothing to light.
                if (BlockView* v = editor.view_of(b.get())) lit.push_back(v);
                break;
            }
    _vad_says(editor, lines,
              {{VadLines::PLAYTEST_ANYWAY,
                [this, e, joined] {
                    // This is the text he read out, captured when he spoke, so consent covers just
                    // those warnings even if the rules have changed since.
                    _waved_through = joined;
                    e->request_playtest();
                }},
               {VadLines::FIX_IT, [this, e] { _fix_it(*e); }}},
              lit);
    return true;
}

// Goes to the first idle rule in rule order and stops there; when no rule is idle, nothing moves.
void EditorGuidance::_fix_it(RulesEditor& editor) {
    if (!editor.rules) return;
    for (const BlockPtr& b : editor.rules->all_blocks())
        for (const IdleBlock& idle : editor.idle)
            if (idle.block == b.get()) {
                editor.column->scroll_to(b->section());
                editor._scroll_rulebook_to(b.get());
                editor._glow_rules({b.get()}, 2 * RulesEditor::GLOW_SECONDS);
                return;
            }
}

// ---- First-use tips ----

void EditorGuidance::tip_due(RulesEditor&, const RuleBlock* block) { _tip_due = block; }

void EditorGuidance::blanks_done(RulesEditor& editor, const RuleBlock* block) {
    // Just the block last announced through tip_due qualifies, so refilling a blank of an older
    // rule brings no tip.
    if (block && block == _tip_due) _give_tip(editor, block);
}

void EditorGuidance::give_tip(RulesEditor& editor, const RuleBlock* block) { _give_tip(editor, block); }

void EditorGuidance::_give_tip(RulesEditor& editor, const RuleBlock* block) {
    // Cleared before the tests, so a tip that is refused does not stay waiting.
    _tip_due = nullptr;
    if (!vad || !block || vad->hushed()) return;
    std::string topic = tip_topic(*block);
    std::string tip = block->tip();
    if (vad->has_told(topic) || tip.empty()) return;
    // Marked by kind, so a second block of the same class stays silent. A kind with an empty tip
    // never gets this far and is not marked.
    vad->mark_told(topic);
    std::vector<Control*> lit;
    if (BlockView* v = editor.view_of(block)) lit.push_back(v);
    _vad_says(editor, {VadLines::filled(VadLines::TIP, {block->title(), tip})}, {{VadLines::GOT_IT, {}}}, lit);
}

// ---- Clicks and learned rules ----

void EditorGuidance::_clicked(RulesEditor& editor) {
    if (!vad || vad->hushed()) return;
    // The report page covers the rules, so he mentions its short version there instead of giving a
    // speech.
    if (auto* footer = editor.hook<BalanceFooter>(); footer && footer->report_page) {
        vad->mention(footer->short_version());
        return;
    }
    _vad_says(editor, {vad->click_line(true)});
}

void EditorGuidance::learned(RulesEditor& editor, const std::vector<BlockPtr>& blocks) {
    if (blocks.empty()) return;
    // A single rule is announced by its section's title, several by their count.
    VadLine line = blocks.size() == 1
                       ? VadLines::filled(VadLines::LEARNED_EDITOR, Rulebook::title(blocks.front()->section()))
                       : VadLines::filled(VadLines::LEARNED_EDITOR_MANY, int(blocks.size()));
    std::vector<Control*> lit;
    for (const BlockPtr& b : blocks)
        if (BlockView* v = editor.view_of(b.get())) lit.push_back(v);
    _vad_says(editor, {line}, {}, lit);
}

}  // namespace velloran
