#pragma once
// The rubber duck: a click squeaks it; it squashes, springs up and rocks
// with little hops until it stands still.
#include "screens/desk/desk_items.h"

namespace velloran {

class RubberDuck : public DeskItem {
    Q_OBJECT
public:
    static constexpr double LENGTH = 1.2;
    static constexpr double SQUASHED = 0.07, LETS_GO = 0.24, SPRUNG = 0.33, SETTLED = 0.46;
    static constexpr QPointF SQUASH{1.2, 0.72};
    static constexpr QPointF SPRING{0.92, 1.16};
    static constexpr double ROCK_FROM = 0.3;
    static constexpr double ROCK = 12;  // degrees
    static constexpr double ROCKS = 2.4;
    static constexpr double HOP = 7;

    RubberDuck() : DeskItem("rubber-duck") {}

    double since = -1;
    PictureBox* copy() const { return _copy; }

    void begin() override;
    void placed() override;
    void tick(double step) override;
    bool clicked(QPointF at) override;
    void settle() override;
    double play_length() const override { return LENGTH; }

private:
    void _pose();
    PictureBox* _copy = nullptr;
};

}  // namespace velloran
