// How the table wears its look and changes it while a game is on; the menu
// button with its three-bar icon and the common width of the button column;
// the faces on the seat labels; the mascot's place; the rulebook panel; the
// board and track views; and clicks on desk things showing through.
#include <QCursor>
#include <QFontMetricsF>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPixmap>

#include <algorithm>
#include <cmath>

#include "engine/blocks/playing_more_blocks.h"
#include "kit/cards/card_view.h"
#include "kit/look/colour.h"
#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/pixel/pixel_kit.h"
#include "kit/art/player_face.h"
#include "kit/look/room_dressing.h"
#include "kit/services/screen_size.h"
#include "kit/look/table_skin.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "platform/rich_text.h"
#include "screens/table/board_views.h"
#include "screens/table/feed.h"
#include "screens/table/table_screen.h"
#include "screens/table/table_rulebook.h"
#include "screens/table/table_vad.h"

namespace velloran {

namespace {

// Name under which dress_menu_button finds its picture again, so a second dressing reuses the
// child instead of adding another.
constexpr const char* MENU_ICON = "MenuIcon";
// Key of the button property that holds the icon's left edge; the resize handler reads it back.
constexpr const char* ICON_ROOM = "icon_room";
constexpr double ICON_GAP = 6;

// Sets the pixel size once more after display_font, so the result measures px whatever size the
// look's font came with. px must be above zero, as QFont refuses other pixel sizes.
QFont look_font(const TableSkin& look, int px) {
    QFont f = look.display_font(px);
    f.setPixelSize(px);
    return f;
}

}  // namespace

// ---- The look ----

void TableScreen::_apply_skin() {
    // Repaints what already stands from _skin and builds no controls, apart from what the called
    // helpers do. _restyle runs it first and then rebuilds the parts that can't simply be
    // recoloured.
    const TableSkin& look = *_skin;
    // 1. The room and the felt.
    _room->set_color(look.room_color);
    look.dress_room(_cafe, cafe_area);
    _table_edge->set_color(look.table_edge_color);
    look.dress_mat(_felt, _table_edge);
    // 2. The look's font on the table's own texts.
    for (TextLabel* label : {_status, _player_label, _ai_label, _rulebook_heading}) {
        if (!label) continue;
        // The label keeps its present size and takes on just the new typeface. QFont gives -1 as
        // the pixel size of a font set in points, and 16 stands in for that.
        int px = label->label_font().pixelSize() > 0 ? label->label_font().pixelSize() : 16;
        label->set_font(look_font(look, px));
    }
    for (auto& [seat, view] : _seat_views)
        if (view.label) view.label->set_font(look_font(look, 16));
    // 3. The fixed seat panels.
    look.dress_panel(_ai_panel, _seat_color(COMPUTER));
    look.dress_panel(_player_panel, _seat_color(YOU));
    // 4.
    _info->set_skin(_skin);
    // 5.
    _show_phase(_phase_shown < 0 ? RuleBlock::SETUP : _phase_shown);
    // 6.
    look.dress_button(_deal_button, look.action_button_color);
    look.dress_button(_rulebook_button, look.second_button_color);
    // 7.
    _rulebook_panel->set_panel(look.panel_style(darkened(look.panel_text_color, 0.3), true));
    _rulebook_heading->set_color(look.panel_text_color);
    _rulebook_label->set_color(look.panel_text_color);
    // 8.
    look.dress_text(_status);
    if (!look.text_font.is_none()) {
        QFont f = look.text_font.at(TableLayout::RULEBOOK_TEXT_SIZE);
        // The present pixel size is kept because _fit_rulebook may have chosen it for this screen,
        // and it touches the fonts only when the size differs from the one it wants.
        f.setPixelSize(_rulebook_label->font().pixelSize() > 0 ? _rulebook_label->font().pixelSize()
                                                                : TableLayout::RULEBOOK_TEXT_SIZE);
        _rulebook_label->set_font(f);
    }
    look.dress_button(_edit_button, look.message_color);
}

// Brings a running game over to the look now in _skin, which must be set before the call. Faces,
// board and track are made anew; the closing refresh and layout then work on the new controls.
void TableScreen::_restyle() {
    // 1.
    _apply_skin();
    _queue_spare_cards();
    _feed->set_skin(_skin);
    _message_fitted.clear();
    _make_room_for_two_lines();
    _tallest_hand = 0;
    _dress_menu_button();
    // 2.
    _skin->redress_buttons(_choice_row);
    // 3.
    for (auto& [seat, face] : _faces) {
        if (!face) continue;
        // The label has to be fetched before the face is deleted, since it is reached through the
        // face's parent.
        auto* label = qobject_cast<TextLabel*>(face->parent_control());
        delete face.data();
        if (!label) continue;
        // Both are reset because _give_face sets the minimum height in just one of its two
        // branches: going from a look with player faces to one with tokens would otherwise leave
        // the old height behind. _give_face writes to a seat already in _faces, so nothing is
        // inserted during this loop.
        label->set_margins(QMarginsF());
        label->set_custom_minimum(QSizeF());
        _give_face(label, seat);
    }
    // 4.
    for (auto& [seat, view] : _seat_views) view.color.reset();
    // 5.
    delete _board;
    // Cleared by hand because _build_board returns early when the rules have no board, and
    // _build_track tests _board to choose its place.
    _board = nullptr;
    delete _track;
    _track = nullptr;
    // The board comes before the track: with three or more seats the track takes the top left
    // corner only if no board is there.
    _build_board();
    _build_track();
    // 6.
    _dress_result();
    // 7.
    if (_vad) _vad->set_skin(_skin);
    _render_rulebook();
    // 8.
    _settle = true;
    _refresh();
    _queue_layout();
}

// ---- The menu button and the button column ----

QImage TableScreen::_menu_icon(const QColor& ink, const QColor& edge, int outline) {
    // The drawing itself is 12 by 10 pixels and the outline widens it on every side, so an outline
    // of 2 gives an image of 16 by 14.
    int w = 12 + 2 * outline, h = 10 + 2 * outline;
    QImage img = PixelKit::blank(w, h);
    auto is_ink = [&](int x, int y) {
        int bx = x - outline, by = y - outline;
        // Rows 0, 1, 4, 5, 8 and 9 are ink, which makes three bars two pixels high with gaps of
        // two. The range tests come first because a negative row such as -4 would also leave
        // remainder 0 and draw a bar in the outline.
        return bx >= 0 && bx < 12 && by >= 0 && by < 10 && (by % 4 == 0 || by % 4 == 1);
    };
    ColorF ink_f = ColorF::of(ink), edge_f = ColorF::of(edge);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (is_ink(x, y)) {
                PixelKit::put(img, x, y, ink_f);
                continue;
            }
            bool near = false;
            // Looks for ink in the square reaching outline pixels each way and stops at the first
            // hit. With an outline of 2 the gaps between the bars fill up with the edge colour;
            // with 0 the square is the pixel itself, already known not to be ink, so it stays
            // blank.
            for (int dy = -outline; dy <= outline && !near; ++dy)
                for (int dx = -outline; dx <= outline && !near; ++dx) near = is_ink(x + dx, y + dy);
            if (near && outline > 0) PixelKit::put(img, x, y, edge_f);
        }
    return img;
}

