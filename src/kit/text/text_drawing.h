#pragma once
// Laying out and outlining a label's text: shared by the capital lettering of
// pixel buttons and the plain text of styled buttons.
#include <QByteArray>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QTextLayout>

#include <functional>

namespace velloran {

// Lays the layout's lines out across `room` (wrapping when asked), aligned
// horizontally as given and centred vertically; returns where to draw it.
// A line break in the text starts a new line. A wrapped, left-aligned text
// that opens with an icon and a gap ("▲   Trump beats others") hangs its later
// lines under its first word.
QPointF lay_out_in(QTextLayout& layout, const QRectF& room, Qt::Alignment alignment, bool wraps);

// Whether lay_out_in hangs the later lines of that wrapped text past its icon.
bool hangs_past_icon(const QString& text, Qt::Alignment alignment);

// How tall lay_out_in lays the text out when it wraps across `width`.
double wrapped_layout_height(const QString& text, const QFont& font, double width, Qt::Alignment alignment);

// The glyph outlines of a laid-out text drawn at `origin`, for stroking a rim.
QPainterPath glyph_path(const QTextLayout& layout, QPointF origin);

// The inputs of a rim around a text in a font, drawn from a point.
QByteArray rim_inputs(const QString& text, const QFont& font, QPointF at);

// A rim stroked once and then laid from its pixels while it stays the same.
// Stroking a text's outline is the costly part of a lettered button, and a
// button is drawn again whenever anything passes over it. The pixels are kept
// on the device's own grid (fractions of a pixel included), so laying them is
// what stroking there would lay down, but for the rounding of one more blend.
// Turned, faded or blended otherwise, the rim is stroked straight on.
class KeptRim {
public:
    // `inputs` tells apart everything the path is made from; `path` makes it.
    void stroke(QPainter& painter, const QByteArray& inputs, const std::function<QPainterPath()>& path,
                const QPen& pen);
    bool holds() const { return !_image.isNull(); }

private:
    QByteArray _key;
    QImage _image;
    QPoint _at;
};

}  // namespace velloran
