/*
 * Puts a tab on the screen and a note box behind it, and saves what the player types with a
 * picture of the window and the current rules. A note begins in open(), which takes the picture at
 * once, or in point(), where a click on the grid leads through pick_spot() to a picture with the
 * spot marked; both meet in _open_with(). save() hands the note to PlaytestLog and then to
 * NoteSender, and the outcome appears as the tab's text. Keys and mouse arrive through filters set
 * in _enter_tree(), which also starts logging button presses elsewhere.
 */
#include "kit/notes/playtest_notes.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <filesystem>

#include "engine/text_util.h"
#include "kit/cards/card_view.h"
#include "kit/look/colour.h"
#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/notes/note_sender.h"
#include "kit/notes/note_spot.h"
#include "kit/notes/playtest_log.h"
#include "kit/look/table_skin.h"
#include "platform/controls.h"
#include "platform/game_window.h"
#include "platform/text_edit.h"
#include "records/ruleset_resource.h"

namespace velloran {

namespace {

constexpr const char* WATCHED = "click_watched";
constexpr double ROW_GAP = 12;
constexpr double ITEM_GAP = 8;
constexpr double LEAST_WIDTH = 540;
constexpr int BOX_BUTTON_SIZE = 16;

// Keeps a log entry on one line: "Draw\r\ntwo" becomes "Draw two". Trimming comes first, so a line
// break at the end leaves no space behind.
std::string one_line(const std::string& text) {
    std::string t = text::trim(text);
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\r') continue;
        out += t[i] == '\n' ? ' ' : t[i];
    }
    return out;
}

}  // namespace

PlaytestNotes::PlaytestNotes() {
    set_name("PlaytestNotes");
    set_pointer_filter(PointerFilter::IGNORE);
    set_process_mode(ProcessMode::ALWAYS);
    set_full_rect(true);
}

PlaytestNotes::~PlaytestNotes() {
    if (_viewport) _viewport->removeEventFilter(this);
}

PlaytestNotes* PlaytestNotes::make_in(SceneTree* tree, std::shared_ptr<const TableSkin> skin,
                                      std::function<const Ruleset*()> rules_source, NoteSender* sender) {
    auto* notes = new PlaytestNotes();
    // The skin goes in before the node enters the tree, so _enter_tree() builds the controls with
    // it and not with a default one.
    notes->set_skin(std::move(skin));
    notes->rules_source = std::move(rules_source);
    if (tree) tree->layer(DEPTH)->add_child(notes);
    notes->set_sender(sender);
    return notes;
}

// ---- Set-up ----

void PlaytestNotes::set_skin(std::shared_ptr<const TableSkin> skin) {
    _skin = std::move(skin);
    if (!_built) return;
    // A rebuild replaces the box the player is typing in, so an open box keeps its old look and
    // _hide_box() does the rebuild.
    if (is_open()) {
        _skin_waiting = true;
        return;
    }
    _build();
}

void PlaytestNotes::set_sender(NoteSender* sender) {
    if (sender == _sender) return;
    // Outcomes from the former sender must stop arriving here. A null sender is allowed: save()
    // still queues the note and says that it goes later.
    QObject::disconnect(_finished);
    _sender = sender;
    if (sender) _finished = connect(sender, &NoteSender::note_finished, this, &PlaytestNotes::_on_finished);
}

// May run again after the node has left a tree and come back, so each step checks whether it has
// been done: the build by _built, the key filter by _keys_from, the mouse filter by _window.
void PlaytestNotes::_enter_tree() {
    if (!_skin) _skin = std::make_shared<const TableSkin>();
    _hold.set_tree(tree());
    if (!_built) _build();
    // Keys come through the tree's key filters, before any control sees them;
    // the pointer through the window's picture, before the scene gets it.
    if (_keys_from != tree()) {
        _keys_from = tree();
        // _exit_tree() leaves this filter in place, so it tests is_inside_tree() itself and lets
        // keys through while the node is out of the tree.
        tree()->add_key_filter(this, [this](QKeyEvent* e) { return is_inside_tree() && _key(e); });
    }
    if (GameWindow* w = tree()->window()) {
        if (_window != w) {
            if (_viewport) _viewport->removeEventFilter(this);
            _window = w;
            _viewport = w->viewport();
            w->viewport()->installEventFilter(this);
        }
    }
    // Every button there is now, and every one that comes later.
    for (Control* c : tree()->all_controls()) _watch(c);
    QObject::disconnect(_entered);
    _entered = connect(tree(), &SceneTree::control_entered, this, [this](Control* c) { _watch(c); });
}

