#pragma once
// Desk things: the movable thing under a point and the click that reaches
// it (a live item's press, a stamp's burst or a click effect), ending everything that runs on a café picture before it is
// rebuilt, the dice and game-box pictures drawn from packaged grey parts, and
// the last dice roll and box order kept per look (the setting "desk_things_"
// followed by the look's key, a dictionary from PropKey to the roll or order).
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>

#include <array>
#include <string>

#include "base/rng.h"
#include "kit/look/cafe_area.h"
#include "platform/control.h"
#include "screens/desk/desk_effect.h"

namespace velloran {

class PictureBox;
class TableSkin;

class DeskThings {
public:
    static constexpr const char* SETTING = "desk_things_";
    static constexpr const char* PARTS = "assets/cafe/props/parts";
    static constexpr const char* EFFECTS = "DeskEffects";
    static constexpr const char* STAMP_FIRE = "StampFire";
    static constexpr double GRAB_MARGIN = 6;
    static constexpr int STAMP_FIRE_RAISE = 50;

    using Roll = std::array<int, 3>;
    using Order = std::array<std::string, 4>;
    static const std::array<const char*, 4> BOXES;  // island, bird, woodland, cards
    static const Order FIRST_ORDER;                 // bottom box first
    static constexpr Roll FIRST_ROLL{5, 3, 6};
    static constexpr QSize STACK_SIZE{280, 329};
    static constexpr QSize BOX_SIZE{258, 179};
    static constexpr int BOX_STEP = 50;
    static constexpr std::array<int, 4> BOX_OFFSETS{22, 0, 16, 6};
    static constexpr QSize DICE_SIZE{132, 138};
    static constexpr QSize DIE_SIZE{56, 66};
    static constexpr std::array<QPoint, 3> DIE_SPOTS{QPoint(0, 8), QPoint(76, 0), QPoint(38, 72)};
    static const std::array<QColor, 3> DIE_COLORS;  // blue, red, amber
    static constexpr double PIP_FROM = 0.85;
    static constexpr double TOP_VALUE = 0.72;
    static const QColor PIP_COLOR;

    // Points here are screen (scene) points.
    // The movable thing under a point, or null; none while the look stands still.
    static PictureBox* thing_at(QPointF point, Control* screen, const TableSkin* look);
    // The movable thing under a point whatever the look's motion: the nearest
    // box centre among the grown boxes that hold it; none under a drawn control.
    static PictureBox* movable_at(QPointF point, Control* screen);
    // A prop picture's used box in its café picture's coordinates.
    static QRectF box_of(const PictureBox* picture);
    // Whether a drawn control of the screen (other than Room, Cafe and Felt)
    // lies over the point.
    static bool covered(Control* screen, QPointF point);
    // Hands a click on a thing to its reaction; true when something happened.
    static bool click(PictureBox* picture, const TableSkin* look, QPointF point);
    // The visible café picture of the table area in the screen's window.
    static Control* _cafe_of(Control* screen);
    // The one random source of all desk and wall life, seeded at random on first use.
    static Rng& dice();

    // Every live item settles, every click effect finishes, every stamp
    // burst goes; a picture without these layers is left as it is.
    static void finish_all(Control* cafe);
    // Dice and box stacks show their kept roll and order; others stay.
    static void dress(PictureBox* picture, const CafeProp& prop, const std::string& look_key);

    static Roll roll_of(const std::string& look_key, const PropKey& key = "dice");
    static Order order_of(const std::string& look_key, const PropKey& key = "boxes");
    static void keep_roll(const std::string& look_key, const Roll& roll, const PropKey& key = "dice");
    static void keep_order(const std::string& look_key, const Order& order, const PropKey& key = "boxes");

    static QImage dice_picture(const Roll& roll);
    static QImage stack_picture(const Order& order);
    static QImage die_picture(int number, const QColor& color);
    // A part picture in 8-bit RGBA, loaded once; null when the file is missing.
    static QImage part(const std::string& name);
};

}  // namespace velloran
