#pragma once
// Rule stamps as the player sees them: the round sticker of a power card, how
// a block's or a card's stamp is found, sticking it on a card control, firing
// it (jump, glow, burst) and stopping running effects. The stored numbers and
// the tint colours are the engine's `Stamp` (engine/stamp.h); this is its
// drawing side, so it is called StampSticker. Main thread only.
#include <QColor>
#include <QPoint>

#include <array>
#include <memory>
#include <string>

#include "engine/stamp.h"
#include "kit/pixel/pixel_kit.h"

namespace velloran {

class CardsBlock;
class CardView;
class Control;
class PictureBox;
class Ruleset;
class Card;

// A card's stamp; the empty record (picture 0) means none.
struct StampRecord {
    int picture = 0;  // 1..12
    int tint = 0;     // 1..8
    QColor color;     // the tint's colour
    std::shared_ptr<const CardsBlock> block;  // none for the stamp picker's own records

    bool empty() const { return !Stamp::has_picture(picture); }
    // A record of a picture and tint without a block (the stamp picker's).
    static StampRecord of_pair(int picture, int tint);
};

class StampSticker {
public:
    StampSticker() = delete;

    static constexpr int SIZE = 16;
    static constexpr int PX = 2;
    static constexpr QPoint SPOT_PIXEL_CARD{-9, 34};
    static constexpr QPoint SPOT_PLAIN_CARD{-9, 56};
    static constexpr double TILT = -10;
    static constexpr double FIRE_SECONDS = 0.9;
    static constexpr const char* CHILD = "Stamp";
    // The mark of every effect a firing adds to a layer (stop frees them).
    static constexpr const char* EFFECT_MARK = "stamp_fire";
    static constexpr const char* JUMP_TWEEN = "stamp_jump";

    // By picture 1..12 at index picture - 1.
    static const std::array<RowArt, 12>& ART();
    static const std::array<const char*, 12>& EFFECTS();
    // The burst name of a picture, "" outside 1..12.
    static std::string effect_of(int picture);

    static StampRecord of(const std::shared_ptr<const CardsBlock>& block);
    // The stamp of the first finished cards block that picks the card as held
    // in hand; empty without a ruleset or when none picks it.
    static StampRecord for_card(const Card& card, const Ruleset* ruleset);

    // The sticker picture, 16 x enlargement square (cached).
    static Texture sticker(int picture, const QColor& color, int enlargement = PX);
    // An outlined icon of a RowArt (cached).
    static Texture plain_icon(const RowArt& rows, const QColor& ink, const QColor& edge, int outline);

    // Adds the sticker child "Stamp" to the card and returns it.
    static PictureBox* stick(CardView* card, const StampRecord& record, bool pixel_card);
    // Jump of the sticker, glow of the card and the picture's burst on layer.
    static void fire(CardView* card, Control* layer, bool calm);
    // Frees every stamp effect running on the layer at the end of the frame.
    static void stop(Control* layer);

    // Seconds of the jump up, the jump back and the glow for the motion speed now.
    static double jump_up_seconds();
    static double jump_back_seconds();
    static double glow_seconds();
};

}  // namespace velloran
