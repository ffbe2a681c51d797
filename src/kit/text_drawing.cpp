/*
 * Stacks a text's lines from zero, centres the block in a room, and turns the laid-out glyphs into
 * a single path. Line positions are relative to the layout, so the point lay_out_in returns has to
 * be passed on as the drawing origin, to glyph_path as well. glyph_path reads the finished lines
 * and gives an empty path when there are none.
 */
#include "kit/text_drawing.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextOption>
#include <algorithm>

namespace velloran {

QPointF lay_out_in(QTextLayout& layout, const QRectF& room, Qt::Alignment alignment, bool wraps) {
    // A line break in the words starts a new line (the layout only breaks at a line separator).
    if (layout.text().contains(QLatin1Char('\n'))) {
        QString text = layout.text();
        layout.setText(text.replace(QLatin1Char('\n'), QChar::LineSeparator));
    }
    QTextOption option(Qt::Alignment(int(alignment & Qt::AlignHorizontal_Mask)) | Qt::AlignVCenter);
    option.setWrapMode(wraps ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(room.width(), 0.0));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    // Lines totalling 30 in a room 50 high start 10 below its top; a block taller than the room
    // starts above it.
    return QPointF(room.left(), room.top() + (room.height() - height) / 2);
}

QPainterPath glyph_path(const QTextLayout& layout, QPointF origin) {
    QPainterPath path;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        QRawFont raw = run.rawFont();
        QList<quint32> glyphs = run.glyphIndexes();
        QList<QPointF> spots = run.positions();
        for (int i = 0; i < glyphs.size(); ++i) path.addPath(raw.pathForGlyph(glyphs[i]).translated(spots[i] + origin));
    }
    return path;
}

}  // namespace velloran
