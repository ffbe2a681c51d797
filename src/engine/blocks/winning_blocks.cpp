/*
 * Settles whether a challenging card beats the card it is up against, using three rules that each
 * reply true, false or none. None leaves the question open for another rule, so the order of the
 * rules matters. The picked-cards rule goes by card names, the trump rule by suit, and the
 * high-or-low rule by strength within one suit. The picked-cards rule also turns its list of names
 * into wording: a tally by rank and suit feeds a short form for chips and a longer one for the
 * sentence. Its answers about single cards are cached, and the cache must be cleared whenever the
 * list changes.
 */
#include "engine/blocks/winning_blocks.h"

#include <map>

#include "engine/text_util.h"
#include "engine/trick_game.h"

namespace velloran {

namespace {

// How many of each rank and suit a list of card names holds, ranks in the order first met.
struct CardTally {
    // Kept beside the map because a std::map sorts its keys as text, which would put "10" before
    // "2" and lose the order of the list.
    std::vector<std::string> rank_order;
    std::map<std::string, int> by_rank, by_suit;

    explicit CardTally(const std::vector<std::string>& names) {
        for (const auto& n : names) {
            auto [rank, suit] = Card::name_parts(n);
            if (by_rank[rank]++ == 0) rank_order.push_back(rank);
            by_suit[suit]++;
        }
    }

