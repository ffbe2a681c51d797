// The kinds built with the engine: Deck, Players, Deal, Follow suit, Stuck,
// Special cards, Trump beats others, High or low, Zone, Goal, Points, Game
// end and Ties.
#include <gtest/gtest.h>

#include "engine/blocks/game_end_blocks.h"
#include "engine/blocks/playing_blocks.h"
#include "engine/blocks/scoring_blocks.h"
#include "engine/blocks/setup_blocks.h"
#include "engine/blocks/winning_blocks.h"
#include "engine/blocks/zone_blocks.h"
#include "engine/stamp.h"
#include "test_kinds.h"

using namespace velloran;
using namespace velloran::testing;

// Each row builds one block with some blanks set, then compares its whole sentence and, where the
// row names a blank, the short chip text for that blank. The comparisons are exact, so any change
// of wording, punctuation or suit symbol in a block must be made here too.
TEST(OwnKinds, SentencesAndChips) {
    struct Case {
        BlockPtr block;
        // The blank is named as the block's own field is, because the name is handed straight to
        // chip_text().
        const char* sentence;
        const char* blank;
        const char* chip;
    };
    // Several rows differ in one number to pin the grammar around it: -1 gives "point" and -2
    // "points", while most_replays 1, 2 and 10 give "once", "twice" and "10 times". In the first
    // row, 9 up to Ace is six ranks in four suits, hence the 24 cards in the sentence.
    std::vector<Case> cases = {
        {block("DeckBlock", {{"lowest_rank", 9}}), "Use cards from 9 up to Ace (24 cards).", "lowest_rank", "9 to A"},
        {block("PlayersBlock", {{"players", 5}}), "Play with 5 players.", "players", "5 players"},
        {block("DealBlock", {{"hand_size", 13}}), "Deal 13 cards to each player.", "hand_size", "13 cards"},
        {block("FollowSuitBlock"), "Players must follow suit if they can.", "", ""},
        {block("StuckBlock", {{"result", 1}}),
         "If a player has no card they may play, the hand ends at once, and nobody takes that trick.", "result",
         "hand ends"},
        {block("CardsBlock", {{"cards", std::vector<std::string>{"Q♠", "J♦"}}, {"power", 0}}),
         "The Q♠ and J♦ can't be beaten by anything below.", "power", "can't be beaten"},
        {block("CardsBlock", {{"power", 1}}), "No cards beat anything below.", "power", "beat"},
        {block("TrumpBeatsBlock"), "A trump beats any card of another suit.", "", ""},
        {block("HighLowBlock", {{"low_cards_win", true}}), "Within a suit, the lowest card wins.", "low_cards_win",
         "lowest wins"},
        {block("ZoneBlock"), "Each player has a Bet pile, face down until the hand ends.", "zone", "Bet"},
        {block("ZoneBlock", {{"zone", 4}, {"face_down", false}}), "Each player has a Vault pile, face up.", "face_down",
         "face up"},
        {block("GoalBlock", {{"goal", 3}}), "Take the fewest points to win the hand.", "goal", "fewest points"},
        {block("PointsBlock", {{"points", -1}}), "Taking a card is worth -1 point.", "points", "-1 point"},
        {block("PointsBlock", {{"points", -2}}), "Taking a card is worth -2 points.", "points", "-2 points"},
        {block("GameEndBlock"),
         "Play hands until someone's total reaches 100. Then the best total wins the game.", "target", "at 100"},
        {block("TiesBlock", {{"result", 2}, {"most_replays", 2}}),
         "If players tie for the win, they play another hand, at most twice. Then nobody wins.", "most_replays", "2×"},
        {block("TiesBlock", {{"result", 2}, {"most_replays", 1}}),
         "If players tie for the win, they play another hand, at most once. Then nobody wins.", "result", "play on"},
        {block("TiesBlock", {{"result", 2}, {"most_replays", 10}}),
         "If players tie for the win, they play another hand, at most 10 times. Then nobody wins.", "", ""},
        {block("TiesBlock", {{"result", 1}}), "If players tie for the win, they all win.", "result", "all win"},
    };
    for (const auto& c : cases) {
        // An assertion rather than an expectation, since the lines below dereference the block and
        // a null one would crash the whole run.
        ASSERT_TRUE(c.block);
        EXPECT_EQ(c.block->sentence(), c.sentence);
        // Reads the first character of the name: it is the terminator in rows that give no blank,
        // and those skip the chip check.
        if (*c.blank) {
            EXPECT_EQ(c.block->chip_text(c.blank), c.chip) << c.sentence;
        }
    }
    EXPECT_EQ(block("HighLowBlock", {{"low_cards_win", true}})->info_line(), "Low cards win!");
    EXPECT_EQ(block("HighLowBlock")->info_line(), "");
}

