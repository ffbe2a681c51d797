// The facts the table shows: the info card's rows and footer, and the score
// text of each seat.
#include <algorithm>

#include "engine/blocks/pass_blocks.h"
#include "engine/blocks/playing_blocks.h"
#include "engine/blocks/playing_more_blocks.h"
#include "engine/blocks/scoring_blocks.h"
#include "engine/blocks/zone_blocks.h"
#include "engine/text_util.h"
#include "screens/table/table_screen.h"

namespace velloran {

using Row = InfoCard::Row;

Row TableScreen::_trump_fact() const {
    TrickGame& g = *_game;
    bool begun = !g.state.phase.empty();
    CardPtr up = g.trump_card();
    // This test comes before the others, so while _trump_on_deck is set the row gives away no
    // suit, even if trump_card() already returns a card.
    if (_trump_on_deck) return Row("ask", "Trump after the deal");
    // Before a phase is set, an order-up game skips this branch and gets one of the general
    // answers below.
    if (_rules->trump_mode() == Ruleset::ORDER_UP && begun) {
        if (g.maker() == -1) return Row("ask", "Choosing trump", up ? up->text() + " turned up" : "");
        std::string note;
        // The remembered card is credited to the dealer only when trump_card() no longer returns
        // one and its suit became trump. If another suit was named, the note stays empty.
        if (!up && _turned_card && _turned_card->suit == g.state.trump_suit)
            note = "The dealer picked up " + _turned_card->text();
        return Row::trump(g.state.trump_suit, "Trump, " + _in_sentence(g.maker()) + " chose it", note);
    }
    if (up) return Row::trump(up->suit, "Trump, " + up->text() + " turned up");
    int trump = g.state.trump_suit;
    // Suits that pass is_color are shown by their symbol, any other trump only in words. The
    // symbol index is capped at 7, and the test for trump >= 0 keeps it from going below the
    // table.
    if (trump >= 0 && Card::is_color(trump))
        return Row::trump(trump, std::string("Trump: ") + Card::SUIT_SYMBOLS[size_t(std::min(trump, 7))] + ", every hand");
    if (trump >= 0) return Row::trump(trump, "Trump, every hand");
    return Row("none", "No trump");
}

// The trump row comes first and is present in every result; the rows after it depend on the rules
// and on how this hand is being played.
std::vector<Row> TableScreen::_hand_facts() const {
    TrickGame& g = *_game;
    std::vector<Row> rows{_trump_fact()};
    std::vector<int> mates = g.teammates(YOU);
    // At most one of these three rows appears. Playing against the deck outranks playing alone,
    // and both outrank partners, so a lone player's usual partner is not listed.
    if (g.deck_seat() != -1) {
        rows.emplace_back("deck", "Together, against the deck");
    } else if (g.alone_seat() != -1) {
        rows.emplace_back("alone", "Alone: " + _in_sentence(g.alone_seat()));
    } else if (mates.size() > 1) {
        // The team list can hold YOU as well, who must not be named as their own partner. Mates of
        // YOU and seat 2 leave one name and the label "Partner: ", while two names left give
        // "Partners: ".
        std::vector<int> others;
        for (int m : mates)
            if (m != YOU) others.push_back(m);
        rows.emplace_back("partners", (others.size() == 1 ? "Partner: " : "Partners: ") + _names(others));
    }
    if (_rules->has_dealer()) rows.emplace_back("dealer", "Dealer: " + _in_sentence(g.dealer()));
    // The row exists only if the rules have a pass block. An empty direction counts as "none"; any
    // other direction also serves as the row's icon key.
    if (_rules->find_block<PassBlock>()) {
        PassPlan plan = g.passing();
        if (plan.to == "none" || plan.to.empty())
            rows.emplace_back("none", "No pass this hand");
        else
            rows.emplace_back(plan.to, "Pass " + PassBlock::direction_words(plan.to));
    }
    return rows;
}

// Goal and ending are worked out separately and then share one row. An end score of 100 with
// fewest points reads "Game to 100 · fewest points"; if only one of the two is known, it stands
// alone.
std::vector<Row> TableScreen::_game_facts() const {
    TrickGame& g = *_game;
    std::vector<Row> rows;
    std::string goal;
    switch (_rules->goal()) {
    case Ruleset::FEWEST_TRICKS: goal = "fewest tricks"; break;
    case Ruleset::MOST_POINTS: goal = "most points"; break;
    case Ruleset::FEWEST_POINTS: goal = "fewest points"; break;
    default: break;
    }
    std::string icon, ending;
    int n = g.state.seat_count;
    // Only the first ending that applies is told: an end score hides the one-hand-each rule, and
    // that hides the track race.
    if (_rules->game_end() > 0) {
        icon = "flag";
        ending = text::format("Game to %d", _rules->game_end());
    } else if (_rules->each_leads()) {
        icon = "flag";
        // The hand counter is held between 1 and the seat count, so with four seats a counter of 0
        // still reads "1 of 4". The clamp needs n to be at least 1.
        ending = text::format("One hand each: %d of %d", std::clamp(g.state.count(TrickGame::HANDS_THIS_GAME), 1, n), n);
    } else if (_rules->track_race()) {
        icon = "race";
        ending = text::format("Race to %d spaces", _rules->track_length());
    }
    // With no ending the icon string is still empty, so this row names its icon itself.
    if (!goal.empty() && ending.empty())
        rows.emplace_back("flag", "Goal: " + goal);
    else if (!goal.empty())
        rows.emplace_back(icon, ending + " · " + goal);
    else if (!ending.empty())
        rows.emplace_back(icon, ending);
    for (const auto& b : _rules->all_blocks()) {
        // Goal blocks are skipped because the goal is dealt with above and would otherwise be told
        // twice.
        if (!b || dynamic_cast<GoalBlock*>(b.get())) continue;
        std::string line = b->info_line();
        if (line.empty()) continue;
        if (line.back() == '!') line.pop_back();
        rows.emplace_back("bang", line);
    }
    // Free play follows from the absence of both blocks, so no block's info line can report it and
    // it is added here.
    if (!_rules->find_block<FollowSuitBlock>() && !_rules->find_block<OutOfSuitBlock>())
        rows.emplace_back("any", "No need to follow suit");
    return rows;
}

std::string TableScreen::_where_in_the_game() const {
    TrickGame& g = *_game;
    if (g.state.phase.empty()) return "";
    std::string hand = text::format("Hand %d", std::max(g.state.count(TrickGame::HANDS_THIS_GAME), 1));
    int finished = int(g.state.tricks.size());
    // Between the deal and the first card there is no trick to count, so only the hand number is
    // returned.
    if (g.state.phase != "tricks" && finished == 0 && g.state.plays.empty()) return hand;
    // A card you have on the table has left your hand, but its trick is not yet finished. Counting
    // it back in keeps the total steady: 4 finished, 8 held and 1 played make 13, just as 4
    // finished and 9 held did before you played.
    bool played = false;
    for (const Play& p : g.state.plays) played |= p.seat == YOU;
    // A hand ended early (a seat stuck) has the tricks it had, whatever is still held.
    int of = g.stuck_seat() != -1 ? std::max(finished, 1)
                                  : std::max(finished + int(g.hand_of(YOU).size()) + (played ? 1 : 0), 1);
    // The cap matters after the last trick: with 13 of 13 finished, finished + 1 would give 14.
    int now = std::min(finished + 1, of);
    return text::format("%s · trick %d of %d", hand.c_str(), now, of);
}

// The name stands on the first line and the counts on the next; the total, each filled zone and
// the missing suits start new lines, while the other parts are joined on with a dot.
std::string TableScreen::_score_text(const std::string& player_name, int seat) const {
    TrickGame& g = *_game;
    int tricks = g.tricks_won(seat);
    std::string line = text::format("%d %s", tricks, tricks == 1 ? "trick" : "tricks");
    if (_rules->counts_points()) {
        int pts = g.hand_points(seat);
        // The absolute value makes both 1 and -1 read "pt".
        line += text::format(" · %d %s", pts, std::abs(pts) == 1 ? "pt" : "pts");
    }
    if (_rules->plays_a_game())
        line += text::format("\ntotal: %d", g.total(seat));
    else
        line += text::format(" · hands won: %d", g.hands_won(seat));
    // Only -1 means that no prediction was made; a prediction of 0 is shown.
    if (g.prediction(seat) != -1) line += text::format(" · predicted %d", g.prediction(seat));
    if (_rules->track_length() > 0) line += text::format(" · track %d", g.position(seat));
    for (RuleBlock* b : _rules->zones()) {
        auto* z = dynamic_cast<ZoneBlock*>(b);
        if (!z) continue;
        const CardList& pile = g.state.zone_or_empty(ZoneBlock::id(z->zone, seat));
        if (pile.empty()) continue;
        std::string shown;
        // Another seat's face-down pile shows just its size until scoring begins or the hand is
        // over. Your own pile is spelled out at any time.
        if (z->face_down && seat != YOU && g.state.phase != "score" && !g.is_hand_over())
            shown = text::format("%d face down", int(pile.size()));
        else
            shown = _cards_joined(pile, " ");
        line += text::format("\n%s: %s", ZoneBlock::NAMES[size_t(std::clamp(z->zone, 0, 4))], shown.c_str());
    }
    if (_rules->find_block<OutOfSuitBlock>() && g.state.phase == "tricks") {
        std::vector<std::string> suits;
        for (int s : OutOfSuitBlock::out_of(g, seat)) suits.push_back(Card::SUIT_SYMBOLS[size_t(std::clamp(s, 0, 7))]);
        if (!suits.empty()) line += "\nout of: " + text::join(suits, ", ");
    }
    return player_name + "\n" + line;
}

}  // namespace velloran
