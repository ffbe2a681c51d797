/*
 * Shows the café's pets and trophies and turns a press into playing with a pet or opening a
 * close-up. _build makes the lasting layers once. refresh throws away the stands, shadows and
 * pets, makes new ones from Collection's counts and ends in _lay_out, which also runs on each
 * resize and gives them scale and position. The lists are matched by index: home i has pet i, if
 * there is one, and shadows 2i and 2i+1. Presses and hovering both ask _action_at, and _close_up
 * holds the one open close-up.
 */
#include "screens/wall/wall.h"

#include <QCursor>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <memory>

#include "kit/dress/dress_button.h"
#include "kit/notes/playtest_log.h"
#include "kit/look/room_dressing.h"
#include "kit/services/sound.h"
#include "platform/controls.h"
#include "records/collection.h"
#include "screens/desk/desk.h"
#include "screens/desk/desk_items.h"
#include "screens/shell/shell_parts.h"
#include "screens/wall/air_in_the_light.h"
#include "screens/wall/pets/cat.h"
#include "screens/wall/pets/dog.h"
#include "screens/wall/wall_close_up.h"
#include "screens/wall/wall_trophies.h"

namespace velloran {

const QColor Wall::FLOOR_COLOR = QColor::fromRgbF(0, 0, 0, 0.18f);

namespace {

QPixmap tree_picture() {
    CafeProp prop;
    prop.prop_id = "cat-tree";
    return QPixmap::fromImage(prop.texture());
}

// The part of a pet that takes a click, in its own coordinates.
QRectF hit_box_of(const DeskItem* pet) {
    // Anything that is neither a cat nor a dog gets an empty box, which contains no point and so
    // never takes a click.
    if (auto* cat = qobject_cast<const Cat*>(pet)) return cat->hit_box();
    if (auto* dog = qobject_cast<const Dog*>(pet)) return dog->hit_box();
    return {};
}

}  // namespace

Wall::Wall() : CafePlace("Wall", AREA, "wall", "Wall") {
    set_pointer_filter(PointerFilter::STOP);
    // Qt sends hoverMoveEvent only to items that accept hover events, so the hand cursor depends
    // on this.
    setAcceptHoverEvents(true);
}

bool Wall::open() { return test_on || Collection::is_built("cat-tree") || Collection::is_built("dog-bed"); }

bool Wall::has_painting(const TableSkin& look) {
    const CafeArea* area = look.area(AREA);
    return area && !area->picture.isNull();
}

QSizeF Wall::painted_size(const TableSkin& look) {
    const CafeArea* area = look.area(AREA);
    return area ? area->texture(look.background).size() : QSizeF();
}

double Wall::piece_scale(QSizeF screen, const TableSkin& look) {
    QSizeF painting = painted_size(look);
    // With no painting to compare against there is nothing to shrink for, and returning here also
    // keeps empty sizes out of the division below.
    if (painting.isEmpty() || screen.isEmpty()) return 1;
    return std::min(1.0, CafeFit::scale_on(screen, painting) / CafeFit::scale_on(CafeFit::BASE, painting));
}

std::vector<Control*> Wall::centerpieces() {
    if (_trophies && _trophies->board()) return {_trophies->board()};
    return {};
}

void Wall::_build() {
    // Children added later draw over earlier ones, so tree shadows fall across the board and shelf
    // but stay behind the trees and pets in _things. The plain layers ignore the pointer, which
    // leaves presses to the wall's own hit test.
    _floor = new ColorBox(FLOOR_COLOR);
    _floor->set_name("Floor");
    _floor->set_pointer_filter(PointerFilter::IGNORE);
    add_child(_floor);
    _air = new AirInTheLight();
    add_child(_air);
    _trophies = new WallTrophies();
    _trophies->set_full_rect(true);
    add_child(_trophies);
    _shadow_layer = new Control();
    _shadow_layer->set_name("TreeShadows");
    _shadow_layer->set_pointer_filter(PointerFilter::IGNORE);
    add_child(_shadow_layer);
    _things = new Control();
    _things->set_name("Things");
    _things->set_pointer_filter(PointerFilter::IGNORE);
    add_child(_things);
    connect(this, &Control::resized, this, [this] { _lay_out(); });
    connect(this, &QGraphicsObject::visibleChanged, this, [this] { refresh(); });
    // Set last, because refresh and _lay_out use all the layers above and return early until this
    // is true.
    _built = true;
}

void Wall::_dress() {
    _floor->setVisible(!has_painting(*skin()));
    refresh();
}

// Takes the old homes and pets off their layers at once but frees them later, so none shows beside
// its replacement. The lists must be emptied here too, or _lay_out and _action_at would go on
// using pointers to freed items.
void Wall::_clear_homes() {
    for (auto* list : {&_stands, &_shadows})
        for (PictureBox* c : *list) {
            if (Control* p = c->parent_control()) p->remove_child(c);
            c->queue_free();
        }
    for (DeskItem* pet : _pets) {
        if (Control* p = pet->parent_control()) p->remove_child(pet);
        pet->queue_free();
    }
    _stands.clear();
    _shadows.clear();
    _pets.clear();
}

void Wall::refresh() {
    if (!_built) return;
    _clear_homes();
    setCursor(Qt::ArrowCursor);
    // Comes before the visibility test so that hiding the wall, which also lands here, closes an
    // open close-up and leaves no pets behind.
    close_close_up();
    if (!isVisible()) return;
    const TableSkin& look = *skin();
    _trophies->refresh(skin());

    const bool painted = has_painting(look);
    const std::string home = painted ? "cat-tree" : "dog-bed";
    const std::string kind = painted ? "cat" : "dog";
    // The cap on homes also keeps i inside TREE_LIGHT, which has MOST_HOMES entries. Pets are
    // capped by homes, as each needs its own stand: 7 trees and 9 cats show 5 and 5, while 2 trees
    // and 3 cats show 2 and 2.
    int homes = int(std::min<int64_t>(Collection::count(home), MOST_HOMES));
    int pets = int(std::min<int64_t>(Collection::count(kind), homes));
    QPixmap picture = painted ? tree_picture() : Dog::bed_picture();
    for (int i = 0; i < homes; ++i) {
        auto* stand = new PictureBox(picture);
        stand->set_name(i == 0 ? "Stand" : "Stand" + std::to_string(i + 1));
        stand->set_pointer_filter(PointerFilter::IGNORE);
        stand->set_size(painted ? TREE_SIZE : Dog::BED_SIZE);
        auto prop = std::make_shared<CafeProp>();
        // The prop hung on the stand carries the pet's kind, not the home's, and copy counts from
        // 0 to tell several apart. It is attached before the pet is set up with this stand.
        prop->prop_id = kind;
        prop->copy = i;
        stand->set_meta(RoomDressing::PROP, QVariant::fromValue(std::shared_ptr<CafeProp>(prop)));
        double light = painted ? TREE_LIGHT[i] : 1.0;
        stand->set_modulate(QColor::fromRgbF(float(light), float(light), float(light)));
        _things->add_child(stand);
        _stands.push_back(stand);
        if (painted)
            for (int s = 0; s < 2; ++s) {
                // A shadow is the tree's own picture tinted black at 0.14 opacity. Where a tree's
                // two shadows overlap they darken to about 0.26, as 1 - 0.86 x 0.86, which gives a
                // soft edge.
                auto* shadow = new PictureBox(picture);
                shadow->set_name("TreeShadow" + std::to_string(2 * i + s + 1));
                shadow->set_pointer_filter(PointerFilter::IGNORE);
                shadow->set_size(TREE_SIZE);
                shadow->set_modulate(QColor::fromRgbF(0, 0, 0, float(TREE_SHADOW)));
                _shadow_layer->add_child(shadow);
                _shadows.push_back(shadow);
            }
        if (i >= pets) continue;
        DeskItem* pet = painted ? static_cast<DeskItem*>(new Cat()) : static_cast<DeskItem*>(new Dog());
        pet->set_pointer_filter(PointerFilter::IGNORE);
        // Starts each pet's clock 2.9 later than the one before (0, 2.9, 5.8), so they don't move
        // in step.
        pet->clock = i * COPY_PHASE;
        pet->setup(stand, &look);
        pet->set_modulate(QColor::fromRgbF(float(light), float(light), float(light)));
        _things->add_child(pet);
        // Every cat lies behind every tree; each dog in front of its own bed.
        if (painted) pet->move_to(0);
        _pets.push_back(pet);
    }
    bool dusty = painted && look.moves();
    _air->setVisible(dusty);
    _air->set_process(dusty);
    _lay_out();
}

void Wall::_lay_out() {
    if (!_built) return;
    const double W = size().width(), H = size().height();
    _floor->set_position(QPointF(0, H - FLOOR_HEIGHT));
    _floor->set_size(QSizeF(W, FLOOR_HEIGHT));
    const TableSkin& look = *skin();
    const bool painted = has_painting(look);
    QSizeF painting = painted_size(look);
    const double k = piece_scale(size(), look);
    const QSizeF own = painted ? TREE_SIZE : Dog::BED_SIZE;
    const double most_step = painted ? TREE_STEP : BED_STEP;
    const QSizeF home = own * k;
    // The first home's foot and the step between homes on a screen, for
    // pieces at scale s.
    auto row = [&](QSizeF screen, double s) {
        // The foot is the bottom middle of the first, rightmost home. The step is divided by 4
        // because five homes have four gaps: with a foot at x 800 and trees 230 wide, (800 - 115 -
        // 66) / 4 = 154.75 replaces 225, and the fifth tree's left edge lands exactly on
        // LEFT_CLEAR.
        const double w = screen.width(), h = screen.height(), half = own.width() * s / 2;
        QPointF foot;
        if (painted) {
            foot = Desk::to_screen(TREE_FOOT, screen, painting);
            // Smaller trees keep a smaller margin, so they still stand on
            // the painting's floor (the first one's foot a few pixels behind
            // the menu button on the narrow screen).
            foot = QPointF(std::min(foot.x(), w - half - RIGHT_CLEAR), std::min(foot.y(), h - ABOVE_MENU * s));
        } else {
            // Adding the bed's height here cancels its subtraction when the corner is worked out,
            // so a bed's top sits BED_UP above the screen's bottom at any scale.
            foot = QPointF(BED_ACROSS * w, h - BED_UP + own.height() * s);
        }
        return std::pair{foot, std::min(most_step * s, (foot.x() - half - LEFT_CLEAR) / 4)};
    };
    auto [foot, step] = row(size(), k);
    if (k < 1) {
        // Smaller homes keep the spacing they have on the base screen, scaled
        // with them: the first moves right for it as far as the screen allows.
        const double half = home.width() / 2, base_step = row(CafeFit::BASE, 1).second * k;
        if (step < base_step) {
            // The first choice is the x at which five homes at base_step just reach LEFT_CLEAR;
            // the second keeps the right margin. At k 0.5 with a base step of 112.5, trees want x
            // 573.5, but a screen 600 wide allows 528.5, so the step becomes 101.25.
            foot.setX(std::min(LEFT_CLEAR + half + 4 * base_step, W - half - RIGHT_CLEAR));
            step = std::min(most_step * k, (foot.x() - half - LEFT_CLEAR) / 4);
        }
    }
    for (size_t i = 0; i < _stands.size(); ++i) {
        QPointF corner(std::round(foot.x() - (home.width() / 2 + i * step)), std::round(foot.y() - home.height()));
        _stands[i]->set_uniform_scale(k);
        _stands[i]->set_position(corner);
        // Beds have no shadows, so the bound on the list's size skips this loop for them.
        for (size_t s = 0; s < 2 && 2 * i + s < _shadows.size(); ++s) {
            _shadows[2 * i + s]->set_uniform_scale(k);
            _shadows[2 * i + s]->set_position(corner + TREE_SHADOW_AT[s] * k);
        }
    }
    if (painted) {
        QPointF light = Desk::to_screen(LIGHT_AT, size(), painting);
        _air->set_uniform_scale(k);
        _air->set_position(QPointF(std::round(light.x()), std::round(light.y())));
    }
    for (DeskItem* pet : _pets) {
        pet->set_uniform_scale(k);
        if (pet->is_inside_tree()) pet->place();
    }
    _trophies->fit(size());
}

Wall::Action Wall::_action_at(QPointF at, int* pet_index) const {
    // Pets are tried first because they stand in front of the board and shelf. In a look without
    // motion they take no clicks, and a press on one falls through to whatever lies behind it.
    if (skin()->moves())
        for (size_t i = 0; i < _pets.size(); ++i) {
            DeskItem* pet = _pets[i];
            if (!pet || pet->is_queued_for_deletion()) continue;
            if (hit_box_of(pet).contains(pet->mapFromItem(this, at))) {
                if (pet_index) *pet_index = int(i);
                return Action::PET;
            }
        }
    if (_trophies->board_box().contains(at) && !centerpiece_waiting()) return Action::BOARD;
    if (_trophies->cup_box().contains(at)) return Action::SHELF;
    return Action::NONE;
}

void Wall::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // Accepted before the button is checked, so right and middle presses stop here as well.
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    QPointF at = event->pos();
    int index = -1;
    switch (_action_at(at, &index)) {
    case Action::PET: {
        DeskItem* pet = _pets[size_t(index)];
        auto prop = RoomDressing::prop_on(pet->shown());
        PlaytestLog::write("wall", (prop ? prop->key() : pet->item_name()) + " clicked");
        pet->press(pet->mapFromItem(this, at));
        break;
    }
    case Action::BOARD:
        open_board();
        break;
    case Action::SHELF:
        open_case();
        break;
    case Action::NONE:
        break;
    }
}

