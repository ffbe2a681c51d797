#pragma once
// The short drawn animation of a firing stamp: the picture's sticker comes up,
// moves in its own way and fades, with drawn shapes and particles. A burst
// covers its whole effect layer, advances every frame and frees itself when
// done. Particles are planned once from a generator seeded by the picture, so
// every burst of one picture moves the same on every run and platform.
#include <QColor>
#include <QPointF>

#include <string>
#include <vector>

#include "base/rng.h"
#include "platform/control.h"

class QPainter;

namespace velloran {

class CardView;

struct BurstParticle {
    QPointF from;
    QPointF velocity;  // pixels per second
    double gravity = 0;  // pixels per second squared, downward when positive
    double start = 0;    // progress at which it is first drawn
    double life = 0;     // share of SECONDS
    int size = 2;
    QColor color;
    std::string shape;  // heart spark crackle twinkle confetti ember shard smoke flake
    double sway = 0;
    double turn = 0;
    bool operator==(const BurstParticle& o) const = default;
};

class StampBurst : public Control {
    Q_OBJECT
public:
    static constexpr double SECONDS = 0.9;
    static constexpr const char* NAME = "StampBurst";
    static const QColor SPARK_WHITE;
    static const QColor SPARK_YELLOW;
    static const QColor EMBER_ORANGE;
    static const QColor SMOKE;
    static const QColor FROST;
    static const std::vector<QColor>& CONFETTI();
    static const std::vector<std::string>& LITTLE_HEART();
    static const std::vector<std::string>& KINDS();
    static constexpr double RESTING_SCALE = 2.4;

    // A burst around the middle of a card control, in its stamp's picture and colour.
    static StampBurst* start(const std::string& effect, CardView* card, Control* layer, bool calm);
    static StampBurst* start_at(const std::string& effect, int picture, const QColor& color, Control* layer,
                                QPointF point, bool calm);

    // Freezes the burst at a progress (clamped to 0..1): it no longer advances or frees itself.
    void pose(double at);

    const std::string& kind() const { return _kind; }
    int picture() const { return _picture; }
    const QColor& color() const { return _color; }
    bool calm() const { return _calm; }
    QPointF middle() const { return _middle; }
    double progress() const { return _progress; }
    double length() const { return _length; }
    bool posed() const { return _posed; }
    const std::vector<BurstParticle>& particles() const { return _particles; }
    const std::vector<QPointF>& bolt_path() const { return _bolt; }

    // Draws the frame of the present progress (offsets from middle).
    void draw(QPainter& painter) const;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

protected:
    void _process(double dt) override;

private:
    explicit StampBurst(Control* parent = nullptr);
    void _plan();
    void _draw_effect(QPainter& p) const;
    void _draw_particle(QPainter& p, const BurstParticle& part) const;
    void _sticker(QPainter& p, QPointF spot, double sx, double alpha, double sy = -1) const;

    std::string _kind;
    int _picture = 0;
    QColor _color;
    bool _calm = false;
    QPointF _middle;
    double _progress = 0;
    double _length = SECONDS;
    bool _posed = false;
    std::vector<BurstParticle> _particles;
    std::vector<QPointF> _bolt;
    Rng _rng;
};

}  // namespace velloran
