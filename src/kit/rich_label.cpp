/*
 * Setters only store their value, clear the document key and ask for a repaint. Measuring and
 * painting both go through _laid_out, which builds the text document on first need and keeps it
 * until the key differs. Measured sizes and drawn text therefore come from the same document.
 */
#include "kit/rich_label.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include "kit/colour.h"

namespace velloran {

RichLabel::RichLabel(Control* parent) : Control(parent) { set_pointer_filter(PointerFilter::IGNORE); }

// Defined here because the header only declares QTextDocument, and the unique_ptr needs the full
// type to delete it.
RichLabel::~RichLabel() = default;

void RichLabel::set_runs(std::vector<TextRun> runs) {
    _runs = std::move(runs);
    _text.clear();
    for (const auto& r : _runs) _text += r.text;
    // An empty key never matches, since a built key contains at least the "|".
    _doc_key.clear();
    update();
}

void RichLabel::set_text(const std::string& text) { set_runs({{text, QColor()}}); }

void RichLabel::set_font(const QFont& font) {
    _font = font;
    _doc_key.clear();
    update();
}

void RichLabel::set_color(const QColor& color) {
    _color = color;
    _doc_key.clear();
    update();
}

QTextDocument& RichLabel::_laid_out(double width) const {
    // Rebuilt only when what it shows changed (the setters clear the key);
    // a new width only lays the same text out again.
    std::string key = color_key(effective_modulate()) + "|" + _font.toString().toStdString();
    if (!_doc || key != _doc_key) {
        _doc = std::make_unique<QTextDocument>();
        _doc->setDocumentMargin(0);
        _doc->setDefaultFont(_font);
        QTextCursor cursor(_doc.get());
        for (const auto& run : _runs) {
            QTextCharFormat f;
            f.setFont(_font);
            f.setForeground(tinted(run.color.isValid() ? run.color : _color));
            // Plain insertion: the text is never parsed as markup. Line breaks
            // become paragraph breaks, which wrap the same way.
            cursor.insertText(QString::fromStdString(run.text), f);
        }
        _doc_key = key;
    }
    // A width of -1 tells Qt not to wrap; zero and negative widths are treated that way too.
    double w = width > 0 ? width : -1;
    // Setting the width makes Qt lay the text out again, so an equal width is left alone.
    if (_doc->textWidth() != w) _doc->setTextWidth(w);
    return *_doc;
}

double RichLabel::height_for(double width) const {
    if (_text.empty()) return 0;
    return _laid_out(width).size().height();
}

double RichLabel::natural_width() const {
    if (_text.empty()) return 0;
    return _laid_out(-1).idealWidth();
}

void RichLabel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (_text.empty()) return;
    QTextDocument& doc = _laid_out(size().width());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, tinted(_color));
    painter->save();
    // The clip is two units wider than the label on each side, which leaves room for strokes that
    // lean out of their line.
    painter->setClipRect(rect().adjusted(-2, -2, 2, 2));
    doc.documentLayout()->draw(painter, context);
    painter->restore();
}

}  // namespace velloran
