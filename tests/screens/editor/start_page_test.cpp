// The start page and the interview, driven through the window.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/play_only.h"
#include "engine/interview.h"
#include "screens/editor/pieces_fixture.h"
#include "screens/editor/start_fit.h"

namespace velloran {
namespace {

using velloran::testing::PiecesTest;

// The rules come from the standard set with just the name replaced, so made templates share the
// same rules and differ in name and description. Tests that read the about box rely on the default
// "About <name>." wording.
std::shared_ptr<const Ruleset> made_template(const std::string& name, const std::string& about = "") {
    auto r = Ruleset::standard({{"game_name", name}});
    r->description = about.empty() ? "About " + name + "." : about;
    return r;
}

// Names count from 1 while the vector counts from 0, so T1 is at index 0 and T3 at index 2.
std::vector<std::shared_ptr<const Ruleset>> made_templates(int n) {
    std::vector<std::shared_ptr<const Ruleset>> out;
    for (int i = 1; i <= n; ++i) out.push_back(made_template("T" + std::to_string(i)));
    return out;
}

// Opens each test with the mascot already met, so he goes straight to his start page line. A test
// that wants the first meeting, or a hushed mascot, calls remember() again before it opens the
// editor.
class StartPageTest : public PiecesTest {
protected:
    void SetUp() override {
        PiecesTest::SetUp();
        remember(true);
    }
    // The space after the name keeps "T1" from matching "T10", since a label reads as the name,
    // spaces, a dot and the rule count. A name that is the first word of a longer one can still
    // match the wrong button. Gives nullptr when no label matches.
    StyledButton* template_button(const std::string& name) {
        for (StyledButton* b : page()->template_buttons)
            if (b->Button::text().rfind(name + " ", 0) == 0) return b;
        return nullptr;
    }
    bool panel_shows() { return editor->start_panel->isVisible(); }
};

TEST_F(StartPageTest, ANewGameOffersBlankTheTemplatesAndTheInterview) {
    open_with_pieces();
    ASSERT_TRUE(panel_shows());
    std::vector<std::string> texts = start_texts();
    auto packaged = GameLibrary::templates();
    ASSERT_GE(packaged.size(), 10u);
    // The five texts beyond the templates are the heading, Blank Game, the line that leads to the
    // interview, its button and the about box.
    ASSERT_EQ(texts.size(), packaged.size() + 5);
    EXPECT_EQ(texts[0], "Select Template");
    EXPECT_EQ(texts[1], "Blank Game");
    // The grid reads down the left column first.
    std::vector<std::shared_ptr<const Ruleset>> order = StartFit::down_then_across(packaged);
    // Texts come row by row, so the neighbour of the first template is the first of the right
    // column: with ten templates, texts[3] belongs to the sixth in the list.
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(texts[2 + i], order[i]->game_name + "   ·   " + std::to_string(order[i]->all_blocks().size()) +
                                    " rules");
    EXPECT_EQ(texts[2 + order.size()], "Or let the game build itself:");
    EXPECT_EQ(texts[3 + order.size()], "Answer a few questions");
    EXPECT_EQ(texts[4 + order.size()], "");  // the about box
    EXPECT_TRUE(editor->start_stack->has_meta("choices"));
    // He greets with the panel lit; the pointer's description shows in the box.
    EXPECT_EQ(vad()->bubble_text(), VadLines::START_PAGE.text);
    EXPECT_TRUE(vad()->is_dimming());
    EXPECT_TRUE(vad()->lights(centre(page()->blank_button)));
    move(centre(page()->interview_button));
    frames(1);
    EXPECT_EQ(page()->about->text(), StartPage::INTERVIEW_ABOUT);
    // Half the panel's height up from its centre and 4 px back down is just inside the top edge:
    // still on the panel but on none of its choices, so the description must clear.
    move(centre(editor->start_panel) + QPointF(0, -rect_of(editor->start_panel).height() / 2 + 4));
    frames(1);
    EXPECT_EQ(page()->about->text(), "");
}

// Adding a rule and removing it leaves the game as empty as before. The page must still stay away,
// because choosing Blank Game dismissed it; only edit() with another game brings it back.
TEST_F(StartPageTest, BlankGameKeepsThePageAwayUntilTheNextGameOpens) {
    open_with_pieces();
    click(page()->blank_button);
    EXPECT_FALSE(panel_shows());
    EXPECT_TRUE(rules().all_blocks().empty());
    EXPECT_EQ(vad()->bubble_text(), "");
    EXPECT_NE(log_tail().find("Blank game: no template"), std::string::npos);
    tap_in(RuleBlock::SETUP, "DeckBlock", end_of(RuleBlock::SETUP));
    editor->remove_block(RuleBlock::SETUP, 0);
    frames(2);
    EXPECT_TRUE(rules().all_blocks().empty());
    EXPECT_FALSE(panel_shows());
    auto fresh = std::make_shared<Ruleset>();
    fresh->game_name = Ruleset::NEW_GAME_NAME;
    editor->edit(fresh);
    frames(2);
    EXPECT_TRUE(panel_shows());
}

TEST_F(StartPageTest, ATemplateFillsTheGameWhichCountsAsUnchanged) {
    open_with_pieces();
    auto list = GameLibrary::templates();
    // The iterator is dereferenced at once, so this test needs a packaged template named exactly
    // "Whist".
    auto whist = *std::find_if(list.begin(), list.end(), [](auto& t) { return t->game_name == "Whist"; });
    click(template_button("Whist"));
    frames(2);
    EXPECT_FALSE(panel_shows());
    EXPECT_EQ(rules().game_name, "Whist");
    EXPECT_EQ(rules().description, whist->description);
    EXPECT_EQ(rules().fingerprint(), whist->fingerprint());
    // A template just applied counts as the starting point, not as a change by the player. The
    // interview differs: its result leaves the editor dirty.
    EXPECT_FALSE(editor->is_dirty());
    EXPECT_EQ(vad()->bubble_text(), "");
    EXPECT_FALSE(editor->reader->glowing.empty());
    // Losing every rule brings the choices back: a template doesn't dismiss.
    for (int s : RulesEditor::SECTIONS)
        while (!rules().blocks_in(s).empty()) editor->remove_block(s, 0);
    frames(2);
    EXPECT_TRUE(panel_shows());
    EXPECT_TRUE(editor->start_stack->has_meta("choices"));
}

TEST_F(StartPageTest, AGameThePlayerNamedKeepsItsName) {
    auto named = std::make_shared<Ruleset>();
    named->game_name = "Mine";
    open_with_pieces(named, "neon_cafe", {made_template("Alpha")});
    click(template_button("Alpha"));
    // Only the name is held back; the template's rules still come in. In the Whist test, where the
    // player chose no name, the game takes the template's.
    EXPECT_EQ(rules().game_name, "Mine");
    EXPECT_FALSE(rules().all_blocks().empty());
}

// Each path answers every question as it comes and must end in the editor
// with the rules the answers build.
TEST_F(StartPageTest, EachInterviewPathEndsWithTheRulesItsAnswersBuild) {
    // Answers decide which questions follow, so the paths differ in length. A fixed trump suit
    // asks one more than the default eight, and a hand of one or two cards asks one fewer. The
    // seventh question is where the paths can be told apart.
    struct Path {
        const char* name;
        std::string trump;  // the trump option's text, "" for the first
        int hand = -1;      // the hand size to step to, -1 for the default
        int asked;
        std::string seventh;
    };
    const Path paths[] = {
        {"defaults", "", -1, 8, "Within a suit, which card wins?"},
        {"same trump every hand", "Yes: the same suit every hand", -1, 9, "Which suit is always trump?"},
        {"hand of one", "", 1, 7, "What wins the hand?"},
        {"hand of two", "", 2, 7, "What wins the hand?"},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        open_with_pieces();
        click(page()->interview_button);
        InterviewAnswers answers;
        std::vector<std::string> asked;
        // The longest path has nine questions, so twelve rounds are enough, and a page that never
        // closes ends the loop instead of hanging the test.
        for (int guard = 0; guard < 12 && panel_shows(); ++guard) {
            // The list is worked out again each round from the answers so far, since an answer can
            // add or drop later questions. The "of N" in the heading must follow the new length.
            std::vector<InterviewQuestion> now = Interview::asked(answers);
            ASSERT_LT(size_t(start()->_question), now.size());
            const InterviewQuestion& q = now[size_t(start()->_question)];
            std::vector<std::string> texts = start_texts();
            EXPECT_EQ(texts[0], "Question " + std::to_string(asked.size() + 1) + " of " + std::to_string(now.size()));
            EXPECT_EQ(texts[1], q.text);
            asked.push_back(q.text);
            if (q.number) {
                int target = path.hand > 0 ? path.hand : q.number->default_value;
                // The value is read back from the label after each press, so the answer stored is
                // what the page shows. The loop only steps down, so a path's hand size must not be
                // above the number the question opens with.
                int value = std::stoi(start()->number_label->text());
                while (value > target) {
                    click(start_button("-"));
                    value = std::stoi(start()->number_label->text());
                }
                answers[q.setting] = value;
                click(start_button("OK"));
                continue;
            }
            // The first option is taken unless one carries the path's trump text. That text is
            // compared on every question but matches only where it is offered, so the other
            // questions keep their first option.
            const auto* pick = &q.options.front();
            for (const auto& o : q.options)
                if (o.text == path.trump) pick = &o;
            answers[q.setting] = pick->value;
            click(start_button(pick->text));
        }
        EXPECT_FALSE(panel_shows());
        // This has to stop the test on a wrong count before asked[6] is read; the shortest path
        // has seven questions, which makes index 6 its last.
        ASSERT_EQ(int(asked.size()), path.asked);
        EXPECT_EQ(asked[6], path.seventh);
        // The expected rules are built from the answers this test gathered itself, not from the
        // page's own store, so an answer the page lost or mixed up shows as a different
        // fingerprint.
        EXPECT_EQ(rules().fingerprint(), Interview::build(answers, Ruleset::NEW_GAME_NAME)->fingerprint());
        EXPECT_TRUE(editor->is_dirty());
        EXPECT_NE(all_said().find(VadLines::END.front().text), std::string::npos);
    }
}

TEST_F(StartPageTest, BackStepsThroughTheQuestionsAndTheNumberStaysInItsRange) {
    open_with_pieces();
    click(page()->interview_button);
    EXPECT_TRUE(start_button("◀ Back to the start"));
    click(start_button("4: you and three computers"));
    EXPECT_EQ(start_texts()[1], "Which cards are in the deck?");
    // The mascot reacts to the answer before the next lead-in.
    click(start_button("◀ Back"));
    EXPECT_EQ(start_texts()[1], "How many players?");
    click(start_button("2: you and the computer"));
    click(start_button("All 52 cards (2 up to Ace)"));
    // Index 2 is the hand size, the third question, after the players and the deck. The copy is
    // made from the page's current answers because the maximum depends on them.
    const InterviewQuestion hand = Interview::asked(start()->_answers)[2];
    ASSERT_TRUE(hand.number);
    EXPECT_EQ(start()->number_label->text(), std::to_string(hand.number->default_value));
    EXPECT_NE(std::find(start_texts().begin(), start_texts().end(),
                        "Up to " + std::to_string(hand.number->max) + " with this deck."),
              start_texts().end());
    // Three presses more than the default are enough to pass the minimum, so the spare ones show
    // that the number stops there. The next loop does the same at the top, starting from the
    // minimum.
    for (int i = 0; i < hand.number->default_value + 3; ++i) click(start_button("-"));
    EXPECT_EQ(start()->number_label->text(), std::to_string(hand.number->min));
    for (int i = 0; i < hand.number->max + 3; ++i) click(start_button("+"));
    EXPECT_EQ(start()->number_label->text(), std::to_string(hand.number->max));
    click(start_button("OK"));
    // Back to the number: it starts from the stored answer.
    click(start_button("◀ Back"));
    EXPECT_EQ(start()->number_label->text(), std::to_string(hand.number->max));
    // The page stands on the third question here, so two steps back reach the first, and only
    // there does the button read "Back to the start".
    click(start_button("◀ Back"));
    click(start_button("◀ Back"));
    click(start_button("◀ Back to the start"));
    EXPECT_TRUE(editor->start_stack->has_meta("choices"));
    // A question index of -1 means the choices are showing. The rules are still empty because
    // answers given on the way don't touch the game before the interview ends.
    EXPECT_EQ(start()->_question, -1);
    EXPECT_TRUE(rules().all_blocks().empty());
}

TEST_F(StartPageTest, KeysMoveTheFocusBetweenNeighbours) {
    // Five templates make uneven columns, three on the left and two on the right, which the
    // sideways steps below need.
    open_with_pieces(nullptr, "neon_cafe", made_templates(5));
    StartPage& p = *page();
    ASSERT_EQ(p.template_buttons.size(), 5u);
    auto focused = [&] { return qobject_cast<StyledButton*>(tree->scene()->focusItem()->toGraphicsObject()); };
    const auto& t = p.template_buttons;  // list order: left column t[0..2], right t[3..4]
    struct Step {
        int key;
        Qt::KeyboardModifiers mods;
        StyledButton* lands;
    };
    // Each step starts where the one before it landed, so the order matters and a new step changes
    // what follows. Right from t[2], in the third row, finds only two rows and lands on t[4]; Left
    // from there goes to t[1], in the second row, not back to t[2].
    const Step steps[] = {
        {Qt::Key_Right, Qt::NoModifier, p.blank_button},  // nothing focused: Blank Game
        {Qt::Key_Right, Qt::NoModifier, p.blank_button},  // no neighbour: it stays
        {Qt::Key_Down, Qt::NoModifier, t[0]},
        {Qt::Key_Down, Qt::NoModifier, t[1]},
        {Qt::Key_Down, Qt::NoModifier, t[2]},
        {Qt::Key_Right, Qt::NoModifier, t[4]},  // the shorter column's last
        {Qt::Key_Left, Qt::NoModifier, t[1]},  // the same row of the other column
        {Qt::Key_Down, Qt::NoModifier, t[2]},
        {Qt::Key_Down, Qt::NoModifier, p.interview_button},
        {Qt::Key_Up, Qt::NoModifier, t[2]},
        {Qt::Key_Right, Qt::NoModifier, t[4]},
        {Qt::Key_Up, Qt::NoModifier, t[3]},
        {Qt::Key_Up, Qt::NoModifier, p.blank_button},
        {Qt::Key_Tab, Qt::ShiftModifier, p.interview_button},  // wraps backwards
        {Qt::Key_Tab, Qt::NoModifier, p.blank_button},         // and forwards
        {Qt::Key_Tab, Qt::NoModifier, t[0]},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(key(steps[i].key, steps[i].mods));
        // Checked before focused() is called, because that lambda follows the focus item's pointer
        // without a test for null.
        ASSERT_TRUE(tree->scene()->focusItem());
        EXPECT_EQ(focused(), steps[i].lands);
    }
    // The focused choice is described; Enter starts it.
    EXPECT_EQ(p.about->text(), "About T1.");
    // The last Tab left the focus on t[0], so Enter must start T1.
    key(Qt::Key_Return);
    EXPECT_EQ(rules().game_name, "T1");
}

TEST_F(StartPageTest, TemplateListsScrollPastSevenRowsAndLongNamesShorten) {
    // Two columns put fourteen templates in seven rows, which still show whole; a fifteenth starts
    // an eighth row and makes the list scroll.
    open_with_pieces(nullptr, "neon_cafe", made_templates(14));
    EXPECT_FALSE(page()->list_scrolls());
    open_with_pieces(nullptr, "neon_cafe", made_templates(15));
    ASSERT_TRUE(page()->list_scrolls());
    StyledButton* first = page()->template_buttons.front();
    double row = first->size().height();
    // Seven rows and a third, or fewer whole rows and a third where the
    // screen is too short for them.
    double shown = page()->templates->least_size().height();
    bool whole = false;
    // The exact comparison works because list_height gives rounded whole pixels. Any row count up
    // to the limit passes, as the number that fits depends on the height of the screen.
    for (int k = 1; k <= StartFit::ROWS; ++k) whole = whole || shown == StartFit::list_height(k, row, 8, true);
    EXPECT_TRUE(whole) << shown;
    EXPECT_LE(shown, StartPage::scrolling_height(row, 8));
    EXPECT_LT(rect_of(page()->templates).height(), rect_of(page()->grid).height());

    // A long label is shortened by its spacing alone: three spaces on each side of the dot become
    // one, and the name stays complete.
    open_with_pieces(nullptr, "neon_cafe", {made_template("Short"), made_template("A Rather Long Template Name")});
    EXPECT_EQ(page()->template_buttons[0]->Button::text(), "Short   ·   5 rules");
    EXPECT_EQ(page()->template_buttons[1]->Button::text(), "A Rather Long Template Name · 5 rules");
}

TEST_F(StartPageTest, MeetingHimNotNowHushesHimAndTheNextPageIsSilent) {
    remember(false);
    open_with_pieces();
    EXPECT_NE(vad()->bubble_text().find(VadLines::MEETING.front().text), std::string::npos);
    std::vector<std::string> answers;
    // The hush button sits among the bubble's buttons but isn't an answer, so it is left out
    // before the comparison.
    for (auto* b : vad()->bubble_buttons())
        if (b != vad()->hush_button()) answers.push_back(b->Button::text());
    EXPECT_EQ(answers, (std::vector<std::string>{"Sure", "Not now"}));
    click(find_button(vad()->bubble(), "Not now"));
    // "Not now" does two things: it counts as having met him, so the meeting isn't repeated, and
    // it hushes him. The new game opened below therefore shows the page with no bubble and no
    // dimming.
    EXPECT_TRUE(vad()->met());
    EXPECT_TRUE(vad()->hushed());
    seconds(8);
    auto fresh = std::make_shared<Ruleset>();
    fresh->game_name = Ruleset::NEW_GAME_NAME;
    editor->edit(fresh);
    frames(2);
    EXPECT_TRUE(panel_shows());
    EXPECT_EQ(vad()->bubble_text(), "");
    EXPECT_FALSE(vad()->is_dimming());
}

TEST_F(StartPageTest, MeetingHimSureGoesOnToTheStartLine) {
    remember(false);
    open_with_pieces();
    click(find_button(vad()->bubble(), "Sure"));
    EXPECT_TRUE(vad()->met());
    EXPECT_FALSE(vad()->hushed());
    // The start line follows in the same opening, without another call to open_with_pieces().
    EXPECT_EQ(vad()->bubble_text(), VadLines::START_PAGE.text);
}

TEST_F(StartPageTest, APressOrTheWheelOutsideThePanelDismissesIt) {
    // While he dims the screen, the press only dismisses and quiets him.
    open_with_pieces();
    ASSERT_TRUE(vad()->is_dimming());
    QRectF panel = rect_of(editor->start_panel);
    // The point lies 6 px inside the left edge of the column, level with the panel's middle. It
    // must be over the column and outside the panel, and the assertion below stops the test if the
    // layout no longer leaves that gap.
    QPointF outside(rect_of(editor->scroll).left() + 6, panel.center().y());
    ASSERT_FALSE(panel.contains(outside));
    click(outside);
    EXPECT_FALSE(panel_shows());
    EXPECT_FALSE(vad()->is_dimming());
    // Still idle: the press was used up by the dismissal and opened nothing in the column beneath.
    EXPECT_EQ(editor->mode, RulesEditor::Mode::IDLE);

    // Hushed, nothing dims: the wheel over the column dismisses it too.
    remember(true, true);
    open_with_pieces();
    ASSERT_TRUE(panel_shows());
    ASSERT_FALSE(vad()->is_dimming());
    wheel(outside);
    EXPECT_FALSE(panel_shows());
    EXPECT_TRUE(start()->_start_dismissed);
}

TEST_F(StartPageTest, TouchFirstATapChoosesAndGoStarts) {
    // The current flags are copied and only touch_first is changed. The override is in place
    // before the page opens, and it is a local so that it lasts for the whole test.
    PlayOnly::Flags flags = PlayOnly::flags();
    flags.touch_first = true;
    PlayOnly::ForChecks touch(flags);
    open_with_pieces(nullptr, "neon_cafe", made_templates(3));
    StartChoice& c = *page()->choice;
    ASSERT_TRUE(c.go);
    EXPECT_TRUE(c.go->is_disabled());
    EXPECT_TRUE(editor->start_stack->find_child("AboutRow"));
    StyledButton* t1 = page()->template_buttons[0];
    // The look before any tap is kept for two comparisons: it must change when T1 is chosen and
    // come back when another choice takes over.
    StyleBox plain = t1->style(StyledButton::State::NORMAL);
    click(t1);
    // On touch a tap only selects, so the game is still empty here; without touch_first the same
    // click fills it at once.
    EXPECT_TRUE(rules().all_blocks().empty());
    EXPECT_EQ(c.chosen, t1);
    EXPECT_EQ(c.go->Button::text(), "Play now");
    EXPECT_FALSE(c.go->is_disabled());
    EXPECT_EQ(c.about->text(), "About T1.");
    EXPECT_FALSE(t1->style(StyledButton::State::NORMAL) == plain);
    click(page()->blank_button);
    // The button's words follow the choice: "Play now" for a template, "Start" for a blank game.
    EXPECT_EQ(c.go->Button::text(), "Start");
    EXPECT_TRUE(t1->style(StyledButton::State::NORMAL) == plain);
    // The choice moves from Blank Game to T3 before the button is pressed, so the game must come
    // from the latest tap.
    click(page()->template_buttons[2]);
    click(c.go);
    EXPECT_EQ(rules().game_name, "T3");
    EXPECT_FALSE(panel_shows());
}

TEST_F(StartPageTest, AShortScreenCutsTheAboutBoxToWholeLines) {
    window->resize(960, 560);
    window->set_fit(QSize(960, 560), std::nullopt);
    QApplication::processEvents();
    std::string longer;
    // Thirty copies make about 1,260 characters, far more than the box can show here. With this
    // template the list holds thirteen, which is seven rows, so any squeeze comes from the short
    // window and not from the row limit.
    for (int i = 0; i < 30; ++i) longer += "A long description that needs many lines. ";
    auto list = made_templates(12);
    list.push_back(made_template("Wordy", longer));
    open_with_pieces(nullptr, "neon_cafe", list);
    frames(3);
    TextLabel* about = page()->about;
    // A width of zero would mean the label has not been laid out yet, and the line checks below
    // would prove nothing.
    ASSERT_GT(about->size().width(), 0);
    QFontMetricsF fm(about->label_font());
    // The box gave way first: whole lines, never fewer than two.
    ASSERT_GT(about->most_lines(), 0);
    EXPECT_GE(about->most_lines(), StartFit::LEAST_LINES);
    EXPECT_LT(about->least_size().height(), page()->wanted_at_rest());
    // The height must be whole lines plus the padding, so no line is cut through the middle. Half
    // a pixel is allowed because font line spacing can be fractional.
    EXPECT_NEAR(about->least_size().height(), about->most_lines() * fm.lineSpacing() + StartFit::ABOUT_PADDING, 0.5);
    EXPECT_LE(rect_of(editor->start_panel).bottom(), EditorStart::start_area(*editor).bottom() + 0.5);
}

}  // namespace
}  // namespace velloran
