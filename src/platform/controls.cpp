#include "platform/controls.h"

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QImage>
#include <cmath>

#include <algorithm>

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

void PictureBox::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (_pixmap.isNull()) return;
    QSizeF natural = _pixmap.deviceIndependentSize();
    QRectF target = rect();
    if (_fit == Fit::NATURAL) {
        target = QRectF(QPointF(0, 0), natural);
    } else if (_fit == Fit::KEEP_CENTERED && natural.width() > 0 && natural.height() > 0) {
        QSizeF s = natural.scaled(size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF((size().width() - s.width()) / 2, (size().height() - s.height()) / 2), s);
    }
    draw_pixmap(painter, target, _pixmap);
}

// ---- TextLabel ----

TextLabel::TextLabel(const std::string& text, Control* parent) : Control(parent), _text(text) {
    set_pointer_filter(PointerFilter::IGNORE);
    _grow();
}

void TextLabel::set_text(const std::string& text) {
    _text = text;
    _grow();
    update();
}

void TextLabel::set_font(const QFont& font) {
    _font = font;
    _grow();
    update();
}

void TextLabel::set_color(const QColor& c) {
    _color = c;
    update();
}

void TextLabel::set_alignment(Qt::Alignment a) {
    _align = a;
    update();
}

void TextLabel::set_wrap(bool on) {
    _wrap = on;
    _wrapped_at = -1;
    _grow();
    update();
}

void TextLabel::set_outline(const QColor& color, int width) {
    _outline = color;
    _outline_width = std::max(0, width);
    update();
}

void TextLabel::set_margins(const QMarginsF& m) {
    _margins = m;
    _grow();
    update();
}

void TextLabel::set_custom_minimum(const QSizeF& s) {
    _custom_min = s;
    _grow();
    update();
}

void TextLabel::set_clips(bool on) {
    _clips = on;
    _grow();
    update();
}

QSizeF TextLabel::text_size() const {
    double inner = size().width() - _margins.left() - _margins.right();
    if (_wrap && inner > 0) return text_size_at(size().width());
    QFontMetricsF fm(_font);
    QString t = QString::fromStdString(_text);
    double w = 0;
    for (const QString& line : t.split('\n')) w = std::max(w, fm.horizontalAdvance(line));
    return QSizeF(w, fm.height() * std::max<qsizetype>(1, t.count('\n') + 1));
}

QSizeF TextLabel::text_size_at(double width) const {
    QFontMetricsF fm(_font);
    double inner = std::max(1.0, width - _margins.left() - _margins.right());
    QString t = QString::fromStdString(_text);
    QSizeF s = fm.boundingRect(QRectF(0, 0, inner, 1e6), Qt::TextWordWrap, t).size();
    return QSizeF(s.width(), std::max(s.height(), fm.height()));
}

void TextLabel::_grow() {
    QSizeF need = text_size();
    if (_wrap || _clips) need.setWidth(0);
    need += QSizeF(_margins.left() + _margins.right(), _margins.top() + _margins.bottom());
    need = need.expandedTo(_custom_min);
    _wrapped_at = _wrap ? size().width() : -1;
    setMinimumSize(need);
    if (size().width() < need.width() || size().height() < need.height()) resize(size().expandedTo(need));
}

void TextLabel::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    // A wrapped text needs another height at another width.
    if (_wrap && size().width() != _wrapped_at) _grow();
}

void TextLabel::_draw_text(QPainter* painter) const {
    QRectF room = rect().marginsRemoved(_margins);
    QString t = QString::fromStdString(_text);
    if (_clips) {
        QFontMetricsF fm(_font);
        t = fm.elidedText(t.split('\n').value(0), Qt::ElideRight, room.width());
    }
    int flags = int(_align) | (_wrap ? Qt::TextWordWrap : 0);
    if (_outline_width > 0 && !t.isEmpty()) {
        // The rim: the text's outline path stroked, beneath the letters.
        QFontMetricsF fm(_font);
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
        painter->strokePath(path, pen);
        painter->restore();
    }
    painter->setFont(_font);
    painter->setPen(tinted(_color));
    painter->drawText(room, flags, t);
}

void TextLabel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (_outline_width <= 0) {
        _draw_text(painter);
        return;
    }
    // Stroking a rim is slow: an outlined text is drawn once at the scale it
    // shows at, then shown as that picture until something in it changes.
    QTransform world = painter->worldTransform();
    if (world.m12() != 0 || world.m21() != 0) {
        _draw_text(painter);
        return;
    }
    double sx = std::abs(world.m11()), sy = std::abs(world.m22());
    QSize pixels(int(std::ceil(size().width() * sx)), int(std::ceil(size().height() * sy)));
    if (pixels.isEmpty()) return;
    QString key = QString::fromStdString(_text) + _font.key() + tinted(_color).name(QColor::HexArgb) +
                  tinted(_outline).name(QColor::HexArgb) +
                  QStringLiteral("|%1|%2x%3|%4,%5|%6|%7")
                      .arg(_outline_width)
                      .arg(pixels.width())
                      .arg(pixels.height())
                      .arg(sx)
                      .arg(sy)
                      .arg(int(_align))
                      .arg(int(_wrap) * 2 + int(_clips));
    if (key != _drawn_key) {
        QImage img(pixels, QImage::Format_ARGB32_Premultiplied);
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
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(QRectF(QPointF(0, 0), QSizeF(pixels.width() / sx, pixels.height() / sy)), _drawn);
    painter->restore();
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

QPainterPath Button::shape() const {
    QPainterPath p;
    p.addRect(rect());
    return p;
}

void Button::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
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
    event->accept();
    _down = true;
    update();
    emit button_down();
}

void Button::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || !_down) return;
    _down = false;
    update();
    emit button_up();
    if (isEnabled() && hits(event->pos())) emit pressed();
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

void Button::keyPressEvent(QKeyEvent* event) {
    if (isEnabled() && !event->isAutoRepeat() &&
        (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        emit pressed();
        return;
    }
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
