/*
 * Checks the blocks that set the teams and the trump suit, first alone and then inside whole
 * games. The early tests read a block's words, blanks and problems without dealing a card. The
 * middle ones set counts, hands or trump on a game's state by hand and ask the blocks what
 * follows. The last ones play many seeded games and hand each choice to shared checkers, so a rule
 * is tested at every turn. Several of them also count how often the interesting case came up,
 * because a checker that skips every turn would pass too.
 */
#include <gtest/gtest.h>

#include "block_games.h"
#include "engine/blocks/playing_blocks.h"
#include "engine/blocks/teams_trump_blocks.h"

using namespace velloran;
using namespace velloran::testing;

namespace {

// Used in failure messages, where the whole ruleset's problems help explain why one block's list
// differs.
std::string problems_of(const std::shared_ptr<Ruleset>& r) { return text::join(r->problems(), " | "); }

// The problems the one block of `kind` in the ruleset gives.
std::vector<std::string> block_problems(const Ruleset& r, const char* kind) {
    // A block that isn't found gives an empty list, which would match a case expecting no
    // problems. The EXPECT_TRUE is what fails the test then, and the fallback keeps the null
    // pointer from being followed.
    RuleBlock* b = r.find_block(kind);
    EXPECT_TRUE(b);
    return b ? b->problems(r) : std::vector<std::string>{};
}

}  // namespace

TEST(TeamsTrumpBlocks, SentencesAndChips) {
    // Each row gives the block, its filled blanks, the full sentence, then one blank and the text
    // its chip shows. Together has no blank to fill, so its last two entries are empty. Seat 1
    // appears as Ada and seat 0 as "you".
    check_words({
        {"PartnersBlock", {{"who", 0}}, "Players across from each other are partners.", "who", "across"},
        {"PartnersBlock", {{"who", 1}}, "Players side by side (you and the player on your left) are partners.", "who",
         "on your left"},
        {"PartnersBlock", {{"who", 2}}, "Players side by side (you and the player on your right) are partners.", "who",
         "on your right"},
        {"PartnersBlock", {{"who", 3}}, "Players two seats apart (every other player) are partners.", "who",
         "two seats apart"},
        {"AloneBlock", {{"who", 0}}, "The dealer plays alone against everyone else.", "who", "the dealer"},
        {"AloneBlock", {{"who", 1}}, "The player on the dealer's left plays alone against everyone else.", "who",
         "dealer's left"},
        {"AloneBlock", {{"who", 2}}, "Whoever took the most tricks last hand plays alone against everyone else.", "who",
         "most tricks last hand"},
        {"AloneBlock", {{"who", 3}}, "Whoever holds a card plays alone against everyone else.", "who",
         "whoever holds a card"},
        {"AloneBlock", {{"who", 4}}, "Ada always plays alone against everyone else.", "who", "Ada always"},
        {"AloneBlock", {{"who", 5}}, "The player across from you plays alone against everyone else.", "who",
         "across from you"},
        {"TogetherBlock", {}, "Everyone plays on one team, against the deck.", "", ""},
        {"TrumpBlock", {{"mode", 1}}, "Trump is the suit of the card turned up after the deal.", "mode",
         "turned-up card"},
        {"TrumpBlock", {{"mode", 2}, {"fixed_suit", 3}}, "Trump is the same suit every hand: Spades.", "fixed_suit",
         "♠ Spades"},
        {"TrumpBlock", {{"mode", 2}, {"fixed_suit", 4}}, "Trump is the same suit every hand: Red.", "fixed_suit", "Red"},
        {"TrumpBlock", {{"mode", 3}},
         "Trump is ordered up by the players: in turn they may take the turned-up card's suit, or later name another.",
         "mode", "ordered up"},
        {"TrumpBlock", {{"mode", 0}}, "Trump is not used: no trump.", "mode", "none"},
        {"CountsAsBlock", {{"suit", -1}}, "A card counts as a trump.", "suit", "trump"},
        {"CountsAsBlock", {{"suit", 0}}, "A card counts as a ♣.", "suit", "♣"},
        {"CountsAsBlock", {{"suit", 3}}, "A card counts as a ♠.", "suit", "♠"},
    });
}

TEST(TeamsTrumpBlocks, FacesAndRefusals) {
    const int SETUP = RuleBlock::SETUP;
    check_faces({{"PartnersBlock", "Partners", "⚭", SETUP, true},
                 {"AloneBlock", "Alone", "☝", SETUP, true},
                 {"TogetherBlock", "Together", "♾", SETUP, true},
                 {"TrumpBlock", "Trump", "★", SETUP, true},
                 {"CountsAsBlock", "Counts as", "⇄", SETUP, false}});
    // Of the five kinds only Alone is asked something here and must be live for it. The loop below
    // checks that the other four stay out of an unrelated question.
    EXPECT_TRUE(rule("AloneBlock")->is_live(ASK_ALONE));
    for (const char* kind : {"PartnersBlock", "TogetherBlock", "TrumpBlock", "CountsAsBlock"})
        EXPECT_FALSE(rule(kind)->is_live(ASK_EMPTY)) << kind;
}

