/*
 * Places the café painting and its props on screen and animates them. dress_room picks the area of
 * a look, gives the CafePicture its view, tint and life, and then rebuilds the layer of prop
 * pictures through the installed DeskServices. place_props positions that layer, at once and again
 * on each resize, with the arithmetic of CafeFit. The pictures carry their prop and their life as
 * meta values, which place_props and CafePicture::_process read back. Desk props are laid out in
 * coordinates of the BASE screen size and then moved to the real one.
 */
#include "kit/look/room_dressing.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kit/look/colour.h"
#include "kit/services/motion.h"
#include "kit/look/table_skin.h"
#include "platform/controls.h"

namespace velloran {

// ---- CafeFit ----

double CafeFit::scale_on(QSizeF screen, QSizeF painted) {
    // Without a painted size there is nothing to fit, and the division below would fail.
    if (painted.width() <= 0 || painted.height() <= 0) return 1;
    // The larger ratio makes the painting cover the screen: 1600 by 1200 on 1600 by 900 has ratios
    // 1 and 0.75, so it stays at 1 and hangs over in height.
    return std::max(screen.width() / painted.width(), screen.height() / painted.height());
}

QPointF CafeFit::to_screen(QPointF spot, QSizeF screen, QSizeF painted) {
    double fit = scale_on(screen, painted);
    // The overhang is split evenly between both sides. In that example the painting starts at y =
    // -150, so a spot at y = 150 lands on the top edge.
    return QPointF((screen.width() - painted.width() * fit) / 2 + spot.x() * fit,
                   (screen.height() - painted.height() * fit) / 2 + spot.y() * fit);
}

// The spot is already in BASE coordinates; the prop's box is in picture pixels and still needs the
// fit.
QRectF CafeFit::box_at(const CafeProp& prop, QPointF spot, QSizeF painted) {
    double fit = scale_on(BASE, painted);
    QRectF box = prop.box();
    return QRectF(spot + box.topLeft() * fit, box.size() * fit);
}

// Moves the centre in proportion to the screen but keeps the size: on a screen twice as wide as
// BASE the centre's x doubles and the width stays.
QRectF CafeFit::item_on(const QRectF& box, QSizeF screen) {
    QPointF centre = box.center();
    QPointF moved(centre.x() * screen.width() / BASE.width(), centre.y() * screen.height() / BASE.height());
    QRectF out = box;
    out.moveCenter(moved);
    return out;
}

// Unlike item_on this stretches the size along with the position.
QRectF CafeFit::space_on(const QRectF& rect, QSizeF screen) {
    double sx = screen.width() / BASE.width(), sy = screen.height() / BASE.height();
    return QRectF(rect.x() * sx, rect.y() * sy, rect.width() * sx, rect.height() * sy);
}

namespace {

// From the spot to the middle of the prop's used box on the base.
QPointF middle_offset(const CafeProp& prop, QSizeF painted) {
    double fit = CafeFit::scale_on(CafeFit::BASE, painted);
    QRectF box = prop.box();
    return box.topLeft() * fit + QPointF(box.width(), box.height()) * fit / 2;
}

}  // namespace

// Gives the top left of the whole prop picture, not of its used box. Keep it the exact inverse of
// from_screen. With the screen at 2 times BASE, spot 100 and offset 20, scale 1 gives 220 and
// scale 0.5 gives 230.
QPointF CafeFit::on_screen(const CafeProp& prop, QPointF spot, QSizeF screen, QSizeF painted, double scale) {
    if (scale == 1) {
        QRectF box = box_at(prop, spot, painted);
        return spot + (item_on(box, screen).topLeft() - box.topLeft());
    }
    // The middle moves with the screen; the picture shrinks about it.
    QPointF offset = middle_offset(prop, painted);
    double sx = screen.width() / BASE.width(), sy = screen.height() / BASE.height();
    return QPointF((spot.x() + offset.x()) * sx - offset.x() * scale, (spot.y() + offset.y()) * sy - offset.y() * scale);
}

// Needs a screen with width and height above 0, as it divides by both ratios. Corner 220 at scale
// 1 gives (220 - 20) / 2 = 100, and corner 230 at scale 0.5 gives (230 + 10) / 2 - 20 = 100, the
// spot on_screen started from.
QPointF CafeFit::from_screen(const CafeProp& prop, QPointF corner, QSizeF screen, QSizeF painted, double scale) {
    // The box centre moves by c (screen / base - 1); it is c plus a fixed
    // offset from the spot, so the move can be solved for the spot directly.
    QPointF offset = middle_offset(prop, painted);
    double sx = screen.width() / BASE.width(), sy = screen.height() / BASE.height();
    if (scale == 1)
        // corner = spot + (spot + offset) (s - 1)  =>  spot = (corner - offset (s - 1)) / s
        return QPointF((corner.x() - offset.x() * (sx - 1)) / sx, (corner.y() - offset.y() * (sy - 1)) / sy);
    // corner = (spot + offset) s - offset k  =>  spot = (corner + offset k) / s - offset
    return QPointF((corner.x() + offset.x() * scale) / sx - offset.x(), (corner.y() + offset.y() * scale) / sy - offset.y());
}

// Size of the full picture, blank margins included, at the BASE fit and not the real screen's. A
// prop without a picture gets 0 by 0.
QSizeF CafeFit::size_of(const CafeProp& prop, QSizeF painted) {
    QImage picture = prop.texture();
    double f = prop.scale * scale_on(BASE, painted);
    return QSizeF(picture.width() * f, picture.height() * f);
}

// ---- CafePicture ----

CafePicture::CafePicture(Control* parent) : Control(parent) {
    // The props layer is a child, so props that reach past the café's edge are cut off there.
    setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
    set_pointer_filter(PointerFilter::IGNORE);
}

void CafePicture::set_view(const PictureView& view) {
    _view = view;
    if (view.is_null()) {
        _pixmap = QPixmap();
    } else {
        // A crop with fractions is widened to whole pixels and held inside the picture before
        // copying.
        QRect region = view.region.toAlignedRect().intersected(view.picture.rect());
        _pixmap = QPixmap::fromImage(region == view.picture.rect() ? view.picture : view.picture.copy(region));
    }
    update();
}

void CafePicture::set_life(const std::string& life, QRectF window, double window_skip, double art_pixel) {
    _life = life;
    _window = window;
    _skip = std::clamp(window_skip, 0.0, 1.0);
    _art_pixel = art_pixel > 0 ? art_pixel : 3;
    // On for a life without an effect too, since _process also flickers the props by their own
    // life.
    set_process(true);
    update();
}

void CafePicture::_enter_tree() { set_process(true); }

bool CafePicture::_rains() const {
    return (_life == "rain_window" || _life == "lamp_window") && _window.width() > 0 && _window.height() > 0;
}

// Periods are 3.7, 5 and 6.3 seconds by n % 3, and n also shifts the start so signs do not blink
// together. For n = 0 a clock of 3.75 is 0.05 into the period and gives 0.55; 3.85 is 0.15 in and
// gives 0.7.
double CafePicture::flicker(double clock, int n) {
    // Mostly steady; every few seconds a short stutter of two dips.
    double period = 3.7 + 1.3 * (n % 3);
    double t = std::fmod(clock + n * 1.618, period);
    if (t < 0.06) return 0.55;
    if (t > 0.12 && t < 0.2) return 0.7;
    return 1.0;
}

double CafePicture::neon_dip() const { return _life == "neon_flicker" ? (1 - flicker(_clock, 0)) * NEON_DIP : 0; }

void CafePicture::_process(double dt) {
    // A hidden café also stops its clock, so the effects resume where they were.
    if (!isVisible()) return;
    // Taken before the clock moves, to repaint the painting just when its dip changes and not on
    // every tick.
    double dip = neon_dip();
    _clock += dt * Motion::speed;
    if (neon_dip() != dip) update();
    if (Control* layer = RoomDressing::props_layer(this)) {
        int n = 0;
        for (Control* picture : layer->children()) {
            if (picture->meta(RoomDressing::LIFE).toString() != "neon_flicker") continue;
            // n counts flickering props alone, so adding a still prop does not shift their phases.
            // The first one shares phase 0 with the room's own dip.
            picture->set_opacity(flicker(_clock, n++));
        }
    }
    // Only the glass changes: the rest of the room stays as it was drawn.
    if (_rains()) update(_glass().intersected(rect()).adjusted(-1, -1, 1, 1));
}

QRectF CafePicture::_glass() const {
    QRectF shown = picture_rect();
    double fit = shown.width() / std::max(1.0, painted().width());
    // Where the corner of the uncropped picture would fall, as the window is given in that
    // picture's pixels. With a crop starting at x = 200, fit 2 and the painting at 0, the origin
    // is -400, and a window at x = 250 shows at 100.
    QPointF origin = shown.topLeft() - _view.region.topLeft() * fit;
    // The skipped share comes off the top: with 0.25 of a window 80 high, the glass starts 20
    // lower and is 60 high.
    return QRectF(origin + (_window.topLeft() + QPointF(0, _window.height() * _skip)) * fit,
                  QSizeF(_window.width(), _window.height() * (1 - _skip)) * fit);
}

QRectF CafePicture::picture_rect() const {
    QSizeF painted = _view.size();
    double fit = CafeFit::scale_on(size(), painted);
    QSizeF shown = painted * fit;
    return QRectF(QPointF((size().width() - shown.width()) / 2, (size().height() - shown.height()) / 2), shown);
}

void CafePicture::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (_pixmap.isNull()) return;
    QRectF shown = picture_rect();
    // The painting stays still under its life: its stretched pixels are kept.
    QByteArray inputs;
    const qint64 picture = _pixmap.cacheKey();
    const QRgb tint = effective_modulate().rgb();
    inputs.append(reinterpret_cast<const char*>(&picture), sizeof picture);
    inputs.append(reinterpret_cast<const char*>(&tint), sizeof tint);
    inputs.append(reinterpret_cast<const char*>(&shown), sizeof shown);
    _kept.paint(painter, rect(), inputs, [&](QPainter* p) {
        p->save();
        // The painting covers the screen and usually hangs over, so it is cut to the control.
        p->setClipRect(rect(), Qt::IntersectClip);
        draw_pixmap(p, shown, _pixmap);
        p->restore();
    }, shown.contains(rect()) && !_pixmap.hasAlphaChannel());
    painter->save();
    painter->setClipRect(rect(), Qt::IntersectClip);
    // The dip is a black veil over the kept painting, which therefore need not be drawn again. It
    // comes before the rain, so the streaks are not darkened.
    if (double dip = neon_dip(); dip > 0) painter->fillRect(shown.intersected(rect()), QColor(0, 0, 0, int(255 * dip)));
    if (_rains()) {
        // Streaks falling down the glass, each on its own lane and speed.
        double fit = shown.width() / std::max(1.0, painted().width());
        QRectF glass = _glass();
        painter->setClipRect(glass, Qt::IntersectClip);
        double px = std::max(1.0, _art_pixel * fit);
        // One lane per six art pixels, at least 4: a window 360 wide with art pixels of 3 gets 20.
        int lanes = std::max(4, int(_window.width() / (_art_pixel * 6)));
        QColor rain = tinted(QColor(170, 195, 240, 110));
        for (int k = 0; k < lanes; ++k) {
            // Scatters the lanes without random numbers, so a lane keeps its place from frame to
            // frame: lane 1 falls at about 0.51 of the width, lane 2 at about 0.02.
            double x = glass.left() + std::fmod(k * 0.6180339887 * glass.width() * 7.3, glass.width());
            // Snapped to the art pixel grid, as y is below, so the streaks move in the steps of
            // the painted pixels.
            x = glass.left() + std::floor((x - glass.left()) / px) * px;
            // From 0.495 to just under 0.9 of the glass height per second of the clock.
            double speed = (0.55 + 0.45 * std::fmod(k * 0.37, 1.0)) * glass.height() * 0.9;
            // The path is 4 px longer than the glass and starts 3 px above it, the length of a
            // streak. A streak thus slides in from above and has left at the bottom before it
            // wraps; the clip hides the parts outside.
            double y = std::fmod(k * 0.731 * glass.height() + _clock * speed, glass.height() + 4 * px) - 3 * px;
            y = std::floor(y / px) * px;
            painter->fillRect(QRectF(x, glass.top() + y, px, 3 * px), rain);
        }
    }
    painter->restore();
}

