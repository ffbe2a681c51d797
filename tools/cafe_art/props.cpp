// Prop pictures and the desk's grey parts. Table things are drawn at 5 prop
// pixels per art pixel: at their scale on the painting (0.5955) that is the
// painting's own 3-pixel art pixel, so props and rooms share one grid.
#include <algorithm>
#include <array>
#include <cmath>

#include "pieces.h"
#include "rooms.h"

namespace cafe_art {

using velloran::Rng;
using namespace night;

namespace {

constexpr int PX = 5;

Canvas art_for(int w, int h, int px = PX) { return Canvas((w + px - 1) / px, (h + px - 1) / px); }

// A soft light around a path, on a transparent picture.
void halo(Canvas& c, const QPolygonF& path, bool closed, const QColor& color, double reach, double strength) {
    int n = int(path.size());
    int segments = closed ? n : n - 1;
    for (int y = 0; y < c.h(); ++y)
        for (int x = 0; x < c.w(); ++x) {
            QPointF p(x + 0.5, y + 0.5);
            double best = 1e9;
            for (int k = 0; k < segments; ++k) {
                QPointF a = path[k], b = path[(k + 1) % n];
                QPointF ab = b - a;
                double len2 = ab.x() * ab.x() + ab.y() * ab.y();
                double t = len2 > 0 ? std::clamp(((p - a).x() * ab.x() + (p - a).y() * ab.y()) / len2, 0.0, 1.0) : 0;
                QPointF q = a + ab * t;
                best = std::min(best, std::hypot(p.x() - q.x(), p.y() - q.y()));
            }
            if (best >= reach) continue;
            double v = strength * std::pow(1 - best / reach, 2);
            // Three alpha steps, dithered between.
            double s = v * 3;
            int step = int(std::floor(s)) + ((s - std::floor(s)) > bayer(x, y) ? 1 : 0);
            if (step > 0) c.over(x, y, color, std::min(1.0, step / 3.0) * 0.55);
        }
}

void tube(Canvas& c, const QPolygonF& path, bool closed, const QColor& color) {
    int n = int(path.size());
    int segments = closed ? n : n - 1;
    QColor core = mix(color, QColor(255, 255, 255), 0.6);
    for (int k = 0; k < segments; ++k) {
        QPointF a = path[k], b = path[(k + 1) % n];
        c.line(int(a.x()), int(a.y()), int(b.x()), int(b.y()), color);
    }
    for (int k = 0; k < segments; ++k) {
        QPointF a = path[k], b = path[(k + 1) % n];
        double len = std::hypot(b.x() - a.x(), b.y() - a.y());
        for (double t = 0.25; t < 0.75 && len > 3; t += 0.1) {
            QPointF p = a + (b - a) * t;
            c.put(int(p.x()), int(p.y()), core);
        }
    }
}

QPolygonF arc(double cx, double cy, double rx, double ry, double from, double to, int steps) {
    QPolygonF p;
    for (int i = 0; i <= steps; ++i) {
        double a = from + (to - from) * i / steps;
        p << QPointF(cx + std::cos(a) * rx, cy + std::sin(a) * ry);
    }
    return p;
}

// A spade of 7 x 8 art pixels with its top left at (x, y).
void spade(Canvas& c, int x, int y, const QColor& ink) {
    static const char* rows[] = {"...#...", "..###..", ".#####.", "#######", "#######", "##.#.##", "...#...", "..###.."};
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 7; ++i)
            if (rows[j][i] == '#') c.put(x + i, y + j, ink);
}

// ---- The table things ----

// The mug in two layers: the coaster with the mug's shadow, and the cup with
// its coffee and handle. The desk's sip lifts the cup off the coaster.
Canvas mug_layer(bool coaster, bool cup) {
    Canvas c = art_for(170, 303);
    // The mug fills rows 26 to 60; the rows above are room for steam.
    QColor body = hex("f2e6d2"), body_dark = hex("c9b89c"), band = hex("ff6fae"), band_dark = hex("c23f82");
    int top = 31, bottom = 59, left = 3, right = 27;
    if (coaster) {
        c.ellipse(16, 60.2, 15.5, 2.2, hex("3b2a4a"));
        c.ellipse(16, 59.8, 14, 1.5, hex("5a4470"));
        c.ellipse(16, 60, 13, 1.2, hex("000000", 110));
    }
    if (!cup) return c;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            double t = double(x - left) / (right - left);
            QColor col = t < 0.15 ? shade(body, 0.25) : (t > 0.78 ? body_dark : body);
            if (y >= 40 && y <= 44) col = t > 0.78 ? band_dark : band;
            c.put(x, y, col);
        }
    // Rounded bottom corners.
    c.put(left, bottom, QColor(0, 0, 0, 0));
    c.put(right, bottom, QColor(0, 0, 0, 0));
    // The rim and the coffee inside.
    c.ellipse(15.5, top, 12.5, 2.6, shade(body, 0.3));
    c.ellipse(15.5, top + 0.4, 10.5, 1.8, hex("3a2014"));
    c.hline(8, 20, top, hex("5a3424"));
    // The handle.
    c.ring(29.5, 45, 4, 6, body_dark, 2.2);
    c.ring(29.5, 45, 4, 6, body, 0.9);
    for (int y = top; y <= bottom; ++y) c.put(left - 1, y, hex("7a6a58"));
    for (int x = left; x <= right; ++x) c.put(x, bottom + 1, hex("7a6a58"));
    c.vline(right + 1, top, bottom, hex("7a6a58"));
    c.put(6, 35, QColor(255, 255, 255));
    c.put(6, 36, QColor(255, 255, 255));
    return c;
}