TEST(TeamsTrumpBlocks, TrumpBlanksFollowTheMode) {
    BlockPtr t = BlockCatalog::make("TrumpBlock");
    // Both blanks are unfilled, yet only one is pending: the suit blank waits until the mode calls
    // for it. Code that wants to know what the player still has to fill must read
    // pending_blanks(), not unfilled.
    EXPECT_EQ(t->unfilled, (std::vector<std::string>{"mode", "fixed_suit"}));
    ASSERT_EQ(t->pending_blanks().size(), 1u);
    EXPECT_EQ(t->sentence(), "Trump is ____.");
    // The turned-up card supplies the suit, so this mode finishes the block even though fixed_suit
    // was never filled.
    t->fill("mode", int(Ruleset::TURN_UP_CARD));
    EXPECT_TRUE(t->is_finished());
    // Filling a blank again replaces its value, and a finished block can become unfinished: this
    // mode needs a suit of its own, so fixed_suit now turns up as pending.
    t->fill("mode", int(Ruleset::FIXED_SUIT));
    EXPECT_FALSE(t->is_finished());
    EXPECT_EQ(t->sentence(), "Trump is the same suit every hand: ____.");
    ASSERT_EQ(t->pending_blanks().size(), 1u);
    // The pending blank is now the suit, where before it was the mode. The count is 1 both times,
    // so the type is what tells them apart.
    EXPECT_EQ(t->pending_blanks()[0].type_id(), std::string("suit"));
    t->fill("fixed_suit", int(Card::HEARTS));
    EXPECT_EQ(t->sentence(), "Trump is the same suit every hand: Hearts.");
    EXPECT_EQ(t->chip_text("fixed_suit"), "♥ Hearts");
    // The mode's options come in the order the editor offers them.
    const BlankSpec* mode = t->kind_info().blank("mode");
    // The size is asserted first because the next lines index into the options. Value 1, the
    // turned-up card, comes first and value 0, no trump, comes last, so an option's position must
    // not be taken for its value.
    ASSERT_EQ(mode->options.size(), 4u);
    EXPECT_EQ(mode->options[0].value, SettingValue(1));
    EXPECT_EQ(mode->options[3].value, SettingValue(0));
}

TEST(TeamsTrumpBlocks, CardPhrases) {
    // Only "whoever holds" speaks of a card.
    BlockPtr dealer = rule("AloneBlock", {{"who", 0}});
    // A filter on the dealer's seat would have nothing to describe, so the block refuses filters
    // until its blank names a card holder.
    EXPECT_FALSE(dealer->takes_card_filters());
    BlockPtr holder = rule("AloneBlock", {{"who", 3}});
    EXPECT_TRUE(holder->takes_card_filters());
    // The filter's phrase lands right after "a card" in the middle of the sentence, not at its
    // end. The same happens for Counts as below, where the card opens the sentence.
    hang(*holder, "CardsFilter", {{"cards", std::vector<std::string>{"2♣"}}});
    EXPECT_EQ(holder->sentence(), "Whoever holds a card that is the 2♣ plays alone against everyone else.");

    BlockPtr bower = rule("CountsAsBlock", {{"suit", -1}});
    hang(*bower, "CardsFilter", {{"cards", std::vector<std::string>{"J♦"}}});
    EXPECT_EQ(bower->sentence(), "A card that is the J♦ counts as a trump.");
}

