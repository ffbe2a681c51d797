/*
 * Runs the live decor of a café desk: each item is a control laid over a prop picture, and its
 * frame step moves a clock on, fires the sounds that have fallen due and then calls the kind's
 * tick. Dressing a café lays one item over each prop picture of a live kind, all on one layer that
 * the next dressing replaces. Prop records are cached by key and shared, so a change to one is
 * seen by every holder. Values that outlast an item go through the settings, one record per look.
 * An item must be set up before it joins the tree, because entering runs begin, place and still at
 * once.
 */
#include "screens/desk/desk_items.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/stamp.h"
#include "base/settings.h"
#include "kit/look/colour.h"
#include "kit/services/motion.h"
#include "kit/pixel/pixel_kit.h"
#include "kit/look/room_dressing.h"
#include "kit/look/table_skin.h"
#include "platform/controls.h"
#include "screens/desk/cabinet.h"
#include "screens/desk/desk_effect.h"

namespace velloran {

// ---- DeskItem ----

namespace {

// A picture added onto what lies below (light, not paint).
class AddedPicture : public PictureBox {
public:
    using PictureBox::PictureBox;
    // The Plus mode sums the picture with what is already painted, so clear cells change nothing
    // and bright ones only lighten. Smoothing is off to keep the enlarged cells hard-edged, and
    // save and restore keep both settings from reaching the next item painted.
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        if (pixmap().isNull()) return;
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter->setCompositionMode(QPainter::CompositionMode_Plus);
        painter->drawPixmap(rect(), pixmap(), QRectF(pixmap().rect()));
        painter->restore();
    }
};

}  // namespace

DeskItem::DeskItem(const std::string& item_name) : _item_name(item_name) {
    set_pointer_filter(PointerFilter::IGNORE);
    set_process(true);
}

void DeskItem::setup(PictureBox* picture, const TableSkin* look) {
    _shown = picture;
    _skin = look;
    if (picture) {
        picture->set_meta(LIVE, QVariant::fromValue(static_cast<QObject*>(this)));
        // A name given at construction wins; only an unnamed item takes the prop's id.
        if (_item_name.empty())
            if (auto prop = RoomDressing::prop_on(picture)) _item_name = prop->prop_id;
    }
}

// With no picture, or a picture that carries no prop, the copy counts as 0.
std::string DeskItem::entry_name(const std::string& what) const {
    auto prop = _shown ? RoomDressing::prop_on(_shown) : nullptr;
    return CafeProp::key_of(what.empty() ? _item_name : what, prop ? prop->copy : 0);
}

void DeskItem::place() {
    if (_shown) {
        // The picture and the item share a parent's coordinates only through
        // the café picture: map the picture's rectangle into ours.
        QRectF r = _shown->mapRectToItem(parentItem(), _shown->rect());
        // Without a parent item the mapping above yields scene coordinates, so the picture's
        // rectangle in its own parent is used instead.
        if (!parentItem()) r = _shown->rect_in_parent();
        set_position(r.topLeft());
        // A scaled item (the wall's pets on a narrow screen) covers the
        // picture in its own, unscaled pixels.
        QPointF own = scale2();
        // The rectangle is in the parent's units, so the item's scale is divided out: a picture
        // 120 wide under an item scaled by 0.5 gives a size of 240, which shows as 120 again.
        set_size(QSizeF(r.width() / own.x(), r.height() / own.y()));
    }
    // This runs even when there is no picture; position and size then stay as they were.
    placed();
}

// An item may leave the tree and come back, and the flag keeps that from running begin a second
// time. Placing comes before the resting pose so that still can rely on the size.
void DeskItem::_enter_tree() {
    if (_begun) return;
    _begun = true;
    begin();
    place();
    still();
}

