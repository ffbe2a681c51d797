/*
 * Builds an information panel out of a name band, two lists of rows with an icon and words, and a
 * footer, and holds its top right corner still while its size changes. New content is first
 * written into the labels already there; when the shape of the rows, the name or the needed width
 * differs, the children are deleted and built anew. Both ways end in a fitting one frame later,
 * after which fitted is emitted. Nothing is built before the card has a skin and is in the tree.
 * With the name kept on one line, the frame step also scrolls a name that is too long.
 */
#include "screens/table/info_card.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

#include "engine/card.h"
#include "kit/cards/card_art.h"
#include "kit/look/colour.h"
#include "kit/services/motion.h"
#include "kit/look/table_skin.h"
#include "platform/containers.h"
#include "platform/controls.h"

namespace velloran {

namespace {

// A thin line of one colour.
class RuleLine : public Control {
public:
    // Set by the card before the first painting; RuleLine has no colour of its own.
    QColor color;
    // In the height of 10 that _rebuild asks for, the 2 high bar starting at 4 leaves 4 above and
    // 4 below.
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        painter->fillRect(QRectF(0, 4, size().width(), 2), color);
    }
};

// Goes through QString so that letters beyond ASCII are raised too.
std::string upper(const std::string& s) { return QString::fromStdString(s).toUpper().toStdString(); }

// An icon picture centred, unscaled, in the 24 x 24 cell.
QImage in_cell(const QImage& art) {
    QImage cell(InfoCard::ICON_BOX, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the cell must be cleared before drawing.
    cell.fill(Qt::transparent);
    QPainter p(&cell);
    // Whole-number division keeps the picture on full pixels: art 15 wide in a cell of 24 starts
    // at 4, not 4.5, and stays sharp.
    p.drawImage(QPointF((cell.width() - art.width()) / 2, (cell.height() - art.height()) / 2), art);
    return cell;
}

}  // namespace

// The icon name "suit" is what makes _icon_of draw the given suit instead of looking the name up
// in ICONS.
InfoCard::Row InfoCard::Row::trump(int of_suit, std::string words, std::string note) {
    Row r("suit", std::move(words), std::move(note));
    r.suit = of_suit;
    return r;
}

// Holds all that tells two rows apart, the suit included; show_info compares cards by it.
std::string InfoCard::Row::text() const { return icon + " " + std::to_string(suit) + " " + words + " / " + note; }

// Built once, at the first call. The entry "none" must stay: _icon_of falls back to it with at(),
// which throws when the key is missing.
const std::map<std::string, RowArt>& InfoCard::ICONS() {
    static const std::map<std::string, RowArt> icons{
        {"none", {"..###..", ".#...#.", "#...#.#", "#..#..#", "#.#...#", ".#...#.", "..###.."}},
        {"ask", {".###.", "#...#", "...#.", "..#..", "..#..", ".....", "..#.."}},
        {"partners", {".#...#.", "###.###", ".#...#.", "###.###", "#.#.#.#", "#.#.#.#"}},
        {"alone", {"..#..", ".###.", "..#..", "#####", ".#.#.", ".#.#."}},
        {"deck", {"####...", "#..###.", "#..#..#", "#..#..#", "####..#", "...#..#", "...####"}},
        {"dealer",
         {"..#####..", ".#######.", "##.....##", "##.###.##", "##.####.#", "##.###.##", "##.....##", ".#######.",
          "..#####.."}},
        {"left", {"..#....", ".##....", "#######", ".##....", "..#...."}},
        {"right", {"....#..", "....##.", "#######", "....##.", "....#.."}},
        {"across", {"..#..", ".###.", "#####", "..#..", "..#..", "..#..", "..#.."}},
        {"flag", {"#####..", "######.", "#####..", "#......", "#......", "#......", "#......"}},
        {"race", {"#.#.#..", "##.#.#.", "#.#.#..", "#......", "#......", "#......", "#......"}},
        {"bang", {"##", "##", "##", "##", "..", "##"}},
        {"any", {"#.....#", ".#...#.", "..#.#..", "...#...", "..#.#..", ".#...#.", "#.....#"}},
    };
    return icons;
}

QImage InfoCard::art(const RowArt& rows, const QColor& ink) { return PixelKit::from_rows(rows, ink, ICON_PIXEL); }

// Draws on an 11 x 11 grid that is scaled up at the end. Colour suits become a disc, standard
// suits their sign, and any other number leaves the picture blank.
QImage InfoCard::suit_art(int suit, const TableSkin& look) {
    QImage img = PixelKit::blank(11, 11);
    if (Card::is_color(suit) && suit <= Card::GREEN) {
        // A look with fewer inks than there are colour suits starts over: with three inks the
        // fourth colour takes the first one.
        int index = (suit - Card::RED) % int(look.color_inks.size());
        ColorF ink = ColorF::of(lightened(look.color_inks[size_t(index)], 0.15));
        // A disc around (5, 5): the point (9, 7) is 4.47 away and gets ink, (9, 8) is 5 away and
        // does not.
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 11; ++x)
                if (std::hypot(x - 5, y - 5) <= 4.6) PixelKit::put(img, x, y, ink);
    } else if (Card::is_standard(suit)) {
        // Red suits are lightened from the look's red ink, and the others take the panel's text
        // colour.
        QColor ink = (suit == Card::HEARTS || suit == Card::DIAMONDS) ? lightened(look.red_ink, 0.35)
                                                                     : look.panel_text_color;
        PixelCards::big_suit(img, suit, QPoint(5, 5), 4, ink);
    }
    return PixelKit::_scaled(img, ICON_PIXEL);
}