void PlaytestNotes::_exit_tree() {
    QObject::disconnect(_entered);
    if (_viewport) _viewport->removeEventFilter(this);
    // Clearing _window makes the next _enter_tree() install the mouse filter again, even when it
    // finds the same window.
    _window = nullptr;
    _viewport = nullptr;
    _hold.release();
}

// Makes the tab and the box anew from the skin but keeps the one grid, so a change of skin while
// pointing doesn't end the pointing. The old controls go through queue_free() because this can run
// inside a signal of one of them: Cancel calls close(), then _hide_box(), which may rebuild.
void PlaytestNotes::_build() {
    bool first = !_built;
    _built = true;
    if (_tab) _tab->queue_free();
    if (_box) _box->queue_free();
    _tab = nullptr;
    _box = nullptr;
    _build_tab();
    if (first) {
        _grid = new NoteSpot();
        _grid->set_full_rect(true);
        add_child(_grid);
    }
    QFont grid_font = _skin->font.is_none() ? QFont() : _skin->font.at(NoteSpot::LABEL_SIZE);
    _grid->set_font(grid_font);
    _build_box();
    // After a rebuild the grid is older than the new tab, so the stacking is set again: tab, then
    // grid, then box on top.
    _grid->raise_to_top();
    _box->raise_to_top();
}

void PlaytestNotes::_build_tab() {
    _tab = new StyledButton(TAB_TEXT);
    _tab->set_name("NoteTab");
    _tab->setToolTip(TAB_TIP);
    _tab->setFocusPolicy(Qt::NoFocus);
    const TableSkin& look = *_skin;
    QColor edge = darkened(ORANGE, 0.6);
    StyleBox normal = look.box(ORANGE, edge, 2);
    StyleBox hover = look.box(lightened(ORANGE, 0.15), edge, 2);
    for (StyleBox* b : {&normal, &hover}) b->set_content_margins(8, 1, 8, 1);
    _tab->set_style(StyledButton::State::NORMAL, normal);
    _tab->set_style(StyledButton::State::HOVER, hover);
    _tab->set_style(StyledButton::State::PRESSED, hover);
    _tab->set_style(StyledButton::State::HOVER_PRESSED, hover);
    _tab->set_style(StyledButton::State::FOCUS, StyleBox::empty());
    for (auto which : {CapitalButton::NORMAL, CapitalButton::HOVER, CapitalButton::PRESSED,
                       CapitalButton::HOVER_PRESSED, CapitalButton::FOCUS})
        _tab->set_theme_text_color(which, look.button_text_color);
    _tab->set_button_font(look.font.is_none() ? QFont() : look.font.at(12));
    _tab->set_font_size(12);
    _tab->set_position(QPointF(6, 1));
    add_child(_tab);
    _tab->set_size(_tab->text_room());
    connect(_tab, &Button::pressed, this, [this] { open(); });
    // point() has hidden the tab, and a tab rebuilt meanwhile must stay hidden until
    // stop_pointing() shows it.
    if (is_pointing()) _tab->hide();
}

