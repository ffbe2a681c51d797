// Card motion at the table: the deal from the deck, flights into the trick,
// sweeps to the taker, cards that barely moved, motion off and a new look;
// the pictures the flights show, shared and drawn ahead.
#include "screens/table/table_harness.h"

#include "kit/cards/stamp_sticker.h"
#include "screens/table/card_picture.h"

namespace velloran::testing {
namespace {

class TableMotion : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        Motion::enabled = true;
    }
    int asked(const std::string& name) {
        return int(std::count(table->sounds_asked().begin(), table->sounds_asked().end(), name));
    }
    // The lifeless copies in flight.
    std::vector<CardPicture*> ghosts() {
        std::vector<CardPicture*> out;
        if (Control* layer = table->find_child("Flights"))
            for (Control* k : layer->children())
                if (auto* v = qobject_cast<CardPicture*>(k); v && v->isVisible() && !v->is_queued_for_deletion())
                    out.push_back(v);
        return out;
    }
};

TEST_F(TableMotion, TheDealFliesEveryCardFromTheDeckAtItsStep) {
    open({.rules = template_named("Hearts"), .pause = 60});
    frame();
    EXPECT_EQ(table->flights_in_air(), 52);
    // Every card waits hidden at its place until its flight lands.
    for (CardView* v : table->hand_views()) EXPECT_EQ(v->own_opacity(), 0.0);
    double start = tree.clock().time();
    ASSERT_TRUE(run_until([&] { return table->flights_in_air() == 0; }, 5));
    double took = tree.clock().time() - start;
    double last_off = 51 * TableScreen::deal_step(52);
    EXPECT_NEAR(took, last_off + Motion::seconds(TableScreen::FLIGHT_SECONDS), 3.0 / 60);
    EXPECT_EQ(asked("deal_card"), 52);
    for (CardView* v : table->hand_views()) EXPECT_EQ(v->own_opacity(), 1.0);
}

TEST_F(TableMotion, WithMotionOffEveryCardShowsAtOnceAndNothingTakesOff) {
    Motion::enabled = false;
    open({.rules = template_named("Hearts"), .pause = 60});
    frame();
    EXPECT_EQ(table->flights_in_air(), 0);
    EXPECT_EQ(asked("deal_card"), 0);
    ASSERT_EQ(table->hand_views().size(), 13u);
    for (CardView* v : table->hand_views()) EXPECT_EQ(v->own_opacity(), 1.0);
}

TEST_F(TableMotion, OnlyTheCardThatMovedFlies) {
    open({.rules = template_named("Hearts"), .pause = 60});
    ASSERT_TRUE(run_until([&] { return table->awaits_you(); }, 5));
    ASSERT_EQ(table->game()->pending_choice()->kind, Choice::PASS_CARDS);
    // Picking a card raises it; its neighbours stay within 3 px of their places.
    ASSERT_TRUE(press(table->hand_views()[4]));
    frame();
    frame();
    EXPECT_EQ(table->flights_in_air(), 1);
    ASSERT_TRUE(run_until([&] { return table->is_settled(); }, 2));
    EXPECT_TRUE(table->hand_views()[4]->selected());
}

TEST_F(TableMotion, AComputersCardRestsMidwayAndLandsWithItsSound) {
    // A long pause: nothing else is played while the card flies.
    open({.rules = template_named("Oh Hell"), .pause = 2.0});
    ASSERT_TRUE(run_until([&] {
        if (table->game()->state.phase == "tricks" && !table->game()->state.plays.empty() &&
            table->game()->state.plays.back().seat != TableScreen::YOU)
            return true;
        play_your_turn();
        return false;
    }, 120));
    int plays = asked("card_play");
    double start = tree.clock().time();
    ASSERT_TRUE(run_until([&] { return asked("card_play") > plays; }, 3));
    // Two legs and the rest between them.
    double flight = Motion::seconds(2 * TableScreen::FLIGHT_SECONDS + TableScreen::REST_SECONDS);
    EXPECT_NEAR(tree.clock().time() - start, flight, 2.5 / 60);
}

