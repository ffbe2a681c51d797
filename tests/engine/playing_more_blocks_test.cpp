/*
 * Checks the rules that limit which card a player may play, lead or put aside, on three levels.
 * Words, titles and problems are tested on single blocks; single decisions are tested on a Table,
 * whose state is written by hand so that no deal or turn order gets in the way; and whole games
 * are played with callbacks that check every offered choice. On a Table the order of calls
 * matters: play() fills the trick in progress, close() files it, and a seat counts as leading
 * while that trick is empty.
 */
#include <gtest/gtest.h>

#include <set>

#include "block_games.h"
#include "engine/blocks/playing_blocks.h"
#include "engine/blocks/modifiers.h"
#include "engine/blocks/playing_more_blocks.h"
#include "engine/seats.h"

using namespace velloran;
using namespace velloran::testing;

namespace {

// A game in the middle of its tricks, set up by hand.
struct Table {
    std::unique_ptr<TrickGame> game;

    // The phase is set directly instead of starting a hand, so nothing is dealt and the hands hold
    // just what a test puts there. Without this phase several rules would stay silent, as the
    // status checks further down show.
    explicit Table(const std::vector<BlockPtr>& blocks) : game(std::make_unique<TrickGame>(ruleset_of(blocks))) {
        game->state.phase = "tricks";
    }
    TrickGame& operator*() { return *game; }
    TrickGame* operator->() { return game.get(); }
    // Replaces the whole hand; nothing of the earlier one is kept.
    void hand(int seat, const CardList& cards) { game->hand_of(seat) = cards; }
    // A card played into the trick in progress (a colour form for a number card).
    void play(int seat, const CardPtr& card) {
        game->state.plays.push_back({seat, card, true});
        game->state.zone(TrickGame::PLAYED).push_back(card);
    }
    // The trick in progress is closed; `leader` leads the next.
    void close(int leader) {
        // The finished trick is copied before the plays are cleared. Rules that look back over the
        // hand, such as Board and Out of a suit, read it from here. No winner is worked out: the
        // caller names the next leader.
        game->state.tricks.push_back(game->state.plays);
        game->state.plays.clear();
        game->state.leader = leader;
    }
    // The texts of the card forms the seat may play now.
    std::vector<std::string> allowed(int seat) {
        // The order is the engine's own and the tests compare it exactly. A number card appears
        // once for each colour it may be played as.
        std::vector<std::string> out;
        for (const auto& c : game->allowed_cards(seat)) out.push_back(c->text());
        return out;
    }
};

CardPtr card(int suit, int rank) { return Card::make(suit, rank); }
// A number card has no suit in the hand; it gets one when played, through as_suit().
CardPtr number(int rank) { return Card::make(Card::NO_SUIT, rank); }
// Ranks 1 to 8 in four colours make the 32 spots that the board tests count. With five copies of
// each number, several players can hold the same one.
BlockPtr number_deck() { return rule("NumberDeckBlock", {{"highest", 8}, {"copies", 5}}); }
BlockPtr players(int n) { return rule("PlayersBlock", {{"players", n}}); }
std::vector<std::string> texts(std::initializer_list<const char*> l) { return {l.begin(), l.end()}; }

}  // namespace

