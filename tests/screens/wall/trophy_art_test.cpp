// The trophy wall's pixel pictures: cups, cork, pins, and what the cache keeps.
#include <gtest/gtest.h>

#include <QImage>

#include "kit/look/colour.h"
#include "kit/pixel/pixel_kit.h"
#include "kit/cafe/trophies.h"
#include "screens/wall/trophy_art.h"

namespace velloran {
namespace {

// A cup's pixel as the part it plays: 0..4 for the metal's five colours,
// 5 for anything else drawn, -1 for clear.
int role(const QImage& cup, const std::string& id, int x, int y) {
    ColorF c = PixelKit::get(cup, x, y);
    if (c.a == 0) return -1;
    // Each metal has its own five colours, so the same role in two cups stands for different
    // colours but the same place in the shading.
    const auto& metal = TrophyArt::METALS()[size_t(Trophies::of(id)->metal)];
    // Compared without alpha, and the first match wins.
    for (int r = 0; r < 5; ++r)
        if (c.to_qcolor().rgb() == metal[size_t(r)].rgb()) return r;
    return 5;
}

// Left, top, width and height in cup pixels: columns 11 to 17 and rows 6 to 12.
const QRect EMBLEM{11, 6, 7, 7};
const QRect PLINTH{4, 28, 22, 7};

TEST(TrophyArt, CupsOfOtherMetalsDifferOnlyInColourAndEmblem) {
    // Gold spade, silver target, bronze heart.
    const std::string ids[] = {"first-win", "called-it", "stuck-with-it"};
    QImage cups[3];
    for (int i = 0; i < 3; ++i) cups[i] = TrophyArt::cup_image(ids[i], true);
    for (int y = 0; y < TrophyArt::CUP_SIZE.height(); ++y)
        for (int x = 0; x < TrophyArt::CUP_SIZE.width(); ++x) {
            // The emblem is the one part whose shape changes from trophy to trophy, so its box is
            // left out.
            if (EMBLEM.contains(x, y)) continue;
            for (int i = 1; i < 3; ++i) {
                int a = role(cups[0], ids[0], x, y), b = role(cups[i], ids[i], x, y);
                // The plinth's wood is the same in every cup.
                if (a == 5 || b == 5)
                    EXPECT_EQ(PixelKit::get(cups[0], x, y), PixelKit::get(cups[i], x, y)) << x << "," << y;
                else
                    EXPECT_EQ(a, b) << ids[i] << " at " << x << "," << y;
            }
        }
    // The handles swing out to the sides on rows 7 and 8.
    for (int y : {7, 8}) {
        EXPECT_NE(role(cups[0], ids[0], 1, y), -1);
        // Column 28 mirrors column 1 on a cup 30 pixels wide (29 - 1).
        EXPECT_NE(role(cups[0], ids[0], 28, y), -1);
    }
    // Each emblem is stamped in its metal's ink.
    for (int i = 0; i < 3; ++i) {
        // Role 4 is the ink. The loop adds one for each inked pixel of the 49 in the box, and more
        // than five must be found.
        int inked = 0;
        for (int y = EMBLEM.top(); y <= EMBLEM.bottom(); ++y)
            for (int x = EMBLEM.left(); x <= EMBLEM.right(); ++x) inked += role(cups[i], ids[i], x, y) == 4;
        EXPECT_GT(inked, 5) << ids[i];
    }
}

TEST(TrophyArt, PaintedAndPlainCupsDifferOnlyInThePlinthsWood) {
    QImage painted = TrophyArt::cup_image("regular", true), plain = TrophyArt::cup_image("regular", false);
    // Gathered over the whole plinth, since single pixels of it may match in both woods; outside
    // it each pixel must match.
    bool plinth_differs = false;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x) {
            bool same = PixelKit::get(painted, x, y) == PixelKit::get(plain, x, y);
            if (PLINTH.contains(x, y))
                plinth_differs |= !same;
            else
                EXPECT_TRUE(same) << x << "," << y;
        }
    EXPECT_TRUE(plinth_differs);
}

TEST(TrophyArt, PicturesAreDrawnOnceAndComeOutTheSameEveryTime) {
    // Equal cache keys mean the very same stored picture, which is stronger than equal pixels. The
    // next check shows that the painted flag is part of what tells stored cups apart.
    EXPECT_EQ(TrophyArt::cup("good-home", true).cacheKey(), TrophyArt::cup("good-home", true).cacheKey());
    EXPECT_NE(TrophyArt::cup("good-home", true).cacheKey(), TrophyArt::cup("good-home", false).cacheKey());
    // Pin 5 is the yellow pin 1, shared.
    EXPECT_EQ(TrophyArt::pin(5).cacheKey(), TrophyArt::pin(1).cacheKey());
    EXPECT_EQ(TrophyArt::pin_image(1).pixelColor(2, 2), TrophyArt::PIN_COLORS()[1]);
    // Compared by pixels: two calls with the same arguments must draw alike.
    EXPECT_EQ(TrophyArt::board_image({60, 40}, 5, true), TrophyArt::board_image({60, 40}, 5, true));
    EXPECT_EQ(TrophyArt::case_body_image({90, 80}), TrophyArt::case_body_image({90, 80}));
}

TEST(TrophyArt, PlainCorkHasFewerSpecks) {
    auto specks = [](bool pixel_art) {
        const TrophyArt::Palette& p = TrophyArt::palette(pixel_art);
        QImage cork = TrophyArt::board_image({190, 112}, 5, pixel_art);
        int n = 0, inside = 0;
        // Leaves out the outer six pixels of the 190 x 112 board, so 100 rows of 178 pixels are
        // counted.
        for (int y = 6; y < 106; ++y)
            for (int x = 6; x < 184; ++x, ++inside) n += cork.pixelColor(x, y).rgb() != p.cork.rgb();
        return double(n) / inside;
    };
    double painted = specks(true), plain = specks(false);
    EXPECT_NEAR(painted, 0.43, 0.02);
    // Plain cork has 0.45 of the painted share, 0.1935, so the two allowed ranges lie far apart.
    EXPECT_NEAR(plain, 0.43 * 0.45, 0.02);
}

TEST(TrophyArt, ABoardDrawnToFitKeepsOnlyItsLatestSize) {
    Texture wall = TrophyArt::board({190, 112}, 5, true);
    Texture first = TrophyArt::board({300, 200}, 7, true, true);
    // Counted with the first fitted board already in the cache. The second has to take its place,
    // or the count would grow by one.
    size_t kept = TrophyArt::cached_count();
    Texture second = TrophyArt::board({310, 200}, 7, true, true);
    EXPECT_EQ(TrophyArt::cached_count(), kept);
    EXPECT_NE(first.cacheKey(), second.cacheKey());
    EXPECT_EQ(second.size(), QSize(310, 200));
    // The board made without the last flag must survive the replacing, still as the same stored
    // picture.
    EXPECT_EQ(TrophyArt::board({190, 112}, 5, true).cacheKey(), wall.cacheKey());
}

}  // namespace
}  // namespace velloran
