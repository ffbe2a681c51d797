// The player's controls for every kind of choice, and the checks every
// handler makes before it answers the engine.
#include <algorithm>
#include <cmath>

#include "engine/blocks/scoring_more_blocks.h"
#include "engine/blocks/zone_blocks.h"
#include "engine/text_util.h"
#include "kit/look/colour.h"
#include "kit/dress/dress_button.h"
#include "kit/look/table_skin.h"
#include "platform/containers.h"
#include "screens/table/table_screen.h"

namespace velloran {

namespace {

const char* MINUS = "\u2212";

// Only the part before the slash is compared, so "left/2" is looked up as "left"; an id without a
// slash is taken whole. A zone that ZoneBlock doesn't list gets its own id, capitalised, as its
// name.
std::string zone_name_of(const std::string& zone_id) {
    std::string part = zone_id.substr(0, zone_id.find('/'));
    for (int z = 0; z < int(ZoneBlock::NAMES.size()); ++z) {
        std::string id = ZoneBlock::id(z, 0);
        if (id.substr(0, id.find('/')) == part) return ZoneBlock::NAMES[size_t(z)];
    }
    return text::capitalize_first(part);
}

}  // namespace

std::string TableScreen::_pick_word(const std::string& kind) {
    if (kind == Choice::PASS_CARDS) return "Pass";
    if (kind == Choice::SET_ASIDE) return "Set aside";
    if (kind == Choice::DISCARD) return "Discard";
    return "Place";
}

// Gives the answers in the order they were offered, hidden ones included, so a position here is
// also a position in the options. Buttons of a cleared row stay children until they are really
// deleted; the is_queued_for_deletion test keeps them from mixing with the new row. The two arrows
// are left out because they answer nothing.
std::vector<StyledButton*> TableScreen::choice_buttons() const {
    std::vector<StyledButton*> out;
    if (!_choice_row) return out;
    for (Control* k : _choice_row->children())
        if (auto* b = qobject_cast<StyledButton*>(k);
            b && !b->is_queued_for_deletion() && b != _choice_earlier && b != _choice_later)
            out.push_back(b);
    return out;
}

void TableScreen::_clear_choice_row() {
    if (!_choice_row) return;
    // A copy is walked, so changes to the row's children can't upset the loop.
    for (Control* k : std::vector<Control*>(_choice_row->children())) {
        k->hide();
        // Deletion is deferred because this often runs inside the pressed signal of one of these
        // very buttons, which must outlive its own handler. Hiding takes it from sight meanwhile.
        k->queue_free();
    }
    // The pointers are dropped before the row is fitted again, so nothing below reaches a button
    // that is about to go. A null _pass_button also turns _update_pick_button into a no-op.
    _pass_button = nullptr;
    _choice_earlier = _choice_later = nullptr;
    _choice_numbers = false;
    _choice_first = _choice_count = 0;
    _choice_row->hide();
    // The trick row takes back any room the answers had.
    _fit_choice_row();
}

// Less room at the sides of the words, never below a size a finger hits.
void TableScreen::_narrow_choice_buttons() {
    constexpr double SIDE = 8;
    const QSizeF PRESSABLE(44, 40);
    _choice_row->set_separation(8, 8);
    std::vector<StyledButton*> buttons = choice_buttons();
    // choice_buttons leaves the arrows out, but they take up room in the same row and must shrink
    // with it.
    for (StyledButton* arrow : {_choice_earlier, _choice_later})
        if (arrow) buttons.push_back(arrow);
    for (StyledButton* b : buttons) {
        using State = StyledButton::State;
        // Every state gets the same treatment, or a button would change its margins when hovered
        // or pressed.
        for (State state : {State::NORMAL, State::HOVER, State::PRESSED, State::HOVER_PRESSED, State::DISABLED}) {
            StyleBox box = b->style(state);
            QMarginsF m = box.content_margins();
            // Margins only ever shrink: 14 and 6 become 8 and 6. A box that is already narrow is
            // skipped, so calling this again changes nothing.
            if (m.left() <= SIDE && m.right() <= SIDE) continue;
            box.set_content_margins(std::min(m.left(), SIDE), m.top(), std::min(m.right(), SIDE), m.bottom());
            b->set_style(state, box);
        }
        if (b->custom_minimum_size() != PRESSABLE) b->set_custom_minimum_size(PRESSABLE);
    }
}

// Builds the row anew and calls pressed with the position of the button, not its value; callers
// keep a list of answers in the same order to translate it. numbers_around is the position to show
// first when the row is too long, and giving it is also what makes the row one that can be paged.
void TableScreen::_offer(const std::vector<std::pair<std::string, QColor>>& buttons,
                         const std::function<void(int)>& pressed, std::optional<int> numbers_around) {
    // Must come first, since clearing resets the count and the paging flag that are set below.
    _clear_choice_row();
    _choice_narrow = false;
    _choice_row->set_separation(12, 8);
    // With one or two buttons there are no arrows, even for numbers.
    _choice_numbers = numbers_around.has_value() && buttons.size() > 2;
    _choice_likeliest = numbers_around.value_or(0);
    _choice_count = int(buttons.size());
    // The arrows that bring the hidden answers of a shortened row.
    auto arrow = [this](const char* name, const char* text, int pages) {
        auto* b = new StyledButton(text);
        b->set_name(name);
        b->setFocusPolicy(Qt::NoFocus);
        _skin->dress_button(b, _skin->second_button_color);
        connect(b, &Button::pressed, this, [this, pages] { _page_choice_window(pages); });
        b->hide();
        _choice_row->add_child(b);
        return b;
    };
    // Order of adding is order in the row, so this arrow goes in before the answers and the other
    // one after them.
    if (_choice_numbers) _choice_earlier = arrow("ChoiceEarlier", "\u2039", -1);
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto* b = new StyledButton(buttons[i].first);
        b->set_name("Choice" + std::to_string(i));
        b->setFocusPolicy(Qt::NoFocus);
        _skin->dress_button(b, buttons[i].second);
        int index = int(i);
        // Both are captured by value: pressed refers to the caller's temporary, and the click
        // comes long after this function has returned.
        connect(b, &Button::pressed, this, [pressed, index] { pressed(index); });
        _choice_row->add_child(b);
    }
    if (_choice_numbers) _choice_later = arrow("ChoiceLater", "\u203a", 1);
    _choice_row->setVisible(!buttons.empty());
    _fit_choice_row();
}

