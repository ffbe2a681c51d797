#pragma once
// The goldfish: a pixel fish in a glass bowl that drifts between resting
// spots, wags its tail and lets bubbles rise; a tap on the glass sends a
// ripple and makes it dart there.
#include <array>
#include <vector>

#include "screens/desk/desk_items.h"

namespace velloran {

class Goldfish : public DeskItem {
    Q_OBJECT
public:
    static constexpr QPointF WATER_MIDDLE{40, 44};
    static constexpr QPointF WATER_REACH{27, 15};
    static constexpr double SURFACE = 25;
    static constexpr double DRIFTS = 8, DARTS = 62;
    static constexpr double BUBBLE_RISES = 15;
    static constexpr int ONE_IN = 4;
    static constexpr double RIPPLE_TIME = 0.45;
    static constexpr double DART_TIME = 1.2;
    static constexpr QSize FISH_SIZE{22, 13};

    struct Bubble {
        QPointF at;
        double wobble;
        int big;
    };

    Goldfish() : DeskItem("goldfish") {}

    QPointF fish_at = WATER_MIDDLE, target = WATER_MIDDLE;
    int facing = 1;
    double turn = 1;
    double dart = 0;
    std::vector<Bubble> bubbles;
    double rest_left = 1.0, tail = 0, bubble_left = 2.0;
    QPointF ripple_at;
    double ripple_age = RIPPLE_TIME;

    // A point pulled into the water ellipse.
    static QPointF in_water(QPointF point);
    // The fish's three frames (tail offsets 0, 2.2, −2.2), made once for all.
    static const std::array<QImage, 3>& frames();
    int frame() const { return int(tail) % 3; }

    void begin() override;
    void still() override { update(); }
    void tick(double step) override;
    bool clicked(QPointF at) override;
    double play_length() const override { return DART_TIME; }
    void reset() override;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    void _release(int n, bool heard);
    PictureBox* _glass = nullptr;
};

}  // namespace velloran
