/*
 * Turns a Layout into pixels, then pixels into files. image() finds the layout for a size, has
 * _draw() paint it and rescales the result when the sizes differ; png_bytes() encodes such a
 * picture, and ico_bytes() and icns_bytes() string the encodings together behind binary headers.
 * write_files() puts the three results on disk, while read_ico() and read_icns() walk the same
 * headers the other way, checking bounds before they read. The functions share nothing but
 * constant tables, so they can be called in any order.
 */
#include "kit/art/app_icon.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdint>

#include "base/user_dir.h"
#include "kit/look/colour.h"
#include "kit/pixel/pixel_kit.h"

namespace velloran {

// Indexed [card][y][x], with the cards in the order _draw() paints them, clockwise from the top. A
// row has to keep its five characters, as _draw() doesn't look for the end of the string.
const std::array<std::array<const char*, 5>, 4>& AppIcon::PIPS() {
    static const std::array<std::array<const char*, 5>, 4> pips{{
        {"..k..", ".kkk.", "kkkkk", "kkkkk", "..k.."},  // spade
        {"rr.rr", "rrrrr", "rrrrr", ".rrr.", "..r.."},  // heart
        {".kkk.", ".kkk.", "kkkkk", "kkkkk", "..k.."},  // club
        {"..r..", ".rrr.", "rrrrr", ".rrr.", "..r.."},  // diamond
    }};
    return pips;
}

// --- Drawing -----------------------------------------------------------------------

QImage AppIcon::_draw(const Layout& L) {
    const int s = L.size;
    const double r = L.radius;
    QImage art = PixelKit::blank(s, s);

    // The plate: a square with corners rounded by the radius.
    std::vector<int> ring(s * s, -1);  // -1 outside the plate
    // Tests the pixel's centre. dx or dy is above zero only within r of an edge, so pixels are cut
    // off at the corners alone. With s = 16 and r = 4, pixel (0, 0) gives 3.5 twice, and 24.5 > 16
    // leaves it out; pixel (1, 1) gives 12.5 and stays.
    auto in_plate = [&](int x, int y) {
        double px = x + 0.5, py = y + 0.5;
        double dx = std::max({r - px, 0.0, px - (s - r)});
        double dy = std::max({r - py, 0.0, py - (s - r)});
        return dx * dx + dy * dy <= r * r;
    };
    std::vector<bool> left(s * s, false);
    int remaining = 0;
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x)
            if (in_plate(x, y)) {
                left[y * s + x] = true;
                ++remaining;
            }
    // Peel it from the outside in.
    for (int depth = 0; remaining > 0; ++depth) {
        auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < s && y < s && left[y * s + x]; };
        // Gathered first and removed afterwards: clearing pixels during the scan would expose
        // their neighbours at once, and one pass would eat deep into the plate.
        std::vector<int> peeled;
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x)
                if (inside(x, y) && (!inside(x + 1, y) || !inside(x - 1, y) || !inside(x, y + 1) || !inside(x, y - 1)))
                    peeled.push_back(y * s + x);
        for (int i : peeled) {
            left[i] = false;
            ring[i] = depth;
        }
        // A non-empty set of pixels always has a border, so a pass takes at least one and the loop
        // ends.
        remaining -= int(peeled.size());
    }
    const ColorF plate = ColorF::of(PLATE), rim = ColorF::of(RIM);
    const ColorF glow = laid_over(plate, rim, 0.3);
    // Depth 0 is the outermost ring. The 16 drawing spends one ring on the rim, the 24 drawing two
    // and the 32 drawing three before the plain plate begins.
    auto ring_color = [&](int depth) {
        if (s == 16) return depth == 0 ? darkened(rim, 0.15) : plate;
        if (s == 24) return depth == 0 ? darkened(rim, 0.15) : depth == 1 ? glow : plate;
        return depth == 0 ? darkened(rim, 0.45) : depth == 1 ? rim : depth == 2 ? glow : plate;
    };
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x)
            if (ring[y * s + x] >= 0) PixelKit::put(art, x, y, ring_color(ring[y * s + x]));

    // Four cards in a pinwheel, each over the one before.
    const int c = s / 2;
    // Every card sticks out reach pixels past the centre line, and the second and fourth lie on
    // their side, w and h swapped. At size 16 (c = 8, w = 5, h = 7, reach = 2) the first covers
    // columns 5 to 9 and rows 1 to 7, the second columns 8 to 14 and rows 5 to 9. The fourth also
    // covers a corner of the first.
    const std::array<QRect, 4> cards{QRect(c - L.w + L.reach, c - L.h, L.w, L.h), QRect(c, c - L.w + L.reach, L.h, L.w),
                                     QRect(c - L.reach, c, L.w, L.h), QRect(c - L.h, c - L.reach, L.h, L.w)};
    const ColorF face = ColorF::of(CARD_FACE), ink = ColorF::of(INK), red = ColorF::of(RED);
    for (int i = 0; i < 4; ++i) {
        const QRect& card = cards[i];
        const ColorF edge = ColorF::of(CARD_EDGES[i]);
        // QRect's right() and bottom() are the last column and row inside the card, hence <=.
        for (int y = card.top(); y <= card.bottom(); ++y)
            for (int x = card.left(); x <= card.right(); ++x) {
                bool on_edge = x == card.left() || x == card.right() || y == card.top() || y == card.bottom();
                PixelKit::put(art, x, y, on_edge ? edge : face);
            }
        // Pips need the 32 drawing: a card 5 pixels wide has just 3 inside its edge.
        if (s != 32) continue;
        const int inset = (L.w - 5) / 2;
        // The pip sits at the card's outer end, two pixels in, where the next card doesn't cover
        // it. Across the card it is centred: (9 - 5) / 2 = 2.
        const std::array<QPoint, 4> spots{QPoint(card.left() + inset, card.top() + 2),
                                          QPoint(card.left() + card.width() - 7, card.top() + inset),
                                          QPoint(card.left() + inset, card.top() + card.height() - 7),
                                          QPoint(card.left() + 2, card.top() + inset)};
        const QPoint at = spots[i];
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) {
                char k = PIPS()[i][y][x];
                if (k == 'k') PixelKit::put(art, at.x() + x, at.y() + y, ink);
                if (k == 'r') PixelKit::put(art, at.x() + x, at.y() + y, red);
            }
    }
    return art;
}