TEST_F(TableMotion, ATakenTrickShrinksAndFadesOnItsWayOut) {
    open({.rules = template_named("Hearts"), .pause = 0.2});
    ASSERT_TRUE(run_until([&] {
        if (asked("trick_take") > 0) return true;
        play_your_turn();
        return false;
    }, 60));
    frame();
    frame();
    std::vector<QPointer<CardPicture>> swept;
    for (CardPicture* g : ghosts()) swept.emplace_back(g);
    ASSERT_EQ(swept.size(), 4u);
    step(Motion::seconds(TableScreen::FLIGHT_SECONDS) * 0.6);
    for (auto& g : swept) {
        ASSERT_TRUE(g);
        EXPECT_LT(g->scale2().x(), 0.6);
        EXPECT_LT(g->own_opacity(), 0.5);
    }
    step(Motion::seconds(TableScreen::FLIGHT_SECONDS) * 0.5);
    for (auto& g : swept) EXPECT_TRUE(!g || !g->isVisible() || g->is_queued_for_deletion());
}

// A redraw keeps the cards that did not change: while the computer seats
// play, the player's hand and the cards already in the trick are the same
// cards (with what they drew), and a kept hand still marks what may be played.
TEST_F(TableMotion, ARedrawKeepsTheCardsThatDidNotChange) {
    for (const char* look : {"neon_cafe", "classic"}) {
        SCOPED_TRACE(look);
        open({.rules = template_named("Hearts"), .pause = 0.3, .look = look});
        int kept_hands = 0, kept_tricks = 0;
        for (int round = 0; round < 8; ++round) {
            // A computer seat's turn, with the trick so far shown and cards left in the hand.
            ASSERT_TRUE(run_until([&] {
                TrickGame& g = *table->game();
                auto choice = g.pending_choice();
                if (g.state.phase == "tricks" && choice && choice->seat != TableScreen::YOU &&
                    !table->hand_views().empty() && table->trick_views().size() == g.state.plays.size())
                    return true;
                play_your_turn();
                return false;
            }, 60)) << "round " << round;
            size_t plays = table->game()->state.plays.size();
            std::vector<QPointer<CardView>> hand, trick;
            for (CardView* v : table->hand_views()) hand.emplace_back(v);
            for (CardView* v : table->trick_views()) trick.emplace_back(v);
            // Their card is played and lands.
            ASSERT_TRUE(run_until([&] { return table->game()->state.plays.size() != plays; }, 10));
            if (table->game()->state.plays.size() != plays + 1) continue;  // the trick ended
            // Drawn again, and its flight worked out.
            frame();
            frame();
            ASSERT_EQ(table->game()->state.plays.size(), plays + 1);
            std::vector<CardView*> hand_now = table->hand_views();
            ASSERT_EQ(hand_now.size(), hand.size());
            for (size_t i = 0; i < hand.size(); ++i) EXPECT_EQ(hand[i].data(), hand_now[i]) << "hand card " << i;
            ++kept_hands;
            std::vector<CardView*> trick_now = table->trick_views();
            for (auto& v : trick) {
                EXPECT_TRUE(v && !v->is_queued_for_deletion());
                EXPECT_NE(std::find(trick_now.begin(), trick_now.end(), v.data()), trick_now.end());
                ++kept_tricks;
            }
            EXPECT_EQ(trick_now.size(), trick.size() + 1);
            // The player's turn: what may be played is pressable, the rest not.
            auto choice = table->game()->pending_choice();
            if (table->awaits_you() && choice->kind == Choice::PLAY_CARD) {
                std::set<const Card*> legal;
                for (const Option& o : choice->options)
                    if (o.is_card()) legal.insert(o.card()->in_hand());
                for (CardView* v : table->hand_views())
                    EXPECT_EQ(v->is_disabled(), !legal.count(v->card()->in_hand())) << v->card()->text();
            }
        }
        EXPECT_GT(kept_hands, 4);
        EXPECT_GT(kept_tricks, 4);
        delete table;
        table = nullptr;
        frame();
    }
}

TEST_F(TableMotion, ANewLookOnALiveTableSetsEveryCardDownWithoutFlying) {
    open({.rules = template_named("Hearts"), .pause = 60});
    ASSERT_TRUE(run_until([&] { return table->awaits_you(); }, 5));
    table->set_skin(TableSkin::load_look("classic"));
    frame();
    frame();
    EXPECT_EQ(table->flights_in_air(), 0);
    for (CardView* v : table->hand_views()) {
        EXPECT_EQ(v->own_opacity(), 1.0);
        EXPECT_EQ(v->skin(), TableSkin::load_look("classic"));
    }
    EXPECT_EQ(TableSkin::look_marked(table->menu_button(), TableSkin::DRESSED_BY), TableSkin::load_look("classic").get());
}

