// Hand flow, turns, choices and answers.
#include "engine/trick_game.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <map>
#include <mutex>

#include "engine/rule_enums.h"
#include "engine/seats.h"
#include "engine/thread_store.h"

namespace velloran {

namespace {
bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }



// Counters a new hand erases (1), a new game too (2), none (3).
uint8_t life_of(const std::string& k) {
    static const char* per_hand[] = {TrickGame::SWEEP_CHOICE, TrickGame::STUCK,       TrickGame::ACTED,
                                     TrickGame::MOVED,        TrickGame::ORDER_TURNS, TrickGame::MAKER,
                                     TrickGame::DISCARDING,   TrickGame::TURNED,      TrickGame::ALONE};
    if (starts_with(k, "tricks/") || starts_with(k, "predicted/") || starts_with(k, "placed/") ||
        starts_with(k, "placed_instead/"))
        return 1;
    for (const char* p : per_hand)
        if (k == p) return 1;
    if (starts_with(k, "total/") || starts_with(k, "piece/") || starts_with(k, "last_tricks/") ||
        k == TrickGame::HANDS_THIS_GAME || k == TrickGame::TIE_REPLAYS)
        return 2;
    return 3;
}

std::string seat_key(const char* kind, int seat) { return std::string(kind) + "/" + std::to_string(seat); }
}  // namespace

TrickGame::TrickGame(std::shared_ptr<Ruleset> r, int seat_count, std::optional<uint64_t> seed)
    : rules(r ? std::move(r) : std::make_shared<Ruleset>()), state(seat_count < 0 ? rules->seats() : seat_count, seed) {
    state.watch(asks_creator);
    state.watch(counts_gaps);
    _take_left_room();
    _find_ids();
    // Found on every thread, so that making an engine asks the rules the same
    // questions wherever it runs; only the main thread shares the answer.
    int ds = deck_seat();
    if (Seats::on_main_thread()) Seats::deck_seat = ds;
}

TrickGame::TrickGame(const TrickGame& o, CopyTag) : rules(o.rules), state(o.state.copy()) {
    state.watch(asks_creator);
    state.watch(counts_gaps);
    _find_ids();
    _forms = o._forms;
    // The twin makes its own deals: it finds the forms made so far by their cards.
    for (size_t i = 0; i < o._dealt_forms.size() && i < o._last_deal.size(); ++i) {
        const auto& forms = o._dealt_forms[i];
        if (std::any_of(forms.begin(), forms.end(), [](const CardPtr& f) { return bool(f); }))
            _forms[o._last_deal[i].get()] = forms;
    }
    _placements_made = o._placements_made;
}

namespace {
// The last deal of an engine that ended on this thread, with its cards'
// colour forms: the next engine deals those cards again (when nothing else
// holds them) instead of making new ones.
struct LeftDeal {
    CardList cards;
    std::vector<std::array<CardPtr, 8>> forms;
    size_t in_order = 0;
    uint64_t making = 0;
    size_t out = 0;
};
LeftDeal* left_deal() { return ThreadStore<LeftDeal>::get(); }
}  // namespace

struct TrickGame::LeftRoom {
    SeatIds ids;
    std::vector<SeatKept> seat_kept;
    std::vector<SeatForms> seat_forms;
    std::vector<CardList> zones;
    std::vector<std::vector<Play>> tricks, spare_tricks;
    std::vector<std::pair<int64_t, uint32_t>> sorting;
    std::array<std::vector<RuleBlock*>, QUESTION_COUNT> index;
    // Lists the first hand of a game would grow again from nothing.
    std::vector<Play> plays;
    std::vector<GameEvent> events_made;
    std::vector<EventList::Told> events_told;
    std::vector<FixedTeam> fixed_teams;
    std::vector<PlayStepOf> play_chain;
    std::vector<BeatsStepOf> beats_chain;
};

void TrickGame::_take_left_room() {
    LeftRoom* room = ThreadStore<LeftRoom>::get();
    if (!room) return;
    _ids = std::move(room->ids);
    _seat_kept = std::move(room->seat_kept);
    _seat_forms = std::move(room->seat_forms);
    state.tricks = std::move(room->tricks);
    _spare_tricks = std::move(room->spare_tricks);
    _sorting = std::move(room->sorting);
    _index = std::move(room->index);
    state.plays = std::move(room->plays);
    _events._made = std::move(room->events_made);
    _events._told = std::move(room->events_told);
    _fixed_teams = std::move(room->fixed_teams);
    _play_chain = std::move(room->play_chain);
    _beats_chain = std::move(room->beats_chain);
    if (state.zones.ids() == 0) state.zones.adopt(_zone_names(std::max<int>(state.seat_count, 0)), std::move(room->zones));
}

void TrickGame::_leave_room() {
    LeftRoom* room = ThreadStore<LeftRoom>::get();
    if (!room) return;
    // Nothing left holds a card (the next deal finds its cards free) or a block.
    // Each kept answer reads as a new one, its room kept.
    auto forget = [](auto& kept) {
        kept.stamp = {};
        kept.valid = false;
        kept.traced = false;
        kept.trace.clear();
    };
    for (SeatKept& k : _seat_kept) {
        forget(k.allowed);
        k.allowed.value.forms = nullptr;
        k.allowed.value.at.clear();
        k.allowed.value.deck_card = nullptr;
        forget(k.placements);
        k.placements.value.clear();
        for (Kept<int>* n : {&k.hand_points, &k.taken_score, &k.hand_score, &k.team}) {
            forget(*n);
            n->value = 0;
        }
    }
    // Each seat's forms read as none made, their lists emptied with their room.
    _forget_forms_lists();
    for (SeatForms& f : _seat_forms) {
        f.suit_bits.clear();
        f.written = 0;
        f.held = 0;
        SeatForms::MemoSuits& m = f.memo_suits;
        m.traced = false;
        m.led_trace = -1;
        m.bank = nullptr;
        m.clears = m.fresh = m.impure = 0;
    }
    for (auto& t : state.tricks) {
        t.clear();
        _spare_tricks.push_back(std::move(t));
    }
    state.tricks.clear();
    for (auto& list : _index) list.clear();
    state.plays.edit().clear();
    _events._clear();
    _fixed_teams.clear();
    _play_chain.clear();
    _beats_chain.clear();
    room->ids = std::move(_ids);
    room->seat_kept = std::move(_seat_kept);
    room->seat_forms = std::move(_seat_forms);
    room->tricks = std::move(state.tricks.edit());
    room->spare_tricks = std::move(_spare_tricks);
    room->sorting = std::move(_sorting);
    room->index = std::move(_index);
    room->plays = std::move(state.plays.edit());
    room->events_made = std::move(_events._made);
    room->events_told = std::move(_events._told);
    room->fixed_teams = std::move(_fixed_teams);
    room->play_chain = std::move(_play_chain);
    room->beats_chain = std::move(_beats_chain);
    room->zones = state.zones.give_room([this](CardList& cards) { _take_back_dealt(cards); });
}

TrickGame::~TrickGame() {
    _return_stored_memo();
    _leave_room();
    if (_last_deal.empty()) return;
    if (LeftDeal* left = left_deal()) {
        left->cards = std::move(_last_deal);
        left->forms = std::move(_dealt_forms);
        left->in_order = _deal_in_order;
        left->making = _deal_making;
        left->out = _dealt_out;
    }
}

std::unique_ptr<TrickGame> TrickGame::copy() const { return std::unique_ptr<TrickGame>(new TrickGame(*this, CopyTag{})); }

namespace {
constexpr const char* SEAT_ZONES[] = {"hand", "won", "passing", "received", "set_aside"};
constexpr const char* SHARED_ZONES[] = {TrickGame::PLAYED, TrickGame::DECK, TrickGame::TURNED_UP, TrickGame::DISCARDED};
constexpr const char* SEAT_COUNTERS[] = {"tricks",      "predicted", "total",    "piece",
                                         "last_tricks", "hands_won", "games_won"};
constexpr const char* SHARED_COUNTERS[] = {TrickGame::HANDS_THIS_GAME, TrickGame::TIE_REPLAYS, TrickGame::SWEEP_CHOICE,
                                           TrickGame::STUCK,           TrickGame::ACTED,       TrickGame::MOVED,
                                           TrickGame::ORDER_TURNS,     TrickGame::MAKER,       TrickGame::DISCARDING,
                                           TrickGame::TURNED,          TrickGame::ALONE};

// Made once per table size, on whichever thread first needs it.
std::shared_ptr<const KeyNames> names_for(int seats, bool zones) {
    static std::mutex lock;
    static std::map<std::pair<int, bool>, std::shared_ptr<const KeyNames>> made;
    std::lock_guard<std::mutex> hold(lock);
    auto& slot = made[{seats, zones}];
    if (!slot) {
        auto names = std::make_shared<KeyNames>();
        if (zones) {
            for (const char* kind : SEAT_ZONES)
                for (int s = 0; s < seats; ++s) names->add(seat_key(kind, s));
            for (const char* key : SHARED_ZONES) names->add(key);
        } else {
            for (const char* kind : SEAT_COUNTERS)
                for (int s = 0; s < seats; ++s) names->add(seat_key(kind, s));
            for (const char* key : SHARED_COUNTERS) names->add(key);
        }
        slot = std::move(names);
    }
    return slot;
}

// names_for's tables as plain pointers (they are kept for good), for the last
// table size asked on this thread: found again without the lock.
const KeyNames* own_names(int seats, bool zones) {
    thread_local int last_seats = -1;
    thread_local const KeyNames* last[2] = {nullptr, nullptr};
    if (seats != last_seats) {
        last[0] = names_for(seats, false).get();
        last[1] = names_for(seats, true).get();
        last_seats = seats;
    }
    return last[zones ? 1 : 0];
}
}  // namespace

// The lives of the shared counter keys of a table size, when `counters`
// starts from them (else none).
const TrickGame::CounterLives* TrickGame::_shared_counter_lives(int seats, const CounterTable& counters) {
    static const CounterLives none;
    if (counters.shared_keys() != own_names(seats, false)) return &none;
    static std::mutex lock;
    static std::map<int, CounterLives> made;
    std::lock_guard<std::mutex> hold(lock);
    CounterLives& lives = made[seats];
    if (lives.lives.empty()) {
        const KeyNames& names = *names_for(seats, false);
        for (size_t i = 0; i < names.keys.size(); ++i) lives.add(CounterId(i), life_of(names.keys[i]));
    }
    return &lives;
}

std::shared_ptr<const KeyNames> TrickGame::_zone_names(int seats) { return names_for(seats, true); }
std::shared_ptr<const KeyNames> TrickGame::_counter_names(int seats) { return names_for(seats, false); }

