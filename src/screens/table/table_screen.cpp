// The table's spine: its scene, setup, the deal, the loop over the engine's
// pending choices, the pacing of the computer seats and the deal counter.
#include "screens/table/table_screen.h"

#include <QKeyEvent>

#include <algorithm>
#include <cmath>

#include "base/play_only.h"
#include "base/report.h"
#include "engine/ai_player.h"
#include "engine/blocks/pass_blocks.h"
#include "engine/blocks/zone_blocks.h"
#include "engine/seats.h"
#include "engine/text_util.h"
#include "kit/cards/card_view.h"
#include "kit/look/colour.h"
#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/services/motion.h"
#include "kit/notes/playtest_log.h"
#include "kit/look/room_dressing.h"
#include "kit/cards/stamp_sticker.h"
#include "kit/look/table_skin.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "platform/rich_text.h"
#include "screens/table/feed.h"

namespace velloran {

// The list is built on the first call and then shared, so the returned reference stays valid for
// the rest of the program.
const std::vector<std::string>& TableScreen::ACTION_WORDS() {
    static const std::vector<std::string> words{"Next Hand", "Play Again"};
    return words;
}

// These hooks belong to the class, not to one table. They are empty until set, and calling an
// empty std::function throws, so test them first.
std::function<std::unique_ptr<TableMascot>()> TableScreen::make_mascot;
std::function<std::unique_ptr<TableBook>()> TableScreen::make_rulebook;
std::function<Control*(QPointF, Control*, const TableSkin&)> TableScreen::desk_thing_at;
std::function<bool(Control*, const TableSkin&, QPointF)> TableScreen::desk_click;

// Starts no game: the setup needs the scene tree for its frames and waits, so it begins in
// _enter_tree.
TableScreen::TableScreen() {
    set_name("TableScreen");
    set_takes_unhandled_keys(true);
    setAcceptHoverEvents(true);
    _build_scene();
}

TableScreen::~TableScreen() {
    // Waits end first, without effect; then the copies that live off the rows.
    _tasks.cancel_all();
    _free_stand_ins();
    // Cuts what is connected to the screen's own signals, so a late resized no longer reaches
    // _on_resized.
    disconnect();
}

// A null skin or the one already worn changes nothing. Before the setup has made the menu button
// there is nothing dressed to restyle, so the skin is only kept, and _setup_and_deal then uses it
// instead of the chosen one.
void TableScreen::set_skin(std::shared_ptr<const TableSkin> skin) {
    if (!skin || skin == _skin) return;
    _skin = std::move(skin);
    if (_menu_button && _entered) _restyle();
}

void TableScreen::_spawn(Task<void> task) { _tasks.spawn(std::move(task)); }

// ---- Setup ----

void TableScreen::_enter_tree() {
    // Noted on every entry, while the setup below runs only on the first: a table taken out of the
    // tree and put back doesn't deal again.
    _in_tree = this;
    if (_entered) return;
    _entered = true;
    _spawn(_setup_and_deal());
}

void TableScreen::_exit_tree() {
    // If another table has entered before this one leaves, the pointer already names that one and
    // must stay.
    if (_in_tree == this) _in_tree = nullptr;
}

// The order matters: the skin comes before the dressing, the engine before the seats that need its
// seat count, and the screen's size before the first deal. It ends without dealing if the screen
// goes away during one of its waits.
Task<void> TableScreen::_setup_and_deal() {
    // 1. The look, the dressing and the message's two lines.
    if (!_skin) _skin = TableSkin::chosen();
    // Work queued during a frame is done here once, however often it was asked for: first the log,
    // then layout, refresh, pictures and the sorting of containers.
    connect(tree(), &SceneTree::frame_ending, this, [this] {
        if (_status_log_queued) _log_status_later();
        // Read before the layout runs, so the settling passes below happen only in a frame that
        // laid out the table.
        bool laid_out = _layout_queued;
        if (_layout_queued) _lay_out_table();
        // While the table is busy the request stays queued and is tried again at the end of a
        // later frame.
        if (_refresh_queued && !_busy) {
            _refresh_queued = false;
            if (!hand_views().empty()) _refresh();
        }
        _draw_pictures_ahead();
        Container::sort_pending();
        // What a pass moved asks for another (the message sorted to a new
        // height beside the seats has another width of room there, and wraps
        // to another height below the choice row): the table settles within
        // the frame rather than shifting frame by frame.
        for (int pass = 0; pass < 8 && laid_out; ++pass) {
            // Compared in whole pixels, so a difference of a fraction doesn't ask for another
            // pass. The limit of eight passes keeps two measures that go on changing each other
            // from holding up the frame.
            if (_status && std::lround(_message_room()) != _message_fitted_room) _queue_layout();
            if (_choice_row && _choice_row->isVisible() && _layout && _layout->minimumSize().height() != _choice_fit_seen)
                _queue_layout();
            laid_out = _layout_queued;
            if (!laid_out) break;
            _lay_out_table();
            Container::sort_pending();
        }
    });
    _apply_skin();
    _status->set_wrap(false);
    _make_room_for_two_lines();
    // 2. The rules and the engine.
    _rules = ruleset ? ruleset->copy() : Ruleset::standard();
    // The engine gets the table's own copy made above, not the ruleset the caller handed in.
    _game = std::make_unique<TrickGame>(_rules);
    _game->asks_creator = asks_creator;
    _game->tells_powers = true;
    // 3. Seats, faces, board and track.
    _build_seats();
    _give_face(_player_label, YOU);
    if (_game->state.seat_count == 2) _give_face(_ai_label, COMPUTER);
    _build_board();
    _build_track();
    // 4. The action button.
    connect(_deal_button, &Button::pressed, this, [this] { _on_deal_pressed(false); });
    _show_action_button(false);
    // 5. The rulebook, the edit button and the result.
    _make_rulebook();
    _edit_button->setVisible(show_edit_button);
    connect(_edit_button, &Button::pressed, this, [this] { emit edit_rules_requested(); });
    _build_result();
    // 6. The menu button.
    _menu_button = new StyledButton(PlayOnly::touch_first() ? "Menu" : "Menu (Esc)");
    _menu_button->set_name("MenuButton");
    _menu_button->setFocusPolicy(Qt::NoFocus);
    _menu_button->setVisible(show_menu_button);
    connect(_menu_button, &Button::pressed, this, [this] { emit menu_requested(); });
    _buttons->add_child(_menu_button);
    _dress_menu_button();
    // 7. The choice row.
    _choice_row = new FlowContainer();
    _choice_row->set_name("ChoiceRow");
    _choice_row->set_separation(12, 8);
    _choice_row->hide();
    Container::set_place(_choice_row, Place::CENTER, Place::BEGIN);
    _middle_stack->add_child(_choice_row);
    // 8. The feed, the mascot and the flight layer.
    _feed = new Feed();
    _feed->set_skin(_skin);
    _feed->set_anchor(_player_panel);
    // Its lines keep clear of the message and the result, which may lie low
    // beside the player's seat (two seats, the short screen), of the seats,
    // and of the open rulebook, which would hide them.
    _feed->set_clear_of([this] {
        // Measured afresh at each call and turned into the feed's own coordinates. Hidden controls
        // are skipped, so a closed rulebook takes no room from the lines.
        std::vector<QRectF> boxes;
        auto add = [&](const Control* c) {
            if (c && c->is_visible_in_tree() && c->size().width() > 0)
                boxes.push_back(_feed->mapRectFromItem(c, QRectF(QPointF(0, 0), c->size())));
        };
        add(_status_panel);
        for (const auto& [seat, view] : _seat_views) add(view.box);
        add(_ai_panel);
        add(_rulebook_panel);
        return boxes;
    });
    add_child(_feed);
    // The feed's panel lies beneath the rulebook's place: the book is drawn just above it.
    if (_rulebook_panel) _rulebook_panel->raise_to_top();
    // The feed and the rulebook share a place, so opening one closes the other.
    connect(_feed, &Feed::opened, this, [this] { show_rulebook(false); });
    if (asks_creator) _add_vad();
    // The feed and the mascot were added after the flight layer and would cover it. Raising the
    // flights first and the mascot second puts the mascot on top.
    _flight_layer->raise_to_top();
    if (_vad) _vad->widget()->raise_to_top();
    // A screen sized by its parent after it was added gets its size a moment later.
    for (int frame = 0; frame < 3 && !_laid_out(); ++frame) {
        // Waits only while the screen isn't laid out, and for three frames at most; after that the
        // setup goes on with the size there is.
        FrameWait next_frame(tree(), this, 1);
        if (!co_await next_frame) co_return;
    }
    _on_resized();
    _lay_out_table();
    // 9. The playmat first, when it rolls in.
    if (mat_arrives && mats_roll_in && _skin->moves() && _skin->playmat) {
        co_await _lay_out_mat();
        // The screen may have left the tree while the mat rolled in; then no hand is dealt.
        if (!is_inside_tree()) co_return;
    }
    // 10. The first deal.
    _on_deal_pressed(false);
}

// ---- Names and messages ----

std::string TableScreen::_in_sentence(int seat) const {
    // Before there is a game, names are formed as for two seats and no deck seat.
    int n = _game ? _game->state.seat_count : 2;
    int deck = _game ? _game->deck_seat() : -1;
    return Seats::name_of(seat, n, true, deck);
}

std::string TableScreen::_name(int seat) const { return text::capitalize_first(_in_sentence(seat)); }

std::string TableScreen::_names(const std::vector<int>& seats) const {
    std::vector<std::string> names;
    for (size_t i = 0; i < seats.size(); ++i) names.push_back(i == 0 ? _name(seats[i]) : _in_sentence(seats[i]));
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        // With three names, ", " goes before the second and " and " before the last, as in "A, b
        // and c". Two names get only " and ", and a single one stands alone.
        if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
        out += names[i];
    }
    return text::capitalize_first(out);
}

