// The balance test from the editor's footer, driven through the window while
// the run plays on its worker thread.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/text_util.h"
#include "screens/editor/pieces_fixture.h"
#include "screens/template_named.h"

namespace velloran {
namespace {

using velloran::testing::PiecesTest;

using velloran::testing::template_named;

// Runs the footer's balance test through the window: a test starts a run with a click or
// start_balance_test, pumps frames until is_testing goes false, then reads balance_report and
// report_page. The worker plays on its own thread, so how far it has got at a given frame isn't
// fixed, and the checks made during a run allow for that.
class FooterTest : public PiecesTest {
protected:
    void SetUp() override {
        PiecesTest::SetUp();
        remember(true);
    }
    // True before a run starts as well as after one ends, so a test that must catch a run under
    // way asserts is_testing first.
    bool finished() { return !footer()->is_testing(); }
    // Waits for the worker to end, then for the frame that takes its report.
    bool run_out() {
        // The result is held over the two extra frames, so the caller's ASSERT_TRUE still tells a
        // run that ended from a wait that gave up.
        bool ended = frames_until([&] { return finished(); });
        frames(2);
        return ended;
    }
    // The page's texts, but the summary's time, which the clock decides.
    std::vector<std::string> page_texts() {
        std::vector<std::string> out;
        // Without a page the list is empty, and two missing pages would compare equal, so callers
        // assert report_page before they compare texts.
        if (!footer()->report_page) return out;
        collect_texts(footer()->report_page, out);
        // The summary line ends in the seconds the run took.
        std::erase_if(out, [](const std::string& t) { return t.find("by the computer") != std::string::npos; });
        return out;
    }
    // The footer joins numbers and units with no-break spaces; turning them into ordinary ones
    // lets the checks use literals typed with plain spaces.
    static std::string plain(const std::string& s) { return text::replace_all(s, "\u00a0", " "); }
};

TEST(BalanceFooterWords, TimeLeftIsToldInFivesAndMinutes) {
    // Under a minute the time goes to the nearest five seconds, halves up and never below 5: 12.5
    // / 5 = 2.5 gives 15, 22.4 / 5 = 4.48 gives 20, and 2 gives 5 instead of 0. 57.5 rounds to 60
    // but stays in seconds, because the unit follows the unrounded time. From 60 on it is whole
    // minutes: 89 / 60 = 1.48 gives 1, 90 / 60 = 1.5 gives 2.
    const std::pair<double, const char*> cases[] = {
        {0, "5\u00a0s"},      {2, "5\u00a0s"},      {12.5, "15\u00a0s"}, {22.4, "20\u00a0s"},
        {57.5, "60\u00a0s"},  {60, "1\u00a0min"},   {89, "1\u00a0min"},  {90, "2\u00a0min"},
        {600, "10\u00a0min"},
    };
    for (auto [seconds, words] : cases) EXPECT_EQ(BalanceFooter::time_in_words(seconds), words) << seconds;
}

TEST_F(FooterTest, ATestRunsOnTheWorkerWhileTheEditorKeepsGoing) {
    open_with_pieces(template_named("Whist"));
    StyledButton* report = editor->report_button;
    ASSERT_TRUE(report->isVisible());
    EXPECT_EQ(report->Button::text(), "⚖ Report");
    click(report);
    ASSERT_TRUE(footer()->is_testing());
    EXPECT_NE(log_tail().find("Balance test: 200 games of \"Whist\""), std::string::npos);
    EXPECT_EQ(vad()->bubble_text(), VadLines::REPORT_RUNNING.text);
    EXPECT_TRUE(footer()->column->isVisible());
    EXPECT_TRUE(footer()->stop_button->isVisible());
    EXPECT_TRUE(footer()->cancel_button->isVisible());
    EXPECT_FALSE(editor->problems_label->isVisible());
    EXPECT_FALSE(footer()->open_button->isVisible());

    // Pressing Report while it runs does nothing.
    click(report);
    // The second press must neither end the run nor open a page.
    EXPECT_TRUE(footer()->is_testing());
    EXPECT_FALSE(footer()->report_page);
    // The editor answers while the games are played: a section opens.
    click(section(RuleBlock::SETUP).header);
    // The open section matters later too: it is why the finished report waits behind the open
    // button, where other tests find the page opened by itself.
    EXPECT_EQ(editor->mode, RulesEditor::Mode::OPEN);
    std::vector<std::string> seen;
    int frames_while_running = 0;
    // The condition doubles as a probe, sampling the footer's text at each check while the run is
    // on. It uses EXPECT because a fatal ASSERT returns nothing and can't stand in a lambda that
    // returns bool.
    ASSERT_TRUE(frames_until([&] {
        if (footer()->is_testing()) {
            ++frames_while_running;
            seen.push_back(plain(footer()->text->text()));
            // rfind with position 0 finds the text only at the very start, so this is a "starts
            // with" check; what follows the sign isn't pinned down during a run.
            EXPECT_EQ(report->Button::text().rfind("⚖ ", 0), 0u);
        }
        return finished();
    }));
    frames(2);
    // Two or more samples during the run show that the window's loop kept turning and didn't wait
    // for the worker.
    EXPECT_GE(frames_while_running, 2);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().rfind("Game ", 0), 0u) << seen.front();
    EXPECT_NE(seen.front().find(" of 200"), std::string::npos);

