/*
 * Runs one modal panel in two guises: a reader of share links and game files, and a plain message
 * with one button. Text in the field is read by _field_changed on each change, while a chosen file
 * comes in through take_file. Both lead to _judge, which keeps the rules it read, sets the state
 * and lays out the buttons that fit it. Those buttons call _add, which saves the game, closes the
 * box and emits added. A non-empty _from_file marks the file route and silences the field until
 * open_paste clears it.
 */
#include "screens/my_games/link_box.h"

#include <QPointer>

#include <cmath>

#include "base/play_only.h"
#include "base/report.h"
#include "engine/ruleset.h"
#include "engine/text_util.h"
#include "kit/look/colour.h"
#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/cafe/game_export.h"
#include "kit/services/tap_tip.h"
#include "kit/services/touch.h"
#include "kit/text/touch_words.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "platform/page_bridge.h"
#include "platform/system.h"
#include "platform/text_edit.h"
#include "records/game_upgrades.h"
#include "records/share_link.h"
#include "screens/shell/shell_parts.h"

namespace velloran {

namespace {

// Turns a text into a quoted literal for a script: quotation marks, backslashes and line breaks
// come out escaped, so they can't end the argument early. The text must be valid UTF-8, since dump
// throws on anything else.
std::string json_string(const std::string& text) { return nlohmann::json(text).dump(); }

}  // namespace

// A function expression in brackets, which copy_text calls by adding the quoted text in a second
// pair. The copy command takes the page's selection, so the text is selected in an unseen textarea
// that is removed again afterwards. Selecting takes the focus from the canvas, which gets it back
// so that keys reach the program.
const char* const LinkBox::COPY_SCRIPT = R"js((function (text) {
  var area = document.createElement("textarea");
  area.value = text;
  area.style.position = "fixed";
  area.style.top = "0";
  area.style.left = "0";
  area.style.opacity = "0";
  document.body.appendChild(area);
  area.select();
  var ok = false;
  try { ok = document.execCommand("copy"); } catch (e) { ok = false; }
  document.body.removeChild(area);
  var canvas = document.querySelector("canvas");
  if (canvas) canvas.focus();
  return ok ? "copied" : "refused";
}))js";

// While vlPasteKey.on is true, the guard stops Ctrl+V and Cmd+V in the capture phase, before
// handlers further in see them. It doesn't prevent the key's default, so the browser still raises
// its paste event; that event's default is prevented, and the text arrives through the listener
// _build adds. The check at the top keeps a second run from adding the guards twice.
const char* const LinkBox::PASTE_KEY_SCRIPT = R"js(
if (typeof window.vlPasteKey !== "object" || window.vlPasteKey === null) {
  window.vlPasteKey = { on: false };
  var guard = function (e) {
    if (!window.vlPasteKey.on) return;
    if ((e.ctrlKey || e.metaKey) && !e.altKey && (e.code === "KeyV" || e.key === "v" || e.key === "V"))
      e.stopImmediatePropagation();
  };
  window.addEventListener("keydown", guard, true);
  window.addEventListener("keyup", guard, true);
  window.addEventListener("paste", function (e) { if (window.vlPasteKey.on) e.preventDefault(); }, true);
}
)js";

// ---- The clipboard ----

bool LinkBox::copy_text(const std::string& text) {
    if (copy_refused) return false;
    if (PlayOnly::in_a_browser())
        return PageBridge::current().evaluate(std::string(COPY_SCRIPT) + "(" + json_string(text) + ")") == "copied";
    // Without a system clipboard nothing reaches another program: that is a
    // failed copy, whatever the program keeps for itself.
    return set_clipboard_text(text);
}

// The advice comes without a closing full stop, because words may follow it: "Try Copy link again"
// ends in a full stop on the desktop and goes on with ", or try another browser." in the browser.
std::string LinkBox::not_copied(const std::string& again) {
    if (PlayOnly::in_a_browser())
        return "Your browser didn't allow it, so nothing was copied. " + again + ", or try another browser.";
    return "Nothing was copied. " + again + ".";
}

std::string LinkBox::clipboard() { return has_clipboard() ? clipboard_text() : spare_clipboard; }

// In "see vl12.ab" the v is at 4, the digits are at 6 and 7, and the dot at 8 makes it true.
// "vl.ab" has no digit and "vl12" no dot, so both are false. This is a loose test of what is worth
// offering; ShareLink::decode does the real reading.
bool LinkBox::looks_like_link(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text.compare(i, 2, "vl") != 0) continue;
        size_t j = i + 2;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
        if (j > i + 2 && j < text.size() && text[j] == '.') return true;
    }
    return false;
}

