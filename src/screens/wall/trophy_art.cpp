/*
 * Draws the pieces of the trophy wall cell by cell: cups, cork boards, pins, shelves, the picture
 * light and the case. The functions ending in _image paint afresh, while their partners without
 * that ending keep the results in one shared cache and call them on a miss. Cup colours come from
 * METALS(), wood and cork from one of two palettes picked by the pixel_art flag, whose word goes
 * into the keys of the pictures it changes. seen() then turns a picture into a control, enlarged
 * by a whole number.
 */
#include "screens/wall/trophy_art.h"

#include <QPixmap>

#include <algorithm>
#include <cmath>

#include "kit/look/colour.h"
#include "kit/cafe/trophies.h"
#include "platform/controls.h"
#include "screens/desk/cabinet_view.h"

namespace velloran {

// The cabinet's light wood is the trophies' plain wood.
const QColor& TrophyArt::WOOD = CabinetView::WOOD_LIGHT;
// These are references, so nothing is copied at start-up and it does not matter whether
// CabinetView's colours are set up before or after them.
const QColor& TrophyArt::WOOD_DARK = CabinetView::WOOD_DARK;
const QColor& TrophyArt::WOOD_EDGE = CabinetView::WOOD_EDGE;
const QColor& TrophyArt::BRASS = CabinetView::BRASS;
const QColor& TrophyArt::BRASS_LIGHT = CabinetView::BRASS_LIGHT;
const QColor& TrophyArt::BRASS_DARK = CabinetView::BRASS_DARK;
const QColor& TrophyArt::RECESS = CabinetView::RECESS;

namespace {

// The roles index the five colours of a METALS() row, so both have to keep the same order.
enum Role { OUTLINE = 0, SHADE, BODY, LIGHT, INK };

// The axis lies between columns 14 and 15.
constexpr double MIDDLE = 14.5;

// Half the bowl's width at a row, from 11 at row 2 through about 8 at row 10 to 0.5 at row 18.
// Below row 18 the bracket would turn negative, and pow() with a fractional exponent would give
// NaN, hence the max().
double half_width(int y) {
    double d = (y - 2) / 16.0;
    double round_part = 1 - d * d * d;
    return 10.5 * std::pow(std::max(round_part, 0.0), 0.6) * (1 - 0.45 * d) + 0.5;
}

int nearest(double v) { return int(std::round(v)); }

void put(QImage& art, int x, int y, const QColor& c) { PixelKit::put(art, x, y, ColorF::of(c)); }

// Relies on QRect's right() and bottom() being the last cells inside, left + width - 1. An empty
// rectangle would still get some cells, so callers check the size first.
void line_around(QImage& art, const QRect& r, const QColor& c) {
    for (int x = r.left(); x <= r.right(); ++x) {
        put(art, x, r.top(), c);
        put(art, x, r.bottom(), c);
    }
    for (int y = r.top(); y <= r.bottom(); ++y) {
        put(art, r.left(), y, c);
        put(art, r.right(), y, c);
    }
}

std::string palette_word(bool pixel_art) { return pixel_art ? "painted" : "plain"; }

}  // namespace

const std::array<std::array<QColor, 5>, 3>& TrophyArt::METALS() {
    static const std::array<std::array<QColor, 5>, 3> metals{{
        {hex_qcolor("5a3a0c"), hex_qcolor("c98a1c"), hex_qcolor("f2b632"), hex_qcolor("ffe08a"), hex_qcolor("4a2c08")},
        {hex_qcolor("3a3f4a"), hex_qcolor("8b93a3"), hex_qcolor("c3cad6"), hex_qcolor("eef2f7"), hex_qcolor("2c3038")},
        {hex_qcolor("3f2110"), hex_qcolor("93542a"), hex_qcolor("c07c3f"), hex_qcolor("eab27a"), hex_qcolor("321808")},
    }};
    return metals;
}

// Each emblem is seven rows of seven characters; cup_image() stamps it at (11, 6), so it covers
// columns 11 to 17 and rows 6 to 12 of the bowl.
const std::map<std::string, RowArt>& TrophyArt::EMBLEMS() {
    static const std::map<std::string, RowArt> emblems{
        {"spade", {"...#...", "..###..", ".#####.", "#######", "##.#.##", "...#...", "..###.."}},
        {"moon", {"..###..", ".##....", "##.....", "##.....", "##.....", ".##....", "..###.."}},
        {"target", {".#####.", "#.....#", "#.###.#", "#.#.#.#", "#.###.#", "#.....#", ".#####."}},
        {"pencil", {"....###", "...####", "..###..", ".###...", "###....", "##.....", "#......"}},
        {"paw", {".#.#.#.", ".#.#.#.", ".......", "..###..", ".#####.", ".#####.", ".##.##."}},
        {"heart", {".##.##.", "#######", "#######", ".#####.", "..###..", "...#...", "......."}},
        {"link", {"####...", "#..#...", "#..#...", "#######", "...#..#", "...#..#", "...####"}},
        {"die", {"#######", "#.....#", "#.#.#.#", "#.....#", "#.#.#.#", "#.....#", "#######"}},
        {"star", {"...#...", "...#...", "#######", ".#####.", "..###..", ".##.##.", "##...##"}},
        {"five", {"#######", "#......", "######.", "......#", "......#", "#.....#", ".#####."}},
        {"house", {"...#...", "..###..", ".#####.", "#######", ".#####.", ".##.##.", ".##.##."}},
    };
    return emblems;
}

const std::array<QColor, 4>& TrophyArt::PIN_COLORS() {
    static const std::array<QColor, 4> pins{hex_qcolor("d04040"), hex_qcolor("e8b030"), hex_qcolor("3a86c8"),
                                            hex_qcolor("4aa860")};
    return pins;
}

// The shared wood colours are copied in at the first call, so that call has to come after
// CabinetView's colours are set up, not from another static's initialiser.
const TrophyArt::Palette& TrophyArt::PAINTED() {
    static const Palette p{WOOD,       WOOD_EDGE, hex_qcolor("8d6238"), hex_qcolor("a97b48"),
                           hex_qcolor("6f4c2a"), hex_qcolor("523519"), 1.0, WOOD_DARK, WOOD, WOOD_EDGE, 3, RECESS};
    return p;
}

const TrophyArt::Palette& TrophyArt::PLAIN() {
    static const Palette p{hex_qcolor("6d4a2b"),
                           hex_qcolor("3a2614"),
                           hex_qcolor("c79e6a"),
                           hex_qcolor("d4af7e"),
                           hex_qcolor("b58c5a"),
                           hex_qcolor("a57c4c"),
                           0.45,
                           hex_qcolor("2b2118"),
                           hex_qcolor("4a3a28"),
                           QColor::fromRgbF(1, 1, 1, 0.1),
                           1,
                           QColor::fromRgbF(0, 0, 0, 0.55)};
    return p;
}

TextureCache& TrophyArt::_cache() {
    static TextureCache cache;
    return cache;
}

size_t TrophyArt::cached_count() { return _cache().size(); }

// The control is made without a parent, so the caller has to add it to one, as StagedPhoto does
// with its pin. A px below 1 counts as 1; a 5 × 5 pin at 3 shows as 15 × 15.
PictureBox* TrophyArt::seen(const Texture& picture, int px) {
    auto* shown = new PictureBox(QPixmap::fromImage(picture));
    shown->set_fit(PictureBox::Fit::STRETCH);
    shown->set_pointer_filter(PointerFilter::IGNORE);
    px = std::max(1, px);
    shown->set_size(QSizeF(picture.width() * px, picture.height() * px));
    return shown;
}

// Later parts paint over earlier ones, so the order matters: handles, bowl, rim, stem, foot,
// plinth, emblem. The outline comes last because it has to follow the finished shape. An unknown
// trophy gets the first metal and no emblem.
QImage TrophyArt::cup_image(const std::string& trophy_id, bool pixel_art) {
    const Trophies::Trophy* trophy = Trophies::of(trophy_id);
    int metal = trophy ? int(trophy->metal) : 0;
    const auto& c = METALS()[size_t(std::clamp(metal, 0, 2))];
    QImage art = PixelKit::blank(CUP_SIZE.width(), CUP_SIZE.height());

    // Handles, then the bowl over their inner ends.
    for (int y = 4; y <= 13; ++y) {
        // The sine is 0 at rows 4 and 13, where the handle meets the bowl, and bows it out by
        // about 3.3 cells at rows 8 and 9. At row 8 the reach is 12.3, which puts the light cells
        // in columns 2 and 27 and the shade in 1 and 28.
        double away = 3.4 * std::sin((y - 4) / 9.0 * M_PI);
        for (int s : {-1, 1}) {
            double reach = half_width(y) + away;
            put(art, std::clamp(nearest(MIDDLE + s * reach), 1, 28), y, c[LIGHT]);
            put(art, std::clamp(nearest(MIDDLE + s * (reach + 1)), 1, 28), y, c[SHADE]);
        }
    }
    for (int y = 2; y <= 18; ++y) {
        double half = half_width(y);
        for (int x = int(MIDDLE - half); x <= int(MIDDLE + half); ++x) {
            // The position runs from about -1 at the left edge to 1 at the right. At row 10
            // columns 6 to 8 are shade, 9 to 11 light, 12 to 19 body and 20 to 22 shade. At row 18
            // half is 0.5; dividing by at least 1 makes its two cells light and body instead of
            // both shade.
            double across = (x - MIDDLE) / std::max(half, 1.0);
            const QColor& ink = across < -0.72 ? c[SHADE] : across < -0.42 ? c[LIGHT] : across > 0.62 ? c[SHADE] : c[BODY];
            put(art, x, y, ink);
        }
    }
    // Rim.
    for (int x = 5; x <= 24; ++x) put(art, x, 2, c[LIGHT]);
    // The dark cells between the light ends of row 3 read as the cup's opening.
    for (int x = 7; x <= 22; ++x) put(art, x, 3, c[SHADE]);
    for (int x : {5, 6, 23, 24}) put(art, x, 3, c[LIGHT]);
    // Stem.
    for (int y = 19; y <= 24; ++y) {
        // Rows 21 and 22 are five cells wide instead of three, a knob on the stem.
        int h = (y == 21 || y == 22) ? 2 : 1;
        for (int x = 14 - h; x <= 14 + h; ++x)
            put(art, x, y, x == 14 - h ? c[LIGHT] : x == 14 + h ? c[SHADE] : c[BODY]);
    }
    // Foot.
    const int feet[3] = {3, 5, 7};
    for (int i = 0; i < 3; ++i) {
        // The steps are 6, 10 and 14 cells wide and end at row 27, just above the plinth. In the
        // widest, columns 8 to 11 are light, 12 to 18 body and 19 to 21 shade.
        int y = 25 + i, h = feet[i];
        for (int x = 15 - h; x <= 14 + h; ++x)
            put(art, x, y, x < 15 - h / 2 ? c[LIGHT] : x > 15 + h / 2 ? c[SHADE] : c[BODY]);
    }
    // Plinth and its brass plate.
    Rng grain = PixelKit::dice(5);
    PixelKit::wood(art, QRect(4, 28, 22, 7), palette(pixel_art).wood, false, grain);
    PixelKit::fill(art, QRect(10, 30, 10, 3), BRASS_LIGHT);
    PixelKit::fill(art, QRect(11, 31, 8, 1), BRASS_DARK);
    if (trophy) {
        auto e = EMBLEMS().find(trophy->emblem);
        if (e != EMBLEMS().end()) PixelKit::stamp(art, e->second, QPoint(11, 6), c[INK]);
    }
    return PixelKit::outlined(art, c[OUTLINE]);
}

Texture TrophyArt::cup(const std::string& trophy_id, bool pixel_art) {
    return PixelKit::made(_cache(), "cup " + trophy_id + " " + palette_word(pixel_art),
                          [&] { return cup_image(trophy_id, pixel_art); });
}

QImage TrophyArt::board_image(QSize size, int rim, bool pixel_art) {
    const Palette& p = palette(pixel_art);
    int w = std::max(size.width(), 0), h = std::max(size.height(), 0);
    QImage art = PixelKit::blank(w, h);
    Rng rolls = PixelKit::dice(11);
    if (pixel_art) {
        // The side boards are drawn after the top and bottom ones, so they take the corners.
        PixelKit::wood(art, QRect(0, 0, w, rim), p.wood, false, rolls);
        PixelKit::wood(art, QRect(0, h - rim, w, rim), p.wood, false, rolls);
        PixelKit::wood(art, QRect(0, 0, rim, h), p.wood, true, rolls);
        PixelKit::wood(art, QRect(w - rim, 0, rim, h), p.wood, true, rolls);
    } else {
        PixelKit::fill(art, QRect(0, 0, w, h), p.wood);
    }
    ColorF cork = ColorF::of(p.cork), light = ColorF::of(p.cork_light), dark = ColorF::of(p.cork_dark),
           deep = ColorF::of(p.cork_deep);
    for (int y = rim; y < h - rim; ++y)
        for (int x = rim; x < w - rim; ++x) {
            // One roll decides each cork cell. Dividing by busy stretches the roll: at 1.0 about
            // 20% of cells are light, 16% dark and 7% deep, while at 0.45 these shrink to about
            // 9%, 7% and 3% and the cork looks calmer.
            double v = rolls.randf() / p.busy;
            PixelKit::put(art, x, y, v < 0.2 ? light : v < 0.36 ? dark : v < 0.43 ? deep : cork);
        }
    // The inner line runs on the rim's innermost cells: with w = 100 and rim = 6 it stands in
    // columns 5 and 94 around cork from 6 to 93. Without a rim it would start at -1, so it is left
    // out.
    if (w > 2 * rim && h > 2 * rim && rim > 0) line_around(art, QRect(rim - 1, rim - 1, w - 2 * rim + 2, h - 2 * rim + 2), p.edge);
    if (w > 0 && h > 0) line_around(art, QRect(0, 0, w, h), p.edge);
    return art;
}

Texture TrophyArt::board(QSize size, int rim, bool pixel_art, bool to_fit) {
    std::string kind = "board " + std::to_string(rim) + " " + palette_word(pixel_art);
    // Both ways share the cache; the "fit " at the front keeps their keys apart. The size goes to
    // kept() as an argument here, but into the key text for made().
    if (to_fit)
        return PixelKit::kept(_cache(), "fit " + kind, size,
                              [&] { return PixelKit::_scaled(board_image(size, rim, pixel_art), 1); });
    return PixelKit::made(_cache(), kind + " " + PixelKit::size_text(size),
                          [&] { return board_image(size, rim, pixel_art); });
}

QImage TrophyArt::pin_image(int which) {
    // Adding 4 before the second remainder brings negative numbers into range, so -1 gives colour
    // 3. The 4 has to match the length of PIN_COLORS().
    QColor c = PIN_COLORS()[size_t(((which % 4) + 4) % 4)];
    QImage art = PixelKit::blank(5, 5);
    for (int x = 1; x <= 3; ++x) {
        put(art, x, 0, c);
        put(art, x, 4, c);
    }
    PixelKit::fill(art, QRect(0, 1, 5, 3), c);
    put(art, 1, 1, mixed(c, Qt::white, 0.5));
    // This repaints the bottom row darker, so it has to follow the loop that first coloured it.
    for (int x = 1; x <= 3; ++x) put(art, x, 4, darkened(c, 0.4));
    return art;
}

Texture TrophyArt::pin(int which) {
    // The key uses the wrapped number, so pins 1 and 5 share one picture.
    int colour = ((which % 4) + 4) % 4;
    return PixelKit::made(_cache(), "pin " + std::to_string(colour), [&] { return pin_image(colour); });
}

QImage TrophyArt::shelf_image(bool pixel_art) {
    const Palette& p = palette(pixel_art);
    QImage art = PixelKit::blank(34, 7);
    Rng grain = PixelKit::dice(7);
    PixelKit::wood(art, QRect(0, 0, 34, 3), p.wood, false, grain);
    PixelKit::fill(art, QRect(0, 3, 34, 1), p.edge);
    // The two brackets stand six cells in from either end and narrow from two cells to one in the
    // last row.
    for (int x : {6, 26}) {
        PixelKit::fill(art, QRect(x, 4, 2, 2), p.edge);
        put(art, x, 6, p.edge);
    }
    return art;
}

Texture TrophyArt::shelf(bool pixel_art) {
    return PixelKit::made(_cache(), "shelf " + palette_word(pixel_art), [&] { return shelf_image(pixel_art); });
}

QImage TrophyArt::picture_light_image() {
    QImage art = PixelKit::blank(40, 6);
    PixelKit::fill(art, QRect(0, 0, 40, 1), BRASS_LIGHT);
    PixelKit::fill(art, QRect(0, 1, 40, 1), BRASS);
    PixelKit::fill(art, QRect(0, 2, 40, 1), BRASS_DARK);
    // The mount is centred, with 18 cells of bar on either side of its 4.
    PixelKit::fill(art, QRect(18, 3, 4, 3), BRASS_DARK);
    return art;
}

Texture TrophyArt::picture_light() {
    return PixelKit::made(_cache(), "picture light", [] { return picture_light_image(); });
}

// The top and bottom boards go over the body's wood, and the lines over both, or the wood would
// hide them. For h = 100 the bottom board fills rows 93 to 99 and its line is row 92.
QImage TrophyArt::case_body_image(QSize size) {
    int w = std::max(size.width(), 0), h = std::max(size.height(), 0);
    QImage art = PixelKit::blank(w, h);
    Rng grain = PixelKit::dice(21);
    PixelKit::wood(art, QRect(0, 0, w, h), WOOD, true, grain);
    PixelKit::wood(art, QRect(0, 0, w, 20), WOOD, false, grain);
    PixelKit::wood(art, QRect(0, h - 7, w, 7), WOOD, false, grain);
    PixelKit::fill(art, QRect(0, 19, w, 2), WOOD_EDGE);
    PixelKit::fill(art, QRect(0, 6, w, 1), WOOD_DARK);
    PixelKit::fill(art, QRect(0, h - 8, w, 1), WOOD_EDGE);
    if (w > 0 && h > 0) line_around(art, QRect(0, 0, w, h), WOOD_EDGE);
    return art;
}

Texture TrophyArt::case_body(QSize size) {
    // The case uses the fixed wood colours and takes no pixel_art flag, so its key needs no
    // palette word.
    return PixelKit::kept(_cache(), "case body", size, [&] { return PixelKit::_scaled(case_body_image(size), 1); });
}

}  // namespace velloran
