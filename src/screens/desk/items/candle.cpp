/*
 * Paints a flame of small cells and plays a blow-out of two seconds that ends with the candle
 * burning again. One number drives it: a click sets since to 0, tick moves it on, and settle puts
 * it back to -1. _pose derives flame, lean, tint and glow from it, and paint and own_light only
 * read the result, so _pose has to run after each change of since.
 */
#include "screens/desk/items/candle.h"

#include <QPainter>

#include <cmath>

#include "kit/look/table_skin.h"
#include "screens/desk/items/item_kinds.h"

namespace velloran {

namespace {

const QColor OUTER(0xf0, 0x8a, 0x24);
const QColor MIDDLE(0xff, 0xd2, 0x57);
const QColor HEART(0xff, 0xf6, 0xc8);
const QColor EMBER = QColor::fromRgbF(1.0, 0.5, 0.15);
const QColor SMOKE = QColor::fromRgbF(0.8, 0.8, 0.85);
const QColor OUT_TINT = QColor::fromRgbF(0.82, 0.78, 0.8);

QColor mixed(const QColor& a, const QColor& b, double w) {
    return QColor::fromRgbF(mix(a.redF(), b.redF(), w), mix(a.greenF(), b.greenF(), w), mix(a.blueF(), b.blueF(), w));
}

// The clamp is needed: 0.8 seconds after the flame has gone, the ember asks for 1 - 0.8 / 0.7,
// which is below zero.
QColor faded(QColor c, double opacity) {
    c.setAlphaF(std::clamp(opacity, 0.0, 1.0));
    return c;
}

// Rounds only the corner, so cells sit on whole pixels and keep their size.
QRectF cell_at(double x, double y, double w = Candle::CELL, double h = Candle::CELL) {
    return QRectF(std::round(x), std::round(y), w, h);
}

}  // namespace

bool Candle::_moves() const { return skin() && skin()->moves(); }

DeskItem::Light Candle::own_light() const {
    if (flame <= 0.02) return {};
    // Stepped nine times a second by the same formula as the flame's height in paint, so light and
    // flame flicker together. The cap on flame keeps the flare from widening the reach.
    double f = _moves() ? 1 + 0.05 * std::sin(2.3 * std::floor(9 * clock)) : 1;
    QPointF w = wick();
    return {w.x(), w.y() - 8, LIGHT_REACH * std::min(flame, 1.0) * f};
}

void Candle::begin() {
    _glow = glow({46, 40}, 0.34, QColor::fromRgbF(1.0, 0.72, 0.36));
    add_child(_glow);
}

void Candle::placed() {
    // The offset is the size passed to glow in begin; change both together or the glow leaves the
    // wick.
    if (_glow) _glow->set_position(wick() - QPointF(46, 40));
}

void Candle::still() {
    _pose();
    update();
}

void Candle::_pose() {
    double t = since;
    if (t < 0) {
        flame = 1, lean = 0;
    } else {
        // The flame dips to 0.75 while it leans, is out at 0.3 and comes back from LIGHTS on. At
        // 1.72 back is full and flare still 1.2, so flame peaks at 1.2 and sinks to 1 by 1.95,
        // before LENGTH ends the play.
        double push = smooth(0, LEAN_UNTIL, t), gone = smooth(0.14, GONE, t), back = smooth(LIGHTS, 1.72, t);
        double flare = 1 + 0.2 * (1 - smooth(1.72, 1.95, t));
        flame = mix(mix(1, 0.75, push) * (1 - gone), flare, back);
        lean = 7 * push * (1 - gone);
    }
    double lit = std::min(flame, 1.0);
    if (shown()) shown()->set_modulate(mixed(OUT_TINT, Qt::white, lit));
    if (_glow) _glow->set_opacity(_moves() ? lit * (0.92 + 0.08 * std::sin(11 * clock)) : lit);
}

void Candle::tick(double step) {
    if (since >= 0) {
        since += step;
        if (since >= LENGTH) {
            settle();
            return;
        }
    }
    _pose();
    update();
}

bool Candle::clicked(QPointF) {
    // A click during the blow-out is refused, so its two sounds are not queued twice.
    if (since >= 0) return false;
    since = 0;
    sound_at(0.16, "desk_candle_blow", 0.16);
    sound_at(LIGHTS, "desk_candle_light", 0.05);
    return true;
}

void Candle::settle() {
    since = -1;
    _pose();
    update();
}

void Candle::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    QPointF w = wick();
    painter->setPen(Qt::NoPen);
    if (flame > 0.02) {
        double flick = 1, sway = 0;
        if (_moves()) {
            flick = 1 + 0.09 * std::sin(2.3 * std::floor(9 * clock));
            sway = std::round(0.8 * std::sin(1.7 * std::floor(7 * clock)));
        }
        static constexpr double S[9] = {1, 3, 4, 4, 3, 3, 2, 2, 1};
        // A calm flame has 8 rows of 2 px; a flicker of 1.09 makes it 9, and the flare up to 11.
        int rows = int(std::ceil(8 * flame * flick));
        for (int r = 0; r < rows; ++r) {
            double up = double(r) / rows;
            double h = S[std::min(8, int(std::floor(9 * up)))] * std::min(flame, 1.0);
            double y = w.y() - 2 - 2 * r;
            // The bend grows with the square of the height, so the foot stays on the wick: a lean
            // of 7 moves the middle by 3.5 px.
            double x = w.x() + (sway + lean) * up * up * 2;
            painter->fillRect(cell_at(x - h, y, 2 * h, 2), tinted(OUTER));
            if (h >= 2 && up < 0.75) painter->fillRect(cell_at(x - h + 2, y, 2 * h - 4, 2), tinted(MIDDLE));
            if (h >= 3 && up < 0.5) painter->fillRect(cell_at(x - 1, y), tinted(HEART));
        }
        return;
    }
    if (since < GONE) return;
    double o = since - GONE;
    painter->fillRect(cell_at(w.x() - 1, w.y()), tinted(faded(EMBER, 1 - o / 0.7)));
    for (int i = 0; i < SMOKE_PUFFS; ++i) {
        // Puffs start 0.07 seconds apart and live 0.9. At o = 0.5 puff 2 has a life of 0.4: it is
        // 12 px up with opacity 0.25.
        double life = (o - 0.07 * i) / 0.9;
        if (life < 0 || life > 1) continue;
        double x = w.x() + std::sin(7 * life + 0.5 * i) * (1 + 2.5 * life) - 1, y = w.y() - 30 * life;
        painter->fillRect(cell_at(x, y), tinted(faded(SMOKE, 0.42 * (1 - life))));
    }
    // Shows until the returning flame passes 0.02 and the branch above takes over.
    if (since >= SPARK) painter->fillRect(cell_at(w.x() - 1, w.y() - 3), tinted(HEART));
}

}  // namespace velloran