void TrickGame::_find_ids() {
    int n = std::max(state.seat_count.get(), 0);
    // A new game's tables start from the shared keys; a twin's already hold them.
    if (state.zones.ids() == 0) state.zones.adopt(_zone_names(n));
    if (state.counters.ids() == 0) state.counters.adopt(_counter_names(n));
    // Shared keys are numbered in their order; other tables are asked by name.
    // A table on the engine's own keys for this size has every key at its place.
    bool zones_own = state.zones.shared_keys() == own_names(n, true);
    bool counters_own = state.counters.shared_keys() == own_names(n, false);
    bool zones_shared = zones_own || (state.zones.ids() >= std::size(SEAT_ZONES) * size_t(n) + std::size(SHARED_ZONES) &&
                                      state.zones.key_of(ZoneId(std::size(SEAT_ZONES) * size_t(n))) == PLAYED);
    bool counters_shared =
        counters_own || (state.counters.ids() >= std::size(SEAT_COUNTERS) * size_t(n) + std::size(SHARED_COUNTERS) &&
                         state.counters.key_of(CounterId(std::size(SEAT_COUNTERS) * size_t(n))) == HANDS_THIS_GAME);
    int zone_kind = 0, counter_kind = 0;
    // Each list is made at its size at once (a left engine's lists mostly have it
    // already): a game is made for every balance game.
    auto zones = [&](std::vector<ZoneId>& ids, const char* kind) {
        ids.resize(size_t(n));
        if (zones_shared)
            for (int s = 0; s < n; ++s) ids[size_t(s)] = zone_kind * n + s;
        else
            for (int s = 0; s < n; ++s) ids[size_t(s)] = state.zones.id(seat_key(kind, s));
        ++zone_kind;
    };
    auto counters = [&](std::vector<CounterId>& ids, const char* kind) {
        ids.resize(size_t(n));
        if (counters_shared)
            for (int s = 0; s < n; ++s) ids[size_t(s)] = counter_kind * n + s;
        else
            for (int s = 0; s < n; ++s) ids[size_t(s)] = state.counters.id(seat_key(kind, s));
        ++counter_kind;
    };
    zones(_ids.hand, "hand");
    zones(_ids.won, "won");
    zones(_ids.passing, "passing");
    zones(_ids.received, "received");
    zones(_ids.set_aside, "set_aside");
    counters(_ids.tricks, "tricks");
    counters(_ids.predicted, "predicted");
    counters(_ids.total, "total");
    counters(_ids.piece, "piece");
    counters(_ids.last_tricks, "last_tricks");
    counters(_ids.hands_won, "hands_won");
    counters(_ids.games_won, "games_won");
    // The running totals and what follows from them: nothing the engine keeps
    // (turns, scores of the hand, teams) reads them.
    for (const auto* ids : {&_ids.total, &_ids.piece, &_ids.last_tricks, &_ids.hands_won, &_ids.games_won})
        for (CounterId id : *ids) state.counters.set_quiet(id);
    // The shared keys after the seats' keys, in their order: a key found at
    // its place has that number (a table numbers each key once).
    auto shared_ids = [](auto& table, bool own, size_t at, const auto& keys, std::initializer_list<int*> ids) {
        const char* const* key = std::begin(keys);
        for (int* id : ids) {
            *id = own || (at < table.ids() && table.key_of(int(at)) == *key) ? int(at) : table.id(*key);
            ++at;
            ++key;
        }
    };
    shared_ids(state.zones, zones_own, std::size(SEAT_ZONES) * size_t(n), SHARED_ZONES,
               {&_played_id, &_deck_id, &_turned_up_id, &_discarded_id});
    shared_ids(state.counters, counters_own, std::size(SEAT_COUNTERS) * size_t(n), SHARED_COUNTERS,
               {&_hands_this_game_id, &_tie_replays_id, &_sweep_choice_id, &_stuck_id, &_acted_id, &_moved_id,
                &_order_turns_id, &_maker_id, &_discarding_id, &_turned_id, &_alone_id});
    // Kept answers left by an ended engine were forgotten as it left.
    _seat_kept.resize(size_t(std::max(n, 0)));
}

ZoneId TrickGame::_hand_id_elsewhere(int seat) { return state.zones.id(GameState::hand(seat)); }

const CardList& TrickGame::_hand_elsewhere(int seat) const { return state.zone_or_empty(GameState::hand(seat)); }

ZoneId TrickGame::_pile_id(int zone, int seat) {
    int n = state.seat_count;
    if (zone < 0 || zone >= 32 || !_seated(seat)) return state.zones.id(zone_key(zone, seat));
    size_t at = size_t(zone) * size_t(n) + size_t(seat);
    if (_pile_ids.size() < size_t(32 * n)) _pile_ids.resize(size_t(32 * n), -1);
    if (_pile_ids[at] < 0) _pile_ids[at] = state.zones.id(zone_key(zone, seat));
    return _pile_ids[at];
}

CounterId TrickGame::_placed_id(int rule, int seat) {
    int64_t key = (int64_t(1) << 48) | (int64_t(uint32_t(rule)) << 16) | int64_t(uint16_t(seat));
    auto it = _placed_ids.find(key);
    if (it != _placed_ids.end()) return it->second;
    CounterId id = state.counters.id("placed/" + std::to_string(rule) + "/" + std::to_string(seat));
    _placed_ids.emplace(key, id);
    return id;
}

CounterId TrickGame::_placed_instead_id(int block, int seat) {
    int64_t key = (int64_t(2) << 48) | (int64_t(uint32_t(block)) << 16) | int64_t(uint16_t(seat));
    auto it = _placed_ids.find(key);
    if (it != _placed_ids.end()) return it->second;
    CounterId id = state.counters.id("placed_instead/" + std::to_string(block) + "/" + std::to_string(seat));
    _placed_ids.emplace(key, id);
    return id;
}

// ---- Seats and teams.

int TrickGame::dealer() const {
    int n = std::max(state.seat_count.get(), 1);
    return (std::max(state.count(_hands_this_game_id), 1) - 1) % n;
}

int TrickGame::maker() const { return state.count(_maker_id) - 1; }

int TrickGame::deck_seat() const { return _deck_seat(); }

CardPtr TrickGame::deck_card() {
    ++_impure;
    int ds = _deck_seat();
    if (ds < 0) return nullptr;
    const CardList& pile = _hand(ds);
    if (pile.empty()) return nullptr;
    uint64_t h = 1469598103934665603ull;
    for (int x : {state.count(_hands_this_game_id), int(state.tricks.size()), int(pile.size())}) {
        h ^= uint64_t(uint32_t(x));
        h *= 1099511628211ull;
        h ^= h >> 31;
    }
    return pile[size_t(h % pile.size())];
}

int TrickGame::alone_seat() {
    ++_impure;
    if (state.seat_count < 3) return -1;
    Reply r = _ask_plain(ASK_ALONE);
    if (r.is_none() || !r.block()) return -1;
    if (state.count(_alone_id) > 0) return state.count(_alone_id) - 1;
    return r.block()->choose_seat(*this);
}

bool TrickGame::alone_rotates() {
    ++_impure;
    if (state.seat_count < 3) return false;
    Reply r = _ask_plain(ASK_ALONE);
    return !r.is_none() && r.block() && !r.block()->is_fixed();
}

int TrickGame::most_tricks_last_hand() const {
    int n = state.seat_count, d = dealer();
    int best = -1, best_value = 0;
    for (int i = 1; i <= n; ++i) {
        int s = (d + i) % n;
        CounterId id = _ids.last_tricks[size_t(s)];
        if (!state.counters.has(id)) continue;
        int v = state.counters.get(id);
        if (best == -1 || v > best_value) {
            best = s;
            best_value = v;
        }
    }
    return best == -1 ? d : best;
}

void TrickGame::_read_team_rule(TeamRule& rule) {
    rule.alone = alone_seat();
    rule.deck_seat = rule.partners = -1;
    if (rule.alone != -1) return;
    rule.deck_seat = _deck_seat();
    if (rule.deck_seat != -1) return;
    int n = state.seat_count;
    if (n >= 4 && n % 2 == 0) {
        Reply r = _ask_plain(ASK_PARTNERS);
        if (!r.is_none()) rule.partners = r.as_int();
    }
}

int TrickGame::_work_team_of(int seat) {
    TeamRule rule;
    _read_team_rule(rule);
    return _team_by(rule, seat, state.seat_count);
}

int TrickGame::_team_of(int seat) {
    ++_impure;
    if (!_seated(seat)) return _work_team_of(seat);
    if (!_index_built) _build_index();
    if (_index[ASK_ALONE].empty() && _permanent[ASK_PARTNERS]) {
        if (_fixed_teams.size() != size_t(state.seat_count)) _fixed_teams.assign(size_t(state.seat_count), {});
        FixedTeam& t = _fixed_teams[size_t(seat)];
        // Traced only where a look would count (a later one that does reads it again).
        bool record = _counting_now();
        if (t.valid && (t.traced || !record)) {
            if (record && _counting_now()) t.trace.replay();
            return t.value;
        }
        if (!record) {
            // Where nothing counts, another seat's fixed team of this hand read
            // what this one would, and every seat's team follows from the
            // same read: all are known at once.
            bool known = false;
            for (const FixedTeam& o : _fixed_teams) known = known || o.valid;
            if (!known) _read_team_rule(_team_rule);
            // Every seat's team not known yet is written in one pass, the
            // rule's kind found once for all.
            int n = state.seat_count;
            const TeamRule rule = _team_rule;
            FixedTeam* teams = _fixed_teams.data();
            auto fill = [&](auto&& team) {
                for (int o = 0; o < n; ++o) {
                    FixedTeam& other = teams[o];
                    if (other.valid) continue;
                    other.trace.clear();
                    other.value = team(o);
                    other.traced = false;
                    other.valid = true;
                }
            };
            if (rule.alone != -1 || rule.deck_seat != -1) fill([&](int o) { return _team_by(rule, o, n); });
            else if (rule.partners == -1) fill([](int o) { return o; });
            else fill([&](int o) { return partners_team_for(rule.partners, o, n); });
            ++_fixed_teams_made;
            return t.value;
        }
        t.trace.clear();
        {
            DecisionRecording rec(&t.trace);
            _read_team_rule(_team_rule);
        }
        t.value = _team_by(_team_rule, seat, state.seat_count);
        t.traced = true;
        t.valid = true;
        ++_fixed_teams_made;
        return t.value;
    }
    return _keep(_kept_for(seat).team, [&] { return _work_team_of(seat); });
}

const TrickGame::FixedTeam* TrickGame::_fixed_team_table() {
    if (_fixed_teams.size() != size_t(state.seat_count)) return nullptr;
    bool record = _counting_now();
    FixedTeamTable& table = _team_table;
    if (table.made != _fixed_teams_made || (record && !table.traced)) {
        bool traced = true;
        for (const FixedTeam& t : _fixed_teams) {
            if (!t.valid || (record && !t.traced)) return nullptr;
            traced = traced && t.traced;
        }
        table.trace.clear();
        if (traced)
            for (const FixedTeam& t : _fixed_teams) table.trace.add(t.trace);
        table.traced = traced;
        table.made = _fixed_teams_made;
    }
    ++_impure;
    if (record && _counting_now()) table.trace.replay();
    return _fixed_teams.data();
}

std::vector<int> TrickGame::teammates(int seat) {
    std::vector<int> out;
    _each_on_team(team_of(seat), [&](int s) { out.push_back(s); });
    return out;
}

// ---- Before the tricks.

int TrickGame::_hand_index() const { return std::max(state.count(_hands_this_game_id) - 1, 0); }

PassPlan TrickGame::passing() {
    ++_impure;
    // Asked for every seat the cards pass to: where no rule that answers it
    // looks at the game, it is asked once a hand and read again after.
    Reply r = _ask_plain(ASK_PASS);
    if (r.type() != Reply::PASS) return {};
    return {r.count(), pass_direction_for(r.direction(), _hand_index(), state.seat_count)};
}

int TrickGame::pass_target(int seat) {
    int n = state.seat_count;
    std::string to = passing().to;
    if (to == "left") return (seat + 1) % n;
    if (to == "right") return ((seat - 1) % n + n) % n;
    if (to == "across") return (seat + n / 2) % n;
    return seat;
}

int TrickGame::pass_source(int seat) {
    for (int s = 0; s < state.seat_count; ++s)
        if (pass_target(s) == seat) return s;
    return seat;
}

CardList& TrickGame::received(int seat) {
    return state.zone(_seated(seat) ? _ids.received[size_t(seat)] : state.zones.id(seat_key("received", seat)));
}

int TrickGame::prediction(int seat) const {
    if (_seated(seat)) return state.count(_ids.predicted[size_t(seat)]) - 1;
    return state.count(seat_key("predicted", seat)) - 1;
}

// ---- Turns.

CardList& TrickGame::hand_of(int seat) {
    ++_impure;
    return state.zone(_hand_id(seat));
}

const CardList& TrickGame::hand_of(int seat) const {
    ++_impure;
    return _hand(seat);
}

bool TrickGame::allows_play(int seat, const Card& card, const SkipList* skipping) {
    ++_impure;
    AskRecord a;
    a.game = this;
    a.seat = seat;
    a.card = &card;
    a.plays = &state.plays;
    a.skipping = skipping;
    for (RuleBlock* b : _blocks_for(ASK_CAN_PLAY)) {
        if (skipping && skipping->contains(b)) continue;
        Reply r = b->decide(ASK_CAN_PLAY, a);
        if (!r.is_none()) return r.as_bool();
    }
    return true;
}

const CardList& TrickGame::forms_of(int seat) {
    SeatForms& kept = _forms_now(seat);
    if (!kept.gaps) return kept.forms;
    if (!kept.compact_known) {
        kept.compact.clear();
        for (uint64_t w = kept.held; w; w &= w - 1) kept.compact.push_back(kept.forms[size_t(__builtin_ctzll(w))]);
        kept.compact_known = true;
    }
    return kept.compact;
}

