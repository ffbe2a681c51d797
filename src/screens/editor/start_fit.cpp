/*
 * Shares a limited height between a description box and a list of rows. fit starts from the wanted
 * box and at most ROWS rows, and carries the excess in `over`. _fewer_lines and _fewer_rows shrink
 * their part and take what they saved off `over`, so zero or less means everything fits.
 */
#include "screens/editor/start_fit.h"

#include <algorithm>
#include <cmath>

namespace velloran {

double StartFit::list_height(int shown, double row, double gap, bool scrolling) {
    if (scrolling) return std::round(shown * (row + gap) + row * PEEK);
    if (shown <= 0) return 0;
    return shown * row + gap * (shown - 1);
}

void StartFit::_fewer_lines(double& over, double line) {
    int lines = std::max(int(std::floor((about - over - ABOUT_PADDING) / line)), LEAST_LINES);
    double height = lines * line + ABOUT_PADDING;
    if (height < about) {
        over -= about - height;
        about = height;
        about_lines = lines;
    }
}

void StartFit::_fewer_rows(double& over, double row, double gap) {
    scrolls = true;
    int shown = std::max(int(std::floor((list - over - row * PEEK) / (row + gap))), LEAST_ROWS);
    double height = list_height(shown, row, gap, true);
    // A single still row turned into a scrolling one grows: the excess too.
    over -= list - height;
    list = height;
}

StartFit StartFit::fit(double room, double about_height, double line, int rows, double row, double gap,
                       bool list_first) {
    StartFit r;
    r.about = about_height;
    r.about_lines = -1;
    r.scrolls = rows > ROWS;
    r.list = list_height(std::min(rows, ROWS), row, gap, r.scrolls);
    double over = r.about + r.list - room;
    if (over <= 0) return r;
    if (list_first) {
        r._fewer_rows(over, row, gap);
        // Down at one scrolling row, the gap and the peek can still go: with row 30 and gap 6 the
        // list is 46 tall and may lose up to 16.
        if (over > 0 && over <= r.list - list_height(1, row, gap, false)) {
            r.list -= over;  // a height between whole rows
            return r;
        }
        if (over > 0) {
            double least = LEAST_LINES * line + ABOUT_PADDING;
            r.about = std::max(r.about - over, std::min(r.about, least));
        }
        return r;
    }
    r._fewer_lines(over, line);
    if (over > 0) r._fewer_rows(over, row, gap);
    return r;
}

}  // namespace velloran
