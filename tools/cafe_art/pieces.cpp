/*
 * Paints the scenery by overwriting or blending pixels on the caller's Canvas, back to front, so
 * later strokes cover earlier ones and reordering them changes what shows. Nothing is remembered
 * between calls; variety comes from the caller's Rng, which moves on with each draw. Adding,
 * dropping or reordering a draw therefore changes what follows in the same picture and in later
 * pieces fed by that generator. Rectangles are given as a corner plus a size, while line calls
 * take inclusive end points, hence the many "- 1" terms. The vignette reads back what is already
 * painted, so it belongs after the pieces it should darken.
 */
#include "pieces.h"

#include <algorithm>
#include <cmath>

namespace cafe_art {

using velloran::Rng;
using namespace night;

void wallpaper(Canvas& c, int x, int y, int w, int h, const QColor& base, const QColor& stripe) {
    c.rect(x, y, w, h, base);
    for (int i = x; i < x + w; ++i) {
        // The pattern repeats over 16 columns counted from x, not from the canvas edge. With x =
        // 10 the stripes fall on columns 10, 11, 26 and 27, and the diamonds centre on 18 and 34.
        int k = (i - x) % 16;
        if (k == 0 || k == 1) c.vline(i, y, y + h - 1, stripe);
        if (k == 8)
            for (int j = y + 4; j < y + h; j += 12) {
                // Four pixels make a hollow diamond three rows tall; its middle keeps the base
                // colour.
                c.put(i, j, stripe);
                c.put(i - 1, j + 1, stripe);
                c.put(i + 1, j + 1, stripe);
                c.put(i, j + 2, stripe);
            }
    }
}

void wainscot(Canvas& c, int x, int y, int w, int h, Rng& rng) {
    c.rect(x, y, w, h, WOOD);
    // The rail.
    c.rect(x, y, w, 3, WOOD_LIGHT);
    c.hline(x, x + w - 1, y, WOOD_SHINE);
    c.hline(x, x + w - 1, y + 3, WOOD_DARK);
    // Raised panels.
    int panel = 34;
    // A panel is 26 wide with 8 between neighbours, and one that would come closer than 4 to the
    // right end is left out. With x = 0 and w = 100, panels start at 4 and 38; 72 fails because 72
    // + 30 exceeds 100, so plain wood remains there.
    for (int px = x + 4; px + panel - 4 <= x + w; px += panel) {
        // Here right and bottom are exclusive, one past the panel's last column and row.
        int top = y + 8, bottom = y + h - 5, right = px + panel - 8;
        c.rect(px, top, right - px, bottom - top, WOOD_MID);
        c.hline(px, right - 1, top, WOOD_DARK);
        c.vline(px, top, bottom - 1, WOOD_DARK);
        c.hline(px, right - 1, bottom - 1, WOOD_LIGHT);
        c.vline(right - 1, top, bottom - 1, WOOD_LIGHT);
        for (int k = 0; k < 3; ++k) {
            int gx = int(rng.randi_range(px + 2, right - 3));
            c.vline(gx, top + 2, bottom - 3, shade(WOOD_MID, -0.12));
        }
    }
    c.hline(x, x + w - 1, y + h - 1, WOOD_DARK);
}

void planks(Canvas& c, int x, int y, int w, int h, bool upright, int plank, const QColor& base, Rng& rng) {
    // The board is worked out in two directions, across the planks and along them, and turned into
    // x and y only when a pixel is written. Both orientations thus share one path and use the same
    // random draws for equal across and along.
    int across = upright ? w : h;
    int along = upright ? h : w;
    for (int p = 0; p < across; p += plank) {
        double tone = rng.randf_range(-0.08, 0.08);
        QColor plank_color = shade(base, tone);
        for (int a = 0; a < along; ++a)
            for (int q = p; q < std::min(across, p + plank); ++q) {
                int px = upright ? x + q : x + a, py = upright ? y + a : y + q;
                c.put(px, py, plank_color);
            }
        // The seam.
        for (int a = 0; a < along; ++a) {
            // The seam replaces the plank's own first line. It is shaded from base rather than
            // plank_color, so seams look alike however the planks' tones differ.
            int px = upright ? x + p : x + a, py = upright ? y + a : y + p;
            c.put(px, py, shade(base, -0.35));
        }
        // Grain: long thin streaks.
        int streaks = std::max(1, plank / 3);
        for (int s = 0; s < streaks; ++s) {
            // Starting at p + 1 keeps the grain off the seam.
            int q = p + 1 + int(rng.randi_range(0, std::max(0, plank - 2)));
            // The last plank may be cut narrower than the rest, so a streak beyond the edge is
            // dropped. This happens before its start, length and tone are drawn, so a dropped
            // streak uses one random number instead of four.
            if (q >= across) continue;
            int from = int(rng.randi_range(0, along - 1));
            int len = int(rng.randi_range(along / 6, along / 2));
            QColor g = shade(plank_color, rng.randf() < 0.5 ? -0.12 : 0.07);
            for (int a = from; a < std::min(along, from + len); ++a) {
                int px = upright ? x + q : x + a, py = upright ? y + a : y + q;
                c.put(px, py, g);
            }
        }
        // A knot now and then.
        if (rng.randf() < 0.35 && plank >= 5) {
            // Knots stay 4 pixels clear of both ends, which takes planks at least 9 long for the
            // range to be in order.
            int a = int(rng.randi_range(4, along - 5)), q = p + plank / 2;
            int px = upright ? x + q : x + a, py = upright ? y + a : y + q;
            c.ellipse(px + 0.5, py + 0.5, 2, 1.2, shade(plank_color, -0.25));
            c.put(px, py, shade(plank_color, -0.45));
        }
    }
}

// Layers run from far to near: sky, city, neon, rain, then the bars, blind and sill on the room's
// side. Painting the bars before the rain would put streaks across them.
void night_window(Canvas& c, int x, int y, int w, int h, Rng& rng, int blind, int panes_across) {
    // The frame.
    c.rect(x - 3, y - 3, w + 6, h + 6, WOOD_DARK);
    c.frame(x - 3, y - 3, w + 6, h + 6, shade(WOOD_DARK, -0.3));
    c.hline(x - 3, x + w + 2, y - 3, WOOD_MID);
    // Sky.
    c.vshade(x, y, w, h, SKY_TOP, SKY_LOW);
    // Far city: blocks of buildings with lit windows.
    int bx = x;
    while (bx < x + w) {
        int bw = int(rng.randi_range(8, 18));
        int bh = int(rng.randi_range(h / 5, h / 2));
        QColor body = mix(hex("151233"), hex("1e1840"), rng.randf());
        // The last building is cut at the window's right edge, while its full bw still moves bx on
        // and ends the loop.
        c.rect(bx, y + h - bh, std::min(bw, x + w - bx), bh, body);
        for (int wy = y + h - bh + 2; wy < y + h - 2; wy += 3)
            for (int wx = bx + 1; wx < std::min(bx + bw - 1, x + w); wx += 2)
                if (rng.randf() < 0.16) c.put(wx, wy, rng.randf() < 0.8 ? hex("ffc870") : hex("7fe8ff"));
        // A gap of up to 2 columns lets the sky show between buildings.
        bx += bw + int(rng.randi_range(0, 2));
    }
    // Neon signs across the street, smeared by the wet glass.
    for (int k = 0; k < 3 + w * h / 3000; ++k) {
        double nx = x + rng.randf_range(4, w - 4), ny = y + rng.randf_range(h * 0.35, h * 0.8);
        // Larger windows get more signs, and the colours take turns. A 60 by 100 window has 3 + 2
        // = 5: pink, cyan, purple, pink, cyan.
        QColor col = k % 3 == 0 ? PINK : (k % 3 == 1 ? CYAN : PURPLE);
        c.glow(nx, ny, rng.randf_range(5, 10), rng.randf_range(3, 6), col, 0.9, 4);
    }
    // Rain: streaks and drops on the glass.
    for (int k = 0; k < w * h / 45; ++k) {
        int rx = x + int(rng.randi_range(0, w - 1)), ry = y + int(rng.randi_range(0, h - 1));
        int len = int(rng.randi_range(2, 5));
        // A streak grows stronger as it runs down: five pixels long, it goes from 0.35 to 0.75.
        for (int j = 0; j < len; ++j) c.over(rx, ry + j, RAIN, 0.35 + 0.1 * j);
    }
    for (int k = 0; k < w * h / 140; ++k) {
        int rx = x + int(rng.randi_range(0, w - 1)), ry = y + int(rng.randi_range(0, h - 1));
        c.over(rx, ry, hex("c9dcff"), 0.8);
        c.over(rx, ry + 1, RAIN, 0.5);
    }
    // Mullions.
    for (int p = 1; p < panes_across; ++p) {
        // Multiplying before dividing keeps the panes even in whole numbers: w = 50 with 3 panes
        // puts the bars at 16 and 33. One pane gives no upright bar, though the crossbar below is
        // still drawn.
        int mx = x + w * p / panes_across;
        c.rect(mx - 1, y, 3, h, WOOD_DARK);
        c.vline(mx - 1, y, y + h - 1, WOOD_MID);
    }
    c.rect(x, y + h / 2 - 1, w, 2, WOOD_DARK);
    c.hline(x, x + w - 1, y + h / 2 - 1, WOOD_MID);
    // A roller blind, pulled partly down.
    if (blind > 0) {
        // The blind covers the glass and bars already painted in its rows, and its small pull
        // hangs 3 pixels below.
        c.rect(x, y, w, blind, hex("d9c7a8"));
        for (int j = y; j < y + blind; j += 3) c.hline(x, x + w - 1, j, hex("c2ad8c"));
        c.hline(x, x + w - 1, y + blind - 1, hex("8f7a5c"));
        c.rect(x + w / 2 - 1, y + blind, 2, 3, hex("8f7a5c"));
    }
    // The sill.
    c.rect(x - 5, y + h + 3, w + 10, 3, WOOD_LIGHT);
    c.hline(x - 5, x + w + 4, y + h + 3, WOOD_SHINE);
    c.hline(x - 5, x + w + 4, y + h + 5, WOOD_DARK);
}

void pendant(Canvas& c, int x, int shade_y, int pool_y, double pool_rx, double pool_ry, double strength) {
    c.vline(x, 0, shade_y - 1, hex("0c0810"));
    // The shade: a brass dome flaring out.
    for (int j = 0; j < 12; ++j) {
        // The dome widens gently to row 8, then flares: the half width is 3 at j = 0, 11 at j = 8,
        // 14 at j = 9 and 19 at j = 11.
        int half = 3 + int(j * 1.1 + (j > 8 ? (j - 8) * 1.5 : 0));
        QColor band = j < 2 ? BRASS_LIGHT : (j > 9 ? shade(BRASS, -0.35) : BRASS);
        c.hline(x - half, x + half, shade_y + j, band);
        c.put(x - half + 2, shade_y + j, shade(band, 0.35));
        c.put(x + half, shade_y + j, shade(band, -0.4));
    }
    c.hline(x - 18, x + 18, shade_y + 12, shade(BRASS, -0.55));
    c.rect(x - 5, shade_y + 13, 11, 2, LAMP);
    // The glow at the lamp's mouth has a fixed strength; the strength argument affects just the
    // pool below.
    c.glow(x + 0.5, shade_y + 14, 34, 16, LAMP, 1.0, 5);
    // Where its light falls.
    c.glow(x + 0.5, pool_y, pool_rx, pool_ry, LAMP_WARM, strength, 5);
}

void shelf_board(Canvas& c, int x, int y, int w) {
    // The shadow is blended, so the wall shows through, and it goes down first so that the
    // brackets cover it.
    c.rect_over(x + 2, y + 4, w, 3, INK, 0.5);
    c.rect(x, y, w, 4, WOOD_LIGHT);
    c.hline(x, x + w - 1, y, WOOD_SHINE);
    c.hline(x, x + w - 1, y + 3, WOOD_DARK);
    // Brackets.
    for (int bx : {x + 6, x + w - 8}) {
        c.rect(bx, y + 4, 2, 5, WOOD_DARK);
        c.put(bx + 2, y + 4, WOOD_DARK);
    }
}

void bottles(Canvas& c, int x, int y, int w, Rng& rng) {
    static const char* colors[] = {"2f7d4a", "7a2f3f", "c08a2e", "3a4f9a", "6b3f8f", "a33a2a", "d8c07a", "2a6b6b"};
    int bx = x + 2;
    while (bx < x + w - 6) {
        // The range 0 to 7 matches the eight colours in the table, so change both together.
        QColor glass = hex(colors[rng.randi_range(0, 7)]);
        int bw = int(rng.randi_range(4, 7));
        int bh = int(rng.randi_range(12, 22));
        bool jar = rng.randf() < 0.25;
        // A jar draws its height afresh from a lower range. The bottle height drawn above is
        // discarded, but it has already moved the generator on.
        if (jar) {
            bh = int(rng.randi_range(8, 12));
            c.rect(bx, y - bh, bw + 2, bh, shade(glass, -0.1));
            c.rect(bx, y - bh - 2, bw + 2, 2, hex("8a8290"));
            c.vline(bx + 1, y - bh + 1, y - 2, shade(glass, 0.35));
            bx += bw + 4;
            continue;
        }
        // The top third is neck: a 15 pixel bottle has 5 rows of neck over 10 of body, with the
        // cork one row higher still.
        int neck = bh / 3;
        c.rect(bx, y - bh + neck, bw, bh - neck, glass);
        c.rect(bx + bw / 2 - 1, y - bh, 2, neck, glass);
        c.put(bx + bw / 2 - 1, y - bh - 1, hex("2a1a14"));
        c.put(bx + bw / 2, y - bh - 1, hex("2a1a14"));
        // Label and shine.
        if (rng.randf() < 0.7) c.rect(bx, y - bh / 2 - 2, bw, 4, hex("e8dcc0"));
        c.vline(bx + 1, y - bh + neck + 1, y - 3, shade(glass, 0.45));
        c.put(bx + bw / 2 - 1, y - bh + 1, shade(glass, 0.5));
        bx += bw + int(rng.randi_range(1, 3));
    }
}

void game_boxes(Canvas& c, int x, int y, int w, int most_h, Rng& rng, double calm) {
    static const char* colors[] = {"c0392b", "2f6fd6", "f2b821", "2fb35a", "8e44ad", "e67e22", "16a085",
                                   "d35480", "5a6b7a", "f4ecd8"};
    int bx = x + 1;
    while (bx < x + w - 4) {
        QColor body = hex(colors[rng.randi_range(0, 9)]);
        // A higher calm sinks the boxes further into the wall colour: 0.2 gives a share of 0.55.
        // Values above 0.65 would push the share past 1.
        body = mix(body, WALL_DARK, 0.35 + calm);
        // The room test uses 22, the widest pile, before the real width is drawn, so a pile can't
        // run past the shelf's end.
        if (rng.randf() < 0.18 && bx + 22 < x + w) {
            // A pile of boxes lying flat.
            int stack = int(rng.randi_range(2, 3));
            int bw = int(rng.randi_range(16, 22));
            for (int s = 0; s < stack; ++s) {
                QColor lay = mix(hex(colors[rng.randi_range(0, 9)]), WALL_DARK, 0.35 + calm);
                // Boxes stack upward from the shelf in steps of 5, so a pile is 10 or 15 tall
                // whatever most_h is.
                int top = y - (s + 1) * 5;
                c.rect(bx, top, bw, 5, lay);
                c.hline(bx, bx + bw - 1, top, shade(lay, 0.25));
                c.hline(bx + 2, bx + bw - 3, top + 2, shade(lay, -0.25));
            }
            bx += bw + 2;
            continue;
        }
        int bw = int(rng.randi_range(4, 8));
        // Heights run from two thirds of most_h to all of it: 20 gives 13 to 20.
        int bh = int(rng.randi_range(most_h * 2 / 3, most_h));
        c.rect(bx, y - bh, bw, bh, body);
        c.vline(bx, y - bh, y - 1, shade(body, 0.2));
        c.vline(bx + bw - 1, y - bh, y - 1, shade(body, -0.3));
        // A stripe and a title mark on the spine.
        c.hline(bx + 1, bx + bw - 2, y - bh + 3, shade(body, 0.35));
        if (bh > 10) c.rect(bx + 1, y - bh / 2, bw - 2, 2, shade(body, -0.3));
        bx += bw;
        if (rng.randf() < 0.2) bx += int(rng.randi_range(2, 6));
    }
}

void potted_plant(Canvas& c, int x, int y, int size, Rng& rng) {
    QColor pot = hex("b0553a"), pot_dark = hex("7a3626");
    int pw = size / 2 + 2, ph = size / 3 + 1;
    for (int j = 0; j < ph; ++j) {
        // The pot loses a pixel per side every three rows. At size 20 it has 7 rows with half
        // widths 6, 6, 6, 5, 5, 5 and 4.
        int half = pw / 2 - j / 3;
        c.hline(x - half, x + half, y - ph + j, j < 2 ? shade(pot, 0.2) : pot);
        c.put(x + half, y - ph + j, pot_dark);
    }
    // Leaves fanning up and out.
    QColor leaf = hex("2f8a4a"), leaf_light = hex("5fc070"), leaf_dark = hex("1d5a32");
    int leaves = size / 2 + 3;
    for (int k = 0; k < leaves; ++k) {
        // Since y grows downward, -M_PI / 2 points straight up; leaves lean up to 1.2 radians to
        // either side.
        double a = -M_PI / 2 + rng.randf_range(-1.2, 1.2);
        double len = rng.randf_range(size * 0.45, size * 0.95);
        for (double t = 0; t < len; t += 0.5) {
            double bend = t / len;
            // The sine term is negative for these angles and lifts the leaf from the pot's rim.
            // The squared bend then pulls it down, by 0.3 of its length near the tip, so it
            // droops.
            double lx = x + std::cos(a) * t, ly = y - ph - std::sin(-a) * t + bend * bend * len * 0.3;
            // The half width swells from 0 at the stalk to at most 3 midway and back to 0 at the
            // tip.
            int wdt = int(2.5 * std::sin(bend * M_PI) + 0.5);
            for (int q = -wdt; q <= wdt; ++q)
                c.put(int(lx) + q, int(ly), q == -wdt ? leaf_light : (q == wdt ? leaf_dark : leaf));
        }
    }
}

void bricks(Canvas& c, int x, int y, int w, int h, const QColor& base, Rng& rng) {
    QColor mortar = shade(base, -0.45);
    // The mortar is laid first and shows through as joints, because bricks of 11 by 4 sit in cells
    // of 12 by 5.
    c.rect(x, y, w, h, mortar);
    for (int row = 0; row * 5 < h; ++row) {
        int off = (row % 2) * 6;
        for (int bx = x - off; bx < x + w; bx += 12) {
            QColor b = shade(base, rng.randf_range(-0.12, 0.1));
            // Odd rows start 6 to the left, so their first brick is trimmed to 5 columns at the
            // wall's edge.
            int left = std::max(bx, x), right = std::min(bx + 11, x + w);
            c.rect(left, y + row * 5, right - left, 4, b);
            c.hline(left, right - 1, y + row * 5, shade(b, 0.12));
        }
    }
}

void framed(Canvas& c, int x, int y, int w, int h, int kind, const QColor& frame) {
    c.rect_over(x + 2, y + 2, w, h, INK, 0.5);
    c.rect(x, y, w, h, frame);
    c.frame(x, y, w, h, shade(frame, -0.4));
    c.hline(x + 1, x + w - 2, y + 1, shade(frame, 0.3));
    int ix = x + 3, iy = y + 3, iw = w - 6, ih = h - 6;
    // Any kind other than 0 or 1 falls through to the hills.
    if (kind == 0) {
        // Four playing cards fanned on a felt.
        c.rect(ix, iy, iw, ih, hex("1d5c4c"));
        for (int k = 0; k < 4; ++k) {
            // Cards are 10 wide but 7 apart, so each later card covers three columns of the one
            // before; odd ones sit a pixel lower.
            int cx = ix + iw / 2 - 12 + k * 7, cy = iy + ih / 2 - 8 + (k % 2);
            c.rect(cx, cy, 10, 15, hex("fbf7ee"));
            c.frame(cx, cy, 10, 15, hex("3a3350"));
            QColor ink = k % 2 ? hex("d12a3a") : hex("1b1726");
            c.rect(cx + 4, cy + 6, 2, 3, ink);
            c.put(cx + 2, cy + 2, ink);
        }
    } else if (kind == 1) {
        c.vshade(ix, iy, iw, ih, hex("3a2450"), hex("6b2f5a"));
        int mx = ix + iw / 2, my = iy + ih / 2 + 2;
        c.rect(mx - 6, my - 4, 12, 9, hex("f4ecd8"));
        c.ring(mx + 7, my, 3, 3, hex("f4ecd8"), 1.2);
        for (int k = 0; k < 3; ++k) c.vline(mx - 3 + k * 3, my - 10 + (k % 2), my - 6, hex("c9c2e0"));
    } else {
        c.vshade(ix, iy, iw, ih, hex("e8a05a"), hex("f0d08a"));
        for (int i = 0; i < iw; ++i) {
            // The hills come from fixed sine waves over the column, so equal sizes give equal
            // pictures. The nearer, darker ridge is drawn over this one.
            int hh = int(ih * 0.35 + std::sin(i * 0.25) * 3 + std::sin(i * 0.07) * 4);
            c.vline(ix + i, iy + ih - hh, iy + ih - 1, hex("4a6b3a"));
            int h2 = int(ih * 0.2 + std::sin(i * 0.4 + 1) * 2);
            c.vline(ix + i, iy + ih - h2, iy + ih - 1, hex("2f4a2a"));
        }
        c.ellipse(ix + iw * 0.7, iy + ih * 0.3, 3, 3, hex("fff2c0"));
    }
}

void neon(Canvas& c, const QPolygonF& path, const QColor& color, bool closed) {
    int n = int(path.size());
    auto segments = closed ? n : n - 1;
    // The halo first, on the wall.
    for (int k = 0; k < segments; ++k) {
        // The modulo joins the last point back to the first when the path is closed. An open path
        // stops one segment earlier, and an empty one draws nothing.
        QPointF a = path[k], b = path[(k + 1) % n];
        double len = std::hypot(b.x() - a.x(), b.y() - a.y());
        for (double t = 0; t <= len; t += 2) {
            // Repeated points give a length of zero; the check avoids dividing by it and leaves a
            // single glow there.
            QPointF p = a + (b - a) * (len > 0 ? t / len : 0);
            c.glow(p.x(), p.y(), 6, 6, color, 0.35, 3);
        }
    }
    QColor core = mix(color, QColor(255, 255, 255), 0.55);
    // A second pass keeps the halos of later segments from tinting tubes already drawn.
    for (int k = 0; k < segments; ++k) {
        QPointF a = path[k], b = path[(k + 1) % n];
        c.line(int(a.x()), int(a.y()), int(b.x()), int(b.y()), color);
        c.line(int(a.x()), int(a.y()) - 1, int(b.x()), int(b.y()) - 1, core);
    }
}

void vignette(Canvas& c, double strength) {
    double cx = c.w() / 2.0, cy = c.h() / 2.0;
    c.each([&](int x, int y) {
        double dx = (x + 0.5 - cx) / cx, dy = (y + 0.5 - cy) / cy;
        double d = std::sqrt(dx * dx * 0.8 + dy * dy * 0.6);
        // Nothing darkens within a distance of 0.55, and the full effect comes at 1.15. Corners,
        // at about 1.18, reach it; the middle of a side, at about 0.89, gets roughly 0.57 of it.
        double v = std::clamp((d - 0.55) / 0.6, 0.0, 1.0) * strength;
        // Four shade levels are dithered: v * 4 = 2.3 gives step 3 where the bayer value is under
        // 0.3 and step 2 elsewhere, which avoids hard rings.
        int step = int(std::floor(v * 4) + ((v * 4 - std::floor(v * 4)) > bayer(x, y) ? 1 : 0));
        if (step > 0) c.put(x, y, shade(c.get(x, y), -0.12 * step));
    });
}

}  // namespace cafe_art
