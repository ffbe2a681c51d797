/*
 * Checks that modifiers change a rule block in three ways: the sentence it shows, the questions it
 * answers and the problems it reports. The early tests build blocks from the catalogue, hang
 * modifiers on them and compare wording, defaults and refusals with tables of expected text.
 * Others put a question to a block and see whether a condition silences it or a change raises its
 * number. Modifiers that depend on the state of play run against a TrickGame whose state the
 * fixture writes directly. The last tests play whole random games and check each won trick from a
 * callback.
 */
#include <gtest/gtest.h>

#include "engine/blocks/modifiers.h"
#include "engine/blocks/winning_blocks.h"
#include "engine/blocks/zone_blocks.h"
#include "block_games.h"
#include "test_kinds.h"

using namespace velloran;
using namespace velloran::testing;

namespace {

using Names = std::vector<std::string>;

// A finished modifier of the kind, attached to `target`, with settings by name.
ModifierPtr attach(RuleBlock& target, const char* kind,
                   std::initializer_list<std::pair<const char*, SettingValue>> settings = {}) {
    // Settings that aren't named keep their defaults, because clearing `unfilled` marks every
    // blank as filled. The modifier goes to the end of the target's list, so the order of calls is
    // the order of clauses in a sentence and of changes to a number. It doesn't call why_not_for,
    // so a test can build a pairing that would be refused. A null result is reported with EXPECT
    // because ASSERT can't be used in a function that returns a value.
    ModifierPtr m = BlockCatalog::make_modifier(kind, target);
    EXPECT_TRUE(m) << kind;
    if (!m) return nullptr;
    for (const auto& [n, v] : settings) m->fill(n, v);
    m->unfilled.clear();
    target.modifiers.push_back(m);
    return m;
}

// The cast isn't checked, so `kind` must name a modifier kind. Unlike attach, this leaves the
// blanks as the catalogue made them and hangs the modifier on nothing.
ModifierPtr fresh_modifier(const char* kind) { return std::static_pointer_cast<Modifier>(BlockCatalog::make(kind)); }

// Builds the four card names of one rank in the order ♣ ♦ ♥ ♠, so "10" gives 10♣, 10♦, 10♥ and
// 10♠. Several phrases below depend on having all four, since only a complete rank is worded as
// "an Ace" or "all 2s".
Names all_of_rank(const char* rank) {
    return {std::string(rank) + "♣", std::string(rank) + "♦", std::string(rank) + "♥", std::string(rank) + "♠"};
}

// Goes through decide, so the reply already reflects the block's conditions and changes. The
// record holds plain pointers, and the caller must keep the cards, game and plays alive until the
// call returns. With the defaults the question is asked outside any game.
Reply ask_about(const RuleBlock& b, Question q, const Card* card, const Card* challenger = nullptr,
                TrickGame* game = nullptr, const std::vector<Play>* plays = nullptr) {
    AskRecord a;
    a.game = game;
    a.card = card;
    a.challenger = challenger;
    a.plays = plays;
    return b.decide(q, a);
}

}  // namespace

// Compares a freshly made modifier of each kind with the table below. The modifiers marked live
// are the three that depend on the state of play: what has been played, which trick it is, and
// what lies in a pile.
TEST(Modifiers, EveryKindIsBuiltWithItsTitleIconAndKind) {
    struct Row {
        const char* kind;
        Modifier::Kind what;
        const char* title;
        const char* icon;
        // One flag covers two questions, because is_live is expected to give the same result for
        // ASK_STRENGTH and ASK_EMPTY.
        bool live;
    };
    const Row rows[] = {
        {"CardCondition", Modifier::CONDITION, "Which cards", "✂", false},
        {"OncePlayedCondition", Modifier::CONDITION, "Once a card is played", "◷", true},
        {"TrickNumberCondition", Modifier::CONDITION, "Which trick", "#", true},
        {"RaiseChange", Modifier::CHANGE, "Count higher", "⬆", false},
        {"ReinforceChange", Modifier::CHANGE, "Reinforced", "⇑", true},
        {"SuitFilter", Modifier::FILTER, "That is a suit", "♣", false},
        {"CardsFilter", Modifier::FILTER, "That is these cards", "▦", false},
        {"PowerFilter", Modifier::FILTER, "That is a power card", "✦", false},
        {"WorthPointsFilter", Modifier::FILTER, "That is worth points", "✚", false},
        {"BoostChange", Modifier::CHANGE, "Boost", "⬆", false},
    };
    // A kind added to the catalogue without a row here stops the test at this point, so the table
    // can't silently fall behind.
    ASSERT_EQ(BlockCatalog::modifier_kinds().size(), std::size(rows));
    for (const auto& r : rows) {
        SCOPED_TRACE(r.kind);
        ModifierPtr m = fresh_modifier(r.kind);
        // Has to be an ASSERT: the checks after it dereference the pointer.
        ASSERT_TRUE(m);
        EXPECT_EQ(m->kind(), r.what);
        EXPECT_EQ(m->title(), r.title);
        EXPECT_EQ(m->icon(), r.icon);
        EXPECT_EQ(m->is_live(ASK_STRENGTH), r.live);
        EXPECT_EQ(m->is_live(ASK_EMPTY), r.live);
        EXPECT_FALSE(m->is_unique());
        EXPECT_TRUE(m->answers().empty());
        EXPECT_FALSE(m->tip().empty());
    }
}

