// The engine's questions to its rules: the question index, the card memo,
// filter sources and the blocks' scratch notes.
#include <algorithm>
#include <climits>

#include "engine/trick_game.h"

namespace velloran {

namespace {
// Dense card index: suit -1..7 (9 rows) x rank 0..31.
constexpr int SUIT_ROWS = 9;
constexpr int RANKS = 32;
constexpr int CARD_SLOTS = SUIT_ROWS * RANKS;
constexpr int UNKNOWN = INT_MIN;
}  // namespace

int TrickGame::card_index(const Card& c) {
    if (c.suit < -1 || c.suit > 7 || c.rank < 0 || c.rank >= RANKS) return -1;
    return (c.suit + 1) * RANKS + c.rank;
}

void TrickGame::Memo::clear() {
    constexpr size_t BEATS_SLOTS = size_t(CARD_SLOTS) * CARD_SLOTS;
    if (beats.size() != BEATS_SLOTS) {
        beats.assign(BEATS_SLOTS, int8_t(-1));
        cards_written = true;
    } else if (beats_written.size() > BEATS_SLOTS / 16) {
        std::fill(beats.begin(), beats.end(), int8_t(-1));
    } else {
        for (uint32_t slot : beats_written) beats[slot] = -1;
    }
    beats_written.clear();
    if (cards_written) {
        suit.assign(CARD_SLOTS, UNKNOWN);
        strength.assign(CARD_SLOTS, UNKNOWN);
        points.assign(CARD_SLOTS, UNKNOWN);
        cards_written = false;
    }
}

void TrickGame::clear_memo() { _memo.clear(); }

void TrickGame::_build_index() {
    for (auto& list : _index) list.clear();
    _permanent.fill(true);
    for (const auto* list : rules->lists()) {
        for (const auto& b : *list) {
            if (!b || !b->is_finished()) continue;
            QuestionSet qs = b->answers();
            for (int q = 0; q < QUESTION_COUNT; ++q) {
                if (!qs.has(Question(q))) continue;
                _index[size_t(q)].push_back(b.get());
                if (b->is_live_for(Question(q))) _permanent[size_t(q)] = false;
            }
        }
    }
    // Beats replies are read through suit_of and strength_of, so they can be
    // remembered only while those can.
    _permanent[ASK_BEATS] = _permanent[ASK_BEATS] && _permanent[ASK_STRENGTH] && _permanent[ASK_SUIT];
    _index_built = true;
}

const std::vector<RuleBlock*>& TrickGame::_blocks_for(Question q) {
    if (!_index_built) _build_index();
    return _index[q];
}

bool TrickGame::is_permanent(Question q) {
    if (!_index_built) _build_index();
    return q < QUESTION_COUNT && _permanent[q];
}

void TrickGame::_clear_caches() {
    _index_built = false;
    _memo.clear();
    _filter_sources.clear();
}

Reply TrickGame::ask(Question q, const AskRecord& a, Reply fallback) {
    for (RuleBlock* b : _blocks_for(q)) {
        Reply r = b->decide(q, a);
        if (!r.is_none()) return r;
    }
    return fallback;
}

int TrickGame::suit_of(const Card& card, const std::vector<Play>* plays) {
    if (card.suit == Card::NO_SUIT) return card.suit;
    const auto& blocks = _blocks_for(ASK_SUIT);
    if (blocks.empty()) return card.suit;
    int idx = card_index(card);
    bool memo = idx >= 0 && !counts_gaps && _permanent[ASK_SUIT];
    if (memo && _memo.suit[size_t(idx)] != UNKNOWN) return _memo.suit[size_t(idx)];
    AskRecord a;
    a.game = this;
    a.card = &card;
    Reply r = ask(ASK_SUIT, a, Reply::none());
    int v = r.is_none() ? card.suit : r.as_int();
    if (memo) _memo.set(_memo.suit, idx, v);
    return v;
}

int TrickGame::strength_of(const Card& card, const std::vector<Play>* plays) {
    const auto& blocks = _blocks_for(ASK_STRENGTH);
    if (blocks.empty()) return card.rank;
    int idx = card_index(card);
    bool memo = idx >= 0 && !counts_gaps && _permanent[ASK_STRENGTH];
    if (memo && _memo.strength[size_t(idx)] != UNKNOWN) return _memo.strength[size_t(idx)];
    AskRecord a;
    a.game = this;
    a.card = &card;
    a.plays = plays ? plays : &state.plays;
    Reply r = ask(ASK_STRENGTH, a, Reply::none());
    int v = r.is_none() ? card.rank : r.as_int();
    if (memo) _memo.set(_memo.strength, idx, v);
    return v;
}

int TrickGame::points_of(const Card& card) {
    const auto& blocks = _blocks_for(ASK_POINTS);
    if (blocks.empty()) return 0;
    int idx = card_index(card);
    bool memo = idx >= 0 && !counts_gaps && _permanent[ASK_POINTS];
    if (memo && _memo.points[size_t(idx)] != UNKNOWN) return _memo.points[size_t(idx)];
    AskRecord a;
    a.game = this;
    a.card = &card;
    Reply r = ask(ASK_POINTS, a, Reply::none());
    int v = r.is_none() ? 0 : r.as_int();
    if (memo) _memo.set(_memo.points, idx, v);
    return v;
}

bool TrickGame::beats(const Card& challenger, const Card& card, const std::vector<Play>* plays) {
    const auto& blocks = _blocks_for(ASK_BEATS);
    if (blocks.empty()) return false;
    int ci = card_index(challenger), di = card_index(card);
    bool memo = ci >= 0 && di >= 0 && !counts_gaps && _permanent[ASK_BEATS];
    size_t slot = memo ? size_t(ci) * CARD_SLOTS + size_t(di) : 0;
    if (memo && _memo.beats[slot] >= 0) return _memo.beats[slot] != 0;
    AskRecord a;
    a.game = this;
    a.challenger = &challenger;
    a.card = &card;
    a.plays = plays ? plays : &state.plays;
    Reply r = ask(ASK_BEATS, a, Reply::none());
    bool v = !r.is_none() && r.as_bool();
    if (memo) _memo.set_beats(slot, v);
    return v;
}

int TrickGame::led_suit() {
    if (state.plays.empty() || !state.plays.front().card) return -1;
    return suit_of(*state.plays.front().card, &state.plays);
}

void TrickGame::note(const NoteKey& key, std::any value) {
    if (!value.has_value()) _notes.erase(key);
    else _notes[key] = std::move(value);
}

void TrickGame::forget(const NoteKey& key) { _notes.erase(key); }

const std::any* TrickGame::recall(const NoteKey& key) const {
    auto it = _notes.find(key);
    return it == _notes.end() ? nullptr : &it->second;
}

const RuleBlock* TrickGame::filter_source_of(const RuleBlock* block) {
    auto it = _filter_sources.find(block);
    if (it != _filter_sources.end()) return it->second;
    const RuleBlock* source = block->filter_source(rules.get());
    _filter_sources.emplace(block, source);
    return source;
}

CardList TrickGame::by_suit(const CardList& cards) {
    CardList out = cards;
    std::stable_sort(out.begin(), out.end(), [](const CardPtr& a, const CardPtr& b) {
        if (a->suit != b->suit) return a->suit < b->suit;
        return a->rank > b->rank;
    });
    return out;
}

}  // namespace velloran
