#include "screens/desk/desk.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "base/settings.h"
#include "kit/look/table_skin.h"
#include "screens/desk/cabinet.h"
#include "screens/desk/desk_items.h"

namespace velloran {

std::map<PropKey, QPointF> Desk::saved(const std::string& look_key) {
    std::map<PropKey, QPointF> spots;
    ConfigValue record = VelloranSettings::get_setting(VelloranSettings::desk_spots_key(look_key), ConfigValue());
    for (const auto& [key, value] : record.as_record()) {
        if (!key.is_text() || !value.is_point()) continue;
        Vector2 p = value.as_point();
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        spots[*key.text()] = QPointF(p.x, p.y);
    }
    return spots;
}

void Desk::remember(const std::string& look_key, const PropKey& key, QPointF spot) {
    auto spots = saved(look_key);
    spots[key] = spot;
    ConfigRecord record;
    for (const auto& [k, p] : spots) record.set(k, Vector2{p.x(), p.y()});
    VelloranSettings::set_setting(VelloranSettings::desk_spots_key(look_key), record);
}

bool Desk::can_arrange(const TableSkin& look) {
    const CafeArea* area = look.area("table");
    return area && !things(area, look.key()).empty();
}

Desk::Tops Desk::tops(const CafeArea& area, QSizeF painted) {
    Tops t;
    for (QPointF p : area.surface) {
        t.base << to_screen(p, BASE, painted);
        t.widest << to_screen(p, WIDEST, painted);
    }
    return t;
}

double Desk::thing_scale(QSizeF screen, QSizeF painted) {
    if (screen.width() <= 0 || screen.height() <= 0 || painted.isEmpty()) return 1;
    return std::min(1.0, scale_on(screen, painted) / scale_on(BASE, painted));
}

QRectF Desk::at_scale(const QRectF& box, double scale) {
    if (scale == 1) return box;
    QRectF out(0, 0, box.width() * scale, box.height() * scale);
    out.moveCenter(box.center());
    return out;
}

Desk::Tops Desk::tops_on(const CafeArea& area, QSizeF painted, QSizeF screen) {
    Tops t = tops(area, painted);
    t.screen = screen;
    t.scale = thing_scale(screen, painted);
    if (controls_on && screen.width() > 0 && screen.height() > 0) t.controls = controls_on(screen);
    return t;
}

bool Desk::inside(QPointF point, const QPolygonF& polygon) {
    int n = int(polygon.size());
    if (n < 3) return false;
    const double px = point.x(), py = point.y();
    bool in = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const QPointF a = polygon[i], b = polygon[j];
        // On the edge a-b: collinear and within its bounds.
        double cross = (b.x() - a.x()) * (py - a.y()) - (b.y() - a.y()) * (px - a.x());
        if (std::abs(cross) <= 1e-9 * std::max(1.0, std::abs(b.x() - a.x()) + std::abs(b.y() - a.y())) &&
            px >= std::min(a.x(), b.x()) - 1e-9 && px <= std::max(a.x(), b.x()) + 1e-9 &&
            py >= std::min(a.y(), b.y()) - 1e-9 && py <= std::max(a.y(), b.y()) + 1e-9)
            return true;
        if ((a.y() > py) != (b.y() > py)) {
            double x = a.x() + (py - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
            if (px < x) in = !in;
        }
    }
    return in;
}

bool Desk::overlap(const QRectF& a, const QRectF& b) {
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

namespace {

bool stands_on(const QRectF& s, const QPolygonF& top) {
    double foot = s.bottom() - Desk::STANDS_ON * s.height();
    return Desk::inside({s.left(), s.bottom() - 1}, top) && Desk::inside({s.right() - 1, s.bottom() - 1}, top) &&
           Desk::inside({s.left(), foot}, top) && Desk::inside({s.right() - 1, foot}, top);
}

}  // namespace

bool Desk::is_free(const QRectF& full, const Tops& tops, const std::vector<QRectF>& others) {
    const QRectF box = at_scale(full, tops.scale);
    if (box.left() < 0 || box.top() < 0 || box.right() > BASE.width() || box.bottom() > BASE.height()) return false;
    QRectF s = box.adjusted(SHRINK, SHRINK, -SHRINK, -SHRINK);
    if (overlap(s, KEEP_OUT)) return false;
    // The rectangles first: the table tops' edges cost the most to ask.
    if (tops.screen.isEmpty()) {
        for (const QRectF& o : others)
            if (overlap(s, o)) return false;
    } else {
        // On a shown screen a thing shows whole, and things keep clear of one
        // another as they show there.
        QRectF shown = item_on(s, tops.screen);
        if (shown.left() < 0 || shown.top() < 0 || shown.right() > tops.screen.width() ||
            shown.bottom() > tops.screen.height())
            return false;
        for (const QRectF& c : tops.controls)
            if (overlap(shown, c)) return false;
        for (const QRectF& o : others)
            if (overlap(shown, item_on(at_scale(o, tops.scale), tops.screen))) return false;
    }
    return stands_on(s, tops.base) && stands_on(item_on(s, WIDEST), tops.widest);
}

bool Desk::cell_is_free(const QRectF& cell, const Tops& tops) {
    if (!point_is_free(cell.center(), tops)) return false;
    if (tops.controls.empty()) return true;
    QRectF drawn = space_on(cell, tops.screen);
    for (const QRectF& c : tops.controls)
        if (overlap(drawn, c)) return false;
    return true;
}

bool Desk::point_is_free(QPointF point, const Tops& tops) {
    QPointF wide(point.x() * WIDEST.width() / BASE.width(), point.y() * WIDEST.height() / BASE.height());
    bool in_band = point.x() >= KEEP_OUT.left() && point.x() < KEEP_OUT.right() && point.y() >= KEEP_OUT.top() &&
                   point.y() < KEEP_OUT.bottom();
    return !in_band && inside(point, tops.base) && inside(wide, tops.widest);
}

namespace {

// The leftmost and rightmost crossings of a row with a polygon's edges.
bool crossings(const QPolygonF& polygon, double row, double& left, double& right) {
    bool any = false;
    int n = int(polygon.size());
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const QPointF a = polygon[i], b = polygon[j];
        if ((a.y() > row) == (b.y() > row)) continue;
        double x = a.x() + (row - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
        if (!any) left = right = x;
        left = std::min(left, x), right = std::max(right, x);
        any = true;
    }
    return any;
}

}  // namespace

std::vector<std::pair<double, double>> Desk::row_ranges(double full_y, double full_w, double full_h, const Tops& tops,
                                                        const std::vector<QRectF>& others) {
    // The box the rules see: at the screen's scale about the full box's centre;
    // its left edges are given back for the full box.
    const double w = full_w * tops.scale, h = full_h * tops.scale, y = full_y + (full_h - h) / 2;
    const double shift = (full_w - w) / 2;
    std::vector<std::pair<double, double>> ranges;
    if (y < 0 || y + h > BASE.height()) return ranges;
    const double inner_w = w - 2 * SHRINK, inner_h = h - 2 * SHRINK, top = y + SHRINK;
    const double stretch = WIDEST.width() / BASE.width();
    double lo = 0, hi = BASE.width() - w;
    for (double foot : {top + inner_h - 1, top + inner_h - STANDS_ON * inner_h}) {
        double bl, br, wl, wr;
        if (!crossings(tops.base, foot, bl, br) || !crossings(tops.widest, foot, wl, wr)) return ranges;
        lo = std::max(lo, bl - SHRINK);
        hi = std::min(hi, br - inner_w + 0.75);
        lo = std::max(lo, (wl + inner_w / 2) / stretch - w / 2);
        hi = std::min(hi, (wr - inner_w / 2 + 1) / stretch - w / 2);
    }
    if (lo + 0.01 > hi - 0.01) return ranges;
    ranges.emplace_back(lo + 0.01, hi - 0.01);
    // Takes the open interval (a, b) of left edges out of every range.
    auto cut_between = [&](double a, double b) {
        std::vector<std::pair<double, double>> kept;
        for (auto [from, to] : ranges) {
            if (to <= a || from >= b) {
                kept.emplace_back(from, to);
                continue;
            }
            if (from <= a) kept.emplace_back(from, a);
            if (to >= b) kept.emplace_back(b, to);
        }
        ranges.swap(kept);
    };
    auto cut = [&](const QRectF& r) {
        if (r.top() < top + inner_h && r.bottom() > top) cut_between(r.left() - inner_w - SHRINK, r.right() - SHRINK);
    };
    cut(KEEP_OUT);
    if (tops.screen.isEmpty()) {
        for (const QRectF& o : others) cut(o);
    } else {
        // What stands on the shown screen, brought back to the base for a
        // box of this size: the box keeps its size there and its centre moves.
        std::vector<QRectF> shown = tops.controls;
        for (const QRectF& o : others) shown.push_back(item_on(at_scale(o, tops.scale), tops.screen));
        const double sx = tops.screen.width() / BASE.width(), sy = tops.screen.height() / BASE.height();
        // Whole on the screen.
        const double shown_top = (y + h / 2) * sy - inner_h / 2;
        if (shown_top < 0 || shown_top + inner_h > tops.screen.height()) return {};
        cut_between(-std::numeric_limits<double>::infinity(), (inner_w / 2) / sx - w / 2);
        cut_between((tops.screen.width() - inner_w / 2) / sx - w / 2, std::numeric_limits<double>::infinity());
        for (const QRectF& c : shown) {
            double shown_top = (y + h / 2) * sy - inner_h / 2;
            if (!(shown_top < c.bottom() && shown_top + inner_h > c.top())) continue;
            cut_between((c.left() - inner_w / 2) / sx - w / 2, (c.right() + inner_w / 2) / sx - w / 2);
        }
    }
    if (shift != 0)
        for (auto& [from, to] : ranges) from -= shift, to -= shift;
    return ranges;
}

std::optional<QPointF> Desk::target(const CafeProp& prop, QPointF from, const Tops& tops, QSizeF painted,
                                    const std::vector<QRectF>& others) {
    QRectF box = box_at(prop, from, painted);
    if (is_free(box, tops, others)) return from;
    const double w = box.width(), h = box.height();
    const int rows = int(std::ceil(h));
    std::optional<QPointF> best;
    double best_distance = std::numeric_limits<double>::infinity();
    for (int k = 0; k <= 2 * rows; ++k) {
        int d = k == 0 ? 0 : (k % 2 ? (k + 1) / 2 : -(k / 2));
        if (std::abs(d) >= best_distance || std::abs(d) >= h) continue;
        double y = box.top() + d;
        for (auto [lo, hi] : row_ranges(y, w, h, tops, others)) {
            double x = std::clamp(box.left(), lo, hi);
            double dx = x - box.left();
            if (std::abs(dx) >= w) continue;
            double distance = std::hypot(dx, double(d));
            if (distance >= best_distance) continue;
            if (!is_free(QRectF(x, y, w, h), tops, others)) continue;
            best_distance = distance;
            best = QPointF(dx, d);
        }
    }
    if (!best) return std::nullopt;
    return from + *best;
}

std::optional<QPointF> Desk::nearest_free(const CafeProp& prop, QPointF from, const Tops& tops, QSizeF painted,
                                          const std::vector<QRectF>& others) {
    // The box moves with the spot: test offsets of one box instead of remaking it.
    QRectF at_from = box_at(prop, from, painted);
    auto free_at = [&](double dx, double dy) { return is_free(at_from.translated(dx, dy), tops, others); };
    const double step = SEARCH_STEP;
    // A crowded thing's search finds nothing and would ask every ring, so the
    // steps that surely fail (off the base or the screen, on the felt's band,
    // under a control or another thing) are marked first and never asked.
    // A pixel of slack keeps every step is_free takes: the spot found is the same.
    const QPointF middle = at_from.center();
    const double half_w = at_from.width() * tops.scale / 2, half_h = at_from.height() * tops.scale / 2;
    const double inner_w = half_w - SHRINK, inner_h = half_h - SHRINK;
    const bool on_screen = !tops.screen.isEmpty();
    const double sx = on_screen ? tops.screen.width() / BASE.width() : 1;
    const double sy = on_screen ? tops.screen.height() / BASE.height() : 1;
    // The steps whose offsets may lie from lo to hi, in base pixels.
    auto first_step = [&](double lo) { return int(std::ceil(std::clamp((lo - 1) / step, -1e6, 1e6))); };
    auto last_step = [&](double hi) { return int(std::floor(std::clamp((hi + 1) / step, -1e6, 1e6))); };
    int x_lo = first_step(half_w - middle.x()), x_hi = last_step(BASE.width() - half_w - middle.x());
    int y_lo = first_step(half_h - middle.y()), y_hi = last_step(BASE.height() - half_h - middle.y());
    if (on_screen) {
        x_lo = std::max(x_lo, first_step(inner_w / sx - middle.x()));
        x_hi = std::min(x_hi, last_step((tops.screen.width() - inner_w) / sx - middle.x()));
        y_lo = std::max(y_lo, first_step(inner_h / sy - middle.y()));
        y_hi = std::min(y_hi, last_step((tops.screen.height() - inner_h) / sy - middle.y()));
    }
    if (x_lo > x_hi || y_lo > y_hi) return std::nullopt;
    const int cols = x_hi - x_lo + 1, rows = y_hi - y_lo + 1;
    std::vector<char> open(size_t(cols) * size_t(rows), 1);
    // Shuts the steps whose offsets lie inside the open intervals by the slack or more.
    auto inside_from = [&](double a) { return int(std::ceil(std::clamp((a + 1) / step, -1e6, 1e6))); };
    auto inside_to = [&](double b) { return int(std::floor(std::clamp((b - 1) / step, -1e6, 1e6))); };
    auto shut = [&](double ax, double bx, double ay, double by) {
        const int c0 = std::max(x_lo, inside_from(ax)), c1 = std::min(x_hi, inside_to(bx));
        const int r0 = std::max(y_lo, inside_from(ay)), r1 = std::min(y_hi, inside_to(by));
        for (int r = r0; r <= r1; ++r)
            std::fill_n(open.begin() + ptrdiff_t(r - y_lo) * cols + (c0 - x_lo), std::max(0, c1 - c0 + 1), 0);
    };
    const double all_up = -2 * BASE.height(), all_down = 2 * BASE.height();
    shut(KEEP_OUT.left() - inner_w - middle.x(), KEEP_OUT.right() + inner_w - middle.x(), all_up, all_down);
    // A rectangle as the box's own rule meets it: in base pixels, or on the shown screen.
    auto shut_rect = [&](const QRectF& r) {
        shut((r.left() - inner_w) / sx - middle.x(), (r.right() + inner_w) / sx - middle.x(),
             (r.top() - inner_h) / sy - middle.y(), (r.bottom() + inner_h) / sy - middle.y());
    };
    if (on_screen) {
        for (const QRectF& c : tops.controls) shut_rect(c);
        for (const QRectF& o : others) shut_rect(item_on(at_scale(o, tops.scale), tops.screen));
    } else {
        for (const QRectF& o : others) shut_rect(o);
    }
    auto may = [&](int x, int y) {
        return x >= x_lo && x <= x_hi && y >= y_lo && y <= y_hi && open[size_t(y - y_lo) * size_t(cols) + size_t(x - x_lo)];
    };
    const int rings = std::min(MOST_RINGS, std::max({std::abs(x_lo), std::abs(x_hi), std::abs(y_lo), std::abs(y_hi)}));
    for (int r = 1; r <= rings; ++r) {
        // Only the part of the ring that meets the open steps, in the ring's own order.
        int i_min = r, i_max = -r - 1;
        auto take = [&](bool side, int lo, int hi) {
            if (side) i_min = std::min(i_min, lo), i_max = std::max(i_max, hi);
        };
        take(-r >= y_lo && -r <= y_hi, x_lo, x_hi);
        take(r >= x_lo && r <= x_hi, y_lo, y_hi);
        take(r >= y_lo && r <= y_hi, -x_hi, -x_lo);
        take(-r >= x_lo && -r <= x_hi, -y_hi, -y_lo);
        for (int i = std::max(-r, i_min); i < r && i <= i_max; ++i) {
            const int tries[4][2] = {{i, -r}, {r, i}, {-i, r}, {-r, -i}};
            for (const auto& t : tries)
                if (may(t[0], t[1]) && free_at(t[0] * step, t[1] * step)) return from + QPointF(t[0], t[1]) * step;
        }
    }
    return std::nullopt;
}

std::vector<std::shared_ptr<CafeProp>> Desk::things(const CafeArea* area, const std::string& look_key) {
    std::vector<std::shared_ptr<CafeProp>> list;
    if (!area) return list;
    bool every_prop = !Cabinet::STARTERS().count(look_key);
    std::vector<PropKey> out = every_prop ? std::vector<PropKey>{} : Cabinet::out_ids(look_key);
    const auto& tests = DeskItems::test_items;
    for (const auto& p : area->props) {
        if (!p || !p->movable) continue;
        PropKey key = p->key();
        bool is_out = every_prop || std::find(out.begin(), out.end(), key) != out.end() ||
                      std::find(tests.begin(), tests.end(), key) != tests.end();
        if (is_out) list.push_back(p);
    }
    for (auto& p : DeskItems::out_in(area, look_key)) list.push_back(p);
    return list;
}

Desk::Stands Desk::arrange(const std::vector<std::shared_ptr<CafeProp>>& things,
                           const std::map<PropKey, QPointF>& saved, const Tops& tops, QSizeF painted,
                           int* crowded_out, bool place_crowded) {
    std::vector<std::shared_ptr<CafeProp>> order = things;
    auto area_of = [](const CafeProp& p) {
        QRectF b = p.box();
        return b.width() * b.height();
    };
    std::stable_sort(order.begin(), order.end(), [&](const auto& a, const auto& b) { return area_of(*a) > area_of(*b); });
    // One pass from given wishes; counts the things left with no spot clear
    // of the controls, which wait until those with one stand and then take
    // the spot where the controls hide least of them.
    auto pass = [&](const std::function<QPointF(const CafeProp&)>& wish_of, int& crowded_count) {
        Stands stands;
        std::vector<QRectF> placed;
        std::vector<std::pair<std::shared_ptr<CafeProp>, QPointF>> crowded;
        for (const auto& thing : order) {
            QPointF spot = wish_of(*thing);
            if (!is_free(box_at(*thing, spot, painted), tops, placed)) {
                auto found = nearest_free(*thing, spot, tops, painted, placed);
                if (!found && !tops.controls.empty()) {
                    crowded.emplace_back(thing, spot);
                    // A trial only asks whether any is crowded.
                    if (!place_crowded) break;
                    continue;
                }
                if (!found) continue;
                spot = *found;
            }
            stands[thing.get()] = spot;
            placed.push_back(box_at(*thing, spot, painted));
        }
        crowded_count = int(crowded.size());
        if (!place_crowded) return stands;
        for (const auto& [thing, wish] : crowded) {
            auto found = least_hidden(*thing, wish, tops, painted, placed);
            if (!found) continue;
            stands[thing.get()] = *found;
            placed.push_back(box_at(*thing, *found, painted));
        }
        return stands;
    };
    auto saved_or_first = [&](const CafeProp& thing) {
        auto wish = saved.find(thing.key());
        return wish != saved.end() ? wish->second : first_spot(thing, painted);
    };
    int crowded = 0;
    Stands stands = pass(saved_or_first, crowded);
    if (crowded_out) *crowded_out = crowded;
    if (crowded == 0) return stands;
    // Things moved away from controls, each to its nearest spot, may crowd
    // out room the look's own first spots share well: a saved spot under a
    // control gives way to the first spot when that leaves fewer crowded.
    Tops alone = tops;
    auto clear_or_first = [&](const CafeProp& thing) {
        QPointF spot = saved_or_first(thing);
        return is_free(box_at(thing, spot, painted), alone, {}) ? spot : first_spot(thing, painted);
    };
    int crowded_at_first = 0;
    Stands at_first = pass(clear_or_first, crowded_at_first);
    if (crowded_at_first >= crowded) return stands;
    if (crowded_out) *crowded_out = crowded_at_first;
    return at_first;
}

double Desk::covered_area(const QRectF& box, const std::vector<QRectF>& rects) {
    // Controls overlap one another (a seat on the felt's rim): count each
    // covered pixel once, over the grid their edges cut the box into.
    std::vector<QRectF> parts;
    for (const QRectF& r : rects) {
        QRectF both = box.intersected(r);
        if (both.width() > 0 && both.height() > 0) parts.push_back(both);
    }
    if (parts.size() < 2) return parts.empty() ? 0 : parts[0].width() * parts[0].height();
    std::vector<double> xs, ys;
    for (const QRectF& p : parts) {
        xs.insert(xs.end(), {p.left(), p.right()});
        ys.insert(ys.end(), {p.top(), p.bottom()});
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    double area = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        for (size_t j = 0; j + 1 < ys.size(); ++j) {
            QPointF middle((xs[i] + xs[i + 1]) / 2, (ys[j] + ys[j + 1]) / 2);
            for (const QRectF& p : parts)
                if (p.contains(middle)) {
                    area += (xs[i + 1] - xs[i]) * (ys[j + 1] - ys[j]);
                    break;
                }
        }
    return area;
}

std::optional<QPointF> Desk::least_hidden(const CafeProp& prop, QPointF from, const Tops& tops, QSizeF painted,
                                          const std::vector<QRectF>& others) {
    Tops plain = tops;
    plain.controls.clear();
    const QRectF at_from = box_at(prop, from, painted);
    const double step = SEARCH_STEP;
    std::optional<QPointF> best;
    double best_hidden = std::numeric_limits<double>::infinity(), best_distance = best_hidden;
    // Every spot of the grid through the wish that keeps the box on the base.
    const double x0 = -std::floor(at_from.left() / step) * step, y0 = -std::floor(at_from.top() / step) * step;
    for (double dy = y0; at_from.bottom() + dy <= BASE.height(); dy += step)
        for (double dx = x0; at_from.right() + dx <= BASE.width(); dx += step) {
            QRectF box = at_from.translated(dx, dy);
            if (!is_free(box, plain, others)) continue;
            QRectF shown = item_on(at_scale(box, tops.scale).adjusted(SHRINK, SHRINK, -SHRINK, -SHRINK), tops.screen);
            double hidden = covered_area(shown, tops.controls);
            double distance = std::hypot(dx, dy);
            if (hidden < best_hidden || (hidden == best_hidden && distance < best_distance)) {
                best_hidden = hidden;
                best_distance = distance;
                best = from + QPointF(dx, dy);
            }
        }
    return best;
}

namespace {

// Everything an arrangement depends on, so a kept one is used only while
// nothing it was made from has changed.
struct Inputs {
    std::vector<std::tuple<const CafeProp*, PropKey, QRectF, QPointF>> things;
    QPolygonF base, widest;
    std::vector<QRectF> controls;
    bool operator==(const Inputs& o) const {
        return things == o.things && base == o.base && widest == o.widest && controls == o.controls;
    }
};

struct Kept {
    Inputs inputs;
    Desk::Stands stands;
    double scale = 1;
};

using KeptKey = std::tuple<const CafeArea*, std::string, double, double, double, double>;

// A few arrangements per screen, newest last: a prediction game's seats
// grow a line and shrink back from hand to hand, and each height's
// arrangement is worked out once.
constexpr size_t KEPT_PER_SCREEN = 4;

std::map<KeptKey, std::vector<Kept>>& kept_arrangements() {
    static std::map<KeptKey, std::vector<Kept>> kept;
    return kept;
}

int made_count = 0;

}  // namespace

Desk::Stands Desk::arranged(const CafeArea* area, const std::string& look_key, QSizeF painted) {
    return arranged(area, look_key, painted, QSizeF());
}

namespace {

const Kept* kept_for(const CafeArea* area, const std::string& look_key, QSizeF painted, QSizeF screen);

}  // namespace

Desk::Stands Desk::arranged(const CafeArea* area, const std::string& look_key, QSizeF painted, QSizeF screen) {
    const Kept* kept = kept_for(area, look_key, painted, screen);
    return kept ? kept->stands : Stands{};
}

double Desk::scale_for(const CafeArea* area, const std::string& look_key, QSizeF painted, QSizeF screen) {
    const Kept* kept = kept_for(area, look_key, painted, screen);
    return kept ? kept->scale : thing_scale(screen, painted);
}

namespace {

const Kept* kept_for(const CafeArea* area, const std::string& look_key, QSizeF painted, QSizeF screen) {
    if (!area) return nullptr;
    auto list = Desk::things(area, look_key);
    if (list.empty()) return nullptr;
    auto wishes = Desk::saved(look_key);
    Desk::Tops t = Desk::tops_on(*area, painted, screen);
    Inputs inputs;
    for (const auto& p : list) {
        auto wish = wishes.find(p->key());
        QPointF from = wish != wishes.end() ? wish->second : Desk::first_spot(*p, painted);
        inputs.things.emplace_back(p.get(), p->key(), p->box(), from);
    }
    inputs.base = t.base;
    inputs.widest = t.widest;
    inputs.controls = t.controls;
    auto key = std::make_tuple(area, look_key, painted.width(), painted.height(), screen.width(), screen.height());
    std::vector<Kept>& kept = kept_arrangements()[key];
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if (it->inputs == inputs) {
            // Met again: the newest now.
            std::rotate(it, it + 1, kept.end());
            return &kept.back();
        }
    ++made_count;
    // The largest scale, a step at a time, where every thing stands clear.
    // Only the least is worth settling its crowded things: a larger one
    // with any is passed over.
    const double largest = t.scale;
    const int steps = t.controls.empty() || largest <= Desk::LEAST_SCALE
                          ? 0
                          : int(std::ceil((largest - Desk::LEAST_SCALE) / Desk::SCALE_STEP - 1e-9));
    Desk::Stands stands;
    for (int i = 0; i <= steps; ++i) {
        t.scale = i == steps ? std::min(largest, Desk::LEAST_SCALE) : largest - i * Desk::SCALE_STEP;
        if (steps == 0) t.scale = largest;
        int crowded = 0;
        stands = Desk::arrange(list, wishes, t, painted, &crowded, i == steps);
        if (crowded == 0) break;
    }
    if (kept.size() >= KEPT_PER_SCREEN) kept.erase(kept.begin());
    kept.push_back(Kept{std::move(inputs), std::move(stands), t.scale});
    return &kept.back();
}

}  // namespace

void Desk::forget_arrangements() { kept_arrangements().clear(); }

int Desk::arrangements_made() { return made_count; }

}  // namespace velloran
