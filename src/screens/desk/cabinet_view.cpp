/*
 * Draws the cabinet as a scrolling grid of cells, with waiting things in the first cells and
 * closed drawers after them, and turns presses into clicks, scrolling or a thing taken out. A
 * change of size runs _build, which makes the fixed parts and then calls refill; refill lays the
 * cells and shelves what Cabinet::waiting returns. The view writes no record itself: a drag emits
 * taken, then held_moved and let_go, and _holding stays set until finish_hold is called. The maps
 * of pictures, chips and boxes are filled together and share the prop kind as their key.
 */
#include "screens/desk/cabinet_view.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "kit/dress/dress_controls.h"
#include "kit/services/motion.h"
#include "kit/notes/playtest_log.h"
#include "kit/services/sound.h"
#include "kit/services/touch.h"
#include "platform/controls.h"
#include "platform/tween.h"
#include "screens/desk/cabinet.h"
#include "screens/desk/desk.h"
#include "screens/desk/desk_panel.h"
#include "screens/desk/desk_things.h"
#include "screens/desk/poker_chips.h"

namespace velloran {

namespace {

// A rounded cell of the plain cabinet.
class CellPanel : public Control {
public:
    CellPanel(const QColor& fill, const QColor& edge) : _fill(fill), _edge(edge) {
        set_pointer_filter(PointerFilter::IGNORE);
    }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
        p->save();
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(_edge.alpha() ? QPen(_edge, 1) : Qt::NoPen);
        p->setBrush(_fill);
        p->drawRoundedRect(rect().adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        p->restore();
    }

private:
    QColor _fill, _edge;
};

// The lit edge: a frame with no fill.
class EdgeFrame : public Control {
public:
    EdgeFrame() { set_pointer_filter(PointerFilter::IGNORE); }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
        double w = CabinetView::PX;
        QRectF r = rect();
        p->fillRect(QRectF(r.left(), r.top(), r.width(), w), CabinetView::LIT);
        p->fillRect(QRectF(r.left(), r.bottom() - w, r.width(), w), CabinetView::LIT);
        p->fillRect(QRectF(r.left(), r.top() + w, w, r.height() - 2 * w), CabinetView::LIT);
        p->fillRect(QRectF(r.right() - w, r.top() + w, w, r.height() - 2 * w), CabinetView::LIT);
    }
};

PictureBox* art_picture(const QImage& art, QPointF at, double px = CabinetView::PX) {
    auto* picture = new PictureBox(QPixmap::fromImage(art));
    picture->set_pointer_filter(PointerFilter::IGNORE);
    picture->set_position(at);
    picture->set_size(QSizeF(art.size()) * px);
    return picture;
}

QColor white_at(double alpha) { return QColor(255, 255, 255, int(alpha * 255 + 0.5)); }

QColor lit_at(double alpha) {
    QColor c = CabinetView::LIT;
    c.setAlphaF(float(alpha));
    return c;
}

}  // namespace

CabinetView::CabinetView(std::shared_ptr<const TableSkin> look) : _skin(std::move(look)) {
    set_name("Cabinet");
    set_pointer_filter(PointerFilter::STOP);
    setAcceptHoverEvents(true);
    connect(this, &Control::resized, this, [this] { _build(); });
}

void CabinetView::_enter_tree() {
    Control* parent = parent_control();
    // The cabinet can enter the tree more than once; remembering the parent keeps the resize from
    // being connected twice to the same one.
    if (parent && parent != _anchored_to) {
        _anchored_to = parent;
        connect(parent, &Control::resized, this, [this] { _anchor(); });
    }
    _anchor();
    // _anchor sets the size, which can already have run _build through resized.
    if (!_built) _build();
}

void CabinetView::_anchor() {
    Control* parent = parent_control();
    if (!parent) return;
    QSizeF p = parent->size();
    double top = _skin && _skin->playmat ? STANDING_TOP_SHARE * p.height() : 0;
    QRectF r(QPointF(LEFT_SHARE * p.width(), top), QPointF(RIGHT_SHARE * p.width(), BOTTOM_SHARE * p.height()));
    set_position(r.topLeft());
    set_size(r.size());
}

