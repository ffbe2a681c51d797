#pragma once
// How a line of the table's running commentary looks: plain lines in the
// look's text font, money lines bold in the wordmark's yellow with the coin
// after their words. The table's feed and the money pop-ups share it.
#include "kit/look/table_skin.h"

namespace velloran {

class TextLabel;

class FeedLine {
public:
    FeedLine() = delete;

    static constexpr int FONT_SIZE = 15;
    static constexpr int MONEY_FONT_SIZE = 18;
    // Plain lines: white, edged dark enough to read over whatever lies
    // below (a desk's books with white stripes lost the suit symbols).
    static constexpr double PLAIN_ALPHA = 1.0;
    static constexpr double PLAIN_EDGE_ALPHA = 0.85;
    static constexpr int PLAIN_EDGE_WIDTH = 3;

    // Dresses a label whose text is set (and that has its parent): after it,
    // the label's least size covers the words and, on a money line, the
    // 2-px gap and the coin.
    static void dress(TextLabel* line, const TableSkin& look, bool is_money);
    // The look's text font, or its display font when it has none, at a size.
    static QFont plain_font(const TableSkin& look, int pixel_size);
};

}  // namespace velloran
