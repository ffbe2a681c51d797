#pragma once
// The snow globe: a click shakes it twice in time with its sound, throwing
// its 44 flakes up inside the glass; they drift down to their own places.
#include <vector>

#include "screens/desk/desk_items.h"

namespace velloran {

class SnowGlobe : public DeskItem {
    Q_OBJECT
public:
    struct Shake {
        double at, lasting, strength, throwing;
    };
    static constexpr Shake SHAKES[2] = {{0.155, 0.32, 0.6, 0.5}, {0.71, 0.5, 1.0, 1.0}};
    static constexpr double SHAKE_TIME = 1.25;  // real seconds
    static constexpr double ROCK = 7;           // degrees
    static constexpr double SLIDE = 3;
    static constexpr double ROCKS = 3.6;
    static constexpr int FLAKES = 44;
    static constexpr double THROWN_LOW = 130, THROWN_HIGH = 310;
    static constexpr double FALLS_LOW = 9, FALLS_HIGH = 17;
    static constexpr double DRAG = 5.0;
    static constexpr double DRIFT = 5.0;
    static constexpr QPointF BALL_MIDDLE{80.5, 80};
    static constexpr double BALL_REACH = 74;
    static constexpr QPointF GROUND_LOW{30, 134}, GROUND_HIGH{131, 150};
    static constexpr double SETTLES = 9.0;

    struct Flake {
        QPointF home, at, speed;
        double falls = 0;
        int big = 1;
        double wobble = 0;
        bool resting = true;
    };

    SnowGlobe() : DeskItem("snow-globe") {}

    double since = -1;  // real seconds into the shake
    bool snowing = false;
    std::vector<Flake> flakes;
    int next_shake = 0;
    Control* holder() const { return _holder; }

    // Moves the snow by a step of motion seconds (public for checks).
    void move_snow(double step);

    void begin() override;
    void placed() override;
    void still() override;
    void tick(double step) override;
    bool clicked(QPointF at) override;
    void settle() override;
    double play_length() const override;

private:
    friend class SnowLayer;
    void _rock();
    void _throw(double share);
    Control* _holder = nullptr;
    PictureBox* _copy = nullptr;
    Control* _snow = nullptr;
};

}  // namespace velloran
