#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QScreen>
#include <QTouchEvent>

#include <string>
#include <vector>

#include "kit/dress/dress_controls.h"
#include "kit/services/tap_tip.h"
#include "kit/services/touch.h"
#include "kit/text/touch_words.h"
#include "platform/controls.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"
#include "platform/test_input.h"

namespace velloran {
namespace {

using Is = Touch::Press::Is;
using velloran::testing::send_mouse;

const QPointingDevice* finger_device() {
    static QPointingDevice device("test finger", 4242, QInputDevice::DeviceType::TouchScreen,
                                  QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 1, 0);
    return &device;
}

// A mouse event as the platform makes it from a touch.
void send_finger(GameWindow& window, QEvent::Type type, QPointF at) {
    Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, at, at, window.viewport()->mapToGlobal(at), button, held, Qt::NoModifier,
                  Qt::MouseEventSynthesizedByQt, finger_device());
    QCoreApplication::sendEvent(window.viewport(), &e);
}

// ---- The press state table ----

TEST(TouchPress, StateTable) {
    struct Move {
        QPointF to;
        Is expect;
    };
    struct Case {
        const char* what;
        bool can_lift, any_way, rests;
        std::vector<Move> moves;
    };
    const Case cases[] = {
        {"12 px stays still", true, false, false, {{{12, 0}, Is::STILL}, {{0, -12}, Is::STILL}}},
        {"13 px sideways lifts", true, false, false, {{{13, 0}, Is::LIFTED}}},
        {"20 right 10 down lifts", true, false, false, {{{20, 10}, Is::LIFTED}}},
        {"10 right 20 down scrolls", true, false, false, {{{10, 20}, Is::SCROLLING}}},
        {"just sideways enough", true, false, false, {{{6.7, 10}, Is::LIFTED}}},
        {"just too upright", true, false, false, {{{6.69, 10}, Is::SCROLLING}}},
        {"a mouse lifts straight down", true, true, false, {{{0, 20}, Is::LIFTED}}},
        {"nothing to lift scrolls", false, true, false, {{{20, 0}, Is::SCROLLING}}},
        {"a rested finger lifts any way", true, false, true, {{{5, 5}, Is::RESTING}, {{0, 13}, Is::LIFTED}}},
        {"a rested finger that can't lift scrolls", false, false, true, {{{13, 0}, Is::SCROLLING}}},
        {"scrolling stays", true, false, false, {{{0, 30}, Is::SCROLLING}, {{40, 0}, Is::SCROLLING}, {{0, 0}, Is::SCROLLING}}},
        {"lifted stays", true, false, false, {{{30, 0}, Is::LIFTED}, {{0, 0}, Is::LIFTED}}},
    };
    for (const auto& c : cases) {
        Touch::Press p({100, 100}, c.can_lift, c.any_way);
        if (c.rests) { EXPECT_TRUE(p.rest()) << c.what; }
        for (const auto& m : c.moves) EXPECT_EQ(p.moved_to(QPointF(100, 100) + m.to), m.expect) << c.what;
    }
}

TEST(TouchPress, OnlyAStillPressThatIsNotOverRests) {
    Touch::Press released({0, 0}, true, false);
    released.over = true;
    EXPECT_FALSE(released.rest());
    EXPECT_EQ(released.is_now, Is::STILL);

    Touch::Press moved({0, 0}, false, false);
    moved.moved_to({0, 30});
    EXPECT_FALSE(moved.rest());
    EXPECT_EQ(moved.is_now, Is::SCROLLING);

    Touch::Press held({0, 0}, false, false);
    EXPECT_TRUE(held.rest());
    EXPECT_FALSE(held.rest());  // once
}

// ---- Gestures through the real scene ----

class TouchSceneTest : public ::testing::Test {
protected:
    SceneTree tree;
    GameWindow window{&tree};
    ScrollBox* outer = nullptr;
    ScrollBox* inner = nullptr;
    Button* button = nullptr;
    int taps = 0, drags = 0, rests = 0, rest_overs = 0;