QImage mug() { return mug_layer(true, true).enlarged(PX, 170, 303); }

QImage plant() {
    Rng rng(201);
    Canvas c = art_for(165, 204);
    QColor pot = hex("c0643e"), pot_dark = hex("7a3626"), rim = hex("d8825a");
    // A pot with a rim, narrowing to its foot.
    for (int y = 28; y <= 40; ++y) {
        int half = 11 - (y - 28) / 4;
        for (int x = 16 - half; x <= 16 + half; ++x)
            c.put(x, y, x > 16 + half - 3 ? pot_dark : (x < 16 - half + 2 ? shade(pot, 0.15) : pot));
    }
    c.rect(3, 25, 27, 4, rim);
    c.hline(3, 29, 25, shade(rim, 0.25));
    c.hline(3, 29, 28, pot_dark);
    c.ellipse(16.5, 25, 11, 1.4, hex("3a2416"));
    // Big leaves on stalks, fanning out.
    QColor leaf = hex("2f8a4a"), leaf_light = hex("62c46e"), leaf_dark = hex("1b5530");
    struct Leaf {
        double x, y, rx, ry;
    };
    const Leaf leaves[] = {{7, 10, 6, 4}, {25, 8, 6, 4.5}, {16, 4, 5, 4}, {4, 19, 4.5, 3},
                           {28, 18, 4.5, 3}, {11, 15, 5, 3.5}, {21, 15, 5, 3.5}};
    for (const Leaf& l : leaves) c.line(16, 25, int(l.x), int(l.y), leaf_dark);
    for (const Leaf& l : leaves) {
        c.ellipse(l.x, l.y, l.rx, l.ry, leaf);
        c.ellipse(l.x - l.rx * 0.3, l.y - l.ry * 0.3, l.rx * 0.5, l.ry * 0.45, leaf_light);
        c.line(int(l.x - l.rx + 1), int(l.y), int(l.x + l.rx - 1), int(l.y), leaf_dark);
        if (rng.randf() < 0.6) c.put(int(l.x + l.rx * 0.4), int(l.y + l.ry * 0.5), leaf_dark);
    }
    c.outline(hex("10221a"));
    return c.enlarged(PX, 165, 204);
}

QImage neon_cup() {
    // Hung on the wall at scale 1: 3 pixels per art pixel, as the painting.
    Canvas c(47, 49);
    QColor pink = PINK, cyan = CYAN;
    QPolygonF cup({{9, 22}, {33, 22}, {31, 36}, {27, 40}, {15, 40}, {11, 36}});
    QPolygonF handle = arc(34, 28, 5, 4.5, -M_PI / 2, M_PI / 2, 10);
    QPolygonF saucer({{4, 43}, {42, 43}});
    QPolygonF steam1, steam2;
    for (int i = 0; i <= 12; ++i) {
        steam1 << QPointF(17 + std::sin(i * 0.6) * 2.5, 18 - i);
        steam2 << QPointF(25 + std::sin(i * 0.6 + 2) * 2.5, 18 - i);
    }
    // A dark backing board behind the tubes.
    for (const QPolygonF* p : {&cup, &handle, &saucer}) halo(c, *p, p == &cup, pink, 6, 0.9);
    halo(c, steam1, false, cyan, 5, 0.8);
    halo(c, steam2, false, cyan, 5, 0.8);
    tube(c, cup, true, pink);
    tube(c, handle, false, pink);
    tube(c, saucer, false, pink);
    tube(c, steam1, false, cyan);
    tube(c, steam2, false, cyan);
    // The little brackets it hangs from.
    for (int bx : {8, 38}) {
        c.put(bx, 1, hex("8a8a96"));
        c.put(bx, 2, hex("8a8a96"));
    }
    return c.enlarged(3, 141, 147);
}

