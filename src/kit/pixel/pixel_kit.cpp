/*
 * Draws the kit's panels, buttons and small row pictures pixel by pixel and hands them out as
 * textures or nine-slice boxes. Art is made at one pixel per art pixel in RGBA8888 with straight
 * alpha, enlarged by the whole factor px, and converted last to premultiplied ARGB32. Panels get
 * their glow after the enlarging, so its reach is counted in final pixels, while shadows are drawn
 * in art pixels and enlarged with the art. Panel and button look in one shared cache first, under
 * a text key naming everything that changes the pixels; a new parameter that affects the picture
 * must join that key. The slice margins are worked out separately from the drawing, so both must
 * change together.
 */
#include "kit/pixel/pixel_kit.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace velloran {

namespace {

// Halves round up (1.5 becomes 2), as every "rounded to nearest" of the kit.
int round_half_up(double x) { return int(std::floor(x + 0.5)); }

// Writes the shortest text that reads back as the same double, whatever the locale, so two
// different sizes never share a text. Such a text needs 24 characters at most, which fits the
// buffer.
std::string num(double x) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, p);
}

std::string shadow_key(const MaybeShadow& s) { return s ? s->key() : std::string("none"); }

// Decodes one UTF-8 code point at i and advances i; bad bytes count as one character.
char32_t next_code_point(const std::string& s, size_t& i) {
    unsigned char c = s[i];
    // The lead byte tells how many bytes follow. The loop below stops early at the end of the
    // string or at a byte that isn't a continuation, so a cut-off sequence doesn't swallow the
    // next character.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 0;
    char32_t cp = extra == 0 ? c : c & (0x3f >> extra);
    ++i;
    for (int k = 0; k < extra && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xc0) == 0x80; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3f);
    return cp;
}

int code_points(const std::string& s) {
    int n = 0;
    for (size_t i = 0; i < s.size();) {
        next_code_point(s, i);
        ++n;
    }
    return n;
}

// Signed distance from p to a rectangle with rounded corners (negative inside).
double rounded_rect_distance(double px, double py, const QRectF& r, double radius) {
    // Measures to a rectangle shrunk by the radius, then takes the radius off again, which rounds
    // the corners. For a 10 by 10 rectangle with radius 2, a point 3 beyond the middle of the
    // right side has qx = 5 and qy = -3, giving 5 + 0 - 2 = 3.
    double hx = r.width() / 2, hy = r.height() / 2;
    radius = std::clamp(radius, 0.0, std::min(hx, hy));
    double qx = std::abs(px - r.center().x()) - hx + radius;
    double qy = std::abs(py - r.center().y()) - hy + radius;
    double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    double inside = std::min(std::max(qx, qy), 0.0);
    return outside + inside - radius;
}

}  // namespace

// --- Pixels --------------------------------------------------------------------

QImage PixelKit::blank(int width, int height) {
    // A zero or negative side gives a null image, on which put and get do nothing, so callers need
    // no check for empty sizes.
    QImage img(std::max(width, 0), std::max(height, 0), QImage::Format_RGBA8888);
    img.fill(Qt::transparent);
    return img;
}

QImage PixelKit::as_art(const QImage& image) {
    if (image.format() == QImage::Format_RGBA8888) return image;
    return image.convertToFormat(QImage::Format_RGBA8888);
}

// Replaces the pixel, alpha included; blend is the one that mixes. Spots outside the image are
// ignored, which lets drawing loops run over the edge.
void PixelKit::put(QImage& image, int x, int y, const ColorF& c) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
    if (image.format() != QImage::Format_RGBA8888) {
        image.setPixelColor(x, y, c.to_qcolor());
        return;
    }
    uchar* p = image.scanLine(y) + 4 * x;
    p[0] = channel_byte(c.r);
    p[1] = channel_byte(c.g);
    p[2] = channel_byte(c.b);
    p[3] = channel_byte(c.a);
}

ColorF PixelKit::get(const QImage& image, int x, int y) {
    // Outside counts as fully transparent, matching the way put ignores such spots.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return {0, 0, 0, 0};
    if (image.format() != QImage::Format_RGBA8888) return ColorF::of(image.pixelColor(x, y));
    const uchar* p = image.constScanLine(y) + 4 * x;
    return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, p[3] / 255.0};
}

