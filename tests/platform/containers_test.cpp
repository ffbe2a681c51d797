/*
 * Builds small trees of controls, lets the containers sort them and compares the sizes and
 * positions that come out. Changes to children or settings take effect when the scene tree's clock
 * steps a frame, or when pending sorts are run directly, so each check of a position follows one
 * of the two. Least sizes travel upwards from child to container, while places and final sizes are
 * handed down. The rich text cases need no tree and ask the control itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/containers.h"
#include "platform/controls.h"
#include "platform/rich_text.h"
#include "platform/scene_tree.h"

using namespace velloran;

namespace {

// Adds a plain control with a fixed least size, so the expected layout can be worked out by hand.
// The pointer is for looking at the child afterwards; the tests never delete it.
Control* sized(Control* parent, QSizeF least) {
    auto* c = new Control();
    c->set_least_size(least);
    parent->add_child(c);
    return c;
}

}  // namespace

TEST(ContainersTest, ARowLinesUpItsShownChildrenAndExpandsTheOnesThatAsk) {
    SceneTree tree;
    // False lays the children out in a row, true in a column.
    auto* row = new BoxContainer(false);
    tree.root()->add_child(row);
    row->set_separation(10);
    Control* a = sized(row, {30, 20});
    Control* b = sized(row, {40, 10});
    Control* hidden = sized(row, {500, 500});
    hidden->hide();
    Control* c = sized(row, {20, 30});
    tree.clock().step();
    // Three shown children and the two gaps between them make 110; the hidden one adds neither its
    // size nor a gap. The height is that of the tallest, 30.
    EXPECT_EQ(row->minimumSize(), QSizeF(30 + 40 + 20 + 20, 30));
    EXPECT_EQ(b->position(), QPointF(40, 0));
    EXPECT_EQ(c->position(), QPointF(90, 0));
    EXPECT_EQ(b->size().height(), 30);  // filled across

    row->resize(200, 30);
    Container::set_expand(b, true, false);
    tree.clock().step();
    // The row has 200 - 110 = 90 to spare, and b, the one child that expands, takes it all.
    EXPECT_EQ(b->size().width(), 40 + 90);
    EXPECT_EQ(c->position().x(), 200 - 20);
    (void)a;
}

TEST(ContainersTest, ANestedChildThatGrowsGrowsItsAncestorsWithinOneFrame) {
    SceneTree tree;
    auto* column = new BoxContainer(true);
    tree.root()->add_child(column);
    column->set_separation(0);
    auto* row = new BoxContainer(false);
    column->add_child(row);
    auto* label = new TextLabel("short");
    row->add_child(label);
    // Narrower than the text, so the label alone decides the column's width.
    sized(column, {10, 10});
    tree.clock().step();
    double before = column->minimumSize().width();
    label->set_text("a much longer text than before");
    // The growth has to pass through two containers, from label to row to column, in this single
    // step.
    tree.clock().step();
    EXPECT_GT(column->minimumSize().width(), before);
    EXPECT_EQ(column->minimumSize().width(), label->minimumSize().width());
}

TEST(ContainersTest, ACentredColumnKeepsItsChildrenInTheMiddle) {
    SceneTree tree;
    auto* column = new BoxContainer(true);
    tree.root()->add_child(column);
    column->set_alignment(BoxContainer::Align::CENTER);
    column->set_separation(4);
    column->resize(100, 100);
    Control* a = sized(column, {20, 20});
    Container::set_place(a, Place::CENTER, Place::FILL);
    // Sorts at once, without a frame. The 80 left over in each direction is halved: the column's
    // alignment does it downwards and the child's place does it across.
    Container::sort_pending();
    EXPECT_EQ(a->position(), QPointF(40, 40));
    EXPECT_EQ(a->size(), QSizeF(20, 20));
}

TEST(RichTextTest, TagsBecomeFormattingAndEverythingElseStaysLiteral) {
    RichText text;
    // Unknown tags and a closing tag with no opening stay as typed, [lb] and [rb] stand for
    // brackets, and < and & are not read as HTML.
    text.set_bbcode(QString("[b]Bold[/b] [lb]b[rb] [nope] a < b & [color=#ff0000]red[/color] [/i]"));
    EXPECT_EQ(text.plain_text(), "Bold [b] [nope] a < b & red [/i]");
    text.set_bbcode(QString("two  spaces\nnext line"));
    EXPECT_EQ(text.plain_text(), "two  spaces\nnext line");
    // The two brackets can't be replaced one after the other over the whole text, or the ] of a
    // fresh [lb] would be replaced too.
    EXPECT_EQ(escape_bbcode("[b]x[/b]"), "[lb]b[rb]x[lb]/b[rb]");
}

TEST(RichTextTest, FittingTheContentSizesTheControlToItsText) {
    RichText text;
    text.set_wraps(false);
    text.set_fit_content(true);
    text.set_bbcode(QString("one line"));
    double one = text.minimumSize().height();
    EXPECT_GT(text.minimumSize().width(), 10);
    text.set_bbcode(QString("one line\ntwo lines"));
    // The factor of 1.5 asks for clearly more height without relying on an exact doubling.
    EXPECT_GT(text.minimumSize().height(), one * 1.5);
}

TEST(ContainersTest, AWrappedTextTakesTheHeightOfTheWidthItIsGiven) {
    SceneTree tree;
    auto* column = new BoxContainer(true);
    tree.root()->add_child(column);
    column->set_separation(0);
    column->set_least_size({300, 0});
    auto* note = new TextLabel("A few words that fit on one line at this width.");
    note->set_wrap(true);
    note->resize(60, 0);  // narrow at first: many lines
    // Makes sure the note starts out too tall for a width of 300; otherwise the checks below would
    // prove nothing.
    ASSERT_GT(note->least_size().height(), 2 * note->text_size_at(300).height());
    column->add_child(note);
    Control* below = sized(column, {10, 10});
    // The note's height depends on the width the column gives it, so its new height must reach the
    // column within the same step.
    tree.clock().step();
    // Placed at its width, the text needs one line: what stands below follows it.
    double line = note->text_size_at(300).height();
    EXPECT_EQ(note->size().width(), 300);
    EXPECT_EQ(note->least_size().height(), line);
    EXPECT_EQ(below->position().y(), line) << "note h " << note->size().height();
    EXPECT_EQ(column->minimumSize().height(), line + 10);
}

TEST(ContainersTest, BoxesFilledBeforeTheyJoinATreeAreSortedAtItsFrameEnd) {
    // A screen builds its boxes first and joins the tree afterwards.
    SceneTree tree;
    auto* screen = new Control();
    auto* column = new BoxContainer(true);
    column->set_separation(5);
    screen->add_child(column);
    Control* a = sized(column, {40, 10});
    Control* b = sized(column, {30, 20});
    tree.root()->add_child(screen);
    tree.clock().step();
    EXPECT_EQ(column->minimumSize(), QSizeF(40, 35));
    EXPECT_EQ(b->position(), QPointF(0, 15));
    (void)a;
}

// A flowing row keeps one line while it fits; past its line width it takes
// as few lines as it must, filled about evenly, each centred, in order.
TEST(ContainersTest, AFlowingRowBreaksIntoEvenCentredLinesInOrder) {
    SceneTree tree;
    auto* flow = new FlowContainer();
    tree.root()->add_child(flow);
    // The first number is the gap between children, the second the gap between lines.
    flow->set_separation(10, 5);
    std::vector<Control*> kids;
    // Child 3 is taller than the others, which shows whose height a line takes.
    for (int i = 0; i < 7; ++i) kids.push_back(sized(flow, {40, i == 3 ? 30.0 : 20.0}));
    tree.clock().step();
    EXPECT_EQ(flow->lines(), std::vector<int>{7});
    EXPECT_EQ(flow->minimumSize(), QSizeF(7 * 40 + 6 * 10, 30));

    // A line of n children is n * 50 - 10 wide: 150 holds three (140) and 100 holds two (90). A
    // width of 10 holds none, yet each child still gets a line.
    struct Case {
        double width;
        std::vector<int> lines;
    };
    // 290 holds six: greedy lines would be 6 and 1, even ones 4 and 3.
    for (const Case& c : {Case{290, {4, 3}}, Case{150, {3, 3, 1}}, Case{100, {2, 2, 2, 1}}, Case{10, {1, 1, 1, 1, 1, 1, 1}}}) {
        SCOPED_TRACE("line width " + std::to_string(c.width));
        flow->set_line_width(c.width);
        // Centring is measured from the row's own width, so the row is resized before the step.
        flow->resize(flow->minimumSize());
        tree.clock().step();
        EXPECT_EQ(flow->lines(), c.lines);
        // Runs on across the lines, which also proves that the children keep their order.
        size_t i = 0;
        for (size_t line = 0; line < c.lines.size(); ++line) {
            double lw = c.lines[line] * 40 + (c.lines[line] - 1) * 10;
            // In a row 190 wide, a line of three is 140 wide and starts at 25. Rounding down keeps
            // it on a whole pixel.
            double left = std::floor((flow->size().width() - lw) / 2);
            for (int n = 0; n < c.lines[line]; ++n, ++i)
                EXPECT_EQ(kids[i]->position().x(), left + n * 50) << "child " << i;
            // Here i is already past this line, so the last child of this line is compared with
            // the last of the line before.
            if (line > 0) { EXPECT_GT(kids[i - 1]->position().y(), kids[i - 1 - size_t(c.lines[line])]->position().y()); }
        }
        // A child wider than the line width isn't squeezed, so the least width may reach 40.
        EXPECT_LE(flow->minimumSize().width(), std::max(c.width, 40.0));
    }
    // The line holding the tall child is as tall as it.
    flow->set_line_width(150);
    tree.clock().step();
    // The lines are children 0 to 2, 3 to 5, and 6. Child 4 shares its line with the tall one and
    // stands at that line's top, and child 6 starts below the full 30.
    EXPECT_EQ(kids[4]->position().y(), 20 + 5);
    EXPECT_EQ(kids[6]->position().y(), 20 + 5 + 30 + 5);
    EXPECT_EQ(flow->minimumSize().height(), 20 + 5 + 30 + 5 + 20);
}