// ---- Building ----

LinkBox::LinkBox() {
    set_name("LinkBox");
    setVisible(false);
    set_pointer_filter(PointerFilter::STOP);
    set_covers(true);  // over the shelf on purpose, while it asks
}

LinkBox::~LinkBox() = default;

void LinkBox::set_skin(std::shared_ptr<const TableSkin> skin) {
    skin = shell::or_default(std::move(skin));
    if (_built && skin == _skin) return;
    // Holds the old look alive until _dress has finished with it, since _dress gets it as a raw
    // pointer and _skin may have been its last owner.
    std::shared_ptr<const TableSkin> old = _skin;
    _skin = std::move(skin);
    if (!_built) return;
    _dress(old.get());
}

void LinkBox::_dress(const TableSkin* old) {
    const TableSkin& look = *_skin;
    _panel->set_panel(look.menu_style(look.table_color));
    QFont title = look.font.is_none() ? QFont() : look.font.at(TITLE_SIZE);
    title.setPixelSize(TITLE_SIZE);
    _title->set_font(title);
    // The status colour depends on what was last judged and is kept nowhere but in the label, so
    // it is translated from the old look to the new one. _build passes null because there is no
    // old look yet.
    if (old && old != &look) {
        for (TextLabel* label : {_title, _about, _status}) label->set_color(old->same_part(label->color(), look));
    }
    _dress_line(_about, LINE_SIZE);
    _dress_line(_status, LINE_SIZE);
    QFont field = QFont();
    field.setPixelSize(FIELD_SIZE);
    _field->set_font(look.text_font.is_none() ? field : look.text_font.at(FIELD_SIZE));
    _field->set_colors(look.panel_text_color, at_alpha(look.panel_text_color, 0.45), QColor(0, 0, 0, 70),
                       at_alpha(look.panel_text_color, 0.35));
    look.redress_buttons(_buttons);
    if (isVisible()) _centre_later();
}

void LinkBox::_dress_line(TextLabel* label, int size) {
    QFont f;
    f.setPixelSize(size);
    label->set_font(f);
    _skin->dress_text(label);
}

void LinkBox::_ready() {
    if (!_skin) _skin = TableSkin::made_in_code();
    set_full_rect(true);
    _build();
}

void LinkBox::_build() {
    const TableSkin& look = *_skin;
    _dim = new ColorBox(QColor(0, 0, 0));
    _dim->set_name("Dim");
    _dim->set_opacity(DIM);
    _dim->set_pointer_filter(PointerFilter::IGNORE);
    add_child(_dim);
    _dim->set_full_rect(true);

    _panel = new StyledPanel();
    _panel->set_name("Panel");
    _panel->set_panel(look.menu_style(look.table_color));
    add_child(_panel);
    _column = new BoxContainer(true);
    _column->set_name("Column");
    _column->set_separation(ROWS_APART);
    _panel->add_child(_column);

    auto label = [&](const std::string& name, int size, const QColor& color) {
        auto* t = new TextLabel();
        t->set_name(name);
        t->set_wrap(true);
        t->set_least_size(QSizeF(WIDTH, 0));
        t->set_color(color);
        _column->add_child(t);
        return t;
    };
    _title = label("Title", TITLE_SIZE, look.table_color);
    QFont title = look.font.is_none() ? QFont() : look.font.at(TITLE_SIZE);
    title.setPixelSize(TITLE_SIZE);
    _title->set_font(title);
    _about = label("About", LINE_SIZE, look.panel_text_color);
    _dress_line(_about, LINE_SIZE);

    // Every change of the text, typed or set, is read again.
    _field = new TextEdit();
    _field->set_name("Link");
    _field->set_least_size(QSizeF(WIDTH, FIELD_HEIGHT));
    _field->set_placeholder(PLACEHOLDER);
    _column->add_child(_field);
    connect(_field, &TextEdit::text_changed, this, [this] { _field_changed(); });

    _status = label("Status", LINE_SIZE, look.panel_text_color);
    _dress_line(_status, LINE_SIZE);

    _buttons = new BoxContainer(false);
    _buttons->set_name("Buttons");
    _buttons->set_separation(BUTTONS_APART);
    _buttons->set_alignment(BoxContainer::Align::END);
    _column->add_child(_buttons);
    connect(_buttons, &Container::sorted, this, [this] {
        if (isVisible()) _centre();
    });
    _built = true;
    _dress(nullptr);
    // Matches the starting state EMPTY: Add is shown but disabled.
    _closing_row(false);

    if (PlayOnly::in_a_browser()) {
        PageBridge& page = PageBridge::current();
        page.evaluate(PASTE_KEY_SCRIPT);
        QPointer<LinkBox> self = this;
        page.expose(PASTE_ANSWER, [self](const std::vector<std::string>& args) {
            if (self && !args.empty()) self->paste_from_browser(args[0]);
        });
        // The listener is kept on window under a name because _exit_tree needs the same function
        // object to remove it. A paste without plain text is passed over.
        page.evaluate(std::string("window.vlLinkBoxListener = function (e) { var t = e.clipboardData && "
                                  "e.clipboardData.getData(\"text/plain\"); if (t) window.") +
                      PASTE_ANSWER + "(t); };\nwindow.addEventListener(\"paste\", window.vlLinkBoxListener);");
        // Must be true before _update_paste_key runs below, which does nothing without it.
        // PASTE_KEY_SCRIPT has by now made the vlPasteKey object that the call writes to.
        _listening = true;
    }
    _update_paste_key();
}