TrickGame::SeatForms& TrickGame::_forms_made(int seat) {
    ++_impure;
    const CardList& hand = _hand(seat);
    bool at_table = _seated(seat);
    if (at_table && _seat_forms.size() != size_t(state.seat_count)) _seat_forms.assign(size_t(state.seat_count), {});
    SeatForms& kept = at_table ? _seat_forms[size_t(seat)] : _other_forms;
    auto same = [](const CardPtr& a, const Card* b) { return a.get() == b; };
    // A hand zone not written since the list was made is the same hand.
    uint64_t serial = state.zones.serial();
    uint64_t written = at_table ? state.zones.written_at(_ids.hand[size_t(seat)]) : 0;
    bool kept_hand = at_table && kept.serial == serial && kept.written == written;
    if (at_table && !kept_hand && kept.gaps) {
        // The same cards in the same order, or all but one (it was played).
        size_t held = size_t(CardBits::ones(kept.held));
        if (hand.size() == held || hand.size() + 1 == held) {
            size_t j = 0;
            int left = -1;
            bool alike = true;
            for (uint64_t w = kept.held; w && alike; w &= w - 1) {
                size_t i = size_t(__builtin_ctzll(w));
                if (j < hand.size() && hand[j].get() == kept.forms[i].get()) ++j;
                else if (left < 0 && hand.size() < held) left = int(i);
                else alike = false;
            }
            if (alike && j == hand.size()) {
                if (left >= 0)
                    _drop_forms(kept, size_t(CardBits::ones(kept.held & ((uint64_t(1) << left) - 1))),
                                kept.forms[size_t(left)].get());
                kept_hand = true;
            }
        }
    } else if (at_table && !kept_hand) {
        kept_hand = kept.hand.size() == hand.size() && std::equal(hand.begin(), hand.end(), kept.hand.begin(), same);
        // The usual change: one card left the hand (it was played), so its forms leave the list.
        if (!kept_hand && kept.hand.size() == hand.size() + 1) {
            size_t p = 0;
            while (p < hand.size() && hand[p].get() == kept.hand[p]) ++p;
            if (std::equal(hand.begin() + long(p), hand.end(), kept.hand.begin() + long(p) + 1, same)) {
                _drop_forms(kept, p, kept.hand[p]);
                kept_hand = true;
            }
        }
    }
    if (at_table) {
        kept.serial = serial;
        kept.written = written;
    }
    if (kept_hand) {
        // The forms of a number card follow the deck's suits, read for each one.
        if (kept.number_cards > 0) {
            // As _suits() read once for each, at once.
            auto& suits = _read.suits;
            bool record = _recording_needed();
            if (suits.known && (suits.traced || !record)) {
                if (record && _counting_now()) suits.trace.replay(kept.number_cards);
            } else {
                _suits();
                if (_counting_now()) suits.trace.replay(kept.number_cards - 1);
            }
        }
        return kept;
    }
    kept.hand.clear();
    kept.widths.clear();
    kept.number_cards = 0;
    kept.suits_known = false;
    kept.memo_suits.held = 0;
    kept.compact_known = false;
    CardList& out = kept.forms;
    out.clear();
    out.reserve(hand.size());
    // A plain hand is its own forms list, and keeps the places of cards played.
    kept.gaps = at_table && hand.size() <= 64 &&
                std::none_of(hand.begin(), hand.end(), [](const CardPtr& c) { return c->suit == Card::NO_SUIT; });
    if (kept.gaps) {
        out.insert(out.end(), hand.begin(), hand.end());
        kept.held = hand.size() == 64 ? ~uint64_t(0) : (uint64_t(1) << hand.size()) - 1;
        return kept;
    }
    kept.hand.reserve(hand.size());
    kept.widths.reserve(hand.size());
    for (const CardPtr& c : hand) {
        kept.hand.push_back(c.get());
        if (c->suit != Card::NO_SUIT) {
            out.push_back(c);
            kept.widths.push_back(1);
            continue;
        }
        ++kept.number_cards;
        auto& forms = _forms_for(c.get());
        uint8_t width = 0;
        for (int s : _suits()) {
            if (s < 0 || s > 7) continue;
            if (!forms[size_t(s)]) forms[size_t(s)] = c->as_suit(s);
            out.push_back(forms[size_t(s)]);
            ++width;
        }
        kept.widths.push_back(width);
    }
    return kept;
}

void TrickGame::_drop_forms(SeatForms& kept, size_t p, const Card* held) {
    if (kept.gaps) {
        // The hand's card at `p` stands at the p-th place still held (looked
        // for, should the hand have changed unseen).
        uint64_t at = kept.held;
        for (size_t k = 0; k < p && at; ++k) at &= at - 1;
        if (!at || kept.forms[size_t(__builtin_ctzll(at))].get() != held) at = 0;
        for (uint64_t w = at ? at : kept.held; w; w &= w - 1) {
            size_t i = size_t(__builtin_ctzll(w));
            if (kept.forms[i].get() != held) continue;
            _drop_form_bit(kept, i, held);
            return;
        }
        kept.serial = 0;  // not found: the list is made again when next asked
        return;
    }
    size_t from = 0;
    for (size_t i = 0; i < p; ++i) from += kept.widths[i];
    size_t width = kept.widths[p];
    kept.forms.erase(kept.forms.begin() + long(from), kept.forms.begin() + long(from + width));
    if (kept.hand[p]->suit == Card::NO_SUIT) --kept.number_cards;
    kept.hand.erase(kept.hand.begin() + long(p));
    kept.widths.erase(kept.widths.begin() + long(p));
    _drop_suit_bits(kept, from, width);
}

void TrickGame::_drop_suit_bits(SeatForms& kept, size_t from, size_t width) {
    if (!kept.suits_known || width == 0) return;
    size_t words = std::max<size_t>(1, CardBits::words_for(kept.forms.size() + width));
    if (width >= 64 || kept.suit_bits.size() != words * 9) {
        kept.suits_known = false;
        return;
    }
    // The bits above the card's forms move down by its width, across words
    // (a hand of number cards has several forms a card).
    uint64_t* bits = kept.suit_bits.data();
    size_t first = from / 64;  // the words below it stay as they are
    uint64_t low = from % 64 ? ~uint64_t(0) >> (64 - from % 64) : 0;
    for (size_t row = 0; row < 9; ++row) {
        uint64_t* w = bits + row * words;
        uint64_t down = (w[first] >> width) | (first + 1 < words ? w[first + 1] << (64 - width) : 0);
        w[first] = (w[first] & low) | (down & ~low);
        for (size_t k = first + 1; k < words; ++k) w[k] = (w[k] >> width) | (k + 1 < words ? w[k + 1] << (64 - width) : 0);
    }
    size_t fewer = std::max<size_t>(1, CardBits::words_for(kept.forms.size()));
    if (fewer < words) {
        // Shorter rows: each moves up to its new place (the last word of each is empty now).
        for (size_t row = 1; row < 9; ++row) std::copy_n(bits + row * words, fewer, bits + row * fewer);
        kept.suit_bits.resize(fewer * 9);
    }
}

void TrickGame::_note_suit_bits(SeatForms& kept) {
    size_t words = std::max<size_t>(1, CardBits::words_for(kept.forms.size()));
    if (words == 1) {
        // A hand of one word: the nine sets are made in place.
        std::array<uint64_t, 9> sets{};
        for (size_t i = 0; i < kept.forms.size(); ++i) {
            int suit = kept.forms[i]->suit;
            if (suit >= -1 && suit <= 7) sets[size_t(suit + 1)] |= uint64_t(1) << i;
        }
        uint64_t in = kept.gaps ? kept.held : ~uint64_t(0);
        kept.suit_bits.resize(9);
        for (size_t k = 0; k < 9; ++k) kept.suit_bits[k] = sets[k] & in;
        kept.suits_known = true;
        return;
    }
    kept.suit_bits.assign(words * 9, 0);
    for (size_t i = 0; i < kept.forms.size(); ++i) {
        int suit = kept.forms[i]->suit;
        if (suit >= -1 && suit <= 7) CardBits::set(kept.suit_bits.data() + size_t(suit + 1) * words, i);
    }
    if (kept.gaps)
        for (uint64_t& s : kept.suit_bits) s &= kept.held;
    kept.suits_known = true;
}

void TrickGame::_work_allowed(int seat, AllowedList& out, const Stamp* known) {
    // The list keeps its length until it is written: most turns it shrinks.
    out.deck_card = nullptr;
    out.forms = nullptr;
    if (seat == _deck_seat()) {
        out.deck_card = deck_card();
        if (out.deck_card) {
            out.at.clear();
            return;
        }
    }
    SeatForms& kept = _forms_now(seat);
    const CardList& forms = kept.forms;
    out.forms = &forms;
    Stamp now = known ? *known : _stamp();
    if (!(_facts_stamp == now)) {
        _kept_facts.clear();
        _facts_stamp = now;
    }
    bool outer = _in_turn;
    _in_turn = true;
    ++_impure;
    if (!_index_built) _build_index();
    // Where suits are the cards' own, the chain works on the forms' suit sets.
    bool plain = _index[ASK_SUIT].empty();
    if (plain && !kept.suits_known) _note_suit_bits(kept);
    const uint64_t* held = kept.gaps ? &kept.held : nullptr;
    // Elsewhere on the suits the memo holds for the forms and the led card
    // (asking them would read just those).
    const uint64_t* asked_suits = nullptr;
    int led_asked = Card::NO_SUIT;
    bool by_memo = !plain && held && !outer && _memo_suits(kept, *held, asked_suits, led_asked);
    // A plain hand of one word goes through the chain as set operations on
    // that word, up to the first block that must be asked; the rest of the
    // chain takes the turn from there, as it stands.
    bool whole = (plain || by_memo) && held && !outer;
    if (!whole) {
        _work_allowed_asked(seat, kept, out, plain, held, outer);
        _in_turn = outer;
        return;
    }
    // The rare steps are worked out apart, so the usual turn stays short.
    size_t at = 0;
    uint64_t open = *held, refused = 0;
    // The suits as the game asks them; only the cards' own are handed to blocks.
    const uint64_t* suits = plain ? kept.suit_bits.data() : asked_suits;
    const uint64_t* own = plain ? suits : nullptr;
    // Nothing the steps below do changes the chain or the trick.
    const size_t steps = _play_chain.size();
    const bool leading = state.plays.empty();
    for (; at < steps && open; ++at) {
        PlayStepOf& step = _play_chain[at];
        // A block given modifiers since is asked as it is now.
        if (!step.at_once || step.block->modifiers.size() != step.modifiers) break;
        if (!step.conditions.empty()) {
            // A lead step this turn won't ask, under conditions that watch the
            // played cards and count nothing, is passed without looking.
            if (_lead_step_idle(step)) continue;
            if (_step_stopped(step, seat, forms, open)) continue;
        }
        bool ask = true;
        switch (step.step) {
            case RuleBlock::PlayStep::FOLLOW: {
                ask = false;
                if (leading) break;
                uint64_t off;
                if (plain) {
                    int led = state.plays.get().front().card->suit;
                    if (led < -1 || led > 7) break;
                    uint64_t follow = suits[size_t(led + 1)] & *held;
                    off = open & ~follow;
                    if (!off || !follow) break;
                } else if (!(off = _off_suit_by_memo(kept, open, led_asked, suits))) {
                    break;
                }
                open &= ~off;
                refused |= off;
                step.block->count_places_as_decided(off, true);
                break;
            }
            case RuleBlock::PlayStep::LEADING:
                ask = leading && _lead_step(at, seat, plain, suits, *held, open, refused);
                break;
            case RuleBlock::PlayStep::FIRST_LEAD:
                ask = _first_lead_now() && _first_lead_step(step, seat, forms, open, refused);
                break;
            case RuleBlock::PlayStep::ASKED: break;
        }
        if (!ask) continue;
        _ask_rest(at, true, seat, forms, own, plain, held, open, refused);
        at = steps;
        break;
    }
    if (at < steps && open) _ask_rest(at, false, seat, forms, own, plain, held, open, refused);
    // The list is written in place (it keeps its room from turn to turn).
    uint64_t allowed = *held & ~refused;
    uint32_t* to = out.at.room(64);
    for (uint64_t w = allowed; w; w &= w - 1) *to++ = uint32_t(__builtin_ctzll(w));
    out.at.written_up_to(to);
    _in_turn = outer;
}

