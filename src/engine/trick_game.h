#pragma once
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <typeinfo>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/card.h"
#include "engine/choice.h"
#include "engine/game_event.h"
#include "engine/game_state.h"
#include "engine/note_book.h"
#include "engine/reply.h"
#include "engine/rule_block.h"
#include "engine/rule_enums.h"
#include "engine/ruleset.h"

namespace velloran {

// The trick engine: plays one ruleset hand by hand for a fixed number of
// seats. Callers drive it (start_hand, then pending_choice and answer until
// is_hand_over); it never calls out. One thread at a time.
//
// Everything it works out from the state (a turn's allowed cards, the hand's
// scores, the pending choice, the rules' settings) is kept until the state
// changes, and each reuse counts again the rule decisions that working it out
// counted, so the balance test's tallies are those of a game that works
// everything out afresh every time.
class TrickGame {
public:
    static constexpr std::array<const char*, 8> PHASES{"deal", "choose_trump", "pass", "set_aside",
                                                       "place", "predict", "tricks", "score"};
    static constexpr const char* PLAYED = "played";
    static constexpr const char* DECK = "deck";
    static constexpr const char* TURNED_UP = "turned_up";
    static constexpr const char* DISCARDED = "discarded";
    static constexpr const char* HANDS_THIS_GAME = "hands_this_game";
    static constexpr const char* TIE_REPLAYS = "tie_replays";
    static constexpr const char* SWEEP_CHOICE = "sweep_choice";
    static constexpr const char* STUCK = "stuck";
    static constexpr const char* ACTED = "acted";
    static constexpr const char* MOVED = "moved";
    static constexpr const char* ORDER_TURNS = "order_turns";
    static constexpr const char* MAKER = "maker";
    static constexpr const char* DISCARDING = "discarding";
    static constexpr const char* TURNED = "turned";
    static constexpr const char* ALONE = "alone";
    static constexpr const char* NOBODY_TAKES_A_TRICK =
        "If nothing decides a trick, nobody takes it, and whoever led it leads again.";

    std::shared_ptr<Ruleset> rules;
    GameState state;
    // Both count their writes with the state's fields.
    Watched<bool> asks_creator{false};  // playtest mode: a rule gap waits for the designer
    Watched<bool> counts_gaps{false};   // balance run: gaps are counted, and card answers are remembered with their decisions
    bool tells_powers = false;  // "trick_won" carries power moments
    std::map<std::string, int> gaps_seen;

    // `rules` null plays a new empty ruleset; `seat_count` -1 means rules->seats();
    // `seed` seeds the state's generator (see GameState).
    explicit TrickGame(std::shared_ptr<Ruleset> rules = nullptr, int seat_count = -1,
                       std::optional<uint64_t> seed = std::nullopt);
    // A copy would share the hands of the original: copy() makes a twin.
    TrickGame(const TrickGame&) = delete;
    TrickGame& operator=(const TrickGame&) = delete;
    ~TrickGame();

    // ---- Life of a hand.
    // start_hand and answer hand out what happened in the game's own event
    // list: it holds until the game next starts a hand or takes an answer
    // (copy it to keep it longer). An answer's list makes its events when
    // first read.
    const std::vector<GameEvent>& start_hand(bool start_over = false);
    // The decision the game waits for (a new object on every call), or none.
    std::optional<Choice> pending_choice();
    // Applies an accepted answer and runs on; an answer the pending choice
    // does not accept changes nothing and returns no events.
    const EventList& answer(const Answer& answer);
    // For callers that throw the events away (the balance run): the pending
    // choice as the engine keeps it (good until the game next changes), and
    // an answer that makes no events for cards played and tricks taken.
    // Everything else, the decisions counted included, is as above.
    const std::optional<Choice>& pending() {
        ++_impure;
        CountingCall call;
        const std::optional<Choice>& c = _pending();
        if (_offer.deferred) _make_offered(_choice.value->options);
        return c;
    }
    bool answer_quietly(const Answer& answer);
    // Places in a list of cards. The room is kept, and a new set of places is
    // written over it without clearing it first.
    class Places {
    public:
        size_t size() const { return _size; }
        bool empty() const { return _size == 0; }
        uint32_t operator[](size_t i) const { return _room[i]; }
        const uint32_t* data() const { return _room.data(); }
        void clear() { _size = 0; }
        void push_back(uint32_t place) {
            if (_size == _room.size()) _room.resize(_room.size() * 2 + 64);
            _room[_size++] = place;
        }
        // Room for `n` places, written from the first.
        uint32_t* write(size_t n) {
            if (_room.size() < n) _room.resize(std::max<size_t>(n, 64));
            _size = n;
            return _room.data();
        }
        // Room for at most `n` places, written from the first up to `end`.
        uint32_t* room(size_t n) {
            if (_room.size() < n) _room.resize(std::max<size_t>(n, 64));
            return _room.data();
        }
        void written_up_to(const uint32_t* end) { _size = size_t(end - _room.data()); }

    private:
        std::vector<uint32_t> _room;
        size_t _size = 0;
    };
    // The cards a turn offers, in the order of its options.
    struct OfferedCards {
        const CardList* list = nullptr;          // the cards are these places of `list`,
        const Places* at = nullptr;              // or (null) the whole list,
        const CardPtr* one = nullptr;            // or this one card (the deck's)
        size_t size() const { return one ? 1 : at ? at->size() : list ? list->size() : 0; }
        const CardPtr& operator[](size_t i) const { return one ? *one : at ? (*list)[(*at)[i]] : (*list)[i]; }
    };
    // As pending(), for a player that reads a turn's cards as they are: a
    // turn that offers cards alone leaves its options unmade and gives its
    // cards instead (good until the game next changes); any other choice has
    // its options made, and `cards` stays empty.
    const std::optional<Choice>& pending_cards(OfferedCards& cards);
    // As answer_quietly with the card at place `i` of those pending_cards gave
    // (the game unchanged since): the answer is known to be offered, so it is
    // neither made nor looked for among the options.
    bool play_offered(size_t i);
    bool is_hand_over() const { return state.phase == Phase::OVER; }
    // Whether what is asked now counts decisions (a rule's tally or an open
    // recording): where nothing does, a block may look no further than its
    // answer needs.
    bool counts_now() const { return _counting_now(); }
    // A twin on the same rules with a copy of the state and the same colour
    // forms and placements; flags, caches, notes and gaps start empty.
    std::unique_ptr<TrickGame> copy() const;

    // ---- Seats and teams.
    int dealer() const;
    int maker() const;
    int deck_seat() const;
    CardPtr deck_card();
    int alone_seat();
    bool alone_rotates();
    int most_tricks_last_hand() const;
    int team_of(int seat) {
        // A team that follows from the rules alone, known for this hand, is
        // read straight off (counting what finding it counted).
        if (size_t(seat) < _fixed_teams.size()) {
            const FixedTeam& t = _fixed_teams[size_t(seat)];
            if (t.valid && (t.traced || !_counting_now())) {
                ++_impure;
                if (t.traced && _counting_now()) t.trace.replay();
                return t.value;
            }
        }
        return _team_of(seat);
    }
    std::vector<int> teammates(int seat);

    // ---- Before the tricks.
    PassPlan passing();
    int pass_target(int seat);
    int pass_source(int seat);
    CardList& received(int seat);
    static std::string set_aside_zone(int seat) { return "set_aside/" + std::to_string(seat); }
    int prediction(int seat) const;

    // ---- Turns.
    // Asked on every turn and after every card: never a call.
    [[gnu::always_inline]] int whose_turn() const {
        int n = std::max(state.seat_count.get(), 1);
        int done = std::max(int(state.plays.size()), _acted());
        return (state.leader + done) % n;
    }
    // The live list of the seat's hand (taking it for writing counts as a change).
    CardList& hand_of(int seat);
    const CardList& hand_of(int seat) const;
    std::vector<Option> turn_options(int seat);
    CardList legal_cards(int seat);
    CardList allowed_cards(int seat);
    bool allows_play(int seat, const Card& card, const SkipList* skipping = nullptr);
    // Kept per seat: the list stays valid (and the same) until that hand changes.
    const CardList& forms_of(int seat);
    // Whether a form of the seat passes `test`, asked in forms_of's order up
    // to the first that does (without making that list).
    template <class F>
    bool any_form(int seat, F&& test);
    std::vector<PlacementPtr> placements_for(int seat);
    int placed_instead(const RuleBlock& rule, int seat) const;
    bool is_stuck(int seat);
    int stuck_rule();
    int stuck_seat() const;

