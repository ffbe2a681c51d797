// Wooden things of the kit: wood grain, the slate menu board and game boxes on a shelf.
#include <algorithm>
#include <cmath>

#include "kit/pixel/pixel_kit.h"

namespace velloran {

// Paints one-pixel-thick strips along the grain, each with its own slight shade and a few darker
// flecks on top. The numbers are taken from the caller's generator in a fixed order: the shade,
// the optional dark roll, then the fleck places. An extra roll anywhere here changes the look of
// whatever the same generator draws afterwards.
void PixelKit::wood(QImage& art, const QRect& rect, const QColor& base_q, bool upright, Rng& rolls,
                    double dark_share, double flecks) {
    ColorF base = ColorF::of(base_q);
    int strips = upright ? rect.width() : rect.height();
    int length = upright ? rect.height() : rect.width();
    for (int s = 0; s < strips; ++s) {
        double shade = rolls.randf_range(-0.05, 0.05);
        // With dark_share at 0 the test stops before rolling, so the generator moves on by one
        // number less per strip.
        if (dark_share > 0 && rolls.randf() < dark_share) shade -= DARK_STRIP;
        ColorF c = shade > 0 ? lightened(base, shade) : darkened(base, -shade);
        auto spot = [&](int along) {
            return upright ? QPoint(rect.x() + s, rect.y() + along) : QPoint(rect.x() + along, rect.y() + s);
        };
        for (int i = 0; i < length; ++i) {
            QPoint p = spot(i);
            put(art, p.x(), p.y(), c);
        }
        ColorF fleck = darkened(c, 0.1);
        // Rounding down and adding one gives at least one fleck: a length of 24 at 0.02 gives
        // 0.48, so 1, and a length of 100 gives 3. Two flecks may land on the same pixel.
        int count = int(length * flecks) + 1;
        for (int k = 0; k < count; ++k) {
            QPoint p = spot(int(rolls.randi_range(0, length - 1)));
            put(art, p.x(), p.y(), fleck);
        }
    }
}

Texture PixelKit::menu_board(int px) {
    px = std::max(px, 1);
    std::string key = "menu_board " + std::to_string(px);
    auto& cache = _cache();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    static const ColorF WOODS[4] = {hex_color("2e1a0c"), hex_color("8a5a32"), hex_color("6b4426"),
                                    hex_color("4e2f17")};
    const ColorF slate = hex_color("1d2924");
    const int side = BOARD_TILE + 2 * BOARD_FRAME;
    // A fixed seed makes the grain and the specks the same at every px, so two sizes differ only
    // in scale.
    Rng rolls(5);
    QImage art = blank(side, side);
    QRect whole(0, 0, side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            int d = _depth_inside({x, y}, whole, 2);
            if (d < 0) continue;  // cut corners draw nothing
            ColorF c;
            // The ring depth picks the wood, so WOODS needs one entry for each depth below
            // BOARD_FRAME.
            if (d < BOARD_FRAME) {
                c = WOODS[d];
                if (d > 0 && rolls.randf() < 0.18) c = darkened(c, 0.12);
            } else {
                c = slate;
                // One roll decides both cases: below 0.06 is a light speck, from 0.06 up to 0.09 a
                // dark one, and the rest stays plain slate.
                double r = rolls.randf();
                if (r < 0.06)
                    c = lightened(c, 0.12);
                else if (r < 0.09)
                    c = darkened(c, 0.15);
            }
            put(art, x, y, c);
        }
    return cache.emplace(key, _scaled(art, px)).first->second;
}

PixelBox PixelKit::game_box(const QColor& color_q, int px, double overhang, bool empty) {
    px = std::max(px, 1);
    // The overhang is rounded up to whole art pixels, so the plank is never shorter than asked: 5
    // screen pixels at px 3 give 2 art pixels. The key below holds this rounded value, so
    // overhangs that round alike share one picture.
    int reach = std::max(0, int(std::ceil(overhang / px)));
    std::string key = "game_box " + color_key(color_q) + " " + std::to_string(px) + " " + std::to_string(reach) +
                      (empty ? " empty" : "");
    auto& cache = _cache();
    auto it = cache.find(key);
    if (it == cache.end()) {
        ColorF color = ColorF::of(color_q);
        int width = 13 + 2 * reach;
        // Rows 0 to 12 hold the box and rows 13 to 15 the plank, which alone fills the extra reach
        // on both sides.
        QImage art = blank(width, 16);
        QRect box(reach, 0, 13, 13);
        for (int y = 0; y < 13; ++y)
            for (int x = reach; x < reach + 13; ++x) {
                int d = _depth_inside({x, y}, box, 1);
                if (d < 0) continue;
                int bx = x - reach;
                ColorF c;
                if (empty) {
                    c = d == 0 ? at_alpha(color, 0.55) : ColorF{0.02, 0.01, 0.03, 0.45};
                } else if (d == 0) {
                    c = darkened(color, 0.8);
                } else if (y == 1) {
                    c = darkened(color, 0.1);
                } else if (y == 2) {
                    c = darkened(color, 0.3);
                } else if (y == 10 || y == 11) {
                    c = darkened(color, 0.65);
                } else if (bx == 10 || bx == 11) {
                    c = darkened(color, 0.55);
                } else {
                    c = darkened(color, 0.6);
                }
                put(art, x, y, c);
            }
        if (!empty) {
            ColorF plus = lightened(color, 0.35);
            // The plus covers columns 8 to 10 and rows 3 to 5 of the box. It is drawn after the
            // face because its right arm lies on the darker column 10.
            int cx = reach + 9, cy = 4;
            for (QPoint p : {QPoint(0, 0), QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
                put(art, cx + p.x(), cy + p.y(), plus);
        }
        const ColorF plank[3] = {hex_color("7a4a28"), hex_color("5a3418"), hex_color("2a160a")};
        for (int row = 0; row < 3; ++row)
            for (int x = 0; x < width; ++x) put(art, x, 13 + row, plank[row]);
        it = cache.emplace(key, _scaled(art, px)).first;
    }
    // The slices leave just one column and one row in the middle to stretch: the width is 13 + 2 *
    // reach less twice reach + 6, and the height is 16 less 6 and 9. The plus lies wholly in the
    // top right corner slice, so it keeps its shape at any box size.
    PixelBox box = _sliced(it->second, (reach + 6) * px, 6 * px, (reach + 6) * px, 9 * px);
    box.set_expand_margins(reach * px, 0, reach * px, 3 * px);
    return box;
}

}  // namespace velloran