[[gnu::always_inline]] inline bool TrickGame::_quiet_allowed(int seat, AllowedList& out, const Stamp& now) {
    // _work_allowed's turn where nothing counts and each step of the chain
    // reads the suit sets alone: a follow step, or a lead step after the lead
    // (which _work_allowed passes by). False, having decided nothing, for
    // any other turn.
    if (_in_turn || !_index_built || !_read.together.known) return false;
    if (_read.together.value && state.seat_count >= 2 && seat == state.seat_count - 1) return false;
    if (!_chain_reads_suits) return false;
    const bool leading = state.plays.empty();
    if (_chain_follows_alone) {
        // Only a block given modifiers since is left to see.
        for (const PlayStepOf& step : _play_chain)
            if (step.block->modifiers.size() != step.modifiers) return false;
    } else for (const PlayStepOf& step : _play_chain) {
        if (!step.at_once || step.block->modifiers.size() != step.modifiers) return false;
        switch (step.step) {
            case RuleBlock::PlayStep::FOLLOW:
                if (!step.conditions.empty()) return false;
                break;
            case RuleBlock::PlayStep::LEADING:
                if (leading || (!step.conditions.empty() && !_lead_step_idle(step))) return false;
                break;
            case RuleBlock::PlayStep::FIRST_LEAD:
                if (step.conditions.empty() ? _first_lead_now() : !_lead_step_idle(step)) return false;
                break;
            default: return false;
        }
    }
    // The seat is seated: the usual turn asks for no other.
    SeatForms* found = _kept_forms(seat);
    SeatForms& kept = found ? *found : _forms_made(seat);
    if (!kept.gaps) return false;
    out.deck_card = nullptr;
    out.forms = &kept.forms;
    if (!(_facts_stamp == now)) {
        _kept_facts.clear();
        _facts_stamp = now;
    }
    _in_turn = true;
    ++_impure;
    const uint64_t held = kept.held;
    const uint64_t* suits = nullptr;
    int led = Card::NO_SUIT;
    if (_index[ASK_SUIT].empty()) {
        if (!kept.suits_known) _note_suit_bits(kept);
        suits = kept.suit_bits.data();
        if (!leading) led = state.plays.get().front().card->suit;
    } else if (!leading && !_kept_memo_suits(kept, held, suits, led) && !_memo_suits(kept, held, suits, led)) {
        // As _work_allowed goes on where the memo lacks a suit.
        _work_allowed_asked(seat, kept, out, false, &kept.held, false);
        _in_turn = false;
        return true;
    }
    uint64_t open = held;
    if (!leading && led >= -1 && led <= 7) {
        // A follow step refuses the cards off the led suit, where the seat
        // holds any of it: the first one does, and leaves none to the others.
        const uint64_t follow = suits[size_t(led + 1)] & held;
        const uint64_t off = held & ~follow;
        if (_first_follow && off && follow) {
            open &= ~off;
            _first_follow->count_places_as_decided(off, true);
        }
    }
    uint32_t* to = out.at.room(64);
    for (uint64_t w = open; w; w &= w - 1) *to++ = uint32_t(__builtin_ctzll(w));
    out.at.written_up_to(to);
    _in_turn = false;
    return true;
}

[[gnu::always_inline]] inline bool TrickGame::_kept_memo_suits(SeatForms& kept, uint64_t held, const uint64_t*& sets, int& led) {
    // As _memo_suits reads the memo's suits where nothing records (the bank
    // is then as _memo_bank finds it); false where it would look further,
    // as it would find it.
    Memo::Bank* b = _memo->current;
    if (!_permanent[ASK_SUIT] || !b || _memo->current_trump != state.trump_suit || b->impure_epoch != _memo->epoch)
        return false;
    const std::vector<int32_t>& known = b->cards[Memo::SUIT];
    const std::vector<uint32_t>& traces = b->card_trace[Memo::SUIT];
    const Card& first = *state.plays.get().front().card;
    int suit = Card::NO_SUIT;
    int64_t trace = -1;
    if (first.suit != Card::NO_SUIT) {
        int idx = card_index(first);
        int s = idx < 0 ? -1 : _memo->slot_of[size_t(idx)];
        if (s < 0 || size_t(s) >= known.size()) return false;
        suit = known[size_t(s)];
        if (suit < -1 || suit > 7) return false;
        if (size_t(s) < traces.size()) trace = traces[size_t(s)];
    }
    SeatForms::MemoSuits& m = kept.memo_suits;
    if (!m.serve(held, b, _memo_clears)) {
        // The hand's suits found again, apart: the first turn of each hand alone reads them.
        if (!_fill_memo_suits(kept, held, b)) return false;
    }
    m.led_trace = trace;
    sets = m.sets.data();
    led = suit;
    return true;
}

AskRecord TrickGame::_turn_ask(int seat) {
    AskRecord a;
    a.game = this;
    a.seat = seat;
    a.plays = &state.plays;
    return a;
}

bool TrickGame::_step_stopped(PlayStepOf& step, int seat, const CardList& forms, uint64_t open) {
    AskRecord a = _turn_ask(seat);
    a.card = forms[size_t(__builtin_ctzll(open))].get();
    for (auto& c : step.conditions)
        if (!_chain_allows(c, a)) {
            c.m->count_places_as_decided(open, false);
            return true;
        }
    return false;
}

bool TrickGame::_lead_step(size_t at, int seat, bool plain, const uint64_t* suits, uint64_t held, uint64_t& open,
                           uint64_t& refused) {
    // Where its filters pick a suit and nothing else in the chain says a
    // word on this lead, the cards outside that suit are what the block's
    // own look through the hand would find allowed.
    PlayStepOf& step = _play_chain[at];
    int suit;
    if (!plain || seat < 0 || !_quiet_on_lead(at) || !step.block->lead_suit(*this, suit)) return true;
    uint64_t pick = suit == Card::NO_SUIT - 2       ? ~uint64_t(0)
                    : suit >= -1 && suit <= 7 ? suits[size_t(suit + 1)]
                                              : 0;
    uint64_t leads = open & pick;
    if (!leads || !step.block->refuses_lead(*this, seat, (held & ~pick) != 0)) return false;
    open &= ~leads;
    refused |= leads;
    step.block->count_places_as_decided(leads, true);
    return false;
}

bool TrickGame::_first_lead_step(PlayStepOf& step, int seat, const CardList& forms, uint64_t& open,
                                 uint64_t& refused) {
    int leader;
    if (!step.block->first_lead_seat(*this, leader)) return true;
    if (leader != seat) return false;
    // The block says each open card: the ones its filters pass may be led.
    uint64_t pass = 0;
    for (uint64_t w = open; w; w &= w - 1) {
        size_t i = size_t(__builtin_ctzll(w));
        if (filters_pass(step.block, *forms[i])) pass |= uint64_t(1) << i;
    }
    step.block->count_places_as_decided(open, true);
    refused |= open & ~pass;
    open = 0;
    return false;
}

void TrickGame::_ask_rest(size_t at, bool answer_here, int seat, const CardList& forms, const uint64_t* own,
                          bool plain, const uint64_t* held, uint64_t& open, uint64_t& refused) {
    AskRecord a = _turn_ask(seat);
    PlayableCards cards(*this, seat, forms, _verdicts, own, plain, false, held);
    cards.take(open, refused);
    if (answer_here) {
        _play_chain[at].block->decide_can_play_answer(cards);
        ++at;
    }
    _ask_chain(cards, at, a);
    open = cards.open_bits()[0];
    refused = cards.refused_bits()[0];
}

void TrickGame::_work_allowed_asked(int seat, SeatForms& kept, AllowedList& out, bool plain, const uint64_t* held,
                                    bool outer) {
    const CardList& forms = kept.forms;
    AskRecord a = _turn_ask(seat);
    out.at.clear();
    PlayableCards::Room nested;  // a turn worked out while another is (no block does that)
    PlayableCards cards(*this, seat, forms, outer ? nested : _verdicts, plain ? kept.suit_bits.data() : nullptr,
                        plain, kept.number_cards > 0, held);
    _ask_chain(cards, 0, a);
    const uint64_t* no = cards.refused_bits();
    for (size_t k = 0, words = cards.words(); k < words; ++k) {
        uint64_t w = ~no[k];
        if (k + 1 == words && (forms.size() & 63)) w &= (uint64_t(1) << (forms.size() & 63)) - 1;
        if (held) w &= held[k];
        for (; w; w &= w - 1) out.at.push_back(uint32_t(k * 64 + size_t(__builtin_ctzll(w))));
    }
}

void TrickGame::_ask_chain(PlayableCards& cards, size_t from, AskRecord& a) {
    // The chain block by block over the whole turn: a block that decides a
    // turn at once does so, any other is asked card by card, as allows_play
    // would ask it (what a card is asked stops at the first reply).
    size_t n = cards.size();
    for (size_t at = from; at < _play_chain.size(); ++at) {
        if (cards.open() == 0) break;
        RuleBlock* b = _play_chain[at].block;
        if (_play_chain[at].at_once && b->decide_can_play(cards)) continue;
        for (size_t i = 0; i < n; ++i) {
            if (!cards.is_open(i)) continue;
            a.card = &cards.card(i);
            Reply r = b->decide(ASK_CAN_PLAY, a);
            if (!r.is_none()) cards.say(i, r.as_bool());
        }
    }
}

bool TrickGame::_chain_allows(PlayStepOf::Condition& c, const AskRecord& a) {
    // "Once a card is played" under filters that answer by the card alone:
    // the played cards are watched as they come (see played_before).
    if (c.once_played >= 0 && filters_by_card(c.m)) {
        if (c.watch >= _played_watches.size() || _played_watches[c.watch].owner != c.m) {
            _watch_of(c.m);
            for (size_t i = 0; i < _played_watches.size(); ++i)
                if (_played_watches[i].owner == c.m) c.watch = i;
        }
        int earlier = std::max(0, int(played().size()) - int(state.plays.size()));
        return _played_before(_played_watches[c.watch], earlier) == (c.once_played == 1);
    }
    return c.m->allows(ASK_CAN_PLAY, a);
}

const TrickGame::AllowedList& TrickGame::_allowed(int seat, const Stamp* known) {
    if (!_seated(seat)) {
        static thread_local AllowedList other;  // a seat outside the table: never kept
        _work_allowed(seat, other);
        return other;
    }
    return _keep<KeepTrace::TALLIED>(
        _kept_for(seat).allowed, [&](AllowedList& out, const Stamp& now) { _work_allowed(seat, out, &now); }, known);
}

CardList TrickGame::allowed_cards(int seat) {
    ++_impure;
    return _allowed(seat).cards();
}

void TrickGame::_work_placements(int seat, std::vector<PlacementPtr>& out) {
    out.clear();
    if (state.plays.empty()) return;
    const auto& blocks = _blocks_for(ASK_PLACE);
    if (blocks.empty()) return;
    // Copy: deciding may not change the hand, but keep the loop safe.
    CardList hand = _hand(seat);
    for (const CardPtr& c : hand) {
        for (RuleBlock* b : blocks) {
            AskRecord a;
            a.game = this;
            a.seat = seat;
            a.card = c.get();
            Reply r = b->decide(ASK_PLACE, a);
            if (r.type() != Reply::BOOL || !r.as_bool()) continue;
            auto& made = _placements_made[c.get()];
            PlacementPtr p;
            for (auto& [rule, pl] : made)
                if (rule == b) p = pl;
            if (!p) {
                auto np = std::make_shared<Placement>();
                np->card = c;
                np->zone = zone_key(b->get_int("zone"), seat);
                np->rule = b;
                p = np;
                made.emplace_back(b, p);
            }
            out.push_back(p);
        }
    }
}

const std::vector<PlacementPtr>& TrickGame::_placements_kept(int seat, const Stamp* known) {
    if (state.plays.empty() || _blocks_for(ASK_PLACE).empty()) return _no_placements;
    if (!_seated(seat)) {
        static thread_local std::vector<PlacementPtr> other;
        _work_placements(seat, other);
        return other;
    }
    return _keep(
        _kept_for(seat).placements, [&](std::vector<PlacementPtr>& out) { _work_placements(seat, out); }, known);
}

std::vector<PlacementPtr> TrickGame::placements_for(int seat) {
    ++_impure;
    return _placements(seat);
}

int TrickGame::placed_instead(const RuleBlock& rule, int seat) const {
    auto* self = const_cast<TrickGame*>(this);
    return state.count(self->_placed_instead_id(self->_block_index(&rule), seat));
}

int TrickGame::stuck_rule() {
    // Without a Stuck rule nothing is asked, so nothing decides.
    if (_blocks_for(ASK_STUCK).empty()) return -1;
    Reply r = _ask_plain(ASK_STUCK);
    return r.is_none() ? -1 : r.as_int();
}

int TrickGame::stuck_seat() const { return state.count(_stuck_id) - 1; }

bool TrickGame::is_stuck(int seat) {
    ++_impure;
    if (_hand(seat).empty()) return false;
    return _allowed(seat).empty() && _placements(seat).empty();
}

void TrickGame::_turn_offer(int seat, TurnOffer& offer, const Stamp* now) {
    const auto& placements = _placements(seat, now);
    const AllowedList& allowed = _allowed(seat, now);
    offer = TurnOffer{};
    offer.placements = &placements;
    if (!allowed.empty()) offer.allowed = &allowed;
    else if (placements.empty() && stuck_rule() != STUCK_HAND_ENDS) offer.forms = &forms_of(seat);
}

