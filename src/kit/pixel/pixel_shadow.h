#pragma once
// The stored description of a pixel drop shadow; a look keeps four.
#include <QPoint>

#include <array>
#include <optional>
#include <string>

namespace velloran {

struct PixelShadow {
    QPoint offset{1, 1};    // art pixels, right and down
    double strength = 0.35; // alpha of the solid part, 0..1 in steps of 0.01
    int blur = 0;           // art pixels of fading rim, 0..4

    static constexpr double STRENGTH_MIN = 0, STRENGTH_MAX = 1, STRENGTH_STEP = 0.01;
    static constexpr int BLUR_MIN = 0, BLUR_MAX = 4;

    // Text for cache keys: "x,y strength blur" with two decimals.
    std::string key() const;
    bool operator==(const PixelShadow& o) const = default;
};

// "May be none" wherever a shadow is passed.
using MaybeShadow = std::optional<PixelShadow>;

}  // namespace velloran