TEST(PlayingMoreBlocks, SentencesAndChips) {
    check_words({
        {"FollowSuitBlock", {}, "Players must follow suit if they can.", "", ""},
        {"LeadBlock", {}, "Players can't lead a card unless they have nothing else.", "", ""},
        {"FirstLeadBlock", {}, "Whoever holds a card leads it to the first trick.", "", ""},
        {"OutOfSuitBlock", {}, "A player who doesn't follow the suit led can't play that suit again this hand.", "", ""},
        {"PlaceInsteadBlock", {{"zone", 2}, {"times", 0}},
         "Once a hand, a player may sit out a trick by putting a card in their Reinforce (not when leading).", "times",
         "once a hand"},
        {"PlaceInsteadBlock", {{"zone", 0}, {"times", 1}},
         "On any turn, a player may sit out a trick by putting a card in their Bet (not when leading).", "times",
         "any turn"},
        {"PlaceInsteadBlock", {{"zone", 4}}, "Once a hand, a player may sit out a trick by putting a card in their "
                                             "Vault (not when leading).",
         "zone", "Vault"},
        {"StuckBlock", {{"result", 0}}, "If a player has no card they may play, they may play any card.", "result",
         "any card"},
        {"StuckBlock", {{"result", 1}},
         "If a player has no card they may play, the hand ends at once, and nobody takes that trick.", "result",
         "hand ends"},
        {"BoardBlock", {},
         "Each card played claims its spot on the board, its suit and number, and each spot can only be claimed once.",
         "", ""},
    });

    // A fresh Place instead shows both blanks unfilled, the zone first.
    BlockPtr fresh = BlockCatalog::make("PlaceInsteadBlock");
    // The order of asking is not the order of reading: the zone is asked first, though the gap for
    // the times opens the sentence.
    EXPECT_EQ(fresh->unfilled, texts({"zone", "times"}));
    EXPECT_EQ(fresh->sentence(), "____, a player may sit out a trick by putting a card in their ____ (not when leading).");
    EXPECT_EQ(fresh->blanks()[0].type_id(), std::string("zone"));

    // The card phrase comes from the filters.
    BlockPtr lead = rule("LeadBlock");
    // The filter's words go straight after "a card", so the block's sentence needs no change for
    // each new filter.
    hang(*lead, "SuitFilter", {{"suit", int(Card::HEARTS)}});
    EXPECT_EQ(lead->sentence(), "Players can't lead a card that is a ♥ unless they have nothing else.");
    BlockPtr first = rule("FirstLeadBlock");
    hang(*first, "CardsFilter", {{"cards", texts({"2♣"})}});
    EXPECT_EQ(first->sentence(), "Whoever holds a card that is the 2♣ leads it to the first trick.");
}

// The last value in each row tells whether a ruleset may hold the kind just once. Can't lead and
// Place instead may be repeated, which later tests use with two of each in one game.
TEST(PlayingMoreBlocks, FacesAndRefusals) {
    const int PLAYING = RuleBlock::PLAYING;
    check_faces({{"FollowSuitBlock", "Follow suit", "↺", PLAYING, true},
                 {"LeadBlock", "Can't lead", "⊘", PLAYING, false},
                 {"FirstLeadBlock", "First lead", "➊", PLAYING, true},
                 {"OutOfSuitBlock", "Out of a suit", "✗", PLAYING, true},
                 {"PlaceInsteadBlock", "Place instead", "⤵", PLAYING, false},
                 {"StuckBlock", "Stuck", "∅", PLAYING, true},
                 {"BoardBlock", "Board", "⊞", RuleBlock::TABLE, true}});
    // Every kind here but Stuck depends on the game in progress.
    for (const char* kind : {"LeadBlock", "FirstLeadBlock", "OutOfSuitBlock", "PlaceInsteadBlock", "BoardBlock"})
        EXPECT_TRUE(rule(kind)->is_live(ASK_CAN_PLAY)) << kind;
    EXPECT_FALSE(rule("StuckBlock")->is_live(ASK_STUCK));
}

TEST(PlayingMoreBlocks, Problems) {
    const char* NO_CARD = "\"First lead\" needs a card filter to say which card, like \"that is these cards: 2♣\".";
    const char* NO_REINFORCE =
        "There's no Reinforce on the table yet. Add a Zone to The Table and call it Reinforce.";

    BlockPtr bare = rule("FirstLeadBlock");
    // A filter whose own blank is still open doesn't say which card, so it counts the same as
    // having no filter.
    BlockPtr unfinished = rule("FirstLeadBlock");
    unfinished->modifiers.push_back(BlockCatalog::make_modifier("CardsFilter", *unfinished));
    BlockPtr named = rule("FirstLeadBlock");
    hang(*named, "CardsFilter", {{"cards", texts({"2♣"})}});
    Ruleset none;
    EXPECT_EQ(bare->problems(none), texts({NO_CARD}));
    EXPECT_EQ(unfinished->problems(none), texts({NO_CARD}));
    EXPECT_TRUE(named->problems(none).empty());

    BlockPtr place = rule("PlaceInsteadBlock", {{"zone", 2}});
    auto without = ruleset_of({place});
    EXPECT_EQ(place->problems(*without), texts({NO_REINFORCE}));
    auto other_zone = ruleset_of({rule("ZoneBlock", {{"zone", 0}}), place});
    EXPECT_EQ(place->problems(*other_zone), texts({NO_REINFORCE}));
    // The zone has the right name, but set() leaves the block unfinished, and an unfinished zone
    // doesn't count as being on the table.
    BlockPtr unfinished_zone = BlockCatalog::make("ZoneBlock");
    unfinished_zone->set("zone", 2);
    auto not_finished = ruleset_of({unfinished_zone, place});
    EXPECT_EQ(place->problems(*not_finished), texts({NO_REINFORCE}));
    auto with = ruleset_of({rule("ZoneBlock", {{"zone", 2}}), place});
    EXPECT_TRUE(place->problems(*with).empty());

    // None of these five needs another rule beside it, so even an empty ruleset brings no
    // complaint.
    for (const char* kind : {"FollowSuitBlock", "LeadBlock", "OutOfSuitBlock", "StuckBlock", "BoardBlock"})
        EXPECT_TRUE(rule(kind)->problems(none).empty()) << kind;
}

