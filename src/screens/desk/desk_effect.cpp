/*
 * Plays a short one-off animation in place of a prop's picture: a lifted mug, tumbling dice,
 * restacked boxes or a swaying plant. setup must hand over the picture before the effect enters
 * the tree; entering hides the picture and draws the random values once. From then on a tick
 * advances the clock _t, fires the sounds now due and asks for a repaint, which works from _t and
 * those stored values. finish shows the picture again and keeps a new roll or order, in DeskThings
 * when keep_key is empty, otherwise on the picture as LANDED, where the next play finds it.
 */
#include "screens/desk/desk_effect.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "base/rng.h"
#include "kit/services/motion.h"
#include "kit/look/room_dressing.h"
#include "kit/services/sound.h"
#include "kit/look/table_skin.h"
#include "platform/controls.h"
#include "screens/desk/desk_things.h"

namespace velloran {

namespace {

// Eases from 0 at a to 1 at b and stays flat outside: a quarter of the way gives 0.156, halfway
// 0.5. a and b must differ.
double smoothstep(double a, double b, double x) {
    double u = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return 3 * u * u - 2 * u * u * u;
}

const QColor STEAM_INK = QColor::fromRgbF(0.93f, 0.93f, 0.98f);
const QColor DROP_INK = QColor::fromRgbF(0.55f, 0.82f, 1.0f);

}  // namespace

// Lengths in seconds of _t, so at Motion::speed 2 the mug's 2.1 pass in 1.05 real seconds. Each
// must outlast its painter's last movement.
const std::vector<std::pair<std::string, double>>& DeskEffect::LENGTHS() {
    static const std::vector<std::pair<std::string, double>> lengths{
        {"mug", 2.1}, {"dice", 0.86}, {"boxes", 1.04}, {"plant", 1.65}};
    return lengths;
}

double DeskEffect::length_of(const std::string& kind) {
    for (const auto& [k, length] : LENGTHS())
        if (k == kind) return length;
    // An unlisted kind lasts 0, so _process finishes it on its first tick.
    return 0;
}

// Each list must stay in order of starting time, because _fire_due stops at the first moment not
// yet due.
const std::vector<DeskEffect::Moment>& DeskEffect::MOMENTS(const std::string& kind) {
    static const std::vector<Moment> mug{{0.3, "desk_mug_sip", 0}, {0.86, "desk_mug_down", 0}};
    static const std::vector<Moment> dice{{0.84, "desk_dice_roll", 1.05}};
    static const std::vector<Moment> boxes{{0, "desk_stack_slide", 0}, {0.86, "desk_stack_land", 0}};
    static const std::vector<Moment> plant{{0, "desk_plant_rustle", 0}, {0.6, "desk_plant_drip", 0}};
    static const std::vector<Moment> none;
    if (kind == "mug") return mug;
    if (kind == "dice") return dice;
    if (kind == "boxes") return boxes;
    if (kind == "plant") return plant;
    return none;
}

// Returns when to start a sound and how much of it to skip, so that its point `into` falls on
// `time`. The dice's 0.84 and 1.05 give -0.21 at speed 1: start at 0, skip 0.21. At speed 2 they
// give -1.26, and the skip is halved to 0.63 because sounds run in real seconds.
std::pair<double, double> DeskEffect::start_of(double time, double into, double speed) {
    if (into <= 0) return {std::max(time, 0.0), 0.0};
    double early = time - into * speed;
    return {std::max(early, 0.0), std::max(-early / speed, 0.0)};
}

void DeskEffect::play_sound(const std::string& sound, double skip) {
    auto names = Sound::names();
    // A name the sound list lacks is passed over silently; _fire_due has already put it in
    // `fired`.
    if (std::find(names.begin(), names.end(), sound) == names.end()) return;
    AudioPlayer* player = Sound::play(sound);
    if (player && skip > 0) player->seek(skip);
}

DeskEffect::DeskEffect() {
    set_pointer_filter(PointerFilter::IGNORE);
    set_process(true);
}

void DeskEffect::setup(PictureBox* picture, const TableSkin* look) {
    _picture = picture;
    _skin = look;
    auto prop = picture ? RoomDressing::prop_on(picture) : nullptr;
    // Without a prop the kind is empty: nothing is drawn and the length is 0.
    _kind = prop ? prop->prop_id : "";
}

void DeskEffect::_enter_tree() {
    // Entering the tree a second time does not restart a running effect.
    if (_started || !_picture) return;
    _started = true;
    set_full_rect(true);
    // The mark holds this effect's own pointer, so finish can tell it from a mark set by another
    // one.
    _picture->set_meta(BUSY, QVariant::fromValue(static_cast<QObject*>(this)));
    _picture->setVisible(false);
    _start();
    // Moments due at 0, such as the boxes' slide, sound at once and not a tick late.
    _fire_due();
    update();
}

void DeskEffect::_start() {
    Rng& rng = DeskThings::dice();
    auto prop = RoomDressing::prop_on(_picture);
    PropKey key = prop ? prop->key() : _kind;
    // Copied now because the plant, and a mug without its cup part, are painted from it.
    _image = _picture->pixmap().toImage();
    if (_kind == "mug") {
        for (int k = 0; k < 8; ++k) {
            Cloud c;
            // Each random value gets its own variable: C++ leaves the order of evaluating
            // constructor arguments open, and the draws must come in a fixed order.
            double sx = rng.randf_range(-13, 13), sy = rng.randf_range(-3, 3);
            c.start = QPointF(sx, sy);
            double rx = rng.randf_range(-5, 5), ry = rng.randf_range(-52, -38);
            c.rise = QPointF(rx, ry);
            // The last puff starts 0.245 after the mug lands at 0.86 and lives at most 0.95, so it
            // is gone by 2.055, within the mug's 2.1.
            c.delay = 0.035 * k;
            c.life = rng.randf_range(0.75, 0.95);
            c.radius = rng.randf_range(6, 10);
            c.phase = rng.randf_range(0, 2 * M_PI);
            _steam.push_back(c);
        }
    } else if (_kind == "dice") {
        DeskThings::Roll old = DeskThings::FIRST_ROLL;
        if (keep_key.empty()) {
            old = DeskThings::roll_of(_skin ? _skin->key() : "", key);
        } else if (_picture->has_meta(LANDED)) {
            QList<int> landed = _picture->meta(LANDED).value<QList<int>>();
            // Any other count, an unreadable value included, leaves FIRST_ROLL in place.
            if (landed.size() == 3) old = {landed[0], landed[1], landed[2]};
        }
        for (int i = 0; i < 3; ++i) {
            // The result is settled before the dice move, so finish can keep it even if the play
            // is cut short.
            _roll[size_t(i)] = int(rng.randi_range(1, 6));
            for (int f = 0; f < 12; ++f) _tumble[size_t(i)][size_t(f)] = int(rng.randi_range(1, 6));
            // The first face shown is the old roll, so the dice do not change before they start to
            // tumble.
            _tumble[size_t(i)][0] = old[size_t(i)];
        }
    } else if (_kind == "boxes") {
        _old = DeskThings::FIRST_ORDER;
        if (keep_key.empty()) {
            _old = DeskThings::order_of(_skin ? _skin->key() : "", key);
        } else if (_picture->has_meta(LANDED)) {
            QStringList landed = _picture->meta(LANDED).toStringList();
            if (landed.size() == 4)
                for (int i = 0; i < 4; ++i) _old[size_t(i)] = landed[i].toStdString();
        }
        // Shuffles until a different box lies on top (index 3), so the change is plain to see. The
        // names in _old must not all be the same, or this loop would never end.
        do {
            _new = _old;
            for (int i = 3; i >= 1; --i) std::swap(_new[size_t(i)], _new[size_t(rng.randi_range(0, i))]);
        } while (_new == _old || _new[3] == _old[3]);
    } else if (_kind == "plant") {
        double fit = _fit();
        for (int k = 0; k < 9; ++k) {
            QPointF tip = LEAF_TIPS[size_t(k)];
            Drop d;
            d.start = tip * fit;
            // Drops fly outwards from the column x = 82 of the unscaled picture; one exactly on it
            // goes straight up.
            double sign = tip.x() > 82 ? 1 : (tip.x() < 82 ? -1 : 0);
            double vx = sign * rng.randf_range(16, 46);
            double vy = rng.randf_range(-72, -30);
            d.speed = QPointF(vx, vy);
            d.delay = rng.randf_range(0.05, 0.37);
            d.floor = _place().height() + rng.randf_range(-6, 8);
            d.size = k % 3 == 2 ? 2 : 3;
            _drops.push_back(d);
        }
    }
}

void DeskEffect::_fire_due() {
    const auto& moments = MOMENTS(_kind);
    // A loop, since one long tick can pass several moments. The start is worked out afresh each
    // time, so a change of Motion::speed counts for sounds still to come.
    while (_next < moments.size()) {
        const Moment& m = moments[_next];
        auto [when, skip] = start_of(m.time, m.into, Motion::speed);
        if (when > _t) break;
        ++_next;
        fired.push_back(m.sound);
        play_sound(m.sound, skip);
    }
}

void DeskEffect::_process(double dt) {
    if (!_started || _ending) return;
    if (!_picture) {
        finish();
        return;
    }
    _t += dt * Motion::speed;
    // Sounds come before the end check, so a long last tick still plays those it passed.
    _fire_due();
    if (_t >= length_of(_kind)) {
        finish();
        return;
    }
    update();
}

// Runs once, however often it is called. Before the start it keeps no result and only shows the
// picture and frees the effect.
void DeskEffect::finish() {
    if (_ending) return;
    _ending = true;
    std::string look_key = _skin ? _skin->key() : "";
    auto prop = _picture ? RoomDressing::prop_on(_picture) : nullptr;
    PropKey key = prop ? prop->key() : _kind;
    bool live = keep_key.empty();
    if (_started && live) {
        // Kept before dress is called, which is given the look and the prop but not the result.
        if (_kind == "dice") DeskThings::keep_roll(look_key, _roll, key);
        if (_kind == "boxes") DeskThings::keep_order(look_key, _new, key);
    }
    if (_picture) {
        if (_started && live && prop) {
            DeskThings::dress(_picture, *prop, look_key);
        } else if (_started && !live) {
            if (_kind == "dice") {
                _picture->set_meta(LANDED, QVariant::fromValue(QList<int>{_roll[0], _roll[1], _roll[2]}));
                _picture->set_pixmap(QPixmap::fromImage(DeskThings::dice_picture(_roll)));
            } else if (_kind == "boxes") {
                QStringList order;
                for (const auto& b : _new) order << QString::fromStdString(b);
                _picture->set_meta(LANDED, order);
                _picture->set_pixmap(QPixmap::fromImage(DeskThings::stack_picture(_new)));
            }
        }
        // A mark that belongs to another effect stays.
        if (_picture->meta(BUSY).value<QObject*>() == this) _picture->remove_meta(BUSY);
        _picture->setVisible(true);
    }
    queue_free();
}

QRectF DeskEffect::_place() const {
    if (!_picture) return {};
    return _picture->mapRectToItem(this, _picture->rect());
}

// Shown pixels per pixmap pixel, by width: a 200 wide pixmap shown 100 wide gives 0.5. An empty
// pixmap gives 1, which avoids dividing by zero.
double DeskEffect::_fit() const {
    if (!_picture || _picture->pixmap().width() <= 0) return 1;
    return _place().width() / _picture->pixmap().width();
}

int DeskEffect::face_of(int die) const {
    double local = _t - DIE_STAGGER * die;
    if (local >= HOPS.back().to) return _roll[size_t(die)];
    // Sixteen faces a second, starting over after twelve: 0.2 s shows face 3, 0.8 s face 0 again.
    // A die still waiting for its turn has negative time and shows face 0.
    int index = int(std::max(local, 0.0) * 16) % 12;
    return _tumble[size_t(die)][size_t(index)];
}

double DeskEffect::die_height(int die) const {
    double local = _t - DIE_STAGGER * die;
    for (const Hop& h : HOPS)
        if (local >= h.from && local < h.to) {
            // A parabola over the hop: 0 at both ends, three quarters of the height at p = 0.25,
            // all of it at 0.5.
            double p = (local - h.from) / (h.to - h.from);
            return h.height * 4 * p * (1 - p);
        }
    return 0;
}

void DeskEffect::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    // Nothing is painted once ending, as the picture itself is visible again by then.
    if (!_started || _ending || !_picture) return;
    QRectF at = _place();
    double fit = _fit();
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->setRenderHint(QPainter::Antialiasing, false);
    if (_kind == "mug") _paint_mug(painter, at, fit);
    if (_kind == "dice") _paint_dice(painter, at, fit);
    if (_kind == "boxes") _paint_boxes(painter, at, fit);
    if (_kind == "plant") _paint_plant(painter, at, fit);
    painter->restore();
}

