#pragma once
// A style box: how a button state, a panel or a menu is drawn behind its
// contents. Flat boxes are rounded rectangles with per-side borders and an
// optional soft shadow; pixel boxes are the pixel kit's nine-slice pictures.
// Either kind carries content margins (room left for the contents) and
// expand margins (how far the drawing reaches past the control's rectangle;
// negative pulls it in).
#include <QColor>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>

#include <array>

#include "kit/pixel/pixel_box.h"

class QPainter;

namespace velloran {

class StyleBox {
public:
    enum class Kind { EMPTY, FLAT, PIXEL };
    enum Side { LEFT = 0, TOP = 1, RIGHT = 2, BOTTOM = 3 };
    // Off: a turned box is drawn straight on every time, not laid from the
    // picture kept for its turn (to compare the two).
    static inline bool keep_turned = true;

    static StyleBox empty() { return {}; }
    static StyleBox flat(const QColor& fill, const QColor& edge, int edge_width, int corner_radius,
                         bool anti_aliased);
    static StyleBox pixel(const PixelBox& box);

    Kind kind() const { return _kind; }
    bool is_empty() const { return _kind == Kind::EMPTY; }

    // Flat boxes.
    QColor fill;
    QColor edge;
    std::array<int, 4> border{0, 0, 0, 0};
    int corner_radius = 0;
    bool anti_aliased = true;
    QColor shadow_color{0, 0, 0, 0};
    int shadow_size = 0;
    // Pixel boxes (their own margins are ignored: the ones below count).
    PixelBox pixel_box;

    std::array<double, 4> content_margin{0, 0, 0, 0};
    std::array<double, 4> expand_margin{0, 0, 0, 0};

    QMarginsF content_margins() const;
    void set_content_margins(double left, double top, double right, double bottom);
    // The rectangle the box paints for a control of rect.
    QRectF drawn_rect(const QRectF& rect) const;
    // The same with a flat box's shadow: all its paint reaches.
    QRectF painted_rect(const QRectF& rect) const;
    // Draws the box for a control of rect (nothing when empty).
    void draw(QPainter& painter, const QRectF& rect) const;

    bool operator==(const StyleBox& o) const;

private:
    // The flat box's own drawing, without the picture kept of it.
    // Lays a turned box from the picture kept for its turn; false when it is not turned.
    bool _lay_turned(QPainter& painter, const QRectF& r) const;
    void _draw_flat(QPainter& painter, const QRectF& r) const;
    Kind _kind = Kind::EMPTY;
};

}  // namespace velloran
