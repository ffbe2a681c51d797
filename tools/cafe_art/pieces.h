#pragma once
// Pieces the café paintings share: walls, wood, windows in the rain, lamps,
// shelves and what stands on them. All in art pixels.
#include "canvas.h"

namespace cafe_art {

// The night café's palette.
namespace night {
inline const QColor INK = hex("120c1c");
inline const QColor SKY_TOP = hex("0a0a1f");
inline const QColor SKY_LOW = hex("24194a");
inline const QColor WALL_DARK = hex("231830");
inline const QColor WALL = hex("33233f");
inline const QColor WALL_LIGHT = hex("45304f");
inline const QColor STRIPE = hex("3b2848");
inline const QColor WOOD_DARK = hex("2e1b14");
inline const QColor WOOD = hex("4a2c1e");
inline const QColor WOOD_MID = hex("5e3a26");
inline const QColor WOOD_LIGHT = hex("7a4e31");
inline const QColor WOOD_SHINE = hex("9c6a42");
inline const QColor BRASS = hex("c99a3e");
inline const QColor BRASS_LIGHT = hex("f0cf7a");
inline const QColor LAMP = hex("ffd68a");
inline const QColor LAMP_WARM = hex("ff9e4a");
inline const QColor PINK = hex("ff4fb8");
inline const QColor CYAN = hex("3ee8ff");
inline const QColor PURPLE = hex("b46cff");
inline const QColor GLASS = hex("1a2248");
inline const QColor RAIN = hex("7f9cd8");
}  // namespace night

// Wallpaper: vertical stripes with a small diamond between them.
void wallpaper(Canvas& c, int x, int y, int w, int h, const QColor& base, const QColor& stripe);
// Wood panelling: a rail on top, raised panels below.
void wainscot(Canvas& c, int x, int y, int w, int h, velloran::Rng& rng);
// Planks running sideways (rows) or upright, with grain and a few knots.
void planks(Canvas& c, int x, int y, int w, int h, bool upright, int plank, const QColor& base,
            velloran::Rng& rng);
// A window at night: city lights, neon blur and rain; blind = rows of blind at its top.
void night_window(Canvas& c, int x, int y, int w, int h, velloran::Rng& rng, int blind = 0, int panes_across = 2);
// A pendant lamp hanging from the top: cord, shade and its pool of light.
void pendant(Canvas& c, int x, int shade_y, int pool_y, double pool_rx, double pool_ry, double strength = 0.9);
// A wooden shelf board with its shadow on the wall.
void shelf_board(Canvas& c, int x, int y, int w);
// Bottles and jars standing on a shelf whose top is at y.
void bottles(Canvas& c, int x, int y, int w, velloran::Rng& rng);
// Game boxes and books standing (and some lying) on a shelf whose top is at y.
void game_boxes(Canvas& c, int x, int y, int w, int most_h, velloran::Rng& rng, double calm = 0);
// A potted plant with its pot's bottom at (x, y).
void potted_plant(Canvas& c, int x, int y, int size, velloran::Rng& rng);
// Tinted bricks.
void bricks(Canvas& c, int x, int y, int w, int h, const QColor& base, velloran::Rng& rng);
// A framed picture of something simple inside (kind 0 cards, 1 cup, 2 hills).
void framed(Canvas& c, int x, int y, int w, int h, int kind, const QColor& frame);
// A neon tube along a polyline: a bright core with a soft halo on the wall.
void neon(Canvas& c, const QPolygonF& path, const QColor& color, bool closed = false);
// Darkens toward the edges of the picture.
void vignette(Canvas& c, double strength);

}  // namespace cafe_art