    void SetUp() override {
        Touch::set_by_touch(false);
        window.resize(1280, 720);
        window.show();
        QApplication::processEvents();
        // An outer list holding an inner list holding the button.
        outer = new ScrollBox();
        tree.root()->add_child(outer);
        outer->set_position({100, 100});
        outer->set_size({600, 400});
        outer->content()->set_size({600, 1200});
        outer->set_scroll_value(200);
        inner = new ScrollBox(outer->content());
        inner->set_position({0, 300});
        inner->set_size({600, 300});
        inner->content()->set_size({600, 600});
        button = new Button("Block");
        inner->content()->add_child(button);
        button->set_position({50, 40});
        button->set_size({200, 60});
    }

    // The button's middle in the window.
    QPointF middle() const { return button->mapToScene(button->rect().center()); }

    void make_draggable() {
        Touch::tap_or_drag(button, [this] { ++taps; }, [this] { ++drags; });
        listen();
    }
    void listen() {
        RestSignals* s = Touch::rest_signals(button);
        ASSERT_NE(s, nullptr);
        QObject::connect(s, &RestSignals::rested, [this] { ++rests; });
        QObject::connect(s, &RestSignals::rest_over, [this] { ++rest_overs; });
    }
    void finger_path(std::vector<QPointF> moves, bool release = true) {
        QPointF at = middle();
        send_finger(window, QEvent::MouseButtonPress, at);
        for (QPointF m : moves) send_finger(window, QEvent::MouseMove, at + m);
        if (release) send_finger(window, QEvent::MouseButtonRelease, at + (moves.empty() ? QPointF() : moves.back()));
    }
};

// The wheel over a button (a control that takes presses) scrolls the list it
// lies in; an inner list at its end passes the wheel to the outer one; a
// control meant to cover what lies below keeps the wheel from it.
TEST_F(TouchSceneTest, TheWheelOverAButtonScrollsTheListsItLiesInUntilACoverStopsIt) {
    using velloran::testing::send_wheel;
    // Over the button; the same point stays over the inner list as it scrolls.
    QPointF at = window.mapFromScene(middle());
    send_wheel(window, at);
    EXPECT_EQ(inner->scroll_value(), ScrollBox::WHEEL_STEP) << "the inner list scrolls first";
    EXPECT_EQ(outer->scroll_value(), 200);
    inner->set_scroll_value(inner->most_scroll());
    send_wheel(window, at);
    EXPECT_EQ(outer->scroll_value(), 200 + ScrollBox::WHEEL_STEP) << "then the outer one";

    // A panel over the list that takes presses but covers only part of the screen lets the wheel on.
    auto* panel = new ColorBox(Qt::gray);
    tree.root()->add_child(panel);
    panel->set_position({100, 100});
    panel->set_size({600, 400});
    double before = outer->scroll_value();
    send_wheel(window, at);
    EXPECT_EQ(outer->scroll_value(), before + ScrollBox::WHEEL_STEP);
    // Marked as covering, it keeps it.
    panel->set_covers(true);
    before = outer->scroll_value();
    send_wheel(window, at);
    EXPECT_EQ(outer->scroll_value(), before);
    // So does a layer that takes the pointer over the whole screen.
    panel->set_covers(false);
    panel->set_position({0, 0});
    panel->set_size({1280, 720});
    send_wheel(window, at);
    EXPECT_EQ(outer->scroll_value(), before);
    panel->set_pointer_filter(PointerFilter::IGNORE);
    send_wheel(window, at);
    EXPECT_EQ(outer->scroll_value(), before + ScrollBox::WHEEL_STEP);
}

// The bar is drawn anew where the list has scrolled to: the window redraws
// only what changed, and the content moving leaves the bar's strip alone.
TEST(ScrollBar, IsDrawnAnewWhenTheListScrolls) {
    SceneTree tree;
    GameWindow window{&tree};
    window.resize(1280, 720);
    window.show();
    auto* box = new ScrollBox();
    tree.root()->add_child(box);
    box->set_position({100, 100});
    box->set_size({300, 400});
    box->content()->set_size({300, 1600});
    box->set_bar_shown(true);
    std::vector<QRectF> redrawn;
    QObject::connect(window.scene(), &QGraphicsScene::changed, [&](const QList<QRectF>& rects) {
        redrawn.insert(redrawn.end(), rects.begin(), rects.end());
    });
    auto settle = [&] {
        for (int i = 0; i < 3; ++i) {
            tree.clock().step_frames(1);
            QApplication::processEvents();
        }
    };
    settle();
    redrawn.clear();
    box->set_scroll_value(box->most_scroll());
    settle();
    QRectF bar(100 + 300 - ScrollBox::BAR_WIDTH, 100, ScrollBox::BAR_WIDTH, 400);
    bool drawn = false;
    for (const QRectF& r : redrawn) drawn = drawn || r.contains(bar.adjusted(0.5, 0.5, -0.5, -0.5));
    EXPECT_TRUE(drawn) << "the bar's strip was not drawn anew (" << redrawn.size() << " parts were)";
}

TEST_F(TouchSceneTest, AFingerTapsWithinTwelvePixels) {
    Touch::tap_or_drag(button, [this] { ++taps; });
    finger_path({{6, 6}, {12, 0}});
    EXPECT_EQ(taps, 1);
    finger_path({{13, 0}});
    EXPECT_EQ(taps, 1);  // moved too far: no tap
    EXPECT_EQ(outer->scroll_value(), 200);  // sideways: nothing to scroll
}

TEST_F(TouchSceneTest, SidewaysLiftsAndUprightScrollsWithoutATap) {
    make_draggable();
    finger_path({{20, 10}});
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(taps, 0);

    // 10 right, 20 down: the inner list is at its top, so the outer one moves.
    finger_path({{10, 20}, {10, 35}});
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(taps, 0);
    EXPECT_FALSE(button->is_down());
    EXPECT_EQ(inner->scroll_value(), 0);
    EXPECT_EQ(outer->scroll_value(), 200 - 35);
}

TEST_F(TouchSceneTest, AMouseLiftsInAnyDirectionAndOnlyOnce) {
    make_draggable();
    QPointF at = middle();
    send_mouse(window, QEvent::MouseButtonPress, at);
    send_mouse(window, QEvent::MouseMove, at + QPointF(0, 20));
    send_mouse(window, QEvent::MouseMove, at + QPointF(0, 60));
    send_mouse(window, QEvent::MouseButtonRelease, at + QPointF(0, 60));
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(outer->scroll_value(), 200);

    // A plain mouse click taps; a mouse press on a button without a drag
    // starts no press at all, so even a long way off it still taps on release over it.
    send_mouse(window, QEvent::MouseButtonPress, middle());
    send_mouse(window, QEvent::MouseButtonRelease, middle());
    EXPECT_EQ(taps, 1);
}

TEST_F(TouchSceneTest, AHeldFingerRestsAndItsRestEnds) {
    make_draggable();
    QPointF at = middle();
    send_finger(window, QEvent::MouseButtonPress, at);
    tree.clock().run_for(0.35);
    EXPECT_EQ(rests, 0);
    tree.set_paused(true);  // the wait runs while paused too
    tree.clock().run_for(0.1);
    EXPECT_EQ(rests, 1);
    // Moving 13 px straight down lifts a rested finger whatever the direction.
    send_finger(window, QEvent::MouseMove, at + QPointF(0, 13));
    EXPECT_EQ(rest_overs, 1);
    EXPECT_EQ(drags, 1);
    send_finger(window, QEvent::MouseButtonRelease, at + QPointF(0, 13));
    EXPECT_EQ(rest_overs, 1);
    EXPECT_EQ(taps, 0);

    // Released after resting: the rest ends and it is no tap.
    send_finger(window, QEvent::MouseButtonPress, at);
    tree.clock().run_for(0.5);
    EXPECT_EQ(rests, 2);
    send_finger(window, QEvent::MouseButtonRelease, at);
    EXPECT_EQ(rest_overs, 2);
    EXPECT_EQ(taps, 0);

    // Released before 0.4 s: a tap, and no rest later.
    send_finger(window, QEvent::MouseButtonPress, at);
    tree.clock().run_for(0.2);
    send_finger(window, QEvent::MouseButtonRelease, at);
    tree.clock().run_for(0.5);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(rests, 2);
}

TEST_F(TouchSceneTest, NoRestWithoutAListenerOrAfterTheControlIsGone) {
    Touch::tap_or_drag(button, [this] { ++taps; });
    // The button got its signals, but nobody listens: no wait is even started.
    ASSERT_NE(Touch::rest_signals(button), nullptr);
    auto press = std::make_shared<Touch::Press>(QPointF(), false, false);
    Touch::rest_later(button, press);
    tree.clock().run_for(0.5);
    EXPECT_EQ(press->is_now, Is::STILL);

    listen();
    Touch::rest_later(button, press);
    delete button;
    button = nullptr;
    tree.clock().run_for(0.5);
    EXPECT_EQ(press->is_now, Is::STILL);
    EXPECT_EQ(rests, 0);
}

TEST_F(TouchSceneTest, ADisabledButtonNeverLiftsOrScrolls) {
    make_draggable();
    QPointF at = middle();
    send_finger(window, QEvent::MouseButtonPress, at);
    button->set_disabled(true);
    send_finger(window, QEvent::MouseMove, at + QPointF(30, 0));
    send_finger(window, QEvent::MouseMove, at + QPointF(30, 60));
    send_finger(window, QEvent::MouseButtonRelease, at + QPointF(30, 60));
    EXPECT_EQ(drags, 0);
    EXPECT_EQ(outer->scroll_value(), 200);

    // Disabled from the start: no press reaches it at all.
    finger_path({{0, 40}});
    EXPECT_EQ(outer->scroll_value(), 200);
    EXPECT_EQ(taps, 0);
}

TEST_F(TouchSceneTest, ScrollGoesToTheFirstContainerThatMoves) {
    inner->set_scroll_value(100);
    Touch::scroll_by(button, 30);  // the inner list has room
    EXPECT_EQ(inner->scroll_value(), 70);
    EXPECT_EQ(outer->scroll_value(), 200);
    inner->set_scroll_value(0);
    Touch::scroll_by(button, 30.4);  // at its top: the outer list takes it, to a whole pixel
    EXPECT_EQ(inner->scroll_value(), 0);
    EXPECT_EQ(outer->scroll_value(), 170);
    outer->set_scroll_value(0);
    Touch::scroll_by(button, 30);  // nobody can: nothing changes
    EXPECT_EQ(outer->scroll_value(), 0);
}

TEST_F(TouchSceneTest, FingerScrollingAndTextScrolling) {
    auto* pad = new Control(inner->content());
    pad->set_position({300, 20});
    pad->set_size({200, 200});
    Touch::scrolls_by_finger(pad);
    inner->set_scroll_value(50);
    QPointF at = pad->mapToScene(QPointF(100, 100));
    send_finger(window, QEvent::MouseButtonPress, at);
    send_finger(window, QEvent::MouseMove, at + QPointF(0, -10));  // still
    send_finger(window, QEvent::MouseMove, at + QPointF(0, -20));
    send_finger(window, QEvent::MouseMove, at + QPointF(0, -25));
    send_finger(window, QEvent::MouseButtonRelease, at + QPointF(0, -25));
    // Scrolling counts from the last move, still ones included: 10 + 5.
    EXPECT_EQ(inner->scroll_value(), 65);
    // A mouse drag is left to the wheel and scroll bar.
    send_mouse(window, QEvent::MouseButtonPress, at);
    send_mouse(window, QEvent::MouseMove, at + QPointF(0, -40));
    send_mouse(window, QEvent::MouseButtonRelease, at + QPointF(0, -40));
    EXPECT_EQ(inner->scroll_value(), 65);

    // A text scrolls its own view, and the release that ends the scroll is eaten.
    struct Text : ScrollBox {
        int releases = 0;
        void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override {
            ++releases;
            ScrollBox::mouseReleaseEvent(e);
        }
    };
    auto* text = new Text();
    tree.root()->add_child(text);
    text->set_position({800, 100});
    text->set_size({300, 200});
    text->content()->set_size({300, 800});
    Touch::scrolls_text(text);
    QPointF t = text->mapToScene(QPointF(150, 100));
    send_finger(window, QEvent::MouseButtonPress, t);
    send_finger(window, QEvent::MouseMove, t + QPointF(0, -30));
    send_finger(window, QEvent::MouseButtonRelease, t + QPointF(0, -30));
    EXPECT_EQ(text->scroll_value(), 30);
    EXPECT_EQ(text->releases, 0);
    send_finger(window, QEvent::MouseButtonPress, t);
    send_finger(window, QEvent::MouseButtonRelease, t);
    EXPECT_EQ(text->releases, 1);  // a plain tap goes through
}

TEST_F(TouchSceneTest, OnTapToleratesTwelvePixelsAndCanLetTheListScroll) {
    Touch::on_tap(button, [this] { ++taps; }, true);
    QPointF at = middle();
    send_mouse(window, QEvent::MouseButtonPress, at);
    send_mouse(window, QEvent::MouseMove, at + QPointF(12, 0));
    send_mouse(window, QEvent::MouseButtonRelease, at + QPointF(12, 0));
    EXPECT_EQ(taps, 1);
    send_mouse(window, QEvent::MouseButtonPress, at);
    send_mouse(window, QEvent::MouseMove, at + QPointF(13, 0));
    send_mouse(window, QEvent::MouseMove, at);
    send_mouse(window, QEvent::MouseButtonRelease, at);
    EXPECT_EQ(taps, 1);  // went too far while held
    EXPECT_EQ(outer->scroll_value(), 200);  // a mouse never drags the list

    inner->set_scroll_value(30);
    at = middle();
    send_finger(window, QEvent::MouseButtonPress, at);
    send_finger(window, QEvent::MouseMove, at + QPointF(0, -40));
    send_finger(window, QEvent::MouseButtonRelease, at + QPointF(0, -40));
    EXPECT_EQ(inner->scroll_value(), 70);
    EXPECT_EQ(taps, 1);
}

// ---- by_touch and the words ----

TEST_F(TouchSceneTest, ARealMouseMoveEndsTouchAnEmulatedOneDoesNot) {
    Touch::set_by_touch(false);
    QList<QEventPoint> points{QEventPoint(1, QEventPoint::Pressed, QPointF(10, 10), QPointF(10, 10))};
    QTouchEvent touch(QEvent::TouchBegin, finger_device(), Qt::NoModifier, points);
    Touch::heard(&touch);
    EXPECT_TRUE(Touch::by_touch());
    send_finger(window, QEvent::MouseMove, {40, 40});
    QMouseEvent emulated(QEvent::MouseMove, QPointF(40, 40), QPointF(40, 40), QPointF(40, 40), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier, Qt::MouseEventSynthesizedByQt, finger_device());
    Touch::heard(&emulated);
    EXPECT_TRUE(Touch::by_touch());
    QMouseEvent real(QEvent::MouseMove, QPointF(40, 40), QPointF(40, 40), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    Touch::heard(&real);
    EXPECT_FALSE(Touch::by_touch());
}

TEST(TouchWordsTest, ClickWordsBecomeTapWordsOnlyWhileTouching) {
    const std::string text = "Click a card. Clicking twice, or clicked cards, clicks; clickable CLICK Clicker reclick.";
    Touch::set_by_touch(false);
    EXPECT_EQ(TouchWords::say(text), text);
    Touch::set_by_touch(true);
    EXPECT_EQ(TouchWords::say(text),
              "Tap a card. Tapping twice, or tapped cards, taps; clickable CLICK Clicker reclick.");
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"click", "tap"}, {"(Click)", "(Tap)"}, {"double-click it", "double-tap it"},
        {"click_me", "click_me"}, {"click2", "click2"}, {"clickés", "clickés"}, {"Clicked!", "Tapped!"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TouchWords::say(c.in), c.out) << c.in;
    Touch::set_by_touch(false);
}

// ---- Tap tips ----

class TapTipTest : public TouchSceneTest {
protected:
    TapTip* tip = nullptr;
    void SetUp() override {
        TouchSceneTest::SetUp();
        tip = TapTip::make_in(&tree);
    }
    void tap(QPointF at) {
        send_finger(window, QEvent::MouseButtonPress, at);
        send_finger(window, QEvent::MouseButtonRelease, at);
        tree.clock().step();
    }
    QRectF tag_rect() const { return tip->tag()->mapRectToScene(tip->tag()->rect()); }
};

TEST_F(TapTipTest, ALabelInsideAButtonShowsTheButtonsTip) {
    button->setToolTip("Click to add this block\nMore help here");
    auto* label = new TextLabel("Block", button);
    label->set_pointer_filter(PointerFilter::PASS);  // found under the finger
    label->set_size({200, 60});
    Touch::set_by_touch(true);
    tap(middle());
    EXPECT_EQ(tip->showing(), "Tap to add this block");  // first line, in tap words
    EXPECT_TRUE(tip->tag()->isVisible());
    QRectF b = button->mapRectToScene(button->rect());
    QRectF t = tag_rect();
    EXPECT_DOUBLE_EQ(t.bottom(), b.top() - TapTip::GAP);
    EXPECT_NEAR(t.center().x(), b.center().x(), 0.5);
    Touch::set_by_touch(false);

    // It hides 2.4 s later, also while paused, or at the next touch press.
    tree.set_paused(true);
    tree.clock().run_for(2.3);
    EXPECT_TRUE(tip->tag()->isVisible());
    tree.clock().run_for(0.15);
    EXPECT_FALSE(tip->tag()->isVisible());
    EXPECT_EQ(tip->showing(), "");
    tree.set_paused(false);
    tap(middle());
    ASSERT_TRUE(tip->tag()->isVisible());
    send_finger(window, QEvent::MouseButtonPress, {1200, 700});
    EXPECT_FALSE(tip->tag()->isVisible());
    send_finger(window, QEvent::MouseButtonRelease, {1200, 700});
}

TEST_F(TapTipTest, TheMarkAndTheReachDecide) {
    // The nearest tooltip decides: marked, it gives none even with an outer tip.
    outer->setToolTip("The outer list");
    button->setToolTip("Marked");
    button->set_meta(TapTip::NO_TIP, true);
    EXPECT_EQ(TapTip::tip_source(button), nullptr);
    button->remove_meta(TapTip::NO_TIP);
    EXPECT_EQ(TapTip::tip_source(button), button);
    button->setToolTip("");
    // Button, inner content, inner list, outer content: four looked at, the
    // outer list is the fifth.
    EXPECT_EQ(TapTip::tip_source(button), nullptr);
    inner->setToolTip("The inner list");
    EXPECT_EQ(TapTip::tip_source(button), inner);
    inner->hide();
    EXPECT_EQ(TapTip::tip_source(button), nullptr);
    inner->show();

    // A mouse click or a finger that moved past 12 px shows no tip.
    send_mouse(window, QEvent::MouseButtonPress, middle());
    send_mouse(window, QEvent::MouseButtonRelease, middle());
    tree.clock().step();
    EXPECT_EQ(tip->showing(), "");
    send_finger(window, QEvent::MouseButtonPress, middle());
    send_finger(window, QEvent::MouseButtonRelease, middle() + QPointF(13, 0));
    tree.clock().step();
    EXPECT_EQ(tip->showing(), "");
}

TEST_F(TapTipTest, LongTipsWrapAndTopControlsGetTheirTipBelow) {
    auto* top = new Button("Top");
    tree.root()->add_child(top);
    top->set_position({1200, 4});
    top->set_size({70, 30});
    top->setToolTip(QString("A very long explanation of what this little button does, far wider than any tag may be"));
    tip->show_tip(top);
    QRectF t = tag_rect();
    QMarginsF m = tip->tag()->panel().content_margins();
    EXPECT_DOUBLE_EQ(t.width(), TapTip::WRAP_WIDTH + m.left() + m.right());
    EXPECT_GT(t.height(), tip->label()->label_font().pixelSize() * 2);  // more than one line
    EXPECT_DOUBLE_EQ(t.top(), 4 + 30 + TapTip::GAP);  // no room above: below it
    EXPECT_DOUBLE_EQ(t.right(), 1280 - TapTip::EDGE);  // kept off the right edge
}

TEST_F(TapTipTest, AControlFreedByItsOwnTapShowsNothing) {
    auto* once = new Button("Once");
    tree.root()->add_child(once);
    once->set_position({800, 300});
    once->set_size({120, 50});
    once->setToolTip("Gone after a tap");
    QObject::connect(once, &Button::pressed, once, [once] { once->queue_free(); });
    tap(once->mapToScene(once->rect().center()));
    tree.clock().step();
    EXPECT_EQ(tip->showing(), "");
}

}  // namespace
}  // namespace velloran