int AppIcon::drawn_size_for(int size) {
    if (std::find(DRAWN.begin(), DRAWN.end(), size) != DRAWN.end()) return size;
    // 48 is the one size above 24 that comes from the 24 drawing, at exactly twice its size. 64,
    // 128, 256, 512 and 1024 are whole multiples of 32 and scale just as evenly.
    return size % 24 == 0 && size < 64 ? 24 : 32;
}

QImage AppIcon::image(int size) {
    if (size < 1) return {};
    const int from = drawn_size_for(size);
    QImage drawn;
    // LAYOUT needs an entry for each size in DRAWN; without a match drawn would stay null and the
    // scaling would have no rows to read.
    for (const Layout& L : LAYOUT)
        if (L.size == from) drawn = _draw(L);
    if (from == size) return drawn;
    // Nearest neighbour: each pixel takes the drawn pixel under its centre.
    QImage scaled = PixelKit::blank(size, size);
    for (int y = 0; y < size; ++y) {
        // The centre (y + 0.5) * from / size in whole numbers. For 48 from 24, rows 0 and 1 give
        // 24 / 96 and 72 / 96, so row 0, and row 2 gives 120 / 96, so row 1. The last row stays
        // below from, so the index is in range.
        const int sy = int((2LL * y + 1) * from / (2LL * size));
        const uint32_t* src = reinterpret_cast<const uint32_t*>(drawn.constScanLine(sy));
        uint32_t* dst = reinterpret_cast<uint32_t*>(scaled.scanLine(y));
        for (int x = 0; x < size; ++x) dst[x] = src[int((2LL * x + 1) * from / (2LL * size))];
    }
    return scaled;
}

// --- Files ---------------------------------------------------------------------------

namespace {

// Shifting out single bytes gives the same file whatever the machine's own byte order. Bits above
// the low 16 are dropped.
void put_le16(QByteArray& b, uint32_t v) {
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}
void put_le32(QByteArray& b, uint32_t v) {
    put_le16(b, v & 0xffff);
    put_le16(b, v >> 16);
}
void put_be32(QByteArray& b, uint32_t v) {
    for (int shift : {24, 16, 8, 0}) b.append(char((v >> shift) & 0xff));
}
uint32_t le16(const QByteArray& b, qsizetype at) {
    // char may be signed, so a byte such as 0x80 must pass through uint8_t or its sign would fill
    // the upper bits.
    auto u = [&](qsizetype i) { return uint32_t(uint8_t(b[i])); };
    return u(at) | u(at + 1) << 8;
}
uint32_t le32(const QByteArray& b, qsizetype at) { return le16(b, at) | le16(b, at + 2) << 16; }
uint32_t be32(const QByteArray& b, qsizetype at) {
    auto u = [&](qsizetype i) { return uint32_t(uint8_t(b[i])); };
    return u(at) << 24 | u(at + 1) << 16 | u(at + 2) << 8 | u(at + 3);
}

// The PNG in bytes [offset, offset + length) of data, as RGBA8888 (null when
// it doesn't decode). The caller has checked that the range lies inside.
QImage decoded(const QByteArray& data, qsizetype offset, qsizetype length) {
    QImage img;
    if (!img.loadFromData(QByteArrayView(data.constData() + offset, length), "PNG")) return {};
    return PixelKit::as_art(img);
}

bool write_bytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    bool ok = file.write(bytes) == bytes.size();
    // QFile buffers, so a full disk may not show until the flush. flush() stands first in the &&
    // so that it runs even after a short write.
    ok = file.flush() && ok;
    file.close();
    return ok && file.error() == QFileDevice::NoError;
}

}  // namespace