std::string TableScreen::status_text() const { return _status ? _status->text() : ""; }

bool TableScreen::result_showing() const { return _result_stack && _result_stack->isVisible(); }

// Words equal to _result_words show the result stack in place of the message, so _result_words
// must be set before this is called with them. Logging is only queued: of several messages in one
// frame, the last is logged.
void TableScreen::_say(const std::string& words) {
    _status->set_text(words);
    _status_log_queued = true;
    bool result = !_result_words.empty() && words == _result_words;
    // Tested before setVisible, after which the difference would be gone. A layout is asked for
    // only when the result appears or goes.
    if (_result_stack && _result_stack->isVisible() != result) _queue_layout();
    if (_result_stack) _result_stack->setVisible(result);
    _status->setVisible(!result);
    _fit_message();
    if (_status_panel) _status_panel->fit_children();
}

// Called at the end of a frame. A message equal to the last one logged is neither written nor
// pulsed again.
void TableScreen::_log_status_later() {
    _status_log_queued = false;
    std::string now = _status->text();
    if (now == _logged_status) return;
    _logged_status = now;
    PlaytestLog::write("table", now);
    if (_skin && _skin->moves()) Motion::pulse(_status_panel, 1.02);
}

// The section is remembered because _take_turns reads it to decide whether the set-up look stays
// while you lead.
void TableScreen::_show_phase(int section) {
    _phase_shown = section;
    if (_skin) _skin->dress_panel(_status_panel, _skin->phase_color(section));
    if (_status) _status->set_color(_skin->panel_text_color);
}