TEST(TeamsTrumpBlocks, Problems) {
    auto deal = [] { return rule("DealBlock", {{"hand_size", 5}}); };
    auto win = [] { return rule("HighLowBlock"); };
    auto players = [](int n) { return rule("PlayersBlock", {{"players", n}}); };
    // The blocks of one small ruleset, the kind whose problems are read, and the exact list
    // expected. Order counts, since the two lists are compared as vectors.
    struct Case {
        std::vector<BlockPtr> blocks;
        const char* kind;
        std::vector<std::string> expected;
    };
    // Built outside the table because hanging a filter takes a second step after the block is
    // made.
    auto holder_with_filter = rule("AloneBlock", {{"who", 3}});
    hang(*holder_with_filter, "CardsFilter", {{"cards", std::vector<std::string>{"2♣"}}});
    // Some rows lean on defaults: without a PlayersBlock the game has 2 players, and without a
    // deck block the deck has Hearts but no Red. The number deck is the other way round, so suit 4
    // is refused on the first and accepted on the second. With mode 0 the leftover fixed_suit 2
    // raises no problem, because the suit is only checked when the mode uses it. Where several
    // rules clash, each problem is listed, not just the first.
    std::vector<Case> cases = {
        {{players(3), rule("PartnersBlock")}, "PartnersBlock",
         {"Partners need 4 or 6 players, so everyone has a partner. This game has 3."}},
        {{players(5), rule("PartnersBlock")}, "PartnersBlock",
         {"Partners need 4 or 6 players, so everyone has a partner. This game has 5."}},
        {{rule("PartnersBlock")}, "PartnersBlock",
         {"Partners need 4 or 6 players, so everyone has a partner. This game has 2."}},
        {{players(4), rule("PartnersBlock")}, "PartnersBlock", {}},
        {{players(6), rule("PartnersBlock")}, "PartnersBlock", {}},
        {{players(2), rule("AloneBlock", {{"who", 4}})}, "AloneBlock",
         {"Playing alone needs 3 players or more, so there's someone to play against. This game has 2."}},
        {{players(4), rule("AloneBlock", {{"who", 0}})}, "AloneBlock",
         {"\"The dealer plays alone against everyone else\" needs a Dealer rule in Setup, so everyone knows who "
          "deals."}},
        {{players(4), rule("AloneBlock", {{"who", 1}})}, "AloneBlock",
         {"\"The player on the dealer's left plays alone against everyone else\" needs a Dealer rule in Setup, so "
          "everyone knows who deals."}},
        {{players(4), rule("DealerBlock"), rule("AloneBlock", {{"who", 1}})}, "AloneBlock", {}},
        {{players(4), rule("AloneBlock", {{"who", 3}})}, "AloneBlock",
         {"Say which card: click Alone and add a card filter, like \"that is the 2♣\"."}},
        {{players(4), holder_with_filter}, "AloneBlock", {}},
        {{players(2), rule("PartnersBlock"), rule("AloneBlock", {{"who", 0}})}, "AloneBlock",
         {"Playing alone needs 3 players or more, so there's someone to play against. This game has 2.",
          "\"The dealer plays alone against everyone else\" needs a Dealer rule in Setup, so everyone knows who "
          "deals.",
          "Partners and Alone both decide the teams. Keep one of them."}},
        {{players(4), rule("PartnersBlock"), rule("AloneBlock", {{"who", 4}}), rule("TogetherBlock")}, "TogetherBlock",
         {"Together already makes everyone one team. Take out Partners or Alone."}},
        {{players(3), rule("PlaceBlock"), rule("SetAsideBlock"), rule("PredictBlock"), rule("PassBlock"),
          rule("TogetherBlock")},
         "TogetherBlock",
         {"The deck can only play cards, so Together doesn't go with passing cards yet.",
          "The deck can only play cards, so Together doesn't go with predicting tricks yet.",
          "The deck can only play cards, so Together doesn't go with setting cards aside yet.",
          "The deck can only play cards, so Together doesn't go with placing cards yet."}},
        {{players(3), rule("TrumpBlock", {{"mode", 3}}), rule("TogetherBlock")}, "TogetherBlock",
         {"The deck can only play cards, so Together doesn't go with ordering up trump yet."}},
        {{players(3), rule("TogetherBlock")}, "TogetherBlock", {}},
        {{rule("NumberDeckBlock"), rule("TrumpBlock", {{"mode", 2}, {"fixed_suit", 2}})}, "TrumpBlock",
         {"Trump is Hearts, but this deck has no Hearts. Pick one of its suits."}},
        {{rule("TrumpBlock", {{"mode", 2}, {"fixed_suit", 4}})}, "TrumpBlock",
         {"Trump is Red, but this deck has no Red. Pick one of its suits."}},
        {{rule("NumberDeckBlock"), rule("TrumpBlock", {{"mode", 2}, {"fixed_suit", 4}})}, "TrumpBlock", {}},
        {{rule("NumberDeckBlock"), rule("TrumpBlock", {{"mode", 0}, {"fixed_suit", 2}})}, "TrumpBlock", {}},
        {{rule("CountsAsBlock")}, "CountsAsBlock", {}},
    };
    // Taken by reference and not const, because the deal and win rules are appended to the row's
    // own list. Every case gets the same two, so the rows hold only what matters to them.
    for (auto& c : cases) {
        c.blocks.push_back(deal());
        c.blocks.push_back(win());
        auto r = ruleset_of(c.blocks);
        // Only the named block's problems are compared. In the row with 2 players, Partners and
        // Alone, the complaint Partners would make about the player count is therefore not in the
        // expected list.
        EXPECT_EQ(block_problems(*r, c.kind), c.expected) << c.kind << ": " << problems_of(r);
    }
}

TEST(TeamsTrumpBlocks, Replies) {
    auto partners = rule("PartnersBlock", {{"who", 2}});
    // Partners and Together contradict each other, and the ruleset still replies for both: its
    // getters report what the blocks say, and clashes show up only through problems().
    auto r = ruleset_of({rule("PlayersBlock", {{"players", 4}}), partners, rule("TogetherBlock"),
                         rule("TrumpBlock", {{"mode", 2}, {"fixed_suit", 1}})});
    EXPECT_TRUE(r->partners());
    EXPECT_TRUE(r->together());
    // Four players plus one seat for the deck, which Together adds.
    EXPECT_EQ(r->seats(), 5);
    EXPECT_EQ(r->trump_mode(), Ruleset::FIXED_SUIT);
    EXPECT_EQ(r->trump().suit, 1);
    // The suit is replied whatever the mode.
    auto none = ruleset_of({rule("TrumpBlock", {{"mode", 0}, {"fixed_suit", 1}})});
    EXPECT_EQ(none->trump().mode, Ruleset::NONE);
    EXPECT_EQ(none->trump().suit, 1);
    // The block's reply is the number of the pairing chosen in its blank, here 2, and it needs
    // nothing from a game to give it.
    EXPECT_EQ(partners->decide(ASK_PARTNERS, {}).as_int(), 2);
}

