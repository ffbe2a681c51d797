#include "screens/desk/desk_panel.h"

#include <QCursor>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>

#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/services/motion.h"
#include "kit/notes/playtest_log.h"
#include "kit/look/room_dressing.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "platform/tween.h"
#include "screens/desk/cabinet.h"
#include "screens/desk/desk_things.h"
#include "screens/shell/escape_order.h"
#include "screens/shell/shell_parts.h"

namespace velloran {

// Adding 0.5 before the cut to int rounds the alpha: 0.55 * 255 = 140.25 gives 140.
const QColor DeskPanel::SHADE(0, 0, 0, int(0.55 * 255 + 0.5));
const QColor DeskPanel::LIT = QColor::fromRgbF(0.45f, 1.0f, 0.55f, 0.2f);
const QColor DeskPanel::LIT_HELD = QColor::fromRgbF(0.45f, 1.0f, 0.55f, 0.0f);
// Outline pictures are drawn in white and tinted with these colours through set_modulate, so one
// cached picture serves them all.
const QColor DeskPanel::MOVABLE_ITEM_OUTLINE(255, 255, 255, 128);
const QColor DeskPanel::TARGET_OUTLINE(255, 255, 255, 128);
const QColor DeskPanel::PLACEABLE_ITEM_OUTLINE(0x60, 0xe0, 0x80);
const QColor DeskPanel::BLOCKED_ITEM_OUTLINE(0xe0, 0x50, 0x50);

// The full-screen surface that takes every pointer event while shown and
// draws the shade and the lit cells.
class DeskSheet : public Control {
public:
    explicit DeskSheet(DeskPanel* panel) : _panel(panel) {
        set_name("Sheet");
        set_pointer_filter(PointerFilter::STOP);
        set_covers(true);  // the place below waits while the desk is arranged
        setAcceptHoverEvents(true);
    }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
        // The bare table's drag leaves the room unshaded.
        if (_panel->_holding_only) return;
        p->fillRect(rect(), DeskPanel::SHADE);
        // While a thing is held, the target outline shows where it will land, so the lit cells are
        // left out.
        if (_panel->_held >= 0) return;
        for (const QRectF& cell : _panel->_lit) p->fillRect(Desk::space_on(cell, size()), DeskPanel::LIT);
    }

protected:
    // Accepting the press makes the sheet the scene's mouse grabber, so the moves and the release
    // of the same drag arrive here as well.
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override {
        e->accept();
        if (e->button() == Qt::LeftButton) _panel->_press(e->scenePos());
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override {
        e->accept();
        // Moves with no thing held also come through here; move_held returns at once for them.
        _panel->move_held(e->scenePos());
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override {
        e->accept();
        if (e->button() == Qt::LeftButton) _panel->let_go_held();
    }
    void hoverMoveEvent(QGraphicsSceneHoverEvent* e) override { _panel->_hover(e->scenePos()); }

private:
    DeskPanel* _panel;
};

DeskPanel::DeskPanel(std::shared_ptr<const TableSkin> look) : _skin(std::move(look)) {
    set_name("DeskPanel");
    // The overlay pauses the game itself, so its own layer has to keep running through that pause.
    set_process_mode(ProcessMode::ALWAYS);
    set_pointer_filter(PointerFilter::IGNORE);
    set_takes_unhandled_keys(true);
    set_key_rank(EscapeOrder::DESK);
}

DeskPanel* DeskPanel::make_in(SceneTree* tree, std::shared_ptr<const TableSkin> look) {
    auto* panel = new DeskPanel(std::move(look));
    tree->layer(DEPTH)->add_child(panel);
    return panel;
}

void DeskPanel::_ready() {
    set_full_rect(true);
    _pause.set_tree(tree());
    // The lines below dereference the skin, so a panel made without one gets the in-code look
    // first.
    if (!_skin) _skin = TableSkin::made_in_code();
    _sheet = new DeskSheet(this);
    add_child(_sheet);
    _sheet->set_full_rect(true);
    // A resize moves every spot on the screen, so it lays the things out again, which also ends a
    // drag in progress.
    connect(_sheet, &Control::resized, this, [this] { _lay_out(); });
    _target_outline = new PictureBox();
    _target_outline->set_name("TargetOutline");
    _target_outline->set_pointer_filter(PointerFilter::IGNORE);
    _target_outline->setVisible(false);
    _sheet->add_child(_target_outline);
    _held_outline = new PictureBox();
    _held_outline->set_name("ItemOutline");
    _held_outline->set_pointer_filter(PointerFilter::IGNORE);
    _held_outline->setVisible(false);
    _sheet->add_child(_held_outline);
    _hint = new StyledPanel();
    _hint->set_name("Hint");
    _hint->set_panel(_skin->menu_style(_skin->message_color));
    _title = shell::text(TITLE, "Title", *_skin, 20, _skin->message_color, true);
    _title->set_alignment(Qt::AlignCenter);
    _hint->add_child(_title);
    _how = shell::text(HOW, "How", *_skin, 15, _skin->message_color);
    _how->set_alignment(Qt::AlignCenter);
    _hint->add_child(_how);
    _done = new StyledButton("Done");
    _done->set_name("Done");
    _skin->dress_button(_done, _skin->main_button_color);
    _done->set_font_size(16);
    shell::no_focus(_done);
    connect(_done, &Button::pressed, this, [this] { close(); });
    _hint->add_child(_done);
    _sheet->add_child(_hint);
    // The hint is measured from the button, so a change in the button's size places the hint
    // again.
    connect(_done, &Control::resized, this, [this] { _place_hint(); });
    _hint->setVisible(false);
    _sheet->setVisible(false);
}

bool DeskPanel::is_open() const { return _open_now && _sheet && _sheet->isVisible(); }

bool DeskPanel::is_blocked() const { return _held >= 0 && !_target && !_over_drop; }

// _cafe is a QPointer and turns null when the picture is destroyed; the sizes then fall back to
// the panel's own and to Desk::BASE.
QSizeF DeskPanel::_screen() const { return _cafe ? _cafe->size() : size(); }
QSizeF DeskPanel::_painted() const { return _cafe ? _cafe->painted() : Desk::BASE; }

// Turns a view's corner into the base coordinates that Desk works in. The scale has to be the one
// the on_screen calls use, or a spot would shift when turned into pixels and back.
QPointF DeskPanel::_base_spot(const Thing& t, QPointF corner) const {
    return Desk::from_screen(*t.prop, corner, _screen(), _painted(), _tops.scale);
}

void DeskPanel::open(CafePicture* cafe) {
    if (is_open() || !cafe) return;
    _open(cafe);
}

void DeskPanel::_open(CafePicture* cafe) {
    if (!_sheet) return;
    PlaytestLog::write("screen", "Your desk");
    _cafe = cafe;
    // Comes before the loop below, which copies each picture's pixmap, place and size as they are
    // at that moment.
    DeskThings::finish_all(cafe);
    _area = _skin->area("table");
    if (!_holding_only) _pause.take();
    // Has to be set before the _lay_out call at the end, which returns early without it.
    _open_now = true;
    _hint->setVisible(!_holding_only);
    _sheet->setVisible(true);
    _items.clear();
    _held = -1;
    _changed = false;
    _settling = false;
    if (Control* props = RoomDressing::props_layer(cafe)) {
        for (Control* child : props->children()) {
            auto* real = qobject_cast<PictureBox*>(child);
            auto prop = RoomDressing::prop_on(child);
            // Skipping hidden pictures matters for close(), which shows every listed real picture
            // again and would otherwise reveal them.
            if (!real || !prop || !prop->movable || !real->isVisible()) continue;
            Thing t;
            t.prop = prop;
            t.real = real;
            t.view = new PictureBox(real->pixmap());
            t.view->set_name(prop->key());
            t.view->set_pointer_filter(PointerFilter::IGNORE);
            t.view->set_position(_sheet->mapFromScene(real->mapToScene(QPointF(0, 0))));
            t.view->set_size(real->size());
            t.last_good = t.view->position();
            _sheet->add_child(t.view);
            // Needs the size set above, since the outline picture is made to that size.
            t.movable_outline = outline_on(t.view, MOVABLE_ITEM_OUTLINE);
            t.movable_outline->set_name("MovableOutline");
            // A drag on the bare table moves one thing: the others stay as
            // they are, live (a lit lamp's room, a flame), and only give the
            // held one their spots to keep clear of.
            if (_holding_only)
                t.view->setVisible(false);
            else
                real->setVisible(false);
            _items.push_back(t);
        }
    }
    _lay_out();
}

// Joins neighbouring free cells of a row into one rectangle, so there is less to paint. With cells
// at x = 0, 6 and 12 free and the one at 18 taken, run starts at 0 and closes at 18 as a rectangle
// 18 wide and 6 high.
std::vector<QRectF> DeskPanel::find_lit(const Desk::Tops& tops) {
    std::vector<QRectF> lit;
    // The cut to int means that a strip at the bottom lower than one cell gets no row.
    const int rows = int(Desk::BASE.height() / CELL);
    for (int r = 0; r < rows; ++r) {
        double y = r * CELL;
        double run = -1;
        for (double x = 0; x < Desk::BASE.width(); x += CELL) {
            bool free = Desk::cell_is_free(QRectF(x, y, CELL, CELL), tops);
            if (free && run < 0) run = x;
            if (!free && run >= 0) {
                lit.emplace_back(run, y, x - run, CELL);
                run = -1;
            }
        }
        // A run that reaches the right edge meets no taken cell to close it. Ending it at the base
        // width also trims a last cell that would stick out.
        if (run >= 0) lit.emplace_back(run, y, Desk::BASE.width() - run, CELL);
    }
    return lit;
}

void DeskPanel::_lay_out() {
    if (!_open_now || !_sheet || !_cafe) return;
    QSizeF s = _sheet->size();
    // Without a usable size there is nothing to lay out; the sheet's resized signal brings the
    // call back later.
    if (!std::isfinite(s.width()) || !std::isfinite(s.height()) || s.width() <= 0 || s.height() <= 0) return;
    if (!_cafe->shows_something()) return;
    // A held thing's offset and target belong to the old layout, so the drag is dropped unsaved
    // and the thing goes back to its last good corner.
    if (_held >= 0) {
        _items[size_t(_held)].view->set_position(_items[size_t(_held)].last_good);
        _end_hold();
    }
    QSizeF painted = _painted();
    _tops = _area ? Desk::tops_on(*_area, painted, _screen()) : Desk::Tops{};
    Desk::Stands spots = Desk::arranged(_area, _skin->key(), painted, _screen());
    // Set after _tops has been assigned as a whole, which would overwrite it. _base_spot and the
    // later on_screen calls read the scale from here.
    _tops.scale = Desk::scale_for(_area, _skin->key(), painted, _screen());
    QPointF origin = _sheet->mapFromScene(_cafe->mapToScene(QPointF(0, 0)));
    for (Thing& t : _items) {
        auto spot = spots.find(t.prop.get());
        // A fresh thing gets its corner from the pointer, and one with no arranged spot keeps the
        // corner copied from its real picture.
        if (t.fresh || spot == spots.end()) continue;
        // A slide still running would go on moving the view away from the place set below.
        t.view->kill_tween("slide");
        t.view->set_size(Desk::size_on(*t.prop, painted, _tops.scale));
        t.view->set_position(origin + Desk::on_screen(*t.prop, spot->second, _screen(), painted, _tops.scale));
        t.last_good = t.view->position();
        _fit_outline(t.movable_outline, t.view, QPointF(-ITEM_OUTLINE_ROOM, -ITEM_OUTLINE_ROOM), MOVABLE_ITEM_OUTLINE);
    }
    _lit = find_lit(_tops);
    _place_hint();
    _show_resting();
    _sheet->update();
}

void DeskPanel::_place_hint() {
    if (!_hint || !_sheet) return;
    QSizeF s = _sheet->size();
    // The title and Done on one row, 18 px apart, the words on what to do
    // below them, inside the panel's own margins.
    const double pad = 14, gap = 18, under = 6;
    QSizeF title = _title->text_size(), done = _done->least_size(), how = _how->text_size();
    double inner_h = std::max(title.height(), done.height());
    double row_w = title.width() + gap + done.width();
    double inner_w = std::max(row_w, how.width());
    double row_x = pad + (inner_w - row_w) / 2;
    _title->set_size(QSizeF(title.width(), inner_h));
    _title->set_position(QPointF(row_x, pad));
    _done->set_size(done);
    _done->set_position(QPointF(row_x + title.width() + gap, pad + (inner_h - done.height()) / 2));
    _how->set_size(QSizeF(inner_w, how.height()));
    _how->set_position(QPointF(pad, pad + inner_h + under));
    QSizeF hint(2 * pad + inner_w, 2 * pad + inner_h + under + how.height());
    if (_hint->size() != hint) _hint->set_size(hint);
    // Rounding keeps the panel's left edge on a whole pixel when the leftover width is odd.
    _hint->set_position(QPointF(std::round((s.width() - hint.width()) / 2), s.height() - 12 - hint.height()));
    _hint->raise_to_top();
}

// Resting outlines show in the overlay while nothing is held or sliding, so a moving thing is
// marked by the held and target outlines alone.
void DeskPanel::_show_resting() {
    bool show = _held < 0 && !_settling && !_holding_only;
    for (Thing& t : _items)
        if (t.movable_outline) t.movable_outline->setVisible(show);
}

QImage DeskPanel::outline_picture(const QPixmap& picture, QSize size) {
    static std::map<std::string, QImage> made;
    // cacheKey() changes with the pixmap's contents, so a repainted picture gets a new outline
    // instead of a stale one.
    std::string key = std::to_string(picture.cacheKey()) + " " + std::to_string(size.width()) + "x" +
                      std::to_string(size.height());
    if (auto it = made.find(key); it != made.end()) return it->second;
    const int room = ITEM_OUTLINE_ROOM, line = ITEM_OUTLINE_WIDTH;
    // The picture is brought to its shown size first, so the line keeps its width in screen pixels
    // however much the picture is scaled. The minimum of 1 keeps an empty size from giving a null
    // image.
    QImage shape = picture.toImage()
                       .convertToFormat(QImage::Format_ARGB32)
                       .scaled(std::max(1, size.width()), std::max(1, size.height()), Qt::IgnoreAspectRatio,
                               Qt::FastTransformation);
    int w = shape.width() + 2 * room, h = shape.height() + 2 * room;
    std::vector<uint8_t> solid(size_t(w) * size_t(h), 0);
    for (int y = 0; y < shape.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(shape.constScanLine(y));
        // Pixels with an alpha of 24 or less don't count as part of the shape, so faint edges
        // don't push the line outwards.
        for (int x = 0; x < shape.width(); ++x)
            if (qAlpha(row[x]) > 24) solid[size_t(y + room) * size_t(w) + size_t(x + room)] = 1;
    }
    // Dilate the shape by the line's width; the ring around it is the line.
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Pixels of the shape itself stay transparent, so the outline can lie on top without
            // covering the picture.
            if (solid[size_t(y) * size_t(w) + size_t(x)]) continue;
            bool near = false;
            for (int dy = -line; dy <= line && !near; ++dy)
                for (int dx = -line; dx <= line && !near; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    // The reach is a rounded square: with a line of 2 the limit is 5, so an offset
                    // of (2, 1) counts (4 + 1) while the corner (2, 2) doesn't (8).
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h || dx * dx + dy * dy > line * line + 1) continue;
                    near = solid[size_t(ny) * size_t(w) + size_t(nx)];
                }
            if (near) row[x] = qRgba(255, 255, 255, 255);
        }
    }
    // Keeps the cache from growing without end: it holds at most 65 outlines before it starts
    // over. Callers get a QImage by value, so clearing takes nothing from them.
    if (made.size() > 64) made.clear();
    return made.emplace(key, out).first->second;
}