    // ---- Questions (rule blocks and computer players call these).
    int suit_of(const Card& card, const std::vector<Play>* plays = nullptr);
    // The card's suit asked `times` times over (counting what each asking counts).
    int suit_of_times(const Card& card, int times, const std::vector<Play>* plays = nullptr);
    int strength_of(const Card& card, const std::vector<Play>* plays = nullptr);
    int points_of(const Card& card);
    bool beats(const Card& challenger, const Card& card, const std::vector<Play>* plays = nullptr);
    int led_suit();
    static int card_key(const Card& card) { return card.suit * 1000 + card.rank + 100; }
    bool is_permanent(Question q);
    // The blocks' scratch notes (see NoteBook), cleared with the hand, after
    // the pass and after setting aside.
    template <class T>
    const T& note(const NoteKey& key, T value) {
        ++_impure;
        return _notes.note(key, std::move(value));
    }
    void forget(const NoteKey& key) {
        ++_impure;
        _notes.forget(key);
    }
    template <class T>
    const T* recall_as(const NoteKey& key) {
        ++_impure;
        return _notes.recall<T>(key);
    }
    // The noted value, or `work()` noted now. What the work decides counts as
    // usual, but is not counted again by anything that remembers a result
    // made with it: worked out again, it would find the note.
    template <class T, class F>
    const T& noted(const NoteKey& key, F&& work) {
        if (const T* known = recall_as<T>(key)) return *known;
        T value;
        {
            DecisionBarrier barrier;
            value = work();
        }
        return note<T>(key, std::move(value));
    }
    // A fact a block works out from the state as it is now and may ask for
    // again before anything changes (the same seat, the same trick): kept
    // until the state changes; each use counts what working it out counted.
    // `times` uses at once count as that many uses one after another.
    template <class F>
    int kept_fact(const void* owner, int a, int b, F&& work, int times = 1) {
        // While a turn's cards are worked out nothing changes: no need to look.
        Stamp now = _in_turn ? _facts_stamp : _stamp();
        if (!(_facts_stamp == now)) {
            _kept_facts.clear();
            _facts_stamp = now;
        }
        // Traced only where a use would count (a later one that does works it out again).
        bool record = _counting_now();
        for (auto it = _kept_facts.begin(); it != _kept_facts.end(); ++it)
            if (it->owner == owner && it->a == a && it->b == b) {
                if (it->traced || !record) {
                    if (record && _counting_now()) it->trace.replay(times);
                    return it->value;
                }
                _kept_facts.erase(it);
                break;
            }
        KeptFact made;
        made.owner = owner;
        made.a = a;
        made.b = b;
        made.value = 0;
        made.traced = record;
        if (record) {
            DecisionRecording rec(&made.trace);
            made.value = work();
        } else {
            made.value = work();
        }
        int value = made.value;
        if (times > 1 && record && _counting_now()) made.trace.replay(times - 1);
        _kept_facts.push_back(std::move(made));
        return value;
    }
    // Whether one of the first `earlier` cards of "played" passes `test`.
    // The played cards only grow during a hand, so each owner's look goes on
    // from where its last one stopped; the cards looked at before count again
    // what testing them decided.
    template <class F>
    bool played_scan(const void* owner, int earlier, F&& test) {
        ++_impure;
        const CardList& played = this->played();
        size_t upto = size_t(std::clamp(earlier, 0, int(played.size())));
        bool record = _recording_needed();
        PlayedScan& scan = _played_scans[owner];
        bool usable = (scan.traced || !record) && scan.seen.size() <= upto &&
                      (scan.found < 0 || size_t(scan.found) < upto);
        for (size_t i = 0; usable && i < scan.seen.size(); ++i) usable = played[i].get() == scan.seen[i];
        if (!usable) {
            scan = PlayedScan{};
            scan.traced = record;
        }
        if (record && _counting_now()) scan.trace.replay();
        if (scan.found >= 0) return true;
        for (size_t i = scan.seen.size(); i < upto; ++i) {
            bool yes;
            if (record) {
                DecisionRecording rec(&scan.trace);
                yes = test(*played[i]);
            } else {
                yes = test(*played[i]);
            }
            scan.seen.push_back(played[i].get());
            if (yes) {
                scan.found = int(i);
                return true;
            }
        }
        return false;
    }
    // A typed slot of the notes (see NoteSlot). Finding one set makes the
    // answer being worked out depend on what is being asked around it.
    bool slot(NoteSlot s) const {
        bool on = _slots[size_t(s)] != 0;
        if (on) ++_impure;
        return on;
    }
    void set_slot(NoteSlot s, bool on) { _slots[size_t(s)] = on ? 1 : 0; }
    const RuleBlock* filter_source_of(const RuleBlock* block);
    // Whether the card passes the filters that govern `block` (card_matches).
    bool filters_pass(const RuleBlock* block, const Card& card) {
        RecentSource& recent = _recent_source(block);
        int idx = card_index(card);
        if (recent.table && idx >= 0 && recent.table->known[size_t(idx)]) return recent.table->known[size_t(idx)] == 2;
        return _filters_pass_asked(recent, card, idx);
    }
    // The first seat, in seat order, whose hand holds a card that passes those
    // filters (each card looked at as filters_pass does); -1 for none.
    int first_holder(const RuleBlock* block);
    // Those filters answer by the card alone (see RuleBlock::filters_by_card_alone).
    bool filters_by_card(const RuleBlock* block) { return _recent_source(block).table != nullptr; }
    // Whether one of the first `earlier` cards of "played" passes the filters
    // governing `block`, for filters that answer by the card alone (nothing
    // to count): the look goes on from where the last one stopped.
    bool played_before(const RuleBlock* block, int earlier);
    static CardList by_suit(const CardList& cards);
    // The engine's own question: every finished block that answers `q`, in
    // rule order, through decide; the first non-none reply, else `fallback`.
    Reply ask(Question q, const AskRecord& ask, Reply fallback);
    // Clears the card memo (the rule check sets the trump suit itself).
    void clear_memo();

    // ---- Tricks.
    bool trick_is_decided(const std::vector<Play>& plays);
    Play winning_play(const std::vector<Play>& plays);
    // Where the winning play stands among `plays` (0 for none).
    size_t winning_at(const std::vector<Play>& plays);
    std::vector<PowerMoment> power_moments(const std::vector<Play>& plays);

    // ---- The hand's score.
    int tricks_won(int seat) const {
        return _seated(seat) ? state.count(_ids.tricks[size_t(seat)]) : _count_elsewhere("tricks/", seat);
    }
    // The seat's won pile, read as the state holds it (never made by reading).
    const CardList& won_pile(int seat) const {
        return _seated(seat) ? state.zone_or_empty(_ids.won[size_t(seat)]) : state.zone_or_empty(GameState::won(seat));
    }
    int team_tricks(int seat);
    int hand_points(int seat);
    int bonus(int seat);
    int zone_points(int seat);
    int makers_points(int seat);
    int target_points(int seat);
    int taken_score(int seat);
    int hand_score(int seat);
    SweepResult sweep_result();
    int position(int seat) const;
    int standing(int seat);
    int total(int seat) const {
        return _seated(seat) ? state.count(_ids.total[size_t(seat)]) : _count_elsewhere("total/", seat);
    }
    int hands_won(int seat) const;
    int games_won(int seat) const;

    // ---- Winners and game end.
    // Seats with the best score in seat order; `fewest` none follows the goal.
    std::vector<int> best_seats(const std::function<int(int)>& score, std::optional<bool> fewest = std::nullopt);
    bool one_team(std::span<const int> seats);
    // One side for the game: one team that holds for the whole game (an
    // alone seat that moves from hand to hand leaves each seat on its own).
    bool one_side_for_game(const std::vector<int>& seats);
    int hand_winner();
    std::vector<int> hand_winners();
    int game_winner();
    std::vector<int> game_winners();
    bool is_game_over();
    bool game_reached(const std::function<int(int)>& standing);
    bool game_fewest();
    int tie_rule();
    int tie_replays() const;
    int most_tie_replays();
    bool replays_used_up();

    // ---- Rule gaps and after the hand.
    const RuleGap& rule_gap() const { return _gap; }
    std::vector<std::string> moments_for(int seat);
    CardList given_away(int seat);
    bool stuck_with_trump(int seat) const;
    CardPtr trump_card() const;
    // Settings of the rules read through the engine, which keeps what it read
    // (each read counts as a read of the rules): `tricks_per_hand`, `deck`
    // and `goal` of the ruleset.
    int tricks_per_hand();
    const DeckSpec& rules_deck();
    int rules_goal() { return _goal(); }
    // The finished zone scoring blocks of the rules, as this hand's scoring
    // reads them; null while that list isn't worked out yet (nothing is made here).
    const std::vector<RuleBlock*>* zone_scoring_known() const {
        return _rules_shape.known ? &_rules_shape.zone_scoring : nullptr;
    }
    // The zone "played", found by number.
    const CardList& played() const { return state.zone_or_empty(_played_id); }
    const CardList& turned_up() const { return state.zone_or_empty(_turned_up_id); }

    // Remembered card answers. The answers kept follow from the card and the
    // trump suit alone (no live rule speaks to their question), so there is a
    // bank per trump suit and a bank outlives the hand: what an answer decided
    // is counted again at each use in a counting game. Where something counts
    // outside a counting game, a bank keeps only what was asked since the last
    // clearing (a new hand, trump settled), as a memo cleared then would.
    // What a stored memo was learned on: the rules' blocks' kinds and
    // settings, in the rules' order; rules that read the same take it.
    struct MemoRulesRead {
        int seats = 0;
        std::vector<const KindInfo*> kinds;  // null: a block's modifiers end; else a kind or a list's start
        std::vector<SettingValue> values;
        bool operator==(const MemoRulesRead&) const = default;
    };
    struct CardMemo {
        static constexpr int CAP = 128;  // distinct cards (by suit and rank) remembered
        enum Table { SUIT, STRENGTH, POINTS };
        struct Bank {
            uint32_t fresh_epoch = 0;   // every entry was written in this epoch or later
            uint32_t impure_epoch = 0;  // entries that asked game-dependent things hold for one epoch only
            std::array<std::vector<int32_t>, 3> cards;
            std::array<std::vector<uint32_t>, 3> card_trace;  // counting games: an index into `traces`
            std::vector<int8_t> beats;                         // -1 unknown; 0, 1; 2, 3 for game-dependent
            std::vector<uint32_t> beats_trace;
            size_t side = 0;                                   // beats is side x side, grown as slots are used
            size_t at(int challenger, int card) const { return size_t(challenger) * side + size_t(card); }
            // Room for the pair of these slots (a bigger table keeps what the smaller one held).
            // `room`: how many slots the game's cards may come to use.
            void fit(int challenger, int card, size_t room) {
                if (size_t(std::max(challenger, card)) >= side) _grow(challenger, card, room);
            }
            void _grow(int challenger, int card, size_t room);
            std::vector<uint32_t> written, impure_written;    // (table << 24) | index; beats are table 3
            void clear(bool impure_only);
            // Each card's key for a hand sorted for play (play_key, times 64), by
            // slot, as worked out from this bank's suit and strength answers:
            // dropped with either answer. NO_PLAY_KEY where none is kept.
            static constexpr int64_t NO_PLAY_KEY = INT64_MIN;
            std::vector<int64_t> play_keys;
            bool play_keys_read_suits = false;  // the keys read suits here (else the cards' own)
            int64_t* play_keys_for(bool read_suits);
        };
        std::array<int16_t, 9 * 32> slot_of;
        int used = 0;
        uint32_t epoch = 1;
        std::array<std::unique_ptr<Bank>, 9> banks;  // by trump suit + 1
        Bank* current = nullptr;                      // the bank last used, and its trump suit
        int current_trump = -2;
        // Counting games: what each kept answer decided. Trace i is
        // placed[trace_start[i] .. trace_start[i + 1]) (trace 0 decides
        // nothing), each entry a block named by its place in `names`, the
        // holder's blocks in its rules' order: an engine on rules alike that
        // takes the memo names its own blocks by copying its list in.
        struct Placed {
            uint32_t place;
            int times;
        };
        std::vector<Placed> placed;
        std::vector<uint32_t> trace_start;
        std::vector<const RuleBlock*> names;
        // `names` sorted, with their places (made again when names change).
        std::vector<std::pair<const RuleBlock*, uint32_t>> place_of;
        bool traced() const { return !placed.empty(); }
        CardMemo() { forget_all(); }
        void forget_all();
        int slot(int card_index) {
            if (card_index < 0) return -1;
            int16_t& s = slot_of[size_t(card_index)];
            if (s < 0) {
                if (used >= CAP) return -1;
                s = int16_t(used++);
            }
            return s;
        }
        // Where `blocks` (the holder's, in its rules' order) name nothing yet, they become the names.
        uint32_t keep_trace(const DecisionTrace& t, const std::vector<const RuleBlock*>& blocks);
    };
    // The card memo, which games on the very same rules object may share (the
    // balance run's games do): what it keeps follows from the rules, the card
    // and the trump suit alone.
    std::shared_ptr<CardMemo> card_memo() const { return _memo_owner; }
    // A card's key in a hand sorted for play, for its suit and strength:
    // trumps and suitless cards first, then by suit; the strongest first.
    static int64_t play_key(int suit, int strength, int trump) {
        bool top = suit == trump || suit == Card::NO_SUIT;
        return int64_t(top ? -100 : suit) * (int64_t(1) << 32) - strength;
    }
    void share_card_memo(std::shared_ptr<CardMemo> memo);

