#pragma once
// A small pixel canvas for the café pictures: every drawing step works on
// whole art pixels, shades come from ordered dithering, and the finished
// picture is enlarged without smoothing.
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPolygonF>

#include <functional>
#include <string>

#include "base/rng.h"

namespace cafe_art {

// Colour from "rrggbb".
QColor hex(const char* rgb, int alpha = 255);
QColor mix(const QColor& a, const QColor& b, double t);
QColor shade(const QColor& c, double by);  // > 0 lightens, < 0 darkens
// The 4 x 4 ordered-dither threshold of a pixel, in [0, 1).
double bayer(int x, int y);

class Canvas {
public:
    Canvas(int w, int h, const QColor& fill = QColor(0, 0, 0, 0));
    int w() const { return _img.width(); }
    int h() const { return _img.height(); }
    QImage& image() { return _img; }
    const QImage& image() const { return _img; }

    QColor get(int x, int y) const;
    void put(int x, int y, const QColor& c);
    // Straight-alpha "over".
    void over(int x, int y, const QColor& c, double alpha = 1.0);
    void rect(int x, int y, int w, int h, const QColor& c);
    void rect_over(int x, int y, int w, int h, const QColor& c, double alpha);
    void frame(int x, int y, int w, int h, const QColor& c);
    void hline(int x0, int x1, int y, const QColor& c);
    void vline(int x, int y0, int y1, const QColor& c);
    void line(int x0, int y0, int x1, int y1, const QColor& c);
    // A vertical run of shades from top to bottom, dithered between neighbours.
    void vshade(int x, int y, int w, int h, const QColor& top, const QColor& bottom);
    void hshade(int x, int y, int w, int h, const QColor& left, const QColor& right);
    void ellipse(double cx, double cy, double rx, double ry, const QColor& c);
    void ring(double cx, double cy, double rx, double ry, const QColor& c, double width = 1.0);
    void polygon(const QPolygonF& poly, const QColor& c);
    // Light laid over what is there, fading from the middle, in dithered bands.
    void glow(double cx, double cy, double rx, double ry, const QColor& c, double strength, int bands = 5);
    // Every pixel where `where` says so.
    void each(const std::function<void(int x, int y)>& fn);
    // A one-pixel outline around every opaque shape.
    void outline(const QColor& c);
    // Paste another canvas with its top left at (x, y).
    void paste(const Canvas& other, int x, int y);
    // Nearest-neighbour enlargement, then cut to exactly width x height.
    QImage enlarged(int by, int width = -1, int height = -1) const;

private:
    QImage _img;
};

bool save_png(const QImage& image, const std::string& path);

}  // namespace cafe_art
