/*
 * Builds the three setup rules that fix a hand's size: which ranks are in the deck, how many
 * players sit down and how many cards each gets. Each kind describes its wording, allowed range
 * and answerable questions once in info(), and answer() then turns its single setting into a Reply
 * for the question asked. A question the kind doesn't handle gets Reply::none(). The settings are
 * independent of each other here, so no rule checks its number against another's.
 */
#include "engine/blocks/setup_blocks.h"

#include "engine/ruleset.h"
#include "engine/text_util.h"

namespace velloran {

// ---- DeckBlock

const KindInfo& DeckBlock::info() {
    static const KindInfo k =
        declare("DeckBlock", SETUP)
            .title("Deck")
            .icon("▦")
            .tip("A shorter deck means fewer cards each and tighter games. Euchre uses 9 to Ace.")
            .sentence("Use cards from {lowest_rank} up to Ace.")
            .setting("lowest_rank", &DeckBlock::lowest_rank, range(2, 14))
            .rank_blank("lowest_rank")
            // The sentence reads the rank as a word ("from Jack up to Ace"); the chip keeps the face letter.
            .shown([](int r) {
                // Ranks 2 to 10 fall through to plain digits, so 9 reads "from 9 up to Ace" and 11
                // reads "from Jack up to Ace".
                switch (r) {
                    case 11: return std::string("Jack");
                    case 12: return std::string("Queen");
                    case 13: return std::string("King");
                    case 14: return std::string("Ace");
                    default: return std::to_string(r);
                }
            })
            .chip([](int r) {
                // A null face name means the rank has no letter, so its number is used: 9 gives "9
                // to A".
                const char* f = Card::face_name(r);
                return (f ? std::string(f) : std::to_string(r)) + " to A";
            })
            .answers({ASK_LOWEST_RANK, ASK_DECK})
            .build();
    return k;
}

std::string DeckBlock::sentence_template() const {
    // While the blank is open, lowest_rank still holds a number nobody has picked, so no card
    // count is shown.
    if (is_unfilled("lowest_rank")) return "Use cards from {lowest_rank} up to Ace.";
    // Only %d is filled in here; {lowest_rank} stays in the text as a blank. With lowest_rank 9
    // the count is (15 - 9) * 4 = 24 cards.
    return text::format("Use cards from {lowest_rank} up to Ace (%d cards).", deck_size());
}

std::string DeckBlock::why_not_addable(const Ruleset& rules) const {
    // Tested before the general check so that a clash of decks gets its own explanation.
    if (rules.find_block("NumberDeckBlock")) return "This game already has a deck: the Number deck. Remove it first.";
    return RuleBlock::why_not_addable(rules);
}

Reply DeckBlock::answer(Question q, const AskRecord&) const {
    if (q == ASK_LOWEST_RANK) return Reply::of(lowest_rank);
    if (q == ASK_DECK) return Reply::of_deck(DeckSpec::standard(lowest_rank));
    return Reply::none();
}

VELLORAN_REGISTER_KIND(DeckBlock);

// ---- PlayersBlock

const KindInfo& PlayersBlock::info() {
    static const KindInfo k =
        declare("PlayersBlock", SETUP)
            .title("Players")
            .icon("☺")
            .tip("How many sit at the table. You're one of them, and the computer plays the others. More players "
                 "need more cards, so check the Deal.")
            .sentence("Play with {players} players.")
            .setting("players", &PlayersBlock::players, range(2, 6))
            .number_blank("players")
            .chip([](int n) { return text::format("%d players", n); })
            .answers({ASK_PLAYERS})
            .build();
    return k;
}

Reply PlayersBlock::answer(Question q, const AskRecord&) const {
    return q == ASK_PLAYERS ? Reply::of(players) : Reply::none();
}

VELLORAN_REGISTER_KIND(PlayersBlock);

// ---- DealBlock

const KindInfo& DealBlock::info() {
    static const KindInfo k =
        declare("DealBlock", SETUP)
            .title("Deal")
            .icon("⇶")
            .tip("With two players, an odd number of cards means a hand can never end in a tie.")
            .sentence("Deal {hand_size} to each player.")
            .setting("hand_size", &DealBlock::hand_size, range(1, 26))
            .number_blank("hand_size")
            .shown([](int n) { return text::counted(n, "card"); })
            .answers({ASK_HAND_SIZE})
            .build();
    return k;
}

Reply DealBlock::answer(Question q, const AskRecord&) const {
    return q == ASK_HAND_SIZE ? Reply::of(hand_size) : Reply::none();
}

VELLORAN_REGISTER_KIND(DealBlock);

}  // namespace velloran