// ---- Prompts ----

std::string TableScreen::_first_lead_line() {
    // Outside the tricks phase the line is empty, so callers can append it without a test.
    if (!_game || _game->state.phase != "tricks") return "";
    int leader = _game->state.leader;
    if (leader == YOU) return "You lead first.";
    return _name(leader) + " leads first.";
}

std::string TableScreen::_pass_prompt() {
    PassPlan plan = _game->passing();
    // The temporary strings behind c_str() live until this whole expression ends, so format can
    // still read them. A count of 1 gives "Pick 1 card", 3 gives "Pick 3 cards".
    return text::format("Pick %d card%s to pass %s, to %s.", plan.count, plan.count == 1 ? "" : "s",
                        PassBlock::direction_words(plan.to).c_str(), _in_sentence(_game->pass_target(YOU)).c_str());
}

std::string TableScreen::_set_aside_prompt() {
    int n = _rules->set_aside();
    return text::format("Pick %d card%s to set aside face down. %s used this hand.", n, n == 1 ? "" : "s",
                        n == 1 ? "It isn't" : "They aren't");
}

std::string TableScreen::_zone_title(const std::string& zone_id) const {
    // Keeps what stands before the slash: an id like "pot/1" becomes "Pot". An id without a slash
    // is used whole.
    std::string part = zone_id.substr(0, zone_id.find('/'));
    return text::capitalize_first(part);
}

