/*
 * Checks how a ruleset answers for its defaults, names its problems, copies itself and keeps its
 * copies apart, and how blocks are made by name and stamps are picked. Rules are put together with
 * the helpers from test_kinds.h and then read back in two ways: problem sentences are compared
 * word for word and in order, and fingerprints tell whether two rulesets hold the same content.
 * Each test builds its own objects, so none depends on another having run. A sentence reworded in
 * the engine has to be reworded here as well.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "base/play_only.h"
#include "engine/block_catalog.h"
#include "engine/stamp.h"
#include "test_kinds.h"

using namespace velloran;
using namespace velloran::testing;

namespace {
// Expected whole, down to the quoted example, wherever a ruleset has no block that deals. Tests
// that add a DealBlock do so partly to keep this sentence out of their lists.
const char* DEAL_SENTENCE = "Setup needs a block that deals cards, like \"Deal 10 cards to each player.\"";
}

// A name made only of spaces counts as no name, and its problem is listed before the missing deal.
// The vector comparison fixes that order as well as the wording.
TEST(Ruleset, EmptyRulesetDefaultsAndProblems) {
    Ruleset r;
    EXPECT_EQ(r.game_name, "Untitled Game");
    EXPECT_EQ(r.problems(), std::vector<std::string>{DEAL_SENTENCE});
    r.game_name = "  ";
    EXPECT_EQ(r.problems(), (std::vector<std::string>{"The game needs a name.", DEAL_SENTENCE}));
    EXPECT_EQ(r.players(), 2);
    EXPECT_EQ(r.seats(), 2);
    EXPECT_EQ(r.deck_size(), 52);
    EXPECT_EQ(r.goal(), Ruleset::MOST_TRICKS);
    EXPECT_TRUE(r.wants_more());
    EXPECT_FALSE(r.counts_points());
    EXPECT_EQ(r.suits(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(r.ranks().front(), 2);
    EXPECT_EQ(r.ranks().back(), 14);
    EXPECT_EQ(r.sample_cards().size(), 52u);
    EXPECT_FALSE(r.plays_a_game());
    EXPECT_EQ(r.trump_mode(), Ruleset::NONE);
}

// Each row is one ruleset and the full list of problems it must give. Cards needed are seats times
// hand size, plus one for a turned-up trump: 4 x 13 + 1 = 53 is one too many for 52, while the
// playable row's 4 x 13 = 52 just fits.
TEST(Ruleset, ProblemSentences) {
    struct Case {
        const char* name;
        int players, hand, trump_mode;
        // These switch on the extra blocks below. `together` makes the deck a seat of its own, so
        // 4 players with 11 cards each need 5 x 11 = 55 cards.
        bool number_deck, decides, together;
        std::vector<std::string> expected;
    };
    const std::string none_decides = Ruleset::NO_WAY_TO_WIN_A_TRICK;
    std::vector<Case> cases = {
        {"four hands of 13 with a turned-up card", 4, 13, Ruleset::TURN_UP_CARD, false, true, false,
         {"4 hands of 13 cards plus a turned-up trump card need 53 cards, but this deck only has 52."}},
        {"two hands", 2, 27, Ruleset::NONE, false, true, false,
         {"Two hands of 27 cards need 54 cards, but this deck only has 52."}},
        {"three hands", 3, 18, Ruleset::NONE, false, true, false,
         {"3 hands of 18 cards need 54 cards, but this deck only has 52."}},
        {"number deck with a turned-up trump", 2, 5, Ruleset::ORDER_UP, true, true, false,
         {"A turned-up card has no color in a Number deck, so it can't choose trump. Make trump the same color "
          "every hand."}},
        {"nothing decides a trick", 2, 5, Ruleset::NONE, false, false, false, {none_decides}},
        {"together adds the deck's seat", 4, 11, Ruleset::NONE, false, true, true,
         {"5 hands of 11 cards need 55 cards, but this deck only has 52."}},
        {"playable", 4, 13, Ruleset::NONE, false, true, false, {}},
    };
    for (const auto& c : cases) {
        Ruleset r;
        add(r, block("PlayersBlock", {{"players", c.players}}));
        add(r, block("DealBlock", {{"hand_size", c.hand}}));
        // NONE means that no trump rule is added at all, rather than a trump rule whose mode is
        // NONE.
        if (c.trump_mode != Ruleset::NONE) {
            auto t = make<TrumpLike>();
            t->mode = c.trump_mode;
            add(r, t);
        }
        if (c.number_deck) add(r, make<NumberDeckLike>());
        if (c.together) add(r, fixed(ASK_TOGETHER, 1));
        // Without a Winning rule that answers ASK_BEATS, a row would also get the sentence about
        // nothing deciding a trick, so just the row that tests that sentence leaves it out.
        if (c.decides) add(r, fixed(ASK_BEATS, 0, RuleBlock::WINNING));
        EXPECT_EQ(r.problems(), c.expected) << c.name;
    }
}

// The Number deck numbers its suits 4 to 7, apart from the 0 to 3 of the usual deck, and its ranks
// start at 1 instead of 2.
TEST(Ruleset, NumberDeckSizeAndUnfinishedRules) {
    Ruleset r;
    add(r, make<NumberDeckLike>());
    EXPECT_EQ(r.deck_size(), 40);
    EXPECT_TRUE(r.declares_suits());
    EXPECT_EQ(r.suits(), (std::vector<int>{4, 5, 6, 7}));
    EXPECT_EQ(r.ranks().front(), 1);

    // This ruleset has a deal and a way to win a trick, so it starts without problems. Whatever
    // appears after the next step must come from the unfinished modifier.
    Ruleset s;
    add(s, block("DealBlock"));
    auto beats = fixed(ASK_BEATS, 0, RuleBlock::WINNING);
    s.winning.push_back(beats);
    auto p = s.problems();
    EXPECT_TRUE(p.empty());

    auto probe = make<ProbeRule>();
    auto plus = std::make_shared<PlusChange>();
    // One blank left open on a modifier is enough for a problem. The sentence quotes the whole
    // rule first and then just the modifier's part, with ____ where the amount goes.
    plus->unfilled = {"amount"};
    probe->modifiers.push_back(plus);
    s.scoring.push_back(probe);
    p = s.problems();
    // Has to stop the test on a wrong size, because the next check reads p[0].
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0],
              "Finish this part of \"Players can't lead a card unless they have nothing else.\": \"with a card "
              "counting ____ higher\"");
}

// The same missing rule is worded in three ways, depending on the flags in force. Each ForChecks
// has a scope of its own, so one is destroyed before the next is made and two never overlap. The
// app wording needs both flags: `app` with `on` false gives the desktop sentence.
TEST(Ruleset, BuildDependentSentence) {
    Ruleset r;
    add(r, block("DealBlock"));
    PlayOnly::Flags flags;
    flags.on = true;
    {
        PlayOnly::ForChecks browser(flags);
        EXPECT_EQ(r.problems().back(),
                  "Nothing decides a trick yet. You can download the full version of Velloran to fix this game for "
                  "free.");
    }
    flags.app = true;
    {
        PlayOnly::ForChecks phone(flags);
        EXPECT_EQ(r.problems().back(),
                  "Nothing decides a trick yet. Open it in Velloran on a computer to fix it, for free.");
    }
    flags.on = false;  // the app's own flag alone changes nothing
    {
        PlayOnly::ForChecks desktop(flags);
        EXPECT_EQ(r.problems().back(), "Nothing decides a trick yet. Add a rule to Winning a Trick.");
    }
}

// A copy sorts blocks by the section each one belongs to, not by the list it was found in, and it
// drops null entries. The Setup list is walked before the Scoring list, which is why the misplaced
// PlayersBlock lands after the DealBlock.
TEST(Ruleset, CopyFilesBlocksUnderTheirOwnSectionAndSharesNothing) {
    Ruleset r;
    r.game_name = "G";
    r.description = "D";
    // Neither of these two values is carried over: the copy reads true and 1 whatever the source
    // held.
    r.listed_as_template = false;
    r.format_version = 3;
    auto goal = block("PlayersBlock");
    auto probe = make<ProbeRule>();  // a Scoring kind
    r.setup = {block("DealBlock"), probe, nullptr};
    r.scoring = {goal};  // a Setup kind in the Scoring list
    auto c = r.copy();
    EXPECT_EQ(c->game_name, "G");
    EXPECT_EQ(c->description, "D");
    EXPECT_TRUE(c->listed_as_template);
    EXPECT_EQ(c->format_version, 1);
    ASSERT_EQ(c->setup.size(), 2u);
    ASSERT_EQ(c->scoring.size(), 1u);
    EXPECT_EQ(c->setup[0]->class_name(), "DealBlock");
    EXPECT_EQ(c->scoring[0]->class_name(), "ProbeRule");
    EXPECT_EQ(c->setup[1]->class_name(), "PlayersBlock");  // met last, in the Scoring list
    EXPECT_NE(c->setup[1], goal);

    // Here every block already sits in its own section, so copying moves nothing and the
    // fingerprints can match. Changing just the name, or just the description, must change the
    // fingerprint.
    Ruleset moved;
    moved.setup = {block("DealBlock")};
    moved.scoring = {make<ProbeRule>()};
    EXPECT_EQ(moved.copy()->fingerprint(), moved.fingerprint());
    auto renamed = moved.copy();
    renamed->game_name = "Other";
    EXPECT_NE(renamed->fingerprint(), moved.fingerprint());
    renamed = moved.copy();
    renamed->description = "x";
    EXPECT_NE(renamed->fingerprint(), moved.fingerprint());

    // Taking over another ruleset's content keeps the target's own name but brings the description
    // and the blocks. The blocks are refiled as in a copy and are new objects, not shared ones.
    Ruleset target;
    target.game_name = "Keep";
    target.replace_with(r);
    EXPECT_EQ(target.game_name, "Keep");
    EXPECT_EQ(target.description, "D");
    EXPECT_EQ(target.setup.size(), 2u);
    EXPECT_NE(target.setup[1], goal);
}

namespace {
// Rules with settings written from outside, on top and on a modifier.
std::shared_ptr<Ruleset> written_rules() {
    // The order of adding matters to the caller, which reaches the deck through setup[0] and the
    // raise through winning[0]->modifiers[0]. The values 9 and 7 are also the ones it writes back
    // to get the first fingerprint again.
    auto r = std::make_shared<Ruleset>();
    add(*r, block("DeckBlock", {{"lowest_rank", 9}}));
    add(*r, block("DealBlock", {{"hand_size", 5}}));
    BlockPtr high = block("HighLowBlock", {{"low_cards_win", true}});
    ModifierPtr raise = BlockCatalog::make_modifier("RaiseChange", *high);
    raise->fill("amount", 7);
    raise->unfilled.clear();
    ModifierPtr boost = BlockCatalog::make_modifier("BoostChange", *high);
    boost->fill("cards", std::vector<std::string>{"J♣", "J♠", "10♥"});
    boost->fill("amount", 3);
    boost->unfilled.clear();
    high->modifiers = {raise, boost};
    add(*r, high);
    return r;
}

// Every block and modifier of the rules, in their order.
void each_block(const Ruleset& r, std::vector<const RuleBlock*>& out) {
    // The list grows while it is being walked, so it is read by index; an iterator would be
    // invalid after a push_back. This also reaches modifiers hung on modifiers. `out` is added to
    // and not cleared, which lets a caller gather several rulesets in one list.
    std::vector<const RuleBlock*> todo;
    for (const auto* list : r.lists())
        for (const auto& b : *list)
            if (b) todo.push_back(b.get());
    for (size_t i = 0; i < todo.size(); ++i) {
        out.push_back(todo[i]);
        for (const auto& m : todo[i]->modifiers)
            if (m) todo.push_back(m.get());
    }
}
}  // namespace

// Copies are made, changed and dropped in turn, so that new blocks may well land in memory that
// old ones have left. Fingerprints taken at the start show whether anything from a dropped block
// comes through.
TEST(Ruleset, CopiesMadeAndDroppedOverAndOverStayWholeAndApart) {
    // The blocks of fresh kinds as made before any copy was dropped.
    const char* kinds[] = {"DeckBlock", "DealBlock", "HighLowBlock"};
    std::vector<std::string> fresh;
    for (const char* k : kinds) fresh.push_back(BlockCatalog::make(k)->fingerprint());
    auto probe = block("HighLowBlock");
    std::string fresh_raise = BlockCatalog::make_modifier("RaiseChange", *probe)->fingerprint();
    std::string fresh_boost = BlockCatalog::make_modifier("BoostChange", *probe)->fingerprint();

    auto source = written_rules();
    const std::string want = source->fingerprint();
    std::vector<std::shared_ptr<Ruleset>> live;
    for (int round = 0; round < 40; ++round) {
        auto c = source->copy();
        EXPECT_EQ(c->fingerprint(), want) << round;
        // A copy's own writes reach no other copy and not the rules it came from.
        c->setup[0]->set("lowest_rank", 2 + round % 12);
        // The two written values never match the source both at once: the rank is 9 in rounds 7,
        // 19 and 31, the amount is 7 in rounds 6 and 26. So each live copy still differs from the
        // source when the loop ends.
        c->winning[0]->modifiers[0]->set("amount", 1 + round % 20);
        live.push_back(c);
        // Keeps three copies alive and drops the first, second or third in turn, so the gaps left
        // behind are not always the oldest.
        if (live.size() > 3) live.erase(live.begin() + (round % 3));
        // No two live blocks share their room.
        std::vector<const RuleBlock*> all;
        each_block(*source, all);
        for (const auto& l : live) each_block(*l, all);
        // A set keeps a repeated pointer once, so the sizes agree only if no block is found twice.
        EXPECT_EQ(std::set<const RuleBlock*>(all.begin(), all.end()).size(), all.size()) << round;
        // Blocks made where dropped ones were start from their defaults.
        for (size_t k = 0; k < std::size(kinds); ++k)
            EXPECT_EQ(BlockCatalog::make(kinds[k])->fingerprint(), fresh[k]) << kinds[k] << " " << round;
        EXPECT_EQ(BlockCatalog::make_modifier("RaiseChange", *probe)->fingerprint(), fresh_raise) << round;
        EXPECT_EQ(BlockCatalog::make_modifier("BoostChange", *probe)->fingerprint(), fresh_boost) << round;
    }
    EXPECT_EQ(source->fingerprint(), want);
    for (const auto& l : live) {
        EXPECT_NE(l->fingerprint(), want);
        // Putting the two written values back must restore the fingerprint, which shows that
        // nothing else in the copy had changed.
        l->setup[0]->set("lowest_rank", 9);
        l->winning[0]->modifiers[0]->set("amount", 7);
        EXPECT_EQ(l->fingerprint(), want);
    }

    // Copies made on a thread that has ended, and copies dropped there, read
    // whole afterwards; so do the copies made here again.
    std::vector<std::shared_ptr<Ruleset>> from_worker;
    // The worker alone touches `live` and `from_worker` until the join, so neither needs a lock.
    // Odd rounds are kept, 1, 3, 5, 7 and 9, which gives the five copies expected below.
    std::thread worker([&] {
        for (int i = 0; i < 10; ++i) {
            auto c = source->copy();
            if (i % 2) from_worker.push_back(c);
        }
        live.clear();  // made on this thread, dropped on the worker
        for (int i = 0; i < 4; ++i) source->copy();
    });
    worker.join();
    ASSERT_EQ(from_worker.size(), 5u);
    for (const auto& c : from_worker) EXPECT_EQ(c->fingerprint(), want);
    // Drops three copies on this thread that were made on the worker, the reverse of what `live`
    // went through, before ten new ones are made.
    from_worker.resize(2);
    for (int i = 0; i < 10; ++i) {
        auto c = source->copy();
        EXPECT_EQ(c->fingerprint(), want);
        from_worker.push_back(c);
    }
    for (const auto& c : from_worker) EXPECT_EQ(c->fingerprint(), want);
}

// The section counts add up to the number of rule kinds: 15 + 6 + 3 + 3 + 14 = 41. A new kind
// changes the total and the count of its section together. An unknown section number still gets a
// list, one that begins with GoalBlock.
TEST(BlockCatalog, OfferOrderAndMaking) {
    EXPECT_EQ(BlockCatalog::rule_kinds().size(), 41u);
    EXPECT_EQ(BlockCatalog::modifier_kinds().size(), 10u);
    EXPECT_EQ(BlockCatalog::for_section(RuleBlock::SETUP).size(), 15u);
    EXPECT_EQ(BlockCatalog::for_section(RuleBlock::PLAYING).size(), 6u);
    EXPECT_EQ(BlockCatalog::for_section(RuleBlock::TABLE).size(), 3u);
    EXPECT_EQ(BlockCatalog::for_section(RuleBlock::WINNING).size(), 3u);
    EXPECT_EQ(BlockCatalog::for_section(RuleBlock::SCORING).size(), 14u);
    EXPECT_EQ(BlockCatalog::for_section(99).front(), "GoalBlock");
    EXPECT_TRUE(BlockCatalog::is_modifier_kind("BoostChange"));
    EXPECT_FALSE(BlockCatalog::is_rule_kind("BoostChange"));
    // Kinds outside the lists are never made by name, even when they exist.
    EXPECT_EQ(BlockCatalog::make("ProbeRule"), nullptr);

    for (auto name : BlockCatalog::rule_kinds()) {
        BlockPtr b = BlockCatalog::make(name);
        if (!b) continue;  // not built in this program yet
        EXPECT_EQ(b->class_name(), name);
        EXPECT_FALSE(b->is_modifier()) << name;
        // A block made by name starts with all its blanks open, while make_finished gives one with
        // none open.
        EXPECT_EQ(b->unfilled, b->blank_names()) << name;
        bool listed = false;
        for (auto n : BlockCatalog::for_section(b->section())) listed |= n == name;
        EXPECT_TRUE(listed) << name << " is offered in another section than its own";
        BlockPtr done = BlockCatalog::make_finished(name);
        EXPECT_TRUE(done->unfilled.empty());
        EXPECT_TRUE(done->is_finished());
    }
    auto probe = make<ProbeRule>();
    for (auto name : BlockCatalog::modifier_kinds()) {
        ModifierPtr m = BlockCatalog::make_modifier(name, *probe);
        if (!m) continue;
        // A modifier takes its section from the block it is made for, here a Scoring rule.
        EXPECT_EQ(m->attached_section, RuleBlock::SCORING) << name;
    }
    EXPECT_EQ(BlockCatalog::make_modifier("DealBlock", *probe), nullptr);
}

// Picture and tint fall back separately. A 0, or a number outside the list such as picture 13 or
// -1, takes the one that goes with the power. So picture -1 with tint 3 shows the power's SHIELD
// but keeps PINK.
TEST(Stamp, ResolvesEachPartApart) {
    struct Case {
        int power, picture, tint;
        Stamp::Picture shown_picture;
        Stamp::Tint shown_tint;
    } cases[] = {
        {1, 0, 0, Stamp::BOLT, Stamp::YELLOW},   {2, 0, 0, Stamp::CROWN, Stamp::PURPLE},
        {0, 0, 0, Stamp::SHIELD, Stamp::CYAN},   {0, 5, 0, Stamp::HEART, Stamp::CYAN},
        {0, 13, 9, Stamp::SHIELD, Stamp::CYAN},  {0, -1, 3, Stamp::SHIELD, Stamp::PINK},
    };
    for (const auto& c : cases) {
        auto s = Stamp::resolve(c.power, c.picture, c.tint);
        EXPECT_EQ(s.picture, c.shown_picture) << c.power << " " << c.picture << " " << c.tint;
        EXPECT_EQ(s.tint, c.shown_tint) << c.power << " " << c.picture << " " << c.tint;
    }
    EXPECT_EQ(Stamp::picture_name(Stamp::SNOW), "Snowflake");
    EXPECT_EQ(Stamp::picture_name(Stamp::STARTING), "");
    EXPECT_EQ(Stamp::tint_name(Stamp::ORANGE), "Orange");
    EXPECT_EQ(Stamp::color_of(Stamp::CYAN), 0x3ee8ffu);
    EXPECT_EQ(Stamp::PICTURE_NAMES.front().second, std::string("Star"));
    // Pins the last picture and the last tint, the bounds that make 13 and 9 fall outside in the
    // table above.
    EXPECT_EQ(int(Stamp::PAW), 12);
    EXPECT_EQ(int(Stamp::ORANGE), 8);
}

// The starter game must be playable as it comes, with no blank open in any block. Options given by
// name change it: without must_follow_suit its one Playing rule is gone.
TEST(Ruleset, StandardStarterGame) {
    auto plain = Ruleset::standard();
    EXPECT_TRUE(plain->problems().empty());
    EXPECT_EQ(plain->seats(), 2);
    EXPECT_EQ(plain->hand_size(), 10);
    EXPECT_EQ(plain->deck_size(), 52);
    EXPECT_EQ(plain->playing.size(), 1u);
    EXPECT_FALSE(plain->find_block("PlayersBlock"));
    EXPECT_FALSE(plain->find_block("PassBlock"));
    for (const auto& b : plain->all_blocks()) EXPECT_TRUE(b->unfilled.empty()) << b->class_name();

    auto loose = Ruleset::standard({{"must_follow_suit", false}, {"passing", 0}, {"game_name", std::string("Loose")}});
    EXPECT_TRUE(loose->playing.empty());
    EXPECT_EQ(loose->game_name, "Loose");

    if (BlockCatalog::is_built("TrumpBlock")) {
        auto trumps = Ruleset::standard({{"trump_mode", int(Ruleset::TURN_UP_CARD)}});
        // Trump has to stand before high-low in the Winning list, and the size is asserted first
        // because both places are then read by index.
        ASSERT_EQ(trumps->winning.size(), 2u);
        EXPECT_EQ(trumps->winning[0]->class_name(), "TrumpBeatsBlock");
        EXPECT_EQ(trumps->winning[1]->class_name(), "HighLowBlock");
        EXPECT_EQ(trumps->trump().suit, Card::SPADES);
    }
}