TEST(TeamsTrumpBlocks, TeamsOfEachPairing) {
    struct Case {
        int pairing, seats;
        std::vector<int> teams;
    };
    // Team numbers run from 0 in seat order. Across with 6 seats puts seats 0 and 3 together, so
    // there are three teams. Right pairs seat 1 with 2 and wraps at the end, so the last seat
    // joins seat 0: seat 3 of 4, or seat 5 of 6. Two apart gives two teams whatever the size,
    // which with 4 seats is the same as across and with 6 makes teams of three.
    const Case cases[] = {
        {PartnersBlock::ACROSS, 4, {0, 1, 0, 1}},   {PartnersBlock::ACROSS, 6, {0, 1, 2, 0, 1, 2}},
        {PartnersBlock::LEFT, 4, {0, 0, 1, 1}},     {PartnersBlock::LEFT, 6, {0, 0, 1, 1, 2, 2}},
        {PartnersBlock::RIGHT, 4, {0, 1, 1, 0}},    {PartnersBlock::RIGHT, 6, {0, 1, 1, 2, 2, 0}},
        {PartnersBlock::TWO_APART, 4, {0, 1, 0, 1}}, {PartnersBlock::TWO_APART, 6, {0, 1, 0, 1, 0, 1}},
        {9, 4, {0, 1, 0, 1}},  // any other value pairs across
    };
    for (const auto& c : cases)
        for (int seat = 0; seat < c.seats; ++seat)
            EXPECT_EQ(PartnersBlock::team_for(c.pairing, seat, c.seats), c.teams[size_t(seat)])
                << "pairing " << c.pairing << ", " << c.seats << " seats, seat " << seat;
}

namespace {

// A game on the rules, not yet dealt.
std::unique_ptr<TrickGame> game_on(const std::vector<BlockPtr>& blocks, uint64_t seed = 1) {
    // The seed is set before any hand is started, so the same blocks and seed give the same deal
    // on each run.
    auto g = std::make_unique<TrickGame>(ruleset_of(blocks));
    g->state.rng.set_seed(seed);
    return g;
}

BlockPtr players(int n) { return rule("PlayersBlock", {{"players", n}}); }

// Answers the pending order-up choices by passing whenever passing is allowed.
void pass_while_possible(TrickGame& g) {
    // Stops at the first choice that is neither ordering trump nor discarding, such as playing a
    // card, or when nothing is pending. That leaves the game just after trump is settled.
    while (auto c = g.pending_choice()) {
        if (c->kind != Choice::ORDER_TRUMP && c->kind != Choice::DISCARD) return;
        // A discard can't be passed, so the first card offered goes. The answer is a list even for
        // one card.
        if (c->kind == Choice::DISCARD) {
            g.answer(Answer(std::vector<Option>{c->options.front()}));
            continue;
        }
        // Option -1 stands for passing. When it isn't offered the seat has to name a suit, and the
        // first one offered is taken so that the loop can move on.
        bool can_pass = c->offers(Option(-1));
        g.answer(can_pass ? Answer(-1) : Answer(c->options.front()));
    }
}

}  // namespace

TEST(TeamsTrumpBlocks, AloneSeat) {
    struct Case {
        int who, seats, hands_dealt;
        int expected;
    };
    // The dealer is the seat of hands dealt minus one, counted round the table: 3 hands at 4 seats
    // makes seat 2 the dealer and seat 3 the dealer's left, and a 4th hand moves them to 3 and 0.
    // Across is half the seats rounded down, so 5 seats give 2 and 3 seats give 1. Ada is seat 1
    // however many hands were dealt.
    const Case cases[] = {
        {AloneBlock::ACROSS, 5, 1, 2}, {AloneBlock::ACROSS, 4, 1, 2},       {AloneBlock::ACROSS, 3, 1, 1},
        {AloneBlock::ACROSS, 6, 2, 3}, {AloneBlock::ADA, 4, 3, 1},          {AloneBlock::DEALER, 4, 3, 2},
        {AloneBlock::DEALERS_LEFT, 4, 3, 3}, {AloneBlock::DEALERS_LEFT, 4, 4, 0},
    };
    for (const auto& c : cases) {
        auto alone = rule("AloneBlock", {{"who", c.who}});
        auto g = game_on({players(c.seats), alone});
        // Setting the count stands in for dealing that many hands, since the dealer is worked out
        // from it.
        g->state.set_count(TrickGame::HANDS_THIS_GAME, c.hands_dealt);
        EXPECT_EQ(alone->choose_seat(*g), c.expected) << "who " << c.who << ", " << c.seats << " seats";
        // Ada and the player across sit in the same seat every hand. The other choices move with
        // the dealer, the cards or the tricks, so they must not be reported as fixed.
        EXPECT_EQ(alone->is_fixed(), c.who == AloneBlock::ADA || c.who == AloneBlock::ACROSS);
    }

    // Whoever holds the card, from the dealer's left round to the dealer.
    auto holder = rule("AloneBlock", {{"who", AloneBlock::HOLDER}});
    hang(*holder, "CardsFilter", {{"cards", std::vector<std::string>{"2♣"}}});
    auto g = game_on({players(4), holder});
    g->state.set_count(TrickGame::HANDS_THIS_GAME, 3);  // seat 2 deals
    // The search goes 3, 0, 1, 2 here. When it finds no holder the block still has to name a seat,
    // because somebody must play alone.
    EXPECT_EQ(holder->choose_seat(*g), 2) << "nobody holds it: the dealer";
    g->hand_of(1).push_back(Card::make(Card::CLUBS, 2));
    EXPECT_EQ(holder->choose_seat(*g), 1);
    // A second 2♣ is put in by hand to test the order of the search: seat 3 is reached before seat
    // 1, though its number is higher.
    g->hand_of(3).push_back(Card::make(Card::CLUBS, 2));
    EXPECT_EQ(holder->choose_seat(*g), 3);

    // The most tricks last hand, the first best from the dealer's left.
    auto most = rule("AloneBlock", {{"who", AloneBlock::MOST_TRICKS}});
    auto m = game_on({players(4), most});
    m->state.set_count(TrickGame::HANDS_THIS_GAME, 2);  // seat 1 deals
    // No last_tricks counts exist yet, so nobody stands out and the dealer is chosen.
    EXPECT_EQ(most->choose_seat(*m), 1) << "no hand scored yet: the dealer";
    m->state.set_count("last_tricks/0", 3);
    m->state.set_count("last_tricks/3", 3);
    m->state.set_count("last_tricks/2", 1);
    // Seats 0 and 3 tie on 3 tricks. Counting from the left of dealer 1 the order is 2, 3, 0, 1,
    // so seat 3 is met first, and an equal count later on does not replace it.
    EXPECT_EQ(most->choose_seat(*m), 3);
}

