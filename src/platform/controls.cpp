/*
 * Draws the plain controls and turns pointer and key events into button signals. Setters store a
 * value and call update(), and painting passes colours through tinted() at that moment, so the
 * stored colour stays as given. Text changes go further: the kept line layout is dropped first,
 * then the label is measured again and its least size raised, and painting reuses the same lines
 * that were measured. Outlined text is also kept as a picture, looked up by a key string. A button
 * tracks hover, hold and last-seen-over flags across events, and both mouse and keyboard end in
 * one activation step.
 */
#include "platform/controls.h"

#include <QFontMetricsF>
#include <QHash>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "platform/font_rule.h"

namespace velloran {

// ---- ColorBox ----

ColorBox::ColorBox(const QColor& color, Control* parent) : Control(parent), _color(color) {}

void ColorBox::set_color(const QColor& c) {
    _color = c;
    update();
}

void ColorBox::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->fillRect(rect(), tinted(_color));
}

// ---- PictureBox ----

PictureBox::PictureBox(const QPixmap& pixmap, Control* parent) : Control(parent), _pixmap(pixmap) {
    set_pointer_filter(PointerFilter::PASS);
    // The control takes the picture's size only here; set_pixmap leaves the size as it is. The
    // size is in device-independent units: 200x100 pixels at a ratio of 2 give 100x50.
    if (!pixmap.isNull()) resize(pixmap.deviceIndependentSize());
}

void PictureBox::set_pixmap(const QPixmap& pixmap) {
    _pixmap = pixmap;
    update();
}

void PictureBox::set_fit(Fit fit) {
    _fit = fit;
    update();
}

void PictureBox::set_self_hidden(bool hidden) {
    _self_hidden = hidden;
    update();
}

void PictureBox::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (_pixmap.isNull() || _self_hidden) return;
    QSizeF natural = _pixmap.deviceIndependentSize();
    QRectF target = rect();
    if (_fit == Fit::NATURAL) {
        target = QRectF(QPointF(0, 0), natural);
    } else if (_fit == Fit::KEEP_CENTERED && natural.width() > 0 && natural.height() > 0) {
        // A 100x50 picture in a 300x300 control scales to 300x150 and lands at (0, 75). A picture
        // without width or height keeps the full rect as target instead.
        QSizeF s = natural.scaled(size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF((size().width() - s.width()) / 2, (size().height() - s.height()) / 2), s);
    }
    draw_pixmap(painter, target, _pixmap);
}

// ---- Measuring text ----

namespace {

// Key of the table of kept measures. Equality compares the wrap width exactly, so each different
// width gets its own entry.
struct Measured {
    QFont font;
    QString text;
    double width;
    bool operator==(const Measured& o) const { return width == o.width && text == o.text && font == o.font; }
};

// Hashes the same three fields that operator== compares, so equal keys get equal hashes. It has to
// stay in the namespace of Measured for QHash to find it.
size_t qHash(const Measured& m, size_t seed = 0) {
    return ::qHash(m.text, seed) ^ (::qHash(m.font, seed) * 31) ^ ::qHash(m.width, seed);
}

}  // namespace

// Looks the measure up first and shapes the text only on a miss. The font in the key is the one
// passed in; ruled_font is applied only for measuring. The table is a static without a lock, so
// calls belong on one thread.
QSizeF text_extent(const QFont& font, const QString& text, double wrap_width) {
    static QHash<Measured, QSizeF> kept;
    constexpr qsizetype MOST = 8192;
    Measured key{font, text, wrap_width};
    auto it = kept.constFind(key);
    if (it != kept.constEnd()) return *it;
    QFontMetricsF fm(ruled_font(font));
    QSizeF size;
    if (wrap_width > 0) {
        // The height of 1e6 leaves the text free to run down; only the width limits it.
        size = fm.boundingRect(QRectF(0, 0, wrap_width, 1e6), Qt::TextWordWrap, text).size();
    } else {
        double w = 0;
        for (const QString& line : text.split(QLatin1Char('\n'))) w = std::max(w, fm.horizontalAdvance(line));
        // "ab\ncde" is as wide as the wider of its two lines and two line heights tall. An empty
        // text still takes one line height.
        size = QSizeF(w, fm.height() * std::max<qsizetype>(1, text.count(QLatin1Char('\n')) + 1));
    }
    // The whole table goes at once when full, so the next texts are measured again; no entry is
    // singled out for removal.
    if (kept.size() >= MOST) kept.clear();
    kept.insert(std::move(key), size);
    return size;
}

