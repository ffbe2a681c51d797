/*
 * Turns bracket tags into HTML and shows it through a QTextDocument that can wrap, scroll, follow
 * its end or size the control to its text. Changes to the text, font, colour, alignment or
 * pictures go through _rebuild(), which makes a new document and ends in _relayout(); changes to
 * wrapping or fitting need _relayout() alone. Painting, measuring and link hits all read the
 * current _doc, while _scroll holds how far its top lies above the control's top.
 */
#include "platform/rich_text.h"

#include <QAbstractTextDocumentLayout>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/font_rule.h"

namespace velloran {

namespace {

// "#rrggbb" or "#rrggbbaa" (with or without "#") as a CSS colour; empty when unreadable.
QString css_color(QString hex) {
    hex = hex.trimmed();
    if (hex.startsWith('#')) hex.remove(0, 1);
    if (hex.size() != 6 && hex.size() != 8) return {};
    bool ok = false;
    uint v = hex.toUInt(&ok, 16);
    if (!ok) return {};
    int r, g, b, a = 255;
    // With eight digits the alpha is the lowest byte: ff000080 gives 255, 0, 0 and alpha 128, so
    // rgba(255,0,0,128). With six it stays 255 and the short # form is returned.
    if (hex.size() == 8) {
        r = int((v >> 24) & 0xff);
        g = int((v >> 16) & 0xff);
        b = int((v >> 8) & 0xff);
        a = int(v & 0xff);
    } else {
        r = int((v >> 16) & 0xff);
        g = int((v >> 8) & 0xff);
        b = int(v & 0xff);
    }
    if (a == 255) return QStringLiteral("#%1%2%3").arg(r, 2, 16, QChar('0')).arg(g, 2, 16, QChar('0')).arg(b, 2, 16, QChar('0'));
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(r).arg(g).arg(b).arg(a);
}

QString escaped(const QString& text) {
    QString out = text.toHtmlEscaped();
    // Comes after the escaping, or the break's own angle brackets would be escaped and shown as
    // text.
    out.replace('\n', QStringLiteral("<br/>"));
    return out;
}

}  // namespace

// Works in one pass, so the brackets of an inserted [lb] are not escaped again: "a[b]" becomes
// "a[lb]b[rb]". Going byte by byte is sound for UTF-8, where no byte of a longer character equals
// a bracket.
std::string escape_bbcode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '[')
            out += "[lb]";
        else if (c == ']')
            out += "[rb]";
        else
            out += c;
    }
    return out;
}