// Looks for the zone rule with the same name part, whatever follows the slash. The first match
// decides, and with no match the zone counts as face up.
bool TableScreen::_zone_face_down(const std::string& zone_id) const {
    std::string part = zone_id.substr(0, zone_id.find('/'));
    for (RuleBlock* b : _rules->zones())
        if (auto* z = dynamic_cast<ZoneBlock*>(b)) {
            std::string id = ZoneBlock::id(z->zone, 0);
            if (id.substr(0, id.find('/')) == part) return z->face_down;
        }
    return false;
}

std::string TableScreen::_place_prompt(const Choice& choice) {
    return text::format("Pick %d card%s to place in your %s%s.", choice.count, choice.count == 1 ? "" : "s",
                        _zone_title(choice.zone).c_str(), _zone_face_down(choice.zone) ? ", face down" : "");
}

// ---- The deal ----

void TableScreen::restart_game() {
    PlaytestLog::write("table", "Restarted the game");
    _on_deal_pressed(true);
}

// Returns once the task is started. An older deal isn't cancelled here: it finds its number
// outdated after its next wait and stops by itself.
void TableScreen::_on_deal_pressed(bool start_over) { _spawn(_deal(start_over)); }

// Clears what the last hand left, starts a hand in the engine, shows it and then passes control to
// _take_turns. After each wait it goes on only if no newer deal has begun.
Task<void> TableScreen::_deal(bool start_over) {
    if (!_game) co_return;
    // 1. A new deal: every older wait gives up.
    int deal = ++_deal_number;
    StampSticker::stop(_flight_layer);
    // A wait that gives up returns with _busy still set, and the older deal may have stopped with
    // its other flags on too, so the new deal resets them itself.
    _busy = false;
    _trump_on_deck = false;
    _hand_by_suit = false;
    _free_deck_card();
    _show_action_button(false);
    // With no result words left, _say shows its text as an ordinary message again.
    _result_words.clear();
    // 2. Rules that can't be played deal nothing.
    auto problems = _rules->problems(_game->state.seat_count);
    if (!problems.empty()) {
        // Stays set after the return, so awaits_you answers false and no queued refresh runs until
        // another deal is asked for.
        _busy = true;
        _unplayable = true;
        _cut_flights();
        // The rows are of two classes, and a braced list needs one element type, hence the casts.
        for (Control* row : {static_cast<Control*>(_ai_hand), static_cast<Control*>(_player_hand),
                             static_cast<Control*>(_trick_area)})
            _empty_row(row);
        for (auto& [seat, view] : _seat_views)
            if (view.fan) _empty_row(view.fan);
        _clear_choice_row();
        _info->show_info(_rules->game_name);
        _say("This ruleset can't be played yet:\n" + text::join(problems, "\n"));
        co_return;
    }
    _unplayable = false;
    // 3.
    _sound("deal");
    _picked.clear();
    _choosing = nullptr;
    _clear_choice_row();
    _send_vad_away();
    // 4.
    if (start_over || _game_ended) _tricks_this_game = 0;
    // Counted anew for each hand, while _tricks_this_game runs on until a game ends or is started
    // over. _game_ended is cleared only below, after the test above has read it.
    _tricks_paid = 0;
    _game_ended = false;
    _hand_paid = false;
    ++_hands_dealt;
    // Starting over doesn't reset the count in this method: a restart during hand 3 is headed
    // "Hand 4".
    _feed->heading("Hand " + std::to_string(_hands_dealt));
    // 5.
    _game->start_hand(start_over);
    // The hands are put into words only when the log is on, so a normal deal skips that work.
    if (PlaytestLog::is_on()) {
        PlaytestLog::write("play", text::format("New hand of \"%s\". The hands:", _rules->game_name.c_str()));
        int n = _game->state.seat_count;
        for (int s = 0; s < n; ++s) {
            std::vector<std::string> cards;
            for (const auto& c : _game->hand_of(s)) cards.push_back(c->text());
            PlaytestLog::write("play", text::format("%s: %s", Seats::name_of(s, n, false, _game->deck_seat()).c_str(),
                                                    text::join(cards, " ").c_str()));
        }
    }
    // 6.
    _take_statuses();
    _show_phase(RuleBlock::SETUP);
    // As long as this is set, _flights_landed keeps waiting and is_settled answers false, even
    // when no card is in flight yet.
    _dealing = true;
    _spots.clear();
    _free_stand_ins();
    // Null when the hand has no turned-up card; then the steps that show it on the deck and move
    // it off are skipped.
    _turned_card = _game->trump_card();
    // 7.
    _turn_up_moment = _turned_card && _rules->trump_mode() == Ruleset::TURN_UP_CARD;
    // With motion, the card is first shown on the deck and the hand lies in plain suit order; step
    // 9 undoes both. Without motion the flags stay off and the final state shows at once.
    if (_turned_card && _skin->moves()) {
        _trump_on_deck = true;
        _hand_by_suit = true;
    }
    _busy = _trump_on_deck;
    _refresh();
    _busy = false;
    _queue_pictures_ahead();
    // Spares are queued only when none are ready and none are on their way.
    if (_spare_cards.empty() && _spares_ahead.empty()) _queue_spare_cards();
    // 8.
    std::string phase = _game->state.phase;
    std::string next;
    auto pending = _game->pending_choice();
    if (phase == "tricks")
        next = _first_lead_line();
    else if (phase == "pass")
        next = _pass_prompt();
    else if (phase == "set_aside")
        next = _set_aside_prompt();
    else if (phase == "place" && pending && pending->seat == YOU)
        next = _place_prompt(*pending);
    else if (_rules->find_block<PassBlock>())
        next = "No passing this hand.\n" + _first_lead_line();
    else
        next = _first_lead_line();
    _say("The cards are dealt.\n" + next);
    // 9. The turned-up card leaves the deck once the deal has landed.
    if (_trump_on_deck) {
        if (!co_await _flights_landed(deal)) co_return;
        _trump_on_deck = false;
        if (_deck_card_spot && _turned_card) {
            // The turned-up card takes over the deck's spot. Any older spot of the same card,
            // matched by in_hand(), is removed first, so the card has just this one when the
            // refresh looks at the spots.
            Spot from = *_deck_card_spot;
            from.card = _turned_card;
            _spots.erase(std::remove_if(_spots.begin(), _spots.end(),
                                        [&](const Spot& s) { return s.card->in_hand() == _turned_card->in_hand(); }),
                         _spots.end());
            _spots.push_back(from);
        }
        _sound("deal_card");
        _busy = true;
        _refresh();
        if (!co_await _flights_landed(deal)) co_return;
        _hand_by_suit = false;
        CardList shown = _game->hand_of(YOU);
        CardList plain = TrickGame::by_suit(shown);
        // If the engine's order is the plain suit order already, no card would change place and
        // the extra refresh is spared.
        if (shown != plain) {
            _busy = true;
            _refresh();
            _busy = false;
        }
    }
    // 10. The turned-up card of a turned-up-card game shows for one beat.
    if (_turn_up_moment) {
        if (!co_await _beat(deal)) co_return;
        // Cleared before the refresh, which then shows the table without the moment; until now it
        // also kept is_settled false.
        _turn_up_moment = false;
        _refresh();
    }
    // 11.
    co_await _take_turns();
}

