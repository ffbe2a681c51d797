// Changing the look behind a frozen picture of the window.
#include <QPointer>

#include "platform/controls.h"
#include "screens/shell/look_change.h"
#include "screens/shell/settings_panel.h"
#include "screens/shell/shell_fixture.h"

namespace velloran {
namespace {

using testing::ShellTest;

// Plays the part of the shell for LookChange: its hooks read the current look, put on a new one
// and count the calls to the third hook. The keys in dressed stay in order, so an ignored pick
// leaves no entry there.
class LookChangeTest : public ShellTest {
protected:
    std::shared_ptr<const TableSkin> current;
    std::vector<std::string> dressed;
    int shown = 0;
    SettingsPanel* settings = nullptr;
    std::unique_ptr<LookChange> change;
    void SetUp() override {
        ShellTest::SetUp();
        current = neon();
        settings = SettingsPanel::make_in(&tree, current);
        frames(1);
        // The picture is static and outlives the fixture, so TearDown sets it back to an empty
        // image.
        LookChange::blank_picture_for_checks = QImage(64, 36, QImage::Format_RGB32);
        LookChange::blank_picture_for_checks.fill(Qt::magenta);
        change = std::make_unique<LookChange>(
            &tree, settings,
            LookChange::Hooks{[this] { return current; },
                              [this](std::shared_ptr<const TableSkin> look) {
                                  current = look;
                                  dressed.push_back(look->key());
                                  settings->set_skin(look);
                              },
                              [this] { ++shown; }});
        // Set to the constant so that the wait has its full length here; a test that wants no wait
        // sets it to 0.
        change->look_click_seconds = LookChange::LOOK_CLICK_SECONDS;
    }
    void TearDown() override {
        // Goes first, since it was given the tree and the settings and its hooks point back into
        // this fixture.
        change.reset();
        LookChange::blank_picture_for_checks = QImage();
        ShellTest::TearDown();
    }
    static std::string stored_look() {
        return VelloranSettings::get_setting(VelloranSettings::LOOK, "").as_text("");
    }
};

TEST_F(LookChangeTest, APickWaitsAMomentAndASecondPickThenIsIgnored) {
    settings->open();
    change->pick(classic());
    // Names the look already worn, so had it replaced the first pick, classic would not have been
    // dressed.
    change->pick(neon());
    EXPECT_TRUE(change->waiting());
    EXPECT_TRUE(dressed.empty());
    // The wait runs in real time while the settings keep the game paused.
    ASSERT_TRUE(tree.is_paused());
    run(LookChange::LOOK_CLICK_SECONDS + 0.02);
    EXPECT_EQ(dressed, (std::vector<std::string>{"classic"}));
    EXPECT_EQ(stored_look(), "classic");
    EXPECT_TRUE(logged("settings", "look: classic"));
    EXPECT_EQ(shown, 1);
    // Picks during the fade are ignored too.
    ASSERT_TRUE(settings->look_changing);
    change->pick(neon());
    // Long enough for the fade to end. The list still has one entry, so the pick made during the
    // fade was dropped and not queued.
    run(1.5);
    EXPECT_EQ(dressed, (std::vector<std::string>{"classic"}));
    EXPECT_FALSE(settings->look_changing);
}

TEST_F(LookChangeTest, TheFrozenPictureWaitsForCalmFramesFadesAndTakesEveryClick) {
    auto* under = new Button("under");
    under->set_size({1280, 720});
    tree.root()->add_child(under);
    int presses = 0;
    QObject::connect(under, &Button::pressed, [&] { ++presses; });

    change->look_click_seconds = 0;
    change->change(classic());
    ASSERT_TRUE(change->fading());
    EXPECT_EQ(change->cover()->name(), LookChange::LAYER_NAME);
    EXPECT_EQ(tree.depth_of(change->cover()), LookChange::DEPTH);
    EXPECT_TRUE(settings->look_changing);
    testing::click(window, {640, 360});
    EXPECT_EQ(presses, 0);

    // Slow frames: it waits up to twelve of them before it starts to fade.
    for (int i = 0; i < LookChange::LOOK_FADE_MOST_FRAMES_WAITED - 1; ++i) tree.clock().step(0.1);
    EXPECT_DOUBLE_EQ(change->cover()->own_opacity(), 1.0);
    // Eleven slow steps left the picture fully opaque. These two make thirteen, and the opacity is
    // read after both, so the step that ends the wait need not lower it itself.
    tree.clock().step(0.1);
    tree.clock().step(0.1);
    EXPECT_LT(change->cover()->own_opacity(), 1.0);
    run(Motion::seconds(LookChange::LOOK_FADE_SECONDS) + 0.1);
    EXPECT_FALSE(change->fading());
    EXPECT_FALSE(settings->look_changing);
    frames(1);
    testing::click(window, {640, 360});
    EXPECT_EQ(presses, 1);
}

TEST_F(LookChangeTest, QuickFramesEndTheWaitAfterTwo) {
    change->change(classic());
    frames(2);
    // The first two quick frames end the wait, and by this third one some fading has to show.
    frames(1);
    EXPECT_LT(change->cover()->own_opacity(), 1.0);
}

TEST_F(LookChangeTest, FromAStillLookThereIsNoPictureAndNoFade) {
    Motion::enabled = false;
    int finished = 0;
    // Connected before the change, because with motion off the signal comes within the call
    // itself.
    QObject::connect(change.get(), &LookChange::finished, [&] { ++finished; });
    change->change(classic());
    EXPECT_FALSE(change->fading());
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(settings->look_changing);
    EXPECT_EQ(dressed, (std::vector<std::string>{"classic"}));
}

TEST_F(LookChangeTest, PickingTheLookInUseOnlyStoresIt) {
    // Stores a value other than the key of the look in use, so finding neon_cafe afterwards proves
    // that change wrote it.
    ASSERT_TRUE(VelloranSettings::set_setting(VelloranSettings::LOOK, "somewhere"));
    change->change(neon());
    EXPECT_EQ(stored_look(), "neon_cafe");
    EXPECT_TRUE(dressed.empty());
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(change->fading());
    EXPECT_FALSE(logged("settings", "look: neon_cafe"));
}

}  // namespace
}  // namespace velloran
