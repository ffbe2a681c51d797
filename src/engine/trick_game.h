#pragma once
#include <any>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/card.h"
#include "engine/choice.h"
#include "engine/game_event.h"
#include "engine/game_state.h"
#include "engine/reply.h"
#include "engine/rule_block.h"
#include "engine/ruleset.h"

namespace velloran {

// A key of the game's scratch notes: an owner (usually the block) and up to
// three numbers (usually the size of "played" and a seat).
struct NoteKey {
    const void* owner = nullptr;
    int a = 0;
    int b = 0;
    int c = 0;
    bool operator==(const NoteKey&) const = default;
};
struct NoteKeyHash {
    size_t operator()(const NoteKey& k) const {
        size_t h = std::hash<const void*>{}(k.owner);
        h ^= size_t(uint32_t(k.a)) * 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h ^= size_t(uint32_t(k.b)) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= size_t(uint32_t(k.c)) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return h;
    }
};

// The trick engine: plays one ruleset hand by hand for a fixed number of
// seats. Callers drive it (start_hand, then pending_choice and answer until
// is_hand_over); it never calls out. One thread at a time.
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
    bool asks_creator = false;  // playtest mode: a rule gap waits for the designer
    bool counts_gaps = false;   // balance run: gaps are counted, the card memo is not read
    bool tells_powers = false;  // "trick_won" carries power moments
    std::map<std::string, int> gaps_seen;

    // `rules` null plays a new empty ruleset; `seat_count` -1 means rules->seats();
    // `seed` seeds the state's generator (see GameState).
    explicit TrickGame(std::shared_ptr<Ruleset> rules = nullptr, int seat_count = -1,
                       std::optional<uint64_t> seed = std::nullopt);

    // ---- Life of a hand.
    std::vector<GameEvent> start_hand(bool start_over = false);
    // The decision the game waits for (a new object on every call), or none.
    std::optional<Choice> pending_choice();
    // Applies an accepted answer and runs on; an answer the pending choice
    // does not accept changes nothing and returns no events.
    std::vector<GameEvent> answer(const Answer& answer);
    bool is_hand_over() const { return state.phase == "over"; }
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
    int team_of(int seat);
    std::vector<int> teammates(int seat);

    // ---- Before the tricks.
    PassPlan passing();
    int pass_target(int seat);
    int pass_source(int seat);
    CardList& received(int seat);
    static std::string set_aside_zone(int seat) { return "set_aside/" + std::to_string(seat); }
    int prediction(int seat) const;

    // ---- Turns.
    int whose_turn() const;
    CardList& hand_of(int seat);
    std::vector<Option> turn_options(int seat);
    CardList legal_cards(int seat);
    CardList allowed_cards(int seat);
    bool allows_play(int seat, const Card& card, const SkipList* skipping = nullptr);
    // Kept per seat: the list stays valid (and the same) until that hand changes.
    const CardList& forms_of(int seat);
    std::vector<PlacementPtr> placements_for(int seat);
    int placed_instead(const RuleBlock& rule, int seat) const;
    bool is_stuck(int seat);
    int stuck_rule();
    int stuck_seat() const;

    // ---- Questions (rule blocks and computer players call these).
    int suit_of(const Card& card, const std::vector<Play>* plays = nullptr);
    int strength_of(const Card& card, const std::vector<Play>* plays = nullptr);
    int points_of(const Card& card);
    bool beats(const Card& challenger, const Card& card, const std::vector<Play>* plays = nullptr);
    int led_suit();
    static int card_key(const Card& card) { return card.suit * 1000 + card.rank + 100; }
    bool is_permanent(Question q);
    void note(const NoteKey& key, std::any value);
    void forget(const NoteKey& key);
    const std::any* recall(const NoteKey& key) const;
    template <class T>
    const T* recall_as(const NoteKey& key) const {
        const std::any* a = recall(key);
        return a ? std::any_cast<T>(a) : nullptr;
    }
    const RuleBlock* filter_source_of(const RuleBlock* block);
    static CardList by_suit(const CardList& cards);
    // The engine's own question: every finished block that answers `q`, in
    // rule order, through decide; the first non-none reply, else `fallback`.
    Reply ask(Question q, const AskRecord& ask, Reply fallback);
    // Clears the card memo (the rule check sets the trump suit itself).
    void clear_memo();