    // Card questions asked many times over while the game stands still (a
    // computer player weighing its cards): a remembered answer is read
    // straight from the memo, counted as asking counts it, and anything else
    // is asked. It holds while the game stands still (answers learned
    // meanwhile are read as they come; a new hand, trump settled or a rule
    // learned wants a new reader).
    class MemoReader {
    public:
        explicit MemoReader(TrickGame& game) : _g(game), _slots(game._memo->slot_of.data()) {}
        bool beats(const Card& challenger, const Card& card, const std::vector<Play>* plays = nullptr) {
            int v = known(card_index(challenger), card_index(card));
            return v >= 0 ? v != 0 : asked(challenger, card, plays);
        }
        // By the cards' indices ((suit + 1) * 32 + rank): 1 or 0 when the memo
        // holds the answer, -1 when it must be asked.
        int known(int challenger, int card) {
            int sc = slot(challenger), sd = slot(card);
            return sc < 0 || sd < 0 ? -1 : known_slots(sc, sd);
        }
        // The same by the cards' memo slots (see `slot`), both >= 0.
        int known_slots(int challenger, int card) {
            // What `beats` reads before asking, in the same order.
            if (!_fetched) {
                if (!_g._index_built || !_g._permanent[ASK_BEATS]) return -1;
                _fetch();
            }
            if (!_beats_kept) return -1;
            size_t side = _bank->side;  // grows as the engine learns
            if (size_t(challenger) >= side || size_t(card) >= side) return -1;
            size_t at = size_t(challenger) * side + size_t(card);
            int8_t k = _bank->beats[at];
            if (k < 0) return -1;
            if (_replay) _replay_beats(at);
            return k & 1;
        }
        // The answers against the card of memo slot `card` (>= 0), for reading
        // many challengers at once: `column[challenger_slot * side]` for a
        // challenger slot below `side` is -1 (unknown) or holds what
        // `known_slots` says in its lowest bit. It reads first what
        // `known_slots` would, and holds until something is asked; null where
        // `known_slots` must be read instead (nothing kept, each read counts,
        // or the card past the table).
        const int8_t* beats_column(int card, size_t& side) {
            if (!_fetched) {
                if (!_g._index_built || !_g._permanent[ASK_BEATS]) return nullptr;
                _fetch();
            }
            if (!_beats_kept || _replay) return nullptr;
            side = _bank->side;
            return size_t(card) < side ? _bank->beats.data() + card : nullptr;
        }
        // Nothing was asked since the memo was last read (asking may grow or move its tables).
        bool ready() const { return _fetched; }
        // The strengths the memo keeps, by slot (INT32_MIN where none is kept),
        // where reading one is all `strength` would do for a card with a slot:
        // read as it stands, with nothing fetched; null where a read must go
        // the long way. Holds while ready().
        const int32_t* kept_strengths() const {
            if (!_fetched || !_bank || _replay) return nullptr;
            if (!_g._index_built || _g._index[ASK_STRENGTH].empty() || !_g._permanent[ASK_STRENGTH]) return nullptr;
            return _bank->cards[CardMemo::STRENGTH].data();
        }
        // A card index's slot in the memo, -1 while it has none (until asked).
        int slot(int index) const { return index < 0 ? -1 : _slots[size_t(index)]; }
        // Asked of the engine, which may learn or remember something meanwhile.
        bool asked(const Card& challenger, const Card& card, const std::vector<Play>* plays = nullptr) {
            _fetched = false;
            // What `beats` would do once its memo look found nothing (which
            // this reader's look just found); a kept answer is read there too.
            return _g._beats_asked(challenger, card, plays);
        }
        int strength(const Card& card, const std::vector<Play>* plays = nullptr) {
            return strength(card, card_index(card), plays);
        }
        // The same for a card whose index (`index_of`) is known.
        int strength(const Card& card, int index, const std::vector<Play>* plays = nullptr) {
            // What `strength_of` reads before asking, in the same order.
            if (_g._index_built && _g._index[ASK_STRENGTH].empty()) return card.rank;
            if (int v; _kept(ASK_STRENGTH, CardMemo::STRENGTH, index, v)) return v;
            _fetched = false;
            return _strength_asked(card, plays);
        }
        // No rule gives a card another suit: `suit_of` says each card's own (a
        // question index once built changes only with the rules).
        bool suits_printed() const { return _g._index_built && _g._index[ASK_SUIT].empty(); }
        int suit(const Card& card) {
            // What `suit_of` reads before asking, in the same order.
            if (card.suit == Card::NO_SUIT || (_g._index_built && _g._index[ASK_SUIT].empty())) return card.suit;
            if (int v; _kept(ASK_SUIT, CardMemo::SUIT, card_index(card), v)) return v;
            _fetched = false;
            return _g._suit_asked(card);
        }
        int points(const Card& card) {
            // What `points_of` reads before asking, in the same order.
            if (_g._index_built && _g._index[ASK_POINTS].empty()) return 0;
            if (int v; _kept(ASK_POINTS, CardMemo::POINTS, card_index(card), v)) return v;
            _fetched = false;
            return _g.points_of(card);
        }
        // The card's points where `points` would read them without asking; false where it would ask.
        bool known_points(const Card& card, int& out) {
            if (_g._index_built && _g._index[ASK_POINTS].empty()) {
                out = 0;
                return true;
            }
            return _kept(ASK_POINTS, CardMemo::POINTS, card_index(card), out);
        }
        static int index_of(int suit, int rank) { return TrickGame::index_of(suit, rank); }
        // Where strengths are asked: the sort-for-play key of each card of
        // `cards` from the first on (play_key of its suit and strength as
        // kept_suits_and_strengths gives them), times 64 plus its place, into
        // keys[place], while the memo holds both answers and reading them
        // counts nothing. A key worked out is kept in the bank beside the
        // card's answers, so the next hand reads it at once. Returns the
        // place of the first card left to the other reads (nothing of it read).
        // `reads`: play_keys_reads(), found once for many hands.
        size_t kept_play_keys(const CardList& cards, int64_t* keys, int reads) {
            if (reads < 0) return 0;
            return reads ? _kept_play_keys<true>(cards, keys) : _kept_play_keys<false>(cards, keys);
        }
        // Whether kept_play_keys reads the memo's suits (1) or the cards' own
        // (0); -1 where it reads nothing. It holds while the question index
        // stands, which changes only with the rules.
        int play_keys_reads() const {
            if (!_g._index_built || _g._index[ASK_STRENGTH].empty() || !_g._permanent[ASK_STRENGTH]) return -1;
            if (_g._index[ASK_SUIT].empty()) return 0;
            return _g._permanent[ASK_SUIT] ? 1 : -1;
        }
        // The points of every card of `cards` as points() reads them, summed:
        // the checks points() makes before a read are made once, and only a
        // card the memo holds no answer for is asked.
        int points_sum(const CardList& cards) {
            if (_g._index_built && _g._index[ASK_POINTS].empty()) return 0;
            int sum = 0;
            size_t i = 0;
            if (_g._index_built && _g._permanent[ASK_POINTS]) {
                for (; i < cards.size(); ++i) {
                    int s = slot(card_index(*cards[i]));
                    if (s < 0) break;
                    if (!_fetched) _fetch();
                    if (!_bank) break;
                    int v = _bank->cards[CardMemo::POINTS][size_t(s)];
                    if (v == INT32_MIN) break;
                    if (_replay) _replay_card(CardMemo::POINTS, size_t(s));
                    sum += v;
                }
            }
            for (; i < cards.size(); ++i) sum += points(*cards[i]);
            return sum;
        }
        // The suits and strengths of cards[from], cards[from + 1], ... as suit()
        // and strength() read them, given to f(place, suit, strength) while the
        // memo holds both and reading them counts nothing: the checks the two
        // make before reading are made once. Returns the place of the first
        // card whose reads must go the long way (nothing of it was asked).
        template <class F>
        size_t kept_suits_and_strengths(const CardList& cards, size_t from, F&& f) {
            if (!_g._index_built) return from;
            bool printed = _g._index[ASK_SUIT].empty(), plain = _g._index[ASK_STRENGTH].empty();
            if ((!printed && !_g._permanent[ASK_SUIT]) || (!plain && !_g._permanent[ASK_STRENGTH])) return from;
            if (printed && plain) {
                for (size_t i = from; i < cards.size(); ++i) f(i, cards[i]->suit, cards[i]->rank);
                return cards.size();
            }
            if (printed) return _kept_reads<false, true>(cards, from, f);
            if (plain) return _kept_reads<true, false>(cards, from, f);
            return _kept_reads<true, true>(cards, from, f);
        }

    private:
        // kept_suits_and_strengths where suits are read (Suits) and strengths are
        // read (Strengths), each card's own otherwise.
        template <bool Suits, bool Strengths, class F>
        size_t _kept_reads(const CardList& cards, size_t i, F& f) {
            size_t n = cards.size();
            const CardPtr* p = cards.data();
            auto needs_read = [](const Card& c) { return Strengths || c.suit != Card::NO_SUIT; };
            // The bank is looked for at the first card that needs a read, as the reads would.
            for (; i < n && !needs_read(*p[i]); ++i) f(i, p[i]->suit, p[i]->rank);
            if (i == n || slot(card_index(*p[i])) < 0) return i;
            if (!_fetched) _fetch();
            if (!_bank || _replay) return i;
            const int32_t* suits = _bank->cards[CardMemo::SUIT].data();
            const int32_t* strengths = _bank->cards[CardMemo::STRENGTH].data();
            const int16_t* places = _slots;
            for (; i < n; ++i) {
                const Card& c = *p[i];
                int suit = c.suit, strength = c.rank;
                if (needs_read(c)) {
                    int index = card_index(c);
                    if (index < 0) break;
                    int s = places[index];
                    if (s < 0) break;
                    if (Suits && suit != Card::NO_SUIT && (suit = suits[s]) == INT32_MIN) break;
                    if (Strengths && (strength = strengths[s]) == INT32_MIN) break;
                }
                f(i, suit, strength);
            }
            return i;
        }

        template <bool Suits>
        size_t _kept_play_keys(const CardList& cards, int64_t* keys) {
            size_t n = cards.size();
            const CardPtr* p = cards.data();
            if (!_fetched) {
                // The bank is looked for at the first card, as the reads would.
                if (n == 0 || slot(card_index(*p[0])) < 0) return 0;
                _fetch();
            }
            if (!_bank || _replay) return 0;
            int64_t* kept = _bank->play_keys.empty() || _bank->play_keys_read_suits != Suits
                                ? _bank->play_keys_for(Suits)
                                : _bank->play_keys.data();
            const int32_t* suits = _bank->cards[CardMemo::SUIT].data();
            const int32_t* strengths = _bank->cards[CardMemo::STRENGTH].data();
            const int16_t* places = _slots;
            int trump = _g.state.trump_suit;
            size_t i = 0;
            for (; i < n; ++i) {
                const Card& c = *p[i];
                int index = card_index(c);
                if (index < 0) break;
                int s = places[index];
                if (s < 0) break;
                int64_t k = kept[s];
                if (k == CardMemo::Bank::NO_PLAY_KEY) [[unlikely]] {
                    int suit = c.suit, strength;
                    if (Suits && suit != Card::NO_SUIT && (suit = suits[s]) == INT32_MIN) break;
                    if ((strength = strengths[s]) == INT32_MIN) break;
                    // A suit too far out for a key with room for a place is left to the other reads.
                    if (unsigned(suit + (1 << 24)) >= (1u << 25)) break;
                    kept[s] = k = play_key(suit, strength, trump) * 64;
                }
                keys[i] = k + int64_t(i);
            }
            return i;
        }

