/*
 * Checks how motion speed stretches or shortens animation times, and how the pop, fade, pulse and
 * hover effects act on a control. The switch and the speed are static state that the effects read,
 * so the tests set them directly or through the settings. Time passes only when a test advances
 * the tree's clock, which lets values be checked at exact points of an animation.
 */
#include <gtest/gtest.h>

#include "base/settings.h"
#include "kit/services/motion.h"
#include "platform/controls.h"
#include "platform/scene_tree.h"
#include "platform/tween.h"

namespace velloran {
namespace {

class MotionTest : public ::testing::Test {
protected:
    SceneTree tree;
    // The switch and speed outlive each test, unlike the tree, which is built anew; without this
    // reset a test that ends with motion off would pass that on to the next.
    void TearDown() override {
        Motion::enabled = true;
        Motion::speed = Motion::NORMAL_SPEED;
    }
};

TEST_F(MotionTest, SecondsAndPaceAtEverySpeed) {
    struct Case {
        const char* name;
        double seconds_1, pace_08, pace_04, pace_02;
    };
    // seconds() divides by the speed: normal is 0.8, so 1.0 becomes 1.25. pace() divides too, but
    // stops at the smaller of the base and 0.3. At very_fast, 1.6, a base of 0.4 would give 0.25
    // and is held at 0.3, while 0.2 would give 0.125 and stays 0.2.
    for (const Case& c : {Case{"slow", 1 / 0.45, 0.8 / 0.45, 0.4 / 0.45, 0.2 / 0.45},
                          Case{"normal", 1.25, 1.0, 0.5, 0.25},
                          Case{"fast", 1 / 1.2, 0.8 / 1.2, 0.4 / 1.2, 0.2},
                          // Never below 0.3 s, and a base under 0.3 s is never shortened.
                          Case{"very_fast", 0.625, 0.5, 0.3, 0.2}}) {
        Motion::speed = Motion::speed_of(c.name);
        EXPECT_NEAR(Motion::seconds(1.0), c.seconds_1, 1e-9) << c.name;
        EXPECT_NEAR(Motion::pace(0.8), c.pace_08, 1e-9) << c.name;
        EXPECT_NEAR(Motion::pace(0.4), c.pace_04, 1e-9) << c.name;
        EXPECT_NEAR(Motion::pace(0.2), c.pace_02, 1e-9) << c.name;
    }
    EXPECT_NEAR(Motion::speed_of("slow") , 0.45, 1e-12);
    EXPECT_EQ(Motion::speed_of("warp"), Motion::NORMAL_SPEED);
}

TEST_F(MotionTest, StartUpReadsTheSwitchAndSpeedFromTheSettings) {
    VelloranSettings::set_setting(VelloranSettings::MOTION, false);
    VelloranSettings::set_setting(VelloranSettings::MOTION_SPEED, "fast");
    Motion::read_settings();
    EXPECT_FALSE(Motion::enabled);
    EXPECT_EQ(Motion::speed, 1.2);
    VelloranSettings::set_setting(VelloranSettings::MOTION, true);
    // The speed is 1.2 at this point, so an unknown name must reset it to normal rather than leave
    // the last value in place.
    VelloranSettings::set_setting(VelloranSettings::MOTION_SPEED, "ludicrous");
    Motion::read_settings();
    EXPECT_TRUE(Motion::enabled);
    EXPECT_EQ(Motion::speed, Motion::NORMAL_SPEED);
}

TEST_F(MotionTest, PopInGrowsAndFadesInUnderOneName) {
    auto* c = new Control();
    c->set_size({100, 40});
    Motion::pop_in(c);  // outside the tree: nothing
    EXPECT_EQ(c->own_opacity(), 1.0);
    tree.root()->add_child(c);

    // The pivot is given as fractions of the size: 0.8 of 100 and 1.0 of 40 make (80, 40).
    Motion::pop_in(c, 0.85, 0.22, {0.8, 1.0}, false);
    EXPECT_EQ(c->pivot(), QPointF(80, 40));
    EXPECT_EQ(c->scale2(), QPointF(0.85, 0.85));
    EXPECT_EQ(c->own_opacity(), 0.0);
    Tween* first = c->running_tween("pop");
    ASSERT_NE(first, nullptr);
    Motion::pop_in(c);  // a second pop-in replaces the first
    EXPECT_NE(c->running_tween("pop"), first);
    // At normal speed the pop lasts 0.22 / 0.8 = 0.275 s. The opacity is full by 70 percent of
    // that, while the scale needs the whole time.
    tree.clock().run_for(Motion::seconds(0.22) * 0.7);
    EXPECT_NEAR(c->own_opacity(), 1.0, 1e-9);
    tree.clock().run_for(Motion::seconds(0.22) * 0.3);
    EXPECT_NEAR(c->scale2().x(), 1.0, 1e-9);

    // With motion off the control is left as it is.
    Motion::enabled = false;
    // Half opacity would show up a fade that jumped to 0 at its start or to 1 at its end.
    c->set_opacity(0.5);
    Motion::pop_in(c);
    Motion::fade_in(c);
    Motion::pulse(c);
    EXPECT_EQ(c->own_opacity(), 0.5);
    EXPECT_EQ(c->running_tween("pop"), nullptr);
}

TEST_F(MotionTest, FadeInAndPulse) {
    auto* c = new Control();
    c->set_size({50, 50});
    tree.root()->add_child(c);
    Motion::fade_in(c, 0.2);
    EXPECT_EQ(c->own_opacity(), 0.0);
    tree.clock().run_for(Motion::seconds(0.1));
    EXPECT_NEAR(c->own_opacity(), 0.5, 1e-6);
    tree.clock().run_for(Motion::seconds(0.1));
    EXPECT_NEAR(c->own_opacity(), 1.0, 1e-9);

    Motion::pulse(c, 1.1);
    EXPECT_EQ(c->pivot(), QPointF(25, 25));
    tree.clock().run_for(Motion::seconds(0.08));
    EXPECT_NEAR(c->scale2().x(), 1.1, 1e-9);
    tree.clock().run_for(Motion::seconds(0.25));
    EXPECT_NEAR(c->scale2().x(), 1.0, 1e-9);

    auto* pop = new Control();
    tree.root()->add_child(pop);
    Motion::pop_in(pop);
    tree.clock().step();
    // Stopping mid-pop puts the scale back to 1 at once but leaves the opacity where it was; the
    // second that follows shows that no tween is still running.
    Motion::stop_pop(pop);
    double opacity = pop->own_opacity();
    tree.clock().run_for(1.0);
    EXPECT_EQ(pop->scale2(), QPointF(1, 1));
    EXPECT_EQ(pop->own_opacity(), opacity);
}

TEST_F(MotionTest, HoverBounceGrowsOnlyWithMotionOnAndAlwaysShrinksBack) {
    auto* b = new Button("Play");
    b->set_size({120, 40});
    tree.root()->add_child(b);
    Motion::bouncy(b);
    Motion::bouncy(b);  // attached once
    EXPECT_TRUE(b->meta("bouncy").toBool());
    EXPECT_EQ(b->pivot(), QPointF(60, 20));
    // The pivot follows a later resize, so the bounce stays centred.
    b->set_size({200, 40});
    EXPECT_EQ(b->pivot(), QPointF(100, 20));

    emit b->mouse_entered();
    tree.clock().run_for(Motion::seconds(0.12));
    EXPECT_NEAR(b->effect_scale(), Motion::HOVER_SCALE, 1e-9);

    Motion::enabled = false;
    // Shrinking back must work even with motion off; otherwise a button hovered when the switch
    // was turned off would stay enlarged.
    emit b->mouse_exited();
    tree.clock().run_for(Motion::seconds(0.12));
    EXPECT_NEAR(b->effect_scale(), 1.0, 1e-9);
    emit b->mouse_entered();
    tree.clock().run_for(Motion::seconds(0.12));
    EXPECT_NEAR(b->effect_scale(), 1.0, 1e-9);

    // A disabled button never grows.
    Motion::enabled = true;
    b->set_disabled(true);
    emit b->mouse_entered();
    tree.clock().run_for(0.5);
    EXPECT_NEAR(b->effect_scale(), 1.0, 1e-9);

    // The bounce is a factor on the button's own scale, which it never touches.
    b->set_disabled(false);
    // The drawn scale is the product of the two: 0.6 times HOVER_SCALE while hovered, and 0.6 once
    // the press brings the effect back to 1.
    b->set_uniform_scale(0.6);
    emit b->mouse_entered();
    tree.clock().run_for(Motion::seconds(0.12));
    EXPECT_EQ(b->scale2(), QPointF(0.6, 0.6));
    EXPECT_NEAR(b->sceneTransform().m11(), 0.6 * Motion::HOVER_SCALE, 1e-9);
    emit b->button_down();
    tree.clock().run_for(Motion::seconds(0.05));
    EXPECT_NEAR(b->sceneTransform().m11(), 0.6, 1e-9);
    // The pointer leaves before the button is let go, so the release must not grow it back to the
    // hover scale.
    emit b->mouse_exited();
    emit b->button_up();
    tree.clock().run_for(Motion::seconds(0.35));
    EXPECT_NEAR(b->sceneTransform().m11(), 0.6, 1e-9);
}

}  // namespace
}  // namespace velloran
