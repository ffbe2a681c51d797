/*
 * Builds small rulesets and checks which blocks `RuleCheck::idle_blocks` reports as making no
 * difference, and with what reason. Each test starts from a playable base, adds the blocks under
 * study in order of precedence, upper first, and then looks up the note for a given block. The
 * notes separate three cases: a block above already decides, the result would be the same without
 * the block, or the block has no reply to give. A block without a note either matters or is not
 * judged.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/blocks/winning_blocks.h"
#include "engine/rule_check.h"
#include "engine/seats.h"
#include "engine/text_util.h"
#include "test_kinds.h"

using namespace velloran;
using namespace velloran::testing;

namespace {

// `FAIL` returns from the enclosing function, so this belongs directly in a test body, ahead of
// any use of the kinds. It stops at the first kind that is missing.
#define NEED_KINDS(...)                                  \
    for (const char* k : {__VA_ARGS__})                  \
        if (!BlockCatalog::kind(k)) FAIL() << k << " is not built";

// Attaches a finished modifier of `kind` to `target`.
void attach(const BlockPtr& target, const char* kind,
            std::initializer_list<std::pair<const char*, SettingValue>> settings) {
    // The cast gives null when the kind is not a modifier. The assertions leave only this helper,
    // so after a failure the calling test goes on with the target unmodified.
    auto m = std::dynamic_pointer_cast<Modifier>(BlockCatalog::make_finished(kind));
    ASSERT_TRUE(m) << kind;
    m->attached_section = target->section();
    for (const auto& [n, v] : settings) ASSERT_TRUE(m->set(n, v)) << kind << "." << n;
    // Added straight to the list, so `why_not_for` is not consulted here; the caller must pick a
    // pairing that makes sense.
    target->modifiers.push_back(m);
}

// A Points rule limited to the named cards, so that two rules can be made to overlap on exact
// cards.
BlockPtr points(int worth, std::vector<std::string> cards) {
    auto p = block("PointsBlock", {{"points", worth}});
    attach(p, "CardsFilter", {{"cards", std::move(cards)}});
    return p;
}

// A playable base: deck, players, deal, goal; each of them matters.
std::unique_ptr<Ruleset> base() {
    // Tests rely on the resulting positions: deck, players and deal are `setup[0]` to `setup[2]`,
    // and the goal is `scoring[0]`. Blocks added later to Scoring therefore start at index 1.
    auto r = std::make_unique<Ruleset>();
    add(*r, block("DeckBlock"));
    add(*r, block("PlayersBlock"));
    add(*r, block("DealBlock"));
    add(*r, block("GoalBlock", {{"goal", int(Ruleset::MOST_POINTS)}}));
    return r;
}

std::string note(const std::vector<IdleBlock>& idle, const BlockPtr& b) {
    const std::string* n = RuleCheck::note_for(idle, b.get());
    // A missing note becomes readable text, so a failed comparison prints both sides as words
    // instead of a null pointer.
    return n ? *n : "(not idle)";
}

}  // namespace

TEST(RuleCheck, ExplainsIdleBlocks) {
    NEED_KINDS("DeckBlock", "PlayersBlock", "DealBlock", "GoalBlock", "PointsBlock", "CardsFilter", "SuitFilter",
               "CountsAsBlock", "TrumpBeatsBlock", "CardsBlock", "HighLowBlock");
    struct Case {
        const char* name;
        std::function<BlockPtr(Ruleset&)> build;  // adds the blocks, returns the one asked about
        // Called after `build`, because some expected notes quote the sentence of a block that is
        // in the ruleset by then.
        std::function<std::string(Ruleset&)> expected;
    };
    const std::string not_idle = "(not idle)";
    std::vector<Case> cases = {
        {"a lower Points rule covered by an upper one",
         [](Ruleset& r) {
             auto upper = block("PointsBlock", {{"points", 1}});
             attach(upper, "SuitFilter", {{"suit", int(Card::HEARTS)}});
             add(r, upper);
             // Both cards are hearts, and the rule above already gives every heart 1, so the 2 is
             // never reached.
             auto lower = points(2, {"A♥", "K♥"});
             add(r, lower);
             return lower;
         },
         [](Ruleset& r) {
             // Index 1 is the upper Points rule, as the base goal holds index 0.
             return text::format(RuleCheck::DECIDED_ABOVE, r.scoring[1]->sentence().c_str());
         }},
        {"the upper Points rule matters", [](Ruleset& r) {
             auto upper = block("PointsBlock", {{"points", 1}});
             attach(upper, "SuitFilter", {{"suit", int(Card::HEARTS)}});
             add(r, upper);
             // Here the upper rule is the one asked about: without it the A♥ would be worth 2
             // instead of 1, so it matters.
             add(r, points(2, {"A♥", "K♥"}));
             return upper;
         },
         [&](Ruleset&) { return not_idle; }},
        {"a Points rule worth 0", [](Ruleset& r) {
             // A card that no Points rule mentions is worth 0 as well, so this rule replies but
             // changes nothing.
             auto p = points(0, {"Q♠"});
             add(r, p);
             return p;
         },
         [](Ruleset&) { return std::string(RuleCheck::SAME_AS_BELOW); }},
        {"a Counts as rule whose filter picks no card", [](Ruleset& r) {
             auto c = block("CountsAsBlock", {{"suit", int(Card::HEARTS)}});
             // The text names no single card the way "A♥" does, so the filter lets nothing through
             // and the block stays silent. That is a different note from a reply that makes no
             // difference.
             attach(c, "CardsFilter", {{"cards", std::vector<std::string>{"red 7"}}});
             add(r, c);
             return c;
         },
         [](Ruleset&) { return std::string(RuleCheck::NEVER_SPEAKS); }},
        {"Trump beats others without trump", [](Ruleset& r) {
             // The base has no trump rule, so there is no trump for this block to speak about.
             auto t = block("TrumpBeatsBlock");
             add(r, t);
             add(r, block("HighLowBlock"));
             return t;
         },
         [](Ruleset&) { return std::string(RuleCheck::NEVER_SPEAKS); }},
        {"an unbeatable A♠ above highest-wins, without trump", [](Ruleset& r) {
             // Unlike the trump case, this block does reply. The ace is already the highest spade,
             // so the highest-wins rule below leads to the same result.
             auto c = block("CardsBlock", {{"cards", std::vector<std::string>{"A♠"}}, {"power", int(CardsBlock::HOLD)}});
             add(r, c);
             add(r, block("HighLowBlock"));
             return c;
         },
         [](Ruleset&) { return std::string(RuleCheck::SAME_AS_BELOW); }},
        {"High or low matters", [](Ruleset& r) {
             auto h = block("HighLowBlock");
             add(r, h);
             return h;
         },
         [&](Ruleset&) { return not_idle; }},
    };
    for (const auto& c : cases) {
        // A fresh base for each case keeps the blocks of one from covering those of the next.
        auto r = base();
        BlockPtr asked = c.build(*r);
        auto idle = RuleCheck::idle_blocks(*r);
        EXPECT_EQ(note(idle, asked), c.expected(*r)) << c.name;
        // The base rules always matter: their questions have no default.
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(RuleCheck::note_for(idle, r->setup[i].get()), nullptr) << c.name;
        EXPECT_EQ(RuleCheck::note_for(idle, r->scoring[0].get()), nullptr) << c.name;
    }
}

TEST(RuleCheck, TiedBlockersGoToTheFirstRecorded) {
    NEED_KINDS("PointsBlock", "CardsFilter");
    auto r = base();
    auto ace = points(3, {"A♥"});
    auto king = points(3, {"K♥"});  // the K♥ is asked about before the A♥
    // Blocked once by each rule above: `ace` decides the A♥ and `king` the K♥, so its 5 is never
    // used. With the count tied at one each, the note names `king`, whose card is asked about
    // first, even though `ace` stands higher.
    auto both = points(5, {"A♥", "K♥"});
    add(*r, ace);
    add(*r, king);
    add(*r, both);
    auto idle = RuleCheck::idle_blocks(*r);
    EXPECT_EQ(note(idle, both), text::format(RuleCheck::DECIDED_ABOVE, king->sentence().c_str()));
    // Both upper rules matter: without either one, its card would be worth 5 instead of 3.
    EXPECT_EQ(RuleCheck::note_for(idle, ace.get()), nullptr);
    EXPECT_EQ(RuleCheck::note_for(idle, king.get()), nullptr);
}

TEST(RuleCheck, EveryTrumpSuitIsTried) {
    NEED_KINDS("TrumpBlock", "TrumpBeatsBlock", "HighLowBlock", "CountsAsBlock", "CardsFilter");
    struct Case {
        int mode;
        bool trump_beats_idle;
    };
    for (const Case& c : {Case{Ruleset::TURN_UP_CARD, false}, Case{Ruleset::ORDER_UP, false},
                          Case{Ruleset::FIXED_SUIT, false}, Case{Ruleset::NONE, true}}) {
        auto r = base();
        // Clubs is passed in every mode but must count only for FIXED_SUIT. If the other modes
        // took it for trump, the 2♣ rule would look idle there too.
        add(*r, block("TrumpBlock", {{"mode", c.mode}, {"fixed_suit", int(Card::CLUBS)}}));
        // The 2♣ counts as trump: only when trump is not clubs does that change its suit.
        auto counts = block("CountsAsBlock", {{"suit", -1}});
        attach(counts, "CardsFilter", {{"cards", std::vector<std::string>{"2♣"}}});
        add(*r, counts);
        auto beats = block("TrumpBeatsBlock");
        add(*r, beats);
        add(*r, block("HighLowBlock"));
        auto idle = RuleCheck::idle_blocks(*r);
        EXPECT_EQ(RuleCheck::note_for(idle, beats.get()) != nullptr, c.trump_beats_idle) << c.mode;
        std::string counts_note = note(idle, counts);
        // With clubs as trump the 2♣ keeps its suit, and without trump there is no suit to give
        // it. When trump can vary, hearts for instance turns the 2♣ into a heart, so the rule
        // matters.
        if (c.mode == Ruleset::FIXED_SUIT) EXPECT_EQ(counts_note, RuleCheck::SAME_AS_BELOW);  // clubs already
        else if (c.mode == Ruleset::NONE) EXPECT_EQ(counts_note, RuleCheck::NEVER_SPEAKS);
        else EXPECT_EQ(counts_note, "(not idle)") << c.mode;
    }
}

TEST(RuleCheck, LeavesOutWhatItDoesNotJudge) {
    NEED_KINDS("DealerBlock", "AloneBlock", "FollowSuitBlock", "ZoneBlock", "PointsBlock");
    auto r = base();
    auto dealer = block("DealerBlock");
    auto alone = block("AloneBlock");
    auto follow = block("FollowSuitBlock");
    auto zone = block("ZoneBlock");
    auto unfinished = block("PointsBlock", {{"points", 0}});
    // Worth 0, this rule would get the same-as-below note if it were judged; being unfinished
    // keeps it out.
    unfinished->unfilled = {"points"};
    auto probe = make<ProbeRule>();  // says the same goal as the Goal rule above it
    probe->goal = Ruleset::MOST_POINTS;
    for (const auto& b : {dealer, alone, follow, zone, unfinished}) add(*r, b);
    r->scoring.push_back(probe);
    auto idle = RuleCheck::idle_blocks(*r);
    for (const auto& b : {dealer, alone, follow, zone, unfinished})
        EXPECT_EQ(RuleCheck::note_for(idle, b.get()), nullptr) << b->class_name();
    EXPECT_EQ(note(idle, probe), text::format(RuleCheck::DECIDED_ABOVE, r->scoring[0]->sentence().c_str()));
    // And with the probe below it saying the same, the Goal itself changes nothing.
    EXPECT_EQ(note(idle, r->scoring[0]), RuleCheck::SAME_AS_BELOW);
    // The two goal rules are the whole list, so the base setup blocks are not reported either.
    EXPECT_EQ(idle.size(), 2u);

    // The check's own engine leaves the deck seat as a new engine would.
    Seats::deck_seat = 3;
    RuleCheck::idle_blocks(*r);
    EXPECT_EQ(Seats::deck_seat.load(), -1);
}
