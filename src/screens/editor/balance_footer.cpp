/*
 * Drives a balance test from the Report button to the report page and keeps the editor's footer in
 * step with it. A run passes through _begin_playing; the column then calls _frame, which shows
 * progress and, once the run has ended, calls _finish_test to store the report and open it or mark
 * it unseen. _update_footer works out what is visible from the run's state, _unseen,
 * _showing_finding and report_page, so a method that changes one of these has to end up there.
 * ready must come first, since it sets the editor and builds the parts.
 */
#include "screens/editor/balance_footer.h"

#include <QKeyEvent>

#include <algorithm>
#include <cmath>

#include "base/play_only.h"
#include "engine/ruleset.h"
#include "engine/text_util.h"
#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/notes/playtest_log.h"
#include "kit/look/table_skin.h"
#include "platform/controls.h"
#include "screens/editor/balance_report.h"
#include "screens/editor/block_view.h"
#include "screens/editor/editor_boxes.h"
#include "screens/editor/editor_guidance.h"
#include "screens/editor/editor_start.h"
#include "screens/editor/rule_column.h"
#include "screens/editor/rules_editor.h"
#include "screens/mascot/vad.h"

namespace velloran {

namespace {

// The footer's column, which also reads the run once a frame.
class BalanceColumn : public BoxContainer {
public:
    explicit BalanceColumn(std::function<void()> each_frame)
        : BoxContainer(true), _each_frame(std::move(each_frame)) {
        set_process_mode(ProcessMode::ALWAYS);
        set_process(true);
    }

protected:
    void _process(double) override {
        if (_each_frame) _each_frame();
    }

private:
    std::function<void()> _each_frame;
};

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
double round_half_away(double x) { return x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5); }

// Keeps a number and its unit from being split across two lines.
const std::string NBSP = "\u00a0";

}  // namespace

std::map<std::string, BalanceReportData> BalanceFooter::last_reports;

BalanceFooter::~BalanceFooter() {
    // The worker is joined before anything it might report to goes away.
    if (balance_test) balance_test->stop();
}

// Seconds are rounded to steps of 5 and never fall below 5: 12 gives 10 s, 1 gives 5 s, and 58
// gives 60 s, as the branch is chosen before rounding. Minutes round to the nearest, so 89 gives 1
// min and 90 gives 2 min.
std::string BalanceFooter::time_in_words(double seconds) {
    if (seconds < 60) {
        double s = std::max(5.0, round_half_away(seconds / 5) * 5);
        return text::format("%d", int(s)) + NBSP + "s";
    }
    return text::format("%d", int(round_half_away(seconds / 60))) + NBSP + "min";
}

// Null before ready, without the guidance hook or when that has no mascot, so callers check the
// result each time.
Vad* BalanceFooter::_vad() const {
    if (!_editor) return nullptr;
    auto* g = _editor->hook<EditorGuidance>();
    return g ? g->vad : nullptr;
}

bool BalanceFooter::is_testing() const { return balance_test && balance_test->is_running(); }

// ---- Building and dressing ----

void BalanceFooter::ready(RulesEditor& editor) {
    // The editor is taken over on each call, but the parts are built once; building them again
    // would double the buttons and their connections.
    _editor = &editor;
    if (column) return;
    auto* c = new BalanceColumn([this] { _frame(); });
    column = c;
    column->set_name("Balance");
    c->set_separation(3);
    editor.footer_row->add_child(column);
    editor_boxes::grows(column);
    editor_boxes::across(column, Place::CENTER);
    text = new TextLabel("", column);
    text->set_name("Text");
    text->set_clips(true);
    bar = new ColorBox(QColor(255, 255, 255, 31), column);
    bar->set_name("Bar");
    bar->set_least_size(QSizeF(0, 6));
    bar->set_pointer_filter(PointerFilter::IGNORE);
    // A child of the bar, so that _show_progress can set its width as a share of the bar's own.
    fill = new ColorBox(QColor(255, 255, 255), bar);
    fill->set_name("Fill");
    fill->set_pointer_filter(PointerFilter::IGNORE);

    auto button = [&](const char* name, const char* caption) {
        auto* b = new StyledButton(caption, editor.footer_row);
        b->set_name(name);
        // Clicking these buttons leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        editor_boxes::across(b, Place::CENTER);
        return b;
    };
    stop_button = button("StopEarly", STOP_EARLY);
    stop_button->setToolTip(QString::fromUtf8(STOP_TIP));
    cancel_button = button("Cancel", CANCEL);
    open_button = button("OpenReport", OPEN_REPORT);
    back_button = button("BackToReport", VadLines::BACK_TO_REPORT);
    QObject::connect(stop_button, &Button::pressed, this, [this] { stop_balance_test_early(); });
    QObject::connect(cancel_button, &Button::pressed, this, [this] { cancel_balance_test(); });
    QObject::connect(open_button, &Button::pressed, this, [this] { open_report(); });
    QObject::connect(back_button, &Button::pressed, this, [this] { open_report(); });

    editor.report_button->setVisible(true);
    editor.report_button->set_text(REPORT_CAPTION);
    QObject::connect(editor.report_button, &Button::pressed, this, [this] { report_pressed(); });
    _dress_bar();
    _update_footer();
}

