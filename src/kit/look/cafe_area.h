#pragma once
// The café of a look: its painted areas, the decor props in them, the names of
// prop copies and the parts of prop pictures that count.
#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velloran {

// The text naming one copy of a prop kind: the id for copy 0, else "%s#%d"
// with copy + 1 (mug, mug#2).
using PropKey = std::string;

// A picture, or the region of it that an area shows.
struct PictureView {
    QImage picture;
    QRectF region;  // the whole picture when uncropped

    bool is_null() const { return picture.isNull(); }
    QSizeF size() const { return region.size(); }
};

class CafeProp {
public:
    std::string prop_id;
    QPointF position;  // top left within the area's painted picture, in its pixels
    int layer = 0;     // drawing order, lower first
    double scale = 1.0;
    std::string life;  // the animation effect while the look moves; empty = none
    bool movable = false;
    int copy = 0;      // not stored: which copy of its kind, 0 first

    virtual ~CafeProp() = default;

    PropKey key() const { return key_of(prop_id, copy); }
    static PropKey key_of(const std::string& kind, int copy);
    static std::string kind_of(const PropKey& key);
    static int copy_of(const PropKey& key);

    // The packaged picture assets/cafe/props/<prop_id>.png, or a null image.
    // Kinds drawn in code override this; callers always ask the prop.
    virtual QImage texture() const;
    // The used rectangle of the picture, scaled; empty without a picture.
    // Shared by every copy of a kind at one scale, for the run.
    QRectF box() const;

    static std::string picture_path(const std::string& prop_id);
};

struct PropEdges {
    // Used rectangles (x, y, width, height) of pictures with blank margins.
    static const std::map<std::string, QRect>& USED();
    static QRect used(const std::string& prop_id, QSize picture_size);
};

struct CafeArea {
    std::string area_name;  // "table", "back_table", "shelf", "counter", "shop", "wall"
    QImage picture;         // null: the look's background
    QRectF crop;            // zero by zero shows the whole picture
    std::string life;       // the animation effect while the look moves; empty = none
    double dim = 0;         // 0..1 in steps of 0.05
    int order = 0;          // place along the café
    std::vector<std::shared_ptr<CafeProp>> props;
    QPolygonF surface;      // the table top, in the picture's pixels

    static constexpr double DIM_STEP = 0.05;

    // The picture (else `background`), cut to `crop` when it has a size.
    PictureView texture(const QImage& background) const;
};

}  // namespace velloran
