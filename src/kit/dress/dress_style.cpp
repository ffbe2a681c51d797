/*
 * Builds style boxes and paints them, keeping finished pictures so that rounded shapes and shadows
 * need not be filled again at each repaint. draw grows the control's rectangle by the expand
 * margins, then offers it to _lay_turned, which handles turned boxes of either kind on a raster
 * device. What that declines goes to the pixel box, to a kept picture of the flat box when the
 * painter is not turned, or straight to _draw_flat. The two caches are shared by all boxes of the
 * process and find pictures by value, so changing a field leads to another picture and nothing has
 * to be invalidated.
 */
#include "kit/dress/dress_style.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <list>
#include <map>

#include <QByteArray>
#include <QImage>
#include <QPaintEngine>
#include <QString>

namespace velloran {

StyleBox StyleBox::flat(const QColor& fill, const QColor& edge, int edge_width, int corner_radius,
                        bool anti_aliased) {
    StyleBox b;
    b._kind = Kind::FLAT;
    b.fill = fill;
    b.edge = edge;
    // Negative widths and radii count as 0. The shadow keeps its transparent default and the
    // margins stay 0 until the caller sets them.
    int w = std::max(edge_width, 0);
    b.border = {w, w, w, w};
    b.corner_radius = std::max(corner_radius, 0);
    b.anti_aliased = anti_aliased;
    return b;
}

StyleBox StyleBox::pixel(const PixelBox& box) {
    StyleBox b;
    b._kind = Kind::PIXEL;
    b.pixel_box = box;
    // The expand margins move from the picture to the style box. Left in both places they would
    // count twice, since draw already passes a rectangle grown by drawn_rect.
    b.pixel_box.set_expand_margins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        // Reads the untouched argument, because the copy's expand margins have just been zeroed.
        // The index has to mean the same side in both classes.
        b.content_margin[i] = box.content_margin(PixelBox::Side(i));
        b.expand_margin[i] = box.expand_margin[i];
    }
    return b;
}

QMarginsF StyleBox::content_margins() const {
    return {content_margin[LEFT], content_margin[TOP], content_margin[RIGHT], content_margin[BOTTOM]};
}

void StyleBox::set_content_margins(double left, double top, double right, double bottom) {
    content_margin = {left, top, right, bottom};
}

QRectF StyleBox::drawn_rect(const QRectF& r) const {
    // With 5 on all sides a 100 by 40 control at (0, 0) paints 110 by 50 from (-5, -5). Large
    // negative margins can turn the size negative, which draw skips.
    return r.adjusted(-expand_margin[LEFT], -expand_margin[TOP], expand_margin[RIGHT], expand_margin[BOTTOM]);
}

QRectF StyleBox::painted_rect(const QRectF& rect) const {
    QRectF r = drawn_rect(rect);
    // Same reach as the outermost ring in _draw_flat, so a repaint of this area takes in the whole
    // shadow.
    if (_kind == Kind::FLAT && shadow_size > 0 && shadow_color.alpha() > 0)
        r.adjust(-shadow_size, -shadow_size, shadow_size, shadow_size);
    return r;
}

namespace {

QPainterPath rounded(const QRectF& r, double radius) {
    QPainterPath p;
    // A corner can take at most half the shorter side: radius 8 on a 10 by 40 box becomes 5. The
    // inner max keeps the upper bound of the clamp from falling below 0 for an inverted rectangle,
    // which std::clamp does not allow.
    double most = std::min(r.width(), r.height()) / 2;
    double k = std::clamp(radius, 0.0, std::max(most, 0.0));
    if (k <= 0)
        p.addRect(r);
    else
        p.addRoundedRect(r, k, k);
    return p;
}

}  // namespace

