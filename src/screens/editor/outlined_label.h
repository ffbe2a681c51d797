#pragma once
// A one-line text drawn with a rim of another colour round its letters (the
// editor's fly-in of a changed rule). Plain text: nothing in it is markup.

#include <QColor>
#include <QFont>

#include <string>

#include "platform/control.h"

namespace velloran {

class OutlinedLabel : public Control {
    Q_OBJECT
public:
    explicit OutlinedLabel(Control* parent = nullptr);
    const std::string& text() const { return _text; }
    void set_text(const std::string& text);
    void set_font(const QFont& font);
    void set_colors(const QColor& ink, const QColor& rim, int rim_width);
    QColor ink() const { return _ink; }
    QColor rim() const { return _rim; }
    int rim_width() const { return _width; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    void _grow();
    std::string _text;
    QFont _font;
    QColor _ink{255, 255, 255};
    QColor _rim{0, 0, 0};
    int _width = 0;
};

}  // namespace velloran
