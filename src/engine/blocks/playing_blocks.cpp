/*
 * Decides which cards a seat may play once a suit has been led, and tells the game what a seat
 * with no playable card faces. The follow-suit rule can be asked about one card through answer()
 * or about a whole hand through answer_can_play(), and the two must agree. Both come down to
 * whether the seat can follow, a fact kept per seat and led suit so it is not worked out for each
 * card. The stuck rule decides nothing itself: it replies with its setting.
 */
#include "engine/blocks/playing_blocks.h"

#include <utility>

#include "engine/seats.h"
#include "engine/text_util.h"
#include "engine/trick_game.h"

namespace velloran {

// ---- FollowSuitBlock

const KindInfo& FollowSuitBlock::info() {
    static const KindInfo k =
        declare("FollowSuitBlock", PLAYING)
            .title("Follow suit")
            .icon("↺")
            .tip("The heart of most trick-taking games. Without it, any card can be played at any time.")
            .sentence("Players must follow suit if they can.")
            .answers({ASK_CAN_PLAY})
            .live()
            .build();
    return k;
}

// A card with a suit of its own settles the matter at once, even if another rule forbids playing
// it. Suitless cards are only noted in this first pass, because their forms cost a question to the
// other rules.
bool FollowSuitBlock::can_follow(TrickGame& game, int seat, int led, const SkipList* skipping) const {
    const CardList& hand = std::as_const(game).hand_of(seat);
    bool suitless = false;
    for (const CardPtr& c : hand) {
        if (c->suit == Card::NO_SUIT) {
            suitless = true;
            continue;
        }
        if (game.suit_of(*c) == led) return true;
    }
    if (!suitless) return false;
    // Leaves this rule out of the nested question. Otherwise allows_play() would ask it again and
    // come straight back here.
    SkipList mine = skipping ? skipping->plus(this) : SkipList{this, nullptr};
    for (const CardPtr& f : game.forms_of(seat)) {
        if (!f->source) continue;
        if (game.suit_of(*f) == led && game.allows_play(seat, *f, &mine)) return true;
    }
    return false;
}

// `times` is how many single-card questions this one look stands in for. The fact is kept under
// the same key that answer() uses, so both read one result.
bool FollowSuitBlock::follows_led(TrickGame& game, int seat, int led, int times) const {
    return game.kept_fact(
               this, seat, led, [&] { return can_follow(game, seat, led, nullptr) ? 1 : 0; }, times) != 0;
}

Reply FollowSuitBlock::answer(Question q, const AskRecord& a) const {
    if (q != ASK_CAN_PLAY || !a.game || !a.card || !a.plays || a.plays->empty()) return Reply::none();
    TrickGame& g = *a.game;
    int led = g.suit_of(*a.plays->front().card, a.plays);
    if (g.suit_of(*a.card, a.plays) == led) return Reply::none();
    // Asked for every card form of the seat in a turn: worked out once while nothing changes.
    bool follows = a.skipping ? can_follow(g, a.seat, led, a.skipping)
                              : g.kept_fact(this, a.seat, led, [&] { return can_follow(g, a.seat, led, nullptr) ? 1 : 0; });
    // The rule refuses or stays silent. It never replies true, so other rules can still refuse the
    // card. A result found under a skip list depends on which rules are left out, so it is not
    // kept.
    return follows ? Reply::of_bool(false) : Reply::none();
}

void FollowSuitBlock::answer_can_play(PlayableCards& cards) const {
    TrickGame& g = cards.game;
    const std::vector<Play>& plays = g.state.plays;
    if (plays.empty()) return;
    if (cards.plain_suits()) {
        // Suits are the cards' own, and asking them decides nothing: the
        // cards off the led suit are the open ones outside its set.
        int led = plays.front().card->suit;
        const uint64_t* follow = cards.suit_bits(led);
        if (!follow) return;
        size_t words = cards.words();
        uint64_t* off = cards.scratch();
        const uint64_t* open = cards.open_bits();
        // With open cards 1110 and led-suit cards 0110, this leaves 1000: one card off suit.
        for (size_t k = 0; k < words; ++k) off[k] = open[k] & ~follow[k];
        int count = CardBits::count(off, words);
        if (count == 0) return;
        // The whole suit set is tested, not just its open part, so a led-suit card refused by
        // another rule still obliges the seat to follow, as in can_follow(). Number cards may
        // follow through a form, which the set can't show, so they take the full look.
        bool follows =
            cards.holds_number_cards() ? follows_led(g, cards.seat, led, count) : CardBits::any(follow, words);
        if (follows) cards.refuse(off);
        return;
    }
    // Each card asked would ask the led card's suit, its own, and (off suit)
    // whether the seat can follow.
    int led = g.suit_of_times(*plays.front().card, cards.open(), &plays);
    size_t n = cards.size();
    int off = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!cards.is_open(i) || g.suit_of(cards.card(i), &plays) == led) continue;
        // Off-suit cards are marked first and judged together afterwards, so the seat's ability to
        // follow is looked up once with their count.
        cards.mark(i);
        ++off;
    }
    if (off == 0) return;
    bool follows = follows_led(g, cards.seat, led, off);
    for (size_t i = 0; i < n; ++i) {
        if (!cards.marked(i)) continue;
        if (follows) cards.say(i, false);
        else cards.unmark(i);
    }
}

std::string FollowSuitBlock::status(TrickGame& game) const {
    if (game.state.phase != Phase::TRICKS) return "";
    if (game.state.plays.empty()) return "(now: nobody has led yet, so any card can start the trick)";
    const Card& led = *game.state.plays.get().front().card;
    int suit = game.led_suit();
    // Suits outside 0 to 7 have no entry in the symbol table and give an empty symbol.
    std::string symbol = suit >= 0 && suit < 8 ? Card::SUIT_SYMBOLS[size_t(suit)] : "";
    return text::format("(now: %s was led, so follow with a %s if you can)", led.text().c_str(), symbol.c_str());
}

VELLORAN_REGISTER_KIND(FollowSuitBlock);

// ---- StuckBlock

const KindInfo& StuckBlock::info() {
    static const KindInfo k =
        declare("StuckBlock", PLAYING)
            .title("Stuck")
            .icon("∅")
            .tip("Says what happens when the rules leave a player with nothing to play. In Zeridoviviz'a Vuz it's a "
                 "paradox: the hand ends at once, and the player who caused it pays for it in Scoring.")
            .sentence("If a player has no card they may play, {result}.")
            .setting("result", &StuckBlock::result, enumeration({"ANY_CARD", "HAND_ENDS"}))
            .choice_blank("result", {{ANY_CARD, "they may play any card", "any card"},
                                     {HAND_ENDS, "the hand ends at once, and nobody takes that trick", "hand ends"}})
            .answers({ASK_STUCK})
            .build();
    return k;
}

Reply StuckBlock::answer(Question q, const AskRecord&) const {
    return q == ASK_STUCK ? Reply::of(result) : Reply::none();
}

// Stays empty under ANY_CARD, where being stuck doesn't end the hand.
std::string StuckBlock::status(TrickGame& game) const {
    int seat = game.stuck_seat();
    if (seat < 0 || result != HAND_ENDS) return "";
    return text::format("(now: %s had no card to play, so the hand ended)",
                        Seats::name_of(seat, game.state.seat_count, true, game.deck_seat()).c_str());
}

VELLORAN_REGISTER_KIND(StuckBlock);

}  // namespace velloran
