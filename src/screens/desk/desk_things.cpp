/*
 * Finds the movable prop picture under a scene point and sends a click on it to one of three
 * reactions: a live item's press, a stamp's burst or a timed click effect. Bursts and effects sit
 * in named layers that are added to the café picture when first needed, and finish_all ends what
 * runs in them. The remaining code turns a kept dice roll or box order into a picture: the value
 * is read from the settings and checked, then packaged parts are loaded and blended, the dice
 * after tinting. Parts and tinted dice stay in static maps without a lock, so calls belong on one
 * thread.
 */
#include "screens/desk/desk_things.h"

#include <QFileInfo>
#include <QGraphicsScene>
#include <QPointer>

#include <algorithm>
#include <map>

#include "base/settings.h"
#include "base/user_dir.h"
#include "kit/look/colour.h"
#include "kit/dress/dress_controls.h"
#include "kit/services/motion.h"
#include "kit/notes/playtest_log.h"
#include "kit/look/room_dressing.h"
#include "kit/cards/stamp_burst.h"
#include "kit/cards/stamp_sticker.h"
#include "kit/look/table_skin.h"
#include "platform/rich_text.h"
#include "platform/scene_tree.h"
#include "platform/tween.h"
#include "kit/pixel/pixel_kit.h"
#include "platform/controls.h"
#include "screens/desk/desk_items.h"

