/*
 * Seven poses of one figure are described as plain records and painted pixel by pixel, each on its
 * own small canvas. poses() fills a Pose with limb points, face parts and flags and hands it to
 * draw(), which fixes the layering: what is painted later covers what lies under it. Shape helpers
 * such as stroke and rounded decide pixel by pixel, and part helpers such as card, eye and glove
 * place the pieces. Poses share nothing but constants. Coordinates are art pixels with y growing
 * downward, so a lift is subtracted from y.
 */
#include "poses.h"

#include <QPointF>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

#include "canvas.h"

namespace vad_art {

using cafe_art::Canvas;
using cafe_art::hex;
using cafe_art::shade;

namespace {

const QColor INK = hex("1e1430");
const QColor LIMB = hex("2e2440");
const QColor GLOVE = hex("ffffff");
const QColor GLOVE_SHADE = hex("d2cce2");
const QColor SHOE = hex("3b2d5c");
const QColor SHOE_LIGHT = hex("6f5fa0");
const QColor CREAM = hex("f6eedb");
const QColor CREAM_SHADE = hex("dccfb2");
const QColor RED = hex("e8453c");
const QColor RED_LIGHT = hex("f47a5e");
const QColor RED_DARK = hex("b8303a");
const QColor FACE = hex("2a1a2a");
const QColor TONGUE = hex("e0607a");
const QColor BLUSH = hex("f4a0a8");
const QColor CAPE = hex("b06cff");
const QColor CAPE_DARK = hex("7a40c0");
const QColor PAPER = hex("fbf6e8");
const QColor PAPER_LINE = hex("7aa0e0");
const QColor BINDING = hex("d04848");
const QColor PENCIL = hex("f2c230");
const QColor SPARK = hex("ffd84a");

// The card's box, its oval and where the face sits, in art pixels.
constexpr int CARD_X = 23, CARD_Y = 14, CARD_W = 31, CARD_H = 43;
// The oval shares the card's centre, 23 + 31 / 2 = 38.5 and 14 + 43 / 2 = 35.5, but the numbers
// are written out, so a change to the box has to be carried over here by hand. The two-pixel eyes
// at 33 and 42 lie evenly on either side of 38.5.
constexpr double OVAL_X = 38.5, OVAL_Y = 35.5;
constexpr int EYE_Y = 30, LEFT_EYE = 33, RIGHT_EYE = 42, MOUTH_Y = 40;

enum class Eye { OPEN, LOOK_UP, LOOK_DOWN, HAPPY, CLOSED, HALF };
enum class Brow { NONE, LEVEL, RAISED, LOWERED };
enum class Mouth { SMILE, OPEN, GRIN, FLAT, SIDEWAYS, SMIRK };

// Left and right are the viewer's: left_arm starts at the card's left edge. draw() reads the last
// point of each limb without checking, so all four lists need at least one point, and a limb needs
// two before a line shows.
struct Pose {
    std::vector<QPointF> left_arm, right_arm;  // shoulder, elbow, hand
    std::vector<QPointF> left_leg, right_leg;  // hip, (knee,) foot
    Eye left_eye = Eye::OPEN, right_eye = Eye::OPEN;
    Brow left_brow = Brow::NONE, right_brow = Brow::NONE;
    Mouth mouth = Mouth::SMILE;
    // draw() subtracts this from the card, face, notepad, pencil and arms only. Leg points, sparks
    // and the cape are used as given, so a jumping pose must list its legs already raised.
    int lift = 0;  // art pixels the whole figure is raised (a jump)
    bool blush = false;
    bool open_hand = false;  // the right hand shows its palm
    // Turns the right glove into a fist with a thumb. It is independent of open_hand, whose
    // fingers would be added as well if both were set; no pose sets both.
    bool thumb_up = false;
    bool cape = false;
    bool notepad = false;
    bool thought = false;
    std::vector<QPointF> sparks;
};

// Pixels whose centres lie within width / 2 of the segment.
void stroke(Canvas& c, QPointF a, QPointF b, double width, const QColor& color) {
    double r = width / 2;
    // The box around the segment, grown by the radius and rounded outward, so no pixel that could
    // pass the distance test is missed.
    int x0 = int(std::floor(std::min(a.x(), b.x()) - r)), x1 = int(std::ceil(std::max(a.x(), b.x()) + r));
    int y0 = int(std::floor(std::min(a.y(), b.y()) - r)), y1 = int(std::ceil(std::max(a.y(), b.y()) + r));
    QPointF ab = b - a;
    double len2 = ab.x() * ab.x() + ab.y() * ab.y();
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            QPointF p(x + 0.5, y + 0.5);
            // The nearest point of the segment is found by projecting the pixel's centre on it and
            // clamping to its ends, which gives round caps. When both ends coincide, len2 is 0 and
            // t stays 0, so the result is a dot and there is no division by zero.
            double t = len2 > 0 ? std::clamp(((p - a).x() * ab.x() + (p - a).y() * ab.y()) / len2, 0.0, 1.0) : 0;
            QPointF q = a + ab * t;
            // Width 2 along y = 36 takes rows 35 and 36, whose centres are 0.5 away; row 34 is 1.5
            // away and stays out.
            if (std::hypot(p.x() - q.x(), p.y() - q.y()) <= r) c.put(x, y, color);
        }
}

void polyline(Canvas& c, const std::vector<QPointF>& points, double width, const QColor& color) {
    // Neighbouring segments share a point, and their round caps fill the joint. A list of one
    // point or none draws nothing.
    for (size_t i = 1; i < points.size(); ++i) stroke(c, points[i - 1], points[i], width, color);
}

void rounded(Canvas& c, int x, int y, int w, int h, double radius, const QColor& color) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // How far the pixel's centre reaches into a corner zone, 0 along the straight middle.
            // With radius 3.5 the corner pixel has dx = dy = 3, and 18 is more than 12.25, so it
            // is left out; the third pixel of the top row has 1.5 and 3, and 11.25 is drawn.
            double dx = std::max({0.0, radius - (i + 0.5), (i + 0.5) - (w - radius)});
            double dy = std::max({0.0, radius - (j + 0.5), (j + 0.5) - (h - radius)});
            if (dx * dx + dy * dy <= radius * radius) c.put(x + i, y + j, color);
        }
}

