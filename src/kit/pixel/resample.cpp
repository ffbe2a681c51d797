/*
 * Resizes a picture in two passes, first across each row and then down each new column. The
 * weights depend only on the old and new length of an axis, so taps_for works them out once per
 * axis and both passes read them from a table. Between the passes the values stay unrounded reals,
 * so rounding to 8 bits happens once, at the end.
 */
#include "kit/pixel/resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace velloran {

namespace {

// The Lanczos kernel: 1 at the centre, 0 from lobes outwards. The centre is answered separately
// because the formula would divide zero by zero there.
double lanczos(double x, int lobes) {
    x = std::abs(x);
    if (x < 1e-9) return 1;
    if (x >= lobes) return 0;
    double px = std::numbers::pi * x;
    return lobes * std::sin(px) * std::sin(px / lobes) / (px * px);
}

// For each output position, the first source index and the weights (summing to 1).
struct Taps {
    std::vector<int> first;
    std::vector<std::vector<double>> weights;
};

// Halving 4 pixels to 2 with three lobes gives scale 2 and reach 6. Output 0 then has its centre
// at 0.5 and takes the sources -5 to 6. Indices may thus lie outside the picture, and the caller
// has to clamp them.
Taps taps_for(int from, int to, int lobes) {
    Taps t;
    double scale = double(from) / to;
    double widen = std::max(scale, 1.0);  // shrinking widens the filter
    double reach = lobes * widen;
    for (int i = 0; i < to; ++i) {
        // Positions are compared at pixel centres; without the two halves the result would shift
        // sideways.
        double centre = (i + 0.5) * scale - 0.5;
        int lo = int(std::floor(centre - reach)) + 1, hi = int(std::ceil(centre + reach)) - 1;
        std::vector<double> w;
        double sum = 0;
        for (int s = lo; s <= hi; ++s) {
            double v = lanczos((s - centre) / widen, lobes);
            w.push_back(v);
            sum += v;
        }
        // Dividing by the sum keeps an area of one flat colour at exactly that brightness.
        if (sum != 0)
            for (double& v : w) v /= sum;
        t.first.push_back(lo);
        t.weights.push_back(std::move(w));
    }
    return t;
}

}  // namespace

QImage lanczos_scaled(const QImage& picture, QSize size, int lobes) {
    // Besides giving the null result, this keeps a zero length out of the division in taps_for.
    if (picture.isNull() || size.isEmpty() || lobes < 1) return {};
    QImage src = picture.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const int sw = src.width(), sh = src.height(), dw = size.width(), dh = size.height();
    Taps across = taps_for(sw, dw, lobes), down = taps_for(sh, dh, lobes);

    // Across: each source row to the new width, four channels of reals.
    std::vector<double> mid(size_t(dw) * sh * 4);
    for (int y = 0; y < sh; ++y) {
        const uchar* row = src.constScanLine(y);
        for (int x = 0; x < dw; ++x) {
            double acc[4] = {0, 0, 0, 0};
            const auto& w = across.weights[size_t(x)];
            for (size_t k = 0; k < w.size(); ++k) {
                // Taps beyond the edge read the edge pixel again, so the weights still sum to 1
                // and the border does not fade.
                int s = std::clamp(across.first[size_t(x)] + int(k), 0, sw - 1);
                for (int c = 0; c < 4; ++c) acc[c] += w[k] * row[s * 4 + c];
            }
            for (int c = 0; c < 4; ++c) mid[(size_t(y) * dw + x) * 4 + c] = acc[c];
        }
    }
    // Down: each new column to the new height.
    QImage out(dw, dh, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < dh; ++y) {
        uchar* row = out.scanLine(y);
        const auto& w = down.weights[size_t(y)];
        for (int x = 0; x < dw; ++x) {
            double acc[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < w.size(); ++k) {
                int s = std::clamp(down.first[size_t(y)] + int(k), 0, sh - 1);
                for (int c = 0; c < 4; ++c) acc[c] += w[k] * mid[(size_t(s) * dw + x) * 4 + c];
            }
            // The filter overshoots at hard edges: keep each colour within its alpha.
            double alpha = std::clamp(acc[3], 0.0, 255.0);
            for (int c = 0; c < 3; ++c) row[x * 4 + c] = uchar(std::lround(std::clamp(acc[c], 0.0, alpha)));
            row[x * 4 + 3] = uchar(std::lround(alpha));
        }
    }
    return out.convertToFormat(QImage::Format_RGBA8888);
}

}  // namespace velloran
