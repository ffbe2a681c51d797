/*
 * Multiplies what a control draws by one colour, through a graphics effect hung on the control.
 * The effect is the only record of the tint: set puts it on, recolours it or takes it off, and of
 * reads the colour back from it.
 */
#include "kit/look/tint.h"

#include <QGraphicsEffect>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

#include "platform/control.h"

namespace velloran {

namespace {

class TintEffect : public QGraphicsEffect {
public:
    explicit TintEffect(const QColor& c) : _color(c) {}
    QColor color() const { return _color; }
    void set_color(const QColor& c) {
        _color = c;
        update();
    }

protected:
    void draw(QPainter* painter) override {
        QPoint offset;
        QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
        if (pixmap.isNull()) return;
        // Premultiplied channels scale as straight ones do, so alpha stays.
        QImage img = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Factors run to 256, not 255, so that the shift by 8 is exact at full strength: 255 * 256
        // >> 8 is 255 again. At half, 200 * 128 >> 8 gives 100.
        const int kr = int(std::lround(_color.redF() * 256)), kg = int(std::lround(_color.greenF() * 256)),
                  kb = int(std::lround(_color.blueF() * 256));
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                QRgb p = line[x];
                line[x] = qRgba((qRed(p) * kr) >> 8, (qGreen(p) * kg) >> 8, (qBlue(p) * kb) >> 8, qAlpha(p));
            }
        }
        painter->save();
        // The offset is in device coordinates, so a transform left on the painter would be applied
        // a second time.
        painter->setWorldTransform(QTransform());
        painter->drawImage(offset, img);
        painter->restore();
    }

private:
    QColor _color;
};

}  // namespace

void Tint::set(Control* control, const QColor& multiply) {
    if (!control) return;
    auto* now = dynamic_cast<TintEffect*>(control->graphicsEffect());
    // Alpha plays no part in this test. White leaves an effect of another kind alone, but a colour
    // replaces it, since a control holds one effect at a time.
    if (multiply.rgb() == QColor(Qt::white).rgb()) {
        if (now) control->setGraphicsEffect(nullptr);
        return;
    }
    if (now) now->set_color(multiply);
    else control->setGraphicsEffect(new TintEffect(multiply));
}

void Tint::set_brightness(Control* control, double brightness) {
    double b = std::clamp(brightness, 0.0, 1.0);
    set(control, QColor::fromRgbF(float(b), float(b), float(b)));
}

QColor Tint::of(const Control* control) {
    auto* now = control ? dynamic_cast<TintEffect*>(control->graphicsEffect()) : nullptr;
    return now ? now->color() : QColor(Qt::white);
}

}  // namespace velloran