// Creates the controls without placing them: positions and sizes come from _lay_out_box(), which
// runs at each resize of _box and whenever a row appears or changes its text.
void PlaytestNotes::_build_box() {
    const TableSkin& look = *_skin;
    _box = new Control();
    _box->set_name("NoteBox");
    _box->set_full_rect(true);
    add_child(_box);

    auto* shade = new ColorBox(QColor(0, 0, 0));
    shade->set_name("Shade");
    shade->set_opacity(0.6);
    shade->set_full_rect(true);
    // It takes every mouse event behind the panel, the wheel's too.
    shade->set_covers(true);
    _box->add_child(shade);

    _panel = new StyledPanel();
    _panel->set_name("Panel");
    _panel->set_covers(true);
    _panel->set_fits_children(false);
    _box->add_child(_panel);
    look.dress_panel(_panel, ORANGE);
    _panel->set_panel(look.menu_style(ORANGE));

    auto label = [&](const std::string& text, int size, const char* name) {
        auto* l = new TextLabel(text);
        l->set_name(name);
        QFont f = l->label_font();
        f.setPixelSize(size);
        l->set_font(f);
        look.dress_text(l);
        // dress_text() may put another font on the label, so the pixel size is set once more on
        // whatever font it has now.
        f = l->label_font();
        f.setPixelSize(size);
        l->set_font(f);
        l->set_color(look.panel_text_color);
        _panel->add_child(l);
        return l;
    };
    auto button = [&](const std::string& text, const QColor& color, const char* name) {
        auto* b = new StyledButton(text);
        b->set_name(name);
        b->setFocusPolicy(Qt::NoFocus);
        _panel->add_child(b);
        look.dress_button(b, color);
        b->set_font_size(BOX_BUTTON_SIZE);
        return b;
    };

    _title = label(TITLE, 20, "Title");
    for (size_t i = 0; i < KINDS.size(); ++i) {
        _kinds[i] = button(KINDS[i], look.second_button_color, KINDS[i]);
        _kinds[i]->set_custom_minimum_size(QSizeF(100, 0));
        connect(_kinds[i], &Button::pressed, this, [this, i] { _choose_kind(int(i)); });
    }
    _text = new TextEdit();
    _text->set_name("Text");
    _text->set_placeholder(PLACEHOLDER);
    QFont tf = look.text_font.is_none() ? QFont() : look.text_font.at(16);
    // Needed for the case without a skin font, where a plain QFont would come in the system's
    // default size.
    tf.setPixelSize(16);
    _text->set_font(tf);
    _text->set_colors(look.panel_text_color, at_alpha(look.panel_text_color, 0.5), QColor(0, 0, 0, 120),
                      at_alpha(ORANGE, 0.7));
    _panel->add_child(_text);
    _hint = label(HINT, 12, "Hint");
    _hint->set_opacity(0.7);

    _switch_row = new Control();
    _switch_row->set_name("SendSwitch");
    _switch_row->set_pointer_filter(PointerFilter::IGNORE);
    _panel->add_child(_switch_row);
    _switch_label = label("Send to the developer", 15, "SwitchLabel");
    _on = button("On", look.second_button_color, "On");
    _off = button("Off", look.second_button_color, "Off");
    // label() and button() have put these three into the panel. Moving them into the row lets one
    // setVisible() hide them together, and makes their positions relative to the row.
    for (Control* c : std::initializer_list<Control*>{_switch_label, _on, _off}) _switch_row->add_child(c);
    _on->set_custom_minimum_size(QSizeF(70, 0));
    _off->set_custom_minimum_size(QSizeF(70, 0));
    connect(_on, &Button::pressed, this, [this] {
        // The choice is kept by NoteSender, not here; _show_send_switch() reads it back, so the
        // buttons show what is really in force.
        NoteSender::switch_sending(true);
        _show_send_switch();
    });
    connect(_off, &Button::pressed, this, [this] {
        NoteSender::switch_sending(false);
        _show_send_switch();
    });
    _send_line = label("", 12, "SendLine");
    _send_line->set_opacity(0.7);
    _problem = label("", 14, "NotSaved");
    _problem->set_color(look.not_ready_color);
    _problem->hide();

    _folder = button("Open log folder", look.second_button_color, "OpenFolder");
    _point = button("Point at a spot", look.second_button_color, "PointButton");
    _point->setToolTip("F9");
    _cancel = button("Cancel", look.second_button_color, "Cancel");
    _save = button("Save note", look.ready_color, "Save");
    connect(_folder, &Button::pressed, this, [] { PlaytestLog::open_folder(); });
    connect(_point, &Button::pressed, this, [this] { point(); });
    connect(_cancel, &Button::pressed, this, [this] { close(); });
    connect(_save, &Button::pressed, this, [this] { save(); });

    for (TextLabel* l : {_hint, _send_line, _problem}) l->set_wrap(true);
    // A rebuild keeps the kind already chosen. If _kind is not in KINDS, the search ends at
    // KINDS.size() and the remainder turns that into 0, the first kind.
    _choose_kind(int(std::find(KINDS.begin(), KINDS.end(), _kind) - KINDS.begin()) % int(KINDS.size()));
    _show_send_switch();
    connect(_box, &Control::resized, this, [this] { _lay_out_box(); });
    _box->hide();
}