// ---- The loop ----

Task<void> TableScreen::_take_turns() {
    // Each round asks the engine what it waits for. Computer seats are answered here and the loop
    // goes on; a choice of yours is put on offer and the task ends, so nothing stays waiting and
    // the loop has to be started again after your answer. The deal number taken here tells when a
    // newer deal has replaced this one.
    int deal = _deal_number;
    // Counts refusals in a row, since an accepted answer sets it back to 0. Three are retried and
    // the fourth ends the loop with a report, so a stubborn refusal can't spin for ever.
    int refused = 0;
    while (!_game->is_hand_over()) {
        if (_stale(deal)) co_return;
        auto choice = _game->pending_choice();
        if (!choice) {
            report_error("The game waits for nothing, yet its hand is not over.");
            co_return;
        }
        const std::string& kind = choice->kind;
        bool yours = choice->seat == YOU;
        // Tested before the other kinds and without looking at the seat, so this choice never
        // reaches the computer player.
        if (kind == Choice::NEW_RULE) {
            _ask_creator(*choice);
            co_return;
        }
        if (yours && choice->is_card_set()) {
            _refresh();
            _show_phase(RuleBlock::SETUP);
            if (kind == Choice::PLACE_CARDS) {
                std::string prompt = _place_prompt(*choice);
                // _deal may just have said this prompt under "The cards are dealt."; saying it
                // again alone would wipe out that first line.
                if (!text::contains(status_text(), prompt)) _say(prompt);
            }
            _offer_pick(*choice);
            co_return;
        }
        if (yours && kind == Choice::ORDER_TRUMP) {
            _refresh();
            _show_phase(RuleBlock::SETUP);
            _offer_order(*choice);
            co_return;
        }
        if (yours && kind == Choice::PREDICT) {
            _refresh();
            _show_phase(RuleBlock::SETUP);
            _offer_predict(*choice);
            co_return;
        }
        if (yours && kind == Choice::SWEEP_PAYOUT) {
            _refresh();
            _show_phase(RuleBlock::SCORING);
            _offer_payout(*choice);
            co_return;
        }
        if (kind != Choice::PLAY_CARD) {
            Answer answer = AIPlayer::choose(*_game, *choice);
            // A computer answer the engine refused would loop for ever. (A
            // taken answer may tell nothing yet: passes are told once every
            // seat has passed.)
            if (!choice->allows(answer)) {
                if (++refused > 3) {
                    report_error("The engine refused a computer seat's answer to " + kind + ".");
                    co_return;
                }
                continue;
            }
            refused = 0;
            auto events = _game->answer(answer);
            if (!co_await _show_events(std::move(events))) co_return;
            continue;
        }
        if (yours) {
            _refresh();
            bool leads = _game->state.plays.empty();
            // When you lead straight after the set-up, the message panel keeps its set-up look; in
            // every other case it changes to the playing one.
            if (!(leads && _phase_shown == RuleBlock::SETUP)) _show_phase(RuleBlock::PLAYING);
            if (!leads) {
                _explain_your_options();
                for (const Option& o : choice->options)
                    if (o.is_placement()) {
                        const std::string& zone = o.placement()->zone;
                        // Stays -1 when no known zone has the same name part as the option's id,
                        // and then no hint is added.
                        int number = -1;
                        for (int z = 0; z < int(ZoneBlock::NAMES.size()); ++z)
                            if (ZoneBlock::id(z, 0).substr(0, ZoneBlock::id(z, 0).find('/')) ==
                                zone.substr(0, zone.find('/')))
                                number = z;
                        // Adds to the text already showing, so it has to come after
                        // _explain_your_options, whose words it would otherwise lose.
                        if (number >= 0)
                            _say(status_text() + text::format("\nOr place a card in your %s.", ZoneBlock::NAMES[size_t(number)]));
                        // One hint is enough, however many placements are on offer.
                        break;
                    }
            }
            co_return;
        }
        // A computer seat's card, after one base.
        _busy = true;
        _refresh();
        _show_phase(RuleBlock::PLAYING);
        // With nothing in the played zone the earlier message stays, such as the line saying who
        // leads first.
        if (!_game->state.zone_or_empty(TrickGame::PLAYED).empty()) {
            if (choice->seat == _game->deck_seat())
                _say("The deck turns over its top card...");
            else
                _say(_name(choice->seat) + " is thinking...");
        }
        if (!co_await _hold(deal, 1.0)) co_return;
        // Asked again because the first answer dates from before the wait; the computer chooses
        // from what the engine wants now.
        auto fresh = _game->pending_choice();
        if (!fresh) co_return;
        Answer answer = AIPlayer::choose(*_game, *fresh);
        _busy = false;
        auto events = _game->answer(answer);
        // For a card, an answer without events counts as refused, whereas the kinds above are
        // checked with allows() before they are sent.
        if (events.empty()) {
            if (++refused > 3) {
                report_error("The engine refused a computer seat's card.");
                co_return;
            }
            continue;
        }
        refused = 0;
        if (!co_await _show_events(std::move(events))) co_return;
    }
    // A newer deal may have begun while the last events were shown; the result of this hand must
    // not be announced over it.
    if (_stale(deal)) co_return;
    _refresh();
    _show_phase(RuleBlock::SCORING);
    _announce_hand_result();
}