QImage candle() {
    Canvas c = art_for(100, 103);
    // A jar candle; the wick's top is at (50, 10), art (10, 2). The flame is drawn live.
    QColor glass = hex("d08a3a"), glass_light = hex("f0b860"), glass_dark = hex("8a5020");
    QColor wax = hex("f4e2c0");
    c.ellipse(10, 20, 9, 1, hex("000000", 110));
    for (int y = 7; y <= 19; ++y)
        for (int x = 2; x <= 17; ++x) {
            QColor col = x <= 3 ? glass_light : (x >= 16 ? glass_dark : glass);
            if (y >= 9 && x > 3 && x < 16) col = mix(col, wax, 0.55);
            c.put(x, y, col);
        }
    c.ellipse(10, 7.5, 7.5, 1.6, shade(wax, 0.1));
    c.hline(3, 16, 7, glass_light);
    c.vline(10, 2, 6, hex("2a1a10"));
    c.put(10, 2, hex("5a3a20"));
    c.rect(4, 12, 12, 4, hex("ff6fae"));
    c.hline(4, 15, 12, hex("ff9fcf"));
    c.outline(hex("3a2010"));
    return c.enlarged(PX, 100, 103);
}

QImage little_lamp() {
    Canvas c = art_for(175, 269);
    QColor shade_col = hex("2aa58a"), shade_light = hex("6ad8b8"), shade_dark = hex("156650");
    QColor brass = BRASS, brass_light = BRASS_LIGHT, brass_dark = shade(BRASS, -0.4);
    // The base.
    c.ellipse(17.5, 51, 14, 2.5, hex("000000", 110));
    c.ellipse(17.5, 49, 12, 3, brass_dark);
    c.ellipse(17.5, 48, 12, 2.6, brass);
    c.hline(9, 20, 47, brass_light);
    // The stem with a knob.
    c.rect(16, 22, 3, 26, brass);
    c.vline(16, 22, 47, brass_light);
    c.vline(18, 22, 47, brass_dark);
    c.ellipse(17.5, 34, 2.5, 1.6, brass);
    // The dome shade.
    for (int y = 5; y <= 22; ++y) {
        double t = (y - 5) / 17.0;
        int half = int(4 + 12.5 * std::sqrt(t));
        for (int x = 17 - half; x <= 17 + half; ++x) {
            double u = double(x - (17 - half)) / std::max(1, 2 * half);
            c.put(x, y, u < 0.2 ? shade_light : (u > 0.8 ? shade_dark : shade_col));
        }
    }
    c.hline(1, 33, 22, brass);
    c.hline(2, 32, 23, brass_dark);
    c.rect(16, 2, 3, 3, brass);
    c.hline(13, 16, 9, shade(shade_light, 0.3));
    // The pull chain.
    for (int y = 24; y <= 30; y += 2) c.put(27, y, brass_light);
    c.put(27, 31, brass);
    c.outline(hex("10201c"));
    return c.enlarged(PX, 175, 269);
}

QImage rubber_duck() {
    Canvas c = art_for(138, 130);
    QColor yellow = hex("ffd23f"), light = hex("fff08a"), dark = hex("d89a1a"), beak = hex("ff8a3d");
    c.ellipse(14, 25, 12, 1.2, hex("000000", 100));
    c.ellipse(14, 18, 12, 6.5, yellow);     // body
    c.ellipse(21, 14, 5, 3, yellow);        // tail up
    c.ellipse(9, 9, 6, 6, yellow);          // head
    c.ellipse(12, 20, 9, 3.5, dark);        // shade under
    c.ellipse(13, 17, 10, 4.5, yellow);
    c.ellipse(15, 16, 5, 2.5, light);       // wing
    c.hline(12, 18, 18, dark);
    c.ellipse(7, 6.5, 2.5, 2, light);
    c.ellipse(2.5, 10.5, 3, 1.6, beak);
    c.hline(0, 3, 11, shade(beak, -0.25));
    c.put(8, 8, hex("1b1726"));
    c.put(8, 7, QColor(255, 255, 255));
    c.outline(hex("5a3a10"));
    return c.enlarged(PX, 138, 130);
}