// Reads the text once from left to right. Literal characters gather in plain and are escaped
// together; a tag writes its markup straight to out. open and names grow and shrink together, one
// entry for each tag still open.
QString bbcode_to_html(const QString& text, const QString& bold_family) {
    QString out = QStringLiteral("<div style=\"white-space:pre-wrap\">");
    std::vector<QString> open;  // the closing markup of each open tag
    std::vector<QString> names;
    int i = 0;
    const int n = int(text.size());
    QString plain;
    // Has to run before markup is added to out, or the text gathered so far would land behind a
    // tag that follows it.
    auto flush = [&] {
        if (!plain.isEmpty()) out += escaped(plain);
        plain.clear();
    };
    while (i < n) {
        QChar c = text[i];
        if (c != '[') {
            plain += c;
            ++i;
            continue;
        }
        int end = text.indexOf(']', i + 1);
        if (end < 0) {
            plain += text.mid(i);
            break;
        }
        QString tag = text.mid(i + 1, end - i - 1);
        QString name = tag.section('=', 0, 0).trimmed().toLower();
        // Takes all that follows the first "=", so a value may hold more of them: "url=a=b" gives
        // "a=b". The name is lowercased above, the value keeps its case.
        QString value = tag.contains('=') ? tag.section('=', 1) : QString();
        bool closing = name.startsWith('/');
        if (closing) name = name.mid(1);
        QString start, stop;
        bool known = true;
        // The bracket joins the literal text and is not read again: "[lb]b]" shows as "[b]" and
        // opens nothing.
        if (!closing && name == "lb") {
            plain += '[';
            i = end + 1;
            continue;
        }
        if (!closing && name == "rb") {
            plain += ']';
            i = end + 1;
            continue;
        }
        if (name == "b") {
            if (bold_family.isEmpty()) {
                start = "<b>";
                stop = "</b>";
            } else {
                start = QStringLiteral("<span style=\"font-family:'%1'; font-weight:bold\">").arg(bold_family.toHtmlEscaped());
                stop = "</span>";
            }
        } else if (name == "i") {
            start = "<i>";
            stop = "</i>";
        } else if (name == "u") {
            start = "<u>";
            stop = "</u>";
        } else if (name == "color" || name == "bgcolor") {
            QString css = css_color(value);
            // An unreadable colour still opens a bare span, so that its closing tag finds a match
            // and does not appear as text.
            start = css.isEmpty() ? QStringLiteral("<span>")
                                  : QStringLiteral("<span style=\"%1:%2\">")
                                        .arg(name == "color" ? "color" : "background-color", css);
            stop = "</span>";
        } else if (name == "font_size") {
            // toInt() gives 0 for text that is no number, which the clamp lifts to 1; 1000 becomes
            // 400.
            int px = std::clamp(value.trimmed().toInt(), 1, 400);
            start = QStringLiteral("<span style=\"font-size:%1px\">").arg(px);
            stop = "</span>";
        } else if (name == "url") {
            start = QStringLiteral("<a href=\"%1\">").arg(value.toHtmlEscaped());
            stop = "</a>";
        } else if (name == "indent") {
            start = "<div style=\"margin-left:24px; white-space:pre-wrap\">";
            stop = "</div>";
        } else if (name == "center") {
            start = "<div align=\"center\" style=\"white-space:pre-wrap\">";
            stop = "</div>";
        } else if (name == "img") {
            if (closing) {
                known = false;
            } else {
                // The name is taken whole up to the next [/img], so tags inside it are not read.
                // The picture is complete at once and never goes on the stack; the 6 below is the
                // length of "[/img]".
                int close = text.indexOf(QStringLiteral("[/img]"), end + 1);
                if (close < 0) {
                    known = false;
                } else {
                    flush();
                    QString src = text.mid(end + 1, close - end - 1);
                    out += QStringLiteral("<img src=\"%1\" style=\"vertical-align:middle\"/>").arg(src.toHtmlEscaped());
                    i = close + 6;
                    continue;
                }
            }
        } else {
            known = false;
        }
        if (!known || (closing && (names.empty() || std::find(names.begin(), names.end(), name) == names.end()))) {
            // Not ours, or a close without its opening: shown as written.
            plain += text.mid(i, end - i + 1);
            i = end + 1;
            continue;
        }
        flush();
        if (closing) {
            // Close everything down to the matching tag.
            while (!names.empty()) {
                // Tags opened inside the matching one are closed first, which keeps the HTML
                // nested: "[b]x[i]y[/b]" gives <b>x<i>y</i></b>. A later [/i] then has no opening
                // and is shown as written.
                QString top = names.back();
                out += open.back();
                open.pop_back();
                names.pop_back();
                if (top == name) break;
            }
        } else {
            out += start;
            open.push_back(stop);
            names.push_back(name);
        }
        i = end + 1;
    }
    flush();
    // Tags never closed end with the text, innermost first.
    while (!open.empty()) {
        out += open.back();
        open.pop_back();
    }
    out += "</div>";
    return out;
}

// ---- RichText ----

RichText::RichText(Control* parent) : Control(parent), _doc(new QTextDocument(this)) {
    _doc->setDocumentMargin(0);
    set_pointer_filter(PointerFilter::PASS);
    setFlag(QGraphicsItem::ItemClipsToShape, true);
    _rebuild();
}

RichText::~RichText() = default;

void RichText::set_bbcode(const QString& text) {
    // Building is costly, so an unchanged text keeps its document; an empty document is built
    // again even for the same text.
    if (text == _bbcode && !_doc->isEmpty()) return;
    _bbcode = text;
    _rebuild();
}

void RichText::clear() { set_bbcode(QString()); }

QString RichText::plain_text() const { return _doc->toPlainText(); }

void RichText::set_font(const QFont& font) {
    _font = ruled_font(font);
    _rebuild();
}

void RichText::set_bold_font(const QFont& font) {
    // Only the family is used: bold runs take their weight from the markup and their size from the
    // surrounding text.
    _bold_family = font.family();
    _rebuild();
}

void RichText::set_color(const QColor& color) {
    _color = color;
    _rebuild();
}

void RichText::set_alignment(Qt::Alignment a) {
    _align = a;
    _rebuild();
}

void RichText::set_wraps(bool on) {
    _wraps = on;
    _relayout();
}

void RichText::set_fit_content(bool on) {
    _fit = on;
    _relayout();
}

void RichText::add_image(const QString& name, const QImage& image) {
    _images.insert(name, image);
    _rebuild();
}

void RichText::set_follows_end(bool on) {
    _follows_end = on;
    // Jumps to the end at once; from then on _relayout() returns there after each change.
    // Switching it off leaves the scroll where it is.
    if (on) set_scroll_value(most_scroll());
}

double RichText::most_scroll() const {
    if (_fit) return 0;
    // A text 500 high in a control 200 high scrolls by up to 300; a shorter text gives 0.
    return std::max(0.0, _doc->size().height() - size().height());
}

void RichText::set_scroll_value(double value) {
    double v = std::clamp(value, 0.0, most_scroll());
    if (v == _scroll) return;
    _scroll = v;
    update();
}

QSizeF RichText::content_size() const { return _doc->size(); }