// ---- Pacing ----

double TableScreen::_pace(double times) const { return Motion::pace(times * pause_seconds); }

// Waits the given number of base pauses: with pause_seconds at 0.8 and times at 2, Motion::pace is
// given 1.6. The table is left busy even on success, so the caller has to clear _busy itself.
Task<bool> TableScreen::_hold(int deal, double times) {
    _busy = true;
    SecondsWait wait_for(tree(), this, _pace(times), TimerPause::STOPS_WHILE_PAUSED);
    bool waited = co_await wait_for;
    // False means the wait was broken off or a newer deal has begun; the caller must then stop
    // without touching the table.
    co_return waited && !_stale(deal);
}

// Like _hold, but frees the table after a full wait. On failure _busy is left alone, since it may
// now belong to a newer deal.
Task<bool> TableScreen::_beat(int deal, double times) {
    _busy = true;
    SecondsWait wait_for(tree(), this, _pace(times), TimerPause::STOPS_WHILE_PAUSED);
    bool waited = co_await wait_for;
    if (!waited || _stale(deal)) co_return false;
    _busy = false;
    co_return true;
}

// A view without the "arriving" mark counts as arrived, and a spot without a view is passed over.
bool TableScreen::_arriving_left() const {
    for (const Spot& s : _spots)
        if (s.view && s.view->meta("arriving", false).toBool()) return true;
    return false;
}

