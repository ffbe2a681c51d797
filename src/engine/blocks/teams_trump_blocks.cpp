/*
 * Implements the setup rules that decide who plays with whom, which suit is trump and which cards
 * change suit. The game puts a question to a rule through answer(), which gives back a plain value
 * or, where the result depends on the hand in play, the block itself. Separately, problems()
 * checks a rule against the rest of the ruleset and returns a message for each conflict, and
 * status() reads the running game for a short remark. Both use an empty result to mean there is
 * nothing to say. Seat 0 is the person playing, and a negative seat or suit means none.
 */
#include "engine/blocks/teams_trump_blocks.h"

#include <algorithm>
#include <utility>

#include "engine/blocks/block_words.h"
#include "engine/text_util.h"
#include "engine/trick_game.h"

namespace velloran {

using block_words::seat_name;
using block_words::suit_symbol;

namespace {
// An empty phase stands for a game that hasn't dealt yet. The status methods test this first, so
// they make no remark about a seat or trump suit before there is a hand.
bool before_first_deal(const TrickGame& game) { return game.state.phase.empty(); }

// Lets a rule's sentence be quoted in the middle of a message. It works on its own copy, removes
// one full stop at most, and leaves an empty string alone, since back() on one is undefined.
std::string without_full_stop(std::string s) {
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}
}  // namespace

// ---- PartnersBlock

const KindInfo& PartnersBlock::info() {
    static const KindInfo k =
        declare("PartnersBlock", SETUP)
            .title("Partners")
            .icon("⚭")
            .tip("Turns a game for four (or six) into a team game: you and your partner share every trick and "
                 "point. Pick who your partner is: across the table, like Euchre and Spades, right next to you, or "
                 "two seats apart, which makes two teams of three with six players.")
            .sentence("{who} are partners.")
            .setting("who", &PartnersBlock::who, enumeration({"ACROSS", "LEFT", "RIGHT", "TWO_APART"}))
            .choice_blank("who", {{ACROSS, "Players across from each other", "across"},
                                  {LEFT, "Players side by side (you and the player on your left)", "on your left"},
                                  {RIGHT, "Players side by side (you and the player on your right)", "on your right"},
                                  {TWO_APART, "Players two seats apart (every other player)", "two seats apart"}})
            .answers({ASK_PARTNERS})
            .build();
    return k;
}

Reply PartnersBlock::answer(Question q, const AskRecord&) const {
    return q == ASK_PARTNERS ? Reply::of(who) : Reply::none();
}

std::vector<std::string> PartnersBlock::problems(const Ruleset& rules) const {
    int players = rules.players();
    // Both tests are needed: 2 is even but too few, and 5 is enough but leaves someone without a
    // partner. Within the Players range of 2 to 6, only 4 and 6 pass.
    if (players < 4 || players % 2 != 0)
        return {text::format("Partners need 4 or 6 players, so everyone has a partner. This game has %d.", players)};
    return {};
}

VELLORAN_REGISTER_KIND(PartnersBlock);

// ---- AloneBlock

const KindInfo& AloneBlock::info() {
    static const KindInfo k =
        declare("AloneBlock", SETUP)
            .title("Alone")
            .icon("☝")
            .tip("One player takes on everyone else, and the others team up against them: the dealer (so everyone "
                 "gets a turn), the player who did best last hand, whoever holds a certain card, or always Ada, for "
                 "everyone against the computer. Add a Target rule to Scoring to say how many tricks they need.")
            .sentence("{who} plays alone against everyone else.")
            .setting("who", &AloneBlock::who,
                     enumeration({"DEALER", "DEALERS_LEFT", "MOST_TRICKS", "HOLDER", "ADA", "ACROSS"}))
            .choice_blank("who", {{DEALER, "The dealer", "the dealer"},
                                  {DEALERS_LEFT, "The player on the dealer's left", "dealer's left"},
                                  {MOST_TRICKS, "Whoever took the most tricks last hand", "most tricks last hand"},
                                  {HOLDER, "Whoever holds", "whoever holds a card"},
                                  {ADA, "Ada always", "Ada always"},
                                  {ACROSS, "The player across from you", "across from you"}})
            .answers({ASK_ALONE})
            .live()
            .build();
    return k;
}

std::string AloneBlock::sentence_template() const {
    // Only "whoever holds" speaks of a card, and so takes card filters.
    if (who == HOLDER) return "{who} {card} plays alone against everyone else.";
    return kind_info().sentence_template;
}

Reply AloneBlock::answer(Question q, const AskRecord&) const {
    // Hands over the block rather than a seat, because the seat depends on the dealer, the hands
    // or the last result and has to be worked out by choose_seat() during a game.
    return q == ASK_ALONE ? Reply::of_block(this) : Reply::none();
}

// Works out the lone seat from the game as it stands at the call, so the timing matters: the
// holder choice reads the hands and needs them dealt, while the most-tricks choice looks back at
// the last hand.
int AloneBlock::choose_seat(TrickGame& game) const {
    int seats = game.state.seat_count;
    int dealer = game.dealer();
    switch (who) {
        // The remainder wraps past the last seat: with 4 seats and dealer 3, the answer is seat 0.
        // The seats > 0 test prevents a division by zero.
        case DEALERS_LEFT: return seats > 0 ? (dealer + 1) % seats : dealer;
        case MOST_TRICKS: return game.most_tricks_last_hand();
        case HOLDER:
            // Starts on the dealer's left and reaches the dealer last: with 4 seats and dealer 2,
            // the order is 3, 0, 1, 2. If several players hold a matching card, the first in that
            // order plays alone.
            for (int i = 1; i <= seats; ++i) {
                int seat = (dealer + i) % seats;
                // std::as_const makes this call go through a const game, so the search only asks
                // for read access to the hand.
                for (const auto& c : std::as_const(game).hand_of(seat))
                    if (card_matches(*c, &game)) return seat;
            }
            // The card may be in nobody's hand, for example when it wasn't dealt, so the dealer
            // stands in and there is still a lone player.
            return dealer;
        case ADA: return 1;
        // Integer division rounds down when no seat is exactly opposite: 4 seats give seat 2, 5
        // also give 2, and 3 give seat 1, the same seat as the Ada choice.
        case ACROSS: return seats / 2;
        default: return dealer;
    }
}

// The checks are independent and add to one list, so a rule can report several problems at once.
std::vector<std::string> AloneBlock::problems(const Ruleset& rules) const {
    std::vector<std::string> out;
    int players = rules.players();
    if (players < 3)
        out.push_back(text::format(
            "Playing alone needs 3 players or more, so there's someone to play against. This game has %d.", players));
    // Only these two choices are described by the dealer's position, so only they ask for a Dealer
    // rule, although others also fall back on the dealer's seat.
    if ((who == DEALER || who == DEALERS_LEFT) && !rules.find_block("DealerBlock"))
        out.push_back(text::format("\"%s\" needs a Dealer rule in Setup, so everyone knows who deals.",
                                   without_full_stop(sentence()).c_str()));
    // The filters are what name the card for this choice; the other choices don't use them.
    if (who == HOLDER && !has_filters())
        out.push_back("Say which card: click Alone and add a card filter, like \"that is the 2♣\".");
    if (rules.partners()) out.push_back("Partners and Alone both decide the teams. Keep one of them.");
    return out;
}

std::string AloneBlock::status(TrickGame& game) const {
    if (before_first_deal(game)) return "";
    int seat = game.alone_seat();
    // A negative seat means nobody is alone, and must be ruled out before a name is looked up.
    // Seat 0 is split off next because "you" takes "play" where a name takes "plays".
    if (seat < 0) return "";
    if (seat == 0) return "(now: you play alone)";
    return text::format("(now: %s plays alone)", seat_name(game, seat, false).c_str());
}

VELLORAN_REGISTER_KIND(AloneBlock);

// ---- TogetherBlock

const KindInfo& TogetherBlock::info() {
    static const KindInfo k =
        declare("TogetherBlock", SETUP)
            .title("Together")
            .icon("♾")
            .tip("A co-op game: all of you against the deck. The deck plays a card from the top of its pile into "
                 "every trick, and takes the tricks its cards win. Add a Target rule to Scoring to say how many "
                 "tricks your team needs.")
            .sentence("Everyone plays on one team, against the deck.")
            .answers({ASK_TOGETHER})
            .build();
    return k;
}

Reply TogetherBlock::answer(Question q, const AskRecord&) const {
    return q == ASK_TOGETHER ? Reply::of_block(this) : Reply::none();
}

std::vector<std::string> TogetherBlock::problems(const Ruleset& rules) const {
    std::vector<std::string> out;
    // Either rule would split the players into sides, which contradicts one shared team, so a
    // single message covers both.
    if (rules.partners() || rules.find_block("AloneBlock"))
        out.push_back("Together already makes everyone one team. Take out Partners or Alone.");
    // Pairs each kind that asks a player for something other than playing a card with the words
    // for it in the message. Each kind found adds its own line, and the names must match those the
    // kinds are declared under.
    static const std::pair<const char*, const char*> deck_cannot[] = {{"PassBlock", "passing cards"},
                                                                      {"PredictBlock", "predicting tricks"},
                                                                      {"SetAsideBlock", "setting cards aside"},
                                                                      {"PlaceBlock", "placing cards"}};
    for (const auto& [kind, words] : deck_cannot)
        if (rules.find_block(kind))
            out.push_back(text::format("The deck can only play cards, so Together doesn't go with %s yet.", words));
    // Ordering up is a mode of the Trump rule rather than a kind of its own, so the table above
    // can't catch it.
    if (rules.trump_mode() == Ruleset::ORDER_UP)
        out.push_back("The deck can only play cards, so Together doesn't go with ordering up trump yet.");
    return out;
}

VELLORAN_REGISTER_KIND(TogetherBlock);

// ---- TrumpBlock

const KindInfo& TrumpBlock::info() {
    static const KindInfo k =
        declare("TrumpBlock", SETUP)
            .title("Trump")
            .icon("★")
            .tip("Trump lets a player with none of the led suit steal the trick.")
            .sentence("Trump is {mode}.")
            .setting("mode", &TrumpBlock::mode, enumeration({"NONE", "TURN_UP_CARD", "FIXED_SUIT", "ORDER_UP"}))
            .setting("fixed_suit", &TrumpBlock::fixed_suit,
                     enumeration({"CLUBS", "DIAMONDS", "HEARTS", "SPADES", "RED", "BLUE", "YELLOW", "GREEN"}))
            .choice_blank("mode",
                          {{Ruleset::TURN_UP_CARD, "the suit of the card turned up after the deal", "turned-up card"},
                           {Ruleset::FIXED_SUIT, "the same suit every hand", "same suit"},
                           {Ruleset::ORDER_UP,
                            "ordered up by the players: in turn they may take the turned-up card's suit, or later name "
                            "another",
                            "ordered up"},
                           {Ruleset::NONE, "not used: no trump", "none"}})
            .suit_blank("fixed_suit")
            .answers({ASK_TRUMP})
            .build();
    return k;
}

std::string TrumpBlock::sentence_template() const {
    // The suit blank appears only when shows_suit() holds. blanks() tests the same condition, and
    // the two must stay in step so that the sentence and its list of blanks agree.
    return shows_suit() ? "Trump is {mode}: {fixed_suit}." : kind_info().sentence_template;
}

// The number is a mask over the blanks in the order info() declares them: 3 (binary 11) takes mode
// and fixed_suit, 1 takes mode alone. Reordering the declarations would change what it picks.
const std::vector<BlankSpec>& TrumpBlock::blanks() const { return kind_info().blanks_of(shows_suit() ? 3u : 1u); }

std::string TrumpBlock::chip_text(const std::string& blank) const {
    // A standard suit's chip carries its symbol; a colour's name says it all.
    if (blank == "fixed_suit" && Card::is_standard(fixed_suit))
        return suit_symbol(fixed_suit) + " " + blank_text(blank);
    return RuleBlock::chip_text(blank);
}

Reply TrumpBlock::answer(Question q, const AskRecord&) const {
    // The suit is sent along whatever the mode is, so it means something only when the mode is
    // FIXED_SUIT.
    return q == ASK_TRUMP ? Reply::trump(mode, fixed_suit) : Reply::none();
}

std::vector<std::string> TrumpBlock::problems(const Ruleset& rules) const {
    // Only a suit fixed in advance can be missing from the deck, so the other modes have nothing
    // to check.
    if (mode != Ruleset::FIXED_SUIT) return {};
    // Kept in a local so that begin() and end() below come from the same container.
    auto suits = rules.suits();
    if (std::find(suits.begin(), suits.end(), fixed_suit) != suits.end()) return {};
    std::string name = blank_text("fixed_suit");
    return {text::format("Trump is %s, but this deck has no %s. Pick one of its suits.", name.c_str(), name.c_str())};
}

std::string TrumpBlock::status(TrickGame& game) const {
    if (before_first_deal(game)) return "";
    const CardList& turned = game.state.zone_or_empty(TrickGame::TURNED_UP);
    int trump = game.state.trump_suit;
    if (mode == Ruleset::ORDER_UP) {
        // A maker of 0 or more means trump has been chosen, and that remark wins over the
        // turned-up card even if the card still lies there. Until then the card is reported, and
        // with no card there is no remark.
        int maker = game.maker();
        if (maker >= 0)
            return text::format("(now: %s chose %s)", seat_name(game, maker, false).c_str(),
                                suit_symbol(trump).c_str());
        if (turned.empty()) return "";
        return text::format("(now: the %s is turned up, and players are choosing trump)",
                            turned.back()->text().c_str());
    }
    // Needs both a trump suit and a card in the zone: trump is negative while there is none, and
    // back() on an empty list is undefined.
    if (mode == Ruleset::TURN_UP_CARD && trump >= 0 && !turned.empty())
        return text::format("(now: %s was turned up, so trump is %s)", turned.back()->text().c_str(),
                            suit_symbol(trump).c_str());
    // A fixed suit or no trump gets no remark, as the rule's sentence already says it.
    return "";
}

std::string TrumpBlock::moment_for(TrickGame& game, int seat) const {
    // Gives the key only for the seat that is stuck; other seats get an empty string, meaning no
    // special moment.
    return game.stuck_with_trump(seat) ? "stuck-dealer" : "";
}

VELLORAN_REGISTER_KIND(TrumpBlock);

// ---- CountsAsBlock

const KindInfo& CountsAsBlock::info() {
    // The range -1 to 3 allows five values, matching the five choices below: trump or one of the
    // four standard suits. The colour suits that Trump can name aren't offered here.
    static const KindInfo k =
        declare("CountsAsBlock", SETUP)
            .title("Counts as")
            .icon("⇄")
            .tip("Makes some cards count as another suit, for every rule. Attach card filters to say which: in "
                 "Euchre, the Jack of trump's color counts as a trump (the left bower).")
            .sentence("{card} counts as {suit}.")
            .many()
            .setting("suit", &CountsAsBlock::suit, range(-1, 3))
            .choice_blank("suit", {{TRUMP, "a trump", "trump"},
                                   {Card::CLUBS, "a ♣", "♣"},
                                   {Card::DIAMONDS, "a ♦", "♦"},
                                   {Card::HEARTS, "a ♥", "♥"},
                                   {Card::SPADES, "a ♠", "♠"}})
            .answers({ASK_SUIT})
            .build();
    return k;
}

Reply CountsAsBlock::answer(Question q, const AskRecord& ask) const {
    // The card test has to come before the match below, which dereferences ask.card.
    if (q != ASK_SUIT || !ask.card) return Reply::none();
    // Trump is looked up each time the question is asked, so the answer follows the current hand.
    // Without a game there is no trump to read and wanted becomes -1, while a rule naming a fixed
    // suit can still answer.
    int wanted = suit == TRUMP ? (ask.game ? ask.game->state.trump_suit : -1) : suit;
    // No answer means this rule leaves the card's suit alone, either because trump isn't settled
    // or because the filters don't match. With hearts as trump and filters that pick out the Jack
    // of diamonds, that Jack answers hearts and other cards get none.
    if (wanted < 0 || !card_matches(*ask.card, ask.game)) return Reply::none();
    return Reply::of(wanted);
}

VELLORAN_REGISTER_KIND(CountsAsBlock);

}  // namespace velloran
