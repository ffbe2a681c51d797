// The rules editor as a new player meets it in the first minutes, with a
// mouse: the wheel, the mascot's spotlight, the footer, the rows, the keys.
#include <gtest/gtest.h>


#include <QFontMetricsF>

#include <algorithm>
#include <functional>

#include "engine/balance_report.h"
#include "engine/interview.h"
#include "kit/text/capital_letters.h"
#include "screens/editor/pieces_fixture.h"
#include "screens/template_named.h"
#include "screens/layout_check.h"

namespace velloran {
namespace {

using velloran::testing::PiecesTest;

using velloran::testing::template_named;

class FirstMinutesTest : public PiecesTest {
protected:
    void SetUp() override {
        PiecesTest::SetUp();
        remember(true);
    }
    // The window and its layout at a player's screen size.
    void at_size(QSize size) {
        window->resize(size);
        window->set_fit(size, std::nullopt);
        QApplication::processEvents();
        frames(2);
    }
    double page_scroll() { return editor->scroll->scroll_value(); }
    // Answers every question of the interview with its first choice.
    void answer_interview() {
        click(page()->interview_button);
        for (int guard = 0; guard < 12 && editor->start_panel->isVisible(); ++guard) {
            if (StyledButton* ok = start_button("OK")) {
                click(ok);
                continue;
            }
            std::vector<InterviewQuestion> now = Interview::asked(start()->_answers);
            ASSERT_LT(size_t(start()->_question), now.size());
            click(start_button(now[size_t(start()->_question)].options.front().text));
        }
        ASSERT_FALSE(editor->start_panel->isVisible());
        frames(3);
    }
    // The moments he dims the screen with a spotlight, each brought about anew.
    enum class Moment { INTERVIEW, LEARNED, SHOW_THE_RULE };
    void bring(Moment m) {
        if (m == Moment::INTERVIEW) {
            open_with_pieces();
            answer_interview();
        } else {
            open_with_pieces(template_named("Whist"));
            if (m == Moment::LEARNED) {
                editor->show_learned({rules().setup.front()});
            } else {
                BalanceFlag flag;
                flag.level = BalanceTest::WARN;
                flag.headline = "A headline";
                flag.plain = "The first rule decides most games.";
                flag.rules = {0};
                footer()->show_flag(flag);
            }
            frames(2);
        }
        // Whatever he says, the page is as a player finds it: the line shown, the lit cards bright.
        ASSERT_NE(vad()->bubble_text(), "");
    }
    // A section whose header shows in the column, clear of him; -1 if none.
    int header_in_view() {
        QRectF column = rect_of(editor->scroll);
        for (int s : RulesEditor::SECTIONS) {
            QPointF at = centre(section(s).header);
            if (column.contains(at) && !vad()->covers(at)) return s;
        }
        return -1;
    }
    // The section whose list holds the most rules.
    int longest_section() {
        int best = RuleBlock::SETUP;
        for (int s : RulesEditor::SECTIONS)
            if (editor->column->block_views(s).size() > editor->column->block_views(best).size()) best = s;
        return best;
    }
};

// ---- The wheel ----

TEST_F(FirstMinutesTest, TheWheelOverABoxOrACardScrollsThePage) {
    open_with_pieces(template_named("Sheepshead"));
    ASSERT_GT(editor->scroll->most_scroll(), 2 * ScrollBox::WHEEL_STEP) << "the page must be taller than the window";
    RuleColumn::Parts& setup = section(RuleBlock::SETUP);
    // The box's own padding, beside its header.
    QRectF box = rect_of(setup.box);
    wheel(QPointF(box.right() - 6, box.top() + 6));
    EXPECT_EQ(page_scroll(), ScrollBox::WHEEL_STEP) << "over the box";
    // A rule card.
    BlockView* card = editor->column->block_views(RuleBlock::SETUP).front();
    wheel(grip(card));
    EXPECT_EQ(page_scroll(), 2 * ScrollBox::WHEEL_STEP) << "over a card";
    // A header button in view, and back up.
    StyledButton* header = nullptr;
    for (auto& [sec, p] : editor->column->sections)
        if (!header && rect_of(editor->scroll).contains(centre(p.header))) header = p.header;
    ASSERT_TRUE(header);
    wheel(centre(header), 120);
    EXPECT_EQ(page_scroll(), ScrollBox::WHEEL_STEP) << "over a header";
}

TEST_F(FirstMinutesTest, TheWheelOverAnOpenListScrollsItToItsEndThenThePage) {
    open_with_pieces(template_named("Sheepshead"));
    int s = longest_section();
    editor->column->scroll_to(s);
    frames(1);
    click(section(s).header);
    ASSERT_EQ(editor->mode, RulesEditor::Mode::OPEN);
    frames(3);
    ScrollBox* list = section(s).scroll;
    ASSERT_GT(list->most_scroll(), 0) << "the open list must be longer than its room";
    BlockView* card = editor->column->block_views(s).front();
    QPointF over = grip(card);
    for (int i = 0; i < 60 && list->scroll_value() < list->most_scroll(); ++i) wheel(over);
    EXPECT_EQ(list->scroll_value(), list->most_scroll());
    // At its end the wheel goes on to the page (when the page has room to move).
    double page_before = page_scroll();
    wheel(over);
    EXPECT_EQ(page_scroll(), std::min(editor->scroll->most_scroll(), page_before + ScrollBox::WHEEL_STEP));
}

// The side list of kinds, when longer than its room, scrolls under the wheel
// over its entries.
TEST_F(FirstMinutesTest, TheWheelOverTheSideListsEntriesScrollsIt) {
    at_size(QSize(960, 560));
    open_with_pieces(template_named("Sheepshead"));
    ScrollBox* side = editor->list_scroll;
    int overflowing = -1;
    for (int s : RulesEditor::SECTIONS) {
        editor->open(s);
        frames(3);
        if (side->most_scroll() > 0) {
            overflowing = s;
            break;
        }
    }
    ASSERT_NE(overflowing, -1) << "some section's side list must be longer than its room";
    Control* first = nullptr;
    for (Control* c : editor->list_entries->children())
        if (!first && c->isVisible() && dynamic_cast<StyledButton*>(c)) first = c;
    ASSERT_TRUE(first);
    wheel(centre(first));
    EXPECT_GT(side->scroll_value(), 0);
}

// ---- The mascot's spotlight ----

// One click on a section header or on Report, while he speaks after each of
// his moments, does what it was aimed at.
TEST_F(FirstMinutesTest, AClickThatQuietsHimAlsoReachesWhatItWasAimedAt) {
    const std::pair<Moment, const char*> moments[] = {
        {Moment::INTERVIEW, "after the interview"},
        {Moment::LEARNED, "after a playtest that learned a rule"},
        {Moment::SHOW_THE_RULE, "after Show the rule"},
    };
    for (auto [moment, name] : moments) {
        SCOPED_TRACE(name);
        bring(moment);
        int aimed = header_in_view();
        ASSERT_NE(aimed, -1) << "a section header must show beside him";
        click(section(aimed).header);
        EXPECT_EQ(vad()->bubble_text(), "");
        EXPECT_FALSE(vad()->is_dimming());
        EXPECT_EQ(editor->mode, RulesEditor::Mode::OPEN);
        EXPECT_EQ(editor->open_section, aimed);

        bring(moment);
        ASSERT_TRUE(editor->report_button->isVisible());
        click(editor->report_button);
        EXPECT_TRUE(footer()->is_testing() || footer()->report_page) << "Report did nothing";
        if (footer()->is_testing()) footer()->cancel_balance_test();
    }
}

// ---- The footer ----

TEST_F(FirstMinutesTest, TheColumnEndsAboveTheFooterHoweverManyLinesItTakes) {
    for (int lines : {1, 3, 5}) {
        SCOPED_TRACE(std::to_string(lines) + " problem lines");
        open_with_pieces(template_named("Sheepshead"));
        // A long problems line, grown word by word until it wraps to the lines wanted.
        std::string text = RulesEditor::NOT_READY;
        editor->problems_label->set_text(text);
        editor->_fit_footer();
        for (int guard = 0; guard < 400; ++guard) {
            double one = QFontMetricsF(editor->problems_label->label_font()).lineSpacing();
            int now = int(std::round(editor->problems_label->size().height() / one));
            if (now >= lines) break;
            text += " Every rule needs a word.";
            editor->problems_label->set_text(text);
            editor->_fit_footer();
        }
        frames(2);
        QRectF column = rect_of(editor->scroll), footer_box = rect_of(editor->footer);
        EXPECT_LE(column.bottom(), footer_box.top()) << "column " << column.bottom() << ", footer " << footer_box.top();
        // The last box's header is reachable above the footer.
        editor->scroll->set_scroll_value(editor->scroll->most_scroll());
        frames(1);
        QRectF last = rect_of(section(RuleBlock::SCORING).header);
        EXPECT_LE(last.bottom(), footer_box.top());
    }
}

// ---- The report ----

// The rules' list on the report takes the page's room: at 1280 x 720 it
// shows every rule of Whist at once; where it cannot (Sheepshead's 25, or
// the narrow screen), its bar shows there is more and the wheel brings the
// last rule into view. It keeps clear of the mascot.
TEST_F(FirstMinutesTest, TheReportsRuleListReachesEveryRule) {
    struct Case {
        QSize size;
        const char* game;
        bool all_at_once;
    } cases[] = {
        {{1280, 720}, "Whist", true},
        {{1280, 720}, "Sheepshead", false},
        {{960, 560}, "Whist", false},
        {{960, 560}, "Sheepshead", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.game) + " at " + std::to_string(c.size.width()));
        at_size(c.size);
        open_with_pieces(template_named(c.game));
        footer()->balance_report = BalanceTest::run(rules(), 40, 1);
        footer()->balance_report->fingerprint = rules().fingerprint();
        footer()->open_report();
        frames(3);
        ASSERT_TRUE(footer()->report_page);
        auto* list = dynamic_cast<ScrollBox*>(footer()->report_page->find_child("RuleCounts", true));
        ASSERT_TRUE(list);
        std::vector<Control*> rows = list->content()->children();
        ASSERT_GE(rows.size(), 11u);
        // What shows of the list: its box, cut by the boxes that scroll it
        // (the list itself, or a column that scrolls as one).
        auto shown = [&] {
            QRectF r = rect_of(list);
            for (Control* p = list->parent_control(); p; p = p->parent_control())
                if (dynamic_cast<ScrollBox*>(p)) r = r.intersected(rect_of(p));
            return r;
        };
        ScrollBox* scroller = list;
        for (Control* p = list->parent_control(); p && scroller->most_scroll() <= 0; p = p->parent_control())
            if (auto* box = dynamic_cast<ScrollBox*>(p)) scroller = box;
        auto in_view = [&](Control* row) { return shown().adjusted(-1, -1, 1, 1).contains(rect_of(row)); };
        if (c.all_at_once) {
            for (Control* row : rows) EXPECT_TRUE(in_view(row)) << "a rule is out of view";
        }
        if (!in_view(rows.back())) {
            EXPECT_TRUE(scroller->bar_shown()) << "nothing shows there is more";
            for (int i = 0; i < 40 && !in_view(rows.back()); ++i) wheel(shown().center());
            EXPECT_TRUE(in_view(rows.back())) << "the last rule never comes into view";
        }
        for (const char* part : {"Bubble", "Sprite"})
            if (Control* p = vad()->find_child(part, true); p && p->is_visible_in_tree()) {
                EXPECT_FALSE(shown().intersects(rect_of(p))) << "the list runs under his " << part;
            }
        footer()->close_report();
    }
}

// His bubble ("Too many numbers?…") and his sprite lie over no text of the
// report, and the rules' list shows every rule's title whole, at both sizes,
// in both looks, with and without a last test to compare with.
TEST_F(FirstMinutesTest, NoTextOfTheReportLiesUnderTheMascot) {
    using velloran::testing::layout_problems;
    using velloran::testing::LayoutOptions;
    for (QSize size : {QSize(1280, 720), QSize(960, 560)})
        for (const char* look : {"neon_cafe", "classic"})
            for (const char* game : {"Whist", "Sheepshead"})
                for (bool compared : {false, true}) {
                    std::string at = std::string(game) + (compared ? " compared" : "") + ", " + look + " at " +
                                     std::to_string(size.width());
                    SCOPED_TRACE(at);
                    at_size(size);
                    open_with_pieces(template_named(game), look);
                    footer()->balance_report = BalanceTest::run(rules(), 40, 1);
                    if (compared)
                        footer()->balance_report->before =
                            std::make_shared<BalanceReportData>(BalanceTest::run(rules(), 40, 2));
                    footer()->balance_report->fingerprint = rules().fingerprint();
                    footer()->open_report();
                    seconds(1);  // his bubble popped in whole
                    ASSERT_TRUE(footer()->report_page);
                    ASSERT_EQ(vad()->bubble_text(), VadLines::REPORT_OFFER.text);
                    // The report's texts alone: the editor under the page is not read.
                    LayoutOptions options;
                    for (Control* kid : editor->children())
                        if (kid != footer()->report_page && kid != vad()) options.skip.push_back(kid);
                    options.clear_of = {vad()->bubble(), vad()->sprite()};
                    for (const std::string& fault : layout_problems(*window, options))
                        if (fault.find("lies under") != std::string::npos) ADD_FAILURE() << fault;
                    // Nor does a text run past the side of a list that scrolls only up and down.
                    std::function<void(Control*)> walk = [&](Control* c) {
                        if (!c->isVisible()) return;
                        if (dynamic_cast<TextLabel*>(c) || dynamic_cast<Button*>(c))
                            for (Control* p = c->parent_control(); p; p = p->parent_control())
                                if (dynamic_cast<ScrollBox*>(p)) {
                                    QRectF box = rect_of(p), r = rect_of(c);
                                    EXPECT_TRUE(r.left() >= box.left() - 1 && r.right() <= box.right() + 1)
                                        << velloran::testing::control_path(c) << " runs past the side of "
                                        << velloran::testing::control_path(p) << ": " << r.left() << "–" << r.right()
                                        << " in " << box.left() << "–" << box.right();
                                }
                        for (Control* kid : c->children()) walk(kid);
                    };
                    walk(footer()->report_page);
                    auto* list = footer()->report_page->find_child("RuleCounts", true);
                    ASSERT_TRUE(list);
                    for (Control* row : dynamic_cast<ScrollBox*>(list)->content()->children())
                        if (auto* title = dynamic_cast<TextLabel*>(row->find_child("Rule"))) {
                            EXPECT_GE(title->size().width() + 0.5, title->text_size().width())
                                << "\"" << title->text() << "\" is cut to " << title->size().width() << " px";
                        }
                    footer()->close_report();
                }
}

// His bubble keeps to the page's room as the screen crosses between the two
// sizes with the report open, and is his own again once the report closes.
TEST_F(FirstMinutesTest, HisBubbleOnTheReportFollowsTheScreensSize) {
    at_size(QSize(1280, 720));
    open_with_pieces(template_named("Whist"));
    footer()->balance_report = BalanceTest::run(rules(), 40, 1);
    footer()->balance_report->fingerprint = rules().fingerprint();
    footer()->open_report();
    seconds(1);
    ASSERT_TRUE(vad()->bubble()->isVisible());
    double own = vad()->bubble()->size().width();
    EXPECT_EQ(own, RulesEditor::VAD_BUBBLE_WIDTH);
    at_size(QSize(960, 560));
    seconds(1);
    EXPECT_EQ(vad()->bubble()->size().width(), BalanceReport::VAD_STRIP_BUBBLE);
    QRectF numbers = rect_of(footer()->report_page->find_child("Numbers", true));
    EXPECT_FALSE(numbers.intersects(rect_of(vad()->bubble()))) << "the numbers run under his bubble";
    EXPECT_FALSE(numbers.intersects(rect_of(vad()->sprite()))) << "the numbers run under him";
    at_size(QSize(1280, 720));
    seconds(1);
    EXPECT_EQ(vad()->bubble()->size().width(), own);
    at_size(QSize(960, 560));
    footer()->close_report();
    vad()->mention(VadLines::REPORT_OFFER);
    seconds(1);
    EXPECT_EQ(vad()->bubble()->size().width(), own) << "closed, the report still narrows him";
}

// ---- Keys and the header ----

TEST_F(FirstMinutesTest, EscapeOnTheReportClosesItAndNotTheEditor) {
    open_with_pieces(template_named("Whist"));
    footer()->balance_report = BalanceReportData{};
    footer()->balance_report->name = "Whist";
    footer()->balance_report->fingerprint = rules().fingerprint();
    footer()->open_report();
    frames(2);
    ASSERT_TRUE(footer()->report_page);
    key(Qt::Key_Escape);
    EXPECT_FALSE(footer()->report_page);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "menu"), 0);
    // With no page over it, Escape asks for the editor's menu as before.
    key(Qt::Key_Escape);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "menu"), 1);
}