// ---- TextLabel ----

TextLabel::TextLabel(const std::string& text, Control* parent) : Control(parent), _text(text) {
    set_pointer_filter(PointerFilter::IGNORE);
    _grow();
}

void TextLabel::set_text(const std::string& text) {
    _text = text;
    // Must come before _grow, which measures a wrapping label through shown_lines and would
    // otherwise get the old text's lines back.
    _forget();
    _grow();
    update();
}

void TextLabel::set_font(const QFont& font) {
    _font = ruled_font(font);
    _forget();
    _grow();
    update();
}

void TextLabel::set_color(const QColor& c) {
    _color = c;
    update();
}

// Alignment changes neither line breaks nor the needed size, so a repaint is enough.
void TextLabel::set_alignment(Qt::Alignment a) {
    _align = a;
    update();
}

void TextLabel::set_wrap(bool on) {
    _wrap = on;
    _forget();
    _wrapped_at = -1;
    _grow();
    update();
}

// The rim takes no room in the least size, so nothing is measured for it here. A negative width
// counts as none.
void TextLabel::set_outline(const QColor& color, int width) {
    _outline = color;
    if ((_outline_width > 0) != (width > 0)) _forget();
    _outline_width = std::max(0, width);
    update();
}

void TextLabel::set_margins(const QMarginsF& m) {
    _margins = m;
    _forget();
    _grow();
    update();
}

void TextLabel::set_clips(bool on) {
    _clips = on;
    _forget();
    _grow();
    update();
}

void TextLabel::set_most_lines(int lines) {
    _most_lines = std::max(0, lines);
    _forget();
    _grow();
    update();
}

// A kept width of -1 marks the lines as stale, so the next shown_lines call lays them out anew.
void TextLabel::_forget() { _lines_at = -1; }

// Splits at line breaks, wraps each paragraph if wrapping is on, then cuts to the most lines. The
// result is kept for one exact width, so measuring and painting at the same width share one
// layout. With at most 2 lines and a paragraph that needs 4, layout stops after the third; two are
// copied, and the third only sets cut.
QStringList TextLabel::shown_lines(double width) const {
    if (_lines_at == width) return _lines;
    const QStringList paras = QString::fromStdString(_text).split('\n');
    QStringList out;
    bool cut = false;
    for (qsizetype p = 0; p < paras.size() && !cut; ++p) {
        const QString& para = paras[p];
        QStringList lines;
        if (!_wrap || para.isEmpty()) {
            lines << para;
        } else {
            QTextLayout layout(para, _font);
            QTextOption option;
            // A word longer than the line breaks where it must, so none of it
            // runs out of the label.
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            // The option has to be set before beginLayout for the lines to break by it.
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(std::max(1.0, width));
                lines << para.mid(line.textStart(), line.textLength());
                // One line past the most tells that the text is cut.
                if (_most_lines > 0 && out.size() + lines.size() > _most_lines) break;
            }
            layout.endLayout();
        }
        for (QString& line : lines) {
            if (_most_lines > 0 && out.size() == _most_lines) {
                cut = true;
                break;
            }
            while (line.endsWith(' ')) line.chop(1);
            out << line;
        }
    }
    // Characters are dropped from the last line until it fits with the ellipsis. In a width too
    // small for that, the ellipsis stands alone.
    if (cut && !out.isEmpty()) {
        QFontMetricsF fm(_font);
        QString last = out.constLast();
        while (!last.isEmpty() && fm.horizontalAdvance(last + QStringLiteral("…")) > width) last.chop(1);
        while (last.endsWith(' ')) last.chop(1);
        out.last() = last + QStringLiteral("…");
    }
    _lines_at = width;
    _lines = out;
    return out;
}

QSizeF TextLabel::text_size() const {
    double inner = size().width() - _margins.left() - _margins.right();
    // text_size_at takes the margins off itself, so it gets the full width, not inner. A wrapping
    // label with no room across yet is measured unwrapped.
    if (_wrap && inner > 0) return text_size_at(size().width());
    return text_extent(_font, QString::fromStdString(_text));
}

