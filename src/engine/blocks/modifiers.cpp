/*
 * Defines the add-ons that stand under a rule block, in three sorts. Conditions say through
 * `allows` whether the rule applies, changes raise a strength reply through `adjust`, and filters
 * say through `matches` which cards "a card" means. OncePlayedCondition and RaiseChange hold no
 * cards of their own and ask `card_matches` instead. What has happened in play is read from the
 * TrickGame, which also keeps the noted results and the flag that stops a filter from asking
 * itself. `why_not_for` gives an empty string when a modifier may stand under a rule.
 */
#include "engine/blocks/modifiers.h"

#include <algorithm>

#include "engine/blocks/block_words.h"
#include "engine/blocks/winning_blocks.h"
#include "engine/blocks/zone_blocks.h"
#include "engine/ruleset.h"
#include "engine/text_util.h"
#include "engine/trick_game.h"

namespace velloran {

namespace {

// The rank part of each name, in the order first met, with how many names have it.
std::vector<std::pair<std::string, int>> rank_counts(const std::vector<std::string>& names) {
    // A list searched from the front, not a map, so that the ranks keep the order of the names and
    // `phrase` can say them in that order. The names 2♠, A♠, 2♥ give ("2", 2), ("A", 1).
    std::vector<std::pair<std::string, int>> out;
    for (const auto& n : names) {
        std::string rank = Card::name_parts(n).first;
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& p) { return p.first == rank; });
        if (it == out.end()) out.emplace_back(rank, 1);
        else ++it->second;
    }
    return out;
}

bool every_rank_whole(const std::vector<std::pair<std::string, int>>& ranks) {
    // The empty case needs its own test, as all_of is true of an empty list. Each count must be
    // exactly 4: four 2s and four Aces pass, while four 2s and three Aces fail and so get no rank
    // wording.
    return !ranks.empty() && std::all_of(ranks.begin(), ranks.end(), [](const auto& p) { return p.second == 4; });
}

std::string with_article(const std::string& rank) {
    if (rank == "A") return "an Ace";
    if (rank == "K") return "a King";
    if (rank == "Q") return "a Queen";
    if (rank == "J") return "a Jack";
    // Spoken English: "an" before 8, 11, 18 and the eighties (number decks).
    bool vowel_sound = rank == "8" || rank == "11" || rank == "18" || (rank.size() == 2 && rank[0] == '8');
    return (vowel_sound ? "an " : "a ") + rank;
}

// Changes only stand under a rule that gives strengths.
std::string needs_strength(const RuleBlock& target) {
    // An empty string means there is no objection, which is what `first_of` tests for.
    if (!target.answers().has(ASK_STRENGTH)) return "Only for a rule that says how strong a card is, like High or low.";
    return "";
}

// Card filters only stand where something says "a card".
std::string needs_a_card(const RuleBlock& target, const char* example) {
    if (!target.says_a_card_below())
        return text::format("Only for a rule that says \"a card\" (like Can't lead or %s), or that has one attached.",
                            example);
    return "";
}

// Puts the modifier's own reason ahead of the general one from the base class. Both arguments are
// worked out before the call, so the second check runs even when the first already gave a reason.
std::string first_of(std::string reason, const std::string& then) { return reason.empty() ? then : reason; }

// "(now: ...)" only while tricks are played.
bool playing_tricks(const TrickGame& game) { return game.state.phase == Phase::TRICKS; }

// Adds to the number already in the reply, so several changes on one card add up: 10 raised by 3
// and then by 2 is 15.
Reply raised(const Reply& reply, int by) { return Reply::of(reply.as_int() + by); }

}  // namespace

// ---- CardCondition

const KindInfo& CardCondition::info() {
    static const KindInfo k =
        declare_modifier("CardCondition", Modifier::CONDITION)
            .title("Which cards")
            .icon("✂")
            .tip("Makes the rule apply only to some cards, or to every card but those. \"The card it beats\" is the "
                 "one already winning the trick; \"the card played\" is the one trying to take it.")
            .sentence("{mode} the {role} is {cards}")
            .setting("mode", &CardCondition::mode, enumeration({"ONLY", "EXCEPT"}))
            .setting("role", &CardCondition::role, enumeration({"PLAYED", "BEATEN"}))
            .setting("cards", &CardCondition::cards)
            .choice_blank("mode", {{ONLY, "only when", "only"}, {EXCEPT, "except when", "except"}})
            .choice_blank("role", {{PLAYED, "card played", "played"}, {BEATEN, "card it beats", "beaten"}})
            .cards_blank("cards")
            .build();
    return k;
}

