// Balance games between computer players, on the caller's thread or on one
// worker thread, and the two playing operations of BalanceTest.
#include "engine/balance_run.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "base/report.h"
#include "engine/ai_player.h"
#include "engine/rule_enums.h"
#include "engine/seats.h"

namespace velloran {

namespace {
bool among(const std::vector<int>& seats, int seat) { return std::find(seats.begin(), seats.end(), seat) != seats.end(); }

// Engines made on the main thread set the shared deck seat; a run must leave
// the one the table shows alone.
std::unique_ptr<TrickGame> quiet_engine(const std::shared_ptr<Ruleset>& rules, uint64_t seed) {
    bool main = Seats::on_main_thread();
    int before = Seats::deck_seat;
    auto g = std::make_unique<TrickGame>(rules, -1, seed);
    if (main) Seats::deck_seat = before;
    return g;
}
}  // namespace

int64_t BalanceRun::now_us() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// ---- One game.

BalanceRun::Game::Game(std::shared_ptr<Ruleset> r, uint64_t seed, std::vector<bool> careful_seats,
                       DecisionTally* tally, const std::vector<RuleBlock*>* block_list, int seat_under_test)
    : rules(std::move(r)),
      careful(std::move(careful_seats)),
      counts(tally),
      blocks(block_list),
      seat(seat_under_test),
      dice(seed),
      ai_dice(seed) {
    // Making an engine asks the rules questions (the seats, the deck's seat): a careful game counts them.
    if (counts) _count_into(counts);
    g = quiet_engine(rules, seed);
    if (counts) _count_into(nullptr);
    g->counts_gaps = counts != nullptr;
}

void BalanceRun::Game::_count_into(DecisionTally* tally) {
    if (!blocks) return;
    TallyRef::set_each(*blocks, [](RuleBlock& b) -> TallyRef& { return b.decision_counts; }, tally);
}

bool BalanceRun::Game::step() {
    if (!counts) return _step();
    if (!_counting) {
        _count_into(counts);
        _counting = true;
    }
    return _step();
}

void BalanceRun::Game::quiet() {
    if (!_counting) return;
    _count_into(nullptr);
    _counting = false;
}

bool BalanceRun::Game::_step() {
    if (!in_hand) {
        g->start_hand();
        in_hand = true;
        guard = 0;
        return false;
    }
    if (!g->is_hand_over() && guard < CHOICES_PER_HAND) {
        ++guard;
        // A turn's cards are read as the engine holds them, without options made of them.
        TrickGame::OfferedCards cards;
        const std::optional<Choice>& choice = g->pending_cards(cards);
        if (choice) {
            int s = choice->seat;
            bool by_player = s >= 0 && s < int(careful.size()) && careful[size_t(s)];
            if (result.first_leader == -1 && choice->kind == ChoiceKind::PLAY_CARD) result.first_leader = s;
            size_t offered = cards.size();
            if (by_player) {
                std::optional<Answer> a;
                size_t pick = 0;
                {
                    // A player weighing its options decides nothing for the rules.
                    TalliesPaused weighing;
                    if (offered > 0) {
                        // Read by the way they are held, not asked which at every card.
                        if (_card_room.size() < offered) _card_room.resize(offered);
                        const Card** room = _card_room.data();
                        if (cards.one) room[0] = cards.one->get();
                        else if (cards.at)
                            for (size_t i = 0; i < offered; ++i) room[i] = (*cards.list)[(*cards.at)[i]].get();
                        else
                            for (size_t i = 0; i < offered; ++i) room[i] = (*cards.list)[i].get();
                        pick = AIPlayer::choose_among(*g, s, _card_room.data(), offered);
                    } else {
                        a.emplace(AIPlayer::choose(*g, *choice, &ai_dice));
                    }
                }
                if (offered > 0) g->play_offered(pick);
                else g->answer_quietly(*a);
            } else if (offered > 0) {
                g->play_offered(size_t(dice.index(int64_t(offered))));
            } else {
                g->answer_quietly(BalanceTest::random_answer(*choice, dice));
            }
            return false;
        }
    }

    // The hand is counted as ended where it stands.
    if (counts) _end_hand_counts();
    result.hands += 1;
    result.tricks += int(g->state.tricks.size());
    _several_hands = rules->plays_a_game();
    int n = g->state.seat_count;
    std::vector<int> standing(static_cast<size_t>(n));
    for (int s = 0; s < n; ++s) standing[size_t(s)] = _several_hands ? g->standing(s) : g->hand_score(s);
    result.standings.push_back(std::move(standing));
    if (!_several_hands) {
        result.winners = g->hand_winners();
    } else if (g->is_game_over()) {
        result.winners = g->game_winners();
    } else if (result.hands >= BalanceTest::HAND_CAP) {
        result.capped = true;
        result.winners.clear();
    } else {
        in_hand = false;
        return false;
    }
    _finish();
    return true;
}

void BalanceRun::Game::_end_hand_counts() {
    int n = g->state.seat_count;
    for (RuleBlock* zone : rules->zones()) {
        int z = zone->get_int("zone", -1);
        for (int s = 0; s < n; ++s)
            if (!g->state.zone_or_empty(zone_key(z, s)).empty()) ++(*counts)[zone];
    }
}

void BalanceRun::Game::_finish() {
    int n = g->state.seat_count;
    result.teams.resize(size_t(n));
    for (int s = 0; s < n; ++s) result.teams[size_t(s)] = g->team_of(s);
    bool alone_fixed = g->alone_seat() != -1 && !g->alone_rotates();
    result.fixed_teams = rules->together() || rules->partners() || alone_fixed;
    result.alone = alone_fixed;
    result.gaps = g->gaps_seen;
    result.fewest = _several_hands ? g->game_fewest() : !rules->wants_more();
    in_hand = false;
}

// ---- The run.

BalanceRun::BalanceRun(const Ruleset& given, int seed)
    : dice_seed(seed), rules(given.copy()), fingerprint(given.fingerprint()) {
    for (const BlockPtr& b : rules->all_blocks()) {
        if (!b) continue;
        _blocks.push_back(b.get());
        for (Modifier* m : b->all_modifiers()) _blocks.push_back(m);
    }
    _playable = rules->problems().empty();
    if (_playable) {
        auto probe = quiet_engine(rules, 0);  // never deals
        int deck = probe->deck_seat();
        _seat_count = probe->state.seat_count;
        for (int s = 0; s < _seat_count; ++s)
            if (s != deck) _players.push_back(s);
    }
}

BalanceRun::~BalanceRun() { stop(); }

int BalanceRun::pairs_needed(int careful) const {
    if (careful <= 0) return 0;
    return std::max(careful / 2, int(_players.size()));
}

bool BalanceRun::_done_locked() const {
    if (!_playable) return true;
    return int(_results.size()) >= goal && int(_skill.size()) >= pairs_needed(goal);
}

int BalanceRun::_games_done_locked() const {
    int careful = int(_results.size());
    int done = int(_skill.size()) >= pairs_needed(careful) ? careful : careful - 1;
    return std::max(done, 0);
}

double BalanceRun::_progress_locked() const {
    int total = goal + pairs_needed(goal);
    if (total <= 0) return 1;
    double p = double(_results.size() + _skill.size()) / double(total);
    return std::clamp(p, 0.0, 1.0);
}

bool BalanceRun::is_done() const {
    std::lock_guard<std::mutex> hold(_lock);
    return _done_locked();
}

int BalanceRun::games_done() const {
    std::lock_guard<std::mutex> hold(_lock);
    return _games_done_locked();
}

double BalanceRun::progress() const {
    std::lock_guard<std::mutex> hold(_lock);
    return _progress_locked();
}

double BalanceRun::seconds() const {
    std::lock_guard<std::mutex> hold(_lock);
    return _seconds;
}

double BalanceRun::seconds_left() const {
    std::lock_guard<std::mutex> hold(_lock);
    double p = _progress_locked();
    if (p <= 0 || _seconds < 0.3) return -1;
    return _seconds * (1 - p) / p;
}

int BalanceRun::careful_played() const {
    std::lock_guard<std::mutex> hold(_lock);
    return int(_results.size());
}

int BalanceRun::pairs_played() const {
    std::lock_guard<std::mutex> hold(_lock);
    return int(_skill.size());
}

bool BalanceRun::_pick_next() {
    int careful, pairs;
    {
        std::lock_guard<std::mutex> hold(_lock);
        careful = int(_results.size());
        pairs = int(_skill.size());
    }
    int64_t base = int64_t(dice_seed) * 100003;
    int n = _seat_count;
    if (careful >= 1 && pairs < pairs_needed(careful) && !_players.empty()) {
        int k = pairs;
        int seat = _players[size_t(k % int(_players.size()))];
        uint64_t seed = uint64_t(base + 50000 + k);
        std::vector<bool> flags(size_t(n), false);
        if (_kind != SKILL_CAREFUL) {
            flags[size_t(seat)] = true;
            _kind = SKILL_CAREFUL;
        } else {
            _kind = SKILL_RANDOM;
        }
        _current = std::make_unique<Game>(rules, seed, std::move(flags), nullptr, &_blocks, seat);
        _share_memo(_skill_memo);
        return true;
    }
    if (careful < goal) {
        _current = std::make_unique<Game>(rules, uint64_t(base + careful), std::vector<bool>(size_t(n), true),
                                          &_decided, &_blocks);
        _share_memo(_careful_memo);
        _kind = CAREFUL;
        return true;
    }
    return false;
}

void BalanceRun::_share_memo(std::shared_ptr<TrickGame::CardMemo>& memo) {
    if (memo) _current->g->share_card_memo(memo);
    else memo = _current->g->card_memo();
}

void BalanceRun::_move() {
    if (!_current && !_pick_next()) return;
    if (!_current->step()) return;
    _current->quiet();
    {
        std::lock_guard<std::mutex> hold(_lock);
        const BalanceGameResult& r = _current->result;
        switch (_kind) {
            case CAREFUL:
                _results.push_back(r);
                _decided_before = std::move(_decided_last);
                _decided_last = _decided;
                break;
            case SKILL_CAREFUL: _careful_won = among(r.winners, _current->seat); break;
            case SKILL_RANDOM: _skill.push_back({_careful_won, among(r.winners, _current->seat)}); break;
            case NONE: break;
        }
    }
    _current.reset();
}

bool BalanceRun::step(int budget_msec) {
    {
        std::lock_guard<std::mutex> hold(_lock);
        // The worker owns the games while it plays.
        if (_worker.joinable() && !_worker_ended) return _done_locked();
    }
    int64_t start = now_us();
    int64_t budget_us = int64_t(budget_msec) * 1000;
    // Only the end of a game can finish the run.
    bool done = is_done();
    while (!done) {
        _move();
        if (!_current) done = is_done();
        if (budget_msec >= 0 && now_us() - start >= budget_us) break;
    }
    if (_current) _current->quiet();
    double spent = double(now_us() - start) / 1e6;
    std::lock_guard<std::mutex> hold(_lock);
    _seconds += spent;
    return _done_locked();
}

void BalanceRun::_work() {
    int64_t last = now_us();
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(_lock);
            if (_stop_asked || _done_locked()) break;
        }
        _move();
        int64_t t = now_us();
        if (t - last > 100000) {
            std::lock_guard<std::mutex> hold(_lock);
            _seconds += double(t - last) / 1e6;
            last = t;
        }
    }
    if (_current) _current->quiet();
    std::lock_guard<std::mutex> hold(_lock);
    _seconds += double(now_us() - last) / 1e6;
    _worker_ended = true;
}

