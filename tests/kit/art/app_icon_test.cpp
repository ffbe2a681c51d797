// The app icon: drawn sizes and their scaling, the Windows and Apple icon
// files and reading them back, and refusing damaged files without reading
// past their end.
#include <gtest/gtest.h>

#include <QFile>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "common/test_env.h"
#include "kit/art/app_icon.h"
#include "kit/look/colour.h"
#include "kit/pixel/pixel_kit.h"

#include "kit/image_hash.h"

using namespace velloran;
using velloran::testing::rgba_hash;
namespace fs = std::filesystem;

namespace {

// Pixels and named colours both go through ColorF::to_rgba8, so they can be compared as plain
// integers and kept in a set.
uint32_t at(const QImage& img, int x, int y) { return PixelKit::get(img, x, y).to_rgba8(); }
uint32_t rgba(const QColor& c) { return ColorF::of(c).to_rgba8(); }
uint32_t rgba(const ColorF& c) { return c.to_rgba8(); }

bool same_pixels(const QImage& a, const QImage& b) {
    return a.size() == b.size() && rgba_hash(a) == rgba_hash(b);
}

// The picture with every pixel made k x k.
QImage blown_up(const QImage& img, int k) {
    // The integer division x / k sends each k x k block back to one source pixel: with k = 2,
    // columns 0 and 1 read source column 0, columns 2 and 3 read column 1.
    QImage out = PixelKit::blank(img.width() * k, img.height() * k);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) PixelKit::put(out, x, y, PixelKit::get(img, x / k, y / k));
    return out;
}

// Clear pixels are collected too. The tests use the set to ask whether a colour occurs anywhere in
// a drawing, without fixing where.
std::set<uint32_t> colours_of(const QImage& img) {
    std::set<uint32_t> set;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) set.insert(at(img, x, y));
    return set;
}

// Bytes held in a heap block of exactly their length, so a read past the end
// is a read outside the block (caught by the address sanitizer).
class ExactBytes {
public:
    // Empty input still gets a one-byte block while _size stays 0, so view() gives an empty array
    // over a real pointer.
    explicit ExactBytes(const QByteArray& bytes)
        : _block(new char[std::max<qsizetype>(bytes.size(), 1)]), _size(bytes.size()) {
        if (_size) std::memcpy(_block.get(), bytes.constData(), size_t(_size));
    }
    // fromRawData borrows the block instead of copying it, so this object must outlive the view. A
    // deep copy would bring QByteArray's own terminating zero and hide a read one byte past the
    // end.
    QByteArray view() const { return QByteArray::fromRawData(_block.get(), _size); }

private:
    std::unique_ptr<char[]> _block;
    qsizetype _size;
};

// Writes the low byte first, the order .ico files use: 0x80000010 becomes 10 00 00 80. It
// overwrites in place and doesn't grow the array, so at + 4 bytes must already be there.
void set_le32(QByteArray& b, qsizetype at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xff);
}
// The same for .icns files, which put the high byte first: i = 0 shifts by 24, i = 3 by 0.
void set_be32(QByteArray& b, qsizetype at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (24 - 8 * i)) & 0xff);
}
uint32_t le32(const QByteArray& b, qsizetype at) {
    uint32_t v = 0;
    // The cast to uint8_t comes first because char may be signed; a byte of 0xff would otherwise
    // widen to 0xffffffff and set all the higher bits.
    for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(b[at + i])) << (8 * i);
    return v;
}
uint32_t be32(const QByteArray& b, qsizetype at) {
    uint32_t v = 0;
    // Each turn moves the bytes read so far up by eight and adds the next: 00 00 01 08 gives 1,
    // then 1 * 256 + 8 = 264.
    for (int i = 0; i < 4; ++i) v = v << 8 | uint8_t(b[at + i]);
    return v;
}

}  // namespace

// --- Drawing -----------------------------------------------------------------------