QSizeF TextLabel::text_size_at(double width) const {
    double inner = std::max(1.0, width - _margins.left() - _margins.right());
    if (_wrap || _most_lines > 0 || _outline_width > 0) {
        // Line by line, as painting lays them out.
        QStringList lines = shown_lines(inner);
        double w = 0;
        for (const QString& line : lines) w = std::max(w, text_extent(_font, line).width());
        return QSizeF(w, QFontMetricsF(_font).height() * std::max<qsizetype>(1, lines.size()));
    }
    QString t = QString::fromStdString(_text);
    QSizeF s = text_extent(_font, t, inner);
    // An empty text still gets the height of one line.
    return QSizeF(s.width(), std::max(s.height(), text_extent(_font, QString()).height()));
}

void TextLabel::set_custom_minimum(const QSizeF& s) {
    _custom_min = s;
    _grow();
    update();
}

void TextLabel::set_least_height(double height) {
    _least_height = std::max(0.0, height);
    _grow();
    update();
}

// Raises the least size to what the text needs and enlarges the label if it is smaller; it never
// shrinks it. A text of 80x20 with margins of 5 gives 90x30, a least height of 40 makes that
// 90x40, and a custom minimum of 100x10 ends at 100x40.
void TextLabel::_grow() {
    QSizeF need = text_size();
    // Wrapping and clipping texts adapt to the width they are given, so only margins and the
    // custom minimum count across.
    if (_wrap || _clips) need.setWidth(0);
    need += QSizeF(_margins.left() + _margins.right(), _margins.top() + _margins.bottom());
    need.setHeight(std::max(need.height(), _least_height));
    need = need.expandedTo(_custom_min);
    // Noted before the size changes below: these can call resizeEvent, which measures again only
    // if the width differs from this one. A change of height alone therefore doesn't loop.
    _wrapped_at = _wrap ? size().width() : -1;
    setMinimumSize(need);
    if (size().width() < need.width() || size().height() < need.height()) resize(size().expandedTo(need));
}

void TextLabel::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    // A wrapped text needs another height at another width.
    if (_wrap && size().width() != _wrapped_at) _grow();
}

void TextLabel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (_outline_width <= 0) {
        _draw_text(painter);
        return;
    }
    // Stroking a rim is slow: an outlined text is drawn once at the scale it
    // shows at, then shown as that picture until something in it changes.
    QTransform world = painter->worldTransform();
    // The kept picture is upright, so a rotated or sheared label draws its text directly.
    if (world.m12() != 0 || world.m21() != 0) {
        _draw_text(painter);
        return;
    }
    double sx = std::abs(world.m11()), sy = std::abs(world.m22());
    // While the label's own scale moves (a line popping in), the picture
    // made without it is shown scaled, instead of stroking every frame; at
    // its own scale of 1 it is drawn pixel for pixel as before.
    QPointF own = scale2() * effect_scale();
    // Both factors must be above 0, as they are divided by below. At a world scale of 3 with an
    // own scale of 1.5, the picture is made at 2.
    bool own_scaled = own.x() > 0 && own.y() > 0 && (own.x() != 1 || own.y() != 1);
    if (own_scaled) {
        sx /= own.x();
        sy /= own.y();
    }
    QSize pixels(int(std::ceil(size().width() * sx)), int(std::ceil(size().height() * sy)));
    if (pixels.isEmpty()) return;
    // Colours go in after tinting, so a changed tint makes a new picture. The arg calls apply to
    // the last literal alone, so a "%1" in the label's text stays untouched.
    QString key = QString::fromStdString(_text) + _font.key() + tinted(_color).name(QColor::HexArgb) +
                  tinted(_outline).name(QColor::HexArgb) +
                  QStringLiteral("|%1|%2x%3|%4,%5|%6|%7|%8")
                      .arg(_outline_width)
                      .arg(pixels.width())
                      .arg(pixels.height())
                      .arg(sx)
                      .arg(sy)
                      .arg(int(_align))
                      .arg(int(_wrap) * 2 + int(_clips))
                      .arg(_most_lines);
    if (key != _drawn_key) {
        ++outlines_drawn_for_checks;
        QImage img(pixels, QImage::Format_ARGB32_Premultiplied);
        // A new QImage starts with undefined pixels, so it has to be cleared before drawing.
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.scale(sx, sy);
        _draw_text(&p);
        p.end();
        _drawn = img;
        _drawn_key = key;
    }
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, own_scaled);
    // The target is worked back from the rounded-up pixels, not from the label's size, so the
    // picture isn't squeezed: 33.3 wide at 1.5 gives 50 pixels, drawn 50 / 1.5 wide.
    painter->drawImage(QRectF(QPointF(0, 0), QSizeF(pixels.width() / sx, pixels.height() / sy)), _drawn);
    painter->restore();
}