// Shows count answers from first on and hides the rest, pulling both into range. With 14 answers,
// first 12 and count 5 become 9 to 13, so the last page stays full. The arrows appear only while
// something is hidden, and each is disabled at its own end of the row.
void TableScreen::_show_choice_window(int first, int count) {
    auto answers = choice_buttons();
    int n = int(answers.size());
    count = std::clamp(count, 1, std::max(n, 1));
    first = std::clamp(first, 0, n - count);
    _choice_first = first;
    _choice_count = count;
    for (int i = 0; i < n; ++i) answers[size_t(i)]->setVisible(i >= first && i < first + count);
    bool some_hidden = count < n;
    if (_choice_earlier) {
        _choice_earlier->setVisible(some_hidden);
        _choice_earlier->set_disabled(first == 0);
    }
    if (_choice_later) {
        _choice_later->setVisible(some_hidden);
        _choice_later->set_disabled(first + count >= n);
    }
    _queue_layout();
}

// Moves by a whole window and leaves the ends to the clamping: from first 4 with 5 shown, back
// asks for -1 and lands on 0. A cleared row has a count of 0 and is ignored.
void TableScreen::_page_choice_window(int pages) {
    if (_choice_count <= 0) return;
    _show_choice_window(_choice_first + pages * _choice_count, _choice_count);
}

// Asks the engine afresh instead of trusting what was offered, because a press can arrive after
// the game has moved on or while events are being shown. Empty means the press must be ignored.
std::optional<Choice> TableScreen::_human_choice(const char* kind) const {
    if (_busy || !_game) return std::nullopt;
    auto choice = _game->pending_choice();
    if (!choice || choice->kind != kind) return std::nullopt;
    // A new rule is addressed to the CREATOR seat, not to YOU, so it needs its own test.
    if (choice->kind == Choice::NEW_RULE ? choice->seat != Choice::CREATOR : choice->seat != YOU) return std::nullopt;
    return choice;
}

