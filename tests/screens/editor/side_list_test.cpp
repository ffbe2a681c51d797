// The side list's pages and where it stands, and the rulebook beside the
// column: the fly-in and glow after a change, glossary taps, learned rules.
#include "editor_fixture.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

namespace velloran {
namespace {

using testing::EditorTest;
using testing::finished_block;
using Mode = RulesEditor::Mode;

class SideList : public EditorTest {};

TEST_F(SideList, StandsBetweenTheColumnAndTheRulebookOrOverIt) {
    open_editor(Ruleset::standard());
    click(section(RuleBlock::SETUP).header);
    frames(2);
    QRectF list = rect_of(editor->rule_list);
    QRectF book = rect_of(editor->rulebook);
    EXPECT_GE(list.left(), 700);
    EXPECT_LE(list.right(), book.left());
    EXPECT_FALSE(editor->list_over_rules);
    // The card grid is wider than the room: it stands over the column, solid.
    auto special = finished_block("CardsBlock");
    editor->add_block(RuleBlock::WINNING, special, 0);
    click(section(RuleBlock::WINNING).header);
    click(chip_of(card_of(special.get()), "cards"));
    frames(2);
    list = rect_of(editor->rule_list);
    EXPECT_LT(list.left(), 700);
    EXPECT_TRUE(editor->list_over_rules);
    EXPECT_GE(editor->rule_list->panel().fill.alphaF(), 0.96);
}

TEST_F(SideList, ATallListScrollsAndKeepsClearOfTheBottom) {
    window->resize(960, 560);
    window->set_fit(QSize(960, 560), std::nullopt);
    open_editor(Ruleset::standard());
    ASSERT_TRUE(editor->narrow);
    click(section(RuleBlock::SETUP).header);
    frames(2);
    EXPECT_TRUE(editor->list_scroll->bar_shown());
    EXPECT_LE(rect_of(editor->rule_list).bottom(), 560 - 16 + 0.5);
    EXPECT_GT(editor->list_scroll->most_scroll(), 0);
}

TEST_F(SideList, PagesComeBackToTheirScroll) {
    window->resize(960, 560);
    window->set_fit(QSize(960, 560), std::nullopt);
    open_editor(Ruleset::standard());
    click(section(RuleBlock::SETUP).header);
    frames(2);
    editor->list_scroll->set_scroll_value(60);
    ASSERT_EQ(editor->list_scroll->scroll_value(), 60);
    // Off to a blank's page of the same section and back.
    BlockView* deal = card_of(rules().setup[1].get());
    click(chip_of(deal, "hand_size"));
    ASSERT_EQ(editor->mode, Mode::PIECES);
    EXPECT_EQ(editor->list_scroll->scroll_value(), 0);
    click(QPointF(950, 552));  // a press outside the list goes back one page
    frames(3);
    EXPECT_EQ(editor->mode, Mode::OPEN);
    EXPECT_EQ(editor->list_scroll->scroll_value(), 60);
    // A fresh open starts at the top.
    click(section(RuleBlock::SETUP).header);
    click(section(RuleBlock::SETUP).header);
    frames(3);
    EXPECT_EQ(editor->list_scroll->scroll_value(), 0);
}

TEST_F(SideList, BlankPagesFromTheIdleScreenAndModifierPages) {
    auto r = Ruleset::standard();
    open_editor(r);
    // A blank edited from the idle screen opens its page alone; a press outside closes it.
    click(chip_of(card_of(rules().setup[1].get()), "hand_size"));
    ASSERT_EQ(editor->mode, Mode::PIECES);
    EXPECT_EQ(editor->_pages.size(), 1u);
    EXPECT_TRUE(card_of(rules().setup[1].get())->is_focused());
    click(QPointF(1000, 650));
    EXPECT_EQ(editor->mode, Mode::IDLE);
    EXPECT_FALSE(editor->rule_list->isVisible());
    // Choosing its last value closes it too.
    click(chip_of(card_of(rules().setup[1].get()), "hand_size"));
    click(editor->pieces->ok);
    EXPECT_EQ(editor->mode, Mode::IDLE);

    // Removing, from its own modifiers page, the modifier shown returns to the rules page.
    BlockPtr high = rules().winning[0];
    auto raise = BlockCatalog::make_modifier("RaiseChange", *high);
    raise->fill("amount", 2);
    high->modifiers.push_back(raise);
    editor->refresh();
    click(section(RuleBlock::WINNING).header);
    click(grip(card_of(raise.get())));
    ASSERT_EQ(editor->mode, Mode::MODIFIERS);
    ASSERT_EQ(editor->_mod_target(), raise.get());
    auto* remove = static_cast<Control*>(card_of(raise.get())->meta(BlockView::REMOVE).value<void*>());
    ASSERT_TRUE(remove && remove->isVisible());
    click(remove);
    EXPECT_TRUE(high->modifiers.empty());
    EXPECT_EQ(editor->mode, Mode::OPEN);
    // Removing a modifier other than the one listed keeps the modifiers page.
    // (A press on a remove button first goes back to the rules page, so this
    // is the operation alone.)
    auto again = BlockCatalog::make_modifier("RaiseChange", *high);
    again->fill("amount", 3);
    high->modifiers.push_back(again);
    editor->refresh();
    click(grip(card_of(high.get())));
    ASSERT_EQ(editor->mode, Mode::MODIFIERS);
    editor->remove_modifier(high.get(), again.get());
    EXPECT_EQ(editor->mode, Mode::MODIFIERS);
    EXPECT_EQ(editor->_mod_target(), high.get());
    EXPECT_TRUE(high->modifiers.empty());
}

TEST_F(SideList, TheChangedRuleFliesIntoTheRulebookAndGlowsWithMotionOff) {
    Motion::enabled = false;
    open_editor(Ruleset::standard());
    click(section(RuleBlock::PLAYING).header);
    tap_in(RuleBlock::PLAYING, "LeadBlock", end_of(RuleBlock::PLAYING));
    const RuleBlock* lead = rules().playing[1].get();
    ASSERT_EQ(lead->class_name(), "LeadBlock");
    frames(2);
    EXPECT_TRUE(editor->floater->isVisible());
    EXPECT_EQ(editor->floater->text(), lead->sentence());
    EXPECT_EQ(editor->floater->outline_width(), 8);
    seconds(Motion::seconds(0.65) + 0.05);
    EXPECT_FALSE(editor->floater->isVisible());
    EXPECT_EQ(editor->reader->glowing, std::vector<const RuleBlock*>{lead});
    EXPECT_GT(editor->reader->glow, 0.5);
    EXPECT_TRUE(editor->rulebook_label->bbcode().contains("[bgcolor="));
    seconds(Motion::seconds(RulesEditor::GLOW_SECONDS) + 0.1);
    EXPECT_EQ(editor->reader->glow, 0.0);
    Motion::enabled = true;
}

TEST_F(SideList, GlossaryWordsOpenInTheEditorsRulebook) {
    open_editor(Ruleset::standard());
    RichText* text = editor->rulebook_label;
    // Find the link's place on screen and tap it.
    std::string shown = Rulebook::shown_text(text);
    int at = Rulebook::label_position(text, Rulebook::char_count(shown, shown.find("follow suit")));
    double y = text->line_top(at) - text->scroll_value() + 4;
    QPointF spot;
    for (double x = 0; x < text->size().width(); x += 2)
        if (text->document()->documentLayout()->anchorAt(QPointF(x, y + text->scroll_value())) == "word:follow_suit") {
            spot = text->mapToScene(QPointF(x + 2, y));
            break;
        }
    ASSERT_FALSE(spot.isNull());
    click(spot);
    EXPECT_EQ(editor->open_word(), "follow_suit");
    EXPECT_NE(editor->rulebook_text().find(" Follow suit  Play a card"), std::string::npos);
    EXPECT_NE(log_tail().find("Rulebook: opened Follow suit"), std::string::npos);
    // A change of the rules keeps the word open.
    editor->add_block(RuleBlock::PLAYING, finished_block("LeadBlock"), 1);
    EXPECT_NE(editor->rulebook_text().find(" Follow suit  Play a card"), std::string::npos);
}

TEST_F(SideList, RulesLearnedAtTheTableGlowAndComeIntoView) {
    auto r = Ruleset::standard();
    for (int i = 0; i < 3; ++i) r->setup.push_back(finished_block("PlayersBlock"));
    open_editor(r);
    BlockPtr learned = finished_block("TiesBlock");
    rules().scoring.push_back(learned);
    editor->refresh();
    editor->show_learned({learned});
    EXPECT_EQ(editor->reader->glowing, std::vector<const RuleBlock*>{learned.get()});
    EXPECT_GT(editor->rulebook_label->scroll_value(), 0);
    frames(2);
    EXPECT_DOUBLE_EQ(editor->scroll->scroll_value(),
                     std::min(editor->scroll->most_scroll(), std::round(section(RuleBlock::SCORING).box->position().y())));
    seconds(Motion::seconds(RulesEditor::GLOW_SECONDS));
    EXPECT_GT(editor->reader->glow, 0.3);  // twice the usual time
}

}  // namespace
}  // namespace velloran