InfoCard::InfoCard() {
    set_name("InfoCard");
    set_pointer_filter(PointerFilter::IGNORE);
    set_process(true);
}

void InfoCard::set_skin(std::shared_ptr<const TableSkin> skin) {
    _skin = std::move(skin);
    // The width kept so far was measured in the old look's fonts, so it is forgotten and the card
    // may become narrower again.
    _widest = 0;
    if (is_inside_tree()) _rebuild();
}

// Setting the same value again changes nothing, so it neither rebuilds the card nor puts off the
// next scroll.
void InfoCard::set_one_line_name(bool on) {
    if (on == _one_line) return;
    _one_line = on;
    _scroll_wait = SCROLL_FIRST;
    if (is_inside_tree()) _rebuild();
}

// The position follows from the right edge: a corner at x 800 and a width of 220 put the card at
// 580. The corner is remembered, so _fit can keep to it when the size changes.
void InfoCard::set_corner(QPointF top_right) {
    _corner = top_right;
    _has_corner = true;
    set_position({_corner.x() - size().width(), _corner.y()});
}

void InfoCard::show_info(const std::string& game_name, const std::vector<Row>& hand, const std::vector<Row>& whole,
                         const std::string& footer) {
    // Name, lists and footer are joined with line breaks and each row ends in a separator, so a
    // row that moves from one list to the other gives another key.
    std::string key = game_name;
    for (const auto* list : {&hand, &whole}) {
        key += "\n";
        for (const Row& r : *list) key += r.text() + "\x1f";
    }
    key += "\n" + footer;
    // The same content again costs only the comparison, and the labels and a running scroll are
    // left alone.
    if (_shown_once && key == _shown) return;
    _shown_once = true;
    _shown = key;
    _name = game_name;
    _hand = hand;
    _whole = whole;
    _footer = footer;
    // Outside the tree the content is just stored and _enter_tree builds it. Inside, a rebuild
    // happens only if _refill could not do the job.
    if (is_inside_tree() && !_refill()) _rebuild();
}

// Takes the words as they were given, without the line breaks _fitted_words may put in for
// display.
void InfoCard::_compose_text() {
    _text = _name;
    for (const auto* list : {&_hand, &_whole})
        for (const Row& r : *list) {
            _text += "\n" + r.words;
            if (!r.note.empty()) _text += "\n" + r.note;
        }
    if (!_footer.empty()) _text += "\n" + _footer;
}

