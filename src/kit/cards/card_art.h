#pragma once
// Pixel card art: the deck design a look may carry (CardDesign) and the
// class-level drawing of card paper, printed faces, backs and large suit
// shapes (PixelCards). Pictures are drawn in art pixels and enlarged by whole
// numbers; every result is cached by all of its inputs for the whole run.
// Main thread only.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kit/pixel/pixel_box.h"
#include "kit/pixel/pixel_kit.h"
#include "kit/pixel/pixel_shadow.h"

namespace velloran {

class Card;
class ResourceValue;
class TableSkin;

// How a court portrait is recoloured on top of its court colour: greyed for an
// unplayable card, or redrawn in one ink for a ghost.
struct CourtMaterial {
    double grey = 0;   // 0 = as painted, 1 = fully grey
    double ghost = 0;  // 0 or 1
    QColor ghost_ink{255, 255, 255};

    bool is_plain() const { return grey <= 0 && ghost <= 0; }
    // The portrait with these settings applied (cached by picture and settings).
    QImage applied(const QImage& portrait) const;
};

class CardDesign {
public:
    enum ColorMark : int { NONE = 0, INITIAL = 1, WORD = 2 };
    static constexpr const char* KIND = "CardDesign";

    // The player's back and neon choices (settings "card_back", "card_neon").
    static const std::vector<std::pair<std::string, QColor>>& BACKS();
    static const std::vector<std::pair<std::string, QColor>>& NEONS();
    static constexpr const char* DEFAULT_BACK = "blue";
    static constexpr const char* DEFAULT_NEON = "yellow";
    // The five reds portraits are painted in, darkest first; the middle one is
    // the reference red.
    static const std::array<QColor, 5>& SUIT_REDS();
    static QColor reference_red() { return SUIT_REDS()[2]; }
    static constexpr QSize PORTRAIT_SIZE{24, 44};
    static constexpr const char* COURTS_FOLDER = "assets/cards/courts/";

    std::string design_name = "Untitled Deck";
    int pixel_size = 2;
    std::string back = "lattice";
    QColor back_color{0x23, 0x46, 0xa8};
    std::string emblem = "cup";
    QColor back_neon{0xff, 0x4f, 0xb8};
    QColor emblem_color{0x3e, 0x8b, 0xff};
    QColor emblem_second_color{0xff, 0x8a, 0x3d};
    std::string courts;
    std::map<std::string, QColor> court_colors;  // by lower-case suit name
    std::string suitless_symbol = "cat";
    int color_mark = INITIAL;
    QColor suitless_face{0xdc, 0xdc, 0xe2};
    std::map<std::string, std::string> labels;

    // Reads a stored design; a field missing or of the wrong kind keeps its
    // default and is listed in problems. Never fails.
    static CardDesign from_record(const ResourceValue& record, std::vector<std::string>* problems = nullptr);
    ResourceValue to_record() const;
    // The shared design of a look, or null when the look has none.
    static std::shared_ptr<const CardDesign> of(const TableSkin& look);

    // The replacement of a printed word, or the word itself.
    std::string label(const std::string& word) const;
    // The shortest unique initial of a colour suit's (labelled) word, upper case.
    std::string color_initial(int color_suit) const;
    // The back colour and the neon colour of the player's choice.
    std::pair<QColor, QColor> back_colors() const;
    // Forgets the remembered choice, so the next back_colors reads the settings.
    static void player_colors_changed();

    QColor court_color(const Card& card) const;
    // The enlarged, recoloured portrait of a court card, or a null image.
    QImage court_art(const Card& card) const;
    // Fresh recolouring settings for a card's portrait (one per call).
    CourtMaterial court_material(const Card& card) const;
    // The art size of a card at a pixel size: 88 x 124 divided, cut to whole numbers.
    static QSize art_size(int pixel_size);
    // Text of every field that changes a back picture (for cache keys).
    std::string back_key() const;
};

class PixelCards {
public:
    PixelCards() = delete;

    static const std::array<RowArt, 4>& SMALL_SUITS();  // 5 x 5, by suit 0..3
    static const std::array<RowArt, 4>& PIP_SUITS();    // 7 x 7, by suit 0..3
    struct SymbolArt {
        RowArt small;
        RowArt pip;
    };
    static const std::map<std::string, SymbolArt>& SYMBOLS();
    static const RowArt& CUP();  // 15 x 13; c cup and saucer, s steam
    static constexpr std::array<int, 3> COLUMNS{13, 22, 31};
    static constexpr int TOP = 9;
    static constexpr int BOTTOM = 44;
    // Pips of ranks 2..10 as (column index, fraction from TOP to BOTTOM); empty for other ranks.
    static const std::vector<std::pair<int, double>>& LAYOUTS(int rank);
    static constexpr QRect COURT_FRAME{9, 8, 26, 46};
    static constexpr double SPECKLE_SHARE = 0.12;

    // The nine-slice paper of a card face (and every highlighted card's frame).
    static PixelBox paper(const QColor& face, const QColor& edge, const QColor& glow_color, int glow_size, int px,
                          const MaybeShadow& shadow = std::nullopt);
    // The printed face at the art size, enlarged by px.
    static Texture print_face(const Card& card, const QColor& ink, QSize art, int px, bool portrait = false,
                              const std::string& symbol = "");
    // The back enlarged by the design's pixel size.
    static Texture back(const CardDesign& design, const QColor& back_color, const QColor& neon, const QColor& trim,
                        const QColor& edge, QSize art);
    // The back with its drop shadow as a style box stretched over the card.
    static PixelBox back_style(const CardDesign& design, const QColor& back_color, const QColor& neon,
                               const QColor& trim, const QColor& edge, QSize art,
                               const MaybeShadow& shadow = std::nullopt);
    // A large filled suit shape into an image (pixels outside are skipped).
    static void big_suit(QImage& image, int suit, QPoint middle, int radius, const QColor& ink);
    // The large picture of a symbol of SYMBOLS (only "cat" has one).
    static void big_symbol(QImage& image, const std::string& symbol, QPoint middle, int radius, const QColor& ink);

    // The unenlarged pictures behind print_face and back (checks read pixels).
    static QImage face_art(const Card& card, const QColor& ink, QSize art, bool portrait, const std::string& symbol);
    static QImage back_art(const CardDesign& design, const QColor& back_color, const QColor& neon,
                           const QColor& trim, const QColor& edge, QSize art);
};

}  // namespace velloran
