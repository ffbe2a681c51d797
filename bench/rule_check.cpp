// Times the rule check on the heaviest ruleset the blocks allow: the largest
// sample deck (an 80-card Number deck: 4 colours x 20 ranks), trump ordered up
// (every colour tried), and long Setup, Winning and Scoring lists whose rules
// all get asked every sample. The editor runs the check on every change, so it
// should stay within a frame or two.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "base/report.h"
#include "engine/block_catalog.h"
#include "engine/rule_check.h"
#include "engine/ruleset.h"

using namespace velloran;

namespace {

BlockPtr make(const char* kind, std::initializer_list<std::pair<const char*, SettingValue>> settings = {}) {
    BlockPtr b = BlockCatalog::make_finished(kind);
    if (!b) {
        velloran::report_error(std::string(kind) + " is not built");
        std::exit(1);
    }
    for (const auto& [n, v] : settings) b->set(n, v);
    return b;
}

void attach(const BlockPtr& target, const char* kind, std::initializer_list<std::pair<const char*, SettingValue>> settings) {
    auto m = std::dynamic_pointer_cast<Modifier>(make(kind, settings));
    m->attached_section = target->section();
    target->modifiers.push_back(m);
}

void add(Ruleset& r, const BlockPtr& b) { r.blocks_in(b->section()).push_back(b); }

// `alike`: every Special cards and Points rule picks the same cards, so all
// but the first never matter and every one of them is asked every sample.
std::shared_ptr<Ruleset> heaviest(bool alike) {
    auto r = std::make_shared<Ruleset>();
    r->game_name = "Rule check bench";
    const char* colours[] = {"red", "blue", "yellow", "green"};
    auto names = [&](int colour, int from, int to) {
        std::vector<std::string> out;
        for (int n = from; n <= to; ++n) out.push_back(std::string(colours[colour]) + " " + std::to_string(n));
        return out;
    };
    add(*r, make("NumberDeckBlock", {{"highest", 20}, {"copies", 8}}));
    add(*r, make("PlayersBlock", {{"players", 6}}));
    add(*r, make("DealBlock", {{"hand_size", 20}}));
    add(*r, make("TrumpBlock", {{"mode", int(Ruleset::ORDER_UP)}}));
    for (int c = 0; c < 4; ++c) {
        auto counts = make("CountsAsBlock", {{"suit", -1}});
        attach(counts, "CardsFilter", {{"cards", names(c, 1 + c, 3 + c)}});
        add(*r, counts);
    }
    for (int i = 0; i < 12; ++i) {
        auto special = make("CardsBlock", {{"cards", alike ? names(0, 1, 6) : names(i % 4, 1 + i, 6 + i)},
                                           {"power", alike ? 2 : i % 3}});
        add(*r, special);
    }
    add(*r, make("TrumpBeatsBlock"));
    auto high = make("HighLowBlock");
    for (int c = 0; c < 4; ++c) {
        attach(high, "RaiseChange", {{"amount", 1 + c}});
        attach(high->modifiers.back(), "CardsFilter", {{"cards", names(c, 10, 14)}});
    }
    add(*r, high);
    add(*r, make("GoalBlock", {{"goal", int(Ruleset::MOST_POINTS)}}));
    for (int i = 0; i < 12; ++i) {
        auto points = make("PointsBlock", {{"points", 1 + i}});
        attach(points, "CardsFilter", {{"cards", alike ? names(0, 1, 9) : names(i % 4, 1 + i, 9 + i)}});
        add(*r, points);
    }
    add(*r, make("TrickPointsBlock"));
    return r;
}

void time_check(const char* label, const Ruleset& rules) {
    using clock = std::chrono::steady_clock;
    RuleCheck::idle_blocks(rules);  // warm up (kind tables, filter sets)
    const int runs = 50;
    double total = 0, worst = 0, best = 1e9;
    size_t idle = 0;
    for (int i = 0; i < runs; ++i) {
        auto t0 = clock::now();
        idle = RuleCheck::idle_blocks(rules).size();
        double ms = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
        total += ms;
        worst = std::max(worst, ms);
        best = std::min(best, ms);
    }
    std::printf("%-34s mean %6.3f ms, best %6.3f ms, worst %6.3f ms over %d runs (%zu idle blocks)\n", label,
                total / runs, best, worst, runs, idle);
}

}  // namespace

int main() {
    auto rules = heaviest(false);
    size_t cards = rules->sample_cards().size();
    size_t suits = rules->suits().size();
    std::printf("heaviest ruleset: %zu sample cards, %zu trump suits, %zu setup, %zu winning, %zu scoring rules\n",
                cards, suits, rules->setup.size(), rules->winning.size(), rules->scoring.size());
    std::printf("samples per trump suit: %zu beats, %zu strength, %zu suit, %zu points\n", cards * (cards - 1), cards,
                cards, cards);
    time_check("heaviest, every rule matters:", *rules);
    time_check("heaviest, most rules idle:", *heaviest(true));
    time_check("starter ruleset:", *Ruleset::standard());
    return 0;
}