// ---- RoomDressing ----

namespace {

std::shared_ptr<DeskServices>& installed_desk() {
    static std::shared_ptr<DeskServices> desk = std::make_shared<DeskServices>();
    return desk;
}

}  // namespace

void RoomDressing::use_desk(std::shared_ptr<DeskServices> desk) {
    // Null puts a plain DeskServices back, so desk() has an object to return at any time.
    // References taken from desk() earlier may dangle after this, as the old services can be
    // destroyed here.
    installed_desk() = desk ? std::move(desk) : std::make_shared<DeskServices>();
}

DeskServices& RoomDressing::desk() { return *installed_desk(); }

std::shared_ptr<CafeProp> RoomDressing::prop_on(const Control* picture) {
    if (!picture || !picture->has_meta(PROP)) return nullptr;
    // Sharing ownership with the meta value keeps the prop alive for the caller even if the
    // picture goes.
    return picture->meta(PROP).value<std::shared_ptr<CafeProp>>();
}

Control* RoomDressing::props_layer(const Control* cafe) { return cafe ? cafe->find_child(PROPS) : nullptr; }

void RoomDressing::dress_room(const TableSkin& look, CafePicture* cafe, const std::string& area_name) {
    if (!cafe) return;
    // Without a name the café keeps the area it was last dressed with. The name is stored again
    // because place_props looks the area up from it later.
    std::string name = area_name.empty() ? cafe->meta(AREA).toString().toStdString() : area_name;
    cafe->set_meta(AREA, QString::fromStdString(name));
    cafe->add_to_group(CAFES);

    const CafeArea* area = look.area(name);
    std::string life;
    if (!area) {
        cafe->set_view(PictureView{look.background, QRectF(look.background.rect())});
        life = look.background_life;
        cafe->set_modulate(Qt::white);
    } else {
        cafe->set_view(area->texture(look.background));
        // An area with its own picture does not inherit the background's life; one showing the
        // background does, unless it names its own.
        life = !area->life.empty() || !area->picture.isNull() ? area->life : look.background_life;
        // The dim becomes a grey tint on the painting: 0.2 multiplies the channels by 0.8.
        cafe->set_modulate(darkened(QColor(Qt::white), area->dim));
    }
    QRectF window;
    double skip = 0, art_pixel = 3;
    auto params = look.life_params.find(area ? area->area_name : "");
    if (params != look.life_params.end()) {
        const ResourceValue& rect = params->second.get("window_rect");
        // Anything but a list of four leaves the window empty, and _rains then draws no rain.
        if (rect.is_list() && rect.size() == 4)
            window = QRectF(rect.items()[0].as_real(), rect.items()[1].as_real(), rect.items()[2].as_real(),
                            rect.items()[3].as_real());
        skip = params->second.get("window_skip").as_real(0);
        art_pixel = params->second.get("art_pixel").as_real(3);
    }
    cafe->set_life(look.moves() ? life : "", window, skip, art_pixel);
    bool shared = cafe->has_meta(SHARED) && cafe->meta(SHARED).toBool();
    cafe->setVisible(cafe->shows_something() && !shared);
    // Has to follow set_view, because the props depend on whether the café shows something and on
    // its painted size.
    _dress_props(look, cafe, area);
}

