/*
 * Computes colour shades in doubles and turns them into QColor, packed bytes or text. The QColor
 * overloads convert to ColorF, call the function of the same name and convert back, so the
 * arithmetic lives in one place. The ColorF shades do not clamp; values are brought into 0..1 when
 * they leave through to_qcolor or channel_byte.
 */
#include "kit/look/colour.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace velloran {

// 0.5 becomes 127.5, and adding 0.5 before the floor gives 128. The two early returns keep the
// cast within a byte.
uint8_t channel_byte(double x) {
    if (!(x > 0)) return 0;  // NaN too
    if (x >= 1) return 255;
    return uint8_t(std::floor(x * 255.0 + 0.5));
}

QColor ColorF::to_qcolor() const {
    auto c = [](double x) { return std::clamp(x, 0.0, 1.0); };
    return QColor::fromRgbF(float(c(r)), float(c(g)), float(c(b)), float(c(a)));
}

// Opaque red gives 0xff0000ff: red in the lowest byte, alpha in the highest.
uint32_t ColorF::to_rgba8() const {
    return uint32_t(channel_byte(r)) | (uint32_t(channel_byte(g)) << 8) |
           (uint32_t(channel_byte(b)) << 16) | (uint32_t(channel_byte(a)) << 24);
}

ColorF ColorF::from_rgba8(uint32_t v) {
    return {(v & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, ((v >> 16) & 0xff) / 255.0,
            ((v >> 24) & 0xff) / 255.0};
}

// A channel of 0.2 lightened by 0.5 becomes 0.6. Amounts outside 0..1 are not caught here.
ColorF lightened(const ColorF& c, double a) {
    return {c.r + (1 - c.r) * a, c.g + (1 - c.g) * a, c.b + (1 - c.b) * a, c.a};
}

ColorF darkened(const ColorF& c, double a) {
    return {c.r * (1 - a), c.g * (1 - a), c.b * (1 - a), c.a};
}

ColorF at_alpha(const ColorF& c, double a) { return {c.r, c.g, c.b, a}; }

ColorF blended_over(const ColorF& upper, const ColorF& lower) {
    double sa = 1 - upper.a;
    double a = lower.a * sa + upper.a;
    // Two fully transparent colours would otherwise divide by 0 below.
    if (a <= 0) return {0, 0, 0, 0};
    // Weights by alpha and divides by the result's alpha to stay unpremultiplied. A white upper at
    // 0.5 over black at 0.5 has alpha 0.75 and channels of about 0.667.
    auto ch = [&](double lo, double up) { return (lo * lower.a * sa + up * upper.a) / a; };
    return {ch(lower.r, upper.r), ch(lower.g, upper.g), ch(lower.b, upper.b), a};
}

ColorF mixed(const ColorF& from, const ColorF& to, double t) {
    auto m = [t](double x, double y) { return x + (y - x) * t; };
    return {m(from.r, to.r), m(from.g, to.g), m(from.b, to.b), m(from.a, to.a)};
}

ColorF laid_over(const ColorF& under, const ColorF& over, double a) {
    auto m = [a](double u, double o) { return (1 - a) * u + a * o; };
    return {m(under.r, over.r), m(under.g, over.g), m(under.b, over.b), under.a};
}

QColor lightened(const QColor& c, double a) { return lightened(ColorF::of(c), a).to_qcolor(); }
QColor darkened(const QColor& c, double a) { return darkened(ColorF::of(c), a).to_qcolor(); }
QColor at_alpha(const QColor& c, double a) { return at_alpha(ColorF::of(c), a).to_qcolor(); }
QColor blended_over(const QColor& upper, const QColor& lower) {
    return blended_over(ColorF::of(upper), ColorF::of(lower)).to_qcolor();
}
QColor mixed(const QColor& from, const QColor& to, double t) {
    return mixed(ColorF::of(from), ColorF::of(to), t).to_qcolor();
}
QColor laid_over(const QColor& under, const QColor& over, double a) {
    return laid_over(ColorF::of(under), ColorF::of(over), a).to_qcolor();
}

ColorF hex_color(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return {0, 0, 0, 1};
    uint32_t v = 0;
    auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
    // from_chars stops quietly at the first character that is no hex digit, so the end must be
    // checked too: "12345g" is refused.
    if (ec != std::errc() || end != hex.data() + hex.size()) return {0, 0, 0, 1};
    // Six digits get an opaque alpha, so both lengths unpack alike: 2e1a0c becomes 2e1a0cff.
    if (hex.size() == 6) v = (v << 8) | 0xff;
    return {((v >> 24) & 0xff) / 255.0, ((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0,
            (v & 0xff) / 255.0};
}

QColor hex_qcolor(std::string_view hex) { return hex_color(hex).to_qcolor(); }

std::string color_key(const QColor& c) {
    QRgba64 v = c.rgba64();
    // Sixteen digits and the closing zero fit.
    char buf[20];
    std::snprintf(buf, sizeof buf, "%04x%04x%04x%04x", v.red(), v.green(), v.blue(), v.alpha());
    return buf;
}

std::string color_key(const ColorF& c) {
    std::string out;
    for (double x : {c.r, c.g, c.b, c.a}) {
        char buf[32];
        // The shortest text that restores the same double, so unequal finite values differ in the
        // key. Lengths vary, hence the commas.
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, x);
        if (!out.empty()) out += ',';
        out.append(buf, p);
    }
    return out;
}

}  // namespace velloran
