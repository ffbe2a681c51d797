// The shop as a place: its chalk menu board, the header with the money, and
// where the board hangs.
#include "screens/shop/shop.h"

#include <QKeyEvent>

#include <algorithm>
#include <cmath>

#include "kit/look/colour.h"
#include "kit/dress/dress_button.h"
#include "kit/cafe/money.h"
#include "kit/pixel/pixel_kit.h"
#include "kit/services/screen_size.h"
#include "kit/services/sound.h"
#include "kit/look/table_skin.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "platform/rich_text.h"
#include "platform/tween.h"
#include "screens/desk/desk.h"
#include "screens/shell/shell_parts.h"
#include "screens/shop/damage_number.h"
#include "screens/shop/menu_scroll.h"

namespace velloran {

const QColor Shop::SORT_LIST_FILL = QColor::fromRgbF(0.05f, 0.06f, 0.06f, 0.97f);
const QColor Shop::GHOSTED = QColor::fromRgbF(1, 1, 1, 0.42f);
const QColor Shop::DAMAGE_COLOR = QColor::fromRgbF(1.0f, 0.16f, 0.14f, 0.78f);

Shop::Shop() : CafePlace("Shop", "shop", "shop", "Shop") {}

Shop::~Shop() {
    // Set before anything is taken apart: _lay_out and _shown_changed return at once on this flag,
    // so signals raised during the teardown don't reach half-destroyed parts.
    _dying = true;
    // The popup and the falling numbers live on layers of the tree, not under the shop.
    for (Control* c : {_ask.data(), _damage_layer.data()})
        if (c) {
            if (Control* p = c->parent_control()) p->remove_child(c);
            delete c;
        }
}

// Holds only what exists so far: the writing is made in _build, the board not before the first
// _dress.
std::vector<Control*> Shop::centerpieces() {
    std::vector<Control*> pieces;
    if (_board) pieces.push_back(_board);
    if (_writing) pieces.push_back(_writing);
    return pieces;
}

// Whether the look has an area for the shop. The button colours and menu_look() hang on this, so
// they switch together when the look changes.
bool Shop::in_a_room() const { return skin()->area("shop") != nullptr; }

QColor Shop::ink() const { return skin()->pixel_art ? CHALK : skin()->panel_text_color; }
QColor Shop::headline() const { return skin()->table_color; }
QColor Shop::main_color() const { return in_a_room() ? skin()->menu_button_color : skin()->main_button_color; }
QColor Shop::second_color() const {
    return in_a_room() ? darkened(skin()->menu_button_color, 0.38) : skin()->second_button_color;
}
QColor Shop::edge_color() const { return in_a_room() ? skin()->menu_button_color : skin()->message_color; }

// Without a room there is no special menu look, and the caller gets an empty value rather than a
// default one.
std::optional<MenuLook> Shop::menu_look() const {
    if (!in_a_room()) return std::nullopt;
    return MenuLook(main_color(), second_color(), edge_color());
}

ShopTile* Shop::tile(const std::string& id) const {
    auto it = _tiles.find(id);
    return it == _tiles.end() ? nullptr : it->second;
}

// Makes the parts that outlive a change of look; fonts, colours and the board itself come in
// _dress. The order of the add_child calls is the order on the board: header, menu, foot line. The
// signals are connected last, when the members their handlers use exist.
void Shop::_build() {
    _writing = new BoxContainer(true);
    _writing->set_name("Writing");
    _writing->set_separation(8);
    _writing->set_pointer_filter(PointerFilter::IGNORE);
    add_child(_writing);

    _header = new BoxContainer(false);
    _header->set_name("Header");
    _header->set_separation(10);
    _header->set_pointer_filter(PointerFilter::IGNORE);
    _writing->add_child(_header);
    _title = new TextLabel(TITLE);
    _title->set_name("Title");
    _header->add_child(_title);
    Container::set_place(_title, Place::BEGIN, Place::CENTER);
    auto* further = new Control();
    further->set_pointer_filter(PointerFilter::IGNORE);
    further->set_least_size(QSizeF(18, 0));
    _header->add_child(further);
    _sort_button = new StyledButton();
    _sort_button->set_name("SortButton");
    shell::no_focus(_sort_button);
    _header->add_child(_sort_button);
    Container::set_place(_sort_button, Place::BEGIN, Place::CENTER);
    connect(_sort_button, &Button::pressed, this, [this] {
        Sound::play(TableSkin::CLICK_SOUND);
        toggle_sort_list();
    });
    auto* gap = new Control();
    gap->set_name("Gap");
    gap->set_pointer_filter(PointerFilter::IGNORE);
    gap->set_least_size(QSizeF(0, 0));
    _header->add_child(gap);
    // This empty control takes all the spare width of the header, which pushes the coin, the total
    // and the count to the right end.
    Container::set_expand(gap, true, false);
    _coin = Money::picture(TOTAL_WORDS);
    _coin->set_name("Coin");
    _header->add_child(_coin);
    Container::set_place(_coin, Place::BEGIN, Place::CENTER);
    _total = new TextLabel("0");
    _total->set_name("Total");
    _header->add_child(_total);
    Container::set_place(_total, Place::BEGIN, Place::CENTER);
    _count = new TextLabel();
    _count->set_name("Collected");
    _header->add_child(_count);
    Container::set_place(_count, Place::BEGIN, Place::CENTER);

    _menu = new MenuScroll(BAR_ROOM);
    _writing->add_child(_menu);
    Container::set_expand(_menu, true, true);
    Touch::scrolls_by_finger(_menu->list());

    auto* foot_holder = new BoxContainer(true);
    foot_holder->set_name("FootLine");
    foot_holder->set_alignment(BoxContainer::Align::CENTER);
    foot_holder->set_pointer_filter(PointerFilter::IGNORE);
    foot_holder->set_least_size(QSizeF(0, 38));
    _writing->add_child(foot_holder);
    _foot = new RichText();
    _foot->set_name("Foot");
    _foot->set_pointer_filter(PointerFilter::IGNORE);
    _foot->set_fit_content(true);
    _foot->set_wraps(true);
    foot_holder->add_child(_foot);

    // Added after the writing, so that it lies above it, and covers the whole shop; it ignores the
    // pointer, or it would keep clicks from the tiles below.
    _bursts = new Control();
    _bursts->set_name("Bursts");
    _bursts->set_pointer_filter(PointerFilter::IGNORE);
    _bursts->set_full_rect(true);
    add_child(_bursts);

    connect(this, &Control::resized, this, [this] { _lay_out(); });
    connect(this, &QGraphicsObject::visibleChanged, this, [this] { _shown_changed(); });
    set_process(true);
}

// The board is made anew at each dressing, since its style belongs to the look. The old one leaves
// the tree at once but is freed later, and the new one must be lowered because a child added last
// would cover the writing.
void Shop::_hang_board() {
    if (_board) {
        remove_child(_board);
        _board->queue_free();
    }
    const TableSkin& look = *skin();
    _board = new StyledPanel();
    _board->set_name("Board");
    _board->set_pointer_filter(PointerFilter::IGNORE);
    _board->set_fits_children(false);
    if (look.pixel_art) {
        int px = std::max(1, look.pixel_size);
        int m = PixelKit::BOARD_FRAME * px;
        PixelBox slate(PixelKit::menu_board(px), m, m, m, m);
        // The slate between the frame's margins is repeated instead of stretched, so its pixels
        // keep their size on a board of any measure.
        slate.axis_h = PixelBox::Axis::TILE;
        slate.axis_v = PixelBox::Axis::TILE;
        _board->set_panel(StyleBox::pixel(slate));
    } else {
        _board->set_panel(look.menu_style(look.message_color));
    }
    add_child(_board);
    _board->lower_to_bottom();
}

void Shop::_dress() {
    const TableSkin& look = *skin();
    _hang_board();
    // _dress runs again for a new look while the button may be the same one. The mark on the
    // button keeps a second set of connections from being made, which would lay the shop out
    // several times for one move.
    if (StyledButton* menu = menu_button(); menu && !menu->property("moves_board").toBool()) {
        // The board keeps above the menu button wherever the button goes.
        menu->setProperty("moves_board", true);
        for (auto moved : {&QGraphicsObject::xChanged, &QGraphicsObject::yChanged})
            connect(menu, moved, this, [this] { _lay_out(); });
        connect(menu, &QGraphicsObject::visibleChanged, this, [this] { _lay_out(); });
    }

    QFont title = look.font.at(30);
    _title->set_font(title);
    _title->set_color(headline());
    auto text_font = [&](TextLabel* label, int size, const QColor& color) {
        shell::dress_text(label, look, size);
        label->set_color(color);
    };
    text_font(_total, TOTAL_WORDS, headline());
    text_font(_count, 22, ink());
    QFont foot = look.text_font.is_none() ? look.display_font(FOOT_WORDS) : look.text_font.at(FOOT_WORDS);
    _foot->set_font(foot);
    _foot->set_color(ink());
    _menu->set_bar_colors(at_alpha(ink(), 0.1), at_alpha(ink(), 0.5));

    _make_tile_styles();
    _coming_pictures.clear();
    _build_popup();
    _dress_sort_button();

    // Marked before the check for visibility: a hidden shop skips the filling here, and
    // _shown_changed does it when the shop is next shown.
    _stale = true;
    if (isVisible()) fill_menu();
    show_money();
    _lay_out();
}

void Shop::show_money() {
    if (!_total) return;
    _coin->set_pixmap(QPixmap::fromImage(Money::icon(TOTAL_WORDS)));
    // A count still running is stopped first; otherwise it could go on writing its own amounts
    // over the total set here.
    if (_counter) _counter->kill();
    _counter = nullptr;
    _show_totals(Collection::points());
    _count->set_text("·  " + std::to_string(Collection::owned_ids().size()) + " of " +
                     std::to_string(Collection::total_items()) + " collected");
}

// Writes one amount to the header and, if there is one, to the popup's plate, so that the two
// agree.
void Shop::_show_totals(int64_t amount) {
    _shown_total = amount;
    std::string words = Money::words(amount);
    // Compared before the label is changed. The popup moves only when the words differ, not for
    // each new amount that reads the same.
    bool changed = _total->text() != words;
    _total->set_text(words);
    if (_plate_total) _plate_total->set_text(words);
    // The header's row closes up round a shorter total: the plate follows it
    // so that it still covers the header's money.
    if (changed && _popup_out && !_asking.empty()) _place_popup(false);
}

// The coin and the total together in the shop's own coordinates, with the scale of the writing
// already in them. Empty before the header is built.
QRectF Shop::_total_rect() const {
    if (!_coin || !_total) return {};
    QRectF coin = _coin->mapRectToItem(this, _coin->rect());
    QRectF total = _total->mapRectToItem(this, _total->rect());
    return coin.united(total);
}

// Finds a scale, a corner and an unscaled size for the board, then gives the same scale to board
// and writing. It first tries the spot on the painted wall and otherwise centres the board on the
// screen. It runs on each resize and each move of the menu button, and does nothing until both
// parts exist and the shop has a size.
void Shop::_lay_out() {
    if (_dying || !_writing || !_board) return;
    const TableSkin& look = *skin();
    const double W = size().width(), H = size().height();
    if (W <= 0 || H <= 0) return;
    // Sizes and corners are cut to whole steps of p, the look's pixel size; other looks use steps
    // of 1.
    const int p = look.pixel_art ? std::max(1, look.pixel_size) : 1;
    const double top = EDGE_LIMIT;
    double bottom = H - EDGE_LIMIT;
    // A narrow screen shrinks the board to fit between the side margins; a wide one doesn't
    // enlarge it beyond its own size.
    double s = std::min(1.0, (W - 2 * SIDE_LIMIT) / BOARD_SIZE.width());
    if (StyledButton* menu = menu_button(); menu && menu->isVisible()) {
        double right = (W + BOARD_SIZE.width() * s) / 2;
        // The menu button limits the height only if the centred board would reach across the
        // button's left edge. Otherwise the board may hang down beside it.
        if (right > menu->position().x()) bottom = menu->position().y() - EDGE_LIMIT;
    }

    QPointF corner;
    QSizeF logical = BOARD_SIZE;
    _on_spot = false;
    const CafeArea* area = look.area("shop");
    bool big_enough = !ScreenSize::is_bigger(QSizeF(W, H));
    if (look.pixel_art && area && !area->picture.isNull() && big_enough) {
        QSizeF painted = area->texture(look.background).size();
        // WALL_SPOT is given in shares of the painted picture, so it is turned into picture pixels
        // first and then, with the picture's own fit, into screen pixels.
        QPointF spot(WALL_SPOT.x() * painted.width(), WALL_SPOT.y() * painted.height());
        QPointF at = Desk::to_screen(spot, size(), painted);
        double fit = Desk::scale_on(size(), painted);
        QSizeF room(WALL_SPOT.width() * painted.width() * fit, WALL_SPOT.height() * painted.height() * fit);
        double spot_scale = std::min(room.width() / BOARD_SIZE.width(), room.height() / BOARD_SIZE.height());
        QSizeF drawn = BOARD_SIZE * spot_scale;
        // The smaller of the two ratios fits the whole board into the spot; width left over is
        // split evenly, while the top edge stays on the spot's top.
        QPointF c(at.x() + (room.width() - drawn.width()) / 2, at.y());
        // The spot is taken only if the whole drawn board keeps the margins and stays above the
        // limit at the bottom. Otherwise s and corner are untouched and the centred layout
        // follows.
        if (c.x() >= SIDE_LIMIT && c.x() + drawn.width() <= W - SIDE_LIMIT && c.y() >= top &&
            c.y() + drawn.height() <= bottom) {
            _on_spot = true;
            s = spot_scale;
            corner = c;
        }
    }
    if (!_on_spot) {
        // The height is counted before scaling, so the free space is divided by the scale: 300
        // free pixels at scale 0.5 hold 600. A board too tall for that is shortened, and its menu
        // scrolls.
        logical.setHeight(std::min(BOARD_SIZE.height(), (bottom - top) / s));
        logical = QSizeF(std::floor(logical.width() / p) * p, std::floor(logical.height() / p) * p);
        QSizeF drawn = logical * s;
        double x = (W - drawn.width()) / 2;
        // The upper bound is kept from falling below top, since clamp needs an ordered range even
        // when the board is higher than the space.
        double y = std::clamp((H - drawn.height()) / 2 - ABOVE_MIDDLE, top, std::max(top, bottom - drawn.height()));
        corner = QPointF(x, y);
    }
    // With a pixel size of 3, a corner at 101 moves to 99.
    corner = QPointF(std::floor(corner.x() / p) * p, std::floor(corner.y() / p) * p);
    _scale = s;
    _board->set_position(corner);
    _board->set_size(logical);
    _board->set_pivot(QPointF(0, 0));
    _board->set_uniform_scale(s);
    _writing->set_pivot(QPointF(0, 0));
    // The corner is in screen pixels, so the padding is scaled here; the size two lines on is
    // unscaled, so there it is taken off as it is.
    _writing->set_position(corner + QPointF(BOARD_PADDING_X, BOARD_PADDING_Y) * s);
    _writing->set_least_size(QSizeF(0, 0));
    _writing->set_size(logical - QSizeF(2 * BOARD_PADDING_X, 2 * BOARD_PADDING_Y));
    _writing->set_uniform_scale(s);
    QPointer<Shop> self = this;
    // The popup is placed from the header's position, which the containers settle only after this
    // call. By the next frame the shop may be gone or the question closed, so both are checked
    // again.
    after_frames(1, [self] {
        if (self && !self->_asking.empty()) self->_place_popup(false);
    });
}

void Shop::_shown_changed() {
    if (_dying) return;
    if (isVisible()) {
        if (_stale) fill_menu();
        show_money();
        for (auto& [id, t] : _tiles) _lay_picture(t);
        return;
    }
    // The popup and the falling numbers don't hang under the shop and wouldn't vanish with it, so
    // hiding has to close them by hand.
    close_sort_list();
    close_ask(false);
    _remove_damage();
    select("", false);
}

bool Shop::unhandled_key(QKeyEvent* event) {
    // One press closes both the sort list and the question. While a popup is still out with no
    // question open, the key is taken too, so it doesn't reach CafePlace and act on the place
    // behind.
    if (shell::is_escape(event) && is_visible_in_tree() && (_sort_slot || !_asking.empty() || _popup_out)) {
        close_sort_list();
        if (!_asking.empty()) close_ask(true);
        return true;
    }
    return CafePlace::unhandled_key(event);
}

void Shop::_process(double dt) {
    // Awake previews play for their play length in real seconds, then hold.
    for (auto it = _awake.begin(); it != _awake.end();) {
        // A preview can be gone before its time is up; its entry is dropped before anything reads
        // through it. Erasing gives the next entry, so only the last branch steps on.
        if (!it->first) {
            it = _awake.erase(it);
            continue;
        }
        it->second -= dt;
        if (it->second <= 0) {
            it->first->holds_until_clicked = true;
            it = _awake.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace velloran
