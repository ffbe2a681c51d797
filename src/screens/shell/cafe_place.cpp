/*
 * Runs what the café's places share: a menu button kept in the corner, Escape, and the pause
 * before the main pieces appear. Once in the tree, a place settles its skin, builds its controls,
 * adds the button and dresses everything; later skins repeat only the dressing. On arrival the
 * pieces may be hidden and a timer set to fade them in, with a counter telling the newest
 * arrival's timer from older ones.
 */
#include "screens/shell/cafe_place.h"

#include <QKeyEvent>
#include <QPointer>

#include <algorithm>
#include <cmath>

#include "base/play_only.h"
#include "kit/dress/dress_button.h"
#include "kit/services/motion.h"
#include "screens/shell/cafe_view.h"
#include "screens/table/table_screen.h"
#include "screens/shell/escape_order.h"
#include "screens/shell/shell_parts.h"
#include "screens/shell/walk.h"

namespace velloran {

CafePlace::CafePlace(const std::string& node_name, const std::string& cafe_area, const std::string& walk_place,
                     const std::string& place_name)
    : _cafe_area(cafe_area), _walk_place(walk_place), _place_name(place_name) {
    set_name(node_name);
    set_meta(CafeView::CAFE_AREA, QString::fromStdString(cafe_area));
    set_meta(Walk::WALK_PLACE, QString::fromStdString(walk_place));
    set_pointer_filter(PointerFilter::IGNORE);
    set_takes_unhandled_keys(true);
    set_key_rank(EscapeOrder::PLACE);
}

void CafePlace::_ready() {
    set_full_rect(true);
    // A skin must exist before _apply_look, which dereferences it. Likewise _build comes before
    // the dressing, so _dress finds its controls made.
    if (!_skin) _skin = TableSkin::made_in_code();
    _build();
    _menu_button = add_menu_button(this);
    connect(_menu_button, &Button::pressed, this, &CafePlace::menu_requested);
    connect(_menu_button, &Control::resized, this, [this] { _place_menu_button(); });
    connect(this, &Control::resized, this, [this] { _place_menu_button(); });
    _apply_look();
}

void CafePlace::set_skin(std::shared_ptr<const TableSkin> skin) {
    _skin = shell::or_default(std::move(skin));
    // Before _ready there is no button to dress; the skin is just kept, and _ready applies it.
    if (_menu_button) _apply_look();
}

void CafePlace::_apply_look() {
    // Dressed as the table's own menu button, icon and all.
    TableScreen::dress_menu_button(_menu_button, *_skin);
    _place_menu_button();
    QPointer<CafePlace> self = this;
    // The width is settled a frame later, by which time the place may have been deleted or taken
    // out of the tree, hence both checks.
    after_frames(1, [self] {
        if (self && self->is_inside_tree()) self->_fit_menu_button();
    });
    _dress();
}

StyledButton* CafePlace::add_menu_button(Control* screen) {
    auto* button = new StyledButton(PlayOnly::touch_first() ? "Menu" : "Menu (Esc)");
    button->set_name(MENU_BUTTON);
    shell::no_focus(button);
    screen->add_child(button);
    return button;
}

void CafePlace::widen_menu_button(StyledButton* button, const TableSkin& look) {
    double widest = shell::widest_main_button(look, {std::begin(WIDTH_TEXTS), std::end(WIDTH_TEXTS)});
    button->set_custom_minimum_size(QSizeF(widest, button->custom_minimum_size().height()));
}

QSizeF CafePlace::put_menu_button(StyledButton* button, QSizeF room) {
    QSizeF s = button->least_size();
    button->set_size(s);
    // In a room of 1280 by 720, a button of 150 by 40 goes to x = 1280 - 24 - 150 = 1106 and y =
    // 720 - 24 - 40 = 656.
    button->set_position(QPointF(std::round(room.width() - MENU_MARGIN - s.width()),
                                 std::round(room.height() - MENU_MARGIN - s.height())));
    return s;
}

void CafePlace::_fit_menu_button() {
    widen_menu_button(_menu_button, *_skin);
    _place_menu_button();
}

void CafePlace::_place_menu_button() {
    if (_menu_button) put_menu_button(_menu_button, size());
}

void CafePlace::arrive(bool slid) {
    // Counted before the early return, so an arrival that shows its pieces at once also cancels an
    // older wait. If arrival 2 comes during arrival 1's wait, the first timer finds 1 against 2
    // and does nothing.
    int mine = ++_arrival;
    std::vector<Control*> pieces = centerpieces();
    if (!moment_alone || !_skin || !_skin->moves() || pieces.empty()) {
        _bring_in(false);
        return;
    }
    _waiting = true;
    for (Control* c : pieces) c->setVisible(false);
    if (!tree()) return;
    double wait = Motion::seconds(ALONE_SECONDS + (slid ? CafeView::SLIDE_TIME : 0.0));
    QPointer<CafePlace> self = this;
    tree()->after(wait, this, [self, mine] {
        // A later arrival brings the pieces in on its own wait.
        if (!self || mine != self->_arrival || !self->is_inside_tree()) return;
        self->_bring_in(true);
    });
}

void CafePlace::_bring_in(bool fade) {
    _waiting = false;
    for (Control* c : centerpieces()) {
        if (!c) continue;
        c->setVisible(true);
        if (fade)
            Motion::fade_in(c, CENTERPIECE_FADE_SECONDS);
        else
            c->set_opacity(1);
    }
}

bool CafePlace::unhandled_key(QKeyEvent* event) {
    // Returning false leaves the key unhandled, so a hidden place doesn't swallow Escape.
    if (!shell::is_escape(event) || !is_visible_in_tree()) return false;
    emit menu_requested();
    return true;
}

}  // namespace velloran