void DeskEffect::_paint_mug(QPainter* p, const QRectF& at, double fit) const {
    (void)fit;
    double t = _t;
    // Up by 0.26, held until 0.66, down at 0.86, when the landing sound starts. The tilt lies
    // inside that span and is over by 0.82, so the mug lands upright.
    double up = smoothstep(0, 0.26, t) - smoothstep(0.66, 0.86, t);
    double tip = smoothstep(0.14, 0.36, t) - smoothstep(0.6, 0.82, t);
    double bump = 2 * std::sin(M_PI * std::clamp((t - 0.86) / 0.14, 0.0, 1.0));
    QImage coaster = DeskThings::part("mug_coaster"), cup = DeskThings::part("mug_cup");
    if (!coaster.isNull()) p->drawImage(at, coaster);
    p->save();
    QPointF pivot = at.topLeft() + QPointF(0.45 * at.width(), 0.72 * at.height());
    // The painter applies the last call first: the cup turns about its pivot, then the lift moves
    // it straight up.
    p->translate(0, -(MUG_LIFT * up + bump));
    p->translate(pivot);
    p->rotate(MUG_TIP * tip);
    p->translate(-pivot);
    p->drawImage(at, cup.isNull() ? _image : cup);
    p->restore();
    // Steam in 2-pixel cells on a 2-pixel grid.
    double age = t - 0.86;
    if (age <= 0) return;
    QPointF from = at.topLeft() + QPointF(0.45 * at.width(), 0.5 * at.height());
    for (const Cloud& c : _steam) {
        double s = (age - c.delay) / c.life;
        if (s <= 0 || s >= 1) continue;
        // The rise slows towards its end: at half its life a puff has covered about 72% of it.
        QPointF centre = from + c.start + c.rise * (1 - std::pow(1 - s, 1 / 0.55)) +
                         QPointF(3 * std::sin(6 * s + c.phase), 0);
        double radius = 3 + (c.radius - 3) * std::sqrt(s);
        QColor ink = STEAM_INK;
        ink.setAlphaF(float(0.3 * (1 - s)));
        // Rounded outwards to even pixels: centre 11 with radius 4 covers 6 to 16. The test below
        // then drops cells whose middle is outside the circle.
        int x0 = int(std::floor((centre.x() - radius) / 2)) * 2, x1 = int(std::ceil((centre.x() + radius) / 2)) * 2;
        int y0 = int(std::floor((centre.y() - radius) / 2)) * 2, y1 = int(std::ceil((centre.y() + radius) / 2)) * 2;
        for (int y = y0; y <= y1; y += 2)
            for (int x = x0; x <= x1; x += 2) {
                double dx = x + 1 - centre.x(), dy = y + 1 - centre.y();
                if (dx * dx + dy * dy <= radius * radius) p->fillRect(QRectF(x, y, 2, 2), ink);
            }
    }
}