// A fingerprint spells out the script path, each setting with its value, the attached section and
// the blanks still open. Changing a default, renaming a setting or reordering the settings changes
// the string and fails here. make_finished is what gives the empty `unfilled` list.
TEST(Modifiers, DefaultsAndStoredSettingsFollowTheirTables) {
    struct Row {
        const char* kind;
        const char* fingerprint;
    };
    const Row rows[] = {
        {"CardCondition", "scripts/blocks/card_condition|mode=1|role=1|cards=[]|attached_section=2|unfilled=[]"},
        {"OncePlayedCondition", "scripts/blocks/once_played_condition|mode=0|attached_section=2|unfilled=[]"},
        {"TrickNumberCondition", "scripts/blocks/trick_number_condition|mode=1|which=0|attached_section=2|unfilled=[]"},
        {"RaiseChange", "scripts/blocks/raise_change|amount=1|attached_section=2|unfilled=[]"},
        {"ReinforceChange", "scripts/blocks/reinforce_change|zone=2|attached_section=2|unfilled=[]"},
        {"SuitFilter", "scripts/blocks/suit_filter|suit=2|attached_section=2|unfilled=[]"},
        {"CardsFilter", "scripts/blocks/cards_filter|cards=[]|attached_section=2|unfilled=[]"},
        {"PowerFilter", "scripts/blocks/power_filter|attached_section=2|unfilled=[]"},
        {"WorthPointsFilter", "scripts/blocks/worth_points_filter|attached_section=2|unfilled=[]"},
        {"BoostChange", "scripts/blocks/boost_change|cards=[]|amount=1|attached_section=2|unfilled=[]"},
    };
    for (const auto& r : rows) EXPECT_EQ(BlockCatalog::make_finished(r.kind)->fingerprint(), r.fingerprint);

    // Ranges and choices the game file checks.
    const KindInfo* raise = BlockCatalog::kind("RaiseChange");
    // Both sides of a limit are tested: 20 is the last amount Count higher accepts and 21 is
    // refused. Boost refuses 14, while 13 is the amount other tests here use.
    EXPECT_TRUE(raise->setting("amount")->accepts(20));
    EXPECT_FALSE(raise->setting("amount")->accepts(21));
    EXPECT_FALSE(BlockCatalog::kind("BoostChange")->setting("amount")->accepts(14));
    const KindInfo* suit = BlockCatalog::kind("SuitFilter");
    // The accepted suits run from -2 to 7. The two negative values are relative to trump, and 0 to
    // 7 name a fixed suit or colour.
    EXPECT_TRUE(suit->setting("suit")->accepts(-2));
    EXPECT_TRUE(suit->setting("suit")->accepts(7));
    EXPECT_FALSE(suit->setting("suit")->accepts(-3));
    EXPECT_FALSE(suit->setting("suit")->accepts(8));
}

TEST(Modifiers, ClausesReadAsTheirTemplatesSay) {
    // Trump beats others, except when the card it beats is the Q♠, and except on the first trick.
    BlockPtr trump = block("TrumpBeatsBlock");
    // This condition is attached first, so its "except" clause comes first in the sentence, and
    // the one attached next is joined on with "and".
    attach(*trump, "CardCondition", {{"mode", 1}, {"role", 1}, {"cards", Names{"Q♠"}}});
    attach(*trump, "TrickNumberCondition", {{"mode", 1}, {"which", 0}});
    EXPECT_EQ(trump->sentence(),
              "A trump beats any card of another suit, except when the card it beats is the Q♠, and except on the "
              "first trick.");

    // A filtered "a card" hands "one" to the condition.
    auto lead = make<ProbeRule>();
    // The filter sits on the rule itself, so it narrows the rule's own "a card". The condition
    // then refers back to that card as "one" instead of naming it again.
    attach(*lead, "SuitFilter", {{"suit", 2}});
    attach(*lead, "OncePlayedCondition", {{"mode", 1}});
    EXPECT_EQ(lead->sentence(),
              "Players can't lead a card that is a ♥ unless they have nothing else, until one has been played in an "
              "earlier trick.");

    // A filter on the condition gives the condition its own phrase.
    auto lead2 = make<ProbeRule>();
    ModifierPtr until = attach(*lead2, "OncePlayedCondition", {{"mode", 1}});
    // Here the filter hangs on the condition, not on the rule. The rule still says plain "a card",
    // and only the card being waited for is narrowed.
    attach(*until, "PowerFilter");
    EXPECT_EQ(lead2->sentence(),
              "Players can't lead a card unless they have nothing else, until a card that is a power card has been "
              "played in an earlier trick.");

    struct Row {
        const char* host;
        const char* kind;
        // An initializer_list doesn't own its elements, so a Row must not be copied somewhere that
        // outlives the table.
        std::initializer_list<std::pair<const char*, SettingValue>> settings;
        const char* sentence;
    };
    const Row rows[] = {
        {"HighLowBlock", "ReinforceChange", {{"zone", 2}},
         "Within a suit, the highest card wins, and a player's cards count 1 higher for each card of the same suit in "
         "their Reinforce."},
        {"HighLowBlock", "BoostChange", {{"cards", all_of_rank("2")}, {"amount", 13}},
         "Within a suit, the highest card wins, with all 2s counting 13 higher."},
        {"HighLowBlock", "RaiseChange", {{"amount", 3}}, "Within a suit, the highest card wins, with a card counting 3 higher."},
        {"TrumpBeatsBlock", "CardCondition", {{"mode", 0}, {"role", 0}, {"cards", Names{}}},
         "A trump beats any card of another suit, only when the card played is (no card)."},
        {"TrumpBeatsBlock", "TrickNumberCondition", {{"mode", 0}, {"which", 1}},
         "A trump beats any card of another suit, only on the last trick."},
        {"TrumpBeatsBlock", "OncePlayedCondition", {{"mode", 0}},
         "A trump beats any card of another suit, only once a card has been played in an earlier trick."},
    };
    for (const auto& r : rows) {
        // Each row gets a new host, because attach adds to the host's list and an earlier row's
        // clause would otherwise show up in the next sentence.
        BlockPtr host = block(r.host);
        attach(*host, r.kind, r.settings);
        EXPECT_EQ(host->sentence(), r.sentence) << r.kind;
    }

    // The count higher change with its own filter on the four 2s.
    BlockPtr high = block("HighLowBlock");
    ModifierPtr raise = attach(*high, "RaiseChange", {{"amount", 13}});
    // Hung on the change, not on the block, so it limits which cards are raised. The four 2s form
    // a whole rank and shorten to "a card that is a 2".
    attach(*raise, "CardsFilter", {{"cards", all_of_rank("2")}});
    EXPECT_EQ(high->sentence(), "Within a suit, the highest card wins, with a card that is a 2 counting 13 higher.");

    // Unfilled blanks show as "____".
    BlockPtr t = block("TrumpBeatsBlock");
    // Made directly, since attach would clear `unfilled` and the defaults would then appear in
    // place of the blanks.
    ModifierPtr c = BlockCatalog::make_modifier("CardCondition", *t);
    EXPECT_EQ(c->own_sentence(), "____ the ____ is ____");
}