std::string CardCondition::phrase(const std::vector<std::string>& names) {
    // The cases run from narrow to wide, and the first that fits wins: no card, one card ("the
    // Q♠"), whole ranks ("a 2 or an Ace"), a short list ("the 2♠, 3♠ or 4♠"), and last a bare
    // count ("one of 20 cards").
    if (names.empty()) return "(no card)";
    if (names.size() == 1) return "the " + names[0];
    auto ranks = rank_counts(names);
    // Has to come before the length test: eight cards that make up two whole ranks are said as
    // ranks, whether or not eight is more than MOST_NAMED.
    if (every_rank_whole(ranks)) {
        std::vector<std::string> parts;
        for (const auto& [rank, n] : ranks) parts.push_back(with_article(rank));
        return text::join(parts, " or ");
    }
    if (names.size() <= CardsBlock::MOST_NAMED) {
        std::string listed = "the " + names.front();
        // The last name is joined with " or " and those between with a comma, so two names give
        // "the 2♠ or 3♠" with no comma.
        for (size_t i = 1; i < names.size(); ++i) listed += (i + 1 == names.size() ? " or " : ", ") + names[i];
        return listed;
    }
    return text::format("one of %d cards", int(names.size()));
}

std::string CardCondition::blank_text(const std::string& blank) const {
    return blank == "cards" ? phrase(cards) : RuleBlock::blank_text(blank);
}

std::string CardCondition::chip_text(const std::string& blank) const {
    return blank == "cards" ? CardsBlock::describe(cards) : RuleBlock::chip_text(blank);
}

bool CardCondition::allows(Question, const AskRecord& ask) const {
    // When a card tries to beat another, the challenger is the one played and ask.card the one to
    // beat. Without a challenger both roles fall back to ask.card.
    const Card* card = role == PLAYED && ask.challenger ? ask.challenger : ask.card;
    // With no card to judge, the condition doesn't hold the rule back, in either mode.
    if (!card) return true;
    // Comparing with the mode flips the test for EXCEPT: a listed card gives true == true under
    // ONLY, so the rule applies, but true == false under EXCEPT, so it doesn't. The other
    // conditions use the same form.
    return _match.holds(cards, *card) == (mode == ONLY);
}

VELLORAN_REGISTER_KIND(CardCondition);

// ---- OncePlayedCondition

const KindInfo& OncePlayedCondition::info() {
    static const KindInfo k =
        declare_modifier("OncePlayedCondition", Modifier::CONDITION)
            .title("Once a card is played")
            .icon("◷")
            .tip("Switches the rule on (\"only once\") or off (\"until\") after a card has been played in an earlier "
                 "trick. Attach a card filter to say which card: a ♥, a trump, an Ace, a power card.")
            .sentence("{mode} {card} has been played in an earlier trick")
            .live()
            .setting("mode", &OncePlayedCondition::mode, enumeration({"ONLY_ONCE", "UNTIL"}))
            .choice_blank("mode", {{ONLY_ONCE, "only once", "only once"}, {UNTIL, "until", "until"}})
            .build();
    return k;
}

bool OncePlayedCondition::has_been_played(TrickGame& game) const {
    const CardList& played = game.played();
    // Leaves out the cards of the trick in progress, since only earlier tricks count: 9 cards
    // played with 1 of them on the table makes 8 earlier.
    int earlier = std::max(0, int(played.size()) - int(game.state.plays.size()));
    // Filters that answer by the card alone decide nothing: whether such a
    // card was played is kept as the cards are looked at.
    if (game.filters_by_card(this)) return game.played_before(this, earlier);
    // Worked out once per closed trick, from the cards played since the last time.
    return game.noted<bool>(NoteKey{this, earlier}, [&] {
        return game.played_scan(this, earlier, [&](const Card& c) { return card_matches(c, &game); });
    });
}

bool OncePlayedCondition::allows(Question, const AskRecord& ask) const {
    // Without a game nothing is known to have been played, and the rule is let through in both
    // modes.
    if (!ask.game) return true;
    return has_been_played(*ask.game) == (mode == ONLY_ONCE);
}

