#pragma once
// Ghost pictures of decor that is coming later and has no painted picture
// yet: a faint silhouette with a solid rim, in the colour asked for. Five are
// drawn from masks; the mascot's bobblehead is traced from his talking pose.
// Class-level only; each outline is made once per colour and kept.
#include <QColor>
#include <QImage>

#include <map>
#include <string>

#include "kit/pixel/pixel_kit.h"

namespace velloran {

class PlannedOutlines {
public:
    PlannedOutlines() = delete;

    static constexpr int PX = 5;
    static constexpr double FILL = 0.22;
    struct Traced {
        const char* picture;  // inside the packaged data
        int cells_high;
    };
    static const std::map<std::string, RowArt>& SHAPES();
    static const std::map<std::string, Traced>& FROM_PICTURES();

    static bool has_shape(const std::string& id);
    // The outline of an item in an ink (only for ids has_shape knows).
    static Texture picture(const std::string& id, const QColor& ink);
    // The rows of an id: its mask, or its traced picture.
    static RowArt rows_of(const std::string& id);
    // The outline of any rows at one cell per pixel.
    static QImage outline(const RowArt& rows, const QColor& ink);
    // Every inked cell of a picture whose opacity is above one half, after
    // cropping it to its opaque part and scaling it to `high` cells.
    static RowArt traced(const QImage& picture, int high);
};

}  // namespace velloran
