// The board close-up and the trophy case, opened from the wall.
#include <gtest/gtest.h>

#include "kit/dress/dress_button.h"
#include "platform/controls.h"
#include "screens/shop/cafe_fixture.h"
#include "screens/wall/staged_photo.h"
#include "screens/wall/wall_close_up.h"
#include "screens/wall/wall_trophies.h"

namespace velloran {
namespace {

using testing::CafeTest;

// Opens the two close-ups on a real wall and checks their layout, their clicks and how they follow
// the window. A test usually fills the ledger, calls make() to build the wall from it, opens the
// board or the case, and then measures the result or clicks at points of the scene. The wall holds
// one close-up at a time, so board() and trophy_case() look it up afresh and give null when the
// other kind, or none, is open. Frames run only through run(), so a test can look before the
// opening rise has played or after it.
class CloseUpTest : public CafeTest {
protected:
    // Takes the trophies in the order of the full list; n must not be larger than that list, and
    // 11 is the most used here.
    static std::vector<std::string> first(int n) {
        std::vector<std::string> ids;
        for (int i = 0; i < n; ++i) ids.push_back(Trophies::ALL()[size_t(i)].id);
        return ids;
    }
    BoardCloseUp* board() { return qobject_cast<BoardCloseUp*>(wall->close_up()); }
    TrophyCase* trophy_case() { return qobject_cast<TrophyCase*>(wall->close_up()); }
};

TEST_F(CloseUpTest, TheBoardGrowsToTheWindowAndItsPhotosToTheirGrid) {
    struct Case {
        QSize screen;
        int trophies;
        QRectF board;
        int photo_wide;
    };
    const Case cases[] = {
        {{1280, 720}, 1, {111, 6, 1059, 639}, 420}, {{1280, 720}, 3, {111, 6, 1059, 639}, 343},
        {{1280, 720}, 4, {111, 6, 1059, 639}, 343}, {{1280, 720}, 6, {111, 6, 1059, 639}, 321},
        {{1280, 720}, 8, {111, 6, 1059, 639}, 236}, {{1280, 720}, 11, {111, 6, 1059, 639}, 214},
        {{960, 560}, 11, {21, 6, 918, 480}, 145},
    };
    // The board depends on the window alone, while the photos shrink as trophies are added: from
    // 420 for one to 214 for eleven, and to 145 in the small window.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.width()) + " with " + std::to_string(c.trophies));
        // Window and ledger are set before make(), so the wall is built with both in place.
        resize_to(c.screen);
        ledger({}, 0, rows_of(first(c.trophies)));
        make(neon(), "wall");
        wall->open_board();
        ASSERT_NE(board(), nullptr);
        EXPECT_EQ(board()->board_rect(), c.board);
        ASSERT_EQ(board()->photos().size(), size_t(c.trophies));
        for (StagedPhoto* p : board()->photos()) {
            EXPECT_EQ(p->size().width(), c.photo_wide);
            EXPECT_TRUE(p->is_near());
            EXPECT_EQ(p->pin_px(), 3);
        }
        // The note belongs to the empty board, so it must be missing as soon as one photo hangs.
        EXPECT_EQ(board()->note(), nullptr);
        // Takes the wall down before the next case makes its own.
        unmake();
    }
}

TEST_F(CloseUpTest, AShortLastRowIsCentred) {
    ledger({}, 0, rows_of(first(3)));
    make(neon(), "wall");
    wall->open_board();
    const auto& photos = board()->photos();
    ASSERT_EQ(photos.size(), 3u);
    auto centre = [](const StagedPhoto* p) { return p->rect_in_parent().center(); };
    EXPECT_EQ(centre(photos[0]).y(), centre(photos[1]).y());
    EXPECT_GT(centre(photos[2]).y(), centre(photos[0]).y());
    // Three photos hang as two and one. The single one sits on the board's middle line, and the
    // upper two lie evenly about it.
    EXPECT_NEAR(centre(photos[2]).x(), board()->board_rect().center().x(), 1);
    EXPECT_NEAR((centre(photos[0]).x() + centre(photos[1]).x()) / 2, board()->board_rect().center().x(), 1);
    // Each leans by its own tilt.
    EXPECT_EQ(photos[0]->rotation_degrees(), BoardCloseUp::TILTS[0]);
    EXPECT_EQ(photos[2]->rotation_degrees(), BoardCloseUp::TILTS[2]);
}

TEST_F(CloseUpTest, EmptyCloseUpsSaySoOnANoteAndAPlate) {
    for (auto skin : {neon(), classic()}) {
        SCOPED_TRACE(skin->key());
        make(skin, "wall");
        wall->open_board();
        ASSERT_NE(board()->note(), nullptr);
        EXPECT_EQ(qobject_cast<TextLabel*>(board()->note()->find_child("NoteWords"))->text(), "Nothing up here yet.");
        EXPECT_EQ(board()->note()->rotation_degrees(), BoardCloseUp::NOTE_TILT);
        // Opened while the board is still up: the case takes its place, so no closing is needed in
        // between.
        wall->open_case();
        ASSERT_NE(trophy_case(), nullptr);
        EXPECT_TRUE(trophy_case()->cups().empty());
        auto* words = qobject_cast<TextLabel*>(trophy_case()->stage()->find_child("EmptyWords"));
        ASSERT_NE(words, nullptr);
        EXPECT_EQ(words->text(), "Nothing in here yet.");
        // The shelves are there whatever has been won; just the cups are missing.
        EXPECT_EQ(trophy_case()->shelves().size(), 12u);
        unmake();
    }
}

TEST_F(CloseUpTest, TheCaseShrinksToTheWindowAndItsCupsToTheirShelves) {
    struct Case {
        QSize screen;
        bool painted;
        QRectF rect;
        double shelf_high;
        int cup_px;
    };
    const Case cases[] = {
        {{1280, 720}, true, {241, 6, 798, 639}, 177, 3},
        {{960, 560}, true, {81, 6, 798, 480}, 124, 2},
        {{1280, 720}, false, {241, 6, 798, 639}, 185, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.width()) + (c.painted ? " painted" : " plain"));
        resize_to(c.screen);
        ledger({}, 0, rows_of(first(11)));
        make(c.painted ? neon() : classic(), "wall");
        wall->open_case();
        ASSERT_NE(trophy_case(), nullptr);
        EXPECT_EQ(trophy_case()->case_rect(), c.rect);
        EXPECT_NEAR(trophy_case()->shelves().front().height(), c.shelf_high, 1);
        EXPECT_EQ(trophy_case()->cup_px(), c.cup_px);
        EXPECT_EQ(trophy_case()->cups().size(), 11u);
        // A cup is 30 x 36 pixels of cup_px each: 90 x 108 at 3, and 60 x 72 at 2.
        EXPECT_EQ(trophy_case()->cups().at("first-win")->size(), QSizeF(30 * c.cup_px, 36 * c.cup_px));
        unmake();
    }
}