TEST(AppIcon, DrawnSizesAreTheSameEveryTime) {
    struct Pin {
        int size;
        uint64_t hash;
    };
    // The recorded hashes hold the three drawings to exact pixels. Any change to the art fails
    // here even when two calls still agree with each other, so a wanted change needs new hashes.
    for (Pin p : {Pin{16, 13660257117660996511ull}, Pin{24, 5694528052345144671ull}, Pin{32, 10873933547436996266ull}}) {
        QImage a = AppIcon::image(p.size);
        ASSERT_EQ(a.size(), QSize(p.size, p.size));
        EXPECT_EQ(a.format(), QImage::Format_RGBA8888);
        EXPECT_EQ(rgba_hash(a), rgba_hash(AppIcon::image(p.size)));
        EXPECT_EQ(rgba_hash(a), p.hash) << p.size;
    }
    EXPECT_TRUE(AppIcon::image(0).isNull());
    // Tests further down compare files on disk with freshly built bytes, which works only if two
    // builds agree byte for byte.
    EXPECT_EQ(AppIcon::ico_bytes(), AppIcon::ico_bytes());
    EXPECT_EQ(AppIcon::icns_bytes(), AppIcon::icns_bytes());
}

TEST(AppIcon, RimRingsAndPipsDependOnTheSize) {
    const ColorF plate = ColorF::of(AppIcon::PLATE), rim = ColorF::of(AppIcon::RIM);
    // The glow is worked out from the plate and rim constants, so retuning those colours doesn't
    // break the test, but changing the 0.3 share does.
    const uint32_t glow = rgba(laid_over(plate, rim, 0.3));
    const uint32_t ink = rgba(AppIcon::INK), red = rgba(AppIcon::RED);

    // Down the middle of the left side: ring 0, 1, 2, 3.
    QImage s16 = AppIcon::image(16), s24 = AppIcon::image(24), s32 = AppIcon::image(32);
    // At 16 one rim ring lies before the plate, 24 adds a glow ring, and 32 has a darker outer
    // rim, the plain rim and then the glow. The plate therefore starts at column 1, 2 and 3.
    EXPECT_EQ(at(s16, 0, 11), rgba(darkened(rim, 0.15)));
    EXPECT_EQ(at(s16, 1, 11), rgba(plate));
    EXPECT_EQ(at(s24, 0, 18), rgba(darkened(rim, 0.15)));
    EXPECT_EQ(at(s24, 1, 18), glow);
    EXPECT_EQ(at(s24, 2, 18), rgba(plate));
    EXPECT_EQ(at(s32, 0, 24), rgba(darkened(rim, 0.45)));
    EXPECT_EQ(at(s32, 1, 24), rgba(rim));
    EXPECT_EQ(at(s32, 2, 24), glow);
    EXPECT_EQ(at(s32, 3, 24), rgba(plate));
    // The rounded corners stay clear.
    for (const QImage* img : {&s16, &s24, &s32}) EXPECT_EQ(PixelKit::get(*img, 0, 0).a, 0);

    // No glow at 16; pips only at 32.
    EXPECT_FALSE(colours_of(s16).count(glow));
    for (const QImage* img : {&s16, &s24}) {
        EXPECT_FALSE(colours_of(*img).count(ink));
        EXPECT_FALSE(colours_of(*img).count(red));
    }
    // These are fixed pixels of the 32 drawing; moving a card or pip means moving the coordinates
    // too.
    EXPECT_EQ(at(s32, 15, 5), ink);   // the spade's tip on card 0
    EXPECT_EQ(at(s32, 22, 13), red);  // the heart's top left on card 1
    EXPECT_EQ(at(s32, 16, 22), ink);  // the club's top on card 2
    EXPECT_EQ(at(s32, 7, 14), red);   // the diamond's tip on card 3

    // Cards are edged in their own colours; card 3 lies over card 0's corner.
    EXPECT_EQ(at(s32, 11, 3), rgba(AppIcon::CARD_EDGES[0]));
    EXPECT_EQ(at(s32, 28, 11), rgba(AppIcon::CARD_EDGES[1]));
    EXPECT_EQ(at(s32, 12, 28), rgba(AppIcon::CARD_EDGES[2]));
    // Column 11 shows card 0's edge at row 3 but card 3's edge here at row 12, so this pixel
    // depends on card 3 being painted after card 0.
    EXPECT_EQ(at(s32, 11, 12), rgba(AppIcon::CARD_EDGES[3]));
    EXPECT_EQ(at(s32, 12, 5), rgba(AppIcon::CARD_FACE));
}

