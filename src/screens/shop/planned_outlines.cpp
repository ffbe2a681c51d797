/*
 * Turns an item id into a small grid of inked cells, the grid into a rimmed silhouette, and that
 * into an enlarged texture. The grid comes from a mask written out here or from a painted picture
 * that is cropped, shrunk and cut at half opacity. Callers normally use picture(), which runs
 * these steps only when the cache has nothing for the id and colour; the steps before it keep no
 * state and can be used alone.
 */
#include "screens/shop/planned_outlines.h"

#include <QString>

#include <algorithm>
#include <cmath>

#include "base/report.h"
#include "base/user_dir.h"
#include "kit/look/colour.h"

namespace velloran {

namespace {

// Made on first use and kept until the program ends, so textures handed out once are found again
// by later callers.
TextureCache& cache() {
    static TextureCache made;
    return made;
}

}  // namespace

const std::map<std::string, RowArt>& PlannedOutlines::SHAPES() {
    // One character is one cell and "." is empty. The keys are the item ids that rows_of looks up,
    // so a changed id needs its key changed here as well.
    static const std::map<std::string, RowArt> shapes{
        {"hourglass",
         {"#############", "#############", "##.........##", ".##.......##.", "..##.....##..", "...##...##...",
          "....##.##....", ".....###.....", "......#......", ".....###.....", "....##.##....", "...##.#.##...",
          "..##..#..##..", ".##..###..##.", "##..#####..##", "#############", "#############"}},
        {"tip-jar",
         {".....##.##....", ".....##.##....", "..##########..", "..##########..", "...########...", "...########...",
          ".############.", "##############", "##############", "##############", "##############", "##############",
          "##############", "##############", "##############", "##############", ".############."}},
        {"music-box",
         {"....##############...", "...###############...", "..################...", ".#################...",
          "##################...", ".....................", "##################...", "##################...",
          "##################.##", "##################.##", "#####################", "##################.##",
          "##################...", "##################...", "##..............##..."}},
        {"newton-s-cradle",
         {"######################", "##..................##", "##...#..#..#..#..#..##", "##...#..#..#..#..#..##",
          "##...#..#..#..#..#..##", "##...#..#..#..#..#..##", "##...#..#..#..#..#..##", "##.###.##.##.##.###.##",
          "##.###.##.##.##.###.##", "##.###.##.##.##.###.##", "##..................##", "######################",
          "######################"}},
        {"small-neon-sign",
         {"......#.........#......", "......#.........#......", "..###################..", ".##.................##.",
          "##...................##", "##.........#.........##", "##........###........##", "##.......#####.......##",
          "##......#######......##", "##.....#########.....##", "##.....###.#.###.....##", "##.........#.........##",
          "##........###........##", "##...................##", ".##.................##.", "..###################.."}},
    };
    return shapes;
}

const std::map<std::string, PlannedOutlines::Traced>& PlannedOutlines::FROM_PICTURES() {
    // Only the height in cells is given; the width follows from the proportions of the opaque part
    // of the picture.
    static const std::map<std::string, Traced> traced{{"vad-bobblehead", {"assets/vad/talking.png", 27}}};
    return traced;
}

// Looks only at the two tables. An id with a picture counts as known even if its file later fails
// to load.
bool PlannedOutlines::has_shape(const std::string& id) { return SHAPES().count(id) || FROM_PICTURES().count(id); }

RowArt PlannedOutlines::traced(const QImage& picture, int high) {
    QImage art = PixelKit::as_art(picture);
    // The loops below read opacity as the fourth byte of each pixel, so both the source and the
    // scaled copy go through as_art before they are read.
    QRect opaque;
    for (int y = 0; y < art.height(); ++y) {
        const uchar* p = art.constScanLine(y);
        for (int x = 0; x < art.width(); ++x)
            if (p[4 * x + 3] > 0) opaque = opaque.united(QRect(x, y, 1, 1));
    }
    // A fully transparent picture or a height of zero or less gives no rows; leaving here also
    // keeps the division below from meeting a height of zero.
    if (opaque.isEmpty() || high <= 0) return {};
    // An opaque part of 200 by 300 traced 27 cells high becomes 18 wide. A very thin shape still
    // keeps one column.
    int wide = std::max(1, int(std::round(opaque.width() * double(high) / opaque.height())));
    QImage cells = PixelKit::as_art(art.copy(opaque).scaled(wide, high, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    RowArt rows;
    for (int y = 0; y < cells.height(); ++y) {
        std::string row;
        const uchar* p = cells.constScanLine(y);
        for (int x = 0; x < cells.width(); ++x) row += p[4 * x + 3] > 127 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

RowArt PlannedOutlines::rows_of(const std::string& id) {
    // A mask wins over a picture under the same id. An unknown id gives no rows silently, while a
    // picture that can't be loaded is reported first.
    if (auto it = SHAPES().find(id); it != SHAPES().end()) return it->second;
    auto it = FROM_PICTURES().find(id);
    if (it == FROM_PICTURES().end()) return {};
    QImage picture;
    std::string file = data_path(it->second.picture);
    if (!picture.load(QString::fromStdString(file))) {
        report_warning("No picture to trace the outline of " + id + " from at " + file);
        return {};
    }
    return traced(picture, it->second.cells_high);
}

QImage PlannedOutlines::outline(const RowArt& rows, const QColor& ink) {
    size_t wide = 0;
    for (const std::string& r : rows) wide = std::max(wide, r.size());
    QImage art = PixelKit::blank(int(wide), int(rows.size()));
    ColorF rim = ColorF::of(ink);
    // The fill keeps the ink's hue and takes a share of its own opacity: an opaque ink fills at
    // 0.22, a half opaque one at 0.11.
    ColorF inside = at_alpha(rim, rim.a * FILL);
    auto inked = [&](int x, int y) { return PixelKit::inked(rows, x, y); };
    for (int y = 0; y < int(rows.size()); ++y)
        for (int x = 0; x < int(wide); ++x) {
            if (!inked(x, y)) continue;
            // A cell belongs to the rim if one of its four direct neighbours is empty. Diagonal
            // neighbours don't count, and cells at the border ask one step outside the grid.
            bool edge = !inked(x - 1, y) || !inked(x + 1, y) || !inked(x, y - 1) || !inked(x, y + 1);
            PixelKit::put(art, x, y, edge ? rim : inside);
        }
    return art;
}

Texture PlannedOutlines::picture(const std::string& id, const QColor& ink) {
    // The colour is part of the key, so the same item in two inks has two entries.
    std::string key = id + " " + color_key(ink);
    auto it = cache().find(key);
    if (it != cache().end()) return it->second;
    QImage cells = outline(rows_of(id), ink);
    // Fast scaling repeats whole cells without blending, which keeps the edges hard: the hourglass
    // of 13 by 17 cells becomes 65 by 85 pixels.
    QImage big = cells.scaled(cells.width() * PX, cells.height() * PX, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return cache().emplace(key, PixelKit::_scaled(big, 1)).first->second;
}

}  // namespace velloran
