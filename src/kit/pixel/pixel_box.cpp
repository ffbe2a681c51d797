#include "kit/pixel/pixel_box.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace velloran {

PixelBox::PixelBox(Texture tex, int left, int top, int right, int bottom)
    : texture(std::move(tex)), texture_margin{left, top, right, bottom} {}

double PixelBox::content_margin(Side side) const {
    double m = content_margin_set[side];
    return m >= 0 ? m : double(texture_margin[side]);
}

QMarginsF PixelBox::content_margins() const {
    return {content_margin(LEFT), content_margin(TOP), content_margin(RIGHT), content_margin(BOTTOM)};
}

void PixelBox::set_content_margins(double left, double top, double right, double bottom) {
    content_margin_set = {left, top, right, bottom};
}

void PixelBox::set_expand_margins(double left, double top, double right, double bottom) {
    expand_margin = {left, top, right, bottom};
}

QRectF PixelBox::drawn_rect(const QRectF& r) const {
    return r.adjusted(-expand_margin[LEFT], -expand_margin[TOP], expand_margin[RIGHT],
                      expand_margin[BOTTOM]);
}

QSizeF PixelBox::minimum_size() const {
    return {content_margin(LEFT) + content_margin(RIGHT), content_margin(TOP) + content_margin(BOTTOM)};
}

namespace {

struct Span {
    double src0, src1;  // source range
    double dst0, dst1;  // destination range
    bool middle;
};

// Splits one axis into its three spans; corners shrink evenly when the target
// is smaller than both margins together.
std::array<Span, 3> spans(int size, int m0, int m1, double d0, double d1) {
    m0 = std::clamp(m0, 0, size);
    m1 = std::clamp(m1, 0, size - m0);
    double len = d1 - d0;
    double k = (m0 + m1) > len && (m0 + m1) > 0 ? std::max(len, 0.0) / (m0 + m1) : 1.0;
    double a = d0 + m0 * k, b = d1 - m1 * k;
    return {Span{0, double(m0), d0, a, false}, Span{double(m0), double(size - m1), a, b, true},
            Span{double(size - m1), double(size), b, d1, false}};
}

// Moves a coordinate along one axis onto the nearest device pixel edge. Two
// pieces that meet at a fraction of a pixel would each round their shared
// edge on their own, and a hair of difference leaves a row of neither (the
// board showed through a scaled button); on whole pixels they meet exactly.
struct Snap {
    double scale = 1, offset = 0;
    bool on = false;
    double operator()(double v) const { return on ? (std::round(v * scale + offset) - offset) / scale : v; }
};

void draw_piece(QPainter& p, const QImage& tex, const Span& sx, const Span& sy, bool tile_x, bool tile_y,
                const Snap& snap_x, const Snap& snap_y) {
    double sw = sx.src1 - sx.src0, sh = sy.src1 - sy.src0;
    double dw = sx.dst1 - sx.dst0, dh = sy.dst1 - sy.dst0;
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    bool tx = tile_x && sx.middle, ty = tile_y && sy.middle;
    if (!tx && !ty) {
        p.drawImage(QRectF(sx.dst0, sy.dst0, dw, dh), tex, QRectF(sx.src0, sy.src0, sw, sh));
        return;
    }
    // Tiles keep the texture's own scale along a tiled axis and are cut at the far end.
    double step_x = tx ? sw : dw, step_y = ty ? sh : dh;
    for (double y = sy.dst0; y < sy.dst1; y += step_y) {
        double h = std::min(step_y, sy.dst1 - y);
        double src_h = ty ? h : sh;
        double top = snap_y(y), bottom = y + h >= sy.dst1 ? sy.dst1 : snap_y(y + h);
        for (double x = sx.dst0; x < sx.dst1; x += step_x) {
            double w = std::min(step_x, sx.dst1 - x);
            double src_w = tx ? w : sw;
            double left = snap_x(x), right = x + w >= sx.dst1 ? sx.dst1 : snap_x(x + w);
            if (right > left && bottom > top)
                p.drawImage(QRectF(left, top, right - left, bottom - top), tex, QRectF(sx.src0, sy.src0, src_w, src_h));
        }
    }
}

}  // namespace

void PixelBox::draw(QPainter& painter, const QRectF& rect) const {
    if (texture.isNull()) return;
    QRectF r = drawn_rect(rect);
    auto xs = spans(texture.width(), texture_margin[LEFT], texture_margin[RIGHT], r.left(), r.right());
    auto ys = spans(texture.height(), texture_margin[TOP], texture_margin[BOTTOM], r.top(), r.bottom());
    // Where the painter only scales and moves, every edge lies on a device pixel.
    QTransform t = painter.deviceTransform();
    Snap snap_x, snap_y;
    if (t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() > 0) {
        snap_x = {t.m11(), t.dx(), true};
        snap_y = {t.m22(), t.dy(), true};
        for (auto* axis : {&xs, &ys}) {
            const Snap& snap = axis == &xs ? snap_x : snap_y;
            for (Span& span : *axis) {
                span.dst0 = snap(span.dst0);
                span.dst1 = snap(span.dst1);
            }
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !draw_center) continue;
            draw_piece(painter, texture, xs[i], ys[j], axis_h == Axis::TILE, axis_v == Axis::TILE, snap_x, snap_y);
        }
    painter.restore();
}

}  // namespace velloran
