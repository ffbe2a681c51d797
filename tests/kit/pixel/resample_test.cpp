/*
 * Scales small synthetic pictures with lanczos_scaled and checks pixels whose right value can be
 * worked out by hand from the input. A null source or a zero width must come back as a null image.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "kit/pixel/resample.h"

namespace velloran {
namespace {

TEST(Lanczos, KeepsFlatColourAndAverageLevelsAtAnySize) {
    QImage flat(1280, 720, QImage::Format_RGB32);
    flat.fill(QColor(200, 40, 90));
    // 1280 to 472 is a ratio of about 2.71, so output pixels sit differently over the source; the
    // colour stays exact only if the filter weights sum to one, at the corners too.
    QImage small = lanczos_scaled(flat, {472, 266});
    ASSERT_EQ(small.size(), QSize(472, 266));
    for (QPoint p : {QPoint(0, 0), QPoint(471, 265), QPoint(200, 100)}) EXPECT_EQ(small.pixelColor(p), QColor(200, 40, 90));

    // Fine stripes shrink to their mean grey; a big step stays a step.
    QImage stripes(400, 40, QImage::Format_RGB32);
    for (int x = 0; x < 400; ++x)
        for (int y = 0; y < 40; ++y) stripes.setPixelColor(x, y, x % 2 ? Qt::white : Qt::black);
    QImage grey = lanczos_scaled(stripes, {100, 10});
    EXPECT_NEAR(grey.pixelColor(50, 5).red(), 128, 2);
    QImage step(200, 20, QImage::Format_RGB32);
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 20; ++y) step.setPixelColor(x, y, x < 100 ? Qt::black : Qt::white);
    QImage half = lanczos_scaled(step, {100, 10});
    EXPECT_EQ(half.pixelColor(10, 5), QColor(Qt::black));
    EXPECT_EQ(half.pixelColor(90, 5), QColor(Qt::white));
    // The step at source column 100 lands at output column 50.
    EXPECT_LT(half.pixelColor(48, 5).red(), 30) << "sharp: the edge stays within a pixel or two";
    EXPECT_GT(half.pixelColor(52, 5).red(), 225);

    // Transparent pixels lend their hidden colour to none.
    QImage see_through(20, 20, QImage::Format_RGBA8888);
    see_through.fill(QColor(255, 0, 0, 0));
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 20; ++x) see_through.setPixelColor(x, y, QColor(0, 0, 255, 255));
    // Output column 5 covers source columns 10 and 11, but the filter also reaches the clear red
    // ones to their left; red stays 0 only if alpha weights the colour.
    QImage blended = lanczos_scaled(see_through, {10, 10});
    EXPECT_EQ(blended.pixelColor(5, 5).red(), 0);
    EXPECT_TRUE(lanczos_scaled(QImage(), {10, 10}).isNull());
    EXPECT_TRUE(lanczos_scaled(flat, {0, 10}).isNull());
}

}  // namespace
}  // namespace velloran
