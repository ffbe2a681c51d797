// The classic card room by day: one 4800 x 1080 painting that every area of
// the classic look cuts its view from. A bar counter on the left, shelves of
// games and a window in the middle, the big card table on the right (its far
// edge at y 420 from x 960 on), and past the table, from x 2880, a plain
// stretch of wall for the pets and the trophy board. Drawn smooth, in flat
// warm shades.
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

#include "canvas.h"
#include "rooms.h"

namespace cafe_art {

using velloran::Rng;

namespace {

constexpr int W = 2880, H = 1080;  // the room up to the card table's end
constexpr int CORNICE = 78;      // bottom of the ceiling moulding
constexpr int RAIL = 470;        // top of the wood panelling
constexpr int SKIRT = 640;       // where the wall meets the floor, left of the table
constexpr int TABLE_TOP = 420;   // the table's far edge

const QColor CEILING = hex("efe4cc");
const QColor WALL = hex("d9c79c");
const QColor WALL_STRIPE = hex("cfbb8d");
const QColor PANEL = hex("6e4429");
const QColor PANEL_DARK = hex("4f2e1a");
const QColor PANEL_LIGHT = hex("8a5834");
const QColor BRASS = hex("c9a04a");
const QColor BRASS_LIGHT = hex("f3d98a");
const QColor OAK = hex("8a5530");
const QColor OAK_LIGHT = hex("b07544");
const QColor OAK_DARK = hex("5a341c");

void moulding(QPainter& p, int y, int h) {
    QLinearGradient g(0, y, 0, y + h);
    g.setColorAt(0, PANEL_LIGHT);
    g.setColorAt(0.5, PANEL);
    g.setColorAt(1, PANEL_DARK);
    p.fillRect(QRect(0, y, W, h), g);
    p.fillRect(QRect(0, y + h / 3, W, 2), PANEL_LIGHT.lighter(115));
}

void window(QPainter& p, QRect r, Rng& rng) {
    // Frame, sky, trees and the panes' bars.
    p.fillRect(r.adjusted(-22, -22, 22, 30), hex("f4eedf"));
    p.fillRect(r.adjusted(-22, r.height() + 8, 22, 30), hex("e6dcc6"));
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, hex("7fbfe8"));
    sky.setColorAt(0.7, hex("cfe9f6"));
    sky.setColorAt(1, hex("e8f4f2"));
    p.fillRect(r, sky);
    p.save();
    p.setClipRect(r);
    p.setPen(Qt::NoPen);
    // Clouds.
    for (int k = 0; k < 3; ++k) {
        double cx = r.left() + rng.randf_range(0.1, 0.9) * r.width(), cy = r.top() + rng.randf_range(0.1, 0.35) * r.height();
        p.setBrush(QColor(255, 255, 255, 200));
        for (int b = 0; b < 4; ++b) p.drawEllipse(QPointF(cx + b * 26 - 40, cy + (b % 2) * 6), 34, 20);
    }
    // Far hills and trees in the sun.
    QPainterPath hills;
    hills.moveTo(r.left(), r.bottom());
    for (int x = r.left(); x <= r.right(); x += 8)
        hills.lineTo(x, r.top() + r.height() * 0.68 + std::sin(x * 0.01) * 14);
    hills.lineTo(r.right(), r.bottom());
    p.setBrush(hex("9cc48a"));
    p.drawPath(hills);
    for (int k = 0; k < 9; ++k) {
        double tx = r.left() + rng.randf() * r.width(), ty = r.top() + r.height() * rng.randf_range(0.6, 0.85);
        double s = rng.randf_range(30, 60);
        p.setBrush(hex("4f8a4a"));
        p.drawEllipse(QPointF(tx, ty), s, s * 1.1);
        p.setBrush(hex("6fa860"));
        p.drawEllipse(QPointF(tx - s * 0.3, ty - s * 0.35), s * 0.55, s * 0.5);
    }
    p.restore();
    // Bars and the sash.
    QColor bar = hex("f4eedf");
    p.fillRect(QRect(r.center().x() - 7, r.top(), 14, r.height()), bar);
    p.fillRect(QRect(r.left(), r.top() + r.height() * 0.45, r.width(), 16), bar);
    for (int k = 1; k < 3; ++k) p.fillRect(QRect(r.left(), r.top() + r.height() * 0.45 * k / 3, r.width(), 6), bar);
    // Curtains either side.
    for (int side = 0; side < 2; ++side) {
        int cx = side ? r.right() + 24 : r.left() - 84;
        QLinearGradient g(cx, 0, cx + 60, 0);
        g.setColorAt(0, hex("7a2430"));
        g.setColorAt(0.5, hex("a83a44"));
        g.setColorAt(1, hex("7a2430"));
        QPainterPath cur;
        cur.moveTo(cx, r.top() - 40);
        cur.lineTo(cx + 60, r.top() - 40);
        cur.cubicTo(cx + 50, r.center().y(), cx + (side ? 10 : 70), r.bottom(), cx + 40, r.bottom() + 70);
        cur.lineTo(cx - 6, r.bottom() + 70);
        cur.cubicTo(cx - 4, r.center().y(), cx, r.top(), cx, r.top() - 40);
        p.fillPath(cur, g);
    }
    p.fillRect(QRect(r.left() - 110, r.top() - 52, r.width() + 220, 12), BRASS);
}

// Where the sun through a window falls on the wall and floor.
void sunlight(QPainter& p, QRect through, QPointF shift) {
    QPainterPath beam;
    beam.moveTo(through.topLeft());
    beam.lineTo(through.topRight());
    beam.lineTo(through.bottomRight() + shift);
    beam.lineTo(through.bottomLeft() + shift);
    beam.closeSubpath();
    QLinearGradient g(through.topLeft(), through.bottomLeft() + shift);
    g.setColorAt(0, QColor(255, 246, 214, 70));
    g.setColorAt(1, QColor(255, 246, 214, 0));
    p.fillPath(beam, g);
}

void bottles_on(QPainter& p, int x0, int x1, int base, Rng& rng) {
    static const char* colors[] = {"2f6b3a", "7a2430", "b07a2a", "34508a", "d8c89a", "5a3a6a", "2a5a5a"};
    int x = x0;
    p.setPen(Qt::NoPen);
    while (x < x1 - 30) {
        QColor glass = hex(colors[rng.randi_range(0, 6)]);
        int w = int(rng.randi_range(22, 34)), h = int(rng.randi_range(70, 112));
        if (rng.randf() < 0.25) {
            // A stack of glasses.
            p.setBrush(QColor(230, 240, 245, 170));
            for (int k = 0; k < 3; ++k) p.drawRoundedRect(QRectF(x, base - 40 - k * 2, 28, 40), 4, 4);
            x += 40;
            continue;
        }
        p.setBrush(glass);
        p.drawRoundedRect(QRectF(x, base - h * 0.7, w, h * 0.7), 6, 6);
        p.drawRect(QRectF(x + w / 2.0 - 5, base - h, 10, h * 0.35));
        p.setBrush(hex("3a2416"));
        p.drawRect(QRectF(x + w / 2.0 - 6, base - h - 8, 12, 10));
        p.setBrush(hex("f2e8cc"));
        p.drawRect(QRectF(x + 3, base - h * 0.45, w - 6, h * 0.2));
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawRect(QRectF(x + 4, base - h * 0.65, 4, h * 0.55));
        x += w + int(rng.randi_range(6, 14));
    }
}

void game_spines(QPainter& p, int x0, int x1, int base, int most, Rng& rng) {
    static const char* colors[] = {"a83a2e", "2f5a9a", "c99a2a", "3a7a4a", "6a3a7a", "c0602a", "2a6a6a", "e8dcc0", "8a2a3a"};
    int x = x0;
    p.setPen(Qt::NoPen);
    while (x < x1 - 14) {
        QColor c = hex(colors[rng.randi_range(0, 8)]);
        if (rng.randf() < 0.2 && x + 110 < x1) {
            int n = int(rng.randi_range(2, 4));
            for (int k = 0; k < n; ++k) {
                QColor lay = hex(colors[rng.randi_range(0, 8)]);
                p.setBrush(lay);
                p.drawRect(QRectF(x, base - (k + 1) * 22, 100, 21));
                p.setBrush(lay.lighter(125));
                p.drawRect(QRectF(x + 8, base - (k + 1) * 22 + 8, 50, 5));
            }
            x += 112;
            continue;
        }
        int w = int(rng.randi_range(18, 32)), h = int(rng.randi_range(most * 2 / 3, most));
        p.setBrush(c);
        p.drawRect(QRectF(x, base - h, w, h));
        p.setBrush(c.lighter(130));
        p.drawRect(QRectF(x + 3, base - h + 10, w - 6, 6));
        p.setBrush(c.darker(130));
        p.drawRect(QRectF(x + w - 4, base - h, 4, h));
        x += w + (rng.randf() < 0.2 ? int(rng.randi_range(6, 20)) : 1);
    }
}

void shelf(QPainter& p, int x, int y, int w) {
    p.fillRect(QRect(x, y, w, 16), PANEL_LIGHT);
    p.fillRect(QRect(x, y + 12, w, 4), PANEL_DARK);
    p.fillRect(QRect(x + 4, y + 16, w - 8, 10), QColor(40, 24, 12, 60));
}

void brass_lamp(QPainter& p, int x, int shade_y) {
    p.setPen(QPen(hex("3a2a1a"), 4));
    p.drawLine(x, 0, x, shade_y);
    p.setPen(Qt::NoPen);
    QRadialGradient glow(QPointF(x, shade_y + 60), 260);
    glow.setColorAt(0, QColor(255, 232, 170, 90));
    glow.setColorAt(1, QColor(255, 232, 170, 0));
    p.setBrush(glow);
    p.drawEllipse(QPointF(x, shade_y + 60), 260, 260);
    QLinearGradient g(x - 60, 0, x + 60, 0);
    g.setColorAt(0, BRASS.darker(130));
    g.setColorAt(0.35, BRASS_LIGHT);
    g.setColorAt(1, BRASS.darker(150));
    QPainterPath dome;
    dome.moveTo(x - 70, shade_y + 70);
    dome.cubicTo(x - 60, shade_y + 10, x - 20, shade_y, x, shade_y);
    dome.cubicTo(x + 20, shade_y, x + 60, shade_y + 10, x + 70, shade_y + 70);
    dome.closeSubpath();
    p.fillPath(dome, g);
    p.setBrush(hex("fff4cc"));
    p.drawEllipse(QPointF(x, shade_y + 70), 40, 8);
}

void sconce(QPainter& p, int x, int y) {
    QRadialGradient glow(QPointF(x, y), 180);
    glow.setColorAt(0, QColor(255, 226, 160, 110));
    glow.setColorAt(1, QColor(255, 226, 160, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(x, y), 180, 180);
    p.setBrush(BRASS);
    p.drawRoundedRect(QRectF(x - 10, y + 10, 20, 50), 6, 6);
    p.drawRect(QRectF(x - 30, y + 30, 60, 8));
    for (int side : {-1, 1}) {
        p.setBrush(hex("f7ecd0"));
        QPolygonF shade_poly({QPointF(x + side * 30 - 18, y + 26), QPointF(x + side * 30 + 18, y + 26),
                              QPointF(x + side * 30 + 12, y - 4), QPointF(x + side * 30 - 12, y - 4)});
        p.drawPolygon(shade_poly);
    }
}

void painting(QPainter& p, QRect r) {
    p.fillRect(r.adjusted(-16, -16, 16, 16), BRASS.darker(110));
    p.fillRect(r.adjusted(-10, -10, 10, 10), BRASS);
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, hex("e8b070"));
    sky.setColorAt(1, hex("f4dca0"));
    p.fillRect(r, sky);
    p.setPen(Qt::NoPen);
    p.setBrush(hex("fff0c0"));
    p.drawEllipse(QPointF(r.left() + r.width() * 0.7, r.top() + r.height() * 0.35), 22, 22);
    QPainterPath hill;
    hill.moveTo(r.bottomLeft());
    for (int x = r.left(); x <= r.right(); x += 4) hill.lineTo(x, r.top() + r.height() * 0.62 + std::sin(x * 0.03) * 12);
    hill.lineTo(r.bottomRight());
    p.setBrush(hex("6a8a4a"));
    p.drawPath(hill);
    p.setBrush(QColor(40, 60, 30, 120));
    p.drawRect(QRectF(r.left(), r.top() + r.height() * 0.82, r.width(), r.height() * 0.18));
}

// The far wall past the card table, 1920 x 1080: wallpaper, a dado rail over
// wood panelling, skirting and floor boards, all in flat shades, so the board,
// the shelf and the dogs' beds stand on plain wall and floor wherever the
// screen's size puts them. Only the edges carry a picture and a sconce.
QImage far_wall() {
    constexpr int FW = 1920;
    constexpr int TOP = 26;       // bottom of the cornice
    constexpr int DADO = 594;     // top of the dado rail
    constexpr int WAINSCOT = 616; // top of the panelling
    constexpr int SKIRTING = 834; // top of the skirting board
    constexpr int FLOOR = 866;    // where the wall meets the floor
    QImage img(FW, H, QImage::Format_ARGB32);
    img.fill(WALL);
    QPainter p(&img);
    p.setPen(Qt::NoPen);

    p.fillRect(QRect(0, 0, FW, TOP - 20), CEILING);
    p.fillRect(QRect(0, TOP - 20, FW, 6), PANEL_LIGHT);
    p.fillRect(QRect(0, TOP - 14, FW, 8), PANEL);
    p.fillRect(QRect(0, TOP - 6, FW, 6), PANEL_DARK);
    for (int x = 20; x < FW; x += 64) p.fillRect(QRect(x, TOP, 22, DADO - TOP), WALL_STRIPE);

    // The dado rail and the panels under it.
    p.fillRect(QRect(0, DADO, FW, 6), PANEL_LIGHT);
    p.fillRect(QRect(0, DADO + 6, FW, 10), PANEL);
    p.fillRect(QRect(0, DADO + 16, FW, WAINSCOT - DADO - 16), PANEL_DARK);
    p.fillRect(QRect(0, WAINSCOT, FW, SKIRTING - WAINSCOT), PANEL);
    for (int x = 15; x + 130 <= FW; x += 160) {
        QRect panel(x, WAINSCOT + 30, 130, SKIRTING - WAINSCOT - 60);
        p.fillRect(panel, PANEL_DARK);
        p.fillRect(panel.adjusted(4, 4, -4, -4), PANEL);
        p.fillRect(QRect(panel.left() + 4, panel.top() + 4, panel.width() - 8, 4), PANEL_LIGHT);
    }
    p.fillRect(QRect(0, SKIRTING, FW, 4), PANEL_LIGHT);
    p.fillRect(QRect(0, SKIRTING + 4, FW, FLOOR - SKIRTING - 4), PANEL_DARK);

    // Floor boards in rows of two shades, wider towards the front, with their
    // seams and the joints where one board meets the next.
    Rng rng(302);
    const QColor boards[] = {hex("8a5530"), hex("94603a")};
    const QColor seam = hex("5a341c");
    int k = 0;
    for (int y = FLOOR; y < H; ++k) {
        int h = std::min(18 + k * 6, H - y);
        p.fillRect(QRect(0, y, FW, h), boards[k % 2]);
        p.fillRect(QRect(0, y, FW, 2), seam);
        for (int x = int(rng.randi_range(0, 200)); x < FW; x += int(rng.randi_range(220, 360)))
            p.fillRect(QRect(x, y, 3, h), seam);
        y += h;
    }

    // Near the edges, clear of every wall piece: a small landscape on the
    // left and a sconce on the right.
    p.setRenderHint(QPainter::Antialiasing, true);
    painting(p, QRect(190, 170, 190, 140));
    sconce(p, 1740, 250);
    p.end();
    return img;
}

QImage card_room() {
    Rng rng(301);
    QImage img(W, H, QImage::Format_ARGB32);
    img.fill(WALL);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);

