// The blank picker, page by page, pressed as a player presses it.
#include "editor_fixture.h"

#include "engine/blocks/winning_blocks.h"
#include "kit/cards/card_view.h"

namespace velloran {
namespace {

using testing::EditorTest;
using testing::finished_block;
using Mode = RulesEditor::Mode;

class PickerTest : public EditorTest {
protected:
    PiecePicker& picker() { return *editor->pieces; }
    // The captions of every button on the page, in order.
    std::vector<std::string> captions(Control* root = nullptr) {
        std::vector<std::string> out;
        std::function<void(Control*)> walk = [&](Control* c) {
            for (Control* k : c->children()) {
                if (k->is_queued_for_deletion()) continue;
                if (auto* b = dynamic_cast<StyledButton*>(k)) out.push_back(b->Button::text());
                walk(k);
            }
        };
        walk(root ? root : editor->list_entries);
        return out;
    }
    void open_blank(const BlockPtr& block, const std::string& blank) {
        editor->edit_blank(block, blank);
        frames(2);
        ASSERT_EQ(editor->mode, Mode::PIECES);
    }
    // A ruleset playing with numbered cards in four colours.
    static std::shared_ptr<Ruleset> number_deck() {
        auto r = std::make_shared<Ruleset>();
        r->setup.push_back(finished_block("NumberDeckBlock", {{"highest", 6}, {"copies", 1}}));
        return r;
    }
};

TEST_F(PickerTest, NumberTileStepsFromItsValue) {
    auto r = Ruleset::standard();
    BlockPtr end = finished_block("GameEndBlock", {{"target", 100}});
    r->scoring.push_back(end);
    open_editor(r);
    open_blank(end, "target");
    EXPECT_EQ(picker().value_label->text(), "100");
    std::vector<int> down;
    while (!picker().minus->is_disabled()) {
        click(picker().minus);
        down.push_back(picker().tile_value);
    }
    ASSERT_GE(down.size(), 3u);
    EXPECT_EQ(down[0], 95);
    EXPECT_EQ(down[down.size() - 2], 5);
    EXPECT_EQ(down.back(), 1);
    click(picker().plus);
    EXPECT_EQ(picker().tile_value, 6);
    for (int i = 0; i < 200 && !picker().plus->is_disabled(); ++i) click(picker().plus);
    EXPECT_EQ(picker().tile_value, 500);
    EXPECT_TRUE(picker().plus->is_disabled());
    EXPECT_EQ(end->get_int("target"), 100);  // nothing reaches the rule before OK
    click(picker().ok);
    EXPECT_EQ(end->get_int("target"), 500);

    // A blank whose limits meet shows both steps disabled, and OK still hands it back.
    BlockPtr deal = rules().setup[1];
    BlankSpec fixed = deal->blanks()[0];
    fixed.min = fixed.max = 9;
    editor->_pages = {ListPage::pieces_for(deal, fixed)};
    editor->_show_page();
    EXPECT_TRUE(picker().minus->is_disabled());
    EXPECT_TRUE(picker().plus->is_disabled());
    click(picker().ok);
    EXPECT_EQ(deal->get_int("hand_size"), 9);
}

TEST_F(PickerTest, RanksSuitsChoicesAndZones) {
    auto r = Ruleset::standard();
    open_editor(r);
    open_blank(rules().setup[0], "lowest_rank");
    EXPECT_EQ(captions(), (std::vector<std::string>{"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"}));
    // Two rows of 7 and 6.
    Control* grid = nullptr;
    for (Control* c : editor->list_entries->children())
        if (!c->is_queued_for_deletion()) grid = c;
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->children().size(), 2u);
    EXPECT_EQ(grid->children()[0]->children().size(), 7u);
    EXPECT_EQ(grid->children()[1]->children().size(), 6u);

