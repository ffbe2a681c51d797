/*
 * Defines the rules that act between the deal and the first trick, plus the one that ends a hand
 * with cards unplayed. A kind's info() declares its sentence, setting ranges and the questions it
 * answers. Where a block has an answer(), it replies only to the question it declared and gives
 * Reply::none() to others. Separately, problems() checks the settings against the whole ruleset
 * and returns readable complaints, while status() reads a running game for a live note. PlaceBlock
 * declares no question and has no answer().
 */
#include "engine/blocks/pass_blocks.h"

#include "engine/blocks/zone_blocks.h"
#include "engine/ruleset.h"
#include "engine/seats.h"
#include "engine/text_util.h"
#include "engine/trick_game.h"

namespace velloran {

namespace {

// Serves both as the shown form of the count blanks and inside problem texts, so a count reads the
// same in the rule and in a complaint about it.
std::string cards_shown(int n) { return text::counted(n, "card"); }

// The problem of a block whose cards leave no trick to play; `words` takes
// the block's shown count and the hand size.
void when_no_tricks(const Ruleset& rules, const char* words, int count, std::vector<std::string>& out) {
    // A hand size of zero or less gives no verdict, so nothing is reported. The test uses the
    // ruleset's trick total, not `count`, so each block that calls this reaches the same verdict.
    // `words` must hold %s and then %d, in that order.
    int hand = rules.hand_size();
    if (hand > 0 && rules.tricks_per_hand() < 1) out.push_back(text::format(words, cards_shown(count).c_str(), hand));
}

// True if the game's phase is one of the names listed; an empty list gives false.
bool in_phase(const TrickGame& game, std::initializer_list<const char*> phases) {
    for (const char* p : phases)
        if (game.state.phase == p) return true;
    return false;
}

}  // namespace

// ---- PassBlock

const KindInfo& PassBlock::info() {
    // Built on the first call and then shared, so callers may keep the reference. The names given
    // to setting() must match the blanks in the sentence.
    static const KindInfo k =
        declare("PassBlock", SETUP)
            .title("Pass")
            .icon("⇄")
            .tip("Everyone gets rid of a few cards they don't want, and gets a few they didn't ask for. In Hearts, "
                 "it's 3 cards, and the direction changes every hand. With an odd number of players, nobody sits "
                 "across, so that turn is skipped.")
            .sentence("Before each hand, pass {count} {direction}.")
            .setting("count", &PassBlock::count, range(1, 13))
            .setting("direction", &PassBlock::direction, enumeration({"ROTATING", "LEFT", "RIGHT", "ACROSS"}))
            .number_blank("count")
            .shown(cards_shown)
            .choice_blank("direction", {{ROTATING, "to the left, right, across or not at all, in turn", "rotating"},
                                        {LEFT, "to the left", "left"},
                                        {RIGHT, "to the right", "right"},
                                        {ACROSS, "across the table", "across"}})
            .answers({ASK_PASS})
            .build();
    return k;
}

Reply PassBlock::answer(Question q, const AskRecord&) const {
    // Carries the direction as set, ROTATING included. The direction for one particular hand comes
    // from game.passing(), which status() uses.
    return q == ASK_PASS ? Reply::pass(count, direction) : Reply::none();
}

std::vector<std::string> PassBlock::problems(const Ruleset& rules) const {
    std::vector<std::string> out;
    int hand = rules.hand_size();
    // Passing the whole hand is accepted: 5 from a hand of 5 gives no problem, 6 from 5 does.
    if (hand > 0 && count > hand)
        out.push_back(text::format("Players can't pass %s from a hand of %d.", cards_shown(count).c_str(), hand));
    int players = rules.players();
    // Only a fixed ACROSS is a problem with an odd table, such as 5 players. ROTATING is let
    // through, because its turn across is skipped there.
    if (direction == ACROSS && players % 2 == 1)
        out.push_back(text::format(
            "Nobody sits across the table with %d players. Pass to the left, to the right, or in turn.", players));
    return out;
}

std::string PassBlock::status(TrickGame& game) const {
    if (!in_phase(game, {"pass", "tricks"})) return "";
    PassPlan plan = game.passing();
    // Checked before pass_target() is called, so a target is looked up only in a hand that has
    // passing.
    if (plan.to == "none") return "(now: no passing this hand)";
    int seats = game.state.seat_count;
    // The note is written from seat 0's point of view: the "you" in the text is that seat.
    std::string to = Seats::name_of(game.pass_target(0), seats, true, game.deck_seat());
    return text::format("(now: this hand you pass %s, to %s)", direction_words(plan.to).c_str(), to.c_str());
}

VELLORAN_REGISTER_KIND(PassBlock);

// ---- SetAsideBlock

const KindInfo& SetAsideBlock::info() {
    static const KindInfo k =
        declare("SetAsideBlock", SETUP)
            .title("Set aside")
            .icon("▭")
            .tip("Everyone gets rid of a card nobody will ever see. It makes a hand harder to read, and in "
                 "Zeridoviviz'a Vuz, it's where you hide the card you don't want.")
            .sentence("After the deal, everyone sets aside {count} face down. It isn't used this hand.")
            .setting("count", &SetAsideBlock::count, range(1, 13))
            .number_blank("count")
            .shown(cards_shown)
            .answers({ASK_SET_ASIDE})
            .build();
    return k;
}

// The declared sentence ends in "It isn't used", which only fits one card, so larger counts swap
// in a plural ending. Both versions must keep the {count} blank.
std::string SetAsideBlock::sentence_template() const {
    if (count == 1) return kind_info().sentence_template;
    return "After the deal, everyone sets aside {count} face down. They aren't used this hand.";
}

Reply SetAsideBlock::answer(Question q, const AskRecord&) const {
    return q == ASK_SET_ASIDE ? Reply::of(count) : Reply::none();
}

std::vector<std::string> SetAsideBlock::problems(const Ruleset& rules) const {
    std::vector<std::string> out;
    when_no_tricks(rules, "After setting aside %s, there are no cards left to play from a hand of %d.", count, out);
    return out;
}

VELLORAN_REGISTER_KIND(SetAsideBlock);

// ---- PlaceBlock

const KindInfo& PlaceBlock::info() {
    static const KindInfo k =
        declare("PlaceBlock", SETUP)
            .title("Place")
            .icon("⤓")
            .tip("Everyone puts cards in one of their zones before play. With Zone scoring in Scoring, it's a bet: "
                 "a face-down card that pays its number in points if you take exactly that many tricks.")
            .sentence("After the deal, everyone places {count} in their {zone}.")
            .many()
            .setting("count", &PlaceBlock::count, range(1, 13))
            .setting("zone", &PlaceBlock::zone, enumeration({"BET", "RESERVE", "REINFORCE", "SACRIFICE", "VAULT"}))
            .number_blank("count")
            .shown(cards_shown)
            .zone_blank("zone")
            .build();
    return k;
}

std::vector<std::string> PlaceBlock::problems(const Ruleset& rules) const {
    // Starts from the zone's own complaints, so a missing zone is listed ahead of a hand left
    // without tricks.
    std::vector<std::string> out = ZoneBlock::missing(rules, zone);
    when_no_tricks(rules, "After placing %s, there are no cards left to play from a hand of %d.", count, out);
    return out;
}

// The parameter is called `z` because `zone` would hide the member it is compared with. Other
// zones get an empty string. With a count of 3 the text reads "you put 3 cards from your hand in
// it".
std::string PlaceBlock::pile_meaning(const Ruleset&, int z, const std::string&) const {
    if (z != zone) return "";
    std::string what = count == 1 ? std::string("a card") : text::format("%d cards", count);
    return text::format("Before play, you put %s from your hand in it.", what.c_str());
}

VELLORAN_REGISTER_KIND(PlaceBlock);

// ---- PredictBlock

const KindInfo& PredictBlock::info() {
    // Both settings share the range 0 to 26 and are set independently, so lowest can end up above
    // highest; problems() catches that.
    static const KindInfo k =
        declare("PredictBlock", SETUP)
            .title("Predict")
            .icon("?")
            .tip("Everyone says how many tricks they'll take, before they play. Add a Bonus rule to Scoring to pay "
                 "out when someone gets it exactly right.")
            .sentence("Before the first trick, everyone predicts how many tricks they'll take, from {lowest} to "
                      "{highest}.")
            .setting("lowest", &PredictBlock::lowest, range(0, 26))
            .setting("highest", &PredictBlock::highest, range(0, 26))
            .number_blank("lowest")
            .chip([](int n) { return text::format("from %d", n); })
            .number_blank("highest")
            .chip([](int n) { return text::format("to %d", n); })
            .answers({ASK_PREDICT})
            .build();
    return k;
}

Reply PredictBlock::answer(Question q, const AskRecord&) const {
    return q == ASK_PREDICT ? Reply::predict(lowest, highest) : Reply::none();
}

std::vector<std::string> PredictBlock::problems(const Ruleset& rules) const {
    std::vector<std::string> out;
    // A reversed range is reported alone, without also comparing lowest with the trick count.
    if (lowest > highest) {
        out.push_back(text::format(
            "Predictions can't go from %d up to %d. Make the first number the smaller one.", lowest, highest));
    } else if (rules.hand_size() > 0) {
        int tricks = rules.tricks_per_hand();
        // Only the low end is compared. With 5 tricks, a range of 6 to 8 is reported because no
        // prediction could come true, while 4 to 8 passes, since 4 and 5 still can.
        if (lowest > tricks) out.push_back(text::format("Nobody can take %d tricks in a hand of %d.", lowest, tricks));
    }
    // Checked whatever the range looks like, so this can appear beside a range problem. The lookup
    // goes by the kind's name as text, so renaming that kind means changing it here too.
    if (!rules.find_block("BonusBlock"))
        out.push_back("Predictions don't count for anything yet. Add a Bonus rule to Scoring.");
    return out;
}

std::string PredictBlock::status(TrickGame& game) const {
    // The note stays up through scoring and the end of the game, so players can still compare
    // their results.
    if (!in_phase(game, {"tricks", "score", "over"})) return "";
    int seats = game.state.seat_count;
    std::vector<std::string> parts;
    for (int s = 0; s < seats; ++s) {
        int p = game.prediction(s);
        // A negative value means the seat has no prediction to show. Zero is a real prediction and
        // is listed.
        if (p < 0) continue;
        std::string name = Seats::name_of(s, seats, true, game.deck_seat());
        // Taken comes first, predicted second: a seat with 2 tricks that predicted 3 shows "2 of
        // 3".
        parts.push_back(text::format("%s %d of %d", name.c_str(), game.tricks_won(s), p));
    }
    return text::format("(now, tricks taken of predicted: %s)", text::join(parts, ", ").c_str());
}

VELLORAN_REGISTER_KIND(PredictBlock);

// ---- LeftoverBlock

const KindInfo& LeftoverBlock::info() {
    static const KindInfo k =
        declare("LeftoverBlock", SETUP)
            .title("Leftover")
            .icon("◫")
            .tip("The last cards stay in everyone's hand, unplayed. Nobody can count the deck down to the end, and in "
                 "Zeridoviviz'a Vuz, it leaves room on the board.")
            .sentence("The hand ends when everyone has {count} left.")
            .setting("count", &LeftoverBlock::count, range(1, 13))
            .number_blank("count")
            .shown(cards_shown)
            .chip([](int n) { return text::format("%d left", n); })
            .answers({ASK_LEFTOVER})
            .build();
    return k;
}

Reply LeftoverBlock::answer(Question q, const AskRecord&) const {
    // The reply is the number of cards left in each hand, not the number of tricks to play.
    return q == ASK_LEFTOVER ? Reply::of(count) : Reply::none();
}

std::vector<std::string> LeftoverBlock::problems(const Ruleset& rules) const {
    std::vector<std::string> out;
    when_no_tricks(rules, "With %s left over, there are no tricks to play from a hand of %d.", count, out);
    return out;
}

VELLORAN_REGISTER_KIND(LeftoverBlock);

}  // namespace velloran
