/*
 * Builds small pixel pictures of text from 5 x 7 letter patterns. drawn() turns the text into a
 * mask of inked pixels, colours the letter faces and the extrusion from it, then outlines whatever
 * has been painted. image() and letter() call it only when the cache they share has no picture
 * under their key. letter_offset() and size() repeat the same spacing sums without drawing, so a
 * change to the spacing in drawn() has to be made there too.
 */
#include "kit/art/wordmark.h"

#include <algorithm>
#include <cstring>

namespace velloran {

const std::map<char, RowArt>& Wordmark::GLYPHS() {
    static const std::map<char, RowArt> glyphs = {
        {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
        {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
        {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
        {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
        {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    };
    return glyphs;
}

// The step from one character's left edge to the next: 6 + 2 = 8 for a letter, 4 + 2 = 6 for a
// space. A character without a glyph steps 8 as well.
int Wordmark::_advance(char c) { return (c == ' ' ? SPACE : BOLD_WIDTH) + GAP; }

namespace {

std::map<std::string, QImage>& cache() {
    static std::map<std::string, QImage> pictures;
    return pictures;
}

int text_length() { return int(std::strlen(Wordmark::TEXT)); }

}  // namespace

QImage Wordmark::drawn(const std::string& text, const QColor& fill_q) {
    // The mask: one bit per pixel, strokes doubled one column to the right.
    int width = -GAP;
    // Each advance includes a gap, so starting at -GAP drops the last one: eight letters give 8 *
    // 8 - 2 = 62. Empty text stays at -2 and is raised to 1 below.
    for (char c : text) width += _advance(c);
    width = std::max(width, 1);
    std::vector<std::vector<bool>> mask(LETTER_HEIGHT, std::vector<bool>(width, false));
    int x0 = 0;
    for (char c : text) {
        auto glyph = GLYPHS().find(c);
        if (glyph != GLYPHS().end())
            for (int y = 0; y < LETTER_HEIGHT; ++y)
                for (int x = 0; x < 5; ++x)
                    if (PixelKit::inked(glyph->second, x, y))
                        for (int dx : {0, 1})
                            if (x0 + x + dx < width) mask[y][x0 + x + dx] = true;
        x0 += _advance(c);
    }
    auto set = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < LETTER_HEIGHT && mask[y][x]; };

    const ColorF fill = ColorF::of(fill_q);
    const int w = width + 2 * OUTLINE, h = LETTER_HEIGHT + DEPTH + 2 * OUTLINE;
    QImage art = PixelKit::blank(w, h);
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            int x = px - OUTLINE, y = py - OUTLINE;
            if (set(x, y)) {
                ColorF c = y <= 1 ? lightened(fill, 0.5) : y >= 5 ? darkened(fill, 0.15) : fill;
                PixelKit::put(art, px, py, c);
            } else if (set(x, y - 1) || set(x, y - 2)) {
                // The extrusion fills unset pixels one or two rows under a set one. The two tests
                // reach exactly DEPTH rows, the room h adds for them.
                PixelKit::put(art, px, py, darkened(fill, 0.58));
            }
        }
    // One pixel of ink around what is painted, judged before any is added.
    std::vector<QPoint> ink;
    // The ink is gathered in a list first, because ink put straight into the picture would count
    // as painted for later pixels and spread. Diagonal neighbours don't count, so outer corners
    // stay open.
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            if (PixelKit::get(art, px, py).a > 0) continue;
            auto painted = [&](int x, int y) { return PixelKit::get(art, x, y).a > 0; };
            if (painted(px + 1, py) || painted(px - 1, py) || painted(px, py + 1) || painted(px, py - 1))
                ink.push_back({px, py});
        }
    const ColorF ink_color = ColorF::of(INK);
    for (QPoint p : ink) PixelKit::put(art, p.x(), p.y(), ink_color);
    return art;
}

QImage Wordmark::image(const QColor& fill) {
    std::string key = "word " + color_key(fill);
    auto it = cache().find(key);
    if (it == cache().end()) it = cache().emplace(key, drawn(TEXT, fill)).first;
    return it->second;
}

QImage Wordmark::letter(int index, const QColor& fill) {
    if (index < 0 || index >= text_length()) return {};
    // The leading word keeps these keys apart from those of image(), which uses the same map.
    std::string key = "letter " + std::to_string(index) + " " + color_key(fill);
    auto it = cache().find(key);
    if (it == cache().end()) it = cache().emplace(key, drawn(std::string(1, TEXT[index]), fill)).first;
    return it->second;
}

QPoint Wordmark::letter_offset(int index) {
    int x = 0;
    // Both pictures have the same outline margin, so it cancels out: index 3 lies at 3 * 8 = 24. A
    // negative index gives 0.
    for (int i = 0; i < std::min(index, text_length()); ++i) x += _advance(TEXT[i]);
    return {x, 0};
}

std::vector<int> Wordmark::letter_indexes() {
    std::vector<int> indexes;
    for (int i = 0; i < text_length(); ++i)
        if (TEXT[i] != ' ') indexes.push_back(i);
    return indexes;
}

QSize Wordmark::size() {
    int width = -GAP;
    for (int i = 0; i < text_length(); ++i) width += _advance(TEXT[i]);
    return {std::max(width, 1) + 2 * OUTLINE, LETTER_HEIGHT + DEPTH + 2 * OUTLINE};
}

}  // namespace velloran