// Filters on one block are merged into a single noun phrase. A cards filter that covers whole
// ranks supplies the noun, and a suit filter next to it supplies "of" and the suit. Without such a
// noun, each filter keeps its own "that is" clause.
TEST(Modifiers, CardPhrasesOfFilters) {
    auto lead = make<ProbeRule>();
    attach(*lead, "CardsFilter", {{"cards", all_of_rank("A")}});
    attach(*lead, "SuitFilter", {{"suit", 2}});
    EXPECT_EQ(lead->card_phrase(), "an Ace of ♥");

    auto jack = make<ProbeRule>();
    // The suit comes before the rank here, the reverse of the Ace case above, and the phrase still
    // reads rank first, so attachment order doesn't matter for this merge.
    attach(*jack, "SuitFilter", {{"suit", -1}});
    attach(*jack, "CardsFilter", {{"cards", all_of_rank("J")}});
    EXPECT_EQ(jack->card_phrase(), "a Jack of trump");

    auto worth = make<ProbeRule>();
    // Neither of these filters gives a rank word, so their clauses are joined with "and" behind
    // plain "a card".
    attach(*worth, "SuitFilter", {{"suit", 2}});
    attach(*worth, "WorthPointsFilter");
    EXPECT_EQ(worth->card_phrase(), "a card that is a ♥ and that is worth points");

    struct Row {
        int suit;
        const char* noun;
        const char* own;
    };
    // Suit codes with the two forms each one needs: a noun that can follow "of", as in "a Jack of
    // trump", and a clause that can stand after "a card".
    const Row suits[] = {{-1, "trump", "that is a trump"},
                         {-2, "the other suit of trump's color", "that is the same color as trump, but not trump"},
                         {0, "♣", "that is a ♣"},
                         {2, "♥", "that is a ♥"},
                         {4, "red", "that is red"},
                         {7, "green", "that is green"}};
    for (const auto& r : suits) {
        auto f = std::static_pointer_cast<SuitFilter>(BlockCatalog::make_finished("SuitFilter"));
        f->set("suit", r.suit);
        EXPECT_EQ(f->suit_noun(), r.noun);
        EXPECT_EQ(f->own_sentence(), r.own);
    }

    struct Words {
        Names cards;
        const char* rank_words;
    };
    Names kings_queens = all_of_rank("K");
    for (auto& q : all_of_rank("Q")) kings_queens.push_back(q);
    // Rank words appear only when the list is made up entirely of complete ranks. Three Aces give
    // nothing, and neither do four Kings with the Q♠ added, because the Queens are incomplete. An
    // empty result tells the caller to word the list some other way.
    const Words words[] = {{{}, ""},
                           {{"A♣", "A♦", "A♥"}, ""},
                           {all_of_rank("A"), "an Ace"},
                           {kings_queens, "a King or a Queen"},
                           {{"K♣", "K♦", "K♥", "K♠", "Q♠"}, ""}};
    for (const auto& w : words) {
        CardsFilter f;
        f.cards = w.cards;
        EXPECT_EQ(f.rank_words(), w.rank_words);
    }
}

// The article follows the sound of the number, so 8, 11 and 18 take "an" while 10 and 12 take "a".
// Four cards of one rank count as the whole rank in the coloured suits too, so four 7s become "a
// 7". Mixed cards are listed with "or" before the last one: six are still spelled out, while nine
// are only counted.
TEST(Modifiers, PhraseOfCards) {
    Names six{"2♣", "3♣", "4♦", "5♦", "6♥", "7♠"};
    const std::pair<Names, const char*> rows[] = {
        {{}, "(no card)"},
        {{"Q♠"}, "the Q♠"},
        {all_of_rank("A"), "an Ace"},
        {all_of_rank("K"), "a King"},
        {all_of_rank("Q"), "a Queen"},
        {all_of_rank("J"), "a Jack"},
        {all_of_rank("8"), "an 8"},
        {all_of_rank("10"), "a 10"},
        {all_of_rank("11"), "an 11"},
        {all_of_rank("18"), "an 18"},
        {all_of_rank("12"), "a 12"},
        {{"red 7", "blue 7", "yellow 7", "green 7"}, "a 7"},
        {{"Q♠", "J♦", "10♥"}, "the Q♠, J♦ or 10♥"},
        {{"Q♠", "J♦", "10♥", "9♣"}, "the Q♠, J♦, 10♥ or 9♣"},
        {six, "the 2♣, 3♣, 4♦, 5♦, 6♥ or 7♠"},
        {{"2♣", "3♣", "4♦", "5♦", "6♥", "7♠", "8♠", "9♠", "10♠"}, "one of 9 cards"},
    };
    for (const auto& [names, words] : rows) EXPECT_EQ(CardCondition::phrase(names), words);
}