// Works downwards with y as the top of the next row, and a hidden row adds nothing. The final y is
// the panel's height, so the panel can be centred only at the end.
void PlaytestNotes::_lay_out_box() {
    if (!_panel) return;
    QMarginsF m = _panel->panel().content_margins();
    double gap = ITEM_GAP;
    auto width_of = [](Control* c) {
        auto* b = dynamic_cast<StyledButton*>(c);
        QSizeF need = b ? b->combined_minimum_size() : c->least_size();
        return std::max(need.width(), c->least_size().width());
    };
    auto height_of = [](Control* c) {
        auto* b = dynamic_cast<StyledButton*>(c);
        QSizeF need = b ? b->combined_minimum_size() : c->least_size();
        return std::max(need.height(), c->least_size().height());
    };
    // The width: the least one, or what the widest row of buttons needs.
    double buttons = width_of(_folder) + width_of(_point) + width_of(_cancel) + width_of(_save) + 3 * gap + 24;
    double kinds = width_of(_kinds[0]) + width_of(_kinds[1]) + width_of(_kinds[2]) + 2 * gap;
    double inner = std::max({LEAST_WIDTH - m.left() - m.right(), buttons, kinds});

    double y = m.top();
    const double x = m.left();
    auto place = [&](Control* c, double left, double top, double w, double h) {
        c->set_position(QPointF(left, top));
        c->set_size(QSizeF(w, h));
    };
    QSizeF title = _title->text_size();
    place(_title, x, y, inner, title.height());
    y += title.height() + ROW_GAP;

    double kx = x, kh = 0;
    for (StyledButton* k : _kinds) {
        place(k, kx, y, width_of(k), height_of(k));
        kx += width_of(k) + gap;
        kh = std::max(kh, height_of(k));
    }
    y += kh + ROW_GAP;

    place(_text, x, y, inner, 140);
    y += 140 + ROW_GAP;

    auto wrapped = [&](TextLabel* l, double least_lines) {
        // The width has to be set before the height is read, since the text wraps to it; the
        // height of 1 is a placeholder until place() sets the real one.
        l->set_size(QSizeF(inner, 1));
        double h = l->text_size().height();
        double line = QFontMetricsF(l->label_font()).lineSpacing();
        h = std::max(h, least_lines * line);
        place(l, x, y, inner, h);
        y += h + ROW_GAP;
    };
    wrapped(_hint, 1);

    // isVisibleTo() asks whether the row would show if the panel did. The layout also runs while
    // the box is hidden, when isVisible() would be false for each row.
    if (_switch_row->isVisibleTo(_panel)) {
        double rh = std::max({height_of(_on), height_of(_off), _switch_label->text_size().height()});
        double offw = width_of(_off), onw = width_of(_on);
        place(_switch_row, x, y, inner, rh);
        // Measured from the right edge, inside the row. With inner 500 and both buttons 70 wide,
        // Off starts at 430, On at 352, and the label gets the first 344.
        place(_off, inner - offw, 0, offw, rh);
        place(_on, inner - offw - gap - onw, 0, onw, rh);
        place(_switch_label, 0, 0, std::max(0.0, inner - offw - onw - 2 * gap), rh);
        y += rh + ROW_GAP;
        // Three lines are reserved whatever the text, so the panel doesn't change height between
        // SENT_LINE and KEPT_LINE as long as both fit in three.
        wrapped(_send_line, 3);
    }
    if (_problem->isVisibleTo(_panel)) wrapped(_problem, 1);

    double bh = std::max({height_of(_folder), height_of(_point), height_of(_cancel), height_of(_save)});
    place(_folder, x, y, width_of(_folder), bh);
    place(_point, x + width_of(_folder) + gap, y, width_of(_point), bh);
    place(_save, x + inner - width_of(_save), y, width_of(_save), bh);
    place(_cancel, x + inner - width_of(_save) - gap - width_of(_cancel), y, width_of(_cancel), bh);
    y += bh + m.bottom();

    QSizeF panel(inner + m.left() + m.right(), y);
    QSizeF screen = _box->size();
    _panel->set_size(panel);
    // Rounded to whole units so that edges and text don't fall between pixels: a panel 501 high on
    // a screen of 1080 goes to 290, not 289.5.
    _panel->set_position(QPointF(std::round((screen.width() - panel.width()) / 2),
                                 std::round((screen.height() - panel.height()) / 2)));
}

