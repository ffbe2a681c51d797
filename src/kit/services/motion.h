#pragma once
// Motion: the global switch and speed of every animation, and the four shared
// effects (hover bounce, pop-in, fade-in, pulse).
//
// Each effect keeps one running tween per control under its own name ("pop",
// "fade", "pulse", "scale_tween"); starting one kills the running one of the
// same name first.

#include <QPointF>

#include <array>
#include <string>
#include <utility>

namespace velloran {

class Button;
class Control;

class Motion {
public:
    // The global motion switch (the setting "motion").
    static inline bool enabled = true;
    // The motion speed factor (the setting "motion_speed" through SPEEDS).
    static inline double speed = 0.8;

    static constexpr double NORMAL_SPEED = 0.8;
    static constexpr std::array<std::pair<const char*, double>, 4> SPEEDS{
        {{"slow", 0.45}, {"normal", 0.8}, {"fast", 1.2}, {"very_fast", 1.6}}};
    static constexpr double HOVER_SCALE = 1.04;
    static constexpr double PACE_FLOOR = 0.3;

    // The factor of a speed name; any other name gives the normal factor.
    static double speed_of(const std::string& name);
    // Sets enabled and speed from the settings (start-up).
    static void read_settings();

    // base / speed: every animation time of the program.
    static double seconds(double base);
    // The table's waits: never below the lesser of base and PACE_FLOOR.
    static double pace(double base);

    static void bouncy(Button* button);
    static void pop_in(Control* control, double from_scale = 0.9, double seconds = 0.22,
                       QPointF from = {0.5, 0.5}, bool overshoot = true);
    static void fade_in(Control* control, double seconds = 0.25);
    static void pulse(Control* control, double amount = 1.03);
    // Kills a running pop-in and sets the scale back to 1 (opacity unchanged).
    static void stop_pop(Control* control);
};

}  // namespace velloran