namespace {

// Pictures of boxes by their key; past `most` the least recently used go first.
template <class Key>
class KeptBoxes {
public:
    // _order lists keys from newest to oldest use and _map holds the picture with its place in
    // that list. Both must gain and lose keys together. The limit has to be at least 1, or take
    // would drop the picture it is about to return.
    explicit KeptBoxes(size_t most) : _most(most) {}
    // The picture kept for the key, drawn by `make` when there is none.
    template <class Make>
    const QImage& take(const Key& key, Make&& make) {
        auto it = _map.find(key);
        if (it == _map.end()) {
            // Drawn before either container changes, so an exception from make leaves the cache as
            // it was.
            QImage drawn = make();
            _order.push_front(key);
            it = _map.emplace(key, std::make_pair(std::move(drawn), _order.begin())).first;
            // The new key sits at the front, so eviction from the back does not reach it. The
            // returned reference holds until a later take evicts that picture, so use it before
            // asking for another.
            while (_map.size() > _most) {
                _map.erase(_order.back());
                _order.pop_back();
            }
        } else {
            // splice moves the list node without copying it, so the iterator stored in the map
            // stays valid.
            _order.splice(_order.begin(), _order, it->second.second);
        }
        return it->second.first;
    }

private:
    size_t _most;
    std::map<Key, std::pair<QImage, typename std::list<Key>::iterator>> _map;
    std::list<Key> _order;
};

// Flat boxes as drawn, by what they show and the size they show at.
KeptBoxes<QString>& flat_cache() {
    static KeptBoxes<QString> c(512);
    return c;
}

// Turned boxes (the cards of a fan, a tilted trick card) as laid on the
// device: by what they show, their turn and where they fall within a pixel.
KeptBoxes<QByteArray>& turned_cache() {
    static KeptBoxes<QByteArray> c(256);
    return c;
}

// Appends the raw bytes of a value. Use it for plain types without padding or pointers. No
// separators are needed, as a kind writes the same fields in the same order. 0.0 and -0.0 give
// different keys, which costs no more than a second drawing.
template <typename T>
void add(QByteArray& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

bool StyleBox::_lay_turned(QPainter& painter, const QRectF& r) const {
    // A turned box is drawn once in device pixels for its turn and laid as
    // that picture while it rests, as a flat box at its scale is below. Seen
    // through, its layers would blend apart, so it is then drawn straight on.
    QTransform m = painter.deviceTransform();
    // False sends the caller on to its other ways of drawing, with the painter untouched. A
    // transform whose m12 and m21 are both 0 has no turn or shear and is left to the flat cache in
    // draw.
    if (!keep_turned || painter.opacity() != 1 || !m.isAffine() || (m.m12() == 0 && m.m21() == 0) ||
        !painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    int reach = _kind == Kind::FLAT && shadow_size > 0 && shadow_color.alpha() > 0 ? shadow_size : 0;
    QRectF whole = r.adjusted(-reach, -reach, reach, reach);
    // Rounded outward to whole device pixels, so the partly covered pixels at the slanted edges
    // fit in the picture.
    QRect at = m.mapRect(whole).toAlignedRect();
    // Larger areas are drawn directly, which bounds the memory of a kept picture. The product is
    // taken in double so that a huge box cannot overflow int.
    if (at.isEmpty() || double(at.width()) * at.height() > 400.0 * 400.0) return false;
    // Applies the painter's transform first and then moves the top left of the area to (0, 0). The
    // fraction of a pixel survives: with dx 100.25 and the area starting at 80, the picture is
    // drawn at 20.25.
    QTransform in_image = m * QTransform::fromTranslate(-at.x(), -at.y());
    // Whatever changes the drawn pixels must go into this key, or a box would show another one's
    // picture. A new field used in drawing needs a line here, and for flat boxes also in the key
    // in draw.
    QByteArray key;
    add(key, int(_kind));
    if (_kind == Kind::PIXEL) {
        add(key, pixel_box.texture.cacheKey());
        for (int v : pixel_box.texture_margin) add(key, v);
        for (double v : pixel_box.expand_margin) add(key, v);
        for (int v : {int(pixel_box.axis_h), int(pixel_box.axis_v), int(pixel_box.draw_center)}) add(key, v);
    } else {
        for (QRgb c : {fill.rgba(), edge.rgba(), shadow_color.rgba()}) add(key, c);
        for (int v : {border[LEFT], border[TOP], border[RIGHT], border[BOTTOM], corner_radius, shadow_size,
                      int(anti_aliased)})
            add(key, v);
    }
    add(key, int(painter.renderHints()));
    // The transform goes in after the shift, so the same box moved by whole device pixels can find
    // its picture again, while another turn or fraction of a pixel gets a new one.
    for (double v : {r.x(), r.y(), r.width(), r.height(), in_image.m11(), in_image.m12(), in_image.m21(),
                     in_image.m22(), in_image.dx(), in_image.dy()})
        add(key, v);
    add(key, at.size());
    const QImage& picture = turned_cache().take(key, [&] {
        QImage img(at.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it has to be cleared before painting.
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHints(painter.renderHints());
        p.setWorldTransform(in_image);
        if (_kind == Kind::PIXEL)
            pixel_box.draw(p, r);
        else
            _draw_flat(p, r);
        // The painter must let go of the image before the image is returned.
        p.end();
        return img;
    });
    // Laid in whole device pixels: the device's offset from the painter's
    // own coordinates stays as it is.
    QTransform world = painter.worldTransform();
    // What the device adds to the painter's own translation. Undoing it makes device coordinates
    // usable directly: with world dx 30 and device dx 42 the shift is 12, and a world translation
    // of -12 brings the total to 0.
    QPointF shift(m.dx() - world.dx(), m.dy() - world.dy());
    painter.save();
    painter.setWorldTransform(QTransform::fromTranslate(-shift.x(), -shift.y()));
    painter.drawImage(QPointF(at.topLeft()), picture);
    painter.restore();
    return true;
}

void StyleBox::draw(QPainter& painter, const QRectF& rect) const {
    QRectF r = drawn_rect(rect);
    if (_kind == Kind::EMPTY || r.width() <= 0 || r.height() <= 0) return;
    // Comes before the split by kind, because turned pixel boxes are kept as well.
    if (_lay_turned(painter, r)) return;
    if (_kind == Kind::PIXEL) {
        pixel_box.draw(painter, r);
        return;
    }
    // Antialiased round boxes and their shadows are slow to fill: a box is
    // drawn once at the scale it shows at and then shown as that picture.
    QTransform world = painter.worldTransform();
    // A turned box that _lay_turned declined skips this block, as its picture would have to be
    // resampled at an angle.
    if (world.m12() == 0 && world.m21() == 0) {
        // The sign is dropped because the picture is drawn unmirrored; a mirroring painter flips
        // it when it is laid.
        double sx = std::abs(world.m11()), sy = std::abs(world.m22());
        int reach = shadow_size > 0 && shadow_color.alpha() > 0 ? shadow_size : 0;
        QRectF whole = r.adjusted(-reach, -reach, reach, reach);
        QSize pixels(int(std::ceil(whole.width() * sx)), int(std::ceil(whole.height() * sy)));
        // A scale of 0 gives an empty size, and very large boxes would fill the cache with big
        // pictures; both are drawn directly.
        if (!pixels.isEmpty() && pixels.width() * pixels.height() <= 1600 * 900) {
            // The position is left out on purpose: the picture is drawn from the origin, so equal
            // boxes in different places share it.
            QString key = QStringLiteral("%1/%2/%3,%4,%5,%6/%7/%8/%9/%10/%11x%12/%13,%14")
                              .arg(fill.rgba(), 0, 16)
                              .arg(edge.rgba(), 0, 16)
                              .arg(border[LEFT])
                              .arg(border[TOP])
                              .arg(border[RIGHT])
                              .arg(border[BOTTOM])
                              .arg(corner_radius)
                              .arg(int(anti_aliased))
                              .arg(shadow_color.rgba(), 0, 16)
                              .arg(shadow_size)
                              .arg(r.width())
                              .arg(r.height())
                              .arg(sx)
                              .arg(sy);
            const QImage& picture = flat_cache().take(key, [&] {
                QImage img(pixels, QImage::Format_ARGB32_Premultiplied);
                img.fill(Qt::transparent);
                QPainter p(&img);
                p.scale(sx, sy);
                // Leaves room for the shadow to the left and above, where it would otherwise fall
                // outside the image.
                p.translate(reach, reach);
                _draw_flat(p, QRectF(QPointF(0, 0), r.size()));
                p.end();
                return img;
            });
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            // The target is computed back from the whole pixel count, so image pixels meet device
            // pixels one to one. A width of 101.5 at scale 1.5 needs 152.25, is drawn 153 wide and
            // laid 102 wide, which is 153 again.
            painter.drawImage(QRectF(whole.topLeft(), QSizeF(pixels.width() / sx, pixels.height() / sy)),
                              picture);
            painter.restore();
            return;
        }
    }
    _draw_flat(painter, r);
}

void StyleBox::_draw_flat(QPainter& painter, const QRectF& r) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, anti_aliased);
    painter.setPen(Qt::NoPen);
    // A soft shadow: rings that fade outward, drawn under the box.
    if (shadow_size > 0 && shadow_color.alpha() > 0) {
        // At most 12 layers, however wide the shadow: size 24 grows by 24, 22 and so on down to 2.
        int steps = std::min(shadow_size, 12);
        for (int i = steps; i >= 1; --i) {
            double grow = double(shadow_size) * i / steps;
            QColor c = shadow_color;
            double t = 1.0 - double(i - 1) / steps;
            // The layers are filled shapes that overlap, so their alphas add up toward the box.
            // With 4 steps the outermost has 0.03125 of the shadow's alpha and the innermost 0.5.
            c.setAlphaF(shadow_color.alphaF() * t * t / steps * 2.0);
            painter.setBrush(c);
            painter.drawPath(rounded(r.adjusted(-grow, -grow, grow, grow), corner_radius + grow));
        }
    }
    QRectF inner = r.adjusted(border[LEFT], border[TOP], -border[RIGHT], -border[BOTTOM]);
    bool has_border = border[LEFT] + border[TOP] + border[RIGHT] + border[BOTTOM] > 0 && edge.alpha() > 0;
    // Half the widest border comes off the radius: radius 12 with borders of 4 gives 10 inside.
    int inner_radius = std::max(corner_radius - std::max({border[LEFT], border[TOP], border[RIGHT], border[BOTTOM]}) / 2, 0);
    if (has_border) {
        QPainterPath ring = rounded(r, corner_radius);
        // The hole keeps the edge colour from showing through a translucent fill. When the borders
        // leave no inside, the whole box is painted in the edge colour.
        if (inner.width() > 0 && inner.height() > 0) ring = ring.subtracted(rounded(inner, inner_radius));
        painter.setBrush(edge);
        painter.drawPath(ring);
    }
    if (fill.alpha() > 0 && inner.width() > 0 && inner.height() > 0) {
        painter.setBrush(fill);
        // With a transparent edge the fill spreads over the full rectangle, border widths
        // included.
        painter.drawPath(has_border ? rounded(inner, inner_radius) : rounded(r, corner_radius));
    }
    painter.restore();
}

bool StyleBox::operator==(const StyleBox& o) const {
    // Fields that belong to the other kind are not compared, so leftovers there do not make boxes
    // differ.
    if (_kind != o._kind || content_margin != o.content_margin || expand_margin != o.expand_margin) return false;
    if (_kind == Kind::PIXEL)
        return pixel_box.texture.cacheKey() == o.pixel_box.texture.cacheKey() &&
               pixel_box.texture_margin == o.pixel_box.texture_margin;
    if (_kind == Kind::FLAT)
        return fill == o.fill && edge == o.edge && border == o.border && corner_radius == o.corner_radius &&
               anti_aliased == o.anti_aliased && shadow_color == o.shadow_color && shadow_size == o.shadow_size;
    return true;
}

}  // namespace velloran