TEST_F(TableMotion, TheRecordOfSoundsKeepsTheLastHundred) {
    open({.rules = template_named("Hearts"), .pause = 0.02});
    ASSERT_TRUE(run_until([&] {
        play_your_turn();
        return table->result_showing();
    }, 300));
    EXPECT_EQ(table->sounds_asked().size(), 100u);
    EXPECT_EQ(table->sounds_asked().back().rfind("hand_", 0), 0u) << table->sounds_asked().back();
}

// A card control as the table's flying copy of it shows, in a look.
CardView* flying_copy(const CardPtr& card, bool face_up, const std::shared_ptr<const TableSkin>& look,
                      std::optional<QColor> in_play = std::nullopt, const Ruleset* rules = nullptr) {
    auto* v = new CardView();
    if (face_up) v->stamp = StampSticker::for_card(*card->in_hand(), rules);
    v->setup(card, face_up, look);
    if (in_play) v->show_in_play(*in_play);
    CardView::fly(v, *look);
    return v;
}

TEST_F(TableMotion, EveryBackOfALookIsOnePictureAndAPictureDrawnAheadIsTakenAgain) {
    // A look of its own: nothing of it is kept yet.
    auto look = std::make_shared<TableSkin>(*TableSkin::load_look("neon_cafe"));
    std::unique_ptr<CardPicture> back_a(CardPicture::of(flying_copy(Card::make(Card::SPADES, 2), false, look)));
    std::unique_ptr<CardPicture> back_b(CardPicture::of(flying_copy(Card::make(Card::HEARTS, 12), false, look)));
    std::unique_ptr<CardPicture> face_a(CardPicture::of(flying_copy(Card::make(Card::SPADES, 2), true, look)));
    std::unique_ptr<CardPicture> face_b(CardPicture::of(flying_copy(Card::make(Card::HEARTS, 12), true, look)));
    EXPECT_EQ(back_a->pixmap().cacheKey(), back_b->pixmap().cacheKey());
    EXPECT_NE(face_a->pixmap().cacheKey(), face_b->pixmap().cacheKey());
    EXPECT_NE(back_a->pixmap().cacheKey(), face_a->pixmap().cacheKey());

    CardPtr queen = Card::make(Card::CLUBS, 12);
    QColor seat(0x8f, 0xd3, 0xff);
    std::unique_ptr<CardView> probe(flying_copy(queen, true, look, seat));
    EXPECT_FALSE(CardPicture::is_kept(probe.get()));
    size_t kept = CardPicture::kept_count();
    CardPicture::draw_ahead(flying_copy(queen, true, look, seat));
    EXPECT_TRUE(CardPicture::is_kept(probe.get()));
    EXPECT_EQ(CardPicture::kept_count(), kept + 1);
    std::unique_ptr<CardPicture> flying(CardPicture::of(flying_copy(queen, true, look, seat)));
    EXPECT_EQ(CardPicture::kept_count(), kept + 1);
    EXPECT_FALSE(flying->pixmap().isNull());
}

TEST_F(TableMotion, TheTrickPicturesOfTheDealtCardsAreDrawnWhileNothingFlies) {
    open({.rules = template_named("Hearts"), .pause = 60});
    // A look of its own, changed on the live table: its cards set down at once.
    auto look = std::make_shared<TableSkin>(*TableSkin::load_look("neon_cafe"));
    table->set_skin(look);
    CardList hand = table->game()->hand_of(TableScreen::YOU);
    ASSERT_EQ(hand.size(), 13u);
    auto kept = [&](const CardPtr& c) {
        std::unique_ptr<CardView> v(flying_copy(c, true, look, look->player_color, table->ruleset.get()));
        return CardPicture::is_kept(v.get());
    };
    EXPECT_TRUE(std::none_of(hand.begin(), hand.end(), kept));
    // A few each frame, not all in one.
    frame();
    EXPECT_EQ(table->flights_in_air(), 0);
    EXPECT_TRUE(std::any_of(hand.begin(), hand.end(), kept));
    EXPECT_FALSE(std::all_of(hand.begin(), hand.end(), kept));
    EXPECT_TRUE(run_until([&] { return std::all_of(hand.begin(), hand.end(), kept); }, 3));
}

}  // namespace
}  // namespace velloran::testing