QRectF CabinetView::screen_rect() const { return mapRectToScene(rect()); }

QSizeF CabinetView::_painted() const {
    if (!_skin) return Desk::BASE;
    if (const CafeArea* area = _skin->area("table")) return area->texture(_skin->background).size();
    return QSizeF(_skin->background.size());
}

void CabinetView::_build() {
    // Until the parent has a real size there is nothing to lay out; on the first call _built then
    // stays false and a later resize builds the cabinet.
    QSizeF size = this->size();
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()) || size.width() <= 0 || size.height() <= 0)
        return;
    for (Control* c : std::vector<Control*>(children())) {
        remove_child(c);
        c->queue_free();
    }
    _things.clear(), _chips.clear(), _boxes.clear(), _props.clear();
    _joining = nullptr, _open_spot = nullptr, _drawer_front = nullptr;
    const double w = size.width(), h = size.height();
    _shelves = new Control();
    _shelves->set_name("Shelves");
    _shelves->set_pointer_filter(PointerFilter::IGNORE);
    _shelves->setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
    _content = new Control();
    _content->set_name("Content");
    _content->set_pointer_filter(PointerFilter::IGNORE);
    _shelves->add_child(_content);
    if (_pixel()) {
        QSize art(int(w / PX), int(h / PX));
        // Children added later are drawn on top, so the order is body, shelves, frame, handle: the
        // frame's posts and rails lie over the shelves, and the handle over its groove.
        add_child(art_picture(body_art(art), {0, 0}));
        _shelves->set_position(QPointF(POST + 3, CORNICE) * PX);
        _shelves->set_size(QSizeF(art.width() - 24, art.height() - 28) * PX);
        add_child(_shelves);
        add_child(art_picture(frame_art(art), {0, 0}));
        _handle = art_picture(handle_art(), QPointF((art.width() - 10) * PX, 0));
        _handle->set_name("Handle");
        add_child(_handle);
        auto* shadow = new ColorBox(QColor(0, 0, 0, int(0.35 * 255 + 0.5)));
        shadow->set_name("Shadow");
        shadow->set_pointer_filter(PointerFilter::IGNORE);
        shadow->set_position(QPointF(0, art.height() * PX));
        shadow->set_size(QSizeF(art.width() * PX, 9));
        add_child(shadow);
    } else {
        auto* panel = new StyledPanel();
        panel->set_name("Panel");
        panel->set_pointer_filter(PointerFilter::IGNORE);
        if (_skin) panel->set_panel(_skin->panel_style(_skin->message_color, true));
        panel->set_size(size);
        add_child(panel);
        _shelves->set_position(QPointF(PLAIN_PADDING, PLAIN_PADDING));
        _shelves->set_size(QSizeF(w - 44, h - 60));
        add_child(_shelves);
        _handle = new ColorBox(white_at(0.3));
        _handle->set_name("Bar");
        _handle->set_pointer_filter(PointerFilter::IGNORE);
        _handle->set_size(QSizeF(PLAIN_BAR, 80));
        _handle->set_position(QPointF(w - 24, 0));
        add_child(_handle);
    }
    _edge = new EdgeFrame();
    _edge->set_name("LitEdge");
    _edge->set_size(size);
    _edge->setVisible(false);
    add_child(_edge);
    _line = new TextLabel();
    _line->set_name("Line");
    if (_skin) {
        _skin->dress_text(_line);
        _line->set_color(_skin->panel_text_color);
    }
    QFont font = _line->label_font();
    font.setPixelSize(20);
    _line->set_font(font);
    _line->set_alignment(Qt::AlignCenter);
    _line->set_position(QPointF(0, h - PLAIN_LINE_ROOM));
    _line->set_size(QSizeF(w, PLAIN_LINE_ROOM));
    _line->setVisible(false);
    add_child(_line);
    // Has to be set before refill, which returns at once on an unbuilt cabinet.
    _built = true;
    refill();
}