// The plays are taken by value, so the task owns them across its waits even if the caller's list
// is gone. It returns with the table still busy.
Task<bool> TableScreen::_trick_over(std::vector<Play> plays, int deal) {
    ++_tricks_this_game;
    _earn_trick();
    _busy = true;
    _refresh(&plays);
    int frames = 0;
    // A limit on the wait: if some motion never ends, the trick still goes on to its winner after
    // LANDING_FRAMES frames.
    while (frames < LANDING_FRAMES) {
        FrameWait next_frame(tree(), this, 1);
        if (!co_await next_frame) co_return false;
        if (_stale(deal)) co_return false;
        if (_in_flight.empty() && !_arriving_left() && _motion_done()) break;
        // Frames spent paused don't count, so a long pause can't use up the limit while the cards
        // hang in the air.
        if (!tree()->is_paused()) ++frames;
    }
    _show_phase(RuleBlock::WINNING);
    co_return true;
}

// Gives the finished trick two base pauses, then frees the table for the next step.
Task<bool> TableScreen::_after_the_trick(int deal) {
    _busy = true;
    SecondsWait wait_for(tree(), this, _pace(2.0), TimerPause::STOPS_WHILE_PAUSED);
    bool waited = co_await wait_for;
    if (!waited || _stale(deal)) co_return false;
    _busy = false;
    co_return true;
}

