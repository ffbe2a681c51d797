#pragma once
// Money as the player sees it: amounts in words with thousands commas, and
// the 12 x 12 pixel-art coin, scaled to the text it stands beside, behind a
// label's words or inside a rich text line. Class-level only; the one state
// is the cache of coin pictures (one per scale, kept for the run).
#include <QColor>
#include <QImage>

#include <cstdint>
#include <string>

#include "kit/pixel/pixel_kit.h"

namespace velloran {

class PictureBox;
class RichText;
class TextLabel;

class Money {
public:
    Money() = delete;

    static constexpr int SIZE = 12;
    static constexpr int LEAD_GAP = 2;
    static constexpr QColor EDGE{0x5a, 0x3a, 0x0c};
    static constexpr QColor GOLD{0xf2, 0xb6, 0x32};
    static constexpr QColor LIGHT{0xff, 0xe0, 0x8a};
    static constexpr QColor SHADE{0xc9, 0x8a, 0x1c};
    static constexpr QColor MARK{0x4a, 0x2c, 0x08};
    static const RowArt& SPADE();
    static constexpr QPoint SPADE_AT{2, 2};
    // The label's own record of its whole text, and its coin child.
    static constexpr const char* WHOLE = "whole";
    static constexpr const char* COIN = "Coin";

    // 1234 gives "1,234", -1234 "-1,234".
    static std::string words(int64_t amount);
    // A fresh 12 x 12 coin with transparency.
    static QImage coin();
    // The coin for text of a font size: enlarged round(size / 12) times,
    // 1 to 4; drawn once per scale.
    static Texture icon(int font_size);
    static int scale_for(int font_size);
    // A new picture control "Coin" of icon(font_size) that lets the pointer through.
    static PictureBox* picture(int font_size);
    // Puts the coin LEAD_GAP after the label's words; calling it again moves
    // the one coin to the new end of the words.
    static void trail(TextLabel* line, int font_size);
    // The label's remembered whole text, or its text.
    static std::string whole_of(const TextLabel* line);
    // Empties the rich text, then writes before, the coin, a blank, the
    // amount in words and after.
    static void write(RichText* rich, int font_size, const std::string& before, int64_t amount,
                      const std::string& after);
    // The name of the coin picture of a font size inside a rich text.
    static std::string image_name(int font_size);

    // Pictures drawn so far (for checks on the cache).
    static int drawn_count();
};

}  // namespace velloran