TEST_F(FirstMinutesTest, TheHeaderButtonsKeepTheirPlacesWhenSaveTurnsToSaved) {
    for (QSize size : {QSize(1280, 720), QSize(960, 560)}) {
        SCOPED_TRACE(size.width());
        at_size(size);
        open_with_pieces(template_named("Whist"));
        ASSERT_EQ(editor->save_button->Button::text(), RulesEditor::SAVE_CAPTION);
        std::vector<QRectF> before;
        for (Control* b : {static_cast<Control*>(editor->title_label), static_cast<Control*>(editor->rulebook_button),
                           static_cast<Control*>(editor->save_button), static_cast<Control*>(editor->my_games_button),
                           static_cast<Control*>(editor->playtest_button)})
            before.push_back(rect_of(b));
        editor->mark_saved();
        frames(2);
        ASSERT_EQ(editor->save_button->Button::text(), RulesEditor::SAVED_CAPTION);
        std::vector<QRectF> after;
        for (Control* b : {static_cast<Control*>(editor->title_label), static_cast<Control*>(editor->rulebook_button),
                           static_cast<Control*>(editor->save_button), static_cast<Control*>(editor->my_games_button),
                           static_cast<Control*>(editor->playtest_button)})
            after.push_back(rect_of(b));
        EXPECT_EQ(before, after);
    }
}