// As a child of the picture the outline moves along with it, unlike the held and target outlines,
// which _find_target has to place. A control that isn't a PictureBox gets an outline with no
// pixmap.
PictureBox* DeskPanel::outline_on(Control* picture, const QColor& color) {
    auto* box = qobject_cast<PictureBox*>(picture);
    auto* outline = new PictureBox();
    outline->set_name("ItemOutline");
    outline->set_pointer_filter(PointerFilter::IGNORE);
    if (box) {
        // Rounding up keeps a part pixel inside: a view 40.3 wide gives a shape of 41 and an
        // outline of 41 + 2 * 4 = 49.
        QSize size(int(std::ceil(box->size().width())), int(std::ceil(box->size().height())));
        outline->set_pixmap(QPixmap::fromImage(outline_picture(box->pixmap(), size)));
        outline->set_size(QSizeF(size) + QSizeF(2 * ITEM_OUTLINE_ROOM, 2 * ITEM_OUTLINE_ROOM));
    }
    outline->set_position(QPointF(-ITEM_OUTLINE_ROOM, -ITEM_OUTLINE_ROOM));
    outline->set_modulate(color);
    picture->add_child(outline);
    return outline;
}

// Makes an existing outline match a view's current picture and size. The corner is in the
// outline's parent's coordinates: (-4, -4) for a child of the view, the view's position less 4 for
// a child of the sheet.
void DeskPanel::_fit_outline(PictureBox* outline, const PictureBox* view, QPointF corner, const QColor& color) {
    if (!outline || !view) return;
    QSize size(int(std::ceil(view->size().width())), int(std::ceil(view->size().height())));
    outline->set_pixmap(QPixmap::fromImage(outline_picture(view->pixmap(), size)));
    outline->set_size(QSizeF(size) + QSizeF(2 * ITEM_OUTLINE_ROOM, 2 * ITEM_OUTLINE_ROOM));
    outline->set_position(corner);
    outline->set_modulate(color);
}