    // A number deck offers its colours, and no choice names a suit it lacks.
    editor->edit(number_deck());
    frames(2);
    BlockPtr trump = finished_block("TrumpBlock");
    editor->add_block(RuleBlock::SETUP, trump, 1);
    BlockPtr lead = finished_block("LeadBlock");
    editor->add_block(RuleBlock::PLAYING, lead, 0);
    auto filter = BlockCatalog::make_modifier("SuitFilter", *lead);
    lead->modifiers.push_back(filter);
    editor->refresh();
    open_blank(filter, "suit");
    std::vector<std::string> offered = captions();
    EXPECT_EQ(std::find(offered.begin(), offered.end(), "a ♥"), offered.end());
    EXPECT_NE(std::find(offered.begin(), offered.end(), "red"), offered.end());
    BlockPtr fixed = finished_block("TrumpBlock", {{"mode", int(Ruleset::FIXED_SUIT)}});
    editor->add_block(RuleBlock::SETUP, fixed, 2);
    const BlankSpec* suit_blank = nullptr;
    for (const BlankSpec& b : fixed->blanks())
        if (b.type == BlankType::SUIT) suit_blank = &b;
    ASSERT_TRUE(suit_blank);
    open_blank(fixed, suit_blank->name);
    EXPECT_EQ(captions(), (std::vector<std::string>{"Red", "Blue", "Yellow", "Green"}));

