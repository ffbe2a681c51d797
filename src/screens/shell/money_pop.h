#pragma once
// Money just paid, shown as a short stack of yellow money lines that pop out
// beside the control the player used, hold for a moment and fade away. Each
// pop-up is a layer of its own on the overlay at depth 95 (so it outlives a
// screen switch and runs while the game is paused) that removes itself.
#include <QRectF>

#include <memory>
#include <vector>

#include "kit/look/table_skin.h"
#include "records/collection.h"

namespace velloran {

class Control;
class TextLabel;

class MoneyPop {
public:
    MoneyPop() = delete;

    static constexpr const char* NAME = "MoneyPop";
    static constexpr int DEPTH = 95;
    static constexpr double ARRIVE = 0.22;
    static constexpr double HOLD = 1.1;
    static constexpr double FADE = 0.4;
    static constexpr double MARGIN = 8;
    static constexpr double GAP = 6;
    static constexpr double GROWN = 1.3;

    // Pops the rows above a rectangle in layout coordinates (below it when
    // there is no room above, or when the lines would cover words of the
    // owner); the line labels it made, biggest amount first, or none.
    static std::vector<TextLabel*> above(Control* owner, const QRectF& on_screen, const std::vector<PaidRow>& rows,
                                         std::shared_ptr<const TableSkin> look);
    // The rectangle of a control in layout coordinates.
    static QRectF screen_rect(const Control* control);
};

}  // namespace velloran
