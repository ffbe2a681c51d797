#pragma once
// The button that looks dress: a style box for each state, text colours
// with per-state overrides, an outline round the words, a font, and the
// capital lettering of pixel looks. Everything a look sets can be set again;
// nothing here picks colours itself (a button no look dressed draws plainly).
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

#include <array>
#include <memory>
#include <optional>

#include "kit/text/capital_letters.h"
#include "kit/dress/dress_style.h"
#include "kit/dress/roomy_button.h"
#include "kit/text/text_drawing.h"

namespace velloran {

class StyledButton : public RoomyButton, public CapitalButton {
    Q_OBJECT
public:
    enum class State { NORMAL = 0, HOVER, PRESSED, HOVER_PRESSED, DISABLED, FOCUS };

    explicit StyledButton(const std::string& text = "", Control* parent = nullptr);
    ~StyledButton() override;

    // Styles and colours.
    const StyleBox& style(State state) const { return _styles[size_t(state)]; }
    void set_style(State state, const StyleBox& box);
    // Every state's box at once (by State), with one refit.
    void set_styles(const std::array<StyleBox, 6>& boxes);
    // The theme's text colour (what a look sets) and the colour in force.
    void set_theme_text_color(TextColor which, const QColor& color);
    void set_outline_size(int size);
    void set_button_font(const QFont& font);
    // The font-size override: 0 means none (the font's own size counts).
    int font_size() const { return _font_size; }
    void set_font_size(int pixel_size);
    void set_alignment(Qt::Alignment a);
    // A wrapping button's least height follows its width.
    void set_wraps(bool on);
    // A picture before the words, drawn as it is in every state, gap px from them.
    void set_icon(const QPixmap& icon, double gap = 6);
    const QPixmap& icon() const { return _icon; }

    // The state drawn now.
    State state() const;
    // Draws one state whatever the pointer does (sample sheets); none: the real one.
    void set_shown_state(std::optional<State> state);
    // Least size: the own least size grown to fit the style and the words.
    QSizeF text_room() const;
    void set_text(const std::string& text);

    // CapitalButton
    QString text() const override { return QString::fromStdString(Button::text()); }
    QVariant mark(const QString& name) const override { return meta(name.toStdString()); }
    void set_mark(const QString& name, const QVariant& value) override { set_meta(name.toStdString(), value); }
    QColor text_color(TextColor which) const override;
    std::optional<QColor> text_color_override(TextColor which) const override { return _overrides[which]; }
    void set_text_color_override(TextColor which, const QColor& color) override;
    void remove_text_color_override(TextColor which) override;
    QFont font() const override;
    int outline_size() const override { return _outline; }
    DrawMode draw_mode() const override;
    QMarginsF content_margins() const override;
    bool has_icon() const override { return !_icon.isNull(); }
    double icon_width() const override { return has_icon() ? _icon.deviceIndependentSize().width() : 0; }
    double icon_separation() const override { return has_icon() && !Button::text().empty() ? _icon_gap : 0; }
    bool expand_icon() const override { return false; }
    IconSide icon_side() const override { return IconSide::LEFT; }
    QSizeF size() const override { return Control::size(); }
    Qt::Alignment alignment() const override { return _align; }
    bool wraps() const override { return _wrap; }
    bool clips() const override { return false; }
    Qt::TextElideMode overrun() const override { return Qt::ElideNone; }
    QSizeF custom_minimum_size() const override { return _custom_min; }
    void set_custom_minimum_size(const QSizeF& size) override;
    QSizeF combined_minimum_size() const override;
    CapitalLabel* capitals() const override { return _capitals.get(); }
    void set_capitals(std::unique_ptr<CapitalLabel> label) override;
    void redraw() override;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    // A box may paint past the button (a pixel look's lip, a shadow): the
    // view repaints all of that when the button changes or goes.
    QRectF boundingRect() const override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    // Re-lays the capitals and the least size after anything that moves them.
    void _changed();
    void _fit();

    std::array<StyleBox, 6> _styles;
    std::array<std::optional<QColor>, 7> _theme_colors;
    std::array<std::optional<QColor>, 7> _overrides;
    std::unique_ptr<CapitalLabel> _capitals;
    KeptRim _rim;
    QFont _font;
    int _font_size = 0;
    int _outline = 0;
    Qt::Alignment _align = Qt::AlignCenter;
    bool _wrap = false;
    QSizeF _custom_min{0, 0};
    bool _fitting = false;
    std::optional<State> _shown;
    QPixmap _icon;
    double _icon_gap = 6;
    // The words' last measure, by text, font and wrap width.
    mutable QString _measured_text;
    mutable QFont _measured_font;
    mutable double _measured_room = -3;
    mutable Qt::Alignment _measured_align;
    mutable QSizeF _measured;
};

}  // namespace velloran