void tilted_oval(Canvas& c, double cx, double cy, double rx, double ry, double degrees, const QColor& color) {
    double a = degrees * M_PI / 180, ca = std::cos(a), sa = std::sin(a);
    // The longer radius bounds the oval at whatever angle it is turned, so the scan needs no exact
    // box.
    double reach = std::max(rx, ry) + 1;
    for (int y = int(cy - reach); y <= int(cy + reach); ++y)
        for (int x = int(cx - reach); x <= int(cx + reach); ++x) {
            double px = x + 0.5 - cx, py = y + 0.5 - cy;
            // The pixel's offset is turned into the oval's own axes, where the plain ellipse test
            // holds. As y grows downward, a positive angle turns the shape clockwise on screen: at
            // 28 degrees the tall oval leans to the upper right.
            double u = px * ca + py * sa, v = -px * sa + py * ca;
            if ((u * u) / (rx * rx) + (v * v) / (ry * ry) <= 1) c.put(x, y, color);
        }
}

// A "1" of 3 x 5 art pixels, upside down for the lower corner.
void one(Canvas& c, int x, int y, bool turned, const QColor& color) {
    static const char* rows[] = {".#.", "##.", ".#.", ".#.", "###"};
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 3; ++i)
            if (rows[j][i] == '#') c.put(turned ? x + 2 - i : x + i, turned ? y + 4 - j : y + j, color);
}

