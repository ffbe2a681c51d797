/*
 * Swims a small drawn fish about an elliptical stretch of water, with bubbles and a ripple. tick
 * moves everything on: the fish heads for target, rests there, then picks a new one at random. A
 * click only sets a new target, full dart and a fresh ripple, and the following ticks carry it
 * out. paint reads that state without changing it, and the random numbers come from the source
 * shared with the rest of the desk.
 */
#include "screens/desk/items/goldfish.h"

#include <QPainter>

#include <cmath>
#include <numbers>

#include "screens/desk/desk_things.h"
#include "screens/desk/items/item_kinds.h"

namespace velloran {

namespace {

// Counts the edges crossed by a ray going right from the point; an odd number means inside.
// Starting j at the last point closes the outline. The first half of the test drops level edges,
// so the division never meets a zero height.
bool inside(const std::vector<QPointF>& poly, QPointF p) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const QPointF &a = poly[i], &b = poly[j];
        if ((a.y() > p.y()) != (b.y() > p.y()) && p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
            in = !in;
    }
    return in;
}

QImage fish_frame(double w) {
    QImage image(Goldfish::FISH_SIZE, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const std::vector<QPointF> fin{{11, 2.5}, {15, 0.5}, {17, 3}};
    // Only the three outer points move with w; the two at x 6.5 stay fixed, so the tail swings
    // from its root.
    const std::vector<QPointF> tail{{6.5, 6}, {0, 1 + w}, {1.5, 6.5 + w}, {0, 11.5 + w}, {6.5, 7}};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Tests the middle of the pixel, which keeps the small shapes even.
            QPointF c(x + 0.5, y + 0.5);
            double ex = (c.x() - 13) / 7.5, ey = (c.y() - 6.5) / 4.5;
            QRgb color = 0;
            if (ex * ex + ey * ey <= 1)
                color = c.y() > 8 && c.x() > 8 ? qRgb(0xff, 0xb5, 0x58) : qRgb(0xef, 0x7d, 0x22);
            else if (inside(fin, c))
                color = qRgb(0xd9, 0x60, 0x1a);
            else if (inside(tail, c))
                color = qRgb(0xe6, 0x6a, 0x1c);
            // Zero means no part was hit and leaves the pixel clear; colours from qRgb are opaque
            // and so never zero.
            if (color) image.setPixel(x, y, color);
        }
    for (int y = 5; y < 7; ++y)
        for (int x = 16; x < 18; ++x) image.setPixel(x, y, qRgb(0x1c, 0x10, 0x12));
    image.setPixel(16, 5, qRgb(255, 255, 255));
    return image;
}

}  // namespace

// Divides by the radii so that the ellipse becomes a circle of radius 1, shortens what lies
// outside, and scales back. (94, 44) becomes (2, 0), then (1, 0), and ends at (67, 44); points
// inside stay where they are.
QPointF Goldfish::in_water(QPointF point) {
    QPointF a((point.x() - WATER_MIDDLE.x()) / WATER_REACH.x(), (point.y() - WATER_MIDDLE.y()) / WATER_REACH.y());
    double len = std::hypot(a.x(), a.y());
    if (len > 1) a /= len;
    return WATER_MIDDLE + QPointF(a.x() * WATER_REACH.x(), a.y() * WATER_REACH.y());
}

const std::array<QImage, 3>& Goldfish::frames() {
    static const std::array<QImage, 3> made{fish_frame(0), fish_frame(2.2), fish_frame(-2.2)};
    return made;
}

void Goldfish::begin() {
    // A repeated begin keeps the first glass. As a child item it is drawn over what paint draws,
    // so the fish appears behind it.
    if (!_glass) {
        _glass = new PictureBox(QPixmap::fromImage(DeskItemKinds::part("goldfish_glass")));
        _glass->set_pointer_filter(PointerFilter::IGNORE);
        add_child(_glass);
        _glass->set_full_rect(true);
    }
    // Makes the frames now, so the first paint doesn't have to.
    frames();
}

void Goldfish::_release(int n, bool heard) {
    Rng& dice = DeskThings::dice();
    for (int i = 0; i < n; ++i) {
        Bubble b;
        // Starts ahead of the fish on the side it faces, each bubble 1 px further out and 4 px
        // higher than the last.
        b.at = fish_at + QPointF(facing * (9 + i), -2 - 4 * i);
        b.wobble = dice.randf_range(0, 2 * std::numbers::pi);
        b.big = dice.randf() < 0.3 ? 3 : 2;
        bubbles.push_back(b);
    }
    if (heard) sound_at(0, "desk_fish_bubbles");
}

