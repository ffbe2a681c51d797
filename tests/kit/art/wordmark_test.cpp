// The wordmark: letter pictures, the whole word, shading, extrusion and ink.
#include <gtest/gtest.h>

#include <QPainter>

#include <cstdint>

#include "kit/art/wordmark.h"

#include "kit/image_hash.h"

using namespace velloran;
using velloran::testing::rgba_hash;

namespace {

uint32_t at(const QImage& img, int x, int y) { return PixelKit::get(img, x, y).to_rgba8(); }
uint32_t shade(const QColor& fill, double light, double dark) {
    ColorF c = ColorF::of(fill);
    if (light > 0) c = lightened(c, light);
    if (dark > 0) c = darkened(c, dark);
    return c.to_rgba8();
}

}  // namespace

TEST(Wordmark, EveryLetterIsEightByElevenAndTheWordTilesFromThem) {
    ASSERT_EQ(Wordmark::letter_indexes(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(Wordmark::letter_offset(0), QPoint(0, 0));
    EXPECT_EQ(Wordmark::letter_offset(3), QPoint(24, 0));
    EXPECT_EQ(Wordmark::size(), QSize(64, 11));
    QImage word = Wordmark::image();
    ASSERT_EQ(word.size(), Wordmark::size());

    // Letters placed at their offsets rebuild the word exactly, never overlapping.
    QImage rebuilt = PixelKit::blank(word.width(), word.height());
    for (int i : Wordmark::letter_indexes()) {
        QImage letter = Wordmark::letter(i);
        ASSERT_EQ(letter.size(), QSize(8, 11)) << i;
        QPoint o = Wordmark::letter_offset(i);
        for (int y = 0; y < letter.height(); ++y)
            for (int x = 0; x < letter.width(); ++x) {
                if (PixelKit::get(letter, x, y).a == 0) continue;
                ASSERT_EQ(PixelKit::get(rebuilt, o.x() + x, o.y() + y).a, 0) << "overlap at letter " << i;
                PixelKit::put(rebuilt, o.x() + x, o.y() + y, PixelKit::get(letter, x, y));
            }
    }
    EXPECT_EQ(rgba_hash(rebuilt), rgba_hash(word));
    EXPECT_TRUE(Wordmark::letter(8).isNull());
    EXPECT_TRUE(Wordmark::letter(-1).isNull());
}

TEST(Wordmark, AStrokeIsDoubledLitShadedExtrudedAndInked) {
    const QColor fill = Wordmark::YELLOW;
    // L: a one-cell stroke down the left, a bar along the bottom.
    QImage l = Wordmark::drawn("L", fill);
    ASSERT_EQ(l.size(), QSize(8, 11));
    const uint32_t ink = ColorF::of(Wordmark::INK).to_rgba8();
    for (int x : {1, 2}) {
        EXPECT_EQ(at(l, x, 1), shade(fill, 0.5, 0));  // mask rows 0 and 1 lit
        EXPECT_EQ(at(l, x, 2), shade(fill, 0.5, 0));
        EXPECT_EQ(at(l, x, 3), shade(fill, 0, 0));  // rows 2 to 4 plain
        EXPECT_EQ(at(l, x, 5), shade(fill, 0, 0));
        EXPECT_EQ(at(l, x, 6), shade(fill, 0, 0.15));  // rows 5 and 6 shaded
        EXPECT_EQ(at(l, x, 7), shade(fill, 0, 0.15));
        EXPECT_EQ(at(l, x, 8), shade(fill, 0, 0.58));  // two rows of extrusion
        EXPECT_EQ(at(l, x, 9), shade(fill, 0, 0.58));
        EXPECT_EQ(at(l, x, 10), ink);
        EXPECT_EQ(at(l, x, 0), ink);
    }
    // Beside the stroke: ink one pixel wide, then nothing.
    EXPECT_EQ(at(l, 0, 3), ink);
    EXPECT_EQ(at(l, 3, 3), ink);
    EXPECT_EQ(PixelKit::get(l, 4, 3).a, 0);
    EXPECT_EQ(PixelKit::get(l, 0, 0).a, 0);  // corners are not ink
    EXPECT_EQ(at(l, 6, 9), shade(fill, 0, 0.58));  // under the bar's doubled last column
    EXPECT_EQ(at(l, 7, 7), ink);
}

TEST(Wordmark, SpacesAndUnknownCharactersLeaveTheirAdvanceBlank) {
    EXPECT_EQ(Wordmark::drawn("A A", Wordmark::YELLOW).size(), QSize(8 + 6 + 8 - 2 + 2, 11));
    // A character without a glyph advances as a letter but paints nothing.
    QImage odd = Wordmark::drawn("A?A", Wordmark::YELLOW);
    ASSERT_EQ(odd.size(), QSize(8 * 3 - 2 + 2, 11));
    for (int y = 0; y < 11; ++y)
        for (int x = 8; x < 16; ++x) EXPECT_EQ(PixelKit::get(odd, x, y).a, 0) << x << "," << y;
    EXPECT_EQ(Wordmark::drawn("", Wordmark::YELLOW).size(), QSize(3, 11));
}

TEST(Wordmark, OtherFillsAreSecondPicturesAndDrawingIsFixed) {
    const uint64_t yellow = rgba_hash(Wordmark::image());
    QImage cyan = Wordmark::image(QColor(0x3e, 0xe8, 0xff));
    EXPECT_NE(rgba_hash(cyan), yellow);
    EXPECT_EQ(rgba_hash(Wordmark::image()), yellow);
    EXPECT_EQ(Wordmark::image().cacheKey(), Wordmark::image().cacheKey());
    EXPECT_EQ(rgba_hash(Wordmark::drawn(Wordmark::TEXT, Wordmark::YELLOW)), yellow);
    EXPECT_EQ(yellow, 8124602098713125188ull);
    EXPECT_EQ(rgba_hash(Wordmark::letter(4)), 13892639527080385891ull);
}
