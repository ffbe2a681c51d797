/*
 * Runs a one-line text field in which a child text item takes keys and mouse, and the field places
 * it, scrolls it sideways and strips line breaks. The scroll is kept only as the item's negative
 * x: _follow_caret() changes x and _place() changes y, and each leaves the other alone. _quiet is
 * set while the field itself replaces the text, which makes _changed() return at once. So
 * set_text() emits no text_changed, while typing and pasting do.
 */
#include "platform/text_field.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

#include "platform/font_rule.h"
#include "platform/plain_text_item.h"

namespace velloran {

// The editable text inside the field: Enter submits instead of breaking the line.
class FieldText : public PlainTextItem {
public:
    explicit FieldText(TextField* field) : PlainTextItem(field), _field(field) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // The key never reaches the base class, so no line break enters the document and the
            // text is unchanged when submitted goes out.
            event->accept();
            emit _field->submitted();
            return;
        }
        QGraphicsTextItem::keyPressEvent(event);
        // Arrows, Home and End move the caret without changing the text.
        _field->_follow_caret();
    }
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override {
        QGraphicsTextItem::mousePressEvent(event);
        _field->_follow_caret();
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override {
        QGraphicsTextItem::mouseMoveEvent(event);
        _field->_follow_caret();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QGraphicsTextItem::focusOutEvent(event);
        _field->_follow_caret();
    }

private:
    TextField* _field;
};

TextField::TextField(Control* parent) : Control(parent) {
    // A long text stays inside the field instead of running under its neighbours.
    setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
    _item = new FieldText(this);
    _item->setTextInteractionFlags(Qt::TextEditorInteraction);
    _item->document()->setDocumentMargin(2);
    _item->document()->setUndoRedoEnabled(true);
    connect(_item->document(), &QTextDocument::contentsChanged, this, [this] { _changed(); });
    _place();
}

std::string TextField::text() const { return _item->toPlainText().toStdString(); }

void TextField::set_text(const std::string& text) {
    QString t = QString::fromStdString(text);
    // Breaks are dropped, not turned into spaces: "a\nb" becomes "ab".
    t.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    // Setting the same text again leaves the caret and the undo history alone; setPlainText would
    // reset both.
    if (_item->toPlainText() == t) return;
    _quiet = true;
    _item->setPlainText(t);
    _quiet = false;
    // _changed() did nothing while _quiet was set, so its placing and scrolling are done here.
    _place();
    _follow_caret();
}

QFont TextField::font() const { return _item->font(); }

void TextField::set_font(const QFont& font) {
    _item->setFont(ruled_font(font));
    _place();
    _follow_caret();
}

void TextField::set_color(const QColor& color) { _item->setDefaultTextColor(color); }

bool TextField::has_focus() const { return _item->hasFocus(); }

void TextField::give_up_focus() {
    _item->clearFocus();
    _follow_caret();
}

void TextField::take_focus() {
    _item->setFocus(Qt::OtherFocusReason);
    QTextCursor c = _item->textCursor();
    c.movePosition(QTextCursor::End);
    _item->setTextCursor(c);
    _follow_caret();
}

double TextField::text_shift() const { return -_item->pos().x(); }

double TextField::caret_x() const {
    QTextDocument* doc = _item->document();
    QTextCursor cursor = _item->textCursor();
    QTextBlock block = cursor.block();
    // Used when the line is not laid out yet: the caret then counts as standing at the start of
    // the text.
    double x = doc->documentMargin();
    if (QTextLayout* layout = block.layout()) {
        QTextLine line = layout->lineForTextPosition(cursor.positionInBlock());
        if (line.isValid())
            x = doc->documentLayout()->blockBoundingRect(block).left() + line.cursorToX(cursor.positionInBlock());
    }
    // The item's x is negative while scrolled, so the result is where the caret appears in the
    // field.
    return _item->pos().x() + x;
}

void TextField::_follow_caret() {
    double room = size().width();
    double full = _item->boundingRect().width();
    double shift = text_shift();
    if (!_item->hasFocus() || full <= room) {
        // A field without focus shows the start of its text, and a text that fits needs no
        // scrolling.
        shift = 0;
    } else {
        double at = caret_x() + shift;  // in the text's own pixels
        // The text's own margin stays beside the caret at either edge.
        const double edge = _item->document()->documentMargin();
        if (at - shift < edge) shift = at - edge;
        // With room 100 and edge 2, a caret at 150 gives a shift of 52 and shows at 98. Moving it
        // back to 40 makes the line above set the shift to 38, and it shows at 2.
        if (at - shift > room - edge) shift = at - room + edge;
        // full is greater than room in this branch, so the range is valid. After a deletion the
        // limit pulls the text back right, leaving no gap behind its end.
        shift = std::clamp(shift, 0.0, full - room);
    }
    _item->setPos(-shift, _item->pos().y());
}

void TextField::_changed() {
    if (_quiet) return;
    QString t = _item->toPlainText();
    // A pasted line break goes; the caret stays where the paste ended.
    if (t.contains(QChar::ParagraphSeparator) || t.contains(QLatin1Char('\n')) || t.contains(QChar::LineSeparator)) {
        int at = _item->textCursor().position();
        QString flat = t;
        flat.remove(QChar::ParagraphSeparator).remove(QLatin1Char('\n')).remove(QChar::LineSeparator);
        // Keeps the replacement below from calling back into this method, so listeners get one
        // text_changed, with the breaks already gone.
        _quiet = true;
        _item->setPlainText(flat);
        QTextCursor c = _item->textCursor();
        // The old position still counts the breaks: with "ab\ncd" and the caret at 5, the flat
        // text has 4 characters, so the caret goes to 4.
        c.setPosition(std::min<int>(at, int(flat.size())));
        _item->setTextCursor(c);
        _quiet = false;
        t = flat;
    }
    _place();
    _follow_caret();
    emit text_changed(t);
}

void TextField::_place() {
    QSizeF s = _item->boundingRect().size();
    // Centres the text vertically: 24 pixels in a field of 40 gives y 8. A text taller than the
    // field starts at 0.
    _item->setPos(_item->pos().x(), std::max(0.0, (size().height() - s.height()) / 2));
    // The minimum width stays 0, so a long text scrolls instead of widening the field.
    setMinimumSize(QSizeF(0, s.height()));
}

void TextField::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    // A width of -1 turns wrapping off, which keeps one line and makes boundingRect() as wide as
    // the whole text, as _follow_caret() expects.
    _item->setTextWidth(-1);
    _place();
    _follow_caret();
}

void TextField::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        take_focus();
        event->accept();
        return;
    }
    Control::mousePressEvent(event);
}

// Draws nothing, as the child item paints the text and the field has no frame or fill.
void TextField::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) {}

}  // namespace velloran