void DeskEffect::_paint_dice(QPainter* p, const QRectF& at, double fit) const {
    for (int i = 0; i < 3; ++i) {
        double local = _t - DIE_STAGGER * i;
        QImage face = DeskThings::die_picture(face_of(i), DeskThings::DIE_COLORS[size_t(i)]);
        QSizeF size = QSizeF(DeskThings::DIE_SIZE) * fit;
        QPointF spot = at.topLeft() + QPointF(DeskThings::DIE_SPOTS[size_t(i)]) * fit - QPointF(0, die_height(i));
        double settled = HOPS.back().to;
        // The wobble, at most 16 degrees, shrinks to nothing as the die settles; adding i keeps
        // the three out of step.
        double turn = (local >= settled || local <= 0) ? 0 : std::sin(26 * local + i) * 16 * (1 - local / settled);
        p->save();
        QPointF centre = spot + QPointF(size.width() / 2, size.height() / 2);
        p->translate(centre);
        p->rotate(turn);
        p->translate(-centre);
        if (!face.isNull()) p->drawImage(QRectF(spot, size), face);
        p->restore();
    }
}

void DeskEffect::_paint_boxes(QPainter* p, const QRectF& at, double fit) const {
    double t = _t;
    Control* layer = parent_control();
    double middle = layer ? layer->size().width() / 2 : size().width() / 2;
    // The open stair leans towards the side of the layer the stack stands on.
    double away = at.center().x() < middle ? -1 : 1;
    double room = 150 * fit, step = 50 * fit;
    const auto& offsets = DeskThings::BOX_OFFSETS;
    struct Piece {
        std::string name;
        int old_level, new_level;
        QPointF spot;
    };
    std::vector<Piece> pieces;
    for (int i = 0; i < 4; ++i) {
        // The box's level in the new order; level 0 is the bottom, at 150 down, and level 3 the
        // top, at 0.
        int a = int(std::find(_new.begin(), _new.end(), _old[size_t(i)]) - _new.begin());
        // Boxes slide out by old level, trade levels between 0.3 and 0.62, then go home by new
        // level. The bottom one is home at 0.86, with the landing sound, the top one at 1.01,
        // before the end at 1.04.
        double out = smoothstep(0.03 * i, 0.28 + 0.03 * i, t), mix = smoothstep(0.3, 0.62, t);
        double home = smoothstep(0.66 + 0.05 * a, 0.86 + 0.05 * a, t);
        double level = i + (a - i) * mix;
        double from_y = room - i * step, to_y = room - a * step;
        double open_y = (from_y + (to_y - from_y) * mix) - 4 * level * (1 - home);
        double y = from_y + (open_y - from_y) * out;
        y = y + (to_y - y) * home;
        double x = (offsets[size_t(i)] + (offsets[size_t(a)] - offsets[size_t(i)]) * mix) * fit +
                   away * level * STAIR * out * (1 - home);
        pieces.push_back({_old[size_t(i)], i, a, at.topLeft() + QPointF(x, y)});
    }
    // Lower boxes are drawn first. At 0.46 the trade is exactly half done and two boxes swapping
    // places are level, so the drawing order changes there.
    bool new_order = t >= 0.46;
    std::stable_sort(pieces.begin(), pieces.end(), [&](const Piece& a, const Piece& b) {
        return new_order ? a.new_level < b.new_level : a.old_level < b.old_level;
    });
    for (const Piece& piece : pieces) {
        QImage box = DeskThings::part("box_" + piece.name);
        if (!box.isNull()) p->drawImage(QRectF(piece.spot, QSizeF(DeskThings::BOX_SIZE) * fit), box);
    }
}