void card(Canvas& c, int lift) {
    int y = CARD_Y - lift;
    rounded(c, CARD_X, y, CARD_W, CARD_H, 3.5, CREAM);
    // Starts at row 2 because the rounded corner leaves rows 0 and 1 of the outermost column
    // empty.
    for (int j = 2; j < CARD_H - 1; ++j) c.put(CARD_X + CARD_W - 1, y + j, CREAM_SHADE);
    c.hline(CARD_X + 2, CARD_X + CARD_W - 2, y + CARD_H - 1, CREAM_SHADE);
    rounded(c, CARD_X + 2, y + 2, CARD_W - 4, CARD_H - 4, 2.5, RED);
    for (int j = 4; j < CARD_H - 4; ++j) {
        c.put(CARD_X + 2, y + j, RED_LIGHT);
        c.put(CARD_X + CARD_W - 3, y + j, RED_DARK);
        c.put(CARD_X + CARD_W - 4, y + j, RED_DARK);
    }
    c.hline(CARD_X + 4, CARD_X + CARD_W - 5, y + CARD_H - 3, RED_DARK);
    // The oval that every card of his old game wears, his face inside it.
    tilted_oval(c, OVAL_X, OVAL_Y - lift, 10.5, 15.5, 28, CREAM);
    // The shade oval is shifted right and down, then the same size is painted again in place, so
    // only a thin crescent at the lower right stays shaded.
    tilted_oval(c, OVAL_X + 0.8, OVAL_Y - lift + 0.6, 9.8, 14.8, 28, CREAM_SHADE);
    tilted_oval(c, OVAL_X, OVAL_Y - lift, 9.8, 14.8, 28, CREAM);
    one(c, CARD_X + 3, y + 3, false, CREAM);
    // The box offsets put this digit 3 pixels from the right and bottom edges, matching the other
    // one's 3 from the left and top.
    one(c, CARD_X + CARD_W - 6, y + CARD_H - 8, true, CREAM);
}

// x and y name the top left pixel of the open eye, 2 wide and 3 high; the other kinds are placed
// relative to it and may reach one pixel beyond.
void eye(Canvas& c, int x, int y, Eye kind) {
    switch (kind) {
        case Eye::OPEN:
            c.rect(x, y, 2, 3, FACE);
            c.put(x, y, GLOVE);
            break;
        case Eye::LOOK_UP:
            c.rect(x + 1, y - 1, 2, 3, FACE);
            c.put(x + 2, y - 1, GLOVE);
            break;
        case Eye::LOOK_DOWN:
            c.hline(x - 1, x + 2, y, FACE);
            c.rect(x, y + 1, 2, 2, FACE);
            break;
        // The ends sit lower than the middle, an arch; CLOSED is the same line the other way up.
        case Eye::HAPPY:
            c.put(x - 1, y + 2, FACE);
            c.hline(x, x + 1, y + 1, FACE);
            c.put(x + 2, y + 2, FACE);
            break;
        case Eye::CLOSED:
            c.put(x - 1, y + 1, FACE);
            c.hline(x, x + 1, y + 2, FACE);
            c.put(x + 2, y + 1, FACE);
            break;
        case Eye::HALF:
            c.hline(x - 1, x + 2, y + 1, FACE);
            c.rect(x, y + 2, 2, 1, FACE);
            break;
    }
}

// toward: +1 when the brow's inner end is to the right.
void brow(Canvas& c, int x, int y, Brow kind, int toward) {
    // The eyes call for opposite directions, so the inner end is x + 2 for the left eye and x - 1
    // for the right. LOWERED drops the inner end, which reads as a frown, and RAISED drops the
    // outer one.
    int inner = toward > 0 ? x + 2 : x - 1, outer = toward > 0 ? x - 1 : x + 2;
    switch (kind) {
        case Brow::NONE:
            break;
        case Brow::LEVEL:
            c.hline(x - 1, x + 2, y - 2, FACE);
            break;
        case Brow::RAISED:
            c.hline(x - 1, x + 2, y - 4, FACE);
            c.put(outer, y - 3, FACE);
            break;
        case Brow::LOWERED:
            c.hline(x - 1, x + 2, y - 2, FACE);
            c.put(inner, y - 1, FACE);
            break;
    }
}