    // Ceiling and cornice.
    p.fillRect(QRect(0, 0, W, CORNICE - 20), CEILING);
    moulding(p, CORNICE - 20, 26);
    // Wallpaper: soft stripes.
    for (int x = 0; x < W; x += 64) p.fillRect(QRect(x, CORNICE + 6, 22, RAIL - CORNICE), WALL_STRIPE);
    // Wood panelling and the floor.
    p.fillRect(QRect(0, RAIL, W, SKIRT - RAIL), PANEL);
    moulding(p, RAIL - 6, 22);
    for (int x = 20; x < W; x += 150) {
        QRect panel(x, RAIL + 36, 120, SKIRT - RAIL - 70);
        p.fillRect(panel, PANEL_DARK);
        p.fillRect(panel.adjusted(4, 4, -4, -4), PANEL);
        p.fillRect(QRect(panel.left() + 4, panel.top() + 4, panel.width() - 8, 4), PANEL_LIGHT);
    }
    p.fillRect(QRect(0, SKIRT - 18, W, 18), PANEL_DARK);
    // The floor: warm boards in rows.
    QLinearGradient floor(0, SKIRT, 0, H);
    floor.setColorAt(0, hex("7a4a2a"));
    floor.setColorAt(1, hex("a06a3a"));
    p.fillRect(QRect(0, SKIRT, W, H - SKIRT), floor);
    for (int y = SKIRT + 10, k = 0; y < H; y += 14 + k * 4, ++k) {
        p.fillRect(QRect(0, y, W, 2), QColor(60, 30, 14, 110));
        for (int x = int(rng.randi_range(0, 200)); x < W; x += int(rng.randi_range(180, 320)))
            p.fillRect(QRect(x, y - 14 - k * 4, 2, 14 + k * 4), QColor(60, 30, 14, 90));
    }