QByteArray AppIcon::png_bytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray AppIcon::ico_bytes() {
    std::vector<QByteArray> pngs;
    for (int size : ICO_SIZES) pngs.push_back(png_bytes(image(size)));
    QByteArray out;
    put_le16(out, 0);
    put_le16(out, 1);
    put_le16(out, uint32_t(pngs.size()));
    // Pictures start behind the 6-byte header and one 16-byte entry each: 6 + 16 * 7 = 118 for
    // seven.
    uint32_t offset = 6 + 16 * uint32_t(pngs.size());
    for (size_t i = 0; i < pngs.size(); ++i) {
        const int size = ICO_SIZES[i];
        // Width and height have one byte each, and the format writes 256 as 0; read_ico() turns it
        // back.
        out.append(char(size >= 256 ? 0 : size));
        out.append(char(size >= 256 ? 0 : size));
        out.append(char(0));
        out.append(char(0));
        put_le16(out, 1);
        put_le16(out, 32);
        put_le32(out, uint32_t(pngs[i].size()));
        put_le32(out, offset);
        offset += uint32_t(pngs[i].size());
    }
    for (const QByteArray& png : pngs) out.append(png);
    return out;
}

QByteArray AppIcon::icns_bytes() {
    QByteArray entries;
    for (const IcnsEntry& e : ICNS_ENTRIES) {
        QByteArray png = png_bytes(image(e.size));
        entries.append(e.type, 4);
        // The length counts the entry's own 8 bytes of type and length, as the one in the file
        // header does. Both are big-endian, unlike the Windows file.
        put_be32(entries, uint32_t(8 + png.size()));
        entries.append(png);
    }
    QByteArray out("icns");
    put_be32(out, uint32_t(8 + entries.size()));
    out.append(entries);
    return out;
}

std::map<int, QImage> AppIcon::read_ico(const QByteArray& data) {
    std::map<int, QImage> pictures;
    const qsizetype size = data.size();
    if (size < 6 || le16(data, 0) != 0 || le16(data, 2) != 1) return pictures;
    const uint32_t count = le16(data, 4);
    for (uint32_t i = 0; i < count; ++i) {
        const qsizetype entry = 6 + 16 * qsizetype(i);
        // count comes from the data and may promise more entries than there are.
        if (entry + 16 > size) break;  // the directory itself runs past the end
        const qsizetype length = le32(data, entry + 8);
        const qsizetype offset = le32(data, entry + 12);
        // Both are 32-bit, so the sum can't overflow a 64-bit size.
        if (length == 0 || offset > size || length > size - offset) continue;
        QImage img = decoded(data, offset, length);
        if (img.isNull()) continue;
        const int width = uint8_t(data[entry]);
        // Keyed by the width in the directory, not the decoded one; a later entry of the same
        // width replaces an earlier one.
        pictures[width == 0 ? 256 : width] = img;
    }
    return pictures;
}

std::vector<std::pair<std::string, QImage>> AppIcon::read_icns(const QByteArray& data) {
    std::vector<std::pair<std::string, QImage>> entries;
    const qsizetype size = data.size();
    if (size < 8 || !data.startsWith("icns")) return entries;
    qsizetype at = 8;
    while (size - at >= 8) {
        std::string type(data.constData() + at, 4);
        const qsizetype length = be32(data, at + 4);
        // A length below 8 can't even hold the entry's own header, and a length of 0 would keep
        // the loop on the spot forever.
        if (length < 8 || length > size - at) break;
        entries.emplace_back(type, decoded(data, at + 8, length - 8));
        at += length;
    }
    return entries;
}

// A lone "/" is kept, so the root folder doesn't turn into an empty path.
std::string AppIcon::folder_path() {
    std::string folder = data_path(FOLDER);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::vector<std::string> AppIcon::write_files(const std::string& folder_in) {
    const std::string folder = folder_in.empty() ? folder_path() : folder_in;
    // The result isn't looked at: when the folder can't be made, the writes below fail to open and
    // are reported one by one.
    QDir().mkpath(QString::fromStdString(folder));
    std::vector<std::string> problems;
    auto path_of = [&](const char* name) { return folder + "/" + name; };

    const std::string png = path_of(PNG_PATH);
    if (!write_bytes(QString::fromStdString(png), png_bytes(image(PNG_SIZE)))) problems.push_back("couldn't write " + png);
    const std::string ico = path_of(ICO_PATH);
    if (!write_bytes(QString::fromStdString(ico), ico_bytes())) problems.push_back("couldn't write " + ico);
    const std::string icns = path_of(ICNS_PATH);
    if (!write_bytes(QString::fromStdString(icns), icns_bytes())) problems.push_back("couldn't write " + icns);
    return problems;
}

}  // namespace velloran
