/*
 * Builds a row of a minus sign, a coin and the price, centres it on a point and then animates
 * itself frame by frame until it removes itself. The constructor settles size and scale first,
 * because the centring reads both, and then rolls lifetime, drift and first shake from the shared
 * dice. After that _process ages the number, moves its resting point and lays any shake on top. In
 * a still look no dice are rolled and the default lifetime stands.
 */
#include "screens/shop/damage_number.h"

#include <cmath>

#include "kit/cafe/money.h"
#include "kit/services/motion.h"
#include "kit/look/table_skin.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "screens/shell/shell_parts.h"

namespace velloran {

const QColor DamageNumber::TINT = QColor::fromRgbF(1.0f, 0.16f, 0.14f, 0.78f);
const QColor DamageNumber::RIM = QColor::fromRgbF(0.12f, 0, 0);

Rng& DamageNumber::dice() {
    static Rng rolls = Rng::from_entropy();
    return rolls;
}

DamageNumber::DamageNumber(int64_t price, QPointF middle, const TableSkin& look, double scale)
    : _moves(look.moves()) {
    set_name("DamageNumber");
    set_pointer_filter(PointerFilter::IGNORE);
    auto* row = new BoxContainer(false, this);
    row->set_separation(4);
    row->set_pointer_filter(PointerFilter::IGNORE);
    _words = Money::words(price);
    for (const std::string& text : {std::string("-"), _words}) {
        TextLabel* label = shell::text(text, "", look, WORDS, Qt::white);
        label->set_outline(RIM, 6);
        row->add_child(label);
        Container::set_place(label, Place::BEGIN, Place::CENTER);
        if (text == "-") {
            PictureBox* coin = Money::picture(WORDS);
            row->add_child(coin);
            Container::set_place(coin, Place::BEGIN, Place::CENTER);
        }
    }
    // The row is sorted before it is measured and once more at its final size, so that its
    // children already stand right when the number is first placed.
    Container::sort_pending();
    row->set_size(row->least_size());
    Container::sort_pending();
    set_size(row->least_size());
    set_pivot(QPointF(0, 0));
    set_uniform_scale(scale);
    set_modulate(TINT);
    _stand_at(middle);
    if (_moves) {
        Rng& rolls = dice();
        _life = Motion::seconds(rolls.randf_range(LIFE_LEAST, LIFE_MOST));
        _drift = rolls.randf_range(DRIFT_LEAST, DRIFT_MOST) * (rolls.randf() < 0.5 ? -1 : 1);
        _next_shake = rolls.randf_range(SHAKE_EVERY_LEAST, SHAKE_EVERY_MOST);
    }
    set_process(true);
}

void DamageNumber::_stand_at(QPointF middle) {
    // The middle is turned into a top left corner with the drawn size: 100 by 40 at scale 0.5
    // round (200, 100) gives (175, 90).
    _rest = middle - QPointF(size().width() / 2, size().height() / 2) * scale2().x();
    set_position(QPointF(std::round(_rest.x()), std::round(_rest.y())));
}

void DamageNumber::_process(double dt) {
    _age += dt;
    if (_age >= _life) {
        if (Control* p = parent_control()) p->remove_child(this);
        queue_free();
        return;
    }
    if (!_moves) return;
    _rest += QPointF(_drift, FALL_SPEED) * dt;
    // The shake is added to a copy, so jolts don't pile up in _rest and the fall goes on along its
    // own line.
    QPointF at = _rest;
    _next_shake -= dt;
    if (_next_shake <= 0) {
        _shake_left = SHAKE_SECONDS;
        _next_shake = dice().randf_range(SHAKE_EVERY_LEAST, SHAKE_EVERY_MOST);
    }
    if (_shake_left > 0) {
        _shake_left -= dt;
        at += QPointF(dice().randf_range(-SHAKE_SIZE, SHAKE_SIZE), dice().randf_range(-SHAKE_SIZE, SHAKE_SIZE));
    }
    set_position(at);
    double share = _age / _life;
    // The fade starts slowly and ends fast: opacity is 0.75 at half the lifetime and 0.19 at nine
    // tenths.
    set_opacity(1 - share * share);
}

}  // namespace velloran