    // The windows and their sun.
    QRect win_mid(1440, 150, 380, 330), win_right(2060, 120, 440, 280);
    window(p, win_mid, rng);
    window(p, win_right, rng);
    sunlight(p, win_mid, QPointF(-260, 420));

    // ---- The bar on the left ----
    // A mirror and shelves of bottles behind the bar.
    p.fillRect(QRect(40, 140, 820, 420), PANEL_DARK);
    QLinearGradient mirror(60, 160, 840, 520);
    mirror.setColorAt(0, hex("c8d4d0"));
    mirror.setColorAt(1, hex("9aaaa8"));
    p.fillRect(QRect(60, 160, 780, 380), mirror);
    p.fillRect(QRect(60, 160, 780, 380), QColor(90, 60, 40, 60));
    for (int k = 0; k < 3; ++k) {
        int y = 270 + k * 120;
        bottles_on(p, 80, 820, y, rng);
        shelf(p, 60, y, 780);
    }
    p.fillRect(QRect(30, 120, 840, 24), PANEL_LIGHT);
    // Lamps over the bar.
    for (int lx : {210, 640}) brass_lamp(p, lx, 40);
    // The counter: its top and panelled front, with a brass foot rail.
    QLinearGradient top(0, 600, 0, 640);
    top.setColorAt(0, hex("9a5a34"));
    top.setColorAt(1, hex("6a3820"));
    p.fillRect(QRect(0, 596, 910, 44), top);
    p.fillRect(QRect(0, 596, 910, 6), hex("c08050"));
    p.fillRect(QRect(0, 640, 900, 380), hex("5a2e1c"));
    for (int x = 24; x < 880; x += 145) {
        p.fillRect(QRect(x, 680, 115, 280), hex("4a2414"));
        p.fillRect(QRect(x + 6, 686, 103, 268), hex("64341f"));
        p.fillRect(QRect(x + 6, 686, 103, 5), hex("7a4428"));
    }
    p.fillRect(QRect(0, 980, 900, 12), BRASS);
    p.fillRect(QRect(0, 980, 900, 4), BRASS_LIGHT);
    // A coffee urn and a cake stand on the counter.
    p.setBrush(hex("c9c2b0"));
    p.drawRoundedRect(QRectF(700, 470, 90, 126), 18, 18);
    p.setBrush(BRASS);
    p.drawRect(QRectF(690, 580, 110, 16));
    p.drawEllipse(QPointF(745, 466), 20, 10);
    p.setBrush(hex("f2ead8"));
    p.drawRect(QRectF(360, 586, 110, 10));
    p.drawRect(QRectF(408, 560, 14, 28));
    p.setBrush(hex("e2b47a"));
    p.drawRoundedRect(QRectF(366, 526, 98, 36), 10, 10);
    p.setBrush(hex("f6ecd8"));
    p.drawRect(QRectF(366, 526, 98, 10));