void CabinetView::_lay_cells(int n) {
    _cells.clear();
    double sw = _shelves->size().width(), sh = _shelves->size().height();
    double cell_w, cell_h, left, top;
    int rows_fit;
    if (_pixel()) {
        int room = int(sw / PX) - 6;
        _columns = std::max(1, (room + 2) / (CELL + RAIL));
        // The cells grow to share the width evenly. If 100 art pixels remain for 3 columns after
        // the rails, a cell gets 33 and 1 is left over; half the leftover, here 0, goes to the
        // left margin.
        int cw = (room - (_columns - 1) * RAIL) / _columns;
        int leftover = room - (_columns * cw + (_columns - 1) * RAIL);
        cell_w = cw * PX, cell_h = CELL * PX, _cell_gap = RAIL * PX;
        left = (3 + leftover / 2) * PX, top = 4 * PX;
        // The extra row runs past the bottom of the shelves, so the cells reach the edge and _most
        // comes out above 0: the pixel cabinet can scroll even when nearly empty. The plain one
        // takes whole rows and scrolls when its things need more.
        rows_fit = int((sh - top + _cell_gap) / (cell_h + _cell_gap)) + 1;
    } else {
        _columns = std::max(1, int((sw + PLAIN_GAP) / (PLAIN_CELL + PLAIN_GAP)));
        cell_w = cell_h = PLAIN_CELL, _cell_gap = PLAIN_GAP;
        left = top = 0;
        rows_fit = int((sh - top + _cell_gap) / (cell_h + _cell_gap));
    }
    _grid_top = top;
    // Rounds up n + 1, the things and one spare cell for the open spot. With 4 columns, 7 things
    // need 2 rows and 8 things need 3.
    int rows = std::max(rows_fit, (n + 1 + _columns - 1) / _columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < _columns; ++c)
            _cells.emplace_back(left + c * (cell_w + _cell_gap), top + r * (cell_h + _cell_gap), cell_w, cell_h);
    _most = std::max(0.0, top + rows * (cell_h + _cell_gap) - _cell_gap - sh);
    _content->set_size(QSizeF(sw, top + rows * (cell_h + _cell_gap)));
}

// Throws the shelves' content away and builds it again from the record, keeping the scroll
// position and the lit state. Pointers to the old pictures are no use after this, so callers look
// things up again with thing or chips.
void CabinetView::refill() {
    if (!_built || !_content) return;
    for (Control* c : std::vector<Control*>(_content->children())) {
        _content->remove_child(c);
        c->queue_free();
    }
    _things.clear(), _chips.clear(), _boxes.clear();
    _joining = nullptr, _open_spot = nullptr, _drawer_front = nullptr;
    _props = _skin ? Cabinet::waiting(*_skin) : std::vector<std::shared_ptr<CafeProp>>{};
    int n = int(_props.size());
    _lay_cells(n);
    for (size_t i = 0; i < _cells.size(); ++i) {
        const QRectF& cell = _cells[i];
        bool holds = int(i) < n;
        Control* back;
        if (_pixel()) {
            QSize art(int(cell.width() / PX), int(cell.height() / PX));
            back = art_picture(holds ? cubby_art(art) : drawer_art(art, int(i) % DRAWER_FACES), cell.topLeft());
        } else {
            back = new CellPanel(white_at(holds ? 0.07 : 0.025), white_at(0.12));
            back->set_position(cell.topLeft());
            back->set_size(cell.size());
        }
        back->set_name("Cell" + std::to_string(i));
        _content->add_child(back);
    }
    for (int i = 0; i < n; ++i) _shelve(_props[size_t(i)], _cells[size_t(i)]);
    if (size_t(n) < _cells.size()) {
        const QRectF& cell = _cells[size_t(n)];
        // Lies hidden over the first closed drawer. A kind put back with no other copy waiting
        // goes to the end of the order, so this is the cell it will get.
        _open_spot = _open_drawer_for(cell, false);
        _open_spot->set_name("OpenSpot");
        _open_spot->setVisible(false);
        _content->add_child(_open_spot);
        _drawer_front = _open_spot->find_child("DrawerFront");
    }
    scroll_to(_scrolled);
    if (_lit) light(true);
}

