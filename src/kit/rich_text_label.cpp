/*
 * Turns text with square-bracket tags into a QTextDocument, which then serves for painting,
 * scrolling, measuring and finding links. New text or a new font builds a fresh document, while
 * the default colour is only applied when painting. Public text indices count whole code points,
 * whereas the document counts UTF-16 units, so the line methods convert first. Painting and link
 * lookup share _scroll, which set_scroll_value keeps between 0 and most_scroll().
 */
#include "kit/rich_text_label.h"

#include <QAbstractTextDocumentLayout>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "kit/colour.h"

namespace velloran {

namespace {

// Builds the document from the tags, keeping the open ones on stacks.
class TagReader {
public:
    explicit TagReader(QTextDocument& doc) : _cursor(&doc) {
        QTextBlockFormat first;
        _cursor.setBlockFormat(first);
    }

    // Characters gather in _run while the format stays the same, and flush writes them out with
    // the format open at that moment. Collecting bytes is fine for UTF-8, because the brackets and
    // the line break are ASCII and never occur inside a longer character.
    void read(std::string_view text) {
        size_t i = 0;
        while (i < text.size()) {
            char c = text[i];
            if (c == '\n') {
                // The run has to go out before the new block is inserted, or its text would land
                // in the next paragraph.
                flush();
                QTextBlockFormat f;
                f.setIndent(_indent);
                _cursor.insertBlock(f);
                ++i;
                continue;
            }
            // A bracket that starts no known tag is kept as text and reading goes on with the next
            // character. In "[x[b]" the first try is the unknown tag "x[b", so "[x" is shown and
            // "[b]" still works.
            if (c == '[') {
                size_t close = text.find(']', i + 1);
                if (close != std::string_view::npos && tag(text.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
            }
            _run.push_back(c);
            ++i;
        }
        flush();
    }

private:
    // True when the tag was one of ours (and was applied).
    bool tag(std::string_view t) {
        auto starts = [&](std::string_view p) { return t.substr(0, p.size()) == p; };
        // Escaped brackets join the current run without a flush, since they do not change the
        // format.
        if (t == "lb" || t == "rb") {
            _run.push_back(t == "lb" ? '[' : ']');
            return true;
        }
        if (t == "b" || t == "i" || t == "u") {
            // Every tag that changes the format flushes first, so that the text before it keeps
            // the old format. Counters rather than flags let tags nest: in "[b][b]x[/b]y[/b]" the
            // y is still bold.
            flush();
            (t == "b" ? _bold : t == "i" ? _italic : _underline)++;
            return true;
        }
        if (t == "/b" || t == "/i" || t == "/u") {
            flush();
            int& n = t == "/b" ? _bold : t == "/i" ? _italic : _underline;
            // A closing tag without an opening one is swallowed and leaves the count at 0, so it
            // cannot cancel a later opening tag.
            n = std::max(0, n - 1);
            return true;
        }
        if (starts("color=") || starts("bgcolor=")) {
            bool bg = starts("bgcolor=");
            std::string_view value = t.substr(bg ? 8 : 6);
            // Returning false shows "[color=]" as plain text; nothing has been flushed or pushed
            // yet.
            if (value.empty()) return false;
            flush();
            (bg ? _backs : _colors).push_back(hex_qcolor(value));
            return true;
        }
        if (t == "/color" || t == "/bgcolor") {
            flush();
            auto& list = t == "/color" ? _colors : _backs;
            if (!list.empty()) list.pop_back();
            return true;
        }
        if (starts("url=") || t == "url") {
            flush();
            // A bare url tag pushes an empty target, so its closing tag removes that entry and not
            // the one of an enclosing link. An empty target is never reported as tapped.
            std::string_view meta = t == "url" ? std::string_view() : t.substr(4);
            _links.push_back(QString::fromUtf8(meta.data(), qsizetype(meta.size())));
            return true;
        }
        if (t == "/url") {
            flush();
            if (!_links.empty()) _links.pop_back();
            return true;
        }
        if (t == "indent" || t == "/indent") {
            flush();
            _indent = t == "indent" ? _indent + 1 : std::max(0, _indent - 1);
            // Opening an indent also moves the paragraph already begun, while closing one only
            // affects the paragraphs after it. In "[indent]a[/indent]" followed by a new line with
            // b, a stays indented and b does not.
            if (t == "indent") {
                QTextBlockFormat f = _cursor.blockFormat();
                f.setIndent(std::max(f.indent(), _indent));
                _cursor.setBlockFormat(f);
            }
            return true;
        }
        return false;
    }

    // Writes the gathered run with the innermost colour, background and link. Without an own
    // colour no foreground is set, which leaves the choice to the palette in paint.
    void flush() {
        if (_run.empty()) return;
        QTextCharFormat f;
        if (_bold) f.setFontWeight(QFont::Bold);
        if (_italic) f.setFontItalic(true);
        if (_underline) f.setFontUnderline(true);
        if (!_colors.empty()) f.setForeground(_colors.back());
        if (!_backs.empty()) f.setBackground(_backs.back());
        if (!_links.empty()) {
            f.setAnchor(true);
            f.setAnchorHref(_links.back());
            f.setFontUnderline(true);
        }
        _cursor.insertText(QString::fromUtf8(_run.data(), qsizetype(_run.size())), f);
        _run.clear();
    }

    QTextCursor _cursor;
    std::string _run;
    int _bold = 0, _italic = 0, _underline = 0, _indent = 0;
    std::vector<QColor> _colors, _backs;
    std::vector<QString> _links;
};

}  // namespace

RichTextLabel::RichTextLabel(Control* parent) : Control(parent), _doc(std::make_unique<QTextDocument>()) {
    _doc->setDocumentMargin(0);
    _doc->setIndentWidth(INDENT);
    _doc->setUndoRedoEnabled(false);
    setFlag(QGraphicsItem::ItemClipsToShape, true);
}

RichTextLabel::~RichTextLabel() = default;

void RichTextLabel::set_bbcode(const std::string& text) {
    _bbcode = text;
    _rebuild();
}

void RichTextLabel::_rebuild() {
    // A fresh document has no layout yet: it is laid out once, when drawn or
    // measured, rather than after every run of text put in.
    auto doc = std::make_unique<QTextDocument>();
    doc->setDocumentMargin(0);
    doc->setIndentWidth(INDENT);
    doc->setUndoRedoEnabled(false);
    doc->setDefaultFont(_font);
    if (size().width() > 0) doc->setTextWidth(size().width());
    {
        QTextCursor c(doc.get());
        // The edit block belongs to the document, so it also covers what TagReader inserts through
        // its own cursor.
        c.beginEditBlock();
        TagReader(*doc).read(_bbcode);
        c.endEditBlock();
    }
    _doc = std::move(doc);
    // Each paragraph break is one character in the plain text, as it is in the document, so
    // positions in _plain can be used as document positions.
    _plain = _doc->toPlainText();
    _set_width();
    if (_fits) measure();
    // The text is laid out when it is drawn or measured; a label at the top
    // needs no clamp, so a change costs no layout of its own.
    if (_scroll > 0) set_scroll_value(_scroll);
    update();
}

std::string RichTextLabel::shown_text() const { return _plain.toStdString(); }

// The default colour comes in through the palette at paint time, so a repaint is enough and the
// document stays as it is.
void RichTextLabel::set_default_color(const QColor& color) {
    _color = color;
    update();
}

void RichTextLabel::set_font(const QFont& font) {
    _font = font;
    _rebuild();
}

void RichTextLabel::set_fits_content(bool on) {
    _fits = on;
    measure();
}

void RichTextLabel::_set_width() {
    double w = size().width();
    if (std::abs(_doc->textWidth() - w) > 0.01) _doc->setTextWidth(w > 0 ? w : -1);
}

double RichTextLabel::content_height() const { return _doc->documentLayout()->documentSize().height(); }

// Zero when the text is shorter than the label. Asking for the content height makes Qt finish the
// layout of the whole text.
double RichTextLabel::most_scroll() const { return std::max(0.0, content_height() - size().height()); }

void RichTextLabel::set_scroll_value(double value) {
    double v = std::clamp(value, 0.0, most_scroll());
    if (v == _scroll) return;
    _scroll = v;
    update();
}

// Characters outside the basic plane take two UTF-16 units: with one such character between a and
// b, index 2 becomes 3. Negative input gives -1, and an index past the end gives the text length.
int RichTextLabel::to_qt_index(int index) const {
    if (index < 0) return -1;
    int q = 0;
    for (int n = 0; n < index && q < _plain.size(); ++n) q += _plain.at(q).isHighSurrogate() ? 2 : 1;
    return std::min<int>(q, int(_plain.size()));
}

// The reverse count. An index that falls between the two halves of a pair counts the whole
// character.
int RichTextLabel::from_qt_index(int index) const {
    int n = 0;
    for (int q = 0; q < index && q < _plain.size(); ++n) q += _plain.at(q).isHighSurrogate() ? 2 : 1;
    return n;
}

// The result is measured from the top of the document, not of the visible part, so it can be used
// as a scroll value. It is -1 for a negative index.
double RichTextLabel::line_top(int index) const {
    int q = to_qt_index(index);
    if (q < 0 || q > _plain.size()) return -1;
    QTextBlock block = _doc->findBlock(q);
    if (!block.isValid()) return -1;
    QRectF box = _doc->documentLayout()->blockBoundingRect(block);
    QTextLine line = block.layout()->lineForTextPosition(q - block.position());
    // A line's y is relative to its paragraph, hence the added top of the block.
    return box.top() + (line.isValid() ? line.y() : 0);
}

double RichTextLabel::line_bottom(int index) const {
    int q = to_qt_index(index);
    if (q < 0 || q > _plain.size()) return -1;
    QTextBlock block = _doc->findBlock(q);
    if (!block.isValid()) return -1;
    QRectF box = _doc->documentLayout()->blockBoundingRect(block);
    QTextLine line = block.layout()->lineForTextPosition(q - block.position());
    return line.isValid() ? box.top() + line.y() + line.height() : box.bottom();
}

// Gives 0 where line_top gives -1, so the answer is a usable scroll value in every case. Within a
// wrapped paragraph it is the line above; from a paragraph's first line it is the last line of the
// paragraph before.
double RichTextLabel::previous_line_top(int index) const {
    int q = to_qt_index(index);
    if (q < 0 || q > _plain.size()) return 0;
    QTextBlock block = _doc->findBlock(q);
    if (!block.isValid()) return 0;
    QRectF box = _doc->documentLayout()->blockBoundingRect(block);
    QTextLine line = block.layout()->lineForTextPosition(q - block.position());
    if (line.isValid() && line.lineNumber() > 0) return box.top() + block.layout()->lineAt(line.lineNumber() - 1).y();
    QTextBlock before = block.previous();
    if (!before.isValid()) return 0;
    QRectF pbox = _doc->documentLayout()->blockBoundingRect(before);
    QTextLayout* l = before.layout();
    return l->lineCount() > 0 ? pbox.top() + l->lineAt(l->lineCount() - 1).y() : pbox.top();
}

// Adding the scroll turns a point of the label into one of the document, the reverse of the shift
// in paint.
std::string RichTextLabel::link_at(QPointF at) const {
    return _doc->documentLayout()->anchorAt(QPointF(at.x(), at.y() + _scroll)).toStdString();
}

void RichTextLabel::measure() {
    if (!_fits) return;
    _set_width();
    // Rounded up so that a fraction of the last line is not cut off. The label is only ever made
    // taller here, never shorter.
    double h = std::ceil(content_height());
    setMinimumSize(QSizeF(minimumSize().width(), h));
    if (size().height() < h) resize(QSizeF(size().width(), h));
}

void RichTextLabel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->save();
    painter->setClipRect(rect());
    painter->translate(0, -_scroll);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, tinted(_color));
    // The clip is in document coordinates, after the shift, and lets the layout skip paragraphs
    // that are out of view.
    ctx.clip = QRectF(0, _scroll, size().width(), size().height());
    _doc->documentLayout()->draw(painter, ctx);
    painter->restore();
}

void RichTextLabel::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    // The width comes first, because new wrapping changes the content height that the scroll value
    // is clamped to.
    _set_width();
    set_scroll_value(_scroll);
}

void RichTextLabel::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        Control::mousePressEvent(event);
        return;
    }
    _pressed_link = link_at(event->pos());
    Control::mousePressEvent(event);
}

void RichTextLabel::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    std::string link = link_at(event->pos());
    // A tap counts only when press and release hit the same target; pressing a link and letting go
    // elsewhere does nothing.
    bool same = !link.empty() && link == _pressed_link;
    _pressed_link.clear();
    if (same) emit link_tapped(QString::fromStdString(link));
}

void RichTextLabel::wheelEvent(QGraphicsSceneWheelEvent* event) {
    double before = _scroll;
    // Qt reports 120 for one wheel notch, positive when turned away from the user, so one notch up
    // moves the text back by WHEEL_STEP.
    set_scroll_value(_scroll - (event->delta() / 120.0) * WHEEL_STEP);
    // At either end nothing moves and the event stays unaccepted, which lets an item behind this
    // one take it.
    event->setAccepted(_scroll != before);
}

}  // namespace velloran
