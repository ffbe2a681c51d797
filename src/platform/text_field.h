#pragma once
// A single-line text field: the player types into it; line breaks typed or
// pasted are dropped. The text is plain: nothing in it is read as markup.
// A text longer than the field is cut at its edges and slides sideways so
// the caret stays in sight; without the focus the text's start shows.

#include <QColor>
#include <QFont>

#include <string>

#include "platform/control.h"

class QGraphicsTextItem;

namespace velloran {

class TextField : public Control {
    Q_OBJECT
public:
    explicit TextField(Control* parent = nullptr);

    std::string text() const;
    // Sets the text without announcing a change.
    void set_text(const std::string& text);
    void set_font(const QFont& font);
    QFont font() const;
    void set_color(const QColor& color);
    bool has_focus() const;
    void give_up_focus();
    // Places the caret at the end of the text and takes the keyboard focus.
    void take_focus();
    // How far the text is slid left to keep the caret in sight.
    double text_shift() const;
    // The caret's x in the field's own pixels.
    double caret_x() const;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

signals:
    // After every change the player made (typing, deleting, pasting).
    void text_changed(QString text);
    // Enter or Return.
    void submitted();

protected:
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void _changed();
    void _place();
    // Slides the text so the caret shows (the start while unfocused).
    void _follow_caret();
    friend class FieldText;
    QGraphicsTextItem* _item;
    bool _quiet = false;
};

}  // namespace velloran
