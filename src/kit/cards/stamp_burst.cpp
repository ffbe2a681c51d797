/*
 * Plays a short one-shot effect over a card when its stamp goes off: a sticker moves in a way that
 * depends on the effect's kind, with flashes and small particles around it. Starting one stores
 * the settings, places the burst in a layer and plans all random scatter once, before the first
 * frame. After that a single progress value from 0 to 1 drives everything; each frame is worked
 * out afresh from it, so a burst can be posed at any moment. Drawing uses coordinates with the
 * card's middle as origin and y pointing down. The planning and drawing code share timings, so a
 * moment changed in one usually needs changing in the other.
 */
#include "kit/cards/stamp_burst.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/cards/card_view.h"
#include "kit/look/colour.h"
#include "kit/services/motion.h"
#include "kit/cards/stamp_sticker.h"

namespace velloran {

namespace {

constexpr double PI = std::numbers::pi;

double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

// Eases from 0 to 1 but overshoots on the way: it peaks near 1.10 at about x = 0.58, then settles.
// Callers that must not pass their target cap the result with min(g, 1).
double ease_back(double x) {
    double t = x - 1;
    return 1 + 2.7 * t * t * t + 1.7 * t * t;
}

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2. std::round would send -2.5 to -3,
// so steps would be uneven around the origin at the card's middle.
double whole(double x) { return std::floor(x + 0.5); }

QPointF whole(QPointF p) { return {whole(p.x()), whole(p.y())}; }

QColor with_alpha(const QColor& c, double a) {
    QColor out = c;
    out.setAlphaF(float(clamp01(c.alphaF() * a)));
    return out;
}

QColor lighter(const QColor& c, double p) { return lightened(c, p); }

void line(QPainter& p, const std::vector<QPointF>& points, double width, const QColor& color) {
    if (points.size() < 2 || color.alpha() == 0) return;
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(points.data(), int(points.size()));
}

void disc(QPainter& p, QPointF at, double radius, const QColor& color) {
    if (radius <= 0 || color.alpha() == 0) return;
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(at, radius, radius);
}

// Only the corner is snapped to whole units; width and height stay as given, so a confetti piece
// can still thin out smoothly.
void square(QPainter& p, QPointF top_left, double w, double h, const QColor& color) {
    if (w <= 0 || h <= 0 || color.alpha() == 0) return;
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRect(QRectF(whole(top_left), QSizeF(w, h)));
}

void triangle(QPainter& p, QPointF a, QPointF b, QPointF c, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPointF pts[3] = {a, b, c};
    p.drawPolygon(pts, 3);
}

// Draws a cross with a 4 by 4 block at its centre. A reach of 0.5 or less draws nothing, otherwise
// the block would show on its own at the start and end of a twinkle.
void twinkle(QPainter& p, QPointF at, double reach, const QColor& color) {
    if (reach <= 0.5) return;
    line(p, {at - QPointF(reach, 0), at + QPointF(reach, 0)}, 3, color);
    line(p, {at - QPointF(0, reach), at + QPointF(0, reach)}, 3, color);
    square(p, at - QPointF(2, 2), 4, 4, color);
}

void paw_print(QPainter& p, QPointF at, const QColor& color) {
    disc(p, at, 5, color);
    for (QPointF toe : {QPointF(-6, -7), QPointF(0, -9), QPointF(6, -7)}) disc(p, at + toe, 2.5, color);
}

// Rotates about the origin by an angle in radians. With y pointing down, a positive angle looks
// clockwise.
QPointF turned(QPointF v, double angle) {
    double c = std::cos(angle), s = std::sin(angle);
    return {v.x() * c - v.y() * s, v.x() * s + v.y() * c};
}

// The card's area around its middle, for flashes and darkening. It has to agree with
// CardView::CARD_SIZE, 88 by 124, or these would spill over or fall short of the card.
const QRectF CARD_RECT(-44, -62, 88, 124);

}  // namespace

const QColor StampBurst::SPARK_WHITE{0xff, 0xf6, 0xd8};
const QColor StampBurst::SPARK_YELLOW{0xff, 0xd2, 0x3f};
const QColor StampBurst::EMBER_ORANGE{0xff, 0x8a, 0x3d};
const QColor StampBurst::SMOKE{0xb9, 0xb4, 0xc4};
const QColor StampBurst::FROST{0xdf, 0xf6, 0xff};

const std::vector<QColor>& StampBurst::CONFETTI() {
    static const std::vector<QColor> c{QColor(0xff, 0xd2, 0x3f), QColor(0xff, 0x4f, 0xb8), QColor(0x3e, 0xe8, 0xff),
                                       QColor(0x4a, 0xde, 0x5c), QColor(0xff, 0xf6, 0xd8)};
    return c;
}

// A 5 by 5 bitmap where '#' is a filled cell. The particle drawing subtracts 2 from row and column
// to centre it, so another grid size needs another offset there.
const std::vector<std::string>& StampBurst::LITTLE_HEART() {
    static const std::vector<std::string> rows{".#.#.", "#####", "#####", ".###.", "..#.."};
    return rows;
}

// These names are compared as plain strings when planning and when drawing. "eye" has no particles
// and so no planning branch. An unlisted name draws nothing, yet its burst still runs its time and
// frees itself.
const std::vector<std::string>& StampBurst::KINDS() {
    static const std::vector<std::string> kinds{"star",  "bolt", "crown", "shield", "heart", "flame",
                                                "skull", "gem",  "moon",  "eye",    "snow",  "paw"};
    return kinds;
}

StampBurst::StampBurst(Control* parent) : Control(parent) {
    set_name(NAME);
    set_meta(StampSticker::EFFECT_MARK, true);
    set_pointer_filter(PointerFilter::IGNORE);
}

// Takes the card's middle in the layer's coordinates once, at the start; a card that moves
// afterwards leaves the burst behind. Returns null without a card or a layer.
StampBurst* StampBurst::start(const std::string& effect, CardView* card, Control* layer, bool calm) {
    if (!card || !layer) return nullptr;
    QPointF mid = card->mapToItem(layer, QPointF(card->size().width() / 2, card->size().height() / 2));
    return start_at(effect, card->stamp.picture, card->stamp.color, layer, mid, calm);
}

// The layer becomes the burst's parent, and the burst queues its own removal when it ends, so
// callers should not count on the returned pointer beyond that. The kind, picture, colour and calm
// flag must be set before _plan, which reads all four.
StampBurst* StampBurst::start_at(const std::string& effect, int picture, const QColor& color, Control* layer,
                                 QPointF point, bool calm) {
    if (!layer) return nullptr;
    auto* b = new StampBurst();
    b->_kind = effect;
    b->_picture = picture;
    b->_color = color;
    b->_calm = calm;
    b->_middle = point;
    b->_length = Motion::seconds(SECONDS);
    layer->add_child(b);
    b->set_full_rect(true);
    b->_plan();
    b->set_process(true);
    return b;
}

// Freezes the burst at one moment. Once posed, _process returns early, so the burst neither
// advances nor frees itself. Posing at 1 leaves paint with nothing to show.
void StampBurst::pose(double at) {
    _posed = true;
    _progress = clamp01(at);
    update();
}

void StampBurst::_process(double dt) {
    if (_posed || is_queued_for_deletion()) return;
    // A length of zero, as when motion takes no time, finishes the burst on its first tick and
    // avoids the division.
    _progress += _length > 0 ? dt / _length : 1;
    if (_progress >= 1) {
        _progress = 1;
        queue_free();
        return;
    }
    update();
}

// Fills the particle list and the bolt's path from a generator seeded by the picture number, so
// the same stamp scatters the same way each time. Adding, removing or reordering random calls
// changes the look of everything drawn after them. Start and life are shares of the progress;
// velocities are per second.
void StampBurst::_plan() {
    _rng = Rng(uint64_t(1031 + _picture));
    _particles.clear();
    _bolt.clear();
    auto U = [this](double a, double b) { return _rng.randf_range(a, b); };
    // Picks the number of particles for a full or a calm burst. A calm count of 0 leaves that
    // effect without particles.
    auto count = [this](int loud, int calm) { return _calm ? calm : loud; };
    const QColor& c = _color;
    auto add = [this](BurstParticle p) { _particles.push_back(std::move(p)); };
    const std::string& k = _kind;
    if (k == "heart") {
        int n = count(16, 6);
        QColor colors[] = {c, lighter(c, 0.45), SPARK_WHITE};
        for (int i = 0; i < n; ++i) {
            BurstParticle p;
            p.from = {0, -44};
            double angle = 2 * PI * i / n + U(-0.2, 0.2);
            double speed = U(150, 260);
            // Adds an upward push of 150 to an even ring of directions, so the hearts fountain up
            // before gravity pulls them down.
            p.velocity = QPointF(std::cos(angle), std::sin(angle)) * speed + QPointF(0, -150);
            p.gravity = 520;
            // The moment the big sticker stops being drawn, so it seems to break into these little
            // hearts.
            p.start = 0.42;
            p.life = 0.52;
            p.size = i % 3 == 0 ? 4 : 3;
            p.color = colors[i % 3];
            p.shape = "heart";
            add(p);
        }
    } else if (k == "shield") {
        int n = count(18, 6);
        QColor colors[] = {SPARK_WHITE, SPARK_YELLOW, c};
        for (int i = 0; i < n; ++i) {
            BurstParticle p;
            p.from = {10, -52};
            // Angles between -0.95 and -0.05 of pi all point upward, since y grows downward; the
            // sparks leave from the spot where the impact flash is drawn.
            double angle = U(-0.95 * PI, -0.05 * PI);
            double speed = U(200, 380);
            p.velocity = QPointF(std::cos(angle), std::sin(angle)) * speed;
            p.gravity = 700;
            p.start = 0.3;
            p.life = U(0.35, 0.5);
            p.size = 3;
            p.color = colors[i % 3];
            p.shape = "spark";
            add(p);
        }
    } else if (k == "bolt") {
        // The path has nine points: the top, seven jittered sideways by up to 16, and the exact
        // end. The drawing code checks for nine before it slices the path.
        QPointF top(U(-20, 20), -190), end(0, -20);
        _bolt.push_back(top);
        for (int j = 1; j <= 8; ++j) {
            QPointF pt = top + (end - top) * (j / 8.0);
            if (j < 8)
                pt.rx() += U(-16, 16);
            else
                pt = end;
            _bolt.push_back(pt);
        }
        int n = count(8, 0);
        QColor colors[] = {SPARK_WHITE, c};
        for (int i = 0; i < n; ++i) {
            BurstParticle p;
            double x = U(-58, 58), y = U(-70, 70);
            p.from = {x, y};
            p.start = 0.22 + 0.05 * i;
            p.life = 0.16;
            p.color = colors[i % 2];
            p.shape = "crackle";
            p.turn = U(0, 1) * 2 * PI;
            add(p);
        }
    } else if (k == "star") {
        int n = count(10, 4);
        QColor colors[] = {SPARK_WHITE, c, SPARK_YELLOW};
        for (int i = 0; i < n; ++i) {
            BurstParticle p;
            // Begins at the top and goes clockwise round an oval wider and taller than the card.
            // Each twinkle starts 0.05 after the one before, so the light seems to run round the
            // card.
            double angle = 2 * PI * i / n - PI / 2;
            p.from = {72 * std::cos(angle), 86 * std::sin(angle)};
            p.start = 0.14 + 0.05 * i;
            p.life = 0.3;
            p.size = 3 + i % 2;
            p.color = colors[i % 3];
            p.shape = "twinkle";
            add(p);
        }
    } else if (k == "crown") {
        int n = count(18, 6);
        for (int i = 0; i < n; ++i) {
            BurstParticle p;
            double x = U(-70, 70);
            double y = -120 + U(-20, 10);
            p.from = {x, y};
            double vx = U(-30, 30), vy = U(-60, 10);
            p.velocity = {vx, vy};
            p.gravity = 260;
            p.start = 0.24 + U(0, 0.12);
            p.life = 0.55;
            p.size = 5;
            p.color = CONFETTI()[size_t(i) % CONFETTI().size()];
            p.shape = "confetti";
            p.sway = U(6, 12);
            p.turn = U(0, 1) * 2 * PI;
            add(p);
        }
    } else if (k == "flame") {
        int n = count(16, 6);
        QColor colors[] = {EMBER_ORANGE, SPARK_YELLOW, c};
        for (int i = 0; i < n; ++i) {
            BurstParticle p;
            // Alternates left and right, keeping x between 20 and 44 from the middle, so the
            // embers rise near the card's sides and not over its centre.
            double side = i % 2 == 0 ? -1 : 1;
            double x = side * U(20, 44);
            double y = U(-20, 62);
            p.from = {x, y};
            double vx = U(-15, 15), vy = U(-130, -70);
            p.velocity = {vx, vy};
            // Negative gravity speeds the embers upward as they age.
            p.gravity = -40;
            p.start = 0.12 + U(0, 0.35);
            p.life = 0.4;
            p.size = 2 + i % 2;
            p.color = colors[i % 3];
            p.shape = "ember";
            p.sway = U(3, 7);
            p.turn = U(0, 1) * 2 * PI;
            add(p);
        }
    } else if (k == "skull") {
        int n = count(7, 3);
        for (int i = 0; i < n; ++i) {
            BurstParticle p;
            p.from = {U(-30, 30), -72};
            double vx = U(-50, 50), vy = U(-90, -50);
            p.velocity = {vx, vy};
            p.start = 0.42 + 0.03 * i;
            p.life = 0.5;
            p.size = 7 + 2 * (i % 3);
            p.color = SMOKE;
            p.shape = "smoke";
            add(p);
        }
    } else if (k == "gem") {
        int n = count(12, 4);
        QColor colors[] = {SPARK_WHITE, lighter(c, 0.4), c};
        for (int i = 0; i < n; ++i) {
            BurstParticle p;
            p.from = {0, -50};
            double angle = 2 * PI * i / n + U(-0.25, 0.25);
            double speed = U(150, 260);
            p.velocity = QPointF(std::cos(angle), std::sin(angle)) * speed;
            p.gravity = 300;
            p.start = 0.46;
            p.life = 0.4;
            p.size = 5;
            p.color = colors[i % 3];
            p.shape = "shard";
            add(p);
        }
    } else if (k == "moon") {
        int n = count(8, 3);
        QColor colors[] = {SPARK_WHITE, SPARK_YELLOW};
        for (int i = 0; i < n; ++i) {
            BurstParticle p;
            double x = U(-90, 90), y = U(-130, -40);
            p.from = {x, y};
            p.start = 0.3 + 0.05 * i;
            p.life = 0.32;
            p.size = 2 + i % 2;
            p.color = colors[i % 2];
            p.shape = "twinkle";
            add(p);
        }
    } else if (k == "snow") {
        int n = count(14, 5);
        QColor colors[] = {SPARK_WHITE, FROST, lighter(c, 0.4)};
        for (int i = 0; i < n; ++i) {
            BurstParticle p;
            double x = U(-80, 80), y = U(-150, -90);
            p.from = {x, y};
            p.velocity = {0, U(70, 120)};
            p.gravity = 30;
            p.start = 0.08 + U(0, 0.3);
            p.life = 0.6;
            p.size = 2 + i % 2;
            p.color = colors[i % 3];
            p.shape = "flake";
            p.sway = U(8, 14);
            p.turn = U(0, 1) * 2 * PI;
            add(p);
        }
    } else if (k == "paw") {
        int n = count(10, 0);
        for (int i = 0; i < n; ++i) {
            BurstParticle p;
            // Spreads ten puffs evenly from 0.05 to 0.95 of pi. The divisor 9.0 is the full count
            // less one, so a different count needs a different divisor.
            double angle = PI * (0.05 + 0.9 * i / 9.0);
            p.from = {0, 6};
            p.velocity = {170 * std::cos(angle), -60 * std::sin(angle)};
            p.gravity = 80;
            p.start = 0.48;
            p.life = 0.36;
            p.size = 6;
            p.color = lighter(SMOKE, 0.2);
            p.shape = "smoke";
            add(p);
        }
    }
}

// Skips a finished burst, which may still be asked to paint between queueing its removal and being
// deleted.
void StampBurst::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (_progress >= 1) return;
    draw(*painter);
}

