// The Neon Café at night: six paintings of 640 x 360 art pixels, each shown
// three times enlarged (1920 x 1080).
#include <cmath>

#include "pieces.h"
#include "rooms.h"

namespace cafe_art {

using velloran::Rng;
using namespace night;

namespace {

constexpr int W = 640, H = 360;

void floor_boards(Canvas& c, int y, Rng& rng) {
    planks(c, 0, y, W, H - y, false, 6, hex("3a2418"), rng);
    c.hline(0, W - 1, y, WOOD_DARK);
}

// A café chair seen from the front, its seat at seat_y.
void chair(Canvas& c, int x, int seat_y, bool facing_left) {
    QColor wood = hex("3a2216"), light = hex("5a3622");
    c.rect(x, seat_y - 22, 3, 22, wood);
    c.rect(x + 15, seat_y - 22, 3, 22, wood);
    for (int k = 0; k < 3; ++k) c.hline(x + 1, x + 16, seat_y - 20 + k * 6, light);
    c.rect(x - 1, seat_y, 20, 3, light);
    c.hline(x - 1, x + 18, seat_y, shade(light, 0.2));
    c.rect(x, seat_y + 3, 2, 18, wood);
    c.rect(x + 16, seat_y + 3, 2, 18, wood);
    c.hline(x + 1, x + 16, seat_y + 14, wood);
    (void)facing_left;
}

void bar_stool(Canvas& c, int x, int top) {
    // A cushioned seat on a chrome post with a brass foot ring.
    c.ellipse(x + 0.5, top + 3, 15, 5, hex("5a1f2e"));
    c.ellipse(x + 0.5, top + 1.5, 15, 4, hex("8a3346"));
    c.hline(x - 11, x + 11, top - 1, hex("c05a70"));
    c.rect(x - 2, top + 8, 5, 62, hex("8a8a96"));
    c.vline(x - 1, top + 8, top + 69, hex("d8d8e6"));
    c.vline(x + 2, top + 8, top + 69, hex("55555f"));
    c.ring(x + 0.5, top + 46, 11, 3, BRASS, 1.6);
    c.ring(x + 0.5, top + 45, 11, 3, BRASS_LIGHT, 0.8);
    c.ellipse(x + 0.5, top + 72, 14, 3, hex("3a3a44"));
    c.hline(x - 12, x + 12, top + 70, hex("8a8a96"));
}

}  // namespace

Canvas neon_counter() {
    Rng rng(101);
    Canvas c(W, H);
    // Back wall: brick behind the bar, plum wallpaper at the sides.
    wallpaper(c, 0, 0, W, 210, WALL, STRIPE);
    bricks(c, 120, 0, 380, 205, hex("5a2e3a"), rng);
    // Shelves of bottles behind the bar.
    for (int row = 0; row < 3; ++row) {
        int sy = 52 + row * 44;
        bottles(c, 128, sy, 364, rng);
        shelf_board(c, 124, sy, 372);
    }
    // A rainy window on the left.
    night_window(c, 22, 34, 76, 120, rng, 0, 2);
    // The plain wall where the neon cup sign hangs (its picture is laid on top).
    c.glow(553, 74, 70, 60, PINK, 0.45, 4);
    // A neon strip along the top of the bar's brick.
    neon(c, QPolygonF({{126, 12}, {494, 12}}), CYAN);
    // The counter top and front.
    c.rect(0, 206, W, 12, WOOD_LIGHT);
    c.hline(0, W - 1, 206, WOOD_SHINE);
    c.hline(0, W - 1, 207, shade(WOOD_SHINE, 0.15));
    c.hline(0, W - 1, 217, WOOD_DARK);
    planks(c, 0, 218, W, 142, true, 20, WOOD, rng);
    for (int px = 8; px < W; px += 40) {
        c.rect(px, 232, 30, 84, WOOD_MID);
        c.frame(px, 232, 30, 84, WOOD_DARK);
        c.hline(px + 1, px + 28, 233, shade(WOOD_MID, 0.2));
    }
    // The brass foot rail.
    c.rect(0, 328, W, 3, BRASS);
    c.hline(0, W - 1, 328, BRASS_LIGHT);
    for (int px = 30; px < W; px += 90) c.rect(px, 331, 2, 12, shade(BRASS, -0.3));
    c.rect(0, 343, W, 17, hex("1a1222"));
    // The espresso machine on the counter: chrome body, brass trim, two group
    // heads with their handles, a steam wand, and cups warming on top.
    int ex = 392, ey = 146;
    c.rect(ex, ey, 84, 60, hex("a8a8b8"));
    c.rect(ex, ey, 84, 4, hex("e6e6f0"));
    c.rect(ex, ey + 4, 6, 56, hex("d0d0de"));
    c.rect(ex + 78, ey + 4, 6, 56, hex("76768a"));
    c.rect(ex, ey + 18, 84, 3, BRASS);
    c.hline(ex, ex + 83, ey + 18, BRASS_LIGHT);
    c.rect(ex + 14, ey + 6, 56, 10, hex("2a2230"));
    c.ellipse(ex + 42, ey + 11, 4, 4, hex("fbf7ee"));
    c.put(ex + 42, ey + 9, hex("d12a3a"));
    c.put(ex + 43, ey + 10, hex("d12a3a"));
    for (int k = 0; k < 2; ++k) {
        int gx = ex + 18 + k * 36;
        c.rect(gx, ey + 22, 14, 6, BRASS);
        c.hline(gx, gx + 13, ey + 22, BRASS_LIGHT);
        c.rect(gx + 2, ey + 28, 10, 4, hex("2a2a30"));
        c.line(gx + 11, ey + 30, gx + 20, ey + 34, hex("1a1216"));
        c.line(gx + 11, ey + 31, gx + 20, ey + 35, hex("3a2a24"));
        c.rect(gx + 2, ey + 44, 10, 8, hex("f4ecd8"));
        c.hline(gx + 3, gx + 10, ey + 44, hex("5a3424"));
    }
    c.rect(ex + 4, ey + 52, 76, 4, hex("2a2a30"));
    for (int k = 0; k < 18; ++k) c.put(ex + 6 + k * 4, ey + 53, hex("8a8a96"));
    c.rect(ex + 4, ey + 56, 76, 4, hex("55555f"));
    c.line(ex + 80, ey + 24, ex + 88, ey + 48, hex("c8c8d6"));
    c.line(ex + 81, ey + 24, ex + 89, ey + 48, hex("76768a"));
    for (int k = 0; k < 4; ++k) {
        QColor cup = k % 2 ? hex("f4ecd8") : hex("ff8fb1");
        c.rect(ex + 8 + k * 18, ey - 7, 12, 7, cup);
        c.hline(ex + 8 + k * 18, ex + 19 + k * 18, ey - 7, shade(cup, 0.3));
    }
    c.glow(ex + 42, ey + 2, 34, 10, hex("ffffff"), 0.3, 3);
    // A cake stand and a jar of cookies at the other end.
    c.rect(170, 196, 40, 3, hex("d8d0e8"));
    c.rect(188, 199, 4, 7, hex("d8d0e8"));
    c.ellipse(190, 190, 16, 6, hex("e8b87a"));
    c.rect(175, 186, 30, 6, hex("fbe7c8"));
    c.hline(175, 204, 185, hex("ff8fb1"));
    c.rect(250, 186, 18, 20, hex("9ab8d8", 255));
    c.rect(250, 183, 18, 3, hex("6a5a4a"));
    for (int k = 0; k < 4; ++k) c.ellipse(254 + (k % 2) * 8, 192 + (k / 2) * 7, 3, 2, hex("c08a4a"));
    // Three pendant lamps over the counter.
    for (int lx : {190, 320, 606}) pendant(c, lx, 96 - (lx == 320 ? 14 : 0), 214, 70, 26, 0.8);
    // Bar stools.
    for (int sx : {70, 235, 405, 575}) bar_stool(c, sx, 262);
    vignette(c, 0.7);
    return c;
}

Canvas neon_shelf() {
    Rng rng(102);
    Canvas c(W, H);
    wallpaper(c, 0, 0, W, H, WALL_DARK, STRIPE);
    // The shelving: uprights and five boards, full of games.
    int left = 14, right = 626;
    c.rect(left, 10, right - left, 300, hex("241a2c"));
    for (int row = 0; row < 5; ++row) {
        int sy = 62 + row * 58;
        // Calmer in the middle, where the game cards stand.
        for (int seg = 0; seg < 3; ++seg) {
            int sx = left + 4 + seg * 204, sw = 196;
            double calm = seg == 1 ? 0.3 : 0.0;
            if (row == 2 && seg != 1) {
                potted_plant(c, sx + 30, sy, 26, rng);
                game_boxes(c, sx + 56, sy, sw - 56, 40, rng, calm);
            } else {
                game_boxes(c, sx, sy, sw, 44, rng, calm);
            }
        }
        shelf_board(c, left, sy, right - left);
    }
    for (int ux : {left, left + 204, left + 408, right - 4}) {
        c.rect(ux, 8, 5, 304, WOOD_MID);
        c.vline(ux, 8, 311, WOOD_LIGHT);
        c.vline(ux + 4, 8, 311, WOOD_DARK);
    }
    c.rect(left - 4, 4, right - left + 8, 6, WOOD_LIGHT);
    c.hline(left - 4, right + 3, 4, WOOD_SHINE);
    // A little neon arrow on the top board, and two small lamps.
    neon(c, QPolygonF({{300, 26}, {340, 26}, {332, 20}, {340, 26}, {332, 32}}), PINK);
    for (int lx : {110, 530}) {
        c.rect(lx - 1, 10, 3, 4, BRASS);
        c.glow(lx, 24, 60, 40, LAMP_WARM, 0.6, 4);
    }
    floor_boards(c, 314, rng);
    c.rect_over(0, 314, W, 6, INK, 0.5);
    vignette(c, 0.8);
    return c;
}

Canvas neon_back_table() {
    Rng rng(103);
    Canvas c(W, H);
    wallpaper(c, 0, 0, W, 250, WALL, STRIPE);
    wainscot(c, 0, 200, W, 100, rng);
    // A tall rainy window over the back table.
    night_window(c, 180, 26, 280, 168, rng, 0, 3);
    // Posters either side.
    framed(c, 44, 50, 70, 90, 1, hex("8a5a3a"));
    framed(c, 530, 60, 64, 80, 2, hex("6a4a8a"));
    // Floor.
    floor_boards(c, 300, rng);
    // The round table with a small lamp, and two chairs.
    chair(c, 222, 262, false);
    chair(c, 400, 262, true);
    c.ellipse(320, 262, 74, 12, WOOD_LIGHT);
    c.ellipse(320, 261, 72, 10, WOOD_MID);
    c.hline(260, 380, 255, WOOD_SHINE);
    c.rect(316, 272, 8, 56, WOOD_DARK);
    c.ellipse(320, 330, 22, 4, WOOD_DARK);
    // A table lamp with a pink shade.
    c.rect(300, 238, 3, 16, BRASS);
    for (int j = 0; j < 10; ++j) c.hline(292 - j / 2, 310 + j / 2, 228 + j, j < 2 ? hex("ff8fcf") : PINK);
    c.glow(301, 240, 70, 40, LAMP, 0.8, 5);
    // Two cups and a card pile.
    c.rect(336, 250, 8, 6, hex("f4ecd8"));
    c.put(344, 252, hex("f4ecd8"));
    c.rect(354, 252, 14, 3, hex("fbf7ee"));
    c.hline(354, 367, 251, hex("d12a3a"));
    // A neon line under the window sill.
    neon(c, QPolygonF({{178, 203}, {462, 203}}), PURPLE);
    vignette(c, 0.8);
    return c;
}

Canvas neon_table() {
    Rng rng(104);
    Canvas c(W, H);
    wallpaper(c, 0, 0, W, 182, WALL, STRIPE);
    wainscot(c, 0, 140, W, 42, rng);
    // The window the lamp room redraws: (460, 30) 110 x 83, a blind over its top 12 %.
    night_window(c, 460, 30, 110, 83, rng, 10, 2);
    // Pictures on the wall; the neon cup sign (laid on top) hangs at (173, 43).
    framed(c, 40, 34, 76, 86, 0, hex("8a5a3a"));
    c.glow(196, 68, 60, 46, PINK, 0.5, 4);
    framed(c, 292, 54, 40, 52, 2, hex("6a4a8a"));
    // A small shelf with jars right of the lamp.
    shelf_board(c, 370, 104, 64);
    bottles(c, 374, 104, 56, rng);
    // A plant hanging at the right edge.
    c.vline(606, 0, 40, hex("0c0810"));
    potted_plant(c, 606, 60, 24, rng);
    // The table top: its back edge at y 180 across the width, full width from y 207.
    c.rect(0, 182, W, H - 182, hex("1a1222"));
    // Boards running across, wider toward the near edge.
    Canvas top(W, H);
    {
        int y = 180, k = 0;
        while (y < H) {
            int board = 7 + k * 2;
            planks(top, 0, y, W, std::min(board, H - y), false, board, hex("5a3424"), rng);
            y += board;
            ++k;
        }
    }
    QPolygonF edge({{13, 180}, {627, 180}, {640, 207}, {640, 360}, {0, 360}, {0, 207}});
    for (int y = 180; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (edge.containsPoint(QPointF(x + 0.5, y + 0.5), Qt::OddEvenFill)) c.put(x, y, top.get(x, y));
    // Its lit back edge.
    c.hline(13, 626, 180, WOOD_SHINE);
    c.hline(12, 627, 181, shade(WOOD_SHINE, -0.2));
    c.line(0, 207, 13, 180, WOOD_SHINE);
    c.line(627, 180, 640, 207, WOOD_SHINE);
    // The lamp over the table and the window's shine on the wood.
    pendant(c, 320, 18, 250, 230, 90, 0.75);
    c.glow(515, 205, 60, 14, hex("7fa0ff"), 0.35, 3);
    c.glow(196, 196, 50, 10, PINK, 0.3, 3);
    // Darker toward the near edge.
    for (int y = 300; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double v = (y - 300) / 60.0 * 0.5;
            if (v > bayer(x, y)) c.put(x, y, shade(c.get(x, y), -0.18));
        }
    vignette(c, 0.6);
    return c;
}

Canvas neon_shop() {
    Rng rng(105);
    Canvas c(W, H);
    wallpaper(c, 0, 0, W, 250, WALL, STRIPE);
    // The board's place: a plain panel in a wooden frame at (152, 39) 310 x 189.
    c.rect(146, 33, 322, 201, WOOD_DARK);
    c.rect(149, 36, 316, 195, WOOD_MID);
    c.rect(152, 39, 310, 189, hex("2a2034"));
    c.hline(146, 467, 33, WOOD_LIGHT);
    c.rect_over(150, 234, 318, 3, INK, 0.6);
    c.glow(307, 20, 160, 60, LAMP_WARM, 0.5, 4);
    for (int lx : {200, 414}) {
        c.rect(lx - 6, 22, 13, 4, BRASS);
        c.rect(lx - 1, 26, 3, 6, BRASS);
    }
    // Shelves of mugs and coffee bags either side.
    for (int side = 0; side < 2; ++side) {
        int sx = side ? 492 : 16, sw = 132;
        for (int row = 0; row < 3; ++row) {
            int sy = 70 + row * 52;
            for (int k = 0; k < 5; ++k) {
                int mx = sx + 6 + k * 25;
                if ((row + k + side) % 3 == 0) {
                    QColor bag = (k % 2) ? hex("8a5a3a") : hex("c9a46a");
                    c.rect(mx, sy - 20, 14, 20, bag);
                    c.rect(mx + 3, sy - 14, 8, 6, hex("f4ecd8"));
                    c.hline(mx, mx + 13, sy - 20, shade(bag, 0.2));
                } else {
                    QColor mug = k % 2 ? hex("3ee8ff") : hex("ff8fb1");
                    mug = mix(mug, hex("f4ecd8"), 0.3);
                    c.rect(mx, sy - 12, 12, 12, mug);
                    c.ring(mx + 13.5, sy - 6, 3, 3, mug, 1.3);
                    c.vline(mx + 1, sy - 11, sy - 2, shade(mug, 0.3));
                }
            }
            shelf_board(c, sx, sy, sw);
        }
    }
    neon(c, QPolygonF({{40, 20}, {120, 20}}), CYAN);
    neon(c, QPolygonF({{520, 20}, {600, 20}}), PINK);
    // The display counter: wood below, a lit glass case on top with cakes.
    c.rect(0, 250, W, 110, WOOD);
    planks(c, 0, 262, W, 98, true, 24, WOOD, rng);
    c.rect(0, 250, W, 12, WOOD_LIGHT);
    c.hline(0, W - 1, 250, WOOD_SHINE);
    c.rect(160, 236, 300, 14, hex("2a3a5a"));
    c.rect_over(160, 206, 300, 30, hex("9ad8ff"), 0.25);
    c.frame(160, 206, 300, 44, hex("c8c8d6"));
    for (int k = 0; k < 7; ++k) {
        int kx = 172 + k * 40;
        QColor cake = k % 3 == 0 ? hex("e8b87a") : (k % 3 == 1 ? hex("c0392b") : hex("f4ecd8"));
        c.rect(kx, 236, 26, 3, hex("d8d0e8"));
        c.rect(kx + 3, 226, 20, 10, cake);
        c.hline(kx + 3, kx + 22, 225, shade(cake, 0.35));
    }
    c.glow(310, 230, 160, 20, hex("ffffff"), 0.35, 3);
    // The till on the right.
    c.rect(500, 222, 50, 28, hex("4a4a58"));
    c.rect(504, 210, 42, 14, hex("2a2a30"));
    c.rect(508, 213, 34, 8, hex("3ee8ff"));
    c.rect(500, 246, 50, 4, BRASS);
    vignette(c, 0.7);
    return c;
}

Canvas neon_wall() {
    Rng rng(106);
    Canvas c(W, H);
    wallpaper(c, 0, 0, W, 262, hex("3d2740"), hex("47304a"));
    wainscot(c, 0, 262, W, 60, rng);
    floor_boards(c, 322, rng);
    c.rect_over(0, 322, W, 4, INK, 0.6);
    // The cork board, seen alone while the wall's own board waits to fade in
    // over it: it lies wholly under that board (190 x 112 art pixels at
    // (545, 38) of the 1920 x 1080 picture, so from (181.67, 12.67) here),
    // one pixel in from its right and bottom edges, and has its 5 pixel rim.
    const QRect board(182, 13, 189, 111);
    const int rim = 5;
    c.rect(board.x(), board.y(), board.width(), board.height(), WOOD_MID);
    c.frame(board.x(), board.y(), board.width(), board.height(), WOOD_DARK);
    c.hline(board.x() + 1, board.right() - 1, board.y() + 1, WOOD_SHINE);
    const QRect cork = board.adjusted(rim, rim, -rim, -rim);
    for (int y = 13; y < 125; ++y)
        for (int x = 182; x < 372; ++x) {
            double n = rng.randf();
            if (cork.contains(x, y)) c.put(x, y, n < 0.2 ? hex("9a6a3a") : (n < 0.5 ? hex("b8844a") : hex("c8945a")));
        }
    c.frame(cork.x() - 1, cork.y() - 1, cork.width() + 2, cork.height() + 2, WOOD_DARK);
    c.rect_over(cork.x(), cork.y(), cork.width(), 2, INK, 0.3);
    // A window with the rain on the left.
    night_window(c, 40, 40, 90, 120, rng, 0, 2);
    // The trophy shelf at (550, 117).
    shelf_board(c, 520, 117, 70);
    // The warm wall light at (480, 97).
    c.rect(476, 100, 9, 4, BRASS);
    for (int j = 0; j < 8; ++j) c.hline(474 - j / 2, 486 + j / 2, 88 + j, j < 2 ? BRASS_LIGHT : hex("f0c060"));
    c.glow(480, 97, 120, 110, LAMP, 0.9, 5);
    c.glow(480, 300, 140, 40, LAMP_WARM, 0.35, 4);
    // Skirting along the floor line.
    c.rect(0, 318, W, 4, WOOD_DARK);
    vignette(c, 0.6);
    return c;
}

}  // namespace cafe_art