    // A zone blank with no zone at the table only says so.
    editor->edit(Ruleset::standard());
    frames(1);
    BlockPtr place = BlockCatalog::make("PlaceBlock");
    editor->add_block(RuleBlock::SETUP, place, 2);
    const BlankSpec* zone_blank = nullptr;
    for (const BlankSpec& b : place->blanks())
        if (b.type == BlankType::ZONE) zone_blank = &b;
    ASSERT_TRUE(zone_blank);
    open_blank(place, zone_blank->name);
    EXPECT_TRUE(captions().empty());
    bool told = false;
    std::function<void(Control*)> walk = [&](Control* c) {
        for (Control* k : c->children()) {
            if (k->is_queued_for_deletion()) continue;
            if (auto* l = dynamic_cast<TextLabel*>(k)) told = told || l->text() == PiecePicker::NO_ZONES;
            walk(k);
        }
    };
    walk(editor->list_entries);
    EXPECT_TRUE(told);
    // With a Reserve at the table, the zone is offered by its name and chosen by its number.
    editor->add_block(RuleBlock::TABLE, finished_block("ZoneBlock", {{"zone", 1}}), 0);
    open_blank(place, zone_blank->name);
    ASSERT_EQ(captions(), std::vector<std::string>{"Reserve"});
    click(list_button("Reserve"));
    EXPECT_EQ(place->get_int(zone_blank->name), 1);
}

TEST_F(PickerTest, CardGrid) {
    auto r = Ruleset::standard({{"lowest_rank", 7}});
    auto special = finished_block("CardsBlock");
    static_cast<CardsBlock*>(special.get())->set_cards({"2♠", "A♠"});
    r->winning.insert(r->winning.begin(), special);
    open_editor(r);
    open_blank(special, "cards");
    // The stored 2♠ is no card of a deck from 7 up: counted, but not handed back.
    EXPECT_EQ(picker().done->Button::text(), "Done (2)");
    EXPECT_EQ(picker().picked_cards(), std::vector<std::string>{"A♠"});
    EXPECT_EQ(picker().rank_names(12), (std::vector<std::string>{"Q♣", "Q♦", "Q♥", "Q♠"}));
    // Ticking a rank's four cards one by one, then its head, unticks them all.
    auto cell = [&](const std::string& name) {
        for (StyledButton* c : picker().cells)
            if (c->meta(PiecePicker::CARD).toString().toStdString() == name) return c;
        return static_cast<StyledButton*>(nullptr);
    };
    for (const auto& n : picker().rank_names(12)) click(cell(n));
    for (const auto& n : picker().rank_names(12)) EXPECT_TRUE(cell(n)->is_on()) << n;
    StyledButton* queens = find_button(editor->list_entries, "Q");
    ASSERT_TRUE(queens);
    ASSERT_FALSE(queens->is_toggle_mode());  // a head, not a cell
    click(queens);
    for (const auto& n : picker().rank_names(12)) EXPECT_FALSE(cell(n)->is_on()) << n;
    // With one of them unticked, the head ticks all four.
    for (const auto& n : {"Q♣", "Q♦", "Q♥"}) click(cell(n));
    click(queens);
    for (const auto& n : picker().rank_names(12)) EXPECT_TRUE(cell(n)->is_on()) << n;
    EXPECT_EQ(picker().done->Button::text(), "Done (6)");
    click(list_button("Invert"));
    EXPECT_EQ(picker().picked_cards().size(), 32u - 5u);
    EXPECT_FALSE(cell("A♠")->is_on());
    click(list_button("None"));
    EXPECT_EQ(picker().done->Button::text(), "Done (0)");
    click(cell("10♥"));
    click(picker().done);
    EXPECT_EQ(static_cast<CardsBlock*>(special.get())->cards(), std::vector<std::string>{"10♥"});

    // A number deck's rows are headed by its colours and its cells show numbers.
    auto numbered = number_deck();
    auto colours = finished_block("CardsBlock");
    numbered->winning.push_back(colours);
    editor->edit(numbered);
    frames(1);
    open_blank(colours, "cards");
    std::vector<std::string> names = captions();
    EXPECT_NE(std::find(names.begin(), names.end(), "yellow"), names.end());
    EXPECT_EQ(picker().deck().front(), "red 1");
    EXPECT_EQ(picker().suit_names(Card::BLUE).back(), "blue 6");
}

TEST_F(PickerTest, StampPicker) {
    auto r = Ruleset::standard();
    auto special = finished_block("CardsBlock", {{"power", int(CardsBlock::TAKE)}});
    static_cast<CardsBlock*>(special.get())->set_cards({"Q♥"});
    r->winning.insert(r->winning.begin(), special);
    open_editor(r);
    click(section(RuleBlock::WINNING).header);
    click(card_of(special.get())->stamp_icon());
    ASSERT_EQ(editor->mode, Mode::PIECES);
    EXPECT_TRUE(editor->list_title->text().ends_with("  ›  its stamp")) << editor->list_title->text();
    // The pick starts as the power's own (a yellow bolt for a take power).
    EXPECT_EQ(picker().stamp_pick.picture, int(Stamp::BOLT));
    EXPECT_EQ(picker().stamp_pick.tint, int(Stamp::YELLOW));
    ASSERT_EQ(picker().picture_buttons.size(), 12u);
    ASSERT_EQ(picker().tint_buttons.size(), 8u);
    EXPECT_TRUE(picker().picture_buttons[Stamp::BOLT - 1]->is_on());
    // The preview is the first card the rule picks.
    ASSERT_TRUE(picker().preview);
    EXPECT_EQ(picker().preview->card()->text(), "Q♥");

    click(picker().picture_buttons[Stamp::GEM - 1]);
    click(picker().tint_buttons[Stamp::PINK - 1]);
    EXPECT_TRUE(picker().picture_buttons[Stamp::GEM - 1]->is_on());
    EXPECT_FALSE(picker().picture_buttons[Stamp::BOLT - 1]->is_on());
    EXPECT_EQ(picker().preview->stamp.picture, int(Stamp::GEM));
    EXPECT_EQ(static_cast<CardsBlock*>(special.get())->stamp, 0);  // nothing before OK
    click(picker().ok);
    EXPECT_EQ(static_cast<CardsBlock*>(special.get())->stamp, int(Stamp::GEM));
    EXPECT_EQ(static_cast<CardsBlock*>(special.get())->stamp_color, int(Stamp::PINK));

    // Its own again stores STARTING for both, so the stamp follows the power.
    click(card_of(special.get())->stamp_icon());
    click(list_button("↺ Its own"));
    click(picker().ok);
    EXPECT_EQ(static_cast<CardsBlock*>(special.get())->stamp, int(Stamp::STARTING));
    EXPECT_EQ(static_cast<CardsBlock*>(special.get())->stamp_color, int(Stamp::TINT_STARTING));

    // A rule that picks no card of the deck shows the deck's first card.
    static_cast<CardsBlock*>(special.get())->set_cards({"2♠"});
    editor->edit(Ruleset::standard({{"lowest_rank", 7}}));
    auto other = finished_block("CardsBlock");
    static_cast<CardsBlock*>(other.get())->set_cards({"2♠"});
    editor->add_block(RuleBlock::WINNING, other, 0);
    open_blank(other, "stamp");
    EXPECT_EQ(picker().preview->card()->text(), "7♣");
}

TEST_F(PickerTest, TitlesShowTheSentenceBeingFilled) {
    BlockPtr pass = BlockCatalog::make("PassBlock");
    pass->fill("count", 3);
    EXPECT_EQ(PiecePicker::title_for(*pass, pass->blanks()[0]),
              pass->icon() + "  Pass  ›  Before each hand, pass ____ ____.");
    EXPECT_EQ(PiecePicker::title_for(*pass, pass->blanks()[1]),
              pass->icon() + "  Pass  ›  Before each hand, pass 3 cards ____.");
}

}  // namespace
}  // namespace velloran
