#pragma once
// Dust drifting in the warm light over the wall: sixteen motes rising slowly
// through a pool under the light's point, fading out at its edges, with a soft
// glow that breathes. The control's origin is the light's point.
#include <QSizeF>

#include <vector>

#include "platform/control.h"

namespace velloran {

class PictureBox;

class AirInTheLight : public Control {
    Q_OBJECT
public:
    static constexpr int MOTES = 16;
    static constexpr int MOTE_SIZE = 2;
    static constexpr int BIG_MOTE_SIZE = 3;
    static constexpr QSizeF POOL{330, 340};
    static constexpr QSizeF GLOW_RADIUS{120, 110};

    struct Mote {
        double x = 0, y = 0;    // start, in shares of the pool
        double dx = 0, dy = 0;  // drift in shares of the pool per second
        double phase = 0;
        int size = MOTE_SIZE;
    };

    AirInTheLight();

    const std::vector<Mote>& motes() const { return _motes; }
    double time() const { return _t; }
    PictureBox* glow() const { return _glow; }
    // Where a mote is now, from the origin, and how strongly it shows.
    QPointF mote_point(const Mote& mote) const;
    double mote_fade(const Mote& mote) const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

protected:
    void _enter_tree() override;
    void _process(double dt) override;

private:
    std::vector<Mote> _motes;
    PictureBox* _glow = nullptr;
    double _t = 0;
};

}  // namespace velloran