std::string OncePlayedCondition::status(TrickGame& game) const {
    if (!playing_tricks(game)) return "";
    bool once = mode == ONLY_ONCE;
    // The same fact means opposite things in the two modes, so the ending of the remark is chosen
    // by mode in both branches.
    if (has_been_played(game))
        return text::format("(now: it has, so this %s)", once ? "applies" : "no longer applies");
    return text::format("(now: not yet, so this %s)", once ? "doesn't apply yet" : "still applies");
}

VELLORAN_REGISTER_KIND(OncePlayedCondition);

// ---- TrickNumberCondition

const KindInfo& TrickNumberCondition::info() {
    static const KindInfo k =
        declare_modifier("TrickNumberCondition", Modifier::CONDITION)
            .title("Which trick")
            .icon("#")
            .tip("Switches the rule on or off for the first or the last trick of each hand.")
            .sentence("{mode} on the {which} trick")
            .live()
            .setting("mode", &TrickNumberCondition::mode, enumeration({"ONLY", "EXCEPT"}))
            .setting("which", &TrickNumberCondition::which, enumeration({"FIRST", "LAST"}))
            .choice_blank("mode", {{ONLY, "only", "only"}, {EXCEPT, "except", "except"}})
            .choice_blank("which", {{FIRST, "first", "first trick"}, {LAST, "last", "last trick"}})
            .build();
    return k;
}

int TrickNumberCondition::current_trick(const TrickGame& game) { return block_words::current_trick(game); }

bool TrickNumberCondition::allows(Question, const AskRecord& ask) const {
    if (!ask.game) return true;
    // Tricks are numbered from 0 here, so in a hand of 13 the last trick is 12.
    int wanted = which == FIRST ? 0 : ask.game->tricks_per_hand() - 1;
    return (current_trick(*ask.game) == wanted) == (mode == ONLY);
}

std::string TrickNumberCondition::status(TrickGame& game) const {
    if (!playing_tricks(game)) return "";
    // A record with only the game set is enough, because `allows` reads nothing else. Going
    // through it keeps the remark in step with what the rule does.
    AskRecord ask;
    ask.game = &game;
    // The 1 is added for display only; the first trick is 0 inside.
    return text::format("(now: trick %d of %d, so this %s)", current_trick(game) + 1, game.rules->tricks_per_hand(),
                        allows(ASK_EMPTY, ask) ? "applies" : "doesn't apply");
}

VELLORAN_REGISTER_KIND(TrickNumberCondition);

// ---- RaiseChange

const KindInfo& RaiseChange::info() {
    static const KindInfo k =
        declare_modifier("RaiseChange", Modifier::CHANGE)
            .title("Count higher")
            .icon("⬆")
            .tip("Makes some cards count higher than their rank. Attach a card filter to say which: count the 2s 13 "
                 "higher and they beat Aces of their suit.")
            .sentence("with {card} counting {amount} higher")
            .setting("amount", &RaiseChange::amount, range(1, 20))
            .number_blank("amount")
            .chip([](int n) { return text::format("+%d", n); })
            .build();
    return k;
}

Reply RaiseChange::adjust(Question q, const AskRecord& ask, const Reply& reply) const {
    // The null test on the card must come first, as card_matches takes it by reference. Other
    // questions and cards that don't match get their reply back unchanged.
    if (q != ASK_STRENGTH || !ask.card || !card_matches(*ask.card, ask.game)) return reply;
    // With an amount of 13, a strength of 2 becomes 15.
    return raised(reply, amount);
}

std::string RaiseChange::why_not_for(const RuleBlock& target) const {
    return first_of(needs_strength(target), Modifier::why_not_for(target));
}

VELLORAN_REGISTER_KIND(RaiseChange);

// ---- ReinforceChange

const KindInfo& ReinforceChange::info() {
    static const KindInfo k =
        declare_modifier("ReinforceChange", Modifier::CHANGE)
            .title("Reinforced")
            .icon("⇑")
            .tip("Cards a player has put in a zone back up their cards of the same suit: each one counts 1 higher for "
                 "every card of its suit in the zone. Fill the zone with Place or Place instead.")
            .sentence("and a player's cards count 1 higher for each card of the same suit in their {zone}")
            .live()
            .setting("zone", &ReinforceChange::zone,
                     enumeration({"BET", "RESERVE", "REINFORCE", "SACRIFICE", "VAULT"}))
            .zone_blank("zone")
            .build();
    return k;
}