void DeskPanel::_press(QPointF point) {
    if (_held >= 0 || !_open_now) return;
    QPointF at = _sheet->mapFromScene(point);
    // Runs from the end, so where two grab areas overlap the thing later in the list wins.
    for (int i = int(_items.size()) - 1; i >= 0; --i) {
        const Thing& t = _items[size_t(i)];
        QRectF box = Desk::shown_box(*t.prop, _base_spot(t, t.view->position()), _screen(), _painted(), _tops.scale);
        // The margin makes small things easier to catch: a box from 100 to 140 can be grabbed from
        // 94 to 146.
        QRectF on = box.adjusted(-GRAB_MARGIN, -GRAB_MARGIN, GRAB_MARGIN, GRAB_MARGIN);
        if (on.contains(at)) {
            _hold(i, point);
            return;
        }
    }
}

void DeskPanel::_hover(QPointF point) {
    if (_held >= 0) return;
    QPointF at = _sheet->mapFromScene(point);
    bool over = false;
    for (const Thing& t : _items) {
        QRectF box = Desk::shown_box(*t.prop, _base_spot(t, t.view->position()), _screen(), _painted(), _tops.scale);
        // The same margin as in _press, so the hand cursor appears exactly where a press would
        // take hold.
        if (box.adjusted(-GRAB_MARGIN, -GRAB_MARGIN, GRAB_MARGIN, GRAB_MARGIN).contains(at))
            over = true;
    }
    _sheet->setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void DeskPanel::_hold(int index, QPointF point) {
    // Stopping a slide can leave a view midway; the loop below sets the other things back on their
    // last good corners.
    for (Thing& t : _items) t.view->kill_tween("slide");
    _settling = false;
    _put_away.clear();
    _no_room = false;
    _held = index;
    Thing& held = _items[size_t(index)];
    // The offset keeps the grabbed point under the pointer. Grabbed at (120, 80) with the view at
    // (100, 70) it is (20, 10), so a pointer at (150, 90) puts the view at (130, 80).
    _grab = _sheet->mapFromScene(point) - held.view->position();
    // Each raise goes above the one before, so the order of these calls leaves the hint on top and
    // the outlines above the thing.
    held.view->raise_to_top();
    _held_outline->raise_to_top();
    _target_outline->raise_to_top();
    _hint->raise_to_top();
    _fit_outline(_held_outline, held.view, held.view->position() - QPointF(ITEM_OUTLINE_ROOM, ITEM_OUTLINE_ROOM),
                 PLACEABLE_ITEM_OUTLINE);
    _fit_outline(_target_outline, held.view, QPointF(), TARGET_OUTLINE);
    _show_resting();
    _rests.clear();
    for (int i = 0; i < int(_items.size()); ++i) {
        // The held thing must not be among the boxes to keep clear of, or it would block its own
        // old spot.
        if (i == index) continue;
        Thing& t = _items[size_t(i)];
        t.view->set_position(t.last_good);
        _rests.push_back(Desk::box_at(*t.prop, _base_spot(t, t.last_good), _painted()));
    }
    // Finds a target before the first move, so a press and release without moving works too. It
    // reads _grab and _rests, which must be filled by now.
    _find_target();
    _sheet->update();
}

void DeskPanel::move_held(QPointF point) {
    if (_held < 0) return;
    Thing& t = _items[size_t(_held)];
    t.view->set_position(_sheet->mapFromScene(point) - _grab);
    _find_target();
}

void DeskPanel::_find_target() {
    if (_held < 0) return;
    Thing& t = _items[size_t(_held)];
    QPointF corner = t.view->position();
    // Corner plus grab offset gives the pointer back, so this can run without a mouse event.
    // drop_zone is in scene coordinates.
    QPointF pointer = _sheet->mapToScene(corner + _grab);
    bool over = !drop_zone.isEmpty() && drop_zone.contains(pointer);
    // Listeners hear of a change, not of every move inside the zone.
    if (over != _over_drop) {
        _over_drop = over;
        emit over_drop_changed(over, t.prop);
    }
    if (over) {
        // The drop zone wins over the table: with no target, let_go_held can't take its branch
        // that saves a spot.
        _target.reset();
    } else {
        _target = Desk::target(*t.prop, _base_spot(t, corner), _tops, _painted(), _rests);
    }
    _held_outline->set_position(corner - QPointF(ITEM_OUTLINE_ROOM, ITEM_OUTLINE_ROOM));
    _held_outline->set_modulate(_target || _over_drop ? PLACEABLE_ITEM_OUTLINE : BLOCKED_ITEM_OUTLINE);
    _held_outline->setVisible(true);
    if (_target) {
        QPointF origin = _sheet->mapFromScene(_cafe ? _cafe->mapToScene(QPointF(0, 0)) : QPointF());
        _target_outline->set_position(origin + Desk::on_screen(*t.prop, *_target, _screen(), _painted(), _tops.scale) -
                                      QPointF(ITEM_OUTLINE_ROOM, ITEM_OUTLINE_ROOM));
    }
    _target_outline->setVisible(bool(_target));
}

// Decides where the thing ends up, saves that, then slides or sets the view to last_good. A
// refused thing takes the same path, because its last_good was left alone and so leads back to
// where it came from.
void DeskPanel::let_go_held() {
    if (_held < 0) return;
    Thing& t = _items[size_t(_held)];
    const std::string& look_key = _skin->key();
    bool had_target = bool(_target);
    if (_target) {
        QPointF origin = _sheet->mapFromScene(_cafe ? _cafe->mapToScene(QPointF(0, 0)) : QPointF());
        t.last_good = origin + Desk::on_screen(*t.prop, *_target, _screen(), _painted(), _tops.scale);
        Desk::remember(look_key, t.prop->key(), *_target);
        PlaytestLog::write("settings", "desk: " + t.prop->prop_id + " moved");
        if (t.fresh) {
            // A fresh thing leaves the cabinet at this point, once its spot is remembered; a drag
            // that fails leaves it in there.
            Cabinet::take_out(look_key, t.prop->key());
            _changed = true;
        }
    } else if (t.fresh && !_over_drop) {
        // Let go where it can't stand: the cabinet tells the player when the
        // table has no spot left for it at all.
        _no_room = !Desk::nearest_free(*t.prop, Desk::first_spot(*t.prop, _painted()), _tops, _painted(), _rests);
    } else if (_over_drop && !t.fresh) {
        // The view's middle, not its corner, goes to this point: for (500, 300) and a view of 40
        // by 20, last_good becomes (480, 290).
        QPointF middle = drop_spot ? drop_spot(*t.prop) : drop_zone.center();
        t.last_good = _sheet->mapFromScene(middle) - QPointF(t.view->size().width() / 2, t.view->size().height() / 2);
        Cabinet::put_away(look_key, t.prop->key());
        _put_away = t.prop->prop_id;
        PlaytestLog::write("settings", "desk: " + t.prop->prop_id + " put away");
        _changed = true;
    }
    if (_over_drop) {
        // Cleared before the signal, so a listener asking over_drop() gets the new answer.
        // _end_hold clears the flag without telling anyone.
        _over_drop = false;
        emit over_drop_changed(false, t.prop);
    }
    PictureBox* view = t.view;
    QPointF rest = t.last_good;
    // The slide's end and the delayed close can come after the panel is gone, so both check this
    // pointer first.
    QPointer<DeskPanel> self = this;
    if (_skin->moves() && view->position() != rest) {
        _settling = true;
        Tween* slide = view->tween("slide");
        // In the overlay the game is paused by this very panel, and the slide has to run all the
        // same.
        slide->set_pause_mode(TweenPause::PROCESS);
        slide->property(view, "position", rest, Motion::seconds(SLIDE_BACK)).trans(Trans::QUAD).ease(Ease::OUT);
        slide->callback([self] {
            if (!self) return;
            self->_settling = false;
            if (self->_target_outline) self->_target_outline->setVisible(false);
            self->_show_resting();
            if (self->_holding_only) self->close();
        });
    } else {
        view->set_position(rest);
        // close() empties _items, which t refers into, so it waits until this call is over.
        if (_holding_only)
            after_frames(1, [self] {
                if (self) self->close();
            });
    }
    _end_hold();
    // _end_hold has just hidden the target outline; it comes back to mark the landing spot until
    // the slide's callback hides it.
    if (_settling && had_target) _target_outline->setVisible(true);
}

// Clears the state of the drag but doesn't move the view: callers have set its position or started
// its slide already.
void DeskPanel::_end_hold() {
    _held = -1;
    _target.reset();
    _over_drop = false;
    if (_held_outline) _held_outline->setVisible(false);
    if (_target_outline) _target_outline->setVisible(false);
    _show_resting();
    if (_sheet) _sheet->update();
}

bool DeskPanel::open_holding(CafePicture* cafe, PictureBox* real, QPointF point) {
    if (is_open() || !cafe) return false;
    // Set before _open, which reads it to decide on the pause, the hint and which pictures to
    // hide.
    _holding_only = true;
    _open(cafe);
    for (int i = 0; i < int(_items.size()); ++i)
        if (_items[size_t(i)].real == real) {
            real->setVisible(false);
            _items[size_t(i)].view->setVisible(true);
            _hold(i, point);
            return true;
        }
    // The picture wasn't among the movable ones, so the opening is undone, and closed() is emitted
    // for it as well.
    close();
    return false;
}

bool DeskPanel::open_new(CafePicture* cafe, std::shared_ptr<CafeProp> prop, QPointF point, QPointF from) {
    if (is_open() || !cafe || !prop) return false;
    _holding_only = true;
    _open(cafe);
    Thing t;
    t.prop = prop;
    // A fresh thing has no real picture, so close() has nothing to show again for it, and _lay_out
    // leaves its place alone.
    t.fresh = true;
    t.view = new PictureBox(QPixmap::fromImage(prop->texture()));
    t.view->set_name(prop->key());
    t.view->set_pointer_filter(PointerFilter::IGNORE);
    DeskThings::dress(t.view, *prop, _skin->key());
    // Uses the scale that _open has just worked out through _lay_out, so this can't come earlier.
    t.view->set_size(Desk::size_on(*prop, _painted(), _tops.scale));
    t.last_good = _sheet->mapFromScene(from);
    _sheet->add_child(t.view);
    t.movable_outline = outline_on(t.view, MOVABLE_ITEM_OUTLINE);
    t.movable_outline->set_name("MovableOutline");
    t.movable_outline->setVisible(false);
    // The middle of its used box lies under the pointer.
    double texture_w = t.view->pixmap().width() * (prop->scale > 0 ? prop->scale : 1);
    // Turns the used box's units into view pixels. A texture 200 wide at scale 0.5 counts as 100,
    // so a view 50 wide gives 0.5; a used box at (10, 20) of 60 by 40 then has its middle at (40,
    // 40) * 0.5 = (20, 20).
    double k = texture_w > 0 ? t.view->size().width() / texture_w : 1;
    QRectF used = prop->box();
    QPointF middle = (used.topLeft() + QPointF(used.width() / 2, used.height() / 2)) * k;
    // Has to precede _hold, which takes the grab offset from the view's position.
    t.view->set_position(_sheet->mapFromScene(point) - middle);
    _items.push_back(t);
    _hold(int(_items.size()) - 1, point);
    return true;
}

void DeskPanel::close() {
    // Makes a second call harmless, such as a slide's callback after Escape has closed the layer.
    if (!is_open()) return;
    // Closing in mid-drag saves nothing, as spots are stored in let_go_held.
    if (_held >= 0) {
        _items[size_t(_held)].view->set_position(_items[size_t(_held)].last_good);
        _end_hold();
    }
    _settling = false;
    for (Thing& t : _items) {
        if (t.view) {
            // The view leaves the sheet at once but is deleted later, because this can run from
            // the callback of that view's own slide.
            if (Control* parent = t.view->parent_control()) parent->remove_child(t.view);
            t.view->queue_free();
        }
        // The real picture may have been destroyed in the meantime, which the QPointer shows as
        // null.
        if (t.real) t.real->setVisible(true);
    }
    _items.clear();
    _sheet->setVisible(false);
    _open_now = false;
    _pause.release();
    if (_cafe) {
        // Moving things to and from the cabinet changes which props are out, so the room is
        // dressed anew; otherwise placing the existing pictures is enough.
        if (_changed) {
            _changed = false;
            _skin->dress_room(_cafe);
        } else {
            _skin->place_props(_cafe);
        }
    }
    // Comes last, so a listener finds is_open() false and can open the layer again.
    emit closed();
}

bool DeskPanel::unhandled_key(QKeyEvent* event) {
    // Repeats from a key held down are turned away, so closing takes a fresh press of Escape.
    if (!is_open() || !shell::is_escape(event) || event->isAutoRepeat()) return false;
    close();
    return true;
}

}  // namespace velloran
