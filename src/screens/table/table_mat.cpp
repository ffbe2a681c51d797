// The playmat's roll-out before the first deal: a rolled-up mat slides in
// from the right edge and unrolls leftwards, revealing the cloth.
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <memory>

#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/services/motion.h"
#include "kit/pixel/pixel_kit.h"
#include "kit/look/table_skin.h"
#include "platform/controls.h"
#include "platform/tween.h"
#include "screens/table/table_screen.h"

namespace velloran {

namespace {

// A control that shows its children only inside a polygon.
class PolygonClip : public Control {
public:
    QPolygonF polygon;
    PolygonClip() {
        // With this flag Qt cuts the children to shape(), so overriding shape() is enough to clip
        // them to the polygon.
        setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
        set_pointer_filter(PointerFilter::IGNORE);
    }
    QPainterPath shape() const override {
        QPainterPath p;
        p.addPolygon(polygon);
        p.closeSubpath();
        return p;
    }
    // Qt expects the bounding rectangle to contain the whole shape, and the polygon may reach
    // beyond the control's own size.
    QRectF boundingRect() const override { return polygon.boundingRect().united(rect()); }
};

double lerp(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace

// Runs as a coroutine: the rulebook button is disabled and the status panel hidden until the mat
// lies flat, then both come back.
Task<void> TableScreen::_lay_out_mat() {
    auto* mat = dynamic_cast<PictureBox*>(_felt->find_child(TableSkin::PLAYMAT));
    _laying_mat = true;
    _rulebook_button->set_disabled(true);
    _status_panel->set_opacity(0);
    // The mat's picture may not be ready yet, so up to ten frames are given to it, with the mat
    // looked up afresh after each. If there is still no picture, the roll-out is skipped and the
    // table opens as usual.
    for (int frame = 0; frame < 10 && (!mat || mat->pixmap().isNull()); ++frame) {
        FrameWait next_frame(tree(), this, 1);
        if (!co_await next_frame) co_return;
        mat = dynamic_cast<PictureBox*>(_felt->find_child(TableSkin::PLAYMAT));
    }
    if (mat && !mat->pixmap().isNull()) co_await _unroll(mat);
    // The table may have left the tree during the animation, so this is checked before its
    // controls are touched again.
    if (!is_inside_tree()) co_return;
    _laying_mat = false;
    _rulebook_button->set_disabled(false);
    _status_panel->set_opacity(1);
    Motion::fade_in(_status_panel, 0.15);
}

// The real mat is hidden while a copy of its picture is uncovered by a widening window, with the
// roll travelling along the window's left edge. The two movements run one after the other on a
// single tween.
Task<void> TableScreen::_unroll(PictureBox* mat) {
    int px = std::max(_skin->pixel_size, 1);
    double pad = PixelKit::PLAYMAT_PAD * px;
    QRectF place(mat->position(), mat->size());
    // 1. The window and the copy of the cloth inside it.
    auto* window = new Control();
    window->set_name("MatUnrolling");
    window->setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
    window->set_pointer_filter(PointerFilter::IGNORE);
    // The copy must carry the mat's tint, or the colour would jump when the real mat returns.
    window->set_modulate(mat->modulate());
    _felt->add_child(window);
    auto* copy = new PictureBox(mat->pixmap());
    copy->set_pointer_filter(PointerFilter::IGNORE);
    copy->set_size(place.size());
    window->add_child(copy);
    // 2. The roll.
    int cloth_h = int((place.height() - 2 * pad) / px);
    QImage roll_art = PixelKit::mat_roll(cloth_h, _skin->mat_color(), px);
    auto* roll = new PictureBox(QPixmap::fromImage(roll_art));
    roll->set_name("MatRoll");
    roll->set_pointer_filter(PointerFilter::IGNORE);
    roll->set_size(QSizeF(roll_art.size()));
    // 3. Its start, at the screen's right edge.
    double start_x = _felt->mapFromItem(this, QPointF(size().width(), 0)).x();
    // 4. The clip: never left of the mat's slanted edge.
    QSize cloth(int(std::round(place.width() / px)) - 8, int(std::round(place.height() / px)) - 8 - 2);
    QPolygonF outline = PixelKit::playmat_left_edge(cloth, px);
    outline.translate(place.topLeft());
    double wall = 1e9;
    for (const QPointF& p : outline) wall = std::min(wall, p.x());
    auto* clip = new PolygonClip();
    clip->set_name("MatRollSeen");
    // Lies beyond the roll's right side at its starting place, so the clip cuts nothing off there.
    double end_x = start_x + roll_art.width() + px;
    QPolygonF shape = outline;
    if (!outline.isEmpty()) {
        // The outline ends at its last point, so the right side is added from that height back to
        // the first. The other order would make the polygon cross itself.
        shape << QPointF(end_x, outline.last().y()) << QPointF(end_x, outline.first().y());
    }
    clip->polygon = shape;
    clip->set_size(QSizeF(end_x, place.bottom() + pad));
    _felt->add_child(clip);
    clip->add_child(roll);
    // 5.
    mat->hide();
    double right = place.left() + place.width() - pad;
    double roll_w = PixelKit::MAT_ROLL_WIDTH * px;
    // Ends far enough left for the clip to hide the shrunken roll completely. With roll_w 40 and
    // px 2, the edge stops 10.8 left of the wall; the roll is then 18 wide, so its right side is
    // still 1.8 beyond the wall.
    double left = wall - (roll_w / 2 + 2.0 * px) * 0.45;
    // 6.
    window->set_position({right, place.top()});
    window->set_size(QSizeF(0, place.height()));
    // The copy's offset cancels the window's position, so the cloth stays still on the felt while
    // the window moves.
    copy->set_position({place.left() - right, 0});
    roll->set_position({start_x, place.top() + pad});
    // 7 and 8.
    auto done = std::make_shared<bool>(false);
    Tween* t = roll->tween("unroll");
    if (mat_delay > 0) t->interval(mat_delay);
    QPointer<PictureBox> r(roll);
    // The slide ends with the roll centred on the mat's right edge, exactly where the next step
    // starts, so there is no jump between them.
    t->method([r, roll_w, start_x, right](double v) {
          if (r) r->set_position({lerp(start_x, right - roll_w / 2, v), r->position().y()});
      }, 0.0, 1.0, Motion::seconds(MAT_SLIDE_SECONDS))
        .trans(Trans::QUAD)
        .ease(Ease::OUT);
    QPointer<Control> w(window);
    QPointer<PictureBox> c(copy);
    double mat_left = place.left(), mat_right = place.left() + place.width();
    // With the mat from 100 to 700 and the edge at 400, the window is 300 wide and the copy sits
    // at -300 inside it, which is 100 on the felt again.
    t->method([r, w, c, roll_w, right, left, mat_left, mat_right](double v) {
          double edge = lerp(right, left, v);
          if (w) {
              w->set_position({edge, w->position().y()});
              w->set_size(QSizeF(std::max(0.0, mat_right - edge), w->size().height()));
          }
          if (c) c->set_position({mat_left - edge, 0});
          if (r) {
              // The roll thins to 45 percent as cloth leaves it, and is placed anew by half its
              // current width to stay centred on the edge.
              double width = lerp(roll_w, roll_w * 0.45, v);
              r->set_scale2(QPointF(width / roll_w, 1));
              r->set_position({edge - width / 2, r->position().y()});
          }
      }, 0.0, 1.0, Motion::seconds(MAT_UNROLL_SECONDS))
        .trans(Trans::SINE)
        .ease(Ease::IN_OUT);
    t->callback([done] { *done = true; });
    // Polls once a frame instead of awaiting the tween, so a failed wait or a destroyed roll ends
    // the loop too, and the steps below still run.
    while (!*done) {
        FrameWait next_frame(tree(), this, 1);
        if (!co_await next_frame) break;
        if (!r) break;
    }
    // 9.
    mat->show();
    window->queue_free();
    clip->queue_free();
}

}  // namespace velloran
