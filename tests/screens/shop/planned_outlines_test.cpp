// The ghost outlines of decor that is coming later.
#include <gtest/gtest.h>

#include <QImage>

#include "kit/look/colour.h"
#include "screens/shop/planned_outlines.h"

namespace velloran {
namespace {

TEST(PlannedOutlines, EachOutlineHasItsMasksSizeAtFivePixelsACell) {
    struct Case {
        const char* id;
        QSize size;
    };
    for (const Case& c : {Case{"hourglass", {65, 85}}, Case{"tip-jar", {70, 85}}, Case{"music-box", {105, 75}},
                          Case{"newton-s-cradle", {110, 65}}, Case{"small-neon-sign", {115, 80}}}) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(PlannedOutlines::has_shape(c.id));
        EXPECT_EQ(PlannedOutlines::picture(c.id, Qt::white).size(), c.size);
        // Every row of a mask is as long as the others.
        for (const std::string& row : PlannedOutlines::SHAPES().at(c.id))
            EXPECT_EQ(int(row.size()) * PlannedOutlines::PX, c.size.width());
    }
    // The bobblehead is traced 27 cells high from Vad's talking pose.
    ASSERT_TRUE(PlannedOutlines::has_shape("vad-bobblehead"));
    RowArt traced = PlannedOutlines::rows_of("vad-bobblehead");
    ASSERT_EQ(traced.size(), 27u);
    QImage bobble = PlannedOutlines::picture("vad-bobblehead", Qt::white);
    EXPECT_EQ(bobble.height(), 135);
    EXPECT_EQ(bobble.width(), int(traced.front().size()) * 5);
    EXPECT_GT(bobble.width(), 50);
    EXPECT_FALSE(PlannedOutlines::has_shape("mug"));
}

TEST(PlannedOutlines, TheRimTakesTheInkAndTheInsideAFifthOfIt) {
    QColor ink(200, 100, 50);
    // A single cell, a one-cell line and a block with an inside.
    QImage dot = PlannedOutlines::outline({"...", ".#.", "..."}, ink);
    EXPECT_EQ(dot.pixelColor(1, 1), ink);
    QImage line = PlannedOutlines::outline({"#####"}, ink);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(line.pixelColor(x, 0), ink);
    QImage block = PlannedOutlines::outline({"###", "###", "###"}, ink);
    EXPECT_EQ(block.pixelColor(0, 0), ink);
    EXPECT_EQ(block.pixelColor(1, 0), ink);
    QColor inside = block.pixelColor(1, 1);
    EXPECT_EQ(inside.rgb(), ink.rgb());
    EXPECT_NEAR(inside.alphaF(), PlannedOutlines::FILL, 0.01);
    // Cells beyond the mask stay clear.
    EXPECT_EQ(dot.pixelColor(0, 0).alpha(), 0);
}

TEST(PlannedOutlines, AnOutlineIsMadeOncePerColour) {
    QImage a = PlannedOutlines::picture("tip-jar", Qt::white);
    QImage b = PlannedOutlines::picture("tip-jar", Qt::white);
    QImage c = PlannedOutlines::picture("tip-jar", QColor(242, 234, 214));
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
    EXPECT_NE(a.cacheKey(), c.cacheKey());
}

}  // namespace
}  // namespace velloran
