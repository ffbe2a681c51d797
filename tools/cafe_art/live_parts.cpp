// The parts the live desk items and the cat draw over or with: the lamp's
// lit picture, the goldfish's glass, the notebook's hidden drawing, the pack's
// card back and paper, and the cat's poses, heads and ear.
#include <algorithm>
#include <cmath>

#include "pieces.h"
#include "rooms.h"

namespace cafe_art {

using namespace night;

namespace {

constexpr int PX = 5;

QImage lamp_lit() {
    // The lamp's shade lit from inside, on the same art grid as the lamp.
    Canvas c(35, 54);
    QColor lit = hex("ffe49a"), lit_light = hex("fff6d0"), lit_dark = hex("e8a850");
    for (int y = 5; y <= 22; ++y) {
        double t = (y - 5) / 17.0;
        int half = int(4 + 12.5 * std::sqrt(t));
        for (int x = 17 - half; x <= 17 + half; ++x) {
            double u = double(x - (17 - half)) / std::max(1, 2 * half);
            c.put(x, y, u < 0.25 ? lit_light : (u > 0.8 ? lit_dark : lit));
        }
    }
    c.hline(1, 33, 22, BRASS_LIGHT);
    c.ellipse(17.5, 24.5, 5, 2, hex("fffbe8"));
    c.glow(17.5, 26, 12, 5, hex("ffd68a"), 0.5, 4);
    return c.enlarged(PX, 175, 269);
}

QImage goldfish_glass() {
    // Only the glass in front of the water: its rim, a faint tint and the shine.
    Canvas c(40, 40);
    double cx = 20, cy = 22, r = 17;
    for (int y = 12; y < c.h(); ++y)
        for (int x = 0; x < c.w(); ++x) {
            double dx = (x + 0.5 - cx) / r, dy = (y + 0.5 - cy) / (r * 0.95);
            if (dx * dx + dy * dy <= 1 && dx * dx + dy * dy > 0.8) c.put(x, y, hex("9ac8ec", 70));
        }
    c.ring(cx, cy, r - 0.3, r * 0.95 - 0.3, hex("b8d8f0", 210), 0.7);
    c.hline(12, 28, 12, hex("d8f0ff", 150));
    c.vline(8, 14, 20, QColor(255, 255, 255, 200));
    c.vline(9, 10, 13, QColor(255, 255, 255, 200));
    c.put(31, 28, QColor(255, 255, 255, 160));
    c.put(31, 29, QColor(255, 255, 255, 120));
    return c.enlarged(PX, 200, 199);
}

QImage notebook_ring() {
    // A drawing across the open spread, in the notebook picture's own pixels:
    // a ring with its gem on the left page, hearts and sparks on the right.
    Canvas c(238 / 2 + 1, 209 / 2 + 1);
    QColor paper = hex("fbf3dc"), gold = hex("d8a22e"), gold_light = hex("f6d878"), gem = hex("e0406a"),
           gem_light = hex("ff9ab8"), pencil = hex("4a3a5a");
    QPolygonF left({{50, 13}, {8.5, 20}, {28, 94.5}, {69.5, 87}});
    QPolygonF right({{50, 13}, {91, 2.5}, {113, 76}, {69.5, 87}});
    c.polygon(left, paper);
    c.polygon(right, paper);
    // The ring.
    c.ring(38, 60, 16, 13, gold, 2.2);
    c.ring(38, 60, 15, 12, gold_light, 0.7);
    c.polygon(QPolygonF({{31, 44}, {38, 37}, {45, 44}, {38, 52}}), gem);
    c.polygon(QPolygonF({{33, 44}, {38, 39}, {41, 43}, {37, 46}}), gem_light);
    for (int k = 0; k < 4; ++k) c.put(28 + k * 7, 34 - (k % 2) * 3, gold_light);
    // Hearts and sparks.
    auto heart = [&](double x, double y, double s, const QColor& col) {
        c.ellipse(x - s * 0.5, y, s * 0.6, s * 0.55, col);
        c.ellipse(x + s * 0.5, y, s * 0.6, s * 0.55, col);
        c.polygon(QPolygonF({{x - s * 1.05, y + 0.2}, {x + s * 1.05, y + 0.2}, {x, y + s * 1.3}}), col);
    };
    heart(86, 34, 7, gem);
    heart(98, 58, 4, hex("f07a9a"));
    heart(78, 66, 3, hex("f07a9a"));
    for (auto [x, y] : {std::pair{74, 18}, {104, 30}, {90, 76}, {62, 40}}) {
        c.hline(x - 2, x + 2, y, gold);
        c.vline(x, y - 2, y + 2, gold);
    }
    c.line(58, 70, 70, 82, pencil);
    c.line(14, 86, 24, 84, pencil);
    return c.enlarged(2, 238, 209);
}

QImage pack_back() {
    // A card back, mapped whole onto the moving card: 44 x 62 art at 2.
    Canvas c(44, 62);
    QColor blue = hex("2346a8"), blue_dark = hex("16307a"), yellow = hex("ffd23f"), white = hex("fbf7ee");
    c.rect(0, 0, 44, 62, white);
    c.rect(2, 2, 40, 58, blue);
    c.frame(4, 4, 36, 54, yellow);
    for (int y = 6; y < 56; ++y)
        for (int x = 6; x < 38; ++x)
            if ((x + y) % 6 == 0 || (x - y + 60) % 6 == 0) c.put(x, y, blue_dark);
    c.ellipse(22, 31, 6, 8, yellow);
    c.ellipse(22, 31, 4, 6, blue);
    c.frame(0, 0, 44, 62, hex("1a1a30"));
    return c.enlarged(2);
}

QImage pack_card() {
    // The card's paper lying turned up, its corners at (1, 32), (60, 1),
    // (150, 68) and (86, 103); the desk lights it up when it shows.
    Canvas c(152, 105);
    QPolygonF card({{1, 32}, {60, 1}, {150, 68}, {86, 103}});
    c.polygon(card, hex("b8b0a4"));
    QPolygonF inner({{4, 32}, {60, 4}, {146, 68}, {86, 100}});
    c.polygon(inner, hex("cfc8bc"));
    return c.image();
}

// ---- The cat: a dark cat on a 2-screen-pixel grid; each pose is 96 x 100
// art pixels, enlarged 4 times and shown at half that, 192 x 200.5. ----

const QColor FUR = hex("251e1b"), FUR_DARK = hex("13100e"), FUR_LIT = hex("5a3a24"), CAT_LINE = hex("050303"),
             EYE = hex("c8d850"), NOSE = hex("8a4a52"), TONGUE = hex("e0708a");

Canvas cat_canvas() { return Canvas(96, 100); }

void loaf(Canvas& c) {
    c.ellipse(60, 56, 27, 15, FUR);
    c.ellipse(64, 52, 20, 8, shade(FUR, 0.06));
    c.ellipse(58, 66, 24, 5, FUR_DARK);
    c.ellipse(40, 60, 10, 10, FUR);  // the chest under the head
    c.rect(32, 67, 8, 4, FUR);        // front paws
    c.rect(42, 67, 8, 4, FUR);
    c.hline(33, 38, 67, FUR_LIT);
    c.hline(43, 48, 67, FUR_LIT);
    for (int k = 0; k < 4; ++k) c.put(52 + k * 7, 46 + (k % 2), FUR_LIT);
}

void head_on(Canvas& c, double x, double y, bool eyes, bool ears = true) {
    c.ellipse(x, y, 11, 9, FUR);
    if (ears) {
        c.polygon(QPolygonF({{x - 10, y - 3}, {x - 8, y - 13}, {x - 2, y - 7}}), FUR);
        c.polygon(QPolygonF({{x + 2, y - 7}, {x + 8, y - 13}, {x + 10, y - 3}}), FUR);
    }
    c.ellipse(x, y + 4, 5, 3, shade(FUR, 0.08));
    c.put(int(x), int(y + 3), NOSE);
    if (eyes) {
        c.rect(int(x - 6), int(y - 1), 3, 2, EYE);
        c.rect(int(x + 3), int(y - 1), 3, 2, EYE);
    } else {
        c.hline(int(x - 7), int(x - 3), int(y), FUR_LIT);
        c.hline(int(x + 3), int(x + 7), int(y), FUR_LIT);
    }
}

QImage finish_cat(Canvas& c) {
    c.outline(CAT_LINE);
    return c.enlarged(4, 384, 401);
}

Canvas cat_pose_art(const std::string& pose) {
    Canvas c = cat_canvas();
    if (pose == "body") {
        loaf(c);
    } else if (pose == "awake") {
        loaf(c);
        head_on(c, 44, 43, true);
    } else if (pose == "asleep") {
        c.ellipse(58, 60, 26, 12, FUR);
        c.ellipse(62, 56, 18, 6, shade(FUR, 0.06));
        c.ellipse(38, 62, 10, 8, FUR);
        c.hline(31, 35, 62, FUR_LIT);
        c.hline(39, 43, 62, FUR_LIT);
        c.polygon(QPolygonF({{30, 57}, {31, 49}, {36, 55}}), FUR);
        c.polygon(QPolygonF({{40, 55}, {45, 49}, {46, 57}}), FUR);
        c.ellipse(58, 69, 24, 3, FUR_DARK);
    } else if (pose == "stretch") {
        c.ellipse(58, 58, 24, 9, FUR);
        c.rect(30, 64, 14, 4, FUR);  // front legs reaching forward
        c.rect(20, 67, 14, 4, FUR);
        c.rect(74, 58, 6, 13, FUR);  // hind legs up
        c.ellipse(80, 50, 9, 7, FUR);
        head_on(c, 32, 56, false);
    } else if (pose == "sit" || pose == "lick_a" || pose == "lick_b") {
        c.ellipse(62, 56, 16, 15, FUR);
        c.ellipse(54, 48, 10, 14, FUR);
        c.rect(46, 62, 6, 9, FUR);
        c.rect(54, 62, 6, 9, FUR);
        c.ellipse(66, 68, 14, 3, FUR_DARK);
        if (pose == "sit") {
            head_on(c, 50, 30, true);
        } else {
            head_on(c, 46, 44, false);
            c.rect(38, 50, 5, 8, FUR);  // the raised paw
            if (pose == "lick_b") c.rect(40, 49, 3, 2, TONGUE);
        }
    } else if (pose == "leap") {
        c.ellipse(54, 52, 26, 8, FUR);
        c.polygon(QPolygonF({{30, 54}, {12, 60}, {14, 63}, {32, 58}}), FUR);
        c.polygon(QPolygonF({{76, 54}, {92, 64}, {90, 67}, {74, 58}}), FUR);
        head_on(c, 28, 44, true);
    } else {  // the walk: walk_a, walk_mid, walk_b
        c.ellipse(56, 52, 24, 9, FUR);
        int swing = pose == "walk_a" ? 4 : pose == "walk_b" ? -4 : 0;
        c.rect(36 + swing, 58, 5, 13, FUR);
        c.rect(44 - swing, 58, 5, 13, FUR);
        c.rect(66 - swing, 58, 5, 13, FUR);
        c.rect(74 + swing, 58, 5, 13, FUR);
        head_on(c, 30, 42, true);
    }
    return c;
}

QImage cat_pose(const std::string& pose) {
    Canvas c = cat_pose_art(pose);
    return finish_cat(c);
}

QImage cat_head(const std::string& head) {
    // 28 x 25 art at 4; the flicking ear of "shut" and "side" is its own picture.
    Canvas c(28, 25);
    bool one_ear = head == "shut" || head == "side";
    double x = 13, y = 15;
    c.ellipse(x, y, 11, 9, FUR);
    c.polygon(QPolygonF({{x - 10, y - 3}, {x - 8, y - 14}, {x - 2, y - 7}}), FUR);
    c.put(int(x - 7), int(y - 9), FUR_LIT);
    if (!one_ear) c.polygon(QPolygonF({{x + 2, y - 7}, {x + 8, y - 14}, {x + 10, y - 3}}), FUR);
    if (head == "away") {
        c.ellipse(x, y + 1, 8, 6, shade(FUR, 0.05));
        c.hline(int(x - 4), int(x + 4), int(y + 6), FUR_DARK);
    } else {
        double face = head == "front" ? 0 : head == "three" ? -1.5 : -3;
        c.ellipse(x + face, y + 4, 5, 3, shade(FUR, 0.08));
        c.put(int(x + face), int(y + 3), NOSE);
        int lx = int(x + face - 6), rx = int(x + face + 3), ey = int(y - 1);
        if (head == "shut") {
            c.hline(lx, lx + 3, ey + 1, FUR_LIT);
            c.hline(rx, rx + 3, ey + 1, FUR_LIT);
        } else if (head == "disdain") {
            c.hline(lx, lx + 3, ey, EYE);
            c.hline(rx, rx + 3, ey, EYE);
            c.hline(lx, lx + 3, ey - 1, FUR_DARK);
            c.hline(rx, rx + 3, ey - 1, FUR_DARK);
        } else {
            c.rect(lx, ey, 3, 3, EYE);
            c.rect(rx, ey, 3, 3, EYE);
            int look = head == "side" ? 0 : 1;
            c.put(lx + look, ey + 1, CAT_LINE);
            c.put(rx + look, ey + 1, CAT_LINE);
        }
    }
    c.outline(CAT_LINE);
    return c.enlarged(4);
}

QImage cat_ear() {
    Canvas c(8, 9);
    c.polygon(QPolygonF({{0.5, 9}, {5, 0.5}, {7.5, 9}}), FUR);
    c.put(4, 4, FUR_LIT);
    c.put(4, 5, NOSE);
    c.outline(CAT_LINE);
    return c.enlarged(4);
}

}  // namespace

QImage cat_for_sale() {
    // The wall's cat asleep, cut to its outline: the shop sells the very cat
    // the wall then shows, in its colours and at its art-pixel size.
    Canvas pose = cat_pose_art("asleep");
    pose.outline(CAT_LINE);
    int left = pose.w(), top = pose.h(), right = -1, bottom = -1;
    for (int y = 0; y < pose.h(); ++y)
        for (int x = 0; x < pose.w(); ++x)
            if (pose.get(x, y).alpha() > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    Canvas cut(right - left + 1, bottom - top + 1);
    cut.paste(pose, -left, -top);
    return cut.enlarged(4);
}

std::map<std::string, QImage> live_parts() {
    std::map<std::string, QImage> out;
    out["little-lamp_lit"] = lamp_lit();
    out["goldfish_glass"] = goldfish_glass();
    out["notebook_ring"] = notebook_ring();
    out["pack_back"] = pack_back();
    out["pack_card"] = pack_card();
    for (const char* pose : {"body", "awake", "asleep", "stretch", "sit", "leap", "walk_a", "walk_b", "walk_mid",
                             "lick_a", "lick_b"})
        out[std::string("cat_") + pose] = cat_pose(pose);
    for (const char* head : {"shut", "side", "disdain", "three", "front", "away"})
        out[std::string("cat_head_") + head] = cat_head(head);
    out["cat_head_ear"] = cat_ear();
    return out;
}

}  // namespace cafe_art
