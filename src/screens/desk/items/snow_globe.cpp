/*
 * Shows the globe as a copy of its picture with a snow layer on top, both inside a holder that
 * rocks as one. A click starts since; _rock tilts the holder and throws flakes at each of two
 * shakes, and move_snow carries them until they rest at home again. The shaking runs in real
 * seconds, the snow in the game's speeded time. Flake places are kept in picture pixels, so speeds
 * given in screen pixels are divided by fit().
 */
#include "screens/desk/items/snow_globe.h"

#include <QPainter>

#include <cmath>
#include <numbers>

#include "kit/services/motion.h"
#include "screens/desk/desk_things.h"
#include "screens/desk/items/item_kinds.h"

namespace velloran {

class SnowLayer : public Control {
public:
    explicit SnowLayer(SnowGlobe* globe) : _globe(globe) { set_pointer_filter(PointerFilter::IGNORE); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        double f = _globe->fit();
        QColor snow = tinted(QColor::fromRgbF(1, 1, 1, 0.95));
        for (const SnowGlobe::Flake& flake : _globe->flakes) {
            // Only the place is scaled; a flake stays 1 or 2 pixels big at any fit.
            QPointF at = flake.at * f;
            painter->fillRect(QRectF(std::round(at.x()), std::round(at.y()), flake.big, flake.big), snow);
        }
    }

private:
    SnowGlobe* _globe;
};

void SnowGlobe::begin() {
    hide_picture(true);
    _holder = new Control();
    _holder->set_pointer_filter(PointerFilter::IGNORE);
    add_child(_holder);
    _copy = new PictureBox(shown() ? shown()->pixmap() : QPixmap());
    _copy->set_pointer_filter(PointerFilter::IGNORE);
    _holder->add_child(_copy);
    _snow = new SnowLayer(this);
    // Added after the copy, so the snow is painted over it.
    _holder->add_child(_snow);
    Rng& dice = DeskThings::dice();
    flakes.assign(FLAKES, Flake());
    for (int i = 0; i < FLAKES; ++i) {
        Flake& f = flakes[i];
        double x = dice.randf_range(GROUND_LOW.x(), GROUND_HIGH.x());
        double y = dice.randf_range(GROUND_LOW.y(), GROUND_HIGH.y());
        // The ground rises toward the sides: 50 pixels from the middle it is 6 pixels higher.
        f.home = QPointF(x, y - std::abs(x - BALL_MIDDLE.x()) * 0.12);
        f.falls = dice.randf_range(FALLS_LOW, FALLS_HIGH);
        f.wobble = dice.randf_range(0, 2 * std::numbers::pi);
        f.big = i % 3 == 0 ? 2 : 1;
        f.at = f.home;
        f.resting = true;
    }
}

void SnowGlobe::placed() {
    QSizeF s = size();
    _holder->set_size(s);
    _holder->set_pivot({s.width() / 2, s.height()});
    _copy->set_size(s);
    _snow->set_size(s);
}

void SnowGlobe::still() { _snow->update(); }

double SnowGlobe::play_length() const {
    double q = 1 / ROCKS / 4;
    // The second throw comes at a fixed real time, which is more game time when the game runs
    // fast. At speed 3 the snow starts falling later by twice that time, so the play is longer by
    // as much.
    return SETTLES + (SHAKES[1].at - q) * std::max(0.0, Motion::speed - 1);
}

bool SnowGlobe::clicked(QPointF) {
    // Refused only while the globe rocks. Snow still falling afterwards can be thrown again.
    if (since >= 0) return false;
    since = 0;
    next_shake = 0;
    sound_at(0, "desk_globe_shake");
    _rock();
    return true;
}

void SnowGlobe::_throw(double share) {
    Rng& dice = DeskThings::dice();
    double f = fit();
    for (Flake& flake : flakes) {
        if (dice.randf() > share) continue;
        // Y grows downward, so angles from -pi to 0 throw the flake upward or sideways.
        double a = dice.randf_range(-std::numbers::pi, 0), speed = dice.randf_range(THROWN_LOW, THROWN_HIGH);
        flake.speed = QPointF(std::cos(a), std::sin(a)) * speed / f;
        flake.resting = false;
        snowing = true;
    }
}

void SnowGlobe::_rock() {
    double q = 1 / ROCKS / 4, tilt = 0, slide = 0;
    for (int i = 0; i < 2; ++i) {
        const Shake& shake = SHAKES[i];
        // Rocking starts a quarter swing before shake.at, which puts the first and strongest tilt
        // about at that moment.
        double started = since - shake.at + q;
        // next_shake lets each shake throw once, even when a long step passes both starts.
        if (i == next_shake && started >= 0) {
            _throw(shake.throwing);
            next_shake = i + 1;
        }
        if (started >= 0 && started < shake.lasting) {
            double fade = (1 - started / shake.lasting) * shake.strength;
            tilt += std::sin(2 * std::numbers::pi * ROCKS * started) * fade;
            slide += std::sin(2 * std::numbers::pi * ROCKS * started + 0.8) * fade;
        }
    }
    _holder->set_rotation_degrees(ROCK * tilt);
    _holder->set_position({SLIDE * slide, 0});
}

void SnowGlobe::move_snow(double step) {
    double f = fit();
    bool moving = false;
    for (Flake& flake : flakes) {
        if (flake.resting) continue;
        QPointF old = flake.speed, now = old * std::exp(-DRAG * step);
        flake.wobble += 2.1 * step;
        QPointF drift = QPointF(DRIFT * std::sin(flake.wobble), flake.falls) / f;
        // The thrown part is the exact distance covered under exponential drag, so it does not
        // depend on the step's length. DRAG must not be zero.
        QPointF at = flake.at + (old - now) / DRAG + drift * step;
        QPointF out = at - BALL_MIDDLE;
        double far = std::hypot(out.x(), out.y());
        if (far > BALL_REACH) {
            // A flake past the glass is put back on it and loses its thrown speed; from then on
            // only drift moves it.
            at = BALL_MIDDLE + out / far * BALL_REACH;
            now = QPointF();
        }
        flake.speed = now;
        flake.at = at;
        // The speed test keeps a flake just thrown sideways from its home from coming to rest at
        // once.
        if (at.y() >= flake.home.y() && std::hypot(now.x(), now.y()) * f < flake.falls) {
            flake.at = flake.home;
            flake.speed = QPointF();
            flake.resting = true;
        } else {
            moving = true;
        }
    }
    // Once no flake moves, tick stops moving and repainting the snow.
    snowing = moving;
}

void SnowGlobe::tick(double step) {
    if (since >= 0) {
        since += step / Motion::speed;
        if (since >= SHAKE_TIME) {
            since = -1;
            _holder->set_rotation_degrees(0);
            _holder->set_position({0, 0});
        } else {
            _rock();
        }
    }
    if (snowing) {
        move_snow(step);
        _snow->update();
    }
}

void SnowGlobe::settle() {
    since = -1;
    snowing = false;
    for (Flake& flake : flakes) {
        flake.at = flake.home;
        flake.speed = QPointF();
        flake.resting = true;
    }
    _holder->set_rotation_degrees(0);
    _holder->set_position({0, 0});
    _snow->update();
}

}  // namespace velloran