// The blocks come straight from BlockCatalog::make(), with no blanks filled, so these properties
// hold for a kind before a player has answered anything. The three kinds marked false for unique
// are the ones a ruleset may hold several of.
TEST(OwnKinds, TitlesIconsAndUniqueness) {
    struct Case {
        const char* kind;
        const char* title;
        const char* icon;
        bool unique;
        int section;
    } cases[] = {
        {"DeckBlock", "Deck", "▦", true, RuleBlock::SETUP},
        {"PlayersBlock", "Players", "☺", true, RuleBlock::SETUP},
        {"DealBlock", "Deal", "⇶", true, RuleBlock::SETUP},
        {"FollowSuitBlock", "Follow suit", "↺", true, RuleBlock::PLAYING},
        {"StuckBlock", "Stuck", "∅", true, RuleBlock::PLAYING},
        {"CardsBlock", "Special cards", "✦", false, RuleBlock::WINNING},
        {"TrumpBeatsBlock", "Trump beats others", "▲", true, RuleBlock::WINNING},
        {"HighLowBlock", "High or low", "↕", true, RuleBlock::WINNING},
        {"ZoneBlock", "Zone", "▤", false, RuleBlock::TABLE},
        {"GoalBlock", "Goal", "◎", true, RuleBlock::SCORING},
        {"PointsBlock", "Points", "✚", false, RuleBlock::SCORING},
        {"GameEndBlock", "Game end", "⚑", true, RuleBlock::SCORING},
        {"TiesBlock", "Ties", "=", true, RuleBlock::SCORING},
    };
    for (const auto& c : cases) {
        BlockPtr b = BlockCatalog::make(c.kind);
        // The kind is printed on failure because the loop runs through all rows and the line
        // number alone wouldn't tell which row failed.
        ASSERT_TRUE(b) << c.kind;
        EXPECT_EQ(b->title(), c.title);
        EXPECT_EQ(b->icon(), c.icon);
        EXPECT_EQ(b->is_unique(), c.unique) << c.kind;
        EXPECT_EQ(b->section(), c.section) << c.kind;
        // Just the presence of a tip is tested, so its wording can change without touching this
        // test.
        EXPECT_FALSE(b->tip().empty()) << c.kind;
    }
}

// `unfilled` and pending_blanks() are different things. The first lists the blanks nobody has
// answered; the second holds those that must be answered now, which depends on the answers given
// so far.
TEST(OwnKinds, FreshBlocksAskTheirBlanksInOrder) {
    BlockPtr ties = BlockCatalog::make("TiesBlock");
    EXPECT_EQ(ties->unfilled, (std::vector<std::string>{"result", "most_replays"}));
    EXPECT_EQ(ties->sentence(), "If players tie for the win, ____.");
    // Two blanks are unfilled but one is pending: how often to replay has no meaning until the
    // result is known.
    ASSERT_EQ(ties->pending_blanks().size(), 1u);
    ties->fill("result", int(TIES_NOBODY));
    // Finished although most_replays was never filled, because a tie that nobody wins has no use
    // for it.
    EXPECT_TRUE(ties->is_finished());
    // Changing the answer brings the other blank back. It was never filled, so the block is
    // unfinished again and its sentence shows a gap where the number belongs.
    ties->fill("result", int(TIES_PLAY_ON));
    ASSERT_EQ(ties->pending_blanks().size(), 1u);
    EXPECT_EQ(ties->pending_blanks()[0].name, "most_replays");
    EXPECT_EQ(ties->pending_blanks()[0].max, 10);
    EXPECT_EQ(ties->sentence(), "If players tie for the win, they play another hand, at most ____. Then nobody wins.");

    BlockPtr cards = BlockCatalog::make("CardsBlock");
    EXPECT_EQ(cards->unfilled, (std::vector<std::string>{"cards", "power"}));  // the stamp is an icon blank
    ASSERT_EQ(cards->icon_blanks().size(), 1u);
    EXPECT_EQ(cards->icon_blanks()[0].type, BlankType::STAMP);
    EXPECT_EQ(cards->sentence(), "Cards ____ ____ anything below.");
    EXPECT_EQ(BlockCatalog::make("GameEndBlock")->blanks()[0].step, 5);
}

