/*
 * Builds the trophy board and the cup shelf from the earned trophies and lays them out for a
 * screen size. refresh drops every child and makes new ones at their unscaled size; fit then only
 * scales and moves them, so it can run again at a resize without a rebuild. Until the first
 * refresh there are no pieces: fit does nothing and both boxes come back empty.
 */
#include "screens/wall/wall_trophies.h"

#include <algorithm>
#include <cmath>

#include "kit/cafe/trophies.h"
#include "platform/controls.h"
#include "screens/desk/desk.h"
#include "screens/desk/desk_items.h"
#include "screens/wall/staged_photo.h"
#include "screens/wall/trophy_art.h"
#include "screens/wall/wall.h"

namespace velloran {

const QColor WallTrophies::LIGHT_COLOR = QColor::fromRgbF(1.0f, 0.72f, 0.42f);
const QColor WallTrophies::CUP_COLOR = QColor::fromRgbF(1.0f, 0.8f, 0.4f);

WallTrophies::WallTrophies() {
    set_name("Trophies");
    set_pointer_filter(PointerFilter::IGNORE);
}

// A null look keeps the one from the last refresh; with none yet, the look made in code is used.
// Pointers taken earlier from the getters refer to removed pieces afterwards.
void WallTrophies::refresh(std::shared_ptr<const TableSkin> look) {
    if (look) _skin = std::move(look);
    if (!_skin) _skin = TableSkin::made_in_code();
    for (Control* c : std::vector<Control*>(children())) {
        remove_child(c);
        c->queue_free();
    }
    _photos.clear();
    _loose_pins.clear();
    // A cup is made only when there is a trophy, and its glow only on a painted wall as well, so
    // both must be cleared here; fit tests them for null.
    _cup = nullptr;
    _cup_glow = nullptr;
    const TableSkin& skin = *_skin;
    const bool painted_wall = Wall::has_painting(skin);
    std::vector<TrophyRow> rows = Trophies::earned();

    _board = new Control();
    _board->set_name("Board");
    _board->set_pointer_filter(PointerFilter::IGNORE);
    _board->set_size(QSizeF(BOARD.width() * PX, BOARD.height() * PX));
    add_child(_board);
    if (painted_wall) {
        PictureBox* glow = DeskItem::glow(BOARD_GLOW, 0.2, LIGHT_COLOR);
        glow->set_name("BoardGlow");
        // The glow's whole size is taken off, not half, which puts its corner at (-90, -100), out
        // beyond the board's own.
        glow->set_position(BOARD_GLOW_FROM - QPointF(BOARD_GLOW.width(), BOARD_GLOW.height()));
        _board->add_child(glow);
    }
    PictureBox* cork = TrophyArt::seen(TrophyArt::board(BOARD, RIM, skin.pixel_art), PX);
    cork->set_name("Cork");
    _board->add_child(cork);
    if (painted_wall) {
        PictureBox* light = TrophyArt::seen(TrophyArt::picture_light(), PX);
        light->set_name("PictureLight");
        light->set_position(LIGHT_FROM);
        _board->add_child(light);
    }
    // Photos take the rows in order until the 11 spots are used up. A twelfth row gets no photo
    // here, yet the cup below still comes from it.
    size_t shown = std::min<size_t>(rows.size(), std::size(SPOTS));
    for (size_t i = 0; i < shown; ++i) {
        auto* photo = new StagedPhoto(rows[i], PHOTO_WIDE, _skin, false);
        photo->set_position(SPOTS[i].centre - QPointF(photo->size().width() / 2, photo->size().height() / 2));
        photo->set_rotation_degrees(SPOTS[i].tilt);
        _board->add_child(photo);
        _photos.push_back(photo);
    }
    if (rows.empty())
        for (int i = 0; i < 3; ++i) {
            PictureBox* pin = TrophyArt::seen(TrophyArt::pin(i), PX);
            pin->set_name("LoosePin" + std::to_string(i + 1));
            pin->set_position(LOOSE_PINS[i]);
            _board->add_child(pin);
            _loose_pins.push_back(pin);
        }

    _shelf = TrophyArt::seen(TrophyArt::shelf(skin.pixel_art), PX);
    _shelf->set_name("Shelf");
    add_child(_shelf);
    if (!rows.empty()) {
        _cup = TrophyArt::seen(TrophyArt::cup(rows.back().id, skin.pixel_art), PX);
        _cup->set_name("Cup");
        add_child(_cup);
        if (painted_wall) {
            _cup_glow = DeskItem::glow(CUP_GLOW, 0.16, CUP_COLOR);
            _cup_glow->set_name("CupGlow");
            add_child(_cup_glow);
        }
    }
    // Without a width yet there is nothing to fit to; the pieces then wait for a later call to
    // fit.
    if (size().width() > 0) fit(size());
}

void WallTrophies::fit(QSizeF screen) {
    if (!_board || !_skin) return;
    const double W = screen.width();
    const double k = Wall::piece_scale(screen, *_skin);
    QPointF corner, shelf_top;
    if (Wall::has_painting(*_skin)) {
        QSizeF painted = Wall::painted_size(*_skin);
        corner = Desk::to_screen(BOARD_AT, screen, painted);
        shelf_top = Desk::to_screen(SHELF_AT, screen, painted);
    } else {
        corner = BOARD_AT * (W / PLAIN_WIDTH);
        // Measured from the corner before the clearances below push it, so the board can shift on
        // a narrow screen without taking the shelf along.
        shelf_top = corner + PLAIN_SHELF_FROM * k;
    }
    // On a plain wall 640 wide the corner comes to about (181.7, 12.7) and ends at (182, 14).
    corner = QPointF(std::round(std::max(corner.x(), LEFT_CLEAR)), std::round(std::max(corner.y(), TOP_CLEAR)));
    _board->set_uniform_scale(k);
    _board->set_position(corner);
    _shelf->set_uniform_scale(k);
    double shelf_w = _shelf->size().width() * k;
    // shelf_top.x is the shelf's middle. A shelf 200 wide on a screen 1920 wide gets at most 1796,
    // so its right end stays 24 short of the edge.
    shelf_top.setX(std::min(shelf_top.x(), W - shelf_w / 2 - SHELF_EDGE));
    _shelf->set_position(QPointF(std::round(shelf_top.x() - shelf_w / 2), std::round(shelf_top.y())));
    if (_cup) {
        QPointF at = _shelf->position();
        QSizeF cup = _cup->size() * k;
        _cup->set_uniform_scale(k);
        _cup->set_position(QPointF(std::round(at.x() + (shelf_w - cup.width()) / 2), at.y() - cup.height()));
        if (_cup_glow) {
            QPointF middle = _cup->position() + QPointF(cup.width() / 2, cup.height() / 2);
            _cup_glow->set_uniform_scale(k);
            _cup_glow->set_position(middle - QPointF(CUP_GLOW.width(), CUP_GLOW.height()) * k);
        }
    }
}

QRectF WallTrophies::board_box() const {
    return _board ? QRectF(_board->position(), QSizeF(BOARD.width() * PX, BOARD.height() * PX) * _board->scale2().x())
                  : QRectF();
}

// The height over the shelf is fixed rather than taken from the cup, so the box is the same with
// or without one. It takes in the shelf itself too.
QRectF WallTrophies::cup_box() const {
    if (!_shelf) return {};
    QPointF at = _shelf->position();
    double k = _shelf->scale2().x();
    return QRectF(at.x(), at.y() - 72 * k, _shelf->size().width() * k, (72 + _shelf->size().height()) * k);
}

}  // namespace velloran