void DeskItem::_process(double dt) {
    // The guarded pointer turns null when the picture is destroyed, so the item frees itself at
    // its next frame rather than outliving what it covers.
    if (!_shown || _shown->is_queued_for_deletion()) {
        if (!is_queued_for_deletion()) queue_free();
        return;
    }
    setVisible(_shown->isVisible());
    // Returning here also stops the clock, so sounds still pending wait with it and keep their
    // distance to the motion.
    if (!isVisible() || !_skin || !_skin->moves() || holds_until_clicked) return;
    double step = dt * Motion::speed;
    clock += step;
    _fire_due();
    tick(step);
}

bool DeskItem::press(QPointF at) {
    if (!_skin || !_skin->moves()) return false;
    // The frozen state has to be noted before it is cleared, since rest reads it to freeze the
    // item again. Later presses find the item running and leave the note as it is.
    if (holds_until_clicked) _hold_at_rest = true;
    holds_until_clicked = false;
    return clicked(at);
}

// Motion time runs at the speed factor, so a play of 3 motion seconds at speed 2 takes 1.5 real
// seconds.
double DeskItem::play_seconds() const { return play_length() / Motion::speed; }

// The clock is not turned back here; only the hooks could do that. The hold is set last, after the
// hooks have brought the item to its pose.
void DeskItem::rest() {
    _pending.clear();
    reset();
    settle();
    still();
    holds_until_clicked = _hold_at_rest;
}

ConfigValue DeskItem::kept(const std::string& what, const ConfigValue& first) const {
    if (!keep_key.empty() || !_skin) return first;
    return DeskItems::kept(_skin->key(), entry_name(what), first);
}

void DeskItem::keep(const std::string& what, const ConfigValue& value) {
    if (!keep_key.empty() || !_skin) return;
    DeskItems::keep(_skin->key(), entry_name(what), value);
}

void DeskItem::sound_at(double after, const std::string& sound, double into) {
    auto [start, skip] = DeskEffect::start_of(after, into, Motion::speed);
    // Due times are absolute on the item's clock: with the clock at 4 and a start of 0.5, the
    // sound fires in the first frame where the clock reaches 4.5. The stable sort keeps sounds
    // with equal due times in the order they were scheduled.
    _pending.push_back({clock + start, sound, skip});
    std::stable_sort(_pending.begin(), _pending.end(),
                     [](const Pending& a, const Pending& b) { return a.due < b.due; });
    _fire_due();
}

// Relies on the list being sorted, so it can stop at the first sound that is not yet due. One long
// frame may fire several. Each entry is copied out and removed before it plays.
void DeskItem::_fire_due() {
    while (!_pending.empty() && _pending.front().due <= clock) {
        Pending p = _pending.front();
        _pending.erase(_pending.begin());
        _fire(p.sound, p.skip);
    }
}

void DeskItem::_fire(const std::string& sound, double skip) {
    fired.push_back(sound);
    DeskEffect::play_sound(sound, skip);
}

void DeskItem::hide_picture(bool hiding) {
    if (_shown) _shown->set_self_hidden(hiding);
}

// A picture 240 wide showing a texture 80 wide gives 3. Without a usable texture it gives 1, so
// callers can multiply by it without a check.
double DeskItem::fit() const {
    if (!_shown || _shown->pixmap().isNull() || _shown->pixmap().width() <= 0) return 1;
    return _shown->size().width() / _shown->pixmap().width();
}

