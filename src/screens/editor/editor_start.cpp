/*
 * Decides when the start panel covers an editor whose ruleset is empty, and runs the interview
 * that can fill it. The panel's stack holds either the choices or one question, and is cleared and
 * rebuilt at each step. _question is -1 outside the interview; answer_question stores an answer
 * under its setting, moves the index on and shows the next question, until the list ends and
 * _finish_interview builds a ruleset. Both that path and start_from_template go through
 * _fill_from, which replaces the rules and refreshes the editor. ready has to run first, because
 * it makes the page that shows the choices.
 */
#include "screens/editor/editor_start.h"

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>

#include <algorithm>

#include "engine/ruleset.h"
#include "engine/text_util.h"
#include "kit/look/colour.h"
#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/notes/playtest_log.h"
#include "kit/look/table_skin.h"
#include "platform/controls.h"
#include "records/game_library.h"
#include "screens/editor/editor_boxes.h"
#include "screens/editor/editor_guidance.h"
#include "screens/editor/rules_editor.h"
#include "screens/mascot/vad.h"

namespace velloran {

namespace {

// Clearing often runs inside the pressed signal of a button in the same stack, so the control is
// only queued for deletion. It is hidden first so that it doesn't stay on the screen until then.
void discard(Control* c) {
    c->setVisible(false);
    c->queue_free();
}

// In scene coordinates, the ones scenePos gives for a press or a wheel turn, so the two can be
// compared directly.
QRectF screen_rect(const Control* c) { return c->mapRectToScene(c->rect()); }

// Null when the editor has no guidance hook or the hook has no Vad; the callers check for both
// with one test.
Vad* vad_of(RulesEditor& editor) {
    auto* g = editor.hook<EditorGuidance>();
    return g ? g->vad : nullptr;
}

}  // namespace

EditorStart::~EditorStart() = default;

std::vector<std::shared_ptr<const Ruleset>> EditorStart::templates() const {
    return template_list.empty() ? GameLibrary::templates() : template_list;
}

bool EditorStart::panel_shows(const RulesEditor& editor) const {
    return editor.start_panel && editor.start_panel->isVisible();
}

// ---- The editor's hooks ----

void EditorStart::ready(RulesEditor& editor) {
    // An existing page is kept if ready runs again. Before the first run, _update_start_panel does
    // nothing and key takes no event.
    if (!start_page) start_page = std::make_unique<StartPage>(&editor, this);
    // Labels and buttons fill the stack, which is never narrower than this.
    editor.start_stack->set_least_size(QSizeF(LABEL_LEAST_WIDTH, 0));
}

// Forgets the interview and the dismissal of the game before, whatever was opened now. Only the
// state changes here; the panel follows at the next decide_start.
void EditorStart::edited(RulesEditor&, bool) {
    _question = -1;
    _answers.clear();
    _reaction = {};
    _start_dismissed = false;
}

void EditorStart::decide_start(RulesEditor& editor) { _update_start_panel(editor); }

// Counts a press or wheel turn beside the visible panel as choosing the blank game. Vad can stand
// outside the panel, so a point on him is left out; otherwise answering him would put away the
// page he talks about.
bool EditorStart::_press_outside(RulesEditor& editor, QPointF at) {
    if (!panel_shows(editor) || screen_rect(editor.start_panel).contains(at)) return false;
    if (Vad* vad = vad_of(editor); vad && vad->covers(at)) return false;
    start_blank(editor);
    return false;  // the press goes on to what lies under it
}

bool EditorStart::pointer_first(RulesEditor& editor, QGraphicsSceneMouseEvent* e) {
    if (e->type() != QEvent::GraphicsSceneMousePress) return false;
    return _press_outside(editor, e->scenePos());
}

bool EditorStart::wheel_first(RulesEditor& editor, QGraphicsSceneWheelEvent* e) {
    return _press_outside(editor, e->scenePos());
}

bool EditorStart::key(RulesEditor&, QKeyEvent* event) { return start_page && start_page->keys(event); }

// ---- Showing and hiding the panel ----

void EditorStart::_update_start_panel(RulesEditor& editor) {
    // Showing a question can end the interview, which fills the ruleset and refreshes the editor,
    // and a refresh decides the panel again. The flag stops that inner call while this one is
    // still at work.
    if (_updating || !editor.rules || !start_page) return;
    _updating = true;
    // An idle editor with no blocks shows the panel unless it was dismissed. Once there are
    // blocks, only a running interview keeps it up: with one block, _question -1 hides it and
    // _question 2 leaves it.
    bool visible = editor.mode == RulesEditor::Mode::IDLE && !_start_dismissed &&
                   (editor.rules->all_blocks().empty() || _question >= 0);
    editor.start_panel->setVisible(visible);
    // The panel stands over the footer too, and a look's panel lets what lies
    // below show through: the footer's words would read through its foot.
    editor.footer->setOpacity(visible ? 0.0 : 1.0);
    if (visible) {
        // The mark says that the choices already stand in the stack, so a repeated update leaves
        // them alone. _clear_start takes the mark away together with them.
        bool holds_choices = editor.start_stack->has_meta(CHOICES);
        if (_question >= 0)
            _show_question(editor);
        else if (!holds_choices)
            start_page->show_choices();
    }
    _updating = false;
}

void EditorStart::_clear_start(RulesEditor& editor) {
    // Controls from an earlier clearing may still be children here, waiting for their deletion,
    // and are not queued twice.
    for (Control* c : editor.start_stack->children())
        if (!c->is_queued_for_deletion()) discard(c);
    editor.start_stack->remove_meta(CHOICES);
    // The label was one of the children just discarded, and the number buttons test this pointer
    // before they write to it.
    number_label = nullptr;
}

TextLabel* EditorStart::_start_label(RulesEditor& editor, const std::string& text, int font_size, const QColor& color) {
    auto* label = new TextLabel(text, editor.start_stack);
    label->set_wrap(true);
    label->set_font(editor.skin()->display_font(font_size));
    editor.skin()->dress_text(label);
    label->set_color(color);
    return label;
}

void EditorStart::_place_start_panel(RulesEditor& editor) {
    editor_boxes::settle();
    StyledPanel* panel = editor.start_panel;
    // A wrapped label's height depends on its width, so one pass isn't enough: the first gives the
    // panel its width, the labels settle into it, and the second takes the height that results.
    panel->set_size(panel->least_size());
    editor_boxes::settle();
    panel->set_size(panel->least_size());
    QRectF area = start_area(editor);
    // On a narrow screen Vad stands close at the right: the panel keeps to the left, clear of his bubble.
    QPointF at(editor.narrow ? area.left() : area.left() + (area.width() - panel->size().width()) / 2,
               area.top() + (area.height() - panel->size().height()) / 2);
    // Centring alone could push a large panel out past the top. With an area from y 50, 400 high,
    // and a panel 500 high, the middle gives 50 - 50 = 0, which is raised to 50: the top stays in
    // view and the excess runs off below.
    panel->set_position(QPointF(std::max(at.x(), area.left()), std::max(at.y(), area.top())));
    panel->raise_to_top();
    // Vad stays above everything on the screen.
    if (Vad* vad = vad_of(editor)) vad->raise_to_top();
}

QRectF EditorStart::start_area(const RulesEditor& editor) {
    QRectF area = editor.scroll->rect_in_parent();
    QRectF foot = editor.footer->rect_in_parent();
    // While the panel shows, the footer is hidden by opacity alone, so isVisible still holds and
    // its room counts. A footer that is really hidden, or ends higher than the column, changes
    // nothing.
    if (editor.footer->isVisible() && foot.bottom() > area.bottom()) area.setBottom(foot.bottom());
    return area;
}

// Measures with the button's own font and the margins of its normal state; an icon is not counted.
// At width 200 with margins of 12 on each side, a text up to 176 wide fits.
bool EditorStart::_fits_one_line(const StyledButton* button, double width) {
    QMarginsF m = button->style(StyledButton::State::NORMAL).content_margins();
    double text_width = QFontMetricsF(button->font()).horizontalAdvance(button->text());
    return text_width <= width - m.left() - m.right();
}

// ---- The three ways to begin ----

void EditorStart::start_blank(RulesEditor& editor) {
    // The ruleset is still empty, so without this flag the next update would bring the page back.
    // The panel is closed here directly and not through _update_start_panel, which is why the
    // footer's opacity has to be restored by hand below.
    _start_dismissed = true;
    _question = -1;
    _clear_start(editor);
    editor.start_panel->setVisible(false);
    editor.footer->setOpacity(1.0);
    if (Vad* vad = vad_of(editor)) vad->quiet();
    PlaytestLog::write(RulesEditor::LOG_CHANNEL, LOG_BLANK);
}

void EditorStart::start_from_template(RulesEditor& editor, const Ruleset& source) {
    _fill_from(editor, source);
    // For a game without a file the filled ruleset becomes the saved state, so an untouched
    // template isn't a change to save. The fingerprint must be taken after the filling. A game
    // with a file keeps its old one.
    if (!editor.has_file()) {
        editor.set_saved_fingerprint(editor.rules->fingerprint());
        editor._update_save_button();
    }
    if (Vad* vad = vad_of(editor)) vad->quiet();
}

void EditorStart::_fill_from(RulesEditor& editor, const Ruleset& source) {
    // The interview has to be over before refresh decides the panel, or the page would stay up
    // over the new rules.
    _question = -1;
    // A name the player gave is kept. Only an empty one, one of blanks alone or the default for
    // new games gives way to the source's name.
    std::string name = text::trim(editor.rules->game_name);
    if (name.empty() || name == Ruleset::NEW_GAME_NAME) editor.rules->game_name = source.game_name;
    editor.rules->replace_with(source);
    _clear_start(editor);
    editor.refresh();
    // Gathered after replace_with, so that the pointers are to the blocks the editor now holds and
    // not to those of the source.
    std::vector<const RuleBlock*> glowing;
    for (const BlockPtr& b : editor.rules->all_blocks()) glowing.push_back(b.get());
    editor._glow_rules(glowing, FILL_GLOW * RulesEditor::GLOW_SECONDS);
}

// Says nothing without Vad or while he is hushed. The meeting is offered until one of its two
// replies is taken, since both mark him as met; after that he goes straight to the line about the
// start page.
void EditorStart::_vad_greets(RulesEditor& editor) {
    Vad* vad = vad_of(editor);
    if (!vad || vad->hushed()) return;
    std::vector<Control*> lit{editor.start_panel};
    if (vad->met()) {
        vad->say(VadLines::START_PAGE, {}, false, lit);
        return;
    }
    RulesEditor* e = &editor;
    // A reply may come after Vad is gone; the QPointer is null by then and the handler does
    // nothing.
    QPointer<Vad> him = vad;
    vad->say(VadLines::MEETING,
             {{VadLines::MEETING_SURE,
               [him, e] {
                   if (!him) return;
                   him->mark_met();
                   him->say(VadLines::START_PAGE, {}, false, {e->start_panel});
               }},
              {VadLines::MEETING_NOT_NOW,
               [him] {
                   if (!him) return;
                   him->mark_met();
                   him->hush(VadLines::NOT_NOW);
               }}},
             false, lit);
}

// ---- The interview ----

void EditorStart::start_interview(RulesEditor& editor) {
    // Leaving an interview halfway keeps its answers, so a new one has to clear them here.
    _answers.clear();
    _reaction = {};
    _question = 0;
    _show_question(editor);
}

void EditorStart::_show_question(RulesEditor& editor) {
    // Asked anew with the answers so far, so the number of questions can change on the way, and
    // the total in the counter with it. An index past the end means that the last question has
    // been answered.
    std::vector<InterviewQuestion> questions = Interview::asked(_answers);
    if (_question >= int(questions.size())) {
        _finish_interview(editor);
        return;
    }
    const TableSkin& look = *editor.skin();
    _clear_start(editor);
    const InterviewQuestion& q = questions[size_t(_question)];
    TextLabel* counter = _start_label(editor, text::format(COUNTER, _question + 1, int(questions.size())), 14,
                                      at_alpha(look.panel_text_color, 0.6));
    counter->set_name("Counter");
    TextLabel* asked = _start_label(editor, q.text, 24, look.panel_text_color);
    asked->set_name("Question");
    RulesEditor* e = &editor;
    if (q.number) {
        _add_interview_number(editor, q);
    } else {
        for (const auto& option : q.options) {
            StyledButton* b = editor._list_button(option.text, look.playing_color);
            editor.start_stack->add_child(b);
            // The option belongs to the local list of questions, which is gone by the time the
            // button is pressed, so the handler gets a copy.
            SettingValue value = option.value;
            QObject::connect(b, &Button::pressed, this, [this, e, value] { answer_question(*e, value); });
        }
    }
    StyledButton* back = editor._list_button(_question == 0 ? BACK_TO_START : BACK, look.message_color, false);
    back->set_name("Back");
    editor.start_stack->add_child(back);
    editor_boxes::across(back, Place::BEGIN);
    QObject::connect(back, &Button::pressed, this, [this, e] { _back(*e); });
    _place_start_panel(editor);

    Vad* vad = vad_of(editor);
    if (!vad) return;
    // The remark on the last answer comes before the lead-in to this question. With neither, Vad
    // falls quiet, so that words about an earlier question don't stand beside this one.
    std::vector<VadLine> lines;
    if (!_reaction.empty()) lines.push_back(_reaction);
    VadLine lead = VadLines::lead_in(q.setting);
    if (!lead.empty()) lines.push_back(lead);
    if (lines.empty())
        vad->quiet();
    else
        vad->say(lines, {}, false, {editor.start_panel});
}

// Drops the remark, which belonged to the step forward, but keeps the answers: a number question
// opens again at the value chosen before. From question 0 the index falls to -1 and the choices
// return.
void EditorStart::_back(RulesEditor& editor) {
    _reaction = {};
    --_question;
    if (_question < 0) {
        _question = -1;
        start_page->show_choices();
        return;
    }
    _show_question(editor);
}

void EditorStart::answer_question(RulesEditor& editor, const SettingValue& value) {
    std::vector<InterviewQuestion> questions = Interview::asked(_answers);
    // Outside the interview, or past its end, an answer is ignored.
    if (_question < 0 || _question >= int(questions.size())) return;
    const std::string setting = questions[size_t(_question)].setting;
    // After going back, a new answer replaces the old one for the same setting. The remark is only
    // stored here; the next _show_question says it, or _finish_interview after the last answer.
    _answers[setting] = value;
    _reaction = VadLines::reaction(setting, value);
    ++_question;
    _show_question(editor);
}

void EditorStart::_add_interview_number(RulesEditor& editor, const InterviewQuestion& q) {
    const TableSkin& look = *editor.skin();
    const InterviewQuestion::Number& n = *q.number;
    int value = n.default_value;
    if (auto it = _answers.find(q.setting); it != _answers.end())
        if (const int* v = std::get_if<int>(&it->second)) value = *v;
    // An earlier answer may lie outside the range that holds now: 7 in a range of 1 to 5 becomes
    // 5. A max below min would break std::clamp, so the range then shrinks to min alone.
    number_value = std::clamp(value, n.min, std::max(n.min, n.max));

    auto* row = editor_boxes::row(10, editor.start_stack);
    row->set_name("NumberRow");
    editor_boxes::across(row, Place::BEGIN);
    StyledButton* minus = editor._stepper_button("-", look.playing_color);
    minus->set_name("Minus");
    row->add_child(minus);
    // The value is centred in a cell that never gets narrower.
    auto* cell = editor_boxes::column(0, row);
    cell->set_name("ValueCell");
    cell->set_least_size(QSizeF(VALUE_LEAST_WIDTH, 0));
    number_label = new TextLabel(std::to_string(number_value), cell);
    number_label->set_name("Value");
    number_label->set_font(look.display_font(28));
    look.dress_text(number_label);
    number_label->set_color(look.panel_text_color);
    number_label->set_alignment(Qt::AlignCenter);
    StyledButton* plus = editor._stepper_button("+", look.playing_color);
    plus->set_name("Plus");
    row->add_child(plus);
    StyledButton* ok = editor._list_button("OK", look.main_button_color, false);
    ok->set_name("OK");
    row->add_child(ok);
    for (Control* c : row->children()) editor_boxes::across(c, Place::CENTER);

    // Copied out as plain numbers, because n belongs to the question list that _show_question
    // drops when it returns.
    int low = n.min, high = std::max(n.min, n.max);
    auto show = [this] {
        if (number_label) number_label->set_text(std::to_string(number_value));
    };
    QObject::connect(minus, &Button::pressed, this, [this, low, show] {
        number_value = std::max(low, number_value - 1);
        show();
    });
    QObject::connect(plus, &Button::pressed, this, [this, high, show] {
        number_value = std::min(high, number_value + 1);
        show();
    });
    RulesEditor* e = &editor;
    QObject::connect(ok, &Button::pressed, this, [this, e] { answer_question(*e, SettingValue(number_value)); });
    TextLabel* up_to = _start_label(editor, text::format(UP_TO, n.max), 14, at_alpha(look.panel_text_color, 0.55));
    up_to->set_name("UpTo");
}

void EditorStart::_finish_interview(RulesEditor& editor) {
    std::shared_ptr<Ruleset> built = Interview::build(_answers, editor.rules->game_name);
    _question = -1;
    VadLine reaction = _reaction;
    _reaction = {};
    if (built) _fill_from(editor, *built);
    Vad* vad = vad_of(editor);
    if (!vad) return;
    // No further question follows to carry the remark on the last answer, so it is said here,
    // ahead of the closing lines.
    std::vector<VadLine> lines;
    if (!reaction.empty()) lines.push_back(reaction);
    lines.insert(lines.end(), VadLines::END.begin(), VadLines::END.end());
    vad->say(lines);
}

}  // namespace velloran