void LinkBox::_exit_tree() {
    // The key guards stay in the page but do nothing while on is false, so Ctrl+V goes its usual
    // way once the box has left.
    if (_listening) {
        PageBridge::current().evaluate(
            "window.removeEventListener(\"paste\", window.vlLinkBoxListener);\nwindow.vlPasteKey.on = false;");
        _listening = false;
    }
}

QVariant LinkBox::itemChange(GraphicsItemChange change, const QVariant& value) {
    QVariant out = Control::itemChange(change, value);
    // Covers the box being shown or hidden, also along with its parent. Hiding just the field
    // causes no such change here, so open_paste, show_message and take_file call _update_paste_key
    // themselves.
    if (change == ItemVisibleHasChanged && _built) _update_paste_key();
    return out;
}

bool LinkBox::wants_paste_key() const { return is_visible_in_tree() && _field && _field->isVisibleTo(this); }

void LinkBox::_update_paste_key() {
    if (!_listening) return;
    PageBridge::current().evaluate(std::string("window.vlPasteKey.on = ") + (wants_paste_key() ? "true" : "false") +
                                   ";");
}

// ---- Opening ----

void LinkBox::open_paste(const std::string& text) {
    std::string start = text;
    // In the browser the player's own paste brings the text in, so the clipboard is read elsewhere
    // only. Words that don't look like a link are left out rather than judged as a broken one.
    if (start.empty() && !PlayOnly::in_a_browser()) {
        std::string board = clipboard();
        if (looks_like_link(board)) start = text::trim(board);
    }
    _title->set_text("Import game");
    // Cleared before the field is set: _field_changed returns at once while a file name is held,
    // and the new text would go unread.
    _from_file.clear();
    std::string or_file = GameExport::works_here ? ", or choose a file" : "";
    _about->set_text(Touch::by_touch() ? "Tap the box, then paste a Velloran link from your keyboard" + or_file + "."
                                       : "Paste a Velloran link (Ctrl+V)" + or_file + ".");
    _field->setVisible(true);
    _status->setVisible(true);
    _field->set_context_menu(!PlayOnly::in_a_browser());
    _field->set_text(start);
    _show();
    _update_paste_key();
    _field->grab_focus();
}

void LinkBox::show_message(const std::string& heading, const std::string& text) {
    _title->set_text(heading);
    _about->set_text(text);
    _field->setVisible(false);
    _status->setVisible(false);
    _set_buttons({{"OK", "OK", _skin->main_button_color, [this] { close(); }}});
    _show();
    _update_paste_key();
}

void LinkBox::close() {
    // Closing gives up the focus, then hides the box. What was read stays until the next reading,
    // so a listener of added can still ask for earned().
    _field->give_up_focus();
    setVisible(false);
}

void LinkBox::_show() {
    setVisible(true);
    raise_to_top();
    _centre_later();
}

void LinkBox::_centre_later() {
    QPointer<LinkBox> self = this;
    after_frames(1, [self] {
        if (self) self->_centre();
    });
}