// Each blank has two wordings: a short one for its chip and a fuller one that fits inside a
// sentence. The same eight cards read "all Jacks and all 2s" on the chip and "a Jack or a 2" in
// the sentence.
TEST(Modifiers, ChipsShowTheirShortWords) {
    struct Row {
        const char* kind;
        std::initializer_list<std::pair<const char*, SettingValue>> settings;
        // The one blank whose two wordings the row checks; the other settings of that kind stay at
        // their defaults.
        const char* blank;
        const char* chip;
        const char* shown;
    };
    Names jacks_and_twos = all_of_rank("J");
    for (auto& c : all_of_rank("2")) jacks_and_twos.push_back(c);
    const Row rows[] = {
        {"CardCondition", {{"mode", 0}}, "mode", "only", "only when"},
        {"CardCondition", {{"mode", 1}}, "mode", "except", "except when"},
        {"CardCondition", {{"role", 0}}, "role", "played", "card played"},
        {"CardCondition", {{"role", 1}}, "role", "beaten", "card it beats"},
        {"CardCondition", {{"cards", jacks_and_twos}}, "cards", "all Jacks and all 2s", "a Jack or a 2"},
        {"CardCondition", {{"cards", Names{"Q♠", "J♦"}}}, "cards", "Q♠ J♦", "the Q♠ or J♦"},
        {"OncePlayedCondition", {{"mode", 0}}, "mode", "only once", "only once"},
        {"OncePlayedCondition", {{"mode", 1}}, "mode", "until", "until"},
        {"TrickNumberCondition", {{"mode", 0}}, "mode", "only", "only"},
        {"TrickNumberCondition", {{"which", 0}}, "which", "first trick", "first"},
        {"TrickNumberCondition", {{"which", 1}}, "which", "last trick", "last"},
        {"RaiseChange", {{"amount", 13}}, "amount", "+13", "13"},
        {"ReinforceChange", {{"zone", 4}}, "zone", "Vault", "Vault"},
        {"SuitFilter", {{"suit", -1}}, "suit", "trump", "a trump"},
        {"SuitFilter", {{"suit", -2}}, "suit", "trump's color", "the same color as trump, but not trump"},
        {"SuitFilter", {{"suit", 3}}, "suit", "♠", "a ♠"},
        {"SuitFilter", {{"suit", 5}}, "suit", "blue", "blue"},
        {"CardsFilter", {{"cards", Names{"2♥", "3♥", "4♥", "5♥", "6♥"}}}, "cards", "all ♥", "the 2♥, 3♥, 4♥, 5♥ or 6♥"},
        {"CardsFilter", {{"cards", Names{}}}, "cards", "(none)", "(no card)"},
        {"BoostChange", {{"cards", Names{"Q♠"}}}, "cards", "Q♠", "the Q♠"},
        {"BoostChange", {{"amount", 3}}, "amount", "+3", "3"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.kind) + " " + r.blank);
        BlockPtr m = BlockCatalog::make_finished(r.kind);
        // set reports whether the value was accepted. A refused value stops the test, since the
        // texts below would then describe the default.
        for (const auto& [n, v] : r.settings) ASSERT_TRUE(m->set(n, v));
        EXPECT_EQ(m->chip_text(r.blank), r.chip);
        EXPECT_EQ(m->blank_text(r.blank), r.shown);
    }

    // The suit options carry their suit, so the editor offers only the deck's.
    const BlankSpec* suit = BlockCatalog::kind("SuitFilter")->blank("suit");
    // The first two options depend on trump and carry no suit of their own. The other eight follow
    // in suit order, shifted by two: option 2 carries suit 0 (♣) and option 9 carries suit 7
    // (green).
    ASSERT_EQ(suit->options.size(), 10u);
    EXPECT_FALSE(suit->options[0].has_suit());
    EXPECT_FALSE(suit->options[1].has_suit());
    for (size_t i = 2; i < 10; ++i) EXPECT_EQ(suit->options[i].suit, int(i) - 2);
}

// Checks the text given when a modifier doesn't suit its target; an empty text means it may be
// attached. The expected strings are exact, including the different examples the worth points
// filter names.
TEST(Modifiers, RefusalsOfAttachment) {
    BlockPtr trump = block("TrumpBeatsBlock");   // says no card, answers no strength
    BlockPtr high = block("HighLowBlock");       // gives strengths
    auto lead = make<ProbeRule>();               // says "a card"
    BlockPtr deal = block("DealBlock");          // a Setup block
    BlockPtr filter = BlockCatalog::make_finished("SuitFilter");
    const std::string strength = "Only for a rule that says how strong a card is, like High or low.";
    const std::string a_card =
        "Only for a rule that says \"a card\" (like Can't lead or Once a card is played), or that has one attached.";
    const std::string a_card_sweep =
        "Only for a rule that says \"a card\" (like Can't lead or Sweep), or that has one attached.";
    const std::string no_carry = "A card filter can't carry modifiers of its own.";
    const std::string setup =
        "Setup is settled before the first card is played, so it can't switch on and off during a hand.";

    struct Row {
        const char* kind;
        // Points into a block owned by the test body, which must outlive the table.
        const RuleBlock* target;
        std::string reason;
    };
    // A filter as the target shows which reason comes first: a condition hears that filters can't
    // carry modifiers, but Count higher hears that it needs a rule about strength. The Setup block
    // refuses just the two conditions that depend on the state of play, and takes the condition on
    // fixed cards.
    const Row rows[] = {
        {"RaiseChange", trump.get(), strength},       {"RaiseChange", high.get(), ""},
        {"ReinforceChange", lead.get(), ""},          {"ReinforceChange", trump.get(), strength},
        {"BoostChange", trump.get(), strength},       {"BoostChange", high.get(), ""},
        {"SuitFilter", trump.get(), a_card},          {"SuitFilter", lead.get(), ""},
        {"CardsFilter", high.get(), a_card},          {"PowerFilter", trump.get(), a_card},
        {"WorthPointsFilter", trump.get(), a_card_sweep}, {"WorthPointsFilter", lead.get(), ""},
        {"CardCondition", filter.get(), no_carry},    {"RaiseChange", filter.get(), strength},
        {"OncePlayedCondition", filter.get(), no_carry}, {"OncePlayedCondition", deal.get(), setup},
        {"TrickNumberCondition", deal.get(), setup},  {"CardCondition", deal.get(), ""},
        {"TrickNumberCondition", trump.get(), ""},
    };
    for (const auto& r : rows) {
        // The modifier is made for the target but never added to its list, so the rows don't
        // affect each other.
        ModifierPtr m = BlockCatalog::make_modifier(r.kind, *r.target);
        EXPECT_EQ(m->why_not_for(*r.target), r.reason) << r.kind << " on " << r.target->class_name();
    }

    // A filter may go on a block whose condition says "a card".
    attach(*trump, "OncePlayedCondition");
    EXPECT_EQ(BlockCatalog::make_modifier("SuitFilter", *trump)->why_not_for(*trump), "");

    // A live condition under a modifier of a Setup block is refused as well.
    ModifierPtr under_setup = attach(*deal, "CardCondition");
    EXPECT_EQ(BlockCatalog::make_modifier("TrickNumberCondition", *under_setup)->why_not_for(*under_setup), setup);

    // Runs only if a Points block can be made; otherwise the check is skipped.
    if (BlockPtr points = block("PointsBlock")) {
        EXPECT_EQ(BlockCatalog::make_modifier("WorthPointsFilter", *points)->why_not_for(*points),
                  "A Points rule decides what cards are worth, so it can't ask.");
    }
}

