#pragma once
// Where the movable things stand on the café table's painting. Every spot
// lives on one base screen of 1280 x 720 (the top left of the prop picture);
// the painting is always shown with cover fit, and only a thing's box centre
// moves with the screen. A thing keeps its base size on every screen as big
// as the base, and on a smaller one shrinks about that centre as the painting
// does. Where the controls, which keep their size, leave too little room for
// every thing out (the narrow screen's strip beside the felt, a prediction
// game's four-line seats), the things show smaller, SCALE_STEP at a time down
// to LEAST_SCALE, until each stands clear. Every rule below holds for the box
// as shown. The table top must hold a thing both on the base and on the
// widest screen (1680 x 720).
// The player's spots per look are the setting "desk_spots_" + the look's key.
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>

#include <cmath>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/look/cafe_area.h"
#include "kit/look/room_dressing.h"

namespace velloran {

class TableSkin;

class Desk {
public:
    static constexpr const char* SETTING = "desk_spots_";
    static constexpr QSizeF BASE = CafeFit::BASE;
    static constexpr QSizeF WIDEST = CafeFit::WIDEST;
    static constexpr double SEARCH_STEP = 4;
    static constexpr int MOST_RINGS = 319;  // 1280 / 4 - 1
    static constexpr double STANDS_ON = 0.1;
    static constexpr double SHRINK = 0.25;
    // The middle band of the base screen where the felt lies: nothing stands there.
    static constexpr QRectF KEEP_OUT{249.6, 0, 780.8, 720};
    static constexpr double SCALE_STEP = 0.05;
    static constexpr double LEAST_SCALE = 0.35;

    using Stands = DeskStands;
    // The table top mapped onto the base and onto the widest screen, and the
    // places' controls on the screen it is shown on: a thing standing under
    // one would hide behind it.
    struct Tops {
        QPolygonF base;
        QPolygonF widest;
        QSizeF screen;
        std::vector<QRectF> controls;  // in that screen's pixels
        double scale = 1;              // the things' scale there
    };
    // The largest scale things show at on a screen: the painting's there
    // against its base one, at most 1.
    static double thing_scale(QSizeF screen, QSizeF painted);
    // A base box at a scale about its centre.
    static QRectF at_scale(const QRectF& box, double scale);
    // The rectangles the places' controls (seats, buttons, walk arrows) may
    // take on a screen; set once at start-up by whoever knows the places.
    static inline std::function<std::vector<QRectF>(QSizeF screen)> controls_on;

    static bool no_spot(QPointF p) { return std::isinf(p.x()) && std::isinf(p.y()); }

    // Whether the look's table has any movable thing out to arrange.
    static bool can_arrange(const TableSkin& look);
    // The valid saved spots of a look: text keys with finite points.
    static std::map<PropKey, QPointF> saved(const std::string& look_key);
    // Saves one spot, the record written back whole.
    static void remember(const std::string& look_key, const PropKey& key, QPointF spot);

    static double scale_on(QSizeF screen, QSizeF painted) { return CafeFit::scale_on(screen, painted); }
    static QPointF to_screen(QPointF spot, QSizeF screen, QSizeF painted) {
        return CafeFit::to_screen(spot, screen, painted);
    }
    static Tops tops(const CafeArea& area, QSizeF painted);
    // The same with the controls shown on a screen of that size.
    static Tops tops_on(const CafeArea& area, QSizeF painted, QSizeF screen);
    static QSizeF size_of(const CafeProp& prop, QSizeF painted) { return CafeFit::size_of(prop, painted); }
    static QPointF first_spot(const CafeProp& prop, QSizeF painted) { return to_screen(prop.position, BASE, painted); }
    static QRectF box_at(const CafeProp& prop, QPointF spot, QSizeF painted) {
        return CafeFit::box_at(prop, spot, painted);
    }
    static QRectF space_on(const QRectF& rect, QSizeF screen) { return CafeFit::space_on(rect, screen); }
    static QRectF item_on(const QRectF& box, QSizeF screen) { return CafeFit::item_on(box, screen); }
    // Where a thing's picture goes, and its size, on a screen at a scale.
    static QPointF on_screen(const CafeProp& prop, QPointF spot, QSizeF screen, QSizeF painted, double scale = 1) {
        return CafeFit::on_screen(prop, spot, screen, painted, scale);
    }
    static QSizeF size_on(const CafeProp& prop, QSizeF painted, double scale) { return size_of(prop, painted) * scale; }
    static QPointF from_screen(const CafeProp& prop, QPointF corner, QSizeF screen, QSizeF painted,
                               double scale = 1) {
        return CafeFit::from_screen(prop, corner, screen, painted, scale);
    }
    // The used box of a thing at a spot as a screen shows it at a scale.
    static QRectF shown_box(const CafeProp& prop, QPointF spot, QSizeF screen, QSizeF painted, double scale) {
        return item_on(at_scale(box_at(prop, spot, painted), scale), screen);
    }