TEST(PlayingMoreBlocks, PileMeanings) {
    BlockPtr once = rule("PlaceInsteadBlock", {{"zone", 2}, {"times", 0}});
    auto plain = ruleset_of({rule("ZoneBlock", {{"zone", 2}}), once});
    EXPECT_EQ(once->pile_meaning(*plain, 2, "Reinforce"),
              "Once a hand, when someone else has led a trick, you can sit it out: instead of playing to it, you put a "
              "card from your hand in your Reinforce. You can't take a trick you sat out, so it's a way to dodge one "
              "you don't want.");
    // The rule explains the pile it fills and has nothing to say about any other.
    EXPECT_EQ(once->pile_meaning(*plain, 0, "Bet"), "");

    BlockPtr always = rule("PlaceInsteadBlock", {{"zone", 0}, {"times", 1}});
    hang(*always, "SuitFilter", {{"suit", int(Card::HEARTS)}});
    // The closing words about an exact number of tricks appear with the Zone scoring rule on the
    // Bet pile; the ruleset above has no such rule and its text stops earlier. The filter's phrase
    // is worked into the text as well.
    auto bets = ruleset_of({rule("ZoneBlock", {{"zone", 0}}), always, rule("ZoneScoringBlock", {{"effect", 0}})});
    EXPECT_EQ(always->pile_meaning(*bets, 0, "Bet"),
              "On any turn, when someone else has led a trick, you can sit it out: instead of playing to it, you put a "
              "card that is a ♥ from your hand in your Bet. You can't take a trick you sat out, so it's a way to dodge "
              "one you don't want, like when you need to take an exact number of tricks.");
}

TEST(PlayingMoreBlocks, BoardClaimsEachSpotOnce) {
    // With a standard deck every spot is one card: nothing is ever forbidden.
    Table std_table({players(2), rule("BoardBlock")});
    std_table.hand(1, {card(Card::HEARTS, 7), card(Card::CLUBS, 7)});
    std_table.play(0, card(Card::HEARTS, 9));
    EXPECT_EQ(std_table.allowed(1), texts({"7♥", "7♣"}));

    auto board = rule("BoardBlock");
    Table t({number_deck(), players(3), board});
    EXPECT_EQ(board->status(*t), "(now: 0 of 32 spots claimed)");
    // Two separate cards with the same number. A spot is a colour and a number together, so both
    // can be played as long as they take different colours.
    CardPtr seven = number(7), other_seven = number(7);
    t.play(0, seven->as_suit(Card::RED));
    t.hand(1, {other_seven});
    // The 7 has four colour forms, and red 7 was claimed a moment ago in the trick still in
    // progress, which leaves three.
    EXPECT_EQ(t.allowed(1), texts({"blue 7", "yellow 7", "green 7"}));
    t.play(1, other_seven->as_suit(Card::BLUE));
    t.close(1);
    EXPECT_EQ(board->status(*t), "(now: 2 of 32 spots claimed)");
    // Each claimed spot maps to the seat that took it. The trick has been closed by now, so claims
    // last beyond the trick they were made in.
    const auto& claims = BoardBlock::claims(*t);
    ASSERT_EQ(claims.size(), 2u);
    EXPECT_EQ(claims.at(BoardBlock::Spot(Card::RED, 7)), 0);
    EXPECT_EQ(claims.at(BoardBlock::Spot(Card::BLUE, 7)), 1);
    t->state.phase = "predict";
    EXPECT_EQ(board->status(*t), "");
}

