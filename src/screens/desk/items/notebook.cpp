/*
 * Plays a notebook whose leaves turn at a click, several at once if need be. leaves holds the age
 * of each turning leaf, oldest first, and landed counts those that have come to rest; page numbers
 * in clicked and paint are worked out from these two. tick ages the leaves and paint derives the
 * whole picture from their ages, so nothing drawn is stored apart from the scribbles, which are
 * made once per page side.
 */
#include "screens/desk/items/notebook.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "base/rng.h"
#include "screens/desk/items/item_kinds.h"

namespace velloran {

namespace {

const QColor INK = QColor::fromRgbF(0.2, 0.17, 0.24, 0.62);
const QColor EDGE = QColor::fromRgbF(0.2, 0.14, 0.1, 0.6);
const QColor SPARKLE = QColor::fromRgbF(1.0, 0.92, 0.55);

using Mapping = std::function<QPointF(double u, double v)>;

QPolygonF corners(const Mapping& at) { return QPolygonF({at(0, 0), at(1, 0), at(1, 1), at(0, 1)}); }

// Loaded at first use and shared by all notebooks.
const QImage& drawing() {
    static const QImage picture = DeskItemKinds::part("notebook_ring");
    return picture;
}

}  // namespace

// u runs from the spine (0) to the outer edge (1) and v from top to bottom, on either side.
QPointF Notebook::side_point(bool right, double u, double v) {
    QPointF top = right ? RIGHT_TOP : LEFT_TOP, low = right ? RIGHT_LOW : LEFT_LOW;
    return mix(mix(SPINE_TOP, top, u), mix(SPINE_LOW, low, u), v);
}

// theta 0 lies flat on the right and pi flat on the left. The cosine narrows the leaf and the sine
// lifts its outer edge by up to RISE. The side changes at pi/2, where the width is 0, so no jump
// shows.
QPointF Notebook::leaf_point(double theta, double u, double v) {
    QPointF s = mix(SPINE_TOP, SPINE_LOW, v);
    QPointF e = side_point(theta < std::numbers::pi / 2, 1, v) - s;
    return s + e * u * std::abs(std::cos(theta)) + QPointF(0, -RISE) * u * std::sin(theta);
}

// The seed is the page's alone, so a page looks the same whenever it is seen. Right sides get even
// seeds and left sides odd ones: page 3 has 14 and 13. References stay good as pages are added,
// since a std::map does not move its entries.
const std::vector<Notebook::Word>& Notebook::scribbles(int page, bool right) {
    static std::map<int64_t, std::vector<Word>> made;
    int64_t seed = 2 * int64_t(page) + (right ? 8 : 7);
    if (auto it = made.find(seed); it != made.end()) return it->second;
    Rng rng{uint64_t(seed)};
    std::vector<Word> words;
    for (int r = 0; r < ROWS; ++r) {
        double v = (r + 1) / 8.5, u = 0.08;
        while (u < 0.9) {
            double end = std::min(u + rng.randf_range(0.1, 0.32), 0.9);
            words.push_back({u, end, v});
            u = end + rng.randf_range(0.04, 0.09);
            if (rng.randf() < 0.12) break;
        }
    }
    return made.emplace(seed, std::move(words)).first->second;
}

// Takes the paper's colour from the shown picture, so turning leaves match it; a fully transparent
// pixel keeps the default.
void Notebook::begin() {
    if (shown() && !shown()->pixmap().isNull()) {
        QImage picture = shown()->pixmap().toImage();
        if (picture.rect().contains(PAPER_AT)) {
            QColor c = picture.pixelColor(PAPER_AT);
            if (c.alpha() > 0) paper = QColor(c.red(), c.green(), c.blue());
        }
    }
}

bool Notebook::clicked(QPointF) {
    double now = LiveClock::seconds();
    in_a_row = now - last_click <= IN_A_ROW ? in_a_row + 1 : 1;
    last_click = now;
    leaves.push_back(0);
    sound_at(0, "desk_notebook_flip");
    if (in_a_row >= CLICKS_FOR_DRAWING) {
        // This is the back of the leaf just started: with landed 3 and two leaves now turning,
        // page 5, the number paint gives that leaf once it is past upright.
        drawing_page = landed + int(leaves.size());
        in_a_row = 0;
        sparkles = 0;
        // Half way through the flip the leaf stands upright and its back comes into view.
        sound_at(FLIP / 2, "desk_notebook_hidden", 0.05);
    }
    update();
    return true;
}

void Notebook::tick(double step) {
    if (leaves.empty() && sparkles < 0) return;
    for (double& a : leaves) a += step;
    // All leaves age by the same step, so the front one is always the first to land. Adding to
    // landed as it goes keeps the other leaves' page numbers unchanged.
    while (!leaves.empty() && leaves.front() >= FLIP) {
        leaves.erase(leaves.begin());
        ++landed;
    }
    if (sparkles >= 0) {
        sparkles += step;
        if (sparkles >= SPARKLE_TIME) sparkles = -1;
    }
    update();
}

void Notebook::settle() {
    landed += int(leaves.size());
    leaves.clear();
    sparkles = -1;
    update();
}

void Notebook::reset() {
    landed = 0;
    leaves.clear();
    in_a_row = 0;
    drawing_page = -1;
    last_click = -1e9;
    sparkles = -1;
}

void Notebook::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->save();
    double f = fit();
    painter->scale(f, f);
    painter->setRenderHint(QPainter::Antialiasing, false);
    // One pixel wide after the scaling above.
    const double line = 1 / f;

