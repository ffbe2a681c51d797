// The shop's tiles: an item's picture in a soft light, its name, and its
// price or, while selected, its Buy button; the chips that count the copies
// owned; selecting, the foot line, and the preview a selection plays.
#include <QCursor>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "kit/look/colour.h"
#include "kit/dress/dress_button.h"
#include "kit/cafe/money.h"
#include "kit/services/motion.h"
#include "kit/pixel/pixel_kit.h"
#include "kit/look/room_dressing.h"
#include "kit/services/sound.h"
#include "kit/cards/stamp_burst.h"
#include "kit/cards/stamp_sticker.h"
#include "kit/look/table_skin.h"
#include "kit/services/touch.h"
#include "kit/text/touch_words.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "platform/rich_text.h"
#include "platform/tween.h"
#include "screens/desk/desk_effect.h"
#include "screens/desk/desk_things.h"
#include "screens/desk/poker_chips.h"
#include "screens/shell/shell_parts.h"
#include "screens/shop/menu_scroll.h"
#include "screens/shop/planned_outlines.h"
#include "screens/shop/shop.h"

namespace velloran {

namespace {

// A picture stretched smoothly (the light of looks without pixel art).
class SmoothPicture : public PictureBox {
public:
    using PictureBox::PictureBox;
    // Draws the whole pixmap stretched over the control's rectangle. The smoothing hint is
    // confined between save and restore, so it does not leak into what is painted next.
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter->drawPixmap(rect(), pixmap(), pixmap().rect());
        painter->restore();
    }
};

std::string shown_name(const std::string& id) {
    const ItemRow* row = ShopItems::item(id);
    std::string name = row ? row->name : id;
    const std::string tail = " stamp";
    // Drops the ending from a stamp's name, so "Cat stamp" reads "Cat". A name that consists of
    // the ending alone is kept, since erasing it would leave an empty label. An id without a row
    // is shown as it is.
    if (name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0)
        name.erase(name.size() - tail.size());
    return name;
}

// Goes through QString so that letters outside ASCII are lowered too, which a byte by byte
// conversion would miss.
std::string lower(const std::string& text) { return QString::fromStdString(text).toLower().toStdString(); }

// Such pictures are shown at their own pixel size in the middle of the stage. All others are
// zoomed to fit and stood on its floor.
bool is_picture_natural(const ShopTile* t) { return t->is_stamp || t->ghost; }

QColor grey(double v) { return QColor::fromRgbF(float(v), float(v), float(v)); }

}  // namespace

// ---- ShopTile ----

ShopTile::ShopTile(Shop* shop, const std::string& item_id) : id(item_id), _shop(shop) {
    // The control's name is the item id, and the shop reads its lists back from these names, so a
    // tile must not be renamed.
    set_name(item_id);
    setAcceptHoverEvents(true);
}

void ShopTile::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // Accepting the press keeps the moves and the release coming to this tile, which the shop
    // needs to tell a tap from a drag.
    event->accept();
    _shop->_tile_pressed(this, event);
}
void ShopTile::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    event->accept();
    _shop->_tile_moved(this, event);
}
void ShopTile::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    event->accept();
    _shop->_tile_released(this, event);
}
void ShopTile::hoverMoveEvent(QGraphicsSceneHoverEvent* event) {
    (void)event;
    // Hover is reported on every move and not just on entry, so a tile whose panel _show_tile has
    // reset lights up again as soon as the pointer stirs.
    _shop->_tile_hovered(this, true, false);
}
void ShopTile::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
    StyledPanel::hoverLeaveEvent(event);
    _shop->_tile_hovered(this, false, false);
}
// The wheel goes on to the menu behind.
void ShopTile::wheelEvent(QGraphicsSceneWheelEvent* event) { event->ignore(); }

// ---- Styles and the light ----

const RowArt& Shop::QUESTION_MARK() {
    static const RowArt rows{".#####.", "##...##", "##...##", "....##.", "...##..",
                             "..##...", "..##...", ".......", "..##...", "..##..."};
    return rows;
}