TEST(AppIcon, OtherSizesComeFromTheDrawingsByNearestNeighbour) {
    // blown_up can stand in for the scaling here because the factors are whole: 48 = 24 * 2, 64 =
    // 32 * 2 and 512 = 32 * 16.
    EXPECT_TRUE(same_pixels(AppIcon::image(48), blown_up(AppIcon::image(24), 2)));
    EXPECT_TRUE(same_pixels(AppIcon::image(64), blown_up(AppIcon::image(32), 2)));
    EXPECT_TRUE(same_pixels(AppIcon::image(512), blown_up(AppIcon::image(32), 16)));
    // 72 is a multiple of 24 but not below 64, so it comes from the 32 drawing.
    EXPECT_EQ(AppIcon::drawn_size_for(72), 32);
    // 48 is a multiple of 24 below 64, so it takes the 24 drawing; 40 is no multiple of 24 and
    // takes the 32 drawing.
    EXPECT_EQ(AppIcon::drawn_size_for(48), 24);
    EXPECT_EQ(AppIcon::drawn_size_for(40), 32);
    // The pips' red is missing from the 24 drawing, so finding it at 72 shows that the 32 drawing
    // was the source.
    EXPECT_TRUE(colours_of(AppIcon::image(72)).count(rgba(AppIcon::RED)));
    // 40 is the 32 drawing at 1.25: every pixel is one of its pixels.
    QImage s40 = AppIcon::image(40), s32 = AppIcon::image(32);
    // The formula below samples at the centre of each target pixel and rounds down. Columns 2 and
    // 3 give 160 / 80 = 2 and 224 / 80 = 2, so source column 2 is doubled, and the last column
    // gives 2528 / 80 = 31, still inside the drawing.
    ASSERT_EQ(s40.size(), QSize(40, 40));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(at(s40, x, y), at(s32, (2 * x + 1) * 32 / 80, (2 * y + 1) * 32 / 80)) << x << "," << y;
}

// --- The icon files ------------------------------------------------------------------

TEST(AppIcon, WindowsFileReadsBackToTheSamePictures) {
    const QByteArray ico = AppIcon::ico_bytes();
    // 118 is the 6-byte header plus seven directory entries of 16 bytes. Stopping here when the
    // file is shorter keeps the fixed offsets below inside the array.
    ASSERT_GE(ico.size(), 118);
    // Three 16-bit numbers: reserved 0, type 1 for an icon, and 7 pictures. The explicit length is
    // needed because the literal starts with a zero byte.
    EXPECT_EQ(ico.left(6), QByteArray("\0\0\1\0\7\0", 6));
    // In a directory entry the picture's length is at + 8 and its offset at + 12, so the first
    // picture must begin right behind the directory.
    EXPECT_EQ(le32(ico, 6 + 12), 118u);  // the directory ends at byte 118
    // The 256-pixel picture is the last: width and height bytes 0.
    const qsizetype last = 6 + 16 * 6;
    // One byte can't hold 256, so the format writes that width and height as 0.
    EXPECT_EQ(ico[last], '\0');
    EXPECT_EQ(ico[last + 1], '\0');
    // Offset plus length of the last picture must land on the file's end, with no bytes left over.
    EXPECT_EQ(le32(ico, last + 12) + le32(ico, last + 8), uint32_t(ico.size()));

    ExactBytes exact(ico);
    auto pictures = AppIcon::read_ico(exact.view());
    ASSERT_EQ(pictures.size(), AppIcon::ICO_SIZES.size());
    for (int size : AppIcon::ICO_SIZES) {
        // Presence is checked before indexing, since pictures[size] on a missing key would add an
        // empty picture instead of failing.
        ASSERT_TRUE(pictures.count(size)) << size;
        EXPECT_TRUE(same_pixels(pictures[size], AppIcon::image(size))) << size;
    }
}

