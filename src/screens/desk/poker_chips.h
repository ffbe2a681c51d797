#pragma once
// Poker-chip stacks: the one way copies are counted on screen (waiting copies
// on the cabinet's shelves, owned copies on the shop's tiles). A count is paid
// out in chips of 125, 25, 5 and 1, largest first, drawn as a pixel stack with
// the count in large dark digits over a soft glow at its bottom right. A
// holder's origin is the stack's bottom-right corner.
#include <QColor>
#include <QImage>
#include <QSizeF>

#include <array>
#include <vector>

namespace velloran {

class Control;
class TableSkin;

class PokerChips {
public:
    static constexpr std::array<int, 4> VALUES{125, 25, 5, 1};
    static constexpr const char* HOLDER = "Chips";
    static constexpr int CHIP_WIDE = 9;
    static constexpr int CHIP_THICK = 2;
    static constexpr int TOP_ROWS = 3;
    static constexpr int NUMBER_SIZE = 22;
    static constexpr QSizeF GLOW_ROOM{10, 7};
    static constexpr double NUMBER_OVER = 8;
    static constexpr int FLIP_DROP = 18;
    static constexpr double FLIP_SECONDS = 0.34;
    static constexpr double FLIP_TURNS = 1.5;
    static constexpr double COLLAPSE_SECONDS = 0.12;
    static const QColor EDGE;
    static const QColor NUMBER_INK;
    static const QColor GLOW;

    // The chips of a count, largest first (none for 0 or less).
    static std::vector<int> chips(int count);
    static int stack_width(int px) { return (CHIP_WIDE + 2) * px; }
    static int stack_height(int count, int px) { return (int(chips(count).size()) * CHIP_THICK + 5) * px; }
    // The stack picture of a count at a pixel size, kept for the run.
    static QImage picture(int count, int px);
    static QImage one_chip(int value, int px);
    static QImage glow_picture();

    // A holder showing the count; null for 1 or less unless shows_one.
    static Control* make(int count, int px, const TableSkin& look, bool shows_one = false);
    // Redraws a holder for a new count (no number or glow at 0).
    static void show_count(Control* holder, int count, int px);
    // Shows count - 1, lets one chip fall and flip onto the stack, then shows count.
    static void flip_on(Control* holder, int count, int px);
};

}  // namespace velloran