TEST(TeamsTrumpBlocks, StatusesDuringAHand) {
    auto alone = rule("AloneBlock", {{"who", AloneBlock::ADA}});
    auto turn_up = rule("TrumpBlock", {{"mode", int(Ruleset::TURN_UP_CARD)}});
    auto g = game_on({players(3), rule("DealBlock", {{"hand_size", 5}}), alone, turn_up, rule("HighLowBlock")});
    // Before the first hand there is no lone player and no turned-up card, so the status must be
    // empty and not a guess.
    EXPECT_EQ(alone->status(*g), "");
    EXPECT_EQ(turn_up->status(*g), "");
    g->start_hand();
    EXPECT_EQ(alone->status(*g), "(now: Ada plays alone)");
    CardPtr turned = g->state.zone(TrickGame::TURNED_UP).back();
    EXPECT_EQ(turn_up->status(*g), "(now: " + turned->text() + " was turned up, so trump is " +
                                       Card::SUIT_SYMBOLS[size_t(turned->suit)] + ")");

    auto dealer_alone = rule("AloneBlock", {{"who", AloneBlock::DEALER}});
    auto none = rule("TrumpBlock", {{"mode", int(Ruleset::NONE)}});
    // On the first hand seat 0 deals, and seat 0 is the person at the screen, so the text says
    // "you play" and not a name with "plays".
    auto y = game_on({players(3), rule("DealBlock", {{"hand_size", 5}}), dealer_alone, none, rule("HighLowBlock")});
    y->start_hand();
    EXPECT_EQ(dealer_alone->status(*y), "(now: you play alone)");
    EXPECT_EQ(none->status(*y), "");

    auto order = rule("TrumpBlock", {{"mode", int(Ruleset::ORDER_UP)}});
    auto o = game_on({players(3), rule("DealBlock", {{"hand_size", 5}}), order, rule("HighLowBlock")});
    o->start_hand();
    CardPtr up = o->state.zone(TrickGame::TURNED_UP).back();
    // While the choice is open the status names the card on offer, and it must not call its suit
    // trump yet.
    EXPECT_EQ(order->status(*o), "(now: the " + up->text() + " is turned up, and players are choosing trump)");
    auto c = o->pending_choice();
    ASSERT_TRUE(c && c->kind == Choice::ORDER_TRUMP);
    // Choosing begins at the dealer's left, which is seat 1 on the first hand.
    EXPECT_EQ(c->seat, 1);
    // Taking the turned-up card's suit is answered with the suit number, the same form as naming
    // any other suit.
    o->answer(Answer(up->suit));  // Ada orders it up
    EXPECT_EQ(order->status(*o), std::string("(now: Ada chose ") + Card::SUIT_SYMBOLS[size_t(up->suit)] + ")");
}

TEST(TeamsTrumpBlocks, StuckWithTrumpIsAMoment) {
    auto order = rule("TrumpBlock", {{"mode", int(Ruleset::ORDER_UP)}});
    auto g = game_on({players(3), rule("DealBlock", {{"hand_size", 5}}), order, rule("HighLowBlock")});
    g->start_hand();
    pass_while_possible(*g);  // everyone passes twice; the dealer (seat 0) must name trump
    EXPECT_EQ(g->maker(), 0);
    // The moment belongs to the one seat that was forced to name trump. It depends on how trump
    // was chosen as well as on who chose it, which the second game below brings out.
    EXPECT_EQ(order->moment_for(*g, 0), "stuck-dealer");
    EXPECT_EQ(order->moment_for(*g, 1), "");

    // The second game gets its own copy of the trump block, so nothing the first game left on the
    // block can affect it. The copy is read back as setup[2], its place after the players and deal
    // rules.
    auto h = game_on({players(3), rule("DealBlock", {{"hand_size", 5}}), order->copy_block(), rule("HighLowBlock")});
    h->start_hand();
    auto c = h->pending_choice();
    ASSERT_TRUE(c);
    h->answer(Answer(c->options.back()));  // seat 1 orders up at once
    EXPECT_EQ(h->rules->setup[2]->moment_for(*h, 0), "");
    // Seat 1 is the maker in this game but chose freely, so there is no stuck moment for it or for
    // the dealer.
    EXPECT_EQ(h->rules->setup[2]->moment_for(*h, 1), "");
}

