/*
 * Letters a CapitalButton in capitals by hiding the button's own text colours and drawing the
 * words again over its face. CapitalLabel::dress creates the label and records the button's least
 * size, follow copies the button's present look into the label and grows the button where the
 * capitals need room, and paint draws from that copy. So follow has to run after a change of the
 * button for paint to show it. undress takes the transparent colours away and puts the recorded
 * size back.
 */
#include "kit/text/capital_letters.h"
#include "kit/text/fonts.h"
#include "kit/text/text_drawing.h"
#include "platform/controls.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace velloran {

namespace {

using TC = CapitalButton::TextColor;

// A switch and not a cast, because the two enums differ in order: PRESSED is 1 as a draw mode but
// 2 as a text colour.
TC state_color(CapitalButton::DrawMode mode) {
    switch (mode) {
        case CapitalButton::DrawMode::PRESSED: return TC::PRESSED;
        case CapitalButton::DrawMode::HOVER: return TC::HOVER;
        case CapitalButton::DrawMode::HOVER_PRESSED: return TC::HOVER_PRESSED;
        case CapitalButton::DrawMode::DISABLED: return TC::DISABLED;
        case CapitalButton::DrawMode::NORMAL: break;
    }
    return TC::NORMAL;
}

QPen outline_pen(const QColor& color, int size) {
    return QPen(color, size, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

}  // namespace

QString CapitalLabel::leading_symbol(const QString& text, bool centre_symbol) {
    if (!centre_symbol) return {};
    QList<uint> points = text.toUcs4();
    // Counted in whole code points, so a symbol outside the basic plane is still one. "★ Play"
    // begins with 9733 and a space and yields the star; "A Play" begins with 65 and yields
    // nothing.
    if (points.size() < 3 || points[1] != U' ' || points[0] < 8192) return {};
    char32_t first = points[0];
    return QString::fromUcs4(&first, 1);
}

double CapitalLabel::ink_top(const QString& character, const QFont& font) {
    QTextLayout layout(character, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    for (const QGlyphRun& run : runs) {
        QList<quint32> glyphs = run.glyphIndexes();
        if (glyphs.isEmpty()) continue;
        // Glyph boxes have y growing downwards from the baseline, so a top above it is negative
        // and is turned round. The run's own font is measured, which may be a fallback for a
        // symbol the asked font lacks.
        return -run.rawFont().boundingRect(glyphs.first()).top();
    }
    return 0;
}

int CapitalLabel::ink_drop(const QString& symbol, const QFont& font, int size) {
    QFont f = font;
    if (size > 0) f.setPixelSize(size);
    f = Fonts::fitted(f);
    // Half the difference in reach centres the symbol on the height of an H. Reaching 13 against
    // 10 gives 1.5, rounded up to 2; a symbol lower than the H gives a negative value and is not
    // moved.
    double drop = std::ceil((ink_top(symbol, f) - ink_top(QStringLiteral("H"), f)) / 2);
    return int(std::clamp(drop, 0.0, 2.0));
}

void CapitalLabel::dress(CapitalButton& button) {
    if (!button.capitals()) {
        button.set_capitals(std::make_unique<CapitalLabel>(&button));
        // Recorded on the first dressing only and before follow, which may raise the least size;
        // recorded later, the grown size would be what undress restores.
        button.set_mark(SIZE_BEFORE, QVariant::fromValue(button.custom_minimum_size()));
    }
    button.capitals()->follow();
}

void CapitalLabel::undress(CapitalButton& button) {
    CapitalLabel* label = button.capitals();
    if (!label) return;
    // Cut off first, so that calls of follow or paint set off by the changes below return at once
    // instead of hiding the colours again.
    label->_button = nullptr;
    for (int i = 0; i < int(COLOR_NAMES.size()); ++i) {
        auto which = TC(i);
        auto over = button.text_color_override(which);
        // A visible override was set by someone else since the last follow, and it stays.
        if (over && over->alpha() == 0) button.remove_text_color_override(which);
    }
    QVariant before = button.mark(SIZE_BEFORE);
    button.set_custom_minimum_size(before.canConvert<QSizeF>() ? before.toSizeF() : QSizeF(0, 0));
    // Frees the label; it must not be used from here on.
    button.set_capitals(nullptr);
    button.redraw();
}

double CapitalLabel::minimum_width() const {
    return text_extent(_font, shown_text()).width();
}

double CapitalLabel::wrapped_height(double width) const {
    QFontMetricsF fm(_font);
    // The huge height leaves the wrapped text unbounded downwards, and the width is kept at 1 or
    // more.
    QRectF r = fm.boundingRect(QRectF(0, 0, std::max(width, 1.0), 1e6), Qt::TextWordWrap | Qt::AlignLeft,
                               shown_text());
    if (hangs_past_icon(shown_text(), _alignment))
        return std::max(r.height(), wrapped_layout_height(shown_text(), _font, std::max(width, 1.0), _alignment));
    return r.height();
}

void CapitalLabel::follow() {
    // The setters below may make the button redraw and call follow again; the flag stops that
    // inner call.
    if (_following || !_button) return;
    _following = true;
    CapitalButton& b = *_button;

    // Remember each visible colour and hide it; a re-dress shows them again,
    // so they are picked up anew here.
    for (int i = 0; i < int(COLOR_NAMES.size()); ++i) {
        auto which = TC(i);
        QColor now = b.text_color(which);
        bool visible = now.alpha() > 0;
        // A transparent colour is normally this label's own override, so it never replaces one
        // already remembered; otherwise the words would vanish at the second follow.
        if (visible || !_remembered[i]) _remembered[i] = now;
        if (visible) b.set_text_color_override(which, QColor(0, 0, 0, 0));
    }

    QString text = b.text();
    _symbol = leading_symbol(text, b.has_mark(CENTER_SYMBOL));
    if (!_symbol.isEmpty()) {
        QList<uint> points = text.toUcs4();
        // Skips the symbol and its space: "★ Play" leaves "Play" as the words.
        _text = QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()) + 2, points.size() - 2);
    } else {
        _text = text;
    }

    TC state = state_color(b.draw_mode());
    _font = b.font();
    _color = _remembered[state].value_or(QColor(0, 0, 0, 0));
    _outline_color = state == TC::DISABLED ? DISABLED_OUTLINE : _remembered[TC::OUTLINE].value_or(QColor(0, 0, 0, 0));
    _outline_size = b.outline_size();

    QMarginsF m = b.content_margins();
    QSizeF laid_in = b.size();
    double icon_room = 0;
    if (b.has_icon() && !b.expand_icon() && b.icon_side() == CapitalButton::IconSide::LEFT)
        icon_room = b.icon_width() + b.icon_separation();
    _position = QPointF(m.left() + icon_room, m.top());
    _size = QSizeF(b.size().width() - _position.x() - m.right(), b.size().height() - _position.y() - m.bottom());
    double symbol_room = 0;
    _symbol_drop = 0;
    if (!_symbol.isEmpty()) {
        symbol_room = QFontMetricsF(_font).horizontalAdvance(_symbol + QLatin1Char(' '));
        _symbol_drop = ink_drop(_symbol, _font, _font.pixelSize());
        // Moving the words by half the symbol's room centres symbol and words as one. In 100 px
        // with words of 40 and a room of 20, the words run from 40 to 80 and the symbol starts at
        // 20.
        _position.rx() += symbol_room / 2;
    }

    _alignment = b.alignment();
    _wraps = b.wraps();
    _clips = b.clips();
    _overrun = b.overrun();
    b.redraw();

    // Grow the button so the wider capitals fit; never shrink it.
    double sides = m.left() + m.right(), ends = m.top() + m.bottom();
    QSizeF least = b.combined_minimum_size();
    QSizeF own = b.custom_minimum_size();
    // Wrapped words can ask for more height, unwrapped ones for more width. Words that are clipped
    // or trimmed ask for nothing, as they are meant to be cut.
    if (_wraps) {
        double tall = wrapped_height(_size.width()) + ends;
        if (least.height() < tall) b.set_custom_minimum_size(QSizeF(own.width(), std::ceil(tall)));
    } else if (!_clips && _overrun == Qt::ElideNone) {
        double wide = minimum_width() + sides + icon_room + symbol_room;
        if (least.width() < wide) b.set_custom_minimum_size(QSizeF(std::ceil(wide), own.height()));
    }
    // Cleared before the call below, which would otherwise return at once. That call repeats only
    // while the button's size keeps changing.
    _following = false;
    // A button that grew meanwhile (to fit the words, or an icon added
    // after it was dressed) lays its words out again in its new size.
    if (b.size() != laid_in) follow();
}

void CapitalLabel::paint(QPainter& painter) const {
    if (!_button) return;
    QString shown = shown_text();
    QFontMetricsF fm(_font);
    if (!_wraps && _overrun != Qt::ElideNone) shown = fm.elidedText(shown, _overrun, _size.width());

    painter.save();
    painter.translate(_position);
    if (_clips) painter.setClipRect(QRectF(QPointF(0, 0), _size), Qt::IntersectClip);

    QTextLayout layout(shown, _font);
    QPointF origin = lay_out_in(layout, QRectF(QPointF(0, 0), _size), _alignment, _wraps);

    // The outline goes first, so the words drawn after it cover the half of the stroke that falls
    // inside the letters.
    if (_outline_size > 0) {
        QByteArray inputs = rim_inputs(shown, _font, origin);
        // Wrapping and size also decide where the lines fall, so they join the text, font and
        // origin among the rim's inputs.
        inputs.append(char(_wraps));
        inputs.append(reinterpret_cast<const char*>(&_size), sizeof _size);
        _rim.stroke(painter, inputs, [&] { return glyph_path(layout, origin); },
                    outline_pen(_outline_color, _outline_size));
    }
    painter.setPen(_color);
    layout.draw(&painter, origin);

    if (!_symbol.isEmpty()) {
        double words = fm.horizontalAdvance(shown_text());
        double room = fm.horizontalAdvance(_symbol + QLatin1Char(' '));
        double baseline = (_size.height() - fm.height()) / 2 + fm.ascent();
        // Undoes the shift made in follow: the symbol stands one room to the left of the centred
        // words, on their baseline rounded down and lowered by the drop.
        QPointF spot((_size.width() - words) / 2 - room, std::floor(baseline) + _symbol_drop);
        if (_outline_size > 0)
            _symbol_rim.stroke(painter, rim_inputs(_symbol, _font, spot), [&] {
                QPainterPath path;
                path.addText(spot, _font, _symbol);
                return path;
            }, outline_pen(_outline_color, _outline_size));
        painter.setFont(_font);
        painter.setPen(_color);
        painter.drawText(spot, _symbol);
    }
    painter.restore();
}

}  // namespace velloran
