/*
 * Checks how StartFit shares a given height between a description box and a list of template rows,
 * and how it orders items for two columns. The fitting cases give the room, the wanted box height
 * and the row count, and expect both heights, the line limit and whether the list scrolls. The
 * list heights expected there follow the same sums that the second test checks alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/editor/start_fit.h"

namespace velloran {
namespace {

// Lines of 20 px, rows of 40 px with gaps of 8.
TEST(StartFit, TheWorkedFittings) {
    // A cut list shows whole rows plus a third of the next: four rows in 250 px are 4 * 48 +
    // 13.33, rounded to 205, beside a box of 44 (two lines and 4 px). In the second case 80 + 61
    // is 11 over 130, so the list ends at 50.
    struct Case {
        const char* name;
        double room, box;
        int rows;
        bool list_first;
        double about;
        int lines;
        double list;
        bool scrolls;
    } cases[] = {
        {"the box gives two lines, then the list scrolls", 250, 100, 5, false, 44, 2, 205, true},
        {"the list drops to a row and a third, then gives 11 px", 130, 80, 5, true, 80, -1, 50, true},
        {"the list can't give enough: the box drops to two lines", 100, 80, 5, true, 44, -1, 61, true},
        {"room for both", 400, 64, 5, false, 64, -1, 232, false},
        {"eight rows scroll from the start", 2000, 64, 8, false, 64, -1, 349, true},
        {"a box at two lines keeps them; the list gives way", 200, 44, 5, false, 44, -1, 109, true},
        {"no rows", 400, 64, 0, false, 64, -1, 0, false},
        {"seven rows still fit unscrolled", 400, 40, 7, false, 40, -1, 328, false},
    };
    for (const auto& c : cases) {
        StartFit f = StartFit::fit(c.room, c.box, 20, c.rows, 40, 8, c.list_first);
        EXPECT_DOUBLE_EQ(f.about, c.about) << c.name;
        EXPECT_EQ(f.about_lines, c.lines) << c.name;
        EXPECT_DOUBLE_EQ(f.list, c.list) << c.name;
        EXPECT_EQ(f.scrolls, c.scrolls) << c.name;
    }
    // The one left too tall: 44 + 61 against a room of 100.
    StartFit tall = StartFit::fit(100, 80, 20, 5, 40, 8, true);
    EXPECT_DOUBLE_EQ(tall.about + tall.list - 100, 5);
}

TEST(StartFit, ListHeights) {
    EXPECT_DOUBLE_EQ(StartFit::list_height(5, 40, 8, false), 232);
    EXPECT_DOUBLE_EQ(StartFit::list_height(1, 40, 8, false), 40);
    EXPECT_DOUBLE_EQ(StartFit::list_height(0, 40, 8, false), 0);
    EXPECT_DOUBLE_EQ(StartFit::list_height(4, 40, 8, true), 205);    // 205.33
    EXPECT_DOUBLE_EQ(StartFit::list_height(1, 40, 8, true), 61);     // 61.33
    EXPECT_DOUBLE_EQ(StartFit::list_height(2, 33, 0, true), 77);     // 66 + 11
    EXPECT_DOUBLE_EQ(StartFit::list_height(1, 37.5, 0, true), 50);   // 37.5 + 12.5, a half rounds up
}

TEST(StartFit, DownThenAcross) {
    using V = std::vector<std::string>;
    // The left column takes the extra item when the count is odd: five items split into a, b, c
    // and d, e, and are then read row by row.
    struct Case {
        V items, order;
    } cases[] = {
        {{"a", "b", "c", "d", "e"}, {"a", "d", "b", "e", "c"}},
        {{"a", "b", "c", "d"}, {"a", "c", "b", "d"}},
        {{"a", "b"}, {"a", "b"}},
        {{"a"}, {"a"}},
        {{}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(StartFit::down_then_across(c.items), c.order);
}

}  // namespace
}  // namespace velloran
