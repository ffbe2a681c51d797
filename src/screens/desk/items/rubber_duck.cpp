/*
 * Animates a copy of the duck's picture, which stands in for the hidden original from a click
 * until settle. since drives it: _pose works out scale, tilt and height afresh from the clock, so
 * a click in mid-play simply starts again.
 */
#include "screens/desk/items/rubber_duck.h"

#include <cmath>
#include <numbers>

#include "screens/desk/items/item_kinds.h"

namespace velloran {

void RubberDuck::begin() {
    _copy = new PictureBox(shown() ? shown()->pixmap() : QPixmap());
    _copy->set_pointer_filter(PointerFilter::IGNORE);
    _copy->hide();
    add_child(_copy);
}

void RubberDuck::placed() {
    _copy->set_size(size());
    _copy->set_pivot({size().width() / 2, size().height()});
    if (since >= 0) _pose();
}

void RubberDuck::_pose() {
    double t = since;
    // Each blend starts after the one before has finished, so it leaves from a full shape: at 0.2
    // seconds the duck is wholly at SQUASH.
    QPointF shape = mix(QPointF(1, 1), SQUASH, smooth(0, SQUASHED, t));
    shape = mix(shape, SPRING, smooth(LETS_GO, SPRUNG, t));
    shape = mix(shape, QPointF(1, 1), smooth(SPRUNG, SETTLED, t));
    // Rocking fills the 0.9 seconds from ROCK_FROM to LENGTH, and the squared fade reaches zero
    // there, so settle causes no jump.
    double a = std::clamp((t - ROCK_FROM) / 0.9, 0.0, 1.0), fade = (1 - a) * (1 - a);
    double wave = std::sin(2 * std::numbers::pi * ROCKS * a);
    _copy->set_scale2(shape);
    _copy->set_rotation_degrees(ROCK * wave * fade);
    _copy->set_position({0, -std::abs(wave) * HOP * fade});
}

bool RubberDuck::clicked(QPointF) {
    since = 0;
    _copy->show();
    hide_picture(true);
    sound_at(0, "desk_duck_squeak");
    _pose();
    return true;
}

void RubberDuck::tick(double step) {
    if (since < 0) return;
    since += step;
    if (since >= LENGTH)
        settle();
    else
        _pose();
}

void RubberDuck::settle() {
    if (since < 0) return;
    since = -1;
    _copy->hide();
    _copy->set_scale2({1, 1});
    _copy->set_rotation_degrees(0);
    _copy->set_position({0, 0});
    hide_picture(false);
}

}  // namespace velloran