TEST(AppIcon, AppleFileReadsBackToTheSamePictures) {
    const QByteArray icns = AppIcon::icns_bytes();
    EXPECT_TRUE(icns.startsWith("icns"));
    // The number after the magic is the length of the whole file, its own 8-byte head included.
    EXPECT_EQ(be32(icns, 4), uint32_t(icns.size()));

    ExactBytes exact(icns);
    auto entries = AppIcon::read_icns(exact.view());
    // Equal counts must hold before the loop, which walks both lists with one index.
    ASSERT_EQ(entries.size(), AppIcon::ICNS_ENTRIES.size());
    std::map<int, int> per_size;
    for (size_t i = 0; i < entries.size(); ++i) {
        // Entries come back as a list in file order, not keyed by size, because one size can
        // appear under two types.
        EXPECT_EQ(entries[i].first, AppIcon::ICNS_ENTRIES[i].type);
        const int size = AppIcon::ICNS_ENTRIES[i].size;
        EXPECT_TRUE(same_pixels(entries[i].second, AppIcon::image(size))) << entries[i].first;
        ++per_size[entries[i].second.width()];
    }
    // The ten entries cover seven sizes: 32, 256 and 512 occur twice, the other four once.
    EXPECT_EQ(per_size, (std::map<int, int>{{16, 1}, {32, 2}, {64, 1}, {128, 1}, {256, 2}, {512, 2}, {1024, 1}}));
}

TEST(AppIcon, DamagedWindowsFilesAreReadOnlyWithinTheirBytes) {
    const QByteArray good = AppIcon::ico_bytes();
    const qsizetype dir = 6;
    // Gives the byte offset of directory entry i: entry(5) is 6 + 80 = 86, with that picture's
    // length at 94 and its offset at 98.
    auto entry = [](int i) { return dir + 16 * qsizetype(i); };
    // Where the 128-pixel picture (entry 5) ends: a cut there keeps entries 0 to 5.
    const qsizetype end5 = le32(good, entry(5) + 12) + le32(good, entry(5) + 8);

    // sizes holds the pictures that must still be read from the damaged bytes.
    struct Case {
        const char* what;
        std::function<QByteArray()> bytes;
        std::set<int> sizes;
    };
    const std::set<int> all(AppIcon::ICO_SIZES.begin(), AppIcon::ICO_SIZES.end());
    // One bad entry costs only its own picture, so most expectations are the full set less the
    // size that was damaged.
    auto without = [&](std::initializer_list<int> gone) {
        std::set<int> s = all;
        for (int g : gone) s.erase(g);
        return s;
    };
    // Each function changes its own copy of good, so the cases don't affect one another. Damage to
    // the header loses all the pictures; damage to one entry must leave the others readable.
    const std::vector<Case> cases = {
        {"empty", [] { return QByteArray(); }, {}},
        {"five bytes", [&] { return good.left(5); }, {}},
        {"reserved not 0", [&] { QByteArray b = good; b[0] = 1; return b; }, {}},
        {"type not 1", [&] { QByteArray b = good; b[2] = 2; return b; }, {}},
        {"header only, seven entries claimed", [&] { return good.left(6); }, {}},
        {"directory cut in the third entry", [&] { return good.left(entry(2) + 9); }, {}},
        {"directory only", [&] { return good.left(118); }, {}},
        {"cut after the 128-pixel picture", [&] { return good.left(end5); }, without({256})},
        {"cut one byte short", [&] { return good.left(good.size() - 1); }, without({256})},
        {"count larger than the directory",
         [&] { QByteArray b = good; b[4] = char(0xff); b[5] = char(0xff); return b.left(end5); }, without({256})},
        {"length of 4 GB",
         [&] { QByteArray b = good; set_le32(b, entry(0) + 8, 0xffffffffu); return b; }, without({16})},
        {"offset past the end",
         [&] { QByteArray b = good; set_le32(b, entry(1) + 12, 0xfffffff0u); return b; }, without({24})},
        {"offset and length that wrap in 32 bits",
         [&] {
             // The sum 0x80000000 + 0x80000010 is 0x100000010, which cut to 32 bits is 16 and
             // would look like an end well inside the file. The reader's range check has to hold
             // for the full sum.
             QByteArray b = good;
             set_le32(b, entry(2) + 12, 0x80000000u);
             set_le32(b, entry(2) + 8, 0x80000010u);
             return b;
         },
         without({32})},
        {"length one past the end",
         [&] {
             // Entry 6 is the last picture and ends exactly at the file's end, so a single extra
             // byte already runs past it.
             QByteArray b = good;
             set_le32(b, entry(6) + 8, le32(b, entry(6) + 8) + 1);
             return b;
         },
         without({256})},
        {"entry over the directory, not a PNG",
         [&] { QByteArray b = good; set_le32(b, entry(3) + 12, 0); set_le32(b, entry(3) + 8, 118); return b; },
         without({48})},
        {"entry of length 0", [&] { QByteArray b = good; set_le32(b, entry(4) + 8, 0); return b; }, without({64})},
    };
    for (const Case& c : cases) {
        ExactBytes exact(c.bytes());
        std::set<int> got;
        for (const auto& [size, img] : AppIcon::read_ico(exact.view())) {
            got.insert(size);
            // A surviving picture must also be the right one, so damage to one entry can't shift
            // or spoil its neighbours unnoticed.
            EXPECT_TRUE(same_pixels(img, AppIcon::image(size))) << c.what << " " << size;
        }
        EXPECT_EQ(got, c.sizes) << c.what;
    }
}

