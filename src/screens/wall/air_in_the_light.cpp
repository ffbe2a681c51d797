/*
 * Draws drifting motes of dust over a softly wavering glow. Each mote keeps only its starting
 * values, and its place and brightness are worked out from the elapsed time _t, so painting
 * changes no state.
 */
#include "screens/wall/air_in_the_light.h"

#include <QPainter>

#include <cmath>

#include "platform/controls.h"
#include "screens/desk/desk_items.h"
#include "screens/desk/desk_things.h"

namespace velloran {

namespace {

// Keeps the fraction in 0 to 1 for negative values too: -0.25 gives 0.75, where fmod would give
// -0.25.
double wrapped(double v) { return v - std::floor(v); }

}  // namespace

AirInTheLight::AirInTheLight() {
    set_name("Air");
    set_pointer_filter(PointerFilter::IGNORE);
}

void AirInTheLight::_enter_tree() {
    // Entering the tree again keeps the first motes and adds no second glow.
    if (!_motes.empty()) return;
    Rng& dice = DeskThings::dice();
    for (int i = 0; i < MOTES; ++i) {
        Mote m;
        m.x = dice.randf();
        m.y = dice.randf();
        m.dx = dice.randf_range(-0.006, 0.006);
        // Always negative, so motes rise.
        m.dy = dice.randf_range(-0.012, -0.003);
        m.phase = dice.randf_range(0, 2 * M_PI);
        m.size = i % 4 == 0 ? BIG_MOTE_SIZE : MOTE_SIZE;
        _motes.push_back(m);
    }
    _glow = DeskItem::glow(GLOW_RADIUS, 0.1, QColor::fromRgbF(1.0f, 0.7f, 0.36f));
    _glow->set_name("Glow");
    _glow->set_position(QPointF(-GLOW_RADIUS.width(), -GLOW_RADIUS.height()));
    add_child(_glow);
    set_process(true);
}

void AirInTheLight::_process(double dt) {
    // Time stands still while hidden, so the motes resume where they were.
    if (!isVisible()) return;
    _t += dt;
    // The product of the sines stays within -1 and 1, so opacity stays between 0.5 and 1.
    if (_glow) _glow->set_opacity(0.75 + 0.25 * std::sin(0.7 * _t) * std::sin(1.13 * _t));
    update();
}

QPointF AirInTheLight::mote_point(const Mote& m) const {
    double x = wrapped(m.x + m.dx * _t), y = wrapped(m.y + m.dy * _t);
    return QPointF(std::round((x - 0.5) * POOL.width()), std::round(y * POOL.height()));
}

double AirInTheLight::mote_fade(const Mote& m) const {
    double x = wrapped(m.x + m.dx * _t), y = wrapped(m.y + m.dy * _t);
    // Falls to nothing at every edge of the pool, which hides the jump when a mote wraps from one
    // side to the other.
    return std::sin(M_PI * y) * std::sin(M_PI * x) * (0.5 + 0.5 * std::sin(0.6 * _t + m.phase));
}

QRectF AirInTheLight::boundingRect() const {
    return QRectF(-POOL.width() / 2 - 4, -4, POOL.width() + 8, POOL.height() + 8);
}

void AirInTheLight::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setPen(Qt::NoPen);
    for (const Mote& m : _motes) {
        double fade = mote_fade(m);
        if (fade <= 0) continue;
        painter->setBrush(tinted(QColor::fromRgbF(1.0f, 0.82f, 0.55f, float(0.42 * fade))));
        QPointF at = mote_point(m);
        painter->drawRect(QRectF(at, QSizeF(m.size, m.size)));
    }
}

}  // namespace velloran
