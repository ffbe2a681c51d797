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
                                                      "assets/fonts/PixelifySans-Bold.ttf"};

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
};

}  // namespace velloran