// The border's thickness as drawn. In pixel art it is rounded to whole pixels of the look and is
// at least one: a border of 5 at pixel size 2 gives 3 pixels, so 6, and a border of 0 gives 2.
double InfoCard::_inset() const {
    const TableSkin& look = *_skin;
    double inset = look.panel_border_width;
    if (look.pixel_art) {
        int px = std::max(look.pixel_size, 1);
        inset = std::max(1.0, std::round(double(look.panel_border_width) / px)) * px;
    }
    return inset;
}

// Measures the longest row's words on one line, with icon, gap and edges, and clamps the result.
// Notes, footer and name are not measured: they have to manage with the width the rows ask for.
double InfoCard::_width_wanted() const {
    double inset = _inset();
    double width = 0;
    QFontMetricsF fm(_text_font(ROW_SIZE));
    for (const auto* list : {&_hand, &_whole})
        for (const Row& r : *list)
            width = std::max(width, fm.horizontalAdvance(QString::fromStdString(r.words)) + ICON_BOX.width() +
                                        ICON_GAP + 2 * SIDE + 2 * inset + 2);
    width = std::clamp(std::ceil(width), MIN_WIDTH, MAX_WIDTH);
    // The card does not become narrower when its rows get shorter, so it does not jump in width as
    // they change; set_skin starts the measure afresh.
    return std::max(width, _widest);
}

// Writes the new content into the existing controls and returns true, or returns false for a
// rebuild. All the checks come before the first change, so a false leaves the card as it was.
bool InfoCard::_refill() {
    if (!_skin || _name != _built_name || _footer.empty() != _built_footer.empty() || (_footer.empty() ? false : !_footer_label))
        return false;
    // Another icon is set in its cell; the trump's suit, and notes that come or go, build the card anew.
    auto same_kinds = [](const std::vector<Row>& a, const std::vector<Row>& b) {
        if (a.size() != b.size()) return false;
        // A row may go from "left" to "right", but not from "ask" to "suit": _make_row notes the
        // trump's icon and suit while building. A note that appears or vanishes needs a label made
        // or removed.
        for (size_t i = 0; i < a.size(); ++i)
            if ((a[i].icon != b[i].icon && (a[i].icon == "suit" || b[i].icon == "suit")) || a[i].suit != b[i].suit ||
                a[i].note.empty() != b[i].note.empty())
                return false;
        return true;
    };
    if (!same_kinds(_hand, _built_hand) || !same_kinds(_whole, _built_whole)) return false;
    size_t rows = _hand.size() + _whole.size();
    // The three lists run parallel to the rows, one entry for each; other sizes mean the controls
    // do not belong to these rows.
    if (_row_words.size() != rows || _row_notes.size() != rows || _row_icons.size() != rows) return false;
    for (size_t i = 0; i < rows; ++i)
        if (!_row_words[i] || !_row_icons[i]) return false;
    // A row that wants a wider card builds it anew.
    double width = _width_wanted();
    // _width_wanted never returns less than _widest, so a difference means a row needs a wider
    // card.
    if (width != _widest) return false;
    // Must stay the same sum as in _rebuild, or the words would break differently depending on
    // which way the card was filled.
    double words_width = width - 2 * _inset() - 2 * SIDE - ICON_BOX.width() - ICON_GAP;
    size_t i = 0;
    for (const auto* list : {&_hand, &_whole})
        for (const Row& r : *list) {
            const std::vector<Row>& built = list == &_hand ? _built_hand : _built_whole;
            // i runs on through both lists, so the second list's index has the first one's length
            // taken off: with two hand rows, i = 3 is the second row of _built_whole. The icon is
            // drawn again only when its name changed.
            if (const Row& was = built[size_t(list == &_hand ? i : i - _hand.size())]; was.icon != r.icon)
                _row_icons[i]->set_pixmap(_icon_of(r, list == &_hand ? _skin->panel_text_color : _skin->info_color));
            std::string words = _fitted_words(r.words, words_width);
            if (_row_words[i]->text() != words) _row_words[i]->set_text(words);
            if (TextLabel* note = _row_notes[i]; note && note->text() != r.note) note->set_text(r.note);
            ++i;
        }
    if (_footer_label && _footer_label->text() != _footer) _footer_label->set_text(_footer);
    // These are now what the card shows, and the next _refill compares against them. The name
    // needs no update, as a different one was refused above.
    _built_hand = _hand;
    _built_whole = _whole;
    _built_footer = _footer;
    _compose_text();
    // Other words may wrap to another number of lines and change the height.
    _fit();
    return true;
}

