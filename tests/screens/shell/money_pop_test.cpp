/*
 * Checks where a pop of money lines is placed around a rect, when it is refused, and how it
 * arrives, holds and fades. MoneyPop::above returns the line labels for checks of place and text,
 * while pop_layer looks up their shared layer in the tree, whose absence means nothing is showing.
 * Time moves on through run, so each state is read right after the call or after a chosen stretch
 * of seconds.
 */
#include <cmath>

#include "kit/cafe/money.h"
#include "platform/controls.h"
#include "screens/shell/money_pop.h"
#include "screens/shell/shell_fixture.h"

namespace velloran {
namespace {

using testing::ShellTest;

class MoneyPopTest : public ShellTest {
protected:
    Control* screen = new Control();
    void SetUp() override {
        ShellTest::SetUp();
        // The base SetUp goes first, and the screen has to join the tree before a test calls
        // above(), which gives no lines for a screen outside it.
        tree.root()->add_child(screen);
        screen->set_full_rect(true);
    }
    Control* pop_layer() { return tree.layer(MoneyPop::DEPTH)->find_child(MoneyPop::NAME); }
    // Smallest amount first, so lines that come out biggest first prove they were sorted.
    const std::vector<PaidRow> rows{{10, "Saved a game"}, {25, "Shared a game"}};
};

TEST_F(MoneyPopTest, LinesStandAboveTheRectBiggestFirstEachCentredOnIt) {
    QRectF rect(600, 400, 80, 30);
    auto lines = MoneyPop::above(screen, rect, rows, neon());
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_NE(pop_layer(), nullptr);
    EXPECT_EQ(lines[0]->text(), "Shared a game +25");
    EXPECT_EQ(lines[1]->text(), "Saved a game +10");
    // The block ends GAP above the rect; lines one under the other.
    EXPECT_DOUBLE_EQ(lines[1]->rect_in_parent().bottom(), rect.top() - MoneyPop::GAP);
    EXPECT_DOUBLE_EQ(lines[0]->rect_in_parent().bottom(), lines[1]->position().y());
    // Lines of different widths are each centred, words and coin together.
    ASSERT_NE(lines[0]->size().width(), lines[1]->size().width());
    for (TextLabel* line : lines) {
        // The tolerance leaves room for a line's left edge rounded to a whole pixel, which shifts
        // its centre by up to 0.5.
        EXPECT_NEAR(line->rect_in_parent().center().x(), rect.center().x(), 0.51) << line->text();
        EXPECT_NE(line->find_child(Money::COIN), nullptr);
        EXPECT_GE(line->size().width(), line->text_size().width() + Money::LEAD_GAP + Money::icon(18).width());
    }
    EXPECT_EQ(rows[0].amount, 10);  // the caller's list keeps its order
}

TEST_F(MoneyPopTest, NoRoomAboveOrWordsBeneathSendTheLinesBelow) {
    auto* label = new TextLabel("Ready to playtest.");
    screen->add_child(label);
    label->set_position(QPointF(560, 340));
    label->set_size(QSizeF(200, 30));
    auto* elsewhere = new TextLabel("Words of another layer");
    tree.layer(90)->add_child(elsewhere);
    elsewhere->set_position(QPointF(560, 200));
    elsewhere->set_size(QSizeF(200, 30));
    struct Case {
        QRectF rect;
        bool below;
    };
    // The label covers y 340 to 370. A rect at y 2 has no room above, and lines over one at 400
    // would cross the label, so both go below. Over 260 only the other layer's words are near, and
    // they don't count; at 700 to 718 the lines stay above.
    for (const Case& c : {Case{QRectF(600, 2, 80, 30), true}, Case{QRectF(600, 400, 80, 30), true},
                          Case{QRectF(600, 260, 80, 30), false}, Case{QRectF(600, 700, 80, 18), false}}) {
        auto lines = MoneyPop::above(screen, c.rect, rows, neon());
        ASSERT_EQ(lines.size(), 2u);
        double top = lines[0]->position().y();
        if (c.below)
            EXPECT_DOUBLE_EQ(top, c.rect.bottom() + MoneyPop::GAP) << c.rect.y();
        else
            EXPECT_LT(lines[1]->rect_in_parent().bottom(), c.rect.top()) << c.rect.y();
    }
    // Below, but never off the window's bottom.
    auto lines = MoneyPop::above(screen, QRectF(600, 2, 80, 700), {{5, "Won a game"}}, neon());
    // The rect runs from y 2 to 702, which leaves 18 px beneath it in a 720 high window.
    EXPECT_LE(lines[0]->rect_in_parent().bottom(), 720 - MoneyPop::MARGIN);
    // Kept MARGIN from the sides.
    lines = MoneyPop::above(screen, QRectF(-40, 400, 10, 10), rows, neon());
    // Centred on this rect, at x -35, the lines would start outside the window.
    for (TextLabel* line : lines) EXPECT_GE(line->position().x(), MoneyPop::MARGIN);
}

TEST_F(MoneyPopTest, NothingIsShownForNoRowsOrAScreenOutsideTheTree) {
    EXPECT_TRUE(MoneyPop::above(screen, QRectF(600, 400, 80, 30), {}, neon()).empty());
    Control loose;
    EXPECT_TRUE(MoneyPop::above(&loose, QRectF(600, 400, 80, 30), rows, neon()).empty());
    EXPECT_TRUE(MoneyPop::above(nullptr, QRectF(600, 400, 80, 30), rows, neon()).empty());
    EXPECT_EQ(pop_layer(), nullptr);
}

TEST_F(MoneyPopTest, TheLinesPopHoldAndFadeAlsoWhileTheGameIsPaused) {
    // Paused before the pop is made, so the whole run from arrival to removal has to advance in a
    // paused tree.
    tree.set_paused(true);
    auto lines = MoneyPop::above(screen, QRectF(600, 400, 80, 30), rows, neon());
    EXPECT_DOUBLE_EQ(lines[0]->scale2().x(), MoneyPop::GROWN);
    EXPECT_DOUBLE_EQ(lines[0]->own_opacity(), 0);
    run(Motion::seconds(MoneyPop::ARRIVE) + 0.05);
    EXPECT_NEAR(lines[0]->scale2().x(), 1.0, 1e-6);
    EXPECT_DOUBLE_EQ(lines[0]->own_opacity(), 1);
    run(Motion::seconds(MoneyPop::HOLD) + Motion::seconds(MoneyPop::FADE) + 0.1);
    EXPECT_EQ(pop_layer(), nullptr);
}

TEST_F(MoneyPopTest, AStillLookShowsTheLinesAtOnceAndStillFadesThem) {
    Motion::enabled = false;
    auto lines = MoneyPop::above(screen, QRectF(600, 400, 80, 30), rows, neon());
    EXPECT_DOUBLE_EQ(lines[0]->scale2().x(), 1);
    EXPECT_DOUBLE_EQ(lines[0]->own_opacity(), 1);
    // The fade is read from the layer's opacity, which the lines share, not from each line's own.
    Control* layer = pop_layer();
    run(Motion::seconds(MoneyPop::HOLD) - 0.05);
    EXPECT_DOUBLE_EQ(layer->own_opacity(), 1);
    // Now at HOLD + FADE / 2, the middle of the fade; the next run ends at HOLD + 1.5 x FADE, when
    // the layer must be gone.
    run(Motion::seconds(MoneyPop::FADE) / 2 + 0.05);
    EXPECT_GT(layer->own_opacity(), 0);
    EXPECT_LT(layer->own_opacity(), 1);
    run(Motion::seconds(MoneyPop::FADE));
    EXPECT_EQ(pop_layer(), nullptr);
}

}  // namespace
}  // namespace velloran