void StampBurst::draw(QPainter& p) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // Keeps the enlarged sticker's pixels hard-edged; smoothing would blur the pixel art.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.translate(_middle);
    _draw_effect(p);
    for (const BurstParticle& part : _particles) _draw_particle(p, part);
    p.restore();
}

// Draws the sticker centred on a spot, with separate scales for squashing and turning. A negative
// sy means "same as sx". Corner and size are rounded to whole units, and a scale of 0.01 or less
// in either direction, no opacity or an unknown picture draws nothing.
void StampBurst::_sticker(QPainter& p, QPointF spot, double sx, double alpha, double sy) const {
    if (sy < 0) sy = sx;
    if (sx <= 0.01 || sy <= 0.01 || alpha <= 0 || !Stamp::has_picture(_picture)) return;
    const Texture tex = StampSticker::sticker(_picture, _color, StampSticker::PX);
    double w = tex.width() * sx, h = tex.height() * sy;
    QRectF target(whole(spot.x() - w / 2), whole(spot.y() - h / 2), whole(w), whole(h));
    p.save();
    p.setOpacity(p.opacity() * clamp01(alpha));
    p.drawImage(target, tex, tex.rect());
    p.restore();
}

void StampBurst::_draw_effect(QPainter& p) const {
    const double u = _progress;
    const bool loud = !_calm;
    const QColor& c = _color;
    // Scale factor for popping in: 0 until "from", then the overshooting ease across "span".
    auto grow = [u](double from = 0, double span = 0.14) {
        return u <= from ? 0.0 : ease_back(clamp01((u - from) / span));
    };
    // Opacity that stays 1 until "from" and falls evenly to 0 at the end: with the default 0.7,
    // progress 0.85 gives 0.5.
    auto fade = [u](double from = 0.7) { return 1 - clamp01((u - from) / (1 - from)); };
    const std::string& k = _kind;
    const double R = RESTING_SCALE;

    if (k == "heart") {
        if (u < 0.42) {
            double k2 = std::min(u / 0.14, 1.0);
            // Two full sine waves fit between 0.14 and 0.42, and max drops their negative halves,
            // which leaves two beats, peaking near 0.175 and 0.315.
            double beat = loud && u > 0.14 ? 0.45 * std::max(0.0, std::sin((u - 0.14) / 0.28 * 4 * PI)) : 0;
            _sticker(p, {0, -44 * k2}, R * ease_back(k2) + beat, 1);
        }
        if (loud && u >= 0.42 && u <= 0.5) {
            double r = (u - 0.42) / 0.08;
            double radius = 34 + 40 * r;
            std::vector<QPointF> ring;
            for (int s = 0; s <= 32; ++s) {
                double a = 2 * PI * s / 32;
                ring.push_back(QPointF(0, -44) + QPointF(std::cos(a), std::sin(a)) * radius);
            }
            line(p, ring, 6, with_alpha(SPARK_WHITE, 1 - r));
        }
    } else if (k == "shield") {
        double knock = u >= 0.28 && u <= 0.4 ? std::sin((u - 0.28) / 0.12 * PI) : 0;
        _sticker(p, QPointF(0, -52) + QPointF(-6 * knock, 3 * knock), R * grow(0, 0.16) - 0.25 * knock, fade());
        if (u >= 0.16 && u <= 0.4) {
            // h is the head of the slash and t its tail, both running from 0 to 1 along the arc.
            // The head arrives at 0.28, just as the shield recoils and the flash appears; the tail
            // sets off at 0.26 and catches up at 0.40.
            double h = clamp01((u - 0.16) / 0.12), t = clamp01((u - 0.26) / 0.14);
            std::vector<QPointF> pts;
            for (int j = 0; j <= 8; ++j) {
                double a = t + (h - t) * j / 8.0;
                pts.push_back(QPointF(0, -52) + QPointF(120 + (6 - 120) * a, -95 + 95 * a) +
                              QPointF(-26, -26) * std::sin(a * PI));
            }
            line(p, pts, 10, with_alpha(SPARK_WHITE, 0.95));
            line(p, pts, 4, with_alpha(lighter(c, 0.5), 0.95));
        }
        if (loud && u >= 0.28 && u <= 0.34)
            disc(p, {10, -52}, 26 * (1 - (u - 0.28) / 0.06), with_alpha(SPARK_WHITE, 0.85));
    } else if (k == "bolt") {
        if (u >= 0.03 && u <= 0.32 && _bolt.size() == 9) {
            double r = clamp01((u - 0.03) / 0.07);
            // Counts the segments revealed so far. At progress 0.05, r is about 0.29 and r * 8
            // about 2.3, so three segments, or four points, are drawn. The bolt is complete at
            // 0.10, when the flash and the sticker begin.
            int last = int(std::ceil(r * 8));
            if (last >= 1) {
                std::vector<QPointF> pts(_bolt.begin(), _bolt.begin() + last + 1);
                double f = loud && int(std::floor(60 * u)) % 3 == 0 ? 0.45 : 1.0;
                line(p, pts, 14, with_alpha(c, f));
                line(p, pts, 5, with_alpha(SPARK_WHITE, f));
            }
        }
        if (loud && u >= 0.1 && u <= 0.17) {
            p.setPen(Qt::NoPen);
            p.setBrush(with_alpha(SPARK_WHITE, 0.7 * (1 - (u - 0.1) / 0.07)));
            p.drawRect(CARD_RECT);
        }
        if (u >= 0.1) {
            double g = grow(0.1);
            _sticker(p, {0, -50 * g}, R * g, fade());
        }
    } else if (k == "star") {
        double g = grow();
        // The cap stops the rise at -50 while the scale still overshoots, so the sticker bounces
        // in size but not in place.
        _sticker(p, {0, -50 * std::min(g, 1.0)}, R * g, fade());
    } else if (k == "crown") {
        double d = std::min(u / 0.2, 1.0);
        // Squaring d makes the crown speed up as it falls: halfway through the drop time it is at
        // -162.5, having covered only a quarter of the way from -200 to -50.
        QPointF place = QPointF(0, -50) + QPointF(0, -150 * (1 - d * d));
        double alpha = std::min(1.0, u / 0.05) * fade();
        // A single bump after landing at 0.2 that widens the crown and flattens it, peaking at
        // 0.24.
        double s = loud ? std::sin(clamp01((u - 0.2) / 0.08) * PI) : 0;
        _sticker(p, place, R + 0.3 * s, alpha, R - 0.4 * s);
        if (u >= 0.3 && u <= 0.42) {
            double a = (u - 0.3) / 0.12, x = -34 + 68 * a;
            line(p, {QPointF(x - 8, -36), QPointF(x + 8, -64)}, 5, with_alpha(SPARK_WHITE, 0.9 * std::sin(a * PI)));
        }
    } else if (k == "flame") {
        double b = std::sin(clamp01((u - 0.06) / 0.72) * PI);
        if (b > 0) {
            int n = loud ? 9 : 5;
            for (int side : {-1, 1})
                for (int j = 0; j < n; ++j) {
                    // Spaces the flames from 56 up to -48 along each side, every 13 units with
                    // nine and every 26 with five. The count must stay above one because of the
                    // division.
                    double y = 56 - 104.0 * j / (n - 1);
                    double flicker = 0.7 + 0.3 * std::sin(40 * u + 1.7 * j + side);
                    double height = (24 + 12 * (j % 2)) * b * flicker;
                    QPointF foot(44.0 * side, y);
                    QPointF tip = foot + QPointF(0.55 * height * side, -height);
                    triangle(p, foot + QPointF(0, -9), tip, foot + QPointF(0, 9), with_alpha(EMBER_ORANGE, 0.9));
                    triangle(p, foot + QPointF(0, -4), foot + (tip - foot) * 0.65, foot + QPointF(0, 5),
                             with_alpha(SPARK_YELLOW, 0.95));
                }
        }
        double g = grow(0.04);
        _sticker(p, {0, -50 * std::min(g, 1.0)}, R * g, fade());
    } else if (k == "skull") {
        double g = grow();
        // Four bumps between 0.18 and 0.42; each lowers the skull by up to 7 and squashes its
        // height by up to 22 percent.
        double chatter = loud && u >= 0.18 && u <= 0.42 ? std::abs(std::sin((u - 0.18) / 0.24 * 4 * PI)) : 0;
        _sticker(p, {0, -50 * std::min(g, 1.0) + 7 * chatter}, R * g, fade(), R * g * (1 - 0.22 * chatter));
    } else if (k == "gem") {
        double g = grow();
        double s = clamp01((u - 0.08) / 0.36);
        double turns = loud ? 2 : 1;
        // The cosine's absolute value narrows the gem to an edge twice per turn. Whole turns end
        // at width 1, so there is no jump when the spin stops; the 0.08 floor below keeps a sliver
        // visible edge-on.
        double w = s < 1 ? std::abs(std::cos(2 * PI * s * turns)) : 1;
        QPointF place(0, -50 * std::min(g, 1.0));
        _sticker(p, place, R * g * std::max(w, 0.08), fade(), R * g);
        if (u >= 0.44 && u <= 0.58)
            twinkle(p, place + QPointF(-14, -14), 5 * std::sin((u - 0.44) / 0.14 * PI), SPARK_WHITE);
    } else if (k == "moon") {
        if (loud) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgbF(0.05f, 0.03f, 0.16f, float(0.5 * std::sin(clamp01((u - 0.02) / 0.85) * PI))));
            p.drawRect(CARD_RECT);
        }
        double r = clamp01((u - 0.06) / 0.4);
        // Fast at first, then slowing: r = 0.5 already gives e = 0.875. The sine term bends the
        // path from lower left to (0, -56) into an arc.
        double e = 1 - std::pow(1 - r, 3);
        _sticker(p, {-70 + 70 * e, 20 - 76 * e - 26 * std::sin(e * PI)}, R * (0.6 + 0.4 * e),
                 std::min(1.0, 4 * r) * fade());
    } else if (k == "eye") {
        double o = std::min(u / 0.12, 1.0);
        double l = 0;
        if (u >= 0.22 && u < 0.36)
            l = -std::sin(clamp01((u - 0.22) / 0.14) * PI);
        else if (u >= 0.36 && u < 0.5)
            l = std::sin(clamp01((u - 0.36) / 0.14) * PI);
        // Closes and reopens once, shut at 0.60. The value is 1 at both ends of the window, so the
        // lid does not jump, and the floor of 0.1 keeps a slit.
        double blink = u >= 0.56 && u <= 0.64 ? std::abs(std::cos((u - 0.56) / 0.08 * PI)) : 1;
        _sticker(p, {18 * l, -50}, R, fade(), R * o * std::max(blink, 0.1));
    } else if (k == "snow") {
        double cover = clamp01((u - 0.05) / 0.4) * fade(0.6);
        if (cover > 0) {
            const QPointF corners[] = {{-44, -62}, {44, -62}, {-44, 62}, {44, 62}};
            int first = loud ? 0 : 0, last = loud ? 4 : 2, middle = loud ? 2 : 1;
            for (QPointF corner : corners) {
                // The diagonal pointing into the card from this corner; the top left one, for
                // example, gives 45 degrees. The spines fan out evenly on both sides of it.
                double inward = std::atan2(corner.y() < 0 ? 1.0 : -1.0, corner.x() < 0 ? 1.0 : -1.0);
                for (int j = first; j <= last; ++j) {
                    double angle = inward + (j - middle) * 0.32;
                    double length = (14 + 8 * (j % 2)) * cover;
                    QPointF dir(std::cos(angle), std::sin(angle));
                    QPointF tip = corner + dir * length;
                    line(p, {corner, tip}, 3, with_alpha(FROST, 0.9));
                    QPointF from = corner + dir * (0.6 * length);
                    QPointF twig = from + QPointF(std::cos(angle + 0.8), std::sin(angle + 0.8)) * (0.35 * length);
                    line(p, {from, twig}, 2, with_alpha(FROST, 0.8));
                }
            }
        }
        double g = grow(0.04);
        _sticker(p, {0, -50 * std::min(g, 1.0)}, R * g, fade());
    } else if (k == "paw") {
        const QPointF prints[] = {{-28, 44}, {8, 18}, {-24, -8}, {14, -34}};
        for (int j = 0; j < 4; ++j) {
            // Each print appears 0.08 after the last, holds for 0.3 and fades over the next 0.2,
            // so the fourth lasts from 0.30 to 0.80.
            double age = u - 0.06 - 0.08 * j;
            if (age > 0 && age < 0.5)
                paw_print(p, prints[j], with_alpha(darkened(c, 0.3), 0.85 * (1 - clamp01((age - 0.3) / 0.2))));
        }
        if (u >= 0.36) {
            double s = clamp01((u - 0.36) / 0.12);
            // Shrinks from 3.4 to 2.4 with growing speed, like a paw coming down, and lands at
            // 0.48, when the dust particles start.
            _sticker(p, {0, -10}, 3.4 - s * s, s * fade());
        }
    }
}

