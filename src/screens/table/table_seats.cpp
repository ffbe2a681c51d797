// Where the seats and the message go: the seat boxes, the packing of short
// screens, the top row, the right seat kept clear of the info card, seat
// texts that grow their boxes, and the message's width search.
#include <QFontMetricsF>
#include <QtMath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

#include "engine/card.h"
#include "engine/seats.h"
#include "engine/text_util.h"
#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/art/player_face.h"
#include "kit/cards/card_view.h"
#include "kit/look/room_dressing.h"
#include "kit/services/screen_size.h"
#include "kit/look/table_skin.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "platform/rich_text.h"
#include "platform/scene_tree.h"
#include "screens/table/board_views.h"
#include "screens/table/feed.h"
#include "screens/table/info_card.h"
#include "screens/table/table_screen.h"

namespace velloran {

namespace {

constexpr double SEAT_LABEL_SIZE = 16;
// Where the fixed controls of the scene stand from the screen's edges.
constexpr double EDGE = 24;
// The side seats' tops from the screen's middle, and the top row's from its top.
constexpr double SIDE_SEAT_TOP = -110;
constexpr double TOP_ROW_TOP = 16;
// The note tab stands over every screen's top left corner (up to 18 px down
// and some 90 px in): a seat box starting within its reach stands below it.
constexpr double NOTE_TAB_REACH = 100;
constexpr double BELOW_NOTE_TAB = 18;
double top_clear_of_note_tab(double left, double top) {
    return left < NOTE_TAB_REACH ? std::max(top, BELOW_NOTE_TAB) : top;
}
// A seat box: a panel of three lines above its fan of face-down cards.
constexpr double SEAT_PANEL_HEIGHT = 80;
constexpr double SEAT_FAN_GAP = 6;
constexpr QSizeF SEAT_FAN_LEAST{44, 62};
constexpr double SEAT_BOX_HEIGHT = SEAT_PANEL_HEIGHT + SEAT_FAN_GAP + SEAT_FAN_LEAST.height();
// The player's panel of three lines.
constexpr double YOUR_PANEL_HEIGHT = 84;

// The felt, 6 px inside its rim.
constexpr double RIM = 6;
QRectF felt_on(double w, double h) {
    double top = std::round(h * 0.24);
    return QRectF(std::round(w * 0.17), top, std::round(w * 0.66), h - top - 8);
}

// The felt with its rim: what the table's own controls keep within.
QRectF felt_and_rim(double w, double h) { return felt_on(w, h).adjusted(-RIM, -RIM, RIM, RIM); }

// The room a row of `count` seats has between left and right, less its gaps.
double row_room(size_t count, double left, double right) {
    return right - left - double(count - 1) * TableLayout::TOP_ROW_CLEARANCE;
}

// The scale, in steps of 0.01 and at most 1, at which seats `widths` wide in
// all fit in `room`.
double scale_into(double widths, double room) { return std::min(1.0, std::floor(room / widths * 100) / 100); }

bool finite(QSizeF s) { return std::isfinite(s.width()) && std::isfinite(s.height()) && s.width() > 0 && s.height() > 0; }

// How far a row of half width `half`, centred at `centre`, moves to lie within
// left..right; a row wider than that room is centred in it.
double shift_into(double centre, double half, double left, double right) {
    double middle = centre;
    if (2 * half >= right - left)
        middle = (left + right) / 2;
    else if (middle - half < left)
        middle = left + half;
    else if (middle + half > right)
        middle = right - half;
    return std::round(middle - centre);
}

}  // namespace

bool TableScreen::_laid_out() const { return finite(size()); }

QColor TableScreen::_seat_color(int seat) const {
    if (!_skin) return Qt::white;
    if (!_game) return seat == YOU ? _skin->player_color : _skin->opponent_color;
    if (seat == YOU) return _skin->player_color;
    auto& g = const_cast<TrickGame&>(*_game);
    return g.team_of(seat) == g.team_of(YOU) ? _skin->player_color : _skin->opponent_color;
}

// ---- Building ----

void TableScreen::_build_seats() {
    _your_seat = SeatView(_player_panel, _player_panel, _player_label, nullptr, SEAT_WIDTH, SEAT_MAX_WIDTH, {0, 1});
    _your_seat.home_left = EDGE;
    _your_seat.home_right = EDGE + SEAT_WIDTH;
    _two_player_seat = SeatView(_ai_panel, _ai_panel, _ai_label, nullptr, SEAT_WIDTH, SEAT_MAX_WIDTH, {0, 0});
    _two_player_seat.home_left = EDGE;
    _two_player_seat.home_right = EDGE + SEAT_WIDTH;
    _two_player_seat.home_top = top_clear_of_note_tab(EDGE, 0);
    int n = _game ? _game->state.seat_count : 2;
    if (n <= 2) return;
    _ai_hand->set_least_size(QSizeF(0, 124));
    _ai_panel->hide();
    int top_count = n - 3;
    for (int seat = 1; seat < n; ++seat) {
        QPointF anchor;
        double left, top;
        bool top_row = seat >= 2 && seat <= n - 2;
        int i = seat - 2;
        if (seat == 1) {
            anchor = {0, 0.5};
            left = EDGE;
            top = SIDE_SEAT_TOP;
        } else if (top_row) {
            anchor = {0.5, 0};
            double centre = top_count == 1 ? 0.0 : -280 + (200 - -280) * double(i) / double(top_count - 1);
            left = centre - 100;
            top = TOP_ROW_TOP;
        } else {
            anchor = {1, 0.5};
            left = -EDGE - SEAT_WIDTH;
            top = SIDE_SEAT_TOP;
        }
        auto* box = new BoxContainer(true);
        box->set_name("Seat" + std::to_string(seat));
        box->set_separation(int(SEAT_FAN_GAP));
        box->set_pointer_filter(PointerFilter::IGNORE);
        auto* panel = new StyledPanel();
        panel->set_name("Panel");
        panel->set_pointer_filter(PointerFilter::IGNORE);
        box->add_child(panel);
        auto* label = new TextLabel(_name(seat));
        label->set_name("Label");
        QFont f = label->label_font();
        f.setPixelSize(int(SEAT_LABEL_SIZE));
        label->set_font(f);
        panel->add_child(label);
        auto* fan = new Control();
        fan->set_name("Fan");
        fan->set_pointer_filter(PointerFilter::IGNORE);
        fan->set_least_size(SEAT_FAN_LEAST);
        Container::set_place(fan, Place::BEGIN, Place::BEGIN);
        box->add_child(fan);
        add_child(box);
        box->move_to(_layout->index_in_parent() + 1);
        box->set_position(QPointF(left, top));
        box->set_size(QSizeF(SEAT_WIDTH, 0));
        double most = SEAT_MAX_WIDTH;
        if (top_row && top_count >= 2) most = std::min(SEAT_MAX_WIDTH, 480.0 / (top_count - 1) - 16);
        SeatView view(box, panel, label, fan, SEAT_WIDTH, most, anchor);
        view.home_left = left;
        view.home_right = left + SEAT_WIDTH;
        view.home_top = top;
        view.top = top_row;
        view.beside = top_row && top_count == 1;
        if (_skin) {
            _skin->dress_panel(panel, _seat_color(seat));
            view.color = _seat_color(seat);
        }
        _seat_views[seat] = view;
        _give_face(label, seat);
    }
    if (n > 4) {
        _trick_gap = 10;
        _trick_area->set_separation(10, TRICK_LINE_GAP);
    }
}

double TableScreen::tallest_seat() const {
    double tallest = 0;
    for (const auto& [seat, view] : _seat_views)
        if (view.box && view.box->isVisible()) tallest = std::max(tallest, view.box->size().height());
    return tallest;
}

void TableScreen::_follow_seat_room() {
    double room = std::max(SEAT_BOX_HEIGHT, tallest_seat());
    if (std::abs(room - std::max(SEAT_BOX_HEIGHT, _seat_room)) < 0.5) return;
    _seat_room = room;
    if (!_skin || !tree() || _in_tree != this) return;
    for (Control* c : tree()->group(RoomDressing::CAFES))
        if (auto* cafe = qobject_cast<CafePicture*>(c);
            cafe && cafe->scene() == scene() && cafe->meta(RoomDressing::AREA).toString() == "table")
            _skin->place_props(cafe);
}

std::vector<QRectF> TableScreen::control_room(QSizeF screen) {
    return control_room(screen, _in_tree ? _in_tree->tallest_seat() : 0.0);
}

std::vector<QRectF> TableScreen::control_room(QSizeF screen, double tallest) {
    const double w = screen.width(), h = screen.height(), middle = h / 2;
    const bool bigger = ScreenSize::is_bigger(screen);
    const double seat = std::max(SEAT_BOX_HEIGHT, tallest);
    std::vector<QRectF> room;
    // The felt and its rim, from the screen's top down (a look may raise the felt).
    QRectF felt = felt_and_rim(w, h);
    room.emplace_back(felt.left(), 0, felt.width(), felt.bottom());
    // The top row of seats.
    room.emplace_back(0, 0, w, TOP_ROW_TOP + seat);
    // The left seat, as wide as a seat grows.
    room.emplace_back(EDGE, middle + SIDE_SEAT_TOP, SEAT_MAX_WIDTH, seat);
    // The right: the info card, the right seat pushed down below it as far
    // as the card grows, and the button column under them.
    double right = std::max(InfoCard::MAX_WIDTH, SEAT_MAX_WIDTH);
    room.emplace_back(w - EDGE - right, 0, right + EDGE, h);
    // The player's seat and the feed's two buttons above it.
    double yours = h - EDGE - YOUR_PANEL_HEIGHT;
    room.emplace_back(EDGE, yours, SEAT_MAX_WIDTH, YOUR_PANEL_HEIGHT);
    for (QRectF b : Feed::button_room(QPointF(EDGE, yours), bigger)) room.push_back(b);
    return room;
}

// ---- Layout passes ----

void TableScreen::_on_resized() {
    if (!_laid_out()) return;
    // The trick row breaks into lines anew for the new size.
    _trick_wrapped = false;
    _place_fixed();
    _pack();
    _fit_rulebook();
    _queue_layout();
}

void TableScreen::_queue_layout() { _layout_queued = true; }

void TableScreen::_lay_out_table() {
    _layout_queued = false;
    if (!_laid_out()) return;
    _pack();
    _place_seats();
    _fit_computer_row();
    // Below the top row, where the left seat may just have moved.
    _fit_rulebook();
    _keep_right_seat_clear();
    _fit_middle();
    _fit_choice_row();
    if (_vad && _info) _vad->set_top_limit(_top_right_corner().bottom() + 8);
    _fit_message();
    _resync_spots();
    _follow_seat_room();
}

void TableScreen::_place_fixed() {
    double w = size().width(), h = size().height();
    const TableLayout::Packing p = TableLayout::packing(_packed, _game ? _game->state.seat_count : 0, 0, 124);
    (void)p;
    if (_table_edge && _felt) {
        QRectF felt = felt_on(w, h);
        _table_edge->set_position(felt.topLeft() - QPointF(RIM, RIM));
        _table_edge->set_size(felt.size() + QSizeF(2 * RIM, 2 * RIM));
        // The look moves the felt's top; its place is given again for the look.
        _felt->remove_meta(TableSkin::TOP_BEFORE);
        _felt->remove_meta(TableSkin::EDGE_TOP_BEFORE);
        _felt->set_position(felt.topLeft());
        _felt->set_size(felt.size());
        if (_skin) _skin->dress_mat(_felt, _table_edge);
    }
    _player_panel->set_position({_your_seat.home_left, h - EDGE - _player_panel->size().height()});
    _ai_panel->set_position({EDGE, EDGE});
    _buttons->set_position({w - EDGE - _buttons->size().width(), h - EDGE - _buttons->size().height()});
    _info->set_corner({w - EDGE, EDGE});
    if (_flight_layer) {
        _flight_layer->set_position({0, 0});
        _flight_layer->set_size(size());
    }
}

void TableScreen::_pack() {
    bool short_screen = size().height() > 0 && ScreenSize::is_short(size());
    if (_packing_known && short_screen == _packed) {
        // The rows keep to the screen after a passing tall message grew them.
        TableLayout::Packing p = TableLayout::packing(short_screen, 0, 0, 124);
        QSizeF want(size().width(), size().height() - p.top + p.bottom);
        if (_layout->size() != want) _layout->set_size(want);
        return;
    }
    bool changed = _packing_known && short_screen != _packed;
    _packing_known = true;
    _packed = short_screen;
    int n = _game ? _game->state.seat_count : 0;
    int top_count = std::max(0, n - 3);
    TableLayout::Packing p = TableLayout::packing(short_screen, n, top_count, 124);
    _info->set_one_line_name(p.one_line_name);
    double top = p.top, bottom = p.bottom;
    _layout->set_position({0, top});
    _layout->set_size({size().width(), size().height() - top + bottom});
    _layout->set_separation(p.gap);
    _trick_room->set_least_size(QSizeF(0, p.trick_room));
    _middle_stack->set_separation(p.middle_gap);
    if (p.has_top_row) _ai_hand->set_least_size(QSizeF(0, p.top_row_room));
    for (auto& [seat, view] : _seat_views) {
        if (!view.top || !view.box || !view.fan) continue;
        auto ts = TableLayout::top_seat(view.beside, short_screen);
        auto* box = qobject_cast<BoxContainer*>(view.box.data());
        if (box) box->set_vertical(!ts.cards_beside);
        view.fan->set_least_size(QSizeF(ts.cards_beside ? SEAT_FAN_WIDTH : 44, 62));
        view.fan->setVisible(ts.cards_shown);
    }
    if (changed && _game) {
        if (auto it = _seat_views.find(n - 1); it != _seat_views.end()) it->second.pushed_down = 0;
        _tallest_hand = 0;
        _refresh_queued = true;
    }
}

double TableScreen::_beside_room(Control* box) const {
    auto* b = qobject_cast<BoxContainer*>(box);
    return b && !b->is_vertical() ? SEAT_FAN_WIDTH + 6 : 0;
}

QRectF TableScreen::_top_right_corner() const {
    if (!_info) return {};
    return QRectF(_info->position(), _info->size());
}

void TableScreen::_place_box(SeatView& view) {
    if (!view.box) return;
    double w = size().width(), h = size().height();
    auto span = TableLayout::seat_span(view, _beside_room(view.box));
    double ax = view.anchor.x() * w, ay = view.anchor.y() * h;
    double top = ay + view.home_top + view.pushed_down;
    if (view.box == _player_panel) top = h - EDGE - view.box->size().height();
    view.box->set_least_size(QSizeF(span.second - span.first, view.box->least_size().height()));
    view.box->set_position({ax + span.first, top});
    view.box->set_size(QSizeF(span.second - span.first, view.box->size().height()));
}

double TableScreen::_left_seat_front(double* corner_scale) const {
    if (corner_scale) *corner_scale = 1;
    if (!_rulebook_panel || !_rulebook_panel->isVisible() || !_laid_out()) return -1;
    auto it = _seat_views.find(1);
    if (it == _seat_views.end() || !it->second.box || it->second.top) return -1;
    // A board or track in the top left corner keeps the raised seat beside it.
    double front = std::max(double(EDGE), _corner_front());
    // Only when the row, the raised seat in front, still ends before the info
    // card, on the short screen at a scale that leaves its texts readable.
    const bool bigger = ScreenSize::is_bigger(size());
    double least = bigger ? LEAST_RAISED_SCALE : 1;
    if (_raised_row_scale(front) >= least) return front;
    // There, the board or track is drawn smaller too, as small as the row.
    if (!bigger || front <= TableLayout::TOP_ROW_EDGE) return -1;
    for (int percent = 99; percent >= std::lround(least * 100); --percent) {
        double scale = percent / 100.0;
        double smaller = std::max(double(EDGE), _corner_front(scale));
        if (_raised_row_scale(smaller) >= scale) {
            if (corner_scale) *corner_scale = scale;
            return smaller;
        }
    }
    return -1;
}

double TableScreen::_raised_row_scale(double front) const {
    if (!_info || _info->size().width() <= 0) return 1;
    double widths = 0;
    int count = 0;
    for (const auto& [seat, view] : _seat_views)
        if (view.top || seat == 1) {
            auto span = TableLayout::seat_span(view, _beside_room(view.box));
            widths += span.second - span.first;
            ++count;
        }
    if (widths <= 0) return 1;
    return scale_into(widths, row_room(size_t(count), front, _top_right_corner().left() - TableLayout::TOP_ROW_CLEARANCE));
}

double TableScreen::_corner_front(double scale) const {
    double front = TableLayout::TOP_ROW_EDGE;
    for (const Control* c : _corner_things())
        front = std::max(front, c->position().x() + c->size().width() * scale + TableLayout::TOP_ROW_CLEARANCE);
    return front;
}

std::vector<Control*> TableScreen::_corner_things() const {
    std::vector<Control*> out;
    for (Control* c : {static_cast<Control*>(_board), static_cast<Control*>(_track)})
        if (c && c->isVisible() && c->position().x() < size().width() / 2)
            out.push_back(c);
    return out;
}

bool TableScreen::_left_seat_up() const { return _left_seat_front() >= 0; }

void TableScreen::_place_seats() {
    double w = size().width();
    for (SeatView* view : {&_your_seat, &_two_player_seat}) _place_box(*view);
    double corner_scale = 1;
    const double front = _left_seat_front(&corner_scale);
    const bool up = front >= 0;
    for (Control* c : _corner_things()) c->set_uniform_scale(corner_scale);
    // Drawn smaller where the raised row has no room at full size.
    double small = up ? _raised_row_scale(front) : 1;
    // Raised on the short screen, the left seat shows its cards no more than
    // the top row's do there, so the book keeps its height below it.
    if (auto it = _seat_views.find(1); it != _seat_views.end() && it->second.fan && !it->second.top &&
                                       it->second.fan->isVisibleTo(it->second.box) == (up && _packed)) {
        it->second.fan->setVisible(!(up && _packed));
        // Its box knows its new height before the book is placed below it.
        Container::sort_pending();
        _queue_layout();
    }
    std::vector<SeatView*> top_row;
    for (auto& [seat, view] : _seat_views) {
        if (view.top || (up && seat == 1)) {
            top_row.push_back(&view);
        } else {
            _place_box(view);
            if (view.box) view.box->set_uniform_scale(1);
        }
    }
    if (top_row.empty()) return;
    std::vector<std::pair<double, double>> spans;
    for (SeatView* v : top_row) {
        v->box->set_uniform_scale(small);
        if (!v->top) {
            spans.push_back({front, front + v->width * small});
            continue;
        }
        auto s = TableLayout::seat_span(*v, _beside_room(v->box));
        spans.push_back({s.first + w / 2, s.first + w / 2 + (s.second - s.first) * small});
    }
    // The raised seat pushes the row rightwards where it would lie on it;
    // drawn smaller, the row closes up behind it, as its scale was found.
    if (up)
        for (size_t i = 1; i < spans.size(); ++i) {
            double over = spans[i - 1].second + TableLayout::TOP_ROW_CLEARANCE - spans[i].first;
            if (over > 0 || small < 1) spans[i] = {spans[i].first + over, spans[i].second + over};
        }
    double limit = _top_right_corner().left() - TableLayout::TOP_ROW_CLEARANCE;
    std::vector<double> lefts;
    const bool card_shown = _laid_out() && std::isfinite(limit) && _info->size().width() > 0;
    // The row starts right of a board or track in the corner; where it has no
    // room there before the info card, it is drawn smaller, as the raised row is.
    const double edge = up ? front : _corner_front();
    if (card_shown && !up) {
        _narrow_top_row(top_row, spans, limit, edge);
        double widths = 0;
        for (const auto& sp : spans) widths += sp.second - sp.first;
        double room = row_room(spans.size(), edge, limit);
        if (widths > room && room > 0 && edge > TableLayout::TOP_ROW_EDGE) {
            small = std::max(LEAST_RAISED_SCALE, scale_into(widths, room));
            for (size_t i = 0; i < spans.size(); ++i) {
                top_row[i]->box->set_uniform_scale(small);
                spans[i].second = spans[i].first + (spans[i].second - spans[i].first) * small;
            }
        }
    }
    if (card_shown)
        lefts = TableLayout::top_row(spans, limit, edge);
    else
        for (auto& s : spans) lefts.push_back(s.first);
    if (lefts.front() < edge && (up || card_shown)) {
        double by = edge - lefts.front();
        for (double& l : lefts) l += by;
    }
    for (size_t i = 0; i < top_row.size(); ++i) {
        SeatView& v = *top_row[i];
        double width = (spans[i].second - spans[i].first) / small;
        // The raised seat as tall as it shows, its cards hidden or not.
        v.box->set_least_size(QSizeF(width, v.top ? v.box->least_size().height() : 0));
        v.box->set_position({lefts[i], top_clear_of_note_tab(lefts[i], v.top ? v.home_top + v.pushed_down : TOP_ROW_TOP)});
        v.box->set_size(QSizeF(width, v.top ? v.box->size().height() : 0));
    }
}

// Seats widened by their texts that no longer fit before the info card even
// touching: each gets an even share of the row and its text wraps within it.
void TableScreen::_narrow_top_row(const std::vector<SeatView*>& row,
                                  std::vector<std::pair<double, double>>& spans, double limit, double edge) {
    double widths = 0;
    for (const auto& sp : spans) widths += sp.second - sp.first;
    double room = limit - edge;
    if (widths <= room) return;
    double n = double(row.size());
    double share = std::floor((room - (n - 1) * TableLayout::TOP_ROW_CLEARANCE) / n);
    share = std::max(share, SEAT_WIDTH);
    for (size_t i = 0; i < row.size(); ++i) {
        SeatView& v = *row[i];
        if (v.max_width <= share && v.width <= share) continue;
        v.max_width = std::min(v.max_width, share);
        if (v.width > share) v.width = share;
        if (!v.set_text.empty()) _set_seat_text(v, v.set_text);
        auto sp = TableLayout::seat_span(v, _beside_room(v.box));
        spans[i] = {sp.first + size().width() / 2, sp.second + size().width() / 2};
    }
}

void TableScreen::_keep_right_seat_clear() {
    if (!_game || _game->state.seat_count < 3 || !_laid_out() || !_info || _info->is_fitting()) return;
    auto it = _seat_views.find(_game->state.seat_count - 1);
    if (it == _seat_views.end() || !it->second.box) return;
    SeatView& view = it->second;
    double lowest = _top_right_corner().bottom() + TableLayout::TOP_ROW_CLEARANCE - size().height() / 2;
    view.pushed_down = std::max(view.pushed_down, lowest - view.home_top);
    view.box->set_position({view.box->position().x(), size().height() / 2 + view.home_top + view.pushed_down});
}

// ---- Seat texts ----

std::vector<std::string> TableScreen::_wrap(const std::string& text, const std::string& between,
                                            const std::function<bool(const std::string&)>& fits,
                                            const std::function<std::vector<std::string>(const std::string&)>& too_long) {
    std::vector<std::string> parts;
    if (between.empty()) {
        parts.push_back(text);
    } else {
        size_t start = 0;
        while (true) {
            size_t at = text.find(between, start);
            parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
            if (at == std::string::npos) break;
            start = at + between.size();
        }
    }
    std::vector<std::string> lines;
    std::string current;
    for (const std::string& part : parts) {
        std::string joined = current.empty() ? part : current + between + part;
        if (fits(joined) || (current.empty() && fits(part))) {
            current = joined;
            continue;
        }
        if (!current.empty()) lines.push_back(current);
        current = part;
        if (!fits(part) && too_long) {
            auto pieces = too_long(part);
            if (!pieces.empty()) {
                for (size_t i = 0; i + 1 < pieces.size(); ++i) lines.push_back(pieces[i]);
                current = pieces.back();
            }
        }
    }
    lines.push_back(current);
    return lines;
}

void TableScreen::_set_seat_text(SeatView& view, const std::string& text) {
    if (!view.label) return;
    double side = 32 + (_skin && _skin->player_faces ? PlayerFace::ROOM : 0);
    // A letter token's room and the panel's own margins count too, so the
    // panel never outgrows its box (a right seat ran past the window).
    QMarginsF lm = view.label->margins();
    QMarginsF pm = view.panel ? view.panel->panel().content_margins() : QMarginsF();
    side = std::max(side, lm.left() + lm.right() + pm.left() + pm.right());
    double room = std::max(view.max_width, view.width) - side;
    // Measured as the label measures itself.
    const QFont font = view.label->label_font();
    // The same text in the same room and font wraps as it did.
    if (text == view.set_text && room == view.set_room && font == view.set_font && view.label->text() == view.set_shown) {
        _widen_seat(view, std::ceil(view.set_widest) + side);
        return;
    }
    auto width_of = [&](const std::string& s) { return text_extent(font, QString::fromStdString(s)).width(); };
    auto fits = [&](const std::string& s) { return width_of(s) <= room; };
    auto by_blanks = [&](const std::string& s) { return _wrap(s, " ", fits, nullptr); };
    std::vector<std::string> shown;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        for (auto& l : _wrap(line, " · ", fits, by_blanks)) shown.push_back(l);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    double widest = 0;
    for (const auto& l : shown) widest = std::max(widest, width_of(l));
    std::string joined = text::join(shown, "\n");
    if (view.label->text() != joined) view.label->set_text(joined);
    view.set_text = text;
    view.set_shown = joined;
    view.set_room = room;
    view.set_font = font;
    view.set_widest = widest;
    _widen_seat(view, std::ceil(widest) + side);
}

double TableScreen::_widen_seat(SeatView& view, double wanted) {
    double now = std::max(std::clamp(wanted, SEAT_WIDTH, std::max(SEAT_WIDTH, view.max_width)), view.width);
    if (now != view.width) {
        view.width = now;
        _place_seats();
        _queue_layout();
    }
    return view.width;
}

// ---- The message box ----

void TableScreen::_make_room_for_two_lines() {
    if (!_status) return;
    std::string sample = "Ag ";
    for (const char* s : Card::SUIT_SYMBOLS) sample += s;
    QFontMetricsF fm(_status->label_font());
    QRectF two = fm.boundingRect(QRectF(0, 0, 1e6, 1e6), 0, QString::fromStdString(sample + "\n" + sample));
    _status->set_custom_minimum(QSizeF(_status->custom_minimum().width(), std::ceil(two.height())));
}

double TableScreen::_message_room() const {
    int n = _game ? _game->state.seat_count : 0;
    if (!_middle || (n <= 2 && !result_showing() && !(_rulebook_panel && _rulebook_panel->isVisible()) &&
                     _bubble_rect().isEmpty()))
        return 100000;
    auto [left, right] = _middle_span(_status_panel, !result_showing());
    double centre = size().width() / 2 + _middle_offset;
    double room = 2 * std::min(centre - left, right - centre) - 2 * MESSAGE_CLEARANCE;
    // Never a column of single words while the seats are still being placed.
    return std::max(room, MESSAGE_LEAST_ROOM);
}

void TableScreen::_shift_trick_row() {
    if (!_trick_area || !_middle_stack) return;
    double centred = (_middle_stack->size().width() - _trick_area->size().width()) / 2;
    _trick_area->set_position({centred + _trick_shift, _trick_area->position().y()});
}

std::pair<double, double> TableScreen::_middle_span(const Control* part, bool with_info, bool with_book) const {
    if (!part) return {0, size().width()};
    return _span_beside(mapRectFromItem(part, QRectF(QPointF(0, 0), part->size())), with_info, with_book, false);
}

std::pair<double, double> TableScreen::_span_beside(const QRectF& mid, bool with_info, bool with_book,
                                                    bool with_corners) const {
    double w = size().width();
    double left = 0, right = w;
    auto rect_of = [this](const Control* c) { return mapRectFromItem(c, QRectF(QPointF(0, 0), c->size())); };
    auto beside = [&](const Control* c) {
        if (!c || !c->isVisible() || c->size().width() <= 0) return;
        QRectF r = rect_of(c);
        if (r.bottom() <= mid.top() || r.top() >= mid.bottom()) return;
        if (r.center().x() < w / 2)
            left = std::max(left, r.right());
        else
            right = std::min(right, r.left());
    };
    // The top row lies above the middle; the side seats, the info card and
    // the open rulebook beside it.
    for (const auto& [seat, view] : _seat_views)
        if (!view.top) beside(view.box);
    if (with_info) beside(_info);
    if (with_book) beside(_rulebook_panel);
    // The mascot's open bubble, at the right, over the question otherwise.
    if (QRectF bubble = _bubble_rect(); with_info && !bubble.isEmpty() && bubble.bottom() > mid.top() &&
                                        bubble.top() < mid.bottom())
        right = std::min(right, bubble.left());
    // The controls in the bottom corners, beside the hand.
    if (with_corners) {
        beside(_player_panel);
        beside(_buttons);
        if (_feed) {
            beside(_feed->off_button());
            beside(_feed->more_button());
        }
    }
    // With no side seats, a result (which may be pushed low) keeps between the
    // player's seat and the buttons.
    if (_game && _game->state.seat_count == 2 && result_showing()) {
        if (_player_panel && _player_panel->isVisible()) left = std::max(left, rect_of(_player_panel).right());
        if (_buttons && _buttons->isVisible()) right = std::min(right, rect_of(_buttons).left());
    }
    return {left, right};
}

void TableScreen::_fit_choice_row() {
    if (!_choice_row || !_trick_area || !_status_panel || !_middle || !_layout || !_laid_out()) return;
    const double full_trick = CardView::CARD_SIZE.height() + 20;
    // A trick row in two lines beside the open book is taller than one of full cards.
    const double trick_height = std::max(full_trick, _trick_area->content_minimum().height());
    const bool shown = _choice_row->isVisible();
    const bool gives = shown && trick_views().empty();
    auto rect_of = [this](const Control* c) { return mapRectFromItem(c, QRectF(QPointF(0, 0), c->size())); };
    // Last frame's least sizes, with the row and the trick row taken out: what
    // the middle holds besides them, and the height the screen leaves it.
    TableLayout::Packing p = TableLayout::packing(_packed, 0, 0, 124);
    auto* box = static_cast<MarginContainer*>(_middle);
    double others = 0;
    int parts = 0;
    for (Control* k : _middle_stack->children()) {
        if (!k->isVisibleTo(_middle_stack) || k->is_queued_for_deletion()) continue;
        ++parts;
        if (k != _choice_row && k != _trick_area) others += k->minimumSize().height();
    }
    if (!shown) ++parts;
    if (!_trick_area->isVisibleTo(_middle_stack)) ++parts;
    others += _middle_stack->separation() * std::max(parts - 1, 0);
    double room = (size().height() - p.top + p.bottom) - (_layout->minimumSize().height() - _middle->minimumSize().height()) -
                  box->margins().top() - box->margins().bottom();
    double stack_top = rect_of(_middle).top() + box->margins().top();
    // Where a row of that height lies: the stack is centred in the middle; a
    // stack too tall for it takes the room from the empty trick row, so the row
    // then ends at the middle's foot.
    auto band_for = [&](double height) {
        double need = others + trick_height + height;
        double spare = std::max(room - need, 0.0);
        if (need > room && !gives) spare = room - need;
        double bottom = stack_top + room - spare / 2;
        return QRectF(0, bottom - height, size().width(), std::max(height, 1.0));
    };
    // Within the felt and its rim too: the desk's things stand beyond them,
    // where the row would reach below the side seats.
    const QRectF rim = felt_and_rim(size().width(), size().height());
    auto span_for = [&](double height) {
        auto [left, right] = _span_beside(band_for(height), true, true, true);
        left = std::max(left, rim.left());
        right = std::min(right, rim.right());
        return std::pair{left + MESSAGE_CLEARANCE, right - MESSAGE_CLEARANCE};
    };
    // What the empty trick row may give to the lines: never so much that the
    // message rises under the top row.
    double under_row = 0;
    for (const auto& [seat, view] : _seat_views)
        if (view.top && view.box && view.box->isVisible())
            under_row = std::max(under_row, rect_of(view.box).bottom() + MESSAGE_CLEARANCE);
    // Nor under the info card where the message, unwrapped as it is with no
    // side seats, is as wide as to reach it.
    if (_message_room() >= 100000 && _info && _info->isVisible() && _info->size().width() > 0) {
        QRectF info = _top_right_corner(), message = rect_of(_status_panel);
        if (message.right() > info.left() && message.left() < info.right())
            under_row = std::max(under_row, info.bottom() + MESSAGE_CLEARANCE);
    }
    double least = std::max(under_row - stack_top - _middle_stack->separation(), 0.0);
    double may_give = gives ? full_trick - std::min(least, full_trick) : 0;
    // A run of numbers is weighed as its whole row, however many of it show.
    std::vector<StyledButton*> answers = choice_buttons();
    auto whole_height = [&](double width) {
        if (!_choice_numbers) {
            _choice_row->set_line_width(std::max(std::floor(width), 1.0));
            return _choice_row->content_minimum().height();
        }
        std::vector<QSizeF> sizes;
        for (StyledButton* b : answers) sizes.push_back(b->minimumSize());
        return _choice_row->least_for(sizes, std::max(std::floor(width), 1.0)).height();
    };
    auto shown_height = [&](double width) {
        _choice_row->set_line_width(width > 0 ? std::max(std::floor(width), 1.0) : 0);
        return _choice_row->content_minimum().height();
    };
    // From the widest room down, until the lines it makes fit beside what lies at their height.
    double left = 0, right = 0;
    auto fit_lines = [&](const std::function<double(double)>& height_at, double start) {
        std::tie(left, right) = span_for(height_at(start));
        for (int tries = 0; tries < 6; ++tries) {
            auto [l, r] = span_for(height_at(right - left));
            if (r - l >= right - left - 0.5) break;
            left = std::max(left, l);
            right = std::min(right, r);
        }
        return height_at(right - left);
    };
    double whole = fit_lines(whole_height, _choice_row->line_width());
    // Lines that would not fit below the message narrow the buttons instead.
    if (shown && !_choice_narrow && others + trick_height + whole > room) {
        _choice_narrow = true;
        _narrow_choice_buttons();
        whole = fit_lines(whole_height, _choice_row->line_width());
    } else if (_choice_narrow) {
        _narrow_choice_buttons();
    }
    // Numbers that still find no room show a few at a time in one line,
    // between arrows that bring the others. A row once shortened stays so for
    // this offer: the message it lets down widens and wraps less, and would
    // leave room for the whole row only while the whole row is not there.
    if (_choice_numbers && shown) {
        int n = int(answers.size()), count = n;
        const bool was_whole = _choice_count >= n;
        if (!was_whole || others + trick_height + whole - room > may_give + 0.5) {
            double line = 0, widest = 0, arrows = 0;
            for (StyledButton* b : answers) {
                line = std::max(line, b->minimumSize().height());
                widest = std::max(widest, b->minimumSize().width());
            }
            for (StyledButton* b : {_choice_earlier, _choice_later}) {
                line = std::max(line, b->minimumSize().height());
                arrows += b->minimumSize().width();
            }
            auto [l, r] = span_for(line);
            double gap = _choice_row->across();
            count = std::clamp(int(std::floor((r - l - arrows - gap) / (widest + gap))), 1, n - 1);
        }
        if (count != _choice_count)
            _show_choice_window(was_whole ? _choice_likeliest - (count - 1) / 2 : _choice_first, count);
        fit_lines(shown_height, count < n ? 0 : _choice_row->line_width());
    }
    _choice_row->set_line_width(std::max(std::floor(right - left), 1.0));
    // A row that changed its height changes the rows around it: another pass puts them back.
    if (shown && _choice_row->content_minimum().height() != _choice_row->minimumSize().height()) _queue_layout();
    // Off the middle when the room beside the seats is not centred.
    // The stack is centred right of an open rulebook already: the shift is from its middle.
    const double centre = size().width() / 2 + _middle_offset;
    double shift = shift_into(centre, _choice_row->content_minimum().width() / 2, left, right);
    if (shift != _choice_shift) {
        _choice_shift = shift;
        _shift_choice_row();
    }
    // Lines taller than the room below the message take it from the empty
    // trick row above it rather than pushing the hand off the window.
    double trick = full_trick;
    if (gives) {
        double over = others + full_trick + _choice_row->content_minimum().height() - room;
        trick = std::clamp(full_trick - std::ceil(over), std::min(least, full_trick), full_trick);
    }
    if (_trick_area->least_size().height() != trick) {
        _trick_area->set_least_size(QSizeF(0, trick));
        _queue_layout();
    }
    // The message may wrap anew at its new height: look again once the rows settle.
    double seen = shown ? _layout->minimumSize().height() : 0;
    if (seen != _choice_fit_seen) {
        _choice_fit_seen = seen;
        _queue_layout();
    }
}

void TableScreen::_shift_choice_row() {
    if (!_choice_row || !_middle_stack) return;
    double centred = std::floor((_middle_stack->size().width() - _choice_row->size().width()) / 2);
    _choice_row->set_position({centred + _choice_shift, _choice_row->position().y()});
}

void TableScreen::_fit_middle() {
    if (!_middle || !_trick_area || !_game || !_skin) return;
    int n = _game->state.seat_count;
    double w = size().width();
    auto* box = static_cast<MarginContainer*>(_middle);
    // Beside the open rulebook the middle centres in the room right of it.
    double offset = 0;
    if (_rulebook_panel && _rulebook_panel->isVisible()) {
        double book = mapRectFromItem(_rulebook_panel, QRectF(QPointF(0, 0), _rulebook_panel->size())).right();
        // The info card counts where the message lies beside it, as for the message's room.
        double beside = _middle_span(_status_panel, !result_showing(), false).second;
        offset = std::max(0.0, std::round((book + beside) / 2 - w / 2));
    } else if (QRectF bubble = _bubble_rect(); !bubble.isEmpty()) {
        // Left of the mascot's open bubble, in the room between it and what lies left of the question.
        auto [left, right] = _middle_span(_status_panel, !result_showing(), false);
        if (right <= bubble.left()) offset = std::min(0.0, std::round((left + right) / 2 - w / 2));
    }
    _middle_offset = offset;
    const double centre = w / 2 + offset;
    auto span = _middle_span(_trick_area);
    double left = span.first + MESSAGE_CLEARANCE, right = span.second - MESSAGE_CLEARANCE;
    double room = right - left;
    // The widest caption under a trick card, and the narrowest a row of every
    // seat's card can be: each slot as wide as its card or its caption, one of
    // them led.
    QFont f = _skin->text_font.is_none() ? _status->label_font() : _skin->text_font.at(14);
    f.setPixelSize(14);
    QFontMetricsF fm(f);
    const double card_w = CardView::CARD_SIZE.width();
    constexpr double SMALLEST = 0.6;
    double caption = fm.horizontalAdvance("Turned up");
    double narrowest = 0, led = 0;
    for (int seat = 0; seat < n; ++seat) {
        std::string name = Seats::name_of(seat, n, false, _game->deck_seat());
        double plain = std::max(card_w * SMALLEST, fm.horizontalAdvance(QString::fromStdString(name)));
        double with_led = std::max(card_w * SMALLEST, fm.horizontalAdvance(QString::fromStdString(name + " · led")));
        caption = std::max(caption, with_led);
        narrowest += plain;
        led = std::max(led, with_led - plain);
    }
    // A tilted card's corners reach past its slot.
    double tilt = _skin->card_tilt;
    double lean = std::ceil(CardView::CARD_SIZE.height() / 2 * std::sin(qDegreesToRadians(tilt)) + tilt);
    int base_gap = n > 4 ? 10 : 16;
    auto least_for = [&](int count) {
        double each = count == n ? narrowest + led : count * caption;
        return each + (count - 1) * 2 + 2 * lean;
    };
    // A row that cannot fit beside the open rulebook even at its smallest
    // breaks into two lines of smallest cards, so every card and the name
    // under it stay in view; it keeps them while the book is open, or the row
    // would hop between one line and two as it moves. Where even two lines do
    // not fit, it reaches under the book only as far as it must, never under
    // the info card.
    const bool book_open = _rulebook_panel && _rulebook_panel->isVisible();
    if (!book_open || n <= 2) _trick_wrapped = false;
    else if (least_for(n) > room) _trick_wrapped = true;
    const int per_line = _trick_wrapped ? (n + 1) / 2 : n;
    double least = least_for(per_line);
    if (least > room)
        left = std::max(_middle_span(_trick_area, true, false).first + MESSAGE_CLEARANCE, right - least);
    left += lean;
    right -= lean;
    room = right - left;
    double scale = _trick_wrapped ? SMALLEST : 1;
    int gap = base_gap;
    auto row_width = [&] { return per_line * std::max(card_w * scale, caption) + (per_line - 1) * gap; };
    if (row_width() > room) {
        // Smaller cards before a row that runs under a seat or the info card.
        scale = std::clamp((room - (per_line - 1) * base_gap) / (per_line * card_w), SMALLEST, 1.0);
        double slot = std::max(card_w * scale, caption);
        gap = int(std::floor(std::clamp((room - per_line * slot) / std::max(per_line - 1, 1), 2.0, double(base_gap))));
    }
    // Two lines: each as wide as its widest slots (the slots standing now,
    // which may still be of the last scale), so the row never breaks into more.
    double line_width = 0;
    if (_trick_wrapped) {
        std::vector<double> widths;
        for (Control* k : _trick_area->children())
            if (!k->is_queued_for_deletion()) widths.push_back(k->minimumSize().width());
        std::sort(widths.rbegin(), widths.rend());
        line_width = std::max(card_w * scale, caption) * per_line;
        if (int(widths.size()) >= per_line) {
            double widest = 0;
            for (int i = 0; i < per_line; ++i) widest += widths[size_t(i)];
            line_width = std::max(line_width, widest);
        }
        line_width = std::ceil(line_width + (per_line - 1) * gap) + 1;
    }
    if (_trick_area->line_width() != line_width) {
        _trick_area->set_line_width(line_width);
        _queue_layout();
    }
    double shift = shift_into(centre, row_width() / 2, left, right);
    if (shift != _trick_shift) {
        _trick_shift = shift;
        _shift_trick_row();
    }
    // A result taller than the room beside the info card moves down below it
    // (the hand has left the table by then).
    double pushed = 0;
    bool result = result_showing() && hand_views().empty();
    if (result && _player_hand->least_size().height() > 0) {
        // The empty hand row gives its room to the result.
        _player_hand->set_least_size(QSizeF(0, 0));
        _queue_layout();
    }
    if (result && _info && _info->size().width() > 0) {
        QRectF panel = mapRectFromItem(_status_panel, QRectF(QPointF(0, 0), _status_panel->size()));
        QRectF info(_info->position(), _info->size());
        double unpushed_top = panel.top() - box->margins().top() / 2;
        bool beside = panel.right() > info.left() && panel.left() < info.right();
        double slack = box->size().height() - box->margins().top() - _middle_stack->least_size().height();
        if (beside) pushed = std::clamp(2 * (info.bottom() + MESSAGE_CLEARANCE - unpushed_top), 0.0,
                                        std::max(slack + box->margins().top(), 0.0));
    }
    pushed = std::round(pushed);
    const QMarginsF sides(std::max(2 * offset, 0.0), pushed, std::max(-2 * offset, 0.0), 0);
    if (box->margins() != sides) {
        box->set_margins(sides);
        _queue_layout();
    }
    if (scale != _trick_scale || gap != _trick_gap) {
        _trick_scale = scale;
        _trick_gap = gap;
        _trick_area->set_separation(gap, TRICK_LINE_GAP);
        if (!trick_views().empty()) _refresh_queued = true;
    }
}

QSizeF TableScreen::_message_size(const QFont& font, const std::string& text, double width) const {
    QFontMetricsF fm(font);
    double w = 0, h = 0;
    QString all = QString::fromStdString(text);
    for (const QString& para : all.split('\n')) {
        QTextLayout layout(para, font);
        QTextOption option;
        option.setWrapMode(width > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(width > 0 ? width : 1e7);
            w = std::max(w, line.naturalTextWidth());
            h += fm.height();
        }
        layout.endLayout();
        if (para.isEmpty() && layout.lineCount() == 0) h += fm.height();
    }
    return {w, h};
}

double TableScreen::message_width() const { return _message_width; }

void TableScreen::_fit_message() {
    if (!_status || !_status_panel) return;
    double room = _message_room();
    _message_fitted_room = std::lround(room);
    // With no seat beside it the message still keeps to the felt: a long
    // reason would otherwise run past the window on the short screen.
    if (room >= 100000) {
        const QRectF rim = felt_and_rim(size().width(), size().height());
        double centre = size().width() / 2 + _middle_offset;
        room = std::max(2 * std::min(centre - rim.left(), rim.right() - centre) - 2 * MESSAGE_CLEARANCE,
                        MESSAGE_LEAST_ROOM);
    }
    std::string key = _status->text() + "\x1f" + std::to_string(std::lround(room)) + "\x1f" +
                      (_skin ? _skin->key() + std::to_string(reinterpret_cast<uintptr_t>(_skin.get())) : "") +
                      (result_showing() ? "\x1f" + _result->bbcode().toStdString() : "");
    if (key == _message_fitted) return;
    _message_fitted = key;
    QMarginsF m = _status_panel->panel().content_margins();
    double words = room - m.left() - m.right();
    // A result wider than the room between the seats wraps within it.
    if (_result && _result_stack) {
        _result->set_wraps(false);
        bool wide = _result->content_size().width() > words;
        _result_stack->set_least_size(QSizeF(wide ? std::floor(words) : 0, 0));
        // Wrapping, it has no width of its own: it takes the stack's.
        Container::set_place(_result, wide ? Place::FILL : Place::CENTER, Place::FILL);
        _result->set_wraps(wide);
    }
    QFont font = _status->label_font();
    std::string text = _status->text();
    QSizeF plain = _message_size(font, text, 0);
    double floor_h = _status->custom_minimum().height();
    if (plain.width() <= words) {
        _status->set_wrap(false);
        _status->set_custom_minimum(QSizeF(0, floor_h));
        _message_width = 0;
        return;
    }
    double height = _message_size(font, text, words).height();
    double low = words / 2, high = words;
    while (high - low > 2) {
        double mid = (low + high) / 2;
        if (_message_size(font, text, mid).height() > height)
            low = mid;
        else
            high = mid;
    }
    _message_width = std::ceil(high) + 2;
    _status->set_wrap(true);
    _status->set_custom_minimum(QSizeF(_message_width, floor_h));
}

}  // namespace velloran