        // Out of line: the reads above stay small where they are inlined.
        [[gnu::noinline]] int _strength_asked(const Card& card, const std::vector<Play>* plays) {
            return _g.strength_of(card, plays);
        }
        void _fetch();
        void _replay_beats(size_t at);
        void _replay_card(CardMemo::Table table, size_t slot);
        // The memo's answer in `table` for the card of index `index`, where the
        // rule that answers `ask` is settled and the answer is kept (a replayed
        // read is counted as asking would count it).
        bool _kept(Question ask, CardMemo::Table table, int index, int& out) {
            if (!_g._index_built || !_g._permanent[ask]) return false;
            int s = slot(index);
            if (s < 0) return false;
            if (!_fetched) _fetch();
            if (!_bank) return false;
            int v = _bank->cards[table][size_t(s)];
            if (v == INT32_MIN) return false;
            if (_replay) _replay_card(table, size_t(s));
            out = v;
            return true;
        }
        TrickGame& _g;
        const int16_t* _slots;
        bool _fetched = false;  // `_bank` is the one the engine would read now
        bool _beats_kept = false;  // and beats answers are remembered in it
        bool _replay = false;
        CardMemo::Bank* _bank = nullptr;
    };

private:
    struct CopyTag {};
    using Memo = CardMemo;
    TrickGame(const TrickGame& other, CopyTag);

    // ---- What "the state as it is now" is, for everything kept: a number
    // that grows each time a look at the state finds it changed, so a kept
    // result checks it with one compare. Every field anyone may write (the
    // table, the editor) counts its writes into the state's one count, and
    // so do learned rules and memo clears, so a look is one load.
    struct Stamp {
        uint64_t version = ~uint64_t(0);
        bool operator==(const Stamp&) const = default;
    };
    uint64_t _look() const {
        // The count only grows; below it, whether a gap waits.
        return (state.writes() << 1) | uint64_t(!_gap.empty());
    }
    Stamp _stamp() const {
        uint64_t now = _look();
        if (now != _seen) {
            _seen = now;
            ++_version;
        }
        return Stamp{_version};
    }
    mutable uint64_t _seen = ~uint64_t(0);  // the state at the last look
    mutable uint64_t _version = 0;
    // A result worked out from the state, with the decisions it counted.
    template <class T>
    struct Kept {
        Stamp stamp;
        bool valid = false;
        bool traced = false;  // its decisions were recorded (none are while nothing counts)
        T value{};
        DecisionTrace trace;
        // Kept as worked out where nothing counts: no decisions recorded.
        void keep_untraced(T v, const Stamp& now) {
            trace.clear();
            value = std::move(v);
            stamp = now;
            traced = false;
            valid = true;
        }
    };
    // Whether decisions must be recorded now: in a counting game, when a rule
    // has a tally, or for a recording already open.
    bool _recording_needed() const { return counts_gaps || _counting_now(); }
    // Nothing records and nothing counts: no kept result is traced now.
    bool _quiet_now() const {
        // The usual answer (no recording, no tally set) is seen without a call.
        if (counts_gaps || DecisionRecording::active()) return false;
        return TallyRef::none_held() || !_counting_now();
    }
    // Whether a decision counted now would reach a tally or a recording.
    bool _counting_now() const {
        if (DecisionRecording::active()) return true;
        if (TallyRef::none_held()) return false;
        if (_rules_shape.known && _rules_shape.tallies_seen == TallyRef::changes()) return _rules_shape.any_tally;
        return _find_tallies();
    }
    bool _find_tallies() const;
    // When a kept result records what its work counted: NEEDED wherever a
    // recording is needed; COUNTING only where something counts now (a later
    // look that counts works it out again, traced), as the scores are mostly
    // read where nothing counts even in a counting game; TALLIED as COUNTING,
    // but a counting game records while any tally of this thread is set
    // (counting or paused), as the turn worked out then is mostly read again counting.
    enum class KeepTrace { NEEDED, COUNTING, TALLIED };
    template <KeepTrace Mode>
    bool _keep_records() const {
        if constexpr (Mode == KeepTrace::NEEDED) return _recording_needed();
        else if constexpr (Mode == KeepTrace::COUNTING) return _counting_now();
        else return counts_gaps ? TallyRef::any_set() || DecisionRecording::active() : _counting_now();
    }
    // `known`: the state's stamp, when the caller has just read it.
    template <KeepTrace Mode = KeepTrace::NEEDED, class T, class F>
    const T& _keep(Kept<T>& k, F&& work, const Stamp* known = nullptr);
    // A setting of the rules, read once a hand (and again after a learned rule).
    template <class T>
    struct Fact {
        bool known = false;
        bool traced = false;
        T value{};
        DecisionTrace trace;
        void reset() {
            known = false;
            trace.clear();
        }
    };
    template <class T, class F>
    const T& _fact(Fact<T>& f, F&& read) const;
    struct KeptFact {
        const void* owner;
        int a, b;
        int value;
        bool traced;
        DecisionTrace trace;
    };

    // ---- The rules, read through their own accessors and kept.
    // The settings a hand keeps while the one rule that answers each holds
    // the same settings (or while no rule answers it), by their place below.
    enum class Setting : uint8_t {
        TOGETHER,
        LEFTOVER,
        SET_ASIDE,
        PREDICTIONS,
        HAND_SIZE,
        TRUMP,
        DECK,
        TRICK_POINTS,
        GOAL,
        GAME_END,
        EACH_LEADS,
        TRACK_RACE,
    };
    static constexpr size_t SETTINGS = size_t(Setting::TRACK_RACE) + 1;
    struct RulesRead {
        Fact<bool> together, each_leads, track_race;
        Fact<int> leftover, set_aside, trick_points, goal, game_end, track_length, hand_size, tricks_per_hand;
        Fact<std::vector<int>> suits;
        Fact<std::optional<Ruleset::Predictions>> predictions;
        Fact<std::vector<RuleBlock*>> place_rules;
        Fact<Ruleset::Trump> trump;
        Fact<DeckSpec> deck;
        // A setting's answering rule and its int settings when the setting
        // was read (null: not noted, read again next hand).
        struct Seen {
            const RuleBlock* by = nullptr;
            std::array<int, 4> values{};
        };
        std::array<Seen, SETTINGS> seen{};
        void reset() {
            for (auto* f : {&together, &each_leads, &track_race}) f->reset();
            for (auto* f : {&leftover, &set_aside, &trick_points, &goal, &game_end, &track_length, &hand_size,
                            &tricks_per_hand})
                f->reset();
            suits.reset();
            predictions.reset();
            trump.reset();
            deck.reset();
            place_rules.reset();
        }
    };
    bool _together() const {
        return _setting(_read.together, Setting::TOGETHER, [&] { return rules->together(); });
    }
    // A hand's start on rules laid out as the shape's (the settings are block
    // fields written directly): a setting no block answers reads as on no
    // rules, one whose answering rule holds the settings it was read from
    // stays, and every other setting is read again when asked.
    void _keep_settings() const;
    // A read of setting `s` notes its answering rule's settings.
    template <class T, class F>
    const T& _setting(Fact<T>& f, Setting s, F&& read) const {
        return _fact(f, [&] {
            _note_setting(s);
            return read();
        });
    }
    void _note_setting(Setting s) const;
    // Calls f(setting, its fact in RulesRead, the ruleset's read, question, section) for each setting.
    template <class F>
    static void _each_setting(F&& f);
    int _leftover() const;
    const std::vector<int>& _suits() const;
    int _set_aside() const;
    int _trick_points() const;
    int _goal() const;
    bool _counts_points() const {
        int g = _goal();
        return g == Ruleset::MOST_POINTS || g == Ruleset::FEWEST_POINTS;
    }
    bool _wants_more() const {
        int g = _goal();
        return g == Ruleset::MOST_TRICKS || g == Ruleset::MOST_POINTS;
    }
    int _game_end() const;
    bool _each_leads() const;
    bool _track_race() const;
    bool _plays_a_game() const { return _game_end() > 0 || _each_leads() || _track_race(); }
    int _track_length() const;
    const std::optional<Ruleset::Predictions>& _predictions() const;
    const std::vector<RuleBlock*>& _place_rules() const;
    int _deck_seat() const { return (_together() && state.seat_count >= 2) ? state.seat_count - 1 : -1; }

    // What the rules hold, worked out once per rules (no rule decides anything here).
    struct RulesShape {
        bool known = false;
        bool settles_every_trick = false;
        std::vector<const RuleBlock*> all;                 // every block and modifier (for their tallies)
        uint64_t tallies_seen = ~uint64_t(0);              // TallyRef::changes() when `any_tally` was found
        bool any_tally = false;
        uint64_t layout = 0;                               // _rules_layout() when made
        std::vector<RuleBlock*> zone_scoring;              // finished ZoneScoringBlocks of Scoring
        std::vector<const RuleBlock*> blocks;              // the blocks alone, in their order
        // Per setting: the one finished block of its section that answers
        // it, where its answer follows from its own int settings alone (no
        // modifiers), and where those settings are held; else null.
        struct AnsweredBy {
            const RuleBlock* by = nullptr;
            const std::type_info* type = nullptr;
            std::array<const int*, 4> at{};
            int count = 0;
        };
        std::array<AnsweredBy, SETTINGS> answered_by{};
        uint32_t answered = 0;        // one bit a setting that some block of its section answers
        bool unanswered_set = false;  // the others read as on no rules
        // The three above are worked out (at a hand's start, before the rest is).
        bool settings_known = false;
    };
    const RulesShape& _shape() { return _rules_shape.known ? _rules_shape : _make_shape(); }
    const RulesShape& _make_shape();
    // Fills the shape's answered_by and answered from the rules as they stand.
    void _find_setting_rules(RulesShape& s) const;
    // A fingerprint of which block objects the rules hold (and which are
    // finished): the shape is made again only when it changes.
    uint64_t _rules_layout() const;

    // ---- Ids of the engine's own zones and counters, found once.
    struct SeatIds {
        std::vector<ZoneId> hand, won, passing, received, set_aside;
        std::vector<CounterId> tricks, predicted, total, piece, last_tricks, hands_won, games_won;
    };
    void _find_ids();
    // The counter `key` + seat of a seat not at the table.
    int _count_elsewhere(const char* key, int seat) const;
    // The lists an ended engine leaves to the next one made on its thread,
    // emptied, with their room.
    struct LeftRoom;
    void _take_left_room();
    void _leave_room();
    // The engine's own zone and counter keys for a table of `seats`, numbered
    // in the order _find_ids reads them.
    static std::shared_ptr<const KeyNames> _zone_names(int seats);
    static std::shared_ptr<const KeyNames> _counter_names(int seats);
    struct CounterLives;
    static const CounterLives* _shared_counter_lives(int seats, const CounterTable& counters);
    ZoneId _pile_id(int zone, int seat);       // a ZoneBlock's pile
    CounterId _placed_id(int rule, int seat);  // "placed/%d/%d"
    CounterId _placed_instead_id(int block, int seat);
    bool _seated(int seat) const { return seat >= 0 && seat < state.seat_count; }
    // Read on every turn: the table's own seats are found by number here,
    // other seats by name.
    ZoneId _hand_id(int seat) { return _seated(seat) ? _ids.hand[size_t(seat)] : _hand_id_elsewhere(seat); }
    const CardList& _hand(int seat) const {
        return _seated(seat) ? state.zone_or_empty(_ids.hand[size_t(seat)]) : _hand_elsewhere(seat);
    }
    ZoneId _hand_id_elsewhere(int seat);
    const CardList& _hand_elsewhere(int seat) const;

