/*
 * Puts an arrow button at each side of the screen that leads to the neighbouring place in a fixed
 * line of places. show_place finds the current place in the line and gives each arrow its target,
 * symbol and name, hiding an arrow that leads nowhere. A press emits place_chosen and changes
 * nothing here, so whoever listens has to call show_place once the move is made. Input seen by the
 * window is watched too, since the arrows are dressed differently for touch and for the mouse.
 * Place and skin may be set before _ready, which then applies them.
 */
#include "screens/shell/walk.h"

#include <QEvent>
#include <QPixmap>

#include <algorithm>
#include <cmath>

#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/services/touch.h"
#include "platform/controls.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"
#include "screens/shell/shell_parts.h"
#include "screens/wall/wall.h"

namespace velloran {

// The order here is the order of the walk, from left to right. The ids are what show_place takes
// and place_chosen sends. The list is built once and stays put, so pointers to its entries remain
// valid.
const std::vector<Walk::Place>& Walk::PLACES() {
    static const std::vector<Place> places = {
        {"shelf",
         "My Games",
         {"################", "#.#.##.#.#.##..#", "#.#.##.#.#.##.##", "#.#.##.#.#.##.##", "#.#.##.#.#.##.##",
          "################", "#.##.#.##.#.#..#", "#.##.#.##.#.#.##", "#.##.#.##.#.#.##", "#.##.#.##.#.#.##",
          "################", "#.#.#.##.#.##..#", "#.#.#.##.#.##.##", "#.#.#.##.#.##.##", "#.#.#.##.#.##.##",
          "################"}},
        {"table",
         "Table",
         {"................", "................", "................", "....########....", "...##########...",
          "..############..", ".##############.", "################", "################", ".#.##......##.#.",
          ".#.#........#.#.", ".#.#........#.#.", ".#.#........#.#.", ".#............#.", ".#............#.",
          "................"}},
        {"shop",
         "Shop",
         {"................", "################", "#.##..##..##..##", "#.##..##..##..##", "################",
          ".#.#.#.#.#.#.#.#", ".#............#.", ".#.#####..###.#.", ".#.#...#..#.#.#.", ".#.#...#..#.#.#.",
          ".#.#####..#.#.#.", ".#........#.#.#.", ".#........#.#.#.", ".#........#.#.#.", "################",
          "................"}},
        {"wall",
         "Wall",
         {"...##########...", ".##.########.##.", ".#..########..#.", ".##.########.##.", "....########....",
          ".....######.....", ".......##.......", ".....######.....", ".......##.......", "######.##.......",
          ".......##.......", ".......##.######", ".......##.......", ".......##.......", "....########....",
          "....########...."}},
    };
    return places;
}

QImage Walk::symbol_picture(const RowArt& rows) {
    int h = int(rows.size()), w = 0;
    // The picture is as wide as its longest row; a shorter row simply leaves its right end blank.
    for (const auto& r : rows) w = std::max(w, int(r.size()));
    QImage img = PixelKit::blank(w, h);
    ColorF ink = ColorF::of(SYMBOL_COLOR);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < int(rows[size_t(y)].size()); ++x)
            if (rows[size_t(y)][size_t(x)] != '.') PixelKit::put(img, x, y, ink);
    return img;
}

std::vector<std::string> Walk::line() {
    std::vector<std::string> ids;
    // Worked out anew on each call, so a change in Wall::open() reaches the arrows at the next
    // show_place.
    for (const Place& p : PLACES())
        if (p.id != "wall" || Wall::open()) ids.push_back(p.id);
    return ids;
}

Walk::Walk() {
    set_name("Walk");
    set_full_rect(true);
    // The walk covers the whole screen, so it must let pointer input pass to what lies beneath,
    // outside its arrows.
    set_pointer_filter(PointerFilter::IGNORE);
}

