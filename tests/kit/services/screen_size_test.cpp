/*
 * Checks how a layout size is picked from the stored choice, the window's size and the kind of
 * device, and how a window then shows it. The plain tests hand sizes straight to ScreenSize and
 * ProgramWindow. The ScreenFitTest ones join a SceneTree to a GameWindow, resize it, run the
 * waiting events and read back the layout, the turn and the lines written to PlaytestLog. The
 * stored choice, the turn flag and the log folder are static, so a test that changes one must
 * leave it reset for the next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>

#include <string>
#include <vector>

#include "base/settings.h"
#include "common/test_env.h"
#include "kit/notes/playtest_log.h"
#include "kit/services/program_window.h"
#include "kit/services/screen_size.h"
#include "platform/controls.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"
#include "platform/test_input.h"

namespace velloran {
namespace {

TEST(ScreenSizeRules, TheLayoutSizeForEachChoiceAndDevice) {
    struct Case {
        std::string choice;
        QSizeF css;
        bool phone_or_tablet;
        QSize expected;
    };
    // "bigger" and "normal" win over both size and device. Any other word is judged like "auto",
    // so "anything" on a phone 390 wide gives BIGGER.
    for (const Case& c : {
             Case{"auto", {1024, 768}, true, ScreenSize::NORMAL},  // short side 768 is not under 760
             Case{"auto", {800, 600}, true, ScreenSize::BIGGER},
             Case{"auto", {800, 600}, false, ScreenSize::NORMAL},  // a desktop window is never a phone
             Case{"bigger", {1920, 1080}, false, ScreenSize::BIGGER},
             Case{"normal", {390, 844}, true, ScreenSize::NORMAL},
             Case{"anything", {390, 844}, true, ScreenSize::BIGGER},
         })
        EXPECT_EQ(ScreenSize::base_for(c.choice, c.css, c.phone_or_tablet), c.expected)
            << c.choice << " " << c.css.width();

    EXPECT_TRUE(ScreenSize::is_upright({390, 844}, true));
    EXPECT_FALSE(ScreenSize::is_upright({844, 390}, true));
    EXPECT_FALSE(ScreenSize::is_upright({390, 844}, false));
    // The window's sides are swapped and the base is fitted inside; the side with room to spare
    // grows. 600 x 900 becomes 900 x 600, the width limits the scale to 900 / 960 = 0.9375, and
    // the height grows to 600 / 0.9375 = 640.
    EXPECT_EQ(ScreenSize::turned_size({560, 980}, ScreenSize::BIGGER), QSize(980, 560));
    EXPECT_EQ(ScreenSize::turned_size({600, 900}, ScreenSize::BIGGER), QSize(960, 640));

    // One side below 1280 x 720 is enough, however long the other is. A shortfall of 0.4 is
    // forgiven as rounding, one of 0.6 is not.
    EXPECT_FALSE(ScreenSize::is_bigger({1280, 720}));
    EXPECT_FALSE(ScreenSize::is_bigger({1279.6, 719.6}));
    EXPECT_TRUE(ScreenSize::is_bigger({1279.4, 2000}));
    EXPECT_TRUE(ScreenSize::is_bigger({1600, 560}));
    EXPECT_TRUE(ScreenSize::is_short({1280, 639}));
    EXPECT_FALSE(ScreenSize::is_short({1280, 640}));
}

// The program's window opens no larger than the screen's free area, in the
// shape it asked for: on a small screen it shrinks to fit, on a big one it
// opens at its own size.
TEST(ScreenSizeRules, TheWindowOpensInsideTheScreensFreeArea) {
    struct Case {
        QSize room, opens;
    };
    const QSize asked(1280, 720);
    // The tighter side sets the scale and the other follows at 16:9: 960 x 520 is limited by
    // height, and 520 * 16 / 9 = 924.4 is cut to 924. An empty room means the free area is
    // unknown, so the asked size stands.
    for (const Case& c : {Case{{1920, 1050}, {1280, 720}}, Case{{1280, 720}, {1280, 720}}, Case{{960, 560}, {960, 540}},
                          Case{{960, 520}, {924, 520}}, Case{{800, 1200}, {800, 450}}, Case{{}, {1280, 720}}}) {
        SCOPED_TRACE(std::to_string(c.room.width()) + "x" + std::to_string(c.room.height()));
        QSize opens = ProgramWindow::opening_size(asked, c.room);
        EXPECT_EQ(opens, c.opens);
        // A default QSize is -1 x -1, so the bounds below would fail for the empty room.
        if (!c.room.isEmpty()) {
            EXPECT_LE(opens.width(), c.room.width());
            EXPECT_LE(opens.height(), c.room.height());
        }
    }
}

// The program's own window, shown on a screen smaller than it asks for (the
// test screen), lies whole inside that screen's free area.
TEST(ScreenSizeRules, TheProgramsWindowShowsWholeOnASmallScreen) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect free = screen->availableGeometry();
    const QSize asked(free.width() * 3 / 2, free.width() * 27 / 32);  // 16:9, half again as wide
    ProgramWindow program;
    program.show(asked);
    QApplication::processEvents();
    // The frame geometry counts the title bar and borders, which must fit on the screen too. The
    // shape is checked further down on the inner size, without them.
    const QRect outer = program.window().frameGeometry();
    EXPECT_TRUE(free.contains(outer)) << outer.width() << "x" << outer.height() << " on " << free.width() << "x"
                                      << free.height();
    EXPECT_NEAR(double(program.window().width()) / program.window().height(),
                double(asked.width()) / asked.height(), 0.01)
        << "the shape it asked for";
    program.window().close();
}

TEST(ScreenSizeRules, TheTurnPutsTheLayoutsTopLeftAtTheWindowsTopRight) {
    // A quarter turn clockwise: layout x runs down the window and layout y runs from right to
    // left. Each axis has its own scale, 844 / 1211 and 390 / 560, so the far corner lands exactly
    // on (0, 844).
    QTransform t = ScreenSize::turn_transform({390, 844}, {1211, 560});
    EXPECT_EQ(t.map(QPointF(0, 0)), QPointF(390, 0));
    QPointF far = t.map(QPointF(1211, 560));
    EXPECT_NEAR(far.x(), 0, 1e-9);
    EXPECT_NEAR(far.y(), 844, 1e-9);
}

TEST(ScreenSizeRules, AStoredChoiceOutsideTheThreeCountsAsAuto) {
    // The odd word is stored as it is; the fallback happens when the choice is read.
    VelloranSettings::set_setting(VelloranSettings::SCREEN_SIZE, "huge");
    EXPECT_EQ(ScreenSize::chosen(), "auto");
    VelloranSettings::set_setting(VelloranSettings::SCREEN_SIZE, "bigger");
    EXPECT_EQ(ScreenSize::chosen(), "bigger");
    VelloranSettings::set_setting(VelloranSettings::SCREEN_SIZE, "auto");
}

class ScreenFitTest : public ::testing::Test {
protected:
    // The window is built with a pointer to the tree, so the tree has to be declared first: it is
    // then made before the window and destroyed after it.
    SceneTree tree;
    GameWindow window{&tree};
    void SetUp() override {
        ScreenSize::turned = false;
        VelloranSettings::set_setting(VelloranSettings::SCREEN_SIZE, "auto");
        PlaytestLog::stop();
        PlaytestLog::folder = velloran::testing::fresh_dir("fit");
        PlaytestLog::start(0);
        window.resize(1280, 720);
        window.show();
        QApplication::processEvents();
    }
    void TearDown() override {
        PlaytestLog::stop();
        PlaytestLog::folder.clear();
        ScreenSize::even_off_the_phone = false;
        ScreenSize::turned = false;
    }
    // Returns the text of the log's [screen] lines, oldest first. A last line without a newline is
    // still looked at.
    std::vector<std::string> screen_lines() {
        std::vector<std::string> out;
        std::string all = PlaytestLog::tail(1000);
        size_t start = 0;
        while (start <= all.size()) {
            size_t nl = all.find('\n', start);
            std::string line = all.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            auto at = line.find("[screen]");
            // The tag is 8 characters long; the ninth skipped is the space after it.
            if (at != std::string::npos) out.push_back(line.substr(at + 9));
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
        return out;
    }
    void resize(int w, int h) {
        window.resize(w, h);
        QApplication::processEvents();
    }
};

TEST_F(ScreenFitTest, TheUprightPhoneIsDrawnTurnedAndClicksFindTheRightControl) {
    // Lets this desktop window count as a phone. It must be set before the node joins the tree,
    // because the first fit is made on joining.
    ScreenSize::even_off_the_phone = true;
    tree.root()->add_child(new ScreenSize());  // fits now and on every resize
    resize(390, 844);
    EXPECT_TRUE(ScreenSize::turned);
    // 844 * 560 / 390 = 1211.9, cut down to whole units.
    EXPECT_EQ(window.layout_size(), QSize(1211, 560));
    EXPECT_EQ(tree.visible_area(), QSizeF(1211, 560));
    EXPECT_EQ(window.layout_to_window().map(QPointF(0, 0)), QPointF(390, 0));

    auto* near = new Button("near");
    near->setPos(100, 100);
    near->set_size({200, 100});
    auto* far = new Button("far");
    far->setPos(800, 300);
    far->set_size({200, 100});
    tree.root()->add_child(near);
    tree.root()->add_child(far);
    int nears = 0, fars = 0;
    QObject::connect(near, &Button::pressed, [&] { ++nears; });
    QObject::connect(far, &Button::pressed, [&] { ++fars; });
    // Layout (900, 350) shows at window (390 - 350 * 390 / 560, 900 * 844 / 1211).
    velloran::testing::click(window, {390 - 350 * 390.0 / 560, 900 * 844.0 / 1211});
    EXPECT_EQ(fars, 1);
    EXPECT_EQ(nears, 0);
    // The middle of the near button, layout (200, 150), shows at about window (285.5, 139.4).
    velloran::testing::click(window, {390 - 150 * 390.0 / 560, 200 * 844.0 / 1211});
    EXPECT_EQ(nears, 1);

    // Turning the phone sideways draws it the right way up.
    resize(844, 390);
    // At 844 x 390 the short side is still under 760, so the layout stays BIGGER while the turn
    // goes.
    EXPECT_FALSE(ScreenSize::turned);
    EXPECT_EQ(window.layout_size(), ScreenSize::BIGGER);
    EXPECT_FALSE(window.turn().has_value());
    auto lines = screen_lines();
    // Guards the index size() - 3, which would wrap round on a shorter list. Within one change the
    // layout line comes before the turn line, so "Laid out for 1211" stands before "Drawn turned".
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "Drawn turned, for a phone held upright");
    EXPECT_EQ(lines[lines.size() - 2], "Laid out for 960 \u00d7 560");
    EXPECT_EQ(lines.back(), "Drawn the right way up");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Laid out for 1211 \u00d7 560"), lines.end());
}

TEST_F(ScreenFitTest, ADesktopWindowKeepsTheNormalLayoutAndLogsOnlyChanges) {
    ScreenSize::apply_to(&tree);
    ScreenSize::apply_to(&tree);
    EXPECT_TRUE(screen_lines().empty());  // already 1280 x 720: nothing to say
    resize(800, 600);
    ScreenSize::apply_to(&tree);
    EXPECT_EQ(window.layout_size(), ScreenSize::NORMAL);  // never a phone here
    EXPECT_FALSE(ScreenSize::turned);
    // The width limits the scale to 800 / 1280 = 0.625, and 600 / 0.625 = 960.
    EXPECT_NEAR(tree.visible_area().height(), 960, 1e-9);  // the taller window shows more

    VelloranSettings::set_setting(VelloranSettings::SCREEN_SIZE, "bigger");
    ScreenSize::apply_to(&tree);
    ScreenSize::apply_to(&tree);
    EXPECT_EQ(window.layout_size(), ScreenSize::BIGGER);
    // A single line: neither the resize, which kept the layout, nor the second call with the same
    // choice wrote one.
    EXPECT_EQ(screen_lines(), (std::vector<std::string>{"Laid out for 960 \u00d7 560"}));
    VelloranSettings::set_setting(VelloranSettings::SCREEN_SIZE, "auto");
}

TEST_F(ScreenFitTest, PanelsKeptInsideShrinkAboutTheirCentre) {
    auto* page = new Control();
    page->set_size({600, 900});
    tree.root()->add_child(page);
    ScreenSize::keep_inside(page);
    // Ten units stay free on each side, so the height has 720 - 20 = 700 for a page of 900.
    EXPECT_NEAR(page->scale2().x(), 700.0 / 900, 1e-9);
    EXPECT_EQ(page->pivot(), QPointF(300, 450));
    page->set_size({600, 500});
    // keep_inside is not called again: the page is refitted whenever its size, its least size or
    // the view changes, and is not scaled above 1.
    EXPECT_EQ(page->scale2().x(), 1.0);
    page->set_least_size({1400, 100});
    EXPECT_NEAR(page->scale2().x(), 1260.0 / 1400, 1e-9);
    // A bigger window gives room again.
    resize(1600, 720);
    EXPECT_EQ(tree.visible_area(), QSizeF(1600, 720));
    EXPECT_EQ(page->scale2().x(), 1.0);
}

TEST_F(ScreenFitTest, FollowRunsWhileTheNodeIsInTheTree) {
    auto* node = new Control();
    int fits = 0;
    ScreenSize::follow(node, [&] { ++fits; });
    EXPECT_EQ(fits, 0);
    tree.root()->add_child(node);
    EXPECT_EQ(fits, 1);
    EXPECT_FALSE(ScreenSize::laid_out_bigger(node));
    // The scale is 1000 / 1280, so the view is 1280 x 921.6: as wide as the layout and taller.
    resize(1000, 720);
    EXPECT_EQ(fits, 2);
    EXPECT_FALSE(ScreenSize::laid_out_bigger(node));  // unturned, the view never shrinks below the layout
    // Changing the fit runs the callback without any resize. The view is now 960 x 691.2, under
    // 1280 x 720.
    window.set_fit(ScreenSize::BIGGER, std::nullopt);
    EXPECT_EQ(fits, 3);
    EXPECT_TRUE(ScreenSize::laid_out_bigger(node));
    // Outside the tree the node has no view to judge, and the resize below is not counted. The
    // callback stays tied to the node, so adding it back fits it again.
    tree.root()->remove_child(node);
    EXPECT_FALSE(ScreenSize::laid_out_bigger(node));
    resize(1280, 720);
    EXPECT_EQ(fits, 3);
    tree.root()->add_child(node);
    EXPECT_EQ(fits, 4);
}

}  // namespace
}  // namespace velloran
