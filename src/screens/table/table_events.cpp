// Every engine event as the player sees and hears it: a log line, a feed
// line, the status message, a sound, a redraw and the pacing's waits; the
// stamp effects of a trick's deciding cards; why the player's cards may or
// may not be played into a trick.
#include <algorithm>

#include "engine/blocks/playing_blocks.h"
#include "engine/blocks/playing_more_blocks.h"
#include "engine/text_util.h"
#include "kit/cards/card_view.h"
#include "kit/notes/playtest_log.h"
#include "kit/cards/stamp_sticker.h"
#include "kit/look/table_skin.h"
#include "kit/text/touch_words.h"
#include "screens/table/feed.h"
#include "screens/table/table_screen.h"

namespace velloran {

// The separator goes between cards and not before the first: two cards with " and the " become "X
// and the Y", so the caller writes the first "the" itself.
std::string TableScreen::_cards_joined(const CardList& cards, const std::string& between) const {
    std::vector<std::string> texts;
    for (const auto& c : cards) texts.push_back(c->text());
    return text::join(texts, between);
}

// Writes the feed's line for an event, through say for played cards, trump and a trick nobody
// takes, and through note for the rest. Event types without a case leave the feed as it is.
// _show_events calls it before it handles the event, so the line is there before any wait.
void TableScreen::_tell_feed(const GameEvent& e) {
    int n = _game->state.seat_count;
    auto who = [&](int seat) { return _in_sentence(seat); };
    (void)n;
    switch (e.type) {
    case GameEvent::CARD_PLAYED:
        if (e.card) _feed->say(text::format("%s played by %s", e.card->text().c_str(), who(e.seat).c_str()));
        break;
    case GameEvent::TRUMP_ORDERED:
        // A card called up gets two lines, one for the card and one for the trump; trump named
        // without a card fits in one.
        if (e.picked_up && e.card) {
            _feed->say(text::format("%s called up by %s", e.card->text().c_str(), who(e.seat).c_str()));
            // The clamp keeps the index between 0 and 7: a suit of -1 reads entry 0 instead of
            // reaching outside the table.
            _feed->say(text::format("Trump is %s", Card::SUIT_NAMES[size_t(std::clamp(e.suit, 0, 7))]));
        } else {
            _feed->say(text::format("Trump is %s, named by %s", Card::SUIT_NAMES[size_t(std::clamp(e.suit, 0, 7))],
                                    who(e.seat).c_str()));
        }
        break;
    case GameEvent::TRICK_WON:
        if (e.card) _feed->note(text::format("%s took the trick with %s", _name(e.seat).c_str(), e.card->text().c_str()));
        break;
    case GameEvent::TRICK_DISCARDED: _feed->say(NOBODY_TAKES_IT); break;
    case GameEvent::TRUMP_PASSED: _feed->note(_name(e.seat) + " passed"); break;
    case GameEvent::PASSED:
        _feed->note(text::format("You passed %d cards", int(_game->received(YOU).size())));
        break;
    case GameEvent::DISCARDED: _feed->note(_name(e.seat) + " discarded a card"); break;
    case GameEvent::PREDICTED: _feed->note(text::format("%s predicted %d", _name(e.seat).c_str(), e.tricks)); break;
    case GameEvent::CARD_PLACED: _feed->note(_name(e.seat) + " placed a card instead of playing"); break;
    case GameEvent::STUCK: _feed->note(_name(e.seat) + " couldn't play any card"); break;
    default: break;
    }
}

// Plays the events in order, with the waits between them. The result is false once the deal has
// gone stale or a wait was cut short, and the caller must then not carry on with this deal. The
// list is taken by value because e refers into it across the waits.
Task<bool> TableScreen::_show_events(std::vector<GameEvent> events) {
    // Remembered at the start, since a new deal may begin during a wait; _stale compares against
    // this number.
    int deal = _deal_number;
    int n = _game->state.seat_count;
    for (const GameEvent& e : events) {
        if (_stale(deal)) co_return false;
        PlaytestLog::write("play", PlaytestLog::describe_event(e, n));
        _tell_feed(e);
        switch (e.type) {
        case GameEvent::CARD_PLAYED: {
            // A trick's last card: the trick's end draws it with the others, in this same frame.
            bool ends_trick = &e + 1 != events.data() + events.size() &&
                              ((&e)[1].type == GameEvent::TRICK_WON || (&e)[1].type == GameEvent::TRICK_DISCARDED);
            // Drawing the last card here as well would show a step that the trick's end is about
            // to draw itself.
            if (!ends_trick) _refresh();
            // A look that moves its cards gets no sound at this point.
            if (!_skin->moves()) _sound("card_play");
            break;
        }
        case GameEvent::PASSED: {
            const CardList& got = _game->received(YOU);
            int count = int(got.size());
            std::vector<std::string> texts;
            for (const auto& c : got) texts.push_back(c->text());
            std::string joined;
            for (size_t i = 0; i < texts.size(); ++i) {
                // Puts commas between the cards and "and" before the last: three cards read "A, B
                // and C", two read "A and B", and a single card stands alone.
                if (i > 0) joined += i + 1 == texts.size() ? " and " : ", ";
                joined += texts[i];
            }
            _say(text::format("You passed %d card%s to %s.\n%s passed you %s.\n%s", count, count == 1 ? "" : "s",
                              _in_sentence(_game->pass_target(YOU)).c_str(), _name(_game->pass_source(YOU)).c_str(),
                              joined.c_str(), _first_lead_line().c_str()));
            _refresh();
            // The cards changed hands: the trick pictures are wanted in their new holders' colours.
            _queue_pictures_ahead();
            break;
        }
        case GameEvent::TRUMP_PASSED:
            // The player's own pass needs neither a message nor a pause; the feed has already
            // noted it.
            if (e.seat != YOU) {
                _say(_name(e.seat) + " passes.");
                _refresh();
                if (!co_await _beat(deal)) co_return false;
            }
            break;
        case GameEvent::TRUMP_ORDERED: {
            _sound("trump_order");
            std::string symbol = Card::SUIT_SYMBOLS[size_t(std::clamp(e.suit, 0, 7))];
            std::string verb_order = e.seat == YOU ? "order" : "orders";
            // With a picked-up card the message ends with the dealer's discard, and the line about
            // the first lead is left to the DISCARDED case. Without one, that line follows at
            // once.
            if (e.picked_up) {
                std::string line = text::format("%s %s up %s: %s is trump.", _name(e.seat).c_str(), verb_order.c_str(),
                                                symbol.c_str(), symbol.c_str());
                std::string card = e.card ? e.card->text() : "";
                if (e.dealer == YOU)
                    line += "\n" + text::format("You pick up the %s, and discard a card.", card.c_str());
                else
                    line += "\n" + _name(e.dealer) + text::format(" picks up the %s, and discards a card.", card.c_str());
                _say(line);
            } else {
                _say(text::format("%s %s %s as trump.\n%s", _name(e.seat).c_str(), e.seat == YOU ? "name" : "names",
                                  symbol.c_str(), _first_lead_line().c_str()));
            }
            _refresh();
            // Asks for a beat of 2.0 here, as the message is longer and names the trump.
            if (!co_await _beat(deal, 2.0)) co_return false;
            break;
        }
        case GameEvent::DISCARDED:
            _say(text::format("%s discarded a card. %s", e.seat == YOU ? "You" : _name(e.seat).c_str(),
                              _first_lead_line().c_str()));
            _refresh();
            break;
        case GameEvent::TRICK_WON: {
            // The finished trick comes from the event's own plays, so it can be shown whatever the
            // game's state now holds.
            if (!co_await _trick_over(e.plays, deal)) co_return false;
            // Started without waiting: the stamp watches for the cards to land while the message
            // below is already up.
            for (const PowerMoment& p : e.powers) _spawn(_watch_stamp(p, deal));
            std::string message = text::format("%s %s the trick with %s.", _name(e.seat).c_str(),
                                               e.seat == YOU ? "take" : "takes", e.card ? e.card->text().c_str() : "");
            if (_rules->counts_points()) {
                int sum = 0;
                for (const Play& p : e.plays) sum += _game->points_of(*p.card);
                // A trick worth nothing isn't mentioned. The sum can be negative, and both 1 and
                // -1 take the singular, as in "-1 point".
                if (sum != 0)
                    message += text::format("\nThat trick is worth %d point%s.", sum,
                                            (sum == 1 || sum == -1) ? "" : "s");
            }
            _say(message);
            // The cards lie open for this pause. The sweep and the refresh come after it, so the
            // player can read the trick first.
            if (!co_await _after_the_trick(deal)) co_return false;
            // Set before the refresh, which then has the seat the cards go to.
            _sweep_to = e.seat;
            _sound("trick_take");
            _refresh();
            // Replaces the message about the trick, and is left out after the hand's last trick,
            // when there is no next lead.
            if (e.seat == YOU && !_game->is_hand_over()) _say("You lead next.");
            break;
        }
        case GameEvent::TRICK_DISCARDED:
            if (!co_await _trick_over(e.plays, deal)) co_return false;
            _say(NOBODY_TAKES_IT);
            if (!co_await _after_the_trick(deal)) co_return false;
            _refresh();
            // Nobody won, so the next leader is read from the game's state and not from the event.
            if (_game->state.leader == YOU && !_game->is_hand_over()) _say("You lead next.");
            break;
        case GameEvent::PLACED:
            // The message is for the player's own cards; another seat's placing shows through the
            // redraw alone.
            if (e.seat == YOU)
                _say(text::format("You placed the %s in your %s.", _cards_joined(e.cards, " and the ").c_str(),
                                  _zone_title(e.zone).c_str()));
            _refresh();
            break;
        case GameEvent::CARD_PLACED: {
            // The card is named if the player put it there or the zone lies face up. Otherwise the
            // message says "a card", so a hidden card isn't given away.
            bool shown = e.seat == YOU || !_zone_face_down(e.zone);
            std::string what = shown && e.card ? "the " + e.card->text() : "a card";
            _say(text::format("%s %s %s in %s%s instead of playing.", _name(e.seat).c_str(),
                              e.seat == YOU ? "put" : "puts", what.c_str(), e.seat == YOU ? "your " : "",
                              _zone_title(e.zone).c_str()));
            _refresh();
            if (!co_await _beat(deal)) co_return false;
            break;
        }
        case GameEvent::PIECE_MOVED: _refresh(); break;
        case GameEvent::SET_ASIDE: {
            const CardList& aside = _game->state.zone_or_empty(TrickGame::set_aside_zone(YOU));
            _say(text::format("You set aside the %s, face down.", _cards_joined(aside, " and the ").c_str()));
            _refresh();
            break;
        }
        case GameEvent::PREDICTED:
            _refresh();
            // The predictions are summed up once the game has moved on to the tricks; until then a
            // prediction just redraws the table.
            if (_game->state.phase == "tricks") _say(_predictions_line() + "\n" + _first_lead_line());
            break;
        case GameEvent::STUCK: {
            _busy = true;
            // The broken-off trick is drawn from the event's plays, handed to _refresh in place of
            // its usual source. The copy stays alive in the coroutine through the wait.
            std::vector<Play> plays = e.plays;
            _refresh(&plays);
            _show_phase(RuleBlock::PLAYING);
            _say(_name(e.seat) + " can't play any card, so the hand ends at once.\nNobody takes this trick.");
            // The pause goes through _pace like the game's other timing, and its clock stands
            // still while the game is paused.
            SecondsWait wait_for(tree(), this, _pace(3.0), TimerPause::STOPS_WHILE_PAUSED);
    bool waited = co_await wait_for;
            if (!waited || _stale(deal)) co_return false;
            _busy = false;
            break;
        }
        case GameEvent::RULE_LEARNED:
            // The next event waits until the new rule has been shown; a false result ends the
            // whole run.
            if (!co_await _show_new_rule(e.block)) co_return false;
            break;
        default: break;
        }
    }
    // Tested once more, because the deal may have changed during the last event's wait, after the
    // test at the top of the loop.
    co_return !_stale(deal);
}

// ---- Stamp effects ----

Task<void> TableScreen::_watch_stamp(PowerMoment power, int deal) {
    // Looks once per frame, for LANDING_FRAMES frames at most, and fires the stamp a single time.
    // If the cards don't settle in time or the card isn't found in the trick, it ends without a
    // stamp.
    if (!power.card) co_return;
    for (int frame = 0; frame < LANDING_FRAMES; ++frame) {
        FrameWait next_frame(tree(), this, 1);
        if (!co_await next_frame) co_return;
        if (_stale(deal)) co_return;
        // As long as something is in flight, arriving or moving, the stamp would land on a card
        // that isn't yet in its place.
        if (!_in_flight.empty() || _arriving_left() || !_motion_done()) continue;
        for (CardView* v : trick_views()) {
            if (!v->card()) continue;
            // A card with the same text also counts, so the stamp still finds its view when that
            // view holds another object for the same card.
            if (v->card() == power.card || v->card()->text() == power.card->text()) {
                StampSticker::fire(v, _flight_layer, !_skin->pixel_art);
                emit stamp_fired(power.card);
                co_return;
            }
        }
    }
}

// ---- Why the cards may be played ----

void TableScreen::_explain_your_options() {
    // Tells the player why the cards may be played, working from the led card, the hand and the
    // options on offer. With no choice pending, or with no card led yet, the message stays as it
    // was.
    auto choice = _game->pending_choice();
    const auto& plays = _game->state.plays;
    if (!choice || plays.empty()) return;
    const Play& lead = plays.front();
    std::string leader = _name(lead.seat);
    std::string lead_text = lead.card->text();
    // The suit comes from the game and not from the card, because the rules and the plays so far
    // can decide what a card counts as. The hand is compared in the same way below.
    int lead_suit = _game->suit_of(*lead.card, &plays);
    std::string symbol = Card::SUIT_SYMBOLS[size_t(std::clamp(lead_suit, 0, 7))];
    const CardList& hand = _game->hand_of(YOU);
    if (_rules->declares_suits()) {
        std::string line = text::format(TouchWords::say("%s led %s. Click a card, then pick its color.").c_str(),
                                        leader.c_str(), lead_text.c_str());
        bool any_lead = false;
        // Goes by the options and not the hand: a card of the led suit that may not be played
        // doesn't count here.
        for (const Option& o : choice->options)
            if (o.is_card() && _game->suit_of(*o.card(), &plays) == lead_suit) any_lead = true;
        if (any_lead && _rules->find_block<OutOfSuitBlock>())
            line += text::format("\nPlay another color and you're out of %s for this hand.", symbol.c_str());
        if (!any_lead) line += text::format("\nYou can't play %s now.", symbol.c_str());
        _say(line);
        return;
    }
    bool holds_lead = false, holds_other = false;
    // The conditional picks which of the two flags to set, so after the loop both can be true; an
    // empty hand leaves both false.
    for (const auto& c : hand)
        (_game->suit_of(*c, &plays) == lead_suit ? holds_lead : holds_other) = true;
    // A hand of the led suit alone may play every card under a follow rule
    // too: then the rules decide what is said, not the options.
    bool free = holds_other || !_rules->find_block<FollowSuitBlock>();
    if (choice->options.size() == hand.size() && holds_lead && free) {
        _say(text::format("%s led %s. In this game, any card is allowed.", leader.c_str(), lead_text.c_str()));
        return;
    }
    if (holds_lead) {
        _say(text::format("%s led %s. You must follow suit: play a %s.", leader.c_str(), lead_text.c_str(),
                          symbol.c_str()));
        return;
    }
    int trump = _game->state.trump_suit;
    CardList trumps;
    // A negative trump suit means there is none. If trump itself was led, the list stays empty
    // too, since a player who reaches this point holds no card of the led suit.
    if (trump >= 0 && lead_suit != trump)
        for (const auto& c : hand)
            if (_game->suit_of(*c, &plays) == trump) trumps.push_back(c);
    std::string opening = text::format("%s led %s. You have no %s, so any card is allowed.", leader.c_str(),
                                       lead_text.c_str(), symbol.c_str());
    if (trumps.empty()) {
        _say(opening);
        return;
    }
    CardList winners;
    for (const auto& t : trumps) {
        // Each trump is tried on a copy of the trick and judged by the game's own winning_play, so
        // the advice follows the same rules as the real trick.
        std::vector<Play> trial = plays;
        trial.push_back(Play{YOU, t});
        if (_game->winning_play(trial).seat == YOU) winners.push_back(t);
    }
    // The last to play decides the trick: with four seats and three cards down a winner would "win
    // it", with one card down it would merely "take the lead".
    std::string word = int(plays.size()) == _game->state.seat_count - 1 ? "win it" : "take the lead";
    std::string trump_symbol = Card::SUIT_SYMBOLS[size_t(std::clamp(trump, 0, 7))];
    std::string more;
    // trumps isn't empty here, so equal counts mean that every trump wins. Of three trumps with
    // two winners, the last branch names those two, joined by "or".
    if (winners.size() == trumps.size()) {
        more = text::format("A trump (%s) would %s!", trump_symbol.c_str(), word.c_str());
    } else if (winners.empty()) {
        // Judged on the plays as they stand, without a trial card, to name the card that can't be
        // beaten.
        Play best = _game->winning_play(plays);
        more = text::format("Even a trump won't beat %s's %s.", _name(best.seat).c_str(), best.card->text().c_str());
    } else {
        more = text::format("Only %s would %s.", _cards_joined(winners, " or ").c_str(), word.c_str());
    }
    _say(opening + "\n" + more);
}

}  // namespace velloran