TEST(PlayingMoreBlocks, FollowSuitWithANumberDeck) {
    // Holding only suitless cards, a player must name the led colour when the other rules allow it.
    Table t({number_deck(), players(3), rule("BoardBlock"), rule("FollowSuitBlock"), rule("OutOfSuitBlock")});
    // Only red 3 is claimed, so red 7 and red 5 are both free, and Follow suit can insist on red.
    t.play(0, number(3)->as_suit(Card::RED));
    t.hand(1, {number(7), number(5)});
    EXPECT_EQ(t.allowed(1), texts({"red 7", "red 5"}));

    // When no card may be played as the led colour, Follow suit forbids no colour.
    Table u({number_deck(), players(3), rule("BoardBlock"), rule("FollowSuitBlock")});
    // Red 7 is claimed in the first trick. When red is led again, seat 1 holds just a 7 and can't
    // name red, while the blue 5 leaves blue 7 open, so the other three colours are all offered.
    u.play(0, number(7)->as_suit(Card::RED));
    u.play(2, number(5)->as_suit(Card::BLUE));
    u.close(0);
    u.play(0, number(3)->as_suit(Card::RED));
    u.hand(1, {number(7)});
    EXPECT_EQ(u.allowed(1), texts({"blue 7", "yellow 7", "green 7"}));
}

TEST(PlayingMoreBlocks, OutOfASuit) {
    auto out = rule("OutOfSuitBlock");
    Table t({number_deck(), players(3), rule("FollowSuitBlock"), out});
    EXPECT_EQ(out->status(*t), "(now: nobody is out of a suit yet)");
    // Ada leads red; you play blue: you are out of red, leading or following.
    t.play(1, number(4)->as_suit(Card::RED));
    t.play(2, number(6)->as_suit(Card::RED));
    t.play(0, number(2)->as_suit(Card::BLUE));
    t.close(0);
    // Being out of a suit is read from the tricks alone: seat 0 has no hand yet at this point.
    EXPECT_EQ(OutOfSuitBlock::out_of(*t, 0), std::vector<int>{Card::RED});
    t.hand(0, {number(8)});
    EXPECT_EQ(t.allowed(0), texts({"blue 8", "yellow 8", "green 8"}));
    // Then you lead blue and Basil plays green, then yellow is led and Basil plays blue.
    t.play(0, number(8)->as_suit(Card::BLUE));
    t.play(1, number(1)->as_suit(Card::BLUE));
    t.play(2, number(1)->as_suit(Card::GREEN));
    t.close(2);
    // In this third trick seat 2 leads yellow and seat 1 answers with green, which puts seat 1 out
    // of yellow. The checks below come before the trick is closed, so plays in the current trick
    // count at once.
    t.play(2, number(3)->as_suit(Card::YELLOW));
    t.play(0, number(5)->as_suit(Card::YELLOW));
    t.play(1, number(5)->as_suit(Card::GREEN));
    EXPECT_EQ(OutOfSuitBlock::out_of(*t, 2), std::vector<int>{Card::BLUE});
    EXPECT_EQ(out->status(*t), "(now: you are out of red, Ada is out of yellow, Basil is out of blue)");
    t.close(1);
    // Red is led and seat 2 plays green. Seat 2 is now out of two suits, with blue, lost in the
    // second trick, listed before red, lost in the fourth.
    t.play(1, number(2)->as_suit(Card::RED));
    t.play(2, number(2)->as_suit(Card::GREEN));
    EXPECT_EQ(OutOfSuitBlock::out_of(*t, 2), (std::vector<int>{Card::BLUE, Card::RED}));
    EXPECT_EQ(out->status(*t), "(now: you are out of red, Ada is out of yellow, Basil is out of blue and red)");
    t->state.phase = "over";
    EXPECT_EQ(out->status(*t), "");
}

