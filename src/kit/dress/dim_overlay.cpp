/*
 * Turns an outside left click or a fresh Escape into closed(), over a translucent black cover.
 * Both mouse handlers accept the event whatever the button, and closes_on_release decides which of
 * them may call close().
 */
#include "kit/dress/dim_overlay.h"

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>

#include "platform/controls.h"

namespace velloran {

DimOverlay::DimOverlay(Control* parent) : Control(parent) {
    set_full_rect(true);
    set_covers(true);
    set_takes_unhandled_keys(true);
    _cover = new ColorBox(Qt::black);
    _cover->set_name("Dim");
    _cover->set_pointer_filter(PointerFilter::IGNORE);
    _cover->set_full_rect(true);
    _cover->set_opacity(dim);
    add_child(_cover);
}

void DimOverlay::_enter_tree() {
    // A caller can set dim after construction, so it is read again here, once; on later entries
    // the cover keeps the opacity it has.
    if (_dim_read) return;
    _dim_read = true;
    _cover->set_opacity(dim);
}

void DimOverlay::close() { emit closed(); }

void DimOverlay::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || closes_on_release) return;
    if (!_clicked(event->pos())) close();
}

void DimOverlay::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || !closes_on_release) return;
    if (!_clicked(event->pos())) close();
}

bool DimOverlay::unhandled_key(QKeyEvent* event) {
    // A held key's repeats and a hidden overlay return false, leaving the key unhandled here.
    if (event->key() != Qt::Key_Escape || event->isAutoRepeat() || !is_visible_in_tree()) return false;
    close();
    return true;
}

}  // namespace velloran