    // The drawing on a polygon, each corner taking the texel at the flat side's corner.
    auto fill_drawing = [&](bool right, const QPolygonF& onto) {
        const QImage& picture = drawing();
        if (picture.isNull()) return;
        QPolygonF flat = corners([right](double u, double v) { return side_point(right, u, v); });
        QTransform map;
        // A leaf seen edge on has no area to map onto, and the drawing is then left out.
        if (!QTransform::quadToQuad(flat, onto, map)) return;
        painter->save();
        painter->setTransform(map, true);
        QPainterPath clip;
        clip.addPolygon(flat);
        painter->setClipPath(clip, Qt::IntersectClip);
        painter->drawImage(QPointF(0, 0), picture);
        painter->restore();
    };
    auto scribble = [&](int page, bool right, const Mapping& at, double opacity) {
        QColor ink = INK;
        ink.setAlphaF(INK.alphaF() * opacity);
        painter->setPen(QPen(tinted(ink), line, Qt::SolidLine, Qt::FlatCap));
        for (const Word& w : scribbles(page, right)) painter->drawLine(at(w.u0, w.v), at(w.u1, w.v));
    };
    auto flat_side = [&](int page, bool right) {
        if (page == drawing_page)
            fill_drawing(right, corners([right](double u, double v) { return side_point(right, u, v); }));
        else
            scribble(page, right, [right](double u, double v) { return side_point(right, u, v); }, 1);
    };
    flat_side(left_page(), false);
    flat_side(right_page(), true);

    // Goes from the newest leaf to the oldest, so the one started first is painted on top.
    for (int i = int(leaves.size()) - 1; i >= 0; --i) {
        // The turn is eased: after a quarter of the time the leaf has risen about 28 degrees, not
        // 45.
        double theta = std::numbers::pi * smooth(0, 1, leaves[i] / FLIP);
        bool front = theta < std::numbers::pi / 2;
        int page = landed + i + (front ? 0 : 1);
        Mapping at = [theta](double u, double v) { return leaf_point(theta, u, v); };
        QPolygonF leaf = corners(at);
        if (page == drawing_page) {
            fill_drawing(front, leaf);
            continue;
        }
        double c = std::abs(std::cos(theta));
        QColor face = paper.darker(100);
        // The face darkens by up to 30 percent as the leaf stands up, and the scribbles fade out
        // by the same cosine.
        double dim = 0.3 * (1 - c);
        face = QColor::fromRgbF(face.redF() * (1 - dim), face.greenF() * (1 - dim), face.blueF() * (1 - dim));
        painter->setPen(QPen(tinted(EDGE), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter->setBrush(tinted(face));
        painter->drawPolygon(leaf);
        scribble(page, front, at, c);
    }
    painter->setPen(Qt::NoPen);
    if (sparkles >= 0)
        for (int i = 0; i < 6; ++i) {
            // The sparkles start one after another, 0.08 s apart, and last 0.45 s each: the first
            // runs from 0.2 to 0.65 s, the sixth from 0.6 to 1.05 s.
            double life = (sparkles - 0.2 - 0.08 * i) / 0.45;
            if (life <= 0 || life >= 1) continue;
            QPointF at = SPARKLE_AT + QPointF(std::cos(1.9 * i), std::sin(1.9 * i)) * SPARKLE_REACH;
            QColor c = SPARKLE;
            c.setAlphaF(1 - life);
            painter->fillRect(QRectF(at, QSizeF(5, 5)), tinted(c));
        }
    painter->restore();
}

}  // namespace velloran
