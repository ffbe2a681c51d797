// The table's worked figures: packing, the top row, the rulebook's place,
// the hand fan's geometry, the deal step, the trick row's order and the
// message's width search.
#include "screens/table/table_harness.h"

#include <QFontMetricsF>

#include "engine/text_util.h"
#include "platform/controls.h"
#include "screens/table/table_layout.h"

namespace velloran {

// Reaches the table's own state for the figures that have no control of their own.
class TableScreenChecks {
public:
    static void set_packed(TableScreen& t, bool on) { t._packed = on; }
    static void say(TableScreen& t, const std::string& words) { t._say(words); }
    static double message_room(const TableScreen& t) { return t._message_room(); }
    static TextLabel* status(const TableScreen& t) { return t._status; }
    static void refresh(TableScreen& t) { t._refresh(); }
};

namespace testing {
namespace {

using Packing = TableLayout::Packing;

TEST(TableLayoutRules, PackingByScreenAndSeats) {
    struct Case {
        bool is_short;
        int seats, top_seats;
        Packing want;
    };
    Packing normal;
    Packing short_two{8.0, -12.0, 2, 0.0, 5, true, false, 0.0};
    for (const Case& c : {Case{false, 2, 0, normal}, Case{false, 3, 0, {20.0, -24.0, 8, 32.0, 18, false, true, 124.0}},
                          Case{true, 2, 0, short_two}, Case{true, 3, 0, {8.0, -12.0, 2, 0.0, 5, true, true, 0.0}},
                          Case{true, 4, 1, {8.0, -12.0, 2, 0.0, 5, true, true, 80.0}}})
        EXPECT_EQ(TableLayout::packing(c.is_short, c.seats, c.top_seats, 124), c.want) << c.seats << c.is_short;
    // The lone top seat of a short screen lays its cards beside it; a crowded short top row hides them.
    EXPECT_TRUE(TableLayout::top_seat(true, true).cards_beside);
    EXPECT_TRUE(TableLayout::top_seat(true, true).cards_shown);
    EXPECT_FALSE(TableLayout::top_seat(false, true).cards_shown);
    EXPECT_FALSE(TableLayout::top_seat(true, false).cards_beside);
    EXPECT_TRUE(TableLayout::top_seat(false, false).cards_shown);
}

TEST(TableLayoutRules, TheTopRowShiftsSpreadsOrTouches) {
    using Spans = std::vector<std::pair<double, double>>;
    struct Case {
        Spans spans;
        double limit;
        std::vector<double> lefts;
    };
    for (const Case& c : {
             Case{{{300, 500}, {600, 800}}, 900, {300, 600}},    // clear of the card
             Case{{{300, 500}, {600, 800}}, 700, {200, 500}},    // shifts left by 100, gaps kept
             Case{{{20, 220}, {300, 500}, {600, 800}}, 700, {24, 262, 500}},  // spread evenly from 24
             Case{{{20, 220}, {300, 500}, {600, 800}}, 500, {24, 224, 424}},  // touching, past the limit
         })
        EXPECT_EQ(TableLayout::top_row(c.spans, c.limit), c.lefts) << c.limit;
    // The hand row is held inside its span, or centred when it is wider.
    EXPECT_EQ(TableLayout::hand_middle(300, 200, {250, 1000}), 350);
    EXPECT_EQ(TableLayout::hand_middle(990, 200, {250, 1000}), 900);
    EXPECT_EQ(TableLayout::hand_middle(600, 900, {250, 1000}), 625);
}

TEST(TableLayoutRules, SeatSpansKeepTheEdgeTheyAreTiedTo) {
    SeatView right;
    right.anchor = {1, 0.5};
    right.home_left = -224;
    right.home_right = -24;
    right.width = 240;
    EXPECT_EQ(TableLayout::seat_span(right, 0), std::make_pair(-264.0, -24.0));
    SeatView top;
    top.anchor = {0.5, 0};
    top.home_left = -100;
    top.home_right = 100;
    top.width = 220;
    EXPECT_EQ(TableLayout::seat_span(top, 206), std::make_pair(-213.0, 213.0));
    SeatView left;
    left.home_left = 24;
    left.width = 256;
    EXPECT_EQ(TableLayout::seat_span(left, 0), std::make_pair(24.0, 280.0));
}

TEST(TableLayoutRules, TheRulebooksPlaceOnEachLayout) {
    auto normal = TableLayout::rulebook({1280, 720}, false);
    EXPECT_EQ(normal.box, QRectF(24, 100, 360, 420));
    EXPECT_EQ(normal.text_size, 15);
    EXPECT_EQ(normal.heading_size, 18);
    auto phone = TableLayout::rulebook({960, 560}, true);
    EXPECT_EQ(phone.box, QRectF(24, 12, 432, 536));
    EXPECT_EQ(phone.text_size, 20);
    EXPECT_EQ(phone.heading_size, 22);
    EXPECT_EQ(TableLayout::rulebook({1600, 700}, true).box.width(), 560);
    EXPECT_EQ(TableLayout::rulebook({700, 500}, true).box.width(), 400);
}

TEST(TableFigures, TheDealStep) {
    for (auto [cards, step] : std::vector<std::pair<int, double>>{{52, 0.9 / 52}, {30, 0.03}, {10, 0.035}, {0, 0.035}})
        EXPECT_DOUBLE_EQ(TableScreen::deal_step(cards), step) << cards;
}

// A table with a look of its own that never enters a tree: its hand row is
// planned 760 px wide.
std::unique_ptr<TableScreen> table_with_fan(double fan) {
    auto look = std::make_shared<TableSkin>(*TableSkin::load_look("classic"));
    look->hand_fan = fan;
    auto t = std::make_unique<TableScreen>();
    t->set_skin(look);
    return t;
}

TEST(TableFigures, TheHandFansToItsSpreadAndNoWider) {
    auto t = table_with_fan(6);
    struct Case {
        int count;
        double scale, outermost;
    };
    for (const Case& c : {Case{1, 1.0, 0}, Case{6, 1.0, 15}, Case{7, 1.0 - 0.15 / 7, 18}, Case{13, 0.85, 18},
                          Case{20, 0.85, 18}}) {
        EXPECT_DOUBLE_EQ(t->_hand_scale(c.count), c.scale) << c.count;
        EXPECT_DOUBLE_EQ(t->_fan_angle(c.count - 1, c.count), c.outermost) << c.count;
        EXPECT_DOUBLE_EQ(t->_fan_angle(0, c.count), -c.outermost) << c.count;
    }
    TableScreenChecks::set_packed(*t, true);
    EXPECT_DOUBLE_EQ(t->_fan_angle(12, 13), 11);  // 22 degrees across on a short screen
    // A single card gets no gap, no turn and no drop.
    EXPECT_EQ(t->_hand_spacing(1), 0);
    EXPECT_EQ(t->_fan_place(0, 1), QPointF(0, 0));
    // The outer cards lie lower than the middle one.
    EXPECT_GT(t->_fan_place(0, 7).y(), t->_fan_place(3, 7).y());
    EXPECT_DOUBLE_EQ(t->_fan_place(0, 7).y(), t->_fan_place(6, 7).y());
}

TEST(TableFigures, HandGapsOverlapInAFanAndOnlyWhenNeededInAFlatRow) {
    auto flat = table_with_fan(0);
    struct Case {
        int count, gap;
    };
    // 760 px: eight cards with 8 px gaps fit exactly; nine overlap by 4.
    for (const Case& c : {Case{2, 8}, Case{8, 8}, Case{9, -4}, Case{13, -32}}) EXPECT_EQ(flat->_hand_spacing(c.count), c.gap) << c.count;
    auto fanned = table_with_fan(3);
    for (int count : {2, 5, 9, 13}) {
        double w = 88 * fanned->_hand_scale(count);
        EXPECT_LE(fanned->_hand_spacing(count), -0.42 * w + 1) << count;
    }
    // The row keeps its tallest height as cards are played.
    double tall = fanned->_hand_row_height(13);
    EXPECT_EQ(fanned->_hand_row_height(3), tall);
    EXPECT_EQ(fanned->_hand_row_height(1), tall);
}

TEST(TableFigures, CardNoiseIsTheSameForTheSameCardEveryTime) {
    auto t = table_with_fan(0);
    Card a(Card::HEARTS, 12), b(Card::HEARTS, 12), c(Card::SPADES, 3);
    for (int place : {1, 2, 3, 4}) {
        double n = TableScreen::_card_noise(a, place);
        EXPECT_GE(n, 0);
        EXPECT_LE(n, 1);
        EXPECT_EQ(n, TableScreen::_card_noise(b, place));
    }
    EXPECT_NE(TableScreen::_card_noise(a, 1), TableScreen::_card_noise(c, 1));
    double tilt = TableSkin::load_look("classic")->card_tilt;
    EXPECT_LE(std::abs(t->_tilt_of(a, 1)), tilt);
}

// ---- Through the view ----

TEST_F(TableTest, AFourSeatTrickRowReadsFromTheLeftSeatRoundToTheRight) {
    open({.rules = template_named("Hearts")});
    // The closed trick stays on view while it is taken.
    ASSERT_TRUE(run_until([&] {
        if (table->trick_views().size() == 4) return true;
        play_your_turn();
        return false;
    }));
    std::vector<std::string> who;
    for (CardView* v : table->trick_views()) {
        auto* slot = v->parent_control()->parent_control();
        auto* label = dynamic_cast<TextLabel*>(slot->find_child("Who"));
        ASSERT_NE(label, nullptr);
        std::string name = label->text();
        who.push_back(name.substr(0, name.find(" · ")));
    }
    EXPECT_EQ(who, (std::vector<std::string>{"Ada", "Basil", "You", "Cleo"}));
}

TEST_F(TableTest, AMessageThatFitsStaysOnOneLineAndALongOneWrapsEvenly) {
    open({.rules = template_named("Hearts"), .pause = 60});
    step(0.5);
    double room = TableScreenChecks::message_room(*table);
    ASSERT_LT(room, 1000);  // the side seats limit it
    TableScreenChecks::say(*table, "You lead next.");
    EXPECT_EQ(table->message_width(), 0);
    std::string long_words;
    for (int i = 0; i < 14; ++i) long_words += "every word of this message ";
    TableScreenChecks::say(*table, long_words);
    double width = table->message_width();
    EXPECT_GT(width, 0);
    EXPECT_LE(width, room);
    // No more lines than at the whole room's width, and lines of about equal length.
    QFontMetricsF fm(TableScreenChecks::status(*table)->label_font());
    auto lines_at = [&](double w) {
        return std::lround(fm.boundingRect(QRectF(0, 0, w, 1e6), Qt::TextWordWrap, QString::fromStdString(long_words))
                               .height() /
                           fm.height());
    };
    EXPECT_EQ(lines_at(width - 2), lines_at(room - 40));
    EXPECT_LT(width, room - 40);
}

}  // namespace
}  // namespace testing
}  // namespace velloran
