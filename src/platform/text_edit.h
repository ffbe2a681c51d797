#pragma once
// A text field the player types into: plain text on one or more lines, with
// a placeholder shown while it is empty. Long text wraps at words and the
// view follows the cursor; what is pasted arrives as plain text.

#include <QColor>
#include <QFont>

#include <string>

#include "platform/control.h"

class QGraphicsPathItem;
class QGraphicsTextItem;

namespace velloran {

class TextEdit : public Control {
    Q_OBJECT
public:
    explicit TextEdit(Control* parent = nullptr);

    std::string text() const;
    void set_text(const std::string& text);
    const std::string& placeholder() const { return _placeholder; }
    void set_placeholder(const std::string& text);

    void set_font(const QFont& font);
    QFont edit_font() const { return _font; }
    void set_colors(const QColor& text, const QColor& placeholder, const QColor& fill, const QColor& edge);
    // Room between the edge and the text.
    void set_margin(double margin);

    // Puts the keyboard focus in the field, the cursor after the text.
    void grab_focus();
    bool has_focus() const;
    void give_up_focus();
    // Whether a right click offers the field's menu (cut, copy, paste).
    void set_context_menu(bool on) { _context_menu = on; }
    bool has_context_menu() const { return _context_menu; }

    // The item that holds the text (for checks that type into it).
    QGraphicsTextItem* editor() const { return _editor; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

signals:
    void text_changed();

protected:
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    // Slides a text longer than the field, as far as a list moves for a notch.
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

private:
    void _lay_out();
    void _follow_cursor();

    // Holds the text inside the field's border: a text moved up or down
    // slides under the border instead of over it.
    QGraphicsPathItem* _inside;
    QGraphicsTextItem* _editor;
    std::string _placeholder;
    QFont _font;
    QColor _text_color{Qt::white};
    QColor _placeholder_color{255, 255, 255, 120};
    QColor _fill{0, 0, 0, 110};
    QColor _edge{255, 255, 255, 70};
    double _margin = 8;
    bool _context_menu = true;
};

}  // namespace velloran
