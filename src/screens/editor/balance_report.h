#pragma once
// The balance report page: what a balance test found (findings by level, each
// with a button to the rules concerned), how often each seat won with its
// margin drawn as a bar, a few facts about the games, how often each rule
// decided something, and what changed since the last test of the same game.
// It reads a report and tells the host what the player chose through its
// signals; it changes nothing itself. Built once: a changed report means a
// new page. The host adds it over its screen; it covers it and takes every
// pointer event.
#include <QColor>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

#include "engine/balance_report.h"
#include "platform/control.h"

namespace velloran {

class ScrollBox;
class StyledButton;
class StyledPanel;
class TableSkin;
class TextLabel;

// One seat's win rate, its margin and the marks it is read against, all in
// percent of the bar's width.
class Bar : public Control {
    Q_OBJECT
public:
    explicit Bar(Control* parent = nullptr);
    double rate = 0;
    double low = 0;
    double high = 0;
    double even = -1;    // -1: none
    double before = -1;  // -1: none
    QColor color{Qt::white};
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
};

class BalanceReport : public Control {
    Q_OBJECT
public:
    static constexpr double FOUND_WIDTH = 600;
    static constexpr double FOUND_SCROLL_WIDTH = 620;
    // The mascot's corner at the page's bottom right: his height with the
    // bubble above him, and the width of his bubble at rest with its margin.
    static constexpr double VAD_CORNER = 260;
    static constexpr double VAD_CORNER_WIDTH = 340;
    // The narrowest the rules' list gets to run down beside his corner.
    static constexpr double LEAST_LIST_WIDTH = 140;
    // A page narrower than this leaves him a strip of his own at the right,
    // as wide as he stands with the margin at his right, his bubble as wide
    // as he is; the columns end before it and the numbers scroll as one.
    static constexpr double NARROW_WIDTH = 1100;
    static constexpr double VAD_STRIP = 254;
    static constexpr double VAD_STRIP_BUBBLE = 230;
    static constexpr double LEAST_BAR_WIDTH = 60;
    static constexpr double UNPLAYABLE_WIDTH = 1100;
    static constexpr QSizeF BAR_SIZE{240, 14};
    static constexpr double NAME_WIDTH = 64;
    static constexpr double COUNT_WIDTH = 70;
    static constexpr double MARK_WIDTH = 28;

    static constexpr const char* WARN_MARK = "!";
    static constexpr const char* NOTE_MARK = "–";
    static constexpr const char* OK_MARK = "✓";

    static constexpr const char* TITLE = "REPORT  ·  %s";
    static constexpr const char* CLOSE = "Close";
    static constexpr const char* MORE_TIP = "More games make the margins narrower (four times the games halves them).";
    static constexpr const char* STALE = "Your rules changed since this test, so these results may be out of date.";
    static constexpr const char* TEST_AGAIN = "Test again";
    static constexpr const char* CAVEAT =
        "Only as good as the computer players: they play like sensible beginners. An expert might find an edge they "
        "miss, and a rule they don't use well can look weaker than it is.";
    static constexpr const char* NOTHING_HEADING = "WHAT IT FOUND: NOTHING STANDS OUT";
    static constexpr const char* SOME_HEADING = "WHAT IT FOUND: %d %s TO LOOK AT";
    static constexpr const char* FINE_HEADING = "WORTH KNOWING, AND FINE";
    static constexpr const char* NUMBERS_HEADING = "THE NUMBERS";
    static constexpr const char* COUNTS_HEADING = "How often each rule decided something (0 means never)";
    static constexpr const char* NOT_PLAYED = "not played";
    static constexpr const char* SAME_SINCE = "Since the last test: the same things to look at.";

    BalanceReport();

    // Fills the page. fresh: the rules are unchanged since the test; more:
    // the caption of the more-games button, "" for none.
    void build(const BalanceReportData& report, std::shared_ptr<const TableSkin> look, bool fresh,
               const std::string& more = "");

    const BalanceReportData& report() const { return _report; }
    const std::shared_ptr<const TableSkin>& skin() const { return _skin; }
    const std::vector<StyledButton*>& flag_buttons() const { return _flag_buttons; }
    StyledButton* close_button() const { return _close; }
    StyledButton* more_button() const { return _more; }
    StyledButton* again_button() const { return _again; }
    // The seat bars, in seat order (for checks).
    const std::vector<Bar*>& bars() const { return _bars; }
    // The width the mascot's bubble keeps to over this page; 0 for his own.
    double mascot_bubble_width() const { return _narrow ? VAD_STRIP_BUBBLE : 0; }

    // ---- Text helpers ----
    // No-break spaces keep numbers with their units ("200 games", "of 5").
    static std::string keep_together(const std::string& text);
    // 59.6 gives "1 min", 61 "1 min 1 s", 12 "12 s" (no-break spaces inside).
    static std::string time_text(double seconds);
    // What changed in the warn findings since the last test; "" for no comparison.
    static std::string since_text(const BalanceReportData& report);
    // The caption of a finding's button; "" for none.
    static std::string button_text(const BalanceFlag& flag);
    // The share of wins each seat would have if all were even; -1 for none.
    static double even_share(const BalanceReportData& report);
    // Whether the bars compare with the last test.
    static bool compares(const BalanceReportData& report);
    static std::string summary_text(const BalanceReportData& report);
    static std::string caption_text(const BalanceReportData& report);
    // The facts, as names and values.
    static std::vector<std::pair<std::string, std::string>> facts(const BalanceReportData& report);

signals:
    void closed();
    void show_flag(const BalanceFlag& flag);
    void play_more();
    void test_again();
    // The page was laid out anew (its size changed).
    void laid_out();

protected:
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;

private:
    void _compose();
    double _finding_rows(Control* into, double x, double y, double width, bool buttons);
    double _finding_row(Control* into, const BalanceFlag& flag, double x, double y, double width, bool button);
    // Returns the height it took; whole_list: every rule's row shows, for a
    // column that scrolls as one.
    double _numbers(Control* column, double width, double height, bool whole_list);
    TextLabel* _label(Control* into, const std::string& text, const QFont& font, const QColor& color,
                      double wrap_width = 0);
    static void _wrap(TextLabel* label, double width);
    StyledButton* _button(Control* into, const std::string& caption, const QColor& color, int size);
    QColor _level_color(const std::string& level) const;

    BalanceReportData _report;
    std::shared_ptr<const TableSkin> _skin;
    bool _fresh = false;
    std::string _more_caption;
    bool _built = false;
    bool _narrow = false;

    StyledPanel* _panel = nullptr;
    StyledButton* _close = nullptr;
    StyledButton* _more = nullptr;
    StyledButton* _again = nullptr;
    std::vector<StyledButton*> _flag_buttons;
    std::vector<Bar*> _bars;
};

}  // namespace velloran