// Lays upper over lower with its top-left corner at `at`, cutting off what falls outside. Clear
// pixels leave lower as it was and opaque ones replace it, so only half-transparent ones are
// mixed.
void PixelKit::blend(QImage& lower, const QImage& upper_in, QPoint at) {
    QImage upper = as_art(upper_in);
    for (int y = 0; y < upper.height(); ++y) {
        int ty = y + at.y();
        if (ty < 0 || ty >= lower.height()) continue;
        for (int x = 0; x < upper.width(); ++x) {
            int tx = x + at.x();
            if (tx < 0 || tx >= lower.width()) continue;
            ColorF up = get(upper, x, y);
            if (up.a <= 0) continue;
            put(lower, tx, ty, up.a >= 1 ? up : blended_over(up, get(lower, tx, ty)));
        }
    }
}

// --- Measures ------------------------------------------------------------------

int PixelKit::_depth_inside(QPoint spot, const QRect& rect, int cut) {
    // Steps from the edge of a rectangle with slanted corners: 0 on the outermost line, positive
    // inside, negative outside. With cut 2 the corner pixel (0, 0) gives -2 and (1, 0) gives -1,
    // so both stay empty, while (2, 0) and (1, 1) give 0 and form the slant.
    int left = rect.x(), top = rect.y();
    int right = left + rect.width(), bottom = top + rect.height();  // exclusive
    int dx = std::min(spot.x() - left, right - 1 - spot.x());
    int dy = std::min(spot.y() - top, bottom - 1 - spot.y());
    if (dx >= 0 && dy >= 0) return std::min({dx, dy, dx + dy - cut});
    if (dx < 0 && dy < 0) return -std::max(-dx, -dy) - cut;
    int d = std::min(dx, dy);
    if (std::max(dx, dy) < cut) d -= cut;
    return d;
}

int PixelKit::glow_reach(int glow) { return round_half_up(glow * 2.0 / 3.0); }

int PixelKit::shadow_room(const MaybeShadow& s) {
    if (!s) return 0;
    return std::max(s->offset.x(), s->offset.y()) + s->blur + 2;
}

// Extra room at left, top, right and bottom, in that order. An offset of (2, 3) with blur 4 needs
// 2, 1, 6 and 7; a side the shadow has moved away from by more than its blur needs none.
std::array<int, 4> PixelKit::shadow_pads(const MaybeShadow& s) {
    if (!s) return {0, 0, 0, 0};
    int ox = s->offset.x(), oy = s->offset.y(), b = s->blur;
    return {std::max(b - ox, 0), std::max(b - oy, 0), std::max(ox + b, 0), std::max(oy + b, 0)};
}

// Rounds the depth to whole art pixels and returns it in final pixels. Depth 5 at px 2 becomes 3
// art pixels, so 6; any positive depth keeps at least one, so depth 1 at px 4 gives 4.
int PixelKit::button_lip(int depth, int px) {
    px = std::max(px, 1);
    int lip = depth > 0 ? std::max(1, round_half_up(double(depth) / px)) : 0;
    return lip * px;
}

// --- Enlarging -----------------------------------------------------------------

QImage& PixelKit::_blown_up(QImage& image, int px) {
    // Enlarges the image in place and returns the same object. At px 1 or less it is left alone,
    // format included.
    if (px <= 1) return image;
    QImage src = as_art(image);
    QImage big(src.width() * px, src.height() * px, QImage::Format_RGBA8888);
    for (int y = 0; y < big.height(); ++y) {
        // Whole pixels are copied as 32-bit words, so the order of the channels doesn't matter
        // here.
        const uint32_t* s = reinterpret_cast<const uint32_t*>(src.constScanLine(y / px));
        uint32_t* d = reinterpret_cast<uint32_t*>(big.scanLine(y));
        for (int x = 0; x < big.width(); ++x) d[x] = s[x / px];
    }
    image = big;
    return image;
}

Texture PixelKit::_scaled(const QImage& image, int px) {
    QImage art = as_art(image);
    _blown_up(art, px);
    // Premultiplied by our own rounding, so textures are the same bytes on
    // every machine whatever conversion code the platform picks.
    QImage tex(art.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < art.height(); ++y) {
        const uchar* s = art.constScanLine(y);
        uint32_t* d = reinterpret_cast<uint32_t*>(tex.scanLine(y));
        for (int x = 0; x < art.width(); ++x, s += 4) {
            uint32_t a = s[3];
            // Adding 127 before the division rounds to nearest: 200 at alpha 128 gives 25727 / 255
            // = 100.
            auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
            d[x] = (a << 24) | (pm(s[0]) << 16) | (pm(s[1]) << 8) | pm(s[2]);
        }
    }
    return tex;
}

