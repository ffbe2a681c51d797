/*
 * Exercises the ask-and-reply contract of rule blocks. A block is asked through `decide`, its
 * conditions may silence it, and its changes then alter the reply; a ruleset takes the first
 * finished reply from one section. Other tests cover the blanks that keep a block unfinished,
 * typed access to settings by name, the messages that refuse an attachment, and decision tallies.
 * Blocks hold a raw pointer to a tally, so each test that sets one clears it again before the
 * tally goes away.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/blocks/setup_blocks.h"
#include "test_kinds.h"

using namespace velloran;
using namespace velloran::testing;

namespace {
CardPtr card(int suit, int rank) { return Card::make(suit, rank); }
// Fills in the card and nothing else, so the ask carries no game; the live-condition check below
// depends on that. The record keeps a bare pointer, so the card must outlive the call.
Reply ask_strength(const RuleBlock& b, const Card& c) {
    AskRecord a;
    a.card = &c;
    return b.decide(ASK_STRENGTH, a);
}
}  // namespace

TEST(Protocol, BlanksThatFollowSettings) {
    BlockPtr t = RuleBlock::fresh(TrumpLike::info());
    EXPECT_EQ(t->unfilled, (std::vector<std::string>{"mode", "fixed_suit"}));
    // Both settings are unfilled, but only the one that currently matters is pending: the suit
    // blank stays hidden until the mode calls for it.
    ASSERT_EQ(t->pending_blanks().size(), 1u);
    EXPECT_EQ(t->pending_blanks()[0].name, "mode");
    EXPECT_FALSE(t->is_finished());
    EXPECT_EQ(t->sentence(), "Trump is ____.");

    t->fill("mode", 1);  // turned-up card: finished although fixed_suit stays unfilled
    EXPECT_TRUE(t->is_finished());
    EXPECT_EQ(t->unfilled, std::vector<std::string>{"fixed_suit"});
    EXPECT_EQ(t->sentence(), "Trump is the suit of the card turned up after the deal.");

    t->fill("mode", 2);  // the same suit every hand: now the suit blank shows
    EXPECT_FALSE(t->is_finished());
    ASSERT_EQ(t->pending_blanks().size(), 1u);
    EXPECT_EQ(t->pending_blanks()[0].name, "fixed_suit");
    EXPECT_EQ(t->sentence(), "Trump is the same suit every hand: ____.");
    t->fill("fixed_suit", 2);
    EXPECT_TRUE(t->is_finished());
    EXPECT_EQ(t->sentence(), "Trump is the same suit every hand: Hearts.");
    EXPECT_EQ(t->chip_text("mode"), "same suit");
    // In C++ `true` would convert to 1, the turned-up-card mode. Reading back 2 shows that the
    // type is checked before anything is stored.
    EXPECT_FALSE(t->fill("mode", true));  // wrong type: nothing changes
    EXPECT_EQ(t->get_int("mode"), 2);
}

TEST(Protocol, RepliesOfZeroAndFalseAreReplies) {
    auto goal = make<ProbeRule>();
    goal->goal = 0;
    Ruleset r;
    r.scoring.push_back(goal);
    // The 3 is the fallback for no reply. Getting 0 back shows that a zero goal is not mistaken
    // for silence.
    EXPECT_EQ(r.ask(RuleBlock::SCORING, ASK_GOAL, {}, Reply::of(3)).as_int(), 0);
    auto no = fixed(ASK_CAN_PLAY, 0, RuleBlock::PLAYING);
    // Turns the fixed 0 into a boolean reply, so `false` can be told apart from no reply.
    no->as_bool = true;
    Reply rep = no->decide(ASK_CAN_PLAY, {});
    EXPECT_FALSE(rep.is_none());
    EXPECT_FALSE(rep.as_bool());
}

TEST(Protocol, ConditionsAndChanges) {
    auto rule = make<ProbeRule>();
    auto king = card(Card::SPADES, 13), ace = card(Card::SPADES, 14);
    auto plus = attach<PlusChange>(*rule);
    plus->amount = 2;
    // The rule replies with the rank, 13 for the king, and the change adds 2.
    EXPECT_EQ(ask_strength(*rule, *king).as_int(), 15);

    // A refusing condition silences the block; its changes are not applied.
    auto cond = attach<AceCondition>(*rule);
    // No reply at all, rather than a bare 13. The ace passes the condition and gives 14 + 2 = 16.
    EXPECT_TRUE(ask_strength(*rule, *king).is_none());
    EXPECT_EQ(ask_strength(*rule, *ace).as_int(), 16);

    // A change whose own condition refuses leaves the reply as it was.
    auto never_on_change = attach<NeverCondition>(*plus);
    EXPECT_EQ(ask_strength(*rule, *ace).as_int(), 14);
    // Brings the change back into force; otherwise the king below would give 13 instead of 15.
    plus->modifiers.clear();

    // A condition switched off by its own condition has no effect at all.
    attach<NeverCondition>(*cond);
    EXPECT_EQ(ask_strength(*rule, *king).as_int(), 15);
    cond->modifiers.clear();

    // A live condition is ignored when there is no game in the ask.
    cond->live = true;
    // The condition would refuse a king, yet the reply is 13 + 2, because a live condition needs a
    // game to be judged against.
    EXPECT_EQ(ask_strength(*rule, *king).as_int(), 15);
    EXPECT_TRUE(rule->is_live_for(ASK_STRENGTH));
    EXPECT_FALSE(rule->is_live(ASK_STRENGTH));
}

TEST(Protocol, DecisionTally) {
    auto rule = make<ProbeRule>();
    auto plus = attach<PlusChange>(*rule);
    auto cond = attach<AceCondition>(*rule);
    DecisionTally tally;
    // The three blocks share one tally, keyed by block address. Decisions are credited to
    // whichever block made the difference, so a condition that lets the ace through gets nothing.
    rule->decision_counts = plus->decision_counts = cond->decision_counts = &tally;
    auto king = card(Card::HEARTS, 13), ace = card(Card::HEARTS, 14);
    ask_strength(*rule, *ace);   // the block decides and the change changed it
    ask_strength(*rule, *king);  // the condition refused
    ask_strength(*rule, *ace);
    EXPECT_EQ(tally[rule.get()], 2);
    EXPECT_EQ(tally[plus.get()], 2);
    EXPECT_EQ(tally[cond.get()], 1);
    // Credits a decision directly, without an ask, taking the rule from 2 to 3.
    RuleBlock::used(rule.get());
    EXPECT_EQ(tally[rule.get()], 3);
    // The tally is declared after the blocks and destroyed before them, so the pointers must be
    // cleared. The last ask then shows that a detached block still decides but counts nowhere.
    rule->decision_counts = plus->decision_counts = cond->decision_counts = nullptr;
    ask_strength(*rule, *ace);
    EXPECT_EQ(tally[rule.get()], 3);
}

TEST(Protocol, WhileTalliesArePausedDecisionsReachOnlyAnOpenRecording) {
    auto rule = make<ProbeRule>();
    auto plus = attach<PlusChange>(*rule);
    auto ace = card(Card::HEARTS, 14);
    for (bool recording : {false, true}) {
        SCOPED_TRACE(recording ? "a recording open" : "no recording");
        DecisionTally tally;
        rule->decision_counts = plus->decision_counts = &tally;
        DecisionTrace trace;
        {
            // Being optional, the recording opens in one pass only, yet lives to the end of the
            // block. It is declared before the pause, so the pause ends first.
            std::optional<DecisionRecording> rec;
            if (recording) rec.emplace(&trace);
            TalliesPaused outer;
            {
                // Pauses nest: leaving this scope must not resume counting while the outer pause
                // lasts.
                TalliesPaused inner;
                EXPECT_TRUE(TallyRef::none_held());
                ask_strength(*rule, *ace);
            }
            EXPECT_TRUE(TallyRef::paused());  // the outer pause still holds
            ask_strength(*rule, *ace);
            EXPECT_TRUE(tally.empty());
        }
        EXPECT_FALSE(TallyRef::paused());
        EXPECT_FALSE(TallyRef::none_held());
        EXPECT_EQ(trace.empty(), !recording);
        // What was recorded counts in full once the pause is over, and nothing while one lasts.
        {
            TalliesPaused again;
            // Replaying during a pause adds nothing and leaves the trace intact, so the replay
            // after it can still deliver both decisions.
            trace.replay();
        }
        EXPECT_TRUE(tally.empty());
        trace.replay();
        // Two asks were made under the pause, so the replay yields 2 with a recording and 0
        // without. The direct ask that follows brings these to 3 and 1.
        EXPECT_EQ(tally[rule.get()], recording ? 2 : 0);
        EXPECT_EQ(tally[plus.get()], recording ? 2 : 0);
        ask_strength(*rule, *ace);
        EXPECT_EQ(tally[rule.get()], recording ? 3 : 1);
        // Each pass has its own tally while the blocks live on, so they must let go before the
        // pass ends.
        rule->decision_counts = plus->decision_counts = nullptr;
    }
}

TEST(Protocol, SettingsAreDeclaredOnceAndReachedByName) {
    const KindInfo& k = DealBlock::info();
    ASSERT_EQ(k.settings.size(), 2u);
    EXPECT_EQ(k.settings[0].name, "hand_size");
    EXPECT_EQ(k.settings[0].type, SettingType::INT);
    EXPECT_EQ(k.settings[0].default_value, SettingValue(10));
    EXPECT_EQ(k.settings[0].hint.kind, SettingHint::RANGE);
    EXPECT_TRUE(k.settings[0].accepts(26));
    EXPECT_FALSE(k.settings[0].accepts(27));
    // `true` is refused although as a number it would fall within 1 to 26.
    EXPECT_FALSE(k.settings[0].accepts(true));
    EXPECT_EQ(k.settings[1].name, "unfilled");
    EXPECT_EQ(k.settings[1].type, SettingType::NAME_LIST);
    EXPECT_TRUE(k.settings[1].inherited);
    ASSERT_EQ(k.blanks.size(), 1u);
    EXPECT_EQ(k.blanks[0].min, 1);
    EXPECT_EQ(k.blanks[0].max, 26);

    DealBlock d;
    EXPECT_TRUE(d.set("hand_size", 7));
    EXPECT_EQ(d.hand_size, 7);
    EXPECT_EQ(std::get<int>(*d.get("hand_size")), 7);
    // Text is not parsed into a number; the value must already have the setting's type.
    EXPECT_FALSE(d.set("hand_size", std::string("7")));
    EXPECT_FALSE(d.set("no_such", 1));
    EXPECT_FALSE(d.get("no_such").has_value());

    const KindInfo& m = PlusChange::info();
    std::vector<std::string> names;
    for (const auto& s : m.settings) names.push_back(s.name);
    // A kind's own settings come first, followed by those of its bases.
    EXPECT_EQ(names, (std::vector<std::string>{"amount", "attached_section", "unfilled"}));
    EXPECT_EQ(m.setting("attached_section")->default_value, SettingValue(int(RuleBlock::WINNING)));
    EXPECT_FALSE(m.setting("attached_section")->accepts(5));

    // A hint with a lower bound only: 1000000 passes and 0 does not.
    SettingHint open = at_least(1);
    EXPECT_TRUE(open.accepts(1000000));
    EXPECT_FALSE(open.accepts(0));
}

TEST(Protocol, RefusalsOfAttachingAndAdding) {
    auto filter = make<SuitOnlyFilter>();
    auto cond = make<AceCondition>();
    auto deal = make<DealBlock>();
    auto probe = make<ProbeRule>();
    // An empty string means the modifier may be attached; otherwise the text is the reason to
    // show.
    EXPECT_EQ(cond->why_not_for(*filter), "A card filter can't carry modifiers of its own.");
    EXPECT_EQ(cond->why_not_for(*deal), "");
    cond->live = true;
    EXPECT_EQ(cond->why_not_for(*deal),
              "Setup is settled before the first card is played, so it can't switch on and off during a hand.");
    EXPECT_EQ(cond->why_not_for(*probe), "");
    // A modifier made for a Setup block counts as Setup.
    auto setup_change = make<PlusChange>();
    setup_change->attached_section = RuleBlock::SETUP;
    EXPECT_NE(cond->why_not_for(*setup_change), "");

    Ruleset r;
    EXPECT_EQ(deal->why_not_addable(r), "");
    r.setup.push_back(make<DealBlock>());
    // The ruleset holds a different object from `deal`, so the match is by kind and not by
    // identity.
    EXPECT_EQ(deal->why_not_addable(r), "Already in this ruleset. One is all it needs.");
    EXPECT_EQ(cond->why_not_addable(r), "");  // modifiers are never unique
}

TEST(Protocol, RulesetAskTakesTheFirstFinishedReplyOfOneSection) {
    Ruleset r;
    auto unfinished = make<DealBlock>();
    unfinished->hand_size = 3;
    // The value 3 is set, but listing the name here makes the block unfinished, so its reply must
    // be passed over.
    unfinished->unfilled = {"hand_size"};
    auto five = make<DealBlock>();
    five->hand_size = 5;
    auto seven = make<DealBlock>();
    seven->hand_size = 7;
    // The null entry and the unfinished block are skipped, and five comes before seven, so the
    // answer is 5.
    r.setup = {nullptr, unfinished, five, seven};
    EXPECT_EQ(r.hand_size(), 5);
    r.scoring.push_back(fixed(ASK_HAND_SIZE, 9, RuleBlock::SCORING));
    r.setup.clear();
    EXPECT_EQ(r.hand_size(), 0);  // only Setup is asked
}

TEST(Protocol, ModifierIconsAndKinds) {
    auto f = make<SuitOnlyFilter>();
    auto c = make<PlusChange>();
    EXPECT_EQ(f->icon(), "◆");
    EXPECT_TRUE(f->is_filter());
    EXPECT_TRUE(c->is_change());
    // A filter only narrows the block that carries it, so it has no asks of its own to answer.
    EXPECT_TRUE(f->answers().empty());
    EXPECT_EQ(make<DealBlock>()->icon(), "⇶");
    EXPECT_EQ(make<FixedAnswer>()->title(), "Rule");
}
