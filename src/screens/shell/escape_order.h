#pragma once
// Who hears Escape first: the key ranks of the takers of the shell and of the
// screens, highest first (see Control::key_rank). One press does one thing:
// the first taker that can use it keeps it. Layers above the canvas rank ten
// times their depth by default; these ranks order takers that share a depth
// and the screens of the canvas.
namespace velloran {

struct EscapeOrder {
    static constexpr int SPLASH = 1200;       // skips it (any key)
    static constexpr int NOTES = 1000;        // the playtest note box
    static constexpr int SETTINGS = 910;      // licence, page, then the overlay
    static constexpr int GAME_MENU = 901;     // closes the menu
    static constexpr int DESK = 900;          // closes "Your desk"
    static constexpr int SHOP_POPUPS = 850;   // the shop's sort list or buy popup
    static constexpr int CLOSE_UP = 40;       // a wall close-up
    static constexpr int TABLE = 30;          // the table menu
    static constexpr int EDITOR = 20;         // puts back a held block, else the editor menu
    static constexpr int MY_GAMES = 20;       // closes the details, else the My Games menu
    static constexpr int PLACE = 10;          // the place menu
};

}  // namespace velloran