// In pixel style the cubby carries the drawer's front as a child, so moving the front alone shows
// the drawer opening. The plain style is a single tinted panel without a front, so slid_out does
// nothing there.
Control* CabinetView::_open_drawer_for(const QRectF& cell, bool slid_out) {
    if (_pixel()) {
        QSize art(int(cell.width() / PX), int(cell.height() / PX));
        PictureBox* cubby = art_picture(cubby_art(art), cell.topLeft());
        PictureBox* front = art_picture(drawer_art(art, 0), QPointF(0, slid_out ? DRAWER_OUT * cell.height() : 0));
        front->set_name("DrawerFront");
        cubby->add_child(front);
        return cubby;
    }
    auto* panel = new CellPanel(lit_at(0.25), QColor(0, 0, 0, 0));
    panel->set_position(cell.topLeft());
    panel->set_size(cell.size());
    return panel;
}

void CabinetView::_shelve(const std::shared_ptr<CafeProp>& prop, const QRectF& cell) {
    auto* picture = new PictureBox(QPixmap::fromImage(prop->texture()));
    picture->set_name(prop->prop_id);
    picture->set_pointer_filter(PointerFilter::IGNORE);
    picture->set_meta(RoomDressing::PROP, QVariant::fromValue(prop));
    DeskThings::dress(picture, *prop, _skin->key());
    QRectF box = prop->box();
    double scale_of_prop = prop->scale > 0 ? prop->scale : 1;
    // box() comes with the prop's own scale in it; dividing that out gives the used part in
    // texture pixels, ready for the cabinet's scale.
    QRectF used(box.topLeft() / scale_of_prop, box.size() / scale_of_prop);
    QSizeF room = cell.size() - (_pixel() ? QSizeF(18, 24) : QSizeF(16, 16));
    Control* stack = PokerChips::make(Cabinet::waiting_count(*_skin, prop->prop_id), PX, *_skin);
    double stack_room = 0;
    if (stack) {
        stack_room = PokerChips::stack_width(PX) + CHIP_INSET - CHIP_REACH;
        room.setWidth(room.width() - stack_room);
    }
    // Starts from the size the thing has on the desk and shrinks it to fit, without enlarging. A
    // used part of 100 by 50 at scale 2 in a room of 120 by 140 gets min(2, 1.2, 2.8) = 1.2, so
    // 120 by 60.
    double scale = prop->scale * Desk::scale_on(Desk::BASE, _painted());
    if (used.width() > 0) scale = std::min(scale, room.width() / used.width());
    if (used.height() > 0) scale = std::min(scale, room.height() / used.height());
    scale = std::max(scale, 0.0);
    QSizeF picture_size = QSizeF(picture->pixmap().size()) * scale;
    picture->set_size(picture_size);
    QPointF foot;
    if (_pixel())
        foot = QPointF(cell.left() + (cell.width() - stack_room) / 2, cell.bottom() - 15);
    else
        foot = cell.center() + QPointF(-stack_room / 2, used.height() * scale / 2);
    // Places the thing by the foot of its used part, so empty margins in the texture don't make it
    // float. The position is then cut to whole pixels, and the box below is taken from that final
    // position so that hits match the picture.
    QPointF used_bottom_middle = QPointF(used.center().x(), used.bottom()) * scale;
    QPointF at = foot - used_bottom_middle;
    picture->set_position(QPointF(std::floor(at.x()), std::floor(at.y())));
    _content->add_child(picture);
    _things[prop->prop_id] = picture;
    _boxes[prop->prop_id] = QRectF(picture->position() + used.topLeft() * scale, used.size() * scale);
    if (stack) {
        stack->set_position(cell.bottomRight() - QPointF(CHIP_INSET, _pixel() ? 15 : 8));
        _content->add_child(stack);
        _chips[prop->prop_id] = stack;
    }
}

PictureBox* CabinetView::thing(const std::string& kind) const {
    auto it = _things.find(kind);
    return it == _things.end() ? nullptr : it->second;
}

