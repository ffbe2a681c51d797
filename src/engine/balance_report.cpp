/*
 * Turns the raw results of a batch of computer-played games into a balance report: totals, flagged
 * findings in plain words, and a printable text. make_report fills in names and win slots, lets
 * tally add up the games, then runs one function per theme, each of which reads the totals and
 * appends flags. The finding functions see the data through a read-only Context, so whatever they
 * use has to be filled in before they run. Rules are referred to by their position in the list
 * that rule_list builds, and shares of games are judged by the interval that share computes, not
 * by the bare percentage.
 */
#include "engine/balance_report.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/play_only.h"
#include "engine/block_catalog.h"
#include "engine/ruleset.h"
#include "engine/seats.h"
#include "engine/text_util.h"
#include "engine/trick_game.h"

namespace velloran {

namespace {

using text::format;

// What the finding functions work from. It holds references only, so the report and the rule list
// must outlive it; make_report keeps both as locals for as long as it uses this. `word` makes the
// sentences fit rulesets without a game end, where each hand counts as a game.
struct Context {
    const BalanceReportData& r;
    const std::vector<const RuleBlock*>& list;
    const char* word;  // "hands" or "games"
};

std::string percent(const BalanceShare& s) { return format("%.0f%%", s.rate); }
std::string percent_of(double rate) { return format("%.0f%%", rate); }
// Reads like "31% (give or take 4)": both numbers are rounded to whole points here, while the
// decisions on what to flag use the unrounded values.
std::string with_margin(const BalanceShare& s) {
    return format("%s (give or take %.0f)", percent(s).c_str(), s.margin);
}

// "You", "You and Cleo", "Ada, Basil and Cleo".
std::string and_list(const std::vector<std::string>& names) {
    if (names.empty()) return "";
    if (names.size() == 1) return names[0];
    // Two or more names from here on, so `head` is never empty: with three names it takes the
    // first two, joins them with a comma, and the last one follows "and".
    std::vector<std::string> head(names.begin(), names.end() - 1);
    return text::join(head, ", ") + " and " + names.back();
}

// Seats without an entry in seat_names are left out silently, so the names must be filled in
// before a finding asks for a group.
std::string group_name(const BalanceReportData& r, const std::vector<int>& seats) {
    std::vector<std::string> names;
    for (int s : seats)
        if (s >= 0 && s < int(r.seat_names.size())) names.push_back(r.seat_names[size_t(s)]);
    return and_list(names);
}

// A seat outside the wins vector counts as zero wins instead of reading past the end.
int wins_of(const BalanceReportData& r, int seat) {
    return seat >= 0 && seat < int(r.wins.size()) ? r.wins[size_t(seat)] : 0;
}

// Adds up the games in which one of these seats led the first trick. Each game has one first
// leader, so a team's sum never counts a game twice. Seats that never led have no entry in the
// map, which find() reads as zero without needing to insert one.
int first_leads_of(const BalanceReportData& r, const std::vector<int>& seats) {
    int n = 0;
    for (int s : seats) {
        auto it = r.first_leaders.find(s);
        if (it != r.first_leaders.end()) n += it->second;
    }
    return n;
}

// Multiplying by 100.0 first keeps the division in floating point: 2 of 3 becomes 66.67 and rounds
// to 67. A whole of zero gives 0, not a division by zero.
int rounded_percent(int part, int whole) {
    return whole > 0 ? int(std::lround(100.0 * part / whole)) : 0;
}

// A kind's section and title, for a finding that points at a missing rule.
struct KindRef {
    // The class name is the key for both the catalog and the match against existing rules; section
    // and title are only the fallback for when the catalog has no such kind.
    const char* class_name;
    int section;
    const char* title;
};
constexpr KindRef DEALER{"DealerBlock", RuleBlock::SETUP, "Dealer"};
constexpr KindRef TARGET{"TargetBlock", RuleBlock::SCORING, "Target"};
constexpr KindRef ALONE{"AloneBlock", RuleBlock::SETUP, "Alone"};
constexpr KindRef TIES{"TiesBlock", RuleBlock::SCORING, "Ties"};
constexpr KindRef STUCK{"StuckBlock", RuleBlock::PLAYING, "Stuck"};

// Makes the flag suggest a rule to add: no existing rules, but a section and a title. The
// catalog's section wins over the constant's when the kind is known there, and its title too
// unless it is empty.
void point_at_missing(BalanceFlag& f, const KindRef& k) {
    f.rules.clear();
    f.section = k.section;
    f.suggest = k.title;
    if (const KindInfo* info = BlockCatalog::kind(k.class_name)) {
        f.section = info->section;
        if (!info->title.empty()) f.suggest = info->title;
    }
}

// Returns positions in `list`, not block pointers, because that is what BalanceFlag::rules stores.
// The class name must match exactly, so a derived kind isn't found under its base, and unfinished
// blocks are passed over as if absent.
std::vector<int> finished_of_kind(const std::vector<const RuleBlock*>& list, const char* class_name) {
    std::vector<int> out;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->is_finished() && list[i]->class_name() == class_name) out.push_back(int(i));
    return out;
}

// The finished rules of exactly that kind, or the missing rule of that kind.
void point_at_kind(BalanceFlag& f, const std::vector<const RuleBlock*>& list, const KindRef& k) {
    std::vector<int> found = finished_of_kind(list, k.class_name);
    if (found.empty()) {
        point_at_missing(f, k);
    } else {
        // A flag points either at existing rules or at a missing kind, not at both, so section
        // goes to -1 and the suggestion is emptied once rules were found.
        f.rules = std::move(found);
        f.section = -1;
        f.suggest.clear();
    }
}

// Builds a finding without any pointer to a rule; callers add that afterwards. `text` is the full
// sentence for the printed report, `headline` the short form, and `plain` stays empty for findings
// that need no simpler wording.
BalanceFlag flag(const char* level, const char* kind, std::string text, std::string headline,
                 std::string plain = "") {
    BalanceFlag f;
    f.level = level;
    f.kind = kind;
    f.text = std::move(text);
    f.headline = std::move(headline);
    f.plain = std::move(plain);
    return f;
}

// ---- Tally.

void tally(BalanceReportData& r, const std::vector<BalanceGameResult>& results) {
    // Adds every game into `r`, which must already have one zeroed win slot per seat. Leaders,
    // lengths, tricks and gaps are taken from all games, stopped ones included; wins, draws and
    // leads only from games that ended.
    std::vector<int> hands;
    long long tricks = 0;
    long long hands_total = 0;
    for (const auto& g : results) {
        ++r.first_leaders[g.first_leader];
        hands.push_back(g.hands);
        hands_total += g.hands;
        tricks += g.tricks;
        for (const auto& [kind, times] : g.gaps) {
            // A linear search keeps the gaps in the order they first came up, which is also the
            // order of their findings.
            auto it = std::find_if(r.gaps.begin(), r.gaps.end(), [&](const BalanceGap& x) { return x.kind == kind; });
            if (it == r.gaps.end()) {
                r.gaps.push_back({kind, 0, 0});
                // push_back may move the vector's storage, so the iterator is taken afresh instead
                // of reusing the old end.
                it = r.gaps.end() - 1;
            }
            // Two different totals: a game that met the same gap 5 times adds 5 to count but only
            // 1 to games.
            it->count += times;
            it->games += 1;
        }
        // A game stopped at the hand cap has no result to judge. It leaves here, before wins and
        // draws, and is later subtracted from `counted`, so it can't pull the win shares down.
        if (g.capped) {
            ++r.capped;
            continue;
        }
        // Without a team entry a seat is its own team. That lets the same test for shared wins
        // serve games with and without teams.
        auto team_of = [&](int seat) { return seat >= 0 && seat < int(g.teams.size()) ? g.teams[size_t(seat)] : seat; };
        std::set<int> winning_teams;
        // Every winning seat gets a win, but the set holds each team once. Partners 0 and 2
        // winning together give two seat wins and one team win, and the game isn't shared; it is
        // shared only when winners come from two or more teams.
        for (int w : g.winners) {
            if (w >= 0 && w < int(r.wins.size())) ++r.wins[size_t(w)];
            winning_teams.insert(team_of(w));
        }
        if (g.winners.empty()) ++r.draws;
        else if (winning_teams.size() >= 2) ++r.shared;
        if (g.fixed_teams)
            for (int t : winning_teams) ++r.team_wins[t];

        // Questions about early leads and comebacks make sense only with at least two hands and a
        // winner, so multi_hand, the base of both shares, counts just those games.
        if (g.hands < 2 || g.winners.empty()) continue;
        ++r.multi_hand;
        auto is_winner = [&](int seat) { return std::find(g.winners.begin(), g.winners.end(), seat) != g.winners.end(); };
        auto standing = [&](int hand) -> const std::vector<int>* {
            // Gives null for a hand with no recorded standing. The callers test for it, and
            // minmax_element below relies on it, since an empty vector would leave nothing to
            // dereference.
            if (hand < 0 || hand >= int(g.standings.size()) || g.standings[size_t(hand)].empty()) return nullptr;
            return &g.standings[size_t(hand)];
        };
        // Best or worst seats of one standing; no last seats when all are level.
        auto extreme = [&](const std::vector<int>& values, bool best) {
            auto [lo, hi] = std::minmax_element(values.begin(), values.end());
            // The best score is the low one when fewest points win and the high one otherwise; for
            // the worst it is the reverse. With fewest true and best false the two differ, so the
            // highest value is taken.
            bool want_low = best == g.fewest;
            int target = want_low ? *lo : *hi;
            std::vector<int> seats;
            // When all seats are level, everyone would be last and any winner would look like a
            // comeback. For the best seats a level standing is kept, so all of them count as
            // leading.
            if (!best && *lo == *hi) return seats;
            for (size_t i = 0; i < values.size(); ++i)
                if (values[i] == target) seats.push_back(int(i));
            return seats;
        };
        auto any_winner = [&](const std::vector<int>& seats) {
            return std::any_of(seats.begin(), seats.end(), is_winner);
        };
        // Standings are indexed from 0, so a game of 5 hands looks at index 2, after the third
        // hand, and one of 2 hands at index 0. Joint leaders all count: one of them winning is
        // enough for the lead to have held.
        if (const auto* half = standing((g.hands - 1) / 2))
            if (any_winner(extreme(*half, true))) ++r.leader_held;
        // Starts after the second hand, as one hand alone says little about who trails, and stops
        // before the final standing. A 3-hand game checks only index 1 and a 2-hand game none. The
        // break keeps it to one comeback a game.
        for (int h = 1; h <= g.hands - 2; ++h) {
            const auto* s = standing(h);
            if (s && any_winner(extreme(*s, false))) {
                ++r.comebacks;
                break;
            }
        }
    }
    // Shortest, longest and median below all depend on this sort.
    std::sort(hands.begin(), hands.end());
    r.counted = int(results.size()) - r.capped;
    if (!hands.empty()) {
        r.hands.mean = double(hands_total) / double(hands.size());
        r.hands.shortest = hands.front();
        r.hands.longest = hands.back();
        // With an even number of games this is the upper of the two middle ones: lengths 3, 5, 7,
        // 9 give 7.
        r.hands.median = hands[hands.size() / 2];
    }
    r.tricks_per_hand = double(tricks) / double(std::max<long long>(hands_total, 1));
    if (!results.empty()) {
        // The first game's teams and lone player speak for the whole batch, so all results must
        // come from the same rules and seating. Teams are listed in the order in which their first
        // seat appears.
        const auto& first = results.front();
        if (first.fixed_teams) {
            for (size_t seat = 0; seat < first.teams.size(); ++seat) {
                int t = first.teams[seat];
                auto it = std::find_if(r.teams.begin(), r.teams.end(), [&](const auto& e) { return e.first == t; });
                if (it == r.teams.end()) r.teams.push_back({t, {int(seat)}});
                else it->second.push_back(int(seat));
            }
        }
        r.alone = first.alone;
    }
}

// ---- Findings.

std::string even_text(const Context& c, double even) {
    // Draws push the even share below one part per seat, so the sentence explains it: 4 seats with
    // 40 draws in 200 games read "20%, as 20% end with no winner". Needs counted above zero, which
    // make_report checks first.
    if (c.r.draws == 0) return percent_of(even);
    return format("%s, as %s end with no winner", percent_of(even).c_str(),
                  percent_of(100.0 * c.r.draws / c.r.counted).c_str());
}

std::string seat_facts(const Context& c, const std::vector<int>& group, bool team) {
    std::vector<std::string> facts;
    // Seat 0 deals the first hand when there is a dealer, so this fact belongs to whichever group
    // holds that seat. It offers a possible cause beside the numbers and takes no part in deciding
    // whether to flag.
    bool holds_you = std::find(group.begin(), group.end(), 0) != group.end();
    if (holds_you && c.r.has_dealer) facts.push_back(team ? "deal the first hand" : "deals the first hand");
    int leads = first_leads_of(c.r, group);
    if (leads > 0)
        facts.push_back(format("%s the first trick in %d%% of %s", team ? "lead" : "leads",
                               rounded_percent(leads, c.r.games), c.word));
    if (facts.empty()) return "";
    return format(" (%s %s)", team ? "they" : "it", text::join(facts, " and ").c_str());
}

void seat_findings(const Context& c, std::vector<BalanceFlag>& out) {
    const BalanceReportData& r = c.r;
    int total_wins = 0;
    for (int w : r.wins) total_wins += w;
    // Even is the average of the seats' actual win rates, so draws lower it and shared wins raise
    // it. Two teams of two in 100 games give 200 seat wins over 400 seat results, which is 50%,
    // the right mark for a team as well as for each of its seats.
    double even = 100.0 * total_wins / (double(r.counted) * std::max(r.seats, 1));
    std::vector<std::vector<int>> groups;
    if (!r.teams.empty()) {
        for (const auto& [t, seats] : r.teams) groups.push_back(seats);
    } else {
        for (int s = 0; s < r.seats; ++s) groups.push_back({s});
    }
    bool warned = false;
    for (const auto& group : groups) {
        if (group.empty()) continue;
        bool team = group.size() > 1;
        std::string name = group_name(r, group);
        // Seat 0 is addressed as "You", so it takes the plural verb just as a team does.
        const char* verb = team || group[0] == 0 ? "win" : "wins";
        // The first seat's wins stand for its whole group, as partners win together. Adding the
        // partners up would count each team win twice.
        BalanceShare s = BalanceTest::share(wins_of(r, group[0]), r.counted);
        std::string even_words = even_text(c, even);
        std::string facts = seat_facts(c, group, team);
        const char* subject = team ? "This team" : "This seat";
        BalanceFlag f;
        // Two conditions have to hold: the gap must be big enough to matter, and the whole
        // interval must lie above even. With few games the interval is wide and the second fails;
        // with very many it is narrow and the first keeps trifles out.
        if (s.rate - even >= BalanceTest::MIN_GAP && s.low > even) {
            f = flag(BalanceTest::WARN, "seat_ahead",
                     format("%s %s %s of %d %s (even would be %s). %s may have an edge%s.", name.c_str(), verb,
                            with_margin(s).c_str(), r.counted, c.word, even_words.c_str(), subject, facts.c_str()),
                     format("%s %s more often than the others", name.c_str(), verb),
                     format("%s %s %s of %s, where even is %s.", name.c_str(), verb, percent(s).c_str(), c.word,
                            percent_of(even).c_str()));
        } else if (even - s.rate >= BalanceTest::MIN_GAP && s.high < even) {
            f = flag(BalanceTest::WARN, "seat_behind",
                     format("%s only %s %s of %d %s (even would be %s). %s may be at a disadvantage%s.", name.c_str(),
                            verb, with_margin(s).c_str(), r.counted, c.word, even_words.c_str(), subject,
                            facts.c_str()),
                     format("%s %s less often than the others", name.c_str(), verb),
                     format("%s only %s %s of %s, where even is %s.", name.c_str(), verb, percent(s).c_str(), c.word,
                            percent_of(even).c_str()));
        } else {
            continue;
        }
        warned = true;
        // Strictly more than half of all games played, stopped ones included: 51 leads in 100
        // games qualify, 50 don't. Only then, and without a dealer, is the missing rule a likely
        // cause worth suggesting.
        if (!r.has_dealer && 2 * first_leads_of(r, group) > r.games) {
            point_at_missing(f, DEALER);
            std::string who = team ? "They lead" : group[0] == 0 ? "You lead" : format("%s leads", name.c_str());
            f.plain += " " + format("%s the first trick in most %s: a Dealer rule would pass that round.", who.c_str(),
                                    c.word);
        }
        out.push_back(std::move(f));
    }
    // The reassuring line appears only if no group was flagged; otherwise it would contradict the
    // warnings above.
    if (!warned)
        out.push_back(flag(BalanceTest::OK, "seats_even",
                           format("No seat%s clearly wins more than another: each is within its margin of even (%s).",
                                  r.teams.empty() ? "" : " or team", percent_of(even).c_str()),
                           "Every seat has a fair chance"));
}

void side_findings(const Context& c, std::vector<BalanceFlag>& out) {
    const BalanceReportData& r = c.r;
    // Seat 0 is the side that is reported on. It stands alone unless a team contains it; the share
    // below is seat 0's own either way.
    std::vector<int> side{0};
    for (const auto& [t, seats] : r.teams)
        if (std::find(seats.begin(), seats.end(), 0) != seats.end()) side = seats;
    BalanceShare s = BalanceTest::share(wins_of(r, 0), r.counted);
    std::string base = format(
        "The sides aren't the same here (%s), so there's no even share to compare with. Your side (%s) wins %s of %d "
        "%s.",
        r.alone ? "a player alone against everyone else" : "a team against the deck", group_name(r, side).c_str(),
        with_margin(s).c_str(), r.counted, c.word);
    // Points at the target unless the ruleset has no finished one but does have a finished rule
    // for playing alone. With neither present, the suggestion is to add a target.
    const KindRef& about =
        finished_of_kind(c.list, TARGET.class_name).empty() && !finished_of_kind(c.list, ALONE.class_name).empty()
            ? ALONE
            : TARGET;
    // The entire interval must be below 20, and further down above 80, before a warning is given.
    // A side winning 15% with a high end of 24 gets just the neutral note.
    if (s.high < 20) {
        BalanceFlag f = flag(BalanceTest::WARN, "sides_hard",
                             base + " Your side hardly ever wins: is it meant to be this hard?",
                             "Your side hardly ever wins",
                             format("Your side wins only %s of %s. Is it meant to be this hard?", percent(s).c_str(),
                                    c.word));
        point_at_kind(f, c.list, about);
        out.push_back(std::move(f));
    } else if (s.low > 80) {
        BalanceFlag f = flag(BalanceTest::WARN, "sides_easy",
                             base + " Your side nearly always wins: is it meant to be this easy?",
                             "Your side nearly always wins",
                             format("Your side wins %s of %s. Is it meant to be this easy?", percent(s).c_str(),
                                    c.word));
        point_at_kind(f, c.list, about);
        out.push_back(std::move(f));
    } else {
        out.push_back(flag(BalanceTest::NOTE, "sides", base, format("Your side wins %s", percent(s).c_str())));
    }
}

void tie_findings(const Context& c, std::vector<BalanceFlag>& out) {
    const BalanceReportData& r = c.r;
    // Draws have no winner and shared games have several, so a game falls in at most one of the
    // two and the sum never exceeds `counted`.
    int level = r.draws + r.shared;
    BalanceShare t = BalanceTest::share(level, r.counted);
    if (t.rate >= 10) {
        // A measured rate of 10% is enough to mention ties, but it is a warning only if even the
        // low end reaches 10. Below that rate a few ties are reported as fine, and none at all
        // produce no finding.
        BalanceFlag f = flag(t.low >= 10 ? BalanceTest::WARN : BalanceTest::NOTE, "ties",
                             format("%s of %s end level (%d with no winner, %d shared). A tie-breaker might help.",
                                    with_margin(t).c_str(), c.word, r.draws, r.shared),
                             format("Many %s end level", c.word),
                             format("%s of %s end level. A tie-breaker might help.", percent(t).c_str(), c.word));
        point_at_kind(f, c.list, TIES);
        out.push_back(std::move(f));
    } else if (level > 0) {
        out.push_back(flag(BalanceTest::OK, "ties_rare", format("Ties are rare: %d of %d %s.", level, r.counted, c.word),
                           "Ties are rare"));
    }
}

void endless_finding(const Context& c, std::vector<BalanceFlag>& out) {
    const BalanceReportData& r = c.r;
    BalanceFlag f = flag(BalanceTest::WARN, "endless",
                         format("%d of %d games hadn't ended after %d hands, and were stopped. The game may never end "
                                "for some players (check Game end, and what scores).",
                                r.capped, r.games, BalanceTest::HAND_CAP),
                         "Some games never end",
                         format("%d of %d games were still going after %d hands.", r.capped, r.games,
                                BalanceTest::HAND_CAP));
    // Both kinds of ending rule are listed, since either may be the one that is never reached. If
    // neither exists the flag simply points at no rule.
    f.rules = finished_of_kind(c.list, "GameEndBlock");
    for (int i : finished_of_kind(c.list, "TrackEndBlock")) f.rules.push_back(i);
    out.push_back(std::move(f));
}

void length_finding(const Context& c, std::vector<BalanceFlag>& out) {
    const BalanceHands& h = c.r.hands;
    // The rounded mean serves the headline alone, and also picks singular or plural: 1.4 gives "1
    // hand", 1.6 gives "2 hands". The lengths include games stopped at the cap.
    long mean = std::lround(h.mean);
    out.push_back(flag(BalanceTest::NOTE, "length",
                       format("A game lasts %.1f hands on average (from %d to %d; half are %d or shorter), about %.0f "
                              "tricks a hand.",
                              h.mean, h.shortest, h.longest, h.median, c.r.tricks_per_hand),
                       format("Games last about %ld hand%s", mean, mean == 1 ? "" : "s")));
}

void comeback_findings(const Context& c, std::vector<BalanceFlag>& out) {
    const BalanceReportData& r = c.r;
    // Both shares are taken over multi_hand, not over all counted games. They overlap freely: a
    // winner can be last after one hand and leading at the halfway point.
    BalanceShare held = BalanceTest::share(r.leader_held, r.multi_hand);
    BalanceShare back = BalanceTest::share(r.comebacks, r.multi_hand);
    std::string base = format(
        "Whoever leads halfway through wins %s of games; the winner was in last place after some hand %s of the time.",
        with_margin(held).c_str(), with_margin(back).c_str());
    if (held.low >= 85) {
        out.push_back(flag(BalanceTest::WARN, "runaway",
                           base + " An early lead nearly always holds: the second half may feel decided.",
                           "An early lead nearly always holds",
                           format("Whoever leads halfway wins %s of games, so the second half may feel decided.",
                                  percent(held).c_str())));
    } else if (back.rate < 3 && r.seats > 2) {
        out.push_back(flag(BalanceTest::NOTE, "no_comebacks", base + " Comebacks from last place almost never happen.",
                           "Comebacks from last place are rare"));
    } else {
        out.push_back(
            flag(BalanceTest::OK, "comebacks", base + " Leads change hands: comebacks happen.", "Comebacks happen"));
    }
}

void skill_findings(const Context& c, std::vector<BalanceFlag>& out) {
    const BalanceSkill& k = c.r.skill;
    BalanceShare careful = BalanceTest::share(k.careful, k.games);
    BalanceShare random = BalanceTest::share(k.random, k.games);
    double edge = careful.rate - random.rate;
    std::string base = format(
        "A careful player wins %s of %d %s against players picking at random; the same seat picking at random itself "
        "wins %s.",
        with_margin(careful).c_str(), k.games, c.word, with_margin(random).c_str());
    // The two intervals must not touch: the careful player's low end has to be above the random
    // player's high end. A smaller lead that still reaches MIN_GAP is only a note, and anything
    // less, a negative edge included, is reported as luck.
    if (careful.low > random.high) {
        out.push_back(flag(BalanceTest::OK, "skill", base + format(" Playing well clearly pays off (%+.0f points).", edge),
                           "Playing well pays off"));
    } else if (edge >= BalanceTest::MIN_GAP) {
        out.push_back(flag(BalanceTest::NOTE, "some_skill",
                           base + " Playing well seems to help a little, but not by more than the margins.",
                           "Playing well helps a little"));
    } else {
        out.push_back(flag(BalanceTest::WARN, "luck",
                           base +
                               " Careful play makes no clear difference: the game may be mostly luck, or the computer "
                               "doesn't know how to play it well.",
                           "Careful play makes no clear difference",
                           "Playing carefully makes no clear difference, so it may be mostly luck."));
    }
}

void silent_findings(const Context& c, std::vector<BalanceFlag>& out) {
    std::vector<const BalanceDecision*> silent;
    // Unfinished rules are skipped, as a rule that isn't complete can't be expected to decide
    // anything.
    for (const auto& d : c.r.decisions)
        if (d.finished && d.count == 0) silent.push_back(&d);
    if (silent.empty()) {
        out.push_back(flag(BalanceTest::OK, "all_used", "Every rule decided something at least once.",
                           "Every rule did something"));
        return;
    }
    std::vector<std::string> names, titles;
    for (const auto* d : silent) {
        std::string n = format("%s (\"%s\")", d->title.c_str(), d->sentence.c_str());
        // A negative section marks a modifier, whose own title says little without the block it
        // sits on.
        if (d->section < 0) n += " on " + d->on;
        names.push_back(std::move(n));
        titles.push_back(d->title);
    }
    bool one = silent.size() == 1;
    BalanceFlag f = flag(
        BalanceTest::WARN, "silent",
        format("Never decided anything in %d %s: %s. Check that %s can happen, or take %s out.", c.r.games, c.word,
               text::join(names, "; ").c_str(), one ? "it" : "they", one ? "it" : "them"),
        one ? format("%s never did anything", titles[0].c_str()) : format("%d rules never did anything", int(silent.size())),
        format("%s never did anything in %d %s.", and_list(titles).c_str(), c.r.games, c.word));
    // The stored index is the position in rule_list, so the flag leads back to the same rule.
    for (const auto* d : silent) f.rules.push_back(d->index);
    out.push_back(std::move(f));
}

void gap_findings(const Context& c, std::vector<BalanceFlag>& out) {
    for (const auto& g : c.r.gaps) {
        // Known kinds are put into words; any other kind is shown as it stands and gets no
        // suggestion below, because no rule kind is tied to it.
        std::string said = g.kind == "tie" ? "who wins a tie" : g.kind == "stuck" ? "what a player with no allowed card does" : g.kind;
        BalanceFlag f = flag(BalanceTest::WARN, "gap",
                             format("No rule says %s: it came up %d times, in %d of %d %s. A playtest would stop and ask.",
                                    said.c_str(), g.count, g.games, c.r.games, c.word),
                             format("No rule says %s", said.c_str()),
                             format("Nothing says %s, and it came up in %d of %d %s.", said.c_str(), g.games,
                                    c.r.games, c.word));
        if (g.kind == "tie") point_at_missing(f, TIES);
        else if (g.kind == "stuck") point_at_missing(f, STUCK);
        out.push_back(std::move(f));
    }
}

}  // namespace