// index must lie within KINDS, as it is used unchecked. It also needs _text and the kind buttons,
// so _build_box() calls it after making them.
void PlaytestNotes::_choose_kind(int index) {
    _kind = KINDS[size_t(index)];
    // A press on a button takes the focus away: the player goes on typing.
    if (is_open()) _text->grab_focus();
    for (size_t i = 0; i < _kinds.size(); ++i) {
        bool on = int(i) == index;
        _kinds[i]->set_opacity(on ? 1.0 : 0.5);
        _kinds[i]->set_shown_state(on ? std::optional(StyledButton::State::PRESSED) : std::nullopt);
    }
}

void PlaytestNotes::_show_send_switch() {
    bool shown = NoteSender::can_send();
    _switch_row->setVisible(shown);
    _send_line->setVisible(shown);
    bool on = NoteSender::is_switched_on();
    _on->set_opacity(on ? 1.0 : 0.5);
    _off->set_opacity(on ? 0.5 : 1.0);
    _on->set_shown_state(on ? std::optional(StyledButton::State::PRESSED) : std::nullopt);
    _off->set_shown_state(on ? std::nullopt : std::optional(StyledButton::State::PRESSED));
    _send_line->set_text(on ? SENT_LINE : KEPT_LINE);
    // The rows just shown or hidden change the panel's height, so the layout follows at once.
    _lay_out_box();
    if (is_open()) _text->grab_focus();
}

// ---- States ----

bool PlaytestNotes::is_open() const { return _box && _box->isVisible(); }

bool PlaytestNotes::is_pointing() const { return _grid && _grid->isVisible(); }

Button* PlaytestNotes::tab() const { return _tab; }

// Gives a null image when there is no tree, no window or a hidden window; the note then goes on
// without a picture.
QImage PlaytestNotes::_screen_picture() const {
    GameWindow* w = tree() ? tree()->window() : nullptr;
    if (!w || !w->isVisible()) return {};
    return w->capture();
}

void PlaytestNotes::open() {
    if (is_open() || !tree()) return;
    _text->set_text("");
    _choose_kind(0);
    // The picture is an argument, so it is taken before _open_with() shows the box, and the box is
    // not in it.
    _open_with(_screen_picture(), "", std::nullopt);
}

// Leaves the text and the kind alone, because a note set aside for pointing must come back as it
// was; open() and point() clear them where a new note begins. The hold taken here is released in
// _hide_box().
void PlaytestNotes::_open_with(const QImage& picture, const std::string& spot_line, std::optional<QPointF> spot) {
    _picture = picture;
    _spot_line = spot_line;
    std::string cell = spot ? NoteSpot::cell_name(*spot) : "";
    _title->set_text(spot ? std::string(TITLE) + " \u00b7 " + cell : TITLE);
    PlaytestLog::write("notes", spot ? "Note box opened at " + cell : "Note box opened");
    _hold.take();
    _problem->hide();
    _show_send_switch();
    _box->show();
    _box->raise_to_top();
    _text->grab_focus();
}

// The common end of close(), save() and point(). The picture is dropped, but the text stays in
// _text, since point() brings the same note back later.
void PlaytestNotes::_hide_box() {
    _box->hide();
    _picture = QImage();
    _hold.release();
    if (_text->has_focus()) _text->editor()->clearFocus();
    if (_skin_waiting) {
        _skin_waiting = false;
        // _build() makes a new, empty TextEdit, so the text is carried across for a note that is
        // only set aside. The kind needs no such care, as it lives in _kind.
        std::string text = _text->text();
        _build();
        _text->set_text(text);
    }
}

void PlaytestNotes::close() {
    if (!is_open()) return;
    PlaytestLog::write("notes", "Note box closed without saving");
    _hide_box();
}

