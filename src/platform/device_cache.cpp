#include "platform/device_cache.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <cmath>

namespace velloran {

namespace {

thread_local bool filling = false;

template <typename T>
void add(QByteArray& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Devices whose pixels take the kept image's blend exactly as they take the
// drawing's: a window's backing store, pixmaps and 32-bit premultiplied or
// opaque images.
bool blends_alike(const QPaintDevice* device) {
    switch (device->devType()) {
        case QInternal::Widget:
        case QInternal::Pixmap:
            return true;
        case QInternal::Image: {
            QImage::Format f = static_cast<const QImage*>(device)->format();
            return f == QImage::Format_ARGB32_Premultiplied || f == QImage::Format_RGB32;
        }
        default:
            return false;
    }
}

}  // namespace

void DeviceCache::clear() {
    _key.clear();
    _image = QImage();
}

void DeviceCache::paint(QPainter* painter, const QRectF& bounds, const QByteArray& inputs,
                        const std::function<void(QPainter*)>& draw, bool opaque) {
    if (!enabled || filling) {
        draw(painter);
        return;
    }
    QPaintDevice* device = painter->device();
    bool can = painter->isActive() && device && painter->paintEngine() &&
               painter->paintEngine()->type() == QPaintEngine::Raster &&
               painter->compositionMode() == QPainter::CompositionMode_SourceOver &&
               device->devicePixelRatio() == 1 && blends_alike(device);
    QTransform m;
    QPoint shift;  // from the painter's world to the device: whole pixels only
    QRect at;
    if (can) {
        m = painter->deviceTransform();
        QTransform world = painter->worldTransform();
        double sx = m.dx() - world.dx(), sy = m.dy() - world.dy();
        can = m.isAffine() && m.m11() == world.m11() && m.m12() == world.m12() && m.m21() == world.m21() &&
              m.m22() == world.m22() && sx == std::round(sx) && sy == std::round(sy);
        shift = QPoint(int(sx), int(sy));
    }
    if (can) {
        at = m.mapRect(bounds).toAlignedRect().intersected(QRect(0, 0, device->width(), device->height()));
        can = !at.isEmpty();
    }
    // A clip that cuts into the drawing (a window's small repaint) keeps what
    // is kept: the kept pixels are laid under the same clip. Only the making
    // waits for a frame that shows all of it, as making draws all of it. A
    // clip's side at or past the device's edge (a whole-window redraw) cuts
    // nothing.
    bool cut = false;
    if (can && painter->hasClipping()) {
        QRegion clip = painter->clipRegion();
        cut = !(m.type() <= QTransform::TxScale && clip.rectCount() == 1);
        if (!cut) {
            const QRectF on_device = m.mapRect(QRectF(clip.boundingRect()));
            QRectF whole = on_device.adjusted(2, 2, -2, -2);
            if (on_device.left() <= 0) whole.setLeft(0);
            if (on_device.top() <= 0) whole.setTop(0);
            if (on_device.right() >= device->width()) whole.setRight(device->width());
            if (on_device.bottom() >= device->height()) whole.setBottom(device->height());
            cut = !whole.contains(QRectF(at));
        }
    }
    if (!can) {
        clear();
        draw(painter);
        return;
    }
    QByteArray key = inputs;
    for (double v : {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy(), painter->opacity(), bounds.x(), bounds.y(),
                     bounds.width(), bounds.height()})
        add(key, v);
    add(key, int(painter->renderHints()));
    add(key, at);
    if (key != _key) {
        // Seen once: drawn straight on until it comes out the same again.
        _key = key;
        _image = QImage();
        draw(painter);
        return;
    }
    if (_image.isNull() && cut) {
        draw(painter);
        return;
    }
    if (_image.isNull()) {
        // An opaque drawing that covers whole pixels is kept without alpha:
        // laying it on is then a plain copy.
        const QRectF exact = m.mapRect(bounds);
        const bool whole = opaque && QRectF(at) == exact;
        QImage image(at.size(), whole ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        image.fill(whole ? Qt::black : Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHints(painter->renderHints());
            p.setPen(painter->pen());
            p.setBrush(painter->brush());
            p.setBrushOrigin(painter->brushOrigin());
            p.setFont(painter->font());
            p.setWorldTransform(m * QTransform::fromTranslate(-at.x(), -at.y()));
            p.setOpacity(painter->opacity());
            filling = true;
            draw(&p);
            filling = false;
        }
        _image = std::move(image);
        _at = at.topLeft();
    }
    painter->save();
    painter->setOpacity(1);
    painter->setWorldTransform(QTransform::fromTranslate(_at.x() - shift.x(), _at.y() - shift.y()));
    painter->drawImage(QPoint(0, 0), _image);
    painter->restore();
}

}  // namespace velloran