// Makes the three panels that tiles switch between. They must exist before any tile or the drawer
// header is made, since both start with _tile_rest.
void Shop::_make_tile_styles() {
    const TableSkin& look = *skin();
    auto style = [&](const QColor& edge, int pixel_width, int flat_width, int glow, double lift) {
        StyleBox box;
        if (look.pixel_art) {
            QColor fill = QColor::fromRgbF(float(0.03 + lift), float(0.03 + lift), float(0.04 + lift), 0.55f);
            box = StyleBox::pixel(PixelKit::panel(fill, edge, pixel_width, glow, std::max(1, look.pixel_size)));
        } else {
            box = look.box(QColor::fromRgbF(1, 1, 1, float(0.05 + lift)), edge, flat_width);
        }
        // All three panels share the same margins, so a tile's contents do not shift when its
        // panel changes. _make_tile counts on them too: it takes 16 off the width, 8 for each
        // side.
        box.set_content_margins(8, 8, 8, 8);
        return box;
    };
    _tile_rest = style(at_alpha(ink(), 0.16), 2, 1, 0, 0);
    _tile_hover = style(at_alpha(headline(), 0.6), 2, 1, 0, 0);
    _tile_chosen = style(headline(), 2, 3, 5, 0.04);
}

// Paints a round glow of 72 by 48 pixels centred below the middle. Its reach of 36 fades out right
// at the left and right edges, while the bottom edge cuts it off, since only about 18 pixels lie
// below the centre.
void Shop::_make_light() {
    const bool pixel = skin()->pixel_art;
    const QColor warm = pixel ? QColor::fromRgbF(1.0f, 0.72f, 0.38f) : QColor(Qt::white);
    const double strength = pixel ? 0.34 : 0.12;
    const double at[5] = {0, 0.3, 0.55, 0.8, 1};
    const double share[5] = {1, 0.66, 0.36, 0.14, 0};
    QImage light = PixelKit::blank(72, 48);
    const double cx = 36, cy = 0.62 * 48, reach = 36;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 72; ++x) {
            // Half a pixel is added so that distances are taken from pixel centres. The result is
            // a share of the reach, and pixels at 1 or beyond stay fully clear.
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / reach;
            double a = 0;
            if (d < 1) {
                // Finds the band that holds d. Stopping at k = 3 keeps at[k + 1] within the five
                // stops.
                int k = 0;
                while (k < 3 && d >= at[k + 1]) ++k;
                if (pixel) {
                    a = share[k];
                } else {
                    // Pixel looks keep flat bands, other looks blend between stops. At d = 0.4 the
                    // band is 1: a pixel look takes 0.66, while blending gives t = 0.4 and 0.66 -
                    // 0.3 * 0.4 = 0.54, each then multiplied by the strength.
                    double t = (d - at[k]) / (at[k + 1] - at[k]);
                    a = share[k] + (share[k + 1] - share[k]) * t;
                }
            }
            PixelKit::put(light, x, y, at_alpha(ColorF::of(warm), strength * a));
        }
    _light = PixelKit::_scaled(light, 1);
}

// ---- Making a tile ----

