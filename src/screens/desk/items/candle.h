#pragma once
// The candle: a flame of 2 px cells that a click blows out; it smokes, sparks
// and catches again by itself, and gives its own light to a darkened room.
#include "screens/desk/desk_items.h"

namespace velloran {

class Candle : public DeskItem {
    Q_OBJECT
public:
    static constexpr double LENGTH = 2.0;
    static constexpr QPointF WICK{50, 10};
    static constexpr int CELL = 2;
    static constexpr double LEAN_UNTIL = 0.16;
    static constexpr double GONE = 0.3;
    static constexpr double SPARK = 1.44;
    static constexpr double LIGHTS = 1.52;
    static constexpr int SMOKE_PUFFS = 12;
    static constexpr double LIGHT_REACH = 95;

    Candle() : DeskItem("candle") {}

    double since = -1;  // motion seconds into a blow-out; −1 when burning
    double flame = 1;   // 1 calm, 0 out, up to 1.2 flaring
    double lean = 0;    // cells
    PictureBox* glow_picture() const { return _glow; }
    // The wick in the item's pixels.
    QPointF wick() const { return WICK * fit(); }

    Light own_light() const override;
    void begin() override;
    void placed() override;
    void still() override;
    void tick(double step) override;
    bool clicked(QPointF at) override;
    void settle() override;
    double play_length() const override { return LENGTH; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    void _pose();
    bool _moves() const;
    PictureBox* _glow = nullptr;
};

}  // namespace velloran
