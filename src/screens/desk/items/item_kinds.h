#pragma once
// The live item kinds: making each of the eight desk items from its shop id,
// and the small helpers their timelines share.
#include <QImage>
#include <QPointF>

#include <algorithm>
#include <functional>
#include <string>

namespace velloran {

class DeskItem;

class DeskItemKinds {
public:
    // The live item of a shop id, or null for any other id.
    static DeskItem* make(const std::string& kind);
    // Makes these the kinds that the desk dresses its pictures with.
    static void install();
    // A packaged picture of assets/cafe/props/parts; a missing one is reported
    // once and gives a null picture.
    static QImage part(const std::string& name);
};

// The system's running clock in seconds, for quick clicks in a row; checks
// put a clock of their own in `now`.
class LiveClock {
public:
    static inline std::function<double()> now;
    static double seconds();
};

inline double mix(double p, double q, double w) { return p + (q - p) * w; }
inline QPointF mix(QPointF p, QPointF q, double w) { return p + (q - p) * w; }
// 0 at or below a, 1 at or above b, the smooth step 3x² − 2x³ between.
inline double smooth(double a, double b, double t) {
    if (b == a) return t < a ? 0 : 1;
    double x = std::clamp((t - a) / (b - a), 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

}  // namespace velloran