// Only the row is passed in; the columns are fixed around column 38, so the mouth does not follow
// a change to the card's or the eyes' x.
void mouth(Canvas& c, int y, Mouth kind) {
    switch (kind) {
        case Mouth::SMILE:
            c.put(35, y, FACE);
            c.hline(36, 40, y + 1, FACE);
            c.put(41, y, FACE);
            break;
        case Mouth::OPEN:
            c.hline(37, 39, y, FACE);
            c.rect(36, y + 1, 5, 2, FACE);
            c.hline(37, 39, y + 3, FACE);
            // Has to follow the rect, which fills this row as well.
            c.hline(37, 39, y + 2, TONGUE);
            break;
        case Mouth::GRIN:
            c.hline(34, 42, y, FACE);
            c.hline(35, 41, y + 1, FACE);
            c.hline(36, 40, y + 2, FACE);
            c.hline(37, 39, y + 2, TONGUE);
            c.hline(36, 40, y + 1, hex("5a1a2a"));
            c.hline(37, 39, y + 3, FACE);
            break;
        case Mouth::FLAT:
            c.hline(36, 40, y + 1, FACE);
            break;
        case Mouth::SIDEWAYS:
            c.hline(35, 37, y + 1, FACE);
            c.hline(38, 40, y, FACE);
            break;
        case Mouth::SMIRK:
            c.hline(35, 39, y + 1, FACE);
            c.put(40, y, FACE);
            c.put(41, y - 1, FACE);
            break;
    }
}

// The two shade pixels move with the radius. For a hand at (18, 52) and r = 2.3 they fall on (19,
// 53) and (18, 53), at the glove's lower right.
void glove(Canvas& c, QPointF at, double r = 2.3) {
    c.ellipse(at.x(), at.y(), r, r, GLOVE);
    c.put(int(at.x() + r - 1), int(at.y() + r - 1), GLOVE_SHADE);
    c.put(int(at.x()), int(at.y() + r - 0.5), GLOVE_SHADE);
}

void shoe(Canvas& c, QPointF at, int side) {
    // side is -1 or +1 and pushes the shoe 1.2 pixels outward from the foot.
    c.ellipse(at.x() + side * 1.2, at.y(), 3.4, 1.9, SHOE);
    c.hline(int(at.x() + side * 1.2) - 1, int(at.x() + side * 1.2) + 1, int(at.y()) - 1, SHOE_LIGHT);
}

void spark(Canvas& c, QPointF at) {
    int x = int(at.x()), y = int(at.y());
    c.put(x, y, GLOVE);
    for (int k = 1; k <= 2; ++k) {
        c.put(x + k, y, SPARK);
        c.put(x - k, y, SPARK);
        c.put(x, y + k, SPARK);
        c.put(x, y - k, SPARK);
    }
}

// Fixed in place, with no lift: a pose that has both a cape and a lift would rise without it.
void cape(Canvas& c) {
    QPolygonF back({{25, 22}, {52, 22}, {58, 40}, {64, 61}, {52, 64}, {40, 62}, {26, 64}, {14, 60}, {20, 40}});
    c.polygon(back, CAPE_DARK);
    QPolygonF lit({{26, 23}, {34, 23}, {28, 42}, {22, 60}, {15, 59}, {21, 40}});
    c.polygon(lit, CAPE);
}

void notepad(Canvas& c, int lift) {
    int x = 26, y = 43 - lift;
    c.rect(x, y, 10, 11, PAPER);
    c.hline(x, x + 9, y, BINDING);
    // Lines fall on rows y + 3, 5, 7 and 9, and stop at x + 8 to leave the last column for the
    // page's shaded edge.
    for (int j = y + 3; j < y + 11; j += 2) c.hline(x + 1, x + 8, j, PAPER_LINE);
    c.vline(x + 9, y + 1, y + 10, hex("d8d0bc"));
}

void pencil(Canvas& c, QPointF tip, QPointF end) {
    stroke(c, tip, end, 1.6, PENCIL);
    c.put(int(tip.x()), int(tip.y()), FACE);
    c.put(int(end.x()), int(end.y()), TONGUE);
}

QPointF up(QPointF p, int lift) { return {p.x(), p.y() - lift}; }

std::vector<QPointF> lifted(const std::vector<QPointF>& points, int lift) {
    std::vector<QPointF> out;
    for (const auto& p : points) out.push_back(up(p, lift));
    return out;
}

