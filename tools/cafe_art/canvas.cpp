/*
 * Paints small pictures pixel by pixel into one ARGB32 image, then enlarges them and writes them
 * as PNG. The shape methods decide which pixels belong to them and hand each to put, which
 * replaces it, or over, which blends it; both drop pixels off the canvas, so shapes may hang over
 * the edges. Gradients and glows pick from a few flat steps, with bayer deciding per pixel between
 * two neighbours. Order matters, as each call works on what earlier ones left in the image.
 */
#include "canvas.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

namespace cafe_art {

QColor hex(const char* rgb, int alpha) {
    QColor c(QString("#") + rgb);
    c.setAlpha(alpha);
    return c;
}

// Alpha is mixed like the colour channels, and t is clamped, so no channel leaves the range
// between a and b. A red of 100 and one of 200 at t 0.25 give 125.
QColor mix(const QColor& a, const QColor& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return QColor(int(std::lround(a.red() + (b.red() - a.red()) * t)),
                  int(std::lround(a.green() + (b.green() - a.green()) * t)),
                  int(std::lround(a.blue() + (b.blue() - a.blue()) * t)),
                  int(std::lround(a.alpha() + (b.alpha() - a.alpha()) * t)));
}

// White and black take c's own alpha here, so shading never changes how transparent a colour is. A
// channel of 200 shaded by -0.25 becomes 150.
QColor shade(const QColor& c, double by) {
    if (by >= 0) return mix(c, QColor(255, 255, 255, c.alpha()), by);
    return mix(c, QColor(0, 0, 0, c.alpha()), -by);
}

// The mask wraps coordinates every 4 pixels, negative ones too. The half keeps thresholds between
// 1/32 and 31/32, so a fraction of 0 never passes and exact steps stay flat.
double bayer(int x, int y) {
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (m[y & 3][x & 3] + 0.5) / 16.0;
}

Canvas::Canvas(int w, int h, const QColor& fill) : _img(w, h, QImage::Format_ARGB32) { _img.fill(fill); }

QColor Canvas::get(int x, int y) const {
    if (x < 0 || y < 0 || x >= w() || y >= h()) return QColor(0, 0, 0, 0);
    return QColor::fromRgba(_img.pixel(x, y));
}

void Canvas::put(int x, int y, const QColor& c) {
    if (x < 0 || y < 0 || x >= w() || y >= h()) return;
    _img.setPixel(x, y, c.rgba());
}

void Canvas::over(int x, int y, const QColor& c, double alpha) {
    if (x < 0 || y < 0 || x >= w() || y >= h()) return;
    double a = std::clamp(c.alphaF() * alpha, 0.0, 1.0);
    if (a <= 0) return;
    QColor under = get(x, y);
    double ua = under.alphaF();
    double oa = a + ua * (1 - a);
    if (oa <= 0) return;
    // Each colour is weighted by its share of the resulting alpha, as the image holds straight
    // alpha. White at 0.5 over opaque black gives 128 and stays opaque; over an empty pixel it
    // stays white, with alpha 128.
    auto ch = [&](double o, double u) { return int(std::lround((o * a + u * ua * (1 - a)) / oa)); };
    put(x, y, QColor(ch(c.red(), under.red()), ch(c.green(), under.green()), ch(c.blue(), under.blue()),
                     int(std::lround(oa * 255))));
}

void Canvas::rect(int x, int y, int rw, int rh, const QColor& c) {
    for (int j = y; j < y + rh; ++j)
        for (int i = x; i < x + rw; ++i) put(i, j, c);
}

void Canvas::rect_over(int x, int y, int rw, int rh, const QColor& c, double alpha) {
    for (int j = y; j < y + rh; ++j)
        for (int i = x; i < x + rw; ++i) over(i, j, c, alpha);
}

void Canvas::frame(int x, int y, int rw, int rh, const QColor& c) {
    hline(x, x + rw - 1, y, c);
    hline(x, x + rw - 1, y + rh - 1, c);
    vline(x, y, y + rh - 1, c);
    vline(x + rw - 1, y, y + rh - 1, c);
}

void Canvas::hline(int x0, int x1, int y, const QColor& c) {
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) put(x, y, c);
}

void Canvas::vline(int x, int y0, int y1, const QColor& c) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) put(x, y, c);
}

// Bresenham's line, with both ends drawn. dy is kept negative so that one error term serves both
// axes, and e2 is taken before either step so both tests see the same error. From (0, 0) to (4, 2)
// it draws (0,0), (1,1), (2,1), (3,2), (4,2).
void Canvas::line(int x0, int y0, int x1, int y1, const QColor& c) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
    while (true) {
        put(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

void Canvas::vshade(int x, int y, int rw, int rh, const QColor& top, const QColor& bottom) {
    for (int j = 0; j < rh; ++j) {
        // Dividing by rh - 1 makes the last row exactly the bottom colour; a single row would
        // divide by zero, so it takes the top colour.
        double t = rh <= 1 ? 0 : double(j) / (rh - 1);
        for (int i = 0; i < rw; ++i) {
            // Four steps between the ends, dithered at each step's edge.
            double s = t * 4;
            int base = int(std::floor(s));
            double frac = s - base;
            // With 9 rows, row 1 has s = 0.5, so every second pixel moves a quarter of the way to
            // bottom. The threshold uses canvas coordinates, so the patterns of adjoining fills
            // line up.
            int step = base + (frac > bayer(x + i, y + j) ? 1 : 0);
            put(x + i, y + j, mix(top, bottom, std::min(step, 4) / 4.0));
        }
    }
}

void Canvas::hshade(int x, int y, int rw, int rh, const QColor& left, const QColor& right) {
    for (int i = 0; i < rw; ++i) {
        double t = rw <= 1 ? 0 : double(i) / (rw - 1);
        for (int j = 0; j < rh; ++j) {
            double s = t * 4;
            int base = int(std::floor(s));
            int step = base + ((s - base) > bayer(x + i, y + j) ? 1 : 0);
            put(x + i, y + j, mix(left, right, std::min(step, 4) / 4.0));
        }
    }
}

void Canvas::ellipse(double cx, double cy, double rx, double ry, const QColor& c) {
    for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); ++y)
        for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); ++x) {
            // Testing pixel centres keeps the shape even: centre 8 and radius 8 span pixels 0 to
            // 15.
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) put(x, y, c);
        }
}