// Problems are worked out from the ruleset passed in at the time of the call. The same three
// modifiers are therefore asked again after each missing rule is added, and the complaint
// disappears without touching the modifier.
TEST(Modifiers, ProblemsNameWhatIsMissing) {
    Ruleset rules;
    BlockPtr high = block("HighLowBlock");
    add(rules, high);
    ModifierPtr reinforce = attach(*high, "ReinforceChange", {{"zone", 2}});
    // attach skips the suitability check, so one block can hold all three modifiers under test.
    ModifierPtr power = attach(*high, "PowerFilter");
    ModifierPtr worth = attach(*high, "WorthPointsFilter");
    EXPECT_EQ(reinforce->problems(rules),
              Names{"There's no Reinforce on the table yet. Add a Zone to The Table and call it Reinforce."});
    EXPECT_EQ(power->problems(rules),
              Names{"\"That is a power card\" needs a Special cards rule to say which cards have power."});
    EXPECT_EQ(worth->problems(rules), Names{"\"That is worth points\" needs a Points rule to say what cards are worth."});

    add(rules, block("ZoneBlock", {{"zone", 2}}));
    EXPECT_TRUE(reinforce->problems(rules).empty());
    add(rules, BlockCatalog::make("CardsBlock"));  // an unfinished Special cards rule is enough
    EXPECT_TRUE(power->problems(rules).empty());
    if (BlockPtr points = BlockCatalog::make("PointsBlock")) {
        add(rules, points);
        EXPECT_TRUE(worth->problems(rules).empty());
    }
    for (const char* kind : {"CardCondition", "OncePlayedCondition", "TrickNumberCondition", "RaiseChange",
                             "SuitFilter", "CardsFilter", "BoostChange"})
        EXPECT_TRUE(BlockCatalog::make_finished(kind)->problems(rules).empty()) << kind;

    // The glossary's meaning of the reinforcing pile.
    EXPECT_EQ(reinforce->pile_meaning(rules, 2, "Reinforce pile"),
              "The cards in it back up their suit: your cards of that suit count 1 higher for each card of it in your "
              "Reinforce pile. With one ♠ there, your 9♠ counts as a 10.");
    // A modifier explains only the pile it is set to. This one is set to zone 2, so asking about
    // zone 0 gives an empty text.
    EXPECT_EQ(reinforce->pile_meaning(rules, 0, "Bet"), "");
}

// The probe answers a strength question with the card's rank, so the Q♠ gives 12 when the
// condition lets the question through and no answer when it doesn't.
TEST(Modifiers, WhichCardsConditionTestsTheRightCard) {
    auto probe = make<ProbeRule>();
    ModifierPtr only = attach(*probe, "CardCondition", {{"mode", 0}, {"role", 1}, {"cards", Names{}}});
    CardPtr q = Card::make(Card::SPADES, 12), five = Card::make(Card::HEARTS, 5);
    // Only, with nothing picked, refuses every question about a card; a question without one is allowed.
    EXPECT_TRUE(ask_about(*probe, ASK_STRENGTH, q.get()).is_none());
    // With no card in the record there is nothing to test, so even "only" with an empty list
    // allows the question.
    EXPECT_TRUE(only->allows(ASK_STRENGTH, AskRecord{}));
    // The empty list now works the other way round: "except" with nothing picked excludes nothing,
    // and the rank 12 comes back.
    only->set("mode", 1);
    EXPECT_EQ(ask_about(*probe, ASK_STRENGTH, q.get()).as_int(), 12);

    // In a beats question the two roles differ: "beaten" is the card, "played" the challenger.
    only->set("cards", Names{"Q♠"});
    only->set("mode", 0);
    AskRecord beats;
    beats.card = q.get();
    beats.challenger = five.get();
    // The role is "beaten", so the Q♠ is tested, and it is on the list. With the role "played" the
    // 5♥ is tested instead; it isn't listed, and "only" refuses.
    EXPECT_TRUE(only->allows(ASK_BEATS, beats));
    only->set("role", 0);
    EXPECT_FALSE(only->allows(ASK_BEATS, beats));
    AskRecord strength;
    strength.card = q.get();
    EXPECT_TRUE(only->allows(ASK_STRENGTH, strength));  // without a challenger both roles test the card
}

TEST(Modifiers, ChangesRaiseStrength) {
    BlockPtr high = block("HighLowBlock");
    ModifierPtr raise = attach(*high, "RaiseChange", {{"amount", 13}});
    attach(*raise, "CardsFilter", {{"cards", all_of_rank("2")}});
    CardPtr two = Card::make(Card::HEARTS, 2), ace = Card::make(Card::HEARTS, 14);
    // The 2 passes the filter and counts 2 + 13 = 15, one above the Ace. The Ace is filtered out
    // and stays at 14.
    EXPECT_EQ(ask_about(*high, ASK_STRENGTH, two.get()).as_int(), 15);
    EXPECT_EQ(ask_about(*high, ASK_STRENGTH, ace.get()).as_int(), 14);

    // Changes stack in list order; the retired Boost reads its own list.
    BlockPtr high2 = block("HighLowBlock");
    attach(*high2, "BoostChange", {{"cards", Names{"2♥"}}, {"amount", 5}});
    attach(*high2, "RaiseChange", {{"amount", 1}});
    // The 2♥ gets both changes, 2 + 5 + 1 = 8. The Ace isn't on the Boost's list and gets only the
    // second, 14 + 1 = 15.
    EXPECT_EQ(ask_about(*high2, ASK_STRENGTH, two.get()).as_int(), 8);
    EXPECT_EQ(ask_about(*high2, ASK_STRENGTH, ace.get()).as_int(), 15);

    // Other questions pass through unchanged.
    Reply r = Reply::of(3);
    // The card is a 2, which this change's filter accepts, so the 3 stays 3 purely because the
    // question is about points and not strength. The record is filled by position and depends on
    // the order of its fields.
    EXPECT_EQ(raise->adjust(ASK_POINTS, AskRecord{nullptr, -1, two.get()}, r).as_int(), 3);
}

