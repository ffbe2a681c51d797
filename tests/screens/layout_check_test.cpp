// The layout check itself, on small scenes whose faults are known.
#include "screens/layout_check.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "kit/dress/dress_controls.h"
#include "kit/services/touch.h"
#include "platform/controls.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"

namespace velloran::testing {
namespace {

// Gives each test a fresh 960x560 window with one control, Screen, of the same size, so positions
// given to its children can be read against the window's edges. The tree is declared before the
// window that takes its address, so it is built first and destroyed last.
class LayoutCheck : public ::testing::Test {
protected:
    SceneTree tree;
    GameWindow window{&tree};
    Control* screen = nullptr;

    void SetUp() override {
        window.resize(960, 560);
        window.set_fit(QSize(960, 560), std::nullopt);
        window.show();
        screen = new Control();
        screen->set_name("Screen");
        screen->set_size({960, 560});
        tree.root()->add_child(screen);
        // Lets the events from resizing and showing the window arrive before a check reads the
        // viewport's size.
        QApplication::processEvents();
    }
    // All buttons get the same name, so two under one parent have the same path and a message
    // can't tell them apart.
    Button* button(Control* parent, QRectF at, const std::string& text = "Go") {
        auto* b = new Button(text);
        b->set_name("Button");
        parent->add_child(b);
        b->set_position(at.topLeft());
        b->set_size(at.size());
        return b;
    }
    // No size is set here: the tests rely on the one the label takes from its words.
    TextLabel* label(Control* parent, QPointF at, const std::string& text) {
        auto* l = new TextLabel(text);
        l->set_name("Label");
        parent->add_child(l);
        l->set_position(at);
        return l;
    }
    // Steps one frame first so changes made since the last call settle before they are measured.
    // It uses the default options; a test that needs others calls layout_problems itself.
    std::vector<std::string> faults() {
        tree.clock().step_frames(1);
        return layout_problems(window);
    }
};

TEST_F(LayoutCheck, APressIsFollowedPastWhatLetsItThrough) {
    button(screen, {100, 100, 120, 40});
    auto* sheet = new ColorBox(Qt::black);
    sheet->set_name("Sheet");
    screen->add_child(sheet);
    // Spans x 150 to 350 and the button x 100 to 220, so only the button's right part is covered.
    // Its points stand in 13 columns from 102 to 218, and the eight from about 150.3 on fall under
    // the sheet.
    sheet->set_position({150, 80});
    sheet->set_size({200, 100});

    struct Case {
        const char* what;
        PointerFilter filter;
        bool covers;
        bool fault;
    };
    for (Case c : {Case{"a sheet that stops the pointer", PointerFilter::STOP, false, true},
                   Case{"a sheet that passes it", PointerFilter::PASS, false, false},
                   Case{"a sheet that ignores it", PointerFilter::IGNORE, false, false},
                   Case{"a cover on purpose", PointerFilter::STOP, true, false}}) {
        // One sheet serves all the cases, so both the filter and the mark are set each round and
        // nothing carries over from the last.
        sheet->set_pointer_filter(c.filter);
        sheet->set_meta("covers", c.covers);
        auto found = faults();
        EXPECT_EQ(!found.empty(), c.fault) << c.what;
        if (c.fault && !found.empty()) {
            EXPECT_NE(found[0].find("Screen/Button"), std::string::npos) << found[0];
            EXPECT_NE(found[0].find("Screen/Sheet"), std::string::npos) << found[0];
        }
    }
    // Nearly see-through, the sheet still takes the press: a fault the
    // player can't even see. Wholly faded or hidden, the scene passes it by.
    sheet->set_meta("covers", false);
    // The last case left the covers mark on, and it had to be cleared for the sheet to count as a
    // fault again.
    sheet->set_pointer_filter(PointerFilter::STOP);
    // At 0.02 visit leaves the sheet itself out, but receiver_at goes by what takes the press and
    // still finds it.
    sheet->set_opacity(0.02);
    EXPECT_FALSE(faults().empty());
    sheet->set_opacity(0);
    EXPECT_TRUE(faults().empty());
    // Back to full opacity, so that hiding alone explains the next result.
    sheet->set_opacity(1);
    sheet->hide();
    EXPECT_TRUE(faults().empty());
}

TEST_F(LayoutCheck, AButtonOverItsOwnChildOrBesideAnotherIsFine) {
    Button* outer = button(screen, {100, 100, 200, 60}, "Card");
    // Placed relative to its parent, so it lies at x 250 to 290 in the scene, inside the card's
    // 100 to 300. A press there lands on a child, which within() accepts as the card's own.
    button(outer, {150, 10, 40, 40}, "✕");
    button(screen, {320, 100, 100, 60}, "Next");
    EXPECT_TRUE(faults().empty()) << ::testing::PrintToString(faults());
}

TEST_F(LayoutCheck, CardsOfAFanMayLieOnOneAnotherButNotOnAnythingElse) {
    auto* row = new Control();
    row->set_name("Fan");
    screen->add_child(row);
    button(row, {100, 100, 88, 124}, "7");
    // Covers x 140 to 228 over the first card's 100 to 188. Added later, it lies on top, so only
    // the first card is reported.
    button(row, {140, 100, 88, 124}, "8");
    auto found = faults();
    ASSERT_EQ(found.size(), 1u) << "a row not marked: the left card is covered";
    EXPECT_NE(found[0].find("covered by 'root/Screen/Fan/Button'"), std::string::npos) << found[0];
    // The mark goes on the row, not the cards: overlapping_row starts its search at a card's
    // parent.
    row->set_meta("overlapping", true);
    EXPECT_TRUE(faults().empty()) << ::testing::PrintToString(faults());
    // Something outside the row lying on a card is still a fault.
    button(screen, {192, 200, 40, 40}, "Go");
    EXPECT_EQ(faults().size(), 1u);
    // Hides the button just added, the last child, so the next part starts without its fault.
    screen->children().back()->hide();
    // A button that lets every press through is never pressed, so nothing covers it.
    Button* through = button(screen, {400, 100, 88, 124}, "9");
    through->set_pointer_filter(PointerFilter::IGNORE);
    button(screen, {420, 120, 40, 40}, "Over");
    EXPECT_TRUE(faults().empty()) << ::testing::PrintToString(faults());
}

TEST_F(LayoutCheck, WordsOutsideTheWindowOrTheirBoxAreFaults) {
    // Only 60 px are left between x 900 and the window's edge at 960.
    label(screen, {900, 20}, "A label far too long for the edge");
    auto found = faults();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("outside the window"), std::string::npos) << found[0];

