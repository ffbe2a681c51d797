/*
 * Measures a line of text together with its rim and paints the rim under the letters. The setters
 * measure again before they repaint, because paint fits the text into the size they leave.
 */
#include "screens/editor/outlined_label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

#include "kit/text_drawing.h"

namespace velloran {

OutlinedLabel::OutlinedLabel(Control* parent) : Control(parent) { set_pointer_filter(PointerFilter::IGNORE); }

void OutlinedLabel::set_text(const std::string& text) {
    _text = text;
    _grow();
    update();
}

void OutlinedLabel::set_font(const QFont& font) {
    _font = font;
    _grow();
    update();
}

void OutlinedLabel::set_colors(const QColor& ink, const QColor& rim, int rim_width) {
    _ink = ink;
    _rim = rim;
    _width = rim_width;
    _grow();
    update();
}

// Half the rim stands out on each side, so one whole rim width is added: a text 80.3 wide with a
// rim of 4 needs 85.
void OutlinedLabel::_grow() {
    QFontMetricsF fm(_font);
    QSizeF need(std::ceil(fm.horizontalAdvance(QString::fromStdString(_text)) + _width),
                std::ceil(fm.height() + _width));
    setMinimumSize(need);
    resize(need);
}

void OutlinedLabel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    QTextLayout layout(QString::fromStdString(_text), _font);
    QRectF room = rect().adjusted(_width / 2.0, _width / 2.0, -_width / 2.0, -_width / 2.0);
    QPointF origin = lay_out_in(layout, room, Qt::AlignLeft | Qt::AlignVCenter, false);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    // The stroke also covers the inner edge of the letters, so the ink is drawn after it. Width 0
    // is skipped, since such a pen would still draw a thin line.
    if (_width > 0)
        painter->strokePath(glyph_path(layout, origin),
                            QPen(tinted(_rim), _width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setPen(tinted(_ink));
    layout.draw(painter, origin);
    painter->restore();
}

}  // namespace velloran