TEST(PlayingMoreBlocks, CantLead) {
    auto hearts = rule("LeadBlock");
    hang(*hearts, "SuitFilter", {{"suit", int(Card::HEARTS)}});
    Table t({players(2), hearts});
    // Forbidding both hearts would leave no card to lead, so the rule gives way and both are
    // offered.
    t.hand(0, {card(Card::HEARTS, 9), card(Card::HEARTS, 3)});
    EXPECT_EQ(t.allowed(0), texts({"9♥", "3♥"})) << "nothing else to lead";
    // No card is on the table, so seat 1 is treated as the leader too. It holds a club, and that
    // is enough to keep the heart back.
    t.hand(1, {card(Card::HEARTS, 9), card(Card::CLUBS, 3)});
    EXPECT_EQ(t.allowed(1), texts({"3♣"}));
    // Following is never limited.
    t.play(0, card(Card::SPADES, 2));
    EXPECT_EQ(t.allowed(1), texts({"9♥", "3♣"}));

    // Without a filter it never forbids a lead.
    Table u({players(2), rule("LeadBlock")});
    u.hand(0, {card(Card::HEARTS, 9), card(Card::CLUBS, 3)});
    EXPECT_EQ(u.allowed(0), texts({"9♥", "3♣"}));

    // Another lead that the other rules forbid doesn't count: the club can't be led either.
    auto clubs = rule("LeadBlock");
    hang(*clubs, "SuitFilter", {{"suit", int(Card::CLUBS)}});
    Table v({players(2), hearts->copy_block(), clubs});
    v.hand(0, {card(Card::HEARTS, 9), card(Card::CLUBS, 3), card(Card::SPADES, 5)});
    EXPECT_EQ(v.allowed(0), texts({"5♠"}));
    // Each rule on its own would point to the other card as the way out. As neither card is a lead
    // that both rules allow, both are offered; otherwise the player would be stuck.
    v.hand(1, {card(Card::HEARTS, 9), card(Card::CLUBS, 3)});
    EXPECT_EQ(v.allowed(1), texts({"9♥", "3♣"}));
}

TEST(PlayingMoreBlocks, FirstLead) {
    // The cast is needed for holder(), which the general block type doesn't offer.
    auto first = std::static_pointer_cast<FirstLeadBlock>(rule("FirstLeadBlock"));
    hang(*first, "CardsFilter", {{"cards", texts({"2♣"})}});
    // Four hands of 13 use up all 52 cards, so the 2♣ is in someone's hand whatever the seed.
    std::vector<BlockPtr> rules = {players(4), rule("DealBlock", {{"hand_size", 13}}), first, rule("HighLowBlock")};

    // Dealt: the holder leads the first trick, and must lead it.
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        TrickGame g(ruleset_of(rules));
        // The seed goes in before the hand starts, since the deal draws on it. Six fixed seeds
        // give six deals that can be repeated.
        g.state.rng.set_seed(seed);
        g.start_hand();
        auto holder = first->holder(g);
        // Checked first because the lines below dereference the holder, which is empty when nobody
        // has the card.
        ASSERT_TRUE(holder);
        EXPECT_EQ(g.state.leader, *holder);
        auto allowed = g.allowed_cards(*holder);
        ASSERT_EQ(allowed.size(), 1u);
        EXPECT_EQ(allowed[0]->text(), "2♣");
        std::string who = Seats::name_of(*holder, 4, true);
        // Seat 0 is addressed as "you" and takes "hold"; the other names take "holds".
        EXPECT_EQ(first->status(g), "(now: " + who + (*holder == 0 ? " hold" : " holds") + " it)");
        g.answer(Answer(allowed[0]));
        EXPECT_EQ(first->status(g), "") << "once the first card is down";
    }

    // Not dealt: nobody is forced, seat 0 leads, and the status says so.
    Table t({players(2), first});
    t->state.leader = 0;
    t.hand(0, {card(Card::HEARTS, 9), card(Card::CLUBS, 3)});
    t.hand(1, {card(Card::SPADES, 9)});
    EXPECT_FALSE(first->holder(*t));
    AskRecord ask;
    ask.game = t.game.get();
    // With no reply from the rule, the leader stays as it was set, and allowed_cards() keeps every
    // card of that seat.
    EXPECT_TRUE(first->decide(ASK_FIRST_LEAD, ask).is_none());
    EXPECT_EQ(t.allowed(0), texts({"9♥", "3♣"}));
    EXPECT_EQ(first->status(*t), "(now: nobody was dealt it, so you lead anything)");
}

TEST(PlayingMoreBlocks, FirstLeadReadsHandsAfterPlacing) {
    // Placing after the deal can take the card out of the hand before the first trick.
    auto first = std::static_pointer_cast<FirstLeadBlock>(rule("FirstLeadBlock"));
    hang(*first, "CardsFilter", {{"cards", texts({"2♣"})}});
    Table t({players(2), first});
    t->state.phase = "deal";
    t.hand(1, {card(Card::CLUBS, 2), card(Card::HEARTS, 5)});
    // The card is found during the deal phase as well. The same question after the erase gives no
    // seat, so the holder isn't fixed at the time of the deal.
    EXPECT_EQ(first->holder(*t), 1);
    t->state.phase = "tricks";
    t->state.leader = 1;
    t->hand_of(1).erase(t->hand_of(1).begin());  // the 2♣ went to a zone
    EXPECT_FALSE(first->holder(*t));
    EXPECT_EQ(t.allowed(1), texts({"5♥"}));
}