    void _advance(std::vector<GameEvent>& events);
    bool _step(Phase::Id phase, std::vector<GameEvent>& events);
    void _deal(std::vector<GameEvent>& events);
    bool _choose_trump(std::vector<GameEvent>& events);
    void _settle_trump(std::vector<GameEvent>& events);
    bool _pass_done(std::vector<GameEvent>& events);
    bool _set_aside_done(std::vector<GameEvent>& events);
    bool _place_done();
    bool _predict_done();
    bool _tricks_done(std::vector<GameEvent>& events);
    bool _score_done(std::vector<GameEvent>& events);
    void _end_stuck(int seat, std::vector<GameEvent>& events);
    void _play_card(int seat, const CardPtr& card, std::vector<GameEvent>& events);
    void _place_instead(int seat, const PlacementPtr& placement, std::vector<GameEvent>& events);
    void _finish_trick(std::vector<GameEvent>& events);
    void _close_trick();
    void _move_piece(int seat, int spaces, std::vector<GameEvent>& events);
    void _learn(const BlockPtr& block, std::vector<GameEvent>& events);
    RuleGap _tie_gap();
    // The game end and the best seats for a score given as any callable
    // (the engine's own looks make no std::function).
    template <class F>
    bool _reached(F&& score);
    template <class F>
    std::vector<int> _best(F&& score, bool low);
    auto _standings();
    // The game's best seats by standing, and whether they are one side (as
    // game_winner and game_winners read them).
    std::pair<std::vector<int>, bool> _game_best();
    RuleGap _stuck_gap(int seat);
    void _count_gap(const RuleGap& gap);
    void _count_scoring_decisions();
    struct FixedTeam;
    const FixedTeam* _keep_scores_at_once(const Stamp& now);
    // Every seat's hand points where nothing counts, kept as each seat's look keeps them, into own[seat].
    void _hand_points_at_once(const Stamp& now, bool scoring, int* own);
    std::vector<BlockPtr> _offerable(const char* class_name, std::initializer_list<int> results, bool plays_on);
    void _sort_by_suit(CardList& hand);
    // _sort_by_suit for a hand whose last card was just taken.
    void _sort_taken_by_suit(CardList& hand);
    // Each hand sorted for play once trump is known.
    void _sort_hands_for_play();
    void _sort_long_for_play(CardList& hand, MemoReader& memo);
    void _sort_all_hands();
    void _order_choice(Choice& c);
    void _make_choice(std::optional<Choice>& out, const Stamp* now = nullptr);
    void _turn_options(int seat, OptionList& out);
    // The pending choice, kept; `quiet`: as _quiet_now has it.
    const std::optional<Choice>& _pending(bool quiet);
    const std::optional<Choice>& _pending() {
        // The answer reads the choice just handed out: where nothing counts,
        // that kept choice is read here, without the whole making's call.
        bool quiet = _quiet_now();
        if (quiet && _choice.valid && _choice.stamp == _stamp()) return _choice.value;
        return _pending(quiet);
    }
    // _pending's usual turn (seat `s` to play, nothing to place, nothing counting), kept under `now`.
    const std::optional<Choice>& _quiet_turn_choice(int s, const Stamp& now);
    int _next_to_pass();
    int _next_to_set_aside();
    std::pair<int, int> _next_to_place();  // (rule index, seat), or (-1, -1)
    // Out of line for the choice's making; the phase's check takes its own copy.
    [[gnu::noinline]] int _next_to_predict();
    [[gnu::always_inline]] int _first_to_predict() const;
    bool _every_hand_played_out();
    bool _trick_in_progress() const { return !state.plays.empty() || _acted() > 0; }
    int _hand_index() const;
    bool _stuck_matters() {
        // Without a Stuck rule nothing is asked (as stuck_rule reads it).
        if (_index_built && _index[ASK_STUCK].empty()) return asks_creator || counts_gaps;
        return _stuck_rule_matters();
    }
    bool _stuck_rule_matters();
    // After a card: a trick under way, the seat to play holds cards and
    // nothing would look at whether it is stuck, so the tricks phase has
    // nothing to do (and asks nothing). The same after a trick closes while
    // the leader holds more than the hand leaves over (the hand goes on).
    bool _quiet_turn() const {
        int n = state.seat_count;
        int acted = _acted();
        if (!_gap.empty() || acted >= n) return false;
        if (!_index_built || !_index[ASK_STUCK].empty() || asks_creator || counts_gaps) return false;
        int seat = whose_turn();
        if (!_seated(seat)) return false;
        const CardList& hand = state.zone_or_empty(_ids.hand[size_t(seat)]);
        if (!state.plays.empty()) return !hand.empty();
        // The leftover is read as the tricks phase would read it (where nothing
        // records, a known one is its value); where a read could count, that
        // phase reads it itself.
        if (acted != 0 || hand.empty() || _counting_now()) return false;
        int left = _read.leftover.known ? _read.leftover.value : _leftover();
        return int(hand.size()) > left;
    }
    // The seat to play is stuck: the hand ends (true) or the gap is counted and kept.
    bool _stuck_turn(int seat, std::vector<GameEvent>& events);
    bool _sweeper_must_choose();
    bool _tie_at_end();
    bool _work_game_over();
    int _acted() const { return state.count(_acted_id); }
    int _block_index(const RuleBlock* rule);
    bool _scoring_phase() const { return state.phase == Phase::SCORE || state.phase == Phase::OVER; }

    // ---- Turns, kept per seat.
    // The allowed cards: places in the seat's forms list (kept with the hand
    // it was made from), or the deck's one card; no card is held twice.
    struct AllowedList {
        const CardList* forms = nullptr;
        Places at;
        CardPtr deck_card;
        bool empty() const { return !deck_card && at.empty(); }
        size_t size() const { return deck_card ? 1 : at.size(); }
        const CardPtr& operator[](size_t i) const { return deck_card ? deck_card : (*forms)[at[i]]; }
        CardList cards() const {
            CardList out;
            out.reserve(size());
            for (size_t i = 0; i < size(); ++i) out.push_back((*this)[i]);
            return out;
        }
    };
    // What a turn offers, as _turn_options works it out, without making the options.
    struct TurnOffer {
        bool deferred = false;                   // the kept choice's options are these, not made yet
        const AllowedList* allowed = nullptr;    // the allowed cards, or (null) every form:
        const CardList* forms = nullptr;
        const std::vector<PlacementPtr>* placements = nullptr;
    };
    // `now`: the state's stamp, when the caller has just read it.
    void _turn_offer(int seat, TurnOffer& offer, const Stamp* now = nullptr);
    void _make_offered(OptionList& out);
    bool _offer_allows(const Answer& answer) const;
    // The cards the kept offer holds alone (none where it has placements).
    // A few reads, made in place in both its callers.
    [[gnu::always_inline]] OfferedCards _offered_cards() const;
    TurnOffer _offer;  // of the kept choice
    const AllowedList& _allowed(int seat, const Stamp* now = nullptr);
    const std::vector<PlacementPtr>& _placements(int seat, const Stamp* now = nullptr) {
        // Nothing to place (and so nothing decided): before a lead, or without a Place instead rule.
        if (state.plays.empty() || (_index_built && _index[ASK_PLACE].empty())) return _no_placements;
        return _placements_kept(seat, now);
    }
    const std::vector<PlacementPtr>& _placements_kept(int seat, const Stamp* now);
    const std::vector<PlacementPtr> _no_placements;
    // `now`: the state's stamp, when the caller has just read it.
    void _work_allowed(int seat, AllowedList& out, const Stamp* now = nullptr);
    // _work_allowed's usual turn where nothing counts; false (nothing done) where it is not one.
    bool _quiet_allowed(int seat, AllowedList& out, const Stamp& now);
    void _work_placements(int seat, std::vector<PlacementPtr>& out);

    // ---- Scores, kept per seat.
    // `now`, where given, is the state's stamp: what the work reads is kept
    // under it (nothing changes the state while scores are worked out).
    int _work_hand_points(int seat);
    // A stuck seat's points as the Stuck penalty rule has them; none where it pays as usual.
    std::optional<int> _stuck_points(int base);
    int _work_taken_score(int seat, const Stamp* now = nullptr);
    int _work_hand_score(int seat, const Stamp* now = nullptr);
    // hand_points, taken_score, hand_score and sweep_result in a state whose stamp is `now`.
    int _hand_points_at(int seat, const Stamp& now);
    int _taken_score_at(int seat, const Stamp& now);
    int _hand_score_at(int seat, const Stamp& now);
    SweepResult _sweep_at(const Stamp& now);
    SweepResult _work_sweep();
    int _work_team_of(int seat);
    int _team_of(int seat);

    // ---- Questions.
    void _build_index();
    const std::vector<RuleBlock*>& _blocks_for(Question q);
    void _clear_caches();
    Reply _ask(Question q, const AskRecord& ask, Reply fallback);
    // A question about no card, asked with nothing but the game (none when
    // nothing replies). Where no rule that answers it looks at the game, the
    // reply follows from the rules and the trump suit: it is asked once a
    // hand for each trump suit and read again after, with what asking it
    // counted counted again at each read where something counts.
    Reply _ask_plain(Question q) {
        if (!_index_built) _build_index();
        if (_index[q].empty()) return Reply::none();
        if (!_permanent[q]) return _ask(q, AskRecord{this}, Reply::none());
        SettledReply& s = _settled[q];
        bool record = _recording_needed();
        if (s.hand == _settled_hand && s.trump == state.trump_suit && (s.traced || !record)) {
            if (s.traced && !s.trace.empty() && _counting_now()) s.trace.replay();
            return s.reply;
        }
        return _settle(q, s, record);
    }
    struct SettledReply {
        uint64_t hand = 0;    // valid while it is _settled_hand
        bool traced = false;  // what asking counted is in `trace`
        int trump = -2;
        Reply reply;
        DecisionTrace trace;
    };
    Reply _settle(Question q, SettledReply& s, bool record);
    std::array<SettledReply, QUESTION_COUNT> _settled{};
    // Every settled reply is forgotten at once.
    uint64_t _settled_hand = 1;
    void _forget_settled() { ++_settled_hand; }

