// A game built through the editor as a player builds it: rules added from
// the side list, blanks filled in the picker, rules moved and removed by
// carrying, a modifier attached and carried onto another rule, sections
// folded; after each step the ruleset, the rulebook, the problems line and
// the unsaved mark are what they should be.
#include "editor_fixture.h"

#include "engine/blocks/modifiers.h"

namespace velloran {
namespace {

using testing::EditorTest;
using testing::finished_block;
using Mode = RulesEditor::Mode;

std::vector<std::string> kinds(const std::vector<BlockPtr>& list) {
    std::vector<std::string> out;
    for (const auto& b : list) out.push_back(b ? b->class_name() : "-");
    return out;
}

class EditorBuild : public EditorTest {
protected:
    std::string problems() { return editor->problems_label->text(); }
    std::string book() { return editor->rulebook_text(); }
    // Chooses a value button of the blank page on show.
    void choose(const std::string& caption) {
        ASSERT_EQ(editor->mode, Mode::PIECES);
        StyledButton* b = list_button(caption);
        ASSERT_TRUE(b) << caption;
        click(b);
    }
};

TEST_F(EditorBuild, AGameMadeThroughTheView) {
    open_editor();
    EXPECT_EQ(editor->title_label->text(), "New Game");
    EXPECT_EQ(problems().rfind(RulesEditor::NOT_READY, 0), 0u) << problems();
    EXPECT_EQ(book(), "No rules yet");
    EXPECT_EQ(editor->save_button->Button::text(), "Save");
    EXPECT_FALSE(editor->save_button->icon().isNull());
    EXPECT_FALSE(editor->is_dirty());

    // Setup: a Deck tapped in from the list and placed by a tap in the section.
    click(section(RuleBlock::SETUP).header);
    ASSERT_EQ(editor->mode, Mode::OPEN);
    EXPECT_EQ(editor->list_title->text(), "Add to setup");
    EXPECT_TRUE(editor->rule_list->isVisible());
    tap_in(RuleBlock::SETUP, "DeckBlock", end_of(RuleBlock::SETUP));
    ASSERT_EQ(kinds(rules().setup), std::vector<std::string>{"DeckBlock"});
    // Its rank blank opens at once; 7 starts the deck at sevens.
    ASSERT_EQ(editor->mode, Mode::PIECES);
    EXPECT_EQ(editor->_piece_blank()->name, "lowest_rank");
    EXPECT_TRUE(editor->is_dirty());
    EXPECT_EQ(book(), "No rules yet");  // unfinished rules aren't in the book
    choose("7");
    EXPECT_EQ(editor->mode, Mode::OPEN);
    EXPECT_TRUE(rules().setup[0]->is_finished());
    EXPECT_NE(book().find("Use cards from 7 up to Ace (32 cards)."), std::string::npos) << book();

    // A Deal dragged out of the list with the mouse lands where it is let go.
    StyledButton* deal = entry("DealBlock");
    ASSERT_TRUE(deal);
    drag(centre(deal), end_of(RuleBlock::SETUP));
    ASSERT_EQ(kinds(rules().setup), (std::vector<std::string>{"DeckBlock", "DealBlock"}));
    ASSERT_EQ(editor->mode, Mode::PIECES);
    for (int i = 0; i < 3; ++i) click(editor->pieces->plus);
    EXPECT_EQ(editor->pieces->value_label->text(), std::to_string(rules().setup[1]->get_int("hand_size") + 3));
    int dealt = editor->pieces->tile_value;
    click(editor->pieces->ok);
    EXPECT_EQ(rules().setup[1]->get_int("hand_size"), dealt);
    EXPECT_NE(book().find("Deal " + std::to_string(dealt) + " cards to each player."), std::string::npos) << book();

    // Playing: Follow suit has no blank; a second tap where it was picked appends it.
    click(section(RuleBlock::PLAYING).header);
    ASSERT_EQ(editor->open_section, RuleBlock::PLAYING);
    StyledButton* follow = entry("FollowSuitBlock");
    ASSERT_TRUE(follow);
    QPointF where = centre(follow);
    click(follow);
    ASSERT_EQ(editor->mode, Mode::PLACING);
    click(where);
    EXPECT_EQ(kinds(rules().playing), std::vector<std::string>{"FollowSuitBlock"});
    EXPECT_EQ(editor->mode, Mode::OPEN);

    // Winning and Scoring through their choice blanks.
    click(section(RuleBlock::WINNING).header);
    tap_in(RuleBlock::WINNING, "HighLowBlock", end_of(RuleBlock::WINNING));
    choose("highest");
    click(section(RuleBlock::SCORING).header);
    tap_in(RuleBlock::SCORING, "GoalBlock", end_of(RuleBlock::SCORING));
    choose("most tricks");
    EXPECT_EQ(problems(), RulesEditor::READY_LINE);
    EXPECT_NE(book().find("Take the most tricks to win the hand."), std::string::npos) << book();

    // Saved through the Save button; the mark follows the fingerprint.
    click(editor->save_button);
    EXPECT_FALSE(game->path().empty());
    EXPECT_EQ(editor->save_button->Button::text(), RulesEditor::SAVED_CAPTION);
    EXPECT_DOUBLE_EQ(editor->save_button->own_opacity(), 0.6);

    // A blank changed from its chip, then changed back by hand.
    click(section(RuleBlock::SETUP).header);  // the Playing section closes, Setup opens
    BlockView* deck = card_of(rules().setup[0].get());
    ASSERT_TRUE(deck);
    click(chip_of(deck, "lowest_rank"));
    choose("9");
    EXPECT_EQ(editor->save_button->Button::text(), "Save");
    EXPECT_TRUE(editor->is_dirty());
    click(chip_of(card_of(rules().setup[0].get()), "lowest_rank"));
    choose("7");
    EXPECT_FALSE(editor->is_dirty());
    EXPECT_EQ(editor->save_button->Button::text(), RulesEditor::SAVED_CAPTION);

    // Deal carried above Deck: the order changes and the book follows.
    ASSERT_EQ(editor->mode, Mode::OPEN);
    BlockView* deal_card = card_of(rules().setup[1].get());
    QRectF deck_rect = rect_of(card_of(rules().setup[0].get()));
    drag(grip(deal_card), QPointF(deck_rect.center().x(), deck_rect.top() + 4));
    EXPECT_EQ(kinds(rules().setup), (std::vector<std::string>{"DealBlock", "DeckBlock"}));
    std::string b = book();
    EXPECT_LT(b.find("Deal " + std::to_string(dealt)), b.find("Use cards from 7")) << b;
    EXPECT_NE(log_tail().find("Rules moved:"), std::string::npos);
    EXPECT_TRUE(editor->is_dirty());
}

TEST_F(EditorBuild, ModifiersAttachedCarriedOntoAnotherRuleAndRemovedByCarrying) {
    auto start = Ruleset::standard();
    start->winning.push_back(finished_block("TrumpBeatsBlock"));
    open_editor(start);
    RuleBlock* high = rules().winning[0].get();
    RuleBlock* trump = rules().winning[1].get();

    // A mouse click on a card of the open section lists the modifiers for it.
    click(section(RuleBlock::WINNING).header);
    click(grip(card_of(high)));
    ASSERT_EQ(editor->mode, Mode::MODIFIERS);
    EXPECT_EQ(editor->_mod_target(), high);
    EXPECT_EQ(editor->list_title->text(), high->icon() + "  " + high->title() + "  ›  this rule, but…");
    // A filter that doesn't fit shows disabled; Which trick has blanks, whose page opens at once.
    ASSERT_TRUE(entry("SuitFilter"));
    EXPECT_TRUE(entry("SuitFilter")->is_disabled());
    click(entry("TrickNumberCondition"));
    ASSERT_EQ(high->modifiers.size(), 1u);
    Modifier* which = high->modifiers[0].get();
    ASSERT_EQ(editor->mode, Mode::PIECES);
    while (editor->mode == Mode::PIECES) {
        StyledButton* first = nullptr;
        for (Control* c : editor->list_entries->children())
            if (auto* btn = dynamic_cast<StyledButton*>(c); btn && !c->is_queued_for_deletion()) first = first ? first : btn;
        if (editor->pieces->ok) first = editor->pieces->ok;
        ASSERT_TRUE(first);
        click(first);
    }
    // The last value returns to the modifiers page.
    EXPECT_EQ(editor->mode, Mode::MODIFIERS);
    EXPECT_TRUE(which->is_finished());
    EXPECT_NE(book().find(high->sentence()), std::string::npos);
    ASSERT_TRUE(card_of(which));
    EXPECT_TRUE(card_of(which)->is_compact());

    // Back to the rules page; the modifier carried onto the other rule moves there.
    click(QPointF(1000, 600));  // a press outside the list
    ASSERT_EQ(editor->mode, Mode::OPEN);
    BlockView* mod_card = card_of(which);
    ASSERT_TRUE(mod_card);
    drag(grip(mod_card), grip(card_of(trump)));
    EXPECT_TRUE(high->modifiers.empty());
    ASSERT_EQ(trump->modifiers.size(), 1u);
    EXPECT_EQ(trump->modifiers[0].get(), which);
    EXPECT_EQ(editor->mode, Mode::OPEN);

    // The rule carried out of its box goes, with its modifiers.
    BlockView* trump_card = card_of(trump);
    ASSERT_TRUE(trump_card);
    QRectF box = rect_of(section(RuleBlock::WINNING).box);
    drag(grip(trump_card), QPointF(box.right() + 140, box.center().y()));
    EXPECT_EQ(kinds(rules().winning), std::vector<std::string>{"HighLowBlock"});
    EXPECT_EQ(book().find("A trump beats"), std::string::npos);
    EXPECT_NE(log_tail().find("- Winning A Trick: A trump beats any card of another suit"), std::string::npos)
        << log_tail();
}

TEST_F(EditorBuild, ARuleCarriedIntoAnotherSectionLeavesTheGame) {
    // Rules belong to their section by kind: let go in another box, a rule is
    // outside its own, and goes with its modifiers, as anywhere outside.
    auto start = Ruleset::standard();
    BlockPtr follow = start->playing[0];
    follow->modifiers.push_back(BlockCatalog::make_modifier("OncePlayedCondition", *follow));
    open_editor(start);
    click(section(RuleBlock::PLAYING).header);
    drag(grip(card_of(follow.get())), centre(section(RuleBlock::SETUP).header) + QPointF(200, 0));
    EXPECT_TRUE(rules().playing.empty());
    EXPECT_EQ(rules().setup.size(), 2u);
    EXPECT_EQ(editor->mode, Mode::OPEN);
    EXPECT_EQ(editor->open_section, RuleBlock::PLAYING);
}

TEST_F(EditorBuild, OpenSectionFoldsTheOthers) {
    open_editor(Ruleset::standard());
    auto folded = [&](int s) {
        auto& p = section(s);
        return !p.scroll->isVisible() && !p.note->isVisible() && p.header->font_size() == 14;
    };
    for (int s : RulesEditor::SECTIONS) EXPECT_FALSE(folded(s)) << s;
    EXPECT_EQ(editor->sections_box->separation(), 22);
    click(section(RuleBlock::PLAYING).header);
    EXPECT_EQ(editor->sections_box->separation(), 8);
    for (int s : RulesEditor::SECTIONS) EXPECT_EQ(folded(s), s != RuleBlock::PLAYING) << s;
    EXPECT_TRUE(section(RuleBlock::PLAYING).header->is_on());
    EXPECT_FALSE(section(RuleBlock::SETUP).header->is_on());
    // The open list fills the page; every card of the others rests.
    auto& open = section(RuleBlock::PLAYING);
    EXPECT_GE(open.scroll->size().height(), RuleColumn::MIN_OPEN_LIST);
    EXPECT_NEAR(editor->scroll->content()->size().height(), editor->scroll->size().height(), 3);
    for (BlockView* v : editor->block_views(RuleBlock::SETUP)) EXPECT_TRUE(v->is_resting());
    for (BlockView* v : editor->block_views(RuleBlock::PLAYING)) {
        EXPECT_FALSE(v->is_resting());
        EXPECT_TRUE(v->draggable);
    }
    frames(2);
    for (BlockView* v : editor->block_views(RuleBlock::PLAYING)) EXPECT_TRUE(v->is_jiggling());
    // Another header switches in one tap; the same header again closes.
    click(section(RuleBlock::SETUP).header);
    EXPECT_EQ(editor->open_section, RuleBlock::SETUP);
    EXPECT_EQ(editor->mode, Mode::OPEN);
    click(section(RuleBlock::SETUP).header);
    EXPECT_EQ(editor->mode, Mode::IDLE);
    for (int s : RulesEditor::SECTIONS) EXPECT_FALSE(folded(s)) << s;
    for (BlockView* v : editor->block_views(RuleBlock::PLAYING)) EXPECT_FALSE(v->is_jiggling());
}

}  // namespace
}  // namespace velloran