// ---- Modifiers that read the running game.

class ModifiersInGame : public ::testing::Test {
protected:
    // `game` is null until start() is called, and played() and in_game() both dereference it. The
    // tests add their blocks to these rules before calling start().
    std::shared_ptr<Ruleset> rules = Ruleset::standard({{"players", 2}, {"hand_size", 10}});
    std::unique_ptr<TrickGame> game;
    // find_block only confirms that a High or low rule exists. The block returned is the last one
    // in the winning list, so that rule has to stay last there.
    BlockPtr high() const { return rules->find_block("HighLowBlock") ? rules->winning.back() : nullptr; }
    void start(int seats = 2) { game = std::make_unique<TrickGame>(rules, seats); }
    // Cards played in earlier tricks, then the trick in progress.
    void played(const CardList& closed, const std::vector<Play>& now) {
        // The pile gets the closed cards followed by those of the current trick, just as the
        // `plays` list repeats the current ones. A condition about earlier tricks therefore has to
        // tell the two apart.
        CardList& p = game->state.zone(TrickGame::PLAYED);
        p = closed;
        for (const auto& pl : now) p.push_back(pl.card);
        game->state.plays = now;
        game->state.tricks.clear();
        // Adds one empty trick for every two closed cards, which fits two players only: 16 cards
        // make 8 tricks, and a leftover card makes none. Writing `i + 1 < size` avoids subtracting
        // from an unsigned zero when the list is empty.
        for (size_t i = 0; i + 1 < closed.size(); i += 2) game->state.tricks.push_back({});
    }
    // The record points into `game`, so it must not be used after start() has replaced the game.
    AskRecord in_game(const Card* card = nullptr) {
        AskRecord a;
        a.game = game.get();
        a.card = card;
        a.plays = &game->state.plays;
        return a;
    }
};

TEST_F(ModifiersInGame, OncePlayedWaitsForAClosedTrick) {
    auto lead = make<ProbeRule>();
    // The condition has no filter of its own and watches for the card its rule speaks of. That is
    // why the closed ♠ and ♣ below don't count as "played", and a ♥ does.
    attach(*lead, "SuitFilter", {{"suit", 2}});
    ModifierPtr until = attach(*lead, "OncePlayedCondition", {{"mode", 1}});
    rules->playing.push_back(lead);
    start();
    auto& cond = static_cast<OncePlayedCondition&>(*until);
    CardPtr h = Card::make(Card::HEARTS, 9), s = Card::make(Card::SPADES, 4), c = Card::make(Card::CLUBS, 3);
    game->state.phase = "tricks";

    played({s, c}, {Play{0, h}});  // a ♥ only in the trick in progress
    EXPECT_FALSE(cond.has_been_played(*game));
    // "Until" allows the rule while the event hasn't happened, so the restriction on leading ♥
    // still holds.
    EXPECT_TRUE(cond.allows(ASK_CAN_PLAY, in_game(h.get())));
    EXPECT_EQ(cond.status(*game), "(now: not yet, so this still applies)");

    // The same ♥ now lies in a closed trick. That alone turns the answer round, and "until"
    // switches the rule off.
    played({s, c, h, s}, {});
    EXPECT_TRUE(cond.has_been_played(*game));
    EXPECT_FALSE(cond.allows(ASK_CAN_PLAY, in_game(h.get())));
    EXPECT_EQ(cond.status(*game), "(now: it has, so this no longer applies)");

    // Mode 0 is "only once", the opposite of "until": the same played ♥ now makes the rule apply.
    cond.set("mode", 0);
    EXPECT_EQ(cond.status(*game), "(now: it has, so this applies)");
    // The status line is meant for the trick phase and is empty in any other phase tried here.
    game->state.phase = "score";
    EXPECT_EQ(cond.status(*game), "");
    game->state.phase = "tricks";
    played({s, c}, {});
    EXPECT_EQ(cond.status(*game), "(now: not yet, so this doesn't apply yet)");

    // Ignored when the ruleset asks without a game.
    EXPECT_TRUE(lead->conditions_allow(ASK_CAN_PLAY, AskRecord{}));
}

TEST_F(ModifiersInGame, WhichTrickCountsFromZeroToTheLastTrickOfTheHand) {
    rules->setup.push_back(block("SetAsideBlock", {{"count", 1}}));  // 10 dealt, 1 set aside: 9 tricks
    auto probe = make<ProbeRule>();
    ModifierPtr last = attach(*probe, "TrickNumberCondition", {{"mode", 0}, {"which", 1}});
    rules->scoring.push_back(probe);
    start();
    auto& cond = static_cast<TrickNumberCondition&>(*last);
    game->state.phase = "tricks";
    CardList eight_tricks;
    // Gives 16 different cards: the suit cycles through 0 to 3, and the rank goes up by one after
    // every four cards, from 2 to 5.
    for (int i = 0; i < 16; ++i) eight_tricks.push_back(Card::make(i % 4, 2 + i / 4));
    played(eight_tricks, {});
    // Eight tricks are closed, so the index of the current one is 8. That is the last of nine, and
    // the status shows it counted from one, as "trick 9 of 9".
    EXPECT_EQ(TrickNumberCondition::current_trick(*game), 8);
    EXPECT_TRUE(cond.allows(ASK_STRENGTH, in_game()));
    EXPECT_EQ(cond.status(*game), "(now: trick 9 of 9, so this applies)");

    played({}, {});
    EXPECT_EQ(TrickNumberCondition::current_trick(*game), 0);
    EXPECT_FALSE(cond.allows(ASK_STRENGTH, in_game()));
    EXPECT_EQ(cond.status(*game), "(now: trick 1 of 9, so this doesn't apply)");
    // "Except the first" refuses on trick 0, just as "only the last" did, so the status text is
    // the same for both settings.
    cond.set("which", 0);
    cond.set("mode", 1);
    EXPECT_FALSE(cond.allows(ASK_STRENGTH, in_game()));
    EXPECT_EQ(cond.status(*game), "(now: trick 1 of 9, so this doesn't apply)");
}