    // In a panel that draws a box, words that poke out of it.
    screen->children().back()->hide();
    auto* panel = new StyledPanel();
    panel->set_name("Panel");
    // The panel has to stay 120x40 when the words grow, or there would be no edge for them to
    // leave.
    panel->set_fits_children(false);
    // check_inside passes over panels with an empty style, so the panel needs one that draws.
    panel->set_panel(StyleBox::flat(Qt::white, Qt::black, 1, 0, false));
    screen->add_child(panel);
    panel->set_position({100, 100});
    panel->set_size({120, 40});
    TextLabel* inside = label(panel, {4, 4}, "Fits");
    EXPECT_TRUE(faults().empty()) << ::testing::PrintToString(faults());
    inside->set_text("Much too long for a box this small");
    found = faults();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("leaves its box"), std::string::npos) << found[0];
    inside->set_meta("may_leave_box", true);
    EXPECT_TRUE(faults().empty());
}

TEST_F(LayoutCheck, ABoxThatClipsCutsWordsUnlessItScrolls) {
    auto* box = new Control();
    box->set_name("Clip");
    // A plain control with this flag clips without being a scroll box, which makes it a cutter.
    box->setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
    screen->add_child(box);
    box->set_position({100, 100});
    box->set_size({100, 30});
    // Starts 20 px down a box 30 px high, so only its top 10 px show.
    label(box, {0, 20}, "Half hidden");
    auto found = faults();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("is cut by"), std::string::npos) << found[0];
    box->hide();

    auto* scroll = new ScrollBox();
    scroll->set_name("Scroll");
    screen->add_child(scroll);
    scroll->set_position({300, 100});
    scroll->set_size({200, 60});
    scroll->content()->set_size({200, 400});
    // Rows start 40 px apart in a box 60 px high: rows 0 and 1 begin in sight, and from row 2 at
    // 80 on they lie wholly below it, where check_inside returns early.
    for (int i = 0; i < 10; ++i) label(scroll->content(), {0, 40.0 * i}, "Row " + std::to_string(i));
    EXPECT_TRUE(faults().empty()) << ::testing::PrintToString(faults());
}

// Words under a control the check keeps texts clear of are faults: those
// shown beside it, its own, and those scrolled out of sight under it are not.
TEST_F(LayoutCheck, WordsUnderAControlKeptClearAreFaults) {
    auto* standing = new ColorBox(Qt::black);
    standing->set_name("Standing");
    standing->set_pointer_filter(PointerFilter::IGNORE);
    screen->add_child(standing);
    standing->set_position({600, 300});
    standing->set_size({200, 200});
    label(standing, {10, 10}, "Its own words");
    // Starts 20 px left of the standing control's edge at 600 and runs on beneath it.
    TextLabel* under = label(screen, {580, 320}, "Under it");
    label(screen, {400, 320}, "Beside it");
    auto* scroll = new ScrollBox();
    scroll->set_name("Scroll");
    screen->add_child(scroll);
    scroll->set_position({560, 100});
    scroll->set_size({200, 60});
    scroll->content()->set_size({200, 400});
    // Its place in the scene is y 400, level with the standing control, but the scroll box ends at
    // 160, so its visible part is empty.
    label(scroll->content(), {0, 300}, "Scrolled away");
    LayoutOptions options;
    options.clear_of = {standing};
    // faults() takes no options, so the frame is stepped by hand before layout_problems is called.
    tree.clock().step_frames(1);
    auto found = layout_problems(window, options);
    ASSERT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
    EXPECT_NE(found[0].find("Under it"), std::string::npos) << found[0];
    EXPECT_NE(found[0].find("lies under 'root/Screen/Standing'"), std::string::npos) << found[0];
    // Hidden, it covers nothing; and a hidden text is not read.
    standing->hide();
    EXPECT_TRUE(layout_problems(window, options).empty());
    standing->show();
    under->hide();
    EXPECT_TRUE(layout_problems(window, options).empty());
}

}  // namespace
}  // namespace velloran::testing