    Memo::Bank* _memo_bank() {
        Memo::Bank* b = _memo->current;
        if (b && _memo->current_trump == state.trump_suit && b->impure_epoch == _memo->epoch &&
            (!counts_gaps || !b->card_trace[0].empty()) &&
            (b->fresh_epoch == _memo->epoch || counts_gaps || !_recording_needed()))
            return b;
        return _memo_bank_found();
    }
    Memo::Bank* _memo_bank_found();
    // -1 when outside the dense table (suit -1..7, rank 0..31).
    static int index_of(int suit, int rank) {
        return unsigned(suit) + 1u < 9u && unsigned(rank) < 32u ? (suit + 1) * 32 + rank : -1;
    }
    static int card_index(const Card& c) { return index_of(c.suit, c.rank); }
    // A remembered card answer, found without working anything out; false when none is.
    bool _memo_hit(Memo::Table table, Question q, const Card& card, int& out, int times = 1) {
        if (!_index_built || !_permanent[q]) return false;
        int idx = card_index(card);
        if (idx < 0) return false;
        int s = _memo->slot_of[size_t(idx)];
        if (s < 0) return false;
        Memo::Bank* b = _memo_bank();
        if (!b) return false;
        int v = b->cards[table][size_t(s)];
        if (v == INT32_MIN) return false;
        if (counts_gaps && _counting_now()) _replay_trace(b->card_trace[table][size_t(s)], times);
        out = v;
        return true;
    }
    int _suit_asked(const Card& card);
    int _strength_asked(const Card& card, const std::vector<Play>* plays);
    int _points_asked(const Card& card);
    bool _beats_asked(const Card& challenger, const Card& card, const std::vector<Play>* plays);
    // The beats chain, made with the index where every block's answer is a
    // BeatsStep (and none has modifiers): worked out as asking it would, with
    // the same reads in the same order and the answering block counted.
    struct BeatsStepOf {
        const RuleBlock* block;
        RuleBlock::BeatsStep step;
    };
    std::vector<BeatsStepOf> _beats_chain;
    bool _beats_worked_out = false;
    bool _beats_by_chain(const Card& challenger, const Card& card, const std::vector<Play>* plays);
    // The chain's answer for the cards of these memo slots read off the bank
    // alone, for where nothing counts (1 or 0); -1 where a suit or strength
    // it needs is not kept there yet.
    int _beats_by_bank(const Memo::Bank& b, const Card& challenger, const Card& card, int sc, int sd) const;
    // The card memo: a remembered answer, or the answer worked out (and remembered when it may be).
    template <class F>
    int _memo_card(Memo::Table table, const Card& card, bool permanent, F&& work);
    // A clearing of the memo: a new hand, or trump settled.
    void _memo_tick();
    // Counts what the memo's trace `trace` decided again, `times` over.
    void _replay_trace(uint32_t trace, int times = 1) {
        if (times <= 0) return;
        const Memo& m = *_memo;
        const Memo::Placed* e = m.placed.data() + m.trace_start[trace];
        const Memo::Placed* end = m.placed.data() + m.trace_start[trace + 1];
        for (; e != end; ++e) DecisionRecording::counted(m.names[e->place], e->times * times);
    }
    // Engines made one after another on rules alike (the same blocks with the
    // same settings, the same table) take over the card answers the last one
    // learned: a memo waits in a store of this thread while no engine holds
    // it, with what its rules read, and is found by reading a new engine's
    // rules against that; it goes back when the rules still read as when it
    // was taken. A counting game takes only a memo of counting games, whose
    // counted decisions name blocks by their place and so come to name its own
    // blocks; a game that counts nothing takes only one that holds no counted decisions.
    void _take_stored_memo();
    void _return_stored_memo();
    // The memo's counted decisions come to name this engine's blocks (false where they can't).
    bool _adopt_trace_names(CardMemo& memo);
    // The rules' blocks' kinds and settings, in their order, into `read`.
    void _note_memo_rules(MemoRulesRead& read) const;
    // Whether the rules read now as `read` says they did.
    bool _rules_read_as(const MemoRulesRead& read) const;
    MemoRulesRead _memo_read;  // what the held memo goes back under
    bool _memo_goes_back = false;
    bool _memo_counted = false;  // taken as a counting game's memo