TEST_F(ModifiersInGame, ReinforcedCountsThePileOfThePlayingSeat) {
    rules->table.push_back(block("ZoneBlock", {{"zone", 2}}));
    BlockPtr h = high();
    ASSERT_TRUE(h);
    attach(*h, "ReinforceChange", {{"zone", 2}});
    start();
    CardPtr nine = Card::make(Card::SPADES, 9), ten = Card::make(Card::SPADES, 10);
    // Seat 1's pile holds two ♠ and one ♥. Only the ♠ back up the nine, which makes 9 + 2 = 11.
    game->state.zone("reinforce/1") = {Card::make(Card::SPADES, 2), Card::make(Card::SPADES, 3),
                                       Card::make(Card::HEARTS, 4)};
    // The plays are what link a card to a seat, and so to a pile. Without them the change couldn't
    // tell whose pile to count.
    game->state.plays = {Play{0, ten}, Play{1, nine}};
    EXPECT_EQ(game->strength_of(*nine, &game->state.plays), 11);
    EXPECT_EQ(game->strength_of(*ten, &game->state.plays), 10);  // seat 0's pile is empty
    // Both cards are ♠, so strength decides, and the backed nine beats the ten by 11 to 10.
    EXPECT_TRUE(game->beats(*nine, *ten, &game->state.plays));
    CardPtr outside = Card::make(Card::SPADES, 8);
    EXPECT_EQ(game->strength_of(*outside, &game->state.plays), 8);  // not among the plays
}

TEST_F(ModifiersInGame, SuitFilterFollowsTrump) {
    start();
    struct Row {
        int filter;
        int trump;
        int card_suit;
        bool matches;
    };
    // Filter -1 wants trump itself and -2 the other suit of the same colour: with ♥ as trump, -2
    // takes a ♦ but not a ♥. A trump of -1 means there is none, and then neither filter matches
    // anything. When trump is one of the coloured suits, -2 finds no partner. The fixed suits
    // ignore trump altogether.
    const Row rows[] = {
        {-1, Card::SPADES, Card::SPADES, true},  {-1, Card::SPADES, Card::CLUBS, false},
        {-2, Card::SPADES, Card::CLUBS, true},   {-2, Card::HEARTS, Card::DIAMONDS, true},
        {-2, Card::HEARTS, Card::HEARTS, false}, {-2, -1, Card::CLUBS, false},
        {-1, -1, Card::CLUBS, false},            {-2, Card::RED, Card::RED, false},
        {-2, Card::RED, Card::BLUE, false},      {2, Card::SPADES, Card::HEARTS, true},
        {4, -1, Card::RED, true},                {4, -1, Card::BLUE, false},
    };
    for (const auto& r : rows) {
        SuitFilter f;
        f.suit = r.filter;
        // Set again for each row, because the filter looks up trump in the game every time it is
        // asked.
        game->state.trump_suit = r.trump;
        CardPtr c = Card::make(r.card_suit, 7);
        EXPECT_EQ(f.matches(*c, game.get()), r.matches) << r.filter << " " << r.trump << " " << r.card_suit;
    }
}

TEST_F(ModifiersInGame, PowerFilterReadsTheSpecialCardsRules) {
    auto special = block("CardsBlock", {{"cards", Names{"Q♠"}}});
    rules->winning.insert(rules->winning.begin(), special);
    start();
    PowerFilter f;
    // Rank 12 of ♠ is the listed Q♠, while 11 is the J♠, which has no power. Without a game there
    // are no rules to look in, so the last check gets "no" even for the Q♠.
    EXPECT_TRUE(f.matches(*Card::make(Card::SPADES, 12), game.get()));
    EXPECT_FALSE(f.matches(*Card::make(Card::SPADES, 11), game.get()));
    EXPECT_FALSE(f.matches(*Card::make(Card::SPADES, 12), nullptr));
}

TEST_F(ModifiersInGame, WorthPointsAsksThePointsRulesOnce) {
    auto points = fixed(ASK_POINTS, 1, RuleBlock::SCORING);
    rules->scoring.push_back(points);
    // A condition under the Points answer that itself watches for cards worth points:
    // the filter's question comes back to it and must not loop.
    ModifierPtr once = attach(*points, "OncePlayedCondition", {{"mode", 1}});
    attach(*once, "WorthPointsFilter");
    start();
    game->state.phase = "tricks";
    CardPtr h = Card::make(Card::HEARTS, 9);
    played({h, Card::make(Card::SPADES, 4)}, {});
    WorthPointsFilter f;
    // While the filter asks, its own question gets "no", so the condition still allows and the card is worth 1.
    EXPECT_TRUE(f.matches(*h, game.get()));
    // The mark must be gone once the outer question is answered; if it stayed, every later
    // question in this game would get "no".
    EXPECT_FALSE(game->slot(WorthPointsFilter::ASKING));
    EXPECT_EQ(game->points_of(*h), 1);

    points->value = 0;
    EXPECT_FALSE(f.matches(*h, game.get()));
    // The value goes back to 1 first, so that the "no" below can come only from the slot being set
    // by hand.
    points->value = 1;
    game->set_slot(WorthPointsFilter::ASKING, true);
    EXPECT_FALSE(f.matches(*h, game.get()));
    EXPECT_FALSE(f.matches(*h, nullptr));
}

// ---- Games the modifiers make possible, played with random allowed answers.

