/*
 * Darkens a café picture round its lit lamps and dims the play mat to match. Lamps enter through
 * over and join, place their light with aim and raise it with set_level; all of these end in
 * _refresh, which rewrites the RoomLights record, and _process adds the desk items' own lights
 * while the room is dark. Painting pulls from the other end: the darkness layer asks _darkening,
 * which calls the shared RoomShade when the record has changed, then enlarges the small cell
 * picture to room pixels. The room holds plain lamp pointers, so a lamp must call leave before it
 * is destroyed.
 */
#include "screens/desk/items/lamp_room.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "kit/services/motion.h"
#include "kit/look/room_dressing.h"
#include "kit/look/table_skin.h"
#include "platform/scene_tree.h"
#include "screens/desk/desk_items.h"
#include "screens/desk/items/item_kinds.h"

namespace velloran {

// ---- The drawing ----

namespace {

// The darkness's alpha in the cell whose middle is (px, py).
int cell_alpha(const RoomLights& l, bool pixel, double px, double py) {
    // The floor of 4 keeps the divisions below from dividing by zero while no lamp has been aimed
    // and half_wide is still 0.
    const double hw = std::max(4.0, l.half_wide);
    // Lights multiply rather than add, so overlapping ones never take the share below 0: two that
    // each clear half leave 0.25.
    double dark = 1;  // the share of darkness left after every light
    for (int i = 0; i < l.lamp_count; ++i) {
        const QVector3D& lamp = l.lamps[i];
        double lx = lamp.x(), ly = lamp.y(), lit = 0;
        if (std::abs(px - lx) <= hw && py >= ly + l.top_from && py <= ly + l.bottom_from) {
            lit = 1;  // the shade itself
        } else {
            // The pool cast on the table below the shade, and a halo round it.
            double bottom = ly + l.bottom_from;
            // The pool is an ellipse centred below the shade. With hw 20 its middle lies 44 px
            // under the shade's bottom and it reaches 84 px sideways and 60 px up or down, fully
            // lit over the inner 0.3 of that.
            double dx = (px - lx) / (4.2 * hw), dy = (py - (bottom + 2.2 * hw)) / (3.0 * hw);
            double pool = py >= ly + l.top_from ? 1 - smooth(0.3, 1, std::sqrt(dx * dx + dy * dy)) : 0;
            // The halo is a circle round the light point, 52 px in radius for hw 20, and clears at
            // most 0.8 of the dark. The stronger of pool and halo counts, not their sum.
            double hx = (px - lx) / (2.6 * hw), hy = (py - ly) / (2.6 * hw);
            double halo = 0.8 * (1 - smooth(0.15, 1, std::sqrt(hx * hx + hy * hy)));
            lit = std::max(pool, halo);
        }
        // The lamp's own level weighs its light, so a lamp at level 0.5 clears at most half of the
        // darkness.
        dark *= 1 - lit * lamp.z();
    }
    for (int i = 0; i < l.own_count; ++i) {
        const QVector3D& own = l.own_lights[i];
        // A reach of 0 marks an empty slot and would divide by zero on the next line.
        if (own.z() <= 0) continue;
        double d = std::hypot(px - own.x(), py - own.y()) / own.z();
        // An own light is full up to a quarter of its reach: for a reach of 40 px, clear within 10
        // px and without effect from 40 px on.
        dark *= 1 - (1 - smooth(0.25, 1, d));
    }
    // An unlit cell at level 1 gets 0.72, which is alpha 184; for pixel art it is first rounded to
    // 6/8, which is alpha 191.
    double a = l.level * CellRoomShade::DARKEST * dark;
    if (pixel) a = std::round(a * 8) / 8;  // banded, as pixel art shades
    return std::clamp(int(a * 255 + 0.5), 0, 255);
}

// Works out the given cells from the record alone, never from what the image held, so old light is
// overwritten. The rectangle is cut to the image first, since a light near the edge reaches past
// it.
void darken(QImage& image, const RoomLights& l, bool pixel, QRect cells) {
    cells &= image.rect();
    for (int y = cells.top(); y <= cells.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        double py = (y + 0.5) * CellRoomShade::CELL;
        for (int x = cells.left(); x <= cells.right(); ++x) {
            int alpha = cell_alpha(l, pixel, (x + 0.5) * CellRoomShade::CELL, py);
            // The image format is premultiplied, so the colour has to be scaled by its alpha
            // before it is stored.
            line[x] = alpha ? qPremultiply(qRgba(10, 7, 26, alpha)) : 0;
        }
    }
}

// The cells an own light reaches (beyond its reach it leaves the darkness
// exactly as it was), with a cell to spare.
QRect reach_of(const QVector3D& own) {
    // A cell's middle is at (index + 0.5) * CELL, hence the - 0.5 when going back. A light at x
    // 100 with reach 40 spans cells 14 to 35, and 13 to 36 with the spare ones.
    const double c = CellRoomShade::CELL, r = own.z();
    int left = int(std::floor((own.x() - r) / c - 0.5)) - 1, right = int(std::ceil((own.x() + r) / c - 0.5)) + 1;
    int top = int(std::floor((own.y() - r) / c - 0.5)) - 1, bottom = int(std::ceil((own.y() + r) / c - 0.5)) + 1;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Compares a copy whose own lights are made equal, so any other field of RoomLights, also one
// added later, counts as a difference and leads to a whole redraw.
bool same_but_own_lights(RoomLights a, const RoomLights& b) {
    a.own_lights = b.own_lights;
    a.own_count = b.own_count;
    return a == b;
}

}  // namespace

// Gives one pixel per cell. The cache behind it belongs to the shade, not to a room: a room whose
// record differs in more than own lights gets a whole new picture, which then takes the cache
// over.
QImage CellRoomShade::darkening(const RoomLights& l, bool pixel) const {
    // Rounding up covers a part cell at the far edges: a width of 1001 px takes 251 cells. The
    // minimum of 1 keeps the image from being null for an empty room.
    int w = std::max(1, int(std::ceil(l.screen.width() / CELL))), h = std::max(1, int(std::ceil(l.screen.height() / CELL)));
    if (l.level <= 0) {
        QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        return image;
    }
    // A candle's flicker moves only its own light: only the cells it reaches,
    // then or now, are worked out again.
    if (!_last.isNull() && _last_pixel == pixel && _last.size() == QSize(w, h) && same_but_own_lights(_last_for, l)) {
        // This shares pixels with _last until the first scanLine call detaches it, so pictures
        // handed out earlier stay unchanged.
        QImage image = _last;
        // Both the old and the new reaches are drawn from the new record: the old ones to close
        // the dark where a light has left, the new ones to open it. _last_for is read here and so
        // may be replaced only after the loop.
        for (const RoomLights* side : {static_cast<const RoomLights*>(&_last_for), &l})
            for (int i = 0; i < side->own_count; ++i)
                if (side->own_lights[i].z() > 0) darken(image, l, pixel, reach_of(side->own_lights[i]));
        _last = image;
        _last_for = l;
        return image;
    }
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    darken(image, l, pixel, image.rect());
    _last = image;
    _last_for = l;
    _last_pixel = pixel;
    return image;
}

// Draws the painted window at the room's level, so it fades in together with the darkness it lies
// over. The rain has no stored state: each drop's place follows from its lane number and the
// clock.
void CellRoomShade::paint_window(QPainter* painter, const QRectF& where, const QPixmap& region,
                                 const WindowLook& look) const {
    if (look.level <= 0 || region.isNull()) return;
    painter->save();
    painter->setOpacity(painter->opacity() * std::clamp(look.level, 0.0, 1.0));
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawPixmap(where, region, QRectF(region.rect()));
    if (look.moving > 0) {
        // Rain on the glass below the blind, as the painting's own life draws it.
        double fit = where.width() / std::max(1.0, double(region.width()));
        // The top share of the window given by window_skip gets no rain; the clip keeps drops from
        // showing there or below the glass.
        QRectF glass(where.left(), where.top() + where.height() * look.window_skip, where.width(),
                     where.height() * (1 - look.window_skip));
        painter->setClipRect(glass, Qt::IntersectClip);
        double px = std::max(1.0, look.art_pixel * fit);
        // One lane for every six art pixels of width, but at least four: a region 120 wide with
        // art pixels of 3 has 6 lanes.
        int lanes = std::max(4, int(region.width() / (look.art_pixel * 6)));
        QColor rain(170, 195, 240, 110);
        for (int k = 0; k < lanes; ++k) {
            // The fractional part of a multiple of the golden ratio scatters the lanes without
            // random numbers, so a lane keeps its place from frame to frame. The next line snaps
            // it to the art pixel grid.
            double x = glass.left() + std::fmod(k * 0.6180339887 * glass.width() * 7.3, glass.width());
            x = glass.left() + std::floor((x - glass.left()) / px) * px;
            // Lanes fall at different speeds, from 0.495 to just under 0.9 of the glass height per
            // second.
            double speed = (0.55 + 0.45 * std::fmod(k * 0.37, 1.0)) * glass.height() * 0.9;
            // The drop is three art pixels long. It starts just above the glass and wraps one art
            // pixel below it, so it is out of sight when it jumps back.
            double y = std::fmod(k * 0.731 * glass.height() + look.clock * speed, glass.height() + 4 * px) - 3 * px;
            painter->fillRect(QRectF(x, glass.top() + std::floor(y / px) * px, px, 3 * px), rain);
        }
    }
    painter->restore();
}

// Pixel art's darkness is enlarged cell by cell, so only the cells that
// changed since the last darkness are enlarged again (a patch cut with two
// cells to spare comes out as the whole picture would). A smooth enlargement
// spreads each cell by the picture's whole size, so it is made whole.
void enlarge_darkness(QImage& shown, const QImage& was, const QImage& now, bool pixel) {
    const Qt::TransformationMode mode = pixel ? Qt::FastTransformation : Qt::SmoothTransformation;
    const int cell = CellRoomShade::CELL;
    // Finds the box round all cells that differ, not the cells themselves: two changes in opposite
    // corners give nearly the whole picture.
    auto changed_cells = [&] {
        QRect box;
        for (int y = 0; y < now.height(); ++y) {
            auto* p = reinterpret_cast<const QRgb*>(was.constScanLine(y));
            auto* q = reinterpret_cast<const QRgb*>(now.constScanLine(y));
            int left = -1, right = -1;
            for (int x = 0; x < now.width(); ++x)
                if (p[x] != q[x]) {
                    if (left < 0) left = x;
                    right = x;
                }
            if (left >= 0) box |= QRect(left, y, right - left + 1, 1);
        }
        return box;
    };
    // Patching needs a picture made earlier at the same size. The formats are checked because the
    // comparison reads the scan lines as 32-bit pixels.
    const bool follows = pixel && !shown.isNull() && shown.size() == now.size() * cell && was.size() == now.size() &&
                         was.format() == QImage::Format_ARGB32_Premultiplied &&
                         now.format() == QImage::Format_ARGB32_Premultiplied;
    const QRect changed = follows ? changed_cells() : now.rect();
    // Nothing differs, so what is shown already fits the new cells.
    if (changed.isEmpty()) return;
    if (changed == now.rect()) {
        shown = now.scaled(now.size() * cell, Qt::IgnoreAspectRatio, mode)
                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        return;
    }
    // Changed cells 10 to 12 are cut out as 8 to 14, and the patch is then read from 8 px in, past
    // the two spare cells of 4 px each.
    const QRect cut = changed.adjusted(-2, -2, 2, 2) & now.rect();
    QImage patch = now.copy(cut).scaled(cut.size() * cell, Qt::IgnoreAspectRatio, mode);
    QRect from((changed.topLeft() - cut.topLeft()) * cell, changed.size() * cell);
    QPainter p(&shown);
    // The patch must replace what is there. Blending it over would keep the old darkness under
    // cells that have become lighter.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(changed.topLeft() * cell, patch, from);
}

// ---- The room's layers ----

class RoomDarkness : public Control {
public:
    explicit RoomDarkness(LampRoom* room) : _room(room) { set_pointer_filter(PointerFilter::IGNORE); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        if (_room->level <= 0) return;
        // Must come before _drawn is read below, because this call raises that number when it
        // makes a new darkness.
        const QImage& dark = _room->_darkening();
        // Enlarged once per new darkness, so a frame only lays it on.
        if (_for != _room->_drawn || _shown.isNull()) {
            _enlarge(dark);
            _for = _room->_drawn;
        }
        painter->drawImage(QPointF(0, 0), _shown);
    }

private:
    void _enlarge(const QImage& dark) {
        const bool pixel = _room->_look && _room->_look->pixel_art;
        // Switching between pixel art and smooth enlargement drops the old picture, as patches of
        // one kind do not fit into the other.
        if (_pixel != pixel) _shown = QImage();
        enlarge_darkness(_shown, _cells, dark, pixel);
        // Kept as the cells that _shown was made from; the next call compares against them, so
        // this has to follow the enlargement.
        _cells = dark;
        _pixel = pixel;
    }

