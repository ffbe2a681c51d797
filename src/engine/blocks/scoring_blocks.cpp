/*
 * Says what a hand is played for and what a taken card is worth. The goal rule replies with its
 * setting, and the points rule replies with its value for a card that passes its filters. Neither
 * adds anything up: totals shown in the status line are read from the game. The two are linked
 * through the rule set, since a goal in points is reported as a problem while no rule gives
 * points.
 */
#include "engine/blocks/scoring_blocks.h"

#include "engine/seats.h"
#include "engine/text_util.h"
#include "engine/trick_game.h"

namespace velloran {

// ---- GoalBlock

const KindInfo& GoalBlock::info() {
    static const KindInfo k =
        declare("GoalBlock", SCORING)
            .title("Goal")
            .icon("◎")
            .tip("Fewest tricks turns every trick into a hot potato. Fewest points is Hearts: only the cards that "
                 "score are hot.")
            .sentence("Take the {goal} to win the hand.")
            .setting("goal", &GoalBlock::goal,
                     enumeration({"MOST_TRICKS", "FEWEST_TRICKS", "MOST_POINTS", "FEWEST_POINTS"}))
            .choice_blank("goal", {{Ruleset::MOST_TRICKS, "most tricks", "most tricks"},
                                   {Ruleset::FEWEST_TRICKS, "fewest tricks", "fewest tricks"},
                                   {Ruleset::MOST_POINTS, "most points", "most points"},
                                   {Ruleset::FEWEST_POINTS, "fewest points", "fewest points"}})
            .answers({ASK_GOAL})
            .build();
    return k;
}

Reply GoalBlock::answer(Question q, const AskRecord&) const { return q == ASK_GOAL ? Reply::of(goal) : Reply::none(); }

std::vector<std::string> GoalBlock::problems(const Ruleset& rules) const {
    bool points = goal == Ruleset::MOST_POINTS || goal == Ruleset::FEWEST_POINTS;
    // Stays silent unless this block's goal is the one in force, so a goal that another rule
    // overrides raises no complaint.
    if (!points || rules.goal() != goal) return {};
    // One of these kinds is enough, whatever its settings are.
    for (const char* kind : {"PointsBlock", "TrickPointsBlock", "BonusBlock", "MakersBlock", "TargetBlock"})
        if (rules.find_block(kind)) return {};
    return {"Nothing is worth points yet. Add a Points rule to Scoring, like \"Taking a card that is a ♥ is worth 1 "
            "point.\""};
}

std::string GoalBlock::status(TrickGame& game) const {
    const std::string& phase = game.state.phase;
    if (phase != "tricks" && phase != "score") return "";
    int n = game.state.seat_count;
    bool points = game.rules->counts_points();
    // With two seats and a goal in tricks, one line compares both sides. Larger tables, and goals
    // in points, get a list by seat.
    if (n == 2 && !points)
        return text::format("(now: you have taken %d tricks, the other side %d)", game.tricks_won(0),
                            game.tricks_won(1));
    std::vector<std::string> parts;
    for (int s = 0; s < n; ++s)
        parts.push_back(
            text::format("%s %d", Seats::name_of(s, n, true, game.deck_seat()).c_str(), game.hand_score(s)));
    // hand_score() supplies the figures in both cases. The label follows what the rule set counts.
    return text::format("(now, %s this hand: %s)", points ? "points" : "tricks", text::join(parts, ", ").c_str());
}

VELLORAN_REGISTER_KIND(GoalBlock);

// ---- PointsBlock

const KindInfo& PointsBlock::info() {
    static const KindInfo k =
        declare("PointsBlock", SCORING)
            .title("Points")
            .icon("✚")
            .many()
            .tip("Gives cards a value when they're won. Attach a card filter to say which: in Hearts, every ♥ is "
                 "worth 1 and the Q♠ is worth 13. Set the Goal to points to make them count.")
            .sentence("Taking {card} is worth {points}.")
            .setting("points", &PointsBlock::points, range(-50, 50))
            .number_blank("points")
            .shown([](int n) { return text::counted(n, "point", true); })
            .answers({ASK_POINTS})
            .build();
    return k;
}

// Several of these rules can stand side by side, each replying for the cards its own filters pass.
// With one for ♥ at 1 and one for the Q♠ at 13, a ♥ draws a reply of 1 from the first and none
// from the second.
Reply PointsBlock::answer(Question q, const AskRecord& a) const {
    if (q != ASK_POINTS || !a.card) return Reply::none();
    return card_matches(*a.card, a.game) ? Reply::of(points) : Reply::none();
}

VELLORAN_REGISTER_KIND(PointsBlock);

}  // namespace velloran
