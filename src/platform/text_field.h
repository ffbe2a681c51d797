#pragma once
// A single-line text field: the player types into it; line breaks typed or
// pasted are dropped. The text is plain: nothing in it is read as markup.
// A field of several lines (set_multi_line) keeps line breaks, wraps at its
// width and grows with its text up to a most height, beyond which it shows
// the lines around the caret.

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
    void set_color(const QColor& color);
    bool has_focus() const;
    void give_up_focus();
    // Places the caret at the end of the text and takes the keyboard focus.
    void take_focus();

    void set_multi_line(bool on);
    bool is_multi_line() const { return _multi; }
    // The tallest a field of several lines grows (0: no limit).
    void set_most_height(double height);
    // A hint shown while the field is empty.
    void set_placeholder(const std::string& text);
    const std::string& placeholder() const { return _placeholder; }
    void set_placeholder_color(const QColor& color);
    // Whether a right click offers cut, copy and paste.
    void set_context_menu(bool on) { _context_menu = on; }
    bool has_context_menu() const { return _context_menu; }
    // The least size asked for; the field is never smaller than its text.
    void set_least_size(const QSizeF& s) override;
    QGraphicsTextItem* text_item() const { return _item; }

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
    void _follow_caret();
    friend class FieldText;
    QGraphicsTextItem* _item;
    bool _quiet = false;
    bool _multi = false;
    bool _context_menu = true;
    double _most_height = 0;
    QSizeF _asked{0, 0};
    std::string _placeholder;
    QColor _placeholder_color{128, 128, 128};
};

}  // namespace velloran
