/*
 * Paints and sizes a button from six per-state style boxes, a font, colours, an optional icon and
 * optional capital lettering. Changes of style, font, text or icon end in _changed(), which lets
 * the capitals follow, refits the least size through text_room() and repaints. The pointer
 * handlers let the base class update hover and press first, and state() then derives the state
 * from them. paint() picks box and ink by that state, and leaves the words to the capitals when
 * there are any.
 */
#include "kit/dress/dress_button.h"
#include "kit/text/fonts.h"
#include "kit/text/text_drawing.h"

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace velloran {

namespace {

// What a button shows before any look touches it.
QColor platform_color(CapitalButton::TextColor which) {
    switch (which) {
        case CapitalButton::DISABLED: return QColor(224, 224, 224, 128);
        case CapitalButton::OUTLINE: return QColor(0, 0, 0);
        default: return QColor(255, 255, 255);
    }
}

CapitalButton::TextColor color_of(StyledButton::State s) {
    switch (s) {
        case StyledButton::State::HOVER: return CapitalButton::HOVER;
        case StyledButton::State::PRESSED: return CapitalButton::PRESSED;
        case StyledButton::State::HOVER_PRESSED: return CapitalButton::HOVER_PRESSED;
        case StyledButton::State::DISABLED: return CapitalButton::DISABLED;
        case StyledButton::State::FOCUS: return CapitalButton::FOCUS;
        case StyledButton::State::NORMAL: break;
    }
    return CapitalButton::NORMAL;
}

}  // namespace

StyledButton::StyledButton(const std::string& text, Control* parent) : RoomyButton(text, parent) {
    setAcceptHoverEvents(true);
    _fit();
}

StyledButton::~StyledButton() = default;

void StyledButton::set_style(State state, const StyleBox& box) {
    // boundingRect() depends on the boxes, and Qt must hear of a change to it before it happens,
    // or the old area could stay unpainted in the view.
    prepareGeometryChange();
    _styles[size_t(state)] = box;
    _changed();
}

void StyledButton::set_styles(const std::array<StyleBox, 6>& boxes) {
    prepareGeometryChange();
    _styles = boxes;
    _changed();
}

QRectF StyledButton::boundingRect() const {
    QRectF r = RoomyButton::boundingRect();
    // Unites the boxes of all states, not just the one drawn now, so a hover or press leaves the
    // bounds as they are and needs no prepareGeometryChange().
    for (const StyleBox& box : _styles)
        if (!box.is_empty()) r |= box.painted_rect(rect());
    return r;
}

void StyledButton::set_theme_text_color(TextColor which, const QColor& color) {
    _theme_colors[which] = color;
    _changed();
}

void StyledButton::set_outline_size(int size) {
    _outline = std::max(size, 0);
    _changed();
}

void StyledButton::set_button_font(const QFont& font) {
    _font = font;
    _changed();
}

void StyledButton::set_font_size(int pixel_size) {
    _font_size = std::max(pixel_size, 0);
    _changed();
}

void StyledButton::set_alignment(Qt::Alignment a) {
    _align = a;
    _changed();
}

void StyledButton::set_wraps(bool on) {
    _wrap = on;
    _changed();
}

void StyledButton::set_icon(const QPixmap& icon, double gap) {
    _icon = icon;
    _icon_gap = gap;
    _changed();
}

void StyledButton::set_text(const std::string& text) {
    Button::set_text(text);
    _changed();
}

void StyledButton::set_shown_state(std::optional<State> state) {
    _shown = state;
    _changed();
}

StyledButton::State StyledButton::state() const {
    // The order is the precedence: a forced state beats even a disabled button, and disabled beats
    // press and hover. FOCUS comes out only when forced; real focus is drawn by paint() as an
    // extra box.
    if (_shown) return *_shown;
    if (is_disabled()) return State::DISABLED;
    if (is_down()) return is_hovered() ? State::HOVER_PRESSED : State::PRESSED;
    if (is_hovered()) return State::HOVER;
    return State::NORMAL;
}

CapitalButton::DrawMode StyledButton::draw_mode() const {
    switch (state()) {
        case State::DISABLED: return DrawMode::DISABLED;
        case State::HOVER_PRESSED: return DrawMode::HOVER_PRESSED;
        case State::PRESSED: return DrawMode::PRESSED;
        case State::HOVER: return DrawMode::HOVER;
        // NORMAL and FOCUS both land here.
        default: return DrawMode::NORMAL;
    }
}

QColor StyledButton::text_color(TextColor which) const {
    // An override wins over the theme's colour, and the platform's colour is the last resort.
    // Removing an override therefore brings back what the look set.
    if (_overrides[which]) return *_overrides[which];
    if (_theme_colors[which]) return *_theme_colors[which];
    return platform_color(which);
}

void StyledButton::set_text_color_override(TextColor which, const QColor& color) {
    _overrides[which] = color;
    // A colour moves nothing, so a repaint is enough and the fit is skipped.
    update();
}

void StyledButton::remove_text_color_override(TextColor which) {
    _overrides[which].reset();
    update();
}

QFont StyledButton::font() const {
    QFont f = _font;
    // The size override comes first, then the font's own pixel size, then 16. A font sized in
    // points reports a pixel size of -1, so without an override it is drawn at 16 pixels.
    if (_font_size > 0) f.setPixelSize(_font_size);
    else if (f.pixelSize() <= 0) f.setPixelSize(16);
    return Fonts::fitted(f, capitals() != nullptr);
}

QMarginsF StyledButton::content_margins() const {
    const StyleBox& now = style(state());
    // The same fallback as in paint(): a state without a box uses the normal box, so the words
    // keep the margins of the box really drawn.
    return now.is_empty() ? style(State::NORMAL).content_margins() : now.content_margins();
}

void StyledButton::set_custom_minimum_size(const QSizeF& size) {
    _custom_min = size;
    _fit();
}

// The least size is words plus icon plus margins, rounded up. Words of 80 x 20 with an icon 16
// wide and 12 high, a gap of 6 and margins of 20 at the sides and 8 above and below need 80 + 22 +
// 40 = 142 by 20 + 16 = 36.
QSizeF StyledButton::text_room() const {
    QFont f = font();
    // The normal box's margins count in every state, so the least size does not jump when the
    // pointer enters or presses.
    QMarginsF m = style(State::NORMAL).content_margins();
    QString t = text();
    double icon = icon_width() + icon_separation();
    // -1 stands for no wrapping. _measured_room starts at -3, so the first unwrapped call finds a
    // difference and measures.
    double room = _wrap ? Control::size().width() - m.left() - m.right() - icon : -1;
    // Shaping the words is the dear part, and buttons ask on every change.
    if (room != _measured_room || t != _measured_text || !(f == _measured_font) || _align != _measured_align) {
        QSizeF one = text_extent(f, t);
        double w = one.width(), h = one.height();
        if (_wrap) {
            // Wrapped words ask for no width of their own, which lets the button be made narrower;
            // only the height follows the room. Without any room the height of the unwrapped text
            // stands.
            w = 0;
            if (room > 0) h = std::max(h, text_extent(f, t, room).height());
            if (room > 0 && hangs_past_icon(t, _align)) h = std::max(h, wrapped_layout_height(t, f, room, _align));
        }
        _measured = QSizeF(w, h);
        _measured_text = t;
        _measured_font = f;
        _measured_room = room;
        _measured_align = _align;
    }
    double w = _measured.width(), h = _measured.height();
    // The icon's height is added after the kept measure, so a taller icon counts without shaping
    // the words again.
    if (has_icon()) h = std::max(h, _icon.deviceIndependentSize().height());
    return QSizeF(std::ceil(w + icon + m.left() + m.right()), std::ceil(h + m.top() + m.bottom()));
}

QSizeF StyledButton::combined_minimum_size() const { return _custom_min.expandedTo(text_room()); }

void StyledButton::set_capitals(std::unique_ptr<CapitalLabel> label) {
    _capitals = std::move(label);
    update();
}

void StyledButton::redraw() { update(); }

void StyledButton::_fit() {
    // resize() below leads to resizeEvent(), which calls _fit() again for a wrapping button; the
    // flag ends that recursion.
    if (_fitting) return;
    _fitting = true;
    QSizeF least = combined_minimum_size();
    set_least_size(least);
    // The button only grows here: at 100 x 30 with a least size of 120 x 28 it becomes 120 x 30,
    // and a smaller need later leaves it at that.
    if (Control::size().width() < least.width() || Control::size().height() < least.height())
        resize(Control::size().expandedTo(least));
    _fitting = false;
}

void StyledButton::_changed() {
    if (_capitals) _capitals->follow();
    _fit();
    update();
}

void StyledButton::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    State s = state();
    const StyleBox& box = style(s).is_empty() ? style(State::NORMAL) : style(s);
    painter->save();
    // The plain face is for buttons without a box that carry no such mark; a marked button with an
    // empty box gets no face of its own.
    if (box.is_empty() && !has_meta("dressed_by")) {
        QColor face = s == State::DISABLED ? QColor(50, 50, 55)
                      : is_down()          ? QColor(60, 60, 70)
                      : is_hovered()       ? QColor(90, 90, 105)
                                           : QColor(75, 75, 88);
        painter->fillRect(rect(), tinted(face));
    } else {
        box.draw(*painter, rect());
    }
    // Focus is drawn over the state's box rather than in place of it, so hover and press stay
    // visible on a focused button.
    if (hasFocus()) style(State::FOCUS).draw(*painter, rect());

    if (_capitals) {
        // Capitals leave the icon its room at the left of the content.
        if (has_icon()) {
            QRectF room = rect().marginsRemoved(content_margins());
            QSizeF is = _icon.deviceIndependentSize();
            painter->drawPixmap(QRectF(QPointF(room.left(), room.center().y() - is.height() / 2), is), _icon,
                                QRectF(_icon.rect()));
        }
        // The capitals replace both the words and their outline, hence the early return, which has
        // to restore the painter itself.
        _capitals->paint(*painter);
        painter->restore();
        return;
    }
    QColor ink = text_color(color_of(s));
    QColor rim = text_color(OUTLINE);
    QMarginsF m = content_margins();
    QRectF room = rect().marginsRemoved(m);
    QFont f = font();
    if (has_icon()) {
        // The icon and the words stand together where the words alone would.
        QSizeF is = _icon.deviceIndependentSize();
        // Wrapped words take all the room left beside the icon; otherwise the first line's width
        // stands for the whole text.
        double words = _wrap ? room.width() - is.width() - icon_separation()
                             : QFontMetricsF(f).horizontalAdvance(text().split(QLatin1Char('\n')).value(0));
        double group = is.width() + icon_separation() + words;
        double x = room.left();
        // With room from 0 to 100, an icon of 16, a gap of 6 and words of 40, the group is 62 wide
        // and starts at 50 - 31 = 19; the words then begin at 41.
        if (_align & Qt::AlignHCenter) x = room.center().x() - group / 2;
        else if (_align & Qt::AlignRight) x = room.right() - group;
        // A group wider than the room would start left of it when centred or right-aligned; this
        // pins the icon to the room's left edge.
        x = std::max(x, room.left());
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter->drawPixmap(QRectF(QPointF(x, room.center().y() - is.height() / 2), is), _icon, QRectF(_icon.rect()));
        room.setLeft(x + is.width() + icon_separation());
    }
    QTextLayout layout(text(), f);
    // The icon step has already placed the group, so the words must start right at the gap;
    // aligning them again would pull them away from the icon.
    Qt::Alignment words_align = has_icon() ? (_align & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft : _align;
    QPointF origin = lay_out_in(layout, room, words_align, _wrap);
    if (_outline > 0 && rim.alpha() > 0 && ink.alpha() > 0) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        QByteArray inputs = rim_inputs(text(), f, origin);
        // Wrap and room decide where lines break, so they join text, font and origin in the bytes
        // that describe this outline. Anything new that shapes the glyph path must be added here
        // too.
        inputs.append(char(_wrap));
        inputs.append(reinterpret_cast<const char*>(&room), sizeof room);
        _rim.stroke(*painter, inputs, [&] { return glyph_path(layout, origin); },
                    QPen(tinted(rim), _outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    // The words go on after the rim: a stroke is centred on the glyph's edge, so its inner half
    // would otherwise cover the letters.
    painter->setPen(tinted(ink));
    layout.draw(painter, origin);
    painter->restore();
}

void StyledButton::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    RoomyButton::mousePressEvent(event);
    _changed();
}

void StyledButton::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    RoomyButton::mouseReleaseEvent(event);
    _changed();
}

void StyledButton::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
    RoomyButton::hoverEnterEvent(event);
    _changed();
}

void StyledButton::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
    RoomyButton::hoverLeaveEvent(event);
    _changed();
}

void StyledButton::resizeEvent(QGraphicsSceneResizeEvent* event) {
    RoomyButton::resizeEvent(event);
    // Only a wrapping button's least height depends on its width, so others skip the fit.
    if (_wrap) _fit();
    if (_capitals) _capitals->follow();
}

QVariant StyledButton::itemChange(GraphicsItemChange change, const QVariant& value) {
    const bool hiding = change == ItemVisibleHasChanged && !value.toBool();
    // The state must be read before the base call, which drops hover and press. A hovered button
    // goes from HOVER to NORMAL as it hides and is laid out again; an idle one stays NORMAL and
    // costs nothing.
    const State was = hiding ? state() : State::NORMAL;
    QVariant out = RoomyButton::itemChange(change, value);
    // A hidden button forgets its hover and press (its base does that).
    if (change == ItemEnabledHasChanged || (hiding && state() != was)) _changed();
    return out;
}

}  // namespace velloran
