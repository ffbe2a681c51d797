#include "platform/text_field.h"

#include <QAbstractTextDocumentLayout>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace velloran {

// The editable text inside the field: Enter submits instead of breaking the
// line (a field of several lines breaks it).
class FieldText : public QGraphicsTextItem {
public:
    explicit FieldText(TextField* field) : QGraphicsTextItem(field), _field(field) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (!_field->is_multi_line() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            event->accept();
            emit _field->submitted();
            return;
        }
        QGraphicsTextItem::keyPressEvent(event);
        _field->_follow_caret();
    }
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override {
        if (!_field->has_context_menu()) {
            event->accept();
            return;
        }
        QGraphicsTextItem::contextMenuEvent(event);
    }

private:
    TextField* _field;
};

TextField::TextField(Control* parent) : Control(parent) {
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
    if (!_multi) t.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    if (_item->toPlainText() == t) return;
    _quiet = true;
    _item->setPlainText(t);
    _quiet = false;
    _place();
}

void TextField::set_font(const QFont& font) {
    _item->setFont(font);
    _place();
}

void TextField::set_color(const QColor& color) { _item->setDefaultTextColor(color); }

bool TextField::has_focus() const { return _item->hasFocus(); }

void TextField::give_up_focus() { _item->clearFocus(); }

void TextField::take_focus() {
    _item->setFocus(Qt::OtherFocusReason);
    QTextCursor c = _item->textCursor();
    c.movePosition(QTextCursor::End);
    _item->setTextCursor(c);
    _follow_caret();
}

void TextField::set_multi_line(bool on) {
    if (_multi == on) return;
    _multi = on;
    setFlag(QGraphicsItem::ItemClipsChildrenToShape, on);
    _item->setTextWidth(on ? std::max(1.0, size().width()) : -1);
    _place();
}

void TextField::set_most_height(double height) {
    _most_height = height;
    _place();
}

void TextField::set_placeholder(const std::string& text) {
    _placeholder = text;
    update();
}

void TextField::set_placeholder_color(const QColor& color) {
    _placeholder_color = color;
    update();
}

void TextField::set_least_size(const QSizeF& s) {
    _asked = s;
    _place();
}

void TextField::_changed() {
    if (_quiet) return;
    QString t = _item->toPlainText();
    // A pasted line break goes; the caret stays where the paste ended.
    if (!_multi && (t.contains(QChar::ParagraphSeparator) || t.contains(QLatin1Char('\n')) ||
                    t.contains(QChar::LineSeparator))) {
        int at = _item->textCursor().position();
        QString flat = t;
        flat.remove(QChar::ParagraphSeparator).remove(QLatin1Char('\n')).remove(QChar::LineSeparator);
        _quiet = true;
        _item->setPlainText(flat);
        QTextCursor c = _item->textCursor();
        c.setPosition(std::min<int>(at, int(flat.size())));
        _item->setTextCursor(c);
        _quiet = false;
        t = flat;
    }
    _place();
    emit text_changed(t);
}

void TextField::_place() {
    QSizeF s = _item->boundingRect().size();
    if (!_multi) {
        _item->setPos(0, std::max(0.0, (size().height() - s.height()) / 2));
        setMinimumSize(QSizeF(_asked.width(), std::max(_asked.height(), s.height())));
        update();
        return;
    }
    double h = std::max(_asked.height(), s.height());
    if (_most_height > 0) h = std::min(h, std::max(_asked.height(), _most_height));
    setMinimumSize(QSizeF(_asked.width(), h));
    _follow_caret();
    update();
}

void TextField::_follow_caret() {
    if (!_multi) return;
    double room = std::max(size().height(), minimumSize().height());
    double tall = _item->boundingRect().height();
    if (tall <= room) {
        _item->setPos(0, 0);
        return;
    }
    // Keep the caret's line in view.
    QTextCursor c = _item->textCursor();
    QTextBlock block = c.block();
    double top = 0, bottom = tall;
    if (block.isValid() && block.layout()) {
        QRectF b = _item->document()->documentLayout()->blockBoundingRect(block);
        QTextLine line = block.layout()->lineForTextPosition(c.position() - block.position());
        if (line.isValid()) {
            top = b.top() + line.y();
            bottom = top + line.height();
        } else {
            top = b.top();
            bottom = b.bottom();
        }
    }
    double y = _item->pos().y();
    if (top + y < 0) y = -top;
    if (bottom + y > room) y = room - bottom;
    y = std::clamp(y, room - tall, 0.0);
    _item->setPos(0, y);
}

void TextField::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    _item->setTextWidth(_multi ? std::max(1.0, size().width()) : -1);
    _place();
}

void TextField::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        take_focus();
        event->accept();
        return;
    }
    Control::mousePressEvent(event);
}

void TextField::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (_placeholder.empty() || !_item->document()->isEmpty()) return;
    painter->setFont(_item->font());
    painter->setPen(tinted(_placeholder_color));
    double m = _item->document()->documentMargin();
    QRectF r = rect().adjusted(m, m, -m, -m);
    if (!_multi) r.moveTop(_item->pos().y() + m);
    painter->drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QString::fromStdString(_placeholder));
}

}  // namespace velloran