QImage notebook() {
    Canvas c = art_for(238, 209);
    // An open notebook lying askew. Its pages are the live item's page sides:
    // the spine from (100, 26) to (139, 174), the right page's outer edge from
    // (182, 5) to (226, 152), the left's from (17, 40) to (56, 189); in art
    // pixels those divided by 5. (163, 89) is on the right page: art (32, 17).
    QColor paper = hex("f4ecd8"), paper_shade = hex("e4d8bc"), line = hex("c8d0e0"), cover = hex("3a4f9a");
    QPolygonF left_cover({{20, 4}, {2, 7}, {10.5, 39.5}, {28.5, 36}});
    QPolygonF right_cover({{20, 4}, {37.5, 0}, {46.5, 31.5}, {28.5, 36}});
    c.polygon(left_cover, cover);
    c.polygon(right_cover, cover);
    QPolygonF left_page({{20, 5.2}, {3.4, 8}, {11.2, 37.8}, {27.8, 34.8}});
    QPolygonF right_page({{20, 5.2}, {36.4, 1}, {45.2, 30.4}, {27.8, 34.8}});
    c.polygon(left_page, paper_shade);
    c.polygon(right_page, paper);
    // Faint rules across both pages.
    for (int k = 0; k < 7; ++k) {
        double v = (k + 1) / 8.5;
        auto at = [v](QPointF spine_top, QPointF spine_low, QPointF top, QPointF low, double u) {
            QPointF a = spine_top + (top - spine_top) * u, b = spine_low + (low - spine_low) * u;
            return a + (b - a) * v;
        };
        QPointF p0 = at({20, 5.2}, {27.8, 34.8}, {36.4, 1}, {45.2, 30.4}, 0.06);
        QPointF p1 = at({20, 5.2}, {27.8, 34.8}, {36.4, 1}, {45.2, 30.4}, 0.94);
        c.line(int(p0.x()), int(p0.y()), int(p1.x()), int(p1.y()), line);
        QPointF q0 = at({20, 5.2}, {27.8, 34.8}, {3.4, 8}, {11.2, 37.8}, 0.06);
        QPointF q1 = at({20, 5.2}, {27.8, 34.8}, {3.4, 8}, {11.2, 37.8}, 0.94);
        c.line(int(q0.x()), int(q0.y()), int(q1.x()), int(q1.y()), line);
    }
    // The spiral down the spine.
    for (int k = 0; k < 10; ++k) {
        double t = k / 9.0;
        int x = int(20 + 7.8 * t), y = int(6 + 28.8 * t);
        c.put(x, y, hex("8a8a96"));
        c.put(x + 1, y, hex("d8d8e6"));
    }
    c.put(32, 17, paper);
    c.outline(hex("1a1a30"));
    return c.enlarged(PX, 238, 209);
}

QImage pack_of_cards() {
    Canvas c = art_for(138, 112);
    // A pack lying at a slant: its top card's corners are (59, 2), (137, 60),
    // (80, 88) and (2, 30), in art pixels those divided by 5; the edges of the
    // cards below show under it. The live item lays the card back on top.
    QPolygonF top({{11.8, 0.4}, {27.4, 12}, {16, 17.6}, {0.4, 6}});
    c.ellipse(14, 19.5, 13, 2, hex("000000", 100));
    for (int k = 4; k >= 1; --k) {
        QPolygonF under = top.translated(0, k);
        c.polygon(under, k % 2 ? hex("e8e0d0") : hex("c8c0b0"));
    }
    c.polygon(top, hex("2346a8"));
    c.line(12, 1, 26, 12, hex("ffd23f"));
    c.outline(hex("1a1424"));
    return c.enlarged(PX, 138, 112);
}