// Can be called again on the same button after a change of look: the style, the icon and the
// stored left edge are renewed, while the picture and its resize handler are made once.
void TableScreen::dress_menu_button(StyledButton* button, const TableSkin& look) {
    if (!button) return;
    look.dress_button(button, look.menu_button_color);
    // Gives 2 for a look whose buttons have depth and 0 for a flat one.
    int outline = (look.button_depth > 0 ? 6 : 0) / 3;
    QImage icon = _menu_icon(look.button_text_color, darkened(look.menu_button_color, 0.6), outline);
    double room = icon.width() + ICON_GAP;
    // The states listed get the same extra left margin, so the words don't shift when the pointer
    // comes over the button or presses it. The room is added to the margin found there, so this
    // belongs after dress_button.
    for (auto state : {StyledButton::State::NORMAL, StyledButton::State::HOVER, StyledButton::State::PRESSED,
                       StyledButton::State::HOVER_PRESSED, StyledButton::State::DISABLED}) {
        StyleBox box = button->style(state);
        box.content_margin[StyleBox::LEFT] += room;
        button->set_style(state, box);
    }
    auto* picture = dynamic_cast<PictureBox*>(button->find_child(MENU_ICON));
    if (!picture) {
        picture = new PictureBox();
        picture->set_name(MENU_ICON);
        // The picture lies on top of the button; ignoring the pointer lets hovers and clicks on
        // the icon reach the button.
        picture->set_pointer_filter(PointerFilter::IGNORE);
        button->add_child(picture);
        QPointer<StyledButton> keep(button);
        // Connected inside the branch that creates the picture, so repeated dressing doesn't stack
        // up handlers. It looks up the picture, margins and left edge at the time of the resize,
        // and so follows a later look as well.
        QObject::connect(button, &Control::resized, button, [keep] {
            if (!keep) return;
            auto* p = dynamic_cast<PictureBox*>(keep->find_child(MENU_ICON));
            if (!p) return;
            double left = keep->meta(ICON_ROOM, 20.0).toDouble();
            QMarginsF m = keep->style(StyledButton::State::NORMAL).content_margins();
            // Centres the icon between the top and bottom margins, not in the full height. With a
            // height of 60, margins of 10 and 14 and an icon 14 high, top is 10 + (60 - 10 - 14 -
            // 14) / 2 = 21.
            double top = m.top() + (keep->size().height() - m.top() - m.bottom() - p->size().height()) / 2;
            p->set_position({std::round(left), std::round(top)});
        });
    }
    picture->set_pixmap(QPixmap::fromImage(icon));
    picture->set_size(QSizeF(icon.size()));
    // Taking the added room off again gives the margin the words had before. An icon 16 wide adds
    // 22, so a margin of 42 puts the icon at 20 and the words at 42.
    button->set_meta(ICON_ROOM, button->style(StyledButton::State::NORMAL).content_margins().left() - room);
    // A new icon or margin needn't change the button's size, so the signal is sent by hand to
    // place the picture now.
    emit button->resized();
}

