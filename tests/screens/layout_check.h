#pragma once
// The layout check any screen test can run over what a window shows now:
//  - a pressable control (a button, a text field, or a control marked
//    "pressable") that another control covers, so a press on the covered part
//    lands elsewhere: the press is followed as the scene delivers it, the
//    topmost item that takes the left button first;
//  - a control that shows text and lies partly outside the window, is cut by
//    a box that clips it without scrolling, or leaves the panel it sits in;
//  - a text wider or taller than its own control.
//  - a shown text under a control the options keep texts clear of.
// Controls meant to cover what lies below (a dimming layer, a menu, the
// mascot's spotlight) carry the mark COVERS: a press they take is not a fault.
// A control marked MAY_LEAVE_BOX may poke out of its panel (a badge on a
// corner, say). The children of a row marked OVERLAPPING lie partly over one
// another on purpose (a fanned hand): a press one of them takes from another
// is no fault. A control that lets every press through is not pressable.
// Hidden controls and ones faded below 5% are left out.
#include <gtest/gtest.h>

#include <QSize>
#include <string>
#include <vector>

class QGraphicsView;

namespace velloran {
class Control;
class SceneTree;
}  // namespace velloran

namespace velloran::testing {

// The two layout sizes every screen is checked at: the screen size setting's
// choice and the window it is seen in.
struct ScreenChoice {
    const char* choice;
    QSize window;
};
inline const ScreenChoice LAYOUT_SIZES[] = {{"normal", {1280, 720}}, {"bigger", {960, 560}}};

// A look and a layout size a screen is seen in: tests run in each of the four.
struct Seen {
    const char* look;
    ScreenChoice size;
};
inline const Seen EVERY_LOOK_AND_SIZE[] = {{"neon_cafe", LAYOUT_SIZES[0]}, {"neon_cafe", LAYOUT_SIZES[1]},
                                           {"classic", LAYOUT_SIZES[0]}, {"classic", LAYOUT_SIZES[1]}};
// A test's name for it: "NeonAt1280", "ClassicAt960".
inline std::string seen_name(const Seen& seen) {
    return std::string(std::string(seen.look) == "classic" ? "Classic" : "Neon") +
           (seen.size.window.width() == 960 ? "At960" : "At1280");
}

struct LayoutOptions {
    // Controls (with their subtrees) the check leaves out.
    std::vector<const Control*> skip;
    // Pixels of slack for edges that meet.
    double slack = 1.0;
    // Controls standing over the screen that no shown text may lie under (a
    // mascot's bubble and sprite over a page): the words there can't be read.
    // The texts inside any of them, and hidden or faded ones, are left out.
    std::vector<const Control*> clear_of;
};

// Every fault found, one sentence each naming the controls by their path.
std::vector<std::string> layout_problems(QGraphicsView& view, const LayoutOptions& options = {});

// A control's path of names from the tree's top, for messages.
std::string control_path(const Control* control);

// For EXPECT_TRUE(layout_clean(view)) << ...: the faults as one message.
::testing::AssertionResult layout_clean(QGraphicsView& view, const LayoutOptions& options = {});

}  // namespace velloran::testing
