/*
 * Builds the main menu: a title and a column of buttons, the version in the corner and the mascot
 * who greets the player. The constructor lays out the parts that need no look, _ready adds the
 * rest and dresses everything, and a later set_skin dresses it again. Dressing ends in refresh,
 * which makes the buttons anew from the saved games and then calls _lay_out. That places the
 * column clear of the mascot's bubble and has _fit_board draw the pixel look's board round it.
 * Apart from quitting, a button only emits a signal, and the listener decides what follows.
 */
#include "screens/shell/main_menu.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPixmap>

#include <algorithm>
#include <cmath>

#include "base/play_only.h"
#include "base/rng.h"
#include "base/settings.h"
#include "kit/art/app_icon.h"
#include "kit/look/cafe_backdrop.h"
#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/pixel/pixel_kit.h"
#include "kit/look/room_dressing.h"
#include "kit/art/wordmark.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "records/changelog.h"
#include "records/game_library.h"
#include "records/game_upgrades.h"
#include "screens/shell/cafe_view.h"
#include "screens/mascot/vad.h"
#include "screens/shell/shell_parts.h"

namespace velloran {

MainMenu::MainMenu() {
    set_name("MainMenu");
    set_meta(CafeView::CAFE_AREA, AREA);
    set_pointer_filter(PointerFilter::IGNORE);
    set_full_rect(true);

    // The laid-out part of the screen.
    add_cafe_backdrop(this, _room, _cafe);
    _column = new BoxContainer(true);
    _column->set_name("Column");
    _column->set_separation(18);
    add_child(_column);
    // The column's size and the places of its children are settled only by sorting, so the layout
    // that reads them runs again after each one.
    connect(_column, &Container::sorted, this, [this] { _lay_out(); });
    _title_panel = new StyledPanel();
    _title_panel->set_name("TitlePanel");
    _title_panel->set_pointer_filter(PointerFilter::IGNORE);
    _column->add_child(_title_panel);
    Container::set_place(_title_panel, Place::CENTER, Place::FILL);
    _title = new TextLabel(TITLE);
    _title->set_name("Title");
    _title_panel->add_child(_title);
    _buttons = new BoxContainer(true);
    _buttons->set_name("Buttons");
    _buttons->set_separation(10);
    _buttons->set_least_size(QSizeF(COLUMN_WIDTH, 0));
    _column->add_child(_buttons);
    connect(this, &Control::resized, this, [this] { _lay_out(); });
}

void MainMenu::_ready() {
    if (!_skin) _skin = TableSkin::made_in_code();

    _version = new TextLabel("v" + GameUpgrades::app_version());
    _version->set_name("Version");
    _version->set_pointer_filter(PointerFilter::IGNORE);
    add_child(_version);

    _title_row = new BoxContainer(false);
    _title_row->set_name("TitleRow");
    _title_row->set_separation(16);
    _icon = new PictureBox();
    _icon->set_name("Icon");
    _icon->set_pointer_filter(PointerFilter::IGNORE);
    _title_row->add_child(_icon);
    Container::set_place(_icon, Place::BEGIN, Place::CENTER);
    _word = new PictureBox();
    _word->set_name("Wordmark");
    _word->set_pointer_filter(PointerFilter::IGNORE);
    _title_row->add_child(_word);
    Container::set_place(_word, Place::BEGIN, Place::CENTER);
    // The title leaves its panel and joins a row beside the icon and the wordmark, and the row
    // takes its place in the panel. It must be removed from the old parent before it is added to
    // the new one.
    _title_panel->remove_child(_title);
    _title_row->add_child(_title);
    Container::set_place(_title, Place::BEGIN, Place::CENTER);
    _title_panel->add_child(_title_row);

    _vad = new Vad();
    _vad->set_name("Vad");
    _vad->set_skin(_skin);
    add_child(_vad);
    connect(_vad, &Vad::clicked, this, [this] { _vad->mention(_vad->click_line()); });
    connect(_vad, &Control::resized, this, [this] { _lay_out(); });
    // Has to be set before _apply_look, because refresh and _lay_out return at once while it is
    // false and the menu would get no buttons.
    _ready_done = true;
    _apply_look();
}

void MainMenu::set_skin(std::shared_ptr<const TableSkin> skin) {
    _skin = shell::or_default(std::move(skin));
    // Before _ready the look is only stored: the version, the icon and the mascot that dressing
    // touches don't exist yet.
    if (_ready_done) _apply_look();
}

void MainMenu::_apply_look() {
    const TableSkin& look = *_skin;
    _room->set_color(look.room_color);
    look.dress_room(_cafe, AREA);
    shell::dress_text(_title, look, 64, true);
    _title->set_color(look.table_color);
    _dress_title();
    _hang_board();
    shell::dress_text(_version, look, 14);
    _version->set_color(look.message_color);
    _version->set_opacity(0.6);
    _vad->set_skin(_skin);
    // Buttons take their colours and lettering when they are made, so a new look needs a new set
    // of them.
    refresh();
}

void MainMenu::_dress_title() {
    const TableSkin& look = *_skin;
    // In a pixel look the icon grows by the look's pixel size, never less than 1; otherwise it is
    // doubled. With a pixel size of 3, an icon 20 wide asks for 60.
    int icon_scale = look.pixel_art ? std::max(1, look.pixel_size) : 2;
    QImage icon = AppIcon::image(TITLE_ICON_ART);
    _icon->set_pixmap(QPixmap::fromImage(icon));
    _icon->set_least_size(QSizeF(icon.width() * icon_scale, icon.height() * icon_scale));
    // The wordmark picture and the title label stand in the same row, and exactly one of them is
    // visible: the picture in pixel looks, the label in the others.
    if (look.pixel_art) {
        QImage word = Wordmark::image();
        _word->set_pixmap(QPixmap::fromImage(word));
        _word->set_least_size(QSizeF(word.width() * WORDMARK_SCALE, word.height() * WORDMARK_SCALE));
        _word->setVisible(true);
        _title->setVisible(false);
        _title_panel->set_panel(StyleBox::empty());
        _title_row->set_separation(16);
    } else {
        _word->setVisible(false);
        _title->setVisible(true);
        _title_panel->set_panel(look.panel_style(look.table_color, true));
        _title_row->set_separation(12);
    }
    // The title's new size takes effect only at the next layout, so the board is fitted again a
    // frame later. The QPointer covers a menu destroyed in the meantime.
    QPointer<MainMenu> self = this;
    after_frames(1, [self] {
        if (self) self->_fit_board();
    });
}

void MainMenu::_hang_board() {
    const TableSkin& look = *_skin;
    // Only pixel looks have a board. Coming from one, the old board is taken out at once and the
    // pointer cleared, which also makes _fit_board do nothing.
    if (!look.pixel_art) {
        if (_board) {
            remove_child(_board);
            _board->queue_free();
            _board = nullptr;
        }
        return;
    }
    if (!_board) {
        _board = new StyledPanel();
        _board->set_name("MenuBoard");
        _board->set_pointer_filter(PointerFilter::IGNORE);
        // Its position and size are set by hand in _fit_board, and it holds no children to take a
        // size from.
        _board->set_fits_children(false);
        add_child(_board);
    }
    int px = std::max(1, look.pixel_size);
    int m = PixelKit::BOARD_FRAME * px;
    // The frame's width is counted in art pixels and scaled by px. The sides and the middle repeat
    // instead of stretching, so the art keeps its pixel size at any board size.
    PixelBox slate(PixelKit::menu_board(px), m, m, m, m);
    slate.axis_h = PixelBox::Axis::TILE;
    slate.axis_v = PixelBox::Axis::TILE;
    _board->set_panel(StyleBox::pixel(slate));
    // Just behind the column.
    _board->move_to(_column->index_in_parent());
    _fit_board();
}

void MainMenu::_fit_board() {
    if (!_board) return;
    int px = std::max(1, _skin->pixel_size);
    QRectF col = _column->rect_in_parent();
    // Both rectangles are relative to the column, so they are shifted by its corner into the
    // menu's own coordinates.
    QRectF title = _title_panel->rect_in_parent().translated(col.topLeft());
    QRectF list = _buttons->rect_in_parent().translated(col.topLeft());
    QRectF r(col.left() - BOARD_MARGIN, title.top() - 26, col.width() + 2 * BOARD_MARGIN,
             list.bottom() - title.top() + 26 + BOARD_MARGIN);
    // Edges snap outward to whole art pixels, so the board never ends up smaller than asked. With
    // px 3, a left edge at 100 moves to 99, and a right edge at 200 gives a width of 102, ending
    // at 201.
    double x = std::floor(r.left() / px) * px, y = std::floor(r.top() / px) * px;
    double w = std::ceil((r.right() - x) / px) * px, h = std::ceil((r.bottom() - y) / px) * px;
    _board->set_position(QPointF(x, y));
    _board->set_size(QSizeF(w, h));
}

StyledButton* MainMenu::_add_button(const std::string& text, const std::string& name, std::function<void()> press) {
    // The first button in the list gets the main colour, which relies on refresh having emptied
    // the list beforehand.
    bool first = _buttons->children().empty();
    const TableSkin& look = *_skin;
    QColor color = first ? look.main_button_color : look.second_button_color;
    StyledButton* b = shell::button(text, name, look, color, BUTTON_TEXT);
    b->set_custom_minimum_size(QSizeF(0, BUTTON_HEIGHT));
    // Words that don't fit are cut off (measured as drawn: in capitals where
    // the look letters its buttons so).
    QMarginsF m = b->style(StyledButton::State::NORMAL).content_margins();
    QFont f = b->font();
    f.setPixelSize(BUTTON_TEXT);
    bool capitals = look.pixel_art && look.button_capitals;
    QString words = QString::fromStdString(text);
    QString measured = capitals ? words.toUpper() : words;
    QString fits = QFontMetricsF(f).elidedText(measured, Qt::ElideRight, COLUMN_WIDTH - m.left() - m.right() - 8);
    if (fits != measured) {
        // The count comes from the measured text less its ellipsis, but the letters come from the
        // original words, so capitals used for measuring don't end up in the text. If "ABCDE…"
        // fits, the first five letters are kept.
        QString cut = words.left(std::max<qsizetype>(0, fits.size() - 1)).trimmed() + QString::fromUtf8("…");
        b->set_text(cut.toStdString());
        // The lettering only ever grows the least width: dress again for the shorter words.
        CapitalLabel::undress(*b);
        b->set_custom_minimum_size(QSizeF(0, BUTTON_HEIGHT));
        look.dress_button(b, color);
        b->set_font_size(BUTTON_TEXT);
    }
    _buttons->add_child(b);
    connect(b, &Button::pressed, this, std::move(press));
    return b;
}

void MainMenu::refresh() {
    if (!_ready_done) return;
    // Loops over a copy, since remove_child changes the list. The buttons leave the column
    // immediately, so the new ones start from an empty list, while their deletion is queued in
    // case one of them is still handling its press.
    for (Control* kid : std::vector<Control*>(_buttons->children())) {
        _buttons->remove_child(kid);
        kid->queue_free();
    }
    auto games = GameLibrary::games();
    _continue_path = games.empty() ? "" : games.front().path;
    _catch_up_with_the_mascot(!games.empty());
    if (!games.empty()) {
        // The button captures its own copy of the path, so it opens the game it names.
        std::string path = _continue_path;
        _add_button("▶ Continue: " + games.front().name, "Continue", [this, path] { emit continue_requested(path); });
    }
    // The play-only build offers Play in place of New game; it leads to My Games, so the separate
    // My Games button is left out there.
    if (PlayOnly::on())
        _add_button("▶ Play", "Play", [this] { emit my_games_requested(); });
    else
        _add_button("✚ New game", "NewGame", [this] { emit new_game_requested(); });
    if (!PlayOnly::on()) _add_button("My Games", "MyGames", [this] { emit my_games_requested(); });
    _add_button("Settings", "Settings", [this] { emit settings_requested(); });
    if (PlayOnly::has_quit_button())
        _add_button("Quit", "Quit", [] {
            if (quit_app)
                quit_app();
            else
                QCoreApplication::quit();
        });
    // The new buttons have to be sorted into place first, because _lay_out reads the column's size
    // and _fit_board the buttons' rectangle.
    Container::sort_pending();
    _lay_out();
}

std::vector<StyledButton*> MainMenu::button_list() const {
    std::vector<StyledButton*> out;
    for (Control* kid : _buttons->children())
        if (auto* b = dynamic_cast<StyledButton*>(kid); b && !b->is_queued_for_deletion()) out.push_back(b);
    return out;
}

StyledButton* MainMenu::button(const std::string& name) const {
    for (StyledButton* b : button_list())
        if (b->name() == name) return b;
    return nullptr;
}

void MainMenu::_lay_out() {
    if (!_ready_done) return;
    double w = size().width(), h = size().height();
    QSizeF c = _column->least_size();
    _column->set_size(c);
    // The column is centred at 42% of the width: on a screen 1000 wide, a column of 300 starts at
    // 420 - 150 = 270.
    double x = std::round(w * 0.42 - c.width() / 2);
    // The board stands left of the room the mascot speaks in (on a narrow
    // layout his bubble would lie over the buttons' right ends).
    if (_vad) {
        double bubble_left = _vad->mapToItem(this, QPointF(_vad->bubble_room_left(), 0)).x();
        // The furthest right the column may start: beyond its width there must still be room for
        // the board's margin and the gap before the bubble.
        double most = std::floor(bubble_left - BUBBLE_GAP - BOARD_MARGIN - c.width());
        // The left limit is applied last, so on a very narrow screen the board stays within the
        // left edge, even if it then reaches under the bubble.
        x = std::max(std::min(x, most), BOARD_MARGIN + VERSION_EDGE);
    }
    _column->set_position(QPointF(x, std::round((h - c.height()) / 2)));
    _fit_board();
    QSizeF v = _version->least_size();
    _version->set_size(v);
    _version->set_position(QPointF(VERSION_EDGE, std::round(h - VERSION_EDGE - v.height())));
}

void MainMenu::say_hello() {
    // Greets once in the menu's life, however often the player comes back to it.
    if (_said_hello || !_vad) return;
    _said_hello = true;
    std::string version = GameUpgrades::app_version();
    // The old value is read before the new one is stored, so the comparison below still sees which
    // version was greeted last. It is stored whichever greeting follows, so news of a version is
    // offered on one start only.
    std::string seen = VelloranSettings::get_setting(VelloranSettings::SEEN_VERSION, "").as_text("");
    VelloranSettings::set_setting(VelloranSettings::SEEN_VERSION, version);
    if (!_vad->hushed()) _vad->voice_once = Vad::VOICE_HELLO;
    bool play_only = PlayOnly::on();
    // A player with saved games has made one: he no longer asks for a first
    // game, even when the meeting in the editor was never answered.
    if (!_vad->met() && (play_only || GameLibrary::games().empty())) {
        _vad->mention(play_only ? VadLines::FIRST_HELLO_PLAY : VadLines::FIRST_HELLO);
        // In play-only builds the greeting itself counts as the meeting. Elsewhere the request for
        // a first game stays open until _catch_up_with_the_mascot withdraws it.
        if (play_only) _vad->mark_met();
        _asks_for_a_first_game = !play_only;
    } else if (seen != version) {
        // The answer may come long after this call, so the button's action checks that the menu
        // still exists.
        QPointer<MainMenu> self = this;
        _vad->mention(whats_new_line(version), {{VadLines::WHATS_NEW_SHOW,
                                                 [self] {
                                                     if (self) emit self->about_requested();
                                                 }},
                                                {VadLines::WHATS_NEW_LATER, [] {}}});
    } else {
        const VadLines::Lines& lines = play_only ? VadLines::HELLOS_PLAY : VadLines::HELLOS;
        if (!lines.empty()) {
            Rng dice = Rng::from_entropy();
            _vad->mention(lines[size_t(dice.index(int64_t(lines.size())))]);
        }
    }
}

void MainMenu::_catch_up_with_the_mascot(bool has_games) {
    if (!_vad) return;
    // The remembered setting is compared with this mascot's state because it can change while
    // another screen is showing.
    bool hushed = Vad::remembers_hushed();
    if (hushed != _vad->hushed()) _vad->set_hushed(hushed);
    if (_asks_for_a_first_game && (has_games || Vad::remembers_met())) {
        // Clearing the flag makes this happen once, so later refreshes don't cut short other
        // things he says.
        _asks_for_a_first_game = false;
        _vad->quiet();
    }
}

VadLine MainMenu::whats_new_line(const std::string& version) {
    ChangelogVersion entry = Changelog::find(version);
    return VadLines::whats_new(version, Changelog::count(entry, Changelog::AFFECTS),
                               Changelog::count(entry, Changelog::NEW));
}

}  // namespace velloran