// Draws in label coordinates, either straight to the screen or into the kept picture. Wrapped text
// is placed line by line; other text goes through drawText, with a rim path placed to match.
void TextLabel::_draw_text(QPainter* painter) const {
    QRectF room = rect().marginsRemoved(_margins);
    QString t = QString::fromStdString(_text);
    if (_clips) {
        QFontMetricsF fm(_font);
        // Clipping shows only the first line of the text. The wrapping branch below doesn't use t,
        // so wrapping wins when both are on.
        t = fm.elidedText(t.split('\n').value(0), Qt::ElideRight, room.width());
    }
    int flags = int(_align) | (_wrap ? Qt::TextWordWrap : 0);
    if (_wrap) {
        // Line by line, as measured: the rim follows the wrapped lines, a cut
        // text ends in its ellipsis and an overlong word breaks.
        QFontMetricsF fm(_font);
        QStringList lines = shown_lines(room.width());
        double tall = fm.height() * lines.size();
        double y = room.top();
        // Three lines of 20 in a room 100 tall start 20 down when centred and 40 down at the
        // bottom. Text taller than the room sticks out equally above and below when centred.
        if (_align & Qt::AlignVCenter) y = room.top() + (room.height() - tall) / 2;
        if (_align & Qt::AlignBottom) y = room.bottom() - tall;
        QPainterPath path;
        std::vector<QPointF> at;
        for (const QString& line : lines) {
            double w = fm.horizontalAdvance(line);
            double x = room.left();
            if (_align & Qt::AlignHCenter) x = room.left() + (room.width() - w) / 2;
            if (_align & Qt::AlignRight) x = room.right() - w;
            // Text is placed by its baseline, hence the ascent. The rim and the letters share
            // these points and so stay aligned.
            at.emplace_back(x, y + fm.ascent());
            if (_outline_width > 0) path.addText(at.back(), _font, line);
            y += fm.height();
        }
        if (_outline_width > 0) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, true);
            QColor oc = tinted(_outline);
            oc.setAlphaF(_outline.alphaF());
            // The stroke is centred on the letters' edge: a width of 4 reaches 2 outwards, and the
            // inner 2 are covered by the letters drawn afterwards.
            painter->strokePath(path, QPen(oc, _outline_width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->restore();
        }
        painter->setFont(_font);
        QColor c = tinted(_color);
        c.setAlphaF(_color.alphaF());
        painter->setPen(c);
        for (int i = 0; i < lines.size(); ++i) painter->drawText(at[size_t(i)], lines[i]);
        return;
    }
    if (_outline_width > 0 && !t.isEmpty()) {
        // The rim: the text's outline path stroked, beneath the letters.
        QFontMetricsF fm(_font);
        // Gives the top of the text under its vertical alignment, from which the first baseline is
        // counted.
        QRectF used = fm.boundingRect(room, flags, t);
        QStringList lines = t.split('\n');
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        QPainterPath path;
        double y = used.top() + fm.ascent();
        for (const QString& line : lines) {
            double w = fm.horizontalAdvance(line);
            double x = room.left();
            if (_align & Qt::AlignHCenter) x = room.left() + (room.width() - w) / 2;
            if (_align & Qt::AlignRight) x = room.right() - w;
            path.addText(QPointF(x, y), _font, line);
            y += fm.height();
        }
        QPen pen(tinted(_outline), _outline_width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        QColor oc = tinted(_outline);
        oc.setAlphaF(_outline.alphaF());
        pen.setColor(oc);
        painter->strokePath(path, pen);
        painter->restore();
    }
    painter->setFont(_font);
    QColor c = tinted(_color);
    // The alpha is put back to that of the label's own colour after tinting.
    c.setAlphaF(_color.alphaF());
    painter->setPen(c);
    painter->drawText(room, flags, t);
}

// ---- Button ----

Button::Button(const std::string& text, Control* parent) : Control(parent), _text(text) {
    setFlag(QGraphicsItem::ItemIsFocusable);
    setFocusPolicy(Qt::StrongFocus);
}

void Button::set_text(const std::string& text) {
    _text = text;
    update();
}

// Covers the full rect even where a subclass narrows hits().
QPainterPath Button::shape() const {
    QPainterPath p;
    p.addRect(rect());
    return p;
}

void Button::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    // Being held wins over hovering, and being disabled, checked next, wins over both.
    QColor face = _down ? QColor(60, 60, 70) : _hovered ? QColor(90, 90, 105) : QColor(75, 75, 88);
    if (!isEnabled()) face = QColor(50, 50, 55);
    painter->fillRect(rect(), tinted(face));
    painter->setPen(tinted(isEnabled() ? QColor(240, 240, 240) : QColor(140, 140, 140)));
    painter->drawText(rect(), Qt::AlignCenter, QString::fromStdString(_text));
}