ShopTile* Shop::_make_tile(const std::string& id, QSizeF size, const StampProp::Row* stamp) {
    const TableSkin& look = *skin();
    auto* t = new ShopTile(this, id);
    t->coming = is_coming(id);
    t->is_stamp = stamp != nullptr;
    t->stamp = stamp;
    t->set_panel(_tile_rest);
    // A coming tile lets the pointer through, so it can be neither hovered nor selected.
    if (t->coming) t->set_pointer_filter(PointerFilter::IGNORE);
    Touch::scrolls_by_finger(t);

    auto* column = new BoxContainer(true, t);
    column->set_separation(2);
    column->set_pointer_filter(PointerFilter::IGNORE);
    // The tile's least width counts its inner margins.
    column->set_least_size(QSizeF(size.width() - 16, 0));
    t->stage = new Control();
    t->stage->set_name("Stage");
    t->stage->set_pointer_filter(PointerFilter::IGNORE);
    t->stage->set_least_size(QSizeF(0, size.height()));
    column->add_child(t->stage);
    QPixmap light = QPixmap::fromImage(_light);
    t->glow = look.pixel_art ? new PictureBox(light) : new SmoothPicture(light);
    t->glow->set_name("Light");
    t->glow->set_pointer_filter(PointerFilter::IGNORE);
    t->glow->set_full_rect(true);
    t->stage->add_child(t->glow);

    t->name_label = new TextLabel(shown_name(id));
    t->name_label->set_name("Name");
    t->name_label->set_pointer_filter(PointerFilter::IGNORE);
    shell::dress_text(t->name_label, look, t->is_stamp ? 22 : 26);
    t->name_label->set_color(ink());
    t->name_label->set_alignment(Qt::AlignCenter);
    column->add_child(t->name_label);

    t->footing = new Control();
    t->footing->set_name("Footing");
    t->footing->set_pointer_filter(PointerFilter::IGNORE);
    // The price row and the Buy button share this fixed height and are placed by hand inside it,
    // so swapping one for the other does not change the tile's height.
    t->footing->set_least_size(QSizeF(0, 56));
    column->add_child(t->footing);
    t->price = Money::words(Collection::price(id));
    t->price_row = new BoxContainer(false, t->footing);
    t->price_row->set_name("PriceRow");
    t->price_row->set_separation(6);
    t->price_row->set_pointer_filter(PointerFilter::IGNORE);
    t->coin = Money::picture(PRICE_WORDS);
    t->price_row->add_child(t->coin);
    t->price_words = shell::text(t->price, "Price", look, PRICE_WORDS, headline());
    t->price_row->add_child(t->price_words);
    Container::set_place(t->price_words, Place::BEGIN, Place::CENTER);

    t->buy = new StyledButton();
    t->buy->set_name("Buy");
    shell::no_focus(t->buy);
    look.dress_button(t->buy, main_color());
    t->buy->setVisible(false);
    if (t->coming) t->buy->set_pointer_filter(PointerFilter::IGNORE);
    t->footing->add_child(t->buy);
    t->buy_row = new BoxContainer(false, t->buy);
    t->buy_row->set_separation(6);
    t->buy_row->set_pointer_filter(PointerFilter::IGNORE);
    t->buy_coin = Money::picture(PRICE_WORDS);
    t->buy_row->add_child(t->buy_coin);
    t->buy_words = shell::text(t->price, "Words", look, PRICE_WORDS, look.button_text_color);
    t->buy_words->set_outline(darkened(main_color(), 0.6), 6);
    t->buy_row->add_child(t->buy_words);
    Container::set_place(t->buy_words, Place::BEGIN, Place::CENTER);
    // Refilling the menu frees its tiles, so the handlers hold a guarded pointer and test it
    // before use.
    QPointer<ShopTile> held = t;
    Touch::on_tap(t->buy, [this, held] {
        if (held) ask_to_buy(held->id);
    }, true);

    auto lay_footing = [this, held] {
        if (!held) return;
        ShopTile* tile = held;
        Container::sort_pending();
        _place_chips(tile);
    };
    connect(t->footing, &Control::resized, t, lay_footing);
    connect(t->stage, &Control::resized, t, [this, held] {
        if (held) _lay_picture(held);
    });
    connect(t->buy, &Control::resized, t, [this, held] {
        if (!held) return;
        ShopTile* tile = held;
        int lip = skin()->_lip(skin()->button_depth);
        QSizeF s = tile->buy->size();
        Container::sort_pending();
        // The words are centred on the button's face, without the lip beneath it. With a height of
        // 56, a lip of 6 and a row 30 high, the row starts at (56 - 6 - 30) / 2 = 10.
        QSizeF row = tile->buy_row->content_minimum();
        tile->buy_row->set_size(row);
        tile->buy_row->set_position(QPointF(std::round((s.width() - row.width()) / 2),
                                            std::round((s.height() - lip - row.height()) / 2)));
    });

    if (t->is_stamp) {
        // The picture starts out empty here; _show_tile draws the sticker into it at the end of
        // this method.
        t->shown = new PictureBox();
        t->shown->set_meta("stamp", QString::fromStdString(stamp->id));
    } else {
        _dress_tile_picture(t);
    }
    if (t->shown) {
        t->shown->set_name("Picture");
        t->shown->set_pointer_filter(PointerFilter::IGNORE);
        t->stage->add_child(t->shown);
    }
    _tiles[id] = t;
    // This comes last because _show_tile touches the labels, the coin, the button and the picture,
    // which must all exist by then.
    _show_tile(t);
    return t;
}