int BalanceTest::first_games() { return PlayOnly::app() ? PHONE_GAMES : GAMES; }

// Sets the numbering used throughout the report: each block, followed directly by its modifiers
// that aren't filters. Whoever resolves BalanceFlag::rules or a decision's index must use this
// same order. The pointers are borrowed from the ruleset and live no longer than its blocks.
std::vector<const RuleBlock*> BalanceTest::rule_list(const Ruleset& rules) {
    std::vector<const RuleBlock*> out;
    for (const auto& b : rules.all_blocks()) {
        out.push_back(b.get());
        for (const Modifier* m : b->all_modifiers())
            if (!m->is_filter()) out.push_back(m);
    }
    return out;
}

// The Wilson score interval, which stays sensible for rates near 0 and 100 and for few games.
// `count` must lie between 0 and `total`, or the value under the root can turn negative. A total
// of zero gives the default share.
BalanceShare BalanceTest::share(int count, int total) {
    BalanceShare s;
    if (total <= 0) return s;
    double n = total;
    double p = double(count) / n;
    double z2 = Z * Z;
    double denom = 1 + z2 / n;
    // The centre is pulled from the measured rate towards one half, more so for small n. With
    // count 0, centre and half come out equal, so low is 0 while high is z2 / (n + z2), still
    // above zero: no wins seen doesn't mean none are possible.
    double centre = (p + z2 / (2 * n)) / denom;
    double half = Z * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / denom;
    s.rate = 100.0 * count / total;
    // The margin is half the interval's width around that shifted centre, so rate plus or minus
    // margin isn't exactly low to high. Findings compare against low and high; the margin is for
    // display.
    s.margin = 100 * half;
    s.low = 100 * std::max(0.0, centre - half);
    s.high = 100 * std::min(1.0, centre + half);
    return s;
}

