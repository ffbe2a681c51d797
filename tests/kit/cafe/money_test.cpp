/*
 * Checks how amounts of money are written and how the coin picture goes with them. The coin is
 * drawn in code at 12 by 12 pixels and enlarged in whole steps to suit the font; it is then either
 * hung behind a label's words or set inside rich text before the amount.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "kit/cafe/money.h"
#include "kit/pixel/pixel_kit.h"
#include "platform/controls.h"
#include "platform/rich_text.h"

using namespace velloran;

TEST(MoneyTest, WordsGroupThousands) {
    struct Case {
        int64_t amount;
        const char* words;
    };
    // INT64_MIN is the edge case: its positive value doesn't fit in int64_t, so the sign can't be
    // dropped by plain negation.
    for (const Case& c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{1234, "1,234"},
                          Case{-1234, "-1,234"}, Case{1000000, "1,000,000"}, Case{-5, "-5"},
                          Case{INT64_MIN, "-9,223,372,036,854,775,808"}})
        EXPECT_EQ(Money::words(c.amount), c.words) << c.amount;
}

TEST(MoneyTest, IconScalesWithTheFontAndIsDrawnOncePerScale) {
    struct Case {
        int font_size;
        int side;
    };
    // The sides fit the font size divided by 12, rounded, and held between 1 and 4: 17 gives 1, 18
    // gives 1.5 and so 2, and 200 stops at 4, or 48 pixels.
    for (const Case& c : {Case{1, 12}, Case{5, 12}, Case{17, 12}, Case{18, 24}, Case{29, 24}, Case{30, 36},
                          Case{41, 36}, Case{42, 48}, Case{200, 48}})
        EXPECT_EQ(Money::icon(c.font_size).width(), c.side) << c.font_size;
    // Counted after the loop, when the picture for sizes 18 to 29 already exists; equal cache keys
    // mean both calls share it.
    int drawn = Money::drawn_count();
    EXPECT_EQ(Money::icon(18).cacheKey(), Money::icon(20).cacheKey());
    EXPECT_EQ(Money::drawn_count(), drawn);
}

TEST(MoneyTest, CoinHasARimAGoldFaceAndASpade) {
    QImage coin = Money::coin();
    ASSERT_EQ(coin.size(), QSize(12, 12));
    for (QPoint corner : {QPoint(0, 0), QPoint(11, 0), QPoint(0, 11), QPoint(11, 11)})
        EXPECT_EQ(PixelKit::get(coin, corner.x(), corner.y()).a, 0.0);
    EXPECT_EQ(PixelKit::get(coin, 0, 6).to_qcolor(), Money::EDGE);
    // The spade: its top pixel stands in the third row, in the middle column.
    EXPECT_EQ(PixelKit::get(coin, 5, 2).to_qcolor(), Money::MARK);
    EXPECT_NE(PixelKit::get(coin, 5, 1).to_qcolor(), Money::MARK);
    // The lit upper left and the shaded lower right of the ring.
    EXPECT_EQ(PixelKit::get(coin, 2, 2).to_qcolor(), Money::LIGHT);
    EXPECT_EQ(PixelKit::get(coin, 9, 9).to_qcolor(), Money::SHADE);
}

TEST(MoneyTest, TrailingTwiceKeepsOneCoinAfterTheWords) {
    TextLabel line("+40 for the hand");
    QFont f = line.label_font();
    f.setPixelSize(18);
    line.set_font(f);
    Money::trail(&line, 18);
    // The second call has to replace or reuse the first coin, or repeated updates would pile them
    // up.
    Money::trail(&line, 18);
    int coins = 0;
    for (Control* k : line.children())
        if (k->name() == Money::COIN) ++coins;
    EXPECT_EQ(coins, 1);
    double words = std::ceil(line.text_size().width());
    Control* coin = line.find_child(Money::COIN);
    ASSERT_NE(coin, nullptr);
    EXPECT_DOUBLE_EQ(coin->position().x(), words + 2);
    // Room for the words, a gap of 2 and the 24-pixel coin that font size 18 gets.
    EXPECT_DOUBLE_EQ(line.minimumSize().width(), line.text_size().width() + 2 + 24);
    EXPECT_EQ(Money::whole_of(&line), "+40 for the hand");
}

TEST(MoneyTest, WriteShowsTheCoinBeforeTheAmount) {
    RichText rich;
    Money::write(&rich, 16, "You need ", 1234, " more.");
    // The coin is one object character in the plain text.
    QString plain = rich.plain_text();
    EXPECT_TRUE(plain.startsWith("You need "));
    EXPECT_TRUE(plain.endsWith(" 1,234 more."));
    EXPECT_EQ(plain.size(), QString("You need ").size() + 1 + QString(" 1,234 more.").size());
    // A second write replaces the first text, and brackets in the words are shown as typed, not
    // read as markup.
    Money::write(&rich, 16, "[b]", 5, "");
    EXPECT_TRUE(rich.plain_text().startsWith("[b]"));
}
