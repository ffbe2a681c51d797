#pragma once
// Colour shades shared by the pixel kit, the look and every picture drawn in
// code. Channels are reals 0..1; the shades never touch alpha unless said.
#include <QColor>
#include <QString>

#include <cstdint>
#include <string_view>

namespace velloran {

// A colour in doubles, so chains of shades lose nothing before the final byte.
struct ColorF {
    double r = 0, g = 0, b = 0, a = 1;

    static ColorF of(const QColor& c) { return {c.redF(), c.greenF(), c.blueF(), c.alphaF()}; }
    QColor to_qcolor() const;
    // Bytes in RGBA8888 memory order packed little-end first: r | g<<8 | b<<16 | a<<24.
    uint32_t to_rgba8() const;
    static ColorF from_rgba8(uint32_t v);
    bool operator==(const ColorF& o) const = default;
};

// One channel to a byte: clamped, rounded to nearest.
uint8_t channel_byte(double x);

// Each of red, green and blue moved toward 1 by a: x + (1 - x) a.
ColorF lightened(const ColorF& c, double a);
// Each of red, green and blue multiplied by 1 - a.
ColorF darkened(const ColorF& c, double a);
// Same red, green, blue; alpha replaced by a.
ColorF at_alpha(const ColorF& c, double a);
// Source-over compositing of `upper` onto `lower` (straight alpha).
ColorF blended_over(const ColorF& upper, const ColorF& lower);
// Every channel, alpha included, from `from` toward `to` by t.
ColorF mixed(const ColorF& from, const ColorF& to, double t);
// `over` laid at alpha a over an opaque `under`: (1 - a) under + a over per channel.
ColorF laid_over(const ColorF& under, const ColorF& over, double a);

QColor lightened(const QColor& c, double a);
QColor darkened(const QColor& c, double a);
QColor at_alpha(const QColor& c, double a);
QColor blended_over(const QColor& upper, const QColor& lower);
QColor mixed(const QColor& from, const QColor& to, double t);
QColor laid_over(const QColor& under, const QColor& over, double a);

// "2e1a0c", "#2e1a0c" or eight digits with alpha last ("2e1a0cff"); anything
// else gives opaque black.
ColorF hex_color(std::string_view hex);
QColor hex_qcolor(std::string_view hex);

// A text that tells colours apart at full 16-bit precision (for cache keys).
std::string color_key(const QColor& c);
std::string color_key(const ColorF& c);

}  // namespace velloran