TEST(ModifierFamilies, TrumpWithExceptionsAndRaisedCards) {
    BlockPtr special = rule("CardsBlock", {{"cards", Names{"J♣"}}, {"power", CardsBlock::TAKE}});
    BlockPtr trump_beats = rule("TrumpBeatsBlock");
    hang(*trump_beats, "CardCondition", {{"mode", CardCondition::EXCEPT}, {"role", CardCondition::BEATEN},
                                         {"cards", Names{"Q♠"}}});
    hang(*trump_beats, "TrickNumberCondition", {{"mode", TrickNumberCondition::EXCEPT}, {"which", TrickNumberCondition::FIRST}});
    BlockPtr high = rule("HighLowBlock");
    // The raise of 13 puts a 2 at 15, just over the Ace's 14, which is the number the callback
    // checks in each won trick.
    ModifierPtr raise = hang(*high, "RaiseChange", {{"amount", 13}});
    hang(*raise, "CardsFilter", {{"cards", all_of_rank("2")}});
    BlockPtr lead = rule("LeadBlock");
    hang(*lead, "PowerFilter");
    hang(*lead, "OncePlayedCondition", {{"mode", OncePlayedCondition::UNTIL}});
    auto rules = ruleset_of({rule("PlayersBlock", {{"players", 4}}), rule("DealBlock", {{"hand_size", 12}}),
                             rule("TrumpBlock", {{"mode", Ruleset::TURN_UP_CARD}}), rule("FollowSuitBlock"), lead,
                             special, trump_beats, high, rule("TrickPointsBlock"),
                             rule("GoalBlock", {{"goal", Ruleset::MOST_POINTS}}), rule("GameEndBlock", {{"target", 30}})},
                            "Exceptions");
    EXPECT_EQ(trump_beats->sentence(),
              "A trump beats any card of another suit, except when the card it beats is the Q♠, and except on the "
              "first trick.");
    // Receives the game and the events of a step. The checks sit inside the loop over won tricks,
    // so steps without one are passed over.
    auto after = [&](TrickGame& g, const std::vector<GameEvent>& events) {
        for (const auto* e : events_of(events, "trick_won")) {
            // A 2 counts above the Ace of its suit.
            for (const auto& p : e->plays)
                if (p.card->rank == 2) { EXPECT_EQ(g.strength_of(*p.card, &e->plays), 15); }
            // Counts on the trick just won being in `tricks` already, so a size of 1 means the
            // first trick of the hand.
            bool first = g.state.tricks.size() == 1;
            bool jack = false;
            for (const auto& p : e->plays) jack = jack || p.card->text() == "J♣";
            // On the first trick trump gets no say: the suit led holds unless the J♣ takes it.
            if (first && !jack) {
                // Trump is switched off and the J♣ isn't there to take the trick, so the winning
                // card must be of the same suit as the first card played.
                EXPECT_EQ(g.suit_of(*e->card), g.suit_of(*e->plays.front().card)) << e->plays.front().card->text()
                                                                                   << " won by " << e->card->text();
            }
        }
    };
    PlayedGames played = play_games(rules, 30, {}, after);
    // All 30 games have to reach their end, so rules that leave a game stuck fail here even if
    // every trick was right.
    EXPECT_EQ(played.games_over, 30);
}

TEST(ModifierFamilies, ReinforcedByCardsPlacedInstead) {
    BlockPtr high = rule("HighLowBlock");
    // The change reads the same zone that the placing rules in this ruleset fill; with different
    // zones it would never find a card to count.
    hang(*high, "ReinforceChange", {{"zone", ZONE_REINFORCE}});
    auto rules = ruleset_of({rule("PlayersBlock", {{"players", 3}}), rule("DealBlock", {{"hand_size", 10}}),
                             rule("PlaceBlock", {{"count", 1}, {"zone", ZONE_REINFORCE}}),
                             rule("ZoneBlock", {{"zone", ZONE_REINFORCE}, {"face_down", false}}),
                             rule("PlaceInsteadBlock", {{"zone", ZONE_REINFORCE}, {"times", 1}}), rule("FollowSuitBlock"),
                             high, rule("EachLeadsBlock")},
                            "Reinforced");
    int placed_instead = 0;
    auto after = [&](TrickGame& g, const std::vector<GameEvent>& events) {
        placed_instead += int(events_of(events, "card_placed").size());
        for (const auto* e : events_of(events, "trick_won")) {
            // The winner's card counts its rank plus the cards of its suit in the winner's pile.
            int backing = 0;
            for (const auto& c : g.state.zone_or_empty(ZoneBlock::id(ZONE_REINFORCE, e->seat)))
                backing += c->suit == e->card->suit;
            EXPECT_EQ(g.strength_of(*e->card, &e->plays), e->card->rank + backing);
        }
    };
    PlayedGames played = play_games(rules, 30, {}, after);
    EXPECT_EQ(played.games_over, 30);
    // The answers are random, so this makes sure cards really were placed during the games and the
    // test didn't pass without any.
    EXPECT_GT(placed_instead, 0);
}

TEST(ModifierFamilies, ShootingTheMoonAndBoostedTwos) {
    BlockPtr hearts = rule("PointsBlock", {{"points", 1}});
    // Two Points rules divide the work: one point for each ♥ and 13 for the Q♠. The sweep's filter
    // names no cards itself, so these rules decide which cards a player has to take.
    hang(*hearts, "SuitFilter", {{"suit", Card::HEARTS}});
    BlockPtr queen = rule("PointsBlock", {{"points", 13}});
    hang(*queen, "CardsFilter", {{"cards", Names{"Q♠"}}});
    BlockPtr sweep = rule("SweepBlock", {{"payout", PAYOUT_THEY_CHOOSE}});
    hang(*sweep, "WorthPointsFilter");
    BlockPtr high = rule("HighLowBlock");
    // Boost carries its own list of cards, so it needs no filter hung on it, unlike the raise in
    // the first of these games.
    hang(*high, "BoostChange", {{"cards", all_of_rank("2")}, {"amount", 13}});
    auto rules = ruleset_of({rule("PlayersBlock", {{"players", 2}}), rule("DealBlock", {{"hand_size", 8}}),
                             rule("FollowSuitBlock"), high, hearts, queen, sweep,
                             rule("GoalBlock", {{"goal", Ruleset::FEWEST_POINTS}}), rule("GameEndBlock", {{"target", 40}})},
                            "Moon");
    EXPECT_EQ(sweep->sentence(), "If one player takes every card that is worth points, they choose: everyone else gets "
                                 "those points, or they lose them.");
    int sweeps = 0;
    // Runs before an answer is applied and counts how often a player is asked to choose the
    // payout, which is the sign that a sweep took place.
    auto before = [&](TrickGame&, const Choice& c, const Answer&) { sweeps += c.kind == Choice::SWEEP_PAYOUT; };
    PlayedGames played = play_games(rules, 40, before, {}, 100);
    EXPECT_EQ(played.games_over, 40);
    // Without at least one sweep in the 40 games the payout choice would go untested, so a count
    // of zero is a failure.
    EXPECT_GT(sweeps, 0);
}