void DeskEffect::_paint_plant(QPainter* p, const QRectF& at, double fit) const {
    double t = _t;
    double fade = 1 - std::clamp(t / SHIVER, 0.0, 1.0);
    double bend = std::sin(2 * M_PI * BEND_SPEED * t) * BEND * fade * fade;
    // The leaves sway above the pot's top, more the higher they stand; the pot
    // stays still. The sway is a shear, so the leaves are drawn as one sheared
    // picture: drawn row by row into rows less than a pixel high, rows would
    // be dropped or doubled.
    if (!_image.isNull()) {
        // Clamped so that a picture shorter than POT_TOP is drawn wholly as leaves, with no pot
        // part.
        const int w = _image.width(), h = _image.height(), top = std::clamp(POT_TOP, 0, h);
        const double across = at.width() / w, down = at.height() / h;
        if (h > top)
            p->drawImage(QRectF(at.left(), at.top() + top * down, at.width(), (h - top) * down), _image,
                         QRectF(0, top, w, h - top));
        if (top > 0) {
            p->save();
            // x' = x + bend * (top - y), in the picture's own pixels.
            p->setTransform(QTransform(across, 0, -bend * across, down, at.left() + bend * top * across, at.top()),
                            true);
            // Drawn in picture pixels, as the transform does the scaling. Row `top` does not
            // shift, so the leaves stay joined to the pot.
            p->drawImage(QRectF(0, 0, w, top), _image, QRectF(0, 0, w, top));
            p->restore();
        }
    }
    for (const Drop& d : _drops) {
        double a = t - d.delay;
        if (a < 0) continue;
        double vy = d.speed.y();
        double fall = std::max(d.floor - d.start.y(), 0.0);
        // Solves fall = vy * t + GRAVITY * t * t / 2 for the later time. Upward speed is negative,
        // so even a drop with no fall left flies up and back first.
        double landing = (-vy + std::sqrt(vy * vy + 2 * GRAVITY * fall)) / GRAVITY;
        if (a < landing) {
            QPointF spot = at.topLeft() + d.start + d.speed * a + QPointF(0, 0.5 * GRAVITY * a * a);
            QPointF whole(std::floor(spot.x()), std::floor(spot.y()));
            p->fillRect(QRectF(whole, QSizeF(d.size, d.size + 1)), DROP_INK);
            p->fillRect(QRectF(whole, QSizeF(1, 1)), Qt::white);
        } else if (a < landing + SPLASH) {
            double share = (a - landing) / SPLASH;
            // The splash widens from 2 to about 11 pixels around the landing point while it fades
            // out.
            double width = 2 * (1 + 4.48 * share);
            QColor ink = DROP_INK;
            ink.setAlphaF(float(0.7 * (1 - share)));
            double cx = at.left() + d.start.x() + d.speed.x() * landing;
            p->fillRect(QRectF(std::floor(cx - width / 2), std::floor(at.top() + d.floor), width, 1), ink);
        }
    }
}

}  // namespace velloran
