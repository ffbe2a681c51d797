/*
 * Sets the font, colour and edge of a text label in one of two looks, plain or money, both built
 * on the same choice of font.
 */
#include "kit/cafe/feed_line.h"

#include "kit/cafe/money.h"
#include "kit/art/wordmark.h"
#include "platform/controls.h"

namespace velloran {

QFont FeedLine::plain_font(const TableSkin& look, int pixel_size) {
    QFont f = !look.text_font.is_none() ? look.text_font.at(pixel_size) : look.font.at(pixel_size);
    f.setPixelSize(pixel_size);
    return f;
}

void FeedLine::dress(TextLabel* line, const TableSkin& look, bool is_money) {
    if (!line) return;
    if (!is_money) {
        line->set_font(plain_font(look, FONT_SIZE));
        QColor white(255, 255, 255);
        white.setAlphaF(PLAIN_ALPHA);
        line->set_color(white);
        line->set_outline(QColor::fromRgbF(0, 0, 0, float(PLAIN_EDGE_ALPHA)), PLAIN_EDGE_WIDTH);
        return;
    }
    QFont bold = plain_font(look, MONEY_FONT_SIZE);
    bold.setBold(true);
    line->set_font(bold);
    line->set_color(Wordmark::YELLOW);
    line->set_outline(QColor::fromRgbF(0, 0, 0, 0.75), 4);
    // Comes after the bold font is set, and is given the same pixel size that font was made with.
    Money::trail(line, MONEY_FONT_SIZE);
}

}  // namespace velloran