double RichText::line_top(int position) const {
    QTextBlock block = _doc->findBlock(position);
    // A position outside the text gives the document's full height, as if a line followed the last
    // one.
    if (!block.isValid()) return _doc->size().height();
    QRectF r = _doc->documentLayout()->blockBoundingRect(block);
    QTextLayout* layout = block.layout();
    if (layout) {
        // Lines count positions from the start of their block: position 14 in a block starting at
        // 10 is 4. The line's y is likewise relative to the block, hence the added top.
        int in_block = position - block.position();
        QTextLine line = layout->lineForTextPosition(std::max(0, in_block));
        if (line.isValid()) return r.top() + line.y();
    }
    return r.top();
}

void RichText::_rebuild() {
    // A fresh document has no layout yet: the text is laid out once, when it
    // is drawn or measured, not again for every change that builds it.
    auto* doc = new QTextDocument(this);
    doc->setDocumentMargin(0);
    doc->setDefaultFont(_font);
    // Copied from the old document, which must therefore still exist here.
    QTextOption option = _doc->defaultTextOption();
    option.setAlignment(_align);
    doc->setDefaultTextOption(option);
    QString css = QStringLiteral("a { color: %1; text-decoration: none; }").arg(_color.name());
    // The style sheet acts only on HTML set after it, so it has to precede setHtml(). Links take
    // the text's colour and lose their underline.
    doc->setDefaultStyleSheet(css);
    for (auto it = _images.constBegin(); it != _images.constEnd(); ++it)
        doc->addResource(QTextDocument::ImageResource, QUrl(it.key()), it.value());
    doc->setHtml(bbcode_to_html(_bbcode, _bold_family));
    // Each rebuild ends the old document's life, so a pointer got from document() must not be kept
    // across a setter that rebuilds.
    delete _doc;
    _doc = doc;
    _relayout();
}

void RichText::_relayout() {
    QTextOption option = _doc->defaultTextOption();
    option.setWrapMode(_wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    _doc->setDefaultTextOption(option);
    // Before the control has a width the text is laid out unbounded; resizeEvent() wraps it once a
    // width arrives.
    if (_wraps && size().width() > 0)
        _doc->setTextWidth(size().width());
    else if (_wraps)
        _doc->setTextWidth(-1);
    else {
        // The limit is lifted first so that idealWidth() measures the unwrapped lines, then set to
        // that width so that shorter lines have a space to be aligned in. A width of 120.3 becomes
        // 121.
        _doc->setTextWidth(-1);
        _doc->setTextWidth(std::ceil(_doc->idealWidth()));
    }
    if (_fit) {
        // Wrapped text asks for no width, only for the height it takes at the present one.
        QSizeF need(_wraps ? 0.0 : std::ceil(_doc->idealWidth()), std::ceil(_doc->size().height()));
        if (minimumSize() != need) setMinimumSize(need);
        // The height follows the text both ways, but the width only grows. When wrapping, the
        // width stays as it is, so the resize does not start another round of layout.
        if (size().width() < need.width() || size().height() != need.height())
            resize(QSizeF(std::max(size().width(), need.width()), need.height()));
    }
    if (_follows_end)
        _scroll = most_scroll();
    else if (_scroll > 0)  // the top needs no clamp, and so no layout yet
        _scroll = std::clamp(_scroll, 0.0, most_scroll());
    update();
}

void RichText::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    // Lines break by width alone, so a change of height keeps the layout, and so does any resize
    // without wrapping.
    if (_wraps && std::abs(_doc->textWidth() - size().width()) > 0.01) _relayout();
}

void RichText::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->save();
    painter->setClipRect(rect(), Qt::IntersectClip);
    double dx = 0;
    // Unwrapped text is only as wide as its longest line, so the whole block is shifted here: 200
    // wide in 300 gives 50. Wrapped text fills the width and is aligned by the document itself.
    if (!_wraps && (_align & Qt::AlignHCenter)) dx = std::floor((size().width() - _doc->size().width()) / 2);
    if (!_wraps && (_align & Qt::AlignRight)) dx = size().width() - _doc->size().width();
    painter->translate(dx, -_scroll);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, _color);
    // The clip is in document coordinates, so it undoes the translation: scrolled by 100 in a
    // control 200 high, it covers 100 to 300.
    ctx.clip = QRectF(-dx, _scroll, size().width(), size().height());
    _doc->documentLayout()->draw(painter, ctx);
    painter->restore();
}

void RichText::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        QString href = _doc->documentLayout()->anchorAt(event->pos() + QPointF(0, _scroll));
        if (!href.isEmpty()) {
            event->accept();
            // href is a copy of its own, so it stays valid if a handler sets a new text and the
            // document is replaced.
            emit meta_clicked(href);
            return;
        }
    }
    Control::mousePressEvent(event);
}

void RichText::wheelEvent(QGraphicsSceneWheelEvent* event) {
    if (_fit || most_scroll() <= 0) {
        Control::wheelEvent(event);
        return;
    }
    // Qt reports 120 for a usual wheel notch, which scrolls 40 pixels; a positive delta moves
    // towards the top. The event is taken even when the text is already at an end.
    set_scroll_value(_scroll - event->delta() / 3.0);
    event->accept();
}

}  // namespace velloran