// The answer is taken by value so that it lives in the coroutine's frame across the waits. The row
// goes first, which leaves no button to press a second time while the events play. When
// _show_events gives false, the turns are not continued.
Task<void> TableScreen::_answer_and_go_on(Answer answer) {
    _clear_choice_row();
    auto events = _game->answer(answer);
    if (!events.empty() && !co_await _show_events(std::move(events))) co_return;
    co_await _take_turns();
}

// ---- Picking cards ----

void TableScreen::_offer_pick(const Choice& choice) {
    QColor color = darkened(_skin->setup_color, 0.25);
    std::string kind = choice.kind;
    _offer({{_pick_word(kind), color}}, [this, kind](int) {
        // The choice is fetched again at the press; the one passed to _offer_pick may be gone by
        // then, so only its kind is kept.
        auto choice = _human_choice(kind.c_str());
        if (!choice) return;
        std::vector<Option> list;
        for (const auto& c : _picked) list.emplace_back(c);
        Answer answer(list);
        // Checked before _picked is emptied, so a refused set leaves the player's picks as they
        // were.
        if (!choice->allows(answer)) return;
        _picked.clear();
        _spawn(_answer_and_go_on(answer));
    });
    auto buttons = choice_buttons();
    // Set only after _offer, which clears this pointer on its way through _clear_choice_row.
    _pass_button = buttons.empty() ? nullptr : buttons.front();
    _update_pick_button();
}

void TableScreen::_update_pick_button() {
    if (!_pass_button || !_game) return;
    auto choice = _game->pending_choice();
    if (!choice || !choice->is_card_set()) return;
    std::string word = _pick_word(choice->kind);
    int picked = int(_picked.size());
    // Only the exact count enables the button. With 1 of 3 picked it reads "Pass (1 of 3 picked)"
    // and is disabled; with 3 it reads "Pass".
    if (picked == choice->count) {
        _pass_button->set_text(word);
        _pass_button->set_disabled(false);
    } else {
        _pass_button->set_text(text::format("%s (%d of %d picked)", word.c_str(), picked, choice->count));
        _pass_button->set_disabled(true);
    }
}

// ---- Ordering trump ----

void TableScreen::_offer_order(const Choice& choice) {
    bool can_pass = false;
    for (const Option& o : choice.options) can_pass |= o.is_number() && o.number() == -1;
    // The first round is told by its options: one suit and a pass, the pass being -1.
    bool first_round = choice.options.size() == 2 && can_pass;
    // When the engine has no trump card to give, the turned card the screen remembers stands in
    // for it.
    CardPtr up = _game->trump_card() ? _game->trump_card() : _turned_card;
    int dealer = _game->dealer();
    if (first_round && up) {
        std::string who = dealer == YOU ? "you pick it up" : _in_sentence(dealer) + " picks it up";
        _say(text::format("The %s is turned up. Order up %s as trump?\n(If you do, %s.)", up->text().c_str(),
                          up->suit_symbol().c_str(), who.c_str()));
    } else if (can_pass && up) {
        _say(text::format("Everyone passed on %s. Name another suit as trump, or pass.", up->suit_symbol().c_str()));
    } else {
        _say("Everyone passed, and you're the dealer: you must name a trump suit.");
    }
    std::vector<std::pair<std::string, QColor>> buttons;
    std::vector<int> answers;
    QColor suit_color = darkened(_skin->setup_color, 0.25);
    for (const Option& o : choice.options) {
        int suit = o.number();
        answers.push_back(suit);
        // Tested before the suit is used as an index, since -1 would read far outside the suit
        // tables.
        if (suit == -1)
            buttons.push_back({"Pass", _skin->second_button_color});
        else if (first_round)
            buttons.push_back({text::format("Order up %s", Card::SUIT_SYMBOLS[size_t(suit)]), suit_color});
        else
            buttons.push_back({text::format("%s %s", Card::SUIT_SYMBOLS[size_t(suit)], Card::SUIT_NAMES[size_t(suit)]),
                               suit_color});
    }
    _offer(buttons, [this, answers](int i) {
        if (!_human_choice(Choice::ORDER_TRUMP)) return;
        _spawn(_answer_and_go_on(Answer(answers[size_t(i)])));
    });
}