void Wall::hoverMoveEvent(QGraphicsSceneHoverEvent* event) {
    // Uses the same test as a press, so the hand shows where a left click would act, and not while
    // a close-up covers the wall.
    bool acts = !_close_up && _action_at(event->pos()) != Action::NONE;
    setCursor(acts ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool Wall::unhandled_key(QKeyEvent* event) {
    if (_close_up && shell::is_escape(event) && is_visible_in_tree()) {
        close_close_up();
        return true;
    }
    return CafePlace::unhandled_key(event);
}

void Wall::_play(const std::string& sound) {
    fired.push_back(sound);
    Sound::play(sound);
}

void Wall::open_board() {
    _open(new BoardCloseUp(skin(), _trophies->board_box()), "The board up close", PIN_SOUND);
}

void Wall::open_case() {
    auto* shelf = new TrophyCase(skin(), _trophies->cup_box());
    connect(shelf, &TrophyCase::cup_clicked, this, [this](const std::string& id) {
        PlaytestLog::write("wall", id + " clicked in the case");
        _play(CLINK_SOUND);
    });
    _open(shelf, "The case open", CLINK_SOUND);
}

void Wall::_open(WallCloseUp* close_up, const std::string& line, const char* sound) {
    // Closing first keeps to one close-up at a time. It also shows the menu button again, so
    // hiding that button has to come after; listeners hear covered(false) and then covered(true)
    // when one close-up replaces another.
    close_close_up();
    setCursor(Qt::ArrowCursor);
    if (menu_button()) menu_button()->setVisible(false);
    _close_up = close_up;
    QPointer<WallCloseUp> mine = close_up;
    connect(close_up, &DimOverlay::closed, this, [this, mine] {
        // A late signal from a close-up that has already been replaced fails this comparison and
        // cannot close its successor.
        if (mine && mine == _close_up) close_close_up();
    });
    add_child(close_up);
    PlaytestLog::write("wall", line);
    _play(sound);
    emit covered(true);
}

void Wall::close_close_up() {
    if (!_close_up) return;
    WallCloseUp* open = _close_up;
    // Cleared before the rest, so a call that comes back here during the closing stops at the
    // check above and covered(false) is not sent twice.
    _close_up = nullptr;
    // Freed at the frame's end: the press that closed it is still being handled.
    open->setVisible(false);
    open->queue_free();
    if (menu_button()) menu_button()->setVisible(true);
    emit covered(false);
}

}  // namespace velloran
