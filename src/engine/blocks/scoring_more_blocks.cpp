/*
 * Turns the result of a hand into points: for tricks, exact predictions, choosing trump, reaching
 * a target, cards in zones, and taking everything. Simple rules reply with a number, while others
 * reply with the block itself, whose methods then work out the amount for a given seat. Those
 * methods read tricks, teams and piles from the game and change nothing in it, apart from facts
 * the game keeps to avoid looking twice. Each rule also reports settings that make no sense
 * together through problems() and describes the hand so far through status().
 */
#include "engine/blocks/scoring_more_blocks.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/blocks/modifiers.h"
#include "engine/blocks/playing_more_blocks.h"
#include "engine/blocks/scoring_more_words.h"
#include "engine/blocks/zone_blocks.h"
#include "engine/ruleset.h"
#include "engine/text_util.h"
#include "engine/trick_game.h"

namespace velloran {

using more_words::in_phase;
using more_words::name_in;
using more_words::seat_figures;

namespace {

std::string points_words(int n) { return text::counted(n, "point", true); }

// The seat predicted this hand and took exactly that many tricks.
bool predicted_exactly(TrickGame& game, int seat) {
    int predicted = game.prediction(seat);
    // A negative prediction means none was made, so it never counts as exact. Predicting 0 and
    // taking 0 does count.
    return predicted >= 0 && predicted == game.tricks_won(seat);
}

}  // namespace

// ---- TrickPointsBlock

const KindInfo& TrickPointsBlock::info() {
    static const KindInfo k =
        declare("TrickPointsBlock", SCORING)
            .title("Trick points")
            .icon("✚")
            .tip("Every trick scores, whatever is in it. Use it with a Bonus for predictions, like Zeridoviviz'a Vuz: "
                 "1 point a trick, plus a bonus for getting your prediction right.")
            .sentence("Each trick taken is worth {points}.")
            .setting("points", &TrickPointsBlock::points, range(-20, 20))
            .number_blank("points")
            .shown(points_words)
            .answers({ASK_TRICK_POINTS})
            .build();
    return k;
}

Reply TrickPointsBlock::answer(Question q, const AskRecord&) const {
    return q == ASK_TRICK_POINTS ? Reply::of(points) : Reply::none();
}

VELLORAN_REGISTER_KIND(TrickPointsBlock);

// ---- BonusBlock

const KindInfo& BonusBlock::info() {
    static const KindInfo k =
        declare("BonusBlock", SCORING)
            .title("Bonus")
            .icon("◉")
            .tip("Pays out when a prediction comes true, exactly. In Zeridoviviz'a Vuz, it's your largest group on the "
                 "board, so where you claim spots matters too.")
            .sentence("Taking exactly the tricks you predicted is worth {bonus}.")
            .counts_itself()
            .setting("bonus", &BonusBlock::bonus, enumeration({"POINTS", "LARGEST_GROUP"}))
            .setting("points", &BonusBlock::points, range(1, 50))
            .choice_blank("bonus",
                          {{POINTS, "a fixed number of points", "points"},
                           {LARGEST_GROUP, "1 point for each spot in your largest group on the board (spots side by side)",
                            "largest group"}})
            .number_blank("points")
            .shown([](int n) { return text::counted(n, "point"); })
            .chip([](int n) { return text::format("%d pts", n); })
            .answers({ASK_BONUS})
            .build();
    return k;
}

// The sentence has a single blank, either for the amount or for the kind of bonus. It must switch
// on the same test as blanks(), or the text would name a blank that isn't offered.
std::string BonusBlock::sentence_template() const {
    return shows_points() ? "Taking exactly the tricks you predicted is worth {points}."
                          : "Taking exactly the tricks you predicted is worth {bonus}.";
}

const std::vector<BlankSpec>& BonusBlock::blanks() const {
    // The mask follows the order in which info() declares the blanks: 1 picks the first, the
    // bonus, and 2 picks the second, the points.
    return kind_info().blanks_of(shows_points() ? 2u : 1u);
}

Reply BonusBlock::answer(Question q, const AskRecord&) const {
    // Hands over the block and not a number, because the amount differs by seat and comes from
    // bonus_for().
    return q == ASK_BONUS ? Reply::of_block(this) : Reply::none();
}

// Finds the largest connected set of spots this seat has claimed by flooding outwards from each
// spot not yet reached. Claims at (row 0, rank 5), (0, 6), (1, 6) and (3, 9) form one group of 3
// and one of 1, so the result is 3. A seat without claims gets 0.
int BonusBlock::largest_group(TrickGame& game, int seat) {
    // Board rows are the deck's suits in deck order.
    std::vector<int> rows = game.rules->suits();
    auto row_of = [&](int suit) {
        auto it = std::find(rows.begin(), rows.end(), suit);
        // A suit that isn't in the deck has no row. The -1 makes side_by_side() refuse it, so such
        // a spot is a group of one.
        return it == rows.end() ? -1 : int(it - rows.begin());
    };
    std::vector<std::pair<int, int>> spots;  // (row, rank)
    for (const auto& [spot, claimer] : BoardBlock::claims(game))
        if (claimer == seat) spots.emplace_back(row_of(spot.first), spot.second);

    auto side_by_side = [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
        // Neighbours differ by exactly one step in row or in rank. Diagonal spots don't touch, and
        // neither rows nor ranks wrap around at the ends.
        int dr = std::abs(a.first - b.first), dk = std::abs(a.second - b.second);
        return a.first >= 0 && b.first >= 0 && ((dr == 0 && dk == 1) || (dr == 1 && dk == 0));
    };
    std::vector<bool> seen(spots.size(), false);
    int best = 0;
    for (size_t start = 0; start < spots.size(); ++start) {
        if (seen[start]) continue;
        std::vector<size_t> todo{start};
        seen[start] = true;
        int size = 0;
        while (!todo.empty()) {
            size_t at = todo.back();
            todo.pop_back();
            ++size;
            for (size_t j = 0; j < spots.size(); ++j) {
                if (!seen[j] && side_by_side(spots[at], spots[j])) {
                    // Marked when queued, not when taken off the list. Otherwise two neighbours
                    // could both queue the same spot and it would be counted twice.
                    seen[j] = true;
                    todo.push_back(j);
                }
            }
        }
        best = std::max(best, size);
    }
    return best;
}

int BonusBlock::bonus_for(TrickGame& game, int seat) const {
    // A missed prediction pays nothing under either kind of bonus. LARGEST_GROUP ignores the
    // `points` setting.
    if (!predicted_exactly(game, seat)) return 0;
    return bonus == LARGEST_GROUP ? largest_group(game, seat) : points;
}

std::vector<std::string> BonusBlock::problems(const Ruleset& rules) const {
    // All problems are gathered, so a player sees everything to put right at once.
    std::vector<std::string> out;
    if (!rules.find_block("PredictBlock")) out.push_back("A Bonus needs predictions. Add a Predict rule to Setup.");
    if (!rules.counts_points())
        out.push_back("A Bonus is paid in points. Set the Goal to \"most points\" to make it count.");
    if (bonus == LARGEST_GROUP && !rules.find_block("BoardBlock"))
        out.push_back("The largest group needs a board. Add a Board rule to The Table.");
    return out;
}

std::string BonusBlock::status(TrickGame& game) const {
    if (bonus != LARGEST_GROUP || !in_phase(game, {"tricks", "score", "over"})) return "";
    return "(now, largest groups: " + seat_figures(game, [&](int s) { return largest_group(game, s); }) + ")";
}

std::string BonusBlock::moment_for(TrickGame& game, int seat) const {
    // A seat that got stuck gets no moment, even if its tricks match its prediction.
    return predicted_exactly(game, seat) && seat != game.stuck_seat() ? "exact" : "";
}

VELLORAN_REGISTER_KIND(BonusBlock);

// ---- MakersBlock

const KindInfo& MakersBlock::info() {
    static const KindInfo k =
        declare("MakersBlock", SCORING)
            .title("Makers")
            .icon("⚖")
            .tip("Whoever chooses trump has to back it up. In Euchre, the team that chose it needs 3 of the 5 tricks: "
                 "1 point, or 2 for all five. Fall short and the other team scores 2 (they've been \"euchred\").")
            .sentence("The team that chose trump scores {made} for taking most of the tricks, or {march} for taking "
                      "them all. If they take fewer, the other team scores {euchred}.")
            .setting("made", &MakersBlock::made, range(0, 20))
            .setting("march", &MakersBlock::march, range(0, 20))
            .setting("euchred", &MakersBlock::euchred, range(0, 20))
            .number_blank("made")
            .number_blank("march")
            .number_blank("euchred")
            .answers({ASK_MAKERS})
            .build();
    return k;
}

Reply MakersBlock::answer(Question q, const AskRecord&) const {
    return q == ASK_MAKERS ? Reply::of_block(this) : Reply::none();
}

namespace {
// These are flags and can both be set: 5 of 5 tricks gives MADE and MARCH, 3 of 5 gives MADE, and
// 2 of 5 gives neither. The majority is strict, so 2 of 4 is not made.
enum { MADE = 1, MARCH = 2 };

// How makers who took `taken` of `all` tricks did.
int makers_did(int taken, int all) { return (taken * 2 > all ? MADE : 0) | (taken >= all ? MARCH : 0); }
}  // namespace

// The maker isn't part of the key, so this relies on there being one maker in any given state.
int MakersBlock::_did(TrickGame& game, int maker) const {
    // How the makers did is the same for every seat: looked at once in a state.
    return game.kept_fact(this, 0, 0, [&] { return makers_did(game.team_tricks(maker), game.tricks_per_hand()); });
}

// MARCH is tested first because a march sets MADE as well. With made 1, march 2 and euchred 2,
// taking 3 of 5 pays the makers 1, all five pays them 2, and 2 of 5 pays them nothing and the
// others 2.
int MakersBlock::_pays(int did, bool makers_team) const {
    if (makers_team) return (did & MARCH) ? march : ((did & MADE) ? made : 0);
    return (did & MADE) ? 0 : euchred;
}

int MakersBlock::points_for(TrickGame& game, int seat) const {
    int maker = game.maker();
    // While nobody has chosen trump, there are no makers and no seat scores.
    if (maker < 0) return 0;
    int did = _did(game, maker);
    return _pays(did, game.team_of(seat) == game.team_of(maker));
}

// Does for all seats at once what points_for() does for one, and must come to the same amounts.
// `teams` and `sums` each need `n` entries.
void MakersBlock::add_points_for_seats(TrickGame& game, int n, const int* teams, int* sums) const {
    int maker = game.maker();
    if (maker < 0 || maker >= n) return;
    // Nothing counts: how the makers did is worked out here, as the kept look would find it.
    int team = teams[maker];
    int taken = 0;
    // Counts the makers' tricks from the `teams` array, in place of the team_tricks() call used by
    // _did().
    for (int s = 0; s < n; ++s)
        if (teams[s] == team) taken += game.tricks_won(s);
    int did = makers_did(taken, game.tricks_per_hand());
    int makers = _pays(did, true), others = _pays(did, false);
    // Adds to the sums and doesn't set them, so points already there from other rules are kept.
    for (int s = 0; s < n; ++s) sums[s] += teams[s] == team ? makers : others;
}

std::vector<std::string> MakersBlock::problems(const Ruleset& rules) const {
    if (rules.trump_mode() != Ruleset::ORDER_UP)
        return {"Makers needs someone to choose trump: set Trump to \"ordered up by the players\"."};
    return {};
}

std::string MakersBlock::status(TrickGame& game) const {
    int maker = game.maker();
    if (game.state.phase != "tricks" || maker < 0) return "";
    std::vector<std::string> names{name_in(game, maker)};
    for (int s : game.teammates(maker))
        if (s != maker) names.push_back(name_in(game, s));
    // The smallest strict majority, in step with makers_did(): 5 tricks need 3, and 4 tricks also
    // need 3.
    int need = game.rules->tricks_per_hand() / 2 + 1;
    return text::format("(now: %s chose trump, and have %d of the %d tricks they need)",
                        more_words::listed(names).c_str(), game.team_tricks(maker), need);
}

VELLORAN_REGISTER_KIND(MakersBlock);

// ---- TargetBlock

const KindInfo& TargetBlock::info() {
    static const KindInfo k =
        declare("TargetBlock", SCORING)
            .title("Target")
            .icon("◉")
            .tip("Says what the player on their own has to do. Take enough tricks and they score; fall short and "
                 "everyone else does. Set the number of tricks to make it easy or hard.")
            .sentence("{who} needs at least {tricks}. Making it scores {made}; missing it gives everyone else "
                      "{missed}.")
            .setting("who", &TargetBlock::who, enumeration({"ALONE", "TEAM"}))
            .setting("tricks", &TargetBlock::tricks, range(1, 26))
            .setting("made", &TargetBlock::made, range(0, 20))
            .setting("missed", &TargetBlock::missed, range(0, 20))
            .choice_blank("who", {{ALONE, "The player playing alone", "the player alone"},
                                  {TEAM, "Your team", "your team"}})
            .number_blank("tricks")
            .shown([](int n) { return text::counted(n, "trick"); })
            .chip([](int n) { return std::to_string(n); })
            .number_blank("made")
            .number_blank("missed")
            .answers({ASK_TARGET})
            .build();
    return k;
}

std::string TargetBlock::sentence_template() const {
    // The stored `who` decides, also while its blank is unfilled.
    if (who == TEAM)
        return "{who} needs at least {tricks}. Making it scores {made}; missing it gives the deck {missed}.";
    return kind_info().sentence_template;
}

Reply TargetBlock::answer(Question q, const AskRecord&) const {
    return q == ASK_TARGET ? Reply::of_block(this) : Reply::none();
}

// Picks one seat to stand for the side that has the target. For TEAM that is seat 0, provided the
// deck has a seat to play against. Otherwise it is the seat playing alone. -1 means nobody has a
// target.
int TargetBlock::side_seat(TrickGame& game) const {
    if (who == TEAM) return game.deck_seat() >= 0 ? 0 : -1;
    return game.alone_seat();
}

bool TargetBlock::made_it(TrickGame& game) const {
    int side = side_seat(game);
    // Tricks are counted for the whole team of that seat, and reaching the number exactly is
    // enough.
    return side >= 0 && game.team_tricks(side) >= tricks;
}

int TargetBlock::points_for(TrickGame& game, int seat) const {
    int side = side_seat(game);
    // Has to come before made_it(), which returns false both for a missed target and for no target
    // at all. Without this test, a hand with nobody under a target would be scored as missed.
    if (side < 0) return 0;
    bool hit = made_it(game);
    // With tricks 5, made 3 and missed 1, a side that takes 5 scores 3 and the others 0. If it
    // takes 4, it scores 0 and each seat outside the team gets 1.
    if (game.team_of(seat) == game.team_of(side)) return hit ? made : 0;
    return hit ? 0 : missed;
}

std::vector<std::string> TargetBlock::problems(const Ruleset& rules) const {
    std::vector<std::string> out;
    if (who == ALONE && !rules.find_block("AloneBlock"))
        out.push_back("Target needs someone playing alone: add an Alone rule to Setup.");
    if (who == TEAM && !rules.together())
        out.push_back("\"Your team\" needs everyone on one team: add a Together rule to Setup.");
    int per_hand = rules.tricks_per_hand();
    // Needing every trick of the hand is still allowed. Only a number above that is reported.
    if (tricks > per_hand)
        out.push_back(text::format("There are only %d tricks in a hand, so %d can never be made.", per_hand, tricks));
    return out;
}

std::string TargetBlock::status(TrickGame& game) const {
    int side = side_seat(game);
    if (game.state.phase != "tricks" || side < 0) return "";
    int have = game.team_tricks(side);
    if (who == TEAM) return text::format("(now: your team has %d of the %d tricks it needs)", have, tricks);
    // Seat 0 is addressed as "you", and any other seat by name.
    if (side == 0) return text::format("(now: you have %d of the %d tricks you need)", have, tricks);
    return text::format("(now: %s has %d of the %d tricks they need)", block_words::seat_name(game, side, false).c_str(), have,
                        tricks);
}

VELLORAN_REGISTER_KIND(TargetBlock);

// ---- ZoneScoringBlock

const KindInfo& ZoneScoringBlock::info() {
    // Unlike the other kinds in this file, this one declares no questions. Its worth is worked out
    // in points_for().
    static const KindInfo k =
        declare("ZoneScoringBlock", SCORING)
            .title("Zone scoring")
            .icon("⊕")
            .tip("Gives a zone's cards a value at the end of the hand. A bet pays a card's number in points when you "
                 "take exactly that many tricks. \"Counts as a card they took\" lets the Points rules score it.")
            .sentence("At the end of the hand, each card in a player's {zone} {effect}.")
            .many()
            .setting("zone", &ZoneScoringBlock::zone,
                     enumeration({"BET", "RESERVE", "REINFORCE", "SACRIFICE", "VAULT"}))
            .setting("effect", &ZoneScoringBlock::effect, enumeration({"BET", "TAKEN"}))
            .zone_blank("zone")
            .choice_blank("effect",
                          {{BET, "is worth its number in points if they took exactly that many tricks", "bet"},
                           {TAKEN, "counts as a card they took", "counts as taken"}})
            .build();
    return k;
}

// Lets other rules word their help according to whether bets count. A rule with unfilled settings
// doesn't count as a bet.
bool ZoneScoringBlock::bets_in(const Ruleset& rules) {
    for (const auto& b : rules.scoring) {
        auto* z = dynamic_cast<const ZoneScoringBlock*>(b.get());
        if (z && z->is_finished() && z->effect == BET) return true;
    }
    return false;
}

// Under BET, each card is compared with the seat's tricks separately. A seat that took 3 tricks
// with a 3, a 5 and another 3 in the zone gets 3 + 0 + 3 = 6. Under TAKEN, each card brings
// whatever the Points rules give it. An empty zone gives 0.
int ZoneScoringBlock::points_for(TrickGame& game, int seat) const {
    int sum = 0;
    int tricks = game.tricks_won(seat);
    for (const auto& card : game.state.zone_or_empty(zone_key(zone, seat))) {
        if (effect == TAKEN) sum += game.points_of(*card);
        else if (card->rank == tricks) sum += card->rank;
    }
    return sum;
}

std::vector<std::string> ZoneScoringBlock::problems(const Ruleset& rules) const {
    std::vector<std::string> out = ZoneBlock::missing(rules, zone);
    if (!rules.counts_points()) out.push_back("Zone scoring is paid in points. Set the Goal to points to make it count.");
    return out;
}

std::string ZoneScoringBlock::pile_meaning(const Ruleset&, int pile_zone, const std::string&) const {
    // Other zones get no text from this rule, so it doesn't describe piles it never scores.
    if (pile_zone != zone) return "";
    if (effect == TAKEN) return "When the hand ends, its cards count as cards you took, so the Points rules score them.";
    return "Each card in it is a bet: its number is how many tricks you're aiming to take (a Jack is 11). When the hand "
           "ends, it pays its number in points if you took exactly that many tricks, and nothing if you took more or "
           "fewer.";
}

std::string ZoneScoringBlock::status(TrickGame& game) const {
    if (effect != BET || game.state.phase != "tricks") return "";
    const CardList& pile = game.state.zone_or_empty(zone_key(zone, 0));
    if (pile.empty()) return "";
    // Speaks of seat 0's first card alone, even if the zone holds more.
    return text::format("(now: you bet the %s, and have %d of %d tricks)", pile.front()->text().c_str(),
                        game.tricks_won(0), pile.front()->rank);
}

VELLORAN_REGISTER_KIND(ZoneScoringBlock);

// ---- SweepBlock

const KindInfo& SweepBlock::info() {
    static const KindInfo k =
        declare("SweepBlock", SCORING)
            .title("Sweep")
            .icon("☾")
            .tip("Taking everything turns the tables. In Hearts, it's shooting the moon: attach \"that is worth "
                 "points\", and whoever takes every ♥ and the Q♠ gives the 26 points to everyone else. Without a card "
                 "filter, it means taking every trick.")
            .sentence("If one player takes every {card}, {payout}.")
            .counts_itself()
            .setting("payout", &SweepBlock::payout, enumeration({"OTHERS_GET", "THEY_LOSE", "THEY_CHOOSE"}))
            .choice_blank("payout",
                          {{OTHERS_GET, "everyone else gets those points instead", "others get them"},
                           {THEY_LOSE, "they lose those points instead", "they lose them"},
                           {THEY_CHOOSE, "they choose: everyone else gets those points, or they lose them",
                            "they choose"}})
            .answers({ASK_SWEEP})
            .build();
    return k;
}

std::string SweepBlock::own_sentence(const std::string& phrase) const {
    // It speaks of every card (of the filters' kind), not of "every a card".
    return text::replace_all(RuleBlock::own_sentence(phrase), "every a card", "every card");
}

Reply SweepBlock::answer(Question q, const AskRecord&) const {
    return q == ASK_SWEEP ? Reply::of_block(this) : Reply::none();
}

// Lists, in seat order, the seats that took at least one card the filters name, or at least one
// trick when there are no filters. With `two_sides_enough` the list may stop short, so it then
// shows whether one side took everything but not how many seats took some.
std::vector<int> SweepBlock::takers_of(TrickGame& game, bool two_sides_enough) const {
    std::vector<int> out;
    bool filtered = has_filters();
    // Where nothing counts and the one filter is "worth points", a won card
    // the memo knows the points of is read off it (asking counts nothing then).
    bool by_points = false;
    if (filtered && !game.counts_now()) {
        int filters = 0;
        for (const auto& m : modifiers)
            if (m && m->is_filter() && m->is_finished()) {
                ++filters;
                // Holds the verdict on the last filter seen, which is why the count must be
                // exactly one below. With two filters, reading points alone would ignore the
                // other.
                by_points = dynamic_cast<const WorthPointsFilter*>(m.get()) != nullptr;
            }
        by_points = by_points && filters == 1 && !game.slot(WorthPointsFilter::ASKING);
    }
    TrickGame::MemoReader read(game);
    for (int s = 0; s < game.state.seat_count; ++s) {
        if (!filtered) {
            if (game.tricks_won(s) > 0) out.push_back(s);
        } else {
            for (const auto& card : game.won_pile(s)) {
                int points;
                // If the memo doesn't know the card's points, the filters are asked as usual. A
                // card counts when its points are above zero.
                if (by_points && read.known_points(*card, points) ? points > 0 : card_matches(*card, &game)) {
                    out.push_back(s);
                    // One matching card makes the seat a taker, so the rest of its pile needn't be
                    // looked at.
                    break;
                }
            }
        }
        // Comparing the newest taker with the first is enough: had an earlier one been on another
        // team, the loop would have stopped there.
        if (two_sides_enough && out.size() > 1 && game.team_of(out.back()) != game.team_of(out.front())) break;
    }
    return out;
}

// Gives one seat for the side that swept, or -1 for nobody. If seats 1 and 3 are partners and the
// only takers, the result is 1. If seats 0 and 1 took cards for different teams, it is -1.
int SweepBlock::sweeper(TrickGame& game) const {
    // The scoring asks twice in one state (for the sweep, then to count it): looked for once.
    // Takers on two sides mean nobody swept: where nothing counts, the look stops there.
    return game.kept_fact(this, 0, 0, [&] {
        std::vector<int> takers = takers_of(game, !game.counts_now());
        if (takers.empty()) return -1;
        if (takers.size() == 1 || game.one_team(takers)) return takers[0];
        return -1;
    });
}

std::string SweepBlock::status(TrickGame& game) const {
    bool ended = in_phase(game, {"score", "over"});
    if (!ended && game.state.phase != "tricks") return "";
    // Asks for the full list, because the last message tells how many players have taken some.
    std::vector<int> takers = takers_of(game);
    if (ended) {
        if (takers.size() == 1) return "(now: " + name_in(game, takers[0]) + " did it!)";
        return "(now: nobody did it this hand)";
    }
    if (takers.empty()) return "(now: nobody has taken one yet)";
    if (takers.size() == 1)
        return text::format("(now: only %s %s taken any so far)", name_in(game, takers[0]).c_str(),
                            takers[0] == 0 ? "have" : "has");
    return text::format("(now: nobody can this hand, %d players have taken some)", int(takers.size()));
}

std::string SweepBlock::moment_for(TrickGame& game, int seat) const {
    // Uses the game's own sweep result, not sweeper(), and gives the moment to every seat on the
    // sweeping team, not just the seat named in it.
    SweepResult sweep = game.sweep_result();
    if (!sweep.present || game.team_of(seat) != game.team_of(sweep.seat)) return "";
    return "moon";
}

VELLORAN_REGISTER_KIND(SweepBlock);

// ---- StuckPenaltyBlock

const KindInfo& StuckPenaltyBlock::info() {
    static const KindInfo k =
        declare("StuckPenaltyBlock", SCORING)
            .title("Stuck penalty")
            .icon("⚠")
            .tip("Makes ending the hand by being stuck hurt. In Zeridoviviz'a Vuz, causing a paradox turns every trick "
                 "you took into a minus point, and your bonus is lost.")
            .sentence("When a player has no card to play and the hand ends, they {result}.")
            .setting("result", &StuckPenaltyBlock::result, enumeration({"AGAINST", "NOTHING"}))
            .choice_blank("result", {{AGAINST, "score what they took as minus points, and get no bonus", "minus points"},
                                     {NOTHING, "score nothing this hand", "scores nothing"}})
            .answers({ASK_STUCK_PENALTY})
            .build();
    return k;
}

Reply StuckPenaltyBlock::answer(Question q, const AskRecord&) const {
    // Passes on how a stuck seat is to be scored. The minus points or the empty score are not
    // worked out here.
    return q == ASK_STUCK_PENALTY ? Reply::of(result) : Reply::none();
}

std::vector<std::string> StuckPenaltyBlock::problems(const Ruleset& rules) const {
    const RuleBlock* stuck = rules.find_block("StuckBlock");
    // Reads the setting by name, with -1 as the fallback, so a Stuck rule without that setting is
    // treated like one that doesn't end the hand. If the hand never ends that way, the penalty has
    // nothing to act on.
    if (!stuck || stuck->get_int("result", -1) != STUCK_HAND_ENDS)
        return {"A Stuck penalty needs a Stuck rule that ends the hand, in Playing A Card."};
    return {};
}

VELLORAN_REGISTER_KIND(StuckPenaltyBlock);

}  // namespace velloran
