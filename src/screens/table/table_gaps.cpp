// Rule gaps at the table: where a playtest meets a situation no rule
// settles, the creator is asked "What should happen here?", and the chosen
// rule joins the game at once.
#include <algorithm>

#include "engine/blocks/game_end_blocks.h"
#include "engine/blocks/playing_blocks.h"
#include "engine/text_util.h"
#include "kit/look/colour.h"
#include "kit/look/table_skin.h"
#include "platform/containers.h"
#include "screens/table/table_screen.h"

namespace velloran {

// Only the kind "stuck" is told apart; every other kind is worded as a tie, using the gap's seats,
// score and for_game.
std::string TableScreen::_gap_text(const RuleGap& gap) const {
    if (gap.kind == "stuck") {
        std::string whose = gap.seat == YOU ? "your" : _in_sentence(gap.seat) + "'s";
        return text::format("The rules allow none of %s cards right now,\nand no rule says what happens then.",
                            whose.c_str());
    }
    std::string unit = _rules->counts_points() ? "points" : "tricks";
    // A tie for a whole race is measured in track spaces, whatever unit the hands use, so this
    // overrides the choice above.
    if (gap.for_game && _rules->track_race()) unit = "spaces";
    // Dropping the last letter gives the singular, which works because all three units end in "s".
    if (gap.score == 1) unit.pop_back();
    return text::format("%s tie for the %s with %d %s each,\nand no rule says who wins.", _names(gap.seats).c_str(),
                        gap.for_game ? "game" : "hand", gap.score, unit.c_str());
}

// Stuck and ties blocks get short button texts, and other blocks fall back to their full sentence.
// A rule where all tied seats win reads "Both win" for two seats and "All 3 win" for three.
std::string TableScreen::_answer_text(const RuleBlock& block, const RuleGap& gap) const {
    if (auto* stuck = dynamic_cast<const StuckBlock*>(&block))
        return stuck->result == StuckBlock::HAND_ENDS ? "The hand ends at once" : "Any card can be played";
    if (auto* ties = dynamic_cast<const TiesBlock*>(&block)) {
        if (ties->result == TiesBlock::ALL)
            return gap.seats.size() == 2 ? "Both win" : text::format("All %d win", int(gap.seats.size()));
        if (ties->result == TiesBlock::PLAY_ON) return "Play another hand";
        return "Nobody wins";
    }
    return block.sentence();
}

void TableScreen::_ask_creator(const Choice& choice) {
    const RuleGap& gap = _game->rule_gap();
    _refresh();
    // The first suggested answer decides which section is shown and which colour every button
    // takes. With no answers, scoring stands in.
    int section = gap.answers.empty() ? RuleBlock::SCORING : gap.answers.front()->section();
    _show_phase(section);
    _say("What should happen here?\n" + _gap_text(gap));
    std::vector<std::pair<std::string, QColor>> buttons;
    std::vector<BlockPtr> blocks;
    // Blocks and buttons grow together, and options without a block are left out of both, so
    // button i always belongs to blocks[i].
    for (const Option& o : choice.options) {
        if (!o.is_block()) continue;
        blocks.push_back(o.block());
        buttons.push_back({_answer_text(*o.block(), gap), darkened(_skin->phase_color(section), 0.25)});
    }
    // The list is captured by value because the press can come after this method has returned and
    // its locals are gone.
    _offer(buttons, [this, blocks](int i) { _on_new_rule_pressed(blocks[size_t(i)]); });
    if (_vad && !_vad->hushed()) {
        _vad->widget()->show();
        _vad->say_gap(gap.kind, _lit_middle());
        // The question keeps clear of the bubble.
        _queue_layout();
    }
}

// A press does nothing unless _human_choice accepts a new-rule choice at that moment, so a
// leftover button cannot answer a different question.
void TableScreen::_on_new_rule_pressed(BlockPtr block) {
    if (!_human_choice(Choice::NEW_RULE)) return;
    _spawn(_answer_and_go_on(Answer(block)));
}

// Yields true only if the announcement ran its full time within the same deal; on false the caller
// must not carry on with that deal.
Task<bool> TableScreen::_show_new_rule(BlockPtr block) {
    // Remembered before the wait, so that _stale can tell afterwards whether another deal has
    // replaced this one.
    int deal = _deal_number;
    _busy = true;
    int section = block ? block->section() : RuleBlock::SCORING;
    _show_phase(section);
    std::string title = RuleBlock::section_title(section);
    _say(text::format("New rule in %s:\n%s", title.c_str(), block ? block->sentence().c_str() : ""));
    emit rule_learned(block);
    if (_book && block) {
        _take_statuses();
        if (_rulebook_panel->isVisible()) _book->glow_rules({block.get()}, GLOW_SECONDS);
    }
    if (_vad && _vad->widget()->isVisible() && !_vad->hushed()) _vad->say_learned(title, _lit_middle());
    SecondsWait wait_for(tree(), this, _pace(3.0), TimerPause::STOPS_WHILE_PAUSED);
    bool waited = co_await wait_for;
    // The failed wait is tested first, so _stale is not called after one. Leaving here also keeps
    // an outdated announcement from clearing _busy or sending the mascot away under a newer deal.
    if (!waited || _stale(deal)) co_return false;
    _busy = false;
    _send_vad_away();
    co_return true;
}

}  // namespace velloran
