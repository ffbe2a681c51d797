#pragma once
// Laying out and outlining a label's text: shared by the capital lettering of
// pixel buttons and the plain text of styled buttons.
#include <QPainterPath>
#include <QRectF>
#include <QTextLayout>

namespace velloran {

// Lays the layout's lines out across `room` (wrapping when asked), aligned
// horizontally as given and centred vertically; returns where to draw it.
// A line break in the text starts a new line.
QPointF lay_out_in(QTextLayout& layout, const QRectF& room, Qt::Alignment alignment, bool wraps);

// The glyph outlines of a laid-out text drawn at `origin`, for stroking a rim.
QPainterPath glyph_path(const QTextLayout& layout, QPointF origin);

}  // namespace velloran