// --- Glow and shadow -----------------------------------------------------------

QImage PixelKit::glow_around(const QImage& picture, const QColor& color, int reach, int radius,
                             std::optional<QRect> box) {
    // Without a reach the picture comes back as it was; otherwise it grows by reach on all four
    // sides. The box names the part of the picture the glow should hug, by default all of it.
    if (reach <= 0) return picture;
    QImage pic = as_art(picture);
    QRect shape_box = box.value_or(pic.rect()).translated(reach, reach);
    QImage out = blank(pic.width() + 2 * reach, pic.height() + 2 * reach);
    ColorF c = ColorF::of(color);
    double band = reach / 3.0;
    QRectF shape(shape_box);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            double d = rounded_rect_distance(x + 0.5, y + 0.5, shape, radius);
            if (d > reach) continue;
            // Three flat bands instead of a smooth fade. With reach 6 each is 2 wide, and a
            // distance of 3 falls in step 2, at two thirds of 0.55. Spots under the shape count as
            // step 1, so the glow also shows through its clear pixels.
            int step = std::max(1, int(std::ceil(d / band)));
            put(out, x, y, at_alpha(c, 0.55 * (1 - (step - 1) / 3.0)));
        }
    blend(out, pic, {reach, reach});
    return out;
}

// Grows the art by shadow_pads and draws the shadow beneath it. The cut must be that of the art's
// own corners, or the shadow's outline won't follow them. With only_shadow the size stays the
// same, so the result still lines up with art padded the same way.
QImage PixelKit::with_shadow(const QImage& art_in, const MaybeShadow& shadow, int cut, bool only_shadow) {
    if (!shadow) return art_in;
    QImage art = as_art(art_in);
    auto pads = shadow_pads(shadow);
    QImage out = blank(art.width() + pads[0] + pads[2], art.height() + pads[1] + pads[3]);
    QRect cast(pads[0] + shadow->offset.x(), pads[1] + shadow->offset.y(), art.width(), art.height());
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            int d = _depth_inside({x, y}, cast, cut);
            if (d >= 0) {
                put(out, x, y, at_alpha(SHADOW_INK, shadow->strength));
            } else if (-d <= shadow->blur) {
                // The strength falls evenly outside the cast shape: with blur 3 the three steps
                // get 3/4, 1/2 and 1/4 of it.
                double k = -d;
                put(out, x, y, at_alpha(SHADOW_INK, shadow->strength * (1 - k / (shadow->blur + 1))));
            }
        }
    if (!only_shadow) blend(out, art, {pads[0], pads[1]});
    return out;
}

Texture PixelKit::_finished(const QImage& art_in, int px, const QColor& glow_color, int reach,
                            const MaybeShadow& shadow) {
    QImage art = as_art(art_in);
    auto pads = shadow_pads(shadow);
    QImage padded = blank(art.width() + pads[0] + pads[2], art.height() + pads[1] + pads[3]);
    // The art is padded for the shadow even before the glow is drawn, so the glowing picture and
    // the shadow layer below share one layout and differ only by reach.
    blend(padded, art, {pads[0], pads[1]});
    _blown_up(padded, px);
    // The glow must hug the body, not the padding, so the body's place is given in enlarged
    // pixels.
    QRect body(pads[0] * px, pads[1] * px, art.width() * px, art.height() * px);
    QImage glowing = glow_around(padded, glow_color, reach, 2 * px, body);
    if (!shadow) return _scaled(glowing, 1);
    QImage out = blank(glowing.width(), glowing.height());
    // Cut 2 matches the corners that panel draws. The shadow is laid down first so that the glow
    // and the art cover it.
    QImage cast = with_shadow(art, shadow, 2, true);
    blend(out, _blown_up(cast, px), {reach, reach});
    blend(out, glowing, {0, 0});
    return _scaled(out, 1);
}

PixelBox PixelKit::_sliced(const Texture& texture, int left, int top, int right, int bottom) {
    return PixelBox(texture, left, top, right, bottom);
}