// The game's name in the header shows whole beside the header's buttons for
// the packaged games' names, at both sizes and in both looks.
TEST_F(FirstMinutesTest, TheGamesNameShowsWholeInTheHeader) {
    for (QSize size : {QSize(1280, 720), QSize(960, 560)})
        for (const char* look : {"neon_cafe", "classic"})
            for (const char* game : {"Sheepshead", "Ninety-Nine", "Black Maria"}) {
                SCOPED_TRACE(std::string(game) + " " + look + " at " + std::to_string(size.width()));
                at_size(size);
                open_with_pieces(template_named(game), look);
                frames(2);
                ASSERT_EQ(editor->title_label->text(), game);
                QRectF field = rect_of(editor->title_label);
                // As the field's text item draws it, with its document margins.
                double text_w = QFontMetricsF(editor->title_label->font()).horizontalAdvance(QString(game)) + 8;
                EXPECT_LE(text_w, field.width()) << "the name needs " << text_w << " px in a field of " << field.width();
                for (Control* b : {static_cast<Control*>(editor->rulebook_button),
                                   static_cast<Control*>(editor->save_button)})
                    if (b->isVisible()) { EXPECT_FALSE(field.intersects(rect_of(b))); }
            }
}

// A name far longer than the header's room, typed into the title as a player
// does: the words stay in their field (they ran under Save and Playtest and
// off the window), the caret shows while typing, and the buttons still press.
TEST_F(FirstMinutesTest, AVeryLongNameStaysInItsFieldBesideTheHeadersButtons) {
    using velloran::testing::layout_clean;
    const std::string name = "The Extraordinarily Long Midnight Tournament of Wandering Knaves and Queens";
    for (QSize size : {QSize(1280, 720), QSize(960, 560)})
        for (const char* look : {"neon_cafe", "classic"}) {
            SCOPED_TRACE(std::string(look) + " at " + std::to_string(size.width()));
            at_size(size);
            open_with_pieces(template_named("Whist"), look);
            click(editor->title_label);
            ASSERT_TRUE(editor->title_label->has_focus());
            for (int i = 0; i < 5; ++i) key(Qt::Key_Backspace);
            for (char c : name) {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
                QCoreApplication::sendEvent(tree->scene(), &press);
            }
            frames(2);
            ASSERT_EQ(rules().game_name, name);
            QRectF field = rect_of(editor->title_label);
            double caret = editor->title_label->mapToScene(editor->title_label->caret_x(), 0).x();
            EXPECT_GE(caret, field.left());
            EXPECT_LE(caret, field.right());
            EXPECT_TRUE(layout_clean(*window));
            key(Qt::Key_Return);
            EXPECT_FALSE(editor->title_label->has_focus());
            EXPECT_TRUE(layout_clean(*window));
            heard.clear();
            click(editor->save_button);
            click(editor->playtest_button);
            EXPECT_EQ(heard, (std::vector<std::string>{"save", "playtest"}));
        }
}

