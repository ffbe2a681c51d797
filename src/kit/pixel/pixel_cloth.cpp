// Cloth of the kit: the table felt, the drawn playmat and the rolled-up mat.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/pixel/pixel_kit.h"

namespace velloran {

namespace {
constexpr int FELT_SIDE = 48;

// A shade of 0 or less takes the darkening branch with its sign flipped, so one signed random
// number can move a colour either way.
ColorF shaded(const ColorF& c, double shade) { return shade > 0 ? lightened(c, shade) : darkened(c, -shade); }
}  // namespace

QImage PixelKit::_felt_art(const ColorF& color) {
    // The fixed seed gives the same weave on each call, with only the tint changing. The draws
    // form one sequence, so adding, dropping or reordering a roll changes every speck and fibre
    // after it.
    Rng rolls(7);
    QImage art = blank(FELT_SIDE, FELT_SIDE);
    for (int y = 0; y < FELT_SIDE; ++y)
        for (int x = 0; x < FELT_SIDE; ++x) put(art, x, y, shaded(color, rolls.randf_range(-0.035, 0.035)));
    for (int i = 0; i < 40; ++i) {
        int sx = int(rolls.randi_range(0, FELT_SIDE - 1));
        int sy = int(rolls.randi_range(0, FELT_SIDE - 1));
        bool across = rolls.randf() < 0.5;
        ColorF c = rolls.randf() < 0.5 ? lightened(color, 0.08) : darkened(color, 0.1);
        int length = int(rolls.randi_range(2, 4));
        // Fibres wrap at the edges so the square tiles without a seam.
        for (int k = 0; k < length; ++k) {
            int x = across ? (sx + k) % FELT_SIDE : sx;
            int y = across ? sy : (sy + k) % FELT_SIDE;
            put(art, x, y, c);
        }
    }
    return art;
}

// px is clamped before it enters the key, so 0 and 1 share one entry. Each pair of colour and px
// keeps its own entry, unlike the playmat, which keeps just its latest picture.
Texture PixelKit::felt(const QColor& color, int px) {
    px = std::max(px, 1);
    std::string key = "felt " + color_key(color) + " " + std::to_string(px);
    auto& cache = _cache();
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, _scaled(_felt_art(ColorF::of(color)), px)).first;
    return it->second;
}

// Tells whether art pixel (x, y) lies on the slanted cloth. Each row is a span between two edges:
// the cut is the full MAT_INSET at the back row and 0 at the front, and rounded corners pull both
// edges further in.
bool PixelKit::_on_mat(QSize size, int x, int y) {
    int w = size.width(), h = size.height();
    if (w <= 0 || h <= 0 || y < 0 || y > h - 1) return false;
    // A one-row mat has no depth to slant; it counts as the front row.
    double toward_front = h > 1 ? double(y) / (h - 1) : 1.0;
    double cut = MAT_INSET * (1 - toward_front);
    double left = cut, right = w - 1 - cut;
    int c = std::min(y, h - 1 - y);
    if (c < MAT_RADIUS) {
        // Circle equation for the corners. On the first and last rows c is 0, so e equals r and
        // the pull is the whole radius; it shrinks towards 0 as c nears MAT_RADIUS.
        double r = MAT_RADIUS, e = MAT_RADIUS - c;
        double pull = r - std::sqrt(r * r - e * e);
        left += pull;
        right -= pull;
    }
    // Rounding outwards counts a partly covered pixel as cloth, so the slanted edge has no
    // half-transparent pixels.
    return std::floor(left) <= x && x <= std::ceil(right);
}

