// The wooden cabinet's pictures, drawn one art pixel at a time from fixed
// seeds, so every cabinet of a size shows the same grain.
#include <map>
#include <string>

#include "base/rng.h"
#include "kit/look/colour.h"
#include "kit/pixel/pixel_kit.h"
#include "screens/desk/cabinet_view.h"

namespace velloran {

const QColor CabinetView::WOOD(0x4b, 0x2a, 0x14);
const QColor CabinetView::WOOD_LIGHT(0x67, 0x40, 0x1f);
const QColor CabinetView::WOOD_DARK(0x2c, 0x18, 0x0b);
const QColor CabinetView::WOOD_EDGE(0x1a, 0x0e, 0x06);
const QColor CabinetView::RECESS(0x14, 0x0b, 0x07);
const QColor CabinetView::RECESS_LIT(0x23, 0x14, 0x0c);
const QColor CabinetView::BRASS(0xc9, 0x9a, 0x3f);
const QColor CabinetView::BRASS_LIGHT(0xf0, 0xd2, 0x7a);
const QColor CabinetView::BRASS_DARK(0x6e, 0x4f, 0x18);
const QColor CabinetView::LABEL_PAPER(0xe4, 0xd3, 0xa6);
const QColor CabinetView::LIT(0x60, 0xe0, 0x80);

namespace {

std::map<std::string, QImage>& art_cache() {
    static std::map<std::string, QImage> cache;
    return cache;
}

void grain(QImage& art, const QRect& rect, const QColor& base, bool upright, Rng& rolls) {
    PixelKit::wood(art, rect, base, upright, rolls, CabinetView::WOOD_DARK_SHARE, CabinetView::WOOD_FLECKS);
}

void fill(QImage& art, int x, int y, int w, int h, const QColor& c) { PixelKit::fill(art, QRect(x, y, w, h), c); }

}  // namespace

// Paints from the outside in: a dark ring one pixel wide, the brass within it, then a highlight on
// the inner top row. The 7 by 26 handle so gets a 5 by 24 face.
void CabinetView::brass(QImage& art, const QRect& r) {
    PixelKit::fill(art, r, BRASS_DARK);
    PixelKit::fill(art, r.adjusted(1, 1, -1, -1), BRASS);
    PixelKit::fill(art, QRect(r.x() + 1, r.y() + 1, r.width() - 2, 1), BRASS_LIGHT);
}

QImage CabinetView::body_art(QSize art) {
    return PixelKit::kept(art_cache(), "cabinet body", art, [&] {
        QImage image = PixelKit::blank(art.width(), art.height());
        Rng rolls(SEED);
        grain(image, image.rect(), WOOD, true, rolls);
        return image;
    });
}

// The frame is laid over the shelves, so the middle stays unpainted and the things show through.
// The grains draw from one row of rolls, so reordering them changes the pattern of the later
// pieces, and the thin lines have to follow the grain that would cover them.
QImage CabinetView::frame_art(QSize art) {
    return PixelKit::kept(art_cache(), "cabinet frame", art, [&] {
        const int w = art.width(), h = art.height();
        QImage image = PixelKit::blank(w, h);
        Rng rolls(SEED);
        grain(image, QRect(0, 0, POST + 3, h), WOOD_LIGHT, true, rolls);
        grain(image, QRect(w - 12, 0, POST + 3, h), WOOD_LIGHT, true, rolls);
        grain(image, QRect(0, 0, w, CORNICE), WOOD_LIGHT, false, rolls);
        fill(image, 0, 19, w, 2, WOOD_EDGE);
        fill(image, 0, 0, w, 2, WOOD_DARK);
        fill(image, 0, 6, w, 1, WOOD_DARK);
        fill(image, 0, 7, w, 1, WOOD);
        grain(image, QRect(0, h - BASE_RAIL, w, BASE_RAIL), WOOD_LIGHT, false, rolls);
        fill(image, 0, h - 8, w, 1, WOOD_EDGE);
        fill(image, 0, h - 1, w, 1, WOOD_EDGE);
        fill(image, 0, 0, 1, h, WOOD_EDGE);
        fill(image, w - 1, 0, 1, h, WOOD_EDGE);
        fill(image, 11, 20, 1, h - 28, WOOD_EDGE);
        fill(image, w - 12, 20, 1, h - 28, WOOD_EDGE);
        // The groove for the scroll handle: its middle column is w - 7, the same as that of the 7
        // wide handle that _build places at w - 10.
        fill(image, w - 8, 24, 3, h - 36, RECESS);
        return image;
    });
}

QImage CabinetView::handle_art() {
    static const QImage made = [] {
        QImage image = PixelKit::blank(7, 26);
        brass(image, image.rect());
        return image;
    }();
    return made;
}

QImage CabinetView::cubby_art(QSize cell) {
    return PixelKit::kept(art_cache(), "cabinet cubby", cell, [&] {
        const int w = cell.width(), h = cell.height();
        QImage image = PixelKit::blank(w, h);
        fill(image, 0, 0, w, h, WOOD_EDGE);
        fill(image, 1, 1, w - 2, h - 2, RECESS);
        fill(image, 4, 4, w - 8, h - 10, RECESS_LIT);
        // In a cell 40 high the board takes rows 35 to 37, its shadow row 38 and the dark edge row
        // 39, with the lit recess ending at row 33.
        fill(image, 1, h - 5, w - 2, 3, WOOD_LIGHT);
        fill(image, 1, h - 2, w - 2, 1, WOOD_DARK);
        return image;
    });
}

QImage CabinetView::drawer_art(QSize cell, int face) {
    // The face is part of the name because it changes the seed and so the grain; without it two
    // faces of one size would share a picture.
    return PixelKit::kept(art_cache(), "cabinet drawer " + std::to_string(face), cell, [&] {
        const int w = cell.width(), h = cell.height();
        QImage image = PixelKit::blank(w, h);
        fill(image, 0, 0, w, h, WOOD_EDGE);
        QRect inside(1, 1, w - 2, h - 2);
        Rng rolls(SEED + uint64_t(face));
        grain(image, inside, WOOD, false, rolls);
        fill(image, inside.x(), inside.y(), inside.width(), 1, WOOD_LIGHT);
        fill(image, inside.x(), inside.y(), 1, inside.height(), WOOD_LIGHT);
        // The dark sides come after the light ones and so win the two corners they share. bottom()
        // and right() of a QRect name the last pixel inside it.
        fill(image, inside.x(), inside.bottom(), inside.width(), 1, WOOD_DARK);
        fill(image, inside.right(), inside.y(), 1, inside.height(), WOOD_DARK);
        int m = w / 2;
        // With w at 40, m is 20: the plate covers columns 9 to 30, and the paper on 11 to 28
        // leaves a rim of 2 on both sides.
        brass(image, QRect(m - 11, 9, 22, 8));
        fill(image, m - 9, 11, 18, 4, LABEL_PAPER);
        fill(image, m - 3, 24, 6, 6, BRASS_DARK);
        fill(image, m - 2, 24, 4, 5, BRASS);
        fill(image, m - 2, 24, 2, 2, BRASS_LIGHT);
        return image;
    });
}

}  // namespace velloran
