#pragma once
// A label of rich text written in square-bracket tags, with links, its own
// vertical scroll and line queries. The tags:
//
//   [b] [i] [u]             bold, italic, underline
//   [color=#rrggbb(aa)]      text colour (alpha last)
//   [bgcolor=#rrggbb(aa)]    background colour
//   [url=meta]..[/url]       a link; a tap on it emits link_tapped(meta)
//   [indent]..[/indent]      the lines inside are indented
//   [lb] [rb]                a literal "[" and "]"
//
// Anything else, a stray bracket or a tag we don't know included, shows as
// written. Text is never read as HTML: "<img src=x>" shows as those characters.
// Positions are counted in characters (code points) of the shown text.

#include <QColor>
#include <QFont>
#include <QString>

#include <memory>
#include <string>

#include "kit/touch.h"
#include "platform/boxes.h"
#include "platform/control.h"

class QTextDocument;

namespace velloran {

class RichTextLabel : public Control, public Scrollable, public Container {
    Q_OBJECT
public:
    static constexpr double INDENT = 20;
    static constexpr double WHEEL_STEP = 40;

    explicit RichTextLabel(Control* parent = nullptr);
    ~RichTextLabel() override;

    // Replaces the whole text.
    void set_bbcode(const std::string& text);
    const std::string& bbcode() const { return _bbcode; }
    // The shown text: the tags gone, one "\n" for each line break.
    std::string shown_text() const;
    // The same as a Qt string (positions of the document).
    const QString& shown_qtext() const { return _plain; }

    void set_default_color(const QColor& color);
    QColor default_color() const { return _color; }
    void set_font(const QFont& font);
    QFont label_font() const { return _font; }
    // While on, the label's least height is its whole text's height (no scroll).
    void set_fits_content(bool on);

    // Lays the text out at the label's width.
    double content_height() const;
    double scroll_value() const override { return _scroll; }
    void set_scroll_value(double value) override;
    double most_scroll() const;
    // The top and bottom of the line that holds the character at index
    // (code points of shown_text); -1 for an index outside the text.
    double line_top(int index) const;
    double line_bottom(int index) const;
    // The top of the line before the one that holds the character (0 on the first line).
    double previous_line_top(int index) const;
    // Code points of shown_text to positions of the Qt string, and back.
    int to_qt_index(int index) const;
    int from_qt_index(int index) const;
    // The link under a point in the label's coordinates, "" for none.
    std::string link_at(QPointF at) const;

    void measure() override;
    void arrange() override {}

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

signals:
    void link_tapped(QString meta);

protected:
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

private:
    void _rebuild();
    void _set_width();
    std::unique_ptr<QTextDocument> _doc;
    std::string _bbcode;
    QString _plain;
    QColor _color{255, 255, 255};
    QFont _font;
    double _scroll = 0;
    bool _fits = false;
    std::string _pressed_link;
};

}  // namespace velloran