QImage DeskItem::glow_texture(QSizeF radius, double strength, const QColor& tint) {
    static std::map<std::string, QImage> made;
    std::string key = std::to_string(radius.width()) + "x" + std::to_string(radius.height()) + "/" +
                      std::to_string(strength) + color_key(tint);
    if (auto it = made.find(key); it != made.end()) return it->second;
    // One cell covers GLOW_CELL pixels, so a radius of 40 by 20 makes a texture of 40 by 20 cells.
    // The lower bound of 1 keeps a tiny radius from giving an empty image.
    int w = std::max(1, int(2 * radius.width() / GLOW_CELL)), h = std::max(1, int(2 * radius.height() / GLOW_CELL));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Offsets are taken from the cell's middle and divided by the half size, so the
            // distance reaches 1 on the edge of the ellipse whatever its proportions.
            double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
            double d = std::sqrt(dx * dx + dy * dy);
            if (d >= 1) continue;
            // The power makes the light fall off faster than a straight line: halfway out at
            // strength 1 it is about 0.38, stored as alpha 97. A strength above 1 is cut off at
            // full alpha, which widens the bright middle.
            double a = std::clamp(std::pow(1 - d, 1.4) * strength, 0.0, 1.0);
            // The image format holds premultiplied colours and setPixel writes the value as given,
            // so the multiplication must happen here.
            image.setPixel(x, y, qPremultiply(qRgba(tint.red(), tint.green(), tint.blue(), int(a * 255 + 0.5))));
        }
    return made.emplace(key, image).first->second;
}

// Each call makes a new picture without a parent, so the caller has to add it somewhere; only the
// texture is shared.
PictureBox* DeskItem::glow(QSizeF radius, double strength, const QColor& tint) {
    auto* picture = new AddedPicture(QPixmap::fromImage(glow_texture(radius, strength, tint)));
    picture->set_pointer_filter(PointerFilter::IGNORE);
    picture->set_size(radius * 2);
    return picture;
}

// ---- StampProp ----

const std::vector<StampProp::Row>& StampProp::STAMPS() {
    static const std::vector<Row> rows{
        {"shield-stamp", Stamp::SHIELD, Stamp::CYAN},   {"crown-stamp", Stamp::CROWN, Stamp::PURPLE},
        {"bolt-stamp", Stamp::BOLT, Stamp::YELLOW},     {"star-stamp", Stamp::STAR, Stamp::YELLOW},
        {"heart-stamp", Stamp::HEART, Stamp::RED},      {"flame-stamp", Stamp::FLAME, Stamp::ORANGE},
        {"skull-stamp", Stamp::SKULL, Stamp::PURPLE},   {"gem-stamp", Stamp::GEM, Stamp::CYAN},
        {"moon-stamp", Stamp::MOON, Stamp::PURPLE},     {"eye-stamp", Stamp::EYE, Stamp::GREEN},
        {"snowflake-stamp", Stamp::SNOW, Stamp::CYAN},  {"paw-stamp", Stamp::PAW, Stamp::PINK},
    };
    return rows;
}

// The result points into a table that lives for the whole run, so it may be kept.
const StampProp::Row* StampProp::row_of(const std::string& id) {
    for (const Row& r : STAMPS())
        if (id == r.id) return &r;
    return nullptr;
}

const std::vector<std::pair<std::string, QPointF>>& StampProp::FIRST_SPOTS() {
    static const std::vector<std::pair<std::string, QPointF>> spots{
        {"shield-stamp", {120, 440}}, {"crown-stamp", {186, 512}}, {"bolt-stamp", {1050, 470}}};
    return spots;
}

std::shared_ptr<StampProp> StampProp::make(const std::string& id) {
    const Row* row = row_of(id);
    if (!row) return nullptr;
    auto prop = std::make_shared<StampProp>();
    prop->prop_id = id;
    prop->picture = row->picture;
    uint32_t rgb = Stamp::color_of(row->tint);
    // The colour is packed as red, green, blue from the high byte down: 0x204060 becomes 32, 64,
    // 96.
    prop->color = QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
    for (const auto& [stamp, spot] : FIRST_SPOTS())
        if (stamp == id) prop->position = spot;
    prop->layer = 1;
    prop->movable = true;
    prop->scale = 1;
    return prop;
}

