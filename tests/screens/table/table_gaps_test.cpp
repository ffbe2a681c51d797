// Rule gaps in a playtest: the creator is asked "What should happen here?",
// the answer becomes a rule of the table's game, once, and the rulebook
// shows it.
#include "screens/table/table_harness.h"

#include <QPainter>

#include "engine/block_catalog.h"
#include "engine/text_util.h"

namespace velloran::testing {
namespace {

// A suit not followed can't be played again this hand: a seat left holding
// only such suits is stuck.
std::shared_ptr<Ruleset> stuck_rules() {
    auto r = std::make_shared<Ruleset>();
    r->game_name = "Out Of Luck";
    r->setup.push_back(finished("DealBlock", {{"hand_size", 8}}));
    r->playing.push_back(finished("OutOfSuitBlock"));
    r->winning.push_back(finished("HighLowBlock"));
    return r;
}

class TableGaps : public TableTest {
protected:
    bool until_asked() {
        return run_until([&] {
            if (table->awaits_you() && table->game()->pending_choice()->kind == Choice::NEW_RULE) return true;
            play_your_turn();
            return false;
        });
    }
};

TEST_F(TableGaps, ATiedHandIsAskedAndTheAnswerIsLearnedOnceAndShownInTheRulebook) {
    auto rules = two_card_rules();
    auto seed = seed_with_gap(rules, "tie");
    ASSERT_TRUE(seed);
    TableScreen::rulebook_open = true;
    open({.rules = rules, .mode = TableScreen::PLAYTEST, .seed = seed});
    ASSERT_TRUE(until_asked()) << table->status_text() << " / " << *seed;
    EXPECT_EQ(table->status_text(),
              "What should happen here?\nYou and the computer tie for the hand with 1 trick each,\n"
              "and no rule says who wins.");
    EXPECT_EQ(captions(), (std::vector<std::string>{"Nobody wins", "Both win"}));
    // The mascot comes for the question.
    ASSERT_NE(table->mascot(), nullptr);
    EXPECT_TRUE(table->mascot()->widget()->isVisible());
    EXPECT_FALSE(table->mascot()->bubble_text().empty());

    ASSERT_TRUE(press(button_named("Both win")));
    frame();
    TrickGame& g = *table->game();
    ASSERT_FALSE(g.rules->scoring.empty());
    std::string sentence = g.rules->scoring.back()->sentence();
    EXPECT_EQ(table->status_text(), "New rule in Scoring:\n" + sentence);
    EXPECT_EQ(learned, 1);
    // The caller's rules are not the table's: the learned rule is the signal's to pass on.
    EXPECT_TRUE(rules->scoring.empty());
    ASSERT_TRUE(run_until([&] { return table->result_showing(); }, 10));
    EXPECT_EQ(learned, 1);
    EXPECT_TRUE(text::contains(table->rulebook_text(), sentence)) << table->rulebook_text();
    EXPECT_FALSE(table->mascot()->widget()->isVisible());
    EXPECT_TRUE(text::contains(table->result_words(), ", and both win it")) << table->result_words();
}

TEST_F(TableGaps, AStuckPlayerIsAskedAndTheHandCanEndAtOnce) {
    auto rules = stuck_rules();
    auto seed = seed_with_gap(rules, "stuck");
    ASSERT_TRUE(seed);
    Motion::speed = 1.0;  // a base of 0.5 s waits 0.5 s
    open({.rules = rules, .mode = TableScreen::PLAYTEST, .seed = seed, .pause = 0.5});
    ASSERT_TRUE(until_asked());
    const RuleGap& gap = table->game()->rule_gap();
    std::string whose = gap.seat == 0 ? "your" : "the computer's";
    EXPECT_EQ(table->status_text(), "What should happen here?\nThe rules allow none of " + whose +
                                        " cards right now,\nand no rule says what happens then.");
    EXPECT_EQ(captions(), (std::vector<std::string>{"Any card can be played", "The hand ends at once"}));
    int stuck = gap.seat;
    ASSERT_TRUE(press(button_named("The hand ends at once")));
    frame();
    EXPECT_EQ(table->status_text().rfind("New rule in Playing A Card:\n", 0), 0u) << table->status_text();
    // The new rule holds three bases, then the stuck message three more.
    step(3 * 0.5 - 0.1);
    EXPECT_TRUE(text::contains(table->status_text(), "New rule in Playing A Card"));
    step(0.2);
    std::string name = stuck == 0 ? "You" : "The computer";
    EXPECT_EQ(table->status_text(),
              name + " can't play any card, so the hand ends at once.\nNobody takes this trick.");
    // Nobody took the unfinished trick: whatever else the rules leave open is asked too.
    ASSERT_TRUE(run_until([&] {
        play_your_turn();
        return table->result_showing();
    }, 20));
    // The stuck line starts the notes, under the headline.
    auto lines = table->result_words();
    auto second = lines.substr(lines.find('\n') + 1);
    EXPECT_EQ(second.substr(0, second.find('\n')), name + " couldn't play any card, so the hand ended early.");
    EXPECT_GE(learned, 1);
    EXPECT_EQ(size_t(learned), table->game()->rules->all_blocks().size() - rules->all_blocks().size());
    // The info card counts the tricks the hand had, not the cards still held.
    frame();
    std::string info = table->info_card()->text();
    std::string tricks = std::to_string(table->game()->state.tricks.size());
    EXPECT_TRUE(text::contains(info, "Hand 1 · trick " + tricks + " of " + tricks)) << info;
}

// While the mascot asks, the table around the question is dimmed as one
// even shade: beside the message as much as above it; the question and its
// answers stay bright.
TEST_F(TableGaps, TheTableAroundTheQuestionDimsEvenly) {
    auto rules = two_card_rules();
    auto seed = seed_with_gap(rules, "tie");
    ASSERT_TRUE(seed);
    open({.rules = rules, .mode = TableScreen::PLAYTEST, .seed = seed});
    ASSERT_TRUE(until_asked());
    step(1.0);
    ASSERT_TRUE(table->mascot()->widget()->isVisible());
    auto* scrim = table->mascot()->widget()->find_child("Scrim", true);
    ASSERT_NE(scrim, nullptr);
    ASSERT_TRUE(scrim->isVisible());
    QImage img(window.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setTransform(scrim->sceneTransform());
    scrim->paint(&p, nullptr, nullptr);
    p.end();
    Control* message = table->find_child("Layout")->find_child("StatusPanel", true);
    QRectF m = message->mapRectToScene(QRectF(QPointF(0, 0), message->size()));
    auto shade = [&](double x, double y) { return qAlpha(img.pixel(int(x), int(y))); };
    int above = shade(m.center().x(), m.top() - 30);
    EXPECT_GT(above, 0);
    EXPECT_EQ(shade(m.left() - 30, m.center().y()), above) << "beside the message";
    EXPECT_EQ(shade(m.right() + 30, m.center().y()), above) << "beside the message";
    EXPECT_EQ(shade(m.center().x(), m.center().y()), 0) << "the question itself";
    for (StyledButton* b : table->choice_buttons()) {
        QPointF c = b->mapToScene(QPointF(b->size().width() / 2, b->size().height() / 2));
        EXPECT_EQ(shade(c.x(), c.y()), 0) << b->text().toStdString();
    }
}

TEST_F(TableGaps, AHushedMascotStaysAwayWhileTheQuestionStillShows) {
    auto rules = two_card_rules();
    auto seed = seed_with_gap(rules, "tie");
    ASSERT_TRUE(seed);
    Vad::hush_everywhere(true, &tree);
    open({.rules = rules, .mode = TableScreen::PLAYTEST, .seed = seed});
    ASSERT_TRUE(until_asked());
    EXPECT_EQ(captions().size(), 2u);
    EXPECT_FALSE(table->mascot()->widget()->isVisible());
}

TEST_F(TableGaps, InPlayNoGapIsAskedAndNoMascotComes) {
    auto rules = two_card_rules();
    auto seed = seed_with_gap(rules, "tie");
    ASSERT_TRUE(seed);
    open({.rules = rules, .mode = TableScreen::PLAY, .seed = seed});
    ASSERT_TRUE(run_until([&] {
        play_your_turn();
        return table->result_showing();
    }));
    EXPECT_EQ(answered.count(Choice::NEW_RULE), 0u);
    EXPECT_EQ(table->mascot(), nullptr);
    EXPECT_EQ(learned, 0);
    EXPECT_TRUE(text::contains(table->result_words(), "IT'S A TIE"));
}

}  // namespace
}  // namespace velloran::testing