// Unlike _trick_over it has no limit of frames: it ends when everything has landed, the wait is
// broken off or a newer deal begins.
Task<bool> TableScreen::_flights_landed(int deal) {
    while (true) {
        _busy = true;
        // Tested before the first wait, so with nothing moving it returns within the same frame.
        if (!_dealing && _in_flight.empty() && !_arriving_left() && _motion_done()) break;
        FrameWait next_frame(tree(), this, 1);
        if (!co_await next_frame) co_return false;
        if (_stale(deal)) co_return false;
    }
    _busy = false;
    co_return true;
}

// ---- Queries ----

bool TableScreen::is_settled() const {
    // Without a game nothing can be on its way, so the table counts as settled.
    if (!_game) return true;
    return !_dealing && !_turn_up_moment && !_trump_on_deck && _in_flight.empty() && !_arriving_left() &&
           _motion_done();
}

// True only when the table is at rest and the engine's next choice is yours; a choice for the
// creator's seat counts as yours too.
bool TableScreen::awaits_you() const {
    if (!_game || _busy || !is_settled()) return false;
    auto choice = _game->pending_choice();
    return choice && (choice->seat == YOU || choice->seat == Choice::CREATOR);
}

// Also needs at least one playable card, so a card choice that leaves no card to play answers
// false. The choice is surely there, since awaits_you has just found it.
bool TableScreen::awaits_your_card() const {
    if (!awaits_you()) return false;
    auto choice = _game->pending_choice();
    return choice->kind == Choice::PLAY_CARD && !_playable_cards().empty();
}

// ---- The action button ----

void TableScreen::_show_action_button(bool on) {
    // Ends a pop still running before the new state is set, so that the two don't work on the
    // button at once.
    Motion::stop_pop(_deal_button);
    _deal_button->set_disabled(!on);
    _deal_button->set_pointer_filter(on ? PointerFilter::STOP : PointerFilter::IGNORE);
    // Made transparent rather than hidden, so it keeps its place and the buttons around it don't
    // move. That is why it must also be disabled and ignore the pointer: an unseen button could
    // still be clicked.
    _deal_button->set_opacity(on ? 1.0 : 0.0);
    // Drops the old label, so showing the button again needs its text set anew.
    if (!on) _deal_button->set_text(" ");
    if (on && _skin && _skin->moves()) Motion::pop_in(_deal_button);
}

// ---- Keys ----

bool TableScreen::unhandled_key(QKeyEvent* event) {
    // A held Escape key asks for the menu once, since repeats are ignored. On a table without a
    // menu button the key is reported as not handled.
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat() && show_menu_button) {
        emit menu_requested();
        return true;
    }
    return false;
}

}  // namespace velloran