// Measures by trial: it adds one unseen button per word to host, lets a frame pass and takes the
// largest minimum width. look and words are taken by value because the coroutine outlives the
// caller's expression. Without a host or a look no button is made and the result is 0.
Task<double> TableScreen::widest_button(Control* host, std::shared_ptr<const TableSkin> look,
                                        std::vector<std::string> words) {
    // Guarded pointers, since host and its children may be deleted during the frame's wait.
    std::vector<QPointer<StyledButton>> sizers;
    if (host && look)
        for (const auto& w : words) {
            auto* b = new StyledButton(w);
            b->set_name("Sizer");
            // Made transparent rather than hidden, so the button still counts as a visible item
            // while it is measured.
            b->set_opacity(0);
            b->set_pointer_filter(PointerFilter::IGNORE);
            host->add_child(b);
            look->dress_button(b, look->main_button_color);
            sizers.emplace_back(b);
        }
    FrameWait next_frame(host ? host->tree() : nullptr, host, 1);
    // The outcome of the wait isn't tested: whatever sizers are left must be removed in either
    // case.
    co_await next_frame;
    double widest = 0;
    for (auto& s : sizers)
        if (s) {
            widest = std::max(widest, s->minimumSize().width());
            s->hide();
            s->queue_free();
        }
    co_return widest;
}

void TableScreen::_dress_menu_button() {
    dress_menu_button(_menu_button, *_skin);
    // The fitting needs a frame to measure, so it runs on its own and the caller goes on with the
    // old width for now.
    _spawn(_fit_buttons());
}

Task<void> TableScreen::_fit_buttons() {
    double w = co_await widest_button(this, _skin, ACTION_WORDS());
    // The screen may have left the tree during the frame in which the sizers were measured.
    if (!is_inside_tree()) co_return;
    // Sets a least width and leaves the height free, so the column stays equally wide whichever
    // action word is showing.
    _button_width->set_least_size(QSizeF(w, 0));
}

// ---- Faces ----