Control* CabinetView::chips(const std::string& kind) const {
    auto it = _chips.find(kind);
    return it == _chips.end() ? nullptr : it->second;
}

std::vector<std::string> CabinetView::kinds() const {
    std::vector<std::string> out;
    for (const auto& p : _props) out.push_back(p->prop_id);
    return out;
}

void CabinetView::scroll_to(double down) {
    double v = std::clamp(down, 0.0, _most);
    if (_pixel()) v = std::round(v / PX) * PX;
    // Rounding to whole art pixels can step past _most, so the value is clamped again.
    v = std::clamp(v, 0.0, _most);
    _scrolled = v;
    if (_content) _content->set_position(QPointF(0, -v));
    if (_handle && _shelves) {
        _handle->setVisible(_most > 0);
        // The handle travels the shelves' height less its own: with 500 and 80, half way is 210
        // below the top.
        double share = _most > 0 ? v / _most : 0;
        double top = _shelves->position().y();
        _handle->set_position(
            QPointF(_handle->position().x(), top + (_shelves->size().height() - _handle->size().height()) * share));
    }
}

QPointF CabinetView::thing_point(const std::string& kind) const {
    auto it = _boxes.find(kind);
    if (it == _boxes.end() || !_content) return screen_rect().center();
    return _content->mapToScene(it->second.center());
}

// Gives the scene point a returning thing should land on: its own kind if some still wait, else
// the open spot, which is usable even while hidden, else the cabinet's middle.
QPointF CabinetView::drop_middle(const CafeProp* prop) const {
    if (prop && _things.count(prop->prop_id)) return thing_point(prop->prop_id);
    if (_open_spot) return _open_spot->mapToScene(_open_spot->rect().center());
    return screen_rect().center();
}

void CabinetView::say(const std::string& words) {
    if (!_line) return;
    _line->set_text(words);
    _line->setVisible(true);
    if (!tree()) return;
    // An older timer would hide the new words too early. The label is held by a QPointer because a
    // resize can replace it before the timer fires.
    if (_line_timer) tree()->cancel(_line_timer);
    QPointer<TextLabel> line = _line;
    _line_timer = tree()->after(LINE_SECONDS, this, [this, line] {
        _line_timer = 0;
        if (line) line->setVisible(false);
    });
}

// Ends a hold started by _take_out and clears the whole press state. The line goes when the desk
// has room; on a full desk the limit message stays until its timer.
void CabinetView::finish_hold() {
    _holding = false;
    _pressed = false, _moved = false, _scrolling = false, _bar = false;
    _pressed_kind.clear();
    light(false);
    if (_line && _skin && Cabinet::has_room(_skin->key())) _line->setVisible(false);
}

void CabinetView::light(bool is_on, std::shared_ptr<CafeProp> prop) {
    _lit = is_on;
    if (!_built) return;
    if (_edge) _edge->setVisible(is_on);
    if (_joining) {
        if (Control* parent = _joining->parent_control()) parent->remove_child(_joining);
        _joining->queue_free();
        _joining = nullptr;
    }
    // While a thing from this cabinet is being held, just the edge lights up. Otherwise a prop
    // whose kind still waits gets an outline on that waiting thing, and one without gets the open
    // drawer.
    bool joins = is_on && !_holding && prop && _things.count(prop->prop_id);
    if (joins) _joining = DeskPanel::outline_on(_things[prop->prop_id], DeskPanel::TARGET_OUTLINE);
    bool open = is_on && !_holding && !joins && _open_spot;
    if (_open_spot) {
        _open_spot->setVisible(open);
        if (_drawer_front && !open) {
            _drawer_front->kill_tween("slide");
            _drawer_front->set_position(QPointF(0, 0));
        }
    }
    if (open) {
        QRectF spot = _open_spot->rect_in_parent();
        double sh = _shelves->size().height();
        // The smallest scroll that brings the spot into view: with 300 visible and the spot from
        // 400 to 500, the range is 200 to 400, so 0 becomes 200 and 250 stays.
        scroll_to(std::clamp(_scrolled, spot.bottom() - sh, spot.top()));
        _open_drawer();
    }
}