void Shop::_dress_tile_picture(ShopTile* t) {
    t->prop = prop_for(t->id);
    QImage texture = t->prop ? t->prop->texture() : QImage();
    if (t->coming) {
        // Without a painted texture the tile shows an outline or a question mark, which is tinted
        // differently and kept at its own size. A painted item that is coming is shown in grey
        // instead.
        t->ghost = texture.isNull();
        bool ghost = t->ghost;
        QImage coming = _coming_picture(t->id, &ghost);
        t->shown = new PictureBox(QPixmap::fromImage(coming));
        t->glow->setVisible(false);
        return;
    }
    t->shown = new PictureBox(QPixmap::fromImage(texture));
    if (t->prop) {
        t->shown->set_meta(RoomDressing::PROP, QVariant::fromValue(t->prop));
        if (t->prop->prop_id == "dice" || t->prop->prop_id == "boxes")
            DeskThings::dress(t->shown, *t->prop, KEEP_KEY);
    }
}

// Picks the first that applies: an outline when there is no painting but a planned shape, a
// picture already kept for this id, a grey copy of the painting, or a question mark. The last two
// are kept by id, so the work on pixels is done once.
QImage Shop::_coming_picture(const std::string& id, bool* ghost) {
    auto prop = prop_for(id);
    QImage painted = prop ? prop->texture() : QImage();
    if (painted.isNull() && PlannedOutlines::has_shape(id)) return PlannedOutlines::picture(id, ink());
    auto it = _coming_pictures.find(id);
    if (it != _coming_pictures.end()) return it->second;
    QImage made;
    if (!painted.isNull()) {
        QImage art = PixelKit::as_art(painted).copy();
        for (int y = 0; y < art.height(); ++y) {
            uchar* p = art.scanLine(y);
            for (int x = 0; x < art.width(); ++x, p += 4) {
                // Weighs the channels by how bright they look: 200, 100, 50 gives 59.8 + 58.7 +
                // 5.7, about 124 for all three. The fourth byte of each pixel is left alone, so
                // the picture keeps its outline.
                uchar v = channel_byte((0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) / 255.0);
                p[0] = p[1] = p[2] = v;
            }
        }
        made = PixelKit::_scaled(art, 1);
    } else {
        made = PixelKit::_scaled(PixelKit::from_rows(QUESTION_MARK(), ink()), GHOST_MARK_PX);
        if (ghost) *ghost = true;
    }
    return _coming_pictures.emplace(id, made).first->second;
}

// ---- Laying out a tile's picture ----

