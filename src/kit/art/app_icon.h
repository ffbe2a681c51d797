#pragma once
// The program's icon, drawn in code pixel by pixel at 16, 24 and 32 pixels;
// every other size is one of those scaled by nearest neighbour. Packs the
// icon into a PNG, a Windows icon file and an Apple icon file, and reads
// those files back. Nothing is cached.
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace velloran {

class AppIcon {
public:
    AppIcon() = delete;

    // Inside the packaged data folder.
    static constexpr const char* FOLDER = "assets/icon/";
    static constexpr const char* PNG_PATH = "velloran.png";
    static constexpr const char* ICO_PATH = "velloran.ico";
    static constexpr const char* ICNS_PATH = "velloran.icns";
    static constexpr int PNG_SIZE = 256;

    static constexpr std::array<int, 3> DRAWN{16, 24, 32};
    struct Layout {
        int size;
        double radius;  // plate corner
        int w;          // card width
        int h;          // card height
        int reach;      // how far each card reaches past the centre line
    };
    static constexpr std::array<Layout, 3> LAYOUT{{{16, 4.0, 5, 7, 2}, {24, 5.0, 7, 10, 3}, {32, 7.0, 9, 13, 4}}};

    static constexpr QColor PLATE{0x14, 0x0e, 0x22};
    static constexpr QColor RIM{0xff, 0x4f, 0xb8};
    static constexpr QColor CARD_FACE{0xf6, 0xee, 0xdb};
    static constexpr QColor INK{0x1c, 0x10, 0x24};
    static constexpr QColor RED{0xd8, 0x28, 0x3a};
    static constexpr std::array<QColor, 4> CARD_EDGES{QColor(0x3e, 0xe8, 0xff), QColor(0xff, 0xd2, 0x3f),
                                                      QColor(0xff, 0x4f, 0xb8), QColor(0xb4, 0x5c, 0xff)};
    // One 5 x 5 pip per card: k ink, r red, . untouched.
    static const std::array<std::array<const char*, 5>, 4>& PIPS();

    // The pictures of the Windows file and the entries of the Apple file.
    static constexpr std::array<int, 7> ICO_SIZES{16, 24, 32, 48, 64, 128, 256};
    struct IcnsEntry {
        const char* type;
        int size;
    };
    static constexpr std::array<IcnsEntry, 10> ICNS_ENTRIES{{{"icp4", 16},
                                                             {"ic11", 32},
                                                             {"icp5", 32},
                                                             {"ic12", 64},
                                                             {"ic07", 128},
                                                             {"ic13", 256},
                                                             {"ic08", 256},
                                                             {"ic14", 512},
                                                             {"ic09", 512},
                                                             {"ic10", 1024}}};
    // The sizes the icon tool saves one PNG of into each folder it is given.
    static constexpr std::array<int, 8> SAVED_SIZES{16, 24, 32, 48, 64, 128, 256, 512};

    // The icon, size x size, RGBA8888 (a null image for a size below 1).
    static QImage image(int size);
    // The drawing a size is made from: itself for a drawn size, else 24 or 32.
    static int drawn_size_for(int size);

    // Writes the PNG, the Windows and the Apple file into `folder` (default:
    // the packaged icon folder), making it when missing. One problem per file
    // that failed ("couldn't write " and its path); empty when all were written.
    static std::vector<std::string> write_files(const std::string& folder = {});
    // The packaged icon folder, without a trailing slash.
    static std::string folder_path();

    static QByteArray png_bytes(const QImage& image);
    static QByteArray ico_bytes();
    static QByteArray icns_bytes();

    // The pictures of a Windows icon file by pixel size; entries that don't
    // lie wholly inside the data or don't decode are skipped.
    static std::map<int, QImage> read_ico(const QByteArray& data);
    // The entries of an Apple icon file in order (an image left null when its
    // PNG doesn't decode); reading stops at an entry that runs past the data.
    static std::vector<std::pair<std::string, QImage>> read_icns(const QByteArray& data);

private:
    static QImage _draw(const Layout& layout);
};

}  // namespace velloran
