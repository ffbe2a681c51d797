/*
 * Defines small rule blocks that follow one pattern: a static info() builds the kind's description
 * once, public fields hold the settings, and answer() replies to the questions the block knows and
 * gives Reply::none() otherwise. The modifiers among them hang on another block and decide whether
 * a question passes, which cards match or how a reply changes. The helpers make blocks, hang
 * modifiers and file blocks in a ruleset under the section the block reports. Replies are worked
 * out from the fields when the question comes, so a test may write a field between two questions.
 */
#pragma once
// Small rule kinds that exist only in the tests: they answer questions the
// way a kind of another family would, so the protocol and the engine can be
// tested apart from those families.
#include "engine/block_catalog.h"
#include "engine/rule_enums.h"
#include "engine/rule_kind.h"
#include "engine/ruleset.h"
#include "engine/trick_game.h"

namespace velloran::testing {

// Answers ASK_STRENGTH with the rank and ASK_GOAL with `goal`; says a card.
class ProbeRule : public RuleKind<ProbeRule> {
public:
    int goal = 0;
    static const KindInfo& info() {
        // The static local is built on the first call and shared by all blocks of the kind, so
        // what differs between blocks has to live in fields. A setting is tied to its field by a
        // member pointer, which lets it be set by name.
        static const KindInfo k = declare("ProbeRule", SCORING)
                                      .title("Probe")
                                      .sentence("Players can't lead {card} unless they have nothing else.")
                                      .setting("goal", &ProbeRule::goal, range(0, 3))
                                      .answers({ASK_STRENGTH, ASK_GOAL})
                                      .build();
        return k;
    }
    // A goal of 0 is still a real reply, unlike Reply::none(), which says this block has nothing
    // to say. ASK_STRENGTH without a card falls through to none, as there is no rank to read; for
    // the 9♥ the reply is 9.
    Reply answer(Question q, const AskRecord& a) const override {
        if (q == ASK_GOAL) return Reply::of(goal);
        if (q == ASK_STRENGTH && a.card) return Reply::of(a.card->rank);
        return Reply::none();
    }
};

// A condition that allows only questions about an Ace (or without a card).
class AceCondition : public RuleKind<AceCondition, Modifier> {
public:
    bool live = false;
    static const KindInfo& info() {
        static const KindInfo k = declare_modifier("AceCondition", Modifier::CONDITION)
                                      .title("Aces only")
                                      .sentence("only for an Ace")
                                      .setting("live", &AceCondition::live)
                                      .build();
        return k;
    }
    bool is_live(Question) const override { return live; }
    // A question may carry no card, so the null check comes first: it lets such a question through
    // and keeps the rank from being read off a null pointer. Rank 14 is the Ace; a King, 13, is
    // refused.
    bool allows(Question, const AskRecord& a) const override { return !a.card || a.card->rank == 14; }
};

// A condition that never allows.
class NeverCondition : public RuleKind<NeverCondition, Modifier> {
public:
    static const KindInfo& info() {
        static const KindInfo k =
            declare_modifier("NeverCondition", Modifier::CONDITION).sentence("and never").build();
        return k;
    }
    bool allows(Question, const AskRecord&) const override { return false; }
};

// A change that adds `amount` to a strength.
class PlusChange : public RuleKind<PlusChange, Modifier> {
public:
    int amount = 1;
    static const KindInfo& info() {
        static const KindInfo k = declare_modifier("PlusChange", Modifier::CHANGE)
                                      .sentence("with {card} counting {amount} higher")
                                      .setting("amount", &PlusChange::amount, range(1, 20))
                                      .number_blank("amount")
                                      .chip([](int n) { return "+" + std::to_string(n); })
                                      .build();
        return k;
    }
    // Hands r back untouched unless the question is a strength, a card is given and card_matches()
    // accepts it; the null check has to come before the card is dereferenced. With amount 3 a
    // reply of 9 becomes 12.
    Reply adjust(Question q, const AskRecord& a, const Reply& r) const override {
        if (q != ASK_STRENGTH || !a.card) return r;
        if (!card_matches(*a.card, a.game)) return r;
        return Reply::of(r.as_int() + amount);
    }
};

// A card filter on one printed suit.
class SuitOnlyFilter : public RuleKind<SuitOnlyFilter, Modifier> {
public:
    int suit = Card::HEARTS;
    static const KindInfo& info() {
        static const KindInfo k = declare_modifier("SuitOnlyFilter", Modifier::FILTER)
                                      .sentence("that is a {suit}")
                                      .setting("suit", &SuitOnlyFilter::suit, range(0, 7))
                                      .choice_blank("suit", {{0, "♣"}, {1, "♦"}, {2, "♥"}, {3, "♠"}})
                                      .build();
        return k;
    }
    std::string suit_noun() const override { return blank_text("suit"); }
    // Compares the suit printed on the card and ignores the game, so a J♣ that some rule counts as
    // a spade still matches ♣ and not ♠.
    bool matches(const Card& c, TrickGame*) const override { return c.suit == suit; }
};

// A card filter on Aces.
class AceFilter : public RuleKind<AceFilter, Modifier> {
public:
    static const KindInfo& info() {
        static const KindInfo k = declare_modifier("AceFilter", Modifier::FILTER).sentence("that is an Ace").build();
        return k;
    }
    std::string rank_words() const override { return "an Ace"; }
    bool matches(const Card& c, TrickGame*) const override { return c.rank == 14; }
};

// A Setup kind whose second blank shows only for one value of the first,
// like Trump's fixed suit; answers ASK_TRUMP.
class TrumpLike : public RuleKind<TrumpLike> {
public:
    int mode = 1;
    int fixed_suit = Card::SPADES;
    static const KindInfo& info() {
        static const KindInfo k = declare("TrumpLike", SETUP)
                                      .sentence("Trump is {mode}.")
                                      .setting("mode", &TrumpLike::mode, range(0, 3))
                                      .setting("fixed_suit", &TrumpLike::fixed_suit, range(0, 7))
                                      .choice_blank("mode", {{1, "the suit of the card turned up after the deal",
                                                              "turned-up card"},
                                                             {2, "the same suit every hand", "same suit"},
                                                             {3, "ordered up", "ordered up"},
                                                             {0, "not used: no trump", "none"}})
                                      .suit_blank("fixed_suit")
                                      .answers({ASK_TRUMP})
                                      .build();
        return k;
    }
    // The one test for whether the second blank exists; the sentence and the list of blanks both
    // go by it, so they can't disagree. An unfilled mode hides the suit even when the field holds
    // 2.
    bool shows_suit() const { return mode == 2 && !is_unfilled("mode"); }
    std::string sentence_template() const override {
        return shows_suit() ? "Trump is {mode}: {fixed_suit}." : "Trump is {mode}.";
    }
    // The argument is a bit mask over the blanks in the order declared: 3u is binary 11, mode and
    // fixed_suit, and 1u is mode alone. It has to name the same blanks as sentence_template().
    const std::vector<BlankSpec>& blanks() const override { return kind_info().blanks_of(shows_suit() ? 3u : 1u); }
    Reply answer(Question q, const AskRecord&) const override {
        return q == ASK_TRUMP ? Reply::trump(mode, fixed_suit) : Reply::none();
    }
};

// Answers ASK_DECK with a number deck.
class NumberDeckLike : public RuleKind<NumberDeckLike> {
public:
    int highest = 8;
    int copies = 5;
    static const KindInfo& info() {
        static const KindInfo k = declare("NumberDeckLike", SETUP)
                                      .setting("highest", &NumberDeckLike::highest, range(2, 20))
                                      .setting("copies", &NumberDeckLike::copies, range(1, 8))
                                      .answers({ASK_DECK})
                                      .build();
        return k;
    }
    Reply answer(Question q, const AskRecord&) const override {
        return q == ASK_DECK ? Reply::of_deck(DeckSpec::numbered(highest, copies)) : Reply::none();
    }
};

// Answers one question with a fixed whole number (or the block itself).
class FixedAnswer : public RuleKind<FixedAnswer> {
public:
    int question = ASK_TOGETHER;
    int value = 1;
    bool as_block = false;
    bool as_bool = false;
    // Returned by section() in place of the declared SETUP, so one kind can go into any section.
    // It has to be set before add() files the block.
    int section_number = SETUP;
    bool live_reply = false;
    static const KindInfo& info() {
        static const KindInfo k = declare("FixedAnswer", SETUP)
                                      .setting("question", &FixedAnswer::question)
                                      .setting("value", &FixedAnswer::value)
                                      .build();
        return k;
    }
    int section() const override { return section_number; }
    // Listed per block rather than in the kind's declaration, because two blocks of this kind may
    // answer different questions.
    QuestionSet answers() const override { return {Question(question)}; }
    bool is_live(Question) const override { return live_reply; }
    // as_block wins over as_bool, and with neither the number itself is sent. With value 2,
    // as_bool replies true, as anything but 0 does; with as_block the value isn't sent and the
    // asker gets this very block.
    Reply answer(Question q, const AskRecord&) const override {
        if (q != Question(question)) return Reply::none();
        if (as_block) return Reply::of_block(this);
        if (as_bool) return Reply::of_bool(value != 0);
        return Reply::of(value);
    }
};

template <class T>
std::shared_ptr<T> make() {
    return std::make_shared<T>();
}

// A fresh modifier of kind M, attached to target.
template <class M>
std::shared_ptr<M> attach(RuleBlock& target) {
    // The modifier takes its section from the target as it is hung, so a target whose section can
    // change, such as FixedAnswer, needs it set first. The caller shares m and can go on changing
    // its fields.
    auto m = std::make_shared<M>();
    m->attached_section = target.section();
    target.modifiers.push_back(m);
    return m;
}

inline std::shared_ptr<FixedAnswer> fixed(Question q, int value, int section = RuleBlock::SETUP) {
    auto b = std::make_shared<FixedAnswer>();
    b->question = q;
    b->value = value;
    b->section_number = section;
    return b;
}

// A finished block of a built kind with settings set by name.
inline BlockPtr block(const char* kind, std::initializer_list<std::pair<const char*, SettingValue>> settings = {}) {
    BlockPtr b = BlockCatalog::make_finished(kind);
    if (!b) return nullptr;
    for (const auto& [n, v] : settings) b->set(n, v);
    return b;
}

// Appends, so blocks of one section keep the order they were added in. The section is read at this
// moment, and b must not be null.
inline void add(Ruleset& r, const BlockPtr& b) { r.blocks_in(b->section()).push_back(b); }

}  // namespace velloran::testing