QImage record_player() {
    Canvas c = art_for(325, 242);
    // Seen from above: the record's centre at (139, 89) = art (27.8, 17.8); the
    // arm (drawn live) turns on (265, 40) = art (53, 8).
    QColor wood = hex("7a4e31"), wood_light = hex("9c6a42"), wood_dark = hex("4a2c1e");
    c.rect(2, 3, 62, 43, wood_dark);
    c.rect(1, 1, 62, 43, wood);
    c.hline(1, 62, 1, wood_light);
    c.vline(1, 1, 43, wood_light);
    for (int y = 5; y < 43; y += 5) c.hline(3, 60, y, shade(wood, -0.08));
    // The platter and the record.
    c.ellipse(27.8, 17.8, 18, 16, hex("8a8a96"));
    c.ellipse(27.8, 17.8, 16.5, 14.5, hex("141018"));
    for (double r = 5; r < 16; r += 2.2) c.ring(27.8, 17.8, r, r * 0.88, hex("2a2430"), 0.6);
    c.ring(27.8, 17.8, 12, 10.6, hex("3a3444"), 0.5);
    c.ellipse(27.8, 17.8, 4.5, 4, hex("d12a3a"));
    c.ellipse(27.8, 17.8, 1, 1, hex("e6e6ee"));
    // The arm's rest and pivot plate; the speed knob and a light.
    c.ellipse(53, 8, 4, 4, hex("55555f"));
    c.ellipse(53, 8, 2.5, 2.5, hex("85858f"));
    c.rect(55, 30, 3, 6, hex("55555f"));
    c.ellipse(10, 38, 2.5, 2.5, hex("c8c8d0"));
    c.ellipse(18, 38, 2.5, 2.5, hex("c8c8d0"));
    c.put(58, 40, hex("ff4d5e"));
    c.outline(hex("1a0e08"));
    return c.enlarged(PX, 325, 242);
}

QImage snow_globe() {
    Canvas c = art_for(163, 216);
    // The glass ball: centre (80.5, 80) radius 74 = art (16.1, 16) radius 14.8;
    // its snow bank lies in x 30..131, y 134..150 = art 6..26, 26.8..30.
    double cx = 16.1, cy = 16, r = 14.8;
    c.ellipse(cx, cy, r, r, hex("1e2a5a"));
    c.vshade(2, 2, 29, 28, hex("1a2450"), hex("3a4a8a"));
    for (int y = 0; y < c.h(); ++y)
        for (int x = 0; x < c.w(); ++x) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (dx * dx + dy * dy > r * r) c.put(x, y, QColor(0, 0, 0, 0));
        }
    // A snowy hill with a little house and a tree.
    for (int x = 2; x < 31; ++x) {
        int top = int(27 - std::abs(x - 16.1) * 0.12 * 5 / 5 + std::sin(x * 0.5) * 0.6);
        for (int y = top; y < 31; ++y) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (dx * dx + dy * dy <= r * r) c.put(x, y, y == top ? QColor(255, 255, 255) : hex("e6eef8"));
        }
    }
    c.rect(11, 20, 7, 6, hex("c0392b"));
    c.polygon(QPolygonF({{10, 20.5}, {14.5, 16}, {19, 20.5}}), hex("f4ecd8"));
    c.rect(13, 22, 2, 4, hex("ffd23f"));
    c.polygon(QPolygonF({{22, 26}, {24.5, 17}, {27, 26}}), hex("2f8a4a"));
    c.rect(24, 26, 1, 1, hex("5a3424"));
    // The glass's shine and rim.
    c.ring(cx, cy, r - 0.5, r - 0.5, hex("9ab8e8"), 0.8);
    c.put(9, 6, QColor(255, 255, 255));
    c.put(8, 7, QColor(255, 255, 255));
    c.put(10, 5, hex("d8e8ff"));
    // The base.
    QColor base = hex("5a2e1e"), base_light = hex("8a4e32");
    for (int y = 30; y <= 42; ++y) {
        int half = 12 + (y - 30) / 3;
        c.hline(16 - half, 16 + half, y, y < 32 ? base_light : base);
    }
    c.rect(4, 35, 25, 2, BRASS);
    c.outline(hex("10101e"));
    return c.enlarged(PX, 163, 216);
}

QImage goldfish() {
    Canvas c = art_for(200, 199);
    // A round bowl; the fish (drawn live) swims in the water's middle.
    double cx = 20, cy = 22, r = 17;
    QColor water = hex("2a6bb0"), water_light = hex("5aa0e0"), glass = hex("b8d8f0");
    c.ellipse(20, 39, 14, 1.3, hex("000000", 100));
    c.ellipse(cx, cy, r, r * 0.95, hex("9ac8ec", 90));
    for (int y = 0; y < c.h(); ++y)
        for (int x = 0; x < c.w(); ++x) {
            double dx = (x + 0.5 - cx) / r, dy = (y + 0.5 - cy) / (r * 0.95);
            if (dx * dx + dy * dy > 1) continue;
            if (y >= 12) c.put(x, y, y == 12 ? water_light : (y > 33 ? shade(water, -0.2) : water));
        }
    // Gravel and a water plant.
    for (int x = 9; x < 32; ++x) {
        int top = 34 + (x % 3 == 0 ? -1 : 0);
        for (int y = top; y < 38; ++y) {
            double dx = (x + 0.5 - cx) / r, dy = (y + 0.5 - cy) / (r * 0.95);
            if (dx * dx + dy * dy <= 1) c.put(x, y, (x + y) % 2 ? hex("c8a070") : hex("8a6a4a"));
        }
    }
    for (int k = 0; k < 3; ++k) c.line(27 + k * 2, 35, 26 + k * 3, 24 + k * 2, hex("3fa060"));
    // The bowl's open rim and shine.
    c.ellipse(cx, 5.5, 9, 1.6, glass);
    c.ellipse(cx, 5.5, 7.5, 1, hex("5a8ab8", 120));
    c.ring(cx, cy, r - 0.3, r * 0.95 - 0.3, glass, 0.7);
    c.vline(8, 14, 20, QColor(255, 255, 255, 200));
    c.vline(9, 10, 13, QColor(255, 255, 255, 200));
    return c.enlarged(PX, 200, 199);
}