void Button::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        Control::mousePressEvent(event);
        return;
    }
    // Accepting the press makes the button the mouse grabber, so the moves and the release come
    // here even from outside it.
    event->accept();
    _down = true;
    _inside = true;
    update();
    emit button_down();
}

void Button::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    event->accept();
    if (_down) _inside = hits(event->pos());
}

void Button::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || !_down) return;
    // Cleared before button_up, so a slot that asks sees the button released. button_up follows
    // every release of a held button, also one away from it.
    _down = false;
    update();
    emit button_up();
    // Read after button_up, so a slot that disables the button there stops the press. Dragging off
    // clears _inside on the last move; a release at the exact scene point of the press still
    // counts if the button moved away meanwhile.
    if (isEnabled() && _inside && (hits(event->pos()) || event->scenePos() == event->buttonDownScenePos(Qt::LeftButton)))
        _activate();
}

void Button::set_on_quietly(bool on) {
    if (_on == on) return;
    _on = on;
    update();
}

// Shared by mouse and keyboard. The state flips before either signal, so slots of toggled and
// pressed both see the new one.
void Button::_activate() {
    if (_toggle) {
        _on = !_on;
        update();
        emit toggled(_on);
    }
    emit pressed();
}

void Button::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
    _hovered = true;
    update();
    Control::hoverEnterEvent(event);
}

void Button::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
    _hovered = false;
    update();
    Control::hoverLeaveEvent(event);
}

QVariant Button::itemChange(GraphicsItemChange change, const QVariant& value) {
    QVariant out = Control::itemChange(change, value);
    // A button that hides (itself or with its parent) gets no leave and no
    // release, as the pointer can't reach it: it forgets both at once, so it
    // shows again at rest.
    if (change == ItemVisibleHasChanged && !value.toBool() && (_hovered || _down)) {
        // The flags are copied and cleared first, so slots find the button at rest. A hold ended
        // this way emits button_up but not pressed.
        bool was_down = _down, was_hovered = _hovered;
        _down = false;
        _inside = false;
        _hovered = false;
        update();
        if (was_down) emit button_up();
        if (was_hovered) emit mouse_exited();
    }
    return out;
}

void Button::keyPressEvent(QKeyEvent* event) {
    // Auto-repeat is left out, so a key held down activates once. Keys act on the press and emit
    // neither button_down nor button_up.
    if (isEnabled() && !event->isAutoRepeat() &&
        (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        _activate();
        return;
    }
    // An ignored key can travel on to the parent item.
    event->ignore();
}

void Button::focusInEvent(QFocusEvent* event) {
    Control::focusInEvent(event);
    emit focus_entered();
}

void Button::focusOutEvent(QFocusEvent* event) {
    Control::focusOutEvent(event);
    emit focus_exited();
}

}  // namespace velloran
