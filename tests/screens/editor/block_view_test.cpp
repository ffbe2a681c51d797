// Rule cards, the carried block's geometry and the section column's answers.
#include "editor_fixture.h"

#include "engine/blocks/winning_blocks.h"
#include "kit/look/colour.h"
#include "kit/look/tint.h"

namespace velloran {
namespace {

using testing::EditorTest;
using testing::finished_block;
using Mode = RulesEditor::Mode;
using Does = HeldBlock::Does;

std::shared_ptr<const TableSkin> neon() { return TableSkin::load_look("neon_cafe"); }

TEST(BlockViewLooks, FlagsGiveTheEdgeBorderAndOpacity) {
    auto look = neon();
    QColor c = look->playing_color;
    struct Case {
        const char* what;
        bool unfinished, idle, resting, focused, compact;
        QColor edge;
        int border;
        double opacity;
    };
    const Case cases[] = {
        {"plain", false, false, false, false, false, c, look->panel_border_width, 1.0},
        {"unfinished", true, false, false, false, false, darkened(c, 0.45), look->panel_border_width, 1.0},
        {"idle", false, true, false, false, false, darkened(c, 0.5), look->panel_border_width, 0.55},
        {"resting", false, false, true, false, false, darkened(c, 0.35), 1, 0.8},
        {"idle and resting", false, true, true, false, false, darkened(darkened(c, 0.5), 0.35), 1, 0.44},
        {"focus overrides all", true, true, true, true, false, lightened(c, 0.35), 4, 1.0},
    };
    for (const auto& k : cases) {
        BlockView v;
        v.setup(finished_block("FollowSuitBlock"), c, look, k.compact);
        if (k.unfinished) v.show_unfinished();
        if (k.idle) v.show_idle("Never gets a say in these rules.");
        v.set_resting(k.resting);
        v.set_focused(k.focused);
        EXPECT_EQ(v.edge_color().rgb(), k.edge.rgb()) << k.what;
        EXPECT_EQ(v.border(), k.border) << k.what;
        EXPECT_NEAR(v.face_opacity(), k.opacity, 1e-9) << k.what;
        // A note keeps its full opacity while the card fades.
        if (k.unfinished || k.idle)
            EXPECT_TRUE(v.note()->flags() & QGraphicsItem::ItemIgnoresParentOpacity) << k.what;
        else
            EXPECT_FALSE(v.note()) << k.what;
    }
    // Glow: focused cards glow at least 14 even when compact; others at most 4 when compact.
    BlockView focused, small;
    focused.setup(finished_block("FollowSuitBlock"), c, look, true);
    focused.set_focused(true);
    EXPECT_GE(focused.glow(), 14);
    small.setup(finished_block("FollowSuitBlock"), c, look, true);
    EXPECT_LE(small.glow(), 4);
}

TEST(BlockViewLooks, FaceChipsAndNotes) {
    auto look = neon();
    // A block without blanks shows its icon and title only.
    BlockView follow;
    follow.setup(finished_block("FollowSuitBlock"), look->playing_color, look);
    EXPECT_TRUE(follow.chips().empty());
    EXPECT_EQ(follow.face()->children().size(), 2u);
    EXPECT_FALSE(follow.stamp_icon());
    // Unfilled blanks show "____" and ask to choose; filled ones ask to change.
    BlockPtr deal = BlockCatalog::make("DealBlock");
    BlockView fresh;
    fresh.setup(deal, look->setup_color, look);
    ASSERT_EQ(fresh.chips().size(), 1u);
    EXPECT_EQ(fresh.chips()[0]->Button::text(), RuleBlock::EMPTY);
    EXPECT_EQ(fresh.chips()[0]->toolTip().toStdString(), BlockView::CHOOSE_TIP);
    EXPECT_TRUE(fresh.chips()[0]->has_meta("no_tap_tip"));
    deal->fill("hand_size", 7);
    BlockView filled;
    filled.setup(deal, look->setup_color, look);
    EXPECT_EQ(filled.chips()[0]->Button::text(), "7 cards");
    EXPECT_EQ(filled.chips()[0]->toolTip().toStdString(), BlockView::CHANGE_TIP);
    // A special-cards rule shows its stamp first and no icon text.
    BlockView special;
    special.setup(finished_block("CardsBlock"), look->winning_color, look);
    ASSERT_TRUE(special.stamp_icon());
    EXPECT_EQ(special.face()->children().front(), special.stamp_icon());
    EXPECT_EQ(special.stamp_icon()->toolTip().toStdString(), "This rule's stamp: shield. Click to pick another.");
    // An unfinished rule says so; an idle one tells why.
    fresh.show_unfinished();
    EXPECT_TRUE(fresh.note()->isVisible());
    EXPECT_EQ(fresh.note()->text(), "Unfinished");
    // Natural width: the face on one line plus the margins.
    QMarginsF m = follow.panel().content_margins();
    double w = 0;
    for (Control* k : follow.face()->children()) w += k->least_size().width();
    EXPECT_DOUBLE_EQ(follow.natural_width(), w + 6 + m.left() + m.right() + 4);
}

TEST(HeldBlockGeometry, FingerLiftAndPreviewCorner) {
    BlockPtr b = finished_block("FollowSuitBlock");
    HeldBlock lifted = HeldBlock::lifted(b, {300, 400});
    EXPECT_EQ(lifted.spot({300, 400}, true), QPointF(300, 340));
    EXPECT_EQ(lifted.spot({300, 400}, false), QPointF(300, 400));
    EXPECT_EQ(lifted.preview_at({300, 340}, {120, 50}, true), QPointF(314, 280));
    EXPECT_EQ(lifted.preview_at({300, 30}, {120, 50}, true), QPointF(314, 0));  // never above the top
    EXPECT_EQ(lifted.preview_at({300, 400}, {120, 50}, false), QPointF(314, 410));
    // A tapped-in rule isn't carried: its spot stays where the finger is.
    HeldBlock tapped = HeldBlock::picked(b, {300, 400}, false);
    EXPECT_EQ(tapped.spot({300, 400}, true), QPointF(300, 400));
    EXPECT_EQ(tapped.preview_at({300, 400}, {120, 50}, true), QPointF(314, 410));
}

TEST(HeldBlockGeometry, WhatPressesAndReleasesDo) {
    struct Case {
        const char* what;
        bool by_drag, finger;
        std::vector<std::pair<bool, Does>> events;  // press?, answer
    };
    const Case cases[] = {
        {"dragged out: the release places", true, false, {{true, Does::NOTHING}, {false, Does::PLACES}}},
        {"dragged by a finger: the same", true, true, {{true, Does::NOTHING}, {false, Does::PLACES}}},
        {"tapped in with the mouse: the next press places", false, false, {{false, Does::NOTHING}, {true, Does::PLACES}}},
        {"tapped in with a finger: a still tap places", false, true, {{true, Does::TAKES}, {false, Does::PLACES}}},
    };
    for (const auto& c : cases) {
        HeldBlock h = HeldBlock::picked(finished_block("FollowSuitBlock"), {0, 0}, c.by_drag);
        for (const auto& [is_press, does] : c.events) EXPECT_EQ(h.goes_down(is_press, c.finger, {10, 10}), does) << c.what;
    }
    // A finger that swipes scrolls and places nothing.
    HeldBlock h = HeldBlock::picked(finished_block("FollowSuitBlock"), {0, 0}, false);
    EXPECT_EQ(h.goes_down(true, true, {100, 100}), Does::TAKES);
    EXPECT_EQ(h.scroll_to({100, 105}), 0);
    EXPECT_EQ(h.scroll_to({100, 130}), 25);
    EXPECT_EQ(h.scroll_to({100, 120}), -10);
    EXPECT_EQ(h.goes_down(false, true, {100, 120}), Does::TAKES);
}

class ColumnTest : public EditorTest {};

TEST_F(ColumnTest, DropIndexCountsMiddlesAbove) {
    auto r = Ruleset::standard();
    r->setup.push_back(finished_block("PlayersBlock"));
    open_editor(r);
    click(section(RuleBlock::SETUP).header);
    std::vector<Control*> rows = editor->column->cards_except_dragged(RuleBlock::SETUP);
    ASSERT_EQ(rows.size(), 3u);
    std::vector<double> mid;
    for (Control* row : rows) mid.push_back(rect_of(row).center().y());
    double x = rect_of(rows[0]).center().x();
    struct Case {
        double y;
        int index;
    };
    const Case cases[] = {{mid[0] - 30, 0}, {mid[0], 0}, {mid[0] + 1, 1}, {(mid[0] + mid[1]) / 2, 1},
                          {mid[1], 1},      {mid[2] + 1, 3}, {mid[2] + 300, 3}};
    for (const auto& c : cases) EXPECT_EQ(editor->column->drop_index(RuleBlock::SETUP, {x, c.y}), c.index) << c.y;
    // While the middle rule is carried, its own row doesn't count.
    move(grip(card_of(rules().setup[1].get())));
    press(grip(card_of(rules().setup[1].get())));
    ASSERT_EQ(editor->mode, Mode::DRAGGING);
    EXPECT_EQ(editor->column->drop_index(RuleBlock::SETUP, {x, mid[2] + 1}), 2);
    // The gap bar shows where it would land: just below the last rule.
    move(QPointF(x, mid[2] + 1));
    EXPECT_TRUE(editor->gap->isVisible());
    EXPECT_DOUBLE_EQ(rect_of(editor->gap).top(), rect_of(rows[2]).bottom() + 2);
    // Let go just below its own row, it stays in place.
    release(QPointF(x, mid[1] + 1));
    frames(1);
    EXPECT_EQ(rules().setup[1]->class_name(), "DealBlock");
}

TEST_F(ColumnTest, WhichSectionHoldsAPoint) {
    open_editor(Ruleset::standard());
    click(section(RuleBlock::PLAYING).header);
    QRectF setup = rect_of(section(RuleBlock::SETUP).box);
    QRectF table = rect_of(section(RuleBlock::TABLE).box);
    // Folded boxes hold a point over their header only; the 6 px margins
    // overlap in the 8 px gap and the upper section wins there.
    EXPECT_EQ(table.top() - setup.bottom(), 8);
    struct Case {
        QPointF at;
        int section;
    };
    const Case cases[] = {
        {setup.center(), RuleBlock::SETUP},
        {QPointF(setup.center().x(), setup.bottom() + 5), RuleBlock::SETUP},
        {QPointF(setup.center().x(), setup.bottom() + 3), RuleBlock::SETUP},
        {QPointF(setup.center().x(), table.top() - 3), RuleBlock::SETUP},
        {QPointF(setup.center().x(), table.top() - 1), RuleBlock::TABLE},
        {QPointF(setup.left() - 7, setup.center().y()), -1},
        {QPointF(1000, 600), -1},
    };
    for (const auto& c : cases) EXPECT_EQ(editor->column->section_at(c.at), c.section) << c.at.x() << "," << c.at.y();
    section(RuleBlock::SCORING).box->setVisible(false);
    EXPECT_EQ(editor->column->section_at(rect_of(section(RuleBlock::SCORING).box).center()), -1);
}

TEST_F(ColumnTest, ModifierLinesAndEmptySections) {
    auto r = Ruleset::standard();
    BlockPtr high = r->winning[0];
    auto first = BlockCatalog::make_modifier("TrickNumberCondition", *high);
    auto second = BlockCatalog::make_modifier("RaiseChange", *high);
    auto third = BlockCatalog::make_modifier("TrickNumberCondition", *high);
    first->modifiers.push_back(second);
    second->modifiers.push_back(third);
    high->modifiers.push_back(first);
    open_editor(r);
    // The Table has nothing of its own yet.
    bool told = false;
    for (Control* c : section(RuleBlock::TABLE).blocks->children())
        if (auto* l = dynamic_cast<TextLabel*>(c)) told = told || l->text() == RuleColumn::EMPTY_TABLE;
    EXPECT_TRUE(told);
    // Marks: "◂" on the rule's own modifiers, "└" deeper, 16 + 22 per level wide.
    std::vector<std::pair<std::string, double>> marks;
    std::function<void(Control*)> walk = [&](Control* c) {
        if (auto* l = dynamic_cast<TextLabel*>(c); l && (l->text() == "◂" || l->text() == "└"))
            marks.emplace_back(l->text(), l->least_size().width());
        for (Control* k : c->children()) walk(k);
    };
    walk(section(RuleBlock::WINNING).blocks);
    EXPECT_EQ(marks, (std::vector<std::pair<std::string, double>>{{"◂", 16}, {"└", 38}, {"└", 60}}));
    // Every modifier card is in the section's cards, in tree order, and compact.
    std::vector<BlockView*> all = editor->column->all_views(RuleBlock::WINNING);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[1]->block, first);
    EXPECT_EQ(all[3]->block, third);
    EXPECT_TRUE(all[3]->is_compact());
    EXPECT_EQ(editor->block_views(RuleBlock::WINNING).size(), 1u);
    // Every rule card gets the same width.
    double w = card_of(rules().setup[0].get())->size().width();
    for (int s : RulesEditor::SECTIONS)
        for (BlockView* v : editor->block_views(s)) EXPECT_DOUBLE_EQ(v->size().width(), w);
}

TEST_F(ColumnTest, FingerGesturesOnCards) {
    open_editor(Ruleset::standard());
    Touch::set_by_touch(true);
    click(section(RuleBlock::SETUP).header, true);
    ASSERT_EQ(editor->mode, Mode::OPEN);
    BlockView* deal = card_of(rules().setup[1].get());
    // A finger tap on a card lists its modifiers.
    click(grip(deal), true);
    EXPECT_EQ(editor->mode, Mode::MODIFIERS);
    click(QPointF(1000, 650), true);
    ASSERT_EQ(editor->mode, Mode::OPEN);
    // Mostly down: the page scrolls; mostly sideways: the card lifts.
    deal = card_of(rules().setup[1].get());
    QPointF at = grip(deal);
    press(at, true);
    move(at + QPointF(10, 20), true);
    EXPECT_EQ(editor->mode, Mode::OPEN);
    release(at + QPointF(10, 20), true);
    frames(1);
    at = grip(card_of(rules().setup[1].get()));
    press(at, true);
    move(at + QPointF(5, 5), true);
    EXPECT_EQ(editor->mode, Mode::OPEN);
    move(at + QPointF(10, 10), true);  // past 12 px, and sideways enough
    EXPECT_EQ(editor->mode, Mode::DRAGGING);
    // The carried spot is raised above the finger.
    QPointF raised = at + QPointF(10, 10) + HeldBlock::FINGER_LIFT;
    EXPECT_NEAR(editor->_held->at.x(), raised.x(), 1);
    EXPECT_NEAR(editor->_held->at.y(), raised.y(), 1);
    release(at + QPointF(10, 10), true);
    frames(1);
    EXPECT_EQ(editor->mode, Mode::MODIFIERS);  // let go where it was lifted
    // After a rest, even an upright move lifts.
    click(QPointF(1000, 650), true);
    at = grip(card_of(rules().setup[1].get()));
    press(at, true);
    seconds(0.5);
    EXPECT_NE(editor->info_text().find("Deal"), std::string::npos) << editor->info_text();
    move(at + QPointF(0, 20), true);
    EXPECT_EQ(editor->mode, Mode::DRAGGING);
    release(at + QPointF(0, 20), true);
    frames(1);
    Touch::set_by_touch(false);
}

TEST_F(ColumnTest, AFingerPlacesATappedInRuleOnlyByAStillTap) {
    open_editor(Ruleset::standard());
    Touch::set_by_touch(true);
    click(section(RuleBlock::PLAYING).header, true);
    click(entry("LeadBlock"), true);
    ASSERT_EQ(editor->mode, Mode::PLACING);
    QPointF in = end_of(RuleBlock::PLAYING);
    press(in, true);
    move(in + QPointF(0, -40), true);
    release(in + QPointF(0, -40), true);
    frames(1);
    EXPECT_EQ(editor->mode, Mode::PLACING);
    EXPECT_EQ(rules().playing.size(), 1u);
    click(in, true);
    EXPECT_EQ(rules().playing.size(), 2u);
    EXPECT_EQ(rules().playing[1]->class_name(), "LeadBlock");
    Touch::set_by_touch(false);
}


// Rebuilds keep the rows of rules whose cards come out the same; every card
// must still show its rule as it is now.
TEST_F(ColumnTest, KeptCardsShowTheirRulesAsTheyAreNow) {
    auto r = Ruleset::standard();
    BlockPtr beats = finished_block("TrumpBeatsBlock");  // idle: there is no trump
    r->winning.insert(r->winning.begin(), beats);
    r->setup.push_back(finished_block("PlayersBlock"));
    open_editor(r);
    auto shown_note = [&](const RuleBlock* b) {
        BlockView* v = card_of(b);
        return v && v->note() && v->note()->isVisible() ? v->note()->text() : std::string();
    };
    ASSERT_TRUE(card_of(beats.get())->is_idle());
    std::string idle_note = shown_note(beats.get());
    EXPECT_FALSE(idle_note.empty());

    // A setting changed through its chip: that card shows it, the others are kept.
    BlockPtr deck = rules().setup[0];
    QPointer<BlockView> deal = card_of(rules().setup[1].get());
    StyledButton* chip = chip_of(card_of(deck.get()), "lowest_rank");
    ASSERT_TRUE(chip);
    std::string before = chip->Button::text();
    click(chip);
    ASSERT_EQ(editor->mode, Mode::PIECES);
    click(list_button(before == "9" ? "7" : "9"));
    frames(2);
    EXPECT_NE(chip_of(card_of(deck.get()), "lowest_rank")->Button::text(), before);
    EXPECT_EQ(chip_of(card_of(deck.get()), "lowest_rank")->Button::text(), deck->chip_text("lowest_rank"));
    EXPECT_EQ(card_of(rules().setup[1].get()), deal.data());

    // A rule elsewhere gives the idle one its trump, and takes it away again:
    // the unchanged rule's mark follows.
    BlockPtr trump = finished_block("TrumpBlock", {{"mode", int(Ruleset::FIXED_SUIT)}});
    rules().blocks_in(trump->section()).push_back(trump);
    editor->refresh();
    frames(2);
    EXPECT_FALSE(card_of(beats.get())->is_idle());
    EXPECT_EQ(shown_note(beats.get()), "");
    auto& list = rules().blocks_in(trump->section());
    list.erase(std::find(list.begin(), list.end(), trump));
    editor->refresh();
    frames(2);
    EXPECT_TRUE(card_of(beats.get())->is_idle());
    EXPECT_EQ(shown_note(beats.get()), idle_note);

    // A modifier hung on a kept rule shows beside it, unfinished, and goes with it.
    BlockPtr high = rules().winning[1];
    ModifierPtr mod = BlockCatalog::make_modifier("TrickNumberCondition", *high);
    high->modifiers.push_back(mod);
    editor->refresh();
    frames(2);
    ASSERT_TRUE(card_of(mod.get()));
    EXPECT_TRUE(card_of(mod.get())->isVisible());
    EXPECT_EQ(card_of(mod.get())->is_unfinished(), !mod->is_finished());
    high->modifiers.clear();
    editor->refresh();
    frames(2);
    EXPECT_FALSE(card_of(mod.get()));

    // Rules reordered: the cards follow, and carrying the one now first moves that rule.
    std::swap(rules().setup[0], rules().setup[2]);
    editor->refresh();
    frames(2);
    std::vector<BlockView*> views = editor->block_views(RuleBlock::SETUP);
    ASSERT_EQ(views.size(), 3u);
    for (size_t i = 0; i < views.size(); ++i) EXPECT_EQ(views[i]->block.get(), rules().setup[i].get()) << i;
    BlockPtr first = rules().setup[0];
    if (editor->mode != Mode::OPEN || editor->open_section != RuleBlock::SETUP) click(section(RuleBlock::SETUP).header);
    ASSERT_EQ(editor->mode, Mode::OPEN);
    frames(2);
    drag(grip(card_of(first.get())), end_of(RuleBlock::SETUP));
    frames(2);
    EXPECT_EQ(rules().setup.back().get(), first.get());

    // Another look makes every card anew in it.
    QPointer<BlockView> kept = card_of(beats.get());
    std::string other;
    for (const auto& key : TableSkin::looks())
        if (key != "neon_cafe" && other.empty()) other = key;
    ASSERT_FALSE(other.empty());
    editor->set_skin(TableSkin::load_look(other));
    EXPECT_NE(card_of(beats.get()), kept.data());
    for (int s : RulesEditor::SECTIONS)
        for (BlockView* v : editor->column->all_views(s)) EXPECT_EQ(v->skin, editor->skin());
}

}  // namespace
}  // namespace velloran