void BalanceRun::start() {
    if (is_running() || is_done()) return;
    wait();
    // Filled here, on the caller's thread, so the worker only ever reads it.
    RuleBlock::_brask_properties();
    {
        std::lock_guard<std::mutex> hold(_lock);
        _stop_asked = false;
        _worker_ended = false;
    }
    _worker = std::thread([this] { _work(); });
}

void BalanceRun::stop() {
    {
        std::lock_guard<std::mutex> hold(_lock);
        _stop_asked = true;
    }
    wait();
}

void BalanceRun::wait() {
    if (_worker.joinable()) _worker.join();
}

bool BalanceRun::is_running() {
    if (_worker.joinable()) {
        bool ended;
        {
            std::lock_guard<std::mutex> hold(_lock);
            ended = _worker_ended;
        }
        if (ended) _worker.join();
    }
    return _worker.joinable();
}

BalanceReportData BalanceRun::report() {
    if (is_running()) {
        report_warning("BalanceRun.report() while the thread is playing");
        stop();
    }
    int done;
    DecisionTally counts;
    std::vector<BalanceGameResult> results;
    std::vector<BalanceSkillPair> pairs;
    double secs;
    {
        std::lock_guard<std::mutex> hold(_lock);
        done = _games_done_locked();
        counts = done == int(_results.size()) ? _decided_last : _decided_before;
        results.assign(_results.begin(), _results.begin() + std::min<long>(done, long(_results.size())));
        int needed = std::min(pairs_needed(done), int(_skill.size()));
        pairs.assign(_skill.begin(), _skill.begin() + needed);
        secs = _seconds;
    }
    BalanceReportData out = BalanceTest::make_report(*rules, done, dice_seed, results, counts, pairs, secs);
    out.fingerprint = fingerprint;
    return out;
}