void Walk::_ready() {
    if (!_skin) _skin = TableSkin::made_in_code();
    const char* names[2] = {"Left", "Right"};
    for (int i = 0; i < 2; ++i) {
        Arrow& a = _arrows[i];
        a.button = new StyledButton();
        a.button->set_name(names[i]);
        shell::no_focus(a.button);
        add_child(a.button);
        a.symbol = new PictureBox();
        a.symbol->set_name("Symbol");
        a.symbol->set_pointer_filter(PointerFilter::IGNORE);
        a.symbol->set_fit(PictureBox::Fit::STRETCH);
        a.button->add_child(a.symbol);
        a.tag = new StyledPanel();
        a.tag->set_name(std::string(names[i]) + "Name");
        a.tag->set_pointer_filter(PointerFilter::IGNORE);
        add_child(a.tag);
        a.words = new TextLabel();
        a.words->set_name("Words");
        a.tag->add_child(a.words);
        a.button->setVisible(false);
        a.tag->setVisible(false);
        // The handlers below keep this pointer, so the elements of _arrows must not move
        // afterwards.
        Arrow* arrow = &a;
        auto state = [this, arrow] { _show_state(*arrow); };
        connect(a.button, &Control::mouse_entered, this, state);
        connect(a.button, &Control::mouse_exited, this, state);
        connect(a.button, &Button::button_down, this, state);
        connect(a.button, &Button::button_up, this, state);
        connect(a.button, &Button::pressed, this, [this, arrow] {
            // The target is read at the moment of the press, so show_place can change it without
            // connecting again.
            if (!arrow->to.empty()) emit place_chosen(arrow->to);
        });
    }
    connect(this, &Control::resized, this, [this] { _lay_out(); });
    _dress();
    // Applies a place that was set before the buttons existed; until then show_place merely
    // remembers it.
    show_place(_here);
}

void Walk::_enter_tree() {
    // Dropping the old connection first keeps a walk that enters the tree again from hearing each
    // event twice.
    QObject::disconnect(_input);
    if (GameWindow* w = tree()->window())
        _input = connect(w, &GameWindow::input_seen, this, [this](QEvent* e) { heard(e); });
}

void Walk::_exit_tree() { QObject::disconnect(_input); }

void Walk::heard(QEvent* event) {
    Touch::heard(event);
    // Touch has to hear the event first, or the comparison would use the old answer. Dressing
    // again waits for a real switch between touch and mouse, as it is too much work for every
    // event.
    if (_arrows[0].button && Touch::by_touch() != _dressed_for_touch) _dress();
}

void Walk::set_skin(std::shared_ptr<const TableSkin> skin) {
    _skin = shell::or_default(std::move(skin));
    if (_arrows[0].button) _dress();
}

void Walk::_dress() {
    const TableSkin& look = *_skin;
    bool touch = Touch::by_touch();
    _dressed_for_touch = touch;
    // Styles taken from buttons dressed in the rest and in the walk colour.
    StyledButton rest, walk;
    look.dress_button(&rest, REST_COLOR);
    look.dress_button(&walk, look.walk_button_color);
    // Widens the side margins of a copy, leaving the styles of the lending buttons as they are.
    auto roomy = [](StyleBox box) {
        box.content_margin[StyleBox::LEFT] += SYMBOL_MARGIN;
        box.content_margin[StyleBox::RIGHT] += SYMBOL_MARGIN;
        return box;
    };
    using S = StyledButton::State;
    for (Arrow& a : _arrows) {
        look.dress_button(a.button, REST_COLOR);
        a.button->set_style(S::NORMAL, roomy(rest.style(S::NORMAL)));
        // By touch, hovering looks the same as resting, in line with _show_state, which ignores
        // hovering then.
        a.button->set_style(S::HOVER, roomy(touch ? rest.style(S::NORMAL) : walk.style(S::NORMAL)));
        a.button->set_style(S::PRESSED, roomy(walk.style(S::PRESSED)));
        a.button->set_style(S::HOVER_PRESSED, roomy(walk.style(S::PRESSED)));
        a.button->set_custom_minimum_size(QSizeF(BUTTON_SIZE, BUTTON_SIZE));
        a.button->set_size(QSizeF(BUTTON_SIZE, BUTTON_SIZE));
        // By touch the room reaches TAP_REACH past the face on all four sides, while the button
        // keeps its size.
        double reach = touch ? TAP_REACH : 0;
        a.button->set_room(QRectF(-reach, -reach, BUTTON_SIZE + 2 * reach, BUTTON_SIZE + 2 * reach));

        a.tag->set_panel(look.panel_style(look.message_color, true));
        shell::dress_text(a.words, look, NAME_SIZE);
        a.words->set_color(look.panel_text_color);
        _show_state(a);
    }
    // The layout reads the margins and text sizes just set, so it has to follow the dressing.
    _lay_out();
}

