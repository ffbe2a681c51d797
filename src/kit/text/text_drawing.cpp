/*
 * Breaks text into lines inside a room, turns the laid-out glyphs into a path, and keeps a stroked
 * rim as an image for repeated drawing. lay_out_in must run before glyph_path, and the point it
 * returns is the origin to draw from. rim_inputs builds the part of the key that stands for the
 * path, and KeptRim::stroke adds the pen, hints and transform to decide whether its image still
 * fits.
 */
#include "kit/text/text_drawing.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace velloran {

namespace {

// The length of a leading icon and the spaces after it, 0 when the text
// doesn't open with a lone sign followed by words.
qsizetype icon_prefix(const QString& text) {
    if (text.isEmpty()) return 0;
    // A sign outside the basic plane takes two UTF-16 units, so the prefix is counted in units,
    // matching the layout's cursor positions. "▲   Trump" gives after 1 and words 4, so 4 is
    // returned.
    qsizetype after = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    char32_t first = after == 2 ? QChar::surrogateToUcs4(text.at(0), text.at(1)) : text.at(0).unicode();
    if (QChar::isLetterOrNumber(first) || QChar::isSpace(first)) return 0;
    qsizetype words = after;
    while (words < text.size() && text.at(words) == QLatin1Char(' ')) ++words;
    // No gap, or nothing after the gap, means there is no first word to hang later lines under.
    if (words == after || words == text.size()) return 0;
    return words;
}

// Left is assumed unless another horizontal flag is set, so an alignment naming only a vertical
// one also hangs.
qsizetype hung_prefix(const QString& text, Qt::Alignment alignment, bool wraps) {
    if (!wraps || (alignment & (Qt::AlignHCenter | Qt::AlignRight | Qt::AlignJustify))) return 0;
    return icon_prefix(text);
}

}  // namespace

bool hangs_past_icon(const QString& text, Qt::Alignment alignment) { return hung_prefix(text, alignment, true) > 0; }

double wrapped_layout_height(const QString& text, const QFont& font, double width, Qt::Alignment alignment) {
    QTextLayout layout(text, font);
    // The zero room height only affects the returned point, which is dropped here; line breaks and
    // heights depend on the width alone.
    lay_out_in(layout, QRectF(0, 0, width, 0), alignment, true);
    double height = 0;
    for (int i = 0; i < layout.lineCount(); ++i) height += layout.lineAt(i).height();
    return height;
}

QPointF lay_out_in(QTextLayout& layout, const QRectF& room, Qt::Alignment alignment, bool wraps) {
    // A line break in the words starts a new line (the layout only breaks at a line separator).
    if (layout.text().contains(QLatin1Char('\n'))) {
        QString text = layout.text();
        // Swaps one character for one, so positions in the text, the icon prefix included, stay
        // the same.
        layout.setText(text.replace(QLatin1Char('\n'), QChar::LineSeparator));
    }
    QTextOption option(Qt::Alignment(int(alignment & Qt::AlignHorizontal_Mask)) | Qt::AlignVCenter);
    option.setWrapMode(wraps ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    qsizetype icon = hung_prefix(layout.text(), alignment, wraps);
    double hang = 0;
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(room.width() - hang, 0.0));
        line.setPosition(QPointF(hang, height));
        height += line.height();
        // Later lines start where the first word does, past the icon and its gap.
        if (icon > 0 && line.lineNumber() == 0 && line.textStart() + line.textLength() > icon)
            hang = line.cursorToX(int(icon));
    }
    layout.endLayout();
    // Two lines of 15 in a room 40 high start 5 below its top. Text taller than the room gives a
    // negative offset and spills equally above and below.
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

QByteArray rim_inputs(const QString& text, const QFont& font, QPointF at) {
    QByteArray inputs = text.toUtf8();
    // The zero byte keeps the end of the text from running into the font key, so two different
    // pairs don't join into the same bytes.
    inputs.append('\0');
    inputs.append(font.key().toUtf8());
    inputs.append(reinterpret_cast<const char*>(&at), sizeof at);
    return inputs;
}

void KeptRim::stroke(QPainter& painter, const QByteArray& inputs, const std::function<QPainterPath()>& path,
                     const QPen& pen) {
    QTransform t = painter.worldTransform();
    const QPaintDevice* device = painter.device();
    // The image is laid unscaled and blended plainly, so only shifts and scales at full opacity,
    // on a device with a pixel ratio of 1 and a solid pen, can use it. Anything else drops the
    // kept image and strokes directly.
    bool keeps = t.type() <= QTransform::TxScale && painter.opacity() >= 1.0 &&
                 painter.compositionMode() == QPainter::CompositionMode_SourceOver && device &&
                 device->devicePixelRatio() == 1 && pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern;
    if (!keeps) {
        _image = QImage();
        _key.clear();
        painter.strokePath(path(), pen);
        return;
    }
    // The device's whole pixels and the fraction left over.
    QPoint whole(int(std::floor(t.dx())), int(std::floor(t.dy())));
    // Only the fraction of the shift stays here: 10.25 splits into 10 and 0.25, and -0.25 into -1
    // and 0.75. The whole part is left out of the key, so a button moved by whole pixels reuses
    // its image.
    QTransform inner(t.m11(), 0, 0, t.m22(), t.dx() - whole.x(), t.dy() - whole.y());
    QByteArray key = inputs;
    auto add = [&key](const auto& v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
    add(pen.color().rgba64());
    add(pen.widthF());
    add(int(pen.capStyle()));
    add(int(pen.joinStyle()));
    add(int(painter.renderHints()));
    add(inner.m11());
    add(inner.m22());
    add(inner.dx());
    add(inner.dy());
    // The path is not made when the keys match, so the caller's inputs must change whenever the
    // path would.
    if (key != _key) {
        QPainterPath p = path();
        double reach = pen.widthF() / 2 + 2;
        QRectF drawn = inner.mapRect(p.boundingRect().adjusted(-reach, -reach, reach, reach));
        // QRect's second corner is inclusive, hence the -1: a span from 3.2 to 7.5 covers pixels 3
        // to 7, five in all.
        QRect pixels(QPoint(int(std::floor(drawn.left())), int(std::floor(drawn.top()))),
                     QPoint(int(std::ceil(drawn.right())) - 1, int(std::ceil(drawn.bottom())) - 1));
        _image = QImage();
        // Stored before the empty check, so a text without outlines, such as spaces, is remembered
        // as a null image and not worked out again.
        _key = key;
        _at = pixels.topLeft();
        if (pixels.isEmpty() || p.isEmpty()) return;
        QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter ip(&image);
        ip.setRenderHints(painter.renderHints());
        // Qt applies the left factor first: the path is scaled into device pixels, then shifted so
        // the image's corner falls on zero.
        ip.setTransform(inner * QTransform::fromTranslate(-pixels.left(), -pixels.top()));
        ip.strokePath(p, pen);
        ip.end();
        _image = image;
    }
    if (_image.isNull()) return;
    painter.save();
    // Replaces the scale with a whole-pixel shift, since the image already holds device pixels and
    // would be resampled otherwise.
    painter.setWorldTransform(QTransform::fromTranslate(whole.x(), whole.y()));
    painter.drawImage(_at, _image);
    painter.restore();
}

}  // namespace velloran
