#include "screens/desk/desk_items.h"

#include <algorithm>
#include <map>

#include "engine/stamp.h"
#include "kit/colour.h"
#include "kit/pixel_kit.h"
#include "kit/room_dressing.h"
#include "kit/table_skin.h"
#include "platform/controls.h"
#include "screens/desk/cabinet.h"

namespace velloran {

// ---- DeskItem ----

DeskItem::DeskItem() { set_pointer_filter(PointerFilter::IGNORE); }

void DeskItem::setup(PictureBox* picture, const TableSkin* look) {
    _shown = picture;
    _skin = look;
    if (picture) picture->set_meta(LIVE, QVariant::fromValue(static_cast<QObject*>(this)));
}

void DeskItem::place() {
    if (_shown) {
        // The picture and the item share a parent's coordinates only through
        // the café picture: map the picture's rectangle into ours.
        QRectF r = _shown->mapRectToItem(parentItem(), _shown->rect());
        if (!parentItem()) r = _shown->rect_in_parent();
        set_position(r.topLeft());
        set_size(r.size());
    }
    placed();
}

void DeskItem::_enter_tree() {
    if (_begun) return;
    _begun = true;
    begin();
    place();
    still();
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
    prop->color = QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
    for (const auto& [stamp, spot] : FIRST_SPOTS())
        if (stamp == id) prop->position = spot;
    prop->layer = 1;
    prop->movable = true;
    prop->scale = 1;
    return prop;
}

QImage StampProp::texture() const {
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
            double dx = x + 0.5 - 8, dy = y + 0.5 - 8, d = dx * dx + dy * dy;
            if (d > 64) continue;
            PixelKit::put(art, x, y, d > 42 ? rim : (dx + dy < -6 && d < 20 ? shine : ink));
        }
    QImage big = art.scaled(16 * PX, 16 * PX, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return made.emplace(key, big).first->second;
}

// ---- DeskItems ----

namespace {

std::map<PropKey, std::shared_ptr<CafeProp>>& records() {
    static std::map<PropKey, std::shared_ptr<CafeProp>> cache;
    return cache;
}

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
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::string kind = CafeProp::kind_of(key);
    int copy = CafeProp::copy_of(key);
    std::shared_ptr<CafeProp> record;
    if (auto own = movable_of_kind(area, kind)) {
        if (copy == 0) return own;  // the area's own record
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
        if (own_kind && CafeProp::copy_of(key) == 0) continue;  // the area already holds it
        if (!own_kind && !is_item(key)) continue;
        if (auto p = prop_of(key, area)) props.push_back(p);
    }
    return props;
}

void DeskItems::clear(Control* cafe) {
    if (!cafe) return;
    if (Control* layer = cafe->find_child(LAYER)) {
        cafe->remove_child(layer);
        layer->queue_free();
    }
}

void DeskItems::dress(Control* cafe, const TableSkin& look) {
    clear(cafe);
    Control* props = RoomDressing::props_layer(cafe);
    if (!props) return;
    Control* layer = nullptr;
    for (Control* child : props->children()) {
        auto* picture = qobject_cast<PictureBox*>(child);
        auto prop = RoomDressing::prop_on(child);
        if (!picture || !prop || !is_live_kind(prop->prop_id)) continue;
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

void DeskItems::forget_props_for_checks() { records().clear(); }

}  // namespace velloran