// Content given while the card was outside the tree is built here. A card without a skin or
// without content stays empty for now.
void InfoCard::_enter_tree() {
    if (_skin && _shown_once) _rebuild();
}

// Prefers the look's text font, then its general font, then Qt's default, and sets the pixel size
// last so that the size holds for all three.
QFont InfoCard::_text_font(int size) const {
    QFont f;
    if (_skin && !_skin->text_font.is_none())
        f = _skin->text_font.at(size);
    else if (_skin && !_skin->font.is_none())
        f = _skin->font.at(size);
    f.setPixelSize(size);
    return f;
}

QFont InfoCard::_heading_font(int size) const {
    QFont f = _skin ? _skin->display_font(size) : QFont();
    f.setPixelSize(size);
    return f;
}

// Words that are too wide are broken at each " · ", not just where the line would overflow, and
// each part after the first begins with a capital: "two teams · first to ten" becomes "two teams"
// and "First to ten" on two lines. Words that fit, or have no such mark, come back unchanged.
std::string InfoCard::_fitted_words(const std::string& words, double words_width) const {
    const std::string sep = " · ";
    if (words.find(sep) == std::string::npos) return words;
    QFontMetricsF fm(_text_font(ROW_SIZE));
    if (fm.horizontalAdvance(QString::fromStdString(words)) <= words_width) return words;
    std::string out;
    size_t start = 0;
    bool first = true;
    while (true) {
        size_t at = words.find(sep, start);
        std::string part = words.substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (!first) {
            QString q = QString::fromStdString(part);
            // Raised as a QString character, since the first byte of a std::string may be only
            // part of a letter.
            if (!q.isEmpty()) q[0] = q[0].toUpper();
            part = "\n" + q.toStdString();
        }
        out += part;
        first = false;
        if (at == std::string::npos) break;
        // Counted in bytes, as find does, so the separator is skipped whole though its dot is not
        // ASCII.
        start = at + sep.size();
    }
    return out;
}

// A suit row brings its own colours and ignores the ink; a name not in ICONS gets the picture of
// "none".
QPixmap InfoCard::_icon_of(const Row& row, const QColor& ink) const {
    QImage picture;
    if (row.icon == "suit")
        picture = suit_art(row.suit, *_skin);
    else {
        auto it = ICONS().find(row.icon);
        picture = art(it == ICONS().end() ? ICONS().at("none") : it->second, ink);
    }
    return QPixmap::fromImage(in_cell(picture));
}

// Builds one row and adds one entry to each of _row_words, _row_notes and _row_icons. It must be
// called in the order the rows are shown, hand first, because _refill finds the labels by that
// order.
Control* InfoCard::_make_row(const Row& row, const QColor& ink, double words_width) {
    auto* box = new BoxContainer(false);
    box->set_name("Row");
    box->set_separation(ICON_GAP);
    auto* icon = new PictureBox(_icon_of(row, ink));
    icon->set_name("Icon");
    icon->set_pointer_filter(PointerFilter::IGNORE);
    icon->set_least_size(QSizeF(ICON_BOX));
    Container::set_place(icon, Place::BEGIN, Place::BEGIN);
    box->add_child(icon);
    // Remembered for trump_point; if there are several suit rows, the last one built counts.
    if (row.icon == "suit") {
        _trump_icon = icon;
        _trump_suit = row.suit;
    }
    auto* words = new BoxContainer(true);
    words->set_separation(0);
    Container::set_expand(words, true, false);
    box->add_child(words);
    auto* label = new TextLabel(_fitted_words(row.words, words_width));
    label->set_name("Words");
    label->set_font(_text_font(ROW_SIZE));
    label->set_color(_skin->panel_text_color);
    label->set_wrap(true);
    label->set_alignment(Qt::AlignLeft | Qt::AlignVCenter);
    words->add_child(label);
    _row_words.emplace_back(label);
    // A row without a note still takes a null entry, which keeps the three lists in step.
    _row_notes.emplace_back(nullptr);
    _row_icons.emplace_back(icon);
    if (!row.note.empty()) {
        auto* note = new TextLabel(row.note);
        note->set_name("Note");
        note->set_font(_text_font(SMALL_SIZE));
        note->set_color(at_alpha(_skin->panel_text_color, 0.62));
        note->set_wrap(true);
        words->add_child(note);
        _row_notes.back() = note;
    }
    return box;
}

