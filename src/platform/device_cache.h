#pragma once
// A control's drawing kept in device pixels. A drawing that comes out the same
// two frames in a row (the same inputs under the same transform, opacity,
// hints and device) is laid once into an image of its own; while nothing
// changes, that image is laid on the device instead of drawing again. What
// changes every frame is drawn straight on, as before.
//
// The kept pixels are what drawing straight on lays down: the image holds the
// drawing laid over nothing, at the device's own pixel grid (fractions of a
// pixel kept), and laying it on is the same source-over blend the drawing
// itself does, so nearest pixels, soft edges and opacity come out the same. A
// pixel that takes one layer is exact; where translucent layers of one
// drawing overlap, blending them apart first may round a step or two away.
#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRectF>

#include <functional>

class QPainter;

namespace velloran {

class DeviceCache {
public:
    // Off: every drawing is made anew and nothing kept is touched (to compare
    // the two, or to measure).
    static inline bool enabled = true;

    // Draws `draw` in the painter's own coordinates, or lays the kept pixels
    // of the same drawing. `bounds` (in those coordinates) holds everything
    // the drawing lays down; `inputs` tells apart everything else it is made
    // from (a picture's key, a text, colours). Inside a kept drawing, nested
    // ones draw straight on. `opaque` promises that the drawing covers all of
    // `bounds` with opaque pixels, so it may be kept without alpha.
    void paint(QPainter* painter, const QRectF& bounds, const QByteArray& inputs,
               const std::function<void(QPainter*)>& draw, bool opaque = false);
    // Whether pixels are kept now.
    bool holds() const { return !_image.isNull(); }
    void clear();

private:
    QByteArray _key;
    QImage _image;
    QPoint _at;
};

}  // namespace velloran