namespace velloran::testing {

// A stand-in that only carries a class name (for rules that look kinds up by name).
template <const char* NAME, int SECTION = RuleBlock::SCORING>
class StandIn : public RuleKind<StandIn<NAME, SECTION>> {
public:
    // Each pair of NAME and SECTION is a class of its own with its own static description.
    // declare() is named through the base class because a base that depends on template arguments
    // isn't searched for plain names.
    static const KindInfo& info() {
        static const KindInfo k = RuleKind<StandIn<NAME, SECTION>>::declare(NAME, SECTION).build();
        return k;
    }
};
// Named arrays are needed because a string literal can't be a template argument. Being inline,
// each is one object for the whole program, so the same name gives the same StandIn type
// everywhere.
inline constexpr char EACH_LEADS_NAME[] = "EachLeadsBlock";
inline constexpr char TRACK_END_NAME[] = "TrackEndBlock";
inline constexpr char POINTS_NAME[] = "PointsBlock";

// Answers ASK_PASS with a count and a direction.
class PassLike : public RuleKind<PassLike> {
public:
    int count = 3;
    // Left at 0, the direction changes from hand to hand: three seats pass left, then right, then
    // not at all.
    int direction = 0;
    static const KindInfo& info() {
        static const KindInfo k = declare("PassLike", SETUP)
                                      .setting("count", &PassLike::count)
                                      .setting("direction", &PassLike::direction)
                                      .answers({ASK_PASS})
                                      .build();
        return k;
    }
    Reply answer(Question q, const AskRecord&) const override {
        return q == ASK_PASS ? Reply::pass(count, direction) : Reply::none();
    }
};

// Answers ASK_PREDICT with a range.
class PredictLike : public RuleKind<PredictLike> {
public:
    int lowest = 0;
    int highest = 3;
    static const KindInfo& info() {
        static const KindInfo k = declare("PredictLike", SETUP)
                                      .setting("lowest", &PredictLike::lowest)
                                      .setting("highest", &PredictLike::highest)
                                      .answers({ASK_PREDICT})
                                      .build();
        return k;
    }
    Reply answer(Question q, const AskRecord&) const override {
        return q == ASK_PREDICT ? Reply::predict(lowest, highest) : Reply::none();
    }
};

// Forbids playing any card of one printed suit (so players get stuck).
class NoSuitRule : public RuleKind<NoSuitRule> {
public:
    int suit = Card::HEARTS;
    static const KindInfo& info() {
        static const KindInfo k = declare("NoSuitRule", PLAYING)
                                      .setting("suit", &NoSuitRule::suit)
                                      .answers({ASK_CAN_PLAY})
                                      .build();
        return k;
    }
    // Says no to cards of the suit and stays silent about others instead of saying yes, so that
    // rules such as following suit can still decide them. A hand of that suit alone leaves the
    // seat stuck.
    Reply answer(Question q, const AskRecord& a) const override {
        if (q != ASK_CAN_PLAY || !a.card) return Reply::none();
        return a.card->suit == suit ? Reply::of_bool(false) : Reply::none();
    }
};

// Lets a follower put any card into its zone pile instead of playing.
class PlaceInsteadLike : public RuleKind<PlaceInsteadLike> {
public:
    int zone = ZONE_REINFORCE;
    static const KindInfo& info() {
        static const KindInfo k = declare("PlaceInsteadLike", PLAYING)
                                      .setting("zone", &PlaceInsteadLike::zone)
                                      .answers({ASK_PLACE})
                                      .live()
                                      .build();
        return k;
    }
    // The leader gets no placement, since there is no trick yet to sit out. Once a card lies on
    // the table the reply is yes whichever card or seat it is about.
    Reply answer(Question q, const AskRecord& a) const override {
        if (q != ASK_PLACE || !a.game || a.game->state.plays.empty()) return Reply::none();
        return Reply::of_bool(true);
    }
};

// A sweep rule: the seat that took every trick sweeps.
class SweepLike : public RuleKind<SweepLike> {
public:
    int payout = PAYOUT_OTHERS_GET;
    static const KindInfo& info() {
        static const KindInfo k = declare("SweepLike", SCORING)
                                      .setting("payout", &SweepLike::payout)
                                      .answers({ASK_SWEEP})
                                      .counts_itself()
                                      .build();
        return k;
    }
    Reply answer(Question q, const AskRecord&) const override {
        return q == ASK_SWEEP ? Reply::of_block(this) : Reply::none();
    }
    // Looks for a single seat with tricks. A second one gives -1, and so does a hand without
    // tricks, as taker keeps its first value. Tricks of 0, 5, 0 give seat 1; 2, 3, 0 give -1.
    int sweeper(TrickGame& g) const override {
        int taker = -1;
        for (int s = 0; s < g.state.seat_count; ++s) {
            if (g.tricks_won(s) == 0) continue;
            if (taker != -1) return -1;
            taker = s;
        }
        return taker;
    }
};

}  // namespace velloran::testing
