#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/rng.h"
#include "engine/balance_report.h"
#include "engine/rule_block.h"
#include "engine/ruleset.h"
#include "engine/trick_game.h"

namespace velloran {

// One balance test in progress: careful games and skill pairs on a private
// copy of the ruleset, seeded from the run seed, played either in slices on
// the caller's thread (`step`) or on one worker thread (`start`). However the
// work is sliced, stopped and resumed, the same seed plays the same games.
class BalanceRun {
public:
    // One game being played.
    class Game {
    public:
        // `counts` null: a skill game (no decision counting, no gap counting).
        Game(std::shared_ptr<Ruleset> rules, uint64_t seed, std::vector<bool> careful, DecisionTally* counts,
             const std::vector<RuleBlock*>* blocks, int seat = -1);

        ~Game() { quiet(); }
        Game(const Game&) = delete;
        Game& operator=(const Game&) = delete;

        // One step; true when the game has just ended (its result is complete).
        // A careful game's counting stays on from one step to the next, until
        // `quiet` (the run calls it whenever it stops stepping the game).
        bool step();
        void quiet();

        std::shared_ptr<Ruleset> rules;
        std::unique_ptr<TrickGame> g;
        std::vector<bool> careful;
        DecisionTally* counts = nullptr;
        const std::vector<RuleBlock*>* blocks = nullptr;
        int seat = -1;  // the seat under test in a skill game
        Rng dice;       // the random seats' answers
        Rng ai_dice;    // handed to the computer player
        BalanceGameResult result;
        bool in_hand = false;
        int guard = 0;

        static constexpr int CHOICES_PER_HAND = 10000;

    private:
        bool _step();
        void _count_into(DecisionTally* tally);
        void _end_hand_counts();
        void _finish();
        bool _several_hands = false;
        bool _counting = false;  // the blocks count into `counts` now
        std::vector<const Card*> _card_room;  // a turn's cards, for the computer player
    };

    enum Kind { NONE, CAREFUL, SKILL_CAREFUL, SKILL_RANDOM };

    explicit BalanceRun(const Ruleset& rules, int seed = 1);
    ~BalanceRun();
    BalanceRun(const BalanceRun&) = delete;
    BalanceRun& operator=(const BalanceRun&) = delete;

    int goal = BalanceTest::GAMES;  // careful games; change only while no worker runs
    int dice_seed = 1;
    std::shared_ptr<Ruleset> rules;  // the run's own copy
    std::string fingerprint;         // of the given ruleset when the run was made

    // Plays on the calling thread until done or `budget_msec` (>= 0) has
    // passed; at least one move while not done. Nothing while a worker plays.
    bool step(int budget_msec = -1);
    void start();
    void stop();
    void wait();
    bool is_running();
    bool is_done() const;
    int games_done() const;
    double progress() const;
    double seconds_left() const;
    double seconds() const;
    // The report of the games done. Asked while the worker plays, the worker
    // is stopped first (the report needs the rules and counts at rest).
    BalanceReportData report();

    // Skill pairs needed for `careful` careful games.
    int pairs_needed(int careful) const;
    const std::vector<int>& players() const { return _players; }
    bool playable() const { return _playable; }
    int careful_played() const;
    int pairs_played() const;

    // Monotonic microseconds.
    static int64_t now_us();

private:
    void _move();
    bool _pick_next();
    void _work();
    bool _done_locked() const;
    int _games_done_locked() const;
    double _progress_locked() const;

    std::vector<RuleBlock*> _blocks;
    std::vector<int> _players;
    int _seat_count = 0;
    bool _playable = false;

    // Guarded by _lock.
    mutable std::mutex _lock;
    std::vector<BalanceGameResult> _results;
    std::vector<BalanceSkillPair> _skill;
    bool _careful_won = false;
    DecisionTally _decided_last, _decided_before;
    double _seconds = 0;
    bool _stop_asked = false;
    bool _worker_ended = false;

    // Touched only by the playing thread.
    DecisionTally _decided;
    // The card answers the run's games remember, shared by the games of one
    // kind (counting games keep what each answer decided, the others don't).
    std::shared_ptr<TrickGame::CardMemo> _careful_memo, _skill_memo;
    void _share_memo(std::shared_ptr<TrickGame::CardMemo>& memo);
    std::unique_ptr<Game> _current;
    Kind _kind = NONE;

    std::thread _worker;
};

}  // namespace velloran