void Canvas::ring(double cx, double cy, double rx, double ry, const QColor& c, double width) {
    for (int y = int(std::floor(cy - ry - 1)); y <= int(std::ceil(cy + ry + 1)); ++y)
        for (int x = int(std::floor(cx - rx - 1)); x <= int(std::ceil(cx + rx + 1)); ++x) {
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            double d = std::sqrt(dx * dx + dy * dy);
            // The distance from the edge is scaled by the smaller radius, so it is only roughly in
            // pixels: with radii 20 and 10 the stroke is about twice as thick at the left and
            // right ends as at the top.
            double px = std::abs(d - 1) * std::min(rx, ry);
            if (px <= width / 2) put(x, y, c);
        }
}

void Canvas::polygon(const QPolygonF& poly, const QColor& c) {
    QRectF b = poly.boundingRect();
    for (int y = int(std::floor(b.top())); y <= int(std::ceil(b.bottom())); ++y)
        for (int x = int(std::floor(b.left())); x <= int(std::ceil(b.right())); ++x)
            if (poly.containsPoint(QPointF(x + 0.5, y + 0.5), Qt::OddEvenFill)) put(x, y, c);
}

void Canvas::glow(double cx, double cy, double rx, double ry, const QColor& c, double strength, int bands) {
    for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); ++y)
        for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); ++x) {
            if (x < 0 || y < 0 || x >= w() || y >= h()) continue;
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            double d = std::sqrt(dx * dx + dy * dy);
            if (d >= 1) continue;
            // Squaring makes the light fall off quickly. At strength 0.8 and 5 bands, halfway out
            // gives v = 0.2 and so step 1.
            double v = strength * (1 - d) * (1 - d);
            double s = v * bands;
            int step = int(std::floor(s)) + ((s - std::floor(s)) > bayer(x, y) ? 1 : 0);
            if (step <= 0) continue;
            QColor under = get(x, y);
            // Empty pixels stay empty, so light never spills outside the shapes already drawn.
            if (under.alpha() == 0) continue;
            double a = std::min(1.0, double(step) / bands);
            // Light adds to what it falls on, tinted.
            QColor lit(std::min(255, under.red() + int(c.red() * a)), std::min(255, under.green() + int(c.green() * a)),
                       std::min(255, under.blue() + int(c.blue() * a)), under.alpha());
            // Only 0.6 of the added light is kept: at step 1 of 5, a red of 250 adds 50, which
            // ends as 30.
            put(x, y, mix(under, lit, 0.6));
        }
}

// Goes row by row from the top left and passes only coordinates; fn does its own drawing, and
// later calls see what it changed.
void Canvas::each(const std::function<void(int, int)>& fn) {
    for (int y = 0; y < h(); ++y)
        for (int x = 0; x < w(); ++x) fn(x, y);
}

void Canvas::outline(const QColor& c) {
    // Neighbours are looked up in this copy, else fresh outline pixels would count as solid and
    // the outline would spread. Any alpha above 0 is solid, and diagonal contact doesn't count.
    QImage before = _img.copy();
    auto solid = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w() && y < h() && qAlpha(before.pixel(x, y)) > 0;
    };
    for (int y = 0; y < h(); ++y)
        for (int x = 0; x < w(); ++x)
            if (!solid(x, y) && (solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1))) put(x, y, c);
}

void Canvas::paste(const Canvas& other, int x, int y) {
    for (int j = 0; j < other.h(); ++j)
        for (int i = 0; i < other.w(); ++i) {
            QColor c = other.get(i, j);
            if (c.alpha() > 0) over(x + i, y + j, c);
        }
}

// A negative width or height keeps the enlarged size. A smaller one cuts off the right or bottom,
// a larger one leaves transparent pixels there.
QImage Canvas::enlarged(int by, int width, int height) const {
    QImage big = _img.scaled(w() * by, h() * by, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (width < 0) width = big.width();
    if (height < 0) height = big.height();
    if (big.width() == width && big.height() == height) return big;
    QImage cut(width, height, QImage::Format_ARGB32);
    cut.fill(Qt::transparent);
    for (int y = 0; y < std::min(height, big.height()); ++y)
        for (int x = 0; x < std::min(width, big.width()); ++x) cut.setPixel(x, y, big.pixel(x, y));
    return cut;
}

bool save_png(const QImage& image, const std::string& path) {
    QString file = QString::fromStdString(path);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QImageWriter writer(file, "png");
    writer.setQuality(0);  // for PNG, quality 0 is the strongest compression
    // Drop the alpha channel of opaque pictures, so the files stay small.
    bool opaque = true;
    // The break only leaves the row; the flag in the outer condition ends the scan at the first
    // pixel that isn't opaque.
    for (int y = 0; y < image.height() && opaque; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 255) {
                opaque = false;
                break;
            }
    QImage out = opaque ? image.convertToFormat(QImage::Format_RGB32) : image;
    return writer.write(out);
}

}  // namespace cafe_art