QImage draw(const Pose& p) {
    Canvas c(ART, ART);
    int lift = p.lift;
    // First of all, so that the limbs and the card cover it.
    if (p.cape) cape(c);
    // Legs, then shoes pointing outward.
    polyline(c, p.left_leg, 2, LIMB);
    polyline(c, p.right_leg, 2, LIMB);
    shoe(c, p.left_leg.back() + QPointF(0, 1), -1);
    shoe(c, p.right_leg.back() + QPointF(0, 1), 1);
    // After the legs, because the hips lie on the card's bottom rows: the card hides the leg tops,
    // and they seem to come out from under it.
    card(c, lift);
    // The face.
    eye(c, LEFT_EYE, EYE_Y - lift, p.left_eye);
    eye(c, RIGHT_EYE, EYE_Y - lift, p.right_eye);
    brow(c, LEFT_EYE, EYE_Y - lift, p.left_brow, 1);
    brow(c, RIGHT_EYE, EYE_Y - lift, p.right_brow, -1);
    mouth(c, MOUTH_Y - lift, p.mouth);
    if (p.blush) {
        c.hline(LEFT_EYE - 2, LEFT_EYE - 1, EYE_Y + 5 - lift, BLUSH);
        c.hline(RIGHT_EYE + 2, RIGHT_EYE + 3, EYE_Y + 5 - lift, BLUSH);
    }
    if (p.notepad) notepad(c, lift);
    // Arms in front of the card, gloves at their ends.
    auto la = lifted(p.left_arm, lift), ra = lifted(p.right_arm, lift);
    polyline(c, la, 2, LIMB);
    polyline(c, ra, 2, LIMB);
    glove(c, la.back());
    if (p.thumb_up)
        c.ellipse(ra.back().x(), ra.back().y(), 2.7, 2.1, GLOVE);
    else
        glove(c, ra.back(), p.open_hand ? 2.8 : 2.3);
    if (p.open_hand) {
        // Fingers spread above the palm.
        QPointF h = ra.back();
        // Columns two apart leave a one-pixel gap between fingers. For a hand at (61, 23) they
        // stand in columns 59, 61 and 63, rows 19 to 21.
        for (int k = -1; k <= 1; ++k) c.vline(int(h.x()) + k * 2, int(h.y()) - 4, int(h.y()) - 2, GLOVE);
    }
    if (p.thumb_up) {
        // A thumb standing on the fist, one pixel apart so the outline parts them.
        QPointF h = ra.back();
        // With the hand at y = 33 the thumb fills rows 26 to 29. The fist is 2.1 high from its
        // centre and begins at row 31, so row 30 stays free; a taller fist would close that gap.
        c.rect(int(h.x()) - 1, int(h.y()) - 7, 2, 4, GLOVE);
    }
    // After the gloves, so the pencil lies over the hand that holds it.
    if (p.notepad) pencil(c, up({36, 49}, lift), up({41, 44}, lift));
    c.outline(INK);
    // Things that float beside him, and the shadow under his feet, go
    // on after the outline.
    if (p.thought) {
        c.ellipse(59.5, 13.5, 1.5, 1.5, CREAM);
        c.ellipse(64, 8.5, 2, 2, CREAM);
        c.ellipse(69.5, 3.5, 2.5, 2.5, CREAM);
    }
    for (const auto& s : p.sparks) spark(c, s);
    // Taken from the lower foot, so the shadow moves with the leg points and not with lift.
    int ground = int(std::max(p.left_leg.back().y(), p.right_leg.back().y())) + 3;
    for (int y = ground - 1; y <= ground + 1; ++y)
        for (int x = 20; x <= 57; ++x) {
            double dx = (x + 0.5 - 38.5) / 17.0, dy = (y + 0.5 - ground) / 1.6;
            // Only empty pixels are darkened, which keeps the shadow behind the shoes and their
            // outline although it is painted last.
            if (dx * dx + dy * dy <= 1 && c.get(x, y).alpha() == 0) c.put(x, y, hex("000000", 80));
        }
    return c.enlarged(PX, SIZE, SIZE);
}

const std::vector<QPointF> STAND_LEFT{{31, 56}, {30, 69}};
const std::vector<QPointF> STAND_RIGHT{{45, 56}, {46, 69}};
const std::vector<QPointF> HANG_LEFT{{23, 36}, {18, 44}, {18, 52}};

}  // namespace