Texture PixelKit::playmat(QSize size, const QColor& color_q, int px) {
    px = std::max(px, 1);
    // Mats follow the window's size: only the latest one is kept, so resizing
    // never piles up pictures.
    std::string kind_size = size_text(size) + " " + color_key(color_q) + " " + std::to_string(px);
    return kept(_cache(), "pixel_kit playmat", kind_size, [&]() -> Texture {
        int w = std::max(size.width(), 0), h = std::max(size.height(), 0);
        ColorF color = ColorF::of(color_q);
        QImage weave = _felt_art(color);
        // The cloth sits 4 pixels in from the left and top; the spare columns and rows hold the
        // lip and shadow. Since put replaces pixels instead of mixing them, the drawing order is
        // the layering: shadow, lip, cloth.
        QImage pic = blank(w + 8, h + 10);
        ColorF ink = at_alpha(SHADOW_INK, 0.45);
        for (int Y = 2; Y < pic.height(); ++Y)
            for (int X = 0; X < pic.width(); ++X)
                if (_on_mat(size, X - 5, Y - 11)) put(pic, X, Y, ink);
        ColorF lip = darkened(color, 0.55);
        for (int x = 0; x < w; ++x)
            if (_on_mat(size, x, h - 1)) {
                put(pic, x + 4, h + 4, lip);
                put(pic, x + 4, h + 5, lip);
            }
        ColorF rim = darkened(color, 0.35), front = lightened(color, 0.18);
        ColorF hem = darkened(color, 0.18), stitch = lightened(color, 0.22);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (!_on_mat(size, x, y)) continue;
                // Darkens the cloth in steps towards the back. With h = 100, row 0 gives
                // floor(3.4) = 3 and a darkening of 0.18, row 50 gives 1 and 0.06, and row 90
                // gives 0.
                int far = int(std::floor(3 * (1 - double(y) / h) + 0.4));
                ColorF c = darkened(get(weave, x % FELT_SIDE, y % FELT_SIDE), 0.06 * far);
                int k = 4;
                // Finds how many pixels lie between this one and the nearest edge in the four
                // straight directions. 0 is the outline, 1 and 2 the hem, 3 the stitch line, and 4
                // stands for everything further in.
                for (int d = 0; d <= 3; ++d) {
                    int s = d + 1;
                    if (!_on_mat(size, x - s, y) || !_on_mat(size, x + s, y) || !_on_mat(size, x, y - s) ||
                        !_on_mat(size, x, y + s)) {
                        k = d;
                        break;
                    }
                }
                if (k == 0)
                    c = y >= h - 2 ? front : rim;
                else if (k == 1 || k == 2)
                    c = hem;
                else if (k == 3 && (x + y) % 3 < 2)
                    c = stitch;
                put(pic, x + 4, y + 4, c);
            }
        return _scaled(pic, px);
    });
}

// Traces the left outline of the playmat picture, shadow included, in the pixels of a texture made
// with the same size and px. Each art row adds its top and bottom point, so the line follows the
// pixel steps.
QPolygonF PixelKit::playmat_left_edge(QSize size, int px) {
    int w = size.width(), h = size.height();
    QPolygonF points;
    for (int y = 0; y <= h + 5; ++y) {
        // The two lip rows below the cloth reuse its last row; below those, -1 leaves only the
        // shadow to find. A row with neither keeps w + 4, the picture's right edge.
        int cloth_row = y < h ? y : (y < h + 2 ? h - 1 : -1);
        int found = w + 4;
        for (int x = -4; x <= w + 3; ++x) {
            bool cloth = cloth_row >= 0 && _on_mat(size, x, cloth_row);
            if (cloth || _on_mat(size, x - 1, y - 7)) {
                found = x;
                break;
            }
        }
        points << QPointF((found + 4) * px, (y + 4) * px) << QPointF((found + 4) * px, (y + 5) * px);
    }
    return points;
}

Texture PixelKit::mat_roll(int height, const QColor& color_q, int px) {
    px = std::max(px, 1);
    height = std::max(height, 0);
    std::string kind_size = std::to_string(height) + " " + color_key(color_q) + " " + std::to_string(px);
    return kept(_cache(), "pixel_kit mat_roll", kind_size, [&]() -> Texture {
        ColorF color = ColorF::of(color_q);
        QImage pic = blank(16, height + 4);
        ColorF ink = at_alpha(SHADOW_INK, 0.45);
        for (int y = 3; y <= height + 2; ++y)
            for (int x = 1; x <= MAT_ROLL_WIDTH; ++x) put(pic, x, y, ink);
        ColorF dark = darkened(color, 0.55), light = lightened(color, 0.25);
        ColorF end_dark = darkened(color, 0.4), end_light = lightened(color, 0.1);
        for (int x = 0; x < MAT_ROLL_WIDTH; ++x) {
            // Samples half a sine wave at pixel centres, so the roll is brightest in the middle
            // and dark at both sides, like a cylinder.
            double bulge = std::sin(std::numbers::pi * (x + 0.5) / MAT_ROLL_WIDTH);
            ColorF shade = mixed(dark, light, bulge * 0.9);
            if (x == 0 || x == MAT_ROLL_WIDTH - 1) shade = darkened(color, 0.7);
            for (int y = 0; y < height; ++y) {
                ColorF c;
                // Three rows at each end show the cut cloth, one light pixel to two dark ones on a
                // diagonal. A roll of 6 rows or fewer is all ends.
                if (y < 3 || y >= height - 3)
                    c = (x + y) % 3 != 0 ? end_dark : end_light;
                else if (y % 9 == 0)
                    c = darkened(shade, 0.12);
                else
                    c = shade;
                put(pic, x, y, c);
            }
        }
        return _scaled(pic, px);
    });
}

}  // namespace velloran
