/*
 * Builds one reusable modal box and refills its entries at each opening. _ready() picks a look and
 * calls _build(), which makes the panel, title, note and an empty button column; until then open()
 * does nothing. open() stores the choices, makes one button for each and shows the box through
 * _hold. A press goes by index to _pressed(), which closes the menu and then runs the choice's
 * action. _buttons, _choices and _confirming run in parallel, so an index into one must fit the
 * others.
 */
#include "screens/shell/game_menu.h"

#include <QGraphicsScene>
#include <QKeyEvent>

#include <algorithm>

#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/services/motion.h"
#include "kit/notes/playtest_log.h"
#include "kit/services/sound.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "screens/shell/escape_order.h"
#include "screens/shell/shell_parts.h"

namespace velloran {

GameMenu::GameMenu() {
    set_name("GameMenu");
    set_full_rect(true);
    set_pointer_filter(PointerFilter::IGNORE);
    set_takes_unhandled_keys(true);
    set_key_rank(EscapeOrder::GAME_MENU);
    set_process_mode(ProcessMode::ALWAYS);
    connect(this, &Control::resized, this, [this] {
        _fit_title();
        _lay_out();
    });
}

// The skin is set before the menu joins the tree, because _ready() falls back on
// TableSkin::made_in_code() when it finds none.
GameMenu* GameMenu::make_in(SceneTree* tree, std::shared_ptr<const TableSkin> skin) {
    auto* menu = new GameMenu();
    menu->_skin = std::move(skin);
    tree->layer(DEPTH)->add_child(menu);
    return menu;
}

void GameMenu::_ready() {
    _hold.set_tree(tree());
    if (!_skin) _skin = TableSkin::made_in_code();
    _build();
}

void GameMenu::set_skin(std::shared_ptr<const TableSkin> skin) {
    _skin = shell::or_default(std::move(skin));
    // Rebuilding deletes the box with its buttons, so it waits until nobody is looking at them;
    // open() makes the entries afresh anyway.
    if (_box && !is_open()) _build();
}

bool GameMenu::is_open() const { return _box && _box->isVisibleTo(const_cast<GameMenu*>(this)); }

void GameMenu::_build() {
    if (_box) {
        remove_child(_box);
        delete _box;
        _buttons.clear();
    }
    const TableSkin& look = *_skin;
    _box = shell::shaded_box(this, "MenuBox", SHADE, &_shade);

    _panel = new StyledPanel();
    _panel->set_name("Panel");
    _box->add_child(_panel);
    look.dress_panel(_panel, look.message_color);
    _panel->set_panel(look.menu_style(look.message_color));

    _column = new BoxContainer(true);
    _column->set_separation(12);
    _panel->add_child(_column);
    connect(_column, &Container::sorted, this, [this] { _lay_out(); });
    _title = shell::text("", "Title", look, 20, look.panel_text_color);
    _title->set_alignment(Qt::AlignCenter);
    _column->add_child(_title);
    _note = shell::text("", "Note", look, 16, look.panel_text_color);
    _note->set_alignment(Qt::AlignHCenter | Qt::AlignTop);
    _note->set_wrap(true);
    _column->add_child(_note);
    _note->setVisible(false);
    _entries = new BoxContainer(true);
    _entries->set_name("Buttons");
    _entries->set_separation(8);
    _column->add_child(_entries);

    _fit_title();
    _lay_out();
}

// Sets the column's least width, and with it the menu's. With side margins of 20 each, least is
// max(320 - 40, 280) = 280, and in a window 800 wide room is 800 - 48 - 40 = 712. A title 500 wide
// stays on one line, while one 900 wide wraps at 712. If room is no larger than least, the title
// is left unwrapped.
void GameMenu::_fit_title() {
    if (!_panel) return;
    // The title is the game's name, which may run to 200 letters: one too
    // wide for the window wraps within it, so the menu shows whole.
    QMarginsF m = _panel->panel().content_margins();
    double least = std::max(LEAST_WIDTH - m.left() - m.right(), NOTE_WIDTH);
    double room = size().width() - 2 * WINDOW_EDGE - m.left() - m.right();
    // Wrapping goes off first so that least_size() gives the width of the title on one line, not
    // of an earlier wrap.
    _title->set_wrap(false);
    bool wraps = room > least && _title->least_size().width() > room;
    _title->set_wrap(wraps);
    _column->set_least_size(QSizeF(wraps ? room : least, 0));
}

void GameMenu::_lay_out() {
    if (!_panel) return;
    _panel->set_size(_panel->least_size());
    shell::centre_in_parent(_panel);
}

QColor GameMenu::color_of(const MenuChoice& choice) const {
    bool main = choice.kind == MenuChoice::Kind::MAIN;
    if (_look) return main ? _look->main : _look->second;
    return main ? _skin->active_button_color : _skin->select_button_color;
}

void GameMenu::open(const std::string& title, std::vector<MenuChoice> choices, std::optional<MenuLook> look,
                    const std::string& note) {
    if (!_box || is_open()) return;
    const TableSkin& skin = *_skin;
    // Stored before any button is made, since color_of() reads _look for each entry. Without a
    // look, the skin's own colours serve.
    _look = std::move(look);
    _panel->set_panel(skin.menu_style(_look ? _look->edge : skin.message_color));
    PlaytestLog::write("screen", "Menu opened");

    _title->set_text(title);
    _fit_title();
    _note->set_text(note);
    _note->setVisible(!note.empty());

    for (StyledButton* b : _buttons) {
        _entries->remove_child(b);
        b->queue_free();
    }
    _buttons.clear();
    _choices = std::move(choices);
    // Each opening starts unconfirmed, so a first press left over from the last showing doesn't
    // count.
    _confirming.assign(_choices.size(), false);
    double tallest = 0;
    for (size_t i = 0; i < _choices.size(); ++i) {
        const MenuChoice& c = _choices[i];
        StyledButton* b = shell::button(c.text, "Entry" + std::to_string(i), skin, color_of(c));
        b->set_meta(CapitalLabel::CENTER_SYMBOL.toStdString(), true);
        skin.dress_button(b, color_of(c));
        b->set_disabled(c.is_greyed());
        _entries->add_child(b);
        connect(b, &Button::pressed, this, [this, i] { _pressed(i); });
        _buttons.push_back(b);
        tallest = std::max(tallest, b->least_size().height());
    }
    // A second pass, because the tallest height is known only once every button exists. Heights of
    // 36, 36 and 44 all become 44, and widths stay as they were.
    for (StyledButton* b : _buttons)
        b->set_custom_minimum_size(QSizeF(b->custom_minimum_size().width(), tallest));

    // A text field being typed in stops taking keys.
    if (QGraphicsScene* s = scene()) s->setFocusItem(nullptr);

    // Read before show_box() takes the hold, so it tells the state the menu found and not the
    // pause it makes.
    _was_paused = tree() && tree()->is_paused();
    shell::show_box(this, _box, _hold);
    // Boxes lay out only what shows.
    Container::sort_pending();
    _lay_out();
    Sound::play("menu_open");
    if (skin.moves()) Motion::fade_in(_box, FADE);
}

void GameMenu::close() {
    if (!is_open()) return;
    shell::hide_box(this, _box, _hold);
}

// An entry marked twice needs two presses: the first sets its flag, turns it into the CONFIRM
// button and keeps the menu open, and the second runs it. Flags are kept per entry, so pressing
// another entry in between doesn't clear them.
void GameMenu::_pressed(size_t index) {
    if (index >= _choices.size() || !is_open()) return;
    const MenuChoice& c = _choices[index];
    if (c.is_greyed()) return;
    if (c.twice && !_confirming[index]) {
        _confirming[index] = true;
        StyledButton* b = _buttons[index];
        b->set_text(CONFIRM);
        _skin->dress_button(b, CONFIRM_COLOR);
        Container::sort_pending();
        _lay_out();
        return;
    }
    // The action may open the settings, another menu or this one again.
    auto action = c.action;
    // Closing comes before the action because open() returns at once while the menu shows. The
    // action was copied out because opening this menu again replaces _choices, which c refers to.
    close();
    action();
}

bool GameMenu::unhandled_key(QKeyEvent* event) {
    // A closed menu answers false, leaving Escape unused for others.
    if (!shell::is_escape(event) || !is_open()) return false;
    close();
    return true;
}

}  // namespace velloran
