#pragma once
// Every picture of the trophy wall that is not a photo, drawn one art pixel
// at a time: the cups, the cork boards, the coloured pins, the small wall
// shelf, the brass picture light and the trophy case's wooden body. Each is
// drawn once, kept, and shown enlarged by a whole factor without smoothing.
// Pixel-art looks paint with the wooden cabinet's palette; other looks with a
// plainer one. Random grain and specks come from fixed seeds, so a picture is
// the same on every run. Class-level only; the state is the cache.
#include <QColor>
#include <QImage>
#include <QSize>

#include <array>
#include <map>
#include <string>

#include "kit/pixel/pixel_kit.h"

namespace velloran {

class PictureBox;

class TrophyArt {
public:
    TrophyArt() = delete;

    static constexpr QSize CUP_SIZE{30, 36};
    // The cabinet's wood and brass, by the names the trophy pictures use.
    static const QColor &WOOD, &WOOD_DARK, &WOOD_EDGE, &BRASS, &BRASS_LIGHT, &BRASS_DARK, &RECESS;

    // Outline, shade, body, light and emblem ink of each metal.
    static const std::array<std::array<QColor, 5>, 3>& METALS();
    // The 7 x 7 emblems by the catalogue's emblem names.
    static const std::map<std::string, RowArt>& EMBLEMS();
    static const std::array<QColor, 4>& PIN_COLORS();

    struct Palette {
        QColor wood, edge, cork, cork_light, cork_dark, cork_deep;
        double busy;  // below 1: fewer specks in the cork
        QColor frame_dark, frame, shelf_rim;
        int shelf_rim_wide;
        QColor shelf_back;
    };
    static const Palette& PAINTED();
    static const Palette& PLAIN();
    static const Palette& palette(bool pixel_art) { return pixel_art ? PAINTED() : PLAIN(); }

    // A picture control of the picture enlarged px times, ignoring the pointer.
    static PictureBox* seen(const Texture& picture, int px);

    static Texture cup(const std::string& trophy_id, bool pixel_art);
    // A freshly drawn 30 x 36 grid of the cup (RGBA8888).
    static QImage cup_image(const std::string& trophy_id, bool pixel_art);
    // A cork board of `size` art pixels in a frame `rim` wide; kept for the
    // run, or with to_fit only at its latest size.
    static Texture board(QSize size, int rim, bool pixel_art, bool to_fit = false);
    static Texture pin(int which);
    static Texture shelf(bool pixel_art);
    static Texture picture_light();
    // The trophy case's wooden body, kept only at its latest size.
    static Texture case_body(QSize size);

    // The drawings behind the cached pictures (RGBA8888).
    static QImage board_image(QSize size, int rim, bool pixel_art);
    static QImage pin_image(int which);
    static QImage shelf_image(bool pixel_art);
    static QImage picture_light_image();
    static QImage case_body_image(QSize size);

    // Pictures in the cache now (checks of what it keeps).
    static size_t cached_count();

private:
    static TextureCache& _cache();
};

}  // namespace velloran