void Shop::_place_chips(ShopTile* t) {
    int px = t->is_stamp ? STAMP_CHIP_PX : CHIP_PX;
    double inset = 14;
    if (t->chips) {
        // The chips are children of the stage but line up with the foot of the tile, so the
        // footing's bottom is first converted to stage coordinates.
        QPointF foot_bottom = t->footing->mapToItem(t->stage, QPointF(0, t->footing->size().height()));
        t->chips->set_position(QPointF(std::round(t->stage->size().width() - CHIP_INSET),
                                       std::round(foot_bottom.y() - CHIP_BOTTOM)));
        inset = CHIP_INSET + PokerChips::stack_width(px) + CHIP_GAP;
    }
    QSizeF room = t->footing->size();
    t->buy->set_position(QPointF(inset, 0));
    // The inset is taken off both sides, which keeps the button centred even though the chips
    // stand on one side. On a very narrow tile the width stops at zero.
    t->buy->set_size(QSizeF(std::max(0.0, room.width() - 2 * inset), room.height()));
    // The price stands centred unless the stack would touch it (on a narrow
    // stamp tile): then it moves left, CHIP_GAP clear of the stack.
    QSizeF row = t->price_row->content_minimum();
    t->price_row->set_size(row);
    double x = (room.width() - row.width()) / 2;
    if (t->chips) {
        QRectF drawn;
        for (const char* part : {"Stack", "Number"})
            if (Control* c = t->chips->find_child(part)) drawn |= c->rect_in_parent();
        double stack_left = t->chips->mapRectToItem(t->footing, drawn).left();
        // In a footing 160 wide, a price 90 wide would start at 35. If the stack begins at 110 and
        // the gap is 6, it moves to 110 - 6 - 90 = 14. It never starts left of the footing's edge.
        x = std::max(0.0, std::min(x, stack_left - CHIP_GAP - row.width()));
    }
    t->price_row->set_position(QPointF(std::round(x), std::round((room.height() - row.height()) / 2)));
}

void Shop::_lay_picture(ShopTile* t) {
    _place_chips(t);
    QSizeF stage = t->stage->size();
    // Before the first layout the stage has no width, and a stamp may have no pixmap yet. Nothing
    // can be fitted then; the stage's resized signal brings the call back later.
    if (stage.width() <= 0 || !t->shown || t->shown->pixmap().isNull()) return;
    QSizeF own(t->shown->pixmap().size());
    if (is_picture_natural(t)) {
        t->shown->set_size(own);
        t->shown->set_pivot(QPointF(own.width() / 2, own.height() / 2));
        t->shown->set_position(QPointF(std::floor((stage.width() - own.width()) / 2),
                                       std::floor((stage.height() - own.height()) / 2)));
        return;
    }
    // The fit goes by the used part of the picture, so blank borders do not make an item look
    // small or float. If that part is empty the whole picture is taken, which also avoids dividing
    // by zero.
    QRectF used = t->prop ? QRectF(PropEdges::used(t->prop->prop_id, own.toSize())) : QRectF(QPointF(0, 0), own);
    if (used.isEmpty()) used = QRectF(QPointF(0, 0), own);
    // The tighter of the two directions wins. A stage of 200 by 150 and a used part of 92 by 71
    // give 184 / 92 = 2 and 142 / 71 = 2, so the zoom is 2 unless MOST_ZOOM is lower. The floor of
    // 0.01 covers stages smaller than the margins.
    double fit = std::min({(stage.width() - 16) / used.width(), (stage.height() - 8) / used.height(), MOST_ZOOM});
    fit = std::max(fit, 0.01);
    QSizeF drawn = own * fit;
    // The bottom middle of the used part is the anchor. It lands in the middle of the stage, 2
    // above its lower edge, so items of different shapes stand on one line.
    QPointF foot((used.left() + used.width() / 2) * fit, used.bottom() * fit);
    QPointF want(stage.width() / 2, stage.height() - 2);
    t->shown->set_size(drawn);
    t->shown->set_position(QPointF(std::floor(want.x() - foot.x()), std::floor(want.y() - foot.y())));

    // The live item is made here and not with the tile, because by now the picture it is set up on
    // has its size and place. It is made once; later layouts just place it again.
    if (!t->coming && !t->item && DeskItems::is_live_kind(t->id)) {
        DeskItem* item = DeskItems::maker ? DeskItems::maker(t->id) : nullptr;
        if (!item) item = new DeskItem(t->id);
        item->holds_until_clicked = true;
        item->keep_key = KEEP_KEY;
        item->set_pointer_filter(PointerFilter::IGNORE);
        item->setup(t->shown, skin().get());
        t->stage->add_child(item);
        t->item = item;
        // The item was added after the chips and would cover them.
        if (t->chips) t->chips->raise_to_top();
    }
    if (t->item && t->item->is_inside_tree()) t->item->place();
}

// ---- Showing a tile ----