void PlaytestNotes::point() {
    if (!tree()) return;
    // From an open box the note is kept and continues after the click; from the game a new one
    // starts, empty and of the first kind.
    if (is_open()) {
        PlaytestLog::write("notes", "Note box set aside to point at a spot");
        _hide_box();
    } else {
        _text->set_text("");
        _choose_kind(0);
    }
    _tab->hide();
    _grid->show();
    _grid->raise_to_top();
}

void PlaytestNotes::stop_pointing() {
    _grid->hide();
    _tab->show();
}

void PlaytestNotes::pick_spot(QPointF at) {
    if (!tree()) return;
    QPointer<Control> hit = tree()->control_at(at);
    // A hit on one of our own controls, such as the grid, says nothing about the game, so it
    // counts as no control.
    if (hit && isAncestorOf(hit)) hit = nullptr;
    // The words are made now and not in the callback, because the control under the pointer may be
    // gone a frame later.
    std::string line = NoteSpot::describe(at, tree()->visible_area(), hit.data());
    stop_pointing();
    // The picture is taken once the grid is off the screen.
    after_frames(1, [this, at, line] {
        QImage picture = NoteSpot::marked(_screen_picture(), at, tree()->visible_area());
        _open_with(picture, line, at);
    });
}

void PlaytestNotes::save() {
    if (!is_open()) return;
    std::string text = text::trim(_text->text());
    if (text.empty()) {
        _text->grab_focus();
        return;
    }
    // The rules are optional: without a source, or when it returns null, the note is saved without
    // them. The pointer is used by both note() and queue() below, so the ruleset must outlive this
    // call.
    const Ruleset* rules = rules_source ? rules_source() : nullptr;
    PlaytestLog::RulesWriter writer;
    if (rules)
        writer = [rules](const std::string& stem_path) -> std::string {
            std::string path = stem_path + RulesetResource::EXTENSION;
            // Here a non-empty result means that saving failed; the "" returned then tells the log
            // the same, as RulesWriter requires.
            if (!RulesetResource::save(*rules, path).empty()) return "";
            return std::filesystem::path(path).filename().string();
        };
    std::string stem = PlaytestLog::note(_kind, text, _picture, writer);
    if (!_spot_line.empty()) PlaytestLog::write("\u2605 SPOT", _spot_line);
    // The arguments are read after the note and its spot line were written, so the log lines sent
    // along can include both. The stem may be "" here, and the queue can still keep the note.
    std::string id =
        NoteSender::queue(_kind, text, _picture, rules, PlaytestLog::tail(NoteSender::LOG_LINES), stem);
    if (stem.empty() && id.empty()) {
        // Nowhere kept it: the box stays open with the text, and says so.
        _problem->set_text(NOT_SAVED);
        _problem->show();
        _lay_out_box();
        _text->grab_focus();
        return;
    }
    // Must come before the tab's message: closing may rebuild the tab for a waiting skin, and a
    // message set earlier would be lost with the old one.
    _hide_box();
    if (id.empty()) {
        _tab_message(SAVED, false);
    } else if (!_sender) {
        _tab_message(WILL_SEND_LATER, false);
    } else {
        // Set before send_next(), as is the tab's message, so that an outcome reported during that
        // call is recognised and its text is not overwritten by SENDING.
        _waiting_for = id;
        _tab_message(SENDING, true);
        _sender->send_next();
    }
}

void PlaytestNotes::_on_finished(const std::string& id, const std::string& outcome) {
    // The tab speaks for the last queued note alone, so outcomes of other notes are passed over.
    if (id.empty() || id != _waiting_for) return;
    if (outcome == NoteSender::SENT)
        _tab_message(SENT, false);
    else if (outcome == NoteSender::LATER)
        _tab_message(WILL_SEND_LATER, false);
    else
        _tab_message(SAVED, false);
    // After LATER the id is kept, so a later outcome for the same note can still reach the tab.
    if (outcome != NoteSender::LATER) _waiting_for.clear();
}

