/*
 * Draws a style box behind children fitted to its inner area, and tiles an image over a plain
 * control. In the panel, a new box, a resize or a changed child all lead to fit_children(), which
 * sets the least size, grows the panel if needed and then places the children.
 */
#include "kit/dress/dress_controls.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace velloran {

StyledPanel::StyledPanel(Control* parent) : Control(parent) {}

void StyledPanel::set_panel(const StyleBox& box) {
    // An equal box changes nothing, so the layout and the repaint are skipped.
    if (box == _panel) return;
    prepareGeometryChange();
    _panel = box;
    fit_children();
    update();
}

void StyledPanel::set_fits_children(bool on) {
    _fits = on;
    fit_children();
}

QRectF StyledPanel::content_rect() const { return rect().marginsRemoved(_panel.content_margins()); }

void StyledPanel::fit_children() {
    // Resizing the panel or a child can call back into here. The nested call only leaves a note,
    // and the running loop takes another round.
    if (_fitting) {
        _changed_while_fitting = true;
        return;
    }
    _fitting = true;
    // A few rounds at most: a text that wraps at its new width settles in one.
    for (int round = 0; round < 4; ++round) {
        _changed_while_fitting = false;
        QMarginsF m = _panel.content_margins();
        QSizeF least(0, 0);
        if (_fits)
            for (Control* kid : children())
                if (kid->isVisibleTo(this)) least = least.expandedTo(kid->least_size());
        // Children share one area, so the largest width and height count, not their sum: 80 x 20
        // and 50 x 40 need 80 x 40, and margins of 16 and 12 on each side make that 112 x 64.
        QSizeF need(least.width() + m.left() + m.right(), least.height() + m.top() + m.bottom());
        set_least_size(need);
        if (size().width() < need.width() || size().height() < need.height()) resize(size().expandedTo(need));
        if (_fits) {
            // Placing a widget costs even when nothing moves.
            QRectF inner = content_rect();
            for (Control* kid : children()) {
                if (kid->position() != inner.topLeft()) kid->set_position(inner.topLeft());
                if (kid->size() != inner.size()) kid->set_size(inner.size());
            }
        }
        if (!_changed_while_fitting) break;
    }
    _fitting = false;
}

void StyledPanel::_child_changed(Control*) { fit_children(); }

// The panel's own rectangle is always included, even when the box draws less than that.
QRectF StyledPanel::boundingRect() const { return _panel.drawn_rect(rect()).united(rect()); }

void StyledPanel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    _panel.draw(*painter, rect());
}

void StyledPanel::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    prepareGeometryChange();
    fit_children();
}

TiledPicture::TiledPicture(Control* parent) : Control(parent) { set_pointer_filter(PointerFilter::IGNORE); }

void TiledPicture::set_texture(const QImage& texture) {
    _texture = texture;
    update();
}

void TiledPicture::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (_texture.isNull()) return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawTiledPixmap(rect(), QPixmap::fromImage(_texture));
    painter->restore();
}

}  // namespace velloran