    // Finished while a section was open: the report waits unseen.
    ASSERT_TRUE(footer()->balance_report);
    EXPECT_FALSE(footer()->report_page);
    EXPECT_TRUE(footer()->report_unseen());
    EXPECT_EQ(vad()->bubble_text(), VadLines::REPORT_DONE.text);
    EXPECT_TRUE(footer()->open_button->isVisible());
    EXPECT_EQ(plain(footer()->text->text()).rfind("The report is ready: ", 0), 0u);
    EXPECT_FALSE(footer()->bar->isVisible());
    EXPECT_EQ(report->Button::text(), "⚖ Report");

    // Its page shows what the report for that seed found.
    click(footer()->open_button);
    ASSERT_TRUE(footer()->report_page);
    // Plays the same rules, number of games and seed again, here on the test's own thread. The
    // results match only if a run depends on nothing but those three.
    BalanceReportData expected = BalanceTest::run(*template_named("Whist"), 200, footer()->seed);
    const BalanceReportData& shown = footer()->report_page->report();
    // Fatal, because the loop below indexes both lists by the expected size.
    ASSERT_EQ(shown.flags.size(), expected.flags.size());
    std::vector<std::string> texts = page_texts();
    for (size_t i = 0; i < expected.flags.size(); ++i) {
        EXPECT_EQ(shown.flags[i].headline, expected.flags[i].headline);
        bool found = std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
            return plain(t).find(plain(expected.flags[i].headline)) != std::string::npos;
        });
        EXPECT_TRUE(found) << expected.flags[i].headline;
    }
    EXPECT_EQ(shown.wins, expected.wins);
    EXPECT_EQ(footer()->report_page->bars().size(), expected.seat_names.size());
    EXPECT_EQ(footer()->report_page->more_button()->Button::text(), "Play 600 more");
    // Only Vad stands above the page.
    EXPECT_EQ(footer()->report_page->index_in_parent() + 1, vad()->index_in_parent());
    EXPECT_EQ(vad()->bubble_text(), VadLines::REPORT_OFFER.text);
}

TEST_F(FooterTest, StoppedEarlyItResumesAndTheSameSeedGivesTheSamePage) {
    open_with_pieces(template_named("Whist"));
    click(editor->report_button);
    // The second half ends the wait if the run is over before a game is seen; the assertion after
    // it then fails with a message that says so.
    ASSERT_TRUE(frames_until([&] { return footer()->balance_test->games_done() >= 1 || finished(); }));
    ASSERT_TRUE(footer()->is_testing()) << "the run ended before it could be stopped";
    click(footer()->stop_button);
    ASSERT_FALSE(footer()->is_testing());
    // Stopping takes effect within the click: the page with the partial report is there with no
    // further frames pumped.
    ASSERT_TRUE(footer()->report_page);
    EXPECT_TRUE(footer()->balance_report->stopped_early);
    int first = footer()->balance_report->games;
    EXPECT_LT(first, 200);
    ASSERT_TRUE(footer()->report_page->more_button());
    EXPECT_EQ(footer()->report_page->more_button()->Button::text(), "Finish the 200");

    click(footer()->report_page->more_button());
    EXPECT_FALSE(footer()->report_page);
    ASSERT_TRUE(run_out());
    ASSERT_TRUE(footer()->report_page);
    EXPECT_EQ(footer()->balance_report->games, 200);
    EXPECT_FALSE(footer()->balance_report->stopped_early);
    // Kept to set against an unbroken run. If the stop came after 3 games, the resumed run adds
    // 197, and those 3 + 197 must read the same as 200 played in one go.
    std::vector<std::string> resumed = page_texts();

    // A new test of the same rules, played straight through.
    footer()->start_balance_test();
    ASSERT_TRUE(run_out());
    ASSERT_TRUE(footer()->report_page);
    EXPECT_EQ(page_texts(), resumed);
    // An earlier report of the same rules is not something to compare with, so the new one carries
    // none.
    EXPECT_FALSE(footer()->balance_report->before);
}