// Finds the slices in a picture laid out by _finished. With corner 5, pad 3, px 2 and reach 4 the
// margin is 20 and the expansion 10, so 10 pixels of corner lie inside the control while shadow
// and glow fall outside it.
PixelBox PixelKit::_sliced_with_room(const Texture& texture, int corner, int px, int reach,
                                     const MaybeShadow& shadow) {
    auto p = shadow_pads(shadow);
    PixelBox box = _sliced(texture, (corner + p[0]) * px + reach, (corner + p[1]) * px + reach,
                           (corner + p[2]) * px + reach, (corner + p[3]) * px + reach);
    box.set_expand_margins(p[0] * px + reach, p[1] * px + reach, p[2] * px + reach, p[3] * px + reach);
    return box;
}

// --- Panel and button ----------------------------------------------------------

PixelBox PixelKit::panel(const QColor& fill_q, const QColor& edge_q, int border, int glow, int px,
                         const MaybeShadow& shadow) {
    px = std::max(px, 1);
    // The border is given in final pixels but drawn in whole art pixels, at least one. Borders of
    // 3 and 4 at px 2 both become 2, and since the key holds the rounded value they share a
    // texture.
    int line = std::max(1, round_half_up(double(border) / px));
    int reach = glow_reach(glow);
    int corner = line + 3 + shadow_room(shadow);
    std::string key = "panel " + color_key(fill_q) + " " + color_key(edge_q) + " " + std::to_string(line) +
                      " " + std::to_string(reach) + " " + std::to_string(px) + " " + shadow_key(shadow);
    auto& cache = _cache();
    auto it = cache.find(key);
    if (it == cache.end()) {
        ColorF fill = ColorF::of(fill_q), edge = ColorF::of(edge_q);
        ColorF inner_line = blended_over(at_alpha(edge, 0.22), fill);
        ColorF mid_ring = lightened(edge, 0.55);
        // Two corners and a single pixel between them, which is all the stretched middle needs.
        int side = 2 * corner + 1;
        QImage art = blank(side, side);
        QRect whole(0, 0, side, side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                int d = _depth_inside({x, y}, whole, 2);
                if (d < 0) continue;
                if (d < line)
                    put(art, x, y, (line > 1 && d == line / 2) ? mid_ring : edge);
                else if (d == line)
                    put(art, x, y, inner_line);
                else
                    put(art, x, y, fill);
            }
        it = cache.emplace(key, _finished(art, px, edge_q, reach, shadow)).first;
    }
    return _sliced_with_room(it->second, corner, px, reach, shadow);
}

PixelBox PixelKit::button(const QColor& fill_q, const QColor& edge_q, int depth, int px, const QColor& ring_q) {
    px = std::max(px, 1);
    int lip = button_lip(depth, px) / px;
    const int side = 4;
    int bottom = side + lip;
    // The body is 9 + lip rows, and the art has one more for the shadow. Slicing takes 4 rows from
    // the top and 5 + lip from the bottom, leaving just row 4 to stretch.
    int body_h = side + bottom + 1;
    // A fully transparent ring means none: it stays out of the key, and the outline falls back to
    // the darkened edge colour.
    bool has_ring = ring_q.alphaF() > 0;
    std::string key = "button " + color_key(fill_q) + " " + color_key(edge_q) + " " + std::to_string(lip) +
                      " " + std::to_string(px) + (has_ring ? " " + color_key(ring_q) : std::string());
    auto& cache = _cache();
    auto it = cache.find(key);
    if (it == cache.end()) {
        ColorF fill = ColorF::of(fill_q), edge = ColorF::of(edge_q), ring = ColorF::of(ring_q);
        QImage art = blank(9, body_h + 1);
        QRect body(0, 0, 9, body_h);
        for (int y = 0; y < art.height(); ++y)
            for (int x = 0; x < 9; ++x) {
                int d = _depth_inside({x, y}, body, 3);
                int f = body_h - 1 - y;
                ColorF c;
                if (d < 0 || y >= body_h) {
                    // Only a pixel directly below the body is shaded, so the shadow follows the
                    // slanted bottom corners.
                    bool above_inside = y >= 1 && _depth_inside({x, y - 1}, body, 3) >= 0;
                    if (!above_inside) continue;
                    c = at_alpha(SHADOW_INK, 0.4);
                } else if (d == 0) {
                    c = has_ring ? ring : darkened(edge, 0.3);
                } else if (f >= 1 && f <= lip) {
                    c = darkened(fill, f == 1 ? 0.5 : 0.36);
                } else if (d == 1) {
                    // Row 4 is the one that stretches, so the brighter light runs down the sides
                    // for the button's whole height and dims only in the bottom slice.
                    c = lightened(fill, y <= 4 ? 0.3 : 0.14);
                } else if (y == 2) {
                    c = lightened(fill, 0.08);
                } else {
                    c = fill;
                }
                put(art, x, y, c);
            }
        it = cache.emplace(key, _scaled(art, px)).first;
    }
    PixelBox box = _sliced(it->second, 4 * px, 4 * px, 4 * px, (bottom + 1) * px);
    // The shadow row is painted below the control's rectangle, so the body itself fills the
    // control exactly.
    box.set_expand_margins(0, 0, 0, px);
    return box;
}