void TrickGame::_make_offered(OptionList& out) {
    const TurnOffer& o = _offer;
    out.clear();
    size_t cards = o.allowed ? o.allowed->size() : o.forms ? o.forms->size() : 0;
    out.reserve(cards + o.placements->size());
    if (o.allowed) {
        const AllowedList& allowed = *o.allowed;
        if (allowed.deck_card) out.emplace_back(allowed.deck_card);
        else out.append_made(cards, [&](size_t i) -> const CardPtr& { return (*allowed.forms)[allowed.at[i]]; });
    } else if (o.forms) {
        out.append_made(cards, [&](size_t i) -> const CardPtr& { return (*o.forms)[i]; });
    }
    for (const auto& p : *o.placements) out.emplace_back(p);
    _offer.deferred = false;
}

bool TrickGame::_offer_allows(const Answer& a) const {
    // As Choice::allows on the options the offer would make (one option, no card set).
    if (a.is_list || a.one.is_empty()) return false;
    const TurnOffer& o = _offer;
    if (const Card* card = a.one.card_address()) {
        if (o.allowed) {
            // The allowed places of the forms list, read straight.
            const AllowedList& allowed = *o.allowed;
            if (allowed.deck_card) return allowed.deck_card.get() == card;
            const CardList& forms = *allowed.forms;
            for (size_t i = 0; i < allowed.at.size(); ++i)
                if (forms[allowed.at[i]].get() == card) return true;
        } else if (o.forms) {
            for (const auto& c : *o.forms)
                if (c.get() == card) return true;
        }
        return false;
    }
    if (!a.one.is_placement()) return false;
    for (const auto& p : *o.placements)
        if (p == a.one.placement()) return true;
    return false;
}

void TrickGame::_turn_options(int seat, OptionList& out) {
    TurnOffer kept = _offer;
    _turn_offer(seat, _offer);
    _make_offered(out);
    _offer = kept;
}

std::vector<Option> TrickGame::turn_options(int seat) {
    ++_impure;
    OptionList out;
    _turn_options(seat, out);
    return std::vector<Option>(std::make_move_iterator(out.begin()), std::make_move_iterator(out.end()));
}

CardList TrickGame::legal_cards(int seat) {
    ++_impure;
    const AllowedList& allowed = _allowed(seat);
    if (allowed.empty() && stuck_rule() != STUCK_HAND_ENDS) return forms_of(seat);
    return allowed.cards();
}

// ---- Sorting.

namespace {
// A sort key is its group times this, less the card's strength in it.
constexpr int64_t SORT_GROUP = int64_t(1) << 32;

// The places 0..n-1 in the stable order of their keys, into `order`.
void order_by_keys(const int64_t* key, size_t n, uint8_t* order) {
    for (size_t i = 0; i < n; ++i) order[i] = uint8_t(i);
    for (size_t i = 1; i < n; ++i) {
        uint8_t moving = order[i];
        int64_t k = key[moving];
        size_t j = i;
        for (; j > 0 && k < key[order[j - 1]]; --j) order[j] = order[j - 1];
        order[j] = moving;
    }
}

// Moves the cards into the order `from` gives (from[j]: where the card for
// place j stood), each once, cycle by cycle; `from` is used up.
void move_into_order(CardList& hand, uint8_t* from, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (from[i] == i) continue;
        CardPtr first = std::move(hand[i]);
        size_t at = i;
        for (;;) {
            size_t f = from[at];
            from[at] = uint8_t(at);
            if (f == i) break;
            hand[at] = std::move(hand[f]);
            at = f;
        }
        hand[at] = std::move(first);
    }
}

// The same by swaps, which need no count checks; `from` is used up.
void swap_into_order(CardList& hand, uint8_t* from, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        size_t at = i;
        for (size_t f = from[at]; f != i; f = from[at]) {
            from[at] = uint8_t(at);
            hand[at].swap(hand[f]);
            at = f;
        }
        from[at] = uint8_t(at);
    }
}
}  // namespace

void TrickGame::_put_in_order(CardList& hand) {
    auto& keys = _sorting;
    size_t n = keys.size();
    // A stable insertion sort of the keys alone: hands are short.
    bool moved = false;
    for (size_t i = 1; i < n; ++i) {
        auto moving = keys[i];
        size_t j = i;
        for (; j > 0 && moving.first < keys[j - 1].first; --j) keys[j] = keys[j - 1];
        keys[j] = moving;
        moved = moved || j != i;
    }
    if (moved) _move_into_order(hand);
    else keys.clear();
}

void TrickGame::_move_into_order(CardList& hand) {
    auto& keys = _sorting;
    size_t n = keys.size();
    // Each card moves once, cycle by cycle, the cycle's first card held
    // aside; a place filled points to itself.
    for (size_t i = 0; i < n; ++i) {
        if (keys[i].second == i) continue;
        CardPtr first = std::move(hand[i]);
        size_t at = i;
        for (;;) {
            size_t from = keys[at].second;
            keys[at].second = uint32_t(at);
            if (from == i) break;
            hand[at] = std::move(hand[from]);
            at = from;
        }
        hand[at] = std::move(first);
    }
    keys.clear();
}

void TrickGame::_sort_by_suit(CardList& hand) {
    // By suit, high ranks first; a hand already in order stays as it is.
    // A hand of standard cards, no two alike, is sorted through one bit per
    // card (suit by suit, the highest rank first) in place of comparisons.
    size_t n = hand.size();
    if (n <= 64) {
        uint64_t bits = 0;
        std::array<uint8_t, 64> place;
        int last = -1;
        bool sorted = true, fits = true;
        for (size_t i = 0; i < n; ++i) {
            const Card& c = *hand[i];
            if (!Card::is_standard(c.suit) || c.rank < 1 || c.rank > 15) {
                fits = false;
                break;
            }
            int bit = c.suit * 16 + (15 - c.rank);
            if (bits >> bit & 1) {
                fits = false;
                break;
            }
            bits |= uint64_t(1) << bit;
            place[size_t(bit)] = uint8_t(i);
            if (bit < last) sorted = false;
            last = bit;
        }
        if (fits) {
            if (sorted) return;
            std::array<uint8_t, 64> order;
            for (size_t j = 0; bits; bits &= bits - 1) order[j++] = place[size_t(std::countr_zero(bits))];
            move_into_order(hand, order.data(), n);
            return;
        }
    }
    auto& keys = _sorting;
    keys.clear();
    bool sorted = true;
    for (size_t i = 0; i < hand.size(); ++i) {
        keys.emplace_back(int64_t(hand[i]->suit) * SORT_GROUP - hand[i]->rank, uint32_t(i));
        if (i > 0 && keys[i].first < keys[i - 1].first) sorted = false;
    }
    if (sorted) {
        keys.clear();
        return;
    }
    _put_in_order(hand);
}

void TrickGame::_sort_taken_by_suit(CardList& hand) {
    // A hand in order by suit but for the card just taken (its last) gets
    // that card moved into its place, as _sort_by_suit would place it; any
    // other hand is sorted whole.
    size_t n = hand.size();
    auto key = [](const Card& c) {
        return Card::is_standard(c.suit) && c.rank >= 1 && c.rank <= 15 ? c.suit * 16 + (15 - c.rank) : -1;
    };
    if (n >= 2) {
        int taken = key(*hand[n - 1]);
        size_t at = n - 1;
        bool fits = taken >= 0;
        // The other cards are standard and in order, no two alike; the taken
        // card goes after any like it, as a stable sort leaves it.
        int least = 0;
        for (size_t i = 0; fits && i + 1 < n; ++i) {
            int k = key(*hand[i]);
            fits = k >= least;
            least = k + 1;
            if (at == n - 1 && k > taken) at = i;
        }
        if (fits) {
            for (size_t i = n - 1; i > at; --i) hand[i].swap(hand[i - 1]);
            return;
        }
    }
    _sort_by_suit(hand);
}

void TrickGame::_sort_hands_for_play() {
    // Trumps (and suitless cards) first, then by suit; the strongest first.
    // Each card's suit and strength are asked as suit_of and strength_of
    // ask them, in the same order, hand by hand; the memo is found once for
    // all hands (again only after something had to be asked).
    MemoReader memo(*this);
    // Each key carries its card's place in its low bits, so the keys sort
    // alone, stable, and say where each card comes from.
    std::array<int64_t, 64> keys, plain_keys;
    std::array<uint8_t, 64> from;
    const int reads = memo.play_keys_reads();
    for (int seat = 0; seat < state.seat_count; ++seat) {
        CardList& hand = state.zone(_ids.hand[size_t(seat)]);
        size_t n = hand.size();
        if (n > 64) {
            _sort_long_for_play(hand, memo);
            continue;
        }
        int trump = state.trump_suit;
        unsigned spread = 0;  // past 1 << 25: a suit too far out for a packed key
        auto key = [&](size_t i, int cs, int strength) __attribute__((always_inline)) {
            spread |= unsigned(cs + (1 << 24));
            int64_t k = play_key(cs, strength, trump);
            plain_keys[i] = k;
            keys[i] = int64_t(uint64_t(k) * 64 + i);
        };
        // The keys the memo keeps, then the suits and strengths it holds, then the long way.
        size_t kept = memo.kept_play_keys(hand, keys.data(), reads);
        if (kept < n) {
            for (size_t i = memo.kept_suits_and_strengths(hand, kept, key); i < n; ++i) {
                const Card& c = *hand[i];
                int cs = memo.suit(c);
                key(i, cs, memo.strength(c));
            }
        }
        if (spread >= (1u << 25)) {
            for (size_t i = 0; i < kept; ++i) plain_keys[i] = keys[i] >> 6;
            order_by_keys(plain_keys.data(), n, from.data());
        } else {
            // A hand sorted by suit most often comes apart into two runs in
            // order (the trumps and the rest): those are merged.
            size_t i = 1;
            while (i < n && keys[i - 1] < keys[i]) ++i;
            if (i >= n) continue;
            size_t mid = i++;
            while (i < n && keys[i - 1] < keys[i]) ++i;
            if (i >= n) {
                // Most often the second run's cards below all of the first (the
                // trumps) are all of it, or are followed by cards above all of
                // the first: a turn of the hand, or of its front.
                size_t p = n;
                if (keys[0] < keys[n - 1]) {
                    p = mid;
                    while (keys[p] < keys[0]) ++p;  // stops at n - 1 at the latest
                }
                if (p == n || keys[mid - 1] < keys[p]) {
                    // By three reversals: simpler loops than std::rotate's, as many swaps.
                    std::reverse(hand.begin(), hand.begin() + ptrdiff_t(mid));
                    std::reverse(hand.begin() + ptrdiff_t(mid), hand.begin() + ptrdiff_t(p));
                    std::reverse(hand.begin(), hand.begin() + ptrdiff_t(p));
                    continue;
                }
            }
            if (i >= n) {
                size_t a = 0, b = mid, j = 0;
                while (a < mid && b < n) from[j++] = uint8_t((keys[a] < keys[b] ? keys[a++] : keys[b++]) & 63);
                while (a < mid) from[j++] = uint8_t(keys[a++] & 63);
                while (b < n) from[j++] = uint8_t(keys[b++] & 63);
            } else {
                for (i = mid; i < n; ++i) {
                    int64_t k = keys[i];
                    size_t j = i;
                    for (; j > 0 && k < keys[j - 1]; --j) keys[j] = keys[j - 1];
                    keys[j] = k;
                }
                for (size_t j = 0; j < n; ++j) from[j] = uint8_t(keys[j] & 63);
            }
        }
        swap_into_order(hand, from.data(), n);
    }
}

void TrickGame::_sort_long_for_play(CardList& hand, MemoReader& memo) {
    auto& keys = _sorting;
    keys.clear();
    auto key = [&](size_t i, int cs, int strength) { keys.emplace_back(play_key(cs, strength, state.trump_suit), uint32_t(i)); };
    // The memo's answers as they stand, then the long way from the first card it lacks.
    for (size_t i = memo.kept_suits_and_strengths(hand, 0, key); i < hand.size(); ++i) {
        const Card& c = *hand[i];
        int cs = memo.suit(c);
        key(i, cs, memo.strength(c));
    }
    _put_in_order(hand);
}

void TrickGame::_sort_all_hands() {
    for (int s = 0; s < state.seat_count; ++s) _sort_by_suit(state.zone(_ids.hand[size_t(s)]));
}

