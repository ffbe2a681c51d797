// The rules editor as a new player meets it in the first minutes, with a
// mouse: the wheel.
#include <gtest/gtest.h>

#include <algorithm>

#include "screens/editor/pieces_fixture.h"

namespace velloran {
namespace {

using velloran::testing::PiecesTest;

std::shared_ptr<Ruleset> packaged(const std::string& name) {
    for (const auto& t : GameLibrary::templates())
        if (t->game_name == name) return t->copy();
    ADD_FAILURE() << "no template " << name;
    return std::make_shared<Ruleset>();
}

class FirstMinutesTest : public PiecesTest {
protected:
    void SetUp() override {
        PiecesTest::SetUp();
        remember(true);
    }
    // The window and its layout at a player's screen size.
    void at_size(QSize size) {
        window->resize(size);
        window->set_fit(size, std::nullopt);
        QApplication::processEvents();
        frames(2);
    }
    double page_scroll() { return editor->scroll->scroll_value(); }
    // The section whose list holds the most rules.
    int longest_section() {
        int best = RuleBlock::SETUP;
        for (int s : RulesEditor::SECTIONS)
            if (editor->column->block_views(s).size() > editor->column->block_views(best).size()) best = s;
        return best;
    }
};

// ---- The wheel ----

TEST_F(FirstMinutesTest, TheWheelOverABoxOrACardScrollsThePage) {
    open_with_pieces(packaged("Sheepshead"));
    ASSERT_GT(editor->scroll->most_scroll(), 2 * ScrollBox::WHEEL_STEP) << "the page must be taller than the window";
    RuleColumn::Parts& setup = section(RuleBlock::SETUP);
    // The box's own padding, beside its header.
    QRectF box = rect_of(setup.box);
    wheel(QPointF(box.right() - 6, box.top() + 6));
    EXPECT_EQ(page_scroll(), ScrollBox::WHEEL_STEP) << "over the box";
    // A rule card.
    BlockView* card = editor->column->block_views(RuleBlock::SETUP).front();
    wheel(grip(card));
    EXPECT_EQ(page_scroll(), 2 * ScrollBox::WHEEL_STEP) << "over a card";
    // A header button in view, and back up.
    StyledButton* header = nullptr;
    for (auto& [sec, p] : editor->column->sections)
        if (!header && rect_of(editor->scroll).contains(centre(p.header))) header = p.header;
    ASSERT_TRUE(header);
    wheel(centre(header), 120);
    EXPECT_EQ(page_scroll(), ScrollBox::WHEEL_STEP) << "over a header";
}

TEST_F(FirstMinutesTest, TheWheelOverAnOpenListScrollsItToItsEndThenThePage) {
    open_with_pieces(packaged("Sheepshead"));
    int s = longest_section();
    editor->column->scroll_to(s);
    frames(1);
    click(section(s).header);
    ASSERT_EQ(editor->mode, RulesEditor::Mode::OPEN);
    frames(3);
    ScrollBox* list = section(s).scroll;
    ASSERT_GT(list->most_scroll(), 0) << "the open list must be longer than its room";
    BlockView* card = editor->column->block_views(s).front();
    QPointF over = grip(card);
    for (int i = 0; i < 60 && list->scroll_value() < list->most_scroll(); ++i) wheel(over);
    EXPECT_EQ(list->scroll_value(), list->most_scroll());
    // At its end the wheel goes on to the page (when the page has room to move).
    double page_before = page_scroll();
    wheel(over);
    EXPECT_EQ(page_scroll(), std::min(editor->scroll->most_scroll(), page_before + ScrollBox::WHEEL_STEP));
}

// The side list of kinds, when longer than its room, scrolls under the wheel
// over its entries.
TEST_F(FirstMinutesTest, TheWheelOverTheSideListsEntriesScrollsIt) {
    at_size(QSize(960, 560));
    open_with_pieces(packaged("Sheepshead"));
    ScrollBox* side = editor->list_scroll;
    int overflowing = -1;
    for (int s : RulesEditor::SECTIONS) {
        editor->open(s);
        frames(3);
        if (side->most_scroll() > 0) {
            overflowing = s;
            break;
        }
    }
    ASSERT_NE(overflowing, -1) << "some section's side list must be longer than its room";
    Control* first = nullptr;
    for (Control* c : editor->list_entries->children())
        if (!first && c->isVisible() && dynamic_cast<StyledButton*>(c)) first = c;
    ASSERT_TRUE(first);
    wheel(centre(first));
    EXPECT_GT(side->scroll_value(), 0);
}

}  // namespace
}  // namespace velloran