bool Shop::_waits(const std::string& id, std::string* on) const {
    const ItemRow* row = ShopItems::item(id);
    if (!row || row->needs.empty()) return false;
    // Each copy calls for one more of the needed item than is already owned of this one. With none
    // of either, 0 > 0 fails and it waits; with one needed item the first copy is free to buy, and
    // the second waits for another. The reason is written to on just when the answer is true.
    if (Collection::count(row->needs) > Collection::count(id)) return false;
    if (on) *on = row->needs;
    return true;
}

void Shop::_show_chips(ShopTile* t) {
    t->owned = Collection::count(t->id);
    int px = t->is_stamp ? STAMP_CHIP_PX : CHIP_PX;
    if (!t->chips) {
        // No stack is made until a copy is owned. Once it exists, its number is updated instead of
        // building it anew.
        if (t->owned <= 0) return;
        t->chips = PokerChips::make(int(t->owned), px, *skin(), true);
        t->stage->add_child(t->chips);
        // A new stack takes room from the Buy button and perhaps from the price, so both are
        // placed again.
        _place_chips(t);
        return;
    }
    PokerChips::show_count(t->chips, int(t->owned), px);
}

// Brings a tile in line with the current selection, count and needs. It can be called repeatedly,
// and callers must set _selected beforehand.
void Shop::_show_tile(ShopTile* t) {
    if (t->coming) {
        if (t->shown) t->shown->set_modulate(t->ghost ? GHOSTED : grey(GREYED));
        t->name_label->set_opacity(0.65);
        t->price_row->setVisible(false);
        // A coming tile uses its disabled Buy button as a plate for the coming words, and returns
        // before chips or selection come into play.
        t->buy->setVisible(true);
        t->buy->set_disabled(true);
        t->buy_words->set_text(COMING_PRICE);
        t->buy_row->set_opacity(0.75);
        // New words can have another width while the button keeps its size, so the signal is sent
        // by hand to centre them again.
        emit t->buy->resized();
        return;
    }
    const bool chosen = _selected == t->id;
    const bool waits = _waits(t->id);
    _show_chips(t);
    t->price_words->set_text(t->price);
    t->coin->set_opacity(waits ? 0.6 : 1);
    t->price_words->set_color(waits ? at_alpha(ink(), 0.6) : headline());
    t->name_label->set_opacity(waits && !chosen ? 0.65 : 1);
    if (t->shown) t->shown->set_modulate(waits ? QColor::fromRgbF(0.55f, 0.55f, 0.6f) : QColor(Qt::white));
    if (t->is_stamp && t->stamp && t->shown) {
        QColor tint = QColor::fromRgb(Stamp::color_of(t->stamp->tint));
        t->shown->set_pixmap(QPixmap::fromImage(StampSticker::sticker(t->stamp->picture, tint, STAMP_PX)));
        _lay_picture(t);
    }
    if (chosen) {
        t->buy_words->set_text(t->price);
        // While the popup is out the button is disabled whatever the purse holds, so no second
        // purchase can be started from a tile.
        bool can = !_popup_out && Collection::can_buy(t->id);
        t->buy->set_disabled(!can);
        t->buy_row->set_opacity(can ? 1 : 0.75);
        t->buy->setVisible(true);
        t->price_row->setVisible(false);
        emit t->buy->resized();
    } else {
        t->price_row->setVisible(true);
        t->buy->setVisible(false);
    }
    t->set_panel(chosen ? _tile_chosen : _tile_rest);
    // The chosen tile is lifted over its neighbours, so its edge is not covered by the tiles added
    // after it.
    t->setZValue(chosen ? 1 : 0);
}

// ---- Pointer on a tile ----

void Shop::_tile_pressed(ShopTile* t, QGraphicsSceneMouseEvent* event) {
    if (t->coming || event->button() != Qt::LeftButton) return;
    t->pressed_at = event->scenePos();
    t->moved = false;
    // A press that starts on the visible Buy button belongs to the button, so its release does not
    // select the tile again.
    bool on_buy = t->buy->isVisible() && t->buy->contains(t->buy->mapFromScene(event->scenePos()));
    t->pressed_down = !on_buy;
}