TEST_F(CloseUpTest, ACupHopsWhenClickedAndAnyOtherClickClosesTheCase) {
    ledger({}, 0, rows_of(first(2)));
    make(neon(), "wall");
    wall->open_case();
    // Lets the opening rise finish, so the cup stands at its full size and place before it is
    // measured and clicked.
    run(0.5);
    std::vector<std::string> clicked;
    QObject::connect(trophy_case(), &TrophyCase::cup_clicked, [&](const std::string& id) { clicked.push_back(id); });
    PictureBox* cup = trophy_case()->cups().at("over-the-moon");
    QPointF rest = cup->position();
    click_at(middle_in_scene(cup));
    EXPECT_EQ(clicked, (std::vector<std::string>{"over-the-moon"}));
    EXPECT_TRUE(logged("wall", "over-the-moon clicked in the case"));
    EXPECT_EQ(Wall::fired.back(), Wall::CLINK_SOUND);
    // The hop's top comes after HOP_SECONDS, turned into real seconds by Motion. Up is a smaller
    // y, so HOP is taken off the resting place.
    run(Motion::seconds(TrophyCase::HOP_SECONDS));
    EXPECT_NEAR(cup->position().y(), rest.y() - TrophyCase::HOP, 1);
    run(1);
    // Exact, not near: a cup that came back a little off would drift with repeated clicks.
    EXPECT_EQ(cup->position(), rest);
    // A click on a cup is used up by the cup and must not also close the case.
    ASSERT_NE(wall->close_up(), nullptr);
    // An empty shelf closes it.
    click_at(trophy_case()->stage()->mapToScene(trophy_case()->shelves().back().center()));
    EXPECT_EQ(wall->close_up(), nullptr);
    // So does the dim around it.
    wall->open_case();
    click_at(QPointF(40, 40));
    EXPECT_EQ(wall->close_up(), nullptr);
}

TEST_F(CloseUpTest, WithMotionOffACloseUpShowsAtOnceAndCupsStayPut) {
    // Switched off before the wall is made and the case opened, so the checks that follow need no
    // frames to pass.
    Motion::enabled = false;
    ledger({}, 0, rows_of(first(1)));
    make(neon(), "wall");
    wall->open_case();
    EXPECT_EQ(trophy_case()->stage()->scale2(), QPointF(1, 1));
    EXPECT_EQ(trophy_case()->stage()->own_opacity(), 1);
    PictureBox* cup = trophy_case()->cups().at("first-win");
    QPointF rest = cup->position();
    std::vector<std::string> clicked;
    QObject::connect(trophy_case(), &TrophyCase::cup_clicked, [&](const std::string& id) { clicked.push_back(id); });
    click_at(middle_in_scene(cup));
    // Waits until a hop would be at its top, the moment a moving cup would be furthest from its
    // rest. The click itself is still reported.
    run(Motion::seconds(TrophyCase::HOP_SECONDS));
    EXPECT_EQ(clicked.size(), 1u);
    EXPECT_EQ(cup->position(), rest);
}

TEST_F(CloseUpTest, AResizedWindowRebuildsTheCloseUpWithoutTheRise) {
    ledger({}, 0, rows_of(first(11)));
    make(neon(), "wall");
    wall->open_board();
    // The rise grows the stage out of the board.
    EXPECT_LT(board()->stage()->scale2().x(), 1);
    run(0.5);
    EXPECT_EQ(board()->stage()->scale2(), QPointF(1, 1));
    resize_to({960, 560});
    // Looked up again after the resize, because the close-up was rebuilt and a pointer from before
    // would be stale.
    ASSERT_NE(board(), nullptr);
    EXPECT_EQ(board()->board_rect(), QRectF(21, 6, 918, 480));
    // At full size with no frames run since the resize, which shows that the rise was not played a
    // second time.
    EXPECT_EQ(board()->stage()->scale2(), QPointF(1, 1));
    EXPECT_EQ(board()->photos().front()->size().width(), 145);
    // The Close button keeps to the corner.
    QRectF close = board()->close_button()->rect_in_parent();
    // Measured from the new window's edges, 960 and 560, so a button left at its old place would
    // fail.
    EXPECT_EQ(close.right(), 960 - WallCloseUp::CLOSE_MARGIN);
    EXPECT_EQ(close.bottom(), 560 - WallCloseUp::CLOSE_MARGIN);
    EXPECT_EQ(board()->close_button()->text(), "Close (Esc)");
}

}  // namespace
}  // namespace velloran