TEST_F(FooterTest, ReportsOfChangedRulesCompareWithTheLastOne) {
    open_with_pieces(template_named("Whist"));
    footer()->start_balance_test(20);
    ASSERT_TRUE(run_out());
    // A copy of the text, since the runs that follow replace balance_report.
    std::string first = footer()->balance_report->fingerprint;
    footer()->start_balance_test(20);
    ASSERT_TRUE(run_out());
    EXPECT_FALSE(footer()->balance_report->before);
    // A change: the page says the report is stale and the button tests again.
    editor->remove_block(RuleBlock::SCORING, int(rules().scoring.size()) - 1);
    frames(2);
    footer()->open_report();
    ASSERT_TRUE(footer()->report_page);
    ASSERT_TRUE(footer()->report_page->again_button());
    click(footer()->report_page->again_button());
    ASSERT_TRUE(run_out());
    ASSERT_TRUE(footer()->balance_report->before);
    EXPECT_EQ(footer()->balance_report->before->fingerprint, first);
    EXPECT_FALSE(footer()->balance_report->before->before);
    // The kept reports are looked up by the game's name and hold the newest one, now that of the
    // changed rules. at() throws if there is none, where [] would add an empty entry.
    EXPECT_EQ(BalanceFooter::last_reports.at("Whist").fingerprint, rules().fingerprint());
    // Close keeps the report; the Report button opens it while it is fresh.
    click(footer()->report_page->close_button());
    EXPECT_FALSE(footer()->report_page);
    click(editor->report_button);
    EXPECT_TRUE(footer()->report_page);
    // The rules still match the report's fingerprint, so the button shows the page again and
    // starts no new run.
    EXPECT_FALSE(footer()->is_testing());
}

TEST_F(FooterTest, CancelLeavingTheTreeAndClosingEachEndTheRun) {
    open_with_pieces(template_named("Hearts"));
    click(editor->report_button);
    ASSERT_TRUE(footer()->is_testing());
    click(footer()->cancel_button);
    EXPECT_FALSE(footer()->is_testing());
    // Cancel drops the run and its results, unlike the stop button, which keeps a partial report.
    EXPECT_FALSE(footer()->balance_test);
    EXPECT_FALSE(footer()->balance_report);
    EXPECT_TRUE(editor->problems_label->isVisible());
    EXPECT_FALSE(footer()->column->isVisible());
    EXPECT_NE(vad()->bubble_text(), VadLines::REPORT_RUNNING.text);

    // Taken out of the tree, the screen stops its run first.
    footer()->start_balance_test(BalanceFooter::MOST_GAMES);
    ASSERT_TRUE(footer()->is_testing());
    // Taking the editor out doesn't delete it, so the same object goes back in below and can run
    // again.
    tree->root()->remove_child(editor);
    EXPECT_FALSE(footer()->is_testing());
    EXPECT_FALSE(footer()->balance_test);
    tree->root()->add_child(editor);
    frames(2);

    // Opening another game cancels a run and forgets the screen's report.
    footer()->start_balance_test(BalanceFooter::MOST_GAMES);
    editor->edit(template_named("Whist"));
    EXPECT_FALSE(footer()->is_testing());
    EXPECT_FALSE(footer()->balance_report);

    // The screen's end joins a running worker.
    footer()->start_balance_test(BalanceFooter::MOST_GAMES);
    ASSERT_TRUE(footer()->is_testing());
    delete editor;
    // Cleared so that nothing afterwards reaches the deleted screen through the fixture.
    editor = nullptr;
}