std::vector<std::pair<std::string, QImage>> poses() {
    std::vector<std::pair<std::string, QImage>> out;

    Pose heroic;
    heroic.cape = true;
    heroic.left_arm = {{23, 36}, {15, 43}, {22, 50}};
    // Mirrored limb points add up to 76 in x: 23 + 53, 15 + 61, 22 + 54.
    heroic.right_arm = {{53, 36}, {61, 43}, {54, 50}};
    heroic.left_leg = {{31, 56}, {27, 69}};
    heroic.right_leg = {{45, 56}, {49, 69}};
    heroic.left_brow = heroic.right_brow = Brow::LOWERED;
    heroic.mouth = Mouth::GRIN;
    heroic.sparks = {{66, 18}};
    out.emplace_back("heroic", draw(heroic));

    Pose talking;
    talking.left_arm = HANG_LEFT;
    talking.right_arm = {{53, 36}, {60, 31}, {61, 23}};
    talking.open_hand = true;
    talking.left_leg = STAND_LEFT;
    talking.right_leg = STAND_RIGHT;
    talking.left_brow = talking.right_brow = Brow::LEVEL;
    talking.mouth = Mouth::OPEN;
    out.emplace_back("talking", draw(talking));

    Pose thinking;
    thinking.left_arm = {{23, 37}, {22, 47}, {37, 48}};
    thinking.right_arm = {{53, 36}, {57, 46}, {46, 44}};
    thinking.left_leg = STAND_LEFT;
    thinking.right_leg = STAND_RIGHT;
    thinking.left_eye = thinking.right_eye = Eye::LOOK_UP;
    thinking.left_brow = Brow::LEVEL;
    thinking.right_brow = Brow::RAISED;
    thinking.mouth = Mouth::FLAT;
    thinking.thought = true;
    out.emplace_back("thinking", draw(thinking));

    Pose excited;
    excited.lift = 3;
    excited.left_arm = {{23, 36}, {16, 27}, {13, 17}};
    excited.right_arm = {{53, 36}, {60, 27}, {63, 17}};
    // Hips at 53 and not the usual 56: the lift of 3 is already worked into the leg points, while
    // the arms above are given unlifted.
    excited.left_leg = {{31, 53}, {27, 60}, {24, 66}};
    excited.right_leg = {{45, 53}, {49, 60}, {52, 66}};
    excited.left_eye = excited.right_eye = Eye::HAPPY;
    excited.mouth = Mouth::GRIN;
    excited.blush = true;
    excited.sparks = {{7, 8}, {69, 7}, {8, 42}, {69, 46}};
    out.emplace_back("excited", draw(excited));

    Pose skeptical;
    // One hand on his hip, the other turned up: "really?"
    skeptical.left_arm = {{23, 36}, {15, 43}, {22, 50}};
    skeptical.right_arm = {{53, 37}, {60, 41}, {64, 36}};
    skeptical.open_hand = true;
    skeptical.left_leg = STAND_LEFT;
    skeptical.right_leg = STAND_RIGHT;
    // The right eye is left at its default, OPEN, so only one eye narrows.
    skeptical.left_eye = Eye::HALF;
    skeptical.left_brow = Brow::LOWERED;
    skeptical.right_brow = Brow::RAISED;
    skeptical.mouth = Mouth::SIDEWAYS;
    out.emplace_back("skeptical", draw(skeptical));

    Pose notes;
    notes.notepad = true;
    notes.left_arm = {{23, 37}, {19, 45}, {26, 49}};
    // The hand ends at (41, 45), next to the pencil's upper end at (41, 44); the two are set
    // separately and must be moved together.
    notes.right_arm = {{53, 37}, {57, 45}, {41, 45}};
    notes.left_leg = STAND_LEFT;
    notes.right_leg = STAND_RIGHT;
    notes.left_eye = notes.right_eye = Eye::LOOK_DOWN;
    notes.mouth = Mouth::FLAT;
    out.emplace_back("notes", draw(notes));

    Pose wink;
    wink.left_arm = HANG_LEFT;
    wink.right_arm = {{53, 37}, {61, 41}, {61, 33}};
    wink.thumb_up = true;
    wink.left_leg = STAND_LEFT;
    wink.right_leg = STAND_RIGHT;
    wink.left_eye = Eye::CLOSED;
    wink.right_brow = Brow::LEVEL;
    wink.mouth = Mouth::SMIRK;
    wink.blush = true;
    wink.sparks = {{16, 22}};
    out.emplace_back("wink", draw(wink));

    return out;
}

}  // namespace vad_art