// ---- Life of a hand.

const std::vector<GameEvent>& TrickGame::start_hand(bool start_over) {
    CountingCall call;
    _events._clear();
    bool scored = _scoring_phase();
    bool new_game = start_over || (scored && is_game_over());
    bool replay = !new_game && scored && _tie_at_end() && !replays_used_up();

    // The dealt cards go back to their places in the last deal (the shared
    // piles, looked at first, mostly hold all of them).
    state.zones.clear([this](CardList& cards) { _take_back_dealt(cards); });
    CounterTable& counters = state.counters;
    if (!_shared_lives) _shared_lives = _shared_counter_lives(state.seat_count, counters);
    for (size_t i = _shared_lives->lives.size() + _extra_lives.lives.size(); i < counters.ids(); ++i)
        _extra_lives.add(CounterId(i), life_of(counters.key_of(CounterId(i))));
    // A new hand erases the counters of a hand's life, a new game those of a game's too.
    for (const CounterLives* lives : {_shared_lives, static_cast<const CounterLives*>(&_extra_lives)})
        for (size_t life = 0; life < (new_game ? 2u : 1u); ++life)
            for (CounterId id : lives->erased[life])
                if (counters.has(id)) counters.erase(id);
    // The closed tricks' lists keep their room for the next hand's tricks.
    for (auto& trick : state.tricks) {
        trick.clear();
        _spare_tricks.push_back(std::move(trick));
    }
    state.tricks.clear();
    state.plays.clear();
    _forms.clear();
    _forget_forms_lists();
    _placements_made.clear();
    state.trump_suit = -1;
    state.phase = Phase::NONE;
    // The question index and the filter sources follow the rules' blocks
    // alone: a hand on the same blocks finds them as the last one left them.
    if (!_rules_shape.known || _rules_shape.layout != _rules_layout()) {
        _clear_caches();
        _rules_shape = {};
        _take_stored_memo();
        _read.reset();
        // Found now (the rest of the shape when first needed), so that what
        // this hand reads of the settings is noted for the next.
        if (!_rules_shape.settings_known) _find_setting_rules(_rules_shape);
    } else {
        _memo_tick();
    }
    _keep_settings();
    // Each seat's team is found again; the room for them stays.
    for (FixedTeam& t : _fixed_teams) t.valid = false;
    ++_fixed_teams_made;
    _forget_settled();
    _played_scans.clear();
    _played_watches.clear();
    // The filter tables hold over hands while their filters pass the same cards.
    for (auto& t : _filter_tables)
        if (t->source->filters_key() != t->key) {
            _forget_filter_tables();
            break;
        }
    _notes.clear();
    _gap = {};
    if (replay) state.add_to(_tie_replays_id);
    _advance(_events._made);
    return _events._made;
}

void TrickGame::_advance(std::vector<GameEvent>& events) {
    if (state.phase.id() == Phase::TRICKS && _quiet_turn()) return;
    while (state.phase != Phase::OVER) {
        if (state.phase.empty()) state.phase = Phase::DEAL;
        Phase::Id phase = state.phase.id();
        if (!_step(phase, events)) break;
        if (state.phase.id() != phase) continue;
        // The phases run in their order, from the deal to the scoring.
        if (phase >= Phase::DEAL && phase < Phase::SCORE) state.phase = Phase::Id(phase + 1);
        else state.phase = Phase::OVER;
    }
}

bool TrickGame::_step(Phase::Id phase, std::vector<GameEvent>& events) {
    switch (phase) {
        case Phase::DEAL: _deal(events); return true;
        case Phase::CHOOSE_TRUMP: return _choose_trump(events);
        case Phase::PASS: return _pass_done(events);
        case Phase::SET_ASIDE: return _set_aside_done(events);
        case Phase::PLACE: return _place_done();
        case Phase::PREDICT: return _predict_done();
        case Phase::TRICKS: return _tricks_done(events);
        case Phase::SCORE: return _score_done(events);
        default: return true;
    }
}

void TrickGame::_deal(std::vector<GameEvent>& events) {
    const DeckSpec& spec = rules_deck();
    bool free = _free_standard_deck(spec);
    if (free && _deal_free_deck(spec)) {
        _deal_ending(events);
        return;
    }
    Deck deck;
    deck.cards = _new_deck(spec, free);
    deck.shuffle(&state.rng);
    CardList& pile = state.zone(_deck_id);
    pile = std::move(deck.cards);
    int hand = _setting(_read.hand_size, Setting::HAND_SIZE, [&] { return rules->hand_size(); });
    for (int s = 0; s < state.seat_count; ++s) {
        CardList& h = state.zone(_ids.hand[size_t(s)]);
        h.reserve(size_t(std::max(hand, 0)) + 4);
        for (int i = 0; i < hand && !pile.empty(); ++i) {
            h.push_back(std::move(pile.back()));
            pile.pop_back();
        }
        _sort_by_suit(h);
    }
    _deal_ending(events);
}

bool TrickGame::_deal_free_deck(const DeckSpec& spec) {
    // The deck is the last deal's list as it stands: its places are shuffled
    // (the same draws as shuffling the cards), and each hand is read off in
    // the order sorting by suit would give, through one bit per card.
    if (spec.low_rank < 1) return false;
    size_t n = _last_deal.size();
    for (int s = 0; s < state.seat_count; ++s)
        if (!state.zone_or_empty(_ids.hand[size_t(s)]).empty()) return false;
    DealPlaces& places = _deal_places;
    size_t ranks = size_t(15 - spec.low_rank);
    if (places.ranks != ranks) {
        places.ranks = ranks;
        for (size_t start = 0; start < n; start += ranks)
            for (size_t k = 0; k < ranks; ++k) {
                size_t i = start + k, p = start + ranks - 1 - k;
                places.sorted[i] = uint8_t(p);
                places.at_sorted[p] = uint8_t(i);
            }
    }
    const auto& place = places.sorted;
    const auto& at_place = places.at_sorted;
    static constexpr std::array<uint8_t, 64> in_place = [] {
        std::array<uint8_t, 64> a{};
        for (size_t i = 0; i < a.size(); ++i) a[i] = uint8_t(i);
        return a;
    }();
    std::array<uint8_t, 64> order = in_place;
    for (int64_t i = int64_t(n) - 1; i >= 1; --i) std::swap(order[size_t(i)], order[size_t(state.rng.randi_range(0, i))]);
    CardList& pile = state.zone(_deck_id);
    pile.clear();
    int hand = _setting(_read.hand_size, Setting::HAND_SIZE, [&] { return rules->hand_size(); });
    size_t left = n;
    for (int s = 0; s < state.seat_count; ++s) {
        CardList& h = state.zone(_ids.hand[size_t(s)]);
        // The hand's list mostly has its room from the last deal.
        if (size_t room = size_t(std::max(hand, 0)) + 4; h.capacity() < room) h.reserve(room);
        uint64_t bits = 0;
        for (int i = 0; i < hand && left > 0; ++i) bits |= uint64_t(1) << place[order[--left]];
        for (; bits; bits &= bits - 1) h.push_back(std::move(_last_deal[at_place[size_t(std::countr_zero(bits))]]));
    }
    if (pile.capacity() < left) pile.reserve(left);
    for (size_t i = 0; i < left; ++i) pile.push_back(std::move(_last_deal[order[i]]));
    _dealt_out = n;
    return true;
}

void TrickGame::_deal_ending(std::vector<GameEvent>& events) {
    state.add_to(_hands_this_game_id);
    if (state.seat_count >= 3) {
        Reply r = _ask(ASK_ALONE, AskRecord{this}, Reply::none());
        if (!r.is_none() && r.block()) state.set_count(_alone_id, 1 + r.block()->choose_seat(*this));
    }
    Reply lead = _ask(ASK_FIRST_LEAD, AskRecord{this}, Reply::of(0));
    int n = std::max(state.seat_count.get(), 1);
    state.leader = ((lead.as_int() % n) + n) % n;
    add_event(events, GameEvent::DEALT);
}

bool TrickGame::_free_standard_deck(const DeckSpec& spec) {
    LeftDeal* left = _last_deal.empty() ? left_deal() : nullptr;
    if (left && !left->cards.empty()) {
        _last_deal = std::move(left->cards);
        _dealt_forms = std::move(left->forms);
        _deal_in_order = left->in_order;
        _deal_making = left->making;
        _dealt_out = left->out;
        left->cards.clear();
        left->forms.clear();
        left->in_order = 0;
        left->making = 0;
        left->out = 0;
    }
    _dealt_forms.resize(std::min(_dealt_forms.size(), _last_deal.size()));
    // Most often every card of a standard deck is free again: the whole deck
    // is looked over in one pass and dealt again as it is.
    size_t ranks = size_t(std::max<int>(15 - spec.low_rank, 0));
    if (spec.declared || _last_deal.size() != Card::STANDARD_SUITS.size() * ranks || ranks == 0) return false;
    bool free = true;
    if (_deal_in_order == ranks) {
        for (const CardPtr& c : _last_deal)
            if (c.use_count() != 1) {
                free = false;
                break;
            }
    } else {
        bool in_order = true;
        const CardPtr* at = _last_deal.data();
        for (int s : Card::STANDARD_SUITS)
            for (int r = spec.low_rank; r <= 14 && in_order; ++r, ++at) {
                in_order = *at && (*at)->suit == s && (*at)->rank == r && !(*at)->source;
                free = free && in_order && at->use_count() == 1;
            }
        if (in_order) _deal_in_order = ranks;
        free = free && in_order;
    }
    if (free) _dealt_forms.resize(_last_deal.size());
    return free;
}

CardList TrickGame::_new_deck(const DeckSpec& spec, bool free) {
    // The cards of Deck::from_spec, in its order.
    CardList cards;
    cards.reserve(spec.declared ? size_t(std::max<int>(spec.high_rank, 0) * std::max<int>(spec.copies, 0))
                                : Card::STANDARD_SUITS.size() * size_t(std::max<int>(15 - spec.low_rank, 0)));
    if (free) {
        cards = _last_deal;
        return cards;
    }
    // The last deal is the new deck's list too: each of its cards is either
    // dealt again or replaced in its place, so it needs no copying afterwards.
    // Its cards are marked as this making's: a card replaced here, or one of
    // an ended list, no longer finds its way back into it.
    static std::atomic<uint32_t> makings{0};
    _deal_making = uint64_t(makings.fetch_add(1, std::memory_order_relaxed) + 1) << 32;
    auto take = [&](int suit, int rank) {
        size_t i = cards.size();
        if (i < _last_deal.size()) {
            CardPtr& old = _last_deal[i];
            // Its colour forms go with it, when nothing else holds them either.
            std::array<CardPtr, 8>* forms = i < _dealt_forms.size() ? &_dealt_forms[i] : nullptr;
            long held = 1;
            bool forms_free = true;
            // Only number cards are given colour forms.
            if (forms && old && old->suit == Card::NO_SUIT)
                for (const CardPtr& f : *forms)
                    if (f) {
                        ++held;
                        forms_free = forms_free && f.use_count() == 1;
                    }
            if (old && old.use_count() == held && forms_free && old->suit == suit && old->rank == rank && !old->source) {
                old->_dealt = _deal_making | i;
                cards.push_back(old);
                return;
            }
            if (forms) forms->fill(nullptr);
            old = Card::make(suit, rank);
        } else {
            _last_deal.push_back(Card::make(suit, rank));
        }
        _last_deal[i]->_dealt = _deal_making | i;
        cards.push_back(_last_deal[i]);
    };
    if (spec.declared) {
        for (int r = 1; r <= spec.high_rank; ++r)
            for (int c = 0; c < spec.copies; ++c) take(Card::NO_SUIT, r);
    } else {
        for (int s : Card::STANDARD_SUITS)
            for (int r = spec.low_rank; r <= 14; ++r) take(s, r);
    }
    _last_deal.resize(cards.size());
    _dealt_forms.resize(cards.size());
    _dealt_out = 0;
    _deal_in_order = spec.declared ? 0 : size_t(std::max<int>(15 - spec.low_rank, 0));
    return cards;
}

void TrickGame::_settle_trump(std::vector<GameEvent>& events) {
    _memo_tick();
    if (state.trump_suit != -1 || !_blocks_for(ASK_SUIT).empty()) _sort_hands_for_play();
    _tell_event(GameEvent::TRUMP_CHOSEN, -1, state.trump_suit, events);
}