void LinkBox::_centre() {
    Container::sort_pending();
    _panel->set_size(_panel->least_size());
    QSizeF room = size(), s = _panel->size();
    // Whole pixels, rounded down: a panel 561 wide in a room of 1000 stands at floor(439 / 2) =
    // 219. A panel larger than the room starts at 0, which keeps its top left corner in view.
    _panel->set_position(QPointF(std::floor(std::max(0.0, room.width() - s.width()) / 2),
                                 std::floor(std::max(0.0, room.height() - s.height()) / 2)));
}

bool LinkBox::paste_from_browser(const std::string& text) {
    std::string pasted = text::trim(text);
    if (!is_visible_in_tree() || !_field->isVisibleTo(this) || pasted.empty()) return false;
    _field->set_text(pasted);
    _field->grab_focus();
    return true;
}

// ---- Reading ----

void LinkBox::_field_changed() {
    if (!_from_file.empty()) return;
    _rules.reset();
    _found = {};
    std::string text = text::trim(_field->text());
    // Blank text isn't handed to the decoder: the box goes back to EMPTY without a complaint.
    // _judge shows the status line again.
    if (text.empty()) {
        _state = State::EMPTY;
        _status_line("", at_alpha(_skin->panel_text_color, 0.6));
        _status->setVisible(false);
        _closing_row(false);
        return;
    }
    _judge(ShareLink::decode(text));
}

void LinkBox::choose_file() {
    QPointer<LinkBox> self = this;
    GameExport::pick(this, [self](const std::string& name, const std::string& text, const std::string& problem) {
        if (self) self->take_file(name, text, problem);
    });
}

void LinkBox::take_file(const std::string& file_name, const std::string& text, const std::string& unread) {
    // The "?" stands in for a missing name, since an empty _from_file means a link: the field
    // would be read again and added would report "link".
    _from_file = file_name.empty() ? "?" : file_name;
    _field->setVisible(false);
    _update_paste_key();
    _about->set_text("From the file " + file_name + ".");
    _status->setVisible(true);
    if (!unread.empty()) {
        _rules.reset();
        _found = {};
        _state = State::BROKEN;
        _status_line(std::string("✕ ") + (unread == GameExport::BIG ? "This file is too big to be a game."
                                                                     : "Velloran couldn't read that file."),
                     _skin->not_ready_color);
        _closing_row(false);
        return;
    }
    _judge(GameFile::from_text(text));
}

void LinkBox::_judge(const GameFile::Read& read) {
    // Cleared first, so a failed reading leaves no earlier rules that _add could save.
    _rules.reset();
    _found = {};
    _status->setVisible(true);
    const TableSkin& look = *_skin;
    if (!read.rules) {
        _state = State::BROKEN;
        _status_line("✕ " + text::join(read.errors, " "), look.not_ready_color);
        _closing_row(false);
        // Here the row just laid out is replaced by one with Update in second place. Add is given
        // no action, which makes _set_buttons disable it.
        if (read.too_new && GameUpgrades::can_update()) {
            std::vector<Spec> specs;
            // Cancel, Update, then the rest of the closing row.
            specs.push_back({"Cancel", "Cancel", look.second_button_color, [this] { close(); }});
            specs.push_back({"Update", "Update", look.main_button_color, [] { GameUpgrades::open_update_page(); }});
            if (GameExport::works_here)
                specs.push_back({"Choose a file", "ChooseFile", look.second_button_color, [this] { choose_file(); }});
            specs.push_back({"Add to My Games", "Add", look.main_button_color, nullptr});
            _set_buttons(specs);
        }
        return;
    }
    _rules = read.rules;
    _read_name = _rules->game_name;
    // Asked before the name: a game already in the library could be found by its name too, and
    // would then be announced as having different rules.
    if (GameLibrary::GameRecord same = GameLibrary::same_as(*_rules); !same.empty()) {
        _state = State::SAME_GAME;
        _found = same;
        _status_line("You already have this game: " + _read_name + ".", look.table_color);
        _closing_row(false);
        return;
    }
    GameLibrary::GameRecord named = GameLibrary::named(_read_name);
    if (named.empty()) {
        _state = State::NEW;
        _status_line("✓ " + _read_name + "  ·  " + text::counted(int(_rules->all_blocks().size()), "rule") +
                         ". Ready to add.",
                     look.ready_color);
        _closing_row(true);
        return;
    }
    _state = State::SAME_NAME;
    _found = named;
    _free_name = GameLibrary::free_name(_read_name);
    _status_line("You already have a game called " + _read_name + ", with different rules.", look.table_color);
    // Replace mine has neither colour nor action here, because _set_buttons knows it by its name
    // and gives it a colour and the two-click step.
    _set_buttons({{"Cancel", "Cancel", look.second_button_color, [this] { close(); }},
                  {"Keep both", "KeepBoth", look.main_button_color, [this] { _add(_free_name, false); }},
                  {"Replace mine", "Replace", QColor(), nullptr}});
}

