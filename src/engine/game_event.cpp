/*
 * Builds the events that an EventList has noted only as small records, and gives event types and
 * fields as text. A read through events() reaches EventList::_make, which merges the records with
 * the events already made, in the order they were added, and then drops the records. The records
 * point into the state's tricks, so they must be read while those tricks still stand as they were
 * told.
 */
#include "engine/game_event.h"

#include "engine/rule_block.h"

namespace velloran {

const char* GameEvent::type_name(Type t) {
    switch (t) {
        case DEALT: return "dealt";
        case TRUMP_CHOSEN: return "trump_chosen";
        case TRUMP_PASSED: return "trump_passed";
        case TRUMP_ORDERED: return "trump_ordered";
        case DISCARDED: return "discarded";
        case PASSED: return "passed";
        case SET_ASIDE: return "set_aside";
        case PLACED: return "placed";
        case PREDICTED: return "predicted";
        case CARD_PLAYED: return "card_played";
        case CARD_PLACED: return "card_placed";
        case TRICK_WON: return "trick_won";
        case TRICK_DISCARDED: return "trick_discarded";
        case STUCK: return "stuck";
        case PIECE_MOVED: return "piece_moved";
        case HAND_OVER: return "hand_over";
        case RULE_LEARNED: return "rule_learned";
    }
    return "";
}

// The suit travels in the record's unsigned play field: -1 is stored as 4294967295, and the cast
// to int in _make brings back -1.
void EventList::_tell_of(GameEvent::Type type, int seat, int suit) { _tell(type, seat, 0, size_t(uint32_t(suit))); }

// Merges from the back, so that no event is overwritten before it has moved and no second list is
// needed. With made events A and B and one record told after A, three places are needed: B moves
// from 1 to 2, the record fills 1, and A stays at 0.
void EventList::_make() const {
    // The made events move back to their places; each record fills its own.
    size_t n = _made.size() + _told.size();
    size_t full = _made.size();
    size_t told = _told.size();
    _made.resize(n);
    // Once the records run out, the made events left over are already in their places, so the loop
    // can stop.
    for (size_t i = n; i-- > 0 && told > 0;) {
        if (_told[told - 1].place(told - 1) != i) {
            _made[i] = std::move(_made[--full]);
            continue;
        }
        const Told& t = _told[--told];
        GameEvent& e = _made[i];
        // A moved-from event keeps its plain numbers, so the place is reset before the record's
        // few fields are set.
        e = GameEvent{};
        e.type = t.type;
        e.seat = t.seat;
        if (t.type == GameEvent::TRUMP_CHOSEN) e.suit = int(t.play);
        if (t.type != GameEvent::CARD_PLAYED && t.type != GameEvent::TRICK_WON && t.type != GameEvent::TRICK_DISCARDED)
            continue;
        size_t at = t.trick_place();
        // A place equal to the number of closed tricks means the trick is not closed yet: with 3
        // closed, 2 is the last of them and 3 is the one being played.
        const std::vector<Play>& trick = at < _tricks->size() ? (*_tricks)[at] : *_plays;
        if (t.type == GameEvent::CARD_PLAYED) {
            e.card = trick[t.play].card;
        } else {
            if (t.type == GameEvent::TRICK_WON) e.card = trick[t.play].card;
            e.plays = trick;
        }
    }
    // size() counts both lists, so the records must go now that each has its event, or they would
    // be counted twice and made again.
    _told.clear();
}

namespace {
std::string plays_text(const std::vector<Play>& plays) {
    std::string out = "[";
    for (size_t i = 0; i < plays.size(); ++i) {
        if (i) out += ", ";
        out += plays[i].text();
    }
    return out + "]";
}
std::string cards_text(const CardList& cards) {
    std::string out = "[";
    for (size_t i = 0; i < cards.size(); ++i) {
        if (i) out += ", ";
        out += cards[i] ? cards[i]->text() : "";
    }
    return out + "]";
}
std::string card_text(const CardPtr& c) { return c ? c->text() : ""; }
std::string flag(bool b) { return b ? "true" : "false"; }
}  // namespace

std::vector<std::pair<std::string, std::string>> GameEvent::fields() const {
    using std::to_string;
    switch (type) {
        case DEALT:
        case SET_ASIDE: return {};
        case TRUMP_CHOSEN: return {{"suit", to_string(suit)}};
        case TRUMP_PASSED:
        case DISCARDED: return {{"seat", to_string(seat)}};
        case TRUMP_ORDERED:
            return {{"seat", to_string(seat)},
                    {"suit", to_string(suit)},
                    {"picked_up", flag(picked_up)},
                    {"card", card_text(card)},
                    {"dealer", to_string(dealer)}};
        case PASSED: return {{"to", to}};
        case PLACED: return {{"seat", to_string(seat)}, {"zone", zone}, {"cards", cards_text(cards)}};
        case PREDICTED: return {{"seat", to_string(seat)}, {"tricks", to_string(tricks)}};
        case CARD_PLAYED: return {{"seat", to_string(seat)}, {"card", card_text(card)}};
        case CARD_PLACED: return {{"seat", to_string(seat)}, {"card", card_text(card)}, {"zone", zone}};
        case TRICK_WON: {
            std::string p = "[";
            for (size_t i = 0; i < powers.size(); ++i) {
                if (i) p += ", ";
                p += card_text(powers[i].card);
            }
            return {{"seat", to_string(seat)},
                    {"card", card_text(card)},
                    {"plays", plays_text(plays)},
                    {"powers", p + "]"}};
        }
        case TRICK_DISCARDED: return {{"plays", plays_text(plays)}};
        case STUCK: return {{"seat", to_string(seat)}, {"plays", plays_text(plays)}};
        case PIECE_MOVED: return {{"seat", to_string(seat)}, {"to", to_string(position)}};
        case HAND_OVER: {
            // Without a sweep the field is still listed, with empty text; otherwise it reads like
            // "seat 2, amount 20, payout 5".
            std::string s = sweep.present ? "seat " + to_string(sweep.seat) + ", amount " + to_string(sweep.amount) +
                                                ", payout " + to_string(sweep.payout)
                                          : "";
            return {{"winner", to_string(winner)},
                    {"game_over", flag(game_over)},
                    {"game_winner", to_string(game_winner)},
                    {"sweep", s}};
        }
        case RULE_LEARNED: return {{"block", block ? block->sentence() : ""}};
    }
    return {};
}

}  // namespace velloran
