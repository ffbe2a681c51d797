/*
 * Keeps one painting over the plain room colour and swaps it when the showing screen stands in
 * another area. Control runs from show_screen to go_to, which dresses a fresh picture and then
 * either replaces the old one at once or slides both sideways. _area remembers what is shown;
 * while it is empty the next change is instant, which set_skin relies on. The room and first
 * picture are made in _ready, and until then go_to does nothing and remembers nothing.
 */
#include "screens/shell/cafe_view.h"

#include "kit/look/room_dressing.h"
#include "kit/look/table_skin.h"
#include "platform/controls.h"
#include "platform/tween.h"
#include "kit/services/motion.h"
#include "screens/shell/shell_parts.h"

namespace velloran {

CafeView::CafeView() {
    set_name("CafeView");
    set_full_rect(true);
    set_pointer_filter(PointerFilter::IGNORE);
    connect(this, &Control::resized, this, [this] { _lay_out(); });
}

std::string CafeView::area_of(const Control* screen) {
    return screen ? screen->meta(CAFE_AREA).toString().toStdString() : std::string();
}

void CafeView::_ready() {
    if (!_skin) _skin = TableSkin::made_in_code();
    _room = new ColorBox(_skin->room_color);
    _room->set_name("Room");
    _room->set_pointer_filter(PointerFilter::IGNORE);
    add_child(_room);
    _room->set_full_rect(true);
    _picture = _make_picture();
}

CafePicture* CafeView::_make_picture() {
    auto* p = new CafePicture();
    p->set_name("Cafe");
    p->set_pointer_filter(PointerFilter::IGNORE);
    // Starts hidden: go_to reads the visibility after dress_room, and a picture that is still
    // hidden then gets no slide.
    p->setVisible(false);
    add_child(p);
    p->set_position(QPointF(0, 0));
    p->set_size(size());
    return p;
}

void CafeView::_lay_out() {
    for (Control* kid : children()) {
        if (kid == _room) continue;
        kid->set_size(size());
        if (auto* cafe = dynamic_cast<CafePicture*>(kid)) _skin->place_props(cafe);
    }
}

void CafeView::set_skin(std::shared_ptr<const TableSkin> skin) {
    _skin = shell::or_default(std::move(skin));
    if (!_room) return;
    _room->set_color(_skin->room_color);
    // As if nothing had been shown: the new painting replaces the old at once.
    std::string area = _area;
    _area.clear();
    if (!area.empty()) go_to(area);
}

bool CafeView::is_sliding() const { return _slide && _slide->is_running(); }

void CafeView::show_screen(Control* screen) {
    std::string area = area_of(screen);
    if (screen) {
        for (const char* own : {"Room", "Cafe"})
            if (Control* c = screen->find_child(own)) {
                c->set_meta(RoomDressing::SHARED, true);
                c->setVisible(false);
            }
        if (Control* dim = screen->find_child("Dim")) {
            const CafeArea* a = _skin->area(area);
            bool painted = a && !a->picture.isNull();
            // The shade shows only over the look's general background; an area with its own
            // painting, or a look without a background, hides it.
            dim->setVisible(!painted && !_skin->background.isNull());
        }
    }
    go_to(area);
}

// Two areas without a picture count as the same, then equal image cache keys do, then equal file
// names in the skin. The last step catches one file loaded twice, which has two keys. Two areas
// with no recorded file count as different there, although both names come back empty.
bool CafeView::_same_painting(const CafeArea& a, const CafeArea& b) const {
    if (a.picture.isNull() && b.picture.isNull()) return true;  // both the look's background
    if (a.picture.isNull() || b.picture.isNull()) return false;
    if (a.picture.cacheKey() == b.picture.cacheKey()) return true;
    auto file = [this](const CafeArea& x) {
        auto it = _skin->picture_files.find("areas/" + x.area_name);
        return it == _skin->picture_files.end() ? std::string() : it->second;
    };
    std::string fa = file(a);
    return !fa.empty() && fa == file(b);
}

void CafeView::_finish_slide() {
    if (_slide) _slide->kill();
    _slide = nullptr;
    // Walks a copy, since remove_child changes the list of children.
    for (Control* kid : std::vector<Control*>(children())) {
        if (kid == _room || kid == _picture) continue;
        remove_child(kid);
        kid->queue_free();
    }
    if (_picture) _picture->set_position(QPointF(0, 0));
}

void CafeView::go_to(const std::string& area) {
    if (!_room) return;
    if (area == _area && !area.empty()) return;
    const CafeArea* from = _skin->area(_area);
    const CafeArea* to = _skin->area(area);
    bool first = _area.empty();
    _area = area;

    // No click effect runs on a painting that is leaving.
    RoomDressing::desk().finish_all(_picture);
    // Has to run before the old picture is taken: it leaves _picture as the one painting, back at
    // x 0, so a move made during a slide starts from rest.
    _finish_slide();

    CafePicture* old = _picture;
    _picture = _make_picture();
    _skin->dress_room(_picture, area);
    _skin->place_props(_picture);

    bool at_once = first || !_skin->moves() || !from || !to || _same_painting(*from, *to) ||
                   !old->isVisibleTo(this) || !_picture->isVisibleTo(this);
    if (at_once) {
        remove_child(old);
        old->queue_free();
        return;
    }
    double width = size().width();
    // A higher or equal order comes in from the right. At width 1000, going from order 1 to 3
    // starts the new picture at 1000 and sends the old one to -1000; going back swaps the signs.
    double dir = to->order >= from->order ? 1.0 : -1.0;
    _picture->set_position(QPointF(dir * width, 0));
    old->set_life("");
    double time = Motion::seconds(SLIDE_TIME);
    Tween* t = tween("slide");
    t->set_parallel();
    t->property(old, "position", QPointF(-dir * width, 0), time).trans(Trans::SINE).ease(Ease::IN_OUT);
    t->property(_picture, "position", QPointF(0, 0), time).trans(Trans::SINE).ease(Ease::IN_OUT);
    // Guarded, as the old picture may be deleted before the tween reports its end.
    QPointer<CafePicture> leaving = old;
    t->on_finished([this, leaving] {
        if (leaving && leaving != _picture) {
            remove_child(leaving);
            leaving->queue_free();
        }
    });
    _slide = t;
}

}  // namespace velloran