void LinkBox::_status_line(const std::string& text, const QColor& color) {
    _status->set_text(text);
    _status->set_color(color);
}

// ---- Buttons ----

void LinkBox::_closing_row(bool add_enabled) {
    const TableSkin& look = *_skin;
    std::vector<Spec> specs{{"Cancel", "Cancel", look.second_button_color, [this] { close(); }}};
    if (GameExport::works_here)
        specs.push_back({"Choose a file", "ChooseFile", look.second_button_color, [this] { choose_file(); }});
    specs.push_back({"Add to My Games", "Add", look.main_button_color,
                     add_enabled ? std::function<void()>([this] { _add(_read_name, false); }) : nullptr});
    _set_buttons(specs);
}

void LinkBox::_set_buttons(const std::vector<Spec>& specs) {
    // A new row disarms Replace, so a first click made for an earlier reading doesn't count
    // towards this one.
    _sure = false;
    // Goes over a copy, because remove_child changes the list. The old buttons are freed later,
    // since the press of one of them may have led here.
    for (Control* old : std::vector<Control*>(_buttons->children())) {
        _buttons->remove_child(old);
        old->queue_free();
    }
    const TableSkin& look = *_skin;
    for (const Spec& spec : specs) {
        bool replace = spec.name == "Replace";
        QColor color = replace ? darkened(look.not_ready_color, 0.25) : spec.color;
        StyledButton* b = shell::button(spec.caption, spec.name, look, color, BUTTON_SIZE);
        _buttons->add_child(b);
        if (replace) {
            b->setToolTip(QString::fromStdString("Overwrites your " + _read_name + ". Click twice to be sure."));
            b->set_meta(TapTip::NO_TIP, true);
            QPointer<StyledButton> keep(b);
            connect(b, &Button::pressed, this, [this, keep] {
                if (keep) _arm_replace(keep);
            });
        } else if (spec.action) {
            auto action = spec.action;
            connect(b, &Button::pressed, this, [action] { action(); });
        } else {
            b->set_disabled(true);
        }
    }
    if (isVisible()) _centre_later();
}

// The first click arms the button and the second saves over the found game. A failed save leaves
// the row as it is and still armed, so one more click tries again.
void LinkBox::_arm_replace(StyledButton* button) {
    if (_sure) {
        _add(_read_name, true);
        return;
    }
    _sure = true;
    button->set_text(TouchWords::say("Sure? Click again"));
    _skin->dress_button(button, SURE_COLOR);
    button->set_font_size(BUTTON_SIZE);
    _centre_later();
}

StyledButton* LinkBox::button(const std::string& name) const {
    if (!_buttons) return nullptr;
    for (Control* c : _buttons->children())
        if (c->name() == name && !c->is_queued_for_deletion()) return static_cast<StyledButton*>(c);
    return nullptr;
}

std::vector<std::string> LinkBox::button_names() const {
    std::vector<std::string> out;
    if (_buttons)
        for (Control* c : _buttons->children())
            if (!c->is_queued_for_deletion()) out.push_back(c->name());
    return out;
}

// ---- Adding ----

void LinkBox::_add(const std::string& name, bool replace) {
    if (!_rules) return;
    _rules->game_name = name;
    std::string why;
    // A replacement goes to the path of the record found by name; otherwise the path passed is
    // empty. An empty result means failure: the reason goes to the report, and the player sees a
    // shorter sentence.
    std::string path = GameLibrary::save(*_rules, replace ? _found.path : "", &why);
    if (path.empty()) {
        // The game keeps the name it came with: a later "Replace mine" or
        // another try must not save under the free name of a failed one.
        _rules->game_name = _read_name;
        report_warning("Couldn't save the imported game " + name + ": " + why);
        _status_line(COULDNT_SAVE, _skin->not_ready_color);
        return;
    }
    // Comes after the save, so a failed import earns nothing, and before the signal, whose
    // listener reads earned().
    _earned = Collection::earn_imported(*_rules);
    bool from_file = !_from_file.empty();
    close();
    emit added(path, name, replace, from_file ? "file" : "link");
}

}  // namespace velloran
