/*
 * Adds two more ways for a game to end, one hand per seat or a race along a track, and the parts
 * the race needs. The race is spread over three blocks that meet through the ruleset: TrackBlock
 * sets the length, MoveBlock says what earns a space, and TrackEndBlock makes the race decide.
 * None of them moves a piece; they give replies and remarks, and each reports in `problems` a
 * partner it lacks. Hand count, totals and positions are read from the TrickGame.
 */
#include "engine/blocks/game_end_more_blocks.h"

#include <algorithm>

#include "engine/blocks/scoring_more_words.h"
#include "engine/ruleset.h"
#include "engine/text_util.h"
#include "engine/trick_game.h"

namespace velloran {

namespace {

// The game's hand count has started once the first hand is dealt.
bool dealt_yet(const TrickGame& game) { return game.state.count(TrickGame::HANDS_THIS_GAME) > 0; }

// A game has one way to end: the refusal when either other end rule is there.
bool has_either(const Ruleset& rules, const char* one, const char* other) {
    return rules.find_block(one) || rules.find_block(other);
}

}  // namespace

// ---- EachLeadsBlock

const KindInfo& EachLeadsBlock::info() {
    // Only the first-lead reply changes from hand to hand, so it is the one question named in
    // live; the each-leads reply is a plain true.
    static const KindInfo k =
        declare("EachLeadsBlock", SCORING)
            .title("One hand each")
            .icon("⟳")
            .tip("A game of exactly one hand per player, so everyone leads a first trick once. The totals decide. "
                 "Zeridoviviz'a Vuz plays this way.")
            .sentence("Play one hand for each player, each leading the first trick once. Then the best total wins the "
                      "game.")
            .answers({ASK_EACH_LEADS, ASK_FIRST_LEAD})
            .live({ASK_FIRST_LEAD})
            .build();
    return k;
}

std::string EachLeadsBlock::why_not_addable(const Ruleset& rules) const {
    if (has_either(rules, "GameEndBlock", "TrackEndBlock"))
        return "This game already has a way to end. Remove Game end or Track end first.";
    return RuleBlock::why_not_addable(rules);
}

Reply EachLeadsBlock::answer(Question q, const AskRecord& ask) const {
    if (q == ASK_EACH_LEADS) return Reply::of_bool(true);
    if (q != ASK_FIRST_LEAD || !ask.game) return Reply::none();
    int seats = ask.game->state.seat_count;
    // Keeps the remainder below from dividing by zero.
    if (seats <= 0) return Reply::none();
    // The count includes the hand being played, hence the minus 1: with 4 seats, counts 1 to 4
    // give seats 0 to 3, one first lead each. Before the first deal the count is 0, and max turns
    // -1 into 0, so seat 0 is named.
    int hand = std::max(ask.game->state.count(TrickGame::HANDS_THIS_GAME) - 1, 0);
    return Reply::of(hand % seats);
}

std::string EachLeadsBlock::status(TrickGame& game) const {
    if (!dealt_yet(game)) return "";
    int seats = game.state.seat_count;
    // The inner max keeps the upper bound from falling below 1, which std::clamp doesn't allow. A
    // count past the last hand is held there, so 5 with 4 seats still reads "hand 4 of 4".
    int hand = std::clamp(game.state.count(TrickGame::HANDS_THIS_GAME), 1, std::max(seats, 1));
    std::string totals = more_words::seat_figures(game, [&](int s) { return game.total(s); });
    return text::format("(now: hand %d of %d, totals %s)", hand, seats, totals.c_str());
}

VELLORAN_REGISTER_KIND(EachLeadsBlock);

// ---- MoveBlock

const KindInfo& MoveBlock::info() {
    static const KindInfo k =
        declare("MoveBlock", SCORING)
            .title("Move")
            .icon("♟")
            .tip("Moves everyone's piece along the track. A space for each trick, as it's taken, or the hand's points "
                 "at the end of the hand, like a score track in a board game.")
            .sentence("Pieces move {how}.")
            .setting("how", &MoveBlock::how, enumeration({"PER_TRICK", "PER_POINT"}))
            .choice_blank("how", {{PER_TRICK, "one space for each trick their player takes, as it's taken", "per trick"},
                                  {PER_POINT, "one space for each point their player scores, at the end of the hand",
                                   "per point"}})
            .answers({ASK_MOVE})
            .build();
    return k;
}

Reply MoveBlock::answer(Question q, const AskRecord&) const { return q == ASK_MOVE ? Reply::of(how) : Reply::none(); }

std::vector<std::string> MoveBlock::problems(const Ruleset& rules) const {
    // A length of 0 is how the ruleset says it has no track. TrackEndBlock relies on the same
    // test.
    if (rules.track_length() == 0) return {"There's no track for the pieces yet. Add a Track to The Table."};
    return {};
}

VELLORAN_REGISTER_KIND(MoveBlock);

// ---- TrackBlock

const KindInfo& TrackBlock::info() {
    // Declares no questions, unlike the other kinds here, and belongs to the TABLE section, while
    // the rules that use the track are under SCORING.
    static const KindInfo k =
        declare("TrackBlock", TABLE)
            .title("Track")
            .icon("⇢")
            .tip("A race on the table, with everyone's piece on it. Add a Move rule to Scoring to say how pieces go "
                 "forward (a space for each trick, or for each point), and Track end to make the race decide the "
                 "game.")
            .sentence("A race track of {spaces} spaces, with a piece for each player at the start.")
            .setting("spaces", &TrackBlock::spaces, range(5, 60))
            .number_blank("spaces", 5)
            .chip([](int n) { return text::format("%d spaces", n); })
            .build();
    return k;
}

std::vector<std::string> TrackBlock::problems(const Ruleset& rules) const {
    // Only a missing mover is reported. A track without a TrackEndBlock is accepted, since pieces
    // can move along it without deciding the game.
    if (!rules.find_block("MoveBlock")) return {"Nothing moves the pieces yet. Add a Move rule to Scoring."};
    return {};
}

std::string TrackBlock::status(TrickGame& game) const {
    if (!dealt_yet(game)) return "";
    std::string places = more_words::seat_figures(game, [&](int s) { return game.position(s); });
    // The length goes last, after each seat's place, so it is said once for everyone.
    return text::format("(now: %s, of %d)", places.c_str(), spaces);
}

VELLORAN_REGISTER_KIND(TrackBlock);

// ---- TrackEndBlock

const KindInfo& TrackEndBlock::info() {
    static const KindInfo k =
        declare("TrackEndBlock", SCORING)
            .title("Track end")
            .icon("⚐")
            .tip("Makes the race on the track decide the game. Hands go on until a piece reaches the end, and then "
                 "whoever is furthest along wins.")
            .sentence("When a hand ends with a piece at the end of the track, the player furthest along wins the "
                      "game.")
            .answers({ASK_TRACK_END})
            .build();
    return k;
}

std::string TrackEndBlock::why_not_addable(const Ruleset& rules) const {
    // The counterpart of the check in EachLeadsBlock; the wording differs because each refusal
    // names the two blocks to remove.
    if (has_either(rules, "GameEndBlock", "EachLeadsBlock"))
        return "This game already has a way to end. Remove Game end or One hand each first.";
    return RuleBlock::why_not_addable(rules);
}

Reply TrackEndBlock::answer(Question q, const AskRecord&) const {
    return q == ASK_TRACK_END ? Reply::of_bool(true) : Reply::none();
}

std::vector<std::string> TrackEndBlock::problems(const Ruleset& rules) const {
    if (rules.track_length() == 0) return {"There's no track to race on yet. Add a Track to The Table."};
    return {};
}

VELLORAN_REGISTER_KIND(TrackEndBlock);

}  // namespace velloran