void StampBurst::_draw_particle(QPainter& p, const BurstParticle& part) const {
    // Turns progress into seconds using the nominal SECONDS rather than the play length, so
    // particles cover the same paths however fast the burst is played.
    double age = (_progress - part.start) * SECONDS;
    double span = part.life * SECONDS;
    if (age < 0 || age > span || span <= 0) return;
    // Position comes straight from the age, with nothing carried over between frames. Sway adds a
    // sideways sine, offset by each particle's own turn so they do not swing together.
    QPointF place = part.from + part.velocity * age +
                    QPointF(std::sin(9 * age + part.turn) * part.sway, 0.5 * part.gravity * age * age);
    // Full opacity for the first 60 percent of the life, then an even fade: at 80 percent it is
    // 0.5.
    double alpha = 1 - clamp01((age / span - 0.6) / 0.4);
    double px = part.size;
    QColor col = with_alpha(part.color, alpha);
    const std::string& s = part.shape;
    if (s == "heart") {
        const auto& rows = LITTLE_HEART();
        // Snapping the centre once, before the cells are laid out, keeps them flush with each
        // other as the heart moves.
        QPointF base = whole(place);
        for (int r = 0; r < int(rows.size()); ++r)
            for (int cx = 0; cx < int(rows[size_t(r)].size()); ++cx)
                if (rows[size_t(r)][size_t(cx)] == '#')
                    square(p, base + QPointF((cx - 2) * px, (r - 2) * px), px, px, col);
    } else if (s == "spark") {
        // The tail follows the current velocity, gravity included, so a spark tips over as it
        // falls. The length check avoids dividing by zero when it stands still.
        QPointF v = part.velocity + QPointF(0, part.gravity * age);
        double len = std::hypot(v.x(), v.y());
        QPointF back = len > 0 ? v / len * 14.0 : QPointF(0, 0);
        line(p, {whole(place), whole(place - back)}, px, col);
    } else if (s == "crackle") {
        std::vector<QPointF> pts{place};
        for (QPointF off : {QPointF(10, -7), QPointF(6, 3), QPointF(18, -2)}) pts.push_back(place + turned(off, part.turn));
        line(p, pts, 3, col);
    } else if (s == "twinkle") {
        // Uses the unfaded colour, because the reach itself swells from nothing and shrinks back
        // to nothing over the life.
        twinkle(p, place, 4 * px * std::sin(age / span * PI), part.color);
    } else if (s == "confetti") {
        // Varies only the height, which looks like a scrap of paper tumbling; at least 1 unit
        // remains so it does not vanish edge-on.
        double f = std::abs(std::cos(12 * age + part.turn));
        double w = 1.5 * px, h = std::max(px * f, 1.0);
        square(p, place - QPointF(w / 2, h / 2), w, h, col);
    } else if (s == "ember" || s == "shard") {
        square(p, place - QPointF(px / 2, px / 2), px, px, col);
    } else if (s == "smoke") {
        // The puff doubles its radius over its life, from 10.5 to 21 for a size of 7, while fading
        // from 0.8 opacity.
        disc(p, place, px * (1.5 + 1.5 * age / span), with_alpha(part.color, 0.8 * alpha));
    } else if (s == "flake") {
        // Three lines through the centre, 60 degrees apart, give six arms that turn slowly with
        // age.
        for (int k = 0; k < 3; ++k) {
            double a = part.turn + 2 * age + k * PI / 3;
            QPointF d = QPointF(std::cos(a), std::sin(a)) * (2 * px);
            line(p, {place - d, place + d}, 1.5, col);
        }
    }
}

}  // namespace velloran
