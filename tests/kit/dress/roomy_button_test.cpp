#include <gtest/gtest.h>

#include <QApplication>

#include "kit/dress/roomy_button.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"
#include "platform/test_input.h"

namespace velloran {
namespace {

using velloran::testing::click;

using RoomyButtonTest = velloran::testing::WindowTest;

TEST_F(RoomyButtonTest, IsHitInsideItsRoomOnly) {
    auto* b = new RoomyButton("off");
    b->setPos(200, 200);
    b->set_size({40, 30});
    tree.root()->add_child(b);
    int presses = 0;
    QObject::connect(b, &Button::pressed, [&] { ++presses; });
    click(window, {255, 240});  // outside the button
    EXPECT_EQ(presses, 0);

    // A room of 84 x 60 centred on the button, reaching past its edges.
    b->set_room({-22, -15, 84, 60});
    click(window, {255, 240});
    EXPECT_EQ(presses, 1);
    click(window, {181, 188});
    EXPECT_EQ(presses, 2);

    // A room that leaves part of the button out refuses clicks there.
    b->set_room({20, 0, 84, 60});
    click(window, {205, 205});
    EXPECT_EQ(presses, 2);
    click(window, {230, 205});
    EXPECT_EQ(presses, 3);

    b->set_room({});
    click(window, {205, 205});
    EXPECT_EQ(presses, 4);
}

}  // namespace
}  // namespace velloran
