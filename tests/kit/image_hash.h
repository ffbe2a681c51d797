#pragma once
// Hashes that pin a drawn picture: FNV-1a over its pixel bytes, row by row.

#include <QImage>
#include <cstdint>

namespace velloran::testing {

// Over the bytes as stored (four per pixel), so our own premultiplied bytes count.
inline uint64_t bytes_hash(const QImage& img) {
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < img.height(); ++y) {
        const uchar* p = img.constScanLine(y);
        for (int i = 0; i < img.width() * 4; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    return h;
}

// Over the picture as plain RGBA8888.
inline uint64_t rgba_hash(const QImage& img) { return bytes_hash(img.convertToFormat(QImage::Format_RGBA8888)); }

}  // namespace velloran::testing