    std::array<std::vector<RuleBlock*>, QUESTION_COUNT> _index;
    // The can-play chain, made with the index: each block, whether it
    // decides a turn at once, and what the chain needs to go past it unasked.
    struct PlayStepOf {
        RuleBlock* block = nullptr;
        bool at_once = false;
        RuleBlock::PlayStep step = RuleBlock::PlayStep::ASKED;
        struct Condition {
            const Modifier* m;
            int once_played;                 // as Modifier::allows_once_played
            size_t watch = ~size_t(0);       // its place in _played_watches, when there
        };
        // Its conditions, in order (an at-once block has no other modifiers but filters).
        std::vector<Condition> conditions;
        size_t modifiers = 0;  // how many the block had then
    };
    std::vector<PlayStepOf> _play_chain;
    // What the chain's make says of the usual turn: whether each step may be
    // worked on the suit sets (no asked block, no follow step with
    // conditions), whether every step is a follow step without conditions,
    // and the first follow step's block (null: none).
    bool _chain_reads_suits = false, _chain_follows_alone = false;
    RuleBlock* _first_follow = nullptr;
    // A condition of the chain's, asked of a turn whose first open card is `first`.
    bool _chain_allows(PlayStepOf::Condition& c, const AskRecord& a);
    // Whether the trick in progress is the hand's first.
    bool _first_lead_now() {
        // As block_words::current_trick.
        return state.plays.empty() && state.tricks.empty() &&
               (state.seat_count <= 0 || int(played().size()) / state.seat_count == 0);
    }
    // A lead step that asks nothing this turn, and whose conditions, all
    // watches of the played cards, count nothing either.
    bool _lead_step_idle(const PlayStepOf& step) {
        // Looking would only bring a refusal's count (where the modifier
        // counts, as count_as_decided reads it), and move the watch on
        // (which the next look does as well).
        if (DecisionRecording::active()) return false;
        bool idle = (step.step == RuleBlock::PlayStep::LEADING && !state.plays.empty()) ||
                    (step.step == RuleBlock::PlayStep::FIRST_LEAD && !_first_lead_now());
        if (!idle) return false;
        for (const auto& c : step.conditions)
            if (c.once_played < 0 || (c.m->decision_counts && !TallyRef::paused()) || !filters_by_card(c.m))
                return false;
        return true;
    }
    // Whether every step of the chain but the one at `skip` lets any card be
    // led now, saying and counting nothing (as allows_play past it would find).
    bool _quiet_on_lead(size_t skip) {
        for (size_t j = 0; j < _play_chain.size(); ++j) {
            const PlayStepOf& o = _play_chain[j];
            if (j == skip) continue;
            if (!o.at_once || o.block->modifiers.size() != o.modifiers || !o.conditions.empty()) return false;
            if (o.step == RuleBlock::PlayStep::FOLLOW) continue;
            if (o.step != RuleBlock::PlayStep::FIRST_LEAD || _first_lead_now()) return false;
        }
        return true;
    }
    // The suits the memo holds for the held forms (`sets`: by suit -1..7 at
    // 0..8, over the held forms and perhaps some played since: read them
    // under `held`) and the led card's, once a card is led; false where any
    // would be asked.
    struct SeatForms;
    bool _memo_suits(SeatForms& kept, uint64_t held, const uint64_t*& sets, int& led);
    // _memo_suits where nothing records; false where it would look further
    // (as _memo_suits then finds).
    bool _kept_memo_suits(SeatForms& kept, uint64_t held, const uint64_t*& sets, int& led);
    // Both find a hand's suits anew here, off the bank `b`, and keep them
    // (false, nothing kept, where the memo lacks one).
    [[gnu::noinline]] bool _fill_memo_suits(SeatForms& kept, uint64_t held, Memo::Bank* b);
    // _work_allowed's rarer parts, apart: the chain asked block by block over
    // the whole hand; a step's conditions (true: one stopped it); a lead or
    // first-lead step on the one-word sets (true: it must be asked); the rest
    // of the chain asked from step `at` (its own answer first where
    // `answer_here`), on the open and refused sets as they stand.
    [[gnu::noinline]] void _work_allowed_asked(int seat, SeatForms& kept, AllowedList& out, bool plain,
                                               const uint64_t* held, bool outer);
    [[gnu::noinline]] bool _step_stopped(PlayStepOf& step, int seat, const CardList& forms, uint64_t open);
    [[gnu::noinline]] bool _lead_step(size_t at, int seat, bool plain, const uint64_t* suits, uint64_t held,
                                      uint64_t& open, uint64_t& refused);
    [[gnu::noinline]] bool _first_lead_step(PlayStepOf& step, int seat, const CardList& forms, uint64_t& open,
                                            uint64_t& refused);
    [[gnu::noinline]] void _ask_rest(size_t at, bool answer_here, int seat, const CardList& forms,
                                     const uint64_t* own, bool plain, const uint64_t* held, uint64_t& open,
                                     uint64_t& refused);
    AskRecord _turn_ask(int seat);
    // Decisions counted by block, each block once with its sum, in the order
    // the blocks first came: traces and tallies only add up what each block
    // counted, so this counts exactly what counting each in turn would.
    struct CountedSum {
        struct Entry {
            const RuleBlock* block;
            int times;
        };
        static constexpr int ROOM = 8;
        Entry at[ROOM];  // the first n are written
        int n = 0;
        void add(const RuleBlock* block, int times) {
            for (int i = 0; i < n; ++i)
                if (at[i].block == block) {
                    at[i].times += times;
                    return;
                }
            if (n == ROOM) count();
            at[n++] = {block, times};
        }
        void count() {
            for (int i = 0; i < n; ++i) DecisionRecording::counted(at[i].block, at[i].times);
            n = 0;
        }
    };
    // As _replay_trace, into `sum`.
    void _sum_trace(CountedSum& sum, uint32_t trace, int times = 1) const {
        if (times <= 0) return;
        const Memo& m = *_memo;
        const Memo::Placed* e = m.placed.data() + m.trace_start[trace];
        const Memo::Placed* end = m.placed.data() + m.trace_start[trace + 1];
        for (; e != end; ++e) sum.add(m.names[e->place], e->times * times);
    }
    // The follow step on the suits _memo_suits found (`led`, `suits`): the
    // `open` forms off the led suit that it refuses, counted as asking counts.
    uint64_t _off_suit_by_memo(const SeatForms& kept, uint64_t open, int led, const uint64_t* suits);
    // The suit reads of the led card and the `open` forms found by _memo_suits, into `sum`.
    void _count_memo_suits(const SeatForms& kept, Memo::Bank* bank, uint64_t open, CountedSum& sum);
    // The suit trace of the seat's i-th form: kept with the suit sets where the
    // bank keeps traces, else read from the bank.
    uint32_t _form_suit_trace(const SeatForms& kept, Memo::Bank* bank, size_t i) const {
        const SeatForms::MemoSuits& m = kept.memo_suits;
        return m.traced ? m.traces[i]
                        : bank->card_trace[Memo::SUIT][size_t(_memo->slot_of[size_t(card_index(*kept.forms[i]))])];
    }
    // Whether the seat holds a form of the led suit (`follow`, of the suits
    // _memo_suits found for the `held` forms), counting into `sum` (when
    // given) what the follow block's kept look would count for `times` cards off the suit.
    bool _follows_by_memo(const SeatForms& kept, Memo::Bank* bank, uint64_t held, uint64_t follow, int times,
                          CountedSum* sum);
    // The chain from step `from` on, block by block over the turn.
    void _ask_chain(PlayableCards& cards, size_t from, AskRecord& a);
    PlayableCards::Room _verdicts;  // room for a turn's verdicts
    std::array<bool, QUESTION_COUNT> _permanent{};
    bool _index_built = false;
    std::shared_ptr<CardMemo> _memo_owner = std::make_shared<CardMemo>();
    CardMemo* _memo = _memo_owner.get();
    uint32_t _memo_clears = 0;
    // Answers read from the memo may differ now: the state's stamp moves too.
    void _memo_cleared() {
        ++_memo_clears;
        state.count_write();
    }
    // A memo handed in before the first hand came from games on these very
    // rules: that hand keeps it rather than starting from nothing.
    bool _memo_handed_in = false;
    // Grows whenever something is asked whose answer may depend on the game
    // beyond the card asked about: a card answer worked out meanwhile is not
    // remembered in a counting game.
    mutable uint64_t _impure = 0;
    std::unordered_map<const RuleBlock*, const RuleBlock*> _filter_sources;
    // What a filter source's filters say of each card (by card_index; 0
    // unknown, 1 no, 2 yes), for filters that answer by the card alone.
    struct FilterTable {
        const RuleBlock* source = nullptr;
        uint64_t key = 0;  // the source's filters_key when `known` was begun
        std::array<uint8_t, 9 * 32> known{};
    };
    std::vector<std::unique_ptr<FilterTable>> _filter_tables;
    // The most recent filter sources by the block's address, before the map.
    struct RecentSource {
        const RuleBlock* block = nullptr;
        const RuleBlock* source = nullptr;
        FilterTable* table = nullptr;
    };
    std::array<RecentSource, 64> _recent_sources{};
    RecentSource& _recent_source(const RuleBlock* block) {
        RecentSource& recent = _recent_sources[(uintptr_t(block) >> 4) & 63];
        return recent.block == block ? recent : _recent_source_found(block);
    }
    RecentSource& _recent_source_found(const RuleBlock* block);
    // filters_pass where the table holds no answer for the card yet.
    bool _filters_pass_asked(RecentSource& recent, const Card& card, int idx);
    void _forget_filter_tables();
    // The holder first_holder last found through a filter table: it stands
    // while the table does and no hand has been written since (`written`:
    // the latest write to any hand then).
    struct HolderSeen {
        const RuleBlock* block = nullptr;
        const FilterTable* table = nullptr;
        uint64_t serial = 0, written = 0;
        int seats = 0, seat = -1;
    };
    HolderSeen _holder_seen;
    uint64_t _hands_written() const {
        uint64_t w = 0;
        for (int s = 0; s < state.seat_count; ++s) w = std::max(w, state.zones.written_at(_ids.hand[size_t(s)]));
        return w;
    }
    // How far a block's look through "played" has gone, and where the first card that passed lies.
    struct PlayedWatch {
        const RuleBlock* owner = nullptr;
        size_t seen = 0;
        int found = -1;
        const Card* last = nullptr;  // played[seen - 1] when last looked
    };
    std::vector<PlayedWatch> _played_watches;
    PlayedWatch& _watch_of(const RuleBlock* block);
    // played_before on a block's watch.
    bool _played_before(PlayedWatch& w, int earlier) {
        // A watch reads on while "played" starts as it did: one that has found
        // its card answers at once, and so does one with nothing new to look at.
        const CardList& played = this->played();
        if (w.seen <= played.size() && (w.seen == 0 || played[w.seen - 1].get() == w.last)) {
            size_t upto = size_t(std::clamp(earlier, 0, int(played.size())));
            if (w.found >= 0) return size_t(w.found) < upto;
            if (w.seen >= upto) return false;
        }
        return _played_before_looked(w, earlier);
    }
    bool _played_before_looked(PlayedWatch& w, int earlier);
    NoteBook _notes;
    std::array<uint8_t, size_t(NoteSlot::COUNT)> _slots{};
    Stamp _facts_stamp;
    std::vector<KeptFact> _kept_facts;
    bool _in_turn = false;  // working out a turn's allowed cards
    struct PlayedScan {
        std::vector<const Card*> seen;  // the first cards of "played" looked at
        int found = -1;                 // where the first that passed lies
        bool traced = false;
        DecisionTrace trace;            // what looking at `seen` decided
    };
    std::unordered_map<const void*, PlayedScan> _played_scans;
    bool _quiet = false;    // no events for cards played and tricks taken
    EventList _events;  // the last start or answer's events; keeps its room
    bool _telling_later = false;  // cards played and tricks closed go into _events as records
    // An event of a seat or a suit alone (a pass, a discard, the trump chosen):
    // a record where the answer's events are told later.
    void _tell_event(GameEvent::Type type, int seat, int suit, std::vector<GameEvent>& events) {
        if (_telling_later) return _events._tell_of(type, seat, suit);
        GameEvent& e = add_event(events, type);
        e.seat = seat;
        e.suit = suit;
    }
    std::vector<CardList> _passed_room;  // the passed cards on their way, per seat
    bool _answer(const Answer& answer, std::vector<GameEvent>& events);
    // Every answer but a card played (checked already, as _answer checks it).
    [[gnu::noinline]] void _answer_other(const Choice& pending, const Answer& answer, std::vector<GameEvent>& events);
    RuleGap _gap;
    // Colour forms of number cards that are not in the last deal, for this hand.
    std::unordered_map<const Card*, std::array<CardPtr, 8>> _forms;
    // A card's colour forms, made once: kept with the card while it is dealt again.
    std::array<CardPtr, 8>& _forms_for(const Card* card) {
        uint32_t at = uint32_t(card->_dealt);
        if (at < _last_deal.size() && _last_deal[at].get() == card) return _dealt_forms[at];
        return _forms[card];
    }
    // Each seat's forms list and the hand it was made from (by address: the
    // cards of a hand stay in the game's zones until the next hand, so no
    // address is used again meanwhile).
    struct SeatForms {
        std::vector<const Card*> hand;
        std::vector<uint8_t> widths;  // how many forms each card of `hand` gave
        CardList forms;
        int number_cards = 0;
        // The forms by their own suit: suit -1..7 at 0..8, each a bit set over `forms`.
        std::vector<uint64_t> suit_bits;
        bool suits_known = false;
        // The hand zone as it was when `hand` was taken (its table and write stamp; 0: unknown).
        uint64_t serial = 0, written = 0;
        // A hand of at most 64 cards and no number cards (one form each):
        // a card played keeps its place in `forms` and leaves `held`, the
        // bit set of the places still in the hand (`hand` and `widths` are
        // not kept then). `compact` is the list without the gaps, made when asked.
        bool gaps = false;
        uint64_t held = 0;
        CardList compact;
        bool compact_known = false;
        // The suits the memo held for the forms at `held` (by suit -1..7 at
        // 0..8), good while the list, the memo's bank and its clearings are
        // as they were (a known suit is only ever forgotten, never changed).
        struct MemoSuits {
            std::array<uint64_t, 9> sets{};
            // Each held form's suit trace, where the bank keeps traces.
            std::array<uint32_t, 64> traces;
            bool traced = false;
            int64_t led_trace = -1;  // the led card's suit trace this turn (-1: none)
            uint64_t held = 0;       // 0: none kept
            CardMemo::Bank* bank = nullptr;
            uint32_t clears = 0, fresh = 0, impure = 0;
            // Whether these suits still serve a hand of the forms `now_held`.
            bool serve(uint64_t now_held, const CardMemo::Bank* b, uint32_t memo_clears) const {
                return held && !(now_held & ~held) && bank == b && clears == memo_clears && fresh == b->fresh_epoch &&
                       impure == b->impure_epoch;
            }
            void keep(const uint64_t* found, bool was_traced, uint64_t now_held, CardMemo::Bank* b,
                      uint32_t memo_clears) {
                uint64_t* s = sets.data();
                s[0] = found[0], s[1] = found[1], s[2] = found[2], s[3] = found[3], s[4] = found[4];
                s[5] = found[5], s[6] = found[6], s[7] = found[7], s[8] = found[8];
                traced = was_traced;
                held = now_held;
                bank = b;
                clears = memo_clears;
                fresh = b->fresh_epoch;
                impure = b->impure_epoch;
            }
        } memo_suits;
    };
    std::vector<SeatForms> _seat_forms;
    // Room for sorting a hand: each card's key and where it stood.
    std::vector<std::pair<int64_t, uint32_t>> _sorting;
    // Sorts `_sorting` (stable) and moves the hand's cards into that order.
    void _put_in_order(CardList& hand);
    // Moves the hand's cards into the order `_sorting` gives (each entry's second: where it stood).
    void _move_into_order(CardList& hand);
    std::vector<std::vector<Play>> _spare_tricks;
    // The cards of the last deal, in the deck's own order: a card that nothing
    // but this list holds any more is dealt again instead of a new one (no
    // one can tell the two apart). An engine that ends leaves it to the next
    // one made on its thread.
    CardList _last_deal;
    // The colour forms of each card of `_last_deal`, by its place there.
    std::vector<std::array<CardPtr, 8>> _dealt_forms;
    // `_last_deal` is the standard deck of this many ranks a suit, in its
    // order and made here (0: not known to be): its cards can't change, so
    // only whether anything else holds them is looked at again.
    size_t _deal_in_order = 0;
    // Which making of `_last_deal` its cards carry, as the high half of
    // Card::_dealt. A free deck's cards are moved out into the hands and
    // moved back when the zones are emptied, so dealing changes no card's
    // count; a card finds its way back only to its own empty place in the
    // list it was made for.
    uint64_t _deal_making = 0;
    size_t _dealt_out = 0;  // the empty places of `_last_deal`
    void _take_back_dealt(CardList& cards) {
        if (_dealt_out == 0) return;
        size_t n = _last_deal.size();
        for (CardPtr& c : cards)
            if (c) {
                uint64_t at = c->_dealt - _deal_making;
                if (at < n && !_last_deal[at]) {
                    _last_deal[at].swap(c);  // the place was empty
                    if (--_dealt_out == 0) return;
                }
            }
    }
    // `free`: what _free_standard_deck said of it just before.
    CardList _new_deck(const DeckSpec& spec, bool free);
    // Takes over the deal an ended engine left, then whether every card of a
    // standard deck of `spec` is in its place in `_last_deal` and held there alone.
    bool _free_standard_deck(const DeckSpec& spec);
    // Deals a free standard deck straight into empty hands; false (nothing done) otherwise.
    bool _deal_free_deck(const DeckSpec& spec);
    // For a standard deck of `ranks` ranks a suit: where sorting by suit puts
    // each card of the deck's own order, and the inverse.
    struct DealPlaces {
        size_t ranks = 0;
        std::array<uint8_t, 64> sorted{};
        std::array<uint8_t, 64> at_sorted{};
    };
    DealPlaces _deal_places;
    // What a deal does once the cards are in the hands.
    void _deal_ending(std::vector<GameEvent>& events);
    SeatForms _other_forms;  // a seat outside the table: never kept
    static void _note_suit_bits(SeatForms& kept);
    // The seat's forms list brought up to the hand as it is (see forms_of).
    // Asked on every turn: a kept list of a hand not written since (and with
    // no number cards, whose forms read the suits again) is found here.
    SeatForms& _forms_now(int seat) {
        SeatForms* kept = _seated(seat) ? _kept_forms(seat) : nullptr;
        return kept ? *kept : _forms_made(seat);
    }
    // The kept list of a seated seat, where it still holds (else null).
    SeatForms* _kept_forms(int seat) {
        if (_seat_forms.size() != size_t(state.seat_count)) return nullptr;
        SeatForms& kept = _seat_forms[size_t(seat)];
        if (kept.number_cards != 0 || kept.serial != state.zones.serial() ||
            kept.written != state.zones.written_at(_ids.hand[size_t(seat)]))
            return nullptr;
        ++_impure;
        return &kept;
    }
    SeatForms& _forms_made(int seat);
    // The played card `held` (in the hand, at place `p`) leaves the kept forms.
    static void _drop_forms(SeatForms& kept, size_t p, const Card* held);
    // The card `held` at place `i` of a list with gaps leaves it.
    static void _drop_form_bit(SeatForms& kept, size_t i, const Card* held) {
        uint64_t bit = uint64_t(1) << i;
        kept.held &= ~bit;
        // Its bit is in its own suit's set alone (one word each).
        int suit = held->suit;
        if (kept.suits_known && suit >= -1 && suit <= 7) kept.suit_bits[size_t(suit + 1)] &= ~bit;
        kept.compact_known = false;
    }
    // A card's `width` forms at `from` have left `kept.forms`: its suit sets follow.
    static void _drop_suit_bits(SeatForms& kept, size_t from, size_t width);
    // The lists are emptied, not freed: the next hand fills the same room.
    void _forget_forms_lists() {
        for (SeatForms& f : _seat_forms) {
            f.hand.clear();
            f.widths.clear();
            f.forms.clear();
            f.gaps = false;
            f.compact.clear();
            f.compact_known = false;
            f.number_cards = 0;
            f.suits_known = false;
            f.memo_suits.held = 0;
            f.serial = 0;
        }
    }
    std::unordered_map<const Card*, std::vector<std::pair<const RuleBlock*, PlacementPtr>>> _placements_made;