TEST(PlayingMoreBlocks, FirstHolderFollowsEveryHandWritten) {
    // The holder is looked for again whenever any hand is written, asked or not in between.
    auto first = std::static_pointer_cast<FirstLeadBlock>(rule("FirstLeadBlock"));
    hang(*first, "CardsFilter", {{"cards", texts({"2♣"})}});
    struct Case {
        const char* what;
        std::function<void(Table&)> write;
        // The seat expected after the write, or -1 when no hand has the card. first_holder() gives
        // a plain number, unlike holder() above.
        int holder;
    };
    // Each case starts with the 2♣ in seat 2. In the third, the 3♣ is of the right suit but isn't
    // the named card, so seat 2 stays. In the last, seats 1 and 2 both hold a 2♣ and the lower
    // seat, 1, is the answer.
    const std::vector<Case> cases = {
        {"it moves to an earlier seat",
         [](Table& t) {
             // Copied to seat 0 first; erasing first would leave front() pointing at the wrong
             // card.
             t->hand_of(0).push_back(t->hand_of(2).front());
             t->hand_of(2).erase(t->hand_of(2).begin());
         },
         0},
        {"it leaves every hand", [](Table& t) { t->hand_of(2).erase(t->hand_of(2).begin()); }, -1},
        {"another card comes to an earlier seat", [](Table& t) { t->hand_of(1).push_back(card(Card::CLUBS, 3)); }, 2},
        {"the hands are dealt anew", [](Table& t) { t.hand(1, {card(Card::CLUBS, 2)}); }, 1},
    };
    for (const Case& c : cases) {
        Table t({players(3), first});
        t.hand(0, {card(Card::HEARTS, 9)});
        t.hand(1, {card(Card::SPADES, 9)});
        t.hand(2, {card(Card::CLUBS, 2), card(Card::HEARTS, 5)});
        ASSERT_EQ(t->first_holder(first.get()), 2) << c.what;
        // Asking twice before the write makes sure an answer kept from the first question would be
        // there to go stale. The write must then bring a new search.
        ASSERT_EQ(t->first_holder(first.get()), 2) << c.what << ", asked again";
        c.write(t);
        EXPECT_EQ(t->first_holder(first.get()), c.holder) << c.what;
    }
}

// The record is filled once and asked several times, so between two questions only the game
// changes: first a lead appears, then a placement is counted.
TEST(PlayingMoreBlocks, PlaceInstead) {
    auto once = rule("PlaceInsteadBlock", {{"zone", 2}, {"times", 0}});
    auto any = rule("PlaceInsteadBlock", {{"zone", 0}, {"times", 1}});
    Table t({players(3), rule("ZoneBlock", {{"zone", 2}}), rule("ZoneBlock", {{"zone", 0}}), once, any});
    CardPtr nine = card(Card::HEARTS, 9);
    t.hand(0, {nine});
    AskRecord ask;
    ask.game = t.game.get();
    ask.seat = 0;
    ask.card = nine.get();
    EXPECT_TRUE(once->decide(ASK_PLACE, ask).is_none()) << "never when leading";
    t.play(2, card(Card::SPADES, 4));
    EXPECT_TRUE(once->decide(ASK_PLACE, ask).as_bool());
    // One card under two rules gives two placements, in the order of the rules, each with the pile
    // of its own zone at seat 0.
    auto placements = t->placements_for(0);
    ASSERT_EQ(placements.size(), 2u);
    EXPECT_EQ(placements[0]->zone, "reinforce/0");
    EXPECT_EQ(placements[1]->zone, "bet/0");
    // After one placement under the once-a-hand rule only the other rule still offers one.
    t->state.add_to("placed_instead/" + std::to_string(3) + "/0");  // the fourth block in rule order
    // Proves that the key written by hand is the one the engine reads. With a wrong key the next
    // check would fail for a reason hard to see.
    ASSERT_EQ(t->placed_instead(*once, 0), 1);
    EXPECT_TRUE(once->decide(ASK_PLACE, ask).is_none());
    EXPECT_TRUE(any->decide(ASK_PLACE, ask).as_bool());

    // A filter narrows the cards that may go.
    auto spades_only = rule("PlaceInsteadBlock", {{"zone", 2}, {"times", 1}});
    hang(*spades_only, "SuitFilter", {{"suit", int(Card::SPADES)}});
    Table u({players(3), rule("ZoneBlock", {{"zone", 2}}), spades_only});
    u.play(2, card(Card::SPADES, 4));
    ask.game = u.game.get();
    EXPECT_TRUE(spades_only->decide(ASK_PLACE, ask).is_none());
}

