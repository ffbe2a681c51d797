/*
 * Drives a dimming overlay with real window events and keys and counts how often it emits its
 * closed signal. Each test puts an overlay on a layer of the scene tree, connects a counter, then
 * sends presses, releases or keys and compares the count after each. The overlay only announces
 * that it wants to close: it stays visible until its owner hides it, so one overlay can be tried
 * several times in a test. A subclass supplies content and a spot that refuses to close, which
 * gives the three kinds of place a press can land.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "kit/dress/dim_overlay.h"
#include "platform/controls.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"
#include "platform/test_input.h"

namespace velloran {
namespace {

using velloran::testing::click;
using velloran::testing::send_mouse;

using OverlayTest = velloran::testing::WindowTest;

// A details page: a panel in the middle, and a corner where clicks keep it open.
class Details : public DimOverlay {
public:
    Control* panel;
    Details() {
        panel = new Control(this);
        // The panel covers x 440 to 840 and y 160 to 560, so (640, 360) is its middle, while
        // (1000, 600) lies outside both the panel and the kept corner.
        panel->setPos(440, 160);
        panel->set_size({400, 400});
    }

protected:
    // Returning true tells the overlay that the click was dealt with, so it does not close.
    bool _clicked(QPointF at) override { return at.x() < 50 && at.y() < 50; }
};

TEST_F(OverlayTest, TheCoverIsTheFirstChildAndCoversTheOverlay) {
    auto* o = new DimOverlay();
    // The dim value must be set before add_child, since entering the tree is what passes it on to
    // the cover.
    o->dim = 0.62;  // read on entering the tree
    tree.layer(100)->add_child(o);
    ASSERT_FALSE(o->children().empty());
    EXPECT_EQ(o->children().front()->name(), "Dim");
    EXPECT_EQ(o->cover()->color(), QColor(Qt::black));
    EXPECT_DOUBLE_EQ(o->cover()->own_opacity(), 0.62);
    EXPECT_EQ(o->size(), tree.visible_area());
    EXPECT_EQ(o->cover()->size(), tree.visible_area());
}

TEST_F(OverlayTest, APressOutsideTheContentCloses) {
    auto* o = new Details();
    tree.layer(90)->add_child(o);
    int closes = 0;
    QObject::connect(o, &DimOverlay::closed, [&] { ++closes; });
    click(window, {640, 360});  // on the panel
    EXPECT_EQ(closes, 0);
    click(window, {20, 20});  // the kept corner
    EXPECT_EQ(closes, 0);
    // Press and release are sent apart to show which of them closes; a whole click could not tell.
    // The release must then not count a second time.
    send_mouse(window, QEvent::MouseButtonPress, {1000, 600});
    EXPECT_EQ(closes, 1);  // on the press
    send_mouse(window, QEvent::MouseButtonRelease, {1000, 600});
    EXPECT_EQ(closes, 1);
    send_mouse(window, QEvent::MouseButtonPress, {1000, 600}, Qt::RightButton);
    send_mouse(window, QEvent::MouseButtonRelease, {1000, 600}, Qt::RightButton);
    EXPECT_EQ(closes, 1);  // only the left button
    EXPECT_TRUE(o->isVisible());  // the owner hides it, not the overlay
}

TEST_F(OverlayTest, ClosingOnReleaseWaitsForTheRelease) {
    auto* o = new Details();
    o->closes_on_release = true;
    tree.layer(90)->add_child(o);
    int closes = 0;
    QObject::connect(o, &DimOverlay::closed, [&] { ++closes; });
    send_mouse(window, QEvent::MouseButtonPress, {1000, 600});
    EXPECT_EQ(closes, 0);
    send_mouse(window, QEvent::MouseButtonRelease, {1000, 600});
    EXPECT_EQ(closes, 1);
}

TEST_F(OverlayTest, OtherButtonsNeverCloseInEitherMode) {
    for (bool on_release : {false, true}) {
        auto* o = new Details();
        o->closes_on_release = on_release;
        tree.layer(90)->add_child(o);
        int closes = 0;
        QObject::connect(o, &DimOverlay::closed, [&] { ++closes; });
        for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton, Qt::BackButton}) {
            send_mouse(window, QEvent::MouseButtonPress, {1000, 600}, button);
            send_mouse(window, QEvent::MouseButtonRelease, {1000, 600}, button);
            // Qt reports the second press of a double click as its own event type, so that path
            // needs the button check as well.
            send_mouse(window, QEvent::MouseButtonDblClick, {1000, 600}, button);
            send_mouse(window, QEvent::MouseButtonRelease, {1000, 600}, button);
        }
        EXPECT_EQ(closes, 0) << (on_release ? "on release" : "on press");
        // A left click still closes once, so the zero above was not due to an overlay that had
        // stopped listening.
        click(window, {1000, 600});
        EXPECT_EQ(closes, 1) << (on_release ? "on release" : "on press");
        // The overlay must leave the layer before the next round, or it would lie there beside the
        // new one. Once removed it is the test's to delete, which also ends the connection before
        // the counter it refers to goes out of scope.
        tree.layer(90)->remove_child(o);
        delete o;
    }
}

TEST_F(OverlayTest, EscapeClosesOnlyWhileVisible) {
    auto* o = new DimOverlay();
    tree.layer(91)->add_child(o);
    int closes = 0;
    QObject::connect(o, &DimOverlay::closed, [&] { ++closes; });
    EXPECT_TRUE(tree.send_key(Qt::Key_Escape));
    EXPECT_EQ(closes, 1);
    // The overlay is still visible here, since closing did not hide it, so it is the repeat flag
    // that makes it refuse the key. A held Escape therefore closes one thing and not a whole
    // stack.
    EXPECT_FALSE(tree.send_key(Qt::Key_Escape, Qt::NoModifier, true));  // a key repeat
    EXPECT_FALSE(tree.send_key(Qt::Key_A));
    o->hide();
    // The result says whether the key was taken. A hidden overlay must return false so that Escape
    // stays free for others.
    EXPECT_FALSE(tree.send_key(Qt::Key_Escape));
    EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace velloran
