#include "platform/controls.h"

#include <QFontMetricsF>
#include <QHash>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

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

// ---- Measuring text ----

namespace {

struct Measured {
    QFont font;
    QString text;
    double width;
    bool operator==(const Measured& o) const { return width == o.width && text == o.text && font == o.font; }
};

size_t qHash(const Measured& m, size_t seed = 0) {
    return ::qHash(m.text, seed) ^ (::qHash(m.font, seed) * 31) ^ ::qHash(m.width, seed);
}

}  // namespace

QSizeF text_extent(const QFont& font, const QString& text, double wrap_width) {
    static QHash<Measured, QSizeF> kept;
    constexpr qsizetype MOST = 8192;
    Measured key{font, text, wrap_width};
    auto it = kept.constFind(key);
    if (it != kept.constEnd()) return *it;
    QFontMetricsF fm(font);
    QSizeF size;
    if (wrap_width > 0) {
        size = fm.boundingRect(QRectF(0, 0, wrap_width, 1e6), Qt::TextWordWrap, text).size();
    } else {
        double w = 0;
        for (const QString& line : text.split(QLatin1Char('\n'))) w = std::max(w, fm.horizontalAdvance(line));
        size = QSizeF(w, fm.height() * std::max<qsizetype>(1, text.count(QLatin1Char('\n')) + 1));
    }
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
    _measured_width = -2;
    _grow();
    update();
}

void TextLabel::set_font(const QFont& font) {
    _font = font;
    _measured_width = -2;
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
    _measured_width = -2;
    _grow();
    update();
}

QSizeF TextLabel::text_size() const {
    double width = _wrap && size().width() > 0 ? size().width() : -1;
    if (width == _measured_width) return _measured;
    QString t = QString::fromStdString(_text);
    if (width > 0) {
        _measured = text_extent(_font, t, width);
    } else {
        // One line's advance (the text's lines side by side), as labels always measured it.
        QSizeF one = text_extent(_font, QString(t).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        _measured = QSizeF(one.width(), one.height() * std::max<qsizetype>(1, t.count('\n') + 1));
    }
    _measured_width = width;
    return _measured;
}

void TextLabel::_grow() {
    QSizeF need = text_size();
    if (_wrap) need.setWidth(0);
    setMinimumSize(need);
    if (size().width() < need.width() || size().height() < need.height()) resize(size().expandedTo(need));
}

void TextLabel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setFont(_font);
    painter->setPen(tinted(_color));
    int flags = int(_align) | (_wrap ? Qt::TextWordWrap : 0);
    painter->drawText(rect(), flags, QString::fromStdString(_text));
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
    _down = false;
    update();
    emit button_up();
    if (isEnabled() && _inside && (hits(event->pos()) || event->scenePos() == event->buttonDownScenePos(Qt::LeftButton)))
        _activate();
}

void Button::set_on_quietly(bool on) {
    if (_on == on) return;
    _on = on;
    update();
}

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

void Button::keyPressEvent(QKeyEvent* event) {
    if (isEnabled() && !event->isAutoRepeat() &&
        (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        _activate();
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