// A saved game's Save button still reads "✓ Saved" after the window moves
// between the wide and the narrow header, and back.
TEST_F(FirstMinutesTest, SavedStaysSavedAcrossTheNarrowHeader) {
    at_size(QSize(1280, 720));
    open_with_pieces(template_named("Whist"));
    editor->mark_saved();
    frames(2);
    for (QSize size : {QSize(960, 560), QSize(1280, 720)}) {
        SCOPED_TRACE(size.width());
        at_size(size);
        EXPECT_EQ(editor->save_button->Button::text(), RulesEditor::SAVED_CAPTION);
    }
}

// ---- The rows ----

// Every card, modifier and ✕ of an open section's rows lies inside its box,
// for Euchre and Sheepshead at both sizes and in both looks.
TEST_F(FirstMinutesTest, EveryModifierAndItsCrossLieInsideTheBox) {
    for (QSize size : {QSize(1280, 720), QSize(960, 560)})
        for (const char* look : {"neon_cafe", "classic"})
            for (const char* game : {"Euchre", "Sheepshead"}) {
                SCOPED_TRACE(std::string(game) + " " + look + " at " + std::to_string(size.width()));
                at_size(size);
                open_with_pieces(template_named(game), look);
                int crosses = 0;
                double widest = 0;
                for (int s : RulesEditor::SECTIONS)
                    for (BlockView* v : editor->column->all_views(s)) widest = std::max(widest, v->natural_width());
                for (int s : RulesEditor::SECTIONS) {
                    editor->open(s);
                    frames(3);
                    QRectF box = rect_of(section(s).box);
                    for (BlockView* v : editor->column->all_views(s)) {
                        ScrollBox* list = section(s).scroll;
                        // Only what the list shows now: bring the card into view first.
                        QRectF card = rect_of(v);
                        list->set_scroll_value(list->scroll_value() + card.top() - rect_of(list).top());
                        frames(1);
                        card = rect_of(v);
                        EXPECT_LE(card.right(), box.right() + 0.5) << v->block->title() << " leaves its box";
                        // A card is never wider than the widest card's own face.
                        EXPECT_LE(card.width(), widest + 2) << v->block->title() << " stretched";
                        if (auto* x = static_cast<Control*>(v->meta(BlockView::REMOVE).value<void*>()); x && x->isVisible()) {
                            ++crosses;
                            EXPECT_LE(rect_of(x).right(), box.right() + 0.5) << "the ✕ of " << v->block->title() << " is cut off";
                        }
                    }
                }
                EXPECT_GT(crosses, 0) << "the game must have modifiers";
            }
}

