#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <string>
#include <vector>

#include "kit/dress/dress_button.h"
#include "kit/look/table_skin.h"
#include "kit/text/fonts.h"
#include "platform/controls.h"
#include "platform/font_rule.h"

namespace velloran {
namespace {

const QString DIGITS_AND_CAPITALS = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

// The neon look wears the pixel font; loading it names its text font as the
// pixel font's stand-in at sizes too small for it.
std::shared_ptr<const TableSkin> neon() {
    static auto look = TableSkin::load_look("neon_cafe");
    return look;
}

QFont pixel_at(int size) {
    QFont f = neon()->font.at(size);
    EXPECT_FALSE(neon()->font.is_none());
    return f;
}

// One character drawn as the program draws it: black on white from a pen
// position, then read back as ink or not (half the way to black).
std::vector<bool> ink_of(const QString& character, const QFont& font, int side) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPointF(side / 4, side * 3 / 4), character);
    p.end();
    std::vector<bool> ink(size_t(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) ink[size_t(y) * side + x] = qGray(image.pixel(x, y)) < 128;
    return ink;
}

// The ink's box cut out, as rows of '#' and '.'.
std::vector<std::string> cropped(const std::vector<bool>& ink, int side) {
    int left = side, right = -1, top = side, bottom = -1;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (ink[size_t(y) * side + x]) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    std::vector<std::string> rows;
    for (int y = top; y <= bottom; ++y) {
        std::string row;
        for (int x = left; x <= right; ++x) row += ink[size_t(y) * side + x] ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> doubled(const std::vector<std::string>& rows) {
    std::vector<std::string> out;
    for (const std::string& row : rows) {
        std::string wide;
        for (char c : row) wide += std::string(2, c);
        out.push_back(wide);
        out.push_back(wide);
    }
    return out;
}

}  // namespace

// The packaged pixel font once drew "fi" as an A-like glyph: its ligature
// table pointed at the wrong glyph. Shaped as the text drawing shapes words,
// every letter is the glyph the font's character map gives it.
TEST(PixelFont, WordsAreShapedLetterByLetter) {
    const QString family = Fonts::family_of(Fonts::PIXEL_FONT);
    ASSERT_FALSE(family.isEmpty()) << "the packaged pixel font didn't load";
    for (int size : {22, 33}) {
        QFont font = pixel_at(size);
        ASSERT_EQ(font.pixelSize(), size);
        for (const char* word : {"fi", "ffi", "fl", "ffl", "first", "unfinished", "office", "No. 5", "1/2"}) {
            QString text = QString::fromUtf8(word);
            QTextLayout layout(text, font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            QList<quint32> shaped;
            QRawFont raw;
            for (const QGlyphRun& run : layout.glyphRuns()) {
                EXPECT_EQ(run.rawFont().familyName(), family) << word;
                raw = run.rawFont();
                shaped += run.glyphIndexes();
            }
            ASSERT_TRUE(raw.isValid()) << word;
            QList<quint32> mapped = raw.glyphIndexesForString(text);
            EXPECT_EQ(shaped, mapped) << word << " at " << size << " px";
        }
    }
}

// The looks ask sizes from 12 to 34 pixels. The pixel font is drawn at its
// nearest whole size (a multiple of its grid), or, below its least whole
// size, the look's text font takes the words at the size asked; other fonts
// are left as they are.
TEST(PixelFont, SizesAreWholeOrTheTextFontTakesOver) {
    const QString pixel = Fonts::family_of(Fonts::PIXEL_FONT);
    const QString text = neon()->text_font.family;
    ASSERT_FALSE(text.isEmpty());
    struct Case {
        int asked;
        bool pixel;
        int drawn;
    };
    for (const Case& c : std::vector<Case>{{12, false, 12}, {13, false, 13}, {15, false, 15}, {16, false, 16},
                                           {17, true, 22}, {18, true, 22}, {20, true, 22}, {26, true, 22},
                                           {28, true, 33}, {30, true, 33}, {34, true, 33}, {40, true, 44}}) {
        QFont f = pixel_at(c.asked);
        EXPECT_EQ(f.family(), c.pixel ? pixel : text) << c.asked;
        EXPECT_EQ(f.pixelSize(), c.drawn) << c.asked;
        if (c.pixel) {
            EXPECT_TRUE(f.styleStrategy() & QFont::NoAntialias) << c.asked;
            EXPECT_EQ(f.hintingPreference(), QFont::PreferNoHinting) << c.asked;
        }
        // The look's display font and a text control given the font at any
        // size draw the same, and measure what they draw.
        EXPECT_EQ(neon()->display_font(c.asked), f) << c.asked;
        QFont asked(pixel);
        asked.setPixelSize(c.asked);
        TextLabel label;
        label.set_font(asked);
        EXPECT_EQ(label.label_font().family(), f.family()) << c.asked;
        EXPECT_EQ(label.label_font().pixelSize(), c.drawn) << c.asked;
        StyledButton button;
        button.set_button_font(asked);
        button.set_font_size(c.asked);
        EXPECT_EQ(button.font().pixelSize(), c.drawn) << c.asked;
        EXPECT_EQ(text_extent(asked, QStringLiteral("Whist 13")), text_extent(f, QStringLiteral("Whist 13")));
    }
    QFont lexend(text);
    lexend.setPixelSize(15);
    EXPECT_EQ(Fonts::fitted(lexend), lexend);
    EXPECT_EQ(ruled_font(lexend), lexend);
}

// A capital button of the neon look was laid out for the pixel font's narrow
// capitals: where the text font stands in for it, its capitals run no wider
// than the pixel font's would (a card's buttons once pushed it past its column).
TEST(PixelFont, CapitalsStandingInRunNoWiderThanThePixelFonts) {
    const QString caps = QStringLiteral("PLAY EDIT DELETE COPY LINK 0123456789");
    ASSERT_FALSE(neon()->text_font.family.isEmpty());
    for (int asked : {12, 13, 14, 15, 16}) {
        QFont pixel(Fonts::family_of(Fonts::PIXEL_FONT));
        pixel.setPixelSize(asked);
        QFont plain = Fonts::fitted(pixel), capitals = Fonts::fitted(pixel, true);
        EXPECT_EQ(capitals.family(), neon()->text_font.family) << asked;
        EXPECT_LE(capitals.pixelSize(), plain.pixelSize()) << asked;
        EXPECT_GE(capitals.pixelSize(), asked * 3 / 4) << asked;
        EXPECT_LE(QFontMetricsF(capitals).horizontalAdvance(caps), QFontMetricsF(pixel).horizontalAdvance(caps) * 1.03)
            << asked;
    }
}

// At 12 to 15 pixels 5 read as S, 2 and 3 as 8, C as O and B as 8, and the
// font's 0 was its O. Drawn at every size the looks ask, each digit and
// capital differs from every other by at least two of the font's squares
// (two pixels for the text font standing in).
TEST(PixelFont, DigitsAndCapitalsAreDistinctAtTheSizesTheLooksUse) {
    const QString pixel = Fonts::family_of(Fonts::PIXEL_FONT);
    for (int asked = 12; asked <= 34; ++asked) {
        QFont font = pixel_at(asked);
        const int side = font.pixelSize() * 2;
        const int square = font.family() == pixel ? font.pixelSize() / Fonts::PIXEL_EM : 1;
        std::vector<std::vector<bool>> inks;
        for (QChar c : DIGITS_AND_CAPITALS) inks.push_back(ink_of(QString(c), font, side));
        for (size_t a = 0; a < inks.size(); ++a)
            for (size_t b = a + 1; b < inks.size(); ++b) {
                int differ = 0;
                for (size_t i = 0; i < inks[a].size(); ++i) differ += inks[a][i] != inks[b][i];
                EXPECT_GE(differ, 2 * square * square)
                    << DIGITS_AND_CAPITALS[int(a)].toLatin1() << " and " << DIGITS_AND_CAPITALS[int(b)].toLatin1()
                    << " asked at " << asked << " px, drawn at " << font.pixelSize() << " in "
                    << font.family().toStdString();
            }
    }
}

// The font's squares are whole: drawn at twice a whole size, each letter is
// the same drawing with every pixel doubled (the source's squares bled past
// their grid, so they took a third pixel at some places).
TEST(PixelFont, ItsSquaresAreWholePixels) {
    const QString letters = DIGITS_AND_CAPITALS + QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    QFont one = pixel_at(22), two = pixel_at(44);
    ASSERT_EQ(two.pixelSize(), 2 * one.pixelSize());
    for (QChar c : letters) {
        auto small = cropped(ink_of(QString(c), one, 44), 44);
        auto large = cropped(ink_of(QString(c), two, 88), 88);
        EXPECT_EQ(large, doubled(small)) << QString(c).toStdString();
    }
}

}  // namespace velloran
