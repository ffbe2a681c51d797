#include "platform/text_field.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>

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
            event->accept();
            emit _field->submitted();
            return;
        }
        QGraphicsTextItem::keyPressEvent(event);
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
    t.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    if (_item->toPlainText() == t) return;
    _quiet = true;
    _item->setPlainText(t);
    _quiet = false;
    _place();
}

QFont TextField::font() const { return _item->font(); }

void TextField::set_font(const QFont& font) {
    _item->setFont(ruled_font(font));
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
}

void TextField::_changed() {
    if (_quiet) return;
    QString t = _item->toPlainText();
    // A pasted line break goes; the caret stays where the paste ended.
    if (t.contains(QChar::ParagraphSeparator) || t.contains(QLatin1Char('\n')) || t.contains(QChar::LineSeparator)) {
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
    _item->setPos(0, std::max(0.0, (size().height() - s.height()) / 2));
    setMinimumSize(QSizeF(0, s.height()));
}

void TextField::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    _item->setTextWidth(-1);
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

void TextField::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) {}

}  // namespace velloran
