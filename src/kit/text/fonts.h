#pragma once
// The packaged fonts: the two text fonts, and the fallbacks that draw card
// suits and the other symbols the game prints. Fallbacks go into Qt's
// substitution table, which is the list of families Qt tries, in order, for
// a character the font itself lacks. Main thread only.
#include <QFont>
#include <QString>

#include <array>
#include <string>
#include <vector>

namespace velloran {

class Fonts {
public:
    Fonts() = delete;

    // Paths inside the packaged data.
    static constexpr const char* SYMBOL_FONT = "assets/fonts/DejaVuSans.ttf";
    static constexpr const char* PLAIN_SYMBOLS_FONT = "assets/fonts/PlainSymbols.ttf";
    // The two text fonts whose fallbacks are extended, in this order.
    static constexpr std::array<const char*, 2> FONTS{"assets/fonts/Lexend.ttf",
                                                      "assets/fonts/VelloranPixel.ttf"};
    // The packaged pixel font and its grid: its squares are whole pixels only
    // at whole multiples of PIXEL_EM (11, 22, 33... pixels to the em).
    static constexpr const char* PIXEL_FONT = "assets/fonts/VelloranPixel.ttf";
    static constexpr int PIXEL_EM = 11;

    // The family of a packaged font file, loading it on first use; "" when
    // the file is missing or is no font. Paths that leave the data folder
    // name no font.
    static QString family_of(const std::string& path);
    // The three fonts treated: the platform's default user-interface font,
    // then the families of FONTS that loaded.
    static std::vector<QString> treated();

    // Puts the plain symbols font first in the fallback list of each of the
    // three fonts. Once per run; later calls do nothing. Called in every build.
    static void add_plain_symbols();
    // When the build needs it (browser, phone app), appends the symbol font
    // to the end of each list that doesn't hold it yet. Once per run.
    static void add_symbol_font();

    // The fallback list of a family, first tried first (Qt keeps the names
    // in lower case).
    static QStringList fallbacks(const QString& family);

    // The pixel font is drawn only at whole multiples of its grid, without
    // smoothing or hinting (the grid is its hinting). Loading it makes this
    // the program's font rule, so every text control draws it so.
    static bool is_pixel_font(const QFont& font);
    // The whole size nearest to a size asked; 0 when that is less than
    // PIXEL_LEAST_SQUARES grids: there the font's letters, a few squares
    // apart, read too small.
    static int whole_pixel_size(int asked);
    static constexpr int PIXEL_LEAST_SQUARES = 2;
    // The text font that draws the pixel font's words at sizes too small for
    // it (the look's text font: the look that wears the pixel font names it).
    static void set_pixel_stand_in(const QString& family);
    // The pixel font at its whole size nearest to the font's, or the stand-in
    // at the font's own size below the least whole size (the pixel font's
    // least whole size when there is no stand-in); any other font as given.
    // Words lettered in capitals take the stand-in at the size whose capitals
    // run no wider than the pixel font's would: a look's capital buttons were
    // laid out for the pixel font's narrow capitals.
    static QFont fitted(const QFont& font, bool capitals = false);
};

}  // namespace velloran
