#pragma once
// The arithmetic of the start page's layout: on a short screen the box that
// describes a choice and the list of templates share the height left, the
// box losing lines and the list rows in a fixed order; and the templates'
// order for a grid of two columns that reads down the left column first.
// One fitting's result is a StartFit; the page measures its controls, asks
// fit and applies the answer. Touches no control.
#include <cstddef>
#include <vector>

namespace velloran {

class StartFit {
public:
    static constexpr int ROWS = 7;                 // rows a list shows before it scrolls
    static constexpr double PEEK = 1.0 / 3.0;      // of one more row, below a scrolling list
    static constexpr int LEAST_LINES = 2;
    static constexpr int LEAST_ROWS = 1;
    static constexpr double ABOUT_PADDING = 4;

    double about = 0;      // the description box's height
    int about_lines = -1;  // lines the box may show; -1 for no limit
    double list = 0;       // the template list's height
    bool scrolls = false;

    // A list of `shown` rows: a scrolling one peeks at one more, rounded to
    // whole pixels; a still one has gaps only between its rows.
    static double list_height(int shown, double row, double gap, bool scrolling);
    // Shares `room` between a box that wants `about_height` (lines of
    // `line`) and a list of `rows` rows; the box gives way first unless
    // list_first. The result may still be too tall when nothing more gives.
    static StartFit fit(double room, double about_height, double line, int rows, double row, double gap,
                        bool list_first = false);

    // Items in the order a two-column grid filled row by row shows the first
    // half down its left column and the rest down its right.
    template <typename T>
    static std::vector<T> down_then_across(const std::vector<T>& items) {
        std::vector<T> out;
        size_t r = (items.size() + 1) / 2;
        for (size_t i = 0; i < r; ++i) {
            out.push_back(items[i]);
            if (r + i < items.size()) out.push_back(items[r + i]);
        }
        return out;
    }

private:
    void _fewer_lines(double& over, double line);
    void _fewer_rows(double& over, double row, double gap);
};

}  // namespace velloran
