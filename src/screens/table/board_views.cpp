/*
 * Builds two panels in setup, from a ruleset and a look, and rewrites them from the game in
 * show_game. setup has to come first: it keeps the shared look and fills maps from a suit and
 * rank, or from a seat, to the controls it made. show_game then walks those maps and changes
 * texts, colours and positions without adding or removing controls; before setup it returns with
 * nothing done.
 */
#include "screens/table/board_views.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "engine/blocks/playing_more_blocks.h"
#include "engine/card.h"
#include "engine/ruleset.h"
#include "engine/seats.h"
#include "engine/trick_game.h"
#include "kit/look/colour.h"
#include "kit/look/table_skin.h"
#include "platform/containers.h"
#include "platform/controls.h"

namespace velloran {

namespace {

std::string initial(int seat, int seats, int deck) {
    std::string name = Seats::name_of(seat, seats, false, deck);
    QString q = QString::fromStdString(name);
    return q.isEmpty() ? "" : QString(q[0].toUpper()).toStdString();
}

QFont sized(int px) {
    QFont f;
    f.setPixelSize(px);
    return f;
}

// Relative luminance as WCAG defines it: the sRGB channels are made linear, then weighed by how
// bright the eye finds them. Black gives 0 and white 1; alpha plays no part.
double luminance(const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Runs from 1 for equal luminances to 21 for black and white, (1 + 0.05) / (0 + 0.05), whichever
// way round the two are given.
double contrast(const QColor& a, const QColor& b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A suit's ink as the board draws it: the look's own where it stands out on
// the panel, else moved towards white (or black) until it does, so black
// clubs and spades show on a dark panel.
QColor readable_on(const QColor& ink, const QColor& ground) {
    constexpr double ENOUGH = 4.5;
    QColor away = luminance(ground) < 0.5 ? QColor(Qt::white) : QColor(Qt::black);
    QColor c = ink;
    // Each turn mixes from the first ink and not from the last result, so the third turn asks for
    // 0.3 in all. An ink that passes at once keeps its colour, and the search ends after ten turns
    // even where no mix reaches 4.5.
    for (int i = 1; i <= 10 && contrast(c, ground) < ENOUGH; ++i) c = mixed(ink, away, i / 10.0);
    c.setAlpha(255);
    return c;
}

void dress_board_panel(StyledPanel* panel, const TableSkin& look) {
    look.dress_panel(panel, look.table_color);
    StyleBox box = panel->panel();
    box.set_content_margins(8, 8, 8, 8);
    panel->set_panel(box);
}

}  // namespace

// ---- BoardCell ----

BoardCell::BoardCell() { set_pointer_filter(PointerFilter::IGNORE); }

void BoardCell::set_text(const std::string& text) {
    _text = text;
    update();
}
void BoardCell::set_fill(const QColor& c) {
    _fill = c;
    update();
}
void BoardCell::set_ink(const QColor& c) {
    _ink = c;
    update();
}

void BoardCell::set_font_size(int px) {
    _font_px = px;
    update();
}

QFont BoardCell::font() const { return sized(_font_px); }

void BoardCell::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(_fill);
    painter->drawRoundedRect(rect(), 2, 2);
    painter->setFont(font());
    painter->setPen(_ink);
    painter->drawText(rect(), Qt::AlignCenter, QString::fromStdString(_text));
    painter->restore();
}

// ---- BoardView ----

BoardView::BoardView() {
    set_name("Board");
    set_pointer_filter(PointerFilter::IGNORE);
}

// Needs a look that isn't null, as it is read straight away. Adds its column without taking an
// earlier one out, so call it once per view.
void BoardView::setup(const Ruleset& rules, std::shared_ptr<const TableSkin> table_skin) {
    _skin = std::move(table_skin);
    const TableSkin& look = *_skin;
    dress_board_panel(this, look);
    auto* column = new BoxContainer(true);
    column->set_separation(4);
    add_child(column);
    _title = new TextLabel("Board");
    _title->set_font(sized(16));
    _title->set_color(look.panel_text_color);
    column->add_child(_title);
    std::vector<int> ranks = rules.ranks();
    std::vector<int> suits = rules.suits();
    // Whole pixels, 20 at most: 13 ranks give 172 / 13 = 13.2, so 13, while 8 ranks give 21.5,
    // held to 20. With no ranks the divisor is 1.
    _cell_width = int(std::floor(std::min(20.0, GRID_WIDTH / std::max<size_t>(ranks.size(), 1))));
    // One column more than there are ranks, for the suit heads. Cells carry no row or column of
    // their own, so the order they are added in matters: the corner, the headings, then suit by
    // suit.
    auto* grid = new GridContainer(int(ranks.size()) + 1);
    grid->set_name("Grid");
    grid->set_separation(1, 1);
    column->add_child(grid);
    auto cell = [&](double w, double h, const std::string& text, const QColor& fill) {
        auto* c = new BoardCell();
        c->set_least_size(QSizeF(w, h));
        c->set_text(text);
        c->set_fill(fill);
        c->set_ink(look.panel_text_color);
        grid->add_child(c);
        return c;
    };
    // The ranks as the cards name them, each within its cell.
    bool standard = !suits.empty() && std::all_of(suits.begin(), suits.end(), [](int s) { return s < 4; });
    std::vector<std::string> names;
    for (int r : ranks) names.push_back(standard && Card::face_name(r) ? Card::face_name(r) : std::to_string(r));
    int heading_px = 13;
    // Judged over every name, so that the headings share one size. In a 13 pixel cell a name may
    // take 12; the loop below steps down from 13 and stops at MIN_HEADING_SIZE even if a name is
    // still too wide.
    auto fits = [&](int px) {
        QFontMetricsF fm(sized(px));
        for (const auto& n : names)
            if (fm.horizontalAdvance(QString::fromStdString(n)) > _cell_width - 1) return false;
        return true;
    };
    while (heading_px > MIN_HEADING_SIZE && !fits(heading_px)) --heading_px;
    cell(14, 14, "", QColor(0, 0, 0, 0));
    for (const auto& n : names) cell(_cell_width, 14, n, QColor(0, 0, 0, 0))->set_font_size(heading_px);
    QColor ground = panel().fill;
    for (int s : suits) {
        QColor ink = readable_on(look.ink_for(s), ground);
        _inks[s] = ink;
        BoardCell* head = cell(14, ROW_HEIGHT, "", ink);
        // The clamp keeps the index within 0 to 7, so a suit numbered 9 takes the name at 7.
        head->setToolTip(QString::fromUtf8(Card::SUIT_NAMES[size_t(std::clamp(s, 0, 7))]));
        for (int r : ranks) _cells[{s, r}] = cell(_cell_width, ROW_HEIGHT, "", at_alpha(ink, EMPTY_ALPHA));
    }
}

void BoardView::show_game(TrickGame& game) {
    if (!_skin) return;
    const auto& claims = BoardBlock::claims(game);
    int seats = game.state.seat_count, deck = game.deck_seat();
    // Goes over the cells and not the claims, so a spot that is no longer claimed falls back to
    // its faint, empty state.
    for (auto& [spot, c] : _cells) {
        QColor ink = _inks[spot.first];
        auto it = claims.find(spot);
        if (it == claims.end()) {
            c->set_text("");
            c->set_fill(at_alpha(ink, EMPTY_ALPHA));
            c->set_ink(_skin->panel_text_color);
        } else {
            c->set_text(initial(it->second, seats, deck));
            c->set_fill(ink);
            // The cell's fill is now the ground, so the letter is tested against the suit's ink:
            // on a pale suit, white is moved towards black. Seat 0 starts from the player's colour
            // instead.
            c->set_ink(readable_on(it->second == 0 ? _skin->player_color : QColor(Qt::white), ink));
        }
    }
    _title->set_text("Board: " + std::to_string(claims.size()) + " of " + std::to_string(_cells.size()) + " spots");
}

std::string BoardView::shown_at(std::pair<int, int> spot) const {
    auto it = _cells.find(spot);
    return it == _cells.end() ? "" : it->second->text();
}

std::string BoardView::title() const { return _title ? _title->text() : ""; }

// ---- Lane ----

Lane::Lane() { set_pointer_filter(PointerFilter::IGNORE); }

double Lane::step() const { return std::max(1.0, size().width() / std::max(spaces, 1)); }

void Lane::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    double w = size().width(), h = size().height();
    double s = std::max(size().width() / std::max(spaces, 1), 1.0);
    painter->fillRect(QRectF(0, 0, w, h), dim);
    // Position 3 of 20 in a lane 132 wide fills up to 3 * 6.6 = 19.8; the minimum stops the fill
    // at the lane's end.
    if (at > 0) painter->fillRect(QRectF(0, 0, std::min(w, at * s), h), at_alpha(ink, 0.55));
    // Below 5 pixels a space, ticks would crowd together, so every fifth space gets one: 40 spaces
    // give s = 3.3 and ticks 16.5 pixels apart.
    int every = s >= 5 ? 1 : 5;
    QColor tick = QColor::fromRgbF(0, 0, 0, 0.35f);
    for (int i = every; i * s < w - 0.01; i += every) painter->fillRect(QRectF(std::round(i * s), 0, 1, h), tick);
    // The piece stands on the last space filled, from 13.2 to 19.8 at position 3 above. Positions
    // 0 and 1 share x = 0 and differ by the fill and the fainter ink.
    double x = std::max(0.0, (at - 1) * s);
    double pw = std::max(s, 4.0);
    painter->fillRect(QRectF(x, -1, pw, h + 2), at > 0 ? ink : at_alpha(ink, 0.6));
}

// ---- TrackView ----

TrackView::TrackView() {
    set_name("Track");
    set_pointer_filter(PointerFilter::IGNORE);
}

void TrackView::setup(const Ruleset& rules, int seat_count, std::shared_ptr<const TableSkin> table_skin) {
    _skin = std::move(table_skin);
    const TableSkin& look = *_skin;
    _length = rules.track_length();
    dress_board_panel(this, look);
    auto* column = new BoxContainer(true);
    column->set_separation(4);
    add_child(column);
    _title = new TextLabel("");
    _title->set_font(sized(16));
    _title->set_color(look.panel_text_color);
    column->add_child(_title);
    int deck = -1;
    for (int seat = 0; seat < seat_count; ++seat) {
        QColor color = seat == 0 ? look.player_color : look.opponent_color;
        auto* row = new BoxContainer(false);
        row->set_separation(6);
        column->add_child(row);
        auto* letter = new TextLabel(initial(seat, seat_count, deck));
        letter->set_font(sized(13));
        letter->set_color(color);
        letter->set_least_size(QSizeF(14, 14));
        row->add_child(letter);
        letter->set_least_size(QSizeF(14, letter->minimumSize().height()));
        auto* lane = new Lane();
        lane->spaces = _length;
        lane->ink = color;
        lane->dim = at_alpha(look.table_color, 0.25);
        lane->set_least_size(QSizeF(LANE_WIDTH, 14));
        Container::set_place(lane, Place::BEGIN, Place::CENTER);
        row->add_child(lane);
        auto* number = new TextLabel("0");
        number->set_font(sized(13));
        number->set_color(look.panel_text_color);
        row->add_child(number);
        number->set_least_size(QSizeF(20, number->minimumSize().height()));
        _lanes[seat] = {lane, number};
    }
}

void TrackView::show_game(TrickGame& game) {
    if (!_title) return;
    _title->set_text("Track: " + std::to_string(_length) + " spaces");
    for (auto& [seat, parts] : _lanes) {
        int pos = game.position(seat);
        parts.first->at = pos;
        // at is a plain field, so setting it doesn't repaint the lane; update() has to ask for
        // that.
        parts.first->update();
        parts.second->set_text(std::to_string(pos));
        parts.second->set_least_size(QSizeF(20, parts.second->minimumSize().height()));
    }
}

// Reads what the lane shows, not the game. A seat without a lane gives 0, the same as a lane still
// at its start.
int TrackView::shown_at(int seat) const {
    auto it = _lanes.find(seat);
    return it == _lanes.end() ? 0 : it->second.first->at;
}

std::string TrackView::title() const { return _title ? _title->text() : ""; }

Lane* TrackView::lane(int seat) const {
    auto it = _lanes.find(seat);
    return it == _lanes.end() ? nullptr : it->second.first;
}

}  // namespace velloran
