/*
 * Checks how a window maps its pixels to a layout of its own size, and how clicks, keys and
 * painting pass through that mapping to the controls of a scene tree. The tests put controls into
 * the tree behind the window, send events or take a picture at the window, and then read counters
 * or pixels. Controls are placed in layout units while clicks and picture pixels are in window
 * units, so the numbers agree when the scale is 1.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/controls.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"
#include "platform/test_input.h"

namespace velloran {
namespace {

using testing::click;
using testing::send_mouse;

class GameWindowTest : public velloran::testing::WindowTest {
protected:
    // Takes a rectangle in layout units and puts the button last under the root, so whatever is
    // added later lies over it where the two overlap.
    Button* button_at(QRectF r) {
        auto* b = new Button("b");
        b->setPos(r.topLeft());
        b->set_size(r.size());
        tree.root()->add_child(b);
        return b;
    }
};

TEST_F(GameWindowTest, TheLayoutScalesToTheWindowAndTheVisibleAreaGrowsAlongTheLongerSide) {
    struct Case {
        QSize window;
        QSize layout;
        QSizeF visible;
        double scale;
    };
    // The scale is the smaller of the two side ratios, and the side with room to spare shows more
    // layout. For 1920x1080 with a 960x560 layout the ratios are 2.0 and about 1.929; the second
    // wins, so the height stays 560 and the width becomes 1920 * 560 / 1080, about 995.6.
    for (const Case& c : {Case{{1280, 720}, {1280, 720}, {1280, 720}, 1.0},
                          Case{{640, 360}, {1280, 720}, {1280, 720}, 0.5},
                          Case{{1600, 720}, {1280, 720}, {1600, 720}, 1.0},
                          Case{{1280, 1440}, {1280, 720}, {1280, 1440}, 1.0},
                          Case{{1920, 1080}, {960, 560}, {1920 * 560 / 1080.0, 560}, 1080.0 / 560}}) {
        window.resize(c.window);
        window.set_fit(c.layout, std::nullopt);
        QApplication::processEvents();
        EXPECT_NEAR(tree.visible_area().width(), c.visible.width(), 0.01) << c.window.width();
        EXPECT_NEAR(tree.visible_area().height(), c.visible.height(), 0.01) << c.window.width();
        EXPECT_NEAR(window.layout_to_window().m11(), c.scale, 1e-9);
        EXPECT_EQ(tree.root()->size(), tree.visible_area());
    }
}

TEST_F(GameWindowTest, ClicksReachTheControlUnderThemInLayoutCoordinates) {
    window.resize(640, 360);  // half size
    QApplication::processEvents();
    Button* left = button_at({100, 100, 200, 100});
    // The right button spans layout x 800 to 1000, beyond the 640 pixels of the window, so a click
    // passed on without conversion could not hit it.
    Button* right = button_at({800, 100, 200, 100});
    int lefts = 0, rights = 0;
    QObject::connect(left, &Button::pressed, [&] { ++lefts; });
    QObject::connect(right, &Button::pressed, [&] { ++rights; });
    click(window, {450, 75});  // layout (900, 150)
    EXPECT_EQ(rights, 1);
    EXPECT_EQ(lefts, 0);
    click(window, {60, 60});  // layout (120, 120)
    EXPECT_EQ(lefts, 1);
}

TEST_F(GameWindowTest, APressedControlKeepsThePointerUntilRelease) {
    Button* b = button_at({100, 100, 100, 100});
    Button* other = button_at({400, 100, 100, 100});
    int downs = 0, ups = 0, presses = 0, other_presses = 0;
    QObject::connect(b, &Button::button_down, [&] { ++downs; });
    QObject::connect(b, &Button::button_up, [&] { ++ups; });
    QObject::connect(b, &Button::pressed, [&] { ++presses; });
    QObject::connect(other, &Button::pressed, [&] { ++other_presses; });
    send_mouse(window, QEvent::MouseButtonPress, {150, 150});
    // The move ends inside the other button, which spans x 400 to 500, so a release sent by
    // position alone would reach the wrong control.
    send_mouse(window, QEvent::MouseMove, {450, 150});
    send_mouse(window, QEvent::MouseButtonRelease, {450, 150});
    // The release went to the pressed button, outside it: no press for anyone.
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(other_presses, 0);
}

TEST_F(GameWindowTest, PointerFilterDecidesWhoSeesAClick) {
    Button* under = button_at({100, 100, 200, 200});
    int presses = 0;
    QObject::connect(under, &Button::pressed, [&] { ++presses; });
    auto* cover = new Control();
    cover->setPos(0, 0);
    cover->set_size({600, 600});
    tree.root()->add_child(cover);
    click(window, {150, 150});
    EXPECT_EQ(presses, 0);  // STOP: the cover takes it
    cover->set_pointer_filter(PointerFilter::PASS);
    click(window, {150, 150});
    EXPECT_EQ(presses, 1);
    cover->set_pointer_filter(PointerFilter::IGNORE);
    click(window, {150, 150});
    EXPECT_EQ(presses, 2);
    // Layers ignore the pointer themselves, so a click falls through them.
    tree.layer(120);
    tree.layer(90);
    click(window, {150, 150});
    EXPECT_EQ(presses, 3);
}

TEST_F(GameWindowTest, EscapeFromTheWindowReachesTheUnhandledKeyStage) {
    class Taker : public Control {
    public:
        int got = 0;
        bool unhandled_key(QKeyEvent* e) override {
            if (e->key() != Qt::Key_Escape) return false;
            ++got;
            return true;
        }
    };
    auto* taker = new Taker();
    taker->set_takes_unhandled_keys(true);
    tree.layer(90)->add_child(taker);
    // sendEvent delivers at once and does not take the event over, so it can live on the stack.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &esc);
    EXPECT_EQ(taker->got, 1);
}

TEST_F(GameWindowTest, CaptureGivesTheWindowsPicture) {
    window.resize(640, 360);
    QApplication::processEvents();
    auto* red = new ColorBox(Qt::red);
    // In a 640x360 window the layout is drawn at half size, so a 1280x720 box fills the picture
    // and its centre falls on pixel (320, 180).
    red->set_size({1280, 720});
    tree.root()->add_child(red);
    QImage shot = window.capture();
    ASSERT_EQ(shot.size(), QSize(640, 360));
    EXPECT_EQ(QColor(shot.pixel(320, 180)), QColor(Qt::red));
}

TEST_F(GameWindowTest, PixmapsAreDrawnWithoutSmoothingAndTakeTheColourMultiply) {
    QImage art(2, 1, QImage::Format_ARGB32);
    art.setPixel(0, 0, qRgb(255, 0, 0));
    art.setPixel(1, 0, qRgb(0, 0, 255));
    auto* holder = new Control();
    holder->set_pointer_filter(PointerFilter::IGNORE);
    tree.root()->add_child(holder);
    auto* pic = new PictureBox(QPixmap::fromImage(art));
    // Two art pixels over 200 units give 100 columns to each colour: 0 to 99 red, 100 to 199 blue.
    // Smoothing would mix the two around column 100.
    pic->set_size({200, 100});
    holder->add_child(pic);
    QImage shot = window.capture();
    // Hard edge in the middle: no blend of red and blue.
    EXPECT_EQ(QColor(shot.pixel(99, 50)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(shot.pixel(100, 50)), QColor(0, 0, 255));

    // Set on the parent to show that the tint reaches the picture below it. Red becomes 255 * 0.5,
    // about 128, while the blue half has no red to lose and its blue is multiplied by 1.
    holder->set_modulate(QColor::fromRgbF(0.5, 1.0, 1.0));
    shot = window.capture();
    EXPECT_NEAR(QColor(shot.pixel(50, 50)).red(), 128, 1);
    EXPECT_EQ(QColor(shot.pixel(150, 50)), QColor(0, 0, 255));
}

}  // namespace
}  // namespace velloran
