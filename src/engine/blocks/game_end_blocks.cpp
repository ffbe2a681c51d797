/*
 * Covers how a longer game ends and what a tie for the win means. GameEndBlock hands out the total
 * to reach and TiesBlock the chosen outcome; neither ends a game or compares totals itself.
 * TiesBlock changes shape with its own setting: once the play-on choice is filled in, its sentence
 * and its blanks both grow by the limit on replays.
 */
#include "engine/blocks/game_end_blocks.h"

#include "engine/ruleset.h"
#include "engine/seats.h"
#include "engine/text_util.h"
#include "engine/trick_game.h"

namespace velloran {

// ---- GameEndBlock

const KindInfo& GameEndBlock::info() {
    static const KindInfo k =
        declare("GameEndBlock", SCORING)
            .title("Game end")
            .icon("⚑")
            .tip("Turns single hands into a longer game. Totals carry over from hand to hand until someone reaches "
                 "the target. In Hearts, that's 100 points, and the lowest total wins.")
            .sentence("Play hands until someone's total reaches {target}. Then the best total wins the game.")
            .setting("target", &GameEndBlock::target, range(1, 500))
            .number_blank("target", 5)
            .chip([](int n) { return text::format("at %d", n); })
            .answers({ASK_GAME_END})
            .build();
    return k;
}

std::string GameEndBlock::why_not_addable(const Ruleset& rules) const {
    // The three ways to end refuse one another, each naming the other two in its own check. A
    // fourth way would have to be added to the checks of all three.
    if (rules.find_block("EachLeadsBlock") || rules.find_block("TrackEndBlock"))
        return "This game already has a way to end. Remove One hand each or Track end first.";
    return RuleBlock::why_not_addable(rules);
}

Reply GameEndBlock::answer(Question q, const AskRecord&) const {
    return q == ASK_GAME_END ? Reply::of(target) : Reply::none();
}

std::string GameEndBlock::status(TrickGame& game) const {
    const std::string& phase = game.state.phase;
    // Totals are shown only in these three phases; in others there is no remark.
    if (phase != "pass" && phase != "tricks" && phase != "over") return "";
    int n = game.state.seat_count;
    std::vector<std::string> parts;
    // Two seats with totals of 12 and 30 come out as "(now: you 12, Ada 30)".
    for (int s = 0; s < n; ++s)
        parts.push_back(text::format("%s %d", Seats::name_of(s, n, true, game.deck_seat()).c_str(), game.total(s)));
    return "(now: " + text::join(parts, ", ") + ")";
}

VELLORAN_REGISTER_KIND(GameEndBlock);

// ---- TiesBlock

const KindInfo& TiesBlock::info() {
    // In the sentence a limit of 1 reads "once", 2 reads "twice" and 3 reads "3 times"; the chip
    // for 3 is "3×".
    static const KindInfo k =
        declare("TiesBlock", SCORING)
            .title("Ties")
            .icon("=")
            .tip("Says what a tie for the win means: for the hand, or with a Game end rule, for the whole game. "
                 "Without it, nobody wins a tie. Playing another hand stops after a few hands, so a tie nothing can "
                 "break still ends.")
            .sentence("If players tie for the win, {result}.")
            .setting("result", &TiesBlock::result, enumeration({"NOBODY", "ALL", "PLAY_ON"}))
            .setting("most_replays", &TiesBlock::most_replays, range(1, MOST_REPLAYS))
            .choice_blank("result", {{NOBODY, "nobody wins", "nobody wins"},
                                     {ALL, "they all win", "all win"},
                                     {PLAY_ON, "they play another hand", "play on"}})
            .number_blank("most_replays")
            .shown([](int n) { return n == 1 ? std::string("once") : n == 2 ? std::string("twice")
                                                                             : text::format("%d times", n); })
            .chip([](int n) { return text::format("%d×", n); })
            .answers({ASK_TIES})
            .build();
    return k;
}

std::string TiesBlock::sentence_template() const {
    // This wording has a {most_replays} blank, so it must depend on the same test as `blanks`.
    if (plays_on_filled()) return "If players tie for the win, {result}, at most {most_replays}. Then nobody wins.";
    return "If players tie for the win, {result}.";
}

// The number is a bit mask over the blanks in the order `info` declares them: 3 keeps result and
// most_replays, 1 keeps result alone. Swapping the two declarations would leave the wrong blank
// showing.
const std::vector<BlankSpec>& TiesBlock::blanks() const { return kind_info().blanks_of(plays_on_filled() ? 3u : 1u); }

// The limit on replays is not part of this reply, only the outcome.
Reply TiesBlock::answer(Question q, const AskRecord&) const { return q == ASK_TIES ? Reply::of(result) : Reply::none(); }

std::vector<std::string> TiesBlock::problems(const Ruleset& rules) const {
    if (result == PLAY_ON && !rules.plays_a_game())
        return {"\"They play another hand\" needs a Game end rule, like \"Play hands until someone's total reaches "
                "100.\""};
    return {};
}

std::string TiesBlock::status(TrickGame& game) const {
    // Silent until a tie has been replayed; the first replay under a limit of 3 reads "(now:
    // replay 1 of 3)".
    if (result != PLAY_ON || game.tie_replays() < 1) return "";
    return text::format("(now: replay %d of %d)", game.tie_replays(), most_replays);
}

VELLORAN_REGISTER_KIND(TiesBlock);

}  // namespace velloran
