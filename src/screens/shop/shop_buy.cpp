// The "Buy?" popup over the shop's money and the purchase it makes: the
// ledger records it, the totals count down, the price falls from the total
// in red, the foot line says where the item went, and any trophy it earned
// rings and pays.
#include <QGraphicsSceneMouseEvent>

#include <algorithm>
#include <cmath>

#include "kit/look/colour.h"
#include "kit/dress/dress_button.h"
#include "kit/cafe/money.h"
#include "kit/services/motion.h"
#include "kit/notes/playtest_log.h"
#include "kit/services/sound.h"
#include "kit/look/table_skin.h"
#include "kit/cafe/trophies.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "platform/rich_text.h"
#include "platform/scene_tree.h"
#include "platform/tween.h"
#include "records/shop_items.h"
#include "screens/desk/poker_chips.h"
#include "screens/shell/shell_parts.h"
#include "screens/shop/damage_number.h"
#include "screens/shop/menu_scroll.h"
#include "screens/shop/shop.h"

namespace velloran {

namespace {

// The whole screen under the popup: a press anywhere on it closes the popup.
class AskCatcher : public Control {
public:
    explicit AskCatcher(Shop* shop) : _shop(shop) {
        set_name("Catcher");
        set_full_rect(true);
    }

protected:
    // The press is accepted whichever button made it, so it goes no further than this cover, but
    // just the left button closes the popup.
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override {
        event->accept();
        if (event->button() == Qt::LeftButton) _shop->close_ask(true);
    }

private:
    Shop* _shop;
};

}  // namespace

// Builds the popup hidden on its own layer, replacing an earlier one. Without a scene tree _ask
// stays null, and the other popup methods test that before they touch any of its parts.
void Shop::_build_popup() {
    // This has to come before the old popup is removed, since closing stops tweens on _ask_cover
    // and _plate, which live inside _ask.
    close_ask(false);
    if (_ask) {
        if (Control* p = _ask->parent_control()) p->remove_child(_ask);
        _ask->queue_free();
        _ask = nullptr;
        // _count_down() tests this pointer to choose which total to pulse, so it must not keep
        // pointing into the popup just freed.
        _plate_total = nullptr;
    }
    if (!tree()) return;
    const TableSkin& look = *skin();
    _ask = new Control();
    _ask->set_name("Ask");
    _ask->set_pointer_filter(PointerFilter::IGNORE);
    _ask->setVisible(false);
    tree()->layer(ASK_DEPTH)->add_child(_ask);
    _ask->set_full_rect(true);
    _ask_cover = new Control(_ask);
    _ask_cover->set_name("Cover");
    _ask_cover->set_pointer_filter(PointerFilter::IGNORE);
    _ask_cover->set_full_rect(true);
    _ask_cover->setFont(look.font.at(20));

    // The catcher is added first, so the slot and the plate lie over it. Both of those ignore the
    // pointer, which leaves a press beside the button, or on the plate, to the catcher.
    _catcher = new AskCatcher(this);
    _ask_cover->add_child(_catcher);

    _slot = new Control(_ask_cover);
    _slot->set_name("Slot");
    _slot->set_pointer_filter(PointerFilter::IGNORE);
    // Clipping hides whatever part of the button is above the slot's top edge, so it seems to
    // slide out from under the plate.
    _slot->setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
    _ask_button = new StyledButton();
    _ask_button->set_name("BuyButton");
    shell::no_focus(_ask_button);
    look.dress_button(_ask_button, main_color());
    _ask_button->set_size(ASK_BUTTON);
    _slot->add_child(_ask_button);
    connect(_ask_button, &Button::pressed, this, [this] {
        // close_ask() empties _asking at once, so a press while the button is still sliding away
        // buys nothing.
        if (!_asking.empty()) buy(_asking);
    });
    _ask_row = new BoxContainer(false, _ask_button);
    _ask_row->set_separation(8);
    _ask_row->set_pointer_filter(PointerFilter::IGNORE);
    QColor rim = darkened(main_color(), 0.6);
    TextLabel* word = shell::text("Buy?", "Ask", look, ASK_WORDS, look.button_text_color);
    word->set_outline(rim, 6);
    _ask_row->add_child(word);
    Container::set_place(word, Place::BEGIN, Place::CENTER);
    _ask_coin = Money::picture(ASK_WORDS);
    _ask_row->add_child(_ask_coin);
    _ask_price = shell::text("", "Price", look, ASK_WORDS, look.button_text_color);
    _ask_price->set_outline(rim, 6);
    _ask_row->add_child(_ask_price);
    Container::set_place(_ask_price, Place::BEGIN, Place::CENTER);

    _plate = new StyledPanel(_ask_cover);
    _plate->set_name("Bank");
    _plate->set_pointer_filter(PointerFilter::IGNORE);
    StyleBox plate = look.menu_style(edge_color());
    plate.set_content_margins(8, 8, 8, 8);
    _plate->set_panel(plate);
    auto* bank = new BoxContainer(false, _plate);
    bank->set_separation(10);
    bank->set_pointer_filter(PointerFilter::IGNORE);
    _plate_coin = Money::picture(TOTAL_WORDS);
    bank->add_child(_plate_coin);
    _plate_total = shell::text(Money::words(_shown_total), "Total", look, TOTAL_WORDS, headline());
    bank->add_child(_plate_total);
    Container::set_place(_plate_total, Place::BEGIN, Place::CENTER);
}

// Opens the popup for an item that can be bought now; otherwise nothing changes. The contents are
// filled at once, but placing waits a frame, and the delayed call does nothing if the shop is gone
// or the popup was closed meanwhile.
void Shop::ask_to_buy(const std::string& id) {
    if (is_coming(id) || !Collection::can_buy(id) || !_ask) return;
    _asking = id;
    _popup_out = true;
    if (ShopTile* t = tile(id)) _show_tile(t);
    _ask->setVisible(true);
    show_ask();
    Sound::play("menu_open");
    QPointer<Shop> self = this;
    after_frames(1, [self] {
        if (self && !self->_asking.empty()) self->_place_popup(true);
    });
}

// Refreshes the price and the button for the item asked about. It runs on opening and again after
// a purchase that leaves more copies to buy, when the popup stays open and the button is disabled
// if the next copy can't be bought.
void Shop::show_ask() {
    if (_asking.empty() || !_ask) return;
    _ask_coin->set_pixmap(QPixmap::fromImage(Money::icon(ASK_WORDS)));
    _ask_price->set_text(Money::words(Collection::price(_asking)));
    bool can = Collection::can_buy(_asking);
    _ask_button->set_disabled(!can);
    _ask_row->set_opacity(can ? 1 : 0.75);
    // Pending layout is settled first, so the row is measured with its new price text.
    Container::sort_pending();
    QSizeF row = _ask_row->content_minimum();
    _ask_row->set_size(row);
    // The row is centred on the button's face, without the lip below it. With a row of 200 by 40
    // and a lip of 8, x is (280 - 200) / 2 = 40 and y is (76 - 8 - 40) / 2 = 14.
    int lip = skin()->_lip(skin()->button_depth);
    _ask_row->set_position(QPointF(std::round((ASK_BUTTON.width() - row.width()) / 2),
                                   std::round((ASK_BUTTON.height() - lip - row.height()) / 2)));
}

void Shop::_place_popup(bool slide) {
    if (_asking.empty() || !_ask || !_coin) return;
    Container::sort_pending();
    _plate->fit_children();
    QSizeF plate = _plate->least_size();
    _plate->set_size(plate);
    _plate->set_pivot(QPointF(0, 0));
    _plate->set_uniform_scale(_scale);
    // The plate is placed so that its coin covers the header's coin: its corner goes left by the
    // scaled margin and up by half the scaled height. With the coin's left at 500, its middle at y
    // 60, a scale of 0.8, a margin of 8 and a plate 50 high, the scene corner is (493.6, 40).
    QRectF coin = _coin->mapRectToScene(_coin->rect());
    QPointF corner = _ask_cover->mapFromScene(
        QPointF(coin.left() - _plate->panel().content_margin[StyleBox::LEFT] * _scale,
                coin.center().y() - plate.height() * _scale / 2));
    _plate->set_position(QPointF(std::round(corner.x()), std::round(corner.y())));
    // An animated close fades the plate to 0, so a reopened popup must be given its opacity back.
    _plate->set_opacity(1);
    QRectF shown = _plate->mapRectToItem(_ask_cover, _plate->rect());
    const QSizeF screen = _ask_cover->size();
    // The popup is drawn at the board's scale, so its plate covers the header's money.
    const double s = _scale;
    // The slot begins slightly above the plate's bottom edge. The plate is drawn over it, so no
    // gap shows between plate and button.
    double slot_top = shown.bottom() - ASK_TUCKED * s;
    _slot->set_position(QPointF(0, slot_top));
    _slot->set_size(QSizeF(screen.width(), std::max(0.0, screen.height() - slot_top)));
    double wide = ASK_BUTTON.width() * s;
    // Centres the button under the plate but keeps it 8 from the screen's sides. At scale 1 on a
    // screen 1000 wide, a plate centred at 900 asks for 760 and gets 712. The inner max keeps the
    // upper bound from dropping below 8 on a very narrow screen, which std::clamp does not allow.
    double x = std::clamp(shown.center().x() - wide / 2, 8.0, std::max(8.0, screen.width() - 8 - wide));
    _ask_cover->kill_tween("ask");
    _plate->kill_tween("knock");
    _ask_button->set_size(ASK_BUTTON);
    _ask_button->set_pivot(QPointF(0, 0));
    _ask_button->set_uniform_scale(s);
    QPointF rest(std::round(x), 0);
    if (!slide || !skin()->moves()) {
        _ask_button->set_position(rest);
        return;
    }
    // One full button height above the slot's top, so the clip hides it entirely at the start.
    _ask_button->set_position(rest - QPointF(0, ASK_BUTTON.height() * s));
    QPointF plate_at = _plate->position();
    // The 0.34 seconds split into 0.204 of falling and 0.136 of settling before Motion::seconds
    // adjusts them. The button falls past its rest by ASK_DROP, then springs back.
    double fall = Motion::seconds(0.6 * ASK_SECONDS), settle = Motion::seconds(0.4 * ASK_SECONDS);
    Tween* t = _ask_cover->tween("ask");
    t->property(_ask_button, "position", rest + QPointF(0, ASK_DROP * s), fall).trans(Trans::QUAD).ease(Ease::IN);
    // The knock runs as its own tween on the plate, so it plays while the button settles. plate_at
    // is copied beforehand so the plate returns to its exact place.
    t->callback([this, plate_at, settle, s] {
        Tween* knock = _plate->tween("knock");
        knock->property(_plate, "position", plate_at - QPointF(0, ASK_KNOCK * s), 0.4 * settle)
            .trans(Trans::QUAD)
            .ease(Ease::OUT);
        knock->property(_plate, "position", plate_at, 0.6 * settle).trans(Trans::QUAD).ease(Ease::IN);
    });
    t->property(_ask_button, "position", rest, settle).trans(Trans::BACK).ease(Ease::OUT);
}

// Clears _asking first, even with no popup built, so the buy button and a placement still waiting
// see that nothing is asked. A second call during the leaving animation finds it empty, stops the
// animation and hides the popup at once.
void Shop::close_ask(bool animate) {
    std::string was = _asking;
    _asking.clear();
    if (!_ask) return;
    _ask_cover->kill_tween("ask");
    _plate->kill_tween("knock");
    if (was.empty() || !animate || !skin()->moves() || !isVisible()) {
        _ask->setVisible(false);
        _popup_gone();
        return;
    }
    // While the popup leaves, presses pass through it to the board. The final callback turns both
    // filters back on.
    _catcher->set_pointer_filter(PointerFilter::IGNORE);
    _ask_button->set_pointer_filter(PointerFilter::IGNORE);
    double leave = Motion::seconds(ASK_LEAVES_SECONDS);
    Tween* t = _ask_cover->tween("ask");
    t->set_parallel();
    t->property(_plate, "opacity", 0.0, leave).trans(Trans::QUAD).ease(Ease::OUT);
    t->property(_ask_button, "position", QPointF(_ask_button->position().x(), -ASK_BUTTON.height() * _scale), leave)
        .trans(Trans::QUAD)
        .ease(Ease::OUT);
    // The fade and the slide run together; chain() makes the callback wait for both.
    t->chain();
    t->callback([this] {
        _ask->setVisible(false);
        _catcher->set_pointer_filter(PointerFilter::STOP);
        _ask_button->set_pointer_filter(PointerFilter::STOP);
        _popup_gone();
    });
}

// _popup_out stays true through the leaving animation, unlike _asking, and is cleared here once
// the popup is hidden. The selected tile is then redrawn to match.
void Shop::_popup_gone() {
    _popup_out = false;
    if (_catcher) _catcher->set_pointer_filter(PointerFilter::STOP);
    if (_ask_button) _ask_button->set_pointer_filter(PointerFilter::STOP);
    if (ShopTile* t = tile(_selected)) _show_tile(t);
}

bool Shop::counting() const { return _counter && _counter->is_running(); }

// Returns false, with nothing recorded or shown, if the item is coming later or the ledger
// refuses. The balance is read before the purchase because the count-down starts from it.
bool Shop::buy(std::string id) {
    int64_t before = Collection::points();
    if (is_coming(id) || !Collection::buy(id)) return false;
    Award award = Collection::award("");
    PlaytestLog::write("shop", "Bought " + id);
    const int64_t owned = Collection::count(id);
    if (owned < Collection::max(id)) {
        if (ShopTile* t = tile(id)) {
            _show_tile(t);
            if (skin()->moves() && t->chips) PokerChips::flip_on(t->chips, int(owned), t->is_stamp ? STAMP_CHIP_PX : CHIP_PX);
        }
        // An item that waited on this one (a cat on its tree) may wait no more.
        for (const auto& [other, t] : _tiles)
            if (other != id && !t->coming)
                if (const ItemRow* row = ShopItems::item(other); row && row->needs == id) _show_tile(t);
        show_ask();
    } else {
        if (_asking == id) close_ask(true);
        // The last copy was bought, so the menu is rebuilt without a selection. Its scroll is put
        // back a frame later, after layout, or set to the top when everything is sold out.
        double scroll = _menu->scroll_value();
        _selected.clear();
        fill_menu();
        QPointer<Shop> self = this;
        bool sold_out = _sold_out != nullptr;
        after_frames(1, [self, scroll, sold_out] {
            if (!self) return;
            Container::sort_pending();
            self->_menu->lay();
            self->_menu->set_scroll_value(sold_out ? 0 : scroll);
        });
    }
    // A purchase made during a count-down goes on from the running amount. If 500 is falling to
    // 400 and shows 430 when another 100 is spent, the count runs from 430 to 300 instead of
    // jumping to 400 first.
    int64_t start = counting() ? _shown_total : before;
    show_money();
    fired.push_back(SELECT_SOUND);
    Sound::play(SELECT_SOUND);
    _count_down(start, Collection::points());
    _drop_damage(Collection::price(id));
    // _say_where() writes nothing for an id without an item row, so the old words are cleared
    // here.
    _foot->clear();
    _say_where(id);
    Trophies::ring(award);
    if (!award.paid.empty()) emit money_paid(_total_rect(), award.paid);
    return true;
}

// Without motion this does nothing and the amount set by show_money() stands. Otherwise the totals
// go back to the starting amount and run down in whole numbers.
void Shop::_count_down(int64_t from, int64_t to) {
    if (!skin()->moves()) return;
    _show_totals(from);
    Tween* t = tween("count");
    t->method([this](double v) { _show_totals(int64_t(std::llround(v))); }, double(from), double(to),
              Motion::seconds(COUNT_SECONDS))
        .trans(Trans::QUAD)
        .ease(Ease::OUT);
    _counter = t;
    Motion::pulse(_popup_out && _plate_total ? _plate_total : _total, 1.15);
}

void Shop::_drop_damage(int64_t price) {
    if (!tree()) return;
    if (!_damage_layer) {
        _damage_layer = new Control();
        _damage_layer->set_name("DamageLayer");
        _damage_layer->set_pointer_filter(PointerFilter::IGNORE);
        tree()->layer(DAMAGE_DEPTH)->add_child(_damage_layer);
        _damage_layer->set_full_rect(true);
    }
    // The number starts at the middle of the header's coin and total taken together, on a layer
    // one deeper than the popup's.
    QRectF over = _coin->mapRectToScene(_coin->rect()).united(_total->mapRectToScene(_total->rect()));
    auto* number = new DamageNumber(price, _damage_layer->mapFromScene(over.center()), *skin(), _scale);
    _damage_layer->add_child(number);
}

std::vector<DamageNumber*> Shop::damage_numbers() const {
    std::vector<DamageNumber*> numbers;
    if (_damage_layer)
        for (Control* c : _damage_layer->children())
            if (auto* n = qobject_cast<DamageNumber*>(c); n && !n->is_queued_for_deletion()) numbers.push_back(n);
    return numbers;
}

void Shop::_remove_damage() {
    if (!_damage_layer) return;
    // The loop walks a copy, since remove_child() changes the layer's own list.
    for (Control* c : std::vector<Control*>(_damage_layer->children())) {
        _damage_layer->remove_child(c);
        c->queue_free();
    }
}

// Wall items are promised to the wall, others to a cabinet, which is named after its look when
// that isn't the one worn now. An item named "Dice" of the current look gives "Dice bought.
// They're waiting in your cabinet."
void Shop::_say_where(const std::string& id) {
    const ItemRow* row = ShopItems::item(id);
    if (!row) return;
    std::string words;
    if (row->where == "Wall") {
        words = row->name + " bought. It'll be on the wall.";
    } else {
        std::string waiting = row->name == THEY_ARE ? "They're waiting" : "It's waiting";
        if (row->look != skin()->skin_name)
            words = row->name + " bought. " + waiting + " in " + row->look + "'s cabinet.";
        else
            words = row->name + " bought. " + waiting + " in your cabinet.";
    }
    // The foot line reads markup, so the words are escaped to show any brackets in a name as plain
    // text.
    _foot->set_bbcode(escape_bbcode(words));
}

}  // namespace velloran
