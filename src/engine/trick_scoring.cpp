// Tricks, scoring, game end, ties and rule gaps.
#include <algorithm>
#include <array>
#include <ranges>

#include "engine/block_catalog.h"
#include "engine/blocks/winning_blocks.h"
#include "engine/rule_enums.h"
#include "engine/trick_game.h"

namespace velloran {

// ---- Tricks.

bool TrickGame::trick_is_decided(const std::vector<Play>& plays) {
    if (plays.size() < 2) return true;
    if (_shape().settles_every_trick) return true;
    for (size_t i = 0; i < plays.size(); ++i)
        for (size_t j = 0; j < plays.size(); ++j) {
            if (i == j) continue;
            AskRecord a;
            a.game = this;
            a.challenger = plays[i].card.get();
            a.card = plays[j].card.get();
            a.plays = &plays;
            if (!_ask(ASK_BEATS, a, Reply::none()).is_none()) return true;
        }
    return false;
}

size_t TrickGame::winning_at(const std::vector<Play>& plays) {
    // One pass; the memo is found once for the trick, and each pair is
    // asked and counted as `beats` would.
    MemoReader read(*this);
    size_t best = 0;
    if (plays.empty()) return best;
    // Each card's index is found once, the best one's carried along.
    int best_index = card_index(*plays[0].card);
    for (size_t i = 1; i < plays.size(); ++i) {
        const Card& challenger = *plays[i].card;
        int index = card_index(challenger);
        int v = read.known(index, best_index);
        if (v >= 0 ? v != 0 : read.asked(challenger, *plays[best].card, &plays)) {
            best = i;
            best_index = index;
        }
    }
    return best;
}

Play TrickGame::winning_play(const std::vector<Play>& plays) {
    if (plays.empty()) return {};
    return plays[winning_at(plays)];
}

std::vector<PowerMoment> TrickGame::power_moments(const std::vector<Play>& plays) {
    std::vector<PowerMoment> out;
    if (plays.empty()) return out;
    auto add = [&](const Play& p, const RuleBlock* block) {
        for (const auto& m : out)
            if (m.card == p.card) return;
        out.push_back({p.card, p.seat, block});
    };
    const auto& blocks = _blocks_for(ASK_BEATS);
    Play best = plays.front();
    for (size_t i = 1; i < plays.size(); ++i) {
        const Play& challenger = plays[i];
        AskRecord a;
        a.game = this;
        a.challenger = challenger.card.get();
        a.card = best.card.get();
        a.plays = &plays;
        size_t k = 0;
        Reply reply;
        for (; k < blocks.size(); ++k) {
            reply = blocks[k]->decide(ASK_BEATS, a);
            if (!reply.is_none()) break;
        }
        if (k < blocks.size()) {
            if (const auto* cards = dynamic_cast<const CardsBlock*>(blocks[k])) {
                Reply without = Reply::of_bool(false);
                for (size_t j = k + 1; j < blocks.size(); ++j) {
                    Reply r = blocks[j]->decide(ASK_BEATS, a);
                    if (!r.is_none()) {
                        without = r;
                        break;
                    }
                }
                bool yes = reply.as_bool();
                if (yes != (!without.is_none() && without.as_bool())) {
                    if (!yes && cards->is_picked(*best.card)) add(best, cards);
                    if (yes && cards->is_picked(*challenger.card)) add(challenger, cards);
                }
            }
        }
        if (!reply.is_none() && reply.as_bool()) best = challenger;
    }
    return out;
}

void TrickGame::_finish_trick(std::vector<GameEvent>& events) {
    if (state.plays.empty()) {
        _close_trick();
        return;
    }
    const std::vector<Play>& trick = state.plays;
    // As trick_is_decided reads it, the usual answer without the call.
    bool decided = trick.size() < 2 || (_rules_shape.known && _rules_shape.settles_every_trick);
    if (!decided && !trick_is_decided(trick)) {
        if (_telling_later) {
            _events._tell(GameEvent::TRICK_DISCARDED, -1, state.tricks.size(), 0);
            _close_trick();
            return;
        }
        std::vector<Play> plays;
        if (!_quiet) plays = trick;
        _close_trick();
        add_event(events, GameEvent::TRICK_DISCARDED).plays = std::move(plays);
        return;
    }
    size_t at = winning_at(trick);
    // Powers are judged in the same state that decided the trick.
    std::vector<PowerMoment> powers;
    if (tells_powers) powers = power_moments(trick);
    _close_trick();
    const std::vector<Play>& taken = state.tricks.get().back();
    const Play& win = taken[at];
    bool later = _telling_later && powers.empty();
    CardList& won = state.zone(_ids.won[size_t(win.seat)]);
    // Made in place, as a whole, at the pile's end.
    auto cards = taken | std::views::transform(&Play::card);
    won.insert(won.end(), cards.begin(), cards.end());
    state.add_to(_ids.tricks[size_t(win.seat)]);
    state.leader = win.seat;
    if (later) {
        _events._tell(GameEvent::TRICK_WON, win.seat, state.tricks.size() - 1, at);
    } else if (!_quiet) {
        GameEvent& e = add_event(events, GameEvent::TRICK_WON);
        e.seat = win.seat;
        e.card = win.card;
        e.plays = taken;
        e.powers = std::move(powers);
    }
    // Most rules move no piece: nothing is asked then.
    if (_index_built && _index[ASK_MOVE].empty()) return;
    Reply move = _ask_plain(ASK_MOVE);
    if (!move.is_none() && move.as_int() == MOVE_PER_TRICK) _move_piece(win.seat, 1, events);
}

void TrickGame::_move_piece(int seat, int spaces, std::vector<GameEvent>& events) {
    int length = _track_length();
    if (length <= 0 || spaces == 0) return;
    int to = std::clamp(position(seat) + spaces, 0, length);
    state.set_count(_ids.piece[size_t(seat)], to);
    GameEvent& e = add_event(events, GameEvent::PIECE_MOVED);
    e.seat = seat;
    e.position = to;
}

// ---- The hand's score. Each seat's figures are kept until the state changes.

int TrickGame::_count_elsewhere(const char* key, int seat) const { return state.count(key + std::to_string(seat)); }

int TrickGame::team_tricks(int seat) {
    int sum = 0;
    _each_on_team(team_of(seat), [&](int s) { sum += tricks_won(s); });
    return sum;
}

int TrickGame::_work_hand_points(int seat) {
    int base = 0;
    const CardList& won = _seated(seat) ? state.zone_or_empty(_ids.won[size_t(seat)])
                                        : state.zone_or_empty(GameState::won(seat));
    // The memo's bank is found once for the pile; each card is asked and counted as points_of would.
    MemoReader read(*this);
    base += read.points_sum(won);
    base += _trick_points() * tricks_won(seat);
    if (seat == stuck_seat())
        if (std::optional<int> stuck = _stuck_points(base)) return *stuck;
    return base + bonus(seat) + zone_points(seat);
}

std::optional<int> TrickGame::_stuck_points(int base) {
    Reply r = _ask_plain(ASK_STUCK_PENALTY);
    if (r.is_none()) return std::nullopt;
    if (r.as_int() == PENALTY_AGAINST) return -base;
    if (r.as_int() == PENALTY_NOTHING) return 0;
    return std::nullopt;
}

int TrickGame::hand_points(int seat) { return _hand_points_at(seat, _stamp()); }

int TrickGame::_hand_points_at(int seat, const Stamp& now) {
    ++_impure;
    if (!_seated(seat)) return _work_hand_points(seat);
    return _keep<KeepTrace::COUNTING>(_kept_for(seat).hand_points, [&] { return _work_hand_points(seat); }, &now);
}

int TrickGame::bonus(int seat) {
    ++_impure;
    if (!_scoring_phase()) return 0;
    Reply r = _ask_plain(ASK_BONUS);
    if (r.is_none() || !r.block()) return 0;
    return r.block()->bonus_for(*this, seat);
}

int TrickGame::zone_points(int seat) {
    ++_impure;
    if (!_scoring_phase()) return 0;
    int sum = 0;
    for (RuleBlock* b : _shape().zone_scoring) sum += b->points_for(*this, seat);
    return sum;
}

int TrickGame::makers_points(int seat) {
    ++_impure;
    if (!_scoring_phase() || maker() == -1) return 0;
    Reply r = _ask_plain(ASK_MAKERS);
    return (r.is_none() || !r.block()) ? 0 : r.block()->points_for(*this, seat);
}

int TrickGame::target_points(int seat) {
    ++_impure;
    if (!_scoring_phase()) return 0;
    Reply r = _ask_plain(ASK_TARGET);
    return (r.is_none() || !r.block()) ? 0 : r.block()->points_for(*this, seat);
}

int TrickGame::_work_taken_score(int seat, const Stamp* now) {
    bool points = _counts_points();
    auto points_of_seat = [&](int s) { return now ? _hand_points_at(s, *now) : hand_points(s); };
    int sum = 0;
    _each_on_team(team_of(seat), [&](int s) { sum += points ? points_of_seat(s) : tricks_won(s); });
    return sum + makers_points(seat) + target_points(seat);
}

int TrickGame::taken_score(int seat) {
    if (!_seated(seat)) {
        ++_impure;
        return _work_taken_score(seat);
    }
    return _taken_score_at(seat, _stamp());
}

int TrickGame::_taken_score_at(int seat, const Stamp& now) {
    ++_impure;
    if (!_seated(seat)) return _work_taken_score(seat, &now);
    return _keep<KeepTrace::COUNTING>(_kept_for(seat).taken_score, [&] { return _work_taken_score(seat, &now); }, &now);
}

SweepResult TrickGame::_work_sweep() {
    SweepResult out;
    if (!_scoring_phase()) return out;
    Reply r = _ask_plain(ASK_SWEEP);
    if (r.is_none() || !r.block()) return out;
    int sweeper = r.block()->sweeper(*this);
    if (sweeper < 0) return out;
    out.present = true;
    out.seat = sweeper;
    out.amount = taken_score(sweeper);
    out.payout = r.block()->get_int("payout");
    if (out.payout == PAYOUT_THEY_CHOOSE && state.count(_sweep_choice_id) > 0)
        out.payout = state.count(_sweep_choice_id) - 1;
    return out;
}

SweepResult TrickGame::sweep_result() { return _sweep_at(_stamp()); }

SweepResult TrickGame::_sweep_at(const Stamp& now) {
    ++_impure;
    // Without a rule that sweeps there is none.
    if (_index_built && _index[ASK_SWEEP].empty()) return {};
    return _keep<KeepTrace::COUNTING>(_sweep, [&] { return _work_sweep(); }, &now);
}

bool TrickGame::_sweeper_must_choose() {
    SweepResult sr = sweep_result();
    return sr.present && sr.payout == PAYOUT_THEY_CHOOSE;
}

namespace {
// The seats with the best of `score(s)` (lowest when `low`), in seat order,
// into best[0..k); returns k. Each seat's score is read once, in seat order.
template <class Score, class Out>
int best_of(int n, Score&& score, bool low, Out& best) {
    int k = 0, top = 0;
    for (int s = 0; s < n; ++s) {
        int v = score(s);
        if (!k || (low ? v < top : v > top)) {
            best[0] = s;
            k = 1;
            top = v;
        } else if (v == top) {
            best[k++] = s;
        }
    }
    return k;
}
}  // namespace

namespace {
// Per-seat figures of one scoring, held in place for the usual table.
class SeatInts {
public:
    explicit SeatInts(int n) {
        if (n > IN_PLACE) _more.resize(size_t(n));
        _at = n > IN_PLACE ? _more.data() : _first.data();
    }
    int& operator[](int s) { return _at[s]; }
    const int* data() const { return _at; }

private:
    static constexpr int IN_PLACE = 8;
    std::array<int, IN_PLACE> _first{};
    std::vector<int> _more;
    int* _at;
};


// A seat's hand score from its taken score and the sweep; `taken` and
// `sweepers` (whether the seat is on the sweeper's team) are read only where needed.
template <class Taken, class Sweepers>
int after_sweep(const SweepResult& sr, Taken&& taken, Sweepers&& sweepers) {
    if (!sr.present || sr.payout == PAYOUT_THEY_CHOOSE) return taken();
    bool theirs = sweepers();
    if (sr.payout == PAYOUT_THEY_LOSE) return theirs ? -sr.amount : taken();
    return theirs ? 0 : taken() + sr.amount;
}
}  // namespace

int TrickGame::_work_hand_score(int seat, const Stamp* now) {
    SweepResult sr = now ? _sweep_at(*now) : sweep_result();
    return after_sweep(
        sr, [&] { return now ? _taken_score_at(seat, *now) : taken_score(seat); },
        [&] { return team_of(seat) == team_of(sr.seat); });
}

int TrickGame::hand_score(int seat) {
    if (!_seated(seat)) {
        ++_impure;
        return _work_hand_score(seat);
    }
    return _hand_score_at(seat, _stamp());
}

int TrickGame::_hand_score_at(int seat, const Stamp& now) {
    ++_impure;
    if (!_seated(seat)) return _work_hand_score(seat, &now);
    return _keep<KeepTrace::COUNTING>(_kept_for(seat).hand_score, [&] { return _work_hand_score(seat, &now); }, &now);
}

int TrickGame::position(int seat) const {
    if (_seated(seat)) return state.count(_ids.piece[size_t(seat)]);
    return state.count("piece/" + std::to_string(seat));
}
int TrickGame::standing(int seat) { return _track_race() ? position(seat) : total(seat); }

// standing(s) for seat after seat: the race is asked once, and each further
// look counts what asking it again would.
auto TrickGame::_standings() {
    return [this, race = -1, replay = false](int seat) mutable {
        if (race < 0) {
            race = _track_race() ? 1 : 0;
            // The race is read now as every further look would find it.
            replay = _recording_needed() && !_read.track_race.trace.empty() && _counting_now();
        } else if (replay) {
            _read.track_race.trace.replay();
        }
        return race ? position(seat) : total(seat);
    };
}
int TrickGame::hands_won(int seat) const {
    if (_seated(seat)) return state.count(_ids.hands_won[size_t(seat)]);
    return state.count("hands_won/" + std::to_string(seat));
}
int TrickGame::games_won(int seat) const {
    if (_seated(seat)) return state.count(_ids.games_won[size_t(seat)]);
    return state.count("games_won/" + std::to_string(seat));
}

// ---- Winners and game end.

template <class F>
std::vector<int> TrickGame::_best(F&& score, bool low) {
    std::vector<int> best(size_t(std::max<int>(state.seat_count, 0)));
    best.resize(size_t(best_of(state.seat_count, score, low, best)));
    return best;
}

template <class F>
bool TrickGame::_reached(F&& score) {
    if (_each_leads()) return state.count(_hands_this_game_id) >= state.seat_count;
    int target = _track_race() ? _track_length() : _game_end();
    if (target <= 0) return false;
    for (int s = 0; s < state.seat_count; ++s)
        if (score(s) >= target) return true;
    return false;
}

std::vector<int> TrickGame::best_seats(const std::function<int(int)>& score, std::optional<bool> fewest) {
    return _best(score, fewest.has_value() ? *fewest : !_wants_more());
}

bool TrickGame::one_team(std::span<const int> seats) {
    if (seats.empty()) return false;
    int t = team_of(seats.front());
    for (int s : seats)
        if (team_of(s) != t) return false;
    return true;
}

bool TrickGame::one_side_for_game(const std::vector<int>& seats) {
    // Game totals are shared only by seats that were teammates every hand.
    if (alone_rotates()) return seats.size() == 1;
    return one_team(seats);
}

std::vector<int> TrickGame::hand_winners() {
    Stamp now = _stamp();
    auto best = _best([this, &now](int s) { return _hand_score_at(s, now); }, !_wants_more());
    if (best.size() == 1 || one_team(best) || tie_rule() == TIES_ALL) return best;
    return {};
}

int TrickGame::hand_winner() {
    Stamp now = _stamp();
    auto best = _best([this, &now](int s) { return _hand_score_at(s, now); }, !_wants_more());
    return (best.size() == 1 || one_team(best)) ? best.front() : -1;
}

std::pair<std::vector<int>, bool> TrickGame::_game_best() {
    bool low = game_fewest();
    auto best = _best(_standings(), low);
    bool one_side = best.size() == 1 || one_side_for_game(best);
    return {std::move(best), one_side};
}

std::vector<int> TrickGame::game_winners() {
    auto [best, one_side] = _game_best();
    if (one_side || tie_rule() == TIES_ALL) return best;
    return {};
}

int TrickGame::game_winner() {
    auto [best, one_side] = _game_best();
    return one_side ? best.front() : -1;
}

bool TrickGame::game_reached(const std::function<int(int)>& score) { return _reached(score); }

bool TrickGame::game_fewest() { return !_track_race() && !_wants_more(); }

int TrickGame::tie_rule() {
    Reply r = _ask_plain(ASK_TIES);
    return r.is_none() ? -1 : r.as_int();
}

int TrickGame::tie_replays() const { return state.count(_tie_replays_id); }

int TrickGame::most_tie_replays() {
    AskRecord a{this};
    for (RuleBlock* b : _blocks_for(ASK_TIES)) {
        Reply r = b->decide(ASK_TIES, a);
        if (r.is_none()) continue;
        if (b->class_name() == "TiesBlock" && r.as_int() == TIES_PLAY_ON) return b->get_int("most_replays");
        return 0;
    }
    return 0;
}

bool TrickGame::replays_used_up() { return tie_replays() >= most_tie_replays(); }

bool TrickGame::_tie_at_end() {
    if (!_scoring_phase() || tie_rule() != TIES_PLAY_ON) return false;
    auto stand = _standings();
    if (!_reached(stand)) return false;
    bool low = game_fewest();
    auto best = _best(stand, low);
    return best.size() > 1 && !one_side_for_game(best);
}

bool TrickGame::is_game_over() {
    if (!_scoring_phase()) return false;
    // Once the hand is scored its caller asks, and the next hand's start asks
    // again: kept (with what it counted) while the state stands.
    if (state.phase == Phase::OVER) return _keep<KeepTrace::COUNTING>(_game_over, [&] { return _work_game_over(); });
    return _work_game_over();
}

bool TrickGame::_work_game_over() {
    if (!_reached(_standings())) return false;
    return !_tie_at_end() || replays_used_up();
}

// ---- Scoring the hand.

bool TrickGame::_score_done(std::vector<GameEvent>& events) {
    SweepResult sweep = sweep_result();
    if (sweep.present && sweep.payout == PAYOUT_THEY_CHOOSE) return false;
    if (state.count(_moved_id) == 0) {
        Reply move = _ask_plain(ASK_MOVE);
        if (!move.is_none() && move.as_int() == MOVE_PER_POINT) {
            state.set_count(_moved_id, 1);
            std::vector<int> scores;
            for (int s = 0; s < state.seat_count; ++s) scores.push_back(hand_score(s));
            for (int s = 0; s < state.seat_count; ++s) _move_piece(s, scores[size_t(s)], events);
        }
    }
    if (asks_creator || counts_gaps) {
        RuleGap gap = _tie_gap();
        _count_gap(gap);
        if (asks_creator && !gap.empty()) {
            _gap = std::move(gap);
            return false;
        }
    }
    int n = state.seat_count;
    _count_scoring_decisions();
    SeatInts scores(n);
    Stamp now = _stamp();
    const FixedTeam* teams = _keep_scores_at_once(now);
    bool at_once = teams != nullptr;
    for (int s = 0; s < n; ++s) scores[s] = at_once ? _kept_for(s).hand_score.value : _hand_score_at(s, now);
    for (int s = 0; s < n; ++s) {
        state.add_to(_ids.total[size_t(s)], scores[s]);
        state.set_count(_ids.last_tricks[size_t(s)], tricks_won(s));
    }
    // The totals written above are quiet: the hand's scores are still the
    // ones kept, and the winners are read off them once. Where something
    // counts, that counts what hand_winners and then hand_winner would: each
    // seat's score read twice, the goal twice, the team check twice where
    // seats tie and the tie rule where they are not one team.
    bool once = !_counting_now();
    if (!once) {
        once = _stamp() == now;
        for (int s = 0; s < n && once; ++s) {
            const Kept<int>& k = _kept_for(s).hand_score;
            once = k.valid && k.traced && k.stamp == now;
        }
        if (once) {
            if (_counting_now())
                for (int s = 0; s < n; ++s) {
                    const DecisionTrace& t = _kept_for(s).hand_score.trace;
                    if (!t.empty()) t.replay(2);
                }
            _wants_more();
        }
    }
    SeatInts best(n);
    std::vector<int> listed;
    const int* winners = best.data();
    int won = 0;
    int winner = -1;
    if (once) {
        int k = best_of(n, [&](int s) { return scores[s]; }, !_wants_more(), best);
        std::span<const int> tied(best.data(), size_t(k));
        bool one_side = k == 1;
        if (!one_side && at_once) {
            // Nothing counts, and the teams are the ones the scores were summed by.
            one_side = std::all_of(tied.begin(), tied.end(), [&](int s) { return teams[s].value == teams[tied[0]].value; });
        } else if (!one_side) {
            one_side = one_team(tied);
            if (_counting_now()) one_team(tied);
        }
        if (one_side || tie_rule() == TIES_ALL) won = k;
        if (one_side) winner = best[0];
    } else {
        listed = hand_winners();
        winners = listed.data();
        won = int(listed.size());
    }
    for (int i = 0; i < won; ++i) state.add_to(_ids.hands_won[size_t(winners[i])]);
    bool over = is_game_over();
    int game_won_by = -1;
    if (over && at_once) {
        // As game_winners and then game_winner would find them: the games won
        // written between are read by neither, and nothing counts.
        auto [best, one_side] = _game_best();
        if (one_side || tie_rule() == TIES_ALL)
            for (int s : best) state.add_to(_ids.games_won[size_t(s)]);
        if (one_side) game_won_by = best.front();
    } else if (over) {
        for (int s : game_winners()) state.add_to(_ids.games_won[size_t(s)]);
        game_won_by = game_winner();
    }
    GameEvent& e = add_event(events, GameEvent::HAND_OVER);
    e.winner = once ? winner : hand_winner();
    e.game_over = over;
    e.game_winner = game_won_by;
    e.sweep = sweep;
    state.phase = Phase::OVER;
    // The caller asks next whether the game is over, and the next hand's
    // start again. Only the games won and the phase were written since it
    // was found above, and where no rule it asks looks at the game neither
    // is read: kept as found, as where nothing counts it would be kept.
    if (_index_built && _permanent[ASK_TIES] && _permanent[ASK_ALONE] && _permanent[ASK_PARTNERS] && !_counting_now())
        _game_over.keep_untraced(over, _stamp());
    return true;
}

// Where nothing counts and every seat's team follows from the rules, every
// seat's hand score is worked out in one pass, each team's points summed
// once, and kept as each seat's look would keep it. Gives the seats' teams,
// or none where a seat's is kept already or a team must be worked out seat by seat.
const TrickGame::FixedTeam* TrickGame::_keep_scores_at_once(const Stamp& now) {
    if (_counting_now()) return nullptr;
    int n = state.seat_count;
    for (int s = 0; s < n; ++s) {
        const Kept<int>& k = _kept_for(s).hand_score;
        if (k.valid && k.stamp == now) return nullptr;
    }
    // Where nothing counts the first seat's team gives every seat's, and the
    // table of them is every seat's look at its own.
    if (n > 0) team_of(0);
    if (_fixed_teams.size() != size_t(n)) return nullptr;
    for (const FixedTeam& t : _fixed_teams)
        if (!t.valid) return nullptr;
    const FixedTeam* teams = _fixed_teams.data();
    SweepResult sr = _sweep_at(now);
    bool points = _counts_points();
    SeatInts own(n);
    // The rules every seat's score asks alike are asked once: nothing counts
    // and the state stands, so each seat's asking would find the same.
    ++_impure;
    bool scoring = _scoring_phase();
    auto block_of = [](const Reply& r) { return r.is_none() ? nullptr : r.block(); };
    const RuleBlock* makers = scoring && maker() != -1 ? block_of(_ask_plain(ASK_MAKERS)) : nullptr;
    const RuleBlock* target = scoring ? block_of(_ask_plain(ASK_TARGET)) : nullptr;
    if (points) _hand_points_at_once(now, scoring, &own[0]);
    else
        for (int s = 0; s < n; ++s) own[s] = tricks_won(s);
    // Each team's points summed once (teams are numbered below the seat count).
    SeatInts team_sum(n), extra(n), team_no(n);
    bool numbered = true;
    for (int o = 0; o < n; ++o) {
        int t = team_no[o] = teams[o].value;
        numbered = numbered && t >= 0 && t < n;
        if (numbered) team_sum[t] += own[o];
    }
    if (makers) makers->add_points_for_seats(*this, n, team_no.data(), &extra[0]);
    if (target) target->add_points_for_seats(*this, n, team_no.data(), &extra[0]);
    for (int s = 0; s < n; ++s) {
        int t = teams[s].value;
        auto taken = [&] {
            int sum = extra[s];
            if (numbered) {
                sum += team_sum[t];
            } else {
                for (int o = 0; o < n; ++o)
                    if (teams[o].value == t) sum += own[o];
            }
            _kept_for(s).taken_score.keep_untraced(sum, now);
            return sum;
        };
        _kept_for(s).hand_score.keep_untraced(after_sweep(sr, taken, [&] { return t == team_of(sr.seat); }), now);
    }
    return teams;
}

void TrickGame::_hand_points_at_once(const Stamp& now, bool scoring, int* own) {
    // As _hand_points_at for each seat in turn where nothing counts, with
    // what every seat reads alike read once.
    int n = state.seat_count;
    int trick_points = _trick_points();
    int stuck = stuck_seat();
    const RuleBlock* bonus = nullptr;
    if (scoring) {
        Reply r = _ask_plain(ASK_BONUS);
        if (!r.is_none()) bonus = r.block();
    }
    static const std::vector<RuleBlock*> no_zones;
    const std::vector<RuleBlock*>& zones = scoring ? _shape().zone_scoring : no_zones;
    MemoReader read(*this);
    bool card_points = !(_index_built && _index[ASK_POINTS].empty());
    // Most rules score the tricks alone.
    bool plain = !card_points && !bonus && zones.empty() && stuck < 0;
    for (int s = 0; s < n; ++s) {
        Kept<int>& k = _kept_for(s).hand_points;
        if (k.valid && k.stamp == now) {
            own[s] = k.value;
            continue;
        }
        if (plain) {
            own[s] = trick_points * tricks_won(s);
            k.keep_untraced(own[s], now);
            continue;
        }
        int base = trick_points * tricks_won(s);
        if (card_points) base += read.points_sum(state.zone_or_empty(_ids.won[size_t(s)]));
        std::optional<int> stuck_points = s == stuck ? _stuck_points(base) : std::nullopt;
        int value = base;
        if (stuck_points) {
            value = *stuck_points;
        } else {
            if (bonus) value += bonus->bonus_for(*this, s);
            for (RuleBlock* b : zones) value += b->points_for(*this, s);
        }
        k.keep_untraced(value, now);
        own[s] = value;
    }
}

// The scoring rules that paid this hand count one decision each time they
// pay (a bonus or zone score above or below 0, per seat) or sweep; counted
// once, when the hand is scored, however often the scores are read.
void TrickGame::_count_scoring_decisions() {
    // Most rules have none of them.
    if (_index_built && _index[ASK_SWEEP].empty() && _index[ASK_BONUS].empty() && _shape().zone_scoring.empty()) return;
    Reply sweep = _ask_plain(ASK_SWEEP);
    if (!sweep.is_none() && sweep.block() && sweep.block()->sweeper(*this) >= 0) RuleBlock::used(sweep.block());
    Reply bonus = _ask_plain(ASK_BONUS);
    for (int s = 0; s < state.seat_count; ++s) {
        if (!bonus.is_none() && bonus.block() && bonus.block()->bonus_for(*this, s) != 0)
            RuleBlock::used(bonus.block());
        for (RuleBlock* b : _shape().zone_scoring)
            if (b->points_for(*this, s) != 0) RuleBlock::used(b);
    }
}

// ---- Rule gaps.

std::vector<BlockPtr> TrickGame::_offerable(const char* kind, std::initializer_list<int> results, bool) {
    std::vector<BlockPtr> out;
    for (int result : results) {
        BlockPtr b = BlockCatalog::make_finished(kind);
        if (!b) continue;
        b->set("result", result);
        if (b->why_not_addable(*rules).empty()) out.push_back(b);
    }
    return out;
}

RuleGap TrickGame::_tie_gap() {
    RuleGap gap;
    if (tie_rule() != -1) return gap;
    bool for_game = _plays_a_game();
    bool race = false;
    bool fewest;
    if (for_game) {
        race = _track_race();
        fewest = game_fewest();
    } else {
        fewest = !_wants_more();
    }
    Stamp now = _stamp();
    _keep_scores_at_once(now);
    auto score = [this, for_game, race, &now](int s) {
        if (!for_game) return _hand_score_at(s, now);
        return race ? position(s) : total(s) + _hand_score_at(s, now);
    };
    if (for_game && !_reached(score)) return gap;
    auto tied = _best(score, fewest);
    if (tied.size() < 2 || (for_game ? one_side_for_game(tied) : one_team(tied))) return gap;
    gap.answers = for_game ? _offerable("TiesBlock", {TIES_PLAY_ON, TIES_NOBODY, TIES_ALL}, true)
                           : _offerable("TiesBlock", {TIES_NOBODY, TIES_ALL}, false);
    if (gap.answers.empty()) return gap;
    gap.kind = "tie";
    gap.seats = tied;
    gap.score = score(tied.front());
    gap.for_game = for_game;
    return gap;
}

RuleGap TrickGame::_stuck_gap(int seat) {
    RuleGap gap;
    gap.answers = _offerable("StuckBlock", {STUCK_ANY_CARD, STUCK_HAND_ENDS}, false);
    if (gap.answers.empty()) return gap;
    gap.kind = "stuck";
    gap.seat = seat;
    return gap;
}

void TrickGame::_count_gap(const RuleGap& gap) {
    if (counts_gaps && !gap.empty()) gaps_seen[gap.kind] += 1;
}

// ---- After the hand.

std::vector<std::string> TrickGame::moments_for(int seat) {
    std::vector<std::string> out;
    for (const auto* list : rules->lists())
        for (const auto& b : *list) {
            if (!b) continue;
            std::string id = b->moment_for(*this, seat);
            if (!id.empty() && std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
        }
    return out;
}

CardList TrickGame::given_away(int seat) {
    CardList out;
    if (!_counts_points() || _wants_more()) return out;
    int mine = team_of(seat);
    for (int other = 0; other < state.seat_count; ++other) {
        if (team_of(other) == mine) continue;
        const CardList& won = state.zone_or_empty(_ids.won[size_t(other)]);
        for (const auto& trick : state.tricks.get())
            for (const Play& p : trick) {
                if (p.seat != seat) continue;
                if (std::find(won.begin(), won.end(), p.card) == won.end()) continue;
                if (points_of(*p.card) > 0) out.push_back(p.card);
            }
    }
    return out;
}

bool TrickGame::stuck_with_trump(int seat) const {
    return seat == dealer() && maker() == seat && state.count(_order_turns_id) == 2 * state.seat_count - 1;
}

}  // namespace velloran