// --- RowArt and helpers --------------------------------------------------------

void PixelKit::stamp(QImage& target, const RowArt& rows, QPoint spot, const QColor& ink_q, int big) {
    ColorF ink = ColorF::of(ink_q);
    for (int y = 0; y < int(rows.size()); ++y) {
        const std::string& row = rows[y];
        int x = 0;
        // The column moves on once per character, not per byte, so a multi-byte filler character
        // still takes one cell. Only # is inked; other characters leave the target untouched.
        for (size_t i = 0; i < row.size(); ++x) {
            if (next_code_point(row, i) != U'#') continue;
            if (big <= 1) {
                put(target, spot.x() + x, spot.y() + y, ink);
            } else {
                for (int j = 0; j < big; ++j)
                    for (int k = 0; k < big; ++k)
                        put(target, spot.x() + x * big + k, spot.y() + y * big + j, ink);
            }
        }
    }
}

// Rows may differ in length; the widest sets the width and the rest stay clear at the right. The
// result is still art with straight alpha, not a texture.
QImage PixelKit::from_rows(const RowArt& rows, const QColor& ink, int px) {
    int width = 0;
    for (const auto& r : rows) width = std::max(width, code_points(r));
    QImage img = blank(width, int(rows.size()));
    stamp(img, rows, {0, 0}, ink);
    if (px != 1) _blown_up(img, px);
    return img;
}

bool PixelKit::inked(const RowArt& rows, int x, int y) {
    if (y < 0 || y >= int(rows.size()) || x < 0) return false;
    const std::string& row = rows[y];
    int col = 0;
    for (size_t i = 0; i < row.size(); ++col) {
        char32_t cp = next_code_point(row, i);
        if (col == x) return cp == U'#';
    }
    return false;
}

void PixelKit::fill(QImage& target, const QRect& rect, const QColor& color) {
    // Clipping first keeps a huge rectangle from looping over spots that put would ignore. Pixels
    // are replaced, so a half-transparent colour isn't mixed with what was there.
    QRect r = rect.intersected(target.rect());
    ColorF c = ColorF::of(color);
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) put(target, x, y, c);
}

QImage PixelKit::outlined(const QImage& image, const QColor& color) {
    QImage src = as_art(image);
    // Neighbours are read from src while the outline goes into this copy; in a single image, fresh
    // outline pixels would count as solid and spread. The picture doesn't grow, so a shape
    // touching its border gets no outline on that side.
    QImage out = src.copy();
    ColorF c = ColorF::of(color);
    auto solid = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < src.width() && y < src.height() && src.constScanLine(y)[4 * x + 3] != 0;
    };
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            if (solid(x, y)) continue;
            if (solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1)) put(out, x, y, c);
        }
    return out;
}

// --- Caches --------------------------------------------------------------------

TextureCache& PixelKit::_cache() {
    // Being local to the function, the cache is built on first use and is ready even for calls
    // made during static start-up.
    static TextureCache cache;
    return cache;
}

std::unordered_map<std::string, std::string>& PixelKit::_evictions() {
    static std::unordered_map<std::string, std::string> table;
    return table;
}

size_t PixelKit::cached_count() { return _cache().size(); }

std::string PixelKit::size_text(QSize s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); }
// Whole numbers print without a fraction, so a QSizeF of 12 by 8 gives "12x8", the same text as
// the QSize.
std::string PixelKit::size_text(QSizeF s) { return num(s.width()) + "x" + num(s.height()); }
std::string PixelKit::size_text(int n) { return std::to_string(n); }
std::string PixelKit::size_text(double n) { return num(n); }

}  // namespace velloran