QImage StampProp::texture() const {
    // With a drawer set, its result is returned directly and the cache below is not used.
    if (sticker) return sticker(picture, color, PX);
    // A plain round sticker, 16 art pixels across, with a darker rim.
    static std::map<std::string, QImage> made;
    std::string key = std::to_string(picture) + color_key(color);
    auto it = made.find(key);
    if (it != made.end()) return it->second;
    QImage art = PixelKit::blank(16, 16);
    ColorF ink = ColorF::of(color), rim = darkened(ink, 0.35), shine = lightened(ink, 0.4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Squared distances from the centre are compared, which saves a root: above 64 lies
            // outside the radius of 8, and above 42 is rim. Cell (0, 8) gives 56.5 and is rim,
            // while (2, 8) gives 30.5 and is ink.
            double dx = x + 0.5 - 8, dy = y + 0.5 - 8, d = dx * dx + dy * dy;
            if (d > 64) continue;
            PixelKit::put(art, x, y, d > 42 ? rim : (dx + dy < -6 && d < 20 ? shine : ink));
        }
    // Fast scaling repeats cells without blending, so each art pixel becomes a crisp 3 by 3 block
    // and the sticker is 48 pixels wide.
    QImage big = art.scaled(16 * PX, 16 * PX, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return made.emplace(key, big).first->second;
}

// ---- DeskItems ----

namespace {

std::map<PropKey, std::shared_ptr<CafeProp>>& records() {
    static std::map<PropKey, std::shared_ptr<CafeProp>> cache;
    return cache;
}

// Null entries and fixed props are passed over, and the first match in the area's order is
// returned.
std::shared_ptr<CafeProp> movable_of_kind(const CafeArea* area, const std::string& kind) {
    if (!area) return nullptr;
    for (const auto& p : area->props)
        if (p && p->movable && p->prop_id == kind) return p;
    return nullptr;
}

bool listed(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

const std::vector<std::pair<std::string, QPointF>>& DeskItems::KINDS() {
    static const std::vector<std::pair<std::string, QPointF>> kinds{
        {"candle", {138, 733}},        {"little-lamp", {239, 435}},   {"rubber-duck", {192, 602}},
        {"notebook", {1556, 750}},     {"pack-of-cards", {115, 774}}, {"snow-globe", {1698, 744}},
        {"record-player", {1556, 745}}, {"goldfish", {1591, 500}},
    };
    return kinds;
}

bool DeskItems::is_live_kind(const std::string& kind) {
    for (const auto& [k, spot] : KINDS())
        if (k == kind) return true;
    return false;
}

bool DeskItems::is_item(const PropKey& key) {
    std::string kind = CafeProp::kind_of(key);
    return is_live_kind(kind) || StampProp::row_of(kind) != nullptr;
}

std::shared_ptr<CafeProp> DeskItems::prop_of(const PropKey& key, const CafeArea* area) {
    auto& cache = records();
    // A cached record wins whatever area is passed, so the area only matters while the key has no
    // record yet.
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::string kind = CafeProp::kind_of(key);
    int copy = CafeProp::copy_of(key);
    std::shared_ptr<CafeProp> record;
    if (auto own = movable_of_kind(area, kind)) {
        if (copy == 0) return own;  // the area's own record
        // A further copy starts from the values of the area's record but is a separate object, so
        // moving it leaves the first one in place.
        record = std::make_shared<CafeProp>(*own);
    } else if (is_live_kind(kind)) {
        record = std::make_shared<CafeProp>();
        record->prop_id = kind;
        for (const auto& [k, spot] : KINDS())
            if (k == kind) record->position = spot;
        record->layer = 1;
        record->scale = SCALE;
        record->movable = true;
    } else {
        record = StampProp::make(kind);
    }
    // Unknown kinds are not cached, so a later call with an area that holds the kind can still
    // succeed.
    if (!record) return nullptr;
    record->copy = copy;
    cache.emplace(key, record);
    return record;
}

std::vector<std::shared_ptr<CafeProp>> DeskItems::out_in(const CafeArea* area, const std::string& look_key) {
    std::vector<std::shared_ptr<CafeProp>> props;
    if (!area || area->surface.isEmpty()) return props;
    if (!Cabinet::MOST_OUT().count(look_key))
        for (const std::string& id : test_items)
            if (is_live_kind(id))
                if (auto p = prop_of(id)) props.push_back(p);
    for (const PropKey& key : Cabinet::out_ids(look_key)) {
        if (listed(test_items, key)) continue;
        std::string kind = CafeProp::kind_of(key);
        bool own_kind = movable_of_kind(area, kind) != nullptr;
        // Copy 0 of a kind the area owns is already among the area's props and would be drawn
        // twice; its further copies go on.
        if (own_kind && CafeProp::copy_of(key) == 0) continue;  // the area already holds it
        if (!own_kind && !is_item(key)) continue;
        if (auto p = prop_of(key, area)) props.push_back(p);
    }
    return props;
}

ConfigValue DeskItems::kept(const std::string& look_key, const std::string& id, const ConfigValue& first) {
    ConfigValue record = VelloranSettings::get_setting(VelloranSettings::desk_items_key(look_key), ConfigValue());
    const ConfigRecord* entries = record.record();
    if (!entries) return first;
    const ConfigValue* value = entries->find(id);
    // A stored value counts only in the default's own type.
    if (!value || value->kind() != first.kind()) return first;
    return *value;
}

void DeskItems::keep(const std::string& look_key, const std::string& id, const ConfigValue& value) {
    std::string key = VelloranSettings::desk_items_key(look_key);
    ConfigValue record = VelloranSettings::get_setting(key, ConfigValue());
    // The whole record is read, one entry is replaced and everything is written back, so entries
    // of other items survive. A stored value that is not a record gives way to a new one.
    ConfigRecord entries = record.is_record() ? record.as_record() : ConfigRecord();
    entries.set(id, value);
    VelloranSettings::set_setting(key, entries);
}

void DeskItems::clear(Control* cafe) {
    if (!cafe) return;
    if (Control* layer = cafe->find_child(LAYER)) {
        // Freeing is deferred, so the layer is detached first; otherwise a search by name straight
        // after could still find the old one.
        cafe->remove_child(layer);
        layer->queue_free();
    }
}

// Items store the address of the look, so it must outlive them or be replaced by another dressing
// first. Old items are cleared even when the café has no props layer.
void DeskItems::dress(Control* cafe, const TableSkin& look) {
    clear(cafe);
    Control* props = RoomDressing::props_layer(cafe);
    if (!props) return;
    Control* layer = nullptr;
    for (Control* child : props->children()) {
        auto* picture = qobject_cast<PictureBox*>(child);
        auto prop = RoomDressing::prop_on(child);
        if (!picture || !prop || !is_live_kind(prop->prop_id)) continue;
        // The layer is made at the first live prop, so a café without one gets no layer.
        if (!layer) {
            layer = new Control();
            layer->set_name(LAYER);
            layer->set_pointer_filter(PointerFilter::IGNORE);
            cafe->add_child(layer);
            layer->set_full_rect(true);
        }
        DeskItem* item = maker ? maker(prop->prop_id) : nullptr;
        if (!item) item = new DeskItem();
        item->setup(picture, &look);
        layer->add_child(item);
        if (!item->is_inside_tree()) item->place();  // in the tree it places itself on entering
    }
}

// The base frame step follows only the picture's visibility, so this is needed after pictures have
// moved or changed size.
void DeskItems::place(Control* cafe) {
    Control* layer = cafe ? cafe->find_child(LAYER) : nullptr;
    if (!layer) return;
    for (Control* child : layer->children())
        if (auto* item = qobject_cast<DeskItem*>(child)) item->place();
}

void DeskItems::settle(Control* cafe) {
    Control* layer = cafe ? cafe->find_child(LAYER) : nullptr;
    if (!layer) return;
    for (Control* child : layer->children())
        if (auto* item = qobject_cast<DeskItem*>(child)) item->settle();
}

// Records still held elsewhere stay alive through their shared pointers, but the next lookup of
// such a key makes a new object.
void DeskItems::forget_props_for_checks() { records().clear(); }

}  // namespace velloran
