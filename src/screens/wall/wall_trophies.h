#pragma once
// The trophy wall itself: a small cork board with a far staged photo of each
// earned trophy (or three loose pins while there is none), and beside it a
// small shelf with the cup of the newest trophy. In a look with a painted
// wall both hang where the painting has room for them, under a brass picture
// light and in a warm glow.
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <vector>

#include "kit/look/table_skin.h"
#include "platform/control.h"

namespace velloran {

class PictureBox;
class StagedPhoto;

class WallTrophies : public Control {
    Q_OBJECT
public:
    static constexpr int PX = 2;
    static constexpr QSize BOARD{190, 112};
    static constexpr int RIM = 5;
    static constexpr QPointF BOARD_AT{545, 38};
    static constexpr double PLAIN_WIDTH = 1920;
    static constexpr double TOP_CLEAR = 14, LEFT_CLEAR = 76;
    static constexpr int PHOTO_WIDE = 80;
    static constexpr QPointF LOOSE_PINS[3] = {{96, 70}, {250, 58}, {176, 150}};
    static constexpr QPointF SHELF_AT{1650, 350};
    static constexpr QPointF PLAIN_SHELF_FROM{470, 190};
    static constexpr double SHELF_EDGE = 24;
    static constexpr QPointF LIGHT_FROM{150, -8};
    static constexpr QSizeF BOARD_GLOW{280, 200};
    static constexpr QPointF BOARD_GLOW_FROM{190, 100};
    static const QColor LIGHT_COLOR;
    static constexpr QSizeF CUP_GLOW{60, 60};
    static const QColor CUP_COLOR;
    struct Spot {
        QPointF centre;
        double tilt;
    };
    static constexpr Spot SPOTS[11] = {{{52, 58}, -4},   {{136, 62}, 3},   {{224, 56}, -2}, {{308, 62}, 5},
                                       {{60, 162}, 3},   {{146, 160}, -5}, {{232, 165}, 2}, {{316, 160}, -3},
                                       {{100, 112}, 6},  {{190, 108}, -4}, {{272, 114}, 4}};

    WallTrophies();

    const std::shared_ptr<const TableSkin>& skin() const { return _skin; }
    Control* board() const { return _board; }
    PictureBox* shelf() const { return _shelf; }
    PictureBox* cup() const { return _cup; }
    const std::vector<StagedPhoto*>& photos() const { return _photos; }
    const std::vector<PictureBox*>& loose_pins() const { return _loose_pins; }

    // Rebuilds the board and the shelf from the ledger in a look.
    void refresh(std::shared_ptr<const TableSkin> look);
    // Places them on a screen of that size.
    void fit(QSizeF screen);
    // The board's rectangle on screen (its corner, 380 x 224 at the pieces' scale).
    QRectF board_box() const;
    // The room over the shelf where the newest cup stands, cup or none.
    QRectF cup_box() const;

private:
    std::shared_ptr<const TableSkin> _skin;
    Control* _board = nullptr;
    PictureBox* _shelf = nullptr;
    PictureBox* _cup = nullptr;
    PictureBox* _cup_glow = nullptr;
    std::vector<StagedPhoto*> _photos;
    std::vector<PictureBox*> _loose_pins;
};

}  // namespace velloran
