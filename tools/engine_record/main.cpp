// Plays many seeded games through the engine and prints everything it tells:
// every choice with its options, every answer (and a refused one), every
// event, each hand's scores, winners, zones and counters, the decision counts
// and rule gaps of the counting games, and one balance report per ruleset.
// Two builds of the engine that print the same text played the same games,
// so its output, kept from one commit, checks a rework of the engine's inside.
//
// The rulesets: every packaged template, every family of the computer-player
// tests, a sweep of the new-game interview's answers and the two big games of
// the balance benchmark. The games of each ruleset, per seed:
//   R  random answers                   P  playtest: the designer is asked, powers told
//   C  random answers, counting         A  computer players everywhere
//   B  computer players, counting as a balance game does (not while they think)
//   M  one computer seat, the rest at random
//
//   engine_record [--seeds N] [--interview-seeds N] [--games N] [--only NAME]
// The counts line of a game ends "#<total>"; a game line "g <name> <mode> <seed>"
// starts each game, so two outputs can be compared game by game.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "../../tests/engine/ai_families.h"
#include "../tool_common/tool_args.h"
#include "base/rng.h"
#include "engine/ai_player.h"
#include "engine/balance_report.h"
#include "engine/balance_run.h"
#include "engine/block_catalog.h"
#include "engine/interview.h"
#include "engine/ruleset.h"
#include "engine/trick_game.h"
#include "records/game_library.h"
#include "records/ruleset_resource.h"

using namespace velloran;