// ---- The start page ----

// Over each packaged template the pointer shows its whole description at
// 1280 x 720, in both looks: the box holds every line of it, none cut.
TEST_F(FirstMinutesTest, ATemplatesWholeDescriptionShowsUnderThePointer) {
    for (const char* look : {"neon_cafe", "classic"}) {
        SCOPED_TRACE(look);
        remember(false);
        open_with_pieces(nullptr, look);
        frames(3);
        ASSERT_TRUE(editor->start_panel->isVisible());
        TextLabel* about = page()->about;
        ASSERT_TRUE(about);
        ASSERT_FALSE(page()->template_buttons.empty());
        for (StyledButton* b : page()->template_buttons) {
            SCOPED_TRACE(b->Button::text());
            move(centre(b));
            frames(2);
            ASSERT_NE(about->text(), "");
            double need = text_extent(about->label_font(), QString::fromStdString(about->text()), about->size().width()).height();
            EXPECT_LE(need, about->size().height() + 0.5) << "the description is cut";
            EXPECT_TRUE(about->most_lines() <= 0 || about->most_lines() * QFontMetricsF(about->label_font()).lineSpacing() >= need - 0.5);
            EXPECT_LE(rect_of(editor->start_panel).bottom(), editor->size().height());
        }
    }
}

