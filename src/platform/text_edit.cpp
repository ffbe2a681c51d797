/*
 * Builds a multi-line text field from nested items: the field paints frame and placeholder, a path
 * item clips, and the text item inside it holds the document and the cursor. How far the text is
 * scrolled is stored nowhere; it is read back from the text item's position as _margin - y. Edits,
 * focus and layout end in _follow_cursor(), which brings the cursor's line into view, while the
 * wheel moves the text without regard to the cursor. Document changes emit text_changed, whether
 * typed or made by set_text().
 */
#include "platform/text_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsPathItem>
#include <QGraphicsSceneWheelEvent>
#include <QGraphicsTextItem>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

#include "platform/font_rule.h"
#include "platform/plain_text_item.h"

namespace velloran {

namespace {

// The editable text: without the field's menu, a right click does nothing.
class EditText : public PlainTextItem {
public:
    explicit EditText(TextEdit* field) : PlainTextItem(field), _field(field) {}

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override {
        if (!_field->has_context_menu()) {
            // Accepting the event keeps the scene from offering the right click to items
            // underneath.
            event->accept();
            return;
        }
        QGraphicsTextItem::contextMenuEvent(event);
    }

private:
    TextEdit* _field;
};

}  // namespace

TextEdit::TextEdit(Control* parent)
    : Control(parent), _inside(new QGraphicsPathItem(this)), _editor(new EditText(this)) {
    setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
    _inside->setPen(Qt::NoPen);
    _inside->setBrush(Qt::NoBrush);
    // Takes no buttons, so a press beside the text passes through to TextEdit::mousePressEvent().
    _inside->setAcceptedMouseButtons(Qt::NoButton);
    _inside->setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
    // The clip item stays at the field's origin, so positions set on the editor still count from
    // the field's corner.
    _editor->setParentItem(_inside);
    _editor->setTextInteractionFlags(Qt::TextEditorInteraction);
    _editor->setDefaultTextColor(_text_color);
    QTextOption option = _editor->document()->defaultTextOption();
    // A single word wider than the field is broken inside the word instead of running out of
    // sight.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    _editor->document()->setDefaultTextOption(option);
    // With no margin of its own, a line's place in the document is also its place in the editor
    // item, which the sums in _follow_cursor() rely on.
    _editor->document()->setDocumentMargin(0);
    connect(_editor->document(), &QTextDocument::contentsChanged, this, [this] {
        // The field paints the placeholder, not the editor, so the field must repaint when the
        // text becomes empty or stops being empty.
        update();
        _follow_cursor();
        emit text_changed();
    });
    _lay_out();
}

std::string TextEdit::text() const { return _editor->toPlainText().toStdString(); }

void TextEdit::set_text(const std::string& text) {
    // text_changed goes out from inside this call, before the cursor is moved to the end. The undo
    // history is reset as well.
    _editor->setPlainText(QString::fromStdString(text));
    QTextCursor c = _editor->textCursor();
    c.movePosition(QTextCursor::End);
    _editor->setTextCursor(c);
    _follow_cursor();
    update();
}

void TextEdit::set_placeholder(const std::string& text) {
    _placeholder = text;
    update();
}

void TextEdit::set_font(const QFont& given) {
    QFont font = ruled_font(given);
    // The font kept is the one ruled_font() returned, so the placeholder and the spare line height
    // match the typed text.
    _font = font;
    _editor->setFont(font);
    update();
}

void TextEdit::set_colors(const QColor& text, const QColor& placeholder, const QColor& fill, const QColor& edge) {
    _text_color = text;
    _placeholder_color = placeholder;
    _fill = fill;
    _edge = edge;
    _editor->setDefaultTextColor(text);
    update();
}

void TextEdit::set_margin(double margin) {
    _margin = margin;
    _lay_out();
}

void TextEdit::grab_focus() {
    _editor->setFocus(Qt::OtherFocusReason);
    QTextCursor c = _editor->textCursor();
    c.movePosition(QTextCursor::End);
    _editor->setTextCursor(c);
    // The line with the cursor shows.
    _follow_cursor();
}

bool TextEdit::has_focus() const { return _editor->hasFocus(); }

void TextEdit::give_up_focus() { _editor->clearFocus(); }



void TextEdit::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    _lay_out();
}

void TextEdit::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // A press beside the text still puts the cursor in the field.
    event->accept();
    grab_focus();
}

void TextEdit::wheelEvent(QGraphicsSceneWheelEvent* event) {
    double room = size().height() - 2 * _margin;
    // Never below 0, because std::clamp needs its upper bound to be no less than the lower one.
    double most = std::max(0.0, _editor->document()->size().height() - room);
    double offset = _margin - _editor->pos().y();
    // A usual notch is a delta of 120, or 40 pixels. With 84 pixels of room and a 200 pixel text,
    // most is 116, and one notch down from the top moves the offset from 0 to 40.
    double next = std::clamp(offset - event->delta() / 3.0, 0.0, most);
    if (most <= 0 || next == offset) {
        Control::wheelEvent(event);
        return;
    }
    _editor->setPos(_margin, _margin - next);
    event->accept();
}

void TextEdit::_lay_out() {
    QPainterPath inside;
    // One pixel in from each side leaves out just the border line that paint() draws.
    inside.addRoundedRect(rect().adjusted(1, 1, -1, -1), 3, 3);
    _inside->setPath(inside);
    // A negative width would turn wrapping off, so a field narrower than its margins still gets 1.
    _editor->setTextWidth(std::max(1.0, size().width() - 2 * _margin));
    _editor->setPos(_margin, _margin);
    _follow_cursor();
}

// Keeps the line with the cursor inside the field by moving the text up.
void TextEdit::_follow_cursor() {
    QTextCursor cursor = _editor->textCursor();
    QTextBlock block = cursor.block();
    QTextLayout* layout = block.layout();
    double line_top = 0, line_height = QFontMetricsF(_font).lineSpacing();
    if (layout) {
        QTextLine line = layout->lineForTextPosition(cursor.positionInBlock());
        QRectF block_rect = _editor->document()->documentLayout()->blockBoundingRect(block);
        // A block that is not laid out yet has no valid line; its top and the font's line spacing
        // stand in.
        if (line.isValid()) {
            line_top = block_rect.top() + line.y();
            line_height = line.height();
        } else {
            line_top = block_rect.top();
        }
    }
    double room = size().height() - 2 * _margin;
    double offset = _margin - _editor->pos().y();  // how far the text is moved up
    if (line_top - offset < 0) offset = line_top;
    // With 84 pixels of room, a 20 pixel line at 100 ends at 120, so the offset becomes 36 and the
    // line sits on the bottom edge.
    if (line_top + line_height - offset > room) offset = line_top + line_height - room;
    // A text that got shorter is not moved up further than it needs to fill
    // the field: no empty room below its last line.
    offset = std::min(offset, _editor->document()->size().height() - room);
    // Has to follow the min above: a 20 pixel text in 84 pixels of room gives -64 there, which
    // would push the text down.
    offset = std::max(0.0, offset);
    _editor->setPos(_margin, _margin - offset);
}

void TextEdit::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    QRectF r = rect().adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setPen(QPen(tinted(_edge), 1));
    painter->setBrush(tinted(_fill));
    painter->drawRoundedRect(r, 4, 4);
    if (_editor->document()->isEmpty() && !_placeholder.empty()) {
        painter->setPen(tinted(_placeholder_color));
        painter->setFont(_font);
        QRectF inner = rect().adjusted(_margin, _margin, -_margin, -_margin);
        painter->drawText(inner, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QString::fromStdString(_placeholder));
    }
}

}  // namespace velloran
