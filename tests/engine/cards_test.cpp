/*
 * Checks the small values that games are built from: cards, decks, choices with their options, the
 * zones and counters of a state, deck replies, phase texts and seat names. Most tests build a
 * value by hand and read it back. Two themes return throughout: cards and blocks are shared
 * pointers matched by identity, so a lookalike is a different one, and a state counts its writes
 * so that kept results can be told from stale ones. GameState::dice_for_checks is shared by the
 * whole process, and the test that sets it also clears it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <set>

#include "engine/card.h"
#include "engine/choice.h"
#include "engine/game_state.h"
#include "engine/reply.h"
#include "engine/seats.h"
#include "test_kinds.h"

using namespace velloran;

TEST(Card, TextsOfStandardColourAndNumberCards) {
    auto seven = Card::make(Card::NO_SUIT, 7);
    EXPECT_EQ(seven->text(), "7");
    // as_suit gives another form of the card and leaves the card itself without a suit.
    EXPECT_EQ(seven->as_suit(Card::RED)->text(), "red 7");
    auto eleven = Card::make(Card::NO_SUIT, 11);
    auto blue = eleven->as_suit(Card::BLUE);
    EXPECT_EQ(blue->text(), "blue 11");  // a colour form of 11 is never J
    // in_hand leads from a form back to the very card it was made from, and a card that is no form
    // leads to itself. The comparison is by address, so `eleven` has to stay alive here.
    EXPECT_EQ(blue->in_hand(), eleven.get());
    EXPECT_EQ(eleven->in_hand(), eleven.get());
    EXPECT_EQ(Card::make(Card::SPADES, 10)->text(), "10♠");
    EXPECT_EQ(Card::make(Card::HEARTS, 12)->text(), "Q♥");
    EXPECT_EQ(Card::make(Card::CLUBS, 14)->rank_text(), "A");
    EXPECT_EQ(Card::make(Card::NO_SUIT, 3)->suit_symbol(), "");
    // Colours are a group apart: neither an ordinary suit nor the missing suit counts as one.
    EXPECT_TRUE(Card::is_color(Card::RED));
    EXPECT_FALSE(Card::is_color(Card::NO_SUIT));
    EXPECT_FALSE(Card::is_color(Card::SPADES));
}

// A colour stands before the rank with a space between, while a suit symbol follows the rank
// directly. The symbol takes several bytes in UTF-8 and the rank may have two characters, as in
// "10♥", so neither part has a fixed length. A text with no suit, such as "joker", is all rank.
TEST(Card, NameParts) {
    struct Case {
        const char* text;
        const char* rank;
        const char* suit;
    } cases[] = {{"red 7", "7", "red"}, {"Q♠", "Q", "♠"}, {"10♥", "10", "♥"}, {"7", "7", ""}, {"joker", "joker", ""}};
    for (const auto& c : cases) {
        auto [r, s] = Card::name_parts(c.text);
        EXPECT_EQ(r, c.rank) << c.text;
        EXPECT_EQ(s, c.suit) << c.text;
    }
}

TEST(Deck, StandardNumberedAndShuffle) {
    // The argument is the lowest rank kept: 14 leaves the four aces, and 9 leaves the six ranks 9
    // to 14 in four suits, 24 cards.
    auto aces = Deck::standard(14);
    ASSERT_EQ(aces.cards.size(), 4u);
    for (auto& c : aces.cards) EXPECT_EQ(c->rank, 14);
    EXPECT_EQ(Deck::standard().cards.size(), 52u);
    EXPECT_EQ(Deck::standard(9).cards.size(), 24u);
    // Ranks 1 to 8 with five copies of each, lowest first: places 0 to 4 hold rank 1 and place 5
    // starts rank 2.
    auto numbers = Deck::numbered(8, 5);
    ASSERT_EQ(numbers.cards.size(), 40u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(numbers.cards[size_t(i)]->rank, 1);
    EXPECT_EQ(numbers.cards[5]->rank, 2);

    auto a = Deck::standard(), b = Deck::standard();
    // Equal seeds must give equal orders, which is what lets a game be played again from its seed.
    Rng r1(9), r2(9);
    a.shuffle(&r1);
    b.shuffle(&r2);
    std::set<std::string> seen;
    for (size_t i = 0; i < a.cards.size(); ++i) {
        EXPECT_EQ(a.cards[i]->text(), b.cards[i]->text());
        seen.insert(a.cards[i]->text());
    }
    // A shuffle that dropped one card and doubled another would keep the size at 52 but leave
    // fewer different texts.
    EXPECT_EQ(seen.size(), 52u);
    // Dealt cards leave the deck, so 52 less 3 remain.
    auto dealt = a.deal(3);
    ASSERT_EQ(dealt.size(), 3u);
    EXPECT_EQ(a.cards.size(), 49u);
}

TEST(Choice, CardSetAnswersNeedExactlyCountDistinctOptions) {
    CardList hand;
    for (int r = 2; r <= 6; ++r) hand.push_back(Card::make(Card::CLUBS, r));
    std::vector<Option> opts(hand.begin(), hand.end());
    Choice c(0, Choice::PASS_CARDS, opts, 3);
    auto pick = [&](std::initializer_list<int> idx) {
        std::vector<Option> l;
        for (int i : idx) l.push_back(hand[size_t(i)]);
        return Answer(l);
    };
    // The card is on offer, but a card-set choice takes a list, so a single card is refused.
    EXPECT_FALSE(c.allows(Answer(Option(hand[0]))));
    EXPECT_FALSE(c.allows(pick({0, 1})));
    EXPECT_FALSE(c.allows(pick({0, 1, 2, 3})));
    // The length is right, yet one card is named twice and only two are really given.
    EXPECT_FALSE(c.allows(pick({0, 1, 1})));
    // The order of the picks does not matter.
    EXPECT_TRUE(c.allows(pick({4, 0, 2})));
    // A card of the same suit and rank that is not in the hand is another card.
    EXPECT_FALSE(c.allows(Answer(std::vector<Option>{hand[0], hand[1], Card::make(Card::CLUBS, 4)})));
    // Two copies of one number card are two entries.
    auto n1 = Card::make(Card::NO_SUIT, 3), n2 = Card::make(Card::NO_SUIT, 3);
    Choice d(0, Choice::DISCARD, {n1, n2}, 2);
    EXPECT_TRUE(d.allows(Answer(std::vector<Option>{n1, n2})));
}

TEST(Choice, OneOptionKinds) {
    Choice predict(1, Choice::PREDICT, {0, 1, 2, 3});
    EXPECT_TRUE(predict.allows(Answer(2)));
    EXPECT_FALSE(predict.allows(Answer(4)));
    BlockPtr offered = velloran::testing::make<velloran::testing::ProbeRule>();
    BlockPtr twin = offered->copy_block();
    // Blocks are matched by identity, so the offered block itself is allowed while its copy is
    // not. A number is refused too and is not read as a place in the options.
    Choice rule(Choice::CREATOR, Choice::NEW_RULE, {offered});
    EXPECT_TRUE(rule.allows(Answer(offered)));
    EXPECT_FALSE(rule.allows(Answer(twin)));  // same kind and settings, not offered
    EXPECT_FALSE(rule.allows(Answer(1)));
}

// The list keeps a few options inside itself and moves to the heap beyond IN_PLACE, so the lengths
// sit just below, at and just above that border, with 0, 1 and a much longer list besides. Each
// length goes through the same copies, moves and erasing.
TEST(Choice, OptionsKeepTheirCardsAndOrderInPlaceAndOnTheHeap) {
    // Lengths around the room held in place: copies, moves and erasing keep every card.
    for (size_t n : {size_t(0), size_t(1), OptionList::IN_PLACE - 1, OptionList::IN_PLACE, OptionList::IN_PLACE + 1,
                     3 * OptionList::IN_PLACE}) {
        SCOPED_TRACE(n);
        CardList cards;
        for (size_t i = 0; i < n; ++i) cards.push_back(Card::make(int(i % 4), 2 + int(i % 13)));
        OptionList list;
        for (const CardPtr& c : cards) list.emplace_back(c);
        std::vector<Option> want(cards.begin(), cards.end());
        ASSERT_EQ(list.size(), n);
        EXPECT_TRUE(list == want);
        OptionList copy = list;
        EXPECT_TRUE(copy == list);
        OptionList moved = std::move(copy);
        EXPECT_TRUE(moved == want);
        // The moved-from list must be truly empty, not merely valid, since the next step fills it
        // again.
        EXPECT_TRUE(copy.empty());
        copy = moved;  // the emptied list takes options again
        EXPECT_TRUE(copy == want);
        // Writing a one-number list over n cards has to let go of those cards. One that was kept
        // would show in the use counts at the end.
        moved = OptionList{Option(7)};
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(moved[0].number(), 7);
        // The copies and moves above must not have touched the first list: it still points at the
        // same cards in the same order.
        for (size_t i = 0; i < n; ++i) EXPECT_EQ(list[i].card_address(), cards[i].get());
        if (n > 1) {
            list.erase(list.begin() + 1);
            want.erase(want.begin() + 1);
            EXPECT_TRUE(list == want);
        }
        std::vector<Option> back = list;
        EXPECT_TRUE(list == back);
        // Only the lists and the cards list hold the cards: no count is left behind.
        list.clear();
        copy.clear();
        want.clear();
        back.clear();
        // `moved` holds only a number by now and the other lists are cleared, so `cards` is the
        // one owner left. A higher count means a leaked reference, and a lower one a card released
        // twice.
        for (const CardPtr& c : cards) EXPECT_EQ(c.use_count(), 1);
    }
}

TEST(GameState, ZonesCountersAndCopy) {
    GameState s(3);
    EXPECT_TRUE(s.zone(GameState::hand(2)).empty());
    EXPECT_EQ(s.zones.count("hand/2"), 1u);  // reading a zone makes it exist
    auto c = Card::make(Card::HEARTS, 9);
    s.move(c, "deck", "won/1");  // not in the source: still lands in the target
    ASSERT_EQ(s.zone("won/1").size(), 1u);
    EXPECT_EQ(s.zone("won/1")[0], c);
    // When the card is in the source zone it is taken out of there, so it never lies in two zones.
    s.move(c, "won/1", "played");
    EXPECT_TRUE(s.zone("won/1").empty());
    // A counter that was never set reads as 0, and add_to adds 1 unless told otherwise: 0 + 1 + 2
    // = 3.
    EXPECT_EQ(s.count("acted"), 0);
    s.add_to("acted");
    s.add_to("acted", 2);
    EXPECT_EQ(s.count("acted"), 3);

    GameState t = s.copy();
    EXPECT_EQ(t.zone("played")[0], c);  // cards are shared
    // The copy takes the state of the dice along, so both draw the same numbers from here on, each
    // from its own dice.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(s.rng.next_u32(), t.rng.next_u32());
}

TEST(GameState, ZonesAndCountersReadAsMapsByName) {
    GameState s(2);
    auto a = Card::make(Card::CLUBS, 2), b = Card::make(Card::SPADES, 14);
    s.zone("hand/0") = {a, b};
    s.set_count("total/1", 7);
    // Being present and being zero are separate things: this counter must turn up in the loop
    // below, while an erased one reads 0 and is absent.
    s.set_count("acted", 0);  // present, though 0
    EXPECT_EQ(s.zones.size(), 1u);
    EXPECT_EQ(s.zones.count("hand/1"), 0u);
    EXPECT_EQ(s.zone_or_empty("hand/1").size(), 0u);
    EXPECT_EQ(s.zones.count("hand/1"), 0u);  // a read-only look makes nothing exist
    ASSERT_NE(s.zones.find("hand/0"), s.zones.end());
    EXPECT_EQ(s.zones.find("hand/0")->second.size(), 2u);
    std::map<std::string, int> counters;
    // Gathered into a std::map first, so the check does not depend on the order in which the
    // counters are walked.
    for (const auto& [key, value] : s.counters) counters[key] = value;
    EXPECT_EQ(counters, (std::map<std::string, int>{{"acted", 0}, {"total/1", 7}}));

    // Erased and cleared entries are gone by name, and come back empty.
    EXPECT_EQ(s.counters.erase("total/1"), 1u);
    EXPECT_EQ(s.count("total/1"), 0);
    EXPECT_EQ(s.counters.count("total/1"), 0u);
    s.zones.clear();
    EXPECT_TRUE(s.zones.empty());
    // zone() makes the entry again after the clear, which is why find_id has a key to find just
    // below.
    EXPECT_TRUE(s.zone("hand/0").empty());
    // A key keeps its number, so a copy reads the same entries by number too.
    ZoneId hand0 = s.zones.find_id("hand/0");
    s.zone(hand0).push_back(a);
    GameState t = s.copy();
    EXPECT_EQ(t.zone_or_empty(hand0).size(), 1u);
    EXPECT_EQ(t.zones.key_of(hand0), "hand/0");
}

TEST(GameState, ATableStartedOnLeftRoomHoldsOnlyItsOwnKeysAndNoCards) {
    // The lists another table left are taken for their room: whatever they
    // still hold goes, and there is one empty list for each key, however
    // many lists were left.
    auto names = std::make_shared<KeyNames>();
    // Keys are numbered in the order they are added: "hand/0" is 0, "hand/1" is 1 and "deck" is 2.
    for (const char* k : {"hand/0", "hand/1", "deck"}) names->add(k);
    auto card = Card::make(Card::SPADES, 12);
    // None, fewer, as many and more lists than the three keys, so lists have to be added in some
    // rounds and dropped in others.
    for (size_t left : {size_t(0), size_t(1), size_t(3), size_t(5)}) {
        SCOPED_TRACE(left);
        std::vector<CardList> room(left);
        // Each list holds the card twice, so with five lists its use count is 11 before adopt and
        // must be back to 1 after it.
        for (auto& list : room) list = {card, card};
        ZoneTable t;
        t.adopt(names, std::move(room));
        EXPECT_EQ(t.ids(), 3u);
        // ids() counts the numbered keys, while empty() and has() tell whether a zone exists. A
        // table that has just adopted its names knows three keys and has no zones.
        EXPECT_TRUE(t.empty());
        EXPECT_EQ(card.use_count(), 1) << "a left list still holds its cards";
        for (ZoneId id = 0; id < 3; ++id) {
            EXPECT_TRUE(t.get(id).empty());
            EXPECT_FALSE(t.has(id));
            EXPECT_EQ(t.key_of(id), names->keys[size_t(id)]);
        }
        // A key beyond the shared ones is numbered after them.
        EXPECT_EQ(t.id("won/0"), 3);
        EXPECT_EQ(t.find_id("deck"), 2);
    }
}

TEST(Deck, EachDeckReplyReadsAsTheSpecItWasGiven) {
    // Specs given in turn, some again after others: each reply reads as its
    // own spec, and a spec given again is the one kept the first time.
    const DeckSpec specs[] = {DeckSpec::standard(2), DeckSpec::standard(9), DeckSpec::numbered(10, 2),
                              DeckSpec::standard(9), DeckSpec::standard(2), DeckSpec::numbered(10, 2),
                              DeckSpec::numbered(10, 3), DeckSpec::standard(9)};
    for (size_t i = 0; i < std::size(specs); ++i) {
        SCOPED_TRACE(i);
        Reply r = Reply::of_deck(specs[i]);
        ASSERT_EQ(r.type(), Reply::DECK);
        EXPECT_EQ(r.deck(), specs[i]);
        for (size_t j = 0; j < i; ++j) {
            if (specs[j] == specs[i]) {
                // The addresses must match, not only the values. At i = 3 the spec standard(9) has
                // to be the one kept at j = 1. The reply on the right is a temporary, so this
                // works only because the spec is kept outside the reply.
                EXPECT_EQ(&r.deck(), &Reply::of_deck(specs[j]).deck());
            }
        }
        // This spec is not among those given, so a comparison that called everything equal would
        // fail here.
        EXPECT_FALSE(r.deck() == DeckSpec::standard(3));
    }
}

TEST(GameState, PhasesAndChoiceKindsReadAsTheirTexts) {
    GameState s;
    EXPECT_TRUE(s.phase.empty());
    EXPECT_EQ(s.phase, "");
    // Assigning a text the engine knows sets the matching id, so the phase can then be compared by
    // id or by text, from either side.
    s.phase = "tricks";
    EXPECT_EQ(s.phase, Phase::TRICKS);
    EXPECT_EQ(s.phase, "tricks");
    EXPECT_EQ(std::string("tricks"), s.phase);
    EXPECT_NE(s.phase, "score");
    const std::string& shown = s.phase;
    EXPECT_EQ(shown, "tricks");
    EXPECT_EQ("in " + s.phase, "in tricks");
    std::ostringstream told;
    told << s.phase;
    EXPECT_EQ(told.str(), "tricks");
    // A text that is no phase of the engine is kept as given.
    s.phase = std::string("warming_up");
    // Unknown texts share the id OTHER, so two such phases have to be compared by their text. By
    // id alone, "warming_up" would equal "cooling_down".
    EXPECT_EQ(s.phase.id(), Phase::OTHER);
    EXPECT_EQ(s.phase, "warming_up");
    EXPECT_EQ(Phase("warming_up"), s.phase);
    EXPECT_NE(Phase("cooling_down"), s.phase);
    // Each phase the game lists has to survive the way from text to phase and back.
    for (const char* text : TrickGame::PHASES) EXPECT_EQ(Phase(text).text(), text);

    Choice c(0, Choice::PASS_CARDS, {}, 3);
    EXPECT_EQ(c.kind, ChoiceKind::PASS_CARDS);
    EXPECT_EQ(c.kind, Choice::PASS_CARDS);
    EXPECT_EQ(std::string(c.kind), "pass_cards");
    EXPECT_TRUE(c.is_card_set());
    EXPECT_TRUE(Choice::is_card_set_kind("discard"));
    EXPECT_FALSE(Choice::is_card_set_kind("predict"));
    // A kind the engine does not know also keeps its text and equals none of the known kinds.
    Choice other(0, "haggle", {});
    EXPECT_EQ(other.kind, "haggle");
    EXPECT_NE(other.kind, Choice::PLAY_CARD);
}

// Each case acts on a new state with leader 1, hearts as trump, phase "tricks", one card played
// and one taken trick without cards. The write count is taken before and after the act. Assigning
// a value the field already has must not count, as nothing worked out from it has changed.
TEST(GameState, PlainFieldsCountEveryWriteAndNoRead) {
    // The engine keeps what it works out until this count moves, so a write
    // it misses leaves a stale answer, and a read it counts wastes the kept one.
    struct Case {
        const char* what;
        std::function<void(GameState&)> act;
        bool writes;
    };
    auto card = Card::make(Card::CLUBS, 2);
    auto other = Card::make(Card::HEARTS, 9);
    const std::vector<Case> cases = {
        {"leader assigned", [](GameState& s) { s.leader = 3; }, true},
        {"leader stepped", [](GameState& s) { ++s.leader; }, true},
        {"leader added to", [](GameState& s) { s.leader += 2; }, true},
        {"leader given its own value", [](GameState& s) { s.leader = 1; }, false},
        {"trump assigned", [](GameState& s) { s.trump_suit = Card::SPADES; }, true},
        {"seats assigned", [](GameState& s) { s.seat_count = 5; }, true},
        {"phase assigned", [](GameState& s) { s.phase = "score"; }, true},
        {"phase given its own text", [](GameState& s) { s.phase = "tricks"; }, false},
        {"a card played", [&](GameState& s) { s.plays.push_back(Play{1, other}); }, true},
        {"the trick's last card replaced", [&](GameState& s) { s.plays.back().card = other; }, true},
        {"a card replaced by place", [&](GameState& s) { s.plays[0].seat = 2; }, true},
        {"a card replaced through an iterator", [&](GameState& s) { s.plays.begin()->card = other; }, true},
        {"the trick written whole", [&](GameState& s) { s.plays = {Play{2, other}}; }, true},
        {"the trick emptied", [](GameState& s) { s.plays.clear(); }, true},
        {"the trick edited", [](GameState& s) { s.plays.edit().pop_back(); }, true},
        {"the trick moved out", [](GameState& s) { std::vector<Play> taken = std::move(s.plays); }, true},
        {"the trick written through its address", [&](GameState& s) {
             // Taking the address gives a pointer to the watched field, not to the plain vector
             // inside, so a push through it is still counted.
             Watched<std::vector<Play>>* at = &s.plays;
             at->push_back(Play{3, other});
         }, true},
        {"a trick taken", [](GameState& s) { s.tricks.push_back({}); }, true},
        {"a taken trick written", [&](GameState& s) { s.tricks.back().push_back(Play{0, other}); }, true},
        {"the state put back from a copy",
         [](GameState& s) {
             GameState earlier = s.copy();
             s.leader = 0;
             // Putting the copy back must not bring its old count back as well, or results kept
             // before the change would pass for current ones.
             s = earlier;
         },
         true},
        {"sizes and cards read", [&](GameState& s) {
             EXPECT_EQ(s.plays.size(), 1u);
             EXPECT_FALSE(s.tricks.empty());
             EXPECT_EQ(s.plays.get().back().card, card);
             // On a state that can be written, indexing and walking the plays count as writes,
             // since they hand out references that can be changed. Reading through a const
             // reference avoids that.
             const GameState& seen = s;
             EXPECT_EQ(seen.plays[0].seat, 0);
             for (const Play& p : seen.plays) EXPECT_EQ(p.card, card);
             // Asking for a pointer to a const vector gives the plain vector without counting a
             // write.
             const std::vector<Play>* by_address = &s.plays;
             EXPECT_EQ(by_address->size(), 1u);
             const std::vector<std::vector<Play>>& taken = s.tricks;
             EXPECT_EQ(taken.size(), 1u);
         }, false},
        {"numbers and the phase read", [](GameState& s) {
             EXPECT_EQ(s.leader + 1, 2);
             EXPECT_TRUE(s.leader == 1);
             EXPECT_EQ(s.seat_count * 2, 8);
             EXPECT_EQ(s.trump_suit, Card::HEARTS);
             EXPECT_EQ(s.phase.id(), Phase::TRICKS);
             EXPECT_EQ(s.phase, "tricks");
         }, false},
        {"the state copied", [](GameState& s) { GameState twin = s.copy(); twin.leader = 2; twin.plays.clear(); }, false},
        {"a field copied on its own", [&](GameState& s) {
             // `plays` is a field of its own, so the push goes to it and leaves the state's cards
             // and count alone.
             auto plays = s.plays;
             plays.push_back(Play{1, other});
             EXPECT_EQ(s.plays.size(), 1u);
         }, false},
    };
    for (const Case& k : cases) {
        GameState s(4, 1);
        s.leader = 1;
        s.trump_suit = Card::HEARTS;
        s.phase = "tricks";
        s.plays = {Play{0, card}};
        s.tricks = {{}};
        s.add_to("acted");
        // Fields, zones and counters each keep their own count, so the sum shows a write to any of
        // the three. It is read after the setup, whose writes must not be mistaken for those of
        // the act.
        uint64_t before = s.writes() + s.zones.changes() + s.counters.changes();
        k.act(s);
        uint64_t after = s.writes() + s.zones.changes() + s.counters.changes();
        // Only a rise is asked for, because one act may count as several writes.
        if (k.writes) EXPECT_GT(after, before) << k.what;
        else EXPECT_EQ(after, before) << k.what;
    }
}

TEST(GameState, DiceForChecksSeedsNewStates) {
    GameState::dice_for_checks = Rng(5);
    GameState a;
    // Set again so that both states start from the same dice, even if making the first one drew
    // from them.
    GameState::dice_for_checks = Rng(5);
    GameState b;
    // Cleared so that states made by later tests do not start from these fixed dice.
    GameState::dice_for_checks.reset();
    EXPECT_EQ(a.rng, b.rng);
}

// Seat 0 is always "you", and at a table of two the other seat is the computer. At larger tables
// five names are used in turn, so seat 6 is Ada again, like seat 1. Being inside a sentence lowers
// the first letter of "you", "the computer" and "the deck" but leaves a proper name as it is. The
// deck is named only when its seat is below the count: seat 4 of 5 is the deck, seat 4 with a
// count of 4 is Dex.
TEST(Seats, Names) {
    struct Case {
        int seat, count;
        bool in_sentence;
        int deck;
        const char* name;
    } cases[] = {
        {0, 2, false, -1, "You"},   {0, 2, true, -1, "you"},      {1, 2, false, -1, "Computer"},
        {1, 2, true, -1, "the computer"}, {3, 5, false, -1, "Cleo"}, {4, 5, true, 4, "the deck"},
        {4, 5, false, 4, "The deck"}, {1, 4, true, -1, "Ada"},    {5, 7, false, -1, "Eno"},   {6, 7, false, -1, "Ada"},
        {4, 4, false, 4, "Dex"},  // the deck seat is not below the seat count
    };
    for (const auto& c : cases)
        EXPECT_EQ(Seats::name_of(c.seat, c.count, c.in_sentence, c.deck), c.name) << c.seat << "/" << c.count;
}