    // "all Jacks" for each rank held in all four suits.
    std::vector<std::string> whole_ranks() const {
        std::vector<std::string> parts;
        for (const auto& r : rank_order) {
            if (by_rank.at(r) != 4) continue;
            std::string plural = r == "A" ? "Aces" : r == "K" ? "Kings" : r == "Q" ? "Queens" : r == "J" ? "Jacks" : r + "s";
            parts.push_back("all " + plural);
        }
        return parts;
    }
};

}  // namespace

// ---- CardsBlock

const KindInfo& CardsBlock::info() {
    // Built once, on the first call, and shared by every block of this kind. The "cards" setting
    // is bound straight to _cards, so a write through it doesn't pass through set_cards(); the
    // cached picks stay right only if settings_changed() runs after such a write.
    static const KindInfo k =
        declare("CardsBlock", WINNING)
            .title("Special cards")
            .icon("✦")
            .many()
            .tip("Gives the cards you pick a power over every rule below this one. Can't be beaten by: they hold "
                 "the trick once they're winning. Beat: they take the trick when played, even off-suit. Outrank: "
                 "both.")
            .sentence("{cards} {power} anything below.")
            .setting("cards", &CardsBlock::_cards)
            .setting("power", &CardsBlock::power, enumeration({"HOLD", "TAKE", "OUTRANK"}))
            .setting("stamp", &CardsBlock::stamp,
                     enumeration({"STARTING", "STAR", "BOLT", "CROWN", "SHIELD", "HEART", "FLAME", "SKULL", "GEM",
                                  "MOON", "EYE", "SNOW", "PAW"}))
            .setting("stamp_color", &CardsBlock::stamp_color,
                     enumeration({"STARTING", "YELLOW", "CYAN", "PINK", "GREEN", "PURPLE", "BLUE", "RED", "ORANGE"}))
            .cards_blank("cards")
            .choice_blank("power", {{HOLD, "can't be beaten by", "can't be beaten"},
                                    {TAKE, "beat", ""},
                                    {OUTRANK, "outrank", ""}})
            .stamp_icon_blank("stamp")
            .answers({ASK_BEATS})
            .build();
    return k;
}

void CardsBlock::set_cards(std::vector<std::string> names) {
    _cards = std::move(names);
    settings_changed();
}

// Drops both layers of the pick cache together. Clearing only the set would leave old yes and no
// answers in the array, and is_picked() reads the array first.
void CardsBlock::settings_changed() {
    _picked.clear();
    _picked_built = false;
    _picked_by_card.fill(0);
}

// Looks in the array first, then in a set of names that is filled on the first miss. A card's text
// is built from its suit and rank, so one array slot can stand for every copy of that card.
bool CardsBlock::is_picked(const Card& card) const {
    // Suit -1 gets the first row of 32, so Q♠ (suit 3, rank 12) lands on (3 + 1) * 32 + 12 = 140,
    // and the highest slot is 8 * 32 + 31 = 287. A card outside these ranges gets -1 and is looked
    // up by text each time.
    int idx = (card.suit >= -1 && card.suit <= 7 && card.rank >= 0 && card.rank < 32) ? (card.suit + 1) * 32 + card.rank
                                                                                       : -1;
    if (idx >= 0 && _picked_by_card[size_t(idx)]) return _picked_by_card[size_t(idx)] == 2;
    if (!_picked_built) {
        _picked.insert(_cards.begin(), _cards.end());
        _picked_built = true;
    }
    bool yes = _picked.count(card.text()) > 0;
    if (idx >= 0) _picked_by_card[size_t(idx)] = yes ? 2 : 1;
    return yes;
}

// Whole ranks are named only when they account for the entire list. Four Jacks and four 2s cover 8
// of 8 names and give "all Jacks and all 2s"; four Jacks and the Q♠ cover 4 of 5 and fall through
// to "5 cards".
std::string CardsBlock::describe(const std::vector<std::string>& names) {
    if (names.empty()) return "(none)";
    CardTally tally(names);
    auto& by_suit = tally.by_suit;
    std::vector<std::string> parts = tally.whole_ranks();
    int covered = 4 * int(parts.size());
    if (!parts.empty() && covered == int(names.size())) return text::join(parts, " and ");
    if (parts.empty() && by_suit.size() == 1 && names.size() >= 5) return "all " + by_suit.begin()->first;
    if (parts.empty() && names.size() <= 4) return text::join(names, " ");
    return text::format("%d cards", int(names.size()));
}

std::string CardsBlock::sentence_template() const {
    // Until the cards are picked the sentence says what the blank is for.
    if (is_unfilled("cards")) return "Cards {cards} {power} anything below.";
    return kind_info().sentence_template;
}

// Unlike describe(), this mixes whole ranks with loose cards: four Jacks and the Q♠ give "all
// Jacks and the Q♠". Only the loose cards count towards MOST_NAMED, but the totals in the counted
// forms cover the full list, so four Jacks and nine loose cards of other ranks read "13 special
// cards".
std::string CardsBlock::subject(const std::vector<std::string>& names) {
    if (names.empty()) return "no cards";
    CardTally tally(names);
    auto& by_rank = tally.by_rank;
    auto& by_suit = tally.by_suit;
    std::vector<std::string> parts = tally.whole_ranks(), single;
    for (const auto& n : names)
        if (by_rank[Card::name_parts(n).first] != 4) single.push_back(n);
    if (single.size() > MOST_NAMED) {
        // Too many to name: say how many, and of which suit when they share one.
        if (parts.empty() && by_suit.size() == 1)
            return text::format("%d %s cards", int(names.size()), by_suit.begin()->first.c_str());
        return text::format("%d special cards", int(names.size()));
    }
    if (!single.empty()) {
        std::string listed = "the " + single.front();
        // The last card is joined with " and ", the ones before it with commas.
        for (size_t i = 1; i < single.size(); ++i) listed += (i + 1 == single.size() ? " and " : ", ") + single[i];
        parts.push_back(listed);
    }
    return text::join(parts, " and ");
}

std::string CardsBlock::blank_text(const std::string& blank) const {
    if (blank == "cards") return subject(_cards);
    // One card beats; several beat.
    if (blank == "power" && _cards.size() == 1 && !is_unfilled("power")) {
        if (power == TAKE) return "beats";
        if (power == OUTRANK) return "outranks";
    }
    return RuleBlock::blank_text(blank);
}

std::string CardsBlock::chip_text(const std::string& blank) const {
    if (blank == "cards") return describe(_cards);
    return RuleBlock::chip_text(blank);
}

// The card in the record defends and the challenger attacks. True means the challenger wins the
// comparison, false means the defender keeps it.
Reply CardsBlock::answer(Question q, const AskRecord& a) const {
    if (q != ASK_BEATS || !a.card || !a.challenger) return Reply::none();
    bool defender = is_picked(*a.card), attacker = is_picked(*a.challenger);
    // Two picked cards, or two unpicked ones, cancel out, so the power never ranks picked cards
    // among themselves.
    if (defender == attacker) return Reply::none();
    if (defender && (power == HOLD || power == OUTRANK)) return Reply::of_bool(false);
    if (attacker && (power == TAKE || power == OUTRANK)) return Reply::of_bool(true);
    // Reached when the power doesn't cover the side the picked card is on, such as a HOLD card
    // attacking an unpicked one.
    return Reply::none();
}

VELLORAN_REGISTER_KIND(CardsBlock);

// ---- TrumpBeatsBlock

const KindInfo& TrumpBeatsBlock::info() {
    static const KindInfo k =
        declare("TrumpBeatsBlock", WINNING)
            .title("Trump beats others")
            .icon("▲")
            .tip("Needs a Setup block that chooses trump. Put a house rule above this one to make exceptions.")
            .sentence("A trump beats any card of another suit.")
            .answers({ASK_BEATS})
            .build();
    return k;
}

Reply TrumpBeatsBlock::answer(Question q, const AskRecord& a) const {
    if (q != ASK_BEATS || !a.game || !a.card || !a.challenger) return Reply::none();
    int trump = a.game->state.trump_suit;
    // With no trump suit set there is nothing to enforce.
    if (trump == -1) return Reply::none();
    // Suits come from the game, given the plays so far, and not from the card's own suit field.
    bool attacker = a.game->suit_of(*a.challenger, a.plays) == trump;
    bool defender = a.game->suit_of(*a.card, a.plays) == trump;
    // Trump against trump, or plain against plain, is left to another rule. Past this line exactly
    // one side is trump, so the attacker flag alone is the answer.
    if (attacker == defender) return Reply::none();
    return Reply::of_bool(attacker);
}

VELLORAN_REGISTER_KIND(TrumpBeatsBlock);

// ---- HighLowBlock

const KindInfo& HighLowBlock::info() {
    static const KindInfo k =
        declare("HighLowBlock", WINNING)
            .title("High or low")
            .icon("↕")
            .tip("Flip it to lowest and the whole game turns upside down: players hoard their 2s and dump their "
                 "Aces.")
            .sentence("Within a suit, the {low_cards_win} card wins.")
            .setting("low_cards_win", &HighLowBlock::low_cards_win)
            .choice_blank("low_cards_win", {{false, "highest", "highest wins"}, {true, "lowest", "lowest wins"}})
            .answers({ASK_STRENGTH, ASK_BEATS})
            .build();
    return k;
}

Reply HighLowBlock::answer(Question q, const AskRecord& a) const {
    if (!a.card) return Reply::none();
    // Negating the rank lets the same "greater wins" test serve both modes: with low cards
    // winning, a 2 scores -2 and an Ace -14, so the 2 comes out ahead.
    if (q == ASK_STRENGTH) return Reply::of(low_cards_win ? -a.card->rank : a.card->rank);
    if (q != ASK_BEATS || !a.challenger) return Reply::none();
    // Without a game there is nobody to ask about suits or strengths, so the cards' own suit and
    // rank are compared.
    if (!a.game) {
        if (a.challenger->suit != a.card->suit) return Reply::none();
        int c = low_cards_win ? -a.challenger->rank : a.challenger->rank;
        int d = low_cards_win ? -a.card->rank : a.card->rank;
        return Reply::of_bool(c > d);
    }
    if (a.game->suit_of(*a.challenger, a.plays) != a.game->suit_of(*a.card, a.plays)) return Reply::none();
    // The test is strict, so a challenger of equal strength doesn't beat the card already there.
    return Reply::of_bool(a.game->strength_of(*a.challenger, a.plays) > a.game->strength_of(*a.card, a.plays));
}

VELLORAN_REGISTER_KIND(HighLowBlock);

}  // namespace velloran
