/*
 * Checks the balance report in two layers: the static text helpers on small hand-made cases, and
 * the built page inside a test window. The page tests take their data from real balance runs,
 * which are cached by game, size and seed because many tests want the same one. A test that needs
 * an odd report copies a cached run, changes the copy and shows that, so the cache stays as it
 * was. Pages are then read back by walking the control tree for texts, or by looking up named
 * children, and clicks and wheel turns go through the window at real positions.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "engine/balance_report.h"
#include "engine/ruleset.h"
#include "kit/dress/dress_button.h"
#include "kit/look/table_skin.h"
#include "kit/services/touch.h"
#include "platform/controls.h"
#include "platform/test_input.h"
#include "records/game_library.h"
#include "screens/editor/balance_report.h"
#include "screens/layout_check.h"

namespace velloran {
namespace {

// A no-break space looks like a plain one in an editor and in failure output, so expected strings
// splice it in by name to show where a line must not break.
const std::string NB = "\u00A0";

// An unknown name marks the test as failed but doesn't stop it. The standard rules come back
// instead, so callers can dereference the result without a null check.
std::shared_ptr<const Ruleset> template_named(const std::string& name) {
    for (const auto& t : GameLibrary::templates())
        if (t->game_name == name) return t;
    ADD_FAILURE() << "no template " << name;
    return Ruleset::standard();
}

// One balance run per game, seed and size, kept for the whole program.
const BalanceReportData& run_of(const std::string& game, int games, int seed = 1) {
    // A std::map keeps its entries in place when others are added, so a reference handed out
    // earlier stays good while later tests add runs. An unordered or vector store wouldn't all
    // give that for stored values.
    static std::map<std::string, BalanceReportData> runs;
    // Whist with 40 games and seed 1 gets the key "Whist/40/1". Anything else that comes to affect
    // a run must join the key, or two different runs would share one entry.
    std::string key = game + "/" + std::to_string(games) + "/" + std::to_string(seed);
    auto it = runs.find(key);
    if (it == runs.end()) {
        auto report = BalanceTest::run(*template_named(game), games, seed);
        // 61 also passes the minute, so the summary has both parts to show: "1 min 1 s".
        report.seconds = 61;  // a fixed time, so two runs read alike
        it = runs.emplace(key, std::move(report)).first;
    }
    return it->second;
}

// Visits a control before its children and the children in order, so texts gathered this way come
// out in the same order for two pages built alike.
void each_control(Control* root, const std::function<void(Control*)>& fn) {
    fn(root);
    for (Control* kid : root->children()) each_control(kid, fn);
}

// Button captions go in square brackets to tell them from labels: a Close button gives "[Close]",
// a label with the same word "Close". Tests that count or compare buttons rely on the bracket.
std::vector<std::string> texts_in(Control* root) {
    std::vector<std::string> out;
    each_control(root, [&](Control* c) {
        if (auto* l = dynamic_cast<TextLabel*>(c)) out.push_back(l->text());
        if (auto* b = dynamic_cast<Button*>(c)) out.push_back("[" + b->text() + "]");
    });
    return out;
}

// Matches a whole text, not a part of one, so callers must pass a string through keep_together
// first when the page does so. A button is found only with its brackets.
bool shows(Control* root, const std::string& text) {
    for (const auto& t : texts_in(root))
        if (t == text) return true;
    return false;
}

// The cases fix which spaces are joined. A number holds on to a known unit after it, and to some
// words before it, as in "Game 2" or "of 5". The unit must be a whole word, so "3 seatsy" stays
// loose while "4 seats." is joined despite the full stop. In "1 trick" it is the word before the
// number that is joined, not the singular after it.
TEST(BalanceReportText, KeepsNumbersWithTheirUnits) {
    struct Case {
        const char* in;
        std::string out;
    } cases[] = {
        {"200 games by the computer", "200" + NB + "games by the computer"},
        {"1,200 hands and 12.5% more", "1,200" + NB + "hands and 12.5%" + NB + "more"},
        {"won 3 of 5 games", "won 3 of" + NB + "5" + NB + "games"},
        {"Game 2 takes about 4 min", "Game" + NB + "2 takes about" + NB + "4" + NB + "min"},
        {"games 200 and gamesmanship 3", "games 200 and gamesmanship 3"},
        {"3 seatsy, 4 seats.", "3 seatsy, 4" + NB + "seats."},
        {"take 1 trick or 2 tricks", "take" + NB + "1 trick or 2" + NB + "tricks"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(BalanceReport::keep_together(c.in), c.out) << c.in;
}

// Rounding comes before the split into minutes: 59.4 gives 59 s, but 59.6 rounds to 60 and so
// reads 1 min, never 60 s. A zero rest of seconds is dropped, and there are no hours, so 3600
// reads 60 min.
TEST(BalanceReportText, TimesInSecondsAndMinutes) {
    struct Case {
        double seconds;
        std::string text;
    } cases[] = {
        {0, "0" + NB + "s"},          {12.4, "12" + NB + "s"},        {59.4, "59" + NB + "s"},
        {59.6, "1" + NB + "min"},     {61, "1" + NB + "min 1" + NB + "s"}, {125, "2" + NB + "min 5" + NB + "s"},
        {3600, "60" + NB + "min"},
    };
    for (const auto& c : cases) EXPECT_EQ(BalanceReport::time_text(c.seconds), c.text) << c.seconds;
}

// Only warnings count in the comparison, matched by headline. Notes x and y differ in the third
// case, yet the answer is still "the same". A warning with an empty headline is named by its text
// instead, as in the last case.
TEST(BalanceReportText, SinceTheLastTest) {
    auto flag = [](const char* level, const char* headline, const char* text = "some text") {
        BalanceFlag f;
        f.level = level;
        f.headline = headline;
        f.text = text;
        return f;
    };
    // The optional tells two cases apart: nullopt means there was no earlier test, while an empty
    // list means one that found nothing. Both must give an empty text, but they reach it with
    // different data, so a plain vector wouldn't do.
    auto with = [](std::vector<BalanceFlag> now, std::optional<std::vector<BalanceFlag>> before) {
        BalanceReportData r;
        r.flags = std::move(now);
        if (before) {
            auto b = std::make_shared<BalanceReportData>();
            b->flags = *before;
            r.before = b;
        }
        return r;
    };
    const char* W = BalanceTest::WARN;
    const char* N = BalanceTest::NOTE;
    struct Case {
        const char* name;
        BalanceReportData report;
        std::string text;
    } cases[] = {
        {"no earlier test", with({flag(W, "Seat 1 wins often")}, std::nullopt), ""},
        {"an earlier test without findings", with({flag(W, "Seat 1 wins often")}, std::vector<BalanceFlag>{}), ""},
        {"the same warnings", with({flag(W, "A"), flag(N, "x")}, std::vector{flag(W, "A"), flag(N, "y")}),
         BalanceReport::SAME_SINCE},
        {"one fixed, one new", with({flag(W, "B")}, std::vector{flag(W, "A")}),
         "Since the last test, fixed: A. New: B."},
        {"only fixed", with({flag(N, "note")}, std::vector{flag(W, "A"), flag(W, "C")}),
         "Since the last test, fixed: A; C."},
        {"only new", with({flag(W, "A"), flag(W, "", "Nobody ever wins")}, std::vector{flag(W, "A")}),
         "Since the last test, new: Nobody ever wins."},
    };
    for (const auto& c : cases) EXPECT_EQ(BalanceReport::since_text(c.report), c.text) << c.name;
}

// Named rules win over the section hint: {3, 4} with section 2 and "Trump" still says "Show the
// rules". Without rules, both a section and a suggestion are needed. Section 0 is a real section,
// so only -1 stands for none, and a test for "section > 0" would lose the Deal case.
TEST(BalanceReportText, FindingButtons) {
    struct Case {
        std::vector<int> rules;
        int section;
        const char* suggest;
        const char* caption;
    } cases[] = {
        {{3}, -1, "", "▸ Show the rule"},
        {{3, 4}, 2, "Trump", "▸ Show the rules"},
        {{}, 2, "Trump", "▸ Where a Trump rule goes"},
        {{}, 0, "Deal", "▸ Where a Deal rule goes"},
        {{}, -1, "Trump", ""},
        {{}, 1, "", ""},
    };
    for (const auto& c : cases) {
        BalanceFlag f;
        f.rules = c.rules;
        f.section = c.section;
        f.suggest = c.suggest;
        EXPECT_EQ(BalanceReport::button_text(f), c.caption);
    }
}

// The page over a 1280 x 720 window, as the editor will host it.
class ReportPage : public velloran::testing::WindowTest {
protected:
    BalanceReport* page = nullptr;
    // Replaces the page of an earlier call, so bars, buttons and signal connections taken from the
    // old page must not be used after it. Texts to compare across two pages have to be copied out
    // first. The clock steps once before the tests look at the new page.
    BalanceReport* show(const BalanceReportData& r, bool fresh = true, const std::string& more = "Play 200 more",
                        const std::string& look = "neon_cafe") {
        if (page) page->queue_free();
        page = new BalanceReport();
        page->build(r, TableSkin::load_look(look), fresh, more);
        tree.root()->add_child(page);
        tree.clock().step();
        return page;
    }
    // Goes through the window at the control's centre instead of calling the control, so a press
    // also fails if something else lies on top or the control is out of view.
    void press(Control* c) {
        velloran::testing::click(window, window.mapFromScene(c->mapToScene(c->rect().center())));
    }
};

TEST_F(ReportPage, AReportFromARealRunShowsItsFindingsBarsAndFacts) {
    const BalanceReportData& r = run_of("Whist", 40);
    // The rest indexes four seats' wins and bars, which only a full report can be relied on to
    // fill, so stop here otherwise.
    ASSERT_TRUE(r.is_full());
    show(r);
    EXPECT_EQ(page->find_child("Panel")->name(), "Panel");
    EXPECT_TRUE(shows(page, "REPORT  ·  WHIST"));
    EXPECT_TRUE(shows(page, BalanceReport::keep_together(BalanceReport::summary_text(r))));
    // The summary itself leaves a plain space in "40 games", and only its time is already joined.
    // The page joins the rest, which is why the line above compares through keep_together.
    EXPECT_NE(BalanceReport::summary_text(r).find("40 games by the computer  ·  4 seats  ·  1" + NB + "min 1" + NB + "s"),
              std::string::npos);
    int warns = 0;
    for (const auto& f : r.flags) warns += f.level == BalanceTest::WARN;
    std::string heading = warns == 0   ? BalanceReport::NOTHING_HEADING
                          : warns == 1 ? "WHAT IT FOUND: 1 THING TO LOOK AT"
                                       : "WHAT IT FOUND: " + std::to_string(warns) + " THINGS TO LOOK AT";
    EXPECT_TRUE(shows(page, heading));
    // Every finding is on the page, and each that points somewhere has its button.
    size_t with_button = 0;
    for (const auto& f : r.flags) {
        EXPECT_TRUE(shows(page, BalanceReport::keep_together(f.text))) << f.text;
        // Adds 1 for a finding with a caption and 0 for one without, since a finding with no place
        // to point to gets no button.
        with_button += !BalanceReport::button_text(f).empty();
    }
    EXPECT_EQ(page->flag_buttons().size(), with_button);
    // One bar per seat, drawn from the Wilson share of its wins.
    ASSERT_EQ(page->bars().size(), 4u);
    for (int s = 0; s < 4; ++s) {
        BalanceShare share = BalanceTest::share(r.wins[size_t(s)], r.counted);
        EXPECT_DOUBLE_EQ(page->bars()[size_t(s)]->rate, share.rate);
        EXPECT_DOUBLE_EQ(page->bars()[size_t(s)]->low, share.low);
        EXPECT_DOUBLE_EQ(page->bars()[size_t(s)]->high, share.high);
        // -1 means there is no earlier share to draw, as this run has no report before it.
        EXPECT_EQ(page->bars()[size_t(s)]->before, -1);
    }
    TableSkin look = *TableSkin::load_look("neon_cafe");
    EXPECT_EQ(page->bars()[0]->color, look.player_color);
    EXPECT_EQ(page->bars()[3]->color, look.opponent_color);
    // Whist's partners play as teams, yet no seat is the deck's: an even line.
    EXPECT_GE(page->bars()[0]->even, 0);
    for (const auto& [name, value] : BalanceReport::facts(r)) {
        EXPECT_TRUE(shows(page, name));
        EXPECT_TRUE(shows(page, BalanceReport::keep_together(value))) << value;
    }
    Control* counts = page->find_child("RuleCounts", true);
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(dynamic_cast<ScrollBox*>(counts)->content()->children().size(), r.decisions.size());
    EXPECT_NE(page->find_child("Found", true), nullptr);
    EXPECT_NE(page->find_child("Numbers", true), nullptr);
    EXPECT_NE(page->more_button(), nullptr);
    EXPECT_EQ(page->again_button(), nullptr);
}

// Wrapped texts are exactly as tall as their lines, in every look, so rows
// follow each other without holes.
TEST_F(ReportPage, WrappedTextsTakeTheHeightOfTheirLines) {
    BalanceReportData r = run_of("Whist", 40);
    // A report with an earlier one, shown as stale below, brings in the extra texts that a first,
    // fresh report lacks, so more wrapped labels are measured. Seed 2 makes the two runs separate
    // entries in the cache.
    r.before = std::make_shared<BalanceReportData>(run_of("Whist", 40, 2));
    for (const auto& look : TableSkin::looks()) {
        show(r, false, "", look);
        int wrapped = 0;
        each_control(page, [&](Control* c) {
            auto* l = dynamic_cast<TextLabel*>(c);
            if (!l || !l->wraps()) return;
            ++wrapped;
            // The measured height can be a fraction, so the label takes the next whole pixel: 37.2
            // would become 38.
            EXPECT_DOUBLE_EQ(l->size().height(), std::ceil(l->text_size_at(l->size().width()).height()))
                << look << ": " << l->text();
        });
        // Guards against an empty pass: if no label wrapped, the loop above would check nothing
        // and still succeed.
        EXPECT_GT(wrapped, 5) << look;
    }
}

TEST_F(ReportPage, TheSameSeedGivesTheSamePage) {
    show(run_of("Hearts", 30, 7));
    auto first = texts_in(page);
    // Runs afresh instead of asking run_of, which would return the stored report and compare it
    // with itself. The measured time must then be fixed by hand, as the page prints it.
    BalanceReportData again = BalanceTest::run(*template_named("Hearts"), 30, 7);
    again.seconds = 61;
    show(again);
    EXPECT_EQ(texts_in(page), first);
    // Another seed must change the page, or the equality above would prove nothing about the seed.
    show(run_of("Hearts", 30, 8));
    EXPECT_NE(texts_in(page), first);
}

TEST_F(ReportPage, ItsButtonsSayWhatThePlayerChose) {
    BalanceReportData r = run_of("Whist", 40);
    // A finding that names a rule, so there is a button to press.
    BalanceFlag pointed;
    pointed.level = BalanceTest::WARN;
    pointed.text = "The deal decides too much.";
    pointed.headline = "Deal";
    pointed.rules = {0};
    // Placed first so that its button is the front one in flag_buttons, whatever the real run
    // found.
    r.flags.insert(r.flags.begin(), pointed);
    show(r);
    int closed = 0, more = 0;
    std::vector<BalanceFlag> shown;
    QObject::connect(page, &BalanceReport::closed, [&] { ++closed; });
    QObject::connect(page, &BalanceReport::play_more, [&] { ++more; });
    QObject::connect(page, &BalanceReport::show_flag, [&](const BalanceFlag& f) { shown.push_back(f); });
    ASSERT_FALSE(page->flag_buttons().empty());
    press(page->flag_buttons().front());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, pointed.text);
    EXPECT_EQ(page->more_button()->toolTip().toStdString(), BalanceReport::MORE_TIP);
    press(page->more_button());
    press(page->close_button());
    EXPECT_EQ(more, 1);
    EXPECT_EQ(closed, 1);
    // The page takes the pointer: nothing under it is reached.
    auto* under = new Button("under");
    tree.root()->add_child(under);
    // The button was added last and would lie over the page, taking the click itself. It covers
    // the whole window, so once it is at the bottom only the page can keep the click from it.
    under->lower_to_bottom();
    under->set_size({1280, 720});
    int reached = 0;
    QObject::connect(under, &Button::pressed, [&] { ++reached; });
    velloran::testing::click(window, {640, 700});
    EXPECT_EQ(reached, 0);
}

TEST_F(ReportPage, AStaleReportOffersATestAgainAndNothingElse) {
    show(run_of("Whist", 40), false);
    ASSERT_NE(page->again_button(), nullptr);
    EXPECT_TRUE(shows(page, BalanceReport::keep_together(BalanceReport::STALE)));
    EXPECT_TRUE(page->flag_buttons().empty());
    EXPECT_EQ(page->more_button(), nullptr);
    int again = 0;
    QObject::connect(page, &BalanceReport::test_again, [&] { ++again; });
    press(page->again_button());
    EXPECT_EQ(again, 1);
    // Fresh, but without a caption for more games: no such button.
    show(run_of("Whist", 40), true, "");
    EXPECT_EQ(page->more_button(), nullptr);
}

TEST_F(ReportPage, AnUnplayableGameShowsOnlyItsFinding) {
    // A ruleset with nothing but a name can't be played, so the run returns one finding and no
    // numbers.
    Ruleset broken;
    broken.game_name = "Broken";
    BalanceReportData r = BalanceTest::run(broken, 40, 1);
    ASSERT_FALSE(r.is_full());
    ASSERT_EQ(r.flags.size(), 1u);
    // Fresh and with a caption for more games, which would give a full report its button. Here the
    // report not being full must outweigh both.
    show(r, true, "Play 200 more");
    EXPECT_TRUE(page->flag_buttons().empty());
    EXPECT_EQ(page->more_button(), nullptr);
    EXPECT_EQ(page->again_button(), nullptr);
    EXPECT_EQ(page->find_child("Numbers", true), nullptr);
    EXPECT_EQ(page->find_child("Found", true), nullptr);
    std::vector<std::string> buttons;
    for (const auto& t : texts_in(page))
        if (t.front() == '[') buttons.push_back(t);
    EXPECT_EQ(buttons, std::vector<std::string>{"[Close]"});
    EXPECT_TRUE(shows(page, BalanceReport::keep_together(r.flags[0].text)));
    EXPECT_TRUE(shows(page, "REPORT  ·  BROKEN"));
}

TEST_F(ReportPage, TheBarsCompareOnlyWithATestOfAsManySeats) {
    BalanceReportData r = run_of("Whist", 40);
    auto same = std::make_shared<BalanceReportData>(run_of("Whist", 40, 2));
    r.before = same;
    show(r);
    EXPECT_NE(BalanceReport::caption_text(r).find("the faint line is the last test"), std::string::npos);
    // The earlier share is a plain percentage of the counted games: 12 wins in 40 give 30. Using
    // 100.0 keeps the division from dropping the fraction.
    for (int s = 0; s < 4; ++s)
        EXPECT_DOUBLE_EQ(page->bars()[size_t(s)]->before, 100.0 * same->wins[size_t(s)] / same->counted);
    bool said_was = false;
    for (const auto& t : texts_in(page)) said_was = said_was || t.find("(was ") != std::string::npos;
    EXPECT_TRUE(said_was);

    auto other = std::make_shared<BalanceReportData>(run_of("Hearts", 30, 7));
    other->wins = {10, 12, 8};  // three seats' wins against four seats
    r.before = other;
    show(r);
    EXPECT_EQ(BalanceReport::caption_text(r).find("faint"), std::string::npos);
    // With seat counts that differ, an earlier bar would belong to some other seat, so each bar
    // must fall back to -1 and the texts must leave out the old figures.
    for (auto* bar : page->bars()) EXPECT_EQ(bar->before, -1);
    for (const auto& t : texts_in(page)) EXPECT_EQ(t.find("(was "), std::string::npos) << t;
}

// Each seat's name beside its bar shows whole, as the table names the seats
// ("Computer" read "Comp..." in a column with room to spare), at both sizes
// in both looks, and the name, bar and figures of a row stay apart.
TEST_F(ReportPage, EverySeatsNameShowsWholeBesideItsBar) {
    const std::vector<std::vector<std::string>> names = {{"You", "Computer"}, {"You", "Ada", "The deck", "Basil"}};
    for (QSize size : {QSize(1280, 720), QSize(960, 560)})
        for (const char* look : {"neon_cafe", "classic"})
            for (const auto& seats : names) {
                SCOPED_TRACE(std::string(look) + " at " + std::to_string(size.width()) + ", " + seats[1]);
                // The new size has to be in force before the page is built, so the events are
                // processed first and show comes after.
                window.resize(size);
                window.set_fit(size, std::nullopt);
                QApplication::processEvents();
                BalanceReportData r = run_of("Whist", 40);
                r.seats = int(seats.size());
                r.seat_names = seats;
                // The Whist run has four wins. Two names cut the list to two, and four leave it
                // alone; the 5 would fill in only if a longer list of names were added. The shares
                // needn't add up, as only the layout is looked at.
                r.wins.resize(seats.size(), 5);
                show(r, true, "Play 200 more", look);
                ASSERT_EQ(page->bars().size(), seats.size());
                EXPECT_TRUE(velloran::testing::layout_clean(window));
                for (size_t s = 0; s < seats.size(); ++s) {
                    Bar* bar = page->bars()[s];
                    TextLabel* name = nullptr;
                    // The name is sought among the bar's siblings, so both positions below are
                    // measured from the same parent and can be compared directly.
                    for (Control* c : bar->parent_control()->children())
                        if (auto* l = dynamic_cast<TextLabel*>(c); l && l->text() == seats[s]) name = l;
                    ASSERT_NE(name, nullptr) << seats[s];
                    // Half a pixel is allowed for rounding in the text's measured width.
                    EXPECT_LE(name->text_size().width(), name->size().width() + 0.5) << seats[s] << " is cut";
                    EXPECT_LE(name->position().x() + name->size().width(), bar->position().x()) << seats[s];
                    EXPECT_GE(bar->size().width(), BalanceReport::LEAST_BAR_WIDTH);
                }
            }
}

TEST_F(ReportPage, NoEvenLineWhenTheDeckPlaysOrOnePlaysAlone) {
    BalanceReportData r = run_of("Whist", 40);
    // The unchanged run must have an even share, so that each -1 below comes from the one change
    // made to its own copy. The third change, no counted games, leaves no wins to share out.
    ASSERT_GE(BalanceReport::even_share(r), 0);
    EXPECT_NE(BalanceReport::caption_text(r).find("the dotted line is even ("), std::string::npos);
    for (auto change : std::vector<std::function<void(BalanceReportData&)>>{
             [](BalanceReportData& x) { x.deck_seat = 1; }, [](BalanceReportData& x) { x.alone = true; },
             [](BalanceReportData& x) { x.counted = 0; }}) {
        BalanceReportData c = r;
        change(c);
        EXPECT_EQ(BalanceReport::even_share(c), -1);
        EXPECT_EQ(BalanceReport::caption_text(c), "Wins by seat. The band is the margin.");
        show(c);
        for (auto* bar : page->bars()) EXPECT_EQ(bar->even, -1);
    }
}

TEST_F(ReportPage, RulesThatNeverDecidedStandOut) {
    BalanceReportData r = run_of("Whist", 40);
    r.decisions.clear();
    // A zero with true at the end means the rule was in play and never decided, which shows as a
    // highlighted "0". The next one has the same zero with false, and must read "not played" in
    // the ordinary colour so that it isn't taken for a useless rule.
    BalanceDecision never{"Trump", "Hearts are trump.", "", 0, true};
    BalanceDecision unplayed{"Pass", "Pass three cards.", "", 0, false};
    // The third string is filled only here, and this is the row whose name gets the "▸" in front.
    BalanceDecision busy{"Only if", "Only if you lead.", "Trump", 12, true};
    r.decisions = {never, unplayed, busy};
    show(r);
    auto* list = dynamic_cast<ScrollBox*>(page->find_child("RuleCounts", true));
    ASSERT_NE(list, nullptr);
    auto rows = list->content()->children();
    ASSERT_EQ(rows.size(), 3u);
    auto count = [&](int i) { return dynamic_cast<TextLabel*>(rows[size_t(i)]->find_child("Count")); };
    auto rule = [&](int i) { return dynamic_cast<TextLabel*>(rows[size_t(i)]->find_child("Rule")); };
    TableSkin look = *TableSkin::load_look("neon_cafe");
    EXPECT_EQ(count(0)->text(), "0");
    EXPECT_EQ(count(0)->color(), look.winning_color);
    EXPECT_EQ(count(1)->text(), "not played");
    EXPECT_EQ(count(1)->color(), look.panel_text_color);
    EXPECT_EQ(count(2)->text(), "12");
    EXPECT_EQ(rule(2)->text(), "▸ Only if");
    EXPECT_EQ(rows[0]->toolTip().toStdString(), "Hearts are trump.");
}

// The wheel over a finding's button or a rule's row scrolls the list it lies in.
TEST_F(ReportPage, TheWheelScrollsBothListsOverWhatTheyHold) {
    BalanceReportData r = run_of("Sheepshead", 40);
    // Enough findings, each with a button, to fill more than the list's room.
    BalanceFlag flag;
    flag.level = BalanceTest::WARN;
    flag.headline = "A headline";
    flag.text = "A finding long enough to take two lines of the list's width, so a few of them overflow it.";
    flag.plain = flag.text;
    flag.rules = {0};
    for (int i = 0; i < 8; ++i) r.flags.push_back(flag);
    show(r);
    auto* found = dynamic_cast<ScrollBox*>(page->find_child("Found", true));
    auto* counts = dynamic_cast<ScrollBox*>(page->find_child("RuleCounts", true));
    ASSERT_TRUE(found && counts);
    // Both lists must hold more than they show, or the wheel would have nothing to move and the
    // checks below would fail for the wrong reason.
    ASSERT_GT(found->most_scroll(), 0);
    ASSERT_GT(counts->most_scroll(), 0);
    ASSERT_FALSE(page->flag_buttons().empty());
    Control* button = page->flag_buttons().front();
    // The pointer is over the button, not the bare list, so the wheel has to get past the button
    // to the list around it. The row below is checked the same way, as its tooltip or own handling
    // could hold the wheel back.
    velloran::testing::send_wheel(window, window.mapFromScene(button->mapToScene(button->rect().center())));
    EXPECT_GT(found->scroll_value(), 0) << "over a finding's button";
    Control* row = counts->content()->children().front();
    velloran::testing::send_wheel(window, window.mapFromScene(row->mapToScene(row->rect().center())));
    EXPECT_GT(counts->scroll_value(), 0) << "over a rule's row";
}

}  // namespace
}  // namespace velloran