bool TrickGame::_choose_trump(std::vector<GameEvent>& events) {
    Ruleset::Trump t = _setting(_read.trump, Setting::TRUMP, [&] { return rules->trump(); });
    switch (t.mode) {
        case Ruleset::TURN_UP_CARD: {
            if (const CardList& pile = state.zone_or_empty(_deck_id); !pile.empty()) {
                // move copies the card before it leaves the pile: no copy of ours.
                state.move(pile.back(), _deck_id, _turned_up_id);
                state.trump_suit = suit_of(*state.zone_or_empty(_turned_up_id).back());
            }
            break;
        }
        case Ruleset::FIXED_SUIT: state.trump_suit = t.suit; break;
        case Ruleset::ORDER_UP:
            if (state.count(_turned_id) == 0) {
                state.set_count(_turned_id, 1);
                if (const CardList& pile = state.zone_or_empty(_deck_id); !pile.empty())
                    state.move(pile.back(), _deck_id, _turned_up_id);
            }
            if (state.trump_suit == -1 || state.count(_discarding_id) > 0) return false;
            break;
        default: state.trump_suit = -1; break;
    }
    _settle_trump(events);
    return true;
}

void TrickGame::_order_choice(Choice& c) {
    int n = state.seat_count;
    int turns = state.count(_order_turns_id);
    int d = dealer();
    int seat = (d + 1 + turns) % n;
    // The turned card read where it lies, as trump_card() finds it.
    const CardList& turned = state.zone_or_empty(_turned_up_id);
    int turned_suit = turned.empty() ? -1 : turned.back()->suit;
    c.seat = seat;
    c.kind = ChoiceKind::ORDER_TRUMP;
    if (turns < n) {
        c.options.emplace_back(-1);
        c.options.emplace_back(turned_suit);
    } else {
        if (seat != d) c.options.emplace_back(-1);
        for (int s : _suits())
            if (s != turned_suit) c.options.emplace_back(s);
    }
}

int TrickGame::_next_to_pass() {
    for (int s = 0; s < state.seat_count; ++s)
        if (state.zone_or_empty(_ids.passing[size_t(s)]).empty()) return s;
    return -1;
}

bool TrickGame::_pass_done(std::vector<GameEvent>& events) {
    // As passing() reads it; most rules pass nothing, and then no direction is made.
    ++_impure;
    Reply r = _ask_plain(ASK_PASS);
    if (r.type() != Reply::PASS || r.count() <= 0) return true;
    PassPlan plan{r.count(), pass_direction_for(r.direction(), _hand_index(), state.seat_count)};
    if (plan.to == "none") return true;
    if (_next_to_pass() != -1) return false;
    int n = state.seat_count;
    // The passed cards change places with the spare lists, so the passing
    // piles and the spares keep their room for the next hand.
    std::vector<CardList>& passed = _passed_room;
    if (passed.size() < size_t(n)) passed.resize(size_t(n));
    for (int s = 0; s < n; ++s) {
        passed[size_t(s)].clear();
        passed[size_t(s)].swap(state.zone(_ids.passing[size_t(s)]));
    }
    for (int s = 0; s < n; ++s) {
        int to = pass_target(s);
        CardList& hand = state.zone(_ids.hand[size_t(to)]);
        CardList& got = received(to);
        for (const CardPtr& c : passed[size_t(s)]) {
            hand.push_back(c);
            got.push_back(c);
        }
    }
    for (int s = 0; s < n; ++s) passed[size_t(s)].clear();
    for (int s = 0; s < n; ++s) state.zones.erase(_ids.passing[size_t(s)]);
    _sort_all_hands();
    _notes.clear();
    Reply lead = _ask(ASK_FIRST_LEAD, AskRecord{this}, Reply::of(0));
    state.leader = ((lead.as_int() % n) + n) % n;
    add_event(events, GameEvent::PASSED).to = plan.to;
    return true;
}

int TrickGame::_next_to_set_aside() {
    for (int s = 0; s < state.seat_count; ++s)
        if (state.zone_or_empty(_ids.set_aside[size_t(s)]).empty()) return s;
    return -1;
}

bool TrickGame::_set_aside_done(std::vector<GameEvent>& events) {
    if (_set_aside() <= 0) return true;
    if (_next_to_set_aside() != -1) return false;
    _notes.clear();
    add_event(events, GameEvent::SET_ASIDE);
    return true;
}

std::pair<int, int> TrickGame::_next_to_place() {
    const auto& place = _place_rules();
    for (int r = 0; r < int(place.size()); ++r)
        for (int s = 0; s < state.seat_count; ++s)
            if (state.count(_placed_id(r, s)) == 0) return {r, s};
    return {-1, -1};
}

bool TrickGame::_place_done() { return _next_to_place().first == -1; }

inline int TrickGame::_first_to_predict() const {
    int n = state.seat_count;
    for (int i = 0; i < n; ++i) {
        int s = (state.leader + i) % n;
        if (prediction(s) == -1) return s;
    }
    return -1;
}

int TrickGame::_next_to_predict() { return _first_to_predict(); }

bool TrickGame::_predict_done() {
    if (!_predictions()) return true;
    return _first_to_predict() == -1;
}

bool TrickGame::_every_hand_played_out() {
    int left = _leftover();
    for (int s = 0; s < state.seat_count; ++s)
        if (int(_hand(s).size()) > left) return false;
    return true;
}

bool TrickGame::_stuck_rule_matters() {
    int rule = stuck_rule();
    return rule == STUCK_HAND_ENDS || (rule == -1 && (asks_creator || counts_gaps));
}

bool TrickGame::_stuck_turn(int seat, std::vector<GameEvent>& events) {
    if (stuck_rule() == STUCK_HAND_ENDS) {
        _end_stuck(seat, events);
        return true;
    }
    RuleGap gap = _stuck_gap(seat);
    _count_gap(gap);
    if (asks_creator && !gap.empty()) _gap = std::move(gap);
    return false;
}

bool TrickGame::_tricks_done(std::vector<GameEvent>& events) {
    int n = state.seat_count;
    // The usual turn: a trick under way and the seat to play holds cards, so
    // nothing passes, closes or ends; whether the seat is stuck is all that is left.
    if (!state.plays.empty() && _gap.empty() && _acted() < n) {
        int seat = whose_turn();
        if (!_hand(seat).empty()) return _stuck_matters() && is_stuck(seat) && _stuck_turn(seat, events);
    }
    // Whether the loop's last look found every hand played out with no trick
    // under way; nothing is written after it, so where nothing counts that
    // look stands for the one below (a look counts what reading the leftover does).
    bool played_out = false;
    for (;;) {
        while (_acted() < n && _hand(whose_turn()).empty()) {
            if (!_trick_in_progress() && _every_hand_played_out()) {
                played_out = true;
                break;
            }
            state.add_to(_acted_id);
        }
        if (_acted() >= n && _trick_in_progress() && _gap.empty()) {
            _finish_trick(events);
            continue;
        }
        break;
    }
    if ((played_out && !_counting_now()) || (!_trick_in_progress() && _every_hand_played_out())) {
        state.erase_count(_acted_id);
        return true;
    }
    if (!_gap.empty()) return false;
    int seat = whose_turn();
    return _acted() < n && _stuck_matters() && is_stuck(seat) && _stuck_turn(seat, events);
}

void TrickGame::_close_trick() {
    // The closed trick takes the list itself; the next trick starts on a
    // spare list's room (spares are emptied as they are put aside).
    state.tricks.push_back(std::move(state.plays));
    if (!_spare_tricks.empty()) {
        state.plays.swap(_spare_tricks.back());
        _spare_tricks.pop_back();
    } else {
        state.plays = {};
        state.plays.reserve(size_t(std::max(state.seat_count.get(), 1)));
    }
    state.erase_count(_acted_id);
}

void TrickGame::_end_stuck(int seat, std::vector<GameEvent>& events) {
    GameEvent& e = add_event(events, GameEvent::STUCK);
    e.seat = seat;
    e.plays = state.plays;
    _close_trick();
    state.set_count(_stuck_id, 1 + seat);
}

void TrickGame::_play_card(int seat, const CardPtr& card, std::vector<GameEvent>& events) {
    ZoneId hand_id = _hand_id(seat);
    // The seat's forms list, when it was made from the hand as it is: it
    // loses the played card's forms here, and stays the list of the hand.
    SeatForms* kept = nullptr;
    if (_seated(seat) && size_t(seat) < _seat_forms.size()) {
        SeatForms& f = _seat_forms[size_t(seat)];
        if (f.serial != 0 && f.serial == state.zones.serial() && f.written == state.zones.written_at(hand_id))
            kept = &f;
    }
    // The hand and the played pile are written together.
    auto [hand_list, played_list] = state.zones.at_two(hand_id, _played_id);
    CardList& hand = *hand_list;
    CardList& played = *played_list;
    const Card* held = card->in_hand();
    auto it = hand.end();
    bool dropped = false;
    if (kept && kept->gaps) {
        // A list with gaps holds the hand's cards in its order: one walk finds
        // the card's place in both.
        size_t p = 0;
        for (uint64_t w = kept->held; w; w &= w - 1, ++p) {
            size_t i = size_t(__builtin_ctzll(w));
            if (kept->forms[i].get() != held) continue;
            if (p < hand.size() && hand[p].get() == held) {
                it = hand.begin() + long(p);
                _drop_form_bit(*kept, i, held);
                dropped = true;
            }
            break;
        }
    }
    if (!dropped) it = std::find_if(hand.begin(), hand.end(), [&](const CardPtr& c) { return c.get() == held; });
    state.plays.emplace_back(seat, card);
    // The hand's own pointer moves to the played pile when it is the card
    // played (its count is not raised for the pile and dropped for the hand);
    // the pile takes it as a range of one, made in place where a push is a call.
    if (it != hand.end() && it->get() == card.get() && &*it != &card)
        played.insert(played.end(), std::make_move_iterator(it), std::make_move_iterator(it + 1));
    else
        played.push_back(card);
    if (it != hand.end()) {
        if (kept && !dropped) _drop_forms(*kept, size_t(it - hand.begin()), held);
        // The places after it close up by swapping; the emptied end goes.
        for (auto next = it + 1; next != hand.end(); ++it, ++next) it->swap(*next);
        hand.pop_back();
    }
    if (kept) kept->written = state.zones.written_at(hand_id);
    state.add_to(_acted_id);
    if (_telling_later) {
        _events._tell(GameEvent::CARD_PLAYED, seat, state.tricks.size(), state.plays.size() - 1);
    } else if (!_quiet) {
        GameEvent& e = add_event(events, GameEvent::CARD_PLAYED);
        e.seat = seat;
        e.card = card;
    }
    if (_acted() >= state.seat_count) _finish_trick(events);
}

void TrickGame::_place_instead(int seat, const PlacementPtr& p, std::vector<GameEvent>& events) {
    state.move(p->card, _hand_id(seat), state.zones.id(p->zone));
    state.add_to(_placed_instead_id(_block_index(p->rule), seat));
    state.add_to(_acted_id);
    GameEvent& e = add_event(events, GameEvent::CARD_PLACED);
    e.seat = seat;
    e.card = p->card;
    e.zone = p->zone;
    if (_acted() >= state.seat_count) _finish_trick(events);
}

// ---- Choices and answers.

namespace {

// A turn of the tricks' choice, written over the kept one; its options are
// made from the offer when someone asks for them, so they are mostly empty.
[[gnu::always_inline]] inline Choice& play_turn_choice(std::optional<Choice>& out, int seat) {
    if (!out) out.emplace();
    Choice& c = *out;
    c.seat = seat;
    if (!(c.kind == ChoiceKind::PLAY_CARD)) c.kind = ChoiceKind::PLAY_CARD;
    c.count = 1;
    c.zone.clear();
    if (!c.options.empty()) c.options.clear();
    return c;
}

}  // namespace