TEST_F(FooterTest, AGameThatCantBePlayedStillGetsItsShortReport) {
    open_with_pieces();
    click(page()->blank_button);
    click(editor->report_button);
    ASSERT_TRUE(run_out());
    ASSERT_TRUE(footer()->report_page);
    EXPECT_FALSE(footer()->balance_report->is_full());
    // The button may be absent or merely hidden; the null test comes first so that isVisible is
    // asked only of a real button.
    EXPECT_FALSE(footer()->report_page->more_button() && footer()->report_page->more_button()->isVisible());
    EXPECT_NE(vad()->bubble_text(), VadLines::REPORT_OFFER.text);
    // A click on him while the page is open gives the short version.
    click(vad()->sprite());
    std::vector<VadLine> short_version = footer()->short_version();
    // Fatal, because front() on an empty list is undefined.
    ASSERT_FALSE(short_version.empty());
    EXPECT_NE(all_said().find(short_version.front().text), std::string::npos);
}

TEST_F(FooterTest, AFindingIsShownAmongTheRulesAndLeadsBack) {
    open_with_pieces(template_named("Whist"));
    footer()->start_balance_test(20);
    ASSERT_TRUE(run_out());
    ASSERT_TRUE(footer()->report_page);
    BalanceFlag flag;
    flag.level = BalanceTest::WARN;
    flag.headline = "A headline";
    flag.plain = "The first rule decides 200 games.";
    flag.rules = {0, 999};  // an index past the list is skipped
    // The page's signal is sent by hand with a made-up finding, so the test doesn't depend on what
    // 20 games happen to turn up.
    emit footer()->report_page->show_flag(flag);
    frames(2);
    EXPECT_FALSE(footer()->report_page);
    EXPECT_TRUE(footer()->showing_finding());
    EXPECT_EQ(plain(vad()->bubble_text()), flag.plain);
    EXPECT_TRUE(vad()->is_dimming());
    // Index 0 of the finding's rules means the front of this list. The block is then matched by
    // address, so it has to be the editor's own and not a copy.
    const RuleBlock* first = BalanceTest::rule_list(rules()).front();
    EXPECT_TRUE(card_of(first)->is_focused());
    const auto& glowing = editor->reader->glowing;
    EXPECT_NE(std::find(glowing.begin(), glowing.end(), first), glowing.end());
    click(find_button(vad()->bubble(), VadLines::BACK_TO_REPORT));
    EXPECT_TRUE(footer()->report_page);

    // A missing rule: its section's list opens and he names the rule.
    BalanceFlag missing;
    missing.headline = "Nothing breaks ties";
    missing.section = RuleBlock::SCORING;
    missing.suggest = "Tie breaker";
    emit footer()->report_page->show_flag(missing);
    frames(2);
    EXPECT_EQ(editor->mode, RulesEditor::Mode::OPEN);
    EXPECT_EQ(editor->open_section, RuleBlock::SCORING);
    EXPECT_NE(vad()->bubble_text().find("Tie breaker"), std::string::npos);
    editor->_close();
    frames(2);
    EXPECT_TRUE(footer()->back_button->isVisible());
    click(footer()->back_button);
    EXPECT_TRUE(footer()->report_page);
}

TEST_F(FooterTest, ALookChangeRebuildsTheOpenPage) {
    open_with_pieces(template_named("Whist"));
    footer()->start_balance_test(20);
    ASSERT_TRUE(run_out());
    ASSERT_TRUE(footer()->report_page);
    // Held only to compare addresses, never followed, since the rebuild may have deleted that
    // page.
    BalanceReport* before = footer()->report_page;
    editor->set_skin(TableSkin::load_look("classic"));
    frames(2);
    ASSERT_TRUE(footer()->report_page);
    EXPECT_NE(footer()->report_page.data(), before);
    EXPECT_EQ(footer()->report_page->skin(), editor->skin());
}

}  // namespace
}  // namespace velloran