// describe() sees nothing but the list of names, so "all ♥" means that every name given is a
// heart, not that all hearts of the deck are there: five of them are enough.
TEST(OwnKinds, DescribeCards) {
    auto all = [](const char* rank) {
        std::vector<std::string> out;
        for (const char* s : {"♣", "♦", "♥", "♠"}) out.push_back(std::string(rank) + s);
        return out;
    };
    std::vector<std::string> jacks_and_twos = all("J");
    for (auto& n : all("2")) jacks_and_twos.push_back(n);
    // Four Jacks and a queen: the one card outside the full rank spoils "all Jacks", and the text
    // falls back to the count, 4 + 1 = 5 cards.
    std::vector<std::string> jacks_and_queen = all("J");
    jacks_and_queen.push_back("Q♠");
    struct Case {
        std::vector<std::string> names;
        const char* text;
    } cases[] = {
        {{}, "(none)"},
        {jacks_and_twos, "all Jacks and all 2s"},
        {{"2♥", "5♥", "7♥", "9♥", "K♥"}, "all ♥"},
        {{"red 1", "red 2", "red 3", "red 4", "red 8"}, "all red"},
        {{"Q♠", "J♦"}, "Q♠ J♦"},
        {jacks_and_queen, "5 cards"},
        {all("10"), "all 10s"},
        {{"2♥", "5♥", "7♥", "9♥", "K♣"}, "5 cards"},
    };
    for (const auto& c : cases) EXPECT_EQ(CardsBlock::describe(c.names), c.text);
}