void Goldfish::tick(double step) {
    Rng& dice = DeskThings::dice();
    ripple_age += step;
    QPointF to = target - fish_at;
    double distance = std::hypot(to.x(), to.y());
    if (distance > 1) {
        // Slows over the last 12 px, but never below a quarter of the speed, so it does arrive. A
        // full dart 6 px away goes at 62 * 0.5 = 31 px a second.
        double speed = mix(DRIFTS, DARTS, dart) * std::clamp(distance / 12, 0.25, 1.0);
        // The step is cut to the distance left, so a long tick can't carry the fish past its
        // target.
        fish_at += to / distance * std::min(speed * step, distance);
        // An almost vertical path keeps the old direction, which stops the fish from flipping back
        // and forth.
        if (std::abs(to.x()) > 2) facing = to.x() > 0 ? 1 : -1;
    } else {
        // Arriving from a dart gives two bubbles with sound; clearing dart next makes this happen
        // once per dart.
        if (dart > 0.5) _release(2, true);
        dart = 0;
        rest_left -= step;
        if (rest_left <= 0) {
            double u = dice.randf_range(-1, 1), v = dice.randf_range(-1, 1);
            // The point is drawn from a rectangle, and in_water pulls its corners back to the
            // ellipse.
            target = in_water(WATER_MIDDLE + QPointF(u * WATER_REACH.x(), v * WATER_REACH.y()));
            rest_left = dice.randf_range(1.0, 3.5);
        }
    }
    // Follows facing at 9 a second, so turning from 1 to -1 takes about 0.22 seconds; min and max
    // stop it exactly at the goal.
    if (turn < facing)
        turn = std::min(double(facing), turn + 9 * step);
    else if (turn > facing)
        turn = std::max(double(facing), turn - 9 * step);
    tail += step * mix(3.5, 16, dart);
    bubble_left -= step;
    if (bubble_left <= 0) {
        int n = int(dice.randi_range(1, 3));
        bool heard = dice.randi_range(1, ONE_IN) == 1;
        _release(n, heard);
        bubble_left = dice.randf_range(3, 8);
    }
    for (Bubble& b : bubbles) b.at += QPointF(3 * std::sin(6 * clock + b.wobble), -BUBBLE_RISES) * step;
    // Removed after the move, so a bubble that has reached the surface is not painted again.
    std::erase_if(bubbles, [](const Bubble& b) { return b.at.y() <= SURFACE; });
    update();
}

bool Goldfish::clicked(QPointF at) {
    // The fish keeps to the water, while the ripple stays where the glass was tapped. A tap during
    // a dart simply sets a new target.
    target = in_water(at);
    dart = 1;
    ripple_at = at;
    ripple_age = 0;
    // Counted down only after arrival, so the fish lingers at the tapped spot.
    rest_left = DeskThings::dice().randf_range(1.5, 3.0);
    sound_at(0, "desk_fish_tap", 0.02);
    update();
    return true;
}

void Goldfish::reset() {
    fish_at = target = WATER_MIDDLE;
    facing = 1;
    turn = 1;
    dart = 0;
    bubbles.clear();
    // An age of RIPPLE_TIME means no ripple is showing.
    ripple_age = RIPPLE_TIME;
    rest_left = 1.0;
    update();
}

void Goldfish::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (ripple_age < RIPPLE_TIME) {
        // Ten dots form a flattened ring that grows from 2 to 9 px while fading; halfway it
        // reaches 5.5 px sideways with an opacity of 0.35.
        double part = ripple_age / RIPPLE_TIME, reach = 2 + 7 * part;
        QColor dot = tinted(QColor::fromRgbF(0.8, 0.95, 1.0, 0.7 * (1 - part)));
        for (int i = 0; i < 10; ++i) {
            double a = 2 * std::numbers::pi * i / 10;
            QPointF p = ripple_at + QPointF(std::cos(a) * reach, std::sin(a) * 0.7 * reach);
            painter->fillRect(QRectF(std::round(p.x()), std::round(p.y()), 1, 1), dot);
        }
    }
    // Width shows the turn, but at least a fifth remains so the fish never vanishes midway. A turn
    // of -0.1 gives k = -0.2 and w = -4.4.
    double k = std::max(std::abs(turn), 0.2) * (turn < 0 ? -1 : 1);
    double w = FISH_SIZE.width() * k, h = FISH_SIZE.height();
    QRectF box(fish_at.x() - w / 2, fish_at.y() - h / 2, w, h);
    QImage picture = frames()[frame()];
    // A negative width means facing left: the rectangle is made positive again and the picture
    // mirrored instead.
    painter->drawImage(box.normalized(), w < 0 ? picture.mirrored(true, false) : picture);
    QColor bubble = tinted(QColor::fromRgbF(0.75, 0.92, 1.0, 0.75));
    for (const Bubble& b : bubbles) {
        QPointF p(std::round(b.at.x()), std::round(b.at.y()));
        painter->fillRect(QRectF(p, QSizeF(b.big, b.big)), bubble);
        painter->fillRect(QRectF(p, QSizeF(1, 1)), tinted(Qt::white));
    }
    painter->restore();
}

}  // namespace velloran
