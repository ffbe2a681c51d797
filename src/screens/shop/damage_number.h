#pragma once
// The red number of a price that falls from the shop's total after a
// purchase: it drifts sideways as it drops, shakes now and then and fades
// out; in a look that does not move it stands still for a moment and goes.
// Every number draws from one random source, seeded at random once a run.
#include <QColor>
#include <QPointF>

#include <cstdint>
#include <memory>

#include "base/rng.h"
#include "platform/control.h"

namespace velloran {

class BoxContainer;
class TableSkin;

class DamageNumber : public Control {
    Q_OBJECT
public:
    static constexpr double FALL_SPEED = 62;
    static constexpr double DRIFT_LEAST = 16, DRIFT_MOST = 58;
    static constexpr double LIFE_LEAST = 0.75, LIFE_MOST = 1.25;
    static constexpr double SHAKE_EVERY_LEAST = 0.1, SHAKE_EVERY_MOST = 0.42;
    static constexpr double SHAKE_SECONDS = 0.09;
    static constexpr double SHAKE_SIZE = 3.5;
    static constexpr double STILL_SECONDS = 0.9;
    static constexpr double OPACITY = 0.78;
    static constexpr int WORDS = 36;
    static const QColor TINT;
    static const QColor RIM;

    // A number for a price whose middle starts at a point, in the look, drawn
    // at a scale (the board's).
    DamageNumber(int64_t price, QPointF middle, const TableSkin& look, double scale = 1);

    bool moves() const { return _moves; }
    double drift() const { return _drift; }
    double life() const { return _life; }
    double age() const { return _age; }
    QPointF resting() const { return _rest; }
    bool shaking() const { return _shake_left > 0; }
    const std::string& words() const { return _words; }

    // The shared random source of every number.
    static Rng& dice();

protected:
    void _process(double dt) override;

private:
    void _stand_at(QPointF middle);
    bool _moves;
    double _drift = 0;
    double _life = STILL_SECONDS;
    double _age = 0;
    QPointF _rest;
    double _next_shake = 0;
    double _shake_left = 0;
    std::string _words;
};

}  // namespace velloran