// Two kinds of complaint are tested. problems() tells what a block already in the ruleset lacks or
// clashes with, and why_not_addable() tells why a new block can't join. An empty result means
// there is nothing to object to.
TEST(OwnKinds, ProblemsAndRefusals) {
    // Two zones of one name: only the later one reports it.
    Ruleset zones;
    // Both blocks keep the default name, which the message shows to be Bet. The third zone in the
    // table has another name and takes no part in the clash.
    auto first = block("ZoneBlock"), second = block("ZoneBlock");
    zones.table = {first, second, block("ZoneBlock", {{"zone", 1}})};
    EXPECT_TRUE(first->problems(zones).empty());
    EXPECT_EQ(second->problems(zones), std::vector<std::string>{"Two zones are called Bet. Give each its own name."});
    EXPECT_TRUE(ZoneBlock::missing(zones, ZONE_BET).empty());
    EXPECT_EQ(ZoneBlock::missing(zones, ZONE_VAULT),
              std::vector<std::string>{
                  "There's no Vault on the table yet. Add a Zone to The Table and call it Vault."});
    // The id joins the zone's name in lower case and the seat number, so each seat has a pile of
    // its own.
    EXPECT_EQ(ZoneBlock::id(ZONE_REINFORCE, 2), "reinforce/2");
    // Three zones on the table don't stop a fourth, as the kind isn't unique.
    EXPECT_EQ(BlockCatalog::make("ZoneBlock")->why_not_addable(zones), "");

    Ruleset points;
    auto goal = block("GoalBlock", {{"goal", int(Ruleset::MOST_POINTS)}});
    points.scoring = {goal};
    const std::string nothing =
        "Nothing is worth points yet. Add a Points rule to Scoring, like \"Taking a card that is a ♥ is worth 1 "
        "point.\"";
    EXPECT_EQ(goal->problems(points), std::vector<std::string>{nothing});
    points.scoring.push_back(BlockCatalog::make("PointsBlock"));  // unfinished still counts
    EXPECT_TRUE(goal->problems(points).empty());
    // The default goal counts tricks, so the same lack of a Points rule is no problem here.
    Ruleset tricks;
    tricks.scoring = {block("GoalBlock")};
    EXPECT_TRUE(tricks.scoring[0]->problems(tricks).empty());

    Ruleset ties;
    // Playing on after a tie is the one result tried here that needs a Game end rule. The
    // complaint goes away as soon as such a rule is in the section, even though it was added after
    // the Ties block.
    auto play_on = block("TiesBlock", {{"result", int(TIES_PLAY_ON)}});
    ties.scoring = {play_on};
    EXPECT_EQ(play_on->problems(ties),
              std::vector<std::string>{"\"They play another hand\" needs a Game end rule, like \"Play hands until "
                                       "someone's total reaches 100.\""});
    ties.scoring.push_back(block("GameEndBlock"));
    EXPECT_TRUE(play_on->problems(ties).empty());

    Ruleset ends;
    // The refusal depends on what is in the way: another kind that ends the game gets the text
    // naming what to remove, while a second Game end gets the general text for unique kinds.
    ends.scoring = {std::make_shared<StandIn<EACH_LEADS_NAME>>()};
    EXPECT_EQ(BlockCatalog::make("GameEndBlock")->why_not_addable(ends),
              "This game already has a way to end. Remove One hand each or Track end first.");
    ends.scoring = {block("GameEndBlock")};
    EXPECT_EQ(BlockCatalog::make("GameEndBlock")->why_not_addable(ends), "Already in this ruleset. One is all it needs.");
    Ruleset decks;
    decks.setup = {BlockCatalog::make("DeckBlock")};  // unfinished blocks count too
    EXPECT_EQ(BlockCatalog::make("DeckBlock")->why_not_addable(decks), "Already in this ruleset. One is all it needs.");
    EXPECT_EQ(BlockCatalog::make("CardsBlock")->why_not_addable(decks), "");
    // This part runs only where the catalog has the Number deck built; without it the check is
    // passed over instead of failing on a null block.
    if (BlockCatalog::is_built("NumberDeckBlock")) {
        decks.setup = {BlockCatalog::make("NumberDeckBlock")};
        EXPECT_EQ(BlockCatalog::make("DeckBlock")->why_not_addable(decks),
                  "This game already has a deck: the Number deck. Remove it first.");
    }
}

// The Ruleset getters hold no numbers of their own here: each answer is worked out from the
// blocks. A lowest rank of 7 leaves 7 to Ace, eight ranks in four suits, so the deck has 32 cards.
TEST(OwnKinds, AnswersTheirQuestions) {
    Ruleset r;
    r.setup = {block("DeckBlock", {{"lowest_rank", 7}}), block("PlayersBlock", {{"players", 3}}),
               block("DealBlock", {{"hand_size", 6}})};
    r.scoring = {block("GoalBlock", {{"goal", 1}}), block("GameEndBlock", {{"target", 45}}),
                 block("TiesBlock", {{"result", 1}})};
    EXPECT_EQ(r.deck_size(), 32);
    EXPECT_EQ(r.ranks().front(), 7);
    // The same answer as through ranks(), asked by hand. Reply::none() is the starting reply, so
    // the 7 can only have come from the Deck block.
    EXPECT_EQ(r.ask(RuleBlock::SETUP, ASK_LOWEST_RANK, {}, Reply::none()).as_int(), 7);
    EXPECT_EQ(r.players(), 3);
    EXPECT_EQ(r.hand_size(), 6);
    EXPECT_EQ(r.goal(), Ruleset::FEWEST_TRICKS);
    EXPECT_FALSE(r.wants_more());
    EXPECT_EQ(r.game_end(), 45);
    EXPECT_TRUE(r.plays_a_game());
    EXPECT_EQ(r.scoring[2]->decide(ASK_TIES, {}).as_int(), TIES_ALL);

    auto points = std::make_shared<PointsBlock>();
    points->points = 13;
    auto spades = std::make_shared<SuitOnlyFilter>();
    spades->suit = Card::SPADES;
    points->modifiers.push_back(spades);
    // Two queens, so that the suit alone decides between them. AskRecord takes bare pointers, and
    // these shared pointers must therefore live until the last decide() call.
    auto queen = Card::make(Card::SPADES, 12), heart = Card::make(Card::HEARTS, 12);
    AskRecord a;
    a.card = queen.get();
    EXPECT_EQ(points->decide(ASK_POINTS, a).as_int(), 13);
    a.card = heart.get();
    // A card the filter turns down gets no reply at all, which is not the same as a reply of 0
    // points.
    EXPECT_TRUE(points->decide(ASK_POINTS, a).is_none());
    EXPECT_EQ(points->sentence(), "Taking a card that is a ♠ is worth 13 points.");
}