void InfoCard::_rebuild() {
    if (!_skin) return;
    ++_builds;
    // Goes through a copy of the list, because deleting a child takes it out of the card's own
    // children.
    for (Control* kid : std::vector<Control*>(children())) delete kid;
    // These pointed at controls just deleted. Those for the scroll are set again only for a
    // one-line name, and null is how the scroll code knows there is nothing to move.
    _trump_icon = nullptr;
    _trump_suit = -1;
    _window = nullptr;
    _title = nullptr;
    _full_name = nullptr;

    _row_words.clear();
    _row_notes.clear();
    _row_icons.clear();
    _footer_label = nullptr;
    // Records what the new controls are built from, for _refill to compare with.
    _built_name = _name;
    _built_hand = _hand;
    _built_whole = _whole;
    _built_footer = _footer;

    const TableSkin& look = *_skin;
    double inset = _inset();
    StyleBox panel = look.panel_style(look.info_color);
    panel.set_content_margins(inset, inset, inset, 10);
    set_panel(panel);

    double width = _width_wanted();
    // Becomes the least width for later content.
    _widest = width;
    double words_width = width - 2 * inset - 2 * SIDE - ICON_BOX.width() - ICON_GAP;

    auto* stack = new BoxContainer(true);
    stack->set_name("Stack");
    stack->set_separation(0);
    // Holds the stack at the chosen width even when the rows need less.
    stack->set_least_size(QSizeF(width - 2 * inset, 0));
    add_child(stack);

    // The band with the name.
    QColor dark = darkened(at_alpha(look.panel_fill, 1.0), 0.3);
    auto* band = new StyledPanel();
    band->set_name("Band");
    // Outside pixel art the band's corners are rounded by the card's radius less its border, so
    // they follow the inner edge: a radius of 10 and a border of 3 give 7.
    StyleBox band_box = StyleBox::flat(look.info_color, look.info_color, 0,
                                       look.pixel_art ? 0 : std::max(0, look.corner_radius - look.panel_border_width),
                                       look.smooth_edges);
    if (look.pixel_art)
        band_box.set_content_margins(SIDE, 2, SIDE, 4);
    else
        band_box.set_content_margins(SIDE, 6, SIDE, 6);
    band->set_panel(band_box);
    stack->add_child(band);
    std::string name = look.pixel_art ? upper(_name) : _name;
    auto* title = new TextLabel(name);
    title->set_name("Title");
    title->set_font(_heading_font(look.pixel_art ? TITLE_PIXEL_SIZE : TITLE_SIZE));
    title->set_color(dark);
    // The width the band gives it, known now: a wrapped name takes its real
    // height at once, not the height of the width it happens to have.
    double title_width = width - 2 * inset - 2 * SIDE;
    // On one line the name is clipped and asks for no width of its own, so a long name cannot
    // widen the card.
    if (_one_line) {
        title->set_clips(true);
        QFontMetricsF tm(title->label_font());
        title->set_least_size(QSizeF(0, tm.height()));
    } else {
        title->set_wrap(true);
        title->set_most_lines(MOST_NAME_LINES);
        title->set_custom_minimum(QSizeF(title_width, 0));
        title->set_size(QSizeF(title_width, title->size().height()));
    }
    band->add_child(title);
    _title = title;
    if (_one_line) {
        // A second copy of the name, unclipped itself, lies in a window that clips its children.
        // _show_scroll moves the copy inside the window while the title is faded out.
        auto* window = new Control();
        window->set_name("NameScroller");
        window->setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
        window->set_pointer_filter(PointerFilter::IGNORE);
        window->hide();
        band->add_child(window);
        auto* full = new TextLabel(name);
        full->set_name("FullName");
        full->set_font(title->label_font());
        full->set_color(dark);
        window->add_child(full);
        _window = window;
        _full_name = full;
    }

    // The rows.
    if (!_hand.empty() || !_whole.empty()) {
        auto* margin = new MarginContainer();
        margin->set_margins(QMarginsF(12, 8, 12, 0));
        stack->add_child(margin);
        auto* rows = new BoxContainer(true);
        rows->set_name("Rows");
        rows->set_separation(2);
        margin->add_child(rows);
        // Icons of the first list are inked in the text colour, those of the second in the info
        // colour; _refill picks by the same rule.
        for (const Row& r : _hand) rows->add_child(_make_row(r, look.panel_text_color, words_width));
        // The line is drawn only between two lists that both have rows.
        if (!_hand.empty() && !_whole.empty()) {
            auto* rule = new RuleLine();
            rule->set_name("Rule");
            rule->color = at_alpha(look.info_color, 0.35);
            rule->set_least_size(QSizeF(0, 10));
            rows->add_child(rule);
        }
        for (const Row& r : _whole) rows->add_child(_make_row(r, look.info_color, words_width));
    }
    if (!_footer.empty()) {
        auto* margin = new MarginContainer();
        margin->set_margins(QMarginsF(12, 4, 12, 0));
        stack->add_child(margin);
        auto* footer = new TextLabel(_footer);
        footer->set_name("Footer");
        footer->set_font(_text_font(SMALL_SIZE));
        footer->set_color(at_alpha(look.panel_text_color, 0.62));
        margin->add_child(footer);
        _footer_label = footer;
    }

    _compose_text();
    _fit();
    // A scroll under way goes on at the same moment in the new controls, or is ended if the name
    // now fits or is no longer on one line.
    if (_scroll_time >= 0) _show_scroll();
}

