#pragma once
// A nine-slice style box over a shared texture, drawn without smoothing.
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

#include <array>

class QPainter;

namespace velloran {

// Textures of the kit: premultiplied ARGB32 images, the raster engine's fast
// format. Copies share their pixels (the same cacheKey()).
using Texture = QImage;

class PixelBox {
public:
    enum Side { LEFT = 0, TOP = 1, RIGHT = 2, BOTTOM = 3 };
    enum class Axis { STRETCH, TILE };

    PixelBox() = default;
    PixelBox(Texture texture, int left, int top, int right, int bottom);

    Texture texture;
    // Texture pixels kept whole at each side; the middle stretches or tiles.
    std::array<int, 4> texture_margin{0, 0, 0, 0};
    // How far the box is drawn beyond the control's rectangle (may be negative).
    std::array<double, 4> expand_margin{0, 0, 0, 0};
    // Room for the content; below 0 means the texture margin of that side.
    std::array<double, 4> content_margin_set{-1, -1, -1, -1};
    Axis axis_h = Axis::STRETCH;
    Axis axis_v = Axis::STRETCH;
    bool draw_center = true;

    bool is_null() const { return texture.isNull(); }
    double content_margin(Side side) const;
    QMarginsF content_margins() const;
    void set_content_margins(double left, double top, double right, double bottom);
    void set_expand_margins(double left, double top, double right, double bottom);
    // The rectangle the box paints for a control of `rect`.
    QRectF drawn_rect(const QRectF& rect) const;
    // Least size of a control dressed with it: its content margins.
    QSizeF minimum_size() const;

    // Nearest-neighbour nine-slice over `rect` grown by the expand margins.
    void draw(QPainter& painter, const QRectF& rect) const;
};

}  // namespace velloran
