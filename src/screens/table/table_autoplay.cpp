/*
 * Answers one pending choice by emitting the pressed signal of controls the table already shows,
 * so the screen's own handlers do the checking and the answering. Except for a new rule,
 * AIPlayer::choose decides and the code here looks for the control that stands for its answer. A
 * card with several ways to play takes two calls: the first presses the card while no buttons
 * show, and the next finds the row of ways.
 */
#include "screens/table/table_autoplay.h"

#include <string>
#include <vector>

#include "engine/ai_player.h"
#include "kit/cards/card_view.h"
#include "kit/dress/dress_button.h"
#include "screens/table/table_screen.h"

namespace velloran {

bool press_for_you(TableScreen& table) {
    if (!table.awaits_you()) return false;
    TrickGame* game = table.game();
    auto choice = game->pending_choice();
    if (!choice) return false;
    if (choice->kind == Choice::NEW_RULE) {
        auto buttons = table.choice_buttons();
        if (buttons.empty()) return false;
        emit buttons.front()->pressed();
        return true;
    }
    Answer answer = AIPlayer::choose(*game, *choice);
    auto press_card = [&](const Card* card) {
        for (CardView* v : table.hand_views())
            if (v->card() && v->card()->in_hand() == card) {
                // Handlers run inside this emit and may change the hand, so the loop is left at
                // once.
                emit v->pressed();
                return true;
            }
        return false;
    };
    if (answer.is_list) {
        std::vector<const Card*> want;
        for (const auto& o : answer.list)
            if (o.is_card()) want.push_back(o.card()->in_hand());
        // Cards picked already count; pick the rest, then the button.
        for (const Card* c : want) {
            // Pressing a selected card would unpick it, because _on_card_clicked toggles.
            bool picked = false;
            for (CardView* v : table.hand_views())
                if (v->card() && v->card()->in_hand() == c && v->selected()) picked = true;
            if (!picked) press_card(c);
        }
        auto buttons = table.choice_buttons();
        if (buttons.empty() || buttons.front()->is_disabled()) return false;
        emit buttons.front()->pressed();
        return true;
    }
    const Option& o = answer.one;
    if (choice->kind == Choice::PLAY_CARD) {
        const Card* card = o.is_placement() ? o.placement()->card.get() : o.card()->in_hand();
        auto buttons = table.choice_buttons();
        if (buttons.empty()) return press_card(card);
        // These match the captions _offer_ways writes: an opening phrase for placements and plain
        // cards, or the rank anywhere in the caption for a card with a source.
        std::string want = o.is_placement() ? "Place in" : (o.card()->source ? "" : "Play the " + o.card()->text());
        for (StyledButton* b : buttons)
            if ((!want.empty() && b->Button::text().rfind(want, 0) == 0) ||
                (want.empty() && o.card()->source &&
                 b->Button::text().find(o.card()->rank_text()) != std::string::npos)) {
                emit b->pressed();
                return true;
            }
        emit buttons.front()->pressed();
        return true;
    }
    // Numbers: the button whose place matches the option's.
    auto buttons = table.choice_buttons();
    // Buttons stand in option order, and choice_buttons includes those scrolled out of the window,
    // so a hidden bid can be pressed too.
    for (size_t i = 0; i < choice->options.size() && i < buttons.size(); ++i)
        if (choice->options[i] == o) {
            emit buttons[i]->pressed();
            return true;
        }
    return false;
}


}  // namespace velloran
