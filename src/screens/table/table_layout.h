#pragma once
// Where the seats and the rulebook go: the class-level rules of the table's
// layout (no state), and the record of one seat box.
#include <QPointF>
#include <QFont>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QColor>

#include "kit/dress/dress_controls.h"
#include "platform/controls.h"

namespace velloran {

// One seat box of the table.
struct SeatView {
    QPointer<Control> box;      // the outer control (the panel itself for the fixed seats)
    QPointer<StyledPanel> panel;
    QPointer<TextLabel> label;
    QPointer<Control> fan;      // the face-down cards; none for the fixed seats
    std::optional<QColor> color;  // last dressed in; none forces a dress
    QPointF anchor;             // fractions of the screen the box's left and top are tied to
    double home_left = 0, home_right = 0, home_top = 0;  // offsets from the anchor at making
    bool top = false;           // a seat of the top row
    bool beside = false;        // the only top seat: its cards may lie beside its panel
    double width = 200;
    double max_width = 256;
    double pushed_down = 0;
    // The text last set, the room and font it was wrapped for, and its widest line.
    std::string set_text, set_shown;
    double set_room = -1;
    QFont set_font;
    double set_widest = 0;

    SeatView() = default;
    SeatView(Control* box, StyledPanel* panel, TextLabel* label, Control* fan, double least, double most,
             QPointF anchor);
};

class TableLayout {
public:
    TableLayout() = delete;

    static constexpr double TOP_ROW_CLEARANCE = 12.0;
    static constexpr double TOP_ROW_EDGE = 24.0;
    static constexpr double SHORT_TOP_ROOM = 80.0;
    static constexpr QRectF RULEBOOK_BOX{24, 100, 360, 420};
    static constexpr int RULEBOOK_TEXT_SIZE = 15;
    static constexpr int RULEBOOK_HEADING_SIZE = 18;
    static constexpr int RULEBOOK_PHONE_TEXT_SIZE = 20;
    static constexpr int RULEBOOK_PHONE_HEADING_SIZE = 22;
    static constexpr double RULEBOOK_PHONE_SHARE = 0.45;
    static constexpr double RULEBOOK_PHONE_MIN = 400;
    static constexpr double RULEBOOK_PHONE_MAX = 560;
    static constexpr double RULEBOOK_PHONE_EDGE = 12.0;
    static constexpr double RULEBOOK_CLEARANCE = 8.0;

    struct Packing {
        double top = 20.0;
        double bottom = -24.0;
        int gap = 8;
        double trick_room = 32.0;
        int middle_gap = 18;
        bool one_line_name = false;
        bool has_top_row = false;
        double top_row_room = 0.0;
        bool operator==(const Packing&) const = default;
    };
    struct TopSeat {
        bool cards_beside = false;
        bool cards_shown = true;
    };
    struct RulebookPlace {
        QRectF box;
        int text_size = RULEBOOK_TEXT_SIZE;
        int heading_size = RULEBOOK_HEADING_SIZE;
    };

    static Packing packing(bool is_short, int seats, int top_seats, double card_height);
    static TopSeat top_seat(bool alone, bool is_short);
    // The seat's left and right edges as offsets from its anchor.
    static std::pair<double, double> seat_span(const SeatView& view, double beside_room);
    // The left edge of each top seat (spans in table coordinates, left to right).
    static std::vector<double> top_row(const std::vector<std::pair<double, double>>& spans, double limit,
                                       double edge = TOP_ROW_EDGE);
    static double hand_middle(double middle, double width, std::pair<double, double> span);
    static RulebookPlace rulebook(QSizeF screen, bool bigger);
};

}  // namespace velloran