TEST(TeamsTrumpBlocks, CountsAsInAGame) {
    auto to_trump = rule("CountsAsBlock", {{"suit", CountsAsBlock::TRUMP}});
    auto bower = rule("CountsAsBlock", {{"suit", CountsAsBlock::TRUMP}});
    hang(*bower, "CardsFilter", {{"cards", std::vector<std::string>{"J♦"}}});
    auto to_clubs = rule("CountsAsBlock", {{"suit", int(Card::CLUBS)}});
    CardPtr jd = Card::make(Card::DIAMONDS, 11), jh = Card::make(Card::HEARTS, 11);

    // No trump chosen yet, or none in the game: nothing counts as trump.
    auto g = game_on({to_trump});
    EXPECT_EQ(g->suit_of(*jd), Card::DIAMONDS);
    g->state.trump_suit = Card::SPADES;
    // Trump was set straight on the state, which does not tell the game about it. The suit worked
    // out for J♦ two lines up is still held in the memo, and without this call the old answer,
    // diamonds, could come back.
    g->clear_memo();
    EXPECT_EQ(g->suit_of(*jd), Card::SPADES) << "without a filter every card counts";

    auto b = game_on({bower});
    // Trump is set before the first question about a suit, so no memo has to be cleared here.
    b->state.trump_suit = Card::HEARTS;
    EXPECT_EQ(b->suit_of(*jd), Card::HEARTS);
    EXPECT_EQ(b->suit_of(*jh), Card::HEARTS);
    // The 10♦ shares the jack's suit but not the filter's card, so it keeps its printed suit.
    EXPECT_EQ(b->suit_of(*Card::make(Card::DIAMONDS, 10)), Card::DIAMONDS);

    auto c = game_on({to_clubs});
    EXPECT_EQ(c->suit_of(*jh), Card::CLUBS);
    AskRecord no_game;
    no_game.card = jh.get();
    // Asked with a card but no game, a named suit can still be replied. Counting as trump depends
    // on the game's trump, so that block replies nothing at all and the card is left as it is.
    EXPECT_EQ(to_clubs->decide(ASK_SUIT, no_game).as_int(), Card::CLUBS);
    EXPECT_TRUE(to_trump->decide(ASK_SUIT, no_game).is_none());
}

namespace {

// Every card offered to a seat that could follow the led suit follows it.
void offers_follow_suit(TrickGame& g, const Choice& c) {
    // The first card of a trick has no led suit to follow, so only later plays are checked.
    if (c.kind != Choice::PLAY_CARD || g.state.plays.empty()) return;
    int led = g.led_suit();
    bool can = false;
    // Suits are read through suit_of(), not off the card, so a jack counted as trump can follow a
    // trump lead and can no longer follow its printed suit.
    for (const auto& h : g.hand_of(c.seat)) can = can || g.suit_of(*h) == led;
    // A seat with no card of the led suit may be offered its whole hand, so there is nothing to
    // hold the options to.
    if (!can) return;
    for (const auto& o : c.options)
        if (o.is_card()) { EXPECT_EQ(g.suit_of(*o.card()), led) << o.card()->text() << " offered though it can follow"; }
}

// Seats of one team score alike in every hand.
void teams_score_alike(TrickGame& g, const std::vector<GameEvent>& events) {
    // Scores are compared only once a hand has ended, when every seat of a team has been given its
    // share.
    if (events_of(events, "hand_over").empty()) return;
    for (int a = 0; a < g.state.seat_count; ++a)
        for (int b = a + 1; b < g.state.seat_count; ++b)
            if (g.team_of(a) == g.team_of(b)) { EXPECT_EQ(g.hand_score(a), g.hand_score(b)) << "seats " << a << ", " << b; }
}

// Both filters together leave one jack. With hearts as trump, the colour filter leaves the
// diamonds and the card filter their jack, so J♦ counts as a heart. J♥ needs no help, being trump
// already.
BlockPtr euchre_bower() {
    auto b = rule("CountsAsBlock", {{"suit", CountsAsBlock::TRUMP}});
    hang(*b, "SuitFilter", {{"suit", -2}});  // the same colour as trump, but not trump
    hang(*b, "CardsFilter", {{"cards", std::vector<std::string>{"J♣", "J♦", "J♥", "J♠"}}});
    return b;
}

}  // namespace

TEST(TeamsTrumpGames, FollowSuitWithATurnedUpTrump) {
    auto rules = ruleset_of({players(3), rule("DealBlock", {{"hand_size", 8}}),
                             rule("TrumpBlock", {{"mode", int(Ruleset::TURN_UP_CARD)}}), rule("FollowSuitBlock"),
                             rule("TrumpBeatsBlock"), rule("HighLowBlock"), rule("GameEndBlock", {{"target", 12}})});
    auto played = play_games(
        rules, 60, [](TrickGame& g, const Choice& c, const Answer&) { offers_follow_suit(g, c); },
        [](TrickGame& g, const std::vector<GameEvent>& events) {
            for (const auto* e : events_of(events, "trump_chosen")) {
                const CardList& up = g.state.zone(TrickGame::TURNED_UP);
                // Inside a lambda an ASSERT leaves only the lambda, so it guards the back() below
                // while the game itself plays on.
                ASSERT_EQ(up.size(), 1u);
                EXPECT_EQ(e->suit, up.back()->suit);
            }
        });
    // Each of the 60 games must reach its end, which also catches rules that never let anyone get
    // to the target.
    EXPECT_EQ(played.games_over, 60);
}