namespace {

// Gathers rulesets from four sources into one list, drops those that report problems, then plays
// each over a range of seeds in six modes and runs a balance report on it. A game is a loop over
// TrickGame: fetch the pending choice, print it, answer it, print the events, and after each hand
// print the end state. Every random draw comes from generators seeded by the game's own seed, so
// adding, dropping or reordering a draw changes all that follows in that game. All text goes
// through this one stream, which main buffers before anything is printed.
FILE* out = stdout;

// One ruleset to play. The name carries its source as a prefix, such as "bench partners" or
// "interview 12", and --only must match it whole.
struct Named {
    std::string name;
    std::shared_ptr<Ruleset> rules;
    bool sweep = false;  // one of the interview's many: fewer seeds
};

// A null card prints as "-", so it keeps its place and the number of cards stays readable. An
// empty list gives an empty string.
std::string cards_text(const CardList& cards) {
    std::string s;
    for (const auto& c : cards) {
        if (!s.empty()) s += ' ';
        s += c ? c->text() : "-";
    }
    return s;
}

// Seats 0 and 2 give "[0 2]"; no seats give "[]", so a list without winners still shows in the
// line.
std::string seats_text(const std::vector<int>& seats) {
    std::string s = "[";
    for (size_t i = 0; i < seats.size(); ++i) s += (i ? " " : "") + std::to_string(seats[i]);
    return s + "]";
}

std::string options_text(std::span<const Option> options) {
    std::string s;
    for (const auto& o : options) {
        if (!s.empty()) s += " | ";
        s += o.text();
    }
    return s;
}

void print_events(const std::vector<GameEvent>& events) {
    for (const auto& e : events) {
        std::string line = std::string("e ") + e.type_id();
        for (const auto& [k, v] : e.fields()) line += " " + k + "=" + v;
        std::fprintf(out, "%s\n", line.c_str());
    }
}

// Every block and modifier in the order the balance run lists them.
std::vector<RuleBlock*> blocks_of(const Ruleset& rules) {
    // The pointers are borrowed from the ruleset, so the list is good only while that ruleset
    // lives and keeps its blocks. The order also fixes which number in a "d" line belongs to which
    // block.
    std::vector<RuleBlock*> list;
    for (const BlockPtr& b : rules.all_blocks()) {
        list.push_back(b.get());
        for (Modifier* m : b->all_modifiers()) list.push_back(m);
    }
    return list;
}

// Each block keeps the bare pointer, so the tally must outlive its use or be taken off again. Null
// switches counting off.
void set_tally(const std::vector<RuleBlock*>& blocks, DecisionTally* tally) {
    for (RuleBlock* b : blocks) b->decision_counts = tally;
}

// What a hand leaves behind, read through the engine's public queries.
void print_hand_end(TrickGame& g) {
    int n = g.state.seat_count;
    for (int s = 0; s < n; ++s) {
        std::string moments;
        for (const auto& m : g.moments_for(s)) moments += (moments.empty() ? "" : ",") + m;
        // The strings behind c_str() are temporaries that last until the call ends, so they must
        // stay inside this one expression.
        std::fprintf(out,
                     "s %d hs=%d tot=%d tw=%d tt=%d st=%d pos=%d hp=%d bonus=%d zp=%d mp=%d tp=%d ts=%d hw=%d gw=%d "
                     "team=%d pred=%d m=%s away=%s\n",
                     s, g.hand_score(s), g.total(s), g.tricks_won(s), g.team_tricks(s), g.standing(s), g.position(s),
                     g.hand_points(s), g.bonus(s), g.zone_points(s), g.makers_points(s), g.target_points(s),
                     g.taken_score(s), g.hands_won(s), g.games_won(s), g.team_of(s), g.prediction(s), moments.c_str(),
                     cards_text(g.given_away(s)).c_str());
    }
    // The sweep's fields are printed even when present is 0, so the line has the same shape for
    // every hand.
    SweepResult sweep = g.sweep_result();
    CardPtr trump = g.trump_card();
    std::fprintf(out,
                 "h winners=%s winner=%d game_winners=%s game_winner=%d over=%d sweep=%d/%d/%d/%d replays=%d/%d "
                 "dealer=%d maker=%d alone=%d most=%d stuck=%d trump=%d card=%s gap=%s leader=%d\n",
                 seats_text(g.hand_winners()).c_str(), g.hand_winner(), seats_text(g.game_winners()).c_str(),
                 g.game_winner(), g.is_game_over() ? 1 : 0, sweep.present ? 1 : 0, sweep.seat, sweep.amount,
                 sweep.payout, g.tie_replays(), g.most_tie_replays(), g.dealer(), g.maker(), g.alone_seat(),
                 g.most_tricks_last_hand(), g.stuck_seat(), int(g.state.trump_suit), trump ? trump->text().c_str() : "-",
                 g.rule_gap().kind.c_str(), int(g.state.leader));
    // Copying into a sorted map makes the order of the lines depend on the keys alone, not on how
    // the engine stores its zones. Empty zones are left out, so one that was emptied prints the
    // same as one never made.
    std::map<std::string, std::string> zones;
    for (const auto& [key, cards] : g.state.zones)
        if (!cards.empty()) zones[key] = cards_text(cards);
    for (const auto& [key, text] : zones) std::fprintf(out, "z %s: %s\n", key.c_str(), text.c_str());
    // Sorted and filtered for the same reason: a counter at 0 and a counter never set must read
    // alike. With none left the line is a bare "k".
    std::map<std::string, int> counters;
    for (const auto& [key, value] : g.state.counters)
        if (value != 0) counters[key] = value;
    std::string line = "k";
    for (const auto& [key, value] : counters) line += " " + key + "=" + std::to_string(value);
    std::fprintf(out, "%s\n", line.c_str());
}

// The tally runs on through all hands of a game, so each "d" line holds the counts so far, not
// those of one hand. Counts of 3, 0 and 2 print as "d 3 0 2 #5", followed by the gaps seen.
void print_counts(const std::vector<RuleBlock*>& blocks, const DecisionTally& tally, const TrickGame& g) {
    std::string line = "d";
    long total = 0;
    for (RuleBlock* b : blocks) {
        // A block that was never counted has no entry and prints 0, which keeps the later numbers
        // in their columns.
        auto it = tally.find(b);
        int n = it == tally.end() ? 0 : it->second;
        total += n;
        line += " " + std::to_string(n);
    }
    line += " #" + std::to_string(total);
    for (const auto& [kind, n] : g.gaps_seen) line += " " + kind + "=" + std::to_string(n);
    std::fprintf(out, "%s\n", line.c_str());
}

// An answer no choice accepts, tried before the real one.
std::optional<Answer> refused_answer(TrickGame& g, const Choice& c, int tries) {
    // The caller raises tries with each choice, so the three kinds of bad answer take turns: an
    // empty option, a list of the wrong length, then a card or number that isn't offered.
    switch (tries % 3) {
        case 0: return Answer(Option{});
        case 1:
            if (c.is_card_set()) {
                // One card fewer than asked, cut to what is there: a count of 3 with five options
                // sends the first two.
                std::vector<Option> one_short(c.options.begin(), c.options.begin() + std::min<long>(c.count - 1, long(c.options.size())));
                return Answer(one_short);
            }
            return Answer(std::vector<Option>{});
        default: {
            // A card of the seat's hand that is not among the options, or a number outside them.
            if (c.kind == Choice::PLAY_CARD) {
                // The card is taken from the PLAYED zone, and the loop returns at the first one it
                // meets.
                for (const CardPtr& card : g.state.zone_or_empty(TrickGame::PLAYED))
                    return Answer(card);
                // With nothing played yet there is no such card, and play goes straight to the
                // real answer.
                return std::nullopt;
            }
            return Answer(99);
        }
    }
}

// One whole game (or a few single hands) in the given mode.
void play(const Named& r, char mode, uint64_t seed) {
    std::fprintf(out, "g %s %c %llu\n", r.name.c_str(), mode, (unsigned long long)seed);
    // The game and the tally pointers are set up on this copy, not on the ruleset that the other
    // modes and the report start from.
    std::shared_ptr<Ruleset> rules = r.rules->copy();
    std::vector<RuleBlock*> blocks = blocks_of(*rules);
    DecisionTally tally;
    bool counting = mode == 'C' || mode == 'B';
    // Attached before the game is built, so whatever is decided during its set-up is counted too.
    if (counting) set_tally(blocks, &tally);
    TrickGame g(rules, -1, seed);
    g.counts_gaps = counting;
    if (mode == 'P') {
        g.asks_creator = true;
        g.tells_powers = true;
    }
    // Random answers and computer players draw from separate generators. In mode M a change in how
    // many draws seat 0 uses therefore doesn't shift the dice of the other seats.
    Rng dice(seed * 7919 + 13), ai_dice(seed * 104729 + 7);
    bool several = rules->plays_a_game();
    // A game of several hands stops when it is over, or after 30 hands if it never ends. Rulesets
    // without a whole game play two single hands.
    int hands = several ? 30 : 2;
    int tries = 0;
    for (int h = 0; h < hands; ++h) {
        print_events(g.start_hand());
        // The guard ends a hand after 3000 choices, so rules that never finish one can't hang the
        // run. The end state is printed however the loop was left.
        for (int guard = 0; !g.is_hand_over() && guard < 3000; ++guard) {
            std::optional<Choice> c = g.pending_choice();
            if (!c) {
                std::fprintf(out, "x nothing pending in %s\n", std::string(g.state.phase).c_str());
                break;
            }
            std::fprintf(out, "c %d %s %d %s : %s\n", c->seat, std::string(c->kind).c_str(), c->count, c->zone.c_str(),
                         options_text(c->options).c_str());
            // Without options there is nothing to answer with; the choice has been printed
            // already, so the record shows where the hand stopped.
            if (c->options.empty()) break;
            if (mode == 'R' || mode == 'C') {
                if (auto bad = refused_answer(g, *c, tries++)) {
                    // A refusal must leave the game as it was: the real answer below is still made
                    // from the choice fetched before this call. Events coming back mean the engine
                    // took the answer, and the record says so.
                    const auto& none = g.answer(*bad);
                    if (!none.empty()) std::fprintf(out, "x a refused answer was taken\n");
                }
            }
            bool by_ai = mode == 'A' || mode == 'B' || (mode == 'M' && c->seat == 0);
            // A choice that belongs to no seat at the table can't go to a computer player, so it
            // gets a random answer even in modes A and B.
            if (c->seat < 0 || c->seat >= g.state.seat_count) by_ai = false;
            Answer a = Answer(Option{});
            if (by_ai) {
                // The tally comes off while the computer player chooses and goes back on before
                // the answer is given, so only decisions of the real game are counted.
                if (mode == 'B') set_tally(blocks, nullptr);
                a = AIPlayer::choose(g, *c, &ai_dice);
                if (mode == 'B') set_tally(blocks, &tally);
            } else {
                a = BalanceTest::random_answer(*c, dice);
            }
            std::fprintf(out, "a %s\n", a.is_list ? options_text(a.list).c_str() : a.one.text().c_str());
            const auto& events = g.answer(a);
            // Silence is marked only while the hand goes on; once it is over, the end lines follow
            // anyway.
            if (events.empty() && !g.is_hand_over()) {
                // Every accepted answer tells something, but a pass or a prediction may be silent.
                std::fprintf(out, "e -\n");
            }
            print_events(events);
        }
        print_hand_end(g);
        if (counting) print_counts(blocks, tally, g);
        if (!several || g.is_game_over()) {
            if (several) break;
        }
    }
    // The tally is a local variable, so no block may keep its address after this.
    if (counting) set_tally(blocks, nullptr);
}

void report(const Named& r, int games) {
    BalanceReportData rep = BalanceTest::run(*r.rules, games, 3);
    // Cleared before the text is made, since a measured time would differ between two runs of the
    // same build.
    rep.seconds = 0;
    std::fprintf(out, "r %s\n%s\n", r.name.c_str(), BalanceTest::text(rep).c_str());
    std::string line = "rd";
    for (const auto& d : rep.decisions) line += " " + std::to_string(d.count);
    std::fprintf(out, "%s\n", line.c_str());
}

std::vector<Named> templates() {
    std::vector<std::string> paths = GameLibrary::template_files();
    std::vector<Named> list;
    for (const auto& p : paths) {
        // A template that fails to load leaves its error in the output and the rest go on.
        auto loaded = RulesetResource::load(p);
        if (!loaded.rules) {
            std::fprintf(out, "x %s: %s\n", p.c_str(), loaded.error.c_str());
            continue;
        }
        list.push_back({"template " + loaded.rules->game_name, loaded.rules});
    }
    return list;
}

// The loops give 5 * 3 * 3 * 2 * 2 = 180 combinations. The other answers are picked from the
// running number i instead of by more loops, so reordering the loops changes which answers meet.
std::vector<Named> interview_sweep() {
    std::vector<Named> list;
    int i = 0;
    for (int players = 2; players <= 6; ++players)
        for (int lowest : {2, 7, 9})
            for (int trump : {int(Ruleset::NONE), int(Ruleset::TURN_UP_CARD), int(Ruleset::FIXED_SUIT)})
                for (bool follow : {true, false})
                    for (int goal : {int(Ruleset::MOST_TRICKS), int(Ruleset::FEWEST_TRICKS)}) {
                        InterviewAnswers a;
                        a["players"] = players;
                        a["lowest_rank"] = lowest;
                        // The largest equal hand that leaves at least one card over. Lowest rank 7
                        // has 32 cards, so six players get at most 31 / 6 = 5.
                        int most = std::max(1, ((15 - lowest) * 4 - 1) / players);
                        // For that case the sizes are 1, 3, 5 and 5, and i % 4 takes one of them.
                        const int sizes[] = {1, 3, std::min(10, most), most};
                        a["hand_size"] = std::min(sizes[i % 4], most);
                        // Off for two numbers, then three cards for the next two: i = 0 and 1 pass
                        // none, 2 and 3 pass.
                        a["passing"] = (i / 2) % 2 ? 3 : 0;
                        a["must_follow_suit"] = follow;
                        a["trump_mode"] = trump;
                        a["fixed_trump_suit"] = i % 4;
                        a["low_cards_win"] = (i / 3) % 2 == 1;
                        a["goal"] = goal;
                        std::string name = "interview " + std::to_string(i);
                        auto rules = Interview::build(a, name);
                        // Combinations that can't be played are left out without a line in the
                        // output.
                        if (rules->problems().empty()) list.push_back({name, rules, true});
                        // Counted for left-out combinations too, so a name always stands for the
                        // same answers.
                        ++i;
                    }
    return list;
}

std::vector<Named> balance_games() {
    std::vector<Named> list;
    // Puts a block into the section it names itself, with the given settings laid over its
    // finished state. Blocks of one section keep the order of these calls.
    auto add = [](Ruleset& r, const char* kind, std::initializer_list<std::pair<const char*, SettingValue>> s = {}) {
        BlockPtr b = BlockCatalog::make_finished(kind);
        for (const auto& [n, v] : s) b->set(n, v);
        r.blocks_in(b->section()).push_back(b);
    };
    auto partners = std::make_shared<Ruleset>();
    partners->game_name = "4 seats, 13 cards, trump, partners, to 50";
    add(*partners, "PlayersBlock", {{"players", 4}});
    add(*partners, "PartnersBlock");
    add(*partners, "DealerBlock");
    add(*partners, "DealBlock", {{"hand_size", 13}});
    add(*partners, "TrumpBlock", {{"mode", int(Ruleset::FIXED_SUIT)}, {"fixed_suit", int(Card::SPADES)}});
    add(*partners, "FollowSuitBlock");
    add(*partners, "TrumpBeatsBlock");
    add(*partners, "HighLowBlock");
    add(*partners, "GoalBlock", {{"goal", int(Ruleset::MOST_TRICKS)}});
    add(*partners, "GameEndBlock", {{"target", 50}});
    list.push_back({"bench partners", partners});
    // Both games use 20 * 8 = 160 cards for six players. Hands of 26 take 156 of them; with
    // TogetherBlock hands of 22 take 132 and leave 28.
    for (bool together : {false, true}) {
        auto numbers = std::make_shared<Ruleset>();
        numbers->game_name = together ? "160 number cards with the deck" : "160 number cards";
        add(*numbers, "NumberDeckBlock", {{"highest", 20}, {"copies", 8}});
        add(*numbers, "PlayersBlock", {{"players", 6}});
        if (together) add(*numbers, "TogetherBlock");
        add(*numbers, "DealBlock", {{"hand_size", together ? 22 : 26}});
        add(*numbers, "FollowSuitBlock");
        add(*numbers, "HighLowBlock");
        add(*numbers, "GoalBlock");
        add(*numbers, "GameEndBlock", {{"target", 60}});
        // Both names must begin with "bench numbers", because main tests for that prefix to give
        // them shorter reports.
        list.push_back({together ? "bench numbers with the deck" : "bench numbers", numbers});
    }
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    int seeds = 8, interview_seeds = 1, games = 24;
    std::string only;
    const tools::CommandLine line = tools::read_args(
        argc, argv,
        "Usage: engine_record [--seeds N] [--interview-seeds N] [--games N] [--only NAME]\n"
        "Plays every template, the computer-player families, the interview's answers and the\n"
        "benchmark games over many seeds (default 8, 1 and 24 games per balance report) and\n"
        "prints every choice, answer, event, score, decision count and balance report.",
        {"--seeds N", "--interview-seeds N", "--games N", "--only NAME"}, 0);
    for (const auto& [k, v] : line.values) {
        if (k == "--only") {
            only = v;
            continue;
        }
        char* end = nullptr;
        long n = std::strtol(v.c_str(), &end, 10);
        // The whole text must be a number, so "12x" is refused. A value too large for long comes
        // back as the largest long and fails the upper limit.
        if (v.empty() || *end != '\0' || n < 1 || n > 1000000)
            return tools::failed(k + " needs a whole number of at least 1 after it, not \"" + v + "\".");
        (k == "--seeds" ? seeds : k == "--games" ? games : interview_seeds) = int(n);
    }
    // Static because the stream still uses the buffer when it is closed after main returns.
    static char buffer[1 << 20];
    // Must come before the first output on the stream, and templates() may already print a load
    // error.
    std::setvbuf(out, buffer, _IOFBF, sizeof buffer);

    std::vector<Named> all = templates();
    for (auto& f : ai_testing::families())
        if (f.rules) all.push_back({"family " + f.name, f.rules});
    for (auto& b : balance_games()) all.push_back(b);
    for (auto& s : interview_sweep()) all.push_back(s);

    long played = 0;
    for (const Named& r : all) {
        if (!only.empty() && r.name != only) continue;
        auto problems = r.rules->problems();
        if (!problems.empty()) {
            std::fprintf(out, "x %s can't be played: %s\n", r.name.c_str(), problems.front().c_str());
            continue;
        }
        // The fingerprint shows whether two outputs started from the same rules before their games
        // are compared.
        std::fprintf(out, "n %s\n%s\n", r.name.c_str(), r.rules->fingerprint().c_str());
        int n = r.sweep ? interview_seeds : seeds;
        for (int s = 1; s <= n; ++s)
            for (char mode : {'R', 'C', 'P', 'A', 'B', 'M'}) {
                // The mode's letter is part of the seed, so each mode gets its own: seed 1 in mode
                // A is 1000003 + 65 = 1000068. The factor is far larger than any letter code, so
                // no two pairs meet.
                play(r, mode, uint64_t(s) * 1000003 + uint64_t(mode));
                ++played;
            }
        // The big games of the balance benchmark cost far more per report.
        report(r, r.name.rfind("bench numbers", 0) == 0 ? std::max(1, games / 4) : games);
    }
    std::fprintf(out, "%ld games played\n", played);
    std::fflush(out);
    // A mistyped name would otherwise end as a success with no games in the record.
    if (!only.empty() && played == 0) return tools::failed("No game is named \"" + only + "\".");
    return 0;
}
