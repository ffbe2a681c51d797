#pragma once
// The trophy catalogue: the eleven trophies a player can earn, with their
// names, photo captions and looks; the words under a photo, the feed's line
// for a new trophy, and the two sounds that announce one. Which trophies the
// player holds is the money ledger's (Collection); this only reads it.
// Class-level only; the one state is the check record `rung`.
#include <string>
#include <vector>

#include "kit/art/player_face.h"
#include "records/collection.h"

namespace velloran {

class Trophies {
public:
    Trophies() = delete;

    enum Metal : int { GOLD = 0, SILVER = 1, BRONZE = 2 };
    enum Pin : int { RED = 0, YELLOW = 1, BLUE = 2, GREEN = 3 };

    struct Trophy {
        std::string id;
        std::string name;    // the feed line and the case's plates
        std::string photo;   // the staged photo's caption
        std::string emblem;  // the 7 x 7 emblem on the cup
        Metal metal;
        std::string vad;     // the mascot's pose in the photo
        bool flip;           // the player stands on the right
        Pin pin;
    };

    static constexpr double CLINK_AFTER_PIN = 0.25;
    static constexpr const char* NO_DATE = "A while back";
    static constexpr const char* PIN_SOUND = "wall_cork_pin";
    static constexpr const char* CLINK_SOUND = "wall_trophy_clink";
    static const std::vector<std::string>& MONTHS();

    // The catalogue in its order (the ledger records new trophies in it).
    static const std::vector<Trophy>& ALL();
    // The trophy of an id, or null.
    static const Trophy* of(const std::string& id);

    // Every ring that sounded appends its delay (checks read it).
    static inline std::vector<double> rung;

    // The ledger's trophy rows whose id the catalogue holds, oldest first.
    static std::vector<TrophyRow> earned();
    // The face to draw in a row's photo: its saved face, else the player's own.
    static FaceParts face_in(const TrophyRow& row);
    // "Trophy: %s" with the trophy's name.
    static std::string feed_line(const std::string& id);
    // After `after` real seconds (also while paused) the pin, then 0.25 s
    // later the clink; nothing for an empty award. Callers don't wait.
    static void ring(const Award& award, double after = 0.0);
    // "Mar 7" this year, "Mar 7, 2023" another year, "A while back" for no date.
    static std::string day_words(const std::string& when, int this_year = -1);
    // The date words, and ", " and the game when the row names one.
    static std::string tag_words(const TrophyRow& row, int this_year = -1);
};

}  // namespace velloran
