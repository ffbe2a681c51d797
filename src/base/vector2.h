#pragma once

namespace velloran {

// A 2D point or offset in reals (desk spots, positions kept in settings).
struct Vector2 {
    double x = 0.0;
    double y = 0.0;

    constexpr Vector2() = default;
    constexpr Vector2(double x_, double y_) : x(x_), y(y_) {}

    constexpr bool operator==(const Vector2&) const = default;
    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(double f) const { return {x * f, y * f}; }
};

}  // namespace velloran