void CabinetView::_open_drawer() {
    if (!_drawer_front || !_open_spot) return;
    double travel = DRAWER_OUT * _open_spot->size().height();
    if (_skin && _skin->moves()) {
        _drawer_front->set_position(QPointF(0, 0));
        Tween* t = _drawer_front->tween("slide");
        t->property(_drawer_front, "position", QPointF(0, travel), Motion::seconds(DRAWER_OPENS))
            .trans(Trans::QUAD)
            .ease(Ease::OUT);
    } else {
        _drawer_front->set_position(QPointF(0, travel));
    }
}

// Needs the shelves already refilled, since it looks up the thing that has just come in. A further
// copy flips a chip on the stack; the first copy of a kind gets an open drawer that fades away
// around it.
void CabinetView::landed(const std::string& kind) {
    PictureBox* shelf = thing(kind);
    if (!shelf || !_skin || !_skin->moves()) return;
    int count = Cabinet::waiting_count(*_skin, kind);
    if (count > 1) {
        if (Control* stack = chips(kind)) PokerChips::flip_on(stack, count, PX);
        return;
    }
    size_t index = 0;
    for (; index < _props.size(); ++index)
        if (_props[index]->prop_id == kind) break;
    if (index >= _cells.size()) return;
    Control* fading = _open_drawer_for(_cells[index], true);
    fading->set_name("FadingDrawer");
    _content->add_child(fading);
    fading->move_to(shelf->index_in_parent());
    // A refill during the fade can delete the drawer, so the callback checks for it.
    QPointer<Control> gone = fading;
    Tween* t = fading->tween("fade");
    t->property(fading, "opacity", 0.0, Motion::seconds(DRAWER_FADES));
    t->callback([gone] {
        if (!gone) return;
        if (Control* parent = gone->parent_control()) parent->remove_child(gone);
        gone->queue_free();
    });
}

std::string CabinetView::_kind_at(QPointF scene_point) const {
    if (!_shelves || !_content) return "";
    // Things scrolled out of sight still have boxes, so a point outside the visible shelves is
    // refused first.
    if (!_shelves->mapRectToScene(_shelves->rect()).contains(scene_point)) return "";
    QPointF at = _content->mapFromScene(scene_point);
    for (const auto& p : _props) {
        auto it = _boxes.find(p->prop_id);
        if (it == _boxes.end()) continue;
        PictureBox* picture = thing(p->prop_id);
        // The last copy of a kind is hidden while held, and its box stays behind.
        if (picture && !picture->isVisible()) continue;
        if (it->second.adjusted(-GRAB_MARGIN, -GRAB_MARGIN, GRAB_MARGIN, GRAB_MARGIN).contains(at)) return p->prop_id;
    }
    return "";
}

void CabinetView::_bar_scroll(QPointF scene_point) {
    if (!_shelves) return;
    QPointF at = _shelves->mapFromScene(scene_point);
    // The pointer's height sets the scroll directly: 125 down a 500 high shelf gives a quarter of
    // _most. The max keeps an empty shelf from dividing by zero.
    double share = std::clamp(at.y() / std::max(1.0, _shelves->size().height()), 0.0, 1.0);
    scroll_to(_most * share);
}

void CabinetView::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || !_built) return;
    QPointF at = event->scenePos();
    _pressed = true, _moved = false, _scrolling = false, _bar = false;
    _press_at = at;
    _scroll_at_press = _scrolled;
    _pressed_kind = _kind_at(at);
    if (_pressed_kind.empty() && _most > 0 && _shelves &&
        event->pos().x() >= _shelves->position().x() + _shelves->size().width()) {
        _bar = true;
        _bar_scroll(at);
    }
}