void BalanceFooter::_dress_bar() {
    if (!_editor || !column) return;
    const TableSkin& look = *_editor->skin();
    text->set_font(look.display_font(15));
    look.dress_text(text);
    text->set_color(look.panel_text_color);
    fill->set_color(look.scoring_color);
    look.dress_button(stop_button, look.second_button_color);
    look.dress_button(cancel_button, look.second_button_color);
    look.dress_button(open_button, look.main_button_color);
    look.dress_button(back_button, look.main_button_color);
    // Set after dress_button, so that this size is the one that stays.
    for (StyledButton* b : {stop_button, cancel_button, open_button, back_button}) b->set_font_size(14);
}

void BalanceFooter::dress(RulesEditor&, const TableSkin&) {
    _dress_bar();
    _update_footer();
    // The page was built with the earlier skin, so an open one is replaced by a new one.
    if (report_page) open_report();
}

// ---- The screen's life ----

void BalanceFooter::edited(RulesEditor& editor, bool) {
    // Drops the run and the kept report whatever the second argument says. last_reports keeps its
    // entry, which lets _finish_test compare the next report with the one from before.
    _editor = &editor;
    cancel_balance_test();
    close_report();
    balance_test.reset();
    balance_report.reset();
    _unseen = false;
    _showing_finding = false;
    _update_footer();
}

void BalanceFooter::left_tree(RulesEditor&) {
    // Only a test still running is cancelled; a finished run and its report stay, so the page can
    // be opened again and more games played.
    if (is_testing()) cancel_balance_test();
}

void BalanceFooter::refreshed(RulesEditor&) { _update_footer(); }

// ---- The Report button ----

void BalanceFooter::report_pressed() {
    // While a test runs this button only shows the percentage, and a press does nothing.
    if (!_editor || !_editor->rules || is_testing()) return;
    // Done before the fingerprint is read, so the choice below rests on the rules as they stand
    // afterwards. An unchanged fingerprint reopens the kept report; otherwise a new test starts.
    if (auto* start = _editor->hook<EditorStart>(); start && start->panel_shows(*_editor)) start->start_blank(*_editor);
    if (balance_report && balance_report->fingerprint == _editor->rules->fingerprint())
        open_report();
    else
        start_balance_test();
}

// ---- Running ----

void BalanceFooter::start_balance_test(int goal) {
    if (!_editor || !_editor->rules) return;
    // The earlier run is stopped and dropped before a new one takes its place. The kept report
    // stays until the new run finishes, so cancelling the new one does not lose it.
    cancel_balance_test();
    close_report();
    _editor->_close();
    balance_test = std::make_unique<BalanceRun>(*_editor->rules, seed);
    balance_test->goal = goal > 0 ? goal : BalanceTest::first_games();
    _begin_playing();
}

// Shared by a new run and one that is being continued; balance_test must exist and have its goal
// set.
void BalanceFooter::_begin_playing() {
    _unseen = false;
    _showing_finding = false;
    PlaytestLog::write(RulesEditor::LOG_CHANNEL,
                       text::format(LOG_STARTED, balance_test->goal, _editor->rules->game_name.c_str()));
    balance_test->start();
    // Set here rather than left to _frame: a run that ends before the next frame would otherwise
    // never be seen running, and its report would never be made.
    _was_running = true;
    if (Vad* vad = _vad()) vad->mention(VadLines::REPORT_RUNNING);
    _update_footer();
}

