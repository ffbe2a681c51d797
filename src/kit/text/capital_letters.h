#pragma once
// Capital lettering of pixel buttons: the button keeps its own text; a label
// laid over its face draws the words in capitals while the button's own text
// colours are made fully transparent.
#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <array>
#include <memory>
#include <optional>

#include "kit/text/text_drawing.h"

class QPainter;

namespace velloran {

class CapitalLabel;

// What a text button offers to be lettered in capitals. The button owns the
// label (its internal child "Capitals", ahead of its own children, ignoring
// the pointer), paints it over its face with `paint`, and calls `follow` of
// the label on each of its redraws, theme changes and resizes.
class CapitalButton {
public:
    // The seven text colours, in the order of CapitalLabel::COLOR_NAMES.
    enum TextColor { NORMAL = 0, HOVER, PRESSED, HOVER_PRESSED, FOCUS, DISABLED, OUTLINE };
    enum class DrawMode { NORMAL, PRESSED, HOVER, DISABLED, HOVER_PRESSED };
    enum class IconSide { LEFT, CENTER, RIGHT };

    virtual ~CapitalButton() = default;

    virtual QString text() const = 0;
    // Marks on the control (metadata): CENTER_SYMBOL, "size_before".
    virtual QVariant mark(const QString& name) const = 0;
    virtual void set_mark(const QString& name, const QVariant& value) = 0;
    bool has_mark(const QString& name) const { return mark(name).isValid(); }

    // The colour in force (override, else the theme's).
    virtual QColor text_color(TextColor which) const = 0;
    virtual std::optional<QColor> text_color_override(TextColor which) const = 0;
    virtual void set_text_color_override(TextColor which, const QColor& color) = 0;
    virtual void remove_text_color_override(TextColor which) = 0;

    virtual QFont font() const = 0;  // with its pixel size
    virtual int outline_size() const = 0;
    virtual DrawMode draw_mode() const = 0;
    // Content margins of the style box of the current state.
    virtual QMarginsF content_margins() const = 0;

    virtual bool has_icon() const = 0;
    virtual double icon_width() const = 0;
    virtual double icon_separation() const = 0;
    virtual bool expand_icon() const = 0;
    virtual IconSide icon_side() const = 0;

    virtual QSizeF size() const = 0;
    virtual Qt::Alignment alignment() const = 0;  // horizontal part is used
    virtual bool wraps() const = 0;
    virtual bool clips() const = 0;
    virtual Qt::TextElideMode overrun() const = 0;  // ElideNone: never trimmed

    // The button's own least size, and the least size it ends up with
    // (its own and whatever its contents and style ask).
    virtual QSizeF custom_minimum_size() const = 0;
    virtual void set_custom_minimum_size(const QSizeF& size) = 0;
    virtual QSizeF combined_minimum_size() const = 0;

    virtual CapitalLabel* capitals() const = 0;
    // Takes the label, or frees the one held when given none.
    virtual void set_capitals(std::unique_ptr<CapitalLabel> label) = 0;
    virtual void redraw() = 0;
};

class CapitalLabel {
public:
    static constexpr std::array<const char*, 7> COLOR_NAMES{"normal",   "hover",    "pressed", "hover_pressed",
                                                             "focus",    "disabled", "outline"};
    static inline const QString CENTER_SYMBOL = QStringLiteral("center_symbol");
    static inline const QString SIZE_BEFORE = QStringLiteral("size_before");
    static inline const QString NAME = QStringLiteral("Capitals");
    // Outline of the words on a disabled button.
    static inline const QColor DISABLED_OUTLINE = QColor(0x1e, 0x1c, 0x22);

    explicit CapitalLabel(CapitalButton* button) : _button(button) {}

    static void dress(CapitalButton& button);
    static void undress(CapitalButton& button);
    // How far to lower a symbol so that it sits level with capitals, 0 to 2.
    static int ink_drop(const QString& symbol, const QFont& font, int size);
    // How far a character's first shaped glyph reaches above the baseline.
    static double ink_top(const QString& character, const QFont& font);
    // The leading symbol drawn apart on a CENTER_SYMBOL button, else empty.
    static QString leading_symbol(const QString& text, bool centre_symbol);
    static QString capitals(const QString& text) { return text.toUpper(); }

    void follow();
    // Draws the words (and the symbol) in the button's coordinates.
    void paint(QPainter& painter) const;

    CapitalButton* button() const { return _button; }
    QString text() const { return _text; }
    QString shown_text() const { return capitals(_text); }
    QString symbol() const { return _symbol; }
    double symbol_drop() const { return _symbol_drop; }
    QPointF position() const { return _position; }
    QSizeF size() const { return _size; }
    QFont font() const { return _font; }
    QColor color() const { return _color; }
    QColor outline_color() const { return _outline_color; }
    int outline_size() const { return _outline_size; }
    Qt::Alignment alignment() const { return _alignment; }
    bool wraps() const { return _wraps; }
    bool clips() const { return _clips; }
    Qt::TextElideMode overrun() const { return _overrun; }
    std::optional<QColor> remembered(CapitalButton::TextColor which) const { return _remembered[which]; }
    // Width the words need unwrapped; height they need wrapped at `width`.
    double minimum_width() const;
    double wrapped_height(double width) const;

private:
    CapitalButton* _button = nullptr;
    std::array<std::optional<QColor>, 7> _remembered;
    bool _following = false;
    QString _text;
    QString _symbol;
    double _symbol_drop = 0;
    QPointF _position;
    QSizeF _size;
    QFont _font;
    QColor _color;
    QColor _outline_color;
    int _outline_size = 0;
    Qt::Alignment _alignment = Qt::AlignCenter;
    bool _wraps = false;
    bool _clips = false;
    Qt::TextElideMode _overrun = Qt::ElideNone;
    mutable KeptRim _rim;
    mutable KeptRim _symbol_rim;
};

}  // namespace velloran