void Walk::show_place(const std::string& place) {
    _here = place;
    if (!_arrows[0].button) return;
    std::vector<std::string> ids = line();
    auto at = std::find(ids.begin(), ids.end(), place);
    std::string to[2];
    // From "table" the left arrow leads to "shelf" and the right one to "shop". At an end of the
    // line one target stays empty, and for an empty place, or one not in the line, both do.
    if (!place.empty() && at != ids.end()) {
        if (at != ids.begin()) to[0] = *(at - 1);
        if (at + 1 != ids.end()) to[1] = *(at + 1);
    }
    for (int i = 0; i < 2; ++i) {
        Arrow& a = _arrows[i];
        a.to = to[i];
        // An empty target matches no id, so p stays null and the arrow is hidden.
        const Place* p = nullptr;
        for (const Place& q : PLACES())
            if (q.id == a.to) p = &q;
        a.button->setVisible(p != nullptr);
        if (p) {
            a.symbol->set_pixmap(QPixmap::fromImage(symbol_picture(p->symbol)));
            a.words->set_text(p->name);
        }
        // Comes after the visibility is set, because a hidden button must not count as lit.
        _show_state(a);
    }
    _lay_out();
}

StyledButton* Walk::button_to(const std::string& place) const {
    // Visibility is judged within the walk, so the button is found even while something above the
    // walk is hidden. The answer is null when neither arrow leads there.
    for (const Arrow& a : _arrows)
        if (a.button && a.to == place && a.button->isVisibleTo(this)) return a.button;
    return nullptr;
}

void Walk::_show_state(Arrow& a) {
    bool shows = a.button->isVisibleTo(this);
    bool touch = Touch::by_touch();
    // Lit means held down, or hovered with the mouse. The name shows only while lit.
    bool lit = shows && (a.button->is_down() || (!touch && a.button->is_hovered()));
    a.button->set_opacity(lit ? LIT_ALPHA : touch ? REST_ALPHA_TOUCH : REST_ALPHA);
    a.tag->setVisible(lit);
    // _lay_out does not call back into this method, so placing the name from here cannot loop.
    if (lit) _lay_out();
}

std::vector<QRectF> Walk::arrow_room(QSizeF screen) {
    double w = screen.width(), top = std::round(screen.height() / 2 + BELOW_MIDDLE);
    return {QRectF(0, top, BUTTON_SIZE, BUTTON_SIZE), QRectF(w - BUTTON_SIZE, top, BUTTON_SIZE, BUTTON_SIZE)};
}

void Walk::_lay_out() {
    double w = size().width(), h = size().height();
    double top = std::round(h / 2 + BELOW_MIDDLE);
    std::vector<QRectF> room = arrow_room(size());
    for (int i = 0; i < 2; ++i) {
        Arrow& a = _arrows[i];
        if (!a.button) continue;
        a.button->set_position(room[size_t(i)].topLeft());
        // The symbol fills the face inside the side room, square and centred.
        double side = BUTTON_SIZE - 2 * SYMBOL_MARGIN;
        QMarginsF m = a.button->style(StyledButton::State::NORMAL).content_margins();
        // Centres the symbol between the top and bottom margins, not on the whole button: margins
        // of 4 above and 10 below move it up by 3.
        double middle = (m.top() + BUTTON_SIZE - m.bottom()) / 2;
        a.symbol->set_position(QPointF(SYMBOL_MARGIN, std::round(middle - side / 2)));
        a.symbol->set_size(QSizeF(side, side));
        a.tag->fit_children();
        QMarginsF tm = a.tag->panel().content_margins();
        QSizeF words = a.words->least_size();
        // Rounded up so that the words are not cut: 41.3 of text with margins of 10 on both sides
        // gives 62.
        QSizeF tag(std::ceil(words.width() + tm.left() + tm.right()), std::ceil(words.height() + tm.top() + tm.bottom()));
        a.tag->set_size(tag);
        // The left name starts NAME_EDGE from the left side and the right one ends NAME_EDGE from
        // the right, so a longer name grows towards the middle of the screen.
        double x = i == 0 ? NAME_EDGE : w - NAME_EDGE - tag.width();
        a.tag->set_position(QPointF(std::round(x), top - NAME_GAP - tag.height()));
    }
}

}  // namespace velloran