Reply ReinforceChange::adjust(Question q, const AskRecord& ask, const Reply& reply) const {
    if (q != ASK_STRENGTH || !ask.card || !ask.plays || !ask.game) return reply;
    // Finds out who played the card by comparing addresses, not rank and suit, because a deck may
    // hold several equal cards played by different seats. A card that isn't among the plays has no
    // owner, so its strength is left alone.
    auto play = std::find_if(ask.plays->begin(), ask.plays->end(),
                             [&](const Play& p) { return p.card.get() == ask.card; });
    if (play == ask.plays->end()) return reply;
    TrickGame& game = *ask.game;
    // Both this suit and those of the zone's cards come from suit_of with the same plays, so the
    // two sides are compared on equal terms.
    int suit = game.suit_of(*ask.card, ask.plays);
    int backing = 0;
    // Looks only in the zone of the seat that played the card; another player's cards there don't
    // help. An empty zone adds nothing, and two cards of the suit turn a strength of 9 into 11.
    for (const auto& c : game.state.zone_or_empty(ZoneBlock::id(zone, play->seat)))
        if (game.suit_of(*c, ask.plays) == suit) ++backing;
    return backing ? raised(reply, backing) : reply;
}

std::string ReinforceChange::why_not_for(const RuleBlock& target) const {
    return first_of(needs_strength(target), Modifier::why_not_for(target));
}

std::vector<std::string> ReinforceChange::problems(const Ruleset& rules) const {
    return ZoneBlock::missing(rules, zone);
}

std::string ReinforceChange::pile_meaning(const Ruleset&, int z, const std::string& shown) const {
    // Speaks only for the zone this modifier uses; an empty string leaves the others without a
    // meaning from it.
    if (z != zone) return "";
    return text::format("The cards in it back up their suit: your cards of that suit count 1 higher for each card of "
                        "it in your %s. With one ♠ there, your 9♠ counts as a 10.",
                        shown.c_str());
}

VELLORAN_REGISTER_KIND(ReinforceChange);

// ---- BoostChange (retired)

const KindInfo& BoostChange::info() {
    static const KindInfo k =
        declare_modifier("BoostChange", Modifier::CHANGE)
            .title("Boost")
            .icon("⬆")
            .tip("Makes the cards you pick count higher than their rank. Boost the 2s by 13 and they beat Aces of "
                 "their suit.")
            .sentence("with {cards} counting {amount} higher")
            .setting("cards", &BoostChange::cards)
            .setting("amount", &BoostChange::amount, range(1, 13))
            .cards_blank("cards")
            .number_blank("amount")
            .chip([](int n) { return text::format("+%d", n); })
            .build();
    return k;
}

std::string BoostChange::blank_text(const std::string& blank) const {
    return blank == "cards" ? CardsBlock::subject(cards) : RuleBlock::blank_text(blank);
}

std::string BoostChange::chip_text(const std::string& blank) const {
    return blank == "cards" ? CardsBlock::describe(cards) : RuleBlock::chip_text(blank);
}

Reply BoostChange::adjust(Question q, const AskRecord& ask, const Reply& reply) const {
    // Unlike RaiseChange, the cards come from this modifier's own list and not from an attached
    // filter, so no game is needed to decide.
    if (q != ASK_STRENGTH || !ask.card || !_match.holds(cards, *ask.card)) return reply;
    return raised(reply, amount);
}

std::string BoostChange::why_not_for(const RuleBlock& target) const {
    return first_of(needs_strength(target), Modifier::why_not_for(target));
}

// The registration has to stay although the kind is no longer offered: BlockCatalog still lists
// the name as retired, and its `kind` looks it up in the registry when asked for it.
VELLORAN_REGISTER_KIND(BoostChange);

// ---- SuitFilter

