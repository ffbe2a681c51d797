#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/rule_block.h"

namespace velloran {

class Ruleset;
class Choice;
struct Answer;
class Rng;

// One careful game of a balance test, as the run played it.
struct BalanceGameResult {
    std::vector<int> winners;                 // empty: nobody won, or capped
    int hands = 0;
    bool capped = false;                      // stopped after HAND_CAP hands
    int tricks = 0;                           // tricks closed, also those nobody took
    std::vector<std::vector<int>> standings;  // after each hand, one value per seat
    int first_leader = -1;
    std::vector<int> teams;                   // each seat's team at the end
    bool fixed_teams = false;
    bool alone = false;
    std::map<std::string, int> gaps;          // rule-gap kind ("tie", "stuck") to times
    bool fewest = false;                      // the lowest standing is the best
};

// Whether the seat under test won its careful game, and the same deal at random.
struct BalanceSkillPair {
    bool careful = false;
    bool random = false;
};

// One finding of a report.
struct BalanceFlag {
    std::string level;          // WARN, NOTE or OK
    std::string kind;
    std::string text;
    std::string headline;
    std::string plain;          // may be "": the headline is said then
    std::vector<int> rules;     // indices into rule_list
    int section = -1;           // where a missing rule would go, or -1
    std::string suggest;        // the missing rule's title, or ""
};

// One row of the decision counts.
struct BalanceDecision {
    std::string title;
    std::string sentence;       // own_sentence
    std::string on;             // a modifier's top-level block title; "" for a block
    int count = 0;
    bool finished = false;
    int section = -1;           // -1 for a modifier
    int index = 0;
};

// A Wilson score interval, all in percent.
struct BalanceShare {
    double rate = 0;
    double margin = 100;
    double low = 0;
    double high = 100;
};

struct BalanceHands {
    double mean = 0;
    int shortest = 0;
    int longest = 0;
    int median = 0;
};

struct BalanceGap {
    std::string kind;
    int count = 0;   // times it came up over all games
    int games = 0;   // games in which it came up
};

struct BalanceSkill {
    int games = 0;
    int careful = 0;
    int random = 0;
};

// The report of a balance test.
struct BalanceReportData {
    // Always present.
    std::string name;
    int seats = 0;
    int games = 0;
    int seed = 1;
    std::vector<std::string> problems;
    double seconds = 0;
    std::vector<BalanceFlag> flags;

    // Present when games were played (seat_names not empty: a full report).
    int deck_seat = -1;
    std::vector<std::string> seat_names;
    bool one_hand_games = false;
    bool has_dealer = false;
    std::vector<int> wins;
    int counted = 0;
    int draws = 0;
    int shared = 0;
    int capped = 0;
    std::vector<std::pair<int, std::vector<int>>> teams;  // team -> seats, in order of their first seat
    std::map<int, int> team_wins;
    bool alone = false;
    BalanceHands hands;
    double tricks_per_hand = 0;
    std::vector<BalanceGap> gaps;                         // in the order the kinds first came up
    std::vector<BalanceDecision> decisions;
    int multi_hand = 0;
    int leader_held = 0;
    int comebacks = 0;
    std::map<int, int> first_leaders;                     // seat (or -1) to games it led first
    BalanceSkill skill;

    // Added by others: the run's fingerprint; the editor's stop mark and the
    // previous report of a game of the same name.
    std::string fingerprint;
    bool stopped_early = false;
    std::shared_ptr<const BalanceReportData> before;

    bool is_full() const { return !seat_names.empty(); }
};

// The balance test's report side: statistics, findings and the text form.
// `run` and `random_answer` play games and live with the balance run
// (engine/balance_run.cpp).
class BalanceTest {
public:
    static constexpr int GAMES = 200;
    static constexpr int PHONE_GAMES = 50;
    static constexpr int HAND_CAP = 50;
    static constexpr double Z = 2.58;
    static constexpr double MIN_GAP = 5.0;
    static constexpr const char* WARN = "warn";
    static constexpr const char* NOTE = "note";
    static constexpr const char* OK = "ok";

    // Careful games of a first test: fewer on the phone app.
    static int first_games();
    // Every top-level block in all_blocks order, each followed by its
    // modifiers depth first, card filters left out.
    static std::vector<const RuleBlock*> rule_list(const Ruleset& rules);
    // `counts` is keyed by the blocks of `rules` (the run's copy).
    static BalanceReportData make_report(const Ruleset& rules, int games, int seed,
                                         const std::vector<BalanceGameResult>& results, const DecisionTally& counts,
                                         const std::vector<BalanceSkillPair>& skill, double seconds);
    static BalanceShare share(int count, int total);
    static std::vector<BalanceFlag> top_warnings(const BalanceReportData& report, int most = 3);
    static std::string text(const BalanceReportData& report);

    // Defined in engine/balance_run.cpp.
    static BalanceReportData run(const Ruleset& rules, int games = GAMES, int seed = 1);
    static Answer random_answer(const Choice& choice, Rng& dice);
};

}  // namespace velloran