void RoomDressing::_dress_props(const TableSkin& look, CafePicture* cafe, const CafeArea* area) {
    DeskServices& services = desk();
    // The services finish and clear up while the old prop pictures still exist.
    services.finish_all(cafe);
    services.clear_items(cafe);
    if (Control* old = props_layer(cafe)) {
        // Taken out at once, since queue_free deletes later and props_layer, which searches by
        // name, could still find the old layer.
        cafe->remove_child(old);
        old->queue_free();
    }
    // An area with a table surface but no props of its own goes on, as the services may have props
    // out in it.
    if (!area || (area->props.empty() && area->surface.isEmpty()) || !cafe->shows_something()) return;

    auto* layer = new Control();
    layer->set_name(PROPS);
    layer->set_pointer_filter(PointerFilter::IGNORE);
    cafe->add_child(layer);
    layer->set_full_rect(true);

    const std::string& key = look.key();
    // Stands are looked up by the prop's address, so arranged and out_in must speak of the same
    // objects as the area's list.
    DeskStands stands = services.arranged(area, key, cafe->painted());
    std::vector<std::shared_ptr<CafeProp>> candidates = area->props;
    for (auto& extra : services.out_in(area, key)) candidates.push_back(extra);

    std::vector<std::shared_ptr<CafeProp>> shown;
    for (const auto& prop : candidates) {
        if (!prop) continue;
        // Fixed props are shown in any case; movable ones need a stand on the desk.
        if (!prop->movable || stands.count(prop.get())) {
            shown.push_back(prop);
        } else if (services.is_out(key, prop->key())) {
            // The desk has no room for it any more: it waits in the cabinet.
            services.put_away(key, prop->key());
        }
    }
    // Stable, so props on the same layer keep the area's order, with the extra ones after them.
    // The pictures are added in this order.
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a->layer < b->layer; });

    bool moves = look.moves();
    for (const auto& prop : shown) {
        QImage texture = prop->texture();
        if (texture.isNull()) continue;
        auto* picture = new PictureBox(QPixmap::fromImage(texture));
        picture->set_name(prop->key());
        picture->set_pointer_filter(PointerFilter::IGNORE);
        picture->set_meta(LIFE, QString::fromStdString(moves ? prop->life : ""));
        // Holds a shared pointer, so the prop lives at least as long as its picture. prop_on reads
        // it back.
        picture->set_meta(PROP, QVariant::fromValue(prop));
        services.dress_thing(picture, *prop, key);
        layer->add_child(picture);
    }

    // Resizing lays the props again, once hooked per look.
    std::string hook = "room_hook_" + std::to_string(reinterpret_cast<std::uintptr_t>(&look));
    if (!cafe->has_meta(hook)) {
        cafe->set_meta(hook, true);
        const TableSkin* by = &look;
        std::weak_ptr<const TableSkin> alive = look.weak_from_this();
        // Tells whether the look has a shared owner. If so, the handler stops once it is gone; if
        // not, it cannot tell, and the look has to outlive the café picture.
        bool shared_look = !alive.expired();
        // With cafe as the context the connection ends when it is destroyed, so the captured
        // pointer is valid whenever the handler runs.
        QObject::connect(cafe, &Control::resized, cafe, [by, alive, shared_look, cafe] {
            if (shared_look && alive.expired()) return;
            place_props(*by, cafe);
        });
    }
    // The first layout is done here without waiting for a resize; the items follow once the props
    // have their places.
    place_props(look, cafe);
    services.dress_items(cafe, look);
}

