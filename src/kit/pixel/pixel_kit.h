#pragma once
// Every pixel-art picture of the game is drawn here, one pixel at a time, into
// small 8-bit RGBA images (QImage::Format_RGBA8888), enlarged by whole numbers
// with nearest-neighbour sampling. All operations are class-level; the only
// state is the caches. Main thread only.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPolygonF>
#include <QRect>
#include <QSize>

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/rng.h"
#include "kit/look/colour.h"
#include "kit/pixel/pixel_box.h"
#include "kit/pixel/pixel_shadow.h"

namespace velloran {

// A small picture as text rows, one character per pixel: "#" inks, any other
// character is empty. Rows may differ in length. Characters are code points,
// so a caller's own colour keys may be any letters.
using RowArt = std::vector<std::string>;

using TextureCache = std::unordered_map<std::string, Texture>;

class PixelKit {
public:
    PixelKit() = delete;

    static constexpr int BOARD_FRAME = 4;
    static constexpr int BOARD_TILE = 16;
    static constexpr int MAT_INSET = 12;
    static constexpr int MAT_RADIUS = 7;
    static constexpr int MAT_LIP = 2;
    static constexpr QPoint MAT_SHADOW{1, 3};
    static constexpr int PLAYMAT_PAD = 4;
    static constexpr int MAT_ROLL_WIDTH = 12;
    static constexpr double DARK_STRIP = 0.07;
    // Near-black violet; each use gives its own alpha.
    static constexpr ColorF SHADOW_INK{0.03, 0.01, 0.05, 1.0};

    // --- Nine-slice pictures -------------------------------------------------
    // Panel edged in `edge`; border and glow in screen pixels.
    static PixelBox panel(const QColor& fill, const QColor& edge, int border, int glow, int px,
                          const MaybeShadow& shadow = std::nullopt);
    // Button face with a lip of `depth` screen pixels; a ring with alpha 0 is none.
    static PixelBox button(const QColor& fill, const QColor& edge, int depth, int px,
                           const QColor& ring = QColor(0, 0, 0, 0));
    static int button_lip(int depth, int px);
    // A game box standing on a shelf plank; overhang in screen pixels.
    static PixelBox game_box(const QColor& color, int px, double overhang, bool empty = false);

    // --- Textures --------------------------------------------------------------
    // 48 x 48 art pixels of cloth that tiles seamlessly.
    static Texture felt(const QColor& color, int px);
    // The drawn playmat for a cloth of `size` art pixels; only the latest size is kept.
    static Texture playmat(QSize size, const QColor& color, int px);
    // Left outline of the playmat picture, two points per art row, in its screen pixels.
    static QPolygonF playmat_left_edge(QSize size, int px);
    // The rolled-up mat, 16 art pixels wide and height + 4 tall; only the latest is kept.
    static Texture mat_roll(int height, const QColor& color, int px);
    // 24 x 24 art pixels of slate in a wooden frame, for a tiling nine-patch.
    static Texture menu_board(int px);

    // --- Glow and shadow -------------------------------------------------------
    static int glow_reach(int glow);
    // A stepped halo of three bands around `box` (default: the whole picture).
    static QImage glow_around(const QImage& picture, const QColor& color, int reach, int radius,
                              std::optional<QRect> box = std::nullopt);
    static QImage with_shadow(const QImage& art, const MaybeShadow& shadow, int cut = 2,
                              bool only_shadow = false);
    static int shadow_room(const MaybeShadow& shadow);
    // Left, top, right, bottom.
    static std::array<int, 4> shadow_pads(const MaybeShadow& shadow);

    // --- RowArt and drawing helpers --------------------------------------------
    static void stamp(QImage& target, const RowArt& rows, QPoint spot, const QColor& ink, int big = 1);
    static QImage from_rows(const RowArt& rows, const QColor& ink, int px = 1);
    static bool inked(const RowArt& rows, int x, int y);
    static void wood(QImage& art, const QRect& rect, const QColor& base, bool upright, Rng& rolls,
                     double dark_share = 0, double flecks = 0.02);
    static Rng dice(uint64_t seed) { return Rng(seed); }
    static void fill(QImage& target, const QRect& rect, const QColor& color);
    static QImage outlined(const QImage& image, const QColor& color);

    // --- Caches of callers -----------------------------------------------------
    // The texture of what `draw` returns (a QImage), drawn once for the run.
    template <class Draw>
    static Texture made(TextureCache& cache, const std::string& what, Draw&& draw);
    // One size per kind `what`: a new size drops the kind's earlier one, in
    // whatever cache that was kept. Returns a copy of the kept value.
    template <class Map, class Size, class Make>
    static typename Map::mapped_type kept(Map& cache, const std::string& what, const Size& size,
                                          Make&& make);

    static std::string size_text(QSize s);
    static std::string size_text(QSizeF s);
    static std::string size_text(int n);
    static std::string size_text(double n);
    static std::string size_text(const std::string& s) { return s; }
    static std::string size_text(const char* s) { return s; }

    // --- Shared with the pixel card art ----------------------------------------
    static int _depth_inside(QPoint spot, const QRect& rect, int cut);
    static Texture _finished(const QImage& art, int px, const QColor& glow_color, int reach,
                             const MaybeShadow& shadow);
    static PixelBox _sliced_with_room(const Texture& texture, int corner, int px, int reach,
                                      const MaybeShadow& shadow);
    static PixelBox _sliced(const Texture& texture, int left, int top, int right, int bottom);
    static Texture _scaled(const QImage& image, int px);
    static QImage& _blown_up(QImage& image, int px);
    static bool _on_mat(QSize size, int x, int y);

    // --- Pixels of RGBA8888 images ---------------------------------------------
    static QImage blank(int width, int height);
    static QImage as_art(const QImage& image);  // the same picture in RGBA8888
    static void put(QImage& image, int x, int y, const ColorF& color);
    static ColorF get(const QImage& image, int x, int y);
    // Source-over of `upper` onto `lower` with its top left at `at`, clipped.
    static void blend(QImage& lower, const QImage& upper, QPoint at);

    // Finished textures in the kit's own cache (for checks on memory).
    static size_t cached_count();

private:
    static TextureCache& _cache();
    static std::unordered_map<std::string, std::string>& _evictions();
    static QImage _felt_art(const ColorF& color);
};

template <class Draw>
Texture PixelKit::made(TextureCache& cache, const std::string& what, Draw&& draw) {
    auto it = cache.find(what);
    if (it == cache.end()) it = cache.emplace(what, _scaled(draw(), 1)).first;
    return it->second;
}

template <class Map, class Size, class Make>
typename Map::mapped_type PixelKit::kept(Map& cache, const std::string& what, const Size& size,
                                         Make&& make) {
    std::string key = what + " " + size_text(size);
    auto& evictions = _evictions();
    auto it = cache.find(key);
    if (it == cache.end()) {
        auto last = evictions.find(what);
        if (last != evictions.end()) cache.erase(last->second);
        it = cache.emplace(key, make()).first;
    }
    evictions[what] = key;
    return it->second;
}

}  // namespace velloran
