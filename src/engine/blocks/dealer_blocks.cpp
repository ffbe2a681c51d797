/*
 * Gives a game its number deck and its moving deal. Both blocks work by replying to questions: the
 * deck's two settings go out as a DeckSpec, while the dealer's replies and remark are read off the
 * TrickGame at each call, so neither block keeps anything about the hand in play. A question a
 * block doesn't handle gets Reply::none().
 */
#include "engine/blocks/dealer_blocks.h"

#include "engine/ruleset.h"
#include "engine/seats.h"
#include "engine/text_util.h"
#include "engine/trick_game.h"

namespace velloran {

// ---- NumberDeckBlock

const KindInfo& NumberDeckBlock::info() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid. The names given to the settings and blanks have to match the words in braces in the
    // sentence.
    static const KindInfo k =
        declare("NumberDeckBlock", SETUP)
            .title("Number deck")
            .icon("№")
            .tip("Cards with no suit, like Zeridoviviz'a Vuz. Nobody knows a card's color until it's played. Add a "
                 "Board rule so each color and number can only be played once, and Out of a suit so nobody can "
                 "change their story.")
            .sentence("Use cards numbered 1 to {highest}, {copies} of each. They have no suit: whoever plays one "
                      "names its color, red, blue, yellow or green.")
            .setting("highest", &NumberDeckBlock::highest, range(2, 20))
            .setting("copies", &NumberDeckBlock::copies, range(1, 8))
            .number_blank("highest")
            .chip([](int n) { return text::format("1 to %d", n); })
            .number_blank("copies")
            .chip([](int n) { return text::format("%d of each", n); })
            .answers({ASK_DECK})
            .build();
    return k;
}

std::string NumberDeckBlock::sentence_template() const {
    // The card count shows once both numbers are chosen.
    if (is_unfilled("highest") || is_unfilled("copies")) return kind_info().sentence_template;
    // The default 8 and 5 give "(40 cards)". The braces pass through format untouched, as only %d
    // is a conversion.
    return text::format("Use cards numbered 1 to {highest}, {copies} of each (%d cards). They have no suit: whoever "
                        "plays one names its color, red, blue, yellow or green.",
                        deck_size());
}

std::string NumberDeckBlock::why_not_addable(const Ruleset& rules) const {
    // Only the standard deck is refused here; other reasons come from the base class.
    if (rules.find_block("DeckBlock")) return "This game already has a deck: the standard Deck. Remove it first.";
    return RuleBlock::why_not_addable(rules);
}

Reply NumberDeckBlock::answer(Question q, const AskRecord&) const {
    return q == ASK_DECK ? Reply::of_deck(DeckSpec::numbered(highest, copies)) : Reply::none();
}

VELLORAN_REGISTER_KIND(NumberDeckBlock);

// ---- DealerBlock

const KindInfo& DealerBlock::info() {
    static const KindInfo k =
        declare("DealerBlock", SETUP)
            .title("Dealer")
            .icon("⟳")
            .tip("Takes turns dealing, the way people do at a real table. The player to the dealer's left leads "
                 "first. In Euchre, the dealer is also the one who picks up the turned-up card.")
            .sentence("The deal moves to the left each hand, and the player to the dealer's left leads first.")
            .answers({ASK_DEALER, ASK_FIRST_LEAD})
            .live()
            .build();
    return k;
}

Reply DealerBlock::answer(Question q, const AskRecord& ask) const {
    if (q == ASK_DEALER) return Reply::of_bool(true);
    // The first lead depends on who deals now, so without a game there is no reply to give.
    if (q == ASK_FIRST_LEAD && ask.game) {
        int seats = ask.game->state.seat_count;
        // Seats count from 0 and wrap: with 4 seats, dealer 1 gives seat 2 and dealer 3 gives seat
        // 0. With no seats the reply is 0, since a remainder by zero is undefined.
        return Reply::of(seats > 0 ? (ask.game->dealer() + 1) % seats : 0);
    }
    return Reply::none();
}

std::string DealerBlock::status(TrickGame& game) const {
    if (game.state.phase.empty()) return "";
    int d = game.dealer();
    // Seat 0 is "you" and takes "deal"; the other names take "deals".
    if (d == 0) return "(now: you deal this hand)";
    std::string name = Seats::name_of(d, game.state.seat_count, false, game.deck_seat());
    return text::format("(now: %s deals this hand)", name.c_str());
}

VELLORAN_REGISTER_KIND(DealerBlock);

}  // namespace velloran
