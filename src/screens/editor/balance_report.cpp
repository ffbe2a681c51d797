/*
 * Turns a finished balance test report into a page of labels, bars and buttons, all placed by hand
 * from measured text sizes. The build call stores copies of its input and lays the page out; each
 * later resize throws the controls away and lays it out again from those copies, so build has to
 * come first. Layout runs from top to bottom: the title row fixes where the columns start, the
 * findings take the left column and the numbers what is left at the right. The static text helpers
 * depend on the report alone, and the bars and their caption share the same tests for which marks
 * apply. Button presses leave the page as signals.
 */
#include "screens/editor/balance_report.h"

#include <QPainter>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cmath>

#include "engine/text_util.h"
#include "kit/look/colour.h"
#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/look/table_skin.h"
#include "kit/services/touch.h"
#include "platform/controls.h"

namespace velloran {

namespace {

// A string and not a char, because a no-break space takes two bytes in UTF-8.
constexpr const char* NBSP = "\u00A0";
constexpr double GAP = 10;          // between stacked rows
constexpr double COLUMN_GAP = 24;   // between the two columns
constexpr int TITLE_SIZE = 26;
constexpr int HEADING_SIZE = 18;
constexpr int TEXT_SIZE = 16;
constexpr int SMALL_SIZE = 15;
constexpr int BUTTON_SIZE = 18;

// Halves round away from zero, so 12.5 shows as 13.
int rounded(double v) { return int(std::lround(v)); }

// Gives each warn finding the string it is known by when two reports are compared: its headline,
// or its text when it has none. The match is by exact wording, so a headline that changes by one
// character counts as one finding gone and another one new.
std::vector<std::string> warn_headlines(const BalanceReportData& r) {
    std::vector<std::string> out;
    for (const auto& f : r.flags)
        if (f.level == BalanceTest::WARN) out.push_back(f.headline.empty() ? f.text : f.headline);
    return out;
}

bool holds(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

// ---- The bar ----

Bar::Bar(Control* parent) : Control(parent) {
    set_pointer_filter(PointerFilter::IGNORE);
    // Only a starting size: _numbers sets the width again once it knows how much room the names
    // and figures leave.
    set_size(BalanceReport::BAR_SIZE);
}

// Larger than the control itself because paint draws marks outside it; the dotted line runs from 4
// above to 4 below. Qt uses this rectangle to decide what to redraw, so a mark that gets taller
// needs it to grow too, or traces stay behind on the screen.
QRectF Bar::boundingRect() const { return rect().adjusted(-1, -4, 1, 4); }

// Later fills cover earlier ones: track, rate, margin band, last test's line, the rate's end mark,
// and the dotted even line on top of all.
void Bar::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    double w = size().width(), h = size().height();
    // Percent to pixels, held inside the bar: at a width of 240, 25 gives 60, and a margin that
    // reaches below 0 or above 100 stops at the bar's end.
    auto x = [w](double percent) { return w * std::clamp(percent, 0.0, 100.0) / 100.0; };
    painter->fillRect(QRectF(0, 0, w, h), QColor(255, 255, 255, 18));
    painter->fillRect(QRectF(0, 0, x(rate), h), at_alpha(color, 0.55));
    painter->fillRect(QRectF(x(low), h * 0.3, x(high) - x(low), h * 0.4), at_alpha(lightened(color, 0.4), 0.85));
    if (before >= 0) painter->fillRect(QRectF(x(before) - 1, 0, 2, h), QColor(255, 255, 255, 115));
    painter->fillRect(QRectF(x(rate) - 1, -2, 3, h + 4), lightened(color, 0.5));
    // Dashes of 2 with gaps of 2. At a height of 14 they start at -4, 0, 4, 8, 12 and 16, and the
    // min keeps the last one from passing h + 4.
    if (even >= 0)
        for (double y = -4; y < h + 4; y += 4) painter->fillRect(QRectF(x(even), y, 1, std::min(2.0, h + 4 - y)), Qt::white);
}

// ---- Text helpers ----

std::string BalanceReport::keep_together(const std::string& text) {
    // Static, so each pattern is compiled once. The number may hold separators and a percent sign,
    // as in "1,200 games"; the closing \b keeps "5 s" from matching inside "5 small".
    static const QRegularExpression number_unit(
        QStringLiteral("(\\d[\\d.,]*%?) (s|min|games|hands|game|hand|points|tricks|seats|players|more)\\b"),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression word_number(QStringLiteral("\\b(of|take|game|about|Game) (\\d)"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    QString t = QString::fromStdString(text);
    // The two passes work together: "of 200 games" first joins 200 to its unit, then "of" to 200.
    // Both look for a plain space, so text that has been through here before, or already holds
    // no-break spaces, comes out unchanged.
    t.replace(number_unit, QStringLiteral("\\1\u00A0\\2"));
    t.replace(word_number, QStringLiteral("\\1\u00A0\\2"));
    return t.toStdString();
}

std::string BalanceReport::time_text(double seconds) {
    // Rounds to whole seconds before splitting into minutes: 119.7 becomes 120 and reads "2 min",
    // where splitting first could give "1 min 60 s". Negative times count as 0.
    long s = std::lround(std::max(0.0, seconds));
    if (s < 60) return std::to_string(s) + NBSP + "s";
    if (s % 60 == 0) return std::to_string(s / 60) + NBSP + "min";
    return std::to_string(s / 60) + NBSP + "min " + std::to_string(s % 60) + NBSP + "s";
}

// Compares the warn headlines of both reports as sets: order and repeats don't matter. With A and
// B before and B and C now, it gives "Since the last test, fixed: A. New: C."; with only C added,
// "Since the last test, new: C."
std::string BalanceReport::since_text(const BalanceReportData& report) {
    // An earlier report without any finding, at whatever level, counts as nothing to compare with.
    if (!report.before || report.before->flags.empty()) return "";
    auto was = warn_headlines(*report.before), now = warn_headlines(report);
    std::vector<std::string> fixed, added;
    for (const auto& h : was)
        if (!holds(now, h) && !holds(fixed, h)) fixed.push_back(h);
    for (const auto& h : now)
        if (!holds(was, h) && !holds(added, h)) added.push_back(h);
    if (fixed.empty() && added.empty()) return SAME_SINCE;
    std::string out = "Since the last test, ";
    if (!fixed.empty()) out += "fixed: " + text::join(fixed, "; ");
    if (!added.empty()) out += std::string(fixed.empty() ? "new: " : ". New: ") + text::join(added, "; ");
    return out + ".";
}

// Rules named by the finding win over a place where a rule could go. An empty caption makes
// _finding_row leave the button out.
std::string BalanceReport::button_text(const BalanceFlag& flag) {
    if (flag.rules.size() == 1) return "▸ Show the rule";
    if (flag.rules.size() > 1) return "▸ Show the rules";
    // Without a kind's title there is nothing to point at.
    if (flag.section >= 0 && !flag.suggest.empty()) return "▸ Where a " + flag.suggest + " rule goes";
    return "";
}

// Spreads the wins that were counted over the seats, so games without a win lower it: 90 wins in
// 100 counted games at 3 seats give 30, not 33. The -1 also covers reports with no counted games
// or seats, which would divide by zero; the bar then draws no dotted line and the caption doesn't
// mention one.
double BalanceReport::even_share(const BalanceReportData& r) {
    if (r.deck_seat >= 0 || r.alone || r.counted <= 0 || r.seats <= 0) return -1;
    int sum = 0;
    for (int w : r.wins) sum += w;
    return 100.0 * sum / (double(r.counted) * r.seats);
}

// _numbers relies on this before it reads the last test's wins by seat and divides by its counted
// games: the seat count must match and at least one game must have counted.
bool BalanceReport::compares(const BalanceReportData& r) {
    return r.before && int(r.before->wins.size()) == r.seats && r.before->counted >= 1;
}

// The time already has its no-break spaces from time_text; the counts get theirs when _compose
// passes the line through keep_together.
std::string BalanceReport::summary_text(const BalanceReportData& r) {
    std::string out = text::format("%d %s by the computer  ·  %d seats  ·  ", r.games,
                                   r.one_hand_games ? "hands" : "games", r.seats) +
                      time_text(r.seconds);
    if (r.stopped_early) out += "  ·  stopped early, so the margins are wider";
    return out;
}

// Mentions a line only under the condition by which _numbers gives the bars that mark. With both,
// it reads "Wins by seat. The band is the margin, the dotted line is even (30%), the faint line is
// the last test."
std::string BalanceReport::caption_text(const BalanceReportData& r) {
    double even = even_share(r);
    std::string first = even >= 0 ? text::format(", the dotted line is even (%d%%)", rounded(even)) : "";
    std::string second = compares(r) ? ", the faint line is the last test" : "";
    return "Wins by seat. The band is the margin" + first + second + ".";
}

std::vector<std::pair<std::string, std::string>> BalanceReport::facts(const BalanceReportData& r) {
    std::vector<std::pair<std::string, std::string>> out;
    // With 5 draws and 3 shared out of 100 counted games the value reads "8 of 100 (5 with no
    // winner, 3 shared)".
    out.emplace_back("Level at the end", text::format("%d of %d (%d with no winner, %d shared)", r.draws + r.shared,
                                                      r.counted, r.draws, r.shared));
    if (!r.one_hand_games)
        out.emplace_back("Hands a game",
                         text::format("%.1f (from %d to %d)", r.hands.mean, r.hands.shortest, r.hands.longest));
    // At least 1, so that a report without skill games doesn't divide by zero. The text still
    // prints the real count: 30 careful and 6 random wins in 40 games give "75% vs 15% of 40
    // games".
    double games = std::max(1, r.skill.games);
    out.emplace_back("Careful vs random",
                     text::format("%d%% vs %d%% of %d %s", rounded(100.0 * r.skill.careful / games),
                                  rounded(100.0 * r.skill.random / games), r.skill.games,
                                  r.one_hand_games ? "hands" : "games"));
    if (r.capped > 0) out.emplace_back("Stopped as endless", std::to_string(r.capped));
    return out;
}

// ---- The page ----

BalanceReport::BalanceReport() { set_name("BalanceReport"); }

// Has to run before the page can show anything. It may get a null look, and it emits laid_out even
// when the page has no size yet and _compose stopped early.
void BalanceReport::build(const BalanceReportData& report, std::shared_ptr<const TableSkin> look, bool fresh,
                          const std::string& more) {
    _report = report;
    // The layout code uses _skin without a null check, so a missing look is replaced here.
    _skin = look ? std::move(look) : TableSkin::made_in_code();
    _fresh = fresh;
    _more_caption = more;
    set_full_rect(true);
    // Set after set_full_rect, so a resize that call sets off is skipped by resizeEvent and the
    // first layout is done once, just below.
    _built = true;
    _compose();
    emit laid_out();
}

void BalanceReport::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    // Before build there is no skin, and _compose would dereference a null pointer.
    if (!_built) return;
    _compose();
    emit laid_out();
}

// A level that is neither warn nor ok, known or not, takes the info colour.
QColor BalanceReport::_level_color(const std::string& level) const {
    if (level == BalanceTest::WARN) return _skin->winning_color;
    if (level == BalanceTest::OK) return _skin->ready_color;
    return _skin->info_color;
}

// A label without a wrap width is sized to its text at once, so callers can read its size for
// placing the next control. A wrapped one has the given width and the height its lines need.
TextLabel* BalanceReport::_label(Control* into, const std::string& text, const QFont& font, const QColor& color,
                                 double wrap_width) {
    auto* l = new TextLabel(text);
    l->set_font(font);
    l->set_color(color);
    into->add_child(l);
    if (wrap_width > 0)
        _wrap(l, wrap_width);
    else
        l->set_size(l->text_size());
    return l;
}

// Also used on labels that were made on one line and turned out too wide. The height is rounded up
// so a fraction of a pixel doesn't cut the last line.
void BalanceReport::_wrap(TextLabel* l, double width) {
    l->set_wrap(true);
    l->set_alignment(Qt::AlignLeft | Qt::AlignTop);
    // First the width, so the label's least height follows it; then the
    // height the text needs there.
    l->set_size({width, l->size().height()});
    l->set_size({width, std::ceil(l->text_size_at(width).height())});
}

// Measures last, since the dress and the font size can both change the least size. Callers place
// the button by the size set here.
StyledButton* BalanceReport::_button(Control* into, const std::string& caption, const QColor& color, int size) {
    auto* b = new StyledButton(caption);
    into->add_child(b);
    _skin->dress_button(b, color);
    b->set_font_size(size);
    b->set_size(b->least_size());
    return b;
}

// Builds the whole page from the stored report, skin and flags for the current size. Nothing in
// the old controls survives, scroll positions included, so pointers to buttons or bars that the
// host took earlier are stale after laid_out.
void BalanceReport::_compose() {
    // Walks a copy of the list, because remove_child takes entries out of the original.
    for (Control* kid : std::vector<Control*>(children())) {
        remove_child(kid);
        kid->queue_free();
    }
    // Cleared before the early return for an empty size, so the accessors don't hand out buttons
    // or bars that were just released.
    _flag_buttons.clear();
    _bars.clear();
    _close = _more = _again = nullptr;
    const TableSkin& look = *_skin;
    const BalanceReportData& r = _report;
    double w = size().width(), h = size().height();
    // Set before the early return as well, since mascot_bubble_width reads it. A page with no
    // width yet doesn't count as narrow.
    _narrow = w > 0 && w < NARROW_WIDTH;
    if (w <= 0 || h <= 0) return;

    auto* dim = new ColorBox(QColor(0, 0, 0, 217));
    dim->set_name("Dim");
    dim->set_pointer_filter(PointerFilter::IGNORE);
    add_child(dim);
    dim->set_full_rect(true);

    _panel = new StyledPanel();
    // The page covers the editor below it.
    _panel->set_covers(true);
    _panel->set_name("Panel");
    _panel->set_fits_children(false);
    add_child(_panel);
    _panel->set_panel(look.panel_style(look.scoring_color, false, -1, -1, look.menu_shadow));
    _panel->set_position({24, 16});
    _panel->set_size({w - 48, h - 32});
    QRectF inner = _panel->content_rect();
    double x0 = inner.left(), right = inner.right(), bottom = inner.bottom();
    double y = inner.top();
    // The columns end before his strip (the title row above it runs on).
    double columns_right = _narrow ? std::min(right, w - VAD_STRIP - GAP - _panel->position().x()) : right;

    QFont title_font = look.display_font(TITLE_SIZE);
    QFont heading_font = look.display_font(HEADING_SIZE);
    QFont text_font = look.text_font.at(TEXT_SIZE);
    text_font.setPixelSize(TEXT_SIZE);
    QFont small_font = look.text_font.at(SMALL_SIZE);
    small_font.setPixelSize(SMALL_SIZE);
    bool playable = r.is_full();

    // The title row, its buttons on the right.
    _close = _button(_panel, CLOSE, look.second_button_color, BUTTON_SIZE);
    _close->set_name("Close");
    connect(_close, &Button::pressed, this, [this] { emit closed(); });
    double buttons_left = right - _close->size().width();
    _close->set_position({buttons_left, y});
    // Only while the rules are unchanged: more games add to this test, whereas a stale report gets
    // the button to test again further down. An unplayable game gets neither.
    if (_fresh && !_more_caption.empty() && playable) {
        _more = _button(_panel, _more_caption, look.main_button_color, BUTTON_SIZE);
        _more->set_name("More");
        _more->setToolTip(QString::fromUtf8(MORE_TIP));
        buttons_left -= _more->size().width() + GAP;
        _more->set_position({buttons_left, y});
        connect(_more, &Button::pressed, this, [this] { emit play_more(); });
    }
    // Goes through QString because its toUpper handles letters outside ASCII, such as é.
    std::string name = QString::fromStdString(r.name).toUpper().toStdString();
    TextLabel* title = _label(_panel, text::replace_all(TITLE, "%s", name), title_font, look.scoring_color);
    title->set_name("Title");
    title->set_clips(true);
    // The title gives way to the buttons: it ends GAP before the leftmost one, and a longer name
    // is clipped there.
    title->set_size({std::max(0.0, buttons_left - GAP - x0), title->size().height()});
    title->set_position({x0, y});
    y += std::max(title->size().height(), _close->size().height()) + 4;
    if (playable) {
        TextLabel* sum = _label(_panel, keep_together(summary_text(r)), text_font, look.message_color);
        sum->set_name("Summary");
        sum->set_position({x0, y});
        y += sum->size().height() + GAP;
    }

    if (!playable) {
        // The game can't be played, or no game was finished: the findings alone.
        _finding_rows(_panel, x0, y + GAP, std::min(UNPLAYABLE_WIDTH, columns_right - x0), false);
        return;
    }

    if (!_fresh) {
        TextLabel* stale = _label(_panel, keep_together(STALE), text_font, look.info_color);
        stale->set_name("Stale");
        _again = _button(_panel, TEST_AGAIN, look.main_button_color, BUTTON_SIZE);
        _again->set_name("TestAgain");
        connect(_again, &Button::pressed, this, [this] { emit test_again(); });
        double row_h = std::max(stale->size().height(), _again->size().height());
        stale->set_position({x0, y + (row_h - stale->size().height()) / 2});
        _again->set_position({x0 + stale->size().width() + GAP, y + (row_h - _again->size().height()) / 2});
        y += row_h + GAP;
    }

    // Two columns: the findings on the left, the numbers on the right. On a
    // narrow screen the findings give up width first.
    double total = columns_right - x0;
    // Reserves 24 for the gap and 240 + 64 + 150 = 454 for the numbers, and the findings take the
    // rest within limits. A total of 1000 leaves them 522; 1200 would leave 722 and is held at
    // 620; 700 would leave 222 and is raised to 320, so there the numbers shrink to 356.
    double left_w = std::clamp(total - COLUMN_GAP - (BAR_SIZE.width() + NAME_WIDTH + 150), 320.0, FOUND_SCROLL_WIDTH);
    double text_w = std::min(FOUND_WIDTH, left_w - 20);
    // Made before the list of findings, although it stands below: its wrapped height decides where
    // that list must end.
    TextLabel* caveat = _label(_panel, keep_together(CAVEAT), small_font, look.message_color, text_w);
    caveat->set_name("Caveat");
    caveat->set_position({x0, bottom - caveat->size().height()});

    auto* found = new ScrollBox();
    found->set_name("Found");
    _panel->add_child(found);
    found->set_position({x0, y});
    found->set_size({left_w, std::max(40.0, caveat->position().y() - GAP - y)});
    Touch::scrolls_by_finger(found);
    double fy = 0;
    Control* list = found->content();
    if (std::string since = since_text(r); !since.empty()) {
        TextLabel* l = _label(list, keep_together(since), text_font, look.info_color, text_w);
        l->set_name("Since");
        l->set_position({0, fy});
        fy += l->size().height() + GAP;
    }
    // The findings carry buttons only while the report is fresh. The returned y becomes the height
    // of the scrolled content.
    fy = _finding_rows(list, 0, fy, text_w, _fresh);
    list->set_size({left_w, fy});

    QRectF numbers_at(QPointF(x0 + left_w + COLUMN_GAP, y), QPointF(columns_right, bottom));
    if (_narrow) {
        // Too short a page for the rules' list under the numbers: the column
        // scrolls as one, every rule's row in it at the column's width.
        auto* numbers = new ScrollBox();
        numbers->set_name("Numbers");
        _panel->add_child(numbers);
        numbers->set_position(numbers_at.topLeft());
        numbers->set_size(numbers_at.size());
        Touch::scrolls_by_finger(numbers);
        // Room for the scroll bar is kept even if the bar ends up hidden, because the height that
        // decides it is known only after the rows are laid out at this width.
        double inner_w = numbers_at.width() - ScrollBox::BAR_WIDTH - 4;
        double used = _numbers(numbers->content(), inner_w, numbers_at.height(), true);
        numbers->content()->set_size({inner_w, used});
        // The half pixel keeps rounding from showing a bar when everything fits.
        numbers->set_bar_shown(used > numbers_at.height() + 0.5);
        return;
    }
    auto* numbers = new Control();
    numbers->set_name("Numbers");
    numbers->set_pointer_filter(PointerFilter::PASS);
    _panel->add_child(numbers);
    // Placed before _numbers runs, which maps a point of this column to the page to find the
    // mascot's corner.
    numbers->set_position(numbers_at.topLeft());
    numbers->set_size(numbers_at.size());
    _numbers(numbers, numbers->size().width(), numbers->size().height(), false);
}

// Stacks the findings downwards from y and returns the y for whatever comes next, trailing gap
// included. The order is warn, note, ok, and within a level the order of the report.
double BalanceReport::_finding_rows(Control* into, double x, double y, double width, bool buttons) {
    const TableSkin& look = *_skin;
    QFont heading_font = look.display_font(HEADING_SIZE);
    auto of = [&](const char* level) {
        std::vector<const BalanceFlag*> out;
        for (const auto& f : _report.flags)
            if (f.level == level) out.push_back(&f);
        return out;
    };
    auto warns = of(BalanceTest::WARN), notes = of(BalanceTest::NOTE), oks = of(BalanceTest::OK);
    bool playable = _report.is_full();
    if (!playable) {
        // Every finding in the test's order, without headings or buttons.
        for (const auto& f : _report.flags) y = _finding_row(into, f, x, y, width, false) + GAP;
        return y;
    }
    std::string heading = NOTHING_HEADING;
    // The placeholders are replaced as plain text: one warning gives "WHAT IT FOUND: 1 THING TO
    // LOOK AT", three give "3 THINGS".
    if (!warns.empty())
        heading = text::replace_all(text::replace_all(SOME_HEADING, "%d", std::to_string(warns.size())), "%s",
                                    warns.size() == 1 ? "THING" : "THINGS");
    TextLabel* h = _label(into, heading, heading_font, warns.empty() ? look.ready_color : look.winning_color);
    h->set_name("FoundHeading");
    // A narrow column wraps the headings too.
    if (h->size().width() > width) _wrap(h, width);
    h->set_position({x, y});
    y += h->size().height() + GAP;
    for (const auto* f : warns) y = _finding_row(into, *f, x, y, width, buttons) + GAP;
    if (!notes.empty() || !oks.empty()) {
        y += GAP;
        TextLabel* fine = _label(into, FINE_HEADING, heading_font, look.ready_color);
        fine->set_name("FineHeading");
        if (fine->size().width() > width) _wrap(fine, width);
        fine->set_position({x, y});
        y += fine->size().height() + GAP;
        for (const auto* f : notes) y = _finding_row(into, *f, x, y, width, buttons) + GAP;
        for (const auto* f : oks) y = _finding_row(into, *f, x, y, width, buttons) + GAP;
    }
    return y;
}

// Puts the mark in a strip of 28 at the left and stacks headline, text and button beside it; a
// width of 502 leaves 474 for the text. Returns the row's bottom edge without a gap, which the
// callers add.
double BalanceReport::_finding_row(Control* into, const BalanceFlag& flag, double x, double y, double width,
                                   bool button) {
    const TableSkin& look = *_skin;
    QColor color = _level_color(flag.level);
    const char* mark = flag.level == BalanceTest::WARN ? WARN_MARK : flag.level == BalanceTest::OK ? OK_MARK : NOTE_MARK;
    QFont text_font = look.text_font.at(TEXT_SIZE);
    text_font.setPixelSize(TEXT_SIZE);
    QFont headline_font = look.display_font(TEXT_SIZE + 1);
    QFont mark_font = text_font;
    mark_font.setPixelSize(HEADING_SIZE);
    mark_font.setBold(true);
    TextLabel* m = _label(into, mark, mark_font, color);
    m->set_name("Mark");
    m->set_position({x, y});
    double tx = x + MARK_WIDTH, tw = width - MARK_WIDTH;
    double ty = y;
    if (!flag.headline.empty()) {
        TextLabel* head = _label(into, keep_together(flag.headline), headline_font, color, tw);
        head->set_name("Headline");
        head->set_position({tx, ty});
        ty += head->size().height() + 2;
    }
    TextLabel* body = _label(into, keep_together(flag.text), text_font, look.panel_text_color, tw);
    body->set_name("Finding");
    body->set_position({tx, ty});
    ty += body->size().height();
    if (button) {
        std::string caption = button_text(flag);
        if (!caption.empty()) {
            StyledButton* b = _button(into, caption, look.second_button_color, SMALL_SIZE);
            b->set_position({tx, ty + 4});
            ty += 4 + b->size().height();
            // The handler keeps its own copy, because flag refers into the stored report and
            // another build would replace that.
            BalanceFlag shown = flag;
            connect(b, &Button::pressed, this, [this, shown] { emit show_flag(shown); });
            // Filled in the order of the rows on the page, and findings without a caption add
            // nothing, so an index here is not an index into the report's flags.
            _flag_buttons.push_back(b);
        }
    }
    // A short finding may end above the foot of the larger mark, so the lower of the two counts.
    return std::max(ty, y + m->size().height());
}

// Fills the column from its top: seat bars, facts, then the list of rules. With whole_list the
// height only matters for the corner test that is skipped, and the result tells the caller how
// tall the scrolled content is.
double BalanceReport::_numbers(Control* column, double width, double height, bool whole_list) {
    const TableSkin& look = *_skin;
    const BalanceReportData& r = _report;
    QFont heading_font = look.display_font(HEADING_SIZE);
    QFont text_font = look.text_font.at(TEXT_SIZE);
    text_font.setPixelSize(TEXT_SIZE);
    QFont small_font = look.text_font.at(SMALL_SIZE);
    small_font.setPixelSize(SMALL_SIZE);
    double y = 0;

    TextLabel* heading = _label(column, NUMBERS_HEADING, heading_font, look.scoring_color);
    heading->set_position({0, y});
    y += heading->size().height() + GAP;
    TextLabel* caption = _label(column, keep_together(caption_text(r)), small_font, look.message_color, width);
    caption->set_name("Caption");
    caption->set_position({0, y});
    y += caption->size().height() + GAP;

    double even = even_share(r);
    bool compare = compares(r);
    struct Seat {
        TextLabel* name;
        Bar* bar;
        TextLabel* figures;
    };
    std::vector<Seat> seats;
    double figures_w = 0, seat_names_w = NAME_WIDTH;
    // Stops at the shorter of the seat count and the list of names; a seat without an entry in
    // wins counts as 0 wins.
    for (int s = 0; s < r.seats && s < int(r.seat_names.size()); ++s) {
        int wins = s < int(r.wins.size()) ? r.wins[size_t(s)] : 0;
        BalanceShare share = BalanceTest::share(wins, r.counted);
        TextLabel* name = _label(column, keep_together(r.seat_names[size_t(s)]), text_font, look.panel_text_color);
        seat_names_w = std::max(seat_names_w, name->size().width());
        name->set_clips(true);
        auto* bar = new Bar();
        bar->set_name("Bar");
        column->add_child(bar);
        bar->rate = share.rate;
        bar->low = share.low;
        bar->high = share.high;
        bar->even = even;
        // The index and the division rely on compares having been true. 30 wins in 120 games give
        // 25; -1 hides the line.
        bar->before = compare ? 100.0 * r.before->wins[size_t(s)] / r.before->counted : -1;
        bar->color = s == 0 ? look.player_color : look.opponent_color;
        _bars.push_back(bar);
        std::string figures = text::format("%d%%  ±%d", rounded(share.rate), rounded(share.margin));
        if (compare) figures += text::format("  (was %d%%)", rounded(bar->before));
        TextLabel* f = _label(column, keep_together(figures), text_font, look.panel_text_color);
        f->set_name("Share");
        figures_w = std::max(figures_w, f->size().width());
        // The rows are only gathered here. Placing them needs the widest name and the widest
        // figures, which are known after the last seat.
        seats.push_back({name, bar, f});
    }
    // The names show whole ("Computer", "The deck") while the bars can give
    // way; only a column too narrow for that cuts them. A narrow column gives
    // the bars less width, never the figures.
    seat_names_w = std::min(std::ceil(seat_names_w), std::max(NAME_WIDTH, width - 6 - 10 - figures_w - LEAST_BAR_WIDTH));
    double bar_w = std::clamp(width - seat_names_w - 6 - 10 - figures_w, LEAST_BAR_WIDTH, BAR_SIZE.width());
    for (const Seat& s : seats) {
        double row_h = std::max(s.name->size().height(), BAR_SIZE.height() + 8);
        s.name->set_size({seat_names_w, s.name->size().height()});
        s.name->set_position({0, y + (row_h - s.name->size().height()) / 2});
        s.bar->set_size({bar_w, BAR_SIZE.height()});
        s.bar->set_position({seat_names_w + 6, y + (row_h - BAR_SIZE.height()) / 2});
        s.figures->set_position({seat_names_w + 6 + bar_w + 10, y + (row_h - s.figures->size().height()) / 2});
        y += row_h + 4;
    }
    y += GAP;

    // The facts in two columns: names, then values.
    double names_w = 0;
    std::vector<std::pair<TextLabel*, TextLabel*>> rows;
    for (const auto& [n, v] : facts(r)) {
        TextLabel* nl = _label(column, keep_together(n), text_font, look.message_color);
        TextLabel* vl = _label(column, keep_together(v), text_font, look.panel_text_color);
        nl->set_name("FactName");
        vl->set_name("FactValue");
        names_w = std::max(names_w, nl->size().width());
        rows.emplace_back(nl, vl);
    }
    // A value too long for the room beside the names wraps there.
    double value_w = width - names_w - 16;
    for (auto& [nl, vl] : rows) {
        if (vl->size().width() > value_w) _wrap(vl, value_w);
        nl->set_position({0, y});
        vl->set_position({names_w + 16, y});
        y += std::max(nl->size().height(), vl->size().height()) + 2;
    }
    y += GAP;

    TextLabel* counts = _label(column, keep_together(COUNTS_HEADING), small_font, look.message_color, width);
    counts->set_position({0, y});
    y += counts->size().height() + 4;
    // The list runs down to the page's foot beside the mascot's corner,
    // or, when that leaves it too narrow, stops above the corner.
    QPointF at = column->mapToItem(this, QPointF(0, y));
    QRectF corner(size().width() - VAD_CORNER_WIDTH, size().height() - VAD_CORNER, VAD_CORNER_WIDTH, VAD_CORNER);
    double list_w = width, list_h = height - y;
    // On a page of 1400 by 900 the corner starts at 1060, 640. A list reaching into it from x 700
    // has 1060 - 10 - 700 = 350 beside it and is narrowed to that; from x 930 only 120 is left,
    // under the least of 140, so it keeps its width and ends at 630.
    if (!whole_list && at.x() + width > corner.left() && at.y() + list_h > corner.top()) {
        double beside = corner.left() - GAP - at.x();
        if (beside >= LEAST_LIST_WIDTH) list_w = std::min(width, beside);
        else list_h = corner.top() - GAP - at.y();
    }
    list_h = std::max(60.0, list_h);
    // From here on width means the list's width, which the rows and titles below are cut to.
    width = list_w;
    auto* list = new ScrollBox();
    list->set_name("RuleCounts");
    column->add_child(list);
    list->set_position({0, y});
    list->set_size({width, list_h});
    // Here the outer box does the scrolling, so this list must not scroll within it.
    if (whole_list)
        list->set_scrolling(false);
    else
        Touch::scrolls_by_finger(list);
    double ly = 0;
    for (const auto& d : r.decisions) {
        auto* row = new Control();
        row->set_name("Decision");
        row->set_pointer_filter(PointerFilter::PASS);
        list->content()->add_child(row);
        // The title may be clipped, so the rule's full sentence is kept as the tooltip.
        row->setToolTip(QString::fromStdString(d.sentence));
        // A rule that was played and never decided anything stands out in the colour of the
        // warnings. One that wasn't finished shows words in place of a number and keeps the plain
        // colour, since its count says nothing.
        QColor c = d.finished && d.count == 0 ? look.winning_color : look.panel_text_color;
        TextLabel* count = _label(row, d.finished ? std::to_string(d.count) : NOT_PLAYED, small_font, c);
        count->set_name("Count");
        count->set_alignment(Qt::AlignRight | Qt::AlignVCenter);
        count->set_size({COUNT_WIDTH, count->size().height()});
        TextLabel* title = _label(row, keep_together((d.on.empty() ? "" : "▸ ") + d.title), small_font, c);
        title->set_name("Rule");
        title->set_clips(true);
        title->set_position({COUNT_WIDTH + 10, 0});
        title->set_size({std::max(0.0, width - COUNT_WIDTH - 10), title->size().height()});
        row->set_size({width, count->size().height()});
        row->set_position({0, ly});
        ly += row->size().height() + 2;
    }
    list->content()->set_size({width, ly});
    if (whole_list) {
        // Grown to hold every row, whatever height was worked out above, so the returned height
        // covers the whole list.
        list->set_size({width, ly});
        return y + ly;
    }
    // More rules than it shows: its bar says so, beside the titles.
    if (ly > list_h + 0.5) {
        list->set_bar_shown(true);
        for (Control* row : list->content()->children())
            if (auto* title = row->find_child("Rule")) {
                QSizeF s = title->size();
                title->set_size({std::max(0.0, s.width() - ScrollBox::BAR_WIDTH - 4), s.height()});
            }
    }
    return y + list_h;
}

}  // namespace velloran