void BalanceFooter::_frame() {
    if (!balance_test) return;
    bool running = balance_test->is_running();
    if (running)
        _show_progress();
    else if (_was_running) {
        // Cleared before finishing, so the end of a run is handled once and later frames pass by.
        _was_running = false;
        _finish_test();
        return;
    }
    _was_running = running;
}

// Runs each frame, so text, size and caption are set only when they differ. With 37 of 200 games
// done the line says "Game 38 of 200", and the min stops it at 200 of 200. A negative time leaves
// the estimate out. The percentage is rounded down, so 99.9 still shows 99.
void BalanceFooter::_show_progress() {
    double done = std::clamp(balance_test->progress(), 0.0, 1.0);
    double left = balance_test->seconds_left();
    int goal = balance_test->goal;
    std::string line = text::format(GAME_OF, std::min(balance_test->games_done() + 1, goal), goal);
    if (left >= 0) line += text::format(LEFT, time_in_words(left).c_str());
    line = BalanceReport::keep_together(line);
    if (text->text() != line) text->set_text(line);
    QSizeF want(bar->size().width() * done, bar->size().height());
    if (fill->size() != want) fill->set_size(want);
    std::string caption = text::format(PERCENT_CAPTION, int(std::floor(done * 100)));
    if (_editor->report_button->Button::text() != caption) _editor->report_button->set_text(caption);
}

void BalanceFooter::stop_balance_test_early() {
    if (!balance_test) return;
    balance_test->stop();
    // Keeps _frame from taking this stop for a normal end and finishing a second time.
    _was_running = false;
    // Without a finished game there is nothing to report, so this becomes a cancel.
    if (balance_test->games_done() == 0) {
        cancel_balance_test();
        return;
    }
    _finish_test();
}

// Also works without a run, where it only tidies up. The kept report is left alone, but
// more_caption then offers no further games for it, as they need the run that made it.
void BalanceFooter::cancel_balance_test() {
    if (balance_test && balance_test->is_running()) balance_test->stop();
    balance_test.reset();
    _quiet_running_line();
    _was_running = false;
    _update_footer();
}

void BalanceFooter::_quiet_running_line() {
    // Compares the bubble's text first, so that only the running line is silenced and not
    // something he has said since.
    if (Vad* vad = _vad(); vad && vad->bubble_text() == VadLines::REPORT_RUNNING.text) vad->quiet();
}

void BalanceFooter::_finish_test() {
    if (!balance_test || !_editor || !_editor->rules) return;
    // Waits for the worker to end before the report and the number of games are read.
    balance_test->wait();
    BalanceReportData report = balance_test->report();
    report.stopped_early = balance_test->games_done() < balance_test->goal;
    const std::string& name = _editor->rules->game_name;
    if (auto it = last_reports.find(name); it != last_reports.end()) {
        // Chooses what the report is compared with. Other rules: the last report becomes "before",
        // as a copy without its own "before", so the chain stays one step long. Same rules, as
        // after playing more games: the older "before" is carried over. If A is followed by B, B
        // compares with A, also after more games; a later C compares with B alone. This has to
        // happen before last_reports is overwritten.
        if (it->second.fingerprint != report.fingerprint) {
            auto earlier = std::make_shared<BalanceReportData>(it->second);
            earlier->before.reset();
            report.before = earlier;
        } else if (it->second.before) {
            report.before = it->second.before;
        }
    }
    last_reports[name] = report;
    balance_report = report;
    PlaytestLog::write(RulesEditor::LOG_CHANNEL, BalanceTest::text(report));
    _quiet_running_line();
    if (_can_show_now()) {
        open_report();
    } else {
        // Something else has the user's attention, so the footer offers the report instead of
        // opening a page over it.
        _unseen = true;
        if (Vad* vad = _vad()) vad->mention(VadLines::REPORT_DONE);
    }
    _update_footer();
}

// The page may open by itself only over a visible, idle editor with no confirmation, start panel
// or report page showing, and while the mascot is not dimming.
bool BalanceFooter::_can_show_now() const {
    if (!_editor || !_editor->is_visible_in_tree() || _editor->mode != RulesEditor::Mode::IDLE) return false;
    if (_editor->confirm->isVisible() || _editor->start_panel->isVisible() || report_page) return false;
    Vad* vad = _vad();
    return !(vad && vad->is_dimming());
}

// ---- The footer ----

