/*
 * Checks easing curves and the tweens a control starts, on a clock the tests step by hand, so the
 * expected values follow from the time stepped and not from the machine's speed. The fixture puts
 * one control in a scene tree; a test queues steps on a tween, moves tree.clock() and reads the
 * control's properties back. Finished or killed tweens are freed during a clock step, so tests
 * that look at one afterwards hold it in a QPointer, which turns null when the object goes.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include <string>
#include <vector>

#include "platform/control.h"
#include "platform/scene_tree.h"
#include "platform/tween.h"

namespace velloran {
namespace {

class TweenTest : public ::testing::Test {
protected:
    SceneTree tree;
    Control* box = nullptr;
    void SetUp() override {
        box = new Control();
        tree.root()->add_child(box);
    }
};

TEST(Easing, EndsAndKnownPoints) {
    for (Trans t : {Trans::LINEAR, Trans::SINE, Trans::QUAD, Trans::CUBIC, Trans::BACK, Trans::ELASTIC})
        for (Ease e : {Ease::IN, Ease::OUT, Ease::IN_OUT}) {
            EXPECT_NEAR(eased(t, e, 0.0), 0.0, 1e-9);
            EXPECT_NEAR(eased(t, e, 1.0), 1.0, 1e-9);
        }
    // Half way, QUAD gives 0.5 * 0.5 = 0.25 going in and 1 - 0.25 = 0.75 going out. CUBIC at 0.25
    // is still in its first half: 4 * 0.25^3 = 0.0625.
    EXPECT_NEAR(eased(Trans::QUAD, Ease::IN, 0.5), 0.25, 1e-9);
    EXPECT_NEAR(eased(Trans::QUAD, Ease::OUT, 0.5), 0.75, 1e-9);
    EXPECT_NEAR(eased(Trans::CUBIC, Ease::IN_OUT, 0.25), 0.0625, 1e-9);
    EXPECT_NEAR(eased(Trans::SINE, Ease::IN_OUT, 0.5), 0.5, 1e-9);
    // Back overshoots on the way out, elastic swings past the end.
    double peak = 0;
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, eased(Trans::BACK, Ease::OUT, i / 100.0));
    EXPECT_NEAR(peak, 1.1, 0.01);
    EXPECT_GT(eased(Trans::ELASTIC, Ease::OUT, 0.1), 1.0);
    EXPECT_LT(eased(Trans::BACK, Ease::IN, 0.2), 0.0);
}

TEST_F(TweenTest, PropertyStepsRunFromTheirStartValue) {
    box->set_opacity(0.2);
    box->tween()->property(box, "opacity", 1.0, 1.0);
    tree.clock().step(0.5);
    // Half of the way from 0.2 to 1.0 is 0.6. The next step takes the time to 1.1 s, past the end,
    // and the value must stop at 1.0.
    EXPECT_NEAR(box->own_opacity(), 0.6, 1e-9);
    tree.clock().step(0.6);
    EXPECT_DOUBLE_EQ(box->own_opacity(), 1.0);

    // from() replaces the box's current scale as the start, so half the time gives half of (2, 3).
    box->tween()->property(box, "scale2", QPointF(2, 3), 0.2).from(QPointF(0, 0));
    tree.clock().step(0.1);
    EXPECT_NEAR(box->scale2().x(), 1.0, 1e-9);
    EXPECT_NEAR(box->scale2().y(), 1.5, 1e-9);
}

TEST_F(TweenTest, ANewTweenUnderANameKillsTheRunningOne) {
    box->set_opacity(0);
    QPointer<Tween> first = box->tween("fade");
    first->property(box, "opacity", 1.0, 1.0);
    tree.clock().step(0.5);
    QPointer<Tween> second = box->tween("fade");
    second->property(box, "rotation_degrees", 90.0, 1.0);
    // The old tween stops as soon as its name is taken, but the object lives until the clock
    // steps, so it can still be asked here.
    EXPECT_FALSE(first->is_running());
    EXPECT_EQ(box->running_tween("fade"), second.data());
    tree.clock().step(0.5);
    EXPECT_NEAR(box->own_opacity(), 0.5, 1e-9);  // the old one moves no more
    EXPECT_NEAR(box->rotation_degrees(), 45, 1e-9);
    EXPECT_FALSE(first);  // and is gone at the end of the frame

    // Another name runs alongside.
    QPointer<Tween> pop = box->tween("pop");
    pop->property(box, "opacity", 1.0, 0.5);
    tree.clock().step(0.5);
    EXPECT_NEAR(box->rotation_degrees(), 90, 1e-9);
    EXPECT_NEAR(box->own_opacity(), 1.0, 1e-9);
}

TEST_F(TweenTest, SequentialAndParallelTimelines) {
    std::vector<std::string> order;
    Tween* t = box->tween();
    t->property(box, "opacity", 0.0, 0.5);
    // parallel() joins the rotation to the opacity step before it. The pair lasts as long as its
    // longer member, so the first callback comes at 0.5 s and not at 0.25; the wait then ends at
    // 1.0 s.
    t->parallel().property(box, "rotation_degrees", 10.0, 0.25);
    t->callback([&] { order.push_back("after both"); });
    t->interval(0.5);
    t->callback([&] { order.push_back("after the wait"); });
    bool finished = false;
    t->on_finished([&] { finished = true; });

    tree.clock().step(0.25);
    EXPECT_NEAR(box->rotation_degrees(), 10, 1e-9);
    EXPECT_NEAR(box->own_opacity(), 0.5, 1e-9);
    EXPECT_TRUE(order.empty());
    tree.clock().step(0.25);
    EXPECT_EQ(order, (std::vector<std::string>{"after both"}));
    tree.clock().step(0.4);
    EXPECT_EQ(order.size(), 1u);
    tree.clock().step(0.1);
    EXPECT_EQ(order.back(), "after the wait");
    EXPECT_TRUE(finished);

    // set_parallel puts every step side by side; chain() starts a new group.
    Tween* p = box->tween();
    p->set_parallel();
    p->property(box, "opacity", 1.0, 0.5);
    p->property(box, "rotation_degrees", 0.0, 0.5);
    p->chain().property(box, "scale2", QPointF(2, 2), 0.5);
    tree.clock().step(0.5);
    EXPECT_NEAR(box->own_opacity(), 1.0, 1e-9);
    EXPECT_NEAR(box->rotation_degrees(), 0.0, 1e-9);
    EXPECT_NEAR(box->scale2().x(), 1.0, 1e-9);
    tree.clock().step(0.5);
    EXPECT_NEAR(box->scale2().x(), 2.0, 1e-9);
}

TEST_F(TweenTest, ATweenGoesWithItsControlAndFollowsItsPause) {
    box->set_opacity(0);
    QPointer<Tween> t = box->tween("fade");
    t->property(box, "opacity", 1.0, 1.0);
    tree.set_paused(true);
    tree.clock().step(0.5);
    EXPECT_EQ(box->own_opacity(), 0);  // bound to a control that stands still
    t->set_pause_mode(TweenPause::PROCESS);
    tree.clock().step(0.5);
    // Paused time is not made up: a full second has been stepped, but only the half after the mode
    // change counts.
    EXPECT_NEAR(box->own_opacity(), 0.5, 1e-9);
    tree.set_paused(false);

    delete box;
    box = nullptr;
    EXPECT_FALSE(t->is_running());
    tree.clock().step(0.5);
    EXPECT_FALSE(t);  // deleted by the tree after its control went

    // A callback may free the control its tween is bound to.
    auto* doomed = new Control();
    tree.root()->add_child(doomed);
    QPointer<Tween> last = doomed->tween();
    last->callback([doomed] { delete doomed; });
    last->property(doomed, "opacity", 0.0, 0.1);
    // This step is long enough for the opacity change too, so the tween must stop within it once
    // the callback has deleted the control, or it would write to freed memory.
    tree.clock().step(0.2);
    EXPECT_FALSE(last);
}

TEST_F(TweenTest, EasedStepsAndLoops) {
    Tween* t = box->tween();
    t->property(box, "rotation_degrees", 100.0, 1.0).trans(Trans::QUAD).ease(Ease::IN);
    tree.clock().step(0.5);
    EXPECT_NEAR(box->rotation_degrees(), 25, 1e-9);

    int beats = 0;
    QPointer<Tween> loop = box->tween("beat");
    loop->set_loops(3);
    loop->interval(0.1);
    loop->callback([&] { ++beats; });
    // Three loops of 0.1 s end by about 0.3 s; the rest of the second shows that no fourth beat
    // follows.
    tree.clock().run_for(1.0);
    EXPECT_EQ(beats, 3);
    EXPECT_FALSE(loop);
}

}  // namespace
}  // namespace velloran