void TableScreen::_give_face(TextLabel* label, int seat) {
    // The label becomes the face's parent, which _restyle relies on to find it again. Player faces
    // sit at the left, with room kept by the left margin and a minimum height; a token sits at the
    // right end, with its width plus 4 kept free.
    if (!label || !_skin) return;
    Control* face = _face_view(seat);
    label->add_child(face);
    _faces[seat] = face;
    label->set_wrap(false);
    if (_skin->player_faces) {
        label->set_margins(QMarginsF(PlayerFace::ROOM, 0, 0, 0));
        label->set_custom_minimum(QSizeF(0, PlayerFace::side(*_skin)));
        face->set_position({0, 0});
    } else {
        QSizeF token = face->size();
        label->set_margins(QMarginsF(0, 0, token.width() + 4, 0));
        QPointer<TextLabel> keep(label);
        QPointer<Control> keep_face(face);
        auto pin = [keep, keep_face] {
            if (!keep || !keep_face) return;
            QFontMetricsF fm(keep->label_font());
            double top = std::max(0.0, (fm.height() - keep_face->size().height()) / 2);
            keep_face->set_position({keep->size().width() - keep_face->size().width(), top});
        };
        // The face is the connection's context object, so deleting it in _restyle also drops this
        // handler, and the next face brings its own.
        connect(label, &Control::resized, face, pin);
        // Places the token at once, without waiting for the label's first resize.
        pin();
    }
}

// ---- The mascot ----

void TableScreen::_add_vad() {
    // make_mascot, when set, supplies the mascot in place of the usual one.
    _vad = make_mascot ? make_mascot() : std::make_unique<VadAtTable>();
    Control* w = _vad->widget();
    w->set_name("Vad");
    _vad->set_skin(_skin);
    w->hide();
    add_child(w);
    // The widget covers the whole screen, while its speech bubble takes up just a part;
    // _bubble_rect gives that part to callers.
    w->set_full_rect(true);
    _vad->set_top_limit(_top_right_corner().bottom() + 8);
    _queue_layout();
}

void TableScreen::_send_vad_away() {
    // The mascot is silenced and hidden but not destroyed, so a set _vad doesn't mean it can be
    // seen; _bubble_rect therefore tests visibility too.
    if (!_vad) return;
    _vad->quiet();
    _vad->widget()->hide();
    // The question takes back the room the bubble had.
    _queue_layout();
}

// Gives the bubble in this screen's coordinates, or an empty rectangle when there is no mascot, it
// is hidden or it has no bubble.
QRectF TableScreen::_bubble_rect() const {
    if (!_vad || !_vad->widget()->isVisible()) return {};
    QRectF r = _vad->bubble_rect();
    return r.isEmpty() ? r : mapRectFromItem(_vad->widget(), r);
}

// The question and its answers; the stack around them spans the whole width,
// so lighting it would leave only strips above and below it dimmed.
std::vector<Control*> TableScreen::_lit_middle() const { return {_status_panel, _choice_row}; }

// ---- The rulebook panel ----

void TableScreen::_make_rulebook() {
    _book = make_rulebook ? make_rulebook() : std::make_unique<RulebookAtTable>();
    _book->attach(_rulebook_label, [this] { _render_rulebook(); }, "table");
    // The handler is in place before use_button receives the opening state. rulebook_open carries
    // that state: _on_rulebook_toggled writes it and this method reads it.
    _book->toggled = [this](bool on) { _on_rulebook_toggled(on); };
    _book->use_button(_rulebook_button, rulebook_open);
    _rulebook_panel->setVisible(rulebook_open);
}

void TableScreen::show_rulebook(bool on) {
    if (_book) _book->open_book(on);
}

void TableScreen::_on_rulebook_toggled(bool on) {
    // The feed's panel gives way when the rulebook opens; closing the rulebook doesn't bring it
    // back.
    if (on && _feed) _feed->close_panel();
    rulebook_open = on;
    _rulebook_panel->setVisible(on);
    // Takes a fresh starting point, so the next _update_rulebook compares with the moment of the
    // toggle and not with an older state.
    _take_statuses();
    // The seats and the middle make room for the panel, or take theirs back.
    _queue_layout();
}