TEST(PlayingMoreBlocks, TheDeckNeverPlacesInstead) {
    auto any = rule("PlaceInsteadBlock", {{"zone", 2}, {"times", 1}});
    Table t({players(2), rule("TogetherBlock"), rule("ZoneBlock", {{"zone", 2}}), any});
    // With two players in seats 0 and 1, the deck plays from the seat after them.
    ASSERT_EQ(t->deck_seat(), 2);
    CardPtr nine = card(Card::HEARTS, 9);
    t.hand(2, {nine});
    t.play(0, card(Card::SPADES, 4));
    AskRecord ask;
    ask.game = t.game.get();
    ask.seat = 2;
    ask.card = nine.get();
    EXPECT_TRUE(any->decide(ASK_PLACE, ask).is_none());
    // The game, the trick and the card stay as they were; just the seat changes, so it alone
    // accounts for the different reply.
    ask.seat = 1;
    EXPECT_TRUE(any->decide(ASK_PLACE, ask).as_bool());
}

TEST(PlayingMoreGames, ZonesAndTheBoard) {
    // A Number deck game: the board, zones to sit tricks out, out-of-a-suit and a paradox when stuck.
    auto once = rule("PlaceInsteadBlock", {{"zone", 2}, {"times", 0}});
    auto always = rule("PlaceInsteadBlock", {{"zone", 4}, {"times", 1}});
    hang(*always, "SuitFilter", {{"suit", int(Card::GREEN)}});
    auto high = rule("HighLowBlock");
    hang(*high, "ReinforceChange", {{"zone", 2}});
    auto rules = ruleset_of({number_deck(), players(3), rule("DealBlock", {{"hand_size", 9}}),
                             rule("ZoneBlock", {{"zone", 2}}), rule("ZoneBlock", {{"zone", 4}, {"face_down", false}}),
                             rule("BoardBlock"), rule("FollowSuitBlock"), rule("OutOfSuitBlock"), once, always,
                             rule("StuckBlock", {{"result", 1}}), high, rule("StuckPenaltyBlock"),
                             rule("GameEndBlock", {{"target", 8}})});
    // Counted so that the checks can't pass by never being reached: the games must include at
    // least one placement and one stuck player.
    int placed = 0, stuck = 0;
    auto played = play_games(
        rules, 80,
        [&](TrickGame& g, const Choice& c, const Answer& a) {
            if (c.kind != Choice::PLAY_CARD) return;
            bool leading = g.state.plays.empty();
            for (const auto& o : c.options) {
                if (o.is_placement()) {
                    EXPECT_FALSE(leading) << "a placement offered to the leader";
                    // A placement under the other rule passes at once; one under the once-a-hand
                    // rule needs a count of 0 for this seat.
                    EXPECT_TRUE(o.placement()->rule != once.get() || g.placed_instead(*once, c.seat) == 0);
                } else {
                    const Card& card = *o.card();
                    EXPECT_FALSE(BoardBlock::claims(g).count(BoardBlock::spot(card))) << card.text() << " re-claimed";
                    auto out = OutOfSuitBlock::out_of(g, c.seat);
                    EXPECT_EQ(std::count(out.begin(), out.end(), g.suit_of(card)), 0) << card.text();
                }
            }
            if (a.one.is_placement()) ++placed;
        },
        [&](TrickGame& g, const std::vector<GameEvent>& events) {
            for (const auto* e : events_of(events, "stuck")) {
                ++stuck;
                // The game must name the same stuck seat as the event it sent out.
                EXPECT_EQ(g.stuck_seat(), e->seat);
            }
        });
    EXPECT_EQ(played.games_over, 80);
    EXPECT_GT(placed, 0);
    EXPECT_GT(stuck, 0) << "the paradox should come up in some hands";
}