// ---- Predicting ----

std::string TableScreen::_predictions_line() const {
    int n = _game->state.seat_count;
    std::vector<std::string> parts;
    for (int i = 0; i < n; ++i) {
        // Goes round from the leader: with 4 seats and leader 2 the order is 2, 3, 0, 1. Seats
        // with a negative prediction are left out.
        int seat = (_game->state.leader + i) % n;
        int p = _game->prediction(seat);
        if (p < 0) continue;
        std::string who = parts.empty() ? _name(seat) : _in_sentence(seat);
        parts.push_back(text::format("%s %d", who.c_str(), p));
    }
    if (parts.empty()) return "";
    return "Predictions: " + text::join(parts, ", ") + ".";
}

void TableScreen::_offer_predict(const Choice& choice) {
    std::string so_far = _predictions_line();
    _say((so_far.empty() ? "" : so_far + "\n") + "How many tricks will you take? Predict:");
    std::vector<std::pair<std::string, QColor>> buttons;
    std::vector<int> answers;
    for (const Option& o : choice.options) {
        answers.push_back(o.number());
        buttons.push_back({std::to_string(o.number()), darkened(_skin->setup_color, 0.25)});
    }
    // A row too long for the room first shows the bids near an even share of the tricks.
    int seats = std::max<int>(_game->state.seat_count, 1);
    // The hand's size stands for the tricks to come. With 10 cards and 4 seats the share is 2.5,
    // which lround takes to 3.
    int share = int(std::lround(double(hand_views().size()) / seats));
    int likeliest = 0;
    // Finds the position of the nearest bid, not the bid itself, as _offer expects. On a tie the
    // earlier one stays: with share 3 and no 3 on offer, 2 wins over 4.
    for (size_t i = 0; i < answers.size(); ++i)
        if (std::abs(answers[i] - share) < std::abs(answers[size_t(likeliest)] - share)) likeliest = int(i);
    _offer(
        buttons,
        [this, answers](int i) {
            if (!_human_choice(Choice::PREDICT)) return;
            _spawn(_answer_and_go_on(Answer(answers[size_t(i)])));
        },
        likeliest);
}

// ---- A sweep's payout ----

void TableScreen::_offer_payout(const Choice& choice) {
    int amount = _game->taken_score(YOU);
    std::string unit = _rules->counts_points() ? "points" : "tricks";
    _say(text::format("You took all %d %s. Choose how they count:", amount, unit.c_str()));
    std::vector<std::pair<std::string, QColor>> buttons;
    std::vector<int> answers;
    for (const Option& o : choice.options) {
        int payout = o.number();
        answers.push_back(payout);
        // The same amount is worded from either side: 26 points give "You −26 points" or "Everyone
        // else +26 points".
        std::string caption = payout == SweepBlock::THEY_LOSE
                                  ? text::format("You %s%d %s", MINUS, amount, unit.c_str())
                                  : text::format("Everyone else +%d %s", amount, unit.c_str());
        buttons.push_back({caption, _skin->main_button_color});
    }
    _offer(buttons, [this, answers](int i) {
        if (!_human_choice(Choice::SWEEP_PAYOUT)) return;
        _spawn(_answer_and_go_on(Answer(answers[size_t(i)])));
    });
}

// ---- Playing a card ----

std::vector<Option> TableScreen::_ways_of(const Choice& choice, const CardPtr& card) const {
    std::vector<Option> ways;
    // An option belongs to the card if it plays that card, plays a card whose source it is, or
    // places it in a zone. An empty result means the card can't be played now.
    for (const Option& o : choice.options) {
        if (o.is_card() && (o.card() == card || (o.card()->source && o.card()->source == card)))
            ways.push_back(o);
        else if (o.is_placement() && o.placement()->card == card)
            ways.push_back(o);
    }
    return ways;
}

