/*
 * Opens the cork board or the trophy case large over the wall, with a close button and a short
 * rise from the thing clicked. WallCloseUp makes the stage and button once, on first entering the
 * tree, and calls rebuild then and on every resize. rebuild empties the stage and calls the
 * subclass's _build, which lays everything out afresh from the current size and the earned
 * trophies. A _build must therefore reset the pointers and boxes it kept from the last round.
 * Clicks in the case are matched against boxes recorded while building.
 */
#include "screens/wall/wall_close_up.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

#include "base/play_only.h"
#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/services/motion.h"
#include "kit/cafe/trophies.h"
#include "platform/controls.h"
#include "platform/tween.h"
#include "screens/desk/desk_items.h"
#include "screens/shell/escape_order.h"
#include "screens/shell/shell_parts.h"
#include "screens/wall/staged_photo.h"
#include "screens/wall/trophy_art.h"

namespace velloran {

const QColor TrophyCase::GLOW_COLOR = QColor::fromRgbF(1.0f, 0.76f, 0.45f);
const QColor TrophyCase::GLASS_SHINE = QColor::fromRgbF(1, 1, 1, 0.045f);

namespace {

// A filled four-cornered shape (the case's glass shine).
class Shape : public Control {
public:
    Shape(const QPolygonF& corners, const QColor& color) : _corners(corners), _color(color) {
        set_pointer_filter(PointerFilter::IGNORE);
        QRectF box = corners.boundingRect();
        // The corners are given in the parent's coordinates and the item stays at the origin, so
        // its size reaches to the shape's far right and bottom edges rather than being the shape's
        // own width and height.
        set_size(QSizeF(box.right(), box.bottom()));
    }
    QRectF boundingRect() const override { return _corners.boundingRect(); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        painter->setPen(Qt::NoPen);
        painter->setBrush(tinted(_color));
        painter->drawPolygon(_corners);
    }

private:
    QPolygonF _corners;
    QColor _color;
};

QRectF rounded(const QRectF& r) {
    // Position and size are rounded separately, so the size does not depend on where the box
    // stands: x 10.4 with width 20.4 gives 10 and 20, ending at 30, although the true right edge
    // is 30.8.
    return QRectF(std::round(r.x()), std::round(r.y()), std::round(r.width()), std::round(r.height()));
}

}  // namespace

// ---- WallCloseUp ----

WallCloseUp::WallCloseUp(std::shared_ptr<const TableSkin> look, QRectF came_from)
    : _skin(shell::or_default(std::move(look))), _came_from(came_from) {
    set_name("CloseUp");
    dim = DIM;
    set_key_rank(EscapeOrder::CLOSE_UP);
}

void WallCloseUp::_enter_tree() {
    DimOverlay::_enter_tree();
    // The tree can be entered more than once; the parts, connections and opening rise are made
    // only the first time.
    if (_opened) return;
    _opened = true;
    const TableSkin& look = *_skin;
    setFont(look.font.at(20));
    _stage = new Control();
    _stage->set_name("Stage");
    _stage->set_pointer_filter(PointerFilter::IGNORE);
    _stage->set_full_rect(true);
    add_child(_stage);

    _close_button = shell::button(PlayOnly::touch_first() ? "Close" : "Close (Esc)", "CloseButton", look,
                                  look.menu_button_color);
    add_child(_close_button);
    connect(_close_button, &Button::pressed, this, [this] { close(); });
    // The button is placed by its right and bottom edges, so a change in its own size moves its
    // corner too.
    connect(_close_button, &Control::resized, this, [this] { _lay_close_button(); });
    connect(this, &Control::resized, this, [this] {
        _lay_close_button();
        rebuild();
    });
    // Sizes set before the connections above existed reached neither handler, so the first layout
    // is done by hand.
    _lay_close_button();
    rebuild();

    if (!look.moves()) return;
    // Scaling about the middle of the clicked thing makes the stage seem to grow out of it. Looks
    // without motion have returned already, with everything at full size and opacity.
    _stage->set_pivot(_came_from.center());
    _stage->set_uniform_scale(STARTS_AT);
    Tween* rise = tween("rise");
    // Makes the scale and the three fades run together; without it they would follow one another,
    // as the two steps in _hop do.
    rise->set_parallel();
    rise->property(_stage, "scale2", QPointF(1, 1), Motion::seconds(OPENS)).trans(Trans::QUAD).ease(Ease::OUT);
    // What shows fades in; the close-up itself stays whole, so a press made
    // during the rise lands on it and not on the wall behind.
    for (Control* part : {static_cast<Control*>(cover()), _stage, static_cast<Control*>(_close_button)}) {
        // Read before the part is made invisible, so that each one fades back to its own opacity
        // and not simply to 1.
        double full = part->own_opacity();
        part->set_opacity(0);
        rise->property(part, "opacity", full, Motion::seconds(OPENS)).trans(Trans::QUAD).ease(Ease::OUT);
    }
}

void WallCloseUp::_lay_close_button() {
    if (!_close_button) return;
    QSizeF s = _close_button->least_size();
    _close_button->set_size(s);
    _close_button->set_position(QPointF(std::round(size().width() - CLOSE_MARGIN - s.width()),
                                        std::round(size().height() - CLOSE_MARGIN - s.height())));
}

void WallCloseUp::rebuild() {
    if (!_stage) return;
    QSizeF s = size();
    // An unusable size leaves the old contents standing. Height is not checked here; the
    // subclasses keep their pictures at least one art pixel high.
    if (!std::isfinite(s.width()) || !std::isfinite(s.height()) || s.width() <= 0) return;
    // Walks a copy of the list, because remove_child changes the stage's own list during the loop.
    for (Control* c : std::vector<Control*>(_stage->children())) {
        _stage->remove_child(c);
        c->queue_free();
    }
    _build();
}

// Places centred words on the stage. The label can end up wider than the room it was given, above
// all with wraps off, so its width is read back afterwards: words 140 wide in a box from 100 to
// 200 move to x 80 and overhang by 20 on both sides.
TextLabel* WallCloseUp::_word_box(const std::string& text, const QRectF& rect, int size, const QColor& color,
                                  bool wraps) {
    auto* words = new TextLabel(text);
    words->set_pointer_filter(PointerFilter::IGNORE);
    words->set_font(_skin->font.at(size));
    words->set_color(color);
    words->set_alignment(Qt::AlignCenter);
    words->set_wrap(wraps);
    words->set_position(rect.topLeft());
    words->set_size(rect.size());
    _stage->add_child(words);
    // A line wider than its room stays centred on it.
    if (words->size().width() > rect.width())
        words->set_position(QPointF(std::round(rect.center().x() - words->size().width() / 2), rect.top()));
    return words;
}

// Adds a flat box in stage coordinates. Boxes added later lie on top, which is how the callers
// make borders: a larger box first, then a smaller one inside it.
ColorBox* WallCloseUp::_color_box(const QRectF& rect, const QColor& color) {
    auto* box = new ColorBox(color);
    box->set_pointer_filter(PointerFilter::IGNORE);
    box->set_position(rect.topLeft());
    box->set_size(rect.size());
    _stage->add_child(box);
    return box;
}

// ---- BoardCloseUp ----

QSize BoardCloseUp::grid_for(int photos) {
    // Gives columns by rows. Five photos get 3 by 2 with one place free; beyond twelve the grid
    // stays at 4 by 3, and the loop in _build leaves out the rest.
    if (photos <= 1) return {1, 1};
    if (photos == 2) return {2, 1};
    if (photos <= 4) return {2, 2};
    if (photos <= 6) return {3, 2};
    if (photos <= 8) return {4, 2};
    return {4, 3};
}

void BoardCloseUp::_build() {
    _photos.clear();
    _note = nullptr;
    const TableSkin& look = *skin();
    const double W = size().width(), H = size().height();
    QSizeF room(std::min(W - 2 * EDGE, MOST_SIZE.width()), std::min(H - TOP - BUTTON_ROOM, MOST_SIZE.height()));
    // Counted in whole art pixels, rounded down, so the enlarged picture never needs a fraction of
    // one. The room left over goes into the margins when the board is centred.
    QSize art(std::max(1, int(room.width() / PX)), std::max(1, int(room.height() / PX)));
    QSizeF shown(art.width() * PX, art.height() * PX);
    // Centred in the height above the close button's strip, but never higher than TOP.
    _board_rect = QRectF(std::round((W - shown.width()) / 2),
                         std::round(std::max(TOP, (H - BUTTON_ROOM - shown.height()) / 2)), shown.width(),
                         shown.height());

    PictureBox* cork = TrophyArt::seen(TrophyArt::board(art, RIM, look.pixel_art, true), PX);
    cork->set_name("Cork");
    cork->set_position(_board_rect.topLeft());
    stage()->add_child(cork);

    std::vector<TrophyRow> rows = Trophies::earned();
    if (rows.empty()) {
        // The shadow, paper, words and pin are children of the note, so they tilt together about
        // the pivot at its middle. They are added from back to front.
        _note = new Control();
        _note->set_name("Note");
        _note->set_pointer_filter(PointerFilter::IGNORE);
        _note->set_size(NOTE_SIZE);
        _note->set_pivot(QPointF(NOTE_SIZE.width() / 2, NOTE_SIZE.height() / 2));
        _note->set_position(QPointF(std::round(_board_rect.center().x() - NOTE_SIZE.width() / 2),
                                    std::round(_board_rect.center().y() - NOTE_SIZE.height() / 2)));
        _note->set_rotation_degrees(NOTE_TILT);
        stage()->add_child(_note);
        auto* shade = new ColorBox(StagedPhoto::SHADOW, _note);
        shade->set_pointer_filter(PointerFilter::IGNORE);
        shade->set_position(QPointF(3, 4));
        shade->set_size(NOTE_SIZE);
        auto* paper = new ColorBox(StagedPhoto::PAPER, _note);
        paper->set_pointer_filter(PointerFilter::IGNORE);
        paper->set_size(NOTE_SIZE);
        auto* words = new TextLabel(NOTE_WORDS, _note);
        words->set_name("NoteWords");
        words->set_pointer_filter(PointerFilter::IGNORE);
        words->set_font(look.font.at(26));
        words->set_color(StagedPhoto::INK);
        words->set_alignment(Qt::AlignCenter);
        words->set_wrap(true);
        words->set_position(QPointF(14, 12));
        words->set_size(QSizeF(312, 138));
        PictureBox* pin = TrophyArt::seen(TrophyArt::pin(0), PX);
        pin->set_name("Pin");
        pin->set_position(QPointF(std::round((NOTE_SIZE.width() - pin->size().width()) / 2), -4));
        _note->add_child(pin);
        return;
    }

    QSize grid = grid_for(int(rows.size()));
    const int columns = grid.width(), lines = grid.height();
    // Leaves out the frame, which is RIM art pixels wide and so RIM * PX on screen.
    QRectF inner = _board_rect.adjusted(RIM * PX, RIM * PX, -RIM * PX, -RIM * PX);
    double cell_w = inner.width() / columns, cell_h = inner.height() / lines;
    // One width serves all photos: the least of the upper limit, the cell's width less the gap,
    // and the width that the cell's height allows once the tag's room is taken off. SHAPE turns
    // that height into a width.
    int wide = int(std::min({PHOTO_MOST, cell_w - GAP, (cell_h - GAP - TAG_ROOM) * StagedPhoto::SHAPE}));
    int shown_rows = std::min<int>(int(rows.size()), columns * lines);
    for (int i = 0; i < shown_rows; ++i) {
        int row = i / columns, column = i % columns;
        // The last row may be short and is centred by its own count. With 5 photos in cells 200
        // wide, the second row holds 2 and starts at (600 - 400) / 2 = 100, so their middles fall
        // at 200 and 400, between those above.
        int in_row = std::min(columns, shown_rows - row * columns);
        double cx = (inner.width() - cell_w * in_row) / 2 + cell_w * (column + 0.5);
        // Raised by half the tag's room, which leaves that space free below the photo.
        double cy = cell_h * (row + 0.5) - TAG_ROOM / 2;
        auto* photo = new StagedPhoto(rows[size_t(i)], wide, skin(), true);
        QPointF centre(std::round(inner.left() + cx), std::round(inner.top() + cy));
        photo->set_position(centre - QPointF(photo->size().width() / 2, photo->size().height() / 2));
        // There are eleven tilts, so a twelfth photo repeats the first one's.
        photo->set_rotation_degrees(TILTS[i % 11]);
        stage()->add_child(photo);
        _photos.push_back(photo);
    }
}

// ---- TrophyCase ----

void TrophyCase::_build() {
    // rebuild has just taken the old cups off the stage to be freed, so the pointers to them must
    // go before anything can click or hop.
    _cups.clear();
    _cup_boxes.clear();
    _resting.clear();
    _shelves.clear();
    _empty_note = nullptr;
    const TableSkin& look = *skin();
    const bool painted = look.pixel_art;
    const TrophyArt::Palette& palette = TrophyArt::palette(painted);
    const double W = size().width(), H = size().height();
    double high = std::min(H - TOP - BUTTON_ROOM, MOST_HIGH);
    QSize art(int(WIDE / PX), std::max(1, int(high / PX)));
    QSizeF shown(art.width() * PX, art.height() * PX);
    _case_rect = QRectF(std::round((W - shown.width()) / 2),
                        std::round(std::max(TOP, (H - BUTTON_ROOM - shown.height()) / 2)), shown.width(),
                        shown.height());
    const QPointF at = _case_rect.topLeft();

    QRectF inside;
    if (painted) {
        PictureBox* body = TrophyArt::seen(TrophyArt::case_body(art), PX);
        body->set_name("Body");
        body->set_position(at);
        stage()->add_child(body);
        QRectF plate(std::round(at.x() + (shown.width() - 260) / 2), at.y() + 12, 260, 34);
        _color_box(plate, TrophyArt::BRASS_DARK);
        _color_box(plate.adjusted(2, 2, -2, -2), TrophyArt::BRASS);
        _color_box(QRectF(plate.left() + 2, plate.top() + 2, plate.width() - 4, 2), TrophyArt::BRASS_LIGHT);
        _word_box("TROPHY CASE", plate, 18, INK)->set_name("Title");
        inside = QRectF(at.x() + SIDE, at.y() + ABOVE, shown.width() - 2 * SIDE, shown.height() - ABOVE - BELOW);
    } else {
        auto* body = new StyledPanel();
        body->set_name("Body");
        body->set_pointer_filter(PointerFilter::IGNORE);
        // Keeps the panel at the size set below instead of letting it follow its contents.
        body->set_fits_children(false);
        body->set_panel(look.panel_style(look.message_color, true));
        body->set_position(at);
        body->set_size(shown);
        stage()->add_child(body);
        _word_box("Trophy case", QRectF(at.x() + 18, at.y() + 10, shown.width() - 36, 38), 22, look.panel_text_color)
            ->set_name("Title");
        inside = QRectF(at.x() + PLAIN_SIDE, at.y() + PLAIN_ABOVE, shown.width() - 2 * PLAIN_SIDE,
                        shown.height() - PLAIN_ABOVE - PLAIN_BELOW);
    }

    std::vector<TrophyRow> rows = Trophies::earned();
    // The gaps lie only between cells, one fewer than the cells in each direction, so the outer
    // shelves touch the edges of the inside.
    QSizeF cell((inside.width() - (COLUMNS - 1) * CELL_GAP) / COLUMNS,
                (inside.height() - (ROWS - 1) * CELL_GAP) / ROWS);
    _cup_px = PX;
    // Draws every shelf, filled or not, from left to right and then down. Trophies beyond the last
    // shelf are not shown.
    for (int i = 0; i < COLUMNS * ROWS; ++i) {
        QPointF corner = inside.topLeft() + QPointF((i % COLUMNS) * (cell.width() + CELL_GAP),
                                                    (i / COLUMNS) * (cell.height() + CELL_GAP));
        QRectF shelf = rounded(QRectF(corner, cell));
        _shelves.push_back(shelf);
        _color_box(shelf, palette.shelf_rim);
        double rim = palette.shelf_rim_wide;
        // The smaller box leaves a strip of the rim's colour, shelf_rim_wide across, on all four
        // sides.
        _color_box(shelf.adjusted(rim, rim, -rim, -rim), palette.shelf_back);
        if (i >= int(rows.size())) continue;
        const TrophyRow& row = rows[size_t(i)];
        QRectF plate(shelf.left() + 8, shelf.bottom() - 6 - PLATE_HIGH, shelf.width() - 16, PLATE_HIGH);
        if (painted) {
            // Added before the cup so that the light lies behind it.
            PictureBox* glow = DeskItem::glow(shelf.size() / 2, 0.5, GLOW_COLOR);
            glow->set_position(shelf.topLeft() - QPointF(0, 4));
            stage()->add_child(glow);
        }
        // A cup is 36 art pixels high. If that many at PX don't fit between the shelf's top and
        // the name plate, it is shown at factor 2, which is 60 by 72. _cup_px keeps the smallest
        // factor used.
        int px = plate.top() - shelf.top() >= 36 * PX ? PX : 2;
        _cup_px = std::min(_cup_px, px);
        PictureBox* cup = TrophyArt::seen(TrophyArt::cup(row.id, painted), px);
        cup->set_name("Cup_" + row.id);
        QPointF rest(std::round(shelf.center().x() - cup->size().width() / 2),
                     plate.top() - 2 - cup->size().height());
        cup->set_position(rest);
        stage()->add_child(cup);
        _cups[row.id] = cup;
        _resting[row.id] = rest;
        // The click box is taken from the resting place, so it stays put while the cup hops.
        _cup_boxes.emplace_back(row.id, QRectF(rest, cup->size()));
        if (painted) _color_box(plate, TrophyArt::BRASS);
        // An id without a catalogue entry shows the id itself as its name.
        const Trophies::Trophy* trophy = Trophies::of(row.id);
        _word_box(trophy ? trophy->name : row.id, plate, PLATE_FONT, painted ? INK : look.panel_text_color, false)
            ->set_name("Name_" + row.id);
    }

    // Each band of shine is a slanted strip, added after the cups so it lies over them. Its bottom
    // is 150 further left than its top: with x at 500 and a width of 60, it runs from 610-670 at
    // the top to 460-520 at the bottom.
    if (painted)
        for (const Band& band : GLASS) {
            double x = inside.left() + inside.width() * band.share;
            QPolygonF corners({QPointF(x + 110, inside.top()), QPointF(x + 110 + band.width, inside.top()),
                               QPointF(x + band.width - 40, inside.bottom()), QPointF(x - 40, inside.bottom())});
            stage()->add_child(new Shape(corners, GLASS_SHINE));
        }

    if (rows.empty()) {
        QRectF plate(std::round(inside.center().x() - 170), std::round(inside.center().y() - 24), 340, 48);
        if (painted) {
            // _empty_note is the plate's outer box here, but the words themselves in a plain look.
            _empty_note = _color_box(plate, TrophyArt::BRASS_DARK);
            _color_box(plate.adjusted(2, 2, -2, -2), TrophyArt::BRASS);
            _word_box(EMPTY_WORDS, plate, 18, INK)->set_name("EmptyWords");
        } else {
            _empty_note = _word_box(EMPTY_WORDS, plate, 20, look.panel_text_color);
            _empty_note->set_name("EmptyWords");
        }
    }
}

// Answers true when the point is on a cup. The signal goes out even in a look without motion,
// where _hop does nothing.
bool TrophyCase::_clicked(QPointF at) {
    for (const auto& [id, box] : _cup_boxes) {
        if (!box.contains(at)) continue;
        auto it = _cups.find(id);
        if (it != _cups.end()) _hop(it->second);
        emit cup_clicked(id);
        return true;
    }
    return false;
}

void TrophyCase::_hop(PictureBox* cup) {
    if (!skin()->moves()) return;
    // Drops the four letters of "Cup_" to get the trophy's id back, so the names given in _build
    // must keep that prefix.
    QPointF rest = _resting[cup->name().substr(4)];
    // A click during a hop puts the cup back first, so repeated clicks cannot make it climb. The
    // two steps then run one after the other, up by HOP and down to rest.
    cup->set_position(rest);
    Tween* hop = cup->tween("hop");
    hop->property(cup, "position", rest - QPointF(0, HOP), Motion::seconds(HOP_SECONDS));
    hop->property(cup, "position", rest, Motion::seconds(HOP_SECONDS));
}

}  // namespace velloran
