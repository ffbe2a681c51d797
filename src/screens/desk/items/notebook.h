#pragma once
// The notebook: an open notebook whose leaves turn over, one a click, each
// page side with the same seeded scribbles every time; twenty quick clicks
// show a hidden drawing under the turning leaf.
#include <array>
#include <vector>

#include "screens/desk/desk_items.h"

namespace velloran {

class Notebook : public DeskItem {
    Q_OBJECT
public:
    static constexpr QPointF SPINE_TOP{100, 26}, SPINE_LOW{139, 174};
    static constexpr QPointF RIGHT_TOP{182, 5}, RIGHT_LOW{226, 152};
    static constexpr QPointF LEFT_TOP{17, 40}, LEFT_LOW{56, 189};
    static constexpr double RISE = 44;
    static constexpr QPointF SPARKLE_AT{107, 79};
    static constexpr double SPARKLE_REACH = 66;
    static constexpr double FLIP = 0.34;
    static constexpr int CLICKS_FOR_DRAWING = 20;
    static constexpr double IN_A_ROW = 2.0;  // real seconds
    static constexpr int ROWS = 7;
    static constexpr double SPARKLE_TIME = 0.9;
    static constexpr QPoint PAPER_AT{163, 89};

    // One word of scribble: from u0 to u1 along the row at v.
    struct Word {
        double u0, u1, v;
    };

    Notebook() : DeskItem("notebook") {}

    int landed = 0;
    std::vector<double> leaves;  // ages of the turning leaves, oldest first
    int in_a_row = 0;
    int drawing_page = -1;
    double last_click = -1e9;  // real seconds
    double sparkles = -1;
    QColor paper{0xf4, 0xec, 0xd8};

    // A point of a page side (right or left) in the notebook picture's pixels.
    static QPointF side_point(bool right, double u, double v);
    // A turning leaf's point at turn angle theta.
    static QPointF leaf_point(double theta, double u, double v);
    // The scribbles of a page side, drawn from its seed (2 × page + 7 left, + 8 right).
    static const std::vector<Word>& scribbles(int page, bool right);
    // The page each flat side shows now.
    int left_page() const { return landed; }
    int right_page() const { return landed + int(leaves.size()); }

    void begin() override;
    void still() override { update(); }
    void tick(double step) override;
    bool clicked(QPointF at) override;
    void settle() override;
    double play_length() const override { return FLIP; }
    void reset() override;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
};

}  // namespace velloran