    mutable RulesRead _read;
    mutable RulesShape _rules_shape;

    SeatIds _ids;
    ZoneId _played_id = -1, _deck_id = -1, _turned_up_id = -1, _discarded_id = -1;
    CounterId _hands_this_game_id = -1, _tie_replays_id = -1, _sweep_choice_id = -1, _stuck_id = -1, _acted_id = -1,
              _moved_id = -1, _order_turns_id = -1, _maker_id = -1, _discarding_id = -1, _turned_id = -1,
              _alone_id = -1;
    std::vector<ZoneId> _pile_ids;                     // zone number x seats + seat; -1 not yet found
    std::unordered_map<int64_t, CounterId> _placed_ids;  // (kind, rule or block, seat) to counter
    // Which counters a new hand or a new game erases, by counter id (1 hand, 2 game, 3 kept).
    struct CounterLives {
        std::vector<uint8_t> lives;
        // The ids a new hand erases (0), and the further ones a new game erases (1).
        std::array<std::vector<CounterId>, 2> erased;
        void add(CounterId id, uint8_t life) {
            if (life <= 2) erased[life <= 1 ? 0 : 1].push_back(id);
            lives.push_back(life);
        }
    };
    // The shared keys' lives (made once per table size), then those of the
    // keys this engine's table numbered after them.
    const CounterLives* _shared_lives = nullptr;
    CounterLives _extra_lives;

    Kept<std::optional<Choice>> _choice;
    struct SeatKept {
        Kept<AllowedList> allowed;
        Kept<std::vector<PlacementPtr>> placements;
        Kept<int> hand_points, taken_score, hand_score, team;
    };
    std::vector<SeatKept> _seat_kept;
    // With no Alone rule and partners that follow from the rules alone, a
    // seat's team follows from the rules alone: kept for the hand.
    struct FixedTeam {
        bool valid = false;
        bool traced = false;
        int value = 0;
        DecisionTrace trace;
    };
    std::vector<FixedTeam> _fixed_teams;
    uint64_t _fixed_teams_made = 0;  // grows with each fixed team worked out
    // What a seat's team follows from (alone seat, deck seat, partners; -1
    // where none), read alike for every seat: the one last read stands while
    // any fixed team does, and where nothing counts the others are read off it.
    struct TeamRule {
        int alone = -1, deck_seat = -1, partners = -1;
    };
    TeamRule _team_rule;
    void _read_team_rule(TeamRule& rule);
    static int _team_by(const TeamRule& rule, int seat, int seats) {
        if (rule.alone != -1) return seat == rule.alone ? 0 : 1;
        if (rule.deck_seat != -1) return seat == rule.deck_seat ? 1 : 0;
        if (rule.partners != -1) return partners_team_for(rule.partners, seat, seats);
        return seat;
    }
    // Every seat's fixed team, for a look at each seat's team in turn: one
    // trace counts what looking at each counts.
    struct FixedTeamTable {
        uint64_t made = ~uint64_t(0);  // _fixed_teams_made when gathered
        bool traced = false;
        DecisionTrace trace;
    };
    FixedTeamTable _team_table;
    // The fixed teams of all seats, counted as a look at each; null where a
    // seat's team must be worked out (each seat is then looked at alone).
    const FixedTeam* _fixed_team_table();
    // f(s) for each seat on team `t`, in seat order: read off the fixed teams
    // where every seat's is known, else each seat's team looked at in turn.
    template <class F>
    void _each_on_team(int t, F&& f) {
        if (const FixedTeam* teams = _fixed_team_table()) {
            for (int s = 0; s < state.seat_count; ++s)
                if (teams[s].value == t) f(s);
            return;
        }
        for (int s = 0; s < state.seat_count; ++s)
            if (team_of(s) == t) f(s);
    }
    SeatKept& _kept_for(int seat) { return _seat_kept[size_t(seat)]; }
    Kept<SweepResult> _sweep;
    Kept<bool> _game_over;  // is_game_over once the hand is scored
};

// The card questions: a remembered answer is read here, anything else asked.
inline int TrickGame::suit_of(const Card& card, const std::vector<Play>*) {
    if (card.suit == Card::NO_SUIT) return card.suit;
    if (_index_built && _index[ASK_SUIT].empty()) return card.suit;
    int v;
    return _memo_hit(Memo::SUIT, ASK_SUIT, card, v) ? v : _suit_asked(card);
}

inline int TrickGame::suit_of_times(const Card& card, int times, const std::vector<Play>* plays) {
    int v = suit_of(card, plays);
    if (times <= 1 || card.suit == Card::NO_SUIT || (_index_built && _index[ASK_SUIT].empty()) || !_recording_needed())
        return v;
    int known;
    if (_memo_hit(Memo::SUIT, ASK_SUIT, card, known, times - 1)) return v;
    for (int i = 1; i < times; ++i) suit_of(card, plays);
    return v;
}

inline int TrickGame::strength_of(const Card& card, const std::vector<Play>* plays) {
    if (_index_built && _index[ASK_STRENGTH].empty()) return card.rank;
    int v;
    return _memo_hit(Memo::STRENGTH, ASK_STRENGTH, card, v) ? v : _strength_asked(card, plays);
}

inline int TrickGame::points_of(const Card& card) {
    if (_index_built && _index[ASK_POINTS].empty()) return 0;
    int v;
    return _memo_hit(Memo::POINTS, ASK_POINTS, card, v) ? v : _points_asked(card);
}

inline bool TrickGame::beats(const Card& challenger, const Card& card, const std::vector<Play>* plays) {
    if (_index_built && _permanent[ASK_BEATS]) {
        int ci = card_index(challenger), di = card_index(card);
        if (ci >= 0 && di >= 0) {
            int sc = _memo->slot_of[size_t(ci)], sd = _memo->slot_of[size_t(di)];
            if (sc >= 0 && sd >= 0) {
                Memo::Bank* b = _memo_bank();
                if (b && size_t(sc) < b->side && size_t(sd) < b->side) {
                    size_t at = b->at(sc, sd);
                    int8_t known = b->beats[at];
                    if (known >= 0) {
                        if (counts_gaps && _counting_now()) _replay_trace(b->beats_trace[at]);
                        return (known & 1) != 0;
                    }
                }
            }
        }
    }
    return _beats_asked(challenger, card, plays);
}

inline void TrickGame::MemoReader::_fetch() {
    // Called only where the engine would look for the bank itself.
    _bank = _g._memo_bank();
    // Whether the memo holds beats answers changes only when something is asked.
    _beats_kept = _bank && _g._index_built && _g._permanent[ASK_BEATS];
    _replay = _g.counts_gaps && _g._counting_now();
    _fetched = true;
}

inline void TrickGame::MemoReader::_replay_beats(size_t at) { _g._replay_trace(_bank->beats_trace[at]); }

inline void TrickGame::MemoReader::_replay_card(CardMemo::Table table, size_t slot) {
    _g._replay_trace(_bank->card_trace[table][slot]);
}

template <TrickGame::KeepTrace Mode, class T, class F>
const T& TrickGame::_keep(Kept<T>& k, F&& work, const Stamp* known) {
    Stamp now = known ? *known : _stamp();
    if (k.valid && k.stamp == now) {
        // A traced result counts again what it decided, where that reaches anything.
        if (k.traced) {
            if (!k.trace.empty() && _counting_now()) k.trace.replay();
            return k.value;
        }
        if (!_keep_records<Mode>()) return k.value;
    }
    bool record = _keep_records<Mode>();
    k.valid = false;
    k.trace.clear();
    // The work fills the kept value in place, so its room is used again.
    auto fill = [&] {
        if constexpr (std::is_invocable_v<F, T&, const Stamp&>) work(k.value, now);
        else if constexpr (std::is_invocable_v<F, T&>) work(k.value);
        else k.value = work();
    };
    if (record) {
        DecisionRecording rec(&k.trace);
        fill();
    } else {
        fill();
    }
    k.traced = record;
    // Kept under the state it was worked out from: had the work changed the
    // state (nothing does), the next look would find another stamp.
    k.stamp = now;
    k.valid = true;
    return k.value;
}

template <class F>
bool TrickGame::any_form(int seat, F&& test) {
    SeatForms& kept = _forms_now(seat);
    if (!kept.gaps) {
        for (size_t i = 0; i < kept.forms.size(); ++i)
            if (test(*kept.forms[i])) return true;
        return false;
    }
    for (uint64_t w = kept.held; w; w &= w - 1)
        if (test(*kept.forms[size_t(__builtin_ctzll(w))])) return true;
    return false;
}

template <class T, class F>
const T& TrickGame::_fact(Fact<T>& f, F&& read) const {
    bool record = _recording_needed();
    if (f.known && (f.traced || !record)) {
        if (record && !f.trace.empty() && _counting_now()) f.trace.replay();
        return f.value;
    }
    f.trace.clear();
    T value;
    if (record) {
        DecisionRecording rec(&f.trace);
        value = read();
    } else {
        value = read();
    }
    f.value = std::move(value);
    f.traced = record;
    f.known = true;
    return f.value;
}

}  // namespace velloran