// Resizes the card to its content one frame later. Each call takes a number and only the newest
// one acts: after calls 4 and 5 in one frame, the first callback sees 5 in _fits and returns.
void InfoCard::_fit() {
    int number = ++_fits;
    if (!is_inside_tree()) {
        // Outside the tree there is nothing to wait for, so the request counts as done at once.
        _fits_done = number;
        return;
    }
    // The card may be deleted during the frame of waiting.
    QPointer<InfoCard> keep(this);
    after_frames(1, [keep, number] {
        if (!keep || number != keep->_fits) return;
        keep->_fits_done = number;
        if (!keep->is_inside_tree()) return;
        // Containers with sorting still to do are settled first, so that the minimum size read
        // next is the real one.
        Container::sort_pending();
        QSizeF least = keep->minimumSize();
        // Taken before the resize: without a given corner, the present right edge is the one that
        // must stay.
        QPointF right_top = keep->_has_corner ? keep->_corner
                                              : QPointF(keep->position().x() + keep->size().width(), keep->position().y());
        keep->resize(least);
        keep->set_position({right_top.x() - least.width(), right_top.y()});
        // Comes last, so that slots read the final size and position.
        emit keep->fitted();
    });
}

// In scene coordinates: the middle of the trump's icon, or the middle of the card when no row
// shows a suit.
QPointF InfoCard::trump_point() const {
    if (_trump_icon) return _trump_icon->mapToScene(QPointF(ICON_BOX.width() / 2.0, ICON_BOX.height() / 2.0));
    return mapToScene(QPointF(size().width() / 2, size().height() / 2));
}