TEST(AppIcon, DamagedAppleFilesAreReadOnlyWithinTheirBytes) {
    const QByteArray good = AppIcon::icns_bytes();
    // Byte offsets of each entry's head.
    std::vector<qsizetype> heads;
    // An entry's head is a 4-byte type and a 4-byte length that counts the head too, so adding the
    // length leads straight to the next head. The first one follows the 8-byte file head.
    for (qsizetype at = 8; at < good.size(); at += be32(good, at + 4)) heads.push_back(at);
    // The cases below use heads up to index 9.
    ASSERT_EQ(heads.size(), 10u);

    // Entries form a chain here, unlike the .ico directory. A length that can't be right ends the
    // reading and loses everything behind it, while bytes that don't decode keep their place as a
    // null image.
    struct Case {
        const char* what;
        std::function<QByteArray()> bytes;
        size_t entries;   // read before stopping
        int null_images;  // of those, not decoded
    };
    // A length of 7 in entry 3 can't cover its own head, so entries 0 to 2 remain. The length in
    // the file's head doesn't limit the reading: set to 3, it still gives all ten entries.
    const std::vector<Case> cases = {
        {"empty", [] { return QByteArray(); }, 0, 0},
        {"seven bytes", [&] { return good.left(7); }, 0, 0},
        {"wrong magic", [&] { QByteArray b = good; b[0] = 'x'; return b; }, 0, 0},
        {"header only", [&] { return good.left(8); }, 0, 0},
        {"first length of 4 GB", [&] { QByteArray b = good; set_be32(b, heads[0] + 4, 0xffffffffu); return b; }, 0, 0},
        {"a length below 8", [&] { QByteArray b = good; set_be32(b, heads[3] + 4, 7); return b; }, 3, 0},
        {"cut inside the fifth entry", [&] { return good.left(heads[4] + 20); }, 4, 0},
        {"cut inside the fifth entry's head", [&] { return good.left(heads[4] + 6); }, 4, 0},
        {"last entry one byte too long",
         [&] { QByteArray b = good; set_be32(b, heads[9] + 4, be32(b, heads[9] + 4) + 1); return b; }, 9, 0},
        {"cut one byte short", [&] { return good.left(good.size() - 1); }, 9, 0},
        {"header's own length wrong", [&] { QByteArray b = good; set_be32(b, 4, 3); return b; }, 10, 0},
        {"an entry whose bytes are no PNG",
         [&] { QByteArray b = good; b[heads[2] + 8] = 'X'; return b; }, 10, 1},
        {"an entry of only its head",
         [&] {
             // Keeps the file head and entry 0, then adds a second entry of length 8, a head with
             // no picture. The file length is put right afterwards, leaving the empty entry as the
             // only oddity: two entries, one of them null.
             QByteArray b = good.left(heads[1]);
             b.append("ic11", 4);
             // The count of 4 keeps the leading zero bytes, where a plain C string would end at
             // once.
             b.append(QByteArray("\0\0\0\x08", 4));
             set_be32(b, 4, uint32_t(b.size()));
             return b;
         },
         2, 1},
    };
    for (const Case& c : cases) {
        ExactBytes exact(c.bytes());
        auto entries = AppIcon::read_icns(exact.view());
        EXPECT_EQ(entries.size(), c.entries) << c.what;
        int nulls = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            // What is read must be an unbroken run from the start of ICNS_ENTRIES, also when
            // reading stopped early.
            EXPECT_EQ(entries[i].first, AppIcon::ICNS_ENTRIES[i].type) << c.what;
            if (entries[i].second.isNull()) ++nulls;
        }
        EXPECT_EQ(nulls, c.null_images) << c.what;
    }
}