void PlaytestNotes::_tab_message(const std::string& text, bool lasts) {
    // Each message takes a new number, and a timer restores TAB_TEXT only if its own is still the
    // latest. If message 2 arrives while the timer of message 1 runs, that timer finds 1 against 2
    // and does nothing.
    int number = ++_messages;
    _tab->set_text(text);
    _tab->set_size(_tab->text_room());
    // A lasting message gets no timer and stays until another replaces it.
    if (lasts || !tree()) return;
    tree()->after(
        MESSAGE_SECONDS, this,
        [this, number] {
            if (number != _messages || !_tab) return;
            _tab->set_text(TAB_TEXT);
            _tab->set_size(_tab->text_room());
        },
        TimerPause::RUNS_ALWAYS);
}

// ---- Clicks and keys ----

std::string PlaytestNotes::click_words(const Button* button) {
    // A face-down card is not named by its card but treated as a plain button, by its text, tip or
    // name.
    if (auto* card = dynamic_cast<const CardView*>(button); card && card->card() && card->is_face_up())
        return "card " + card->card()->text();
    std::string text = one_line(button->text());
    if (!text.empty()) return "\"" + text + "\"";
    std::string tip = button->toolTip().toStdString();
    // Takes the first line of the tip: "End turn\nSpace" gives "End turn". Without a line break
    // find() returns npos, and substr() then keeps the whole tip.
    tip = text::trim(tip.substr(0, tip.find('\n')));
    if (!tip.empty()) return "\"" + tip + "\"";
    return button->name();
}

void PlaytestNotes::_watch(Control* control) {
    auto* button = dynamic_cast<Button*>(control);
    // Controls pass here again when the node re-enters the tree. The mark keeps it to one
    // connection per button, as a second would log each click twice.
    if (!button || button->has_meta(WATCHED)) return;
    button->set_meta(WATCHED, true);
    QPointer<Button> watched = button;
    // Logged when the button goes down, so the click stands in the log before whatever its release
    // sets off.
    connect(button, &Button::button_down, this, [this, watched] {
        if (!watched || isAncestorOf(watched)) return;
        PlaytestLog::write("click", click_words(watched));
    });
}

// viewportTransform() leads from the scene to the viewport, so its inverse leads back: at a scale
// of 2 without scrolling, (200, 100) becomes (100, 50). A window that is no QGraphicsView leaves
// the point unchanged.
QPointF PlaytestNotes::_to_layout(QPointF p) const {
    auto* view = qobject_cast<QGraphicsView*>(_window.data());
    return view ? view->viewportTransform().inverted().map(p) : p;
}

// Returning true keeps the key from the controls. Repeats are ignored, since holding F9 would
// otherwise switch the grid on and off.
bool PlaytestNotes::_key(QKeyEvent* key) {
    if (key->type() != QEvent::KeyPress || key->isAutoRepeat()) return false;
    int k = key->key();
    if (is_pointing()) {
        if (k == Qt::Key_Escape || k == Qt::Key_F9) {
            stop_pointing();
            return true;
        }
        // While pointing, other keys go on to the game, and F8 opens nothing.
        return false;
    }
    if (k == Qt::Key_F9 && !is_open()) {
        point();
        return true;
    }
    if (k == Qt::Key_F8 && !is_open()) {
        open();
        return true;
    }
    if (k == Qt::Key_Escape && is_open()) {
        close();
        return true;
    }
    // Qt reports the keypad's key as Key_Enter and the main one as Key_Return. Ctrl is required,
    // so a plain Return still reaches the text.
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && (key->modifiers() & Qt::ControlModifier) && is_open()) {
        save();
        return true;
    }
    return false;
}

bool PlaytestNotes::eventFilter(QObject* watched, QEvent* event) {
    if (!is_inside_tree() || watched != _viewport) return false;
    switch (event->type()) {
        case QEvent::MouseMove:
            if (is_pointing()) _grid->follow_pointer(_to_layout(static_cast<QMouseEvent*>(event)->position()));
            return false;
        case QEvent::MouseButtonPress:
        // Qt sends a double click in place of the second press, so both count as a press here.
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton || !is_pointing()) return false;
            // pick_spot() hides the grid, so is_pointing() is already false when the button comes
            // up. This flag remembers that the matching release must be swallowed too, or the
            // scene would get a release without its press.
            _swallow_release = true;
            pick_spot(_to_layout(mouse->position()));
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton || !_swallow_release) return false;
            _swallow_release = false;
            return true;
        }
        default:
            return false;
    }
}

}  // namespace velloran