// While the start panel stands over the column and the footer, the footer's
// words don't read through the panel's foot; once a game begins they are back.
TEST_F(FirstMinutesTest, TheFooterDoesNotShowThroughTheStartPanel) {
    for (const char* look : {"neon_cafe", "classic"}) {
        SCOPED_TRACE(look);
        remember(false);
        open_with_pieces(nullptr, look);
        frames(3);
        ASSERT_TRUE(editor->start_panel->isVisible());
        ASSERT_TRUE(rect_of(editor->start_panel).intersects(rect_of(editor->footer)));
        EXPECT_EQ(editor->footer->effectiveOpacity(), 0.0);
        click(page()->template_buttons.front());
        frames(3);
        ASSERT_FALSE(editor->start_panel->isVisible());
        EXPECT_EQ(editor->footer->effectiveOpacity(), 1.0);
    }
}

// ---- The open section ----

// At 960 x 560 an open section gets the page's room, not the sliver the
// folded boxes leave: its list is more than twice the least, and its box
// lies in view inside the column.
TEST_F(FirstMinutesTest, AnOpenSectionGetsThePagesRoomOnTheNarrowScreen) {
    at_size(QSize(960, 560));
    open_with_pieces(template_named("Sheepshead"));
    for (int s : RulesEditor::SECTIONS) {
        SCOPED_TRACE(RuleBlock::section_title(s));
        editor->open(s);
        frames(3);
        EXPECT_GE(section(s).scroll->size().height(), RuleColumn::ROOMY_OPEN_LIST);
        QRectF column = rect_of(editor->scroll), box = rect_of(section(s).box);
        EXPECT_GE(box.top(), column.top() - 0.5);
        EXPECT_LE(box.bottom(), column.bottom() + 0.5);
    }
}