// --- Writing the files ----------------------------------------------------------------

TEST(AppIcon, WritesThePngAndBothIconFiles) {
    // The two inner folders aren't made here, so write_files has to make them.
    const std::string folder = velloran::testing::fresh_dir("icon") + "/made/here";
    // The result is a list of problems, so empty means that all went well.
    EXPECT_TRUE(AppIcon::write_files(folder).empty());

    QImage png(QString::fromStdString(folder + "/velloran.png"));
    EXPECT_TRUE(same_pixels(png, AppIcon::image(256)));
    // A file that can't be opened gives empty bytes, which then fail the comparison with the built
    // icon.
    auto bytes_of = [](const std::string& path) {
        QFile f(QString::fromStdString(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(bytes_of(folder + "/velloran.ico"), AppIcon::ico_bytes());
    EXPECT_EQ(bytes_of(folder + "/velloran.icns"), AppIcon::icns_bytes());
    // Written again, the files are replaced.
    EXPECT_TRUE(AppIcon::write_files(folder).empty());
    EXPECT_EQ(bytes_of(folder + "/velloran.ico"), AppIcon::ico_bytes());
}

TEST(AppIcon, AFolderThatCantBeMadeGivesOneProblemPerFile) {
    const std::string base = velloran::testing::fresh_dir("icon_blocked");
    // The unnamed stream closes at the end of this statement, so the file is on disk before
    // write_files runs. A plain file in the middle of the path stops the folder from being made,
    // whatever rights the user has.
    std::ofstream(base + "/blocker") << "a file where the folder should be";
    const std::string folder = base + "/blocker/icons";
    // A failed file doesn't end the work: the other two are still tried, and the problems come in
    // writing order.
    EXPECT_EQ(AppIcon::write_files(folder),
              (std::vector<std::string>{"couldn't write " + folder + "/velloran.png",
                                        "couldn't write " + folder + "/velloran.ico",
                                        "couldn't write " + folder + "/velloran.icns"}));
}

TEST(AppIcon, ThePackagedFilesAreTheOnesTheToolWrites) {
    const std::string folder = AppIcon::folder_path();
    ASSERT_TRUE(fs::exists(folder + "/velloran.ico")) << "no packaged icon files in " << folder;
    QFile ico(QString::fromStdString(folder + "/velloran.ico"));
    ASSERT_TRUE(ico.open(QIODevice::ReadOnly));
    // Decoded pictures are compared, not file bytes, so a different PNG compression doesn't
    // matter. After a change to the art, the packaged files must be written again or this test
    // fails.
    auto pictures = AppIcon::read_ico(ico.readAll());
    ASSERT_EQ(pictures.size(), AppIcon::ICO_SIZES.size());
    for (const auto& [size, img] : pictures) EXPECT_TRUE(same_pixels(img, AppIcon::image(size))) << size;
    EXPECT_TRUE(same_pixels(QImage(QString::fromStdString(folder + "/velloran.png")), AppIcon::image(256)));
}
