/*
 * Checks the pixel-art drawing kit from the bottom up: colour arithmetic, measures, finished
 * boxes, then whole pictures, caching and painting. Art is worked out in art pixels and enlarged
 * by a factor px, so expected sizes are mostly an art size times px plus room for glow and shadow.
 * Small drawings are compared pixel by pixel against values worked out by hand, larger ones by a
 * hash of their bytes. The kit's own cache is shared by the tests of one run, so those checks
 * compare cache keys or counts before and after instead of fixed totals. The last tests paint
 * boxes onto a canvas at various sizes, scales and offsets.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <cstdint>
#include <map>

#include "kit/image_hash.h"
#include "kit/pixel/pixel_kit.h"

namespace velloran {
namespace {

using testing::bytes_hash;

QColor rgb(const char* hex) { return hex_qcolor(hex); }

// Straight-alpha colour of a texture pixel, as bytes.
QColor at(const QImage& img, int x, int y) { return img.pixelColor(x, y); }

// Compares as bytes because a texture stores 8 bits per channel. One step of tolerance absorbs
// rounding on the way there and back.
void expect_near(const QColor& got, const ColorF& want, int tolerance = 1) {
    EXPECT_NEAR(got.red(), channel_byte(want.r), tolerance);
    EXPECT_NEAR(got.green(), channel_byte(want.g), tolerance);
    EXPECT_NEAR(got.blue(), channel_byte(want.b), tolerance);
    EXPECT_NEAR(got.alpha(), channel_byte(want.a), tolerance);
}

PixelShadow shadow(int x, int y, double strength, int blur) {
    PixelShadow s;
    s.offset = {x, y};
    s.strength = strength;
    s.blur = blur;
    return s;
}

// Pins the meaning of the amounts and the order of the arguments, which differ between helpers and
// are easy to swap.
TEST(ColourShades, FollowTheConventions) {
    auto near = [](const ColorF& a, const ColorF& b) {
        return std::abs(a.r - b.r) < 1e-12 && std::abs(a.g - b.g) < 1e-12 && std::abs(a.b - b.b) < 1e-12 &&
               std::abs(a.a - b.a) < 1e-12;
    };
    ColorF c{0.2, 0.4, 0.6, 0.5};
    // Lightening moves a channel towards 1 by the given share: 0.2 + (1 - 0.2) * 0.5 = 0.6.
    // Darkening scales it towards 0: 0.2 * 0.5 = 0.1. Both leave alpha alone, whereas mixing below
    // changes alpha too.
    EXPECT_TRUE(near(lightened(c, 0.5), ColorF{0.6, 0.7, 0.8, 0.5}));
    EXPECT_TRUE(near(darkened(c, 0.5), ColorF{0.1, 0.2, 0.3, 0.5}));
    EXPECT_TRUE(near(mixed(ColorF{0, 0, 0, 0}, ColorF{1, 1, 1, 1}, 0.25), ColorF{0.25, 0.25, 0.25, 0.25}));
    // The base comes first here and the colour laid on it second: a quarter of blue leaves 0.75 of
    // the red.
    ColorF laid = laid_over(ColorF{1, 0, 0, 1}, ColorF{0, 0, 1, 1}, 0.25);
    EXPECT_DOUBLE_EQ(laid.r, 0.75);
    EXPECT_DOUBLE_EQ(laid.b, 0.25);
    // The order is the other way round here: the upper colour comes first. White at half alpha
    // over opaque black gives 0.5, and the result is opaque.
    ColorF over = blended_over(ColorF{1, 1, 1, 0.5}, ColorF{0, 0, 0, 1});
    EXPECT_DOUBLE_EQ(over.r, 0.5);
    EXPECT_DOUBLE_EQ(over.a, 1.0);
    // With both colours fully transparent the resulting alpha is 0, and dividing by it would give
    // no number. The result has to be plain zeros.
    EXPECT_EQ(blended_over(ColorF{1, 1, 1, 0}, ColorF{0, 0, 0, 0}), (ColorF{0, 0, 0, 0}));
    // Red sits in the lowest byte and alpha in the highest, so 2e, 1a, 0c reads backwards in the
    // number. Text that is not a colour gives opaque black.
    EXPECT_EQ(hex_color("#2e1a0c").to_rgba8(), 0xff0c1a2eu);
    EXPECT_EQ(hex_color("bogus").to_rgba8(), 0xff000000u);
}

TEST(PixelKitMeasures, DepthInsideCutCorners) {
    QRect r(0, 0, 9, 9);
    // Within the rectangle the depths in this table are the smaller of two numbers: the distance
    // to the nearest edge, and the distances to the two nearest edges added up, less the cut. For
    // (1, 1) with cut 3 that is min(1, 1 + 1 - 3) = -1. Outside, they are the depth of the nearest
    // pixel in the rectangle less the steps to it: (-1, -1) is one step from the corner at -2, so
    // -3.
    struct Case { int x, y, cut, depth; };
    const Case cases[] = {
        {4, 4, 2, 4},    // middle
        {4, 0, 2, 0},    // the outline ring
        {0, 0, 2, -2},   // chamfered corner
        {1, 0, 2, -1},   // next to the corner, inside the rectangle
        {2, 0, 2, 0},
        {-1, -1, 2, -3}, // diagonally outside
        {-2, 4, 2, -2},  // beside an edge
        {-1, 0, 2, -3},  // outside next to a corner
        {0, 0, 1, -1},
        {1, 1, 3, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PixelKit::_depth_inside({c.x, c.y}, r, c.cut), c.depth) << c.x << "," << c.y << " cut " << c.cut;
}

TEST(PixelKitMeasures, ShadowRoomPadsAndKey) {
    EXPECT_EQ(PixelKit::shadow_room(std::nullopt), 0);
    EXPECT_EQ(PixelKit::shadow_pads(std::nullopt), (std::array<int, 4>{0, 0, 0, 0}));
    PixelShadow plain;
    // The key holds the offset, the strength with two decimals and the blur. It has to tell apart
    // shadows that draw differently.
    EXPECT_EQ(plain.key(), "1,1 0.35 0");
    EXPECT_EQ(PixelKit::shadow_room(plain), 3);
    EXPECT_EQ(PixelKit::shadow_pads(plain), (std::array<int, 4>{0, 0, 1, 1}));
    PixelShadow odd = shadow(2, -1, 0.5, 2);
    EXPECT_EQ(odd.key(), "2,-1 0.50 2");
    EXPECT_EQ(PixelKit::shadow_room(odd), 6);
    // Pads run left, top, right, bottom and are the blur plus the offset towards that side, at
    // least 0. For offset (2, -1) and blur 2: left 2 - 2 = 0, top 2 + 1 = 3, right 2 + 2 = 4,
    // bottom 2 - 1 = 1.
    EXPECT_EQ(PixelKit::shadow_pads(odd), (std::array<int, 4>{0, 3, 4, 1}));
}

TEST(PixelKitMeasures, LipsAndReaches) {
    // A lip is given in screen pixels and comes back as a whole number of art pixels times px, so
    // it stays on the art's grid. Zero stays zero, but a lip that is asked for is never rounded
    // away.
    EXPECT_EQ(PixelKit::button_lip(0, 3), 0);
    EXPECT_EQ(PixelKit::button_lip(1, 3), 3);  // still one art pixel
    EXPECT_EQ(PixelKit::button_lip(6, 3), 6);
    EXPECT_EQ(PixelKit::button_lip(3, 2), 4);  // 1.5 rounds up
    EXPECT_EQ(PixelKit::glow_reach(0), 0);
    EXPECT_EQ(PixelKit::glow_reach(1), 1);
    EXPECT_EQ(PixelKit::glow_reach(6), 4);
}

TEST(PixelKitPanel, RingWidthsFollowBorderAndPixelSize) {
    ColorF fill = hex_color("102030"), edge = hex_color("e04080");
    // The row just inside the ring is the edge colour at 0.22 alpha over the fill, so it is
    // compared as the blended result.
    ColorF inner = blended_over(at_alpha(edge, 0.22), fill);
    {
        // Border 0 still draws a one-pixel ring: corner 4, 9 x 9 art.
        PixelBox box = PixelKit::panel(fill.to_qcolor(), edge.to_qcolor(), 0, 0, 1);
        // The art is two corners and one middle pixel: 2 * 4 + 1 = 9. That single middle row and
        // column is what stretches when the box is drawn.
        ASSERT_EQ(box.texture.size(), QSize(9, 9));
        expect_near(at(box.texture, 4, 0), edge);
        expect_near(at(box.texture, 4, 1), inner);
        expect_near(at(box.texture, 4, 4), fill);
        EXPECT_EQ(at(box.texture, 0, 0).alpha(), 0);
        EXPECT_EQ(box.texture_margin, (std::array<int, 4>{4, 4, 4, 4}));
    }
    {
        // Border 4 at px 3 rounds to a ring of 1.
        PixelBox box = PixelKit::panel(fill.to_qcolor(), edge.to_qcolor(), 4, 0, 3);
        // 4 / 3 rounds to 1, so the art is 9 pixels again and the texture 9 * 3 = 27. Row 2 is the
        // last screen row of the first art row and row 3 the first of the second, which places the
        // border between them exactly.
        ASSERT_EQ(box.texture.size(), QSize(27, 27));
        expect_near(at(box.texture, 13, 2), edge);
        expect_near(at(box.texture, 13, 3), inner);
    }
    {
        // At px 2 the ring is 2 wide and its inner row is the lightened one.
        PixelBox box = PixelKit::panel(fill.to_qcolor(), edge.to_qcolor(), 4, 0, 2);
        // 4 / 2 gives a ring of 2, which makes the corner one larger: 2 * 5 + 1 = 11 art pixels,
        // 22 on screen. An art row covers two screen rows, so the samples at 0, 2, 4 and 6 are
        // four neighbouring art rows.
        ASSERT_EQ(box.texture.size(), QSize(22, 22));
        expect_near(at(box.texture, 11, 0), edge);
        expect_near(at(box.texture, 11, 2), lightened(edge, 0.55));
        expect_near(at(box.texture, 11, 4), inner);
        expect_near(at(box.texture, 11, 6), fill);
        EXPECT_EQ(box.texture_margin[PixelBox::LEFT], 10);
    }
}

TEST(PixelKitPanel, GlowAndShadowRoom) {
    QColor fill = rgb("102030"), edge = rgb("e04080");
    PixelBox bare = PixelKit::panel(fill, edge, 1, 0, 2);
    EXPECT_EQ(bare.texture.size(), QSize(18, 18));
    EXPECT_EQ(bare.expand_margin, (std::array<double, 4>{0, 0, 0, 0}));

    PixelBox glow1 = PixelKit::panel(fill, edge, 1, 1, 2);  // reach 1
    // The glow's reach is in screen pixels and is not enlarged by px: 18 + 2 * 1 = 20. The margin
    // grows from 8 to 9, and the expand margin of 1 lets the glow spill outside the control.
    EXPECT_EQ(glow1.texture.size(), QSize(20, 20));
    EXPECT_EQ(glow1.texture_margin[PixelBox::TOP], 9);
    EXPECT_EQ(glow1.expand_margin, (std::array<double, 4>{1, 1, 1, 1}));

    // Shadow (1,1) blur 0: corner 1 + 3 + 3, art 15, pads right and bottom.
    PixelBox shaded = PixelKit::panel(fill, edge, 1, 3, 2, PixelShadow{});
    // The art is 2 * 7 + 1 = 15 pixels, plus 1 of shadow to the right and below, times 2, plus a
    // reach of 2 on both sides: 36. The left margin is 7 * 2 + 2 = 16, and the right one adds the
    // shadow's 2 to make 18.
    EXPECT_EQ(shaded.texture.size(), QSize((15 + 1) * 2 + 4, (15 + 1) * 2 + 4));
    EXPECT_EQ(shaded.texture_margin, (std::array<int, 4>{16, 16, 18, 18}));
    EXPECT_EQ(shaded.expand_margin, (std::array<double, 4>{2, 2, 4, 4}));
    // The shadow lies under the glow, one art pixel beyond the body's right edge.
    EXPECT_GT(at(shaded.texture, 2 + 15 * 2 + 1, 2 + 8 * 2).alpha(), 0);
    // Column 0 is the outermost band of the glow. It lies on the side the shadow points away from,
    // so its alpha comes from the glow alone.
    EXPECT_EQ(at(shaded.texture, 0, 2 + 8 * 2).alpha(), channel_byte(0.55 / 3));
}

TEST(PixelKitButton, LipShadowRowAndMargins) {
    ColorF fill = hex_color("3a8dde"), edge = hex_color("17385a");
    {
        PixelBox flat = PixelKit::button(fill.to_qcolor(), edge.to_qcolor(), 0, 1);
        ASSERT_EQ(flat.texture.size(), QSize(9, 10));  // body 9, one shadow row
        // From the top a button has its outline, a bright row, a fainter one and then the plain
        // fill, with a lighter row again near the bottom. Column 4 is the middle of the art, clear
        // of the cut corners.
        expect_near(at(flat.texture, 4, 0), darkened(edge, 0.3));
        expect_near(at(flat.texture, 4, 1), lightened(fill, 0.3));
        expect_near(at(flat.texture, 4, 2), lightened(fill, 0.08));
        expect_near(at(flat.texture, 4, 5), fill);
        expect_near(at(flat.texture, 4, 7), lightened(fill, 0.14));
        expect_near(at(flat.texture, 4, 9), at_alpha(PixelKit::SHADOW_INK, 0.4));
        EXPECT_EQ(at(flat.texture, 0, 9).alpha(), 0);  // the shadow follows the cut corners
        EXPECT_EQ(flat.texture_margin, (std::array<int, 4>{4, 4, 4, 5}));
        EXPECT_EQ(flat.expand_margin[PixelBox::BOTTOM], 1);
    }
    {
        PixelBox deep = PixelKit::button(fill.to_qcolor(), edge.to_qcolor(), 1, 3);  // lip 1 art pixel
        // The height is 9 body rows, 1 lip row and 1 shadow row, times 3. The bottom margin covers
        // corner, lip and shadow, (4 + 1 + 1) * 3 = 18, but the shadow row alone spills outside
        // the control, so the expand margin is 3.
        ASSERT_EQ(deep.texture.size(), QSize(27, 33));
        expect_near(at(deep.texture, 13, 8 * 3), darkened(fill, 0.5));
        EXPECT_EQ(deep.texture_margin, (std::array<int, 4>{12, 12, 12, 18}));
        EXPECT_EQ(deep.expand_margin[PixelBox::BOTTOM], 3);
    }
    {
        PixelBox lipped = PixelKit::button(fill.to_qcolor(), edge.to_qcolor(), 2, 1);
        // f counts rows upwards from the bottom outline. With a lip of 2 the body is 11 rows high
        // and its outline is row 10, so row 9 is f = 1 and row 8 is f = 2, a little lighter.
        expect_near(at(lipped.texture, 4, 9), darkened(fill, 0.5));   // f = 1
        expect_near(at(lipped.texture, 4, 8), darkened(fill, 0.36));  // f = 2
        ColorF ring = hex_color("ffffff");
        PixelBox ringed = PixelKit::button(fill.to_qcolor(), edge.to_qcolor(), 2, 1, ring.to_qcolor());
        expect_near(at(ringed.texture, 4, 0), ring);
        // The ring colour has to be part of what the cache looks up. Otherwise the ringed button
        // would get the plain one's texture.
        EXPECT_NE(ringed.texture.cacheKey(), lipped.texture.cacheKey());
    }
}

TEST(PixelKitGlow, ThreeBandsAndNoneAtZero) {
    QImage pic = PixelKit::blank(4, 4);
    PixelKit::fill(pic, pic.rect(), rgb("ffffff"));
    EXPECT_EQ(PixelKit::glow_around(pic, rgb("ff0000"), 0, 0).size(), QSize(4, 4));
    QImage g = PixelKit::glow_around(pic, rgb("ff0000"), 3, 0);
    // The picture grows by the reach on all sides, 4 + 2 * 3 = 10, and now starts at column 3.
    // Columns 2, 1 and 0 are therefore the bands from the inside out, at full, two thirds and one
    // third of 0.55.
    ASSERT_EQ(g.size(), QSize(10, 10));
    EXPECT_EQ(at(g, 2, 5).alpha(), channel_byte(0.55));
    EXPECT_EQ(at(g, 1, 5).alpha(), channel_byte(0.55 * (2.0 / 3)));
    EXPECT_EQ(at(g, 0, 5).alpha(), channel_byte(0.55 / 3));
    EXPECT_EQ(at(g, 5, 5), QColor(255, 255, 255));
}

TEST(PixelKitShadow, SolidCastAndFadingRim) {
    QImage art = PixelKit::blank(6, 6);
    PixelKit::fill(art, art.rect(), rgb("ffffff"));
    EXPECT_EQ(PixelKit::with_shadow(art, std::nullopt).size(), QSize(6, 6));
    QImage s = PixelKit::with_shadow(art, shadow(2, 2, 0.5, 1), 2, true);
    // A blur of 1 does not reach back past an offset of 2, so nothing is added at the left and
    // top. Right and bottom get 2 + 1 = 3. The cast itself covers columns 2 to 7, which makes
    // column 8 the rim.
    ASSERT_EQ(s.size(), QSize(6 + 0 + 3, 6 + 0 + 3));
    EXPECT_EQ(at(s, 5, 5).alpha(), channel_byte(0.5));
    EXPECT_EQ(at(s, 8, 5).alpha(), channel_byte(0.25));  // one pixel into the rim
    EXPECT_EQ(at(s, 0, 0).alpha(), 0);                    // only the shadow was asked for
    // Without the last argument the art is drawn over its shadow, and with no room added at the
    // left and top it still starts at (0, 0).
    QImage both = PixelKit::with_shadow(art, shadow(2, 2, 0.5, 1));
    EXPECT_EQ(at(both, 0, 0), QColor(255, 255, 255));
}

TEST(PixelKitRows, StampFromRowsInkedOutlinedFill) {
    RowArt rows{"#.#", "#", "·#·#"};  // rows of different lengths, a two-byte letter
    QImage img = PixelKit::from_rows(rows, rgb("ff0000"));
    // The widest row has four letters although it takes six bytes in UTF-8. Counting bytes would
    // make the picture too wide and shift the ink.
    ASSERT_EQ(img.size(), QSize(4, 3));
    EXPECT_EQ(at(img, 2, 0), QColor(255, 0, 0));
    EXPECT_EQ(at(img, 2, 1).alpha(), 0);  // short row padded
    EXPECT_EQ(at(img, 3, 2), QColor(255, 0, 0));
    EXPECT_EQ(PixelKit::from_rows(rows, rgb("ff0000"), 3).size(), QSize(12, 9));

    // Takes column, then row. Places past the end of a row, below the last row or at a negative
    // column count as empty, so a caller may look at neighbours without checking bounds.
    EXPECT_TRUE(PixelKit::inked(rows, 3, 2));
    EXPECT_FALSE(PixelKit::inked(rows, 1, 0));
    EXPECT_FALSE(PixelKit::inked(rows, 1, 1));  // beyond a short row
    EXPECT_FALSE(PixelKit::inked(rows, 0, 3));
    EXPECT_FALSE(PixelKit::inked(rows, -1, 0));

    QImage target = PixelKit::blank(5, 5);
    // At scale 2 the first letter covers (3, 3) to (4, 4), which is just what still fits on the 5
    // x 5 picture. The remaining letters fall outside and must be dropped without writing past the
    // edge.
    PixelKit::stamp(target, {"##", "#"}, {3, 3}, rgb("00ff00"), 2);  // partly outside
    EXPECT_EQ(at(target, 3, 3), QColor(0, 255, 0));
    EXPECT_EQ(at(target, 4, 4), QColor(0, 255, 0));
    EXPECT_EQ(at(target, 3, 4), QColor(0, 255, 0));

    QImage dot = PixelKit::blank(5, 5);
    PixelKit::fill(dot, QRect(2, 2, 1, 1), rgb("ffffff"));
    // The outline is drawn into the empty pixels around the dot and the picture keeps its size, so
    // the coordinates below are those of the original.
    QImage ring = PixelKit::outlined(dot, rgb("000000"));
    EXPECT_EQ(at(ring, 2, 1), QColor(0, 0, 0));
    EXPECT_EQ(at(ring, 1, 2), QColor(0, 0, 0));
    EXPECT_EQ(at(ring, 1, 1).alpha(), 0);  // diagonals stay empty: one pixel wide
    EXPECT_EQ(at(ring, 2, 0).alpha(), 0);
    EXPECT_EQ(at(ring, 2, 2), QColor(255, 255, 255));

    QImage clip = PixelKit::blank(3, 3);
    // The rectangle sticks out on both sides and is clipped to the picture's three columns,
    // leaving the rows above and below empty.
    PixelKit::fill(clip, QRect(-5, 1, 100, 1), rgb("0000ff"));
    EXPECT_EQ(at(clip, 0, 1), QColor(0, 0, 255));
    EXPECT_EQ(at(clip, 2, 1), QColor(0, 0, 255));
    EXPECT_EQ(at(clip, 0, 0).alpha(), 0);
}

// The mat is a trapezoid with rounded corners, narrower at the back, which is row 0. Its left edge
// moves in by a slant of 12 at the back that shrinks to 0 at the front, plus up to 7 at a corner.
// The right side mirrors it: 19 on the left matches 99 - 19 = 80.
TEST(PixelKitMat, ShapeAndLeftEdge) {
    QSize size(100, 40);
    EXPECT_FALSE(PixelKit::_on_mat(size, 18, 0));   // 12 in, 7 more for the rounded corner
    EXPECT_TRUE(PixelKit::_on_mat(size, 19, 0));
    EXPECT_TRUE(PixelKit::_on_mat(size, 80, 0));
    EXPECT_FALSE(PixelKit::_on_mat(size, 81, 0));
    EXPECT_TRUE(PixelKit::_on_mat(size, 7, 39));     // the front row: no slant, the corner's pull
    EXPECT_FALSE(PixelKit::_on_mat(size, 6, 39));
    EXPECT_TRUE(PixelKit::_on_mat(size, 2, 32));     // above the corner: the slant alone
    EXPECT_FALSE(PixelKit::_on_mat(size, 1, 32));
    EXPECT_FALSE(PixelKit::_on_mat(size, 50, 40));
    EXPECT_FALSE(PixelKit::_on_mat(size, 50, -1));

    QPolygonF edge = PixelKit::playmat_left_edge(size, 2);
    // The outline has two points for each row, its top and its bottom, which gives steps instead
    // of a sloping line. It runs over 6 rows more than the mat's 40.
    ASSERT_EQ(edge.size(), 2 * (40 + 6));
    // The texture leaves 4 art pixels free at the left and top, so the first mat pixel, 19 in row
    // 0, lands at (23, 4) before it is doubled.
    EXPECT_EQ(edge[0], QPointF((19 + 4) * 2, 4 * 2));
    EXPECT_EQ(edge[1], QPointF((19 + 4) * 2, 5 * 2));
    EXPECT_EQ(edge.back(), QPointF(edge.back().x(), (45 + 5) * 2));

    Texture mat = PixelKit::playmat(size, rgb("2a7a6a"), 2);
    EXPECT_EQ(mat.size(), QSize((100 + 8) * 2, (40 + 10) * 2));
    Texture roll = PixelKit::mat_roll(30, rgb("2a7a6a"), 3);
    EXPECT_EQ(roll.size(), QSize(16 * 3, 34 * 3));
}

// The same parameters give the same pixels in every run and on every machine.
TEST(PixelKitPictures, PinnedAcrossRuns) {
    QColor teal = rgb("2a7a6a"), pink = rgb("ff4fa0"), ink = rgb("1a1424");
    QImage wood = PixelKit::blank(40, 20);
    // The drawing takes its random numbers from this generator, so the seed and the number of
    // earlier draws both decide the picture. It is made fresh here and used once.
    Rng rolls = PixelKit::dice(3);
    PixelKit::wood(wood, QRect(0, 0, 40, 20), rgb("8a5a32"), false, rolls, 0.12, 0.012);
    const std::map<std::string, QImage> pictures{
        {"felt", PixelKit::felt(teal, 3)},
        {"menu_board", PixelKit::menu_board(3)},
        {"playmat", PixelKit::playmat(QSize(160, 70), teal, 2)},
        {"mat_roll", PixelKit::mat_roll(60, teal, 3)},
        {"panel", PixelKit::panel(ink, pink, 3, 4, 3, shadow(2, 2, 0.35, 1)).texture},
        {"button", PixelKit::button(rgb("3a8dde"), rgb("17385a"), 6, 3).texture},
        {"game_box", PixelKit::game_box(rgb("c04848"), 3, 8).texture},
        {"wood", wood},
    };
    // Needs an entry for each name in the map above, since at() throws on a missing one. A changed
    // argument up there changes the hash as well.
    const std::map<std::string, uint64_t> pinned{
        {"felt", 0x8ad3e67d2f3b0509ull},
        {"menu_board", 0x98abcb0963fb1819ull},
        {"playmat", 0x5e9956d7ef9a4ef3ull},
        {"mat_roll", 0x534f392ac445a01bull},
        {"panel", 0x071ea4c8a838e6acull},
        {"button", 0xe30e45a8074ff679ull},
        {"game_box", 0x287438545adfc95dull},
        {"wood", 0x860ceab865883611ull},
    };
    for (const auto& [name, picture] : pictures) {
        SCOPED_TRACE(name);
        // On a mismatch the new hash is printed in hexadecimal. When a drawing was changed on
        // purpose, that is the value to enter above, after looking at the picture.
        EXPECT_EQ(bytes_hash(picture), pinned.at(name)) << std::hex << bytes_hash(picture);
    }
}

TEST(PixelKitPictures, RandomDrawingsRepeat) {
    // Makes its own generator on each call. One shared between calls would have moved on after the
    // first, and the second picture would differ.
    auto grain = [] {
        QImage img = PixelKit::blank(24, 16);
        Rng rolls = PixelKit::dice(11);
        PixelKit::wood(img, QRect(2, 2, 20, 12), hex_qcolor("7a4a28"), true, rolls, 0.3);
        return img;
    };
    EXPECT_EQ(grain(), grain());
    // Another seed gives other grain.
    QImage other = PixelKit::blank(24, 16);
    Rng rolls = PixelKit::dice(12);
    PixelKit::wood(other, QRect(2, 2, 20, 12), hex_qcolor("7a4a28"), true, rolls, 0.3);
    EXPECT_NE(grain(), other);

    QImage art = PixelKit::from_rows({"###", "#.#", "###"}, hex_qcolor("ffffff"));
    // Compares the pixels of two separately requested pictures, not their cache keys, so it holds
    // whether or not they share data.
    EXPECT_EQ(PixelKit::_finished(art, 2, hex_qcolor("00ffff"), 2, PixelShadow{}),
              PixelKit::_finished(art, 2, hex_qcolor("00ffff"), 2, PixelShadow{}));
}

TEST(PixelKitCache, SharedTexturesAndBoundedSizes) {
    QColor teal = rgb("2a7a6a");
    Texture a = PixelKit::felt(teal, 2);
    // Equal cache keys mean that both handles share the same image data, which is more than having
    // equal pixels. A colour one step away must not be taken for the same entry.
    EXPECT_EQ(PixelKit::felt(teal, 2).cacheKey(), a.cacheKey());
    EXPECT_NE(PixelKit::felt(rgb("2a7a6b"), 2).cacheKey(), a.cacheKey());
    PixelBox p1 = PixelKit::panel(teal, rgb("ffffff"), 2, 2, 2);
    PixelBox p2 = PixelKit::panel(teal, rgb("ffffff"), 2, 2, 2);
    EXPECT_EQ(p1.texture.cacheKey(), p2.texture.cacheKey());
    EXPECT_EQ(PixelKit::menu_board(2).cacheKey(), PixelKit::menu_board(2).cacheKey());
    // The last argument differs but the texture is shared, so that value must not affect the drawn
    // pixels.
    EXPECT_EQ(PixelKit::game_box(teal, 2, 5).texture.cacheKey(), PixelKit::game_box(teal, 2, 6).texture.cacheKey());

    // A window dragged through many sizes keeps one mat and one roll.
    PixelKit::playmat(QSize(50, 20), teal, 2);
    PixelKit::mat_roll(20, teal, 2);
    // Counted once a mat and a roll exist, since earlier tests may have filled the cache too. From
    // here on a new size has to replace the old one and leave the total as it is.
    size_t before = PixelKit::cached_count();
    for (int i = 0; i < 40; ++i) {
        PixelKit::playmat(QSize(50 + i, 20 + i / 2), teal, 2);
        PixelKit::mat_roll(20 + i, teal, 2);
    }
    EXPECT_EQ(PixelKit::cached_count(), before);
    // This is the size of the loop's last round, 50 + 39 by 20 + 39 / 2 = 39, so it is the one
    // size still kept.
    Texture mat = PixelKit::playmat(QSize(89, 39), teal, 2);
    EXPECT_EQ(PixelKit::playmat(QSize(89, 39), teal, 2).cacheKey(), mat.cacheKey());
}

// Uses caches of its own, so the number of drawings made can be counted exactly, whatever other
// tests have asked for.
TEST(PixelKitCache, MadeOnceAndKeptOneSizePerKind) {
    TextureCache cache;
    int draws = 0;
    auto draw = [&] {
        ++draws;
        return PixelKit::from_rows({"#"}, hex_qcolor("ffffff"));
    };
    // The second request with the same name must return the stored texture without calling the
    // function again.
    Texture t = PixelKit::made(cache, "test handle", draw);
    EXPECT_EQ(PixelKit::made(cache, "test handle", draw).cacheKey(), t.cacheKey());
    EXPECT_EQ(draws, 1);

    std::unordered_map<std::string, QImage> pictures;
    int makes = 0;
    auto make = [&] {
        ++makes;
        return PixelKit::blank(1, 1);
    };
    // Each of these sizes replaces the one before, so going back to 10 x 10 has to make the
    // picture anew: three makes, one entry. Asking for the size that is in place makes nothing.
    PixelKit::kept(pictures, "test body", QSize(10, 10), make);
    PixelKit::kept(pictures, "test body", QSize(20, 10), make);
    PixelKit::kept(pictures, "test body", QSize(10, 10), make);
    EXPECT_EQ(makes, 3);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures.begin()->first, "test body 10x10");
    PixelKit::kept(pictures, "test body", QSize(10, 10), make);
    EXPECT_EQ(makes, 3);

    // Another kind in the same cache keeps its own size beside it.
    PixelKit::kept(pictures, "test frame", 4, make);
    PixelKit::kept(pictures, "test frame", 5, make);
    EXPECT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures.count("test body 10x10"), 1u);
}

TEST(PixelBoxDrawing, NineSliceKeepsCornersSharp) {
    PixelBox box = PixelKit::panel(rgb("102030"), rgb("e04080"), 1, 0, 2);
    QImage canvas(60, 40, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // The painter ends with this block, before the canvas is read.
        QPainter p(&canvas);
        box.draw(p, QRectF(0, 0, 60, 40));
    }
    // Corners are copied pixel for pixel; the one middle pixel stretches.
    EXPECT_EQ(canvas.pixelColor(0, 0), box.texture.pixelColor(0, 0));
    EXPECT_EQ(canvas.pixelColor(9, 0), box.texture.pixelColor(9, 0));
    EXPECT_EQ(canvas.pixelColor(59, 39), box.texture.pixelColor(17, 17));
    EXPECT_EQ(canvas.pixelColor(30, 0), box.texture.pixelColor(8, 0));
    EXPECT_EQ(canvas.pixelColor(30, 20), box.texture.pixelColor(8, 8));
    // Until they are set, the content margins equal the texture margins. Once set they decide the
    // smallest size: 20 + 20 = 40 wide and 6 + 10 = 16 high.
    EXPECT_EQ(box.content_margins(), QMarginsF(8, 8, 8, 8));
    box.set_content_margins(20, 6, 20, 10);
    EXPECT_EQ(box.minimum_size(), QSizeF(40, 16));
}

}  // namespace
}  // namespace velloran

namespace velloran {
namespace {

// A box drawn under a scale that puts its inner edges between device pixels
// leaves no row or column of the device undrawn inside it: the window's
// scale on the bigger layout (4/3), others, at eighths of a pixel apart, for
// a stretched and a tiled box.
TEST(PixelBoxDrawing, LeavesNoGapInsideAtAnyScaleOrOffset) {
    // One opaque colour throughout, so a pixel inside the drawn box with less than full alpha can
    // only be a gap between its parts.
    QImage tex(12, 12, QImage::Format_ARGB32_Premultiplied);
    tex.fill(QColor(200, 40, 40));
    for (PixelBox::Axis axis : {PixelBox::Axis::STRETCH, PixelBox::Axis::TILE})
        for (double scale : {4.0 / 3.0, 1.5, 0.75, 1.25, 2.0 / 3.0})
            for (int eighth = 0; eighth < 8; ++eighth)
                for (double height : {52.0, 37.0, 43.5}) {
                    // The margins differ between sides, so the inner edges fall on different
                    // fractions of a device pixel. Edges that all lined up would test less.
                    PixelBox box(tex, 4, 3, 4, 5);
                    box.axis_h = axis;
                    box.axis_v = axis;
                    // Large enough for the biggest case: at scale 1.5 the box ends at about column
                    // 168 and row 95.
                    QImage out(200, 120, QImage::Format_ARGB32_Premultiplied);
                    out.fill(Qt::transparent);
                    // The eighths shift the box in layout units, while 0.375 / scale becomes 0.375
                    // of a device pixel once scaled. At scale 4/3 and one eighth the box starts at
                    // 10.125 * 4/3 + 0.375 = 13.875.
                    double at = 10 + eighth / 8.0 + 0.375 / scale;
                    {
                        QPainter p(&out);
                        p.scale(scale, scale);
                        box.draw(p, QRectF(at, at, 101.125, height));
                    }
                    int first = -1, last = -1;
                    // This column runs through the middle part of the box, 50 units from its left
                    // edge, and so crosses both horizontal seams.
                    int x = int(std::round((at + 50) * scale));
                    // Finds the first and last fully opaque rows. A rim that is only partly
                    // covered lies outside them and does not count as a hole.
                    for (int y = 0; y < out.height(); ++y)
                        if (qAlpha(out.pixel(x, y)) == 255) {
                            if (first < 0) first = y;
                            last = y;
                        }
                    // If nothing was drawn, first would still be -1 and the next loop would read
                    // outside the picture.
                    ASSERT_GE(first, 0);
                    int holes = 0;
                    for (int y = first; y <= last; ++y) holes += qAlpha(out.pixel(x, y)) != 255;
                    // The same search along the row at half height, which crosses the two vertical
                    // seams. Its holes are added to those of the column.
                    int y_mid = int(std::round((at + height / 2) * scale));
                    int left = -1, right = -1;
                    for (int xx = 0; xx < out.width(); ++xx)
                        if (qAlpha(out.pixel(xx, y_mid)) == 255) {
                            if (left < 0) left = xx;
                            right = xx;
                        }
                    for (int xx = left; xx <= right; ++xx) holes += qAlpha(out.pixel(xx, y_mid)) != 255;
                    EXPECT_EQ(holes, 0) << (axis == PixelBox::Axis::TILE ? "tiled" : "stretched") << " at scale "
                                        << scale << ", offset " << eighth << "/8, height " << height;
                }
}

}  // namespace
}  // namespace velloran
