#pragma once
// The plain controls the screens build on: a colour box, a picture, a text and
// a button. Looks dress them; these only hold state and draw a plain default.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QPixmap>
#include <QStringList>

#include <string>

#include "platform/control.h"

namespace velloran {

// A rectangle of one colour.
class ColorBox : public Control {
    Q_OBJECT
public:
    explicit ColorBox(const QColor& color = Qt::white, Control* parent = nullptr);
    QColor color() const { return _color; }
    void set_color(const QColor& c);
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    QColor _color;
};

// A pre-rendered pixmap, drawn without smoothing. STRETCH fills the control;
// KEEP_CENTERED fits it inside keeping its proportions, centred; NATURAL draws
// it at its own size from the top-left corner.
class PictureBox : public Control {
    Q_OBJECT
public:
    enum class Fit { STRETCH, KEEP_CENTERED, NATURAL };
    explicit PictureBox(const QPixmap& pixmap = {}, Control* parent = nullptr);
    const QPixmap& pixmap() const { return _pixmap; }
    void set_pixmap(const QPixmap& pixmap);
    void set_fit(Fit fit);
    // Stops drawing the picture itself; its children still draw.
    void set_self_hidden(bool hidden);
    bool self_hidden() const { return _self_hidden; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    QPixmap _pixmap;
    Fit _fit = Fit::STRETCH;
    bool _self_hidden = false;
};

// The size a text needs in a font: on one line (width < 0, one line per
// "\n"), or wrapped at word boundaries to a width. Shaping words is dear and
// screens that rebuild show the same words again and again, so measures are
// kept for the run (a bounded table, emptied when full).
QSizeF text_extent(const QFont& font, const QString& text, double wrap_width = -1);

// A text in one font and colour. Ignores the pointer unless told otherwise.
class TextLabel : public Control {
    Q_OBJECT
public:
    explicit TextLabel(const std::string& text = "", Control* parent = nullptr);
    const std::string& text() const { return _text; }
    void set_text(const std::string& text);
    void set_font(const QFont& font);
    QFont label_font() const { return _font; }
    void set_color(const QColor& c);
    void set_alignment(Qt::Alignment a);
    void set_wrap(bool on);
    bool wraps() const { return _wrap; }
    // A rim round the letters (width 0: none), drawn beneath them.
    void set_outline(const QColor& color, int width);
    int outline_width() const { return _outline_width; }
    // Times an outlined text was drawn anew (its rim stroked), for automated checks.
    static inline int outlines_drawn_for_checks = 0;
    QColor outline_color() const { return _outline; }
    // Room kept free inside the label on each side; the least size covers it.
    void set_margins(const QMarginsF& m);
    QMarginsF margins() const { return _margins; }
    // One line that never grows the label across: a text too long for the
    // label's width is cut and ends in an ellipsis.
    void set_clips(bool on);
    bool clips() const { return _clips; }
    // A wrapping text shows at most this many lines, the last one ending in
    // an ellipsis when the text goes on (0: every line).
    void set_most_lines(int lines);
    int most_lines() const { return _most_lines; }
    // The lines shown at a width of the text room (line breaks kept, wrapped
    // at word boundaries when wrapping, cut to most_lines).
    QStringList shown_lines(double width) const;
    // The label is never less high than this, whatever its text.
    void set_least_height(double height);
    // A floor under the least size the text gives (0: none).
    void set_custom_minimum(const QSizeF& s);
    QSizeF custom_minimum() const { return _custom_min; }
    QColor color() const { return _color; }
    // The size the text needs on one line (or at the current width when
    // wrapping), margins not counted.
    QSizeF text_size() const;
    // Its size wrapped at a width (the width less the margins).
    QSizeF text_size_at(double width) const;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

protected:
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;

private:
    void _grow();
    void _draw_text(QPainter* painter) const;
    std::string _text;
    QFont _font;
    QSizeF _custom_min{0, 0};
    // The outlined text as last drawn, and what it showed.
    QImage _drawn;
    QString _drawn_key;
    QColor _color{Qt::white};
    QColor _outline{Qt::black};
    int _outline_width = 0;
    QMarginsF _margins;
    Qt::Alignment _align = Qt::AlignLeft | Qt::AlignVCenter;
    bool _wrap = false;
    bool _clips = false;
    int _most_lines = 0;
    double _least_height = 0;
    double _wrapped_at = -1;
    // The last lines laid out, kept until the text or how it is set changes.
    void _forget();
    mutable double _lines_at = -1;
    mutable QStringList _lines;
};

// A button: pressed is emitted when the left button is released over it after
// a press on it (or Space/Enter while focused). hits() decides what counts as
// over it.
class Button : public Control {
    Q_OBJECT
public:
    explicit Button(const std::string& text = "", Control* parent = nullptr);
    const std::string& text() const { return _text; }
    void set_text(const std::string& text);
    bool is_hovered() const { return _hovered; }
    // Held down by the pointer now, or switched on in toggle mode.
    bool is_down() const { return _down || (_toggle && _on); }
    // Toggle mode: each press switches the button on or off (toggled, then pressed).
    void set_toggle_mode(bool on) { _toggle = on; update(); }
    bool is_toggle_mode() const { return _toggle; }
    bool is_on() const { return _on; }
    // Switches it without announcing a change.
    void set_on_quietly(bool on);
    bool is_disabled() const { return !isEnabled(); }
    void set_disabled(bool off) { setEnabled(!off); update(); }
    // Whether a point in the button's coordinates hits it.
    virtual bool hits(const QPointF& at) const { return rect().contains(at); }

    bool contains(const QPointF& point) const override { return hits(point); }
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

signals:
    void pressed();
    void toggled(bool on);
    void button_down();
    void button_up();
    void focus_entered();
    void focus_exited();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void _activate();
    std::string _text;
    bool _hovered = false;
    bool _down = false;
    bool _toggle = false;
    bool _on = false;
    // Whether the pointer, held down, was last seen over the button. A press
    // released without moving counts even when the button moved under it
    // meanwhile (a layout that changed on the press).
    bool _inside = false;
};

}  // namespace velloran
