/*
 * Turns the saved motion settings into animation times and runs the shared effects as named tweens
 * on controls. The static enabled and speed are read when an effect starts, so a new setting
 * reaches the next tween. bouncy wires a button once and then works from its signals; the other
 * effects act at once, and with motion off they return before touching the control, which stays at
 * its normal look.
 */
#include "kit/services/motion.h"

#include <algorithm>

#include "base/settings.h"
#include "platform/controls.h"
#include "platform/tween.h"

namespace velloran {

double Motion::speed_of(const std::string& name) {
    for (const auto& [key, factor] : SPEEDS)
        if (name == key) return factor;
    return NORMAL_SPEED;
}

void Motion::read_settings() {
    enabled = VelloranSettings::get_setting(VelloranSettings::MOTION, true).as_flag(true);
    speed = speed_of(VelloranSettings::get_setting(VelloranSettings::MOTION_SPEED, "normal").as_text("normal"));
}

double Motion::seconds(double base) { return base / speed; }

// At 1.6 a base of 0.4 gives 0.25 and is lifted to 0.3, while a base of 0.2 gives 0.125 and is
// lifted only to 0.2.
double Motion::pace(double base) { return std::max(base / speed, std::min(base, PACE_FLOOR)); }

namespace {

void scale_to(Button* b, double to, double secs, Trans trans) {
    if (!b->is_inside_tree()) return;
    // The bounce is a factor on the button's own scale: a button a board draws
    // at 0.6 grows to 0.6 x 1.04 and goes back to 0.6.
    b->tween("scale_tween")->property(b, "effect_scale", to, secs).trans(trans).ease(Ease::OUT);
}

void centre_pivot(Control* c) { c->set_pivot(QPointF(c->size().width() / 2, c->size().height() / 2)); }

}  // namespace

void Motion::bouncy(Button* b) {
    // The mark keeps a second call from connecting every handler twice.
    if (!b || b->meta("bouncy").toBool()) return;
    b->set_meta("bouncy", true);
    centre_pivot(b);
    // The pivot is a point in the control's own size, so it has to be set again on each resize.
    QObject::connect(b, &Control::resized, b, [b] { centre_pivot(b); });
    auto grow = [b] {
        if (!b->is_disabled() && enabled) scale_to(b, HOVER_SCALE, seconds(0.12), Trans::QUAD);
    };
    QObject::connect(b, &Control::mouse_entered, b, grow);
    QObject::connect(b, &Button::focus_entered, b, grow);
    // Shrinking back runs with motion off too, so a grown button never stays big.
    QObject::connect(b, &Control::mouse_exited, b, [b] {
        // Hover and focus each keep the button grown; it shrinks when the last of the two goes.
        if (!b->hasFocus()) scale_to(b, 1.0, seconds(0.12), Trans::QUAD);
    });
    QObject::connect(b, &Button::focus_exited, b, [b] {
        if (!b->is_hovered()) scale_to(b, 1.0, seconds(0.12), Trans::QUAD);
    });
    QObject::connect(b, &Button::button_down, b, [b] {
        if (enabled) scale_to(b, 1.0, seconds(0.05), Trans::QUAD);
    });
    QObject::connect(b, &Button::button_up, b, [b] {
        double to = b->is_hovered() && !b->is_disabled() && enabled ? HOVER_SCALE : 1.0;
        scale_to(b, to, seconds(0.35), Trans::ELASTIC);
    });
}

void Motion::pop_in(Control* c, double from_scale, double secs, QPointF from, bool overshoot) {
    if (!c || !c->is_inside_tree() || !enabled) return;
    c->set_pivot(QPointF(c->size().width() * from.x(), c->size().height() * from.y()));
    c->set_scale2(QPointF(from_scale, from_scale));
    c->set_opacity(0);
    double d = seconds(secs);
    Tween* t = c->tween("pop");
    t->set_parallel();
    t->property(c, "scale2", QPointF(1, 1), d).trans(overshoot ? Trans::BACK : Trans::CUBIC).ease(Ease::OUT);
    // Runs beside the scaling and ends at 70% of its time.
    t->property(c, "opacity", 1.0, 0.7 * d).trans(Trans::LINEAR);
}

void Motion::fade_in(Control* c, double secs) {
    if (!c || !c->is_inside_tree() || !enabled) return;
    c->set_opacity(0);
    c->tween("fade")->property(c, "opacity", 1.0, seconds(secs)).trans(Trans::LINEAR);
}

void Motion::pulse(Control* c, double amount) {
    if (!c || !c->is_inside_tree() || !enabled) return;
    centre_pivot(c);
    // Without set_parallel the two steps run one after the other: out to amount, then back to 1.
    Tween* t = c->tween("pulse");
    t->property(c, "scale2", QPointF(amount, amount), seconds(0.08)).trans(Trans::LINEAR);
    t->property(c, "scale2", QPointF(1, 1), seconds(0.25)).trans(Trans::BACK).ease(Ease::OUT);
}

void Motion::stop_pop(Control* c) {
    if (!c) return;
    c->kill_tween("pop");
    c->set_scale2(QPointF(1, 1));
}

}  // namespace velloran
