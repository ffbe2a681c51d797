// The rules editor's frame: the controls, what the shell calls, saving and
// the leave prompt, the log of rule changes, layout, looks, keys and the
// routing of pointer input.
#include "screens/editor/rules_editor.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

#include "base/report.h"
#include "base/settings.h"
#include "engine/ruleset.h"
#include "engine/text_util.h"
#include "kit/look/cafe_backdrop.h"
#include "kit/look/colour.h"
#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/notes/playtest_log.h"
#include "kit/look/room_dressing.h"
#include "kit/services/screen_size.h"
#include "kit/cards/stamp_sticker.h"
#include "kit/look/table_skin.h"
#include "kit/look/tint.h"
#include "kit/services/touch.h"
#include "screens/editor/editor_boxes.h"
#include "platform/controls.h"
#include "platform/rich_text.h"
#include "platform/scene_tree.h"
#include "platform/text_field.h"
#include "screens/editor/block_view.h"
#include "screens/editor/piece_picker.h"
#include "screens/editor/rule_column.h"
#include "screens/editor/rulebook.h"
#include "screens/editor/rulebook_reader.h"

namespace velloran {

namespace {

// Picks out the four scene mouse events that eventFilter() hands to _pointer_event(). A wheel turn
// isn't among them: eventFilter() answers it earlier, through the hooks alone.
bool is_mouse(QEvent::Type t) {
    return t == QEvent::GraphicsSceneMousePress || t == QEvent::GraphicsSceneMouseRelease ||
           t == QEvent::GraphicsSceneMouseMove || t == QEvent::GraphicsSceneMouseDoubleClick;
}

// Hidden at once, freed at the end of the frame: nothing lays it out or
// finds it meanwhile.
void discard(Control* c) {
    c->setVisible(false);
    c->queue_free();
}

// The control's rectangle in scene coordinates, so it can be tested against a mouse event's
// scenePos() without mapping the pointer into each control.
QRectF screen_rect(const Control* c) { return c->mapRectToScene(c->rect()); }

}  // namespace

const std::vector<std::string>& RulesEditor::SAVE_ICON() {
    // A floppy disk: its top-right corner clipped, the shutter's window near
    // the top, the label's window across the lower half.
    static const std::vector<std::string> rows{
        "##########..",  //
        "##......###.",  //
        "##......####",  //
        "##......####",  //
        "############",  //
        "############",  //
        "#..........#",  //
        "#..........#",  //
        "#..........#",  //
        "#..........#",  //
        "#..........#",  //
        "############",  //
    };
    return rows;
}

// Any number without a case of its own falls to "SCORING", so a new section needs a case here or
// it would carry the wrong heading.
std::string RulesEditor::section_title(int section) {
    switch (section) {
        case RuleBlock::SETUP: return "SETUP";
        case RuleBlock::TABLE: return "THE TABLE";
        case RuleBlock::PLAYING: return "PLAYING A CARD";
        case RuleBlock::WINNING: return "WINNING A TRICK";
        default: return "SCORING";
    }
}

RulesEditor::RulesEditor() {
    set_name(NAME);
    // The editor itself takes no pointer events. It sees them through the filter that
    // _enter_tree() puts on the scene, before the controls get them.
    set_pointer_filter(PointerFilter::IGNORE);
    column = std::make_unique<RuleColumn>(this);
    pieces = std::make_unique<PiecePicker>(this);
    _build();
}

RulesEditor::~RulesEditor() {
    if (_scene_watched) _scene_watched->removeEventFilter(this);
}

// ---- The controls ----

void RulesEditor::_build() {
    // The order of creation is the order of drawing: the backdrop comes first, the overlay with
    // the gap, preview and floater late, and the prompt last. Moving a block here changes what
    // covers what.
    add_cafe_backdrop(this, room, cafe);

    scroll = new ScrollBox(this);
    scroll->set_name("Scroll");
    scroll->set_pointer_filter(PointerFilter::PASS);
    scroll->set_fits_content(true);
    sections_box = editor_boxes::column(22, scroll->content());
    sections_box->set_name("Sections");

    footer = new StyledPanel(this);
    footer->set_name("Footer");
    footer_row = editor_boxes::row(12, footer);
    footer_row->set_name("Row");
    problems_label = new TextLabel("", footer_row);
    problems_label->set_name("Problems");
    problems_label->set_wrap(true);
    editor_boxes::grows(problems_label);
    editor_boxes::across(problems_label, Place::CENTER);

    rulebook = new StyledPanel(this);
    rulebook->set_name("Rulebook");
    auto* book_stack = editor_boxes::column(6, rulebook);
    book_stack->set_name("Stack");
    rulebook_heading = new TextLabel("Rulebook", book_stack);
    rulebook_heading->set_name("Heading");
    rulebook_label = new RichText(book_stack);
    rulebook_label->set_name("Text");
    editor_boxes::grows(rulebook_label);

    rule_list = new StyledPanel(this);
    // The side list and the blank picker stand over the column when they must.
    rule_list->set_covers(true);
    rule_list->set_name("RuleList");
    list_stack = editor_boxes::column(8, rule_list);
    list_stack->set_name("Stack");
    list_title = new TextLabel("", list_stack);
    list_title->set_name("ListTitle");
    list_title->set_wrap(true);
    // The same width that _list_button() gives its wide entries, so the title above the list wraps
    // at the width of the entries below it.
    list_stack->set_least_size(QSizeF(LIST_ENTRY_WIDTH, 0));
    list_scroll = new ScrollBox(list_stack);
    list_scroll->set_name("ListScroll");
    list_scroll->set_fits_content(true);
    list_entries = editor_boxes::column(6, list_scroll->content());
    list_entries->set_name("Entries");

    info_note = new StyledPanel(this);
    info_note->set_name("InfoNote");
    // The note is for reading only. Were it to take the pointer, it would block the controls it
    // lies over.
    info_note->set_pointer_filter(PointerFilter::IGNORE);
    info_label = new TextLabel("", info_note);
    info_label->set_wrap(true);
    info_note->setVisible(false);

    // Made before the header, so it is drawn beneath the name.
    title_backing = new StyledPanel(this);
    title_backing->set_name("TitleBacking");
    title_backing->set_pointer_filter(PointerFilter::IGNORE);
    // Its size comes from _fit_title_backing(), which follows the words in the title field, so the
    // panel must not size itself by its children.
    title_backing->set_fits_children(false);
    auto* header = editor_boxes::row(10, this);
    header->set_name("Header");
    title_label = new TextField(header);
    title_label->set_name("Title");
    editor_boxes::grows(title_label);
    editor_boxes::across(title_label, Place::CENTER);
    // The header row moves and sizes the title field by itself, so the backing listens for both
    // kinds of change. It is a sibling drawn under the header, not a child of the field, and
    // wouldn't follow otherwise.
    for (auto moved : {&QGraphicsObject::xChanged, &QGraphicsObject::yChanged})
        QObject::connect(title_label, moved, this, [this] { _fit_title_backing(); });
    QObject::connect(title_label, &Control::resized, this, [this] { _fit_title_backing(); });
    auto header_button = [&](const char* name, const char* caption) {
        auto* b = new StyledButton(caption, header);
        b->set_name(name);
        // A click on a header button leaves the keyboard focus where it was, and keys such as
        // Space can't press the button afterwards.
        b->setFocusPolicy(Qt::NoFocus);
        editor_boxes::across(b, Place::CENTER);
        return b;
    };
    rulebook_button = header_button("RulebookButton", "☰ Rulebook");
    report_button = header_button("ReportButton", "Balance");
    save_button = header_button("SaveButton", SAVE_CAPTION);
    my_games_button = header_button("MyGamesButton", "◀ My Games");
    playtest_button = header_button("PlaytestButton", "▶ Playtest");
    report_button->setVisible(false);  // the balance footer shows it

    start_panel = new StyledPanel(this);
    start_panel->set_covers(true);
    start_panel->set_name("Start");
    start_stack = editor_boxes::column(10, start_panel);
    start_stack->set_name("Stack");
    start_panel->setVisible(false);

    auto* overlay = new Control(this);
    overlay->set_name("Overlay");
    // The overlay spans the whole editor, so it has to ignore the pointer or it would cover every
    // control beneath it.
    overlay->set_full_rect(true);
    overlay->set_pointer_filter(PointerFilter::IGNORE);
    gap = new ColorBox(QColor(255, 255, 255), overlay);
    gap->set_name("Gap");
    gap->set_pointer_filter(PointerFilter::IGNORE);
    preview = new StyledPanel(overlay);
    preview->set_name("Preview");
    preview->set_pointer_filter(PointerFilter::IGNORE);
    preview_label = new TextLabel("", preview);
    preview_label->set_name("Text");
    floater = new TextLabel("", overlay);
    floater->set_name("Float");

    confirm = new StyledPanel(this);
    confirm->set_name("Confirm");
    auto* confirm_stack = editor_boxes::column(14, confirm);
    confirm_stack->set_name("Stack");
    confirm_question = new TextLabel("", confirm_stack);
    confirm_question->set_name("Question");
    confirm_question->set_wrap(true);
    confirm_stack->set_least_size(QSizeF(420, 0));
    confirm_buttons = editor_boxes::row(10, confirm_stack);
    confirm_buttons->set_name("Buttons");
    confirm_buttons->set_alignment(BoxContainer::Align::CENTER);
}

// ---- Life in the tree ----

void RulesEditor::_enter_tree() {
    // Moves the event filter along with the editor: it leaves the old scene before it joins the
    // new one. Entering the same scene again changes nothing, so the filter isn't installed twice.
    if (tree() && tree()->scene() != _scene_watched) {
        if (_scene_watched) _scene_watched->removeEventFilter(this);
        _scene_watched = tree()->scene();
        _scene_watched->installEventFilter(this);
    }
}

void RulesEditor::_exit_tree() {
    // The hooks are told first, while the filter is still in place. Clearing _scene_watched
    // afterwards lets a later _enter_tree() install the filter again, even on the same scene.
    _each_hook([&](EditorHooks& h) { h.left_tree(*this); });
    if (_scene_watched) _scene_watched->removeEventFilter(this);
    _scene_watched = nullptr;
}

// Finishes what _build() started, in a fixed order: looks, connections, hidden parts, hooks, then
// the first layout and refresh. The skin comes first because the layout and the buttons read _skin
// without a check; if set_skin() gave none, one made in code stands in.
void RulesEditor::_ready() {
    if (!_skin) _skin = TableSkin::made_in_code();
    _apply_skin();

    QObject::connect(playtest_button, &Button::pressed, this, [this] {
        _close();
        // Each hook may hold the playtest back by returning true; the first to do so ends the
        // matter. Open lists are closed before the hooks are asked, so they see the editor idle.
        for (auto& h : _hooks)
            if (h->gate_playtest(*this)) return;
        request_playtest();
    });
    // The reader is made only here, so until then open_word() and rulebook_text() give an empty
    // string and set_open_word() does nothing.
    reader = std::make_unique<RulebookReader>(rulebook_label, [this] { render_rulebook(); }, LOG_CHANNEL);
    reader->use_button(rulebook_button, false);
    QObject::connect(reader.get(), &RulebookReader::toggled, this, [this](bool on) { _rulebook_toggled(on); });
    Touch::scrolls_by_finger(list_scroll);
    QObject::connect(save_button, &Button::pressed, this, [this] { emit save_requested(); });
    QObject::connect(my_games_button, &Button::pressed, this, [this] { leave_for_my_games(); });
    // Typing comes back through rename(), which stores the text and then finds the field already
    // equal to it. That check is what stops the field and the rules from setting each other in a
    // circle.
    QObject::connect(title_label, &TextField::text_changed, this, [this](const QString& t) {
        rename(t.toStdString());
        _fit_title_backing();
    });
    QObject::connect(title_label, &TextField::submitted, this, [this] { title_label->give_up_focus(); });

    confirm->setVisible(false);
    rule_list->setVisible(false);
    gap->setVisible(false);
    preview->setVisible(false);
    floater->setVisible(false);
    QObject::connect(list_entries, &Control::resized, this, [this] {
        // Placing waits a frame, so the list is measured once its entries have settled and not in
        // the middle of their resize.
        if (rule_list->isVisible()) after_frames(1, [this] { _place_rule_list(); });
    });

    // Set after the first _apply_skin(), which therefore stopped before its hook, refresh and
    // layout steps. From here on, a change of skin runs them all.
    _dressed_once = true;
    _each_hook([&](EditorHooks& h) { h.ready(*this); });
    _is_ready = true;
    // Connected only now, so resizes during the set-up queue no layout; the call to _lay_out()
    // below does that work once.
    QObject::connect(this, &Control::resized, this, [this] { _queue_lay_out(); });
    _lay_out();
    // Rules given to edit() before this point were only stored, and this is where they are first
    // shown.
    if (rules) refresh();
}

void RulesEditor::add_hooks(std::unique_ptr<EditorHooks> hooks) {
    if (!hooks) return;
    // The reference is taken before the move, because `hooks` is null once the pointer is in the
    // list. Hooks added before _ready() get their ready() call from there; later ones get it here
    // at once. The order of adding matters: where a hook can claim an event, the earlier one is
    // asked first.
    EditorHooks& h = *hooks;
    _hooks.push_back(std::move(hooks));
    if (_is_ready) h.ready(*this);
}

// A null skin is ignored, so a skin once set is never replaced by nothing. Before _ready() the
// skin is only kept, and _ready() applies it.
void RulesEditor::set_skin(std::shared_ptr<const TableSkin> skin) {
    if (!skin) return;
    _skin = std::move(skin);
    if (_is_ready) _apply_skin();
}

std::string RulesEditor::open_word() const { return reader ? reader->open_word : ""; }

void RulesEditor::set_open_word(const std::string& key) {
    if (reader) reader->open_word = key;
}

// ---- What the shell calls ----

void RulesEditor::edit(std::shared_ptr<Ruleset> ruleset, bool saved) {
    // Takes a ruleset as the one being edited and makes its present state the clean one. `saved`
    // tells whether it already has a file: without one the button reads as unsaved even though
    // is_dirty() is false. A null ruleset leaves the current one in place.
    if (!ruleset) return;
    rules = std::move(ruleset);
    _has_file = saved;
    _saved_fingerprint = rules->fingerprint();
    // A leave still waiting for a save belonged to the ruleset before. Kept, it would close the
    // editor when this one is saved.
    _leaving_after_save = nullptr;
    // The starting lines are the baseline for _log_changes(). Without them the first refresh would
    // log each rule as newly added.
    _logged_lines = _rule_lines();
    if (!_logged_lines.empty()) {
        std::string text = "The rules:";
        for (const auto& l : _logged_lines) text += "\n" + l;
        PlaytestLog::write(LOG_CHANNEL, text);
    }
    bool in_tree = is_inside_tree();
    _each_hook([&](EditorHooks& h) { h.edited(*this, in_tree); });
    _close();
    // Outside the tree, or before _ready(), nothing is drawn yet; in the second case _ready() does
    // the refresh itself.
    if (in_tree && _is_ready) refresh();
}

// Brings all that is shown back in line with the rules, and should follow any change to them. Idle
// blocks are found before the column is rebuilt because the rebuild takes them, and the hooks come
// last, when the column, footer and rulebook are up to date.
void RulesEditor::refresh() {
    if (!rules) return;
    // Set only when different, so a refresh while the player types doesn't write into the field
    // under the cursor.
    if (title_label->text() != rules->game_name) title_label->set_text(rules->game_name);
    _fit_title_backing();

    idle = RuleCheck::idle_blocks(*rules);
    column->rebuild(idle);

    std::vector<std::string> problems = rules->problems();
    std::string line = READY_LINE;
    if (!problems.empty()) {
        line = NOT_READY;
        // The first problem follows NOT_READY directly and each later one after a space, so
        // NOT_READY has to bring its own spacing. Two problems give NOT_READY, the first, a space,
        // the second.
        for (size_t i = 0; i < problems.size(); ++i) line += (i ? " " : "") + problems[i];
    }
    problems_label->set_text(line);
    _skin->dress_panel(footer, problems.empty() ? _skin->ready_color : _skin->not_ready_color);
    problems_label->set_color(_skin->panel_text_color);
    // False, because the column is fitted further down, once the sections are up to date; fitting
    // it here as well would be done twice.
    _fit_footer(false);

    render_rulebook();
    _update_sections();
    // New boxes are fitted at once: nothing is drawn before they have their sizes.
    column->fit();
    _update_save_button();
    _log_changes();
    _each_hook([&](EditorHooks& h) { h.refreshed(*this); });
}

void RulesEditor::request_playtest() { emit playtest_requested(); }

bool RulesEditor::hides_unavailable() const {
    return VelloranSettings::get_setting(VelloranSettings::HIDE_UNAVAILABLE, ConfigValue(false)).as_flag(false);
}

// ---- Rule lines and the log ----

std::vector<std::string> RulesEditor::_rule_lines() const {
    // One line for each block, in the order of SECTIONS and then of the blocks within. A finished
    // block gives its sentence, an unfinished one its title with "(blanks to fill)", so filling
    // the last blank shows in the log as a changed line.
    std::vector<std::string> lines;
    if (!rules) return lines;
    for (int section : SECTIONS)
        for (const BlockPtr& b : rules->blocks_in(section)) {
            if (!b) continue;
            lines.push_back(Rulebook::title(section) + ": " +
                            (b->is_finished() ? b->sentence() : b->title() + " (blanks to fill)"));
        }
    return lines;
}

void RulesEditor::_log_changes() {
    // With the log off, _logged_lines stays as it was. When the log is turned on again, the next
    // refresh reports all that changed in between, not just the last edit.
    if (!PlaytestLog::is_on()) return;
    std::vector<std::string> now = _rule_lines();
    if (now == _logged_lines) return;
    std::vector<std::string> gathered;
    auto has = [](const std::vector<std::string>& list, const std::string& l) {
        return std::find(list.begin(), list.end(), l) != list.end();
    };
    // Compares by whole lines, not by position. With A, B logged before and A, C now, the entry
    // reads "+ C" and "- B"; a reworded rule thus shows as one line added and one taken away.
    for (const auto& l : now)
        if (!has(_logged_lines, l)) gathered.push_back("+ " + l);
    for (const auto& l : _logged_lines)
        if (!has(now, l)) gathered.push_back("- " + l);
    // The lists differ, yet neither has a line that the other lacks, as when A, B becomes B, A.
    // Signs can't show that, so the whole list is written in its new order.
    if (gathered.empty()) {
        gathered.push_back("Rules moved:");
        gathered.insert(gathered.end(), now.begin(), now.end());
    }
    std::string text;
    for (size_t i = 0; i < gathered.size(); ++i) text += (i ? "\n" : "") + gathered[i];
    PlaytestLog::write(LOG_CHANNEL, text);
    _logged_lines = now;
}

// ---- Unsaved state and saving ----

bool RulesEditor::is_dirty() const { return rules && rules->fingerprint() != _saved_fingerprint; }

// To be called once a save has worked. It takes the present state as the saved one and notes the
// success in _saved_meanwhile, which the leave prompt reads if the save finished while it was
// still asking.
void RulesEditor::mark_saved() {
    _has_file = true;
    if (rules) _saved_fingerprint = rules->fingerprint();
    _update_save_button();
    _saved_meanwhile = true;
    // A save that finished after the prompt's Save asked for it: leave now.
    if (_leaving_after_save && !_prompt_for_save) {
        // Copied and cleared before the signal goes out, so whatever the receiver does next, even
        // asking to leave again, starts with no leave pending.
        auto leave = _leaving_after_save;
        _leaving_after_save = nullptr;
        emit(this->*leave)();
    }
}

void RulesEditor::save_failed() {
    report_error(std::string(COULDNT_SAVE) + (rules ? " (\"" + rules->game_name + "\")" : std::string()));
    PlaytestLog::write(LOG_CHANNEL, std::string("Save failed: ") + COULDNT_SAVE);
    // Dropped so that the editor stays open. Otherwise the next save that works, perhaps a plain
    // Ctrl+S much later, would suddenly leave the screen.
    _leaving_after_save = nullptr;
    _update_save_button();
    _ask(COULDNT_SAVE, {{"OK", _skin->message_color, {}}});
}

QPixmap RulesEditor::_save_icon(const QColor& dressed_in) const {
    // Whole-number division: an outline of 4 on the button gives 1 on the icon, and one under 3
    // gives none. The icon is doubled below, so its outline doubles with it.
    int outline = save_button->outline_size() / 3;
    QImage art = StampSticker::plain_icon(SAVE_ICON(), _skin->button_text_color, darkened(dressed_in, 0.6), outline);
    // Twice as big, pixel for pixel.
    return QPixmap::fromImage(art.scaled(art.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

// Dresses the header's buttons and title for the present width. _lay_out() calls it when the
// editor crosses between narrow and wide, as both the buttons' margins and the title's size depend
// on it.
void RulesEditor::_dress_header() {
    const TableSkin& look = *_skin;
    look.dress_button(playtest_button, look.main_button_color);
    look.dress_button(report_button, look.scoring_color);
    look.dress_button(save_button, look.main_button_color);
    look.dress_button(my_games_button, look.second_button_color);
    look.dress_button(rulebook_button, look.second_button_color);
    if (narrow) {
        // The narrow header holds one button more: its buttons keep less room
        // beside their words, so the game's name keeps room to show.
        for (StyledButton* b : {playtest_button, report_button, save_button, my_games_button, rulebook_button}) {
            std::array<StyleBox, 6> styles;
            for (size_t i = 0; i < styles.size(); ++i) {
                styles[i] = b->style(StyledButton::State(i));
                QMarginsF m = styles[i].content_margins();
                // Only the sides shrink, and only if they were wider than NARROW_BUTTON_SIDE; the
                // smaller value wins, so a skin with slim buttons keeps them. Each of the six
                // states is treated alike, or the button would change width under the pointer.
                styles[i].set_content_margins(std::min(m.left(), NARROW_BUTTON_SIDE), m.top(),
                                              std::min(m.right(), NARROW_BUTTON_SIDE), m.bottom());
            }
            b->set_styles(styles);
        }
    }
    _fit_save_width();
    // Fitting the width tries both faces: show the one the game is in.
    _update_save_button();
    title_label->set_font(look.display_font(narrow ? NARROW_TITLE_SIZE : TITLE_SIZE));
    _fit_title_backing();
}

void RulesEditor::_fit_save_width() {
    // As big as the bigger of its two faces, so the header's buttons keep
    // their places when it turns to Saved.
    save_button->set_custom_minimum_size(QSizeF(0, 0));
    // The old minimum and icon are cleared before measuring, so neither counts in the size of the
    // Saved face, which has no icon. If that face needs 90 by 36 and the Save face 84 by 40, the
    // button is held at 90 by 40.
    save_button->set_icon(QPixmap());
    save_button->set_text(SAVED_CAPTION);
    QSizeF saved = save_button->least_size();
    save_button->set_text(SAVE_CAPTION);
    save_button->set_icon(_save_icon(_skin->main_button_color));
    QSizeF unsaved = save_button->least_size();
    QSizeF both = saved.expandedTo(unsaved);
    save_button->set_custom_minimum_size(QSizeF(std::ceil(both.width()), std::ceil(both.height())));
}

void RulesEditor::_update_save_button() {
    if (!_skin) return;
    // Both must hold: a game without a file still offers Save when nothing was edited. The button
    // is only dimmed, not disabled, so it can still be pressed while it reads as saved.
    bool saved = _has_file && !is_dirty();
    save_button->set_icon(QPixmap());
    save_button->set_text(saved ? SAVED_CAPTION : SAVE_CAPTION);
    if (!saved) save_button->set_icon(_save_icon(_skin->main_button_color));
    save_button->set_opacity(saved ? 0.6 : 1.0);
    editor_boxes::settle();
}

// Changes the name in the rules and in the field, whichever side it came from. It doesn't run a
// full refresh, so typing a name doesn't rebuild the column at each key.
void RulesEditor::rename(const std::string& new_name) {
    if (!rules) return;
    rules->game_name = new_name;
    if (title_label->text() != new_name) title_label->set_text(new_name);
    _fit_title_backing();
    _update_save_button();
}

// Draws the backing only as wide as the words, up to the field's own width. With 100 of text in a
// field of 400 it is 102 plus a margin at each side; with 600 of text it is 400 plus the margins.
// An empty name hides it.
void RulesEditor::_fit_title_backing() {
    if (!title_backing || !title_label) return;
    QRectF field = title_label->mapRectToItem(this, QRectF(QPointF(0, 0), title_label->size()));
    QFontMetricsF metrics(title_label->font());
    double words = metrics.horizontalAdvance(QString::fromStdString(title_label->text()));
    title_backing->setVisible(words > 0 && field.width() > 0);
    double high = std::min(field.height(), metrics.height() + 2 * TITLE_BACKING_MARGIN.height());
    double wide = std::min(words + 2, field.width()) + 2 * TITLE_BACKING_MARGIN.width();
    title_backing->set_position(QPointF(field.left() - TITLE_BACKING_MARGIN.width(),
                                        field.center().y() - high / 2));
    title_backing->set_size(QSizeF(wide, high));
}

// ---- Leaving ----

void RulesEditor::leave_for_my_games() { _leave(&RulesEditor::my_games_requested); }
void RulesEditor::leave_for_main_menu() { _leave(&RulesEditor::main_menu_requested); }

// Emits the given signal at once if nothing is unsaved, and otherwise asks first. The signal is
// passed as a member pointer, so both ways out share one prompt and one way of waiting for the
// save.
void RulesEditor::_leave(void (RulesEditor::*signal)()) {
    _close();
    if (!is_dirty()) {
        emit(this->*signal)();
        return;
    }
    std::string name = rules ? rules->game_name : "";
    std::vector<PromptChoice> choices{
        {SAVE_CAPTION, _skin->main_button_color,
         [this, signal] {
             // The editor leaves only once the save is known to have worked;
             // a failed one keeps it open with every edit (save_failed).
             _leaving_after_save = signal;
             // A save may finish while save_requested() is still being handled, or later. In the
             // first case mark_saved() sees _prompt_for_save, leaves the signal alone, and the
             // check below emits it. In the second the flag is down again, and mark_saved() emits
             // it itself. Either way the signal goes out once.
             _saved_meanwhile = false;
             _prompt_for_save = true;
             emit save_requested();
             _prompt_for_save = false;
             // A save that failed during the call has cleared _leaving_after_save, so the
             // comparison fails and the editor stays.
             if (_saved_meanwhile && _leaving_after_save == signal) {
                 _leaving_after_save = nullptr;
                 emit(this->*signal)();
             }
         }},
        {"Don't save", _skin->second_button_color, [this, signal] { emit(this->*signal)(); }},
        {"Cancel", _skin->message_color, {}},
    };
    _ask(text::format(SAVE_QUESTION, name.c_str()), choices);
    // The prompt's Save carries the save icon too.
    for (Control* c : confirm_buttons->children())
        if (auto* b = dynamic_cast<StyledButton*>(c); b && !c->is_queued_for_deletion()) {
            b->set_icon(_save_icon(_skin->main_button_color));
            break;
        }
    editor_boxes::settle();
    // The icon made the Save button wider after _ask() had measured the prompt, so it is measured
    // and centred a second time.
    confirm->set_size(confirm->least_size());
    confirm->set_position(QPointF((size().width() - confirm->size().width()) / 2,
                                  (size().height() - confirm->size().height()) / 2));
}

void RulesEditor::_ask(const std::string& question, const std::vector<PromptChoice>& choices) {
    confirm_question->set_text(question);
    // The old buttons are freed later, not here, because one of them may be the very button whose
    // press led to this call, as when the prompt's Save fails and save_failed() asks anew.
    for (Control* b : confirm_buttons->children()) discard(b);
    for (const PromptChoice& c : choices) {
        StyledButton* b = _list_button(c.caption, c.color, false);
        confirm_buttons->add_child(b);
        // Copied into the connection, since `choices` is gone by the time the button is pressed.
        // An empty action, as for Cancel and OK, just closes the prompt.
        auto action = c.action;
        QObject::connect(b, &Button::pressed, this, [this, action] {
            // Hidden before the action runs, so an action that opens another prompt isn't closed
            // by this one.
            confirm->setVisible(false);
            if (action) action();
        });
    }
    // Shown first: what is hidden takes no room in its box.
    confirm->setVisible(true);
    editor_boxes::settle();
    confirm->set_size(confirm->least_size());
    confirm->set_position(QPointF((size().width() - confirm->size().width()) / 2,
                                  (size().height() - confirm->size().height()) / 2));
    confirm->raise_to_top();
}

// ---- Small parts shared by the editor's pieces ----

StyledButton* RulesEditor::_list_button(const std::string& text, const QColor& color, bool wide) {
    // Made without a parent: the caller has to add it to a box, as _ask() does. Wide entries wrap
    // within LIST_ENTRY_WIDTH and grow in height, while the others are as wide as their words.
    auto* b = new StyledButton(text);
    b->setFocusPolicy(Qt::NoFocus);
    _skin->dress_button(b, darkened(color, 0.25));
    b->set_font_size(16);
    if (wide) {
        b->set_alignment(Qt::AlignLeft | Qt::AlignVCenter);
        b->set_wraps(true);
        b->set_custom_minimum_size(QSizeF(LIST_ENTRY_WIDTH, 0));
    }
    return b;
}

StyledButton* RulesEditor::_stepper_button(const std::string& sign, const QColor& color) {
    StyledButton* b = _list_button(sign, color, false);
    b->set_font_size(STEPPER_FONT_SIZE);
    return b;
}

StyledButton* RulesEditor::_small_button(const std::string& text, const QColor& color, QSizeF least, Control* parent) {
    auto* b = new StyledButton(text, parent);
    b->setFocusPolicy(Qt::NoFocus);
    b->set_custom_minimum_size(least);
    StyleBox normal = _skin->box(at_alpha(color, 0.12), at_alpha(color, 0.5), 1);
    StyleBox lit = _skin->box(darkened(color, 0.2), color, 2);
    // Both styles get the same margins although their borders differ (1 and 2), so the words keep
    // the same inner room when the button lights up.
    normal.set_content_margins(2, 2, 2, 2);
    lit.set_content_margins(2, 2, 2, 2);
    // NORMAL, HOVER, PRESSED, HOVER_PRESSED, DISABLED, FOCUS
    b->set_styles({normal, lit, lit, lit, normal, StyleBox::empty()});
    b->set_button_font(_skin->display_font(14));
    b->set_font_size(14);
    for (auto which : {CapitalButton::NORMAL, CapitalButton::HOVER, CapitalButton::PRESSED, CapitalButton::HOVER_PRESSED,
                       CapitalButton::FOCUS, CapitalButton::DISABLED})
        b->set_theme_text_color(which, _skin->panel_text_color);
    return b;
}

QColor RulesEditor::_section_color(int section) const { return _skin->phase_color(section); }

// Ties a note to a control, for the mouse through _described and for touch through the rest
// signals. Without a `hide` of its own, the control gets _hide_info(). The signals are connected
// with the control as context, so they end with it.
void RulesEditor::_describe_on(Control* control, std::function<void()> show, std::function<void()> hide) {
    if (!control) return;
    auto hide_it = hide ? hide : std::function<void()>([this] { _hide_info(); });
    // The pointer is followed here rather than by hover notices, which a
    // disabled list entry never gets (its note tells why it is disabled).
    _described.push_back({control, show, hide_it});
    if (RestSignals* s = Touch::rest_signals(control)) {
        QObject::connect(s, &RestSignals::rested, control, show);
        QObject::connect(s, &RestSignals::rest_over, control, hide_it);
    }
}

void RulesEditor::_show_info(const std::string& title, const std::string& sentence, const std::string& tip) {
    std::string text = "*" + title + "*\n" + sentence;
    if (!tip.empty()) text += "\n\n" + tip;
    // Kept with the emphasis marks, and set before the hooks are asked, so it holds the present
    // text whoever shows it. The first hook that returns true shows the note itself, and the plain
    // box isn't touched.
    _info_text = text;
    for (auto& h : _hooks)
        if (h->show_note(*this, text)) return;
    // The plain note box shows the title without its emphasis marks.
    info_label->set_text(title + "\n" + sentence + (tip.empty() ? "" : "\n\n" + tip));
    info_note->setVisible(true);
    editor_boxes::settle();
    // The width stays as _lay_out() set it and only the height follows the text. On a narrow
    // screen the note's lower edge is fixed, so a taller note must move up: at a height of 700 a
    // note of 100 starts at 516.
    info_note->set_size(QSizeF(info_note->size().width(), info_note->least_size().height()));
    if (narrow) info_note->set_position(QPointF(info_note->position().x(), size().height() - 84 - info_note->size().height()));
}

void RulesEditor::_hide_info() {
    _info_text.clear();
    info_note->setVisible(false);
    _each_hook([&](EditorHooks& h) { h.hide_note(*this); });
}

void RulesEditor::_update_sections() {
    _each_hook([&](EditorHooks& h) { h.decide_start(*this); });
    column->update();
}

// Returns the editor to idle: no open section, no pages, nothing held, no note. Pointers got from
// _piece_block() or _piece_blank() are not to be used after this, since the pages they came from
// are cleared. The empty rectangle tells the hooks that no area needs to be kept clear any more.
void RulesEditor::_close() {
    mode = Mode::IDLE;
    open_section = -1;
    _pages.clear();
    _held.reset();
    rule_list->setVisible(false);
    gap->setVisible(false);
    preview->setVisible(false);
    _hide_info();
    _stop_jiggles();
    _update_sections();
    _each_hook([&](EditorHooks& h) { h.keep_clear_of(*this, QRectF()); });
}

void RulesEditor::_stop_jiggles() {
    for (auto& [section, p] : column->sections)
        for (BlockView* v : column->all_views(section)) v->stop_jiggle();
}

// ---- Queries ----

BlockView* RulesEditor::view_of(const RuleBlock* block) const { return column->view_of(block); }
std::vector<BlockView*> RulesEditor::block_views(int section) const { return column->block_views(section); }
std::string RulesEditor::rulebook_text() const { return reader ? reader->plain_text() : ""; }

// Searches from the newest page back, so a piece list opened from a modifier list still finds the
// block being modified. It gives null when no such page is open.
RuleBlock* RulesEditor::_mod_target() const {
    for (auto it = _pages.rbegin(); it != _pages.rend(); ++it)
        if (it->kind == ListPage::Kind::MODIFIERS) return it->block.get();
    return nullptr;
}

RuleBlock* RulesEditor::_piece_block() const {
    if (_pages.empty() || _pages.back().kind != ListPage::Kind::PIECES) return nullptr;
    return _pages.back().block.get();
}

// The result points into the last page itself and holds only until _pages changes. Unlike
// _mod_target(), this looks at the top page alone, so a piece list under another page doesn't
// count.
const BlankSpec* RulesEditor::_piece_blank() const {
    if (_pages.empty() || _pages.back().kind != ListPage::Kind::PIECES) return nullptr;
    return &_pages.back().blank;
}

// ---- Layout ----

void RulesEditor::_queue_lay_out() {
    // Many resizes in one frame lead to a single layout in the next. The flag is lowered before
    // _lay_out() runs, so a resize caused by the layout can queue another.
    if (_layout_queued || !is_inside_tree()) return;
    _layout_queued = true;
    after_frames(1, [this] {
        _layout_queued = false;
        _lay_out();
    });
}

// Places everything from the editor's own size. The steps build on each other: the narrow state
// decides the header's looks and the column's width, the footer's height decides the column's, and
// the hooks can shift the limits before the note is placed. A size that isn't finite or has no
// width is skipped.
void RulesEditor::_lay_out() {
    double w = size().width(), h = size().height();
    if (!std::isfinite(w) || !std::isfinite(h) || w <= 0) return;
    bool was_narrow = narrow;
    narrow = w < NARROW_WIDTH;
    rulebook_button->setVisible(narrow);
    if (narrow != was_narrow && _skin) _dress_header();
    // On a narrow screen the column gives way so that LIST_ROOM stays free at its right.
    // _fit_footer() works out the same edge, and the two must agree.
    double column_right = narrow ? std::min(COLUMN_RIGHT, w - LIST_ROOM) : COLUMN_RIGHT;

    if (Control* header = find_child("Header")) {
        header->set_position(QPointF(24, 16));
        header->set_size(QSizeF(w - 48, 60));
        editor_boxes::settle();
    }
    scroll->set_position(QPointF(16, 92));
    _fit_footer(false);

    double top_limit = 92, note_top = 0;
    if (narrow) {
        // 84 is the footer's 16 below it and its least height of 56, plus 12 of space. At a height
        // of 720 the book could reach down to 636 and be 544 tall; in a very low window it keeps
        // 160 even if it then passes that line.
        double bottom = h - 84;
        for (auto& hk : _hooks)
            if (auto body = hk->body_top(*this)) bottom = std::min(bottom, *body + 12);
        rulebook->set_position(QPointF(w - BOOK_OVER_EDGE - BOOK_OVER_WIDTH, 92));
        rulebook->set_size(QSizeF(BOOK_OVER_WIDTH, std::max(bottom - 92, 160.0)));
        rulebook->set_pointer_filter(PointerFilter::STOP);
        rulebook_label->setMinimumSize(QSizeF(0, BOOK_SHORTEST_TEXT));
    } else {
        rulebook->set_position(QPointF(w - BOOK_BESIDE.x(), BOOK_BESIDE.y()));
        rulebook->set_size(BOOK_BESIDE.size());
        rulebook->set_pointer_filter(PointerFilter::IGNORE);
        rulebook_label->setMinimumSize(QSizeF(0, BOOK_TEXT_HEIGHT));
        note_top = BOOK_BESIDE.y() + BOOK_BESIDE.height() + 12;
    }
    _each_hook([&](EditorHooks& hk) { hk.limits(*this, top_limit, note_top); });
    // Beside the column the rulebook is always shown. On a narrow screen it lies over the column,
    // so it shows only while the reader is open, and the column behind it is dimmed.
    rulebook->setVisible((reader && reader->is_open) || !narrow);
    rulebook->set_panel(_skin->panel_style(darkened(_skin->panel_text_color, 0.3), true, -1, -1,
                                           narrow ? _skin->menu_shadow : MaybeShadow()));
    editor_boxes::settle();
    Tint::set_brightness(scroll, narrow && rulebook->isVisible() ? DIM_BEHIND_BOOK : 1.0);

    // The plain note box stands below the rulebook (wide) or above the footer's line (narrow).
    double note_w = narrow ? std::min(320.0, w - column_right - 24) : BOOK_BESIDE.width();
    info_note->set_size(QSizeF(note_w, info_note->size().height()));
    info_note->set_position(narrow ? QPointF(w - 24 - note_w, h - 84 - info_note->size().height())
                                   : QPointF(w - BOOK_BESIDE.x(), note_top));
    if (confirm->isVisible())
        confirm->set_position(QPointF((w - confirm->size().width()) / 2, (h - confirm->size().height()) / 2));
    if (!column->sections.empty()) column->fit();
    if (rule_list->isVisible()) after_frames(1, [this] { _place_rule_list(); });
}

void RulesEditor::_fit_footer(bool refit) {
    double w = size().width(), h = size().height();
    if (w <= 0) return;
    double right = narrow ? std::min(COLUMN_RIGHT, w - LIST_ROOM) : COLUMN_RIGHT;
    footer->set_size(QSizeF(right - 16, 56));
    editor_boxes::settle();
    // A long line wraps to more rows: the panel grows upward from the bottom.
    double tall = std::max(56.0, footer->least_size().height());
    footer->set_size(QSizeF(right - 16, tall));
    footer->set_position(QPointF(16, h - 16 - tall));
    // The column ends above the footer however tall it grew.
    double column_h = std::max(0.0, footer->position().y() - 8 - scroll->position().y());
    QSizeF column_size(right - 16, column_h);
    // An unchanged size ends it here, so the column isn't fitted for nothing. `refit` is for
    // callers that don't fit the column themselves; refresh() and _lay_out() both do, and pass
    // false.
    if (scroll->size() == column_size) return;
    scroll->set_size(column_size);
    if (refit && !column->sections.empty()) column->fit();
}

void RulesEditor::_rulebook_toggled(bool on) {
    // An open list would share the space with the rulebook, so opening the book ends whatever is
    // being chosen. Closing the book leaves the mode alone.
    if (on && mode != Mode::IDLE) _close();
    _lay_out();
}

// ---- Looks ----

void RulesEditor::_apply_skin() {
    const TableSkin& look = *_skin;
    room->set_color(look.room_color);
    look.dress_room(cafe, cafe_area);

    _dress_header();
    title_label->set_color(look.table_color);
    title_backing->set_panel(StyleBox::flat(look.panel_fill, look.panel_fill, 0, 6, true));
    start_panel->set_panel(look.panel_style(look.table_color, true));
    confirm->set_panel(look.menu_style(look.table_color));
    for (TextLabel* l : {confirm_question, rulebook_heading, list_title}) {
        l->set_color(look.panel_text_color);
    }
    confirm_question->set_font(look.display_font(20));
    rulebook_heading->set_font(look.display_font(18));
    list_title->set_font(look.display_font(16));
    rulebook_label->set_color(look.panel_text_color);
    QFont book = look.display_font(15);
    rulebook_label->set_font(book);
    look.dress_text(rulebook_label);
    problems_label->set_font(look.display_font(16));
    look.dress_text(problems_label);
    problems_label->set_color(look.panel_text_color);
    info_note->set_panel(look.panel_style(look.message_color, true));
    info_label->set_font(look.display_font(15));
    look.dress_text(info_label);
    info_label->set_color(look.panel_text_color);
    preview_label->set_font(look.display_font(15));
    preview_label->set_color(look.panel_text_color);
    floater->set_font(look.display_font(18));
    rulebook->set_panel(look.panel_style(darkened(look.panel_text_color, 0.3), true, -1, -1,
                                         narrow ? look.menu_shadow : MaybeShadow()));

    // On the first call, from _ready(), the reader and the hooks aren't set up yet, so only
    // colours and fonts are set. Later calls go on to the hooks, the blocks, an open list and the
    // layout, as new fonts change sizes.
    if (!_dressed_once) return;
    _each_hook([&](EditorHooks& h) { h.dress(*this, look); });
    if (rules) refresh();
    if (open_section != -1) _style_list(_section_color(open_section));
    look.redress_buttons(rule_list);
    look.redress_buttons(start_panel);
    _lay_out();
}

// ---- Input ----

bool RulesEditor::eventFilter(QObject* watched, QEvent* event) {
    // Stands before the scene for all its events, and returning true keeps an event from the scene
    // and its controls. Nothing is taken while the editor is hidden or outside the tree.
    if (watched != _scene_watched || !isVisible() || !is_inside_tree()) return false;
    // Under an overlay that pauses the game (a menu, the settings) the keys
    // are the overlay's.
    if (event->type() == QEvent::KeyPress) return !tree()->is_paused() && _key(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::GraphicsSceneWheel) {
        for (auto& h : _hooks)
            if (h->wheel_first(*this, static_cast<QGraphicsSceneWheelEvent*>(event))) return true;
        return false;
    }
    if (!is_mouse(event->type())) return false;
    auto* e = static_cast<QGraphicsSceneMouseEvent*>(event);
    bool consumed = _pointer_event(e);
    // The scene never sees a release that was taken here, so it would leave the pointer with the
    // item that was pressed. Once the last button is up, that hold is ended by hand.
    if (consumed && e->type() == QEvent::GraphicsSceneMouseRelease && e->buttons() == Qt::NoButton)
        if (QGraphicsItem* grabber = tree()->scene()->mouseGrabberItem()) grabber->ungrabMouse();
    return consumed;
}

bool RulesEditor::_key(QKeyEvent* event) {
    // Comes before the hooks, so no hook can take Ctrl+S. Escape comes after them: a hook may use
    // it first, for instance to close something of its own.
    if (event->key() == Qt::Key_S && (event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        emit save_requested();
        return true;
    }
    for (auto& h : _hooks)
        if (h->key(*this, event)) {
            event->accept();
            return true;
        }
    // Repeats are left out, so holding Escape down asks for the menu once. Whatever is held is put
    // back before the menu opens.
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        event->accept();
        _put_back();
        emit menu_requested();
        return true;
    }
    return false;
}

// Finds the described control under the pointer and switches notes when it changes. The same pass
// packs the list: entries whose control is null, or is to be freed together with a parent, are
// dropped by moving the kept ones forward. Where two overlap, the one described first wins.
void RulesEditor::_follow_hover(QPointF at) {
    Control* over = nullptr;
    size_t kept = 0;
    for (size_t i = 0; i < _described.size(); ++i) {
        Described& d = _described[i];
        bool going = !d.control;
        for (Control* c = d.control; c && !going; c = c->parent_control()) going = c->is_queued_for_deletion();
        if (going) continue;
        _described[kept++] = d;
        if (!over && d.control->isVisible() && screen_rect(d.control).contains(at)) over = d.control;
    }
    _described.resize(kept);
    if (over == _hovered) return;
    // The old note is hidden before the new one is shown, because both may use the same note box
    // and hiding last would wipe the new text.
    for (const Described& d : _described)
        if (d.control == _hovered && d.hide) d.hide();
    _hovered = over;
    // After a touch no note is shown from here; the rest signals joined in _describe_on() do that
    // when a finger rests.
    if (!over || Touch::by_touch()) return;
    for (const Described& d : _described)
        if (d.control == over && d.show) d.show();
}

bool RulesEditor::_pointer_event(QGraphicsSceneMouseEvent* e) {
    _pointer = e->scenePos();
    // Only moves with no button down change the hovered control, so dragging something across the
    // editor doesn't open notes on the way.
    if (e->type() == QEvent::GraphicsSceneMouseMove && e->buttons() == Qt::NoButton) _follow_hover(_pointer);
    for (auto& h : _hooks)
        if (h->pointer_first(*this, e)) return true;
    // While the prompt is open, presses and releases outside it are swallowed and those inside go
    // on to its buttons. Moves pass everywhere, so the buttons can still light up. The mode's own
    // handler gets nothing until the prompt is closed.
    if (confirm->isVisible()) {
        if (e->type() == QEvent::GraphicsSceneMouseMove) return false;
        return !screen_rect(confirm).contains(e->scenePos());
    }
    return _mode_handler(e);
}

}  // namespace velloran