    // ---- Tricks.
    bool trick_is_decided(const std::vector<Play>& plays);
    Play winning_play(const std::vector<Play>& plays);
    std::vector<PowerMoment> power_moments(const std::vector<Play>& plays);

    // ---- The hand's score.
    int tricks_won(int seat) const;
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
    int total(int seat) const;
    int hands_won(int seat) const;
    int games_won(int seat) const;

    // ---- Winners and game end.
    // Seats with the best score in seat order; `fewest` none follows the goal.
    std::vector<int> best_seats(const std::function<int(int)>& score, std::optional<bool> fewest = std::nullopt);
    bool one_team(const std::vector<int>& seats);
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

private:
    struct CopyTag {};
    // The counter or zone key "<kind>/<seat>" of the engine's per-seat kinds, made once.
    static const std::string& seat_key(const char* kind, int seat);
    TrickGame(const TrickGame& other, CopyTag);

    struct Memo {
        // Dense tables by card index; INT32_MIN (or -1 for beats) is "unknown".
        std::vector<int> suit, strength, points;
        std::vector<int8_t> beats;
        // What was written since the last clear, so that a clear (several a
        // hand) resets only that instead of the whole beats table.
        std::vector<uint32_t> beats_written;
        bool cards_written = false;
        void clear();
        void set(std::vector<int>& table, int index, int value) {
            table[size_t(index)] = value;
            cards_written = true;
        }
        void set_beats(size_t slot, bool value) {
            beats[slot] = value ? 1 : 0;
            beats_written.push_back(uint32_t(slot));
        }
    };
    static int card_index(const Card& c);  // -1 when outside the dense table

    std::vector<GameEvent> _advance();
    bool _step(const std::string& phase, std::vector<GameEvent>& events);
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
    RuleGap _stuck_gap(int seat);
    void _count_gap(const RuleGap& gap);
    void _count_scoring_decisions();
    std::vector<BlockPtr> _offerable(const char* class_name, std::initializer_list<int> results, bool plays_on);
    void _sort_by_suit(CardList& hand);
    void _sort_for_play(CardList& hand);
    void _sort_all_hands();
    std::optional<Choice> _order_choice();
    int _next_to_pass();
    int _next_to_set_aside();
    std::pair<int, int> _next_to_place();  // (rule index, seat), or (-1, -1)
    int _next_to_predict();
    bool _every_hand_played_out();
    bool _trick_in_progress() const { return !state.plays.empty() || state.count(ACTED) > 0; }
    int _hand_index() const;
    bool _stuck_matters();
    bool _sweeper_must_choose();
    bool _tie_at_end();
    int _acted() const { return state.count(ACTED); }
    int _block_index(const RuleBlock* rule) const;

    // Question index.
    void _build_index();
    const std::vector<RuleBlock*>& _blocks_for(Question q);
    void _clear_caches();

    std::array<std::vector<RuleBlock*>, QUESTION_COUNT> _index;
    std::array<bool, QUESTION_COUNT> _permanent{};
    bool _index_built = false;
    Memo _memo;
    std::unordered_map<const RuleBlock*, const RuleBlock*> _filter_sources;
    std::unordered_map<NoteKey, std::any, NoteKeyHash> _notes;
    RuleGap _gap;
    std::unordered_map<const Card*, std::array<CardPtr, 8>> _forms;
    // Each seat's forms list and the hand it was made from (held, so that no
    // card of it can be freed and its address reused while it is kept).
    struct SeatForms {
        CardList hand;
        CardList forms;
    };
    std::vector<SeatForms> _seat_forms;
    SeatForms _other_forms;  // a seat outside the table: never kept
    void _forget_forms_lists() { _seat_forms.clear(); }
    std::unordered_map<const Card*, std::vector<std::pair<const RuleBlock*, PlacementPtr>>> _placements;
    // Facts of the rules that the hot paths read, kept until the rules change
    // (a new hand or a learned rule).
    struct RulesFacts {
        bool known = false;
        int deck_seat = -1;
        int leftover = 0;
        std::vector<int> suits;  // for colour forms
    };
    const RulesFacts& _facts();
    RulesFacts _rules_facts;
    // The seats' hand lists, looked up once: hands are read on every legal-card
    // test. Dropped whenever the zones may have been rebuilt.
    std::vector<CardList*> _hands;
    size_t _hands_zone_count = 0;
};

}  // namespace velloran
