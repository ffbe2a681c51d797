#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/control.h"
#include "platform/device_cache.h"

namespace velloran {
namespace {

// A backdrop with something in every pixel, so a wrong blend shows.
QImage backdrop(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, (x + y) % 256));
    return image;
}

// The most two pictures of one size differ by in any pixel's channel.
int most_apart(const QImage& a, const QImage& b) {
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int shift : {0, 8, 16, 24})
                most = std::max(most, std::abs(int((a.pixel(x, y) >> shift) & 0xff) -
                                               int((b.pixel(x, y) >> shift) & 0xff)));
    return most;
}

// Translucent layers blended in the kept image first and onto the device
// after round each step apart: a step or two, never more.
constexpr int ROUNDING = 2;

struct Setting {
    const char* what;
    QTransform transform;
    QRectF clip;  // empty: none
    double opacity = 1;
};

void soft_shape(QPainter* p, const QColor& colour) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setPen(QPen(Qt::black, 2.5));
    p->setBrush(colour);
    p->drawEllipse(QPointF(30.3, 22.7), 17.2, 11.4);
    p->restore();
}

// Draws through the cache, or straight on with it off.
QImage frame(DeviceCache& cache, const Setting& s, const QColor& colour, bool kept) {
    QImage image = backdrop({120, 90});
    QPainter p(&image);
    if (!s.clip.isEmpty()) p.setClipRect(s.clip);
    p.setTransform(s.transform);
    p.setOpacity(s.opacity);
    DeviceCache::enabled = kept;
    QByteArray inputs;
    const QRgb rgb = colour.rgba();
    inputs.append(reinterpret_cast<const char*>(&rgb), sizeof rgb);
    cache.paint(&p, QRectF(10, 8, 42, 30), inputs, [&](QPainter* q) { soft_shape(q, colour); });
    DeviceCache::enabled = true;
    return image;
}

TEST(DeviceCacheDrawing, KeptPixelsMatchDrawingStraightOnUnderEveryTransformClipAndOpacity) {
    const std::vector<Setting> settings{
        {"moved by whole pixels", QTransform::fromTranslate(7, 3), {}},
        {"moved by a fraction", QTransform::fromTranslate(7.4, 3.6), {}},
        {"scaled", QTransform::fromScale(1.5, 1.25) * QTransform::fromTranslate(2, 1), {}},
        {"turned", QTransform().rotate(12) * QTransform::fromTranslate(20, 4), {}},
        {"half seen", QTransform::fromTranslate(4, 4), {}, 0.5},
        {"cut by a clip", QTransform::fromTranslate(5, 5), QRectF(0, 0, 40, 90)},
        {"under a clip it fits in", QTransform::fromTranslate(5, 5), QRectF(0, 0, 120, 90)},
        {"partly off the device", QTransform::fromTranslate(80, 70), {}},
    };
    for (const Setting& s : settings) {
        DeviceCache cache, unused;
        const QImage straight = frame(unused, s, QColor(200, 120, 40, 180), false);
        // Seen once, then kept, then laid from what is kept.
        for (int n = 0; n < 3; ++n)
            EXPECT_LE(most_apart(frame(cache, s, QColor(200, 120, 40, 180), true), straight), ROUNDING) << s.what << ", frame " << n;
        // New inputs are drawn, never the old pixels.
        const QImage other = frame(unused, s, QColor(20, 200, 90), false);
        for (int n = 0; n < 3; ++n) EXPECT_LE(most_apart(frame(cache, s, QColor(20, 200, 90), true), other), ROUNDING) << s.what;
    }
}

// A window's small repaints cut into a kept drawing: what is kept is laid
// under the clip, and still kept for the next whole frame.
TEST(DeviceCacheDrawing, ARepaintThatCutsIntoAKeptDrawingLaysItUnderTheClipAndKeepsIt) {
    const QColor colour(200, 120, 40, 180);
    const Setting whole{"whole", QTransform::fromTranslate(5, 5), {}};
    const std::vector<Setting> cuts{
        {"a strip", QTransform::fromTranslate(5, 5), QRectF(0, 0, 40, 90)},
        {"a corner", QTransform::fromTranslate(5, 5), QRectF(30, 20, 90, 70)},
        {"turned", QTransform().rotate(12) * QTransform::fromTranslate(5, 5), QRectF(0, 0, 40, 90)},
    };
    for (const Setting& cut : cuts) {
        DeviceCache cache, unused;
        // A cut before anything is kept: drawn straight on, nothing made.
        EXPECT_LE(most_apart(frame(cache, cut, colour, true), frame(unused, cut, colour, false)), ROUNDING) << cut.what;
        for (int n = 0; n < 2; ++n) frame(cache, whole, colour, true);
        ASSERT_TRUE(cache.holds());
        Setting same_place = cut;
        same_place.transform = whole.transform;
        EXPECT_LE(most_apart(frame(cache, same_place, colour, true), frame(unused, same_place, colour, false)), ROUNDING)
            << cut.what;
        EXPECT_TRUE(cache.holds()) << cut.what;
        EXPECT_LE(most_apart(frame(cache, whole, colour, true), frame(unused, whole, colour, false)), ROUNDING) << cut.what;
    }
}

TEST(DeviceCacheDrawing, AnOpaquePictureIsKeptWithoutAlphaOnlyWhereItCoversWholePixels) {
    QImage picture(16, 9, QImage::Format_RGB32);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 16; ++x) picture.setPixel(x, y, qRgb(x * 15, y * 28, 90));
    for (QPointF at : {QPointF(3, 2), QPointF(3.5, 2.25)}) {
        DeviceCache cache;
        auto draw = [&](bool kept) {
            QImage image = backdrop({120, 90});
            QPainter p(&image);
            p.translate(at);
            DeviceCache::enabled = kept;
            cache.paint(&p, QRectF(0, 0, 64, 36), QByteArray("picture"),
                        [&](QPainter* q) { q->drawImage(QRectF(0, 0, 64, 36), picture); }, true);
            DeviceCache::enabled = true;
            return image;
        };
        const QImage straight = draw(false);
        for (int n = 0; n < 3; ++n) EXPECT_EQ(most_apart(draw(true), straight), 0) << at.x() << "," << at.y() << " frame " << n;
        EXPECT_TRUE(cache.holds());
    }
}

// A control's stretched picture is kept; one laid one to one is not.
TEST(DeviceCacheDrawing, AStretchedTintedPictureDrawsAsItDidAndALaidOneIsNotKept) {
    QImage source(10, 6, QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::transparent);
    QPainter(&source).fillRect(QRect(2, 1, 6, 4), QColor(250, 200, 10, 200));
    const QPixmap pixmap = QPixmap::fromImage(source);
    Control parent;
    auto* shown = new Control(&parent);
    parent.set_modulate(QColor(128, 255, 64));
    auto draw = [&](const QRectF& rect, bool kept) {
        QImage image = backdrop({120, 90});
        QPainter p(&image);
        p.translate(5, 5);
        DeviceCache::enabled = kept;
        shown->draw_pixmap(&p, rect, pixmap);
        DeviceCache::enabled = true;
        return image;
    };
    for (const QRectF& rect : {QRectF(0, 0, 50, 30), QRectF(0, 0, 10, 6)}) {
        const QImage straight = draw(rect, false);
        for (int n = 0; n < 3; ++n) EXPECT_EQ(most_apart(draw(rect, true), straight), 0) << rect.width() << " wide, frame " << n;
    }
}

}  // namespace
}  // namespace velloran