TEST(PlayingMoreGames, LeadRulesOfferWhatEachCardAllowsAskedAfresh) {
    // Each turn against a twin of the game that asks every held card on its
    // own: its notes start empty, so nothing the turn noted is read back.
    auto lead = [](int suit, bool until_played) {
        auto b = rule("LeadBlock");
        hang(*b, "SuitFilter", {{"suit", suit}});
        // With UNTIL the ban on leading the suit is meant to lift during the hand, so the offered
        // cards can change between turns while the hand goes on.
        if (until_played) hang(*b, "OncePlayedCondition", {{"mode", int(OncePlayedCondition::UNTIL)}});
        return b;
    };
    auto first = [] {
        auto b = rule("FirstLeadBlock");
        hang(*b, "CardsFilter", {{"cards", texts({"2♣"})}});
        return b;
    };
    auto trump = [] { return rule("TrumpBlock", {{"mode", int(Ruleset::FIXED_SUIT)}, {"fixed_suit", int(Card::SPADES)}}); };
    struct Case {
        const char* name;
        std::vector<BlockPtr> playing;
    };
    // The second row puts the lead rule before the first lead, to try the other order. The last
    // one asks for trump with no Trump rule in the game, so its filter fits no card.
    const std::vector<Case> cases = {
        {"hearts until broken after the 2♣", {first(), rule("FollowSuitBlock"), lead(Card::HEARTS, true)}},
        {"the lead rule ahead of the first lead", {lead(Card::HEARTS, false), first(), rule("FollowSuitBlock")}},
        {"trump until broken", {trump(), rule("FollowSuitBlock"), lead(SuitFilter::TRUMP, true)}},
        {"no filter", {rule("FollowSuitBlock"), rule("LeadBlock")}},
        {"two lead rules", {lead(Card::HEARTS, false), rule("FollowSuitBlock"), lead(Card::CLUBS, false)}},
        {"a suit no card is of", {rule("FollowSuitBlock"), lead(SuitFilter::TRUMP, false)}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<BlockPtr> blocks = {players(4), rule("DealBlock", {{"hand_size", 13}})};
        // The case's rules go in as one run, which keeps the order each row gives them.
        blocks.insert(blocks.end(), k.playing.begin(), k.playing.end());
        blocks.push_back(rule("HighLowBlock"));
        int leads = 0;
        play_games(ruleset_of(blocks), 6, [&](TrickGame& g, const Choice& c, const Answer&) {
            if (c.kind != Choice::PLAY_CARD) return;
            expect_offered_as_asked_afresh(g, c);
            // The rules tested here act on leads, so a case whose turns were all follows would
            // prove little.
            if (g.state.plays.empty()) ++leads;
        });
        EXPECT_GT(leads, 0);
    }
}

// Thirteen hearts at 1 point each make 13 points a hand. No total can reach 26 before the second
// hand ends, so each game also covers a fresh deal and a new first lead.
TEST(PlayingMoreGames, FirstLeadAndCantLead) {
    // Hearts-like: the 2♣ leads, hearts can't be led while a player has anything else.
    auto first = rule("FirstLeadBlock");
    hang(*first, "CardsFilter", {{"cards", texts({"2♣"})}});
    auto no_hearts = rule("LeadBlock");
    hang(*no_hearts, "SuitFilter", {{"suit", int(Card::HEARTS)}});
    auto points = rule("PointsBlock", {{"points", 1}});
    hang(*points, "SuitFilter", {{"suit", int(Card::HEARTS)}});
    auto rules = ruleset_of({players(4), rule("DealBlock", {{"hand_size", 13}}), first, no_hearts,
                             rule("FollowSuitBlock"), rule("HighLowBlock"), points,
                             rule("GoalBlock", {{"goal", int(Ruleset::FEWEST_POINTS)}}),
                             rule("GameEndBlock", {{"target", 26}})});
    auto played = play_games(rules, 40, [&](TrickGame& g, const Choice& c, const Answer& a) {
        if (c.kind != Choice::PLAY_CARD || !g.state.plays.empty()) return;
        const Card& led = *a.one.card();
        // The first trick is known by the empty list of finished ones. The 2♣ must be the single
        // option offered, not merely the one that was chosen.
        if (g.state.tricks.empty()) {
            EXPECT_EQ(led.text(), "2♣");
            EXPECT_EQ(c.options.size(), 1u);
        }
        if (led.suit == Card::HEARTS) {
            // A heart may be led only when no other suit is left, so one card of another suit in
            // the hand shows that the rule gave way too early.
            for (const auto& h : g.hand_of(c.seat)) EXPECT_EQ(h->suit, Card::HEARTS) << "led a heart holding " << h->text();
        }
    });
    EXPECT_EQ(played.games_over, 40);
}