BalanceReportData BalanceTest::make_report(const Ruleset& rules, int games, int seed,
                                           const std::vector<BalanceGameResult>& results, const DecisionTally& counts,
                                           const std::vector<BalanceSkillPair>& skill, double seconds) {
    BalanceReportData r;
    r.name = rules.game_name;
    r.seats = rules.seats();
    r.games = games;
    r.seed = seed;
    r.problems = rules.problems();
    r.seconds = seconds;
    // Rules with problems must leave before an engine is made from them below. The report then
    // carries one flag and no statistics.
    if (!r.problems.empty()) {
        std::string all = text::join(r.problems, " ");
        r.flags.push_back(flag(WARN, "cant_play", format("This game can't be played yet: %s", all.c_str()),
                               "This game can't be played yet", format("It can't be played yet: %s", all.c_str())));
        r.seconds = 0;
        return r;
    }
    if (games <= 0) {
        r.flags.push_back(flag(NOTE, "no_games", "No games were finished yet.", "No games yet",
                               "No games were finished yet."));
        return r;
    }

    {
        // A throwaway engine tells the deck's seat; making one on the main
        // thread sets the table's shared deck seat, which is put back.
        int shown_deck_seat = Seats::deck_seat;
        // Aliasing an empty shared_ptr gives a pointer without a reference count, so nothing
        // deletes the caller's ruleset when the engine goes. The caller must keep `rules` alive
        // through this block.
        std::shared_ptr<Ruleset> view(std::shared_ptr<Ruleset>(), const_cast<Ruleset*>(&rules));  // owns nothing
        TrickGame engine(view);
        r.deck_seat = engine.deck_seat();
        if (Seats::on_main_thread()) Seats::deck_seat = shown_deck_seat;
    }
    for (int s = 0; s < r.seats; ++s) r.seat_names.push_back(Seats::name_of(s, r.seats, false, r.deck_seat));
    r.one_hand_games = !rules.plays_a_game();
    r.has_dealer = rules.has_dealer();
    // Has to come before tally, which ignores winners that have no slot here.
    r.wins.assign(size_t(std::max(r.seats, 0)), 0);

    tally(r, results);

    std::vector<const RuleBlock*> list = rule_list(rules);
    for (size_t i = 0; i < list.size(); ++i) {
        const RuleBlock* b = list[i];
        BalanceDecision d;
        d.title = b->title();
        d.sentence = b->own_sentence();
        if (b->is_modifier()) {
            for (const auto& top : rules.all_blocks())
                if (!top->path_to(b).empty()) {
                    d.on = top->title();
                    break;
                }
        }
        // The tally is looked up by the block itself; a rule without an entry counts as 0 and, if
        // finished, ends up among the silent ones.
        auto it = counts.find(b);
        d.count = it == counts.end() ? 0 : it->second;
        d.finished = b->is_finished();
        d.section = b->is_modifier() ? -1 : b->section();
        d.index = int(i);
        r.decisions.push_back(std::move(d));
    }

    r.skill.games = int(skill.size());
    for (const auto& p : skill) {
        r.skill.careful += p.careful ? 1 : 0;
        r.skill.random += p.random ? 1 : 0;
    }

    Context c{r, list, r.one_hand_games ? "hands" : "games"};
    std::vector<BalanceFlag> flags;
    // An even share exists only if all sides are alike. A deck that holds a seat, or one player
    // against the rest, makes the comparison meaningless, and seat 0's side is reported on
    // instead.
    bool symmetric = r.deck_seat == -1 && !r.alone;
    if (r.counted > 0) {
        if (symmetric) seat_findings(c, flags);
        else side_findings(c, flags);
        tie_findings(c, flags);
    }
    if (r.capped > 0) endless_finding(c, flags);
    if (!r.one_hand_games) length_finding(c, flags);
    // Under 20 games of several hands, shares of leads and comebacks would be too rough to report.
    if (r.multi_hand >= 20) comeback_findings(c, flags);
    skill_findings(c, flags);
    silent_findings(c, flags);
    gap_findings(c, flags);
    r.flags = std::move(flags);
    return r;
}

