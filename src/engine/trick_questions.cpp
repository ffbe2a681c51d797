// The engine's questions to its rules: the question index, the card memo,
// the rules' settings it keeps, filter sources and what "the state as it is
// now" means for everything it keeps.
#include <algorithm>
#include <bit>
#include <climits>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "engine/blocks/modifiers.h"
#include "engine/trick_game.h"
#include "engine/thread_store.h"

namespace velloran {

namespace {
constexpr int UNKNOWN = INT_MIN;

// Whether the block's modifiers leave its beats answer as its kind gives it,
// deciding and counting nothing more: raises (they change strengths alone)
// with nothing below them but filters and changes, which no condition reads.
bool leaves_beats_alone(const RuleBlock& b) {
    for (const auto& m : b.modifiers) {
        if (!m || !m->is_finished()) continue;
        if (!dynamic_cast<const RaiseChange*>(m.get())) return false;
        for (const auto& below : m->modifiers)
            if (below && below->is_finished() && !below->is_change() && !below->is_filter()) return false;
    }
    return true;
}
}  // namespace

// ---- The card memo.

void TrickGame::CardMemo::Bank::clear(bool impure_only) {
    std::vector<uint32_t>& list = impure_only ? impure_written : written;
    if (list.empty()) return;
    for (uint32_t w : list) {
        uint32_t table = w >> 24, at = w & 0xFFFFFF;
        if (table == 3) {
            beats[at] = -1;
            if (!beats_trace.empty()) beats_trace[at] = 0;
        } else {
            cards[table][at] = UNKNOWN;
            if (!card_trace[table].empty()) card_trace[table][at] = 0;
            if (table != POINTS && !play_keys.empty()) play_keys[at] = NO_PLAY_KEY;
        }
    }
    list.clear();
    if (!impure_only) {
        impure_written.clear();
        return;
    }
    // What was just forgotten leaves the list of what is written.
    std::erase_if(written, [&](uint32_t w) {
        uint32_t table = w >> 24, at = w & 0xFFFFFF;
        return table == 3 ? beats[at] < 0 : cards[table][at] == UNKNOWN;
    });
}

int64_t* TrickGame::CardMemo::Bank::play_keys_for(bool read_suits) {
    // Keys read otherwise than asked now say nothing.
    if (play_keys.empty() || play_keys_read_suits != read_suits) play_keys.assign(CAP, NO_PLAY_KEY);
    play_keys_read_suits = read_suits;
    return play_keys.data();
}

void TrickGame::CardMemo::Bank::_grow(int challenger, int card, size_t room) {
    size_t need = size_t(std::max(challenger, card)) + 1;
    // Grown at once to hold every card the deck may bring, rather than
    // copied over at each doubling.
    need = std::max(need, std::min(room, size_t(CAP)));
    size_t grown = std::max<size_t>(side ? side : 32, 32);
    while (grown < need) grown *= 2;
    std::vector<int8_t> more(grown * grown, int8_t(-1));
    bool traced = !card_trace[0].empty();  // a counting game's bank
    std::vector<uint32_t> more_traces(traced ? grown * grown : 0, 0);
    auto moved = [&](uint32_t at) { return uint32_t((at / side) * grown + at % side); };
    for (size_t at = 0; at < beats.size(); ++at) {
        if (beats[at] < 0) continue;
        more[moved(uint32_t(at))] = beats[at];
        if (traced) more_traces[moved(uint32_t(at))] = beats_trace[at];
    }
    for (auto* list : {&written, &impure_written})
        for (uint32_t& w : *list)
            if ((w >> 24) == 3) w = (3u << 24) | moved(w & 0xFFFFFF);
    beats = std::move(more);
    beats_trace = std::move(more_traces);
    side = grown;
}

void TrickGame::CardMemo::forget_all() {
    slot_of.fill(-1);
    used = 0;
    for (auto& b : banks) b.reset();
    current = nullptr;
    current_trump = -2;
    placed.clear();
    trace_start.assign(2, 0);  // trace 0: nothing decided
    names.clear();
    place_of.clear();
    ++epoch;
}

uint32_t TrickGame::CardMemo::keep_trace(const DecisionTrace& t, const std::vector<const RuleBlock*>& blocks) {
    if (t.empty()) return 0;
    if (names.empty()) names = blocks;
    if (place_of.size() != names.size()) {
        place_of.clear();
        for (uint32_t i = 0; i < names.size(); ++i) place_of.emplace_back(names[i], i);
        std::sort(place_of.begin(), place_of.end());
    }
    t.each([&](const RuleBlock* b, int times) {
        auto at = std::lower_bound(place_of.begin(), place_of.end(), std::make_pair(b, uint32_t(0)));
        if (at == place_of.end() || at->first != b) {
            // A block outside the holder's rules: named after them (no rules
            // alike take the memo then).
            at = place_of.insert(at, {b, uint32_t(names.size())});
            names.push_back(b);
        }
        placed.push_back({at->second, times});
    });
    trace_start.push_back(uint32_t(placed.size()));
    return uint32_t(trace_start.size() - 2);
}

void TrickGame::share_card_memo(std::shared_ptr<CardMemo> memo) {
    if (!memo) return;
    _memo_owner = std::move(memo);
    _memo = _memo_owner.get();
    _memo_goes_back = false;
    _memo_cleared();
    _memo_handed_in = !_rules_shape.known;
}

namespace {
// The card memos no engine holds, each with what its rules read. Counting
// games' memos wait apart from the others.
struct MemoStore {
    static constexpr size_t MOST = 32;
    struct Kept {
        std::shared_ptr<TrickGame::CardMemo> memo;
        TrickGame::MemoRulesRead read;
        bool counted = false;
    };
    std::vector<Kept> memos;
};
MemoStore* memo_store() { return ThreadStore<MemoStore>::get(); }

// Marks where a list of blocks starts in what the rules read.
const KindInfo* list_mark() {
    static const KindInfo mark;
    return &mark;
}

void note_block(const RuleBlock& b, TrickGame::MemoRulesRead& read) {
    const KindInfo& k = b.kind_info();
    read.kinds.push_back(&k);
    for (const auto& d : k.settings) read.values.push_back(d.get(b));
    for (const auto& m : b.modifiers)
        if (m) note_block(*m, read);
    read.kinds.push_back(nullptr);
}

// Where a reading of the rules against what was noted stands: the next kind
// and the next setting's value, and where each list ends.
struct NotedAt {
    const KindInfo* const* kind;
    const KindInfo* const* kinds_end;
    const SettingValue* value;
    const SettingValue* values_end;
};

// Whether the block reads as it did where `at` stands (it moves past the block).
bool reads_as_noted(const RuleBlock& b, NotedAt& at) {
    const KindInfo& k = b.kind_info();
    if (at.kind == at.kinds_end || *at.kind != &k) return false;
    ++at.kind;
    // The kind's settings are all there or the read ends: one look for them all.
    const SettingDecl* d = k.settings.data();
    const SettingDecl* d_end = d + k.settings.size();
    if (at.values_end - at.value < d_end - d) return false;
    const SettingValue* v = at.value;
    for (; d != d_end; ++d, ++v)
        if (!same_setting(*d, b, *v)) return false;
    at.value = v;
    for (const auto& m : b.modifiers)
        if (m && !reads_as_noted(*m, at)) return false;
    if (at.kind == at.kinds_end || *at.kind != nullptr) return false;
    ++at.kind;
    return true;
}
}  // namespace

void TrickGame::_note_memo_rules(MemoRulesRead& read) const {
    // The blocks and their settings decide every card answer; names and
    // descriptions don't.
    read.seats = state.seat_count;
    read.kinds.clear();
    read.values.clear();
    for (const auto* list : rules->lists()) {
        read.kinds.push_back(list_mark());
        for (const auto& b : *list)
            if (b) note_block(*b, read);
    }
}

bool TrickGame::_rules_read_as(const MemoRulesRead& read) const {
    if (read.seats != state.seat_count) return false;
    NotedAt at{read.kinds.data(), read.kinds.data() + read.kinds.size(), read.values.data(),
               read.values.data() + read.values.size()};
    const KindInfo* mark = list_mark();
    for (const auto* list : rules->lists()) {
        if (at.kind == at.kinds_end || *at.kind != mark) return false;
        ++at.kind;
        for (const auto& b : *list)
            if (b && !reads_as_noted(*b, at)) return false;
    }
    return at.kind == at.kinds_end && at.value == at.values_end;
}

void TrickGame::_take_stored_memo() {
    _memo_goes_back = false;
    // A memo shared with other games stays as it is; so does one where
    // counting reaches a tally outside a counting game.
    if (_memo_owner.use_count() != 1 || (!counts_gaps && _recording_needed())) return;
    MemoStore* store = memo_store();
    if (!store) return;
    _memo_goes_back = true;
    _memo_counted = counts_gaps;
    auto it = std::find_if(store->memos.begin(), store->memos.end(), [&](const MemoStore::Kept& kept) {
        return kept.counted == counts_gaps && _rules_read_as(kept.read);
    });
    if (it == store->memos.end()) {
        _note_memo_rules(_memo_read);
        return;
    }
    std::shared_ptr<CardMemo> taken = std::move(it->memo);
    _memo_read = std::move(it->read);
    store->memos.erase(it);
    if (counts_gaps && !_adopt_trace_names(*taken)) return;
    _memo_owner = std::move(taken);
    _memo = _memo_owner.get();
    // What the last holder learned from the game rather than the card goes.
    ++_memo->epoch;
    _memo_cleared();
}

bool TrickGame::_adopt_trace_names(CardMemo& memo) {
    // The last holder's blocks, place by place, are this engine's.
    const std::vector<const RuleBlock*>& mine = _shape().all;
    if (memo.traced() && memo.names.size() != mine.size()) return false;
    memo.names.assign(mine.begin(), mine.end());
    memo.place_of.clear();
    return true;
}

void TrickGame::_return_stored_memo() {
    if (!_memo_goes_back || _memo_owner.use_count() != 1) return;
    // It goes back as the kind of memo it was taken as.
    if (_memo_counted != counts_gaps) return;
    if (!counts_gaps) {
        if (_memo->trace_start.size() > 2) return;
        for (const auto& b : _memo->banks)
            if (b && !b->card_trace[0].empty()) return;
    }
    MemoStore* store = memo_store();
    if (!store || !_rules_read_as(_memo_read)) return;
    // Its counted decisions name this engine's blocks by their places, which
    // the next holder fills with its own.
    if (counts_gaps && _memo->traced() && _memo->names != _shape().all) return;
    // One memo waits for rules that read alike: this one takes its place.
    std::erase_if(store->memos, [&](const MemoStore::Kept& kept) {
        return kept.counted == counts_gaps && kept.read == _memo_read;
    });
    // A full store lets the memo that waited longest go.
    if (store->memos.size() >= MemoStore::MOST) store->memos.erase(store->memos.begin());
    store->memos.push_back({std::move(_memo_owner), std::move(_memo_read), counts_gaps});
    _memo_goes_back = false;
    _memo = nullptr;
}

void TrickGame::_memo_tick() {
    ++_memo->epoch;
    _memo_cleared();
    _memo_handed_in = false;
}

void TrickGame::clear_memo() {
    _memo->forget_all();
    _memo_cleared();
}

TrickGame::CardMemo::Bank* TrickGame::_memo_bank_found() {
    int trump = state.trump_suit;
    if (trump < -1 || trump > 7) return nullptr;
    auto& held = _memo->banks[size_t(trump + 1)];
    if (!held) {
        held = std::make_unique<Memo::Bank>();
        for (auto& t : held->cards) t.assign(Memo::CAP, UNKNOWN);
        held->fresh_epoch = held->impure_epoch = _memo->epoch;
    }
    Memo::Bank& b = *held;
    bool keeps = counts_gaps || !_recording_needed();
    if (!keeps && b.fresh_epoch != _memo->epoch) {
        b.clear(false);
        b.fresh_epoch = b.impure_epoch = _memo->epoch;
    }
    if (b.impure_epoch != _memo->epoch) {
        b.clear(true);
        b.impure_epoch = _memo->epoch;
    }
    if (counts_gaps && b.card_trace[0].empty()) {
        for (auto& t : b.card_trace) t.assign(Memo::CAP, 0);
        b.beats_trace.assign(b.beats.size(), 0);
    }
    _memo->current = &b;
    _memo->current_trump = trump;
    return &b;
}

template <class F>
int TrickGame::_memo_card(Memo::Table table, const Card& card, bool permanent, F&& work) {
    int s = permanent ? _memo->slot(card_index(card)) : -1;
    Memo::Bank* b = s >= 0 ? _memo_bank() : nullptr;
    if (!b) {
        ++_impure;
        return work();
    }
    int32_t& known = b->cards[table][size_t(s)];
    if (known != UNKNOWN) {
        if (counts_gaps && _counting_now()) _replay_trace(b->card_trace[table][size_t(s)]);
        return known;
    }
    uint64_t before = _impure;
    uint32_t written = (uint32_t(table) << 24) | uint32_t(s);
    if (counts_gaps) {
        // The remembered answer counts what working it out did.
        DecisionTrace trace;
        int v;
        {
            DecisionRecording rec(&trace);
            v = work();
        }
        if (_impure == before) {
            known = v;
            b->card_trace[table][size_t(s)] = _memo->keep_trace(trace, _shape().all);
            b->written.push_back(written);
        }
        return v;
    }
    int v;
    {
        DecisionBarrier barrier;
        v = work();
    }
    known = v;
    b->written.push_back(written);
    if (_impure != before) b->impure_written.push_back(written);
    return v;
}

// ---- The follow step on the memo's suits.

bool TrickGame::_memo_suits(SeatForms& kept, uint64_t held, const uint64_t*& sets, int& led) {
    // As suit_of reads a remembered suit, for every held form and the led card
    // at once; false where any of them would be asked. Before a lead the
    // chain reads no suit set, and nothing is read.
    static constexpr std::array<uint64_t, 9> NONE{};
    sets = NONE.data();
    led = Card::NO_SUIT;
    if (state.plays.empty()) return true;
    if (!_index_built || !_permanent[ASK_SUIT]) return false;
    Memo::Bank* b = _memo_bank();
    if (!b) return false;
    const std::vector<int32_t>& known = b->cards[Memo::SUIT];
    const std::vector<uint32_t>& traces = b->card_trace[Memo::SUIT];
    auto slot = [&](const Card& c) {
        int idx = card_index(c);
        return idx < 0 ? -1 : _memo->slot_of[size_t(idx)];
    };
    auto suit = [&](int s) {
        int v = s < 0 || size_t(s) >= known.size() ? INT32_MIN : known[size_t(s)];
        return v < -1 || v > 7 ? INT32_MIN : v;
    };
    SeatForms::MemoSuits& m = kept.memo_suits;
    const Card& first = *state.plays.get().front().card;
    int64_t led_trace = -1;
    if (first.suit != Card::NO_SUIT) {
        int s = slot(first);
        led = suit(s);
        if (led == INT32_MIN) return false;
        if (size_t(s) < traces.size()) led_trace = traces[size_t(s)];
    }
    // The hand's suits as found on an earlier turn: the held forms are some of those.
    if (m.serve(held, b, _memo_clears)) {
        m.led_trace = led_trace;
        sets = m.sets.data();
        return true;
    }
    if (!_fill_memo_suits(kept, held, b)) return false;
    m.led_trace = led_trace;
    sets = m.sets.data();
    return true;
}

bool TrickGame::_fill_memo_suits(SeatForms& kept, uint64_t held, Memo::Bank* b) {
    SeatForms::MemoSuits& m = kept.memo_suits;
    m.held = 0;
    const std::vector<int32_t>& known = b->cards[Memo::SUIT];
    const std::vector<uint32_t>& traces = b->card_trace[Memo::SUIT];
    // Cleared and kept set by set: a block clear or copy is a string
    // instruction, and the reads just after it wait for its stores.
    uint64_t found[9];
    found[0] = found[1] = found[2] = found[3] = found[4] = found[5] = found[6] = found[7] = found[8] = 0;
    const CardList& forms = kept.forms;
    const int16_t* slots = _memo->slot_of.data();
    const bool traced = !traces.empty();
    // Read through locals: the stores below would have the table's bounds read again for each card.
    const int32_t* suits = known.data();
    const size_t room = known.size();
    for (uint64_t w = held; w; w &= w - 1) {
        size_t i = size_t(__builtin_ctzll(w));
        int idx = card_index(*forms[i]);
        int s = idx < 0 ? -1 : slots[idx];
        if (s < 0 || size_t(s) >= room) return false;
        int v = suits[size_t(s)];
        if (v < -1 || v > 7) return false;
        found[size_t(v + 1)] |= uint64_t(1) << i;
        if (traced) m.traces[i] = traces[size_t(s)];
    }
    m.keep(found, traced, held, b, _memo_clears);
    return true;
}

uint64_t TrickGame::_off_suit_by_memo(const SeatForms& kept, uint64_t open, int led, const uint64_t* suits) {
    // Asking counts what the led card's suit decided once for each open card,
    // and each open card's own.
    Memo::Bank* bank = kept.memo_suits.bank;
    CountedSum sum;
    bool count = counts_gaps && _counting_now();
    if (count) _count_memo_suits(kept, bank, open, sum);
    uint64_t off = 0;
    if (led >= -1 && led <= 7) {
        uint64_t follow = suits[size_t(led + 1)] & kept.held;
        off = open & ~follow;
        // Whether the seat follows is counted as the block's look counts it.
        if (off && (!_recording_needed() ? !follow
                                         : !_follows_by_memo(kept, bank, kept.held, follow, CardBits::ones(off),
                                                             count ? &sum : nullptr)))
            off = 0;
    }
    sum.count();
    return off;
}

void TrickGame::_count_memo_suits(const SeatForms& kept, Memo::Bank* b, uint64_t open, CountedSum& sum) {
    // As _memo_hit replays a remembered suit's decisions (_memo_suits found each).
    const SeatForms::MemoSuits& m = kept.memo_suits;
    if (m.led_trace >= 0) _sum_trace(sum, uint32_t(m.led_trace), CardBits::ones(open));
    for (uint64_t w = open; w; w &= w - 1) _sum_trace(sum, _form_suit_trace(kept, b, size_t(__builtin_ctzll(w))));
}

bool TrickGame::_follows_by_memo(const SeatForms& kept, Memo::Bank* b, uint64_t held, uint64_t follow, int times,
                                 CountedSum* sum) {
    // The follow block's look through the hand (hand_of, then each card's
    // suit in hand order up to the first of the led suit), kept for the turn
    // and used `times` over: each remembered suit read there is counted
    // `times` over, as _memo_hit replays it.
    ++_impure;
    uint64_t first = held & follow;
    uint64_t seen = first ? held & ((first & (~first + 1)) * 2 - 1) : held;
    if (sum)
        for (uint64_t w = seen; w; w &= w - 1) _sum_trace(*sum, _form_suit_trace(kept, b, size_t(__builtin_ctzll(w))), times);
    return first != 0;
}

// ---- The question index.

void TrickGame::_build_index() {
    static_assert(QUESTION_COUNT < 64);
    for (auto& list : _index) list.clear();
    _permanent.fill(true);
    for (const auto* list : rules->lists()) {
        for (const auto& b : *list) {
            if (!b || !b->is_finished()) continue;
            // The questions it answers, in their order.
            uint64_t qs = b->answers().bits() & ((uint64_t(1) << QUESTION_COUNT) - 1);
            for (; qs; qs &= qs - 1) {
                int q = std::countr_zero(qs);
                _index[size_t(q)].push_back(b.get());
                if (b->is_live_for(Question(q))) _permanent[size_t(q)] = false;
            }
        }
    }
    _play_chain.clear();
    _chain_reads_suits = _chain_follows_alone = true;
    _first_follow = nullptr;
    for (RuleBlock* b : _index[ASK_CAN_PLAY]) {
        PlayStepOf& step = _play_chain.emplace_back();
        step.block = b;
        step.at_once = b->decides_can_play_at_once();
        if (step.at_once) {
            step.step = b->play_step();
            step.modifiers = b->modifiers.size();
            for (const auto& m : b->modifiers)
                if (m && m->is_finished() && !m->is_filter())
                    step.conditions.push_back({m.get(), m->allows_once_played()});
        }
        bool follow = step.at_once && step.step == RuleBlock::PlayStep::FOLLOW;
        if (!step.at_once || step.step == RuleBlock::PlayStep::ASKED || (follow && !step.conditions.empty()))
            _chain_reads_suits = false;
        if (!follow || !step.conditions.empty()) _chain_follows_alone = false;
        if (follow && !_first_follow) _first_follow = b;
    }
    // Beats replies are read through suit_of and strength_of, so they can be
    // remembered only while those can.
    _permanent[ASK_BEATS] = _permanent[ASK_BEATS] && _permanent[ASK_STRENGTH] && _permanent[ASK_SUIT];
    _beats_chain.clear();
    _beats_worked_out = true;
    for (RuleBlock* b : _index[ASK_BEATS]) {
        RuleBlock::BeatsStep step = b->beats_step();
        if (step == RuleBlock::BeatsStep::ASKED || !leaves_beats_alone(*b)) _beats_worked_out = false;
        _beats_chain.push_back({b, step});
    }
    _forget_settled();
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
    _fixed_teams.clear();
    if (_memo_handed_in) _memo_tick();
    else clear_memo();
    _forget_filter_tables();
    _played_watches.clear();
}

Reply TrickGame::_ask(Question q, const AskRecord& a, Reply fallback) {
    for (RuleBlock* b : _blocks_for(q)) {
        Reply r = b->decide(q, a);
        if (!r.is_none()) return r;
    }
    return fallback;
}

Reply TrickGame::_settle(Question q, SettledReply& s, bool record) {
    s.trace.clear();
    if (record) {
        DecisionRecording rec(&s.trace);
        s.reply = _ask(q, AskRecord{this}, Reply::none());
    } else {
        s.reply = _ask(q, AskRecord{this}, Reply::none());
    }
    s.traced = record;
    s.trump = state.trump_suit;
    s.hand = _settled_hand;
    return s.reply;
}

Reply TrickGame::ask(Question q, const AskRecord& a, Reply fallback) {
    ++_impure;
    return _ask(q, a, fallback);
}

int TrickGame::_suit_asked(const Card& card) {
    const auto& blocks = _blocks_for(ASK_SUIT);
    if (blocks.empty()) return card.suit;
    return _memo_card(Memo::SUIT, card, _permanent[ASK_SUIT], [&] {
        AskRecord a;
        a.game = this;
        a.card = &card;
        Reply r = _ask(ASK_SUIT, a, Reply::none());
        return r.is_none() ? card.suit : r.as_int();
    });
}

int TrickGame::_strength_asked(const Card& card, const std::vector<Play>* plays) {
    const auto& blocks = _blocks_for(ASK_STRENGTH);
    if (blocks.empty()) return card.rank;
    return _memo_card(Memo::STRENGTH, card, _permanent[ASK_STRENGTH], [&] {
        AskRecord a;
        a.game = this;
        a.card = &card;
        a.plays = plays ? plays : &state.plays;
        Reply r = _ask(ASK_STRENGTH, a, Reply::none());
        return r.is_none() ? card.rank : r.as_int();
    });
}

int TrickGame::_points_asked(const Card& card) {
    const auto& blocks = _blocks_for(ASK_POINTS);
    if (blocks.empty()) return 0;
    return _memo_card(Memo::POINTS, card, _permanent[ASK_POINTS], [&] {
        AskRecord a;
        a.game = this;
        a.card = &card;
        Reply r = _ask(ASK_POINTS, a, Reply::none());
        return r.is_none() ? 0 : r.as_int();
    });
}

bool TrickGame::_beats_by_chain(const Card& challenger, const Card& card, const std::vector<Play>* plays) {
    // What each block's answer reads, in its order; the block that answers
    // counts its decision as deciding counts it.
    for (const BeatsStepOf& s : _beats_chain) {
        bool yes;
        if (s.step == RuleBlock::BeatsStep::TRUMP) {
            int trump = state.trump_suit;
            if (trump == -1) continue;
            bool attacker = suit_of(challenger, plays) == trump;
            bool defender = suit_of(card, plays) == trump;
            if (attacker == defender) continue;
            yes = attacker;
        } else {
            if (suit_of(challenger, plays) != suit_of(card, plays)) continue;
            yes = strength_of(challenger, plays) > strength_of(card, plays);
        }
        s.block->count_as_decided(1, true);
        return yes;
    }
    return false;
}

int TrickGame::_beats_by_bank(const Memo::Bank& b, const Card& challenger, const Card& card, int sc, int sd) const {
    // As suit_of and strength_of read them (each answer kept for these slots, or the card's own).
    int cs = challenger.suit, ds = card.suit;
    if (!_index[ASK_SUIT].empty()) {
        if (cs != Card::NO_SUIT && (cs = b.cards[Memo::SUIT][size_t(sc)]) == UNKNOWN) return -1;
        if (ds != Card::NO_SUIT && (ds = b.cards[Memo::SUIT][size_t(sd)]) == UNKNOWN) return -1;
    }
    for (const BeatsStepOf& s : _beats_chain) {
        if (s.step == RuleBlock::BeatsStep::TRUMP) {
            int trump = state.trump_suit;
            if (trump == -1) continue;
            bool attacker = cs == trump, defender = ds == trump;
            if (attacker == defender) continue;
            return attacker ? 1 : 0;
        }
        if (cs != ds) continue;
        if (_index[ASK_STRENGTH].empty()) return challenger.rank > card.rank ? 1 : 0;
        int cr = b.cards[Memo::STRENGTH][size_t(sc)], dr = b.cards[Memo::STRENGTH][size_t(sd)];
        if (cr == UNKNOWN || dr == UNKNOWN) return -1;
        return cr > dr ? 1 : 0;
    }
    return 0;
}

bool TrickGame::_beats_asked(const Card& challenger, const Card& card, const std::vector<Play>* plays) {
    const auto& blocks = _blocks_for(ASK_BEATS);
    if (blocks.empty()) return false;
    int ci = card_index(challenger), di = card_index(card);
    auto work = [&] {
        if (_beats_worked_out) return _beats_by_chain(challenger, card, plays ? plays : &state.plays);
        AskRecord a;
        a.game = this;
        a.challenger = &challenger;
        a.card = &card;
        a.plays = plays ? plays : &state.plays;
        Reply r = _ask(ASK_BEATS, a, Reply::none());
        return !r.is_none() && r.as_bool();
    };
    int sc = _permanent[ASK_BEATS] ? _memo->slot(ci) : -1;
    int sd = sc >= 0 ? _memo->slot(di) : -1;
    Memo::Bank* b = sd >= 0 ? _memo_bank() : nullptr;
    if (!b) {
        ++_impure;
        return work();
    }
    b->fit(sc, sd, _last_deal.size());
    size_t at = b->at(sc, sd);
    int8_t& known = b->beats[at];
    if (known >= 0) {
        if (counts_gaps && _counting_now()) _replay_trace(b->beats_trace[at]);
        return (known & 1) != 0;
    }
    uint64_t before = _impure;
    uint32_t written = (3u << 24) | uint32_t(at);
    if (counts_gaps) {
        DecisionTrace trace;
        bool v;
        {
            DecisionRecording rec(&trace);
            v = work();
        }
        if (_impure == before) {
            known = v ? 1 : 0;
            b->beats_trace[at] = _memo->keep_trace(trace, _shape().all);
            b->written.push_back(written);
        }
        return v;
    }
    // Where nothing counts, a chain of steps reads only suits and strengths,
    // and the bank holding them decides the pair at once.
    if (_beats_worked_out && !_recording_needed()) {
        int by_bank = _beats_by_bank(*b, challenger, card, sc, sd);
        if (by_bank >= 0) {
            known = int8_t(by_bank);
            b->written.push_back(written);
            return by_bank != 0;
        }
    }
    bool v;
    {
        DecisionBarrier barrier;
        v = work();
    }
    bool impure = _impure != before;
    known = int8_t((v ? 1 : 0) | (impure ? 2 : 0));
    b->written.push_back(written);
    if (impure) b->impure_written.push_back(written);
    return v;
}

int TrickGame::led_suit() {
    ++_impure;
    if (state.plays.empty() || !state.plays.front().card) return -1;
    return suit_of(*state.plays.front().card, &state.plays);
}

TrickGame::RecentSource& TrickGame::_recent_source_found(const RuleBlock* block) {
    RecentSource& recent = _recent_sources[(uintptr_t(block) >> 4) & 63];
    const RuleBlock* source;
    auto it = _filter_sources.find(block);
    if (it != _filter_sources.end()) {
        source = it->second;
    } else {
        source = block->filter_source(rules.get());
        _filter_sources.emplace(block, source);
    }
    recent = {block, source, nullptr};
    if (source->filters_by_card_alone()) {
        for (auto& t : _filter_tables)
            if (t->source == source) recent.table = t.get();
        if (!recent.table) {
            _filter_tables.push_back(std::make_unique<FilterTable>());
            _filter_tables.back()->source = source;
            _filter_tables.back()->key = source->filters_key();
            recent.table = _filter_tables.back().get();
        }
    }
    return recent;
}

void TrickGame::_forget_filter_tables() {
    _holder_seen = {};
    _filter_sources.clear();
    _recent_sources.fill({});
    _filter_tables.clear();
}

const RuleBlock* TrickGame::filter_source_of(const RuleBlock* block) { return _recent_source(block).source; }

bool TrickGame::_filters_pass_asked(RecentSource& recent, const Card& card, int idx) {
    if (!recent.table || idx < 0) return recent.source->passes_filters(card, this);
    // Asking may look up other sources: the table is held by its own address.
    FilterTable* table = recent.table;
    bool pass = recent.source->passes_filters(card, this);
    table->known[size_t(idx)] = pass ? 2 : 1;
    return pass;
}

int TrickGame::first_holder(const RuleBlock* block) {
    int seats = state.seat_count;
    // Filters that answer by the card alone find the same holder in the same hands.
    FilterTable* table = _recent_source(block).table;
    HolderSeen& seen = _holder_seen;
    if (table && seen.table == table && seen.block == block && seen.seats == seats &&
        seen.serial == state.zones.serial() && _hands_written() <= seen.written) {
        _impure += uint64_t(seen.seat < 0 ? seats : seen.seat + 1);  // as the look through the hands
        return seen.seat;
    }
    const FilterTable* first_table = table;
    int found = -1;
    for (int seat = 0; seat < seats && found < 0; ++seat) {
        ++_impure;  // as hand_of
        for (const CardPtr& c : _hand(seat)) {
            // The table's answer where it has one, as filters_pass reads it.
            int idx = card_index(*c);
            uint8_t known = table && idx >= 0 ? table->known[size_t(idx)] : 0;
            bool pass = known ? known == 2 : filters_pass(block, *c);
            if (!known) table = _recent_source(block).table;  // asking may have made the tables again
            if (pass) {
                found = seat;
                break;
            }
        }
    }
    seen = {};
    if (first_table && table == first_table)
        seen = {block, table, state.zones.serial(), _hands_written(), seats, found};
    return found;
}

TrickGame::PlayedWatch& TrickGame::_watch_of(const RuleBlock* block) {
    for (PlayedWatch& x : _played_watches)
        if (x.owner == block) return x;
    return _played_watches.emplace_back(PlayedWatch{block});
}

bool TrickGame::played_before(const RuleBlock* block, int earlier) {
    ++_impure;
    return _played_before(_watch_of(block), earlier);
}

bool TrickGame::_played_before_looked(PlayedWatch& watch, int earlier) {
    PlayedWatch* w = &watch;
    const RuleBlock* block = w->owner;
    const CardList& played = this->played();
    // "played" only grows during a hand: a watch that no longer reads it starts again.
    if (w->seen > played.size() || (w->seen > 0 && played[w->seen - 1].get() != w->last)) *w = PlayedWatch{block};
    size_t upto = size_t(std::clamp(earlier, 0, int(played.size())));
    if (w->found < 0) {
        for (; w->seen < upto; ++w->seen)
            if (filters_pass(block, *played[w->seen])) {
                w->found = int(w->seen);
                w->last = played[w->seen].get();
                ++w->seen;
                break;
            }
        if (w->found < 0 && w->seen > 0) w->last = played[w->seen - 1].get();
    }
    return w->found >= 0 && size_t(w->found) < upto;
}

CardList TrickGame::by_suit(const CardList& cards) {
    CardList out = cards;
    std::stable_sort(out.begin(), out.end(), [](const CardPtr& a, const CardPtr& b) {
        if (a->suit != b->suit) return a->suit < b->suit;
        return a->rank > b->rank;
    });
    return out;
}

// ---- The rules' settings, each read through the ruleset once and kept.

template <class F>
void TrickGame::_each_setting(F&& f) {
    using R = RulesRead;
    constexpr int setup = RuleBlock::SETUP, scoring = RuleBlock::SCORING;
    f(Setting::TOGETHER, &R::together, &Ruleset::together, ASK_TOGETHER, setup);
    f(Setting::LEFTOVER, &R::leftover, &Ruleset::leftover, ASK_LEFTOVER, setup);
    f(Setting::SET_ASIDE, &R::set_aside, &Ruleset::set_aside, ASK_SET_ASIDE, setup);
    f(Setting::PREDICTIONS, &R::predictions, &Ruleset::predictions, ASK_PREDICT, setup);
    f(Setting::HAND_SIZE, &R::hand_size, &Ruleset::hand_size, ASK_HAND_SIZE, setup);
    f(Setting::TRUMP, &R::trump, &Ruleset::trump, ASK_TRUMP, setup);
    f(Setting::DECK, &R::deck, &Ruleset::deck, ASK_DECK, setup);
    f(Setting::TRICK_POINTS, &R::trick_points, &Ruleset::trick_points, ASK_TRICK_POINTS, scoring);
    f(Setting::GOAL, &R::goal, &Ruleset::goal, ASK_GOAL, scoring);
    f(Setting::GAME_END, &R::game_end, &Ruleset::game_end, ASK_GAME_END, scoring);
    f(Setting::EACH_LEADS, &R::each_leads, &Ruleset::each_leads, ASK_EACH_LEADS, scoring);
    f(Setting::TRACK_RACE, &R::track_race, &Ruleset::track_race, ASK_TRACK_END, scoring);
}

void TrickGame::_keep_settings() const {
    RulesShape& shape = _rules_shape;
    if (!shape.settings_known) return;
    // A setting no block answers reads as on no rules while the shape holds:
    // set once (a hand before the shape was known read the rules themselves).
    if (!shape.unanswered_set) {
        // What an empty ruleset says is what any ruleset says where no block answers.
        static const RulesRead none = [] {
            const Ruleset empty;
            RulesRead r;
            _each_setting([&](Setting, auto field, auto read, Question, int) { (r.*field).value = (empty.*read)(); });
            return r;
        }();
        _each_setting([&](Setting s, auto field, auto, Question, int) {
            if (shape.answered >> size_t(s) & 1) return;
            auto& fact = _read.*field;
            fact.value = (none.*field).value;
            fact.trace.clear();
            fact.traced = true;  // it decided nothing
            fact.known = true;
        });
        shape.unanswered_set = true;
    }
    // A setting read while its rule held the settings it holds now reads the same.
    uint32_t stale = 0;
    for (uint32_t left = shape.answered; left; left &= left - 1) {
        auto s = size_t(std::countr_zero(left));
        const RulesShape::AnsweredBy& by = shape.answered_by[s];
        const RulesRead::Seen& seen = _read.seen[s];
        bool holds = by.by && seen.by == by.by && typeid(*by.by) == *by.type;
        for (int i = 0; holds && i < by.count; ++i) holds = *by.at[size_t(i)] == seen.values[size_t(i)];
        if (!holds) stale |= uint32_t(1) << s;
    }
    if (stale)
        _each_setting([&](Setting s, auto field, auto, Question, int) {
            if (stale >> size_t(s) & 1) (_read.*field).reset();
        });
    for (auto* f : {&_read.track_length, &_read.tricks_per_hand}) f->reset();
    _read.suits.reset();
}

void TrickGame::_note_setting(Setting s) const {
    // A read before the shape is known is read again next hand.
    const RulesShape::AnsweredBy& by = _rules_shape.answered_by[size_t(s)];
    RulesRead::Seen& seen = _read.seen[size_t(s)];
    seen.by = _rules_shape.settings_known ? by.by : nullptr;
    if (!seen.by) return;
    for (int i = 0; i < by.count; ++i) seen.values[size_t(i)] = *by.at[size_t(i)];
}

int TrickGame::_leftover() const {
    return _setting(_read.leftover, Setting::LEFTOVER, [&] { return rules->leftover(); });
}
const std::vector<int>& TrickGame::_suits() const {
    return _fact(_read.suits, [&] { return rules->suits(); });
}
int TrickGame::_set_aside() const {
    return _setting(_read.set_aside, Setting::SET_ASIDE, [&] { return rules->set_aside(); });
}
int TrickGame::_trick_points() const {
    return _setting(_read.trick_points, Setting::TRICK_POINTS, [&] { return rules->trick_points(); });
}
int TrickGame::_goal() const {
    return _setting(_read.goal, Setting::GOAL, [&] { return rules->goal(); });
}
int TrickGame::_game_end() const {
    return _setting(_read.game_end, Setting::GAME_END, [&] { return rules->game_end(); });
}
bool TrickGame::_each_leads() const {
    return _setting(_read.each_leads, Setting::EACH_LEADS, [&] { return rules->each_leads(); });
}
bool TrickGame::_track_race() const {
    return _setting(_read.track_race, Setting::TRACK_RACE, [&] { return rules->track_race(); });
}
int TrickGame::_track_length() const {
    return _fact(_read.track_length, [&] { return rules->track_length(); });
}
const std::optional<Ruleset::Predictions>& TrickGame::_predictions() const {
    return _setting(_read.predictions, Setting::PREDICTIONS, [&] { return rules->predictions(); });
}
const std::vector<RuleBlock*>& TrickGame::_place_rules() const {
    return _fact(_read.place_rules, [&] { return rules->place_rules(); });
}
const DeckSpec& TrickGame::rules_deck() {
    return _setting(_read.deck, Setting::DECK, [&] { return rules->deck(); });
}
int TrickGame::tricks_per_hand() {
    // The ruleset's own sum, made of the settings this hand has read (each
    // read counting what reading it counts, as the ruleset's reads would).
    return _fact(_read.tricks_per_hand, [&] {
        int n = _setting(_read.hand_size, Setting::HAND_SIZE, [&] { return rules->hand_size(); }) - _set_aside();
        for (const RuleBlock* p : _place_rules()) n -= p->get_int("count");
        return n - _leftover();
    });
}

bool TrickGame::_find_tallies() const {
    RulesShape& shape = const_cast<RulesShape&>(const_cast<TrickGame*>(this)->_shape());
    uint64_t seen = TallyRef::changes();
    if (shape.tallies_seen != seen) {
        shape.any_tally = false;
        for (const RuleBlock* b : shape.all)
            if (b->decision_counts) shape.any_tally = true;
        shape.tallies_seen = seen;
    }
    return shape.any_tally;
}

namespace {
void mix_layout(uint64_t& h, uint64_t x) { h = (h ^ x) * 0x100000001b3ull; }
// The block's identity, whether it is finished and how many modifiers it has,
// as one word. Not its address: a block made where a dropped one stood has it.
void mix_block(uint64_t& h, const RuleBlock& b) {
    mix_layout(h, (b.identity << 2) ^ (b.is_finished() ? 1 : 2) ^ (uint64_t(b.modifiers.size()) << 48));
}
void walk_layout(uint64_t& h, const RuleBlock& b) {
    mix_block(h, b);
    for (const auto& m : b.modifiers)
        if (m) walk_layout(h, *m);
}
}  // namespace

uint64_t TrickGame::_rules_layout() const {
    uint64_t h = 0x84222325cbf29ce4ull;
    for (const auto* list : rules->lists()) {
        mix_layout(h, list->size());
        // Asked at every hand's start: the blocks themselves are walked here.
        for (const auto& b : *list) {
            if (!b) continue;
            mix_block(h, *b);
            for (const auto& m : b->modifiers)
                if (m) walk_layout(h, *m);
        }
    }
    return h;
}

namespace {
// The block's modifiers as all_modifiers lists them, each followed by its own.
void add_modifiers(std::vector<const RuleBlock*>& out, const RuleBlock& b) {
    for (const auto& m : b.modifiers)
        if (m) {
            out.push_back(m.get());
            add_modifiers(out, *m);
        }
}
}  // namespace

const TrickGame::RulesShape& TrickGame::_make_shape() {
    {
        RulesShape s;
        s.layout = _rules_layout();
        size_t blocks = 0;
        for (const auto* list : rules->lists()) blocks += list->size();
        s.blocks.reserve(blocks);
        s.all.reserve(blocks * 2);
        // As Ruleset::settles_every_trick reads it, on the kept answers.
        for (const auto* list : rules->lists())
            for (const auto& b : *list) {
                if (!b) continue;
                s.blocks.push_back(b.get());
                s.all.push_back(b.get());
                add_modifiers(s.all, *b);
                if (b->answered().has(ASK_STRENGTH)) s.settles_every_trick = true;
            }
        for (const auto& b : rules->scoring)
            if (b && b->is_finished() && b->class_name() == "ZoneScoringBlock") s.zone_scoring.push_back(b.get());
        _find_setting_rules(s);
        s.known = true;
        _rules_shape = std::move(s);
    }
    return _rules_shape;
}

void TrickGame::_find_setting_rules(RulesShape& s) const {
    // As Ruleset::ask passes blocks by: only a finished block answers.
    // Per section and question: the last block that answers, and how many do.
    std::array<std::array<const RuleBlock*, QUESTION_COUNT>, 2> by_last{};
    std::array<std::array<uint8_t, QUESTION_COUNT>, 2> answering{};
    for (int k = 0; k < 2; ++k)
        for (const auto& b : k == 0 ? rules->setup : rules->scoring)
            if (b && b->is_finished())
                for (uint64_t qs = b->answered().bits() & ((uint64_t(1) << QUESTION_COUNT) - 1); qs; qs &= qs - 1) {
                    auto q = Question(std::countr_zero(qs));
                    by_last[size_t(k)][q] = b.get();
                    if (answering[size_t(k)][q] < 2) ++answering[size_t(k)][q];
                }
    // The one finished block of a setting's section that answers it,
    // kept where its answer follows from its own int settings alone.
    s.answered = 0;
    s.answered_by = {};
    s.unanswered_set = false;
    _each_setting([&](Setting setting, auto, auto, Question q, int section) {
        size_t k = section == RuleBlock::SETUP ? 0 : 1;
        if (answering[k][q] == 0) return;
        s.answered |= uint32_t(1) << size_t(setting);
        const RuleBlock* by = by_last[k][q];
        if (answering[k][q] != 1 || !by->modifiers.empty()) return;
        RulesShape::AnsweredBy& kept = s.answered_by[size_t(setting)];
        int n = 0;
        // Inherited settings (unfilled, the section) only decide whether it is finished.
        for (const auto& d : by->kind_info().settings) {
            if (d.inherited) continue;
            if (!d.int_member || n == int(kept.at.size())) return;
            kept.at[size_t(n++)] = &(by->*d.int_member);
        }
        kept.by = by;
        kept.type = &typeid(*by);
        kept.count = n;
    });
    s.settings_known = true;
}

int TrickGame::_block_index(const RuleBlock* rule) {
    // Asked only where something is placed instead of played: the blocks are looked through.
    const auto& blocks = _shape().blocks;
    auto it = std::find(blocks.begin(), blocks.end(), rule);
    return it == blocks.end() ? -1 : int(it - blocks.begin());
}

}  // namespace velloran