// ---- Beside the side list ----

// With a section's side list open, what he says lies clear of the list, in
// every look at every size: the description of the entry under the pointer
// (in his bubble, or in his note box while hushed), and the first-use tip of
// a rule just placed, whose Got it then takes a click. On the narrow screen
// the list stands where he does, and all of it lay under the list.
TEST_F(FirstMinutesTest, WhatHeSaysBesideTheSideListLiesClearOfIt) {
    for (const velloran::testing::Seen& seen : velloran::testing::EVERY_LOOK_AND_SIZE)
        for (bool hushed : {false, true}) {
            std::string at = velloran::testing::seen_name(seen) + (hushed ? ", hushed" : "");
            SCOPED_TRACE(at);
            at_size(seen.size.window);
            remember(true, hushed);
            open_with_pieces(nullptr, seen.look);
            click(page()->blank_button);
            click(section(RuleBlock::SETUP).header);
            frames(3);
            ASSERT_TRUE(editor->rule_list->isVisible());
            QRectF window_area(QPointF(0, 0), editor->size());
            auto clear_of_the_list = [&](Control* said, const std::string& what) {
                ASSERT_TRUE(said && said->is_visible_in_tree()) << what << " does not show";
                QRectF r = rect_of(said), list = rect_of(editor->rule_list);
                EXPECT_FALSE(r.intersects(list)) << what << " " << r.left() << "-" << r.right() << " lies under the list "
                                                 << list.left() << "-" << list.right();
                EXPECT_TRUE(window_area.adjusted(-0.5, -0.5, 0.5, 0.5).contains(r)) << what << " leaves the window";
            };
            // The pointer over an entry of the list.
            StyledButton* entry = nullptr;
            for (Control* c : editor->list_entries->children())
                if (auto* b = qobject_cast<StyledButton*>(c); b && b->isVisible() && b->isEnabled() && !entry) entry = b;
            ASSERT_TRUE(entry);
            move(centre(entry));
            frames(2);
            ASSERT_NE(editor->info_text(), "");
            if (hushed) {
                ASSERT_NE(vad()->note_text(), "");
                clear_of_the_list(vad()->note(), "the description");
            } else {
                ASSERT_NE(vad()->bubble_text(), "");
                clear_of_the_list(vad()->bubble(), "the description");
            }
            move(QPointF(4, editor->size().height() - 4));
            frames(2);
            if (hushed) continue;
            // A rule without blanks placed: its tip comes at once, the list open again beside it.
            tap_in(RuleBlock::SETUP, "DealerBlock", end_of(RuleBlock::SETUP));
            frames(3);
            ASSERT_TRUE(editor->rule_list->isVisible());
            ASSERT_NE(vad()->bubble_text().find(rules().setup.back()->tip()), std::string::npos) << vad()->bubble_text();
            clear_of_the_list(vad()->bubble(), "the tip");
            StyledButton* got_it = find_button(vad()->bubble(), VadLines::GOT_IT);
            ASSERT_TRUE(got_it);
            click(got_it);
            frames(2);
            EXPECT_EQ(vad()->bubble_text(), "") << "Got it did not take the click";
        }
}