// ---- The wall's things (shop pictures) ----

QImage cat_tree() {
    Canvas c = art_for(460, 616);
    QColor post = hex("c9a46a"), post_dark = hex("8a6a3a"), carpet = hex("7a5a9a"), carpet_light = hex("9a7aba"),
           carpet_dark = hex("4a3a6a");
    auto sisal = [&](int x, int y0, int y1, int w) {
        for (int y = y0; y <= y1; ++y)
            for (int i = 0; i < w; ++i) c.put(x + i, y, (y % 2) ? post : post_dark);
    };
    auto deck = [&](int x, int y, int w) {
        c.rect(x, y, w, 5, carpet);
        c.hline(x, x + w - 1, y, carpet_light);
        c.hline(x, x + w - 1, y + 4, carpet_dark);
    };
    // The base board, three posts and platforms, and a bed on top.
    c.rect(4, 116, 84, 7, carpet_dark);
    c.rect(4, 114, 84, 3, carpet);
    sisal(16, 70, 113, 8);
    sisal(62, 40, 113, 8);
    sisal(40, 14, 66, 7);
    deck(2, 64, 46);
    deck(44, 34, 46);
    c.ellipse(43.5, 10, 22, 6, carpet_dark);
    c.ellipse(43.5, 8, 20, 5, carpet);
    c.ellipse(43.5, 7, 15, 3, carpet_dark);
    c.hline(26, 60, 4, carpet_light);
    // A toy mouse on a string.
    c.vline(80, 39, 52, hex("e8dcc0"));
    c.ellipse(80.5, 54, 2.5, 2, hex("a8a8b0"));
    c.outline(hex("1a1424"));
    return c.enlarged(PX, 460, 616);
}

QImage dog() {
    Canvas c(42, 16);
    QColor fur = hex("a8744a"), fur_light = hex("d8a878"), fur_dark = hex("6a4428");
    c.ellipse(24, 9, 15, 5.5, fur);
    c.ellipse(24, 7, 12, 3, fur_light);
    c.ellipse(8, 9, 6.5, 5, fur);
    c.ellipse(4, 11, 4, 2.5, fur_light);
    c.ellipse(10, 6.5, 3, 4, fur_dark);
    c.put(1, 10, hex("1b1726"));
    c.hline(6, 8, 9, hex("3a2014"));
    c.ellipse(38, 12, 4, 1.6, fur);
    c.rect(12, 13, 8, 2, fur_light);
    c.outline(hex("2a1808"));
    return c.enlarged(3, 126, 48);
}

QImage dog_bed() {
    Canvas c(50, 16);
    // Used part: rows 4 to 46 of the picture (art 1 to 15).
    QColor rim = hex("8a3a3a"), rim_light = hex("b85a5a"), cushion = hex("d8c0a0"), cushion_dark = hex("b8a080");
    c.ellipse(25, 10, 24, 5.5, rim);
    c.ellipse(25, 8.5, 23, 4, rim_light);
    c.ellipse(25, 9.5, 19, 3.2, cushion);
    c.ellipse(25, 10.5, 16, 2, cushion_dark);
    c.outline(hex("3a1414"));
    return c.enlarged(3, 150, 46);
}

// ---- The grey parts ----

