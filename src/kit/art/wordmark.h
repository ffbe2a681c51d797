#pragma once
// The game's name as a pixel-art logo: blocky capitals made bold by doubling,
// lit along the top, shaded along the bottom, extruded downward and outlined.
// Pictures come at one art pixel per pixel (RGBA8888); callers enlarge them.
// Finished pictures are cached for the run. Main thread only.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>

#include <map>
#include <string>
#include <vector>

#include "kit/pixel/pixel_kit.h"

namespace velloran {

class Wordmark {
public:
    Wordmark() = delete;

    static constexpr const char* TEXT = "VELLORAN";
    static constexpr QColor YELLOW{0xff, 0xd2, 0x3f};
    static constexpr QColor INK{0x1c, 0x10, 0x24};
    static constexpr int LETTER_HEIGHT = 7;
    static constexpr int BOLD_WIDTH = 6;
    static constexpr int GAP = 2;
    static constexpr int SPACE = 4;
    static constexpr int DEPTH = 2;
    static constexpr int OUTLINE = 1;

    // The 5 x 7 capital of each letter the word uses ("#" inked).
    static const std::map<char, RowArt>& GLYPHS();

    // The whole word.
    static QImage image(const QColor& fill = YELLOW);
    // The character at that index of TEXT, drawn alone (8 x 11 for a letter).
    static QImage letter(int index, const QColor& fill = YELLOW);
    // Where that character's picture lies within the whole word's picture.
    static QPoint letter_offset(int index);
    // Indexes of the characters of TEXT that are not spaces, in order.
    static std::vector<int> letter_indexes();
    // The size of the whole word's picture.
    static QSize size();

    // The finished picture of any text (characters without a glyph stay blank).
    static QImage drawn(const std::string& text, const QColor& fill);

private:
    static int _advance(char c);
};

}  // namespace velloran