TEST(TeamsTrumpGames, PartnersOrderUpTrumpForTheMakers) {
    auto rules = ruleset_of({rule("DeckBlock", {{"lowest_rank", 9}}), players(4), rule("PartnersBlock"),
                             rule("DealBlock", {{"hand_size", 5}}), rule("TrumpBlock", {{"mode", int(Ruleset::ORDER_UP)}}),
                             euchre_bower(), rule("FollowSuitBlock"), rule("TrumpBeatsBlock"), rule("HighLowBlock"),
                             rule("MakersBlock"), rule("GameEndBlock", {{"target", 10}})});
    int makers_seen = 0;
    auto played = play_games(
        rules, 60, [](TrickGame& g, const Choice& c, const Answer&) { offers_follow_suit(g, c); },
        [&](TrickGame& g, const std::vector<GameEvent>& events) {
            teams_score_alike(g, events);
            // Counts batches of events in which trump was ordered, so that the test can show below
            // that the makers' rule had something to work on.
            if (!events_of(events, "trump_ordered").empty()) ++makers_seen;
            for (const auto* e : events_of(events, "hand_over")) {
                (void)e;
                // Partners sit at 0 and 2, and at 1 and 3. Their running totals must agree as well
                // as their scores for the hand, so a difference in an earlier hand can't be
                // hidden.
                EXPECT_EQ(g.total(0), g.total(2));
                EXPECT_EQ(g.total(1), g.total(3));
            }
        });
    EXPECT_EQ(played.games_over, 60);
    EXPECT_GT(makers_seen, 0);
}

TEST(TeamsTrumpGames, OnePlaysAloneForTheMakers) {
    auto rules = ruleset_of({rule("DeckBlock", {{"lowest_rank", 9}}), players(4),
                             rule("AloneBlock", {{"who", AloneBlock::DEALERS_LEFT}}), rule("DealerBlock"),
                             rule("DealBlock", {{"hand_size", 5}}), rule("TrumpBlock", {{"mode", int(Ruleset::ORDER_UP)}}),
                             rule("FollowSuitBlock"), rule("TrumpBeatsBlock"), rule("HighLowBlock"),
                             rule("MakersBlock"), rule("GameEndBlock", {{"target", 10}})});
    auto played = play_games(
        rules, 60,
        [](TrickGame& g, const Choice& c, const Answer&) {
            offers_follow_suit(g, c);
            // The lone seat is compared with the current dealer at every choice, so it has to move
            // along with the deal from hand to hand. The other three form a team, which
            // teams_score_alike checks.
            EXPECT_EQ(g.alone_seat(), (g.dealer() + 1) % 4);
            EXPECT_TRUE(g.alone_rotates());
        },
        teams_score_alike);
    EXPECT_EQ(played.games_over, 60);
}

TEST(TeamsTrumpGames, CardsCountedAsTrumpOfferWhatEachCardAllowsAskedAfresh) {
    // Where a rule makes cards count as another suit, a turn reads the suits
    // the memo holds, kept with the seat's cards from turn to turn and hand
    // to hand: each turn against a twin of the game that asks every held card
    // on its own.
    struct Case {
        const char* name;
        BlockPtr trump;
    };
    // In the first case the suits a card counts as can change with each hand, so held answers must
    // be dropped in time. In the second trump stays spades, and held answers may live on from one
    // hand to the next.
    const std::vector<Case> cases = {
        {"trump ordered up each hand", rule("TrumpBlock", {{"mode", int(Ruleset::ORDER_UP)}})},
        {"the same trump every hand",
         rule("TrumpBlock", {{"mode", int(Ruleset::FIXED_SUIT)}, {"fixed_suit", int(Card::SPADES)}})},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto rules = ruleset_of({rule("DeckBlock", {{"lowest_rank", 9}}), players(4), rule("PartnersBlock"),
                                 rule("DealBlock", {{"hand_size", 5}}), k.trump, euchre_bower(), rule("FollowSuitBlock"),
                                 rule("TrumpBeatsBlock"), rule("HighLowBlock")});
        int kept_to_suit = 0;
        play_games(rules, 8, [&](TrickGame& g, const Choice& c, const Answer&) {
            if (c.kind != Choice::PLAY_CARD) return;
            // Does the comparison with the twin itself and returns how many cards were offered.
            size_t offered = expect_offered_as_asked_afresh(g, c);
            // Fewer cards offered than held means the follow rule really cut the hand down. Turns
            // where everything may be played would agree even if the held suits were wrong.
            if (!g.state.plays.empty() && offered < g.hand_of(c.seat).size()) ++kept_to_suit;
        });
        EXPECT_GT(kept_to_suit, 0);
    }
}

namespace {
// The follow rule as a rule of another kind would be: asked through its block each turn.
struct AskedFollowSuit : FollowSuitBlock {
    // Everything else is inherited, so both kinds of follow rule give the same answers and only
    // the way the game gets them differs. That makes any difference in cards or counts the fault
    // of the quicker way.
    PlayStep play_step() const override { return PlayStep::ASKED; }
};
}  // namespace