void BalanceFooter::_update_footer() {
    if (!_editor || !column || !_editor->skin()) return;
    const TableSkin& look = *_editor->skin();
    bool running = is_testing();
    // An unseen report waits while a run is going. The column and the problems label share the
    // footer, and exactly one of them is shown.
    bool ready = _unseen && !running;
    column->setVisible(running || ready);
    bar->setVisible(running);
    _editor->problems_label->setVisible(!running && !ready);
    stop_button->setVisible(running);
    cancel_button->setVisible(running);
    open_button->setVisible(ready);
    back_button->setVisible(_showing_finding && !running && !_unseen && !report_page);
    if (running) {
        look.dress_panel(_editor->footer, look.scoring_color);
        _show_progress();
    } else {
        _editor->report_button->set_text(REPORT_CAPTION);
        // No rules, or rules without any blocks, count as fine, so an empty game does not get the
        // not-ready colour.
        bool fine = !_editor->rules || _editor->rules->all_blocks().empty() || _editor->rules->problems().empty();
        look.dress_panel(_editor->footer, fine ? look.ready_color : look.not_ready_color);
        if (ready && balance_report) {
            int n = int(BalanceTest::top_warnings(*balance_report, 99).size());
            std::string what = n == 0 ? NOTHING_STANDS_OUT
                                      : text::format(SOME_TO_LOOK_AT, n, n == 1 ? "thing" : "things");
            text->set_text(text::format(READY, what.c_str()));
        }
    }
    // Comes last, since the visibility and text set above change how much room the footer's parts
    // need.
    editor_boxes::settle();
    _editor->_fit_footer();
}

// ---- The report page ----

std::string BalanceFooter::more_caption() const {
    // The run can only be continued for the rules the kept report was made from. Stopped at 120 of
    // 200, the caption is "Finish the 200"; after 200 it is "Play 600 more", and at 800 there is
    // none. In the play-only app a finished run is offered PHONE_GAMES more each time.
    if (!balance_test || !balance_report || balance_test->fingerprint != balance_report->fingerprint) return "";
    int done = balance_test->games_done();
    if (done < balance_test->goal) return text::format(FINISH_THE, balance_test->goal);
    if (PlayOnly::app()) return text::format(PLAY_MORE, BalanceTest::PHONE_GAMES);
    if (done < MOST_GAMES) return text::format(PLAY_MORE, MOST_GAMES - done);
    return "";
}

void BalanceFooter::open_report() {
    if (!balance_report || !_editor || !_editor->rules) return;
    // An open page is replaced rather than updated, so this also serves to redraw it after a
    // change of skin.
    if (report_page) {
        report_page->setVisible(false);
        report_page->queue_free();
        report_page = nullptr;
    }
    _editor->_close();
    Vad* vad = _vad();
    if (vad) vad->quiet();
    _unseen = false;
    _showing_finding = false;
    // Tells the page whether the report still matches the present rules.
    bool fresh = balance_report->fingerprint == _editor->rules->fingerprint();
    auto* page = new BalanceReport();
    page->build(*balance_report, _editor->skin(), fresh, more_caption());
    _editor->add_child(page);
    // Over the whole editor, under the mascot alone.
    if (vad) page->move_to(vad->index_in_parent());
    report_page = page;
    QObject::connect(page, &BalanceReport::closed, this, [this] { close_report(); });
    QObject::connect(page, &BalanceReport::show_flag, this, [this](const BalanceFlag& f) { show_flag(f); });
    QObject::connect(page, &BalanceReport::play_more, this, [this] { play_more_games(); });
    QObject::connect(page, &BalanceReport::test_again, this, [this] { start_balance_test(); });
    QObject::connect(page, &BalanceReport::laid_out, this, [this] { _fit_vad_to_page(); });
    _fit_vad_to_page();
    // Comes after the quiet above, which would otherwise cut this line short.
    if (vad && balance_report->is_full()) vad->mention(VadLines::REPORT_OFFER);
    _update_footer();
}

bool BalanceFooter::key(RulesEditor&, QKeyEvent* event) {
    // A held Escape repeats, and those repeats are not taken here. Returning false leaves the key
    // to others.
    if (!report_page || event->key() != Qt::Key_Escape || event->isAutoRepeat()) return false;
    close_report();
    return true;
}