// ---- BalanceTest's playing side.

BalanceReportData BalanceTest::run(const Ruleset& rules, int games, int seed) {
    BalanceRun r(rules, seed);
    r.goal = games;
    r.step(-1);
    return r.report();
}

namespace {

// Each draw is a place among the options not yet picked, in their order; the
// places are drawn from, and only the picked options are copied.
[[gnu::noinline]] Answer random_card_set(const Choice& choice, Rng& dice) {
    const OptionList& options = choice.options;
    size_t left = options.size();
    std::array<uint32_t, 64> room;
    std::vector<uint32_t> more;
    uint32_t* at = room.data();
    if (left > room.size()) {
        more.resize(left);
        at = more.data();
    }
    for (size_t i = 0; i < left; ++i) at[i] = uint32_t(i);
    std::vector<Option> picked;
    picked.reserve(size_t(std::max(choice.count, 0)));
    for (int i = 0; i < choice.count && left > 0; ++i) {
        size_t k = size_t(dice.index(int64_t(left)));
        picked.push_back(options[at[k]]);
        std::copy(at + k + 1, at + left, at + k);
        --left;
    }
    return Answer(std::move(picked));
}

}  // namespace

Answer BalanceTest::random_answer(const Choice& choice, Rng& dice) {
    if (choice.is_card_set()) return random_card_set(choice, dice);
    const OptionList& options = choice.options;
    if (options.empty()) return Answer(Option{});
    const Option& o = options[size_t(dice.index(int64_t(options.size())))];
    // A card goes into the answer as the card alone, with no option in between.
    if (o.is_card()) return Answer(o.card());
    return Answer(o);
}

}  // namespace velloran
