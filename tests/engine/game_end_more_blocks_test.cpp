// Game-end kinds: their words, the one-way-to-end refusals, problems, and
// what they say in a running game.
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "block_games.h"
#include "engine/block_catalog.h"
#include "engine/blocks/game_end_blocks.h"
#include "engine/blocks/game_end_more_blocks.h"
#include "engine/ruleset.h"
#include "engine/trick_game.h"

namespace velloran {
namespace {

using testing::hang;
using testing::rule;
using testing::ruleset_of;

// Pins what the editor shows for each kind. The section matters most to the rules: Track belongs
// to the table and the other five to scoring.
TEST(GameEndMoreWords, TitlesIconsAndSections) {
    struct Row {
        const char* kind;
        const char* title;
        const char* icon;
        int section;
    };
    const Row rows[] = {
        {"EachLeadsBlock", "One hand each", "⟳", RuleBlock::SCORING},
        {"GameEndBlock", "Game end", "⚑", RuleBlock::SCORING},
        {"MoveBlock", "Move", "♟", RuleBlock::SCORING},
        {"TiesBlock", "Ties", "=", RuleBlock::SCORING},
        {"TrackBlock", "Track", "⇢", RuleBlock::TABLE},
        {"TrackEndBlock", "Track end", "⚐", RuleBlock::SCORING},
    };
    for (const auto& row : rows) {
        BlockPtr b = rule(row.kind);
        // Stops the test here if the kind can't be made, since the lines below go through the
        // pointer.
        ASSERT_TRUE(b);
        EXPECT_EQ(b->title(), row.title) << row.kind;
        EXPECT_EQ(b->icon(), row.icon) << row.kind;
        EXPECT_EQ(b->section(), row.section) << row.kind;
        EXPECT_TRUE(b->is_unique()) << row.kind;
        EXPECT_FALSE(b->tip().empty()) << row.kind;
    }
    // One hand each is live for the first lead only.
    BlockPtr each = rule("EachLeadsBlock");
    EXPECT_TRUE(each->is_live(ASK_FIRST_LEAD));
    EXPECT_FALSE(each->is_live(ASK_EACH_LEADS));
    // These three kinds aren't live for an empty ask, so they shouldn't claim a part in a question
    // that isn't theirs.
    for (const char* kind : {"MoveBlock", "TrackBlock", "TrackEndBlock"}) EXPECT_FALSE(rule(kind)->is_live(ASK_EMPTY));
}

TEST(GameEndMoreWords, SentencesAndChips) {
    struct Row {
        BlockPtr block;
        const char* sentence;
        const char* blank;
        const char* chip;
    };
    // The Ties rows walk the wording of the limit: 1 reads "once", 2 reads "twice" and 10 reads
    // "10 times", while the chip keeps the plain "2×" or "10×". With "all win" the replay limit
    // drops out of the sentence altogether.
    const Row rows[] = {
        {rule("EachLeadsBlock", {}),
         "Play one hand for each player, each leading the first trick once. Then the best total wins the game.", "",
         ""},
        {rule("MoveBlock", {}), "Pieces move one space for each trick their player takes, as it's taken.", "how", "per trick"},
        {rule("MoveBlock", {{"how", 1}}), "Pieces move one space for each point their player scores, at the end of the hand.",
         "how", "per point"},
        {rule("TrackBlock", {}), "A race track of 20 spaces, with a piece for each player at the start.", "spaces",
         "20 spaces"},
        {rule("TrackBlock", {{"spaces", 35}}), "A race track of 35 spaces, with a piece for each player at the start.",
         "spaces", "35 spaces"},
        {rule("TrackEndBlock", {}),
         "When a hand ends with a piece at the end of the track, the player furthest along wins the game.", "", ""},
        {rule("GameEndBlock", {}), "Play hands until someone's total reaches 100. Then the best total wins the game.",
         "target", "at 100"},
        {rule("TiesBlock", {{"result", 2}, {"most_replays", 2}}),
         "If players tie for the win, they play another hand, at most twice. Then nobody wins.", "most_replays", "2×"},
        {rule("TiesBlock", {{"result", 2}, {"most_replays", 1}}),
         "If players tie for the win, they play another hand, at most once. Then nobody wins.", "result", "play on"},
        {rule("TiesBlock", {{"result", 2}, {"most_replays", 10}}),
         "If players tie for the win, they play another hand, at most 10 times. Then nobody wins.", "most_replays",
         "10×"},
        {rule("TiesBlock", {{"result", 1}}), "If players tie for the win, they all win.", "result", "all win"},
    };
    for (const auto& row : rows) {
        const BlockPtr& b = row.block;
        ASSERT_TRUE(b);
        EXPECT_EQ(b->sentence(), row.sentence) << b->class_name();
        // An empty blank name marks a rule with no chip to compare, so the first character decides
        // whether to look.
        if (*row.blank) { EXPECT_EQ(b->chip_text(row.blank), row.chip) << b->class_name() << "." << row.blank; }
    }
    const BlankSpec& spaces = rule("TrackBlock")->blanks().at(0);
    EXPECT_EQ(std::make_tuple(spaces.min, spaces.max, spaces.step), std::make_tuple(5, 60, 5));
    EXPECT_TRUE(rule("EachLeadsBlock")->stored_settings().size() == 1);  // only `unfilled`
    EXPECT_TRUE(rule("EachLeadsBlock")->blank_names().empty());
}

TEST(GameEndMoreWords, AFreshTiesRuleAsksForTheReplaysOnlyWhenItPlaysOn) {
    BlockPtr ties = BlockCatalog::make("TiesBlock");
    ASSERT_TRUE(ties);
    // Both blanks are listed from the start, but only the result is pending. The replay limit
    // starts to be asked for once result 2, "play another hand", makes it matter.
    EXPECT_EQ(ties->blank_names(), (std::vector<std::string>{"result", "most_replays"}));
    EXPECT_EQ(ties->sentence(), "If players tie for the win, ____.");
    ASSERT_EQ(ties->pending_blanks().size(), 1u);
    ties->fill("result", 2);
    ASSERT_EQ(ties->pending_blanks().size(), 1u);
    EXPECT_EQ(ties->pending_blanks()[0].name, "most_replays");
    EXPECT_EQ(ties->sentence(), "If players tie for the win, they play another hand, at most ____. Then nobody wins.");
}

// Game end, Track end and One hand each shut one another out. Each refusal names the two other
// kinds, so its text depends on the rule being added, not on the one present. A second copy of the
// same kind gets the "already" message instead.
TEST(GameEndMoreRules, OnlyOneWayToEnd) {
    const std::string each = "This game already has a way to end. Remove Game end or Track end first.";
    const std::string end = "This game already has a way to end. Remove One hand each or Track end first.";
    const std::string track = "This game already has a way to end. Remove Game end or One hand each first.";
    const std::string again = "Already in this ruleset. One is all it needs.";
    struct Row {
        const char* adding;
        const char* present;
        std::string refusal;
    };
    // The last two rows of different kinds expect an empty string, which means the rule may be
    // added: Ties and Track don't end a game, so they don't clash with a rule that does.
    const Row rows[] = {
        {"EachLeadsBlock", "GameEndBlock", each},  {"EachLeadsBlock", "TrackEndBlock", each},
        {"EachLeadsBlock", "EachLeadsBlock", again}, {"TrackEndBlock", "GameEndBlock", track},
        {"TrackEndBlock", "EachLeadsBlock", track}, {"TrackEndBlock", "TrackEndBlock", again},
        {"GameEndBlock", "TrackEndBlock", end},     {"MoveBlock", "MoveBlock", again},
        {"TrackBlock", "TrackBlock", again},        {"TrackEndBlock", "TiesBlock", ""},
        {"EachLeadsBlock", "TrackBlock", ""},
    };
    for (const auto& row : rows) {
        auto rules = ruleset_of({BlockCatalog::make(row.present)});  // unfinished blocks count too
        EXPECT_EQ(rule(row.adding)->why_not_addable(*rules), row.refusal) << row.adding << " beside " << row.present;
    }
    // Removing Game end lets Track end in.
    auto rules = ruleset_of({rule("GameEndBlock")});
    // The refusal comes from what the ruleset holds at that moment: the same kind of rule is
    // refused, the scoring section is emptied, and then it is let in.
    EXPECT_EQ(rule("TrackEndBlock")->why_not_addable(*rules), track);
    rules->scoring.clear();
    EXPECT_EQ(rule("TrackEndBlock")->why_not_addable(*rules), "");
}

// Each row puts one rule beside some others and compares its full list of problems, so an extra
// complaint fails as surely as a missing one.
TEST(GameEndMoreRules, Problems) {
    const std::string no_track = "There's no track for the pieces yet. Add a Track to The Table.";
    const std::string no_race = "There's no track to race on yet. Add a Track to The Table.";
    const std::string no_move = "Nothing moves the pieces yet. Add a Move rule to Scoring.";
    const std::string play_on =
        "\"They play another hand\" needs a Game end rule, like \"Play hands until someone's total reaches 100.\"";
    struct Row {
        const char* name;
        std::vector<BlockPtr> others;
        BlockPtr block;
        std::vector<std::string> problems;
    };
    std::vector<Row> rows;
    rows.push_back({"move without a track", {}, rule("MoveBlock"), {no_track}});
    // A track whose blank isn't filled doesn't count as a track for Move. The reverse is looser:
    // an unfinished Move, in a row below, is enough to quiet the Track's complaint.
    rows.push_back({"move beside an unfinished track", {BlockCatalog::make("TrackBlock")}, rule("MoveBlock"), {no_track}});
    rows.push_back({"move with a track", {rule("TrackBlock")}, rule("MoveBlock"), {}});
    rows.push_back({"track end without a track", {}, rule("TrackEndBlock"), {no_race}});
    rows.push_back({"track end with a track", {rule("TrackBlock")}, rule("TrackEndBlock"), {}});
    rows.push_back({"track without a move", {}, rule("TrackBlock"), {no_move}});
    rows.push_back({"track with an unfinished move", {BlockCatalog::make("MoveBlock")}, rule("TrackBlock"), {}});
    rows.push_back({"one hand each", {}, rule("EachLeadsBlock"), {}});
    // Playing on needs some rule that decides when the game is over. The next two rows show that
    // Track end and One hand each serve as well as Game end.
    rows.push_back({"play on without an end", {}, rule("TiesBlock", {{"result", 2}}), {play_on}});
    rows.push_back({"play on with a track race",
                    {rule("TrackBlock"), rule("TrackEndBlock")},
                    rule("TiesBlock", {{"result", 2}}),
                    {}});
    rows.push_back({"play on with one hand each", {rule("EachLeadsBlock")}, rule("TiesBlock", {{"result", 2}}), {}});
    for (auto& row : rows) {
        std::vector<BlockPtr> all = row.others;
        // The rule under test goes into the ruleset too, so it is asked about its problems in the
        // place where it would really stand.
        all.push_back(row.block);
        auto rules = ruleset_of(all);
        EXPECT_EQ(row.block->problems(*rules), row.problems) << row.name;
    }
}

TEST(GameEndMoreRules, AnswersTheGameEndQuestions) {
    auto rules = ruleset_of({rule("TrackBlock", {{"spaces", 25}}), rule("MoveBlock", {{"how", 1}}), rule("TrackEndBlock")});
    EXPECT_TRUE(rules->track_race());
    EXPECT_EQ(rules->track_length(), 25);
    EXPECT_TRUE(rules->plays_a_game());
    // The fallback passed in is none, so an answer of 1 can only have come from the Move rule, set
    // to move per point.
    EXPECT_EQ(rules->ask(RuleBlock::SCORING, ASK_MOVE, AskRecord{}, Reply::none()).as_int(), 1);
    auto each = ruleset_of({rule("EachLeadsBlock")});
    EXPECT_TRUE(each->each_leads());
    EXPECT_TRUE(each->plays_a_game());
    // Moving pieces along a track isn't enough to make a game of several hands; a rule that ends
    // it is needed as well.
    EXPECT_FALSE(ruleset_of({rule("MoveBlock"), rule("TrackBlock")})->plays_a_game());
}

TEST(GameEndMoreGame, OneHandEachLeadsInTurnAndTellsTheHand) {
    auto rules = ruleset_of({rule("PlayersBlock", {{"players", 3}}), rule("EachLeadsBlock")});
    TrickGame game(rules);
    const RuleBlock& each = *rules->find_block("EachLeadsBlock");
    EXPECT_EQ(each.status(game), "");  // before the first deal
    // Hands count from 1 and seats from 0, so hand 1 is led by seat 0 and hand 3 by seat 2.
    for (int hand = 1; hand <= 3; ++hand) {
        game.state.set_count(TrickGame::HANDS_THIS_GAME, hand);
        EXPECT_EQ(each.decide(ASK_FIRST_LEAD, AskRecord{&game}).as_int(), hand - 1) << hand;
    }
    // Past the last seat the lead comes back to seat 0, here on hand 4 with three players. The
    // remark further down behaves differently: it holds at the last hand, so 7 shows as "hand 3 of
    // 3".
    game.state.set_count(TrickGame::HANDS_THIS_GAME, 4);
    EXPECT_EQ(each.decide(ASK_FIRST_LEAD, AskRecord{&game}).as_int(), 0);
    EXPECT_TRUE(each.decide(ASK_FIRST_LEAD, AskRecord{}).is_none());  // the ruleset has no game to ask about
    // Whether each player leads is a fixed fact of the rule, so it is answered without a game.
    // Which seat leads depends on the hand count and needs one.
    EXPECT_TRUE(each.decide(ASK_EACH_LEADS, AskRecord{}).as_bool());

    game.state.set_count(TrickGame::HANDS_THIS_GAME, 2);
    // Totals are kept as counts under "total/" and the seat number; writing them directly sets up
    // the remark without playing a hand.
    game.state.set_count("total/0", 5);
    game.state.set_count("total/1", 3);
    game.state.set_count("total/2", 0);
    EXPECT_EQ(each.status(game), "(now: hand 2 of 3, totals you 5, Ada 3, Basil 0)");
    game.state.set_count(TrickGame::HANDS_THIS_GAME, 7);  // held within the seat count
    EXPECT_EQ(each.status(game), "(now: hand 3 of 3, totals you 5, Ada 3, Basil 0)");
}

TEST(GameEndMoreGame, TrackTellsEveryPiece) {
    auto rules = ruleset_of({rule("TrackBlock", {{"spaces", 15}}), rule("MoveBlock")});
    TrickGame game(rules);
    const RuleBlock& track = *rules->find_block("TrackBlock");
    EXPECT_EQ(track.status(game), "");
    // The remark stays empty until a hand has begun, so the hand count has to be set before the
    // pieces are looked at.
    game.state.set_count(TrickGame::HANDS_THIS_GAME, 1);
    game.state.set_count("piece/1", 4);
    // Seat 0's piece was never set and reads as 0. The ruleset has no Players rule, and the remark
    // lists two seats.
    EXPECT_EQ(track.status(game), "(now: you 0, the computer 4, of 15)");
    EXPECT_EQ(rules->find_block("MoveBlock")->status(game), "");
}


// ---- Families of games these kinds make, played to the end with random allowed answers.

constexpr int SEEDS = 60;

// Gives the first hand-over event, or null when the batch has none. The pointer leads into the
// caller's vector, so it is good only as long as that vector is alive and unchanged.
const GameEvent* hand_over(const std::vector<GameEvent>& events) {
    for (const auto& e : events)
        if (e.type == GameEvent::HAND_OVER) return &e;
    return nullptr;
}

// Every rule's remark in a running game is empty or "(now: ...)" / "(now, ...)".
void check_remarks(TrickGame& g) {
    for (const auto& b : g.rules->all_blocks()) {
        std::string r = b->status(g);
        // rfind with position 0 can match only at the very start, so this asks whether the remark
        // begins with one of the two openings.
        if (!r.empty()) { EXPECT_TRUE((r.rfind("(now: ", 0) == 0 || r.rfind("(now, ", 0) == 0) && r.back() == ')') << r; }
    }
}

// Pieces stay on the track, and the race ends exactly when one reaches its end.
void play_race(int how, int spaces) {
    auto rules = ruleset_of(
        {rule("PlayersBlock", {{"players", 3}}), rule("DealBlock", {{"hand_size", 8}}),
         rule("TrackBlock", {{"spaces", spaces}}), rule("FollowSuitBlock"), rule("HighLowBlock"),
         rule("MoveBlock", {{"how", how}}), rule("TrackEndBlock")});
    // Runs on the game and a batch of its events. Every batch has its remarks and moves checked;
    // the part after the early return is for batches that end a hand.
    auto after = [&](TrickGame& g, const std::vector<GameEvent>& events) {
        check_remarks(g);
        for (const auto& e : events) {
            if (e.type == GameEvent::PIECE_MOVED) {
                EXPECT_GE(e.position, 0);
                EXPECT_LE(e.position, spaces);
                // The event is matched against the game as it stands with the whole batch, so two
                // moves of one seat in a batch would have to end on the same space.
                EXPECT_EQ(g.position(e.seat), e.position);
            }
        }
        const GameEvent* over = hand_over(events);
        if (!over) return;
        int furthest = 0;
        for (int s = 0; s < 3; ++s) furthest = std::max(furthest, g.position(s));
        // Checked in both directions: with 10 spaces, a furthest piece on 9 must leave the game
        // going and one on 10 must end it.
        EXPECT_EQ(over->game_over, furthest >= spaces);
        // A negative winner means no single seat won, so there is no position to compare.
        if (over->game_over && over->game_winner >= 0) { EXPECT_EQ(g.position(over->game_winner), furthest); }
        // Positions match the tricks of the hand only in the first hand, as pieces carry on from
        // where they stood. Per point the two needn't agree, so that mode is left out.
        if (how == MoveBlock::PER_TRICK && g.state.count(TrickGame::HANDS_THIS_GAME) == 1) {
            for (int s = 0; s < 3; ++s) EXPECT_EQ(g.position(s), std::min(g.tricks_won(s), spaces));
        }
    };
    auto played = testing::play_games(rules, SEEDS, {}, after, 60);
    EXPECT_EQ(played.games_over, SEEDS);
}

// With 8 cards each, no seat can take 10 tricks in one hand, so a race here lasts at least two
// hands and the carrying over of positions is tested too.
TEST(GameEndFamilies, RaceTrackMovedPerTrick) { play_race(MoveBlock::PER_TRICK, 10); }
TEST(GameEndFamilies, RaceTrackMovedPerPoint) { play_race(MoveBlock::PER_POINT, 15); }

TEST(GameEndFamilies, TiesPlayOnUntilTheReplaysRunOut) {
    // Three seats racing to a low total tie often; a tie at the end is replayed at most once.
    auto rules = ruleset_of(
        {rule("PlayersBlock", {{"players", 3}}), rule("DealBlock", {{"hand_size", 3}}),
         rule("FollowSuitBlock"), rule("HighLowBlock"), rule("GameEndBlock", {{"target", 3}}),
         rule("TiesBlock", {{"result", TiesBlock::PLAY_ON}, {"most_replays", 1}})});
    // Both counters live outside the callback and add up over all the seeds. They prove that
    // replays and drawn games really came up, since the checks inside would also pass if neither
    // did.
    int replays = 0, drawn = 0;
    auto after = [&](TrickGame& g, const std::vector<GameEvent>& events) {
        check_remarks(g);
        EXPECT_LE(g.tie_replays(), 1);
        replays = std::max(replays, g.tie_replays());
        const GameEvent* over = hand_over(events);
        // Over with no winner means the tie outlasted the replays. With a limit of 1, that may
        // happen only when one replay has been played.
        if (over && over->game_over && over->game_winner < 0) {
            ++drawn;
            EXPECT_EQ(g.tie_replays(), 1);  // nobody wins only once the replays are used up
            EXPECT_TRUE(g.game_winners().empty());
        }
    };
    EXPECT_EQ(testing::play_games(rules, SEEDS, {}, after).games_over, SEEDS);
    // The callback already caps the replays at 1, so this fails only if no game was ever replayed.
    EXPECT_EQ(replays, 1);
    EXPECT_GT(drawn, 0);
}

TEST(GameEndFamilies, OneHandEachEndsInATieThatAllWin) {
    auto rules = ruleset_of(
        {rule("PlayersBlock", {{"players", 3}}), rule("DealBlock", {{"hand_size", 2}}),
         rule("FollowSuitBlock"), rule("HighLowBlock"), rule("EachLeadsBlock"),
         rule("TiesBlock", {{"result", TiesBlock::ALL}})});
    int shared = 0;
    auto after = [&](TrickGame& g, const std::vector<GameEvent>& events) {
        check_remarks(g);
        const GameEvent* over = hand_over(events);
        if (!over) return;
        // With three seats the game must end on the third hand, neither before nor after it.
        EXPECT_EQ(over->game_over, g.state.count(TrickGame::HANDS_THIS_GAME) == 3);
        if (!over->game_over) return;
        auto best = g.best_seats([&](int s) { return g.total(s); });
        EXPECT_EQ(g.game_winners(), best);
        // A shared win has no single seat to report, so the event carries -1 and the list of
        // winners holds the tied seats. Under "all win" that list must equal the seats with the
        // best total.
        if (best.size() > 1) {
            ++shared;
            EXPECT_EQ(over->game_winner, -1);
        }
    };
    auto played = testing::play_games(rules, SEEDS, {}, after);
    EXPECT_EQ(played.games_over, SEEDS);
    // Three hands for each of the 60 seeds makes 180: a tie must not add a hand under this
    // setting.
    EXPECT_EQ(played.hands, 3 * SEEDS);
    EXPECT_GT(shared, 0);
}

// Seats share a game total only on teams that hold for the whole game; an
// alone seat that moves from hand to hand makes every seat its own side, so
// this hand's partners tied on totals are a tie, not one winning team.
TEST(GameEndSides, SeatsAreOneSideOnlyOnTeamsOfTheWholeGame) {
    // MOVING_ALONE makes each seat its own side for the game. The other two keep the same teams
    // throughout, so partners there share one result.
    enum Teams { MOVING_ALONE, ADA_ALONE, PARTNERS };
    struct Row {
        const char* name;
        Teams teams;
        int alone;  // the seat alone this hand, -1 for none
        std::vector<int> totals;
        int ties;  // -1: no Ties rule
        int winner;
        std::vector<int> winners;
        bool over;
    };
    // In the first row seats 1 and 2 both have 120 and played this hand together, yet they tie as
    // rivals and nobody wins. With Ada always alone, seats 0 and 2 on 120 are one side: both are
    // listed as winners, the lower seat is reported, and no replay follows although the Ties rule
    // plays on.
    const Row rows[] = {
        {"moving alone, this hand's partners tied", MOVING_ALONE, 0, {80, 120, 120}, -1, -1, {}, true},
        {"the same, all win", MOVING_ALONE, 0, {80, 120, 120}, TIES_ALL, -1, {1, 2}, true},
        {"the same, played on", MOVING_ALONE, 0, {80, 120, 120}, TIES_PLAY_ON, -1, {}, false},
        {"moving alone, one best", MOVING_ALONE, 1, {120, 80, 110}, TIES_PLAY_ON, 0, {0}, true},
        {"moving alone, the alone seat tied with one other", MOVING_ALONE, 1, {120, 120, 90}, -1, -1, {}, true},
        {"Ada always alone: the others are one side", ADA_ALONE, 1, {120, 80, 120}, TIES_PLAY_ON, 0, {0, 2}, true},
        {"partners are one side", PARTNERS, -1, {120, 90, 120, 90}, TIES_PLAY_ON, 0, {0, 2}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The length of the totals sets the number of players, so the partners row gets four seats
        // and the others three.
        std::vector<BlockPtr> blocks{rule("PlayersBlock", {{"players", int(row.totals.size())}}), rule("DealerBlock"),
                                     rule("DealBlock", {{"hand_size", 5}}), rule("FollowSuitBlock"),
                                     rule("HighLowBlock"), rule("GoalBlock", {{"goal", int(Ruleset::MOST_TRICKS)}}),
                                     rule("GameEndBlock", {{"target", 100}})};
        if (row.teams == PARTNERS) {
            blocks.push_back(rule("PartnersBlock"));
        } else {
            BlockPtr alone = rule("AloneBlock", {{"who", row.teams == ADA_ALONE ? 4 : 3}});
            // The filter is hung before the rule joins the list. It goes on the moving case alone;
            // in the fixed case the rule stands without a condition.
            if (row.teams == MOVING_ALONE) hang(*alone, "CardsFilter", {{"cards", std::vector<std::string>{"Q♣"}}});
            blocks.push_back(alone);
        }
        // The limit of 2 leaves replays in hand, as none has been played here, so a tie under
        // "play on" must keep the game open.
        if (row.ties >= 0) blocks.push_back(rule("TiesBlock", {{"result", row.ties}, {"most_replays", 2}}));
        auto rules = ruleset_of(blocks);
        // A ruleset with problems could give misleading answers, so the row stops here unless it
        // is complete.
        ASSERT_EQ(rules->problems(), std::vector<std::string>{});
        TrickGame game(rules->copy());
        // The seat is stored one higher, so seat 0 is kept as 1 and an unset count of 0 can mean
        // that nobody is alone.
        if (row.alone >= 0) game.state.set_count(TrickGame::ALONE, row.alone + 1);
        for (size_t s = 0; s < row.totals.size(); ++s)
            game.state.set_count("total/" + std::to_string(s), row.totals[s]);
        // No cards are played: the totals and the phase are written by hand, and the game is then
        // asked as if a hand had just finished. Each row has a total of at least 100, so the
        // target is met and only the tie decides whether the game goes on.
        game.state.phase = "over";
        EXPECT_EQ(game.is_game_over(), row.over);
        EXPECT_EQ(game.game_winner(), row.winner);
        EXPECT_EQ(game.game_winners(), row.winners);
    }
}

}  // namespace
}  // namespace velloran