void CabinetView::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    event->accept();
    QPointF at = event->scenePos();
    if (_holding) {
        emit held_moved(at);
        return;
    }
    if (!_pressed) return;
    if (_bar) {
        _bar_scroll(at);
        return;
    }
    QPointF travel = at - _press_at;
    // Small movements stay a click. Once scrolling has begun the test is skipped, so moving back
    // near the start doesn't stick.
    if (!_scrolling && std::hypot(travel.x(), travel.y()) <= Touch::STILL) return;
    // With the mouse a drag in any direction takes the thing out; by touch it has to go sideways,
    // because an upward or downward drag is needed for scrolling.
    if (!_scrolling && !_pressed_kind.empty() && !_moved && (!Touch::by_touch() || Touch::is_sideways(travel))) {
        _take_out(at);
        return;
    }
    _scrolling = true;
    _pressed_kind.clear();
    scroll_to(_scroll_at_press - travel.y());
}

void CabinetView::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    event->accept();
    if (_holding) {
        emit let_go();
    } else if (_pressed && !_pressed_kind.empty() && !_moved && !_scrolling) {
        _click(_pressed_kind);
    }
    _pressed = false, _bar = false, _scrolling = false;
    _pressed_kind.clear();
}

void CabinetView::hoverMoveEvent(QGraphicsSceneHoverEvent* event) {
    setCursor(_kind_at(event->scenePos()).empty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

// Turning the wheel up gives a positive delta and lowers the scroll; a delta of -60 moves down by
// half of WHEEL_STEP.
void CabinetView::wheelEvent(QGraphicsSceneWheelEvent* event) {
    event->accept();
    if (event->orientation() != Qt::Vertical) return;
    // A notch is 120; a touchpad's pan comes as smaller steps of the same kind.
    scroll_to(_scrolled - event->delta() / 120.0 * WHEEL_STEP);
}

void CabinetView::_take_out(QPointF at) {
    _moved = true;
    if (!Cabinet::has_room(_skin->key())) {
        auto most = Cabinet::MOST_OUT().find(_skin->key());
        int limit = most == Cabinet::MOST_OUT().end() ? 0 : most->second;
        std::string line = LIMIT_LINE;
        // LIMIT_LINE has to contain %d, as replace throws when find returns npos. For classic the
        // line gets 3.
        line.replace(line.find("%d"), 2, std::to_string(limit));
        say(line);
        _pressed = false;
        _pressed_kind.clear();
        return;
    }
    std::shared_ptr<CafeProp> prop;
    for (const auto& p : _props)
        if (p->prop_id == _pressed_kind) prop = p;
    PictureBox* shelf = thing(_pressed_kind);
    if (!prop || !shelf) return;
    // Set before taken goes out, so that a call to light from its receiver finds the hold in
    // place.
    _holding = true;
    QPointF from = shelf->scenePos();
    // The record still holds the old count, so the copy in hand is subtracted here. From 3 waiting
    // the chips show 2, from 2 they vanish, and from 1 the thing itself is hidden.
    int left = Cabinet::waiting_count(*_skin, _pressed_kind) - 1;
    if (left <= 0) shelf->setVisible(false);
    if (Control* stack = chips(_pressed_kind)) {
        if (left == 1) stack->setVisible(false);
        if (left > 1) PokerChips::show_count(stack, left, PX);
    }
    emit taken(prop, at, from);
}

// A click picks nothing up: it plays the sound, notes the choice and, if the look allows motion,
// makes the thing hop up by HOP and back.
void CabinetView::_click(const std::string& kind) {
    fired.push_back(SELECT_SOUND);
    DeskEffect::play_sound(SELECT_SOUND);
    PlaytestLog::write("desk", kind + " chosen in the cabinet");
    PictureBox* shelf = thing(kind);
    if (!shelf || !_skin || !_skin->moves()) return;
    QPointF rest = shelf->position();
    Tween* t = shelf->tween("hop");
    t->property(shelf, "position", rest - QPointF(0, HOP), Motion::seconds(HOP_SECONDS))
        .trans(Trans::QUAD)
        .ease(Ease::OUT);
    t->property(shelf, "position", rest, Motion::seconds(HOP_SECONDS)).trans(Trans::QUAD).ease(Ease::IN);
}

}  // namespace velloran