namespace velloran {

// order_of accepts only these names, and stack_picture loads the part "box_" plus the name, so a
// changed name needs a part picture to match.
const std::array<const char*, 4> DeskThings::BOXES{"island", "bird", "woodland", "cards"};
const DeskThings::Order DeskThings::FIRST_ORDER{"cards", "woodland", "bird", "island"};
// Shares its index with Roll and DIE_SPOTS: the first number of a roll is the blue die at (0, 8).
const std::array<QColor, 3> DeskThings::DIE_COLORS{QColor(0x2a, 0x5a, 0x9e), QColor(0xb5, 0x3a, 0x22),
                                                   QColor(0xcc, 0x86, 0x1d)};
const QColor DeskThings::PIP_COLOR(0xf6, 0xed, 0xda);

// Built on the first call and returned by reference, so that callers advance one sequence; a copy
// would repeat numbers.
Rng& DeskThings::dice() {
    static Rng rng = Rng::from_entropy();
    return rng;
}

Control* DeskThings::_cafe_of(Control* screen) {
    SceneTree* tree = screen ? screen->tree() : SceneTree::current();
    if (!tree) return nullptr;
    for (Control* c : tree->group(RoomDressing::CAFES)) {
        if (!qobject_cast<CafePicture*>(c) || !c->isVisible() || !c->is_visible_in_tree()) continue;
        // Other scenes may hold café pictures in the same group. Without a screen the picture is
        // compared with its own scene, so the test lets it through.
        if (c->scene() != (screen ? screen->scene() : c->scene())) continue;
        if (c->meta(RoomDressing::AREA).toString() == "table") return c;
    }
    return nullptr;
}

QRectF DeskThings::box_of(const PictureBox* picture) {
    auto prop = picture ? RoomDressing::prop_on(picture) : nullptr;
    if (!prop) return {};
    double texture_w = picture->pixmap().width() * prop->scale;
    // The prop's box is measured at prop->scale, so it has to be stretched to the size shown. With
    // a pixmap 200 wide, prop scale 0.5 and a picture 150 wide, texture_w is 100 and scale 1.5; a
    // box at (10, 20) of 60 by 40 lands 15, 30 from the picture's corner at 90 by 60. The width
    // sets the factor for both axes, so the picture must keep its proportions. An empty pixmap
    // gives 1 instead of a division by zero.
    double scale = texture_w > 0 ? picture->size().width() / texture_w : 1;
    QRectF b = prop->box();
    return QRectF(picture->position() + b.topLeft() * scale, b.size() * scale);
}

PictureBox* DeskThings::movable_at(QPointF point, Control* screen) {
    Control* cafe = _cafe_of(screen);
    Control* props = cafe ? RoomDressing::props_layer(cafe) : nullptr;
    if (!props) return nullptr;
    QPointF at = props->mapFromScene(point);
    PictureBox* best = nullptr;
    double nearest = 0;
    for (Control* child : props->children()) {
        auto* picture = qobject_cast<PictureBox*>(child);
        auto prop = RoomDressing::prop_on(child);
        if (!picture || !prop || !prop->movable || !picture->isVisible()) continue;
        QRectF box = box_of(picture);
        // The margin makes small things easier to hit, but also lets neighbouring boxes overlap,
        // which is why the nearest centre decides.
        if (!box.adjusted(-GRAB_MARGIN, -GRAB_MARGIN, GRAB_MARGIN, GRAB_MARGIN).contains(at)) continue;
        QPointF d = box.center() - at;
        double distance = d.x() * d.x() + d.y() * d.y();
        // Squared distances are enough for comparing. The strict comparison keeps the earlier
        // child when two are equally near.
        if (!best || distance < nearest) best = picture, nearest = distance;
    }
    // Asked last because it walks the screen's controls, which is wasted work when nothing was
    // hit. A covered point gives null whichever thing was found.
    if (!best || covered(screen, point)) return nullptr;
    return best;
}

PictureBox* DeskThings::thing_at(QPointF point, Control* screen, const TableSkin* look) {
    if (!look || !look->moves()) return nullptr;
    return movable_at(point, screen);
}

namespace {

// Plain containers count as drawing nothing, so a layout control that spans the screen doesn't
// hide the things beneath it. An empty label, picture or colour box is answered in its own branch.
bool draws_itself(const Control* c) {
    if (auto* label = qobject_cast<const TextLabel*>(c)) return !label->text().empty();
    if (auto* rich = qobject_cast<const RichText*>(c)) return !rich->plain_text().isEmpty();
    if (auto* picture = qobject_cast<const PictureBox*>(c)) return !picture->pixmap().isNull();
    if (auto* box = qobject_cast<const ColorBox*>(c)) return box->color().alpha() > 0;
    return qobject_cast<const StyledPanel*>(c) || qobject_cast<const Button*>(c);
}

bool draws_at(const Control* c, QPointF point) {
    // A hidden or almost transparent control ends the search for its whole branch, since its
    // children fade with it.
    if (!c->isVisible() || c->own_opacity() <= 0.01) return false;
    if (draws_itself(c) && c->mapRectToScene(c->rect()).contains(point)) return true;
    // Children are asked even when the point lies outside their parent, because they may reach
    // beyond its rectangle.
    for (const Control* child : c->children())
        if (draws_at(child, point)) return true;
    return false;
}

}  // namespace

bool DeskThings::covered(Control* screen, QPointF point) {
    if (!screen) return false;
    for (const Control* child : screen->children()) {
        const std::string& name = child->name();
        // Matched by exact name: once renamed, such a child would count as a cover and block
        // grabbing wherever it draws.
        if (name == "Room" || name == "Cafe" || name == "Felt") continue;
        if (draws_at(child, point)) return true;
    }
    return false;
}

namespace {

// Finds the layer by name before making one, so repeated clicks share a single layer per name. The
// new layer spans the whole picture, hence the IGNORE filter, which keeps it from taking the
// pointer from what lies below.
Control* layer_on(Control* cafe, const char* name) {
    if (Control* layer = cafe->find_child(name)) return layer;
    auto* layer = new Control();
    layer->set_name(name);
    layer->set_pointer_filter(PointerFilter::IGNORE);
    cafe->add_child(layer);
    layer->set_full_rect(true);
    return layer;
}

// The bursts draw well above the picture's other layers.
void raise_fire(Control* cafe) {
    // The height follows the current child index: at index 3 the layer gets z 53. Nothing happens
    // until a first burst has made the layer.
    if (Control* fire = cafe->find_child(DeskThings::STAMP_FIRE))
        fire->setZValue(fire->index_in_parent() + DeskThings::STAMP_FIRE_RAISE);
}

bool burst(PictureBox* picture, const StampProp& stamp, const TableSkin& look) {
    std::string kind = StampSticker::effect_of(stamp.picture);
    // A stamp without an effect leaves here before a layer, log line or busy mark is made, and the
    // click reports that nothing happened.
    if (kind.empty()) return false;
    Control* props = picture->parent_control();
    Control* cafe = props ? props->parent_control() : nullptr;
    if (!cafe) return false;
    Control* fire = cafe->find_child(DeskThings::STAMP_FIRE);
    if (!fire) fire = layer_on(cafe, DeskThings::STAMP_FIRE);
    raise_fire(cafe);
    PlaytestLog::write("desk", stamp.prop_id + " clicked");
    // The burst is a child of the fire layer, so the picture's centre is converted to that layer's
    // coordinates, then moved 30 down.
    QPointF middle = picture->mapToItem(fire, picture->rect().center()) + QPointF(0, 30);
    StampBurst::start_at(kind, stamp.picture, stamp.color, fire, middle, !look.pixel_art);
    // A wiggle about its middle; the picture is busy until it ends.
    picture->set_meta(DeskEffect::BUSY, true);
    picture->set_pivot(QPointF(picture->size().width() / 2, picture->size().height() / 2));
    Tween* wiggle = picture->tween("stamp_wiggle");
    wiggle->property(picture, "scale2", QPointF(1.3, 1.3), Motion::seconds(0.12));
    wiggle->property(picture, "scale2", QPointF(1, 1), Motion::seconds(0.2)).trans(Trans::BACK).ease(Ease::OUT);
    // The picture can be deleted while the wiggle runs; the QPointer then turns null and the
    // callback leaves it alone.
    QPointer<PictureBox> shown = picture;
    wiggle->callback([shown] {
        if (shown) shown->remove_meta(DeskEffect::BUSY);
    });
    return true;
}

}  // namespace

bool DeskThings::click(PictureBox* picture, const TableSkin* look, QPointF point) {
    // BUSY is set by a burst until its wiggle ends, so a second click in that time is refused.
    if (!picture || !look || !look->moves() || picture->has_meta(DeskEffect::BUSY)) return false;
    auto prop = RoomDressing::prop_on(picture);
    // Live items come first, and don't need a prop: without one the log uses the item's own name.
    // Whether the click counted is up to the item's press.
    if (QObject* live = picture->meta(DeskItem::LIVE).value<QObject*>()) {
        if (auto* item = qobject_cast<DeskItem*>(live)) {
            PlaytestLog::write("desk", (prop ? prop->prop_id : item->item_name()) + " clicked");
            return item->press(item->mapFromScene(point));
        }
    }
    if (!prop) return false;
    // The stamp pointer looks into the object held by prop, which lives until this function
    // returns. A stamp ends here even when it has no burst, and never goes on to a click effect.
    if (auto* stamp = dynamic_cast<const StampProp*>(prop.get())) return burst(picture, *stamp, *look);
    // A length of zero or less marks a prop that has no click effect.
    if (DeskEffect::length_of(prop->prop_id) <= 0) return false;
    Control* props = picture->parent_control();
    Control* cafe = props ? props->parent_control() : nullptr;
    if (!cafe) return false;
    Control* effects = layer_on(cafe, EFFECTS);
    // The effects layer may just have been added, so the fire layer is put above it again.
    raise_fire(cafe);
    PlaytestLog::write("desk", prop->prop_id + " clicked");
    auto* effect = new DeskEffect();
    // The effect is given its picture and look before it joins the layer, so it is never a child
    // without them.
    effect->setup(picture, look);
    effects->add_child(effect);
    return true;
}

void DeskThings::finish_all(Control* cafe) {
    if (!cafe) return;
    DeskItems::settle(cafe);
    if (Control* effects = cafe->find_child(EFFECTS)) {
        // Loops over a copy of the child list, since an effect may leave the layer while it
        // finishes.
        auto running = effects->children();
        for (Control* c : running)
            if (auto* effect = qobject_cast<DeskEffect*>(c)) effect->finish();
    }
    if (Control* fire = cafe->find_child(STAMP_FIRE)) {
        auto bursts = fire->children();
        for (Control* burst : bursts) {
            // Taken out of the layer first, so the burst is gone from the picture without waiting
            // for its deletion.
            fire->remove_child(burst);
            burst->queue_free();
        }
    }
}

namespace {

ConfigRecord things_record(const std::string& look_key) {
    return VelloranSettings::get_setting(VelloranSettings::desk_things_key(look_key), ConfigValue()).as_record();
}

void keep(const std::string& look_key, const PropKey& key, ConfigList value) {
    // The setting holds one record for the whole look. It is read, changed at one key and written
    // back, so the entries of the look's other props survive.
    ConfigRecord record = things_record(look_key);
    record.set(key, std::move(value));
    VelloranSettings::set_setting(VelloranSettings::desk_things_key(look_key), record);
}

}  // namespace

// Anything but three whole numbers from 1 to 6 gives FIRST_ROLL. One bad number drops the whole
// roll: a kept 2, 7, 4 is read as 5, 3, 6.
DeskThings::Roll DeskThings::roll_of(const std::string& look_key, const PropKey& key) {
    ConfigValue kept = things_record(look_key).get(key, ConfigValue());
    const ConfigList* list = kept.list();
    if (!list || list->size() != 3) return FIRST_ROLL;
    Roll roll{};
    for (size_t i = 0; i < 3; ++i) {
        const ConfigValue& v = (*list)[i];
        if (!v.is_whole() || v.as_whole() < 1 || v.as_whole() > 6) return FIRST_ROLL;
        roll[i] = int(v.as_whole());
    }
    return roll;
}

// Forgiving about extras, strict about gaps. Entries that are not text, unknown names and repeats
// are skipped, so bird, bird, cards, island, woodland still gives a full order, while bird, cards
// falls back to FIRST_ORDER.
DeskThings::Order DeskThings::order_of(const std::string& look_key, const PropKey& key) {
    ConfigValue kept = things_record(look_key).get(key, ConfigValue());
    const ConfigList* list = kept.list();
    if (!list) return FIRST_ORDER;
    std::vector<std::string> seen;
    for (const ConfigValue& v : *list) {
        if (!v.is_text()) continue;
        const std::string& name = *v.text();
        bool is_box = std::find_if(BOXES.begin(), BOXES.end(), [&](const char* b) { return name == b; }) != BOXES.end();
        if (is_box && std::find(seen.begin(), seen.end(), name) == seen.end()) seen.push_back(name);
    }
    // Four different names out of the four in BOXES can only be the complete set, so each box
    // appears exactly once.
    if (seen.size() != 4) return FIRST_ORDER;
    return Order{seen[0], seen[1], seen[2], seen[3]};
}

// Stored without a range check; roll_of checks on reading, so a number outside 1 to 6 would come
// back as FIRST_ROLL.
void DeskThings::keep_roll(const std::string& look_key, const Roll& roll, const PropKey& key) {
    keep(look_key, key, ConfigList{roll[0], roll[1], roll[2]});
}

void DeskThings::keep_order(const std::string& look_key, const Order& order, const PropKey& key) {
    keep(look_key, key, ConfigList(order.begin(), order.end()));
}

// Uses the prop's own key, not the default one, so two dice props of one look can show different
// rolls. QPixmap needs the GUI thread.
void DeskThings::dress(PictureBox* picture, const CafeProp& prop, const std::string& look_key) {
    if (!picture) return;
    if (prop.prop_id == "dice")
        picture->set_pixmap(QPixmap::fromImage(dice_picture(roll_of(look_key, prop.key()))));
    else if (prop.prop_id == "boxes")
        picture->set_pixmap(QPixmap::fromImage(stack_picture(order_of(look_key, prop.key()))));
}

QImage DeskThings::part(const std::string& name) {
    static std::map<std::string, QImage> loaded;
    if (auto it = loaded.find(name); it != loaded.end()) return it->second;
    QImage image;
    QString file = QString::fromStdString(data_path(std::string(PARTS) + "/" + name + ".png"));
    if (QFileInfo(file).isFile() && image.load(file)) image = PixelKit::as_art(image);
    // A missing file is remembered too, as a null image, so it is not looked for again while the
    // program runs.
    return loaded.emplace(name, image).first->second;
}

QImage DeskThings::die_picture(int number, const QColor& color) {
    static std::map<std::string, QImage> made;
    std::string key = std::to_string(number) + color_key(color);
    if (auto it = made.find(key); it != made.end()) return it->second;
    // Shares its pixels with the copy in part's map until scanLine detaches it, so the grey
    // original stays grey for the next colour.
    QImage face = part("die_" + std::to_string(number));
    if (!face.isNull()) {
        ColorF ink = ColorF::of(color), pip = ColorF::of(PIP_COLOR);
        auto byte = [](double c) { return std::clamp(int(c * 255), 0, 255); };
        for (int y = 0; y < face.height(); ++y) {
            auto* line = reinterpret_cast<uint8_t*>(face.scanLine(y));
            for (int x = 0; x < face.width(); ++x) {
                uint8_t* px = line + x * 4;
                if (px[3] == 0) continue;
                // The parts are grey, so one channel gives the brightness. The four-byte step
                // relies on the RGBA form that part returns.
                double v = px[0] / 255.0;
                double r, g, b;
                // Brightness decides what a pixel belongs to: from PIP_FROM up it is a pip, below
                // that the die's body. Pips run from 0.62 to full PIP_COLOR, so grey 230 (v about
                // 0.90) gets a factor of about 0.75.
                if (v >= PIP_FROM) {
                    double f = 0.62 + 0.38 * (v - PIP_FROM) / 0.15;
                    r = pip.r * f, g = pip.g * f, b = pip.b * f;
                } else {
                    // TOP_VALUE is the grey that shows the die's colour unchanged. Grey 92 (v
                    // about 0.36) gives half of it, and lighter greys go above 1, where byte()
                    // stops a channel at 255.
                    double f = std::min(v / TOP_VALUE, 1.3);
                    r = ink.r * f, g = ink.g * f, b = ink.b * f;
                }
                px[0] = uint8_t(byte(r)), px[1] = uint8_t(byte(g)), px[2] = uint8_t(byte(b));
            }
        }
    }
    return made.emplace(key, face).first->second;
}

QImage DeskThings::dice_picture(const Roll& roll) {
    QImage picture = PixelKit::blank(DICE_SIZE.width(), DICE_SIZE.height());
    for (int i = 0; i < 3; ++i) {
        // Clamped because a caller may pass a roll that roll_of has not checked. The spots and
        // DIE_SIZE fill the picture exactly: 76 + 56 = 132 and 72 + 66 = 138.
        QImage die = die_picture(std::clamp(roll[i], 1, 6), DIE_COLORS[i]);
        if (!die.isNull()) PixelKit::blend(picture, die, DIE_SPOTS[i]);
    }
    return picture;
}

QImage DeskThings::stack_picture(const Order& order) {
    QImage picture = PixelKit::blank(STACK_SIZE.width(), STACK_SIZE.height());
    // Goes from the bottom box up, so each box is painted over the one below. The tops lie at 150,
    // 100, 50 and 0, as 329 - 179 = 150 and each step takes off 50. The sideways offset belongs to
    // the place in the stack, not to the box. A missing part leaves a gap without moving the
    // others.
    for (int i = 0; i < 4; ++i) {
        QImage box = part("box_" + order[i]);
        if (!box.isNull())
            PixelKit::blend(picture, box, QPoint(BOX_OFFSETS[i], STACK_SIZE.height() - BOX_SIZE.height() - i * BOX_STEP));
    }
    return picture;
}

}  // namespace velloran