void Shop::_tile_moved(ShopTile* t, QGraphicsSceneMouseEvent* event) {
    if (event->buttons() == Qt::NoButton) return;
    QPointF d = event->scenePos() - t->pressed_at;
    // Once set, the flag stays until the next press, so a drag that ends where it began does not
    // select.
    if (std::hypot(d.x(), d.y()) > Touch::STILL) t->moved = true;
}

void Shop::_tile_released(ShopTile* t, QGraphicsSceneMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    QPointF d = event->scenePos() - t->pressed_at;
    bool still = std::hypot(d.x(), d.y()) <= Touch::STILL;
    bool selects = t->pressed_down && !t->moved && still;
    t->pressed_down = false;
    if (selects) select(t->id);
}

void Shop::_tile_hovered(ShopTile* t, bool over, bool button_held) {
    if (t->coming) return;
    t->setCursor(Qt::PointingHandCursor);
    if (_selected == t->id) return;
    // A touch has no resting pointer, so tiles are not lit by it. The selected tile has returned
    // above and keeps its chosen panel.
    bool lit = over && !Touch::by_touch() && !button_held;
    t->set_panel(lit ? _tile_hover : _tile_rest);
}

// ---- Selecting ----

void Shop::_scroll_to_show(ShopTile* t) {
    if (!_menu) return;
    // Positions may be out of date after a refill, so the layout is brought up to date before
    // anything is measured.
    Container::sort_pending();
    _menu->lay();
    double top = t->mapToItem(_menu->list(), QPointF(0, 0)).y();
    double bottom = top + t->size().height();
    double view = _menu->size().height();
    double at = _menu->scroll_value();
    if (top < at)
        _menu->set_scroll_value(std::floor(top));
    else if (bottom > at + view)
        _menu->set_scroll_value(std::ceil(std::min(top, bottom - view)));
}

// An empty id clears the selection, and an item that is coming is refused before anything changes.
// With play false, the tile is chosen without sound or preview.
void Shop::select(const std::string& id, bool play) {
    if (!id.empty() && is_coming(id)) return;
    std::string before = _selected;
    // Set before either tile is shown, so that the old one finds itself no longer chosen and goes
    // back to its price.
    _selected = id;
    if (ShopTile* old = tile(before)) {
        _show_tile(old);
        // Selecting the same item again skips the winding down and goes on to play its preview
        // once more. Otherwise the old item leaves the awake list and is put to rest, or its
        // running effect is ended.
        if (before != id) {
            if (old->item) {
                QPointer<DeskItem> item = old->item;
                _awake.erase(std::remove_if(_awake.begin(), _awake.end(),
                                            [&](const auto& a) { return a.first == item; }),
                             _awake.end());
                item->rest();
                item->holds_until_clicked = true;
            } else if (!old->is_stamp) {
                _end_effect(old);
            }
        }
    }
    if (id.empty()) {
        _foot->clear();
        return;
    }
    ShopTile* t = tile(id);
    if (!t) return;
    _show_tile(t);
    _write_foot(id);
    _scroll_to_show(t);
    if (!play) return;
    fired.push_back(SELECT_SOUND);
    Sound::play(SELECT_SOUND);
    _play_preview(t);
}

// A missing needed item is told before missing money, since money alone would not allow the
// purchase. With a price of 120 and 75 in hand the line says 45 more are needed; with enough, the
// item's own line is shown.
void Shop::_write_foot(const std::string& id) {
    const ItemRow* row = ShopItems::item(id);
    if (!row) {
        _foot->clear();
        return;
    }
    std::string on;
    if (_waits(id, &on)) {
        const ItemRow* needed = ShopItems::item(on);
        std::string which = Collection::owns(id) ? "another" : "the";
        std::string words = "It needs " + which + " " + lower(needed ? needed->name : on) + " first.";
        _foot->set_bbcode(escape_bbcode(words));
        return;
    }
    int64_t price = Collection::price(id), money = Collection::points();
    if (price > money) {
        Money::write(_foot, FOOT_WORDS, "You need ", price - money, " more.");
        return;
    }
    _foot->set_bbcode(escape_bbcode(TouchWords::say(row->line)));
}