    // ---- The middle: shelves of games and a small table under the window ----
    p.fillRect(QRect(950, 110, 420, 360), PANEL_DARK);
    for (int k = 0; k < 3; ++k) {
        int y = 220 + k * 110;
        game_spines(p, 965, 1355, y, 96, rng);
        shelf(p, 950, y, 420);
    }
    p.fillRect(QRect(940, 96, 440, 20), PANEL_LIGHT);
    sconce(p, 1405, 240);
    sconce(p, 1880, 240);
    painting(p, QRect(2600, 150, 200, 150));
    sconce(p, 2540, 250);

    // ---- The big card table on the right ----
    QPolygonF table({QPointF(1000, TABLE_TOP), QPointF(W, TABLE_TOP), QPointF(W, H), QPointF(820, H)});
    QLinearGradient wood(0, TABLE_TOP, 0, H);
    wood.setColorAt(0, OAK_LIGHT);
    wood.setColorAt(0.25, OAK);
    wood.setColorAt(1, OAK_DARK);
    QPainterPath table_path;
    table_path.addPolygon(table);
    table_path.closeSubpath();
    p.fillPath(table_path, wood);
    // Grain along the boards, and their seams.
    p.save();
    p.setClipPath(table_path);
    for (int y = TABLE_TOP + 30, k = 0; y < H; y += 40 + k * 10, ++k) p.fillRect(QRect(800, y, W, 3), QColor(70, 38, 18, 90));
    for (int k = 0; k < 60; ++k) {
        double y = rng.randf_range(TABLE_TOP + 10, H - 10);
        double x = rng.randf_range(820, W - 200);
        p.fillRect(QRectF(x, y, rng.randf_range(80, 260), 2), QColor(120, 70, 36, 70));
    }
    // The window's light on the polish.
    p.save();
    p.translate(2280, 560);
    p.scale(2.6, 1);
    QRadialGradient shine(QPointF(0, 0), 200);
    shine.setColorAt(0, QColor(255, 240, 200, 80));
    shine.setColorAt(1, QColor(255, 240, 200, 0));
    p.setBrush(shine);
    p.drawEllipse(QPointF(0, 0), 200, 200);
    p.restore();
    p.restore();
    // The far edge: a lit lip with a dark line under it.
    p.fillRect(QRect(1000, TABLE_TOP - 10, W - 1000, 12), hex("c8885a"));
    p.fillRect(QRect(1000, TABLE_TOP + 2, W - 1000, 4), OAK_DARK);
    QPainterPath end;
    end.moveTo(1000, TABLE_TOP - 10);
    end.lineTo(1000, TABLE_TOP + 6);
    end.lineTo(820, H);
    end.lineTo(790, H);
    end.closeSubpath();
    p.fillPath(end, hex("4a2a14"));
    p.end();
    return img;
}

}  // namespace

QImage classic_room() {
    QImage room(W + 1920, H, QImage::Format_ARGB32);
    QPainter p(&room);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, card_room());
    p.drawImage(W, 0, far_wall());
    p.end();
    return room;
}

}  // namespace cafe_art
