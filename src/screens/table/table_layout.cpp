/*
 * Works out positions and sizes for the seats, the player's hand and the rulebook as plain
 * arithmetic, without moving any control. A SeatView keeps where its box stood when it was made,
 * and seat_span combines that with the current width to give the seat's edges. top_row then fits
 * such edges, once they are in table coordinates, to the left of a limit. Since nothing is stored
 * between calls, the same input gives the same layout.
 */
#include "screens/table/table_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/control.h"

namespace velloran {

SeatView::SeatView(Control* box_, StyledPanel* panel_, TextLabel* label_, Control* fan_, double least, double most,
                   QPointF anchor_)
    : box(box_), panel(panel_), label(label_), fan(fan_), anchor(anchor_), width(least), max_width(most) {
    // Without a box the home offsets stay 0.
    if (box_) {
        home_left = box_->position().x();
        home_right = box_->position().x() + box_->size().width();
        home_top = box_->position().y();
    }
}

// A short screen replaces the default margins. From three seats on there is a top row, which takes
// a card's height, or on a short screen SHORT_TOP_ROOM if any seat sits there.
TableLayout::Packing TableLayout::packing(bool is_short, int seats, int top_seats, double card_height) {
    Packing p;
    if (is_short) {
        p.top = 8.0;
        p.bottom = -12.0;
        p.gap = 2;
        p.trick_room = 0.0;
        p.middle_gap = 5;
        p.one_line_name = true;
    }
    if (seats > 2) {
        p.has_top_row = true;
        if (!is_short)
            p.top_row_room = card_height;
        else
            p.top_row_room = top_seats > 0 ? SHORT_TOP_ROOM : 0.0;
    }
    return p;
}

// On a short screen a lone top seat has its cards beside it, and several top seats show none.
TableLayout::TopSeat TableLayout::top_seat(bool alone, bool is_short) {
    return TopSeat{is_short && alone, alone || !is_short};
}

// The anchor decides which way a seat grows: leftwards at the right edge, both ways in between,
// rightwards at the left. A middle seat at home from 100 to 300, with width 240 and 60 beside it,
// spans 50 to 350.
std::pair<double, double> TableLayout::seat_span(const SeatView& view, double beside_room) {
    if (view.anchor.x() >= 1.0) return {view.home_right - view.width, view.home_right};
    if (view.anchor.x() > 0.0) {
        double middle = (view.home_left + view.home_right) / 2;
        double w = view.width + beside_room;
        return {middle - w / 2, middle + w / 2};
    }
    return {view.home_left, view.home_left + view.width};
}

// Spans that fit stay put; otherwise the row shifts left as a whole, and only if that is not
// enough is it spread anew from the edge. Spans 100–300 and 400–600 with edge 24 start at 50 and
// 350 for limit 550, but at 24 and 300 for limit 500.
std::vector<double> TableLayout::top_row(const std::vector<std::pair<double, double>>& spans, double limit,
                                         double edge) {
    std::vector<double> lefts;
    for (const auto& s : spans) lefts.push_back(s.first);
    if (spans.empty()) return lefts;
    double over = spans.back().second - limit;
    double room = limit - edge;
    if (over <= 0) return lefts;
    if (spans.back().second - spans.front().first <= room) {
        for (double& l : lefts) l -= over;
        return lefts;
    }
    double widths = 0;
    for (const auto& s : spans) widths += s.second - s.first;
    // The inner maximum avoids dividing by zero for a single seat; the outer one keeps boxes from
    // overlapping when their widths exceed the room.
    double gap = std::max((room - widths) / std::max(double(spans.size()) - 1, 1.0), 0.0);
    double x = edge;
    for (size_t i = 0; i < spans.size(); ++i) {
        lefts[i] = x;
        x += spans[i].second - spans[i].first + gap;
    }
    return lefts;
}

double TableLayout::hand_middle(double middle, double width, std::pair<double, double> span) {
    double low = span.first + width / 2, high = span.second - width / 2;
    // A hand wider than its span is centred on it. This must precede the clamp, which requires low
    // <= high.
    if (low > high) return (span.first + span.second) / 2;
    return std::clamp(middle, low, high);
}

TableLayout::RulebookPlace TableLayout::rulebook(QSizeF screen, bool bigger) {
    RulebookPlace place;
    if (!bigger) {
        place.box = RULEBOOK_BOX;
        return place;
    }
    // A width of 1000 gives 450, while 800 gives 360, raised to 400.
    double w = std::clamp(std::round(screen.width() * RULEBOOK_PHONE_SHARE), RULEBOOK_PHONE_MIN, RULEBOOK_PHONE_MAX);
    place.box = QRectF(24, RULEBOOK_PHONE_EDGE, w, screen.height() - 2 * RULEBOOK_PHONE_EDGE);
    place.text_size = RULEBOOK_PHONE_TEXT_SIZE;
    place.heading_size = RULEBOOK_PHONE_HEADING_SIZE;
    return place;
}

}  // namespace velloran