// ---- The layout check ----

// The layout check over the editor's screens at both sizes in both looks:
// the interview, a blank game, Sheepshead, an open section, the side list,
// the blank picker, the report and the start page with his greeting.
TEST_F(FirstMinutesTest, TheLayoutCheckPassesOverTheEditorsScreens) {
    using velloran::testing::layout_clean;
    using velloran::testing::LayoutOptions;
    for (QSize size : {QSize(1280, 720), QSize(960, 560)})
        for (const char* look : {"neon_cafe", "classic"}) {
            std::string at = std::string(look) + " at " + std::to_string(size.width());
            at_size(size);
            auto check = [&](const std::string& screen, LayoutOptions options = {}) {
                frames(3);
                EXPECT_TRUE(layout_clean(*window, options)) << screen << ", " << at;
            };
            remember(false);
            open_with_pieces(nullptr, look);
            ASSERT_NE(vad()->bubble_text(), "");
            check("the start page");
            // His bubble meets no template, nor Blank Game, nor the interview's button.
            if (Control* bubble = vad()->find_child("Bubble", true)) {
                std::vector<StyledButton*> buttons = page()->template_buttons;
                buttons.push_back(page()->blank_button);
                buttons.push_back(page()->interview_button);
                for (StyledButton* b : buttons)
                    EXPECT_FALSE(rect_of(bubble).intersects(rect_of(b))) << b->Button::text() << " under his bubble, " << at;
            }
            remember(true);
            open_with_pieces(nullptr, look);
            click(page()->interview_button);
            check("the interview");
            open_with_pieces(nullptr, look);
            start()->start_blank(*editor);
            check("a blank game");
            open_with_pieces(template_named("Sheepshead"), look);
            check("Sheepshead");
            editor->open(RuleBlock::PLAYING);
            check("an open section");
            editor->open(RuleBlock::SETUP);
            check("the side list");
            BlockView* first = editor->column->block_views(RuleBlock::SETUP).front();
            ASSERT_FALSE(first->block->blank_names().empty());
            editor->edit_blank(first->block, first->block->blank_names().front());
            check("the blank picker");
            open_with_pieces(template_named("Sheepshead"), look);
            footer()->balance_report = BalanceTest::run(rules(), 40, 1);
            footer()->balance_report->fingerprint = rules().fingerprint();
            footer()->open_report();
            LayoutOptions under_the_page;
            under_the_page.skip = {editor->scroll};
            check("the report", under_the_page);
            footer()->close_report();
        }
}

// ---- The leave prompt ----

// The prompt's Save carries the save icon like the header's: the button is
// as tall as its icon needs, and its words are laid out in the whole button
// beside the icon, not in the size it had before the icon came.
TEST_F(FirstMinutesTest, TheLeavePromptsSaveLaysItsWordsBesideItsIcon) {
    for (const char* look : {"neon_cafe", "classic"}) {
        SCOPED_TRACE(look);
        open_with_pieces(template_named("Whist"), look);
        rules().setup.pop_back();
        editor->refresh();
        frames(2);
        editor->leave_for_my_games();
        frames(2);
        ASSERT_TRUE(editor->confirm->isVisible());
        StyledButton* save = nullptr;
        for (Control* c : editor->confirm_buttons->children())
            if (auto* b = dynamic_cast<StyledButton*>(c); b && !save && b->isVisible()) save = b;
        ASSERT_TRUE(save && save->has_icon());
        EXPECT_EQ(save->Button::text(), RulesEditor::SAVE_CAPTION);
        EXPECT_GE(save->size().height(), save->least_size().height());
        QMarginsF m = save->content_margins();
        if (CapitalLabel* words = save->capitals()) {
            EXPECT_DOUBLE_EQ(words->position().y(), m.top());
            EXPECT_DOUBLE_EQ(words->position().y() + words->size().height(), save->size().height() - m.bottom())
                << "the words keep the height the button had before its icon";
            EXPECT_GE(words->position().x(), m.left() + save->icon_width());
        }
        editor->confirm->setVisible(false);
    }
}

}  // namespace
}  // namespace velloran