// ---- Previews ----

void Shop::_play_preview(ShopTile* t) {
    const TableSkin& look = *skin();
    if (!look.moves() || !t->shown) return;
    if (t->is_stamp && t->stamp) {
        std::string effect = StampSticker::effect_of(t->stamp->picture);
        if (!effect.empty()) {
            // Bursts are drawn on a layer of their own, so the sticker's rectangle is converted to
            // that layer's coordinates first.
            QRectF sticker = t->shown->mapRectToItem(_bursts, t->shown->rect());
            QColor tint = QColor::fromRgb(Stamp::color_of(t->stamp->tint));
            StampBurst::start_at(effect, t->stamp->picture, tint, _bursts, sticker.center() + QPointF(0, 30),
                                 !look.pixel_art);
        }
        PictureBox* sticker = t->shown;
        // A quick second selection can find the sticker still enlarged, so each wiggle starts from
        // its normal size.
        sticker->set_uniform_scale(1);
        Tween* wiggle = sticker->tween("wiggle");
        wiggle->property(sticker, "scale2", QPointF(1.3, 1.3), Motion::seconds(0.12));
        wiggle->property(sticker, "scale2", QPointF(1, 1), Motion::seconds(0.2)).trans(Trans::BACK).ease(Ease::OUT);
        return;
    }
    if (t->item) {
        QPointer<DeskItem> item = t->item;
        item->press(QPointF(item->size().width() / 2, item->size().height() / 2));
        // Any earlier entry is replaced, so an item is listed once and its playing time counts
        // from this press.
        _awake.erase(std::remove_if(_awake.begin(), _awake.end(), [&](const auto& a) { return a.first == item; }),
                     _awake.end());
        _awake.emplace_back(item, item->play_seconds());
        return;
    }
    // Without a live item, a preview needs a prop whose effect has a length, and a picture that is
    // not busy, so a second selection does not start another effect over one still running.
    if (!t->prop || DeskEffect::length_of(t->prop->prop_id) <= 0 || t->shown->has_meta(DeskEffect::BUSY)) return;
    auto* effect = new DeskEffect();
    effect->keep_key = KEEP_KEY;
    effect->setup(t->shown, &look);
    t->stage->add_child(effect);
    if (t->chips) t->chips->raise_to_top();
}

void Shop::_end_effect(ShopTile* t) {
    if (!t->shown || t->coming) return;
    // With no effect running, the stored value turns into a null pointer and this step is skipped.
    if (QObject* running = t->shown->meta(DeskEffect::BUSY).value<QObject*>())
        if (auto* effect = qobject_cast<DeskEffect*>(running)) effect->finish();
    // The landed mark is removed and the picture dressed again, so the next preview starts from
    // the item's resting look.
    if (t->shown->has_meta(DeskEffect::LANDED)) {
        t->shown->remove_meta(DeskEffect::LANDED);
        if (t->prop) DeskThings::dress(t->shown, *t->prop, KEEP_KEY);
    }
}

QPointF Shop::picture_point(const std::string& id) const {
    ShopTile* t = tile(id);
    if (!t || !t->shown) return {};
    QRectF box = t->shown->rect();
    if (!is_picture_natural(t) && t->prop && !t->shown->pixmap().isNull()) {
        QSizeF own(t->shown->pixmap().size());
        // The zoom chosen in _lay_picture is not stored, so it is recovered from the drawn width:
        // a picture 50 wide drawn 100 wide gives 2. Scaling the used part by it yields the visible
        // item's box, whose middle is returned in scene coordinates.
        double fit = t->shown->size().width() / own.width();
        QRectF used(PropEdges::used(t->prop->prop_id, own.toSize()));
        box = QRectF(used.topLeft() * fit, used.size() * fit);
    }
    box.adjust(-PICTURE_MARGIN, -PICTURE_MARGIN, PICTURE_MARGIN, PICTURE_MARGIN);
    return t->shown->mapToScene(box.center());
}

}  // namespace velloran