// Picks by the order of ORDER, not by the order in the report, so a small `most` keeps the
// gravest. One kind can fill several places, such as two seats that are behind. A new kind of
// warning must be added to ORDER, or it never shows here.
std::vector<BalanceFlag> BalanceTest::top_warnings(const BalanceReportData& report, int most) {
    static constexpr const char* ORDER[] = {"cant_play",   "gap",        "endless", "silent",  "seat_behind", "seat_ahead",
                                            "sides_hard", "sides_easy", "ties",    "runaway", "luck"};
    std::vector<BalanceFlag> out;
    for (const char* kind : ORDER)
        for (const auto& f : report.flags) {
            if (int(out.size()) >= most) return out;
            if (f.level == WARN && f.kind == kind) out.push_back(f);
        }
    return out;
}

std::string BalanceTest::text(const BalanceReportData& r) {
    std::vector<std::string> lines;
    lines.push_back(format("Balance test: %s", r.name.c_str()));
    // A report cut short has no statistics to print, so its first flag is the whole message.
    if (!r.is_full()) {
        if (!r.flags.empty()) lines.push_back(r.flags.front().text);
        return text::join(lines, "\n");
    }
    const char* word = r.one_hand_games ? "hands" : "games";
    lines.push_back(format("%d %s by the computer, %d seats, dice %d (%.0f s).", r.games, word, r.seats, r.seed,
                           r.seconds));
    if (r.one_hand_games) lines.push_back("There's no Game end rule, so every hand is counted as a game of its own.");

    lines.push_back("");
    lines.push_back("What it found");
    // Goes through the flags once per level, so warnings come first, then notes, then what is
    // fine, with the report's order kept inside each level.
    for (const auto& [level, mark] : {std::pair{WARN, "!"}, std::pair{NOTE, "-"}, std::pair{OK, "ok"}})
        for (const auto& f : r.flags)
            if (f.level == level) lines.push_back(format("  %-2s %s", mark, f.text.c_str()));

    lines.push_back("");
    lines.push_back("Wins by seat (careful players everywhere)");
    for (int s = 0; s < int(r.seat_names.size()); ++s) {
        BalanceShare w = share(wins_of(r, s), r.counted);
        std::vector<std::string> notes;
        if (s == 0 && r.has_dealer) notes.push_back("deals the first hand");
        int leads = first_leads_of(r, {s});
        if (leads > 0) notes.push_back(format("leads first in %d%% of %s", rounded_percent(leads, r.games), word));
        if (s == r.deck_seat) notes.push_back("the deck");
        lines.push_back(format("  %-9s %5.1f%%  (%.0f to %.0f)  %s", r.seat_names[size_t(s)].c_str(), w.rate, w.low,
                               w.high, text::join(notes, ", ").c_str()));
    }
    if (!r.teams.empty()) {
        lines.push_back("Teams");
        for (const auto& [t, seats] : r.teams) {
            auto it = r.team_wins.find(t);
            // Uses the wins counted per team, where partners winning together add one, so the
            // share stays comparable with the seats above.
            BalanceShare w = share(it == r.team_wins.end() ? 0 : it->second, r.counted);
            lines.push_back(format("  %-24s %5.1f%%  (%.0f to %.0f)", group_name(r, seats).c_str(), w.rate, w.low, w.high));
        }
    }
    lines.push_back(format("Level at the end: %d with no winner, %d shared. Stopped as endless: %d.", r.draws, r.shared,
                           r.capped));

    lines.push_back("");
    lines.push_back(
        "How often each rule decided something (each time the game asked it and used its answer; 0 means never)");
    for (const auto& d : r.decisions)
        lines.push_back(format("  %8s  %s%s", std::to_string(d.count).c_str(), d.section < 0 ? "  ▸ " : "",
                               d.sentence.c_str()));

    lines.push_back("");
    lines.push_back(format(
        "The percentages are shares of %d %s, so they wobble: \"give or take\" and the ranges in brackets are where "
        "the real rate is, 99 times in 100. A finding is flagged only when it's outside that range and at least %d "
        "points from even. More games make the ranges narrower.",
        r.counted, word, int(MIN_GAP)));
    lines.push_back(
        "Results are only as good as the computer players. They play like sensible beginners: an expert might find an "
        "edge they miss, and a rule they never use well can look weaker than it is.");
    return text::join(lines, "\n");
}

}  // namespace velloran