void TableScreen::_take_statuses() {
    if (_book && _game) _last_statuses = _book->statuses(*_rules, *_game);
}

void TableScreen::_update_rulebook() {
    if (!_book || !_game) return;
    auto now = _book->statuses(*_rules, *_game);
    auto changed = _book->changed(_last_statuses, now);
    // Stored before the visibility test, so that changes made while the panel is hidden don't all
    // glow together later.
    _last_statuses = std::move(now);
    if (!_rulebook_panel->isVisible()) return;
    // With no changed status the text is simply written again; otherwise the changed rules glow.
    if (changed.empty())
        _render_rulebook();
    else
        _book->glow_rules(changed, GLOW_SECONDS);
}

void TableScreen::_render_rulebook() {
    // Does nothing while the panel is hidden. The rules are required but a game isn't: text_for
    // receives a null game before one exists.
    if (!_book || !_rulebook_panel->isVisible() || !_rules) return;
    _book->show_in(_rulebook_label, _book->text_for(*_rules, *_skin, _game.get(), _trump_on_deck));
}

// Works out the panel's box in steps: the layout's proposal, a limit on the right, a top edge
// below what stands in the upper half, and a bottom edge above the hand and the feed's buttons.
// Position, size and fonts are applied at the end.
void TableScreen::_fit_rulebook() {
    if (!_rulebook_panel) return;
    bool bigger = size().width() > 0 && ScreenSize::is_bigger(size());
    auto place = TableLayout::rulebook(size(), bigger);
    if (bigger) {
        // No room beside the seats here: it keeps the message its least room.
        double most = size().width() / 2 - MESSAGE_LEAST_ROOM / 2 - MESSAGE_CLEARANCE;
        if (place.box.right() > most) place.box.setRight(most);
    }
    // On the short screen below a raised row (drawn small) or the computer's
    // seat; else it lies over the seats, there being no room beside them.
    const bool up = _left_seat_up();
    const bool two = _ai_panel && _ai_panel->isVisible();
    if (_rulebook_panel->isVisible() && (_seat_views.count(1) || two) && (!bigger || up || two)) {
        // Below the top row and a board or track; when the left seat has no
        // room in the row (a board or track takes the corner), beside it.
        const Control* left_seat = _seat_views.count(1) ? _seat_views.at(1).box.data() : nullptr;
        if (!up && left_seat && left_seat->isVisible())
            place.box.moveLeft(mapRectFromItem(left_seat, QRectF(QPointF(0, 0), left_seat->size())).right() +
                               TableLayout::TOP_ROW_CLEARANCE);
        double top = place.box.top();
        auto keep_below = [&](const Control* c) {
            // The left seat is passed over when it isn't raised, because the panel was just moved
            // beside it and needn't go below it.
            if (!c || !c->isVisible() || c->size().width() <= 0 || (c == left_seat && !up)) return;
            QRectF r = mapRectFromItem(c, QRectF(QPointF(0, 0), c->size()));
            // Counts just controls that overlap the panel sideways and have their centre in the
            // upper half of the screen. This runs after the move to the right, since the overlap
            // depends on the panel's final left edge.
            if (r.right() > place.box.left() && r.left() < place.box.right() && r.center().y() < size().height() / 2)
                top = std::max(top, r.bottom() + TableLayout::TOP_ROW_CLEARANCE);
        };
        for (const auto& [seat, view] : _seat_views) keep_below(view.box);
        keep_below(_ai_panel);
        keep_below(_board);
        keep_below(_track);
        // Moves the top edge alone; the bottom stays, so the panel gets shorter rather than
        // sliding down.
        place.box.setTop(top);
    }
    // It ends above the player's hand and the feed's buttons, so the player can read and play.
    double floor = size().height();
    auto keep_above = [&](const Control* c) {
        if (!c || !c->isVisible() || c->size().width() <= 0) return;
        QRectF r = mapRectFromItem(c, QRectF(QPointF(0, 0), c->size()));
        if (r.right() > place.box.left() && r.left() < place.box.right()) floor = std::min(floor, r.top());
    };
    keep_above(_player_hand);
    if (_feed) {
        keep_above(_feed->off_button());
        keep_above(_feed->more_button());
    }
    if (place.box.bottom() > floor - TableLayout::RULEBOOK_CLEARANCE)
        place.box.setBottom(std::max(floor - TableLayout::RULEBOOK_CLEARANCE, place.box.top() + 160));
    _rulebook_panel->set_position(place.box.topLeft());
    // Lifts any earlier least size first, which could otherwise keep the panel larger than the new
    // box.
    _rulebook_panel->set_least_size(QSizeF(0, 0));
    _rulebook_panel->set_size(place.box.size());
    if (_rulebook_label->font().pixelSize() != place.text_size) {
        QFont f = _rulebook_label->font();
        f.setPixelSize(place.text_size);
        _rulebook_label->set_font(f);
        QFont b = f;
        b.setWeight(QFont::Bold);
        _rulebook_label->set_bold_font(b);
        QFont h = _rulebook_heading->label_font();
        h.setPixelSize(place.heading_size);
        _rulebook_heading->set_font(h);
        if (_rulebook_panel->isVisible() && _book) {
            QPointer<TableScreen> keep(this);
            // New font sizes change the height of the text, so the scrolling waits a frame; the
            // screen or the book may be gone by then.
            after_frames(1, [keep] {
                if (keep && keep->_book) keep->_book->bring_into_view(keep->_rulebook_label);
            });
        }
    }
}