void RoomDressing::place_props(const TableSkin& look, CafePicture* cafe) {
    if (!cafe) return;
    Control* layer = props_layer(cafe);
    QSizeF size = cafe->size();
    // A café not yet laid out can have a size that is not finite, which would spread into the
    // positions.
    if (!layer || !cafe->shows_something() || !std::isfinite(size.width()) || !std::isfinite(size.height())) return;
    QSizeF painted = cafe->painted();
    double fit = CafeFit::scale_on(size, painted);
    const CafeArea* area = look.area(cafe->meta(AREA).toString().toStdString());
    DeskStands spots = desk().arranged_on(area, look.key(), painted, size);
    const double k = desk().thing_scale(area, look.key(), painted, size);
    for (Control* picture : layer->children()) {
        std::shared_ptr<CafeProp> prop = prop_on(picture);
        if (!prop) continue;
        auto spot = spots.find(prop.get());
        // A prop with a stand moves with the screen but keeps its BASE size, shrunk by k alone.
        // The others below are fixed to the painting and scale with it, so they stay on the same
        // painted spot.
        if (spot != spots.end()) {
            picture->set_position(CafeFit::on_screen(*prop, spot->second, size, painted, k));
            picture->set_size(CafeFit::size_of(*prop, painted) * k);
        } else {
            QImage texture = prop->texture();
            picture->set_position(CafeFit::to_screen(prop->position, size, painted));
            // A picture 200 wide at prop scale 0.5 and fit 1.5 is shown 150 wide.
            picture->set_size(QSizeF(texture.width(), texture.height()) * prop->scale * fit);
        }
    }
    // Comes last, when the props already have their positions and sizes.
    desk().place_items(cafe);
}

}  // namespace velloran