const KindInfo& SuitFilter::info() {
    // The names carry explicit numbers because the two trump choices are negative, while 0 to 7
    // are compared directly with a card's suit. The trump choices name no needed suit, so they
    // don't depend on which suits the deck has.
    static const KindInfo k =
        declare_modifier("SuitFilter", Modifier::FILTER)
            .title("That is a suit")
            .icon("♣")
            .tip("Narrows \"a card\" to one suit, or to trump.")
            .sentence("that is {suit}")
            .setting("suit", &SuitFilter::suit,
                     enumeration({{"TRUMP_COLOR", -2}, {"TRUMP", -1}, {"CLUBS", 0}, {"DIAMONDS", 1}, {"HEARTS", 2},
                                  {"SPADES", 3}, {"RED", 4}, {"BLUE", 5}, {"YELLOW", 6}, {"GREEN", 7}}))
            .choice_blank("suit", {{TRUMP, "a trump", "trump"},
                                   {TRUMP_COLOR, "the same color as trump, but not trump", "trump's color"},
                                   {0, "a ♣", "♣", Card::CLUBS},
                                   {1, "a ♦", "♦", Card::DIAMONDS},
                                   {2, "a ♥", "♥", Card::HEARTS},
                                   {3, "a ♠", "♠", Card::SPADES},
                                   {4, "red", "red", Card::RED},
                                   {5, "blue", "blue", Card::BLUE},
                                   {6, "yellow", "yellow", Card::YELLOW},
                                   {7, "green", "green", Card::GREEN}})
            .build();
    return k;
}

std::string SuitFilter::suit_noun() const {
    if (suit == TRUMP) return "trump";
    if (suit == TRUMP_COLOR) return "the other suit of trump's color";
    std::string t = blank_text("suit");
    // rfind with position 0 tests the start of the text only. "a ♥" loses its article and becomes
    // "♥", while "red" has none and stays whole.
    return t.rfind("a ", 0) == 0 ? t.substr(2) : t;
}

bool SuitFilter::passes_one_suit(TrickGame* game, int& wanted) const {
    wanted = suit;
    if (suit == TRUMP || suit == TRUMP_COLOR) {
        // Without a game there is no trump to look up, so both trump choices end up matching no
        // card.
        int trump = game ? game->state.trump_suit : Card::NO_SUIT;
        // The standard suits run clubs 0, diamonds 1, hearts 2, spades 3, so 3 minus a suit is the
        // other one of its color: spades 3 gives clubs 0, hearts 2 gives diamonds 1. This holds
        // only in that order and not for the number deck's colors, hence the is_standard test.
        if (suit == TRUMP) wanted = trump;
        else wanted = Card::is_standard(trump) ? 3 - trump : Card::NO_SUIT;
    }
    // One less than NO_SUIT and not NO_SUIT itself, so that a card with no suit can't equal it
    // when a caller compares the two numbers without the sign test in `matches`.
    if (wanted < 0) wanted = Card::NO_SUIT - 1;
    // True in every case, even with no trump, since the filter always comes down to a single
    // number in `wanted`.
    return true;
}

bool SuitFilter::matches(const Card& card, TrickGame* game) const {
    int wanted;
    passes_one_suit(game, wanted);
    return wanted >= 0 && card.suit == wanted;
}

std::string SuitFilter::why_not_for(const RuleBlock& target) const {
    return first_of(needs_a_card(target, "Once a card is played"), Modifier::why_not_for(target));
}

VELLORAN_REGISTER_KIND(SuitFilter);

// ---- CardsFilter

const KindInfo& CardsFilter::info() {
    static const KindInfo k = declare_modifier("CardsFilter", Modifier::FILTER)
                                  .title("That is these cards")
                                  .icon("▦")
                                  .tip("Narrows \"a card\" to cards you pick from the deck: one card, a rank, or any set.")
                                  .sentence("that is {cards}")
                                  .setting("cards", &CardsFilter::cards)
                                  .cards_blank("cards")
                                  .build();
    return k;
}

std::string CardsFilter::blank_text(const std::string& blank) const {
    return blank == "cards" ? CardCondition::phrase(cards) : RuleBlock::blank_text(blank);
}

std::string CardsFilter::chip_text(const std::string& blank) const {
    return blank == "cards" ? CardsBlock::describe(cards) : RuleBlock::chip_text(blank);
}

std::string CardsFilter::rank_words() const {
    // Empty unless each rank is picked in full: the four 2s give "a 2", but three of them give "".
    return every_rank_whole(rank_counts(cards)) ? CardCondition::phrase(cards) : "";
}