    LampRoom* _room;
    QImage _cells, _shown;
    bool _pixel = false;
    int _for = -1;
};

// Lays the cut-out window picture over the darkness. It holds no state of its own and reads the
// room's pixmap and look at every paint.
class RoomWindow : public Control {
public:
    explicit RoomWindow(LampRoom* room) : _room(room) { set_pointer_filter(PointerFilter::IGNORE); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        LampRoom::shade()->paint_window(painter, rect(), _room->_window_pixmap, _room->_window_look);
    }

private:
    LampRoom* _room;
};

// ---- LampRoom ----

std::shared_ptr<RoomShade>& LampRoom::shade() {
    // Returned by reference, so assigning to it changes the drawing for all rooms. It must not be
    // left null, since its users call through it unchecked. A room that already has its darkness
    // keeps it until its record next changes.
    static std::shared_ptr<RoomShade> drawing = std::make_shared<CellRoomShade>();
    return drawing;
}

LampRoom::LampRoom(Control* cafe, const TableSkin* look) : _cafe(cafe), _look(look) {
    set_name(NAME);
    set_pointer_filter(PointerFilter::IGNORE);
    set_process(true);
}

// Climbs from the lamp's picture to the props layer and on to the café picture, checking name,
// type and group on the way, and gives null as soon as one does not match.
LampRoom* LampRoom::over(PictureBox* lamp_picture, const TableSkin* look) {
    if (!lamp_picture || !look) return nullptr;
    Control* props = lamp_picture->parent_control();
    if (!props || props->name() != RoomDressing::PROPS) return nullptr;
    auto* cafe = qobject_cast<CafePicture*>(props->parent_control());
    if (!cafe || !cafe->is_in_group(RoomDressing::CAFES)) return nullptr;
    // Lamps of one café share a room, which keeps the look it was first made with. A room that is
    // on its way out has been renamed and is not found here.
    if (auto* room = qobject_cast<LampRoom*>(cafe->find_child(NAME))) return room;
    auto* room = new LampRoom(cafe, look);
    cafe->add_child(room);
    room->set_full_rect(true);
    room->_build();
    return room;
}

// Adds the layers in stacking order: the darkness, the window over it, then the sign copies. A
// window is made only when the area's settings hold a window_rect of four numbers with a positive
// size.
void LampRoom::_build() {
    _dark = new RoomDarkness(this);
    add_child(_dark);
    _dark->set_full_rect(true);

    auto* cafe = qobject_cast<CafePicture*>(_cafe);
    std::string area_name = _cafe->meta(RoomDressing::AREA).toString().toStdString();
    const CafeArea* area = _look->area(area_name);
    auto params = _look->life_params.find(area_name);
    if (area && params != _look->life_params.end() && cafe && cafe->shows_something()) {
        const ResourceValue& rect = params->second.get("window_rect");
        if (rect.is_list() && rect.size() == 4) {
            QRectF region(rect.items()[0].as_real(), rect.items()[1].as_real(), rect.items()[2].as_real(),
                          rect.items()[3].as_real());
            if (region.width() > 0 && region.height() > 0) {
                _window_region = region;
                // The rectangle is in the painting's own pixels. The cut is widened to whole
                // pixels, while _window_region keeps the exact values for placing.
                _window_pixmap = QPixmap::fromImage(cafe->view().picture.copy(region.toAlignedRect()));
                _window_look.window_skip = params->second.get("window_skip").as_real(0);
                _window_look.art_pixel = params->second.get("art_pixel").as_real(3);
                _window = new RoomWindow(this);
                add_child(_window);
            }
        }
    }
    _window_look.moving = _look->moves() ? 1.0 : 0.0;

    if (Control* props = RoomDressing::props_layer(_cafe))
        for (Control* child : props->children()) {
            auto* picture = qobject_cast<PictureBox*>(child);
            auto prop = RoomDressing::prop_on(child);
            if (!picture || !prop) continue;
            if (std::find(SIGNS.begin(), SIGNS.end(), prop->prop_id) == SIGNS.end()) continue;
            auto* copy = new PictureBox(picture->pixmap());
            copy->set_pointer_filter(PointerFilter::IGNORE);
            // The copies start unseen and get their opacity from the level. Their sources belong
            // to the props layer and may go first, hence the guarded pointer stored with each
            // copy.
            copy->set_opacity(0);
            add_child(copy);
            _signs.emplace_back(QPointer<Control>(picture), copy);
        }
    connect(this, &Control::resized, this, [this] {
        _fit();
        _refresh();
    });
    _fit();
}

// Brings the room's size into the record and lays the window over its painted place. An unusable
// size or an empty café picture leaves the last values standing.
void LampRoom::_fit() {
    auto* cafe = qobject_cast<CafePicture*>(_cafe);
    QSizeF s = size();
    if (!std::isfinite(s.width()) || !std::isfinite(s.height()) || !cafe || !cafe->shows_something()) return;
    _lights.screen = s;
    if (_window) {
        QSizeF painted = cafe->painted();
        // The window is measured from the painting's corner but shown from the view's: a window at
        // x 260 in a view that begins at 200 lies 60 in, before scaling to the screen.
        QPointF corner = _window_region.topLeft() - cafe->view().region.topLeft();
        _window->set_position(CafeFit::to_screen(corner, s, painted));
        _window->set_size(_window_region.size() * CafeFit::scale_on(s, painted));
    }
    if (_dark) _dark->update();
}

// A lamp enters at level 0 and so lights nothing until set_level is called. Joining twice has no
// effect.
void LampRoom::join(DeskItem* lamp) {
    for (const Joined& j : _lamps)
        if (j.lamp == lamp) return;
    _lamps.push_back({lamp, QVector3D(0, 0, 0)});
    _refresh();
}

// Uses the lamp only as an address to compare, so a lamp may call this from its destructor. The
// last one to leave retires the room.
void LampRoom::leave(DeskItem* lamp) {
    _lamps.erase(std::remove_if(_lamps.begin(), _lamps.end(), [lamp](const Joined& j) { return j.lamp == lamp; }),
                 _lamps.end());
    if (!_lamps.empty()) {
        _refresh();
        return;
    }
    // A lamp that begins later in this frame makes a fresh room.
    set_name(GONE);
    // The mat has to be brightened before hide, because _dim_mat leaves it alone once the room is
    // invisible.
    level = 0;
    _dim_mat();
    hide();
    queue_free();
}

// Records the lamp's light point and the shade's measures. A box of 100 by 200 puts the light at
// (50, 84), the shade from 44 above to 32 below it and half_wide at 34. The measures are held once
// per room, so the box aimed last sets them for all its lamps.
void LampRoom::aim(DeskItem* lamp, const QRectF& box) {
    for (Joined& j : _lamps)
        if (j.lamp == lamp) {
            QPointF at = box.topLeft() + QPointF(box.width() * SHADE_AT.x(), box.height() * SHADE_AT.y());
            j.triple.setX(at.x());
            j.triple.setY(at.y());
        }
    _lights.top_from = box.height() * (SHADE_TOP - SHADE_AT.y());
    _lights.bottom_from = box.height() * (SHADE_BOTTOM - SHADE_AT.y());
    _lights.half_wide = box.width() * SHADE_WIDE;
    _refresh();
}

double LampRoom::level_of(DeskItem* lamp) const {
    for (const Joined& j : _lamps)
        if (j.lamp == lamp) return j.triple.z();
    return 0;
}

// Levels are stored as floats, which hold 0 and 1 exactly; a lamp that fades towards either can
// therefore compare for equality to know it has arrived.
void LampRoom::set_level(DeskItem* lamp, double to) {
    for (Joined& j : _lamps)
        if (j.lamp == lamp) j.triple.setZ(float(to));
    _refresh();
}

// Rebuilds the lamp part of the record. The room is as dark as its strongest lamp: levels 0.3 and
// 1 give 1, not 1.3.
void LampRoom::_refresh() {
    level = 0;
    for (const Joined& j : _lamps) level = std::max(level, double(j.triple.z()));
    // Cleared in full, since the record's equality also compares slots past lamp_count and stale
    // values there would force a redraw.
    _lights.lamps.fill(QVector3D());
    _lights.lamp_count = 0;
    for (const Joined& j : _lamps)
        if (j.triple.z() > 0 && _lights.lamp_count < RoomLights::MOST_LAMPS) _lights.lamps[_lights.lamp_count++] = j.triple;
    _lights.level = level;
    // Own lights are gathered only while the level is above 0, so the old ones are dropped here.
    if (level <= 0) {
        _lights.own_lights.fill(QVector3D());
        _lights.own_count = 0;
    }
    _window_look.level = level;
    for (auto& [source, copy] : _signs) copy->set_opacity(level * (source ? source->own_opacity() : 1.0));
    _dim_mat();
    if (_dark) _dark->update();
    if (_window) _window->update();
}

// Rebuilds the own lights from the items on the desk layer, up to MOST_OWN_LIGHTS in child order.
// Comparing with the record from before means that lights which stand still cause no repaint.
void LampRoom::_gather_own_lights() {
    RoomLights before = _lights;
    _lights.own_lights.fill(QVector3D());
    _lights.own_count = 0;
    if (Control* layer = _cafe->find_child(DeskItems::LAYER))
        for (Control* child : layer->children()) {
            auto* item = qobject_cast<DeskItem*>(child);
            if (!item || item->is_queued_for_deletion()) continue;
            DeskItem::Light light = item->own_light();
            if (light.reach <= 0 || _lights.own_count >= RoomLights::MOST_OWN_LIGHTS) continue;
            // An item gives its light from its own corner, so its position is added.
            _lights.own_lights[_lights.own_count++] =
                QVector3D(float(light.x + item->x()), float(light.y + item->y()), float(light.reach));
        }
    if (!(before == _lights) && _dark) _dark->update();
}

// Looks the mat up when first needed and again if it has been deleted. Level 0 gives white, which
// leaves the mat as it is; level 0.5 gives 0.86, 0.85, 0.86.
void LampRoom::_dim_mat() {
    Control* mat = nullptr;
    if (tree() && isVisible()) {
        if (!_mat) _mat = tree()->first_in_group(TableSkin::PLAYMATS_GROUP);
        mat = _mat;
    }
    if (!mat) return;
    double l = std::clamp(level, 0.0, 1.0);
    mat->set_modulate(QColor::fromRgbF(mix(1, MAT_DARK[0], l), mix(1, MAT_DARK[1], l), mix(1, MAT_DARK[2], l)));
}

void LampRoom::_enter_tree() { _dim_mat(); }

// No further frame will reach the mat from here, so its full colour is put back now.
void LampRoom::_exit_tree() {
    if (_mat) _mat->set_modulate(Qt::white);
}

// Runs once a frame: shows the room while at least one lamp is visible, moves the rain's clock and
// keeps the sign copies on their sources, which may move or fade.
void LampRoom::_process(double dt) {
    // A retired room still gets frames until it is freed, and must not show itself again.
    if (is_queued_for_deletion()) return;
    bool any = false;
    for (const Joined& j : _lamps) any = any || j.lamp->isVisible();
    setVisible(any);
    _window_look.clock += dt * (_window_look.moving > 0 ? Motion::speed : 0);
    for (auto& [source, copy] : _signs)
        if (source) {
            copy->set_position(source->position());
            copy->set_size(source->size());
            copy->set_opacity(level * source->own_opacity());
        }
    _dim_mat();
    if (level > 0) {
        _gather_own_lights();
        // Rain needs a new picture every frame, but only the window is repainted for it.
        if (_window && _window_look.moving > 0) _window->update();
    }
}

// Draws on demand, so several changes within a frame cost one drawing. _drawn counts the pictures
// made and tells RoomDarkness when to enlarge again.
const QImage& LampRoom::_darkening() {
    if (!_dark_made || !(_dark_for == _lights)) {
        _dark_image = shade()->darkening(_lights, _look && _look->pixel_art);
        _dark_for = _lights;
        _dark_made = true;
        ++_drawn;
    }
    return _dark_image;
}

// Asking may itself draw the darkness, which is why the const is cast away. The point (10, 5)
// falls in cell (2, 1); a point beyond the picture counts as clear.
double LampRoom::darkness_at(QPointF point) const {
    const QImage& dark = const_cast<LampRoom*>(this)->_darkening();
    int x = int(point.x() / CellRoomShade::CELL), y = int(point.y() / CellRoomShade::CELL);
    if (x < 0 || y < 0 || x >= dark.width() || y >= dark.height()) return 0;
    return qAlpha(dark.pixel(x, y)) / 255.0;
}

}  // namespace velloran