std::string TableScreen::rulebook_text() const { return _book ? _book->plain_text() : ""; }

// ---- Board and track ----

void TableScreen::_build_board() {
    if (!_rules || !_rules->find_block<BoardBlock>()) return;
    _board = new BoardView();
    _board->setup(*_rules, _skin);
    add_child(_board);
    // Puts the board right after the layout among the siblings, above it but below the controls
    // that follow.
    _board->move_to(_layout->index_in_parent() + 1);
    _board->set_position(_game && _game->state.seat_count >= 3 ? TOP_LEFT : QPointF(24, 232));
}

void TableScreen::_build_track() {
    // Unlike the board, the track can't be built without a game, because its setup needs the
    // number of seats.
    if (!_rules || _rules->track_length() <= 0 || !_game) return;
    _track = new TrackView();
    _track->setup(*_rules, _game->state.seat_count, _skin);
    add_child(_track);
    _track->move_to(_layout->index_in_parent() + 1);
    int n = _game->state.seat_count;
    if (n >= 3 && !_board) {
        _track->set_position(TOP_LEFT);
        _track->set_least_size(QSizeF(200, 0));
    } else {
        double w = size().width() > 0 ? size().width() : 1280;
        // 224 is the track's width of 200 plus 24 to the edge, so a screen 1280 wide puts it at
        // 1056. The same 1280 stands in while the screen has no size yet.
        _track->set_position({w - 224, n >= 3 ? 440.0 : 232.0});
        _track->set_least_size(QSizeF(200, 0));
        QPointer<TrackView> keep(_track);
        // Keeps the track at the right edge and leaves its height on the screen alone. The track
        // is the context object, so the handler goes when _restyle deletes it.
        connect(this, &Control::resized, _track, [this, keep] {
            if (keep) keep->set_position({size().width() - 224, keep->position().y()});
        });
    }
}

// ---- Desk things through the table ----

Control* TableScreen::_desk_thing_at(QPointF point) const {
    // Without the hook or a look there is nothing to find, and hovers and clicks behave as on a
    // plain table.
    if (!desk_thing_at || !_skin) return nullptr;
    return desk_thing_at(point, const_cast<TableScreen*>(this), *_skin);
}

void TableScreen::hoverMoveEvent(QGraphicsSceneHoverEvent* event) {
    Control::hoverMoveEvent(event);
    setCursor(_desk_thing_at(event->scenePos()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TableScreen::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // A left click on a desk thing ends here, even when no desk_click is set; other clicks go
        // on to Control.
        if (Control* thing = _desk_thing_at(event->scenePos())) {
            if (desk_click) desk_click(thing, *_skin, event->scenePos());
            event->accept();
            return;
        }
    }
    Control::mousePressEvent(event);
}

}  // namespace velloran
