#pragma once
// The balance test from the rules editor: the Report button starts a test or
// opens its report, the footer shows the test's progress with Stop early and
// Cancel, the finished report opens as a page over the editor, a finding on
// it can be shown among the rules, and more games can be played on the same
// test. The games are played by a BalanceRun on its worker thread, on its own
// copy of the rules; the footer reads its progress once a frame (a few locked
// reads) and only stopping waits for the worker. Leaving the tree, opening
// another game or the screen's end stop the run, so no thread outlives it.
#include <QObject>
#include <QPointer>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/balance_report.h"
#include "engine/balance_run.h"
#include "screens/editor/balance_report.h"
#include "screens/editor/editor_hooks.h"

namespace velloran {

class BalanceReport;
class ColorBox;
class Control;
class StyledButton;
class TextLabel;
class Vad;
struct VadLine;

class BalanceFooter : public QObject, public EditorHooks {
    Q_OBJECT
public:
    static constexpr int MOST_GAMES = 4 * BalanceTest::GAMES;  // 800
    static constexpr const char* STOP_EARLY = "Stop early";
    static constexpr const char* STOP_TIP = "Show the report from the games played so far (the margins are wider).";
    static constexpr const char* CANCEL = "Cancel";
    static constexpr const char* OPEN_REPORT = "Open the report";
    static constexpr const char* REPORT_CAPTION = "⚖ Report";
    static constexpr const char* PERCENT_CAPTION = "⚖ %d%%";
    static constexpr const char* GAME_OF = "Game %d of %d";
    static constexpr const char* LEFT = "  ·  about %s left";
    static constexpr const char* READY = "The report is ready: %s.";
    static constexpr const char* NOTHING_STANDS_OUT = "nothing stands out";
    static constexpr const char* SOME_TO_LOOK_AT = "%d %s to look at";
    static constexpr const char* FINISH_THE = "Finish the %d";
    static constexpr const char* PLAY_MORE = "Play %d more";
    static constexpr const char* LOG_STARTED = "Balance test: %d games of \"%s\"";
    static constexpr double FINDING_GLOW = 2.0;  // times GLOW_SECONDS

    ~BalanceFooter() override;

    // The last report made for each game name while the program runs.
    static std::map<std::string, BalanceReportData> last_reports;

    // The seed of the runs this footer starts.
    int seed = 1;
    std::unique_ptr<BalanceRun> balance_test;
    std::optional<BalanceReportData> balance_report;
    QPointer<BalanceReport> report_page;
    bool report_unseen() const { return _unseen; }
    bool showing_finding() const { return _showing_finding; }

    // ---- The footer's parts ----
    Control* column = nullptr;  // "Balance"
    TextLabel* text = nullptr;
    ColorBox* bar = nullptr;
    ColorBox* fill = nullptr;
    StyledButton* stop_button = nullptr;
    StyledButton* cancel_button = nullptr;
    StyledButton* open_button = nullptr;
    StyledButton* back_button = nullptr;

    void start_balance_test(int goal = -1);
    void play_more_games();
    void stop_balance_test_early();
    void cancel_balance_test();
    void open_report();
    void close_report();
    void show_flag(const BalanceFlag& flag);
    std::vector<VadLine> short_version() const;
    bool is_testing() const;
    // The more-games button's caption for the kept report; "" for none.
    std::string more_caption() const;
    void report_pressed();

    // "5 s", "15 s", "2 min" (a no-break space before the unit).
    static std::string time_in_words(double seconds);

    // ---- EditorHooks ----
    void ready(RulesEditor&) override;
    void dress(RulesEditor&, const TableSkin&) override;
    void edited(RulesEditor&, bool in_tree) override;
    void left_tree(RulesEditor&) override;
    void refreshed(RulesEditor&) override;
    // Escape closes the report page, the topmost page, before anything else.
    bool key(RulesEditor&, QKeyEvent*) override;

private:
    void _begin_playing();
    void _frame();
    void _show_progress();
    void _finish_test();
    void _update_footer();
    void _dress_bar();
    bool _can_show_now() const;
    Vad* _vad() const;
    // His bubble as wide as the report page leaves him, or his own without it.
    void _fit_vad_to_page();
    void _quiet_running_line();

    RulesEditor* _editor = nullptr;
    bool _unseen = false;
    bool _showing_finding = false;
    bool _was_running = false;
};

}  // namespace velloran