// A die face for a number, in greys: the desk tints everything below 0.85 in
// the die's colour and turns the rest into pips.
QImage die_part(int number) {
    Canvas c(14, 17);
    auto grey = [](double v) {
        int g = int(std::lround(v * 255));
        return QColor(g, g, g);
    };
    // Top face (light), front face (middle), right side (dark), rounded corners.
    c.rect(1, 0, 12, 4, grey(0.80));
    c.hline(2, 11, 0, grey(0.83));
    c.rect(0, 4, 11, 12, grey(0.66));
    c.rect(11, 3, 3, 12, grey(0.46));
    c.vline(0, 4, 15, grey(0.72));
    c.hline(1, 10, 15, grey(0.50));
    c.put(0, 4, QColor(0, 0, 0, 0));
    c.put(13, 3, QColor(0, 0, 0, 0));
    c.put(0, 15, QColor(0, 0, 0, 0));
    c.put(13, 14, QColor(0, 0, 0, 0));
    c.rect(1, 16, 12, 1, grey(0.34));
    // Pips on the front face: a 3 x 3 grid.
    const int xs[3] = {2, 5, 8}, ys[3] = {6, 9, 12};
    static const std::array<std::array<int, 9>, 7> faces{{{},
                                                          {0, 0, 0, 0, 1, 0, 0, 0, 0},
                                                          {1, 0, 0, 0, 0, 0, 0, 0, 1},
                                                          {1, 0, 0, 0, 1, 0, 0, 0, 1},
                                                          {1, 0, 1, 0, 0, 0, 1, 0, 1},
                                                          {1, 0, 1, 0, 1, 0, 1, 0, 1},
                                                          {1, 0, 1, 1, 0, 1, 1, 0, 1}}};
    for (int i = 0; i < 9; ++i)
        if (faces[number][i]) {
            int px = xs[i % 3], py = ys[i / 3];
            c.put(px, py, grey(1.0));
            c.put(px + 1, py, grey(0.95));
            c.put(px, py + 1, grey(0.92));
            c.put(px + 1, py + 1, grey(0.88));
        }
    return c.enlarged(4, 56, 66);
}

QImage box_part(const std::string& name) {
    Canvas c(52, 36);
    // The lid seen from above fills rows 0..25; the last 10 rows are the box's
    // front, all that shows of it under the box above.
    struct Look {
        QColor lid, edge;
    };
    Look look = name == "island"     ? Look{hex("2f8ad6"), hex("1a5a9a")}
                : name == "bird"     ? Look{hex("f2b821"), hex("b07a10")}
                : name == "woodland" ? Look{hex("2fb35a"), hex("1a7a3a")}
                                     : Look{hex("c0392b"), hex("7a2018")};
    c.rect(0, 0, 52, 26, look.lid);
    c.frame(0, 0, 52, 26, look.edge);
    c.hline(1, 50, 1, shade(look.lid, 0.3));
    // The front and its title band.
    c.rect(0, 26, 52, 10, look.edge);
    c.hline(0, 51, 26, shade(look.edge, 0.25));
    c.rect(4, 29, 20, 3, hex("f4ecd8"));
    c.rect(40, 29, 8, 3, shade(look.lid, 0.2));
    c.hline(0, 51, 35, shade(look.edge, -0.4));
    // The lid's picture.
    if (name == "island") {
        c.ellipse(26, 18, 12, 4, hex("f0d890"));
        c.line(27, 17, 29, 6, hex("7a4e31"));
        c.ellipse(25, 6, 5, 1.6, hex("2f8a4a"));
        c.ellipse(32, 6.5, 4, 1.5, hex("2f8a4a"));
        c.ellipse(42, 6, 3, 3, hex("fff2a0"));
        c.hline(5, 14, 12, hex("8ac8f0"));
        c.hline(38, 46, 20, hex("8ac8f0"));
    } else if (name == "bird") {
        c.ellipse(24, 14, 8, 5, hex("d12a3a"));
        c.ellipse(32, 10, 4, 4, hex("d12a3a"));
        c.polygon(QPolygonF({{35, 10}, {40, 11}, {35, 12}}), hex("ff8a3d"));
        c.polygon(QPolygonF({{16, 12}, {10, 8}, {18, 16}}), hex("a81e2e"));
        c.polygon(QPolygonF({{20, 11}, {26, 3}, {28, 12}}), hex("e84a5a"));
        c.put(33, 9, hex("1b1726"));
    } else if (name == "woodland") {
        for (int k = 0; k < 5; ++k) {
            double tx = 7 + k * 9.5, base = 22 - (k % 2) * 2;
            c.polygon(QPolygonF({{tx - 5, base}, {tx, base - 14}, {tx + 5, base}}), hex("14552a"));
            c.polygon(QPolygonF({{tx - 3, base - 5}, {tx, base - 14}, {tx + 3, base - 5}}), hex("1f7a3a"));
            c.vline(int(tx), int(base), int(base) + 1, hex("5a3424"));
        }
    } else {
        c.rect(19, 4, 14, 19, hex("fbf7ee"));
        c.frame(19, 4, 14, 19, hex("3a3350"));
        spade(c, 23, 9, hex("1b1726"));
        c.rect(8, 8, 6, 9, hex("fbf7ee"));
        c.rect(38, 8, 6, 9, hex("fbf7ee"));
        c.put(10, 11, hex("d12a3a"));
        c.put(40, 11, hex("d12a3a"));
    }
    return c.enlarged(5, 258, 179);
}