void BalanceFooter::close_report() {
    if (!report_page) return;
    report_page->setVisible(false);
    // One of the page's own signals may have led here, so the page is queued for freeing instead
    // of being deleted on the spot.
    report_page->queue_free();
    report_page = nullptr;
    if (Vad* vad = _vad()) vad->quiet();
    // Reads report_page, so the pointer has to be cleared first for him to get his own width back.
    _fit_vad_to_page();
    _update_footer();
}

void BalanceFooter::_fit_vad_to_page() {
    Vad* vad = _vad();
    if (!vad) return;
    double width = report_page ? report_page->mascot_bubble_width() : 0;
    vad->set_bubble_width(width > 0 ? width : RulesEditor::VAD_BUBBLE_WIDTH);
}

void BalanceFooter::play_more_games() {
    if (!_editor || !_editor->rules) return;
    if (!balance_test || balance_test->fingerprint != _editor->rules->fingerprint()) {
        start_balance_test();
        return;
    }
    close_report();
    int done = balance_test->games_done();
    // A run stopped short keeps its goal and simply goes on: 120 of 200 plays the remaining 80. A
    // finished one gets a higher goal first, so 200 of 200 goes on to 800.
    if (done >= balance_test->goal) {
        if (PlayOnly::app())
            balance_test->goal = done + BalanceTest::PHONE_GAMES;
        else if (done < MOST_GAMES)
            balance_test->goal = MOST_GAMES;
    }
    _begin_playing();
}

void BalanceFooter::show_flag(const BalanceFlag& flag) {
    if (!_editor || !_editor->rules) return;
    close_report();
    // The kept report stays, so the Back button shown by _update_footer can open it again.
    _showing_finding = true;
    std::vector<const RuleBlock*> list = BalanceTest::rule_list(*_editor->rules);
    std::vector<const RuleBlock*> blocks;
    // The flag names rules by their place in rule_list; numbers outside the list are skipped.
    for (int i : flag.rules)
        if (i >= 0 && i < int(list.size())) blocks.push_back(list[size_t(i)]);
    auto* guidance = _editor->hook<EditorGuidance>();
    if (!blocks.empty()) {
        std::vector<const RuleBlock*> roots;
        // Several blocks may belong to one rule, so each root is taken once and glows once, in the
        // order found. The editor scrolls to the first.
        for (const RuleBlock* b : blocks) {
            const RuleBlock* root = _editor->_root_of(b);
            if (root && std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
        }
        if (!roots.empty()) {
            _editor->column->scroll_to(roots.front()->section());
            _editor->_scroll_rulebook_to(roots.front());
            _editor->_glow_rules(roots, FINDING_GLOW * RulesEditor::GLOW_SECONDS);
        }
        if (guidance) {
            std::vector<Control*> lit;
            // The blocks themselves are lit here, not their roots; a block without a view is left
            // out.
            for (const RuleBlock* b : blocks)
                if (BlockView* v = _editor->view_of(b)) lit.push_back(v);
            std::string said = BalanceReport::keep_together(flag.plain.empty() ? flag.headline : flag.plain);
            guidance->_vad_says(*_editor, {EditorGuidance::_note_line(said)},
                                {{VadLines::BACK_TO_REPORT, [this] { open_report(); }}}, lit);
        }
    } else if (flag.section >= 0) {
        _editor->open(flag.section);
        if (Vad* vad = _vad()) vad->mention(VadLines::filled(VadLines::REPORT_MISSING_RULE, flag.suggest));
    }
    _update_footer();
}

// Gives an opening line and then one line for each of up to 3 findings, so 2 findings make 3
// lines. Having no report and having no warnings give the same single line.
std::vector<VadLine> BalanceFooter::short_version() const {
    if (!balance_report) return {VadLines::REPORT_NOTHING};
    std::vector<BalanceFlag> top = BalanceTest::top_warnings(*balance_report, 3);
    if (top.empty()) return {VadLines::REPORT_NOTHING};
    std::vector<VadLine> lines{top.size() == 1 ? VadLines::REPORT_SHORT_ONE
                                               : VadLines::filled(VadLines::REPORT_SHORT_MANY, int(top.size()))};
    for (const BalanceFlag& f : top)
        lines.push_back(EditorGuidance::_note_line(BalanceReport::keep_together(f.plain.empty() ? f.headline : f.plain)));
    return lines;
}

}  // namespace velloran