    // Whether a box on the base may stand there: on the screen, off the band,
    // standing on both table tops, overlapping none of the others and, moved
    // onto the shown screen, none of its controls.
    static bool is_free(const QRectF& box, const Tops& tops, const std::vector<QRectF>& others);
    // A base point inside both table tops (the widest one stretched) and off the band.
    static bool point_is_free(QPointF point, const Tops& tops);
    // A lit cell of the base: its middle is a free point and, stretched onto
    // the shown screen as it is drawn, it meets none of the controls.
    static bool cell_is_free(const QRectF& cell, const Tops& tops);
    // The drop target of a dragged thing let go at a base spot: the spot
    // itself when free, else the nearest row position the range pre-filter
    // offers and is_free confirms; nullopt for none.
    static std::optional<QPointF> target(const CafeProp& prop, QPointF from, const Tops& tops, QSizeF painted,
                                         const std::vector<QRectF>& others);
    // The left-edge ranges where a box w x h with its top at y may stand on a row.
    static std::vector<std::pair<double, double>> row_ranges(double y, double w, double h, const Tops& tops,
                                                             const std::vector<QRectF>& others);
    // Even-odd, a point on an edge counting as inside; fewer than three points hold nothing.
    static bool inside(QPointF point, const QPolygonF& polygon);
    // Shared area, not mere touching.
    static bool overlap(const QRectF& a, const QRectF& b);

    // The nearest free spot from a spot, in square rings 4 px apart.
    static std::optional<QPointF> nearest_free(const CafeProp& prop, QPointF from, const Tops& tops, QSizeF painted,
                                               const std::vector<QRectF>& others);

    // Where the shown screen's controls hide least of a box standing by the
    // plain rules (the grid 4 px apart through the spot; nearest on a tie).
    // The area of a box that any of the rectangles covers, each pixel once.
    static double covered_area(const QRectF& box, const std::vector<QRectF>& rects);
    static std::optional<QPointF> least_hidden(const CafeProp& prop, QPointF from, const Tops& tops, QSizeF painted,
                                               const std::vector<QRectF>& others);

    // The movable things out (the area's movable props the cabinet counts
    // out, then the desk items out in it), in gathered order.
    static std::vector<std::shared_ptr<CafeProp>> things(const CafeArea* area, const std::string& look_key);
    // Where each movable thing out stands: biggest box first, each at its
    // saved or first spot or the nearest free one; one that fits nowhere is
    // left out. Kept per area, look and painted size while its inputs stay
    // the same, so a resize costs no search.
    static Stands arranged(const CafeArea* area, const std::string& look_key, QSizeF painted);
    // The same for a screen of a size: each thing also keeps clear of the
    // controls shown there, at the largest scale from the screen's down, a
    // step of SCALE_STEP at a time, where every thing does; at the least, one that
    // finds no such spot, once the others stand, takes the spot where they
    // hide least of it, so nothing leaves the desk for want of room beside a
    // control.
    static Stands arranged(const CafeArea* area, const std::string& look_key, QSizeF painted, QSizeF screen);
    // The scale of that arrangement.
    static double scale_for(const CafeArea* area, const std::string& look_key, QSizeF painted, QSizeF screen);
    // The search itself, with no cache, at the tops' scale; `crowded` counts
    // the things left with no spot clear of the controls.
    static Stands arrange(const std::vector<std::shared_ptr<CafeProp>>& things,
                          const std::map<PropKey, QPointF>& saved, const Tops& tops, QSizeF painted,
                          int* crowded = nullptr, bool place_crowded = true);

    static void forget_arrangements();
    // How many arrangements were worked out afresh, kept ones not counted (checks).
    static int arrangements_made();
};

}  // namespace velloran