bool CardsFilter::matches(const Card& card, TrickGame*) const { return _match.holds(cards, card); }

uint64_t CardsFilter::matches_key() const {
    // Folds the picked names into one number, so that filters with the same list get the same key.
    // The order counts: the same cards picked in another order give another key. Unsigned overflow
    // simply wraps.
    uint64_t h = 0xcbf29ce484222325ull;
    for (const auto& name : cards) {
        // Read as unsigned char because the bytes of a suit symbol are above 127 and would be
        // negative where char is signed, which would change the upper bits of the key.
        for (unsigned char c : name) h = (h ^ c) * 0x100000001b3ull;
        // Marks the end of a name with a byte that UTF-8 text doesn't contain. Without it, "ab"
        // then "c" would give the same key as "a" then "bc".
        h = (h ^ 0xff) * 0x100000001b3ull;
    }
    return h;
}

std::string CardsFilter::why_not_for(const RuleBlock& target) const {
    return first_of(needs_a_card(target, "Once a card is played"), Modifier::why_not_for(target));
}

VELLORAN_REGISTER_KIND(CardsFilter);

// ---- PowerFilter

const KindInfo& PowerFilter::info() {
    static const KindInfo k =
        declare_modifier("PowerFilter", Modifier::FILTER)
            .title("That is a power card")
            .icon("✦")
            .tip("Narrows \"a card\" to your power cards: the ones picked in your Special cards rules.")
            .sentence("that is a power card")
            .build();
    return k;
}

bool PowerFilter::matches(const Card& card, TrickGame* game) const {
    if (!game || !game->rules) return false;
    // `info` returns one static object per kind, so comparing addresses is enough to tell a
    // CardsBlock, and it is what makes the static cast below valid. Blocks that aren't finished
    // are passed over, so their picks give no power yet.
    const KindInfo* special = &CardsBlock::info();
    for (const auto* list : game->rules->lists())
        for (const auto& b : *list)
            if (b && &b->kind_info() == special && b->is_finished() &&
                static_cast<const CardsBlock&>(*b).is_picked(card))
                return true;
    return false;
}

std::string PowerFilter::why_not_for(const RuleBlock& target) const {
    return first_of(needs_a_card(target, "Once a card is played"), Modifier::why_not_for(target));
}

std::vector<std::string> PowerFilter::problems(const Ruleset& rules) const {
    if (rules.find_block("CardsBlock")) return {};
    return {"\"That is a power card\" needs a Special cards rule to say which cards have power."};
}

VELLORAN_REGISTER_KIND(PowerFilter);

// ---- WorthPointsFilter

const KindInfo& WorthPointsFilter::info() {
    static const KindInfo k =
        declare_modifier("WorthPointsFilter", Modifier::FILTER)
            .title("That is worth points")
            .icon("✚")
            .tip("Narrows \"a card\" to the cards your Points rules make worth more than 0. In Hearts, every ♥ and the "
                 "Q♠.")
            .sentence("that is worth points")
            .build();
    return k;
}

bool WorthPointsFilter::matches(const Card& card, TrickGame* game) const {
    if (!game) return false;
    // Working out a card's points can lead back to a filter like this one. The flag is kept on the
    // game and shared by these filters, so the inner question gets false and the circle ends
    // there.
    if (game->slot(ASKING)) return false;
    game->set_slot(ASKING, true);
    int points = game->points_of(card);
    // Has to be lowered again before leaving: a return added between the two set_slot calls would
    // make later calls on this game say false.
    game->set_slot(ASKING, false);
    // A card worth 0 or less than 0 doesn't count as worth points.
    return points > 0;
}

std::string WorthPointsFilter::why_not_for(const RuleBlock& target) const {
    // Tested first, so a Points rule gets this reason even if it also says "a card".
    if (target.class_name() == "PointsBlock") return "A Points rule decides what cards are worth, so it can't ask.";
    return first_of(needs_a_card(target, "Sweep"), Modifier::why_not_for(target));
}

std::vector<std::string> WorthPointsFilter::problems(const Ruleset& rules) const {
    if (rules.find_block("PointsBlock")) return {};
    return {"\"That is worth points\" needs a Points rule to say what cards are worth."};
}

VELLORAN_REGISTER_KIND(WorthPointsFilter);

}  // namespace velloran