// ---- The name's scroll ----

double InfoCard::_scroll_distance() const {
    // How much of the full name the title's width cannot show; zero or negative when the name
    // fits, and zero when there is no scrolling copy.
    if (!_full_name || !_title) return 0;
    return _full_name->text_size().width() - _title->size().width();
}

// Starts a scroll and tells whether it did. It refuses while one runs, in a look without motion,
// and when less than 1 would be hidden.
bool InfoCard::scroll_name() {
    if (_scroll_time >= 0 || !_skin || !_skin->moves()) return false;
    if (_scroll_distance() < 1) return false;
    // From 0 upward the value is the running scroll's time; a negative one means that none runs.
    _scroll_time = 0;
    _show_scroll();
    return true;
}

// Safe to reach at any stage: the title is put back to full opacity however far the scroll had
// come.
void InfoCard::_end_scroll() {
    _scroll_time = -1;
    if (_window) _window->hide();
    if (_title) _title->set_opacity(1);
}

// Works out the whole picture from _scroll_time alone: the window fades in over the title, the
// name slides, rests at its end, the window fades out, and then the title fades back in.
void InfoCard::_show_scroll() {
    // Measured again each time, as the name, skin or width may have changed since the scroll
    // began.
    double distance = _scroll_distance();
    if (!_window || !_title || !_full_name || distance < 1 || !_skin || !_skin->moves()) {
        _end_scroll();
        return;
    }
    double fade = Motion::seconds(0.25);
    // Time grows with the distance: 120 to go at a scroll_speed of 40 takes 3 seconds at normal
    // speed.
    double slide = distance / (scroll_speed * Motion::speed / Motion::NORMAL_SPEED);
    double t = _scroll_time;
    _window->show();
    // Follows the title, whose place is decided by the band and may change during the scroll.
    _window->set_position(_title->position());
    _window->set_size(_title->size());
    _full_name->set_size(_full_name->minimumSize());
    // These starting values are the picture at rest with the name's end in view, which is why the
    // pause's branch below is empty.
    double window_alpha = 1, title_alpha = 0, offset = -distance;
    // If the fade lasts 0 this branch is never entered, as t is not negative, so there is no
    // division by zero.
    if (t < fade) {
        window_alpha = t / fade;
        title_alpha = 1 - t / fade;
        offset = 0;
    } else if (t < fade + slide) {
        double a = (t - fade) / slide;
        // Speeds up over the first half and slows down over the second: a quarter of the time
        // covers 0.125 of the way, half covers 0.5 and three quarters cover 0.875.
        double share = a < 0.5 ? 2 * a * a : 1 - 2 * (1 - a) * (1 - a);
        offset = -distance * share;
    } else if (t < fade + slide + SCROLL_PAUSE) {
    } else if (t < fade + slide + SCROLL_PAUSE + fade) {
        window_alpha = 1 - (t - fade - slide - SCROLL_PAUSE) / fade;
    } else if (t < fade + slide + SCROLL_PAUSE + 2 * fade) {
        // The title returns only after the window has gone, so the name's end and its beginning
        // are not seen through each other.
        window_alpha = 0;
        title_alpha = (t - fade - slide - SCROLL_PAUSE - fade) / fade;
    } else {
        _end_scroll();
        return;
    }
    _window->set_opacity(window_alpha);
    _title->set_opacity(title_alpha);
    _full_name->set_position({offset, 0});
}

// Only a one-line name scrolls. While a scroll runs the waiting clock stands still, so the pause
// before the next one is counted from its end.
void InfoCard::_process(double dt) {
    if (!_one_line) return;
    if (_scroll_time >= 0) {
        _scroll_time += dt;
        _show_scroll();
        return;
    }
    _scroll_wait -= dt;
    if (_scroll_wait <= 0) {
        // Set before the attempt, so a name that fits, or a look without motion, is tried again
        // after the same interval and not in each frame.
        _scroll_wait = SCROLL_EVERY;
        scroll_name();
    }
}

}  // namespace velloran