// The dice and the box stack as the desk draws them, for pictures that show
// them before any roll.
QImage tinted_die(const QImage& grey, const QColor& color) {
    QImage out = grey.convertToFormat(QImage::Format_ARGB32);
    const QColor pip = hex("f6edda");
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            QRgb p = out.pixel(x, y);
            if (qAlpha(p) == 0) continue;
            double v = qRed(p) / 255.0;
            double r, g, b;
            if (v >= 0.85) {
                double f = 0.62 + 0.38 * (v - 0.85) / 0.15;
                r = pip.redF() * f, g = pip.greenF() * f, b = pip.blueF() * f;
            } else {
                double f = std::min(v / 0.72, 1.3);
                r = color.redF() * f, g = color.greenF() * f, b = color.blueF() * f;
            }
            auto byte = [](double c) { return std::clamp(int(c * 255), 0, 255); };
            out.setPixel(x, y, qRgba(byte(r), byte(g), byte(b), qAlpha(p)));
        }
    return out;
}

void blend_in(QImage& under, const QImage& over, int ox, int oy) {
    for (int y = 0; y < over.height(); ++y)
        for (int x = 0; x < over.width(); ++x) {
            QRgb p = over.pixel(x, y);
            if (qAlpha(p) == 0) continue;
            int tx = x + ox, ty = y + oy;
            if (tx < 0 || ty < 0 || tx >= under.width() || ty >= under.height()) continue;
            under.setPixel(tx, ty, p);
        }
}

}  // namespace

std::map<std::string, QImage> parts() {
    std::map<std::string, QImage> out;
    for (int n = 1; n <= 6; ++n) out["die_" + std::to_string(n)] = die_part(n);
    for (const char* name : {"island", "bird", "woodland", "cards"}) out[std::string("box_") + name] = box_part(name);
    out["mug_coaster"] = mug_layer(true, false).enlarged(PX, 170, 303);
    out["mug_cup"] = mug_layer(false, true).enlarged(PX, 170, 303);
    for (auto& [name, image] : live_parts()) out[name] = image;
    return out;
}

std::map<std::string, QImage> props() {
    std::map<std::string, QImage> out;
    out["mug"] = mug();
    out["plant"] = plant();
    out["neon_cup"] = neon_cup();
    out["candle"] = candle();
    out["little-lamp"] = little_lamp();
    out["rubber-duck"] = rubber_duck();
    out["notebook"] = notebook();
    out["pack-of-cards"] = pack_of_cards();
    out["record-player"] = record_player();
    out["snow-globe"] = snow_globe();
    out["goldfish"] = goldfish();
    out["cat-tree"] = cat_tree();
    out["cat"] = cat_for_sale();
    out["dog"] = dog();
    out["dog-bed"] = dog_bed();

    auto p = parts();
    // Dice: the first roll 5, 3, 6 in blue, red and amber.
    QImage dice(132, 138, QImage::Format_ARGB32);
    dice.fill(Qt::transparent);
    const int roll[3] = {5, 3, 6};
    const QColor colors[3] = {hex("2a5a9e"), hex("b53a22"), hex("cc861d")};
    const QPoint spots[3] = {{0, 8}, {76, 0}, {38, 72}};
    for (int i = 0; i < 3; ++i)
        blend_in(dice, tinted_die(p["die_" + std::to_string(roll[i])], colors[i]), spots[i].x(), spots[i].y());
    out["dice"] = dice;
    // Boxes: the first order, bottom first.
    QImage boxes(280, 329, QImage::Format_ARGB32);
    boxes.fill(Qt::transparent);
    const char* order[4] = {"cards", "woodland", "bird", "island"};
    const int offsets[4] = {22, 0, 16, 6};
    for (int i = 0; i < 4; ++i) blend_in(boxes, p[std::string("box_") + order[i]], offsets[i], 329 - 179 - i * 50);
    out["boxes"] = boxes;
    return out;
}

}  // namespace cafe_art