void TrickGame::_make_choice(std::optional<Choice>& out, const Stamp* now) {
    _offer.deferred = false;
    // The usual choice first: a turn of the tricks, filled in place (its
    // options are made from the offer when someone asks for them).
    if (state.phase.id() == Phase::TRICKS && _gap.empty()) {
        int s = whose_turn();
        play_turn_choice(out, s);
        _turn_offer(s, _offer, now);
        _offer.deferred = true;
        return;
    }
    // The kept choice is filled again in place; its options keep their room.
    auto begin = [&](int seat, ChoiceKind::Id kind, int count) -> Choice& {
        if (!out) out.emplace();
        Choice& c = *out;
        c.seat = seat;
        c.kind = kind;
        c.count = count;
        c.zone.clear();
        c.options.clear();
        return c;
    };
    auto hand_options = [&](Choice& c, int seat) {
        const CardList& h = _hand(seat);
        c.options.reserve(h.size());
        for (const CardPtr& card : h) c.options.emplace_back(card);
    };
    if (!_gap.empty()) {
        Choice& c = begin(Choice::CREATOR, ChoiceKind::NEW_RULE, 1);
        for (const BlockPtr& b : _gap.answers) c.options.emplace_back(b);
        return;
    }
    switch (state.phase.id()) {
        case Phase::CHOOSE_TRUMP: {
            if (state.count(_discarding_id) > 0) {
                int d = dealer();
                hand_options(begin(d, ChoiceKind::DISCARD, 1), d);
                return;
            }
            _order_choice(begin(0, ChoiceKind::ORDER_TRUMP, 1));
            return;
        }
        case Phase::PASS: {
            int s = _next_to_pass();
            if (s == -1) break;
            hand_options(begin(s, ChoiceKind::PASS_CARDS, passing().count), s);
            return;
        }
        case Phase::SET_ASIDE: {
            int s = _next_to_set_aside();
            if (s == -1) break;
            hand_options(begin(s, ChoiceKind::SET_ASIDE, _set_aside()), s);
            return;
        }
        case Phase::PLACE: {
            auto [r, s] = _next_to_place();
            if (r == -1) break;
            RuleBlock* rule = _place_rules()[size_t(r)];
            Choice& c = begin(s, ChoiceKind::PLACE_CARDS, 1);
            hand_options(c, s);
            c.count = rule->get_int("count", 1);
            c.zone = zone_key(rule->get_int("zone"), s);
            return;
        }
        case Phase::PREDICT: {
            const auto& range = _predictions();
            int s = _next_to_predict();
            if (!range || s == -1) break;
            Choice& c = begin(s, ChoiceKind::PREDICT, 1);
            for (int v = range->lowest; v <= range->highest; ++v) c.options.emplace_back(v);
            return;
        }
        case Phase::SCORE:
            if (_sweeper_must_choose()) {
                SweepResult sr = sweep_result();
                Choice& c = begin(sr.seat, ChoiceKind::SWEEP_PAYOUT, 1);
                c.options.emplace_back(int(PAYOUT_OTHERS_GET));
                c.options.emplace_back(int(PAYOUT_THEY_LOSE));
                return;
            }
            break;
        default: break;
    }
    out.reset();
}

const std::optional<Choice>& TrickGame::_pending(bool quiet) {
    // Nothing changes the state while the choice is made: the turn's kept facts read the same stamp.
    Stamp now = _stamp();
    if (quiet) {
        // Where nothing counts, a kept choice is read as it is and a turn of
        // the tricks is made by the usual turn's own path.
        if (_choice.valid && _choice.stamp == now) return _choice.value;
        if (state.phase.id() == Phase::TRICKS && _gap.empty()) {
            int s = whose_turn();
            if (_seated(s) && (state.plays.empty() || (_index_built && _index[ASK_PLACE].empty())))
                return _quiet_turn_choice(s, now);
        }
    }
    return _keep<KeepTrace::TALLIED>(
        _choice, [&](std::optional<Choice>& out, const Stamp& at) { _make_choice(out, &at); }, &now);
}

[[gnu::always_inline]] inline const std::optional<Choice>& TrickGame::_quiet_turn_choice(int s, const Stamp& now) {
    // As _keep, _make_choice, _turn_offer and _allowed go for a turn of the
    // tricks with nothing to place, where nothing counts (nothing is recorded).
    Kept<std::optional<Choice>>& k = _choice;
    k.valid = false;
    k.trace.clear();
    _offer.deferred = false;
    play_turn_choice(k.value, s);
    Kept<AllowedList>& a = _kept_for(s).allowed;
    if (!(a.valid && a.stamp == now)) {
        a.valid = false;
        a.trace.clear();
        if (!_quiet_allowed(s, a.value, now)) _work_allowed(s, a.value, &now);
        a.traced = false;
        a.stamp = now;
        a.valid = true;
    }
    TurnOffer& offer = _offer;
    offer = TurnOffer{};
    offer.placements = &_no_placements;
    if (!a.value.empty()) offer.allowed = &a.value;
    else if (stuck_rule() != STUCK_HAND_ENDS) offer.forms = &forms_of(s);
    offer.deferred = true;
    k.traced = false;
    k.stamp = now;
    k.valid = true;
    return k.value;
}

std::optional<Choice> TrickGame::pending_choice() {
    ++_impure;
    // Where nothing counts, nothing is counted in the call either: it needs no frame to count in.
    bool quiet = _quiet_now();
    CountingCall call(!quiet);
    const std::optional<Choice>& kept = _pending(quiet);
    // Every way out returns this one object, so it is made in the caller's
    // place and its options are not moved on the way. It starts with a
    // choice in it: an empty optional<Choice> is cleared byte by byte.
    std::optional<Choice> out(std::in_place);
    if (!kept) {
        out.reset();
        return out;
    }
    // A copy of the kept choice, written field by field into the new one.
    out->seat = kept->seat;
    // A kind on the list is its number alone.
    if (kept->kind.id() == ChoiceKind::OTHER) out->kind = kept->kind;
    else out->kind = ChoiceKind(kept->kind.id());
    out->count = kept->count;
    if (!kept->zone.empty()) out->zone = kept->zone;  // mostly empty, as the new one's is
    if (!_offer.deferred) {
        out->options = kept->options;
        return out;
    }
    // The usual turn offers allowed cards of the hand alone: made straight
    // into the new choice's empty options.
    const TurnOffer& o = _offer;
    if (o.allowed && !o.allowed->deck_card && o.placements->empty()) {
        // Both lists are read from locals: the options' count steps could be
        // writes to them as far as the compiler knows.
        const AllowedList& allowed = *o.allowed;
        const uint32_t* at = allowed.at.data();
        const CardPtr* forms = allowed.forms->data();
        out->options.append_made(allowed.at.size(), [&](size_t i) -> const CardPtr& { return forms[at[i]]; });
        return out;
    }
    _make_offered(out->options);
    _offer.deferred = true;
    return out;
}

namespace {

// Out of line, both: most answers follow one that made no events into a
// list that has its room, and these would cost every answer its registers.
[[gnu::noinline]] void drop_events(std::vector<GameEvent>& made) { made.clear(); }
[[gnu::noinline]] void room_for_events(std::vector<GameEvent>& events) { events.reserve(4); }

}  // namespace

const EventList& TrickGame::answer(const Answer& a) {
    if (!_events._made.empty()) drop_events(_events._made);
    _events._told.clear();
    _events._tricks = &state.tricks;
    _events._plays = &state.plays;
    _telling_later = true;
    _answer(a, _events._made);
    _telling_later = false;
    return _events;
}

const std::optional<Choice>& TrickGame::pending_cards(OfferedCards& cards) {
    ++_impure;
    CountingCall call;
    cards = OfferedCards{};
    const std::optional<Choice>& c = _pending();
    if (!_offer.deferred) return c;
    cards = _offered_cards();
    if (cards.size() > 0) return c;
    _make_offered(_choice.value->options);
    return c;
}

inline TrickGame::OfferedCards TrickGame::_offered_cards() const {
    OfferedCards cards;
    const TurnOffer& o = _offer;
    if (!o.placements->empty()) return cards;
    if (o.allowed && o.allowed->deck_card) {
        cards.one = &o.allowed->deck_card;
    } else if (o.allowed) {
        cards.list = o.allowed->forms;
        cards.at = &o.allowed->at;
    } else {
        cards.list = o.forms;
    }
    return cards;
}

bool TrickGame::play_offered(size_t i) {
    _events._clear();
    ++_impure;
    CountingCall call;
    // Read as _answer reads it: checking the answer counts what making the choice does.
    const std::optional<Choice>& pending = _pending();
    if (!pending || !_offer.deferred) return false;
    OfferedCards cards = _offered_cards();
    if (i >= cards.size()) return false;
    // Held here: playing it drops it from the lists it was read from.
    CardPtr card = cards[i];
    _quiet = true;
    _play_card(pending->seat, card, _events._made);
    _advance(_events._made);
    _quiet = false;
    return true;
}

bool TrickGame::answer_quietly(const Answer& a) {
    _events._clear();
    _quiet = true;
    bool taken = _answer(a, _events._made);
    _quiet = false;
    return taken;
}

bool TrickGame::_answer(const Answer& a, std::vector<GameEvent>& events) {
    ++_impure;
    CountingCall call;
    // The choice is the pending one as this state makes it (kept, so it is
    // worked out once a turn; checking an answer counts what making it does).
    const std::optional<Choice>& pending = _pending();
    if (!pending || !(_offer.deferred ? _offer_allows(a) : pending->allows(a))) return false;
    if (!_quiet && events.capacity() < 4) room_for_events(events);
    // A card played is most answers: the others go their own way.
    if (pending->kind.id() == ChoiceKind::PLAY_CARD && a.one.is_card()) _play_card(pending->seat, a.one.card(), events);
    else _answer_other(*pending, a, events);
    _advance(events);
    return true;
}

void TrickGame::_answer_other(const Choice& pending, const Answer& a, std::vector<GameEvent>& events) {
    int seat = pending.seat;
    switch (pending.kind.id()) {
        case ChoiceKind::PLAY_CARD:
            if (a.one.is_placement()) _place_instead(seat, a.one.placement(), events);
            else _play_card(seat, a.one.card(), events);
            break;
        case ChoiceKind::PASS_CARDS:
            for (const auto& o : a.list) state.move(o.card(), _hand_id(seat), _ids.passing[size_t(seat)]);
            break;
        case ChoiceKind::SET_ASIDE:
            for (const auto& o : a.list) state.move(o.card(), _hand_id(seat), _ids.set_aside[size_t(seat)]);
            break;
        case ChoiceKind::PLACE_CARDS: {
            std::string zone = pending.zone;
            auto [r, s] = _next_to_place();
            GameEvent& e = add_event(events, GameEvent::PLACED);
            e.seat = seat;
            e.zone = zone;
            ZoneId to = state.zones.id(zone);
            for (const auto& o : a.list) {
                state.move(o.card(), _hand_id(seat), to);
                e.cards.push_back(o.card());
            }
            state.set_count(_placed_id(r, s), 1);
            break;
        }
        case ChoiceKind::PREDICT: {
            state.set_count(_ids.predicted[size_t(seat)], 1 + a.one.number());
            GameEvent& e = add_event(events, GameEvent::PREDICTED);
            e.seat = seat;
            e.tricks = a.one.number();
            break;
        }
        case ChoiceKind::ORDER_TRUMP: {
            int suit = a.one.number();
            bool first_circuit = state.count(_order_turns_id) < state.seat_count;
            if (suit == -1) {
                state.add_to(_order_turns_id);
                _tell_event(GameEvent::TRUMP_PASSED, seat, -1, events);
            } else {
                state.trump_suit = suit;
                state.set_count(_maker_id, 1 + seat);
                GameEvent& e = add_event(events, GameEvent::TRUMP_ORDERED);
                e.seat = seat;
                e.suit = suit;
                e.picked_up = first_circuit;
                e.card = trump_card();
                e.dealer = dealer();
                if (first_circuit) {
                    if (e.card) {
                        int d = e.dealer;
                        state.move(e.card, _turned_up_id, _hand_id(d));
                        _sort_taken_by_suit(state.zone(_hand_id(d)));
                        state.set_count(_discarding_id, 1);
                    }
                }
            }
            break;
        }
        case ChoiceKind::DISCARD: {
            for (const auto& o : a.list) state.move(o.card(), _hand_id(seat), _discarded_id);
            state.erase_count(_discarding_id);
            _tell_event(GameEvent::DISCARDED, seat, -1, events);
            break;
        }
        case ChoiceKind::SWEEP_PAYOUT: state.set_count(_sweep_choice_id, 1 + a.one.number()); break;
        case ChoiceKind::NEW_RULE:
            _learn(a.one.block(), events);
            if (state.phase == Phase::TRICKS && _acted() >= state.seat_count && _trick_in_progress())
                _finish_trick(events);
            break;
        default: break;
    }
}

void TrickGame::_learn(const BlockPtr& block, std::vector<GameEvent>& events) {
    rules->blocks_in(block->section()).push_back(block);
    _gap = {};
    _clear_caches();
    _read.reset();
    _rules_shape = {};
    _played_scans.clear();
    state.count_write();  // what was worked out from the rules goes too
    _forget_forms_lists();
    add_event(events, GameEvent::RULE_LEARNED).block = block;
}

CardPtr TrickGame::trump_card() const {
    const CardList& t = state.zone_or_empty(_turned_up_id);
    return t.empty() ? nullptr : t.back();
}

}  // namespace velloran