TEST(OwnKinds, SpecialCardsKeepTheirStampAndFollowTheirCards) {
    auto cards = std::make_shared<CardsBlock>();
    cards->set_cards({"Q♠"});
    auto q = Card::make(Card::SPADES, 12);
    EXPECT_TRUE(cards->is_picked(*q));
    EXPECT_TRUE(cards->set("cards", std::vector<std::string>{"K♠"}));  // a changed list is read afresh
    EXPECT_FALSE(cards->is_picked(*q));
    EXPECT_TRUE(cards->is_picked(*Card::make(Card::SPADES, 13)));
    // The copy must know its cards too, although set_cards() and set() were called on the first
    // block and never on the copy.
    auto twin = cards->copy_block();
    EXPECT_TRUE(static_cast<CardsBlock&>(*twin).is_picked(*Card::make(Card::SPADES, 13)));
    // As the fingerprint below shows, power, stamp and stamp_color are all 0 at this point, and
    // resolve() still yields a definite picture and tint for them.
    auto own = Stamp::resolve(cards->power, cards->stamp, cards->stamp_color);
    EXPECT_EQ(own.picture, Stamp::SHIELD);
    EXPECT_EQ(own.tint, Stamp::CYAN);
    // The fingerprint carries the values as they are now, so it shows the K♠ set above and not the
    // Q♠. Nothing is unfilled because the block was made directly, not through the catalog.
    EXPECT_EQ(cards->fingerprint(),
              "scripts/blocks/cards_block|cards=[\"K♠\"]|power=0|stamp=0|stamp_color=0|unfilled=[]");
}

// status() is the remark shown beside a rule during a game. With three players the seats 0, 1 and
// 2 appear as you, Ada and Basil, in that order.
TEST(OwnKinds, StatusRemarks) {
    auto rules = std::make_shared<Ruleset>();
    add(*rules, block("PlayersBlock", {{"players", 3}}));
    add(*rules, block("DealBlock", {{"hand_size", 4}}));
    add(*rules, block("ZoneBlock"));
    add(*rules, block("FollowSuitBlock"));
    add(*rules, block("HighLowBlock"));
    add(*rules, block("GoalBlock"));
    add(*rules, block("GameEndBlock"));
    TrickGame g(rules);
    // These are the very blocks the game uses, found by section and by the order they were added,
    // so moving an add() call above can shift the indexes.
    auto& follow = *rules->playing[0];
    auto& zone = *rules->table[0];
    auto& goal = *rules->scoring[0];
    auto& end = *rules->scoring[1];
    // No hand has started, so there are no piles to count yet.
    EXPECT_EQ(zone.status(g), "");
    g.start_hand();
    EXPECT_EQ(follow.status(g), "(now: nobody has led yet, so any card can start the trick)");
    EXPECT_EQ(zone.status(g), "(now, cards in it: you 0, Ada 0, Basil 0)");
    EXPECT_EQ(goal.status(g), "(now, tricks this hand: you 0, Ada 0, Basil 0)");
    EXPECT_EQ(end.status(g), "(now: you 0, Ada 0, Basil 0)");
    // The dealt hand is replaced with known cards, which makes the led card certain. Answering
    // with the 10♥ puts it on the table, and the remark turns from "any card" to the suit to
    // follow.
    g.hand_of(0) = {Card::make(Card::HEARTS, 10), Card::make(Card::CLUBS, 2)};
    g.answer(Option(g.hand_of(0)[0]));
    EXPECT_EQ(follow.status(g), "(now: 10♥ was led, so follow with a ♥ if you can)");
}