TEST(TeamsTrumpGames, CardsCountedAsTrumpCountWhatAskingTheFollowRuleCounts) {
    // Two counting games on the same deal and answers, one with the follow
    // rule as it is (the turn worked out on the suits the memo holds) and one
    // whose follow rule is asked: each offers the same cards and every block
    // and modifier counts the same decisions, turn by turn.
    auto rules_for = [](bool asked) {
        BlockPtr follow = asked ? std::make_shared<AskedFollowSuit>() : rule("FollowSuitBlock");
        return ruleset_of({rule("DeckBlock", {{"lowest_rank", 9}}), players(4), rule("PartnersBlock"),
                           rule("DealBlock", {{"hand_size", 5}}), rule("TrumpBlock", {{"mode", int(Ruleset::ORDER_UP)}}),
                           euchre_bower(), follow, rule("TrumpBeatsBlock"), rule("HighLowBlock")});
    };
    int off_suit_turns = 0;
    for (int seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::unique_ptr<TrickGame> games[2];
        DecisionTally tallies[2];
        std::vector<RuleBlock*> blocks[2];
        // Each game has its own dice with the same seed. Sharing one would give the two games
        // different draws and pull them apart at the first answer.
        Rng dice[2] = {Rng(uint64_t(seed)), Rng(uint64_t(seed))};
        for (int i = 0; i < 2; ++i) {
            games[i] = std::make_unique<TrickGame>(rules_for(i == 1));
            games[i]->state.rng.set_seed(uint64_t(seed));
            games[i]->counts_gaps = true;
            blocks[i] = tally_every_block(*games[i], tallies[i]);
        }
        // The blocks are compared pairwise by position below, so both lists must be equally long.
        ASSERT_EQ(blocks[0].size(), blocks[1].size());
        for (int hand = 0; hand < 12; ++hand) {
            for (auto& g : games) g->start_hand();
            while (!games[0]->is_hand_over()) {
                // The loop follows game 0, so this catches game 1 ending its hand early before its
                // absent choice is read.
                ASSERT_FALSE(games[1]->is_hand_over());
                std::optional<Choice> choices[2] = {games[0]->pending_choice(), games[1]->pending_choice()};
                ASSERT_TRUE(choices[0] && choices[1]);
                ASSERT_EQ(choices[0]->kind, choices[1]->kind);
                std::vector<std::string> offered[2];
                // An option that isn't a card becomes an empty text, so for ordering trump the
                // lists compare only the number of options. For cards they compare order too,
                // which matters because a random answer picks from the list.
                for (int i = 0; i < 2; ++i)
                    for (const Option& o : choices[i]->options) offered[i].push_back(o.is_card() ? o.card()->text() : "");
                ASSERT_EQ(offered[0], offered[1]);
                if (choices[0]->kind == Choice::PLAY_CARD && !games[0]->state.plays.empty() &&
                    offered[0].size() < games[0]->hand_of(choices[0]->seat).size())
                    ++off_suit_turns;
                for (size_t b = 0; b < blocks[0].size(); ++b) {
                    int n[2];
                    // A block that was never asked has no entry in the tally and reads as 0.
                    // Looking first with count() keeps the comparison from adding entries.
                    for (int i = 0; i < 2; ++i) n[i] = tallies[i].count(blocks[i][b]) ? tallies[i][blocks[i][b]] : 0;
                    ASSERT_EQ(n[0], n[1]) << blocks[0][b]->class_name() << ", hand " << hand;
                }
                // Both games answer only after everything was compared. Equal options and equal
                // dice give equal answers, so the games stay in step for the next turn.
                for (int i = 0; i < 2; ++i) games[i]->answer(BalanceTest::random_answer(*choices[i], dice[i]));
            }
        }
        // The blocks point at tallies that end with this round of the loop, and being declared
        // later the tallies go before the games do. The pointers are cleared so that no block is
        // left counting into a tally that is gone.
        for (int i = 0; i < 2; ++i)
            for (RuleBlock* b : blocks[i]) b->decision_counts = nullptr;
    }
    EXPECT_GT(off_suit_turns, 0);
}

TEST(TeamsTrumpGames, TogetherAgainstTheDeck) {
    auto rules = ruleset_of({players(3), rule("TogetherBlock"), rule("DealBlock", {{"hand_size", 6}}),
                             rule("TrumpBlock", {{"mode", int(Ruleset::FIXED_SUIT)}, {"fixed_suit", int(Card::HEARTS)}}),
                             rule("FollowSuitBlock"), rule("TrumpBeatsBlock"), rule("HighLowBlock"),
                             rule("TargetBlock", {{"who", 1}, {"tricks", 3}}), rule("GameEndBlock", {{"target", 6}})});
    // Three players and the deck's own seat. The checks below rely on that extra seat, so a wrong
    // count stops the test here.
    ASSERT_EQ(rules->seats(), 4);
    auto played = play_games(
        rules, 60,
        [](TrickGame& g, const Choice& c, const Answer&) {
            // With the same suit every hand, trump is already set at each choice, without any
            // player being asked for it.
            EXPECT_EQ(g.state.trump_suit, Card::HEARTS);
            // The deck decides nothing: on its turn exactly one card is offered, so whatever
            // answers for it can only play that one.
            if (c.kind == Choice::PLAY_CARD && c.seat == g.deck_seat()) { EXPECT_EQ(c.options.size(), 1u); }
        },
        teams_score_alike);
    EXPECT_EQ(played.games_over, 60);
}
