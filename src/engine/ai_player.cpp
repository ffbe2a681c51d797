// The computer players' heuristics. Everything is read from the engine on
// each call; the hot path (choosing a card) works in fixed buffers on the
// stack and asks the engine each card question at most once per call.
#include "engine/ai_player.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "base/rng.h"
#include "engine/game_state.h"
#include "engine/blocks/modifiers.h"
#include "engine/blocks/scoring_more_blocks.h"
#include "engine/blocks/zone_blocks.h"
#include "engine/rule_block.h"
#include "engine/rule_enums.h"
#include "engine/ruleset.h"
#include "engine/trick_game.h"

namespace velloran {

namespace {

// A short list that lives on the stack and spills to the heap only when a
// hand is bigger than any the blocks allow.
template <class T, size_t N = 128>
class Scratch {
public:
    Scratch() = default;
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    void push_back(const T& v) {
        if (_n < N && _data == _inline.data()) [[likely]]
            _inline[_n++] = v;
        else
            _spill(v);
    }
    // `v` goes into this list when `here`, else into `other`, with no branch
    // on `here` (an answer the machine can't foresee) while both are short.
    void push_either(bool here, Scratch& other, const T& v) {
        if (_n < N && other._n < N && _data == _inline.data() && other._data == other._inline.data()) [[likely]] {
            _inline[_n] = v;
            other._inline[other._n] = v;
            _n += size_t(here);
            other._n += size_t(!here);
        } else {
            (here ? *this : other).push_back(v);
        }
    }
    // Room for `n` more, to be written in place (the list holds them from now on).
    T* room(size_t n) {
        if (_n + n > N || _data != _inline.data()) [[unlikely]]
            return _spill_room(n);
        T* at = _inline.data() + _n;
        _n += n;
        return at;
    }
    T& operator[](size_t i) { return _data[i]; }
    const T& operator[](size_t i) const { return _data[i]; }
    size_t size() const { return _n; }
    bool empty() const { return _n == 0; }
    void clear() {
        _n = 0;
        _heap.clear();
        _data = _inline.data();
    }

private:
    [[gnu::noinline]] void _spill(const T& v) {
        if (_heap.empty()) _heap.assign(_inline.begin(), _inline.begin() + long(_n));
        _heap.push_back(v);
        _data = _heap.data();
        ++_n;
    }
    [[gnu::noinline]] T* _spill_room(size_t n) {
        if (_heap.empty()) _heap.assign(_inline.begin(), _inline.begin() + long(_n));
        _heap.resize(_n + n);
        _data = _heap.data();
        T* at = _data + _n;
        _n += n;
        return at;
    }
    std::array<T, N> _inline;
    std::vector<T> _heap;
    T* _data = _inline.data();
    size_t _n = 0;
};

// Dense slots of (suit, rank): suit -1..7, rank 0..31, as card_key compares them.
constexpr int SUIT_ROWS = 9;
constexpr int RANK_COLUMNS = 32;
constexpr int SLOTS = SUIT_ROWS * RANK_COLUMNS;
int slot_of(int suit, int rank) {
    if (suit < -1 || suit > 7 || rank < 0 || rank >= RANK_COLUMNS) return -1;
    return (suit + 1) * RANK_COLUMNS + rank;
}
// The ranks seen of each suit, a bit a rank: row 0 holds suit -1.
struct SeenSet {
    std::array<uint32_t, SUIT_ROWS> rows{};
    void mark(const CardList& cards) {
        for (const CardPtr& c : cards) {
            unsigned row = unsigned(c->suit + 1), rank = unsigned(c->rank);
            if (row < unsigned(SUIT_ROWS) && rank < unsigned(RANK_COLUMNS)) rows[row] |= uint32_t(1) << rank;
        }
    }
    bool has(int suit, int rank) const { return slot_of(suit, rank) >= 0 && (rows[size_t(suit + 1)] >> rank & 1) != 0; }
};
// The ranks low..high that a suit's row can hold.
uint32_t ranks_between(int low, int high) {
    low = std::max(low, 0);
    high = std::min(high, RANK_COLUMNS - 1);
    if (low > high) return 0;
    uint32_t upto = high == RANK_COLUMNS - 1 ? ~uint32_t(0) : (uint32_t(1) << (high + 1)) - 1;
    return upto & ~((uint32_t(1) << low) - 1);
}

// A card of a suit and rank that nobody holds, for asking "would such a card
// beat this one?". Immutable and made once for the whole program.
const Card* ghost(int suit, int rank) {
    static const std::vector<CardPtr> table = [] {
        std::vector<CardPtr> t;
        t.reserve(SLOTS);
        for (int s = -1; s <= 7; ++s)
            for (int r = 0; r < RANK_COLUMNS; ++r) t.push_back(Card::make(s, r));
        return t;
    }();
    int s = slot_of(suit, rank);
    return s < 0 ? nullptr : table[size_t(s)].get();
}

// What the goal says: it wants more, and it counts points.
struct Goal {
    bool wants_more = true;
    bool counts_points = false;
};
Goal goal_of(TrickGame& game) {
    int g = game.rules_goal();
    return {g == Ruleset::MOST_TRICKS || g == Ruleset::MOST_POINTS,
            g == Ruleset::MOST_POINTS || g == Ruleset::FEWEST_POINTS};
}

bool is_kind(const RuleBlock& b, const KindInfo& kind) { return &b.kind_info() == &kind; }

// The kinds a pick looks for among the rules, found once.
const KindInfo& zone_scoring_kind() {
    static const KindInfo& k = ZoneScoringBlock::info();
    return k;
}
const KindInfo& zone_kind() {
    static const KindInfo& k = ZoneBlock::info();
    return k;
}

bool any_bet_zone(TrickGame& game) {
    if (const std::vector<RuleBlock*>* known = game.zone_scoring_known()) {
        for (const RuleBlock* b : *known)
            if (b->get_int("effect", -1) == 0) return true;
        return false;
    }
    const Ruleset& rules = *game.rules;
    const KindInfo& scoring = zone_scoring_kind();
    for (const auto& b : rules.scoring)
        if (b && is_kind(*b, scoring) && b->is_finished() && b->get_int("effect", -1) == 0) return true;
    return false;
}

int target_with(TrickGame& game, int seat) {
    int predicted = game.prediction(seat);
    if (predicted >= 0) return predicted;
    if (!any_bet_zone(game)) return -1;
    const Ruleset& rules = *game.rules;
    for (const auto& z : rules.table) {
        if (!z || !is_kind(*z, zone_kind()) || !z->is_finished()) continue;
        int zone = z->get_int("zone", -1);
        const CardList& pile = game.state.zone_or_empty(zone_key(zone, seat));
        if (pile.size() == 1 && AIPlayer::zone_is_bet_on(rules, zone)) return pile.front()->rank;
    }
    return -1;
}

bool wants_with(TrickGame& game, int seat, const Goal& goal) {
    int target = target_with(game, seat);
    if (target >= 0) return game.tricks_won(seat) < target;
    return goal.wants_more;
}

bool has_reinforce(const RuleBlock& b, int zone) {
    for (const auto& m : b.modifiers) {
        if (!m) continue;
        if (m->is_finished() && is_kind(*m, ReinforceChange::info()) && m->get_int("zone", -1) == zone) return true;
        if (has_reinforce(*m, zone)) return true;
    }
    return false;
}

// The card questions of one call, each asked of the engine at most once.
class CardFacts {
public:
    CardFacts(TrickGame& game, const Card* const* cards, size_t n) : _g(game), _read(game), _cards(cards), _n(n) {
        Facts* to = _facts.room(n);
        // Where each card's suit is its own, it is known without a question.
        bool printed = _read.suits_printed();
        for (size_t i = 0; i < n; ++i) {
            int suit = cards[i]->suit;
            to[i] = Facts{INT_MIN, INT_MIN, printed ? suit : INT_MIN, TrickGame::MemoReader::index_of(suit, cards[i]->rank)};
        }
    }
    size_t size() const { return _n; }
    const Card& card(size_t i) const { return *_cards[i]; }
    // The card's index in the memo's tables (MemoReader::index_of).
    int index(size_t i) const { return _facts[i].index; }
    int strength(size_t i) {
        int v = _facts[i].strength;
        return v != INT_MIN ? v : _ask_strength(i);
    }
    int points(size_t i) {
        int& v = _facts[i].points;
        if (v == INT_MIN) v = _g.points_of(*_cards[i]);
        return v;
    }
    int suit(size_t i) {
        int& v = _facts[i].suit;
        if (v == INT_MIN) v = _g.suit_of(*_cards[i]);
        return v;
    }
    // What the memo holds, read straight.
    TrickGame::MemoReader& reader() { return _read; }

private:
    [[gnu::noinline]] int _ask_strength(size_t i) {
        return _facts[i].strength = _read.strength(*_cards[i], _facts[i].index);
    }
    struct Facts {
        int strength, points, suit;  // INT_MIN: not asked yet
        int index;
    };
    TrickGame& _g;
    TrickGame::MemoReader _read;
    const Card* const* _cards;
    size_t _n;
    Scratch<Facts> _facts;
};

using Indices = Scratch<size_t>;

// The weakest (or strongest) of the listed cards; the first among equals.
// Each card's strength is asked before the pick's (kept once asked).
size_t weakest(CardFacts& f, const Indices& among) {
    size_t best = among[0];
    for (size_t k = 1; k < among.size(); ++k) {
        size_t i = among[k];
        int s = f.strength(i);
        best = s < f.strength(best) ? i : best;
    }
    return best;
}
size_t strongest(CardFacts& f, const Indices& among) {
    size_t best = among[0];
    for (size_t k = 1; k < among.size(); ++k) {
        size_t i = among[k];
        int s = f.strength(i);
        best = s > f.strength(best) ? i : best;
    }
    return best;
}
// Most (or fewest) points; ties to the strongest, then the first.
size_t by_points(CardFacts& f, const Indices& among, bool most) {
    size_t best = among[0];
    for (size_t k = 1; k < among.size(); ++k) {
        size_t i = among[k];
        int p = f.points(i), bp = f.points(best);
        if ((most ? p > bp : p < bp) || (p == bp && f.strength(i) > f.strength(best))) best = i;
    }
    return best;
}

size_t lead_card(TrickGame& g, int seat, CardFacts& f, bool wants, bool dodges) {
    // The cards weighed: those of fewest points when dodging, else every card (listed only then).
    Indices keep;
    if (dodges) {
        int fewest = INT_MAX;
        for (size_t i = 0; i < f.size(); ++i) fewest = std::min(fewest, f.points(i));
        for (size_t i = 0; i < f.size(); ++i)
            if (f.points(i) == fewest) keep.push_back(i);
    }
    const size_t kept = dodges ? keep.size() : f.size();
    auto kept_at = [&](size_t k) { return dodges ? keep[k] : k; };
    if (kept == 1) return kept_at(0);

    SeenSet seen;
    seen.mark(std::as_const(g).hand_of(seat));
    seen.mark(g.state.zone_or_empty(TrickGame::PLAYED));
    seen.mark(g.state.zone_or_empty(TrickGame::TURNED_UP));
    const DeckSpec& deck = g.rules_deck();
    const int low = deck.low_rank, high = deck.high_rank;
    const uint32_t in_deck = ranks_between(low, high);
    TrickGame::MemoReader& reader = f.reader();
    size_t best = kept_at(0);
    int best_danger = -1;
    for (size_t k = 0; k < kept; ++k) {
        size_t i = kept_at(k);
        int suit = f.suit(i);
        int at = f.index(i);
        int held = reader.slot(at);  // the card's place in the memo
        int danger = 0;
        // Whether this card is at least as strong as the pick so far: asked when first needed.
        int at_least = -1;
        auto as_strong = [&] {
            if (at_least < 0) at_least = f.strength(i) >= f.strength(best) ? 1 : 0;
            return at_least != 0;
        };
        // Stop once this card can no longer be the pick (asking more changes nothing):
        // its danger only grows, and a tie goes to the weaker card. That is looked at
        // before each rank from `from` to `to` (danger the same meanwhile); this says
        // whether one of those looks stops, asking the strengths only where one would.
        auto stops = [&](int from, int to) {
            if (wants) {
                if (danger > best_danger) return true;
                return danger == best_danger && as_strong();
            }
            // The most it can still reach falls by one a rank.
            int most_from = danger + (high - from + 1), most_to = danger + (high - to + 1);
            if (most_from < best_danger) return true;
            if (most_to > best_danger) return false;
            return as_strong() || most_to < best_danger;
        };
        // The ranks of the suit not seen, lowest first; a ghost's index is `base` + rank.
        uint32_t left = suit >= -1 && suit < SUIT_ROWS - 1 ? in_deck & ~seen.rows[size_t(suit + 1)] : 0;
        const int base = (suit + 1) * RANK_COLUMNS;
        int from = low;
        bool stopped = false;
        // Where the memo holds the answers against this card up front, and reading
        // them changes nothing, they go into one mask of the ranks that beat it. The
        // column is taken where the walk below would take it first. Wanting tricks,
        // the ranks past the one that makes the danger pass the pick's are not needed.
        uint32_t beaten_by = 0;
        bool masked = false;
        if (left && held >= 0 && (best_danger < 0 || reader.ready()) &&
            reader.slot(base + std::countr_zero(left)) >= 0) {
            size_t side = 0;
            if (const int8_t* column = reader.beats_column(held, side)) {
                masked = true;
                int room = wants && best_danger >= 0 ? best_danger + 1 : INT_MAX;
                for (uint32_t l = left; l; l &= l - 1) {
                    int r = std::countr_zero(l);
                    size_t ghost_held = size_t(unsigned(reader.slot(base + r)));
                    int8_t k = ghost_held < side ? column[ghost_held * side] : int8_t(-1);
                    if (k < 0) {
                        masked = false;
                        break;
                    }
                    // No branch on the answer itself, which the machine can't foresee.
                    uint32_t beats = uint32_t(k & 1);
                    beaten_by |= beats << r;
                    room -= int(beats);
                    if (room == 0) break;
                }
            }
        }
        if (masked && wants) {
            // The walk below asks nothing then but whether this card is as strong as
            // the pick, and it asks that exactly when the danger reaches the pick's.
            int total = std::popcount(beaten_by);
            if (best_danger < 0) {
                best_danger = total;
            } else if (total < best_danger) {
                best = i;
                best_danger = total;
            } else {
                // As as_strong() asks it, first asked here (the strengths in that order).
                int mine = f.strength(i), pick = f.strength(best);
                best = (mine < pick) & (total == best_danger) ? i : best;
            }
            continue;
        }
        if (masked) {
            for (; left; left &= left - 1) {
                int r = std::countr_zero(left);
                if (best_danger >= 0 && stops(from, r)) {
                    stopped = true;
                    break;
                }
                danger += int(beaten_by >> r & 1);
                from = r + 1;
            }
        }
        // The memo's answers against this card, taken where the first would be read.
        const int8_t* column = nullptr;
        size_t side = 0;
        bool column_taken = false;
        for (; left && !masked; left &= left - 1) {
            int r = std::countr_zero(left);
            if (best_danger >= 0 && stops(from, r)) {
                stopped = true;
                break;
            }
            if (!reader.ready()) column_taken = false;  // a strength was asked meanwhile
            int ghost_held = reader.slot(base + r);
            int known = -1;
            if (ghost_held >= 0 && held >= 0) {
                if (!column_taken) {
                    column = reader.beats_column(held, side);
                    column_taken = true;
                }
                if (!column) known = reader.known_slots(ghost_held, held);
                else if (size_t(ghost_held) < side && column[size_t(ghost_held) * side] >= 0)
                    known = column[size_t(ghost_held) * side] & 1;
            }
            if (known < 0) {
                known = reader.asked(*ghost(suit, r), f.card(i)) ? 1 : 0;
                held = reader.slot(at);
                column_taken = false;  // asking may have grown or moved the table
            }
            danger += known;
            from = r + 1;
        }
        if (!stopped && best_danger >= 0 && from <= high) stops(from, high);
        if (best_danger < 0) {
            best_danger = danger;
            continue;
        }
        bool better = wants ? danger < best_danger : danger > best_danger;
        if (better || (danger == best_danger && !as_strong())) {
            best = i;
            best_danger = danger;
        }
    }
    return best;
}

size_t follow_card(TrickGame& g, int seat, CardFacts& f, bool wants, bool dodges) {
    const std::vector<Play>& plays = g.state.plays;
    TrickGame::MemoReader& reader = f.reader();
    // The trick's winner, found as winning_play finds it (the same questions, in order).
    size_t win_at = 0;
    for (size_t k = 1; k < plays.size(); ++k)
        if (reader.beats(*plays[k].card, *plays[win_at].card, &plays)) win_at = k;
    const Play& win = plays[win_at];
    const Card& winning = *win.card;
    Scratch<uint8_t> beat;
    int winning_at = TrickGame::MemoReader::index_of(winning.suit, winning.rank);
    // The memo's answers against the winning card, read as `known` reads them.
    const int8_t* column = nullptr;
    size_t side = 0;
    bool column_taken = false;
    for (size_t i = 0; i < f.size(); ++i) {
        int held = reader.slot(f.index(i)), winning_held = reader.slot(winning_at);
        int known = -1;
        if (held >= 0 && winning_held >= 0) {
            if (!column_taken || !reader.ready()) {
                column = reader.beats_column(winning_held, side);
                column_taken = true;
            }
            if (!column) known = reader.known_slots(held, winning_held);
            else if (size_t(held) < side && column[size_t(held) * side] >= 0)
                known = column[size_t(held) * side] & 1;
        }
        beat.push_back(known >= 0 ? uint8_t(known) : reader.asked(f.card(i), winning, &plays) ? 1 : 0);
    }

    // A teammate holds the trick: play under it, keeping trumps.
    if (wants && win.seat != seat && g.team_of(win.seat) == g.team_of(seat)) {
        Indices under;
        for (size_t i = 0; i < f.size(); ++i)
            if (!beat[i]) under.push_back(i);
        if (under.empty())
            for (size_t i = 0; i < f.size(); ++i) under.push_back(i);
        Indices plain;
        int trump = g.state.trump_suit;
        for (size_t k = 0; k < under.size(); ++k)
            if (f.suit(under[k]) != trump) plain.push_back(under[k]);
        return weakest(f, plain.empty() ? under : plain);
    }

    Indices pool;
    if (g.rules_deck().declared) {
        int led = g.led_suit();
        for (size_t i = 0; i < f.size(); ++i)
            if (f.card(i).source && (beat[i] != 0) == wants && f.suit(i) == led) pool.push_back(i);
    }

    Indices winners, losers;
    if (pool.empty())
        for (size_t i = 0; i < f.size(); ++i) winners.push_either(beat[i] != 0, losers, i);
    else
        for (size_t k = 0; k < pool.size(); ++k) winners.push_either(beat[pool[k]] != 0, losers, pool[k]);
    if (wants) return winners.empty() ? weakest(f, losers) : weakest(f, winners);
    if (dodges) return losers.empty() ? by_points(f, winners, false) : by_points(f, losers, true);
    return losers.empty() ? strongest(f, winners) : strongest(f, losers);
}

// The index of the card to play among `cards` (the seat's legal cards).
size_t pick_card(TrickGame& g, int seat, const Card* const* cards, size_t n) {
    if (n <= 1) return 0;
    Goal goal = goal_of(g);
    bool wants = wants_with(g, seat, goal);
    bool dodges = goal.counts_points && !wants;
    CardFacts f(g, cards, n);
    if (g.state.plays.empty()) return lead_card(g, seat, f, wants, dodges);
    return follow_card(g, seat, f, wants, dodges);
}

// Indices of `hand` ordered by a key, stable; the first `count` are taken.
template <class Key>
CardList take_by(const CardList& hand, int count, Key key) {
    std::vector<size_t> order(hand.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::vector<decltype(key(size_t(0)))> keys;
    keys.reserve(hand.size());
    for (size_t i = 0; i < hand.size(); ++i) keys.push_back(key(i));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    CardList out;
    for (size_t k = 0; k < order.size() && int(k) < count; ++k) out.push_back(hand[order[k]]);
    return out;
}

int deck_top(TrickGame& game) { return game.rules_deck().high_rank; }

double expected_of(const CardList& cards, int top, int seats) {
    double sum = 0;
    for (const CardPtr& c : cards) sum += AIPlayer::take_chance(c->rank, top, seats);
    return sum;
}

// The zone number of a zone key's name part ("bet/2" -> BET), -1 when unknown.
int zone_of_key(const std::string& key) {
    std::string_view name(key);
    name = name.substr(0, name.find('/'));
    for (size_t z = 0; z < ZONE_NAMES.size(); ++z) {
        std::string_view shown(ZONE_NAMES[z]);
        if (shown.size() != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i)
            same = std::tolower((unsigned char)shown[i]) == (unsigned char)name[i];
        if (same) return int(z);
    }
    return -1;
}

std::vector<Option> as_options(const CardList& cards) { return std::vector<Option>(cards.begin(), cards.end()); }

Option random_option(const Choice& choice, Rng* dice) {
    if (choice.options.empty()) return Option{};
    std::optional<Rng> fresh;
    Rng* r = dice;
    if (!r && GameState::dice_for_checks) r = &*GameState::dice_for_checks;
    if (!r) r = &fresh.emplace(Rng::from_entropy());
    return choice.options[size_t(r->index(int64_t(choice.options.size())))];
}

}  // namespace

// ---- Terms.

int AIPlayer::target_of(TrickGame& game, int seat) { return target_with(game, seat); }

bool AIPlayer::wants_tricks(TrickGame& game, int seat) { return wants_with(game, seat, goal_of(game)); }

double AIPlayer::take_chance(int rank, int top, int seats) {
    if (top <= 0) return 0;
    return std::pow(double(rank) / double(top), double(seats + 1)) * TAKE_FACTOR;
}

bool AIPlayer::zone_is_bet_on(const Ruleset& rules, int zone) {
    const KindInfo& scoring = zone_scoring_kind();
    for (const auto& b : rules.scoring)
        if (b && is_kind(*b, scoring) && b->is_finished() && b->get_int("zone", -1) == zone &&
            b->get_int("effect", -1) == 0)
            return true;
    return false;
}

bool AIPlayer::zone_reinforces(const Ruleset& rules, int zone) {
    for (const auto* list : rules.lists())
        for (const auto& b : *list)
            if (b && has_reinforce(*b, zone)) return true;
    return false;
}

double AIPlayer::trump_value(const Card& card, int suit) {
    bool standard = Card::is_standard(suit);
    if (card.rank == 11 && card.suit == suit) return JACK_VALUE;
    // Clubs go with spades, diamonds with hearts.
    if (card.rank == 11 && standard && Card::is_standard(card.suit) && card.suit == 3 - suit) return OTHER_JACK_VALUE;
    if (card.suit == suit) return SUIT_BASE + (card.rank - 9) * SUIT_STEP;
    if (card.rank == 14) return OFF_ACE_VALUE;
    return 0;
}

CardList AIPlayer::backing_order(TrickGame& game, const CardList& hand) {
    std::vector<int> suits(hand.size());
    for (size_t i = 0; i < hand.size(); ++i) suits[i] = game.suit_of(*hand[i]);
    return take_by(hand, int(hand.size()), [&](size_t i) {
        int length = int(std::count(suits.begin(), suits.end(), suits[i]));
        return std::pair<int, int>(-length, hand[i]->rank);
    });
}

// ---- Choices.

Answer AIPlayer::choose(TrickGame& game, const Choice& choice, Rng* dice) {
    int seat = choice.seat;
    switch (choice.kind.id()) {
        case ChoiceKind::PLAY_CARD: return Answer(choose_turn(game, seat, choice.options));
        case ChoiceKind::PLACE_CARDS: return Answer(as_options(choose_place(game, seat, choice.count, choice.zone)));
        case ChoiceKind::PASS_CARDS: return Answer(as_options(choose_pass(game, seat, choice.count)));
        case ChoiceKind::SET_ASIDE: return Answer(as_options(choose_set_aside(game, seat, choice.count)));
        case ChoiceKind::PREDICT: return Answer(choose_prediction(game, seat, choice.options));
        case ChoiceKind::SWEEP_PAYOUT: return Answer(choose_payout(game, seat, choice.options));
        case ChoiceKind::ORDER_TRUMP: return Answer(choose_trump_order(game, seat, choice.options));
        case ChoiceKind::DISCARD: return Answer(as_options(choose_discard(game, seat, choice.count)));
        default: return Answer(random_option(choice, dice));
    }
}

Option AIPlayer::choose_turn(TrickGame& game, int seat, const OptionList& options) {
    if (options.empty()) return Option{};
    Scratch<const Card*> cards;
    Indices card_at;  // option index of each card
    bool any_placement = false;
    for (size_t i = 0; i < options.size(); ++i) {
        if (options[i].is_card()) {
            cards.push_back(options[i].card().get());
            card_at.push_back(i);
        } else if (options[i].is_placement()) {
            any_placement = true;
        }
    }
    auto card_choice = [&]() -> size_t {
        const Card* buf[1];
        const Card* const* data = cards.size() == 0 ? buf : &cards[0];
        return card_at[pick_card(game, seat, data, cards.size())];
    };
    if (!any_placement) return cards.empty() ? options.front() : options[card_choice()];

    const Ruleset& rules = *game.rules;
    Indices useful;
    size_t first_placement = options.size();
    for (size_t i = 0; i < options.size(); ++i) {
        if (!options[i].is_placement()) continue;
        if (first_placement == options.size()) first_placement = i;
        const Placement& p = *options[i].placement();
        if (p.rule && zone_reinforces(rules, p.rule->get_int("zone", -1))) useful.push_back(i);
    }
    if (cards.empty()) return options[useful.empty() ? first_placement : useful[0]];

    size_t chosen = card_choice();
    if (useful.empty()) return options[chosen];
    Play win = game.winning_play(game.state.plays);
    if (win.card && game.beats(*options[chosen].card(), *win.card, &game.state.plays)) return options[chosen];

    // Sit the trick out with the card the hand can best spare.
    for (const CardPtr& c : backing_order(game, std::as_const(game).hand_of(seat)))
        for (size_t k = 0; k < useful.size(); ++k)
            if (options[useful[k]].placement()->card.get() == c.get()) return options[useful[k]];
    return options[chosen];
}

size_t AIPlayer::choose_among(TrickGame& game, int seat, const Card* const* cards, size_t count) {
    return pick_card(game, seat, cards, count);
}

CardPtr AIPlayer::choose_card(TrickGame& game, int seat) {
    CardList legal = game.legal_cards(seat);
    if (legal.empty()) return nullptr;
    Scratch<const Card*> cards;
    for (const CardPtr& c : legal) cards.push_back(c.get());
    return legal[pick_card(game, seat, &cards[0], cards.size())];
}

CardList AIPlayer::choose_pass(TrickGame& game, int seat, int count) {
    const CardList& hand = std::as_const(game).hand_of(seat);
    Goal goal = goal_of(game);
    bool dodges = goal.counts_points && !goal.wants_more;
    if (goal.wants_more) return take_by(hand, count, [&](size_t i) { return game.strength_of(*hand[i]); });
    if (!dodges) return take_by(hand, count, [&](size_t i) { return -game.strength_of(*hand[i]); });

    SeenSet held;
    held.mark(hand);
    int lowest = game.rules_deck().low_rank;
    return take_by(hand, count, [&](size_t i) {
        const Card& c = *hand[i];
        int weight = game.points_of(c) * PASS_POINTS_WEIGHT + game.strength_of(c);
        int suit = game.suit_of(c);
        for (int r = lowest; r < c.rank; ++r) {
            if (slot_of(suit, r) < 0 || held.has(suit, r)) continue;
            if (game.points_of(*ghost(suit, r)) >= DANGEROUS_POINTS) {
                weight += DANGER_WEIGHT;
                break;
            }
        }
        return -weight;
    });
}

CardList AIPlayer::choose_set_aside(TrickGame& game, int seat, int count) {
    if (!game.rules_deck().declared) return choose_pass(game, seat, count);
    const CardList& hand = std::as_const(game).hand_of(seat);
    const DeckSpec& deck = game.rules_deck();
    double middle = (deck.low_rank + deck.high_rank) / 2.0;
    return take_by(hand, count, [&](size_t i) {
        int same = 0;
        for (const CardPtr& c : hand) same += c->rank == hand[i]->rank ? 1 : 0;
        return std::pair<int, double>(-same, std::abs(hand[i]->rank - middle));
    });
}

CardList AIPlayer::choose_place(TrickGame& game, int seat, int count, const std::string& zone_key_text) {
    const CardList& hand = std::as_const(game).hand_of(seat);
    const Ruleset& rules = *game.rules;
    int zone = zone_of_key(zone_key_text);
    if (zone >= 0 && zone_is_bet_on(rules, zone)) {
        int top = deck_top(game), seats = game.state.seat_count;
        double all = expected_of(hand, top, seats);
        return take_by(hand, count, [&](size_t i) {
            double rest = all - take_chance(hand[i]->rank, top, seats);
            return std::abs(hand[i]->rank - rest);
        });
    }
    if (zone >= 0 && zone_reinforces(rules, zone)) {
        CardList order = backing_order(game, hand);
        if (int(order.size()) > count) order.resize(size_t(std::max(count, 0)));
        return order;
    }
    return choose_pass(game, seat, count);
}

int AIPlayer::choose_prediction(TrickGame& game, int seat, const OptionList& options) {
    if (options.empty()) return 0;
    double expected = expected_of(std::as_const(game).hand_of(seat), deck_top(game), game.state.seat_count);
    int aim = int(std::floor(expected + 0.5));
    int best = options.front().number();
    for (const Option& o : options) {
        int v = o.number(), d = std::abs(v - aim), bd = std::abs(best - aim);
        if (d < bd || (d == bd && v < best)) best = v;
    }
    return best;
}

int AIPlayer::choose_trump_order(TrickGame& game, int seat, const OptionList& options) {
    if (options.empty()) return -1;
    bool may_pass = false;
    for (const Option& o : options) may_pass = may_pass || o.number() == -1;
    bool first_circuit = options.size() == 2 && may_pass;

    double share = 0;
    CardPtr turned = game.trump_card();
    if (first_circuit && turned) {
        int dealer = game.dealer();
        if (seat == dealer) share = DEALER_SHARE;
        else if (game.team_of(seat) == game.team_of(dealer)) share = PARTNER_SHARE;
    }
    const CardList& hand = std::as_const(game).hand_of(seat);
    int best_suit = -1;
    double best_score = -1;
    for (const Option& o : options) {
        int suit = o.number();
        if (suit == -1) continue;
        double score = 0;
        for (const CardPtr& c : hand) score += trump_value(*c, suit);
        if (share > 0) score += share * trump_value(*turned, suit);
        if (score > best_score) {
            best_score = score;
            best_suit = suit;
        }
    }
    if (may_pass && (best_suit == -1 || best_score < ORDER_THRESHOLD)) return -1;
    return best_suit == -1 ? options.front().number() : best_suit;
}

CardList AIPlayer::choose_discard(TrickGame& game, int seat, int count) {
    const CardList& hand = std::as_const(game).hand_of(seat);
    int trump = game.state.trump_suit;
    return take_by(hand, count, [&](size_t i) {
        bool is_trump = game.suit_of(*hand[i]) == trump;
        return std::pair<int, int>(is_trump ? 1 : 0, game.strength_of(*hand[i]));
    });
}

int AIPlayer::choose_payout(TrickGame& game, int seat, const OptionList& options) {
    if (options.empty()) return PAYOUT_OTHERS_GET;
    const Ruleset& rules = *game.rules;
    bool more = rules.wants_more();
    int target = std::max(rules.game_end(), 0);
    int amount = game.taken_score(seat);
    int n = game.state.seat_count;
    std::vector<int> theirs_base(size_t(n), 0);
    for (int s = 0; s < n; ++s)
        if (s != seat) theirs_base[size_t(s)] = game.total(s) + game.taken_score(s);

    int best = options.front().number();
    long best_value = LONG_MIN;
    for (const Option& o : options) {
        int payout = o.number();
        int mine = game.total(seat) - (payout == PAYOUT_THEY_LOSE ? amount : 0);
        bool ends = target > 0 && mine >= target;
        long margin = LONG_MAX;
        for (int s = 0; s < n; ++s) {
            if (s == seat) continue;
            int theirs = theirs_base[size_t(s)] + (payout == PAYOUT_OTHERS_GET ? amount : 0);
            if (target > 0 && theirs >= target) ends = true;
            margin = std::min(margin, long(more ? mine - theirs : theirs - mine));
        }
        if (margin == LONG_MAX) margin = 0;
        long value = margin + (ends ? (margin > 0 ? GAME_END_SWING : -GAME_END_SWING) : 0);
        if (value > best_value) {
            best_value = value;
            best = payout;
        }
    }
    return best;
}

}  // namespace velloran