std::vector<const Card*> TableScreen::_playable_cards() const {
    std::vector<const Card*> out;
    if (_busy || !_game) return out;
    auto choice = _game->pending_choice();
    if (!choice || choice->seat != YOU || choice->kind != Choice::PLAY_CARD) return out;
    // A card with several ways has an option for each but is listed once, at its first option's
    // place.
    auto add = [&](const Card* c) {
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    };
    for (const Option& o : choice->options) {
        if (o.is_placement())
            add(o.placement()->card.get());
        else if (o.is_card())
            add(o.card()->in_hand());
    }
    return out;
}

// Placements are captioned by zone, and cards with a source and a color suit by color and rank;
// the rest get "Play the". press_for_you searches these captions, so new wording here must be
// matched there.
void TableScreen::_offer_ways(const std::vector<Option>& ways) {
    std::vector<std::pair<std::string, QColor>> buttons;
    for (const Option& o : ways) {
        if (o.is_placement()) {
            buttons.push_back({"Place in " + zone_name_of(o.placement()->zone),
                               darkened(_skin->phase_color(RuleBlock::TABLE), 0.35)});
        } else if (o.card()->source && Card::is_color(o.card()->suit)) {
            buttons.push_back({text::format("%s %s", Card::SUIT_NAMES[size_t(o.card()->suit)],
                                            o.card()->rank_text().c_str()),
                               _skin->ink_for(o.card()->suit)});
        } else {
            buttons.push_back({"Play the " + o.card()->text(), darkened(_skin->playing_color, 0.35)});
        }
    }
    _offer(buttons, [this, ways](int i) { _on_way_pressed(ways[size_t(i)]); });
}

// Taken by value because the original belongs to the button's handler, and answering queues that
// button for deletion.
void TableScreen::_on_way_pressed(Option way) {
    auto choice = _human_choice(Choice::PLAY_CARD);
    if (!choice || !choice->allows(Answer(way))) return;
    _choosing = nullptr;
    _spawn(_answer_and_go_on(Answer(way)));
}

void TableScreen::_on_card_clicked(CardPtr card) {
    if (_busy || !_game) return;
    auto choice = _game->pending_choice();
    if (!choice || choice->seat != YOU) return;
    if (choice->is_card_set()) {
        // A click on a picked card takes it back. Once the count is reached, further cards are
        // ignored until one is taken back.
        auto it = std::find(_picked.begin(), _picked.end(), card);
        if (it != _picked.end())
            _picked.erase(it);
        else if (int(_picked.size()) < choice->count)
            _picked.push_back(card);
        else
            return;
        _refresh();
        _update_pick_button();
        return;
    }
    if (choice->kind != Choice::PLAY_CARD) return;
    auto ways = _ways_of(*choice, card);
    if (ways.empty()) return;
    // A second click on the card whose ways are open closes them; without this test the row would
    // simply be offered again.
    if (_choosing == card) {
        _choosing = nullptr;
        _clear_choice_row();
        _refresh();
        return;
    }
    // A single way still gets a button unless it is the plain play of this very card, so a
    // placement or a card with a source is never played by one click.
    if (ways.size() > 1 || !(ways.front().is_card() && ways.front().card() == card)) {
        _choosing = card;
        _offer_ways(ways);
        _refresh();
        return;
    }
    // Here the engine answers before the row is cleared, unlike in _answer_and_go_on: if no events
    // come back, the row and _choosing stay as they were.
    auto events = _game->answer(Answer(card));
    if (events.empty()) return;
    // The ways of another card may still be open when this one is played directly.
    _clear_choice_row();
    _choosing = nullptr;
    // The screen and the events are passed as parameters, not captured: parameters are kept in the
    // coroutine's frame, while captures would die with the lambda when this function returns.
    auto go_on = [](TableScreen* self, std::vector<GameEvent> events) -> Task<void> {
        if (!co_await self->_show_events(std::move(events))) co_return;
        co_await self->_take_turns();
    };
    _spawn(go_on(this, std::move(events)));
}

}  // namespace velloran
