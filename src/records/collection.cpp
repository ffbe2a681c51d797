/*
 * Keeps the player's money and the marks that decide what may still be paid, all in one ledger.
 * The earning methods share a path: read the ledger, check the game's length and the marks, change
 * the ledger in memory through helpers such as _mark and _pay, then write it through _kept or
 * _save. Most helpers don't write, so their changes are lost unless the caller does. When the
 * ledger can't be read, a method gives up before writing, so nothing is put in its place.
 */
#include "records/collection.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <set>

#include "base/play_only.h"
#include "base/report.h"
#include "base/user_dir.h"

namespace velloran {

namespace {

constexpr int64_t MOST = std::numeric_limits<int64_t>::max();

// Money never wraps round: sums stop at the largest number.
int64_t plus(int64_t a, int64_t b) {
    // Compares with the room left, since an overflowing signed sum would itself be undefined.
    // Callers here add positive amounts, so the lower end isn't tested.
    if (b > 0 && a > MOST - b) return MOST;
    return a + b;
}

// Dereferences the result directly, so the id must be one that ShopItems has a row for.
const PayoutRow& row_of(const std::string& id) { return *ShopItems::payout(id); }

std::string words(int64_t amount) {
    bool negative = amount < 0;
    // Negated as unsigned, because the lowest int64_t has no positive counterpart.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
    std::string digits = std::to_string(magnitude);
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes where a multiple of three digits is left: 1234567 has 7 digits, so before i
        // = 1 and i = 4, giving 1,234,567.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

bool has(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

ConfigList texts_list(const std::vector<std::string>& texts) {
    ConfigList list;
    for (const auto& t : texts) list.emplace_back(t);
    return list;
}

}  // namespace

// --- Paths, clock and small steps ---

std::string Collection::DEFAULT_PATH() { return user_path("collection.cfg"); }

std::string Collection::ledger_path() { return path.empty() ? DEFAULT_PATH() : path; }

void Collection::_warn(const std::string& text) { report_warning(text); }

void Collection::_log(const std::string& channel, const std::string& text) {
    if (log_line) log_line(channel, text);
}

std::string Collection::_today() {
    // A set day stands in for the clock. Otherwise it is the local date, so daily limits start
    // anew at local midnight.
    if (!day_for_checks.empty()) return day_for_checks;
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
    return buf;
}

double Collection::_now() {
    if (time_for_checks >= 0) return time_for_checks;
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Skips entries that aren't text. _mark writes the list back from this, so such entries leave the
// ledger when it next adds something.
std::vector<std::string> Collection::_strings_in(const Ledger& ledger, const std::string& key) {
    std::vector<std::string> out;
    for (const auto& v : ledger.get(key).as_list())
        if (v.is_text()) out.push_back(*v.text());
    return out;
}

std::map<std::string, int64_t> Collection::_whole_numbers_in(const Ledger& ledger, const std::string& key) {
    std::map<std::string, int64_t> out;
    for (const auto& [k, v] : ledger.get(key).as_record())
        if (k.is_text() && v.is_whole() && v.as_whole() > 0) out[*k.text()] = v.as_whole();
    return out;
}

// A real number is cut to its whole part, so 12.9 gives 12; negative amounts and other types read
// as 0.
int64_t Collection::_points_in(const Ledger& ledger) {
    ConfigValue v = ledger.get("points");
    if (v.is_whole()) return std::max<int64_t>(0, v.as_whole());
    if (v.is_real()) {
        double d = std::trunc(v.as_real());
        if (std::isnan(d) || d <= 0) return 0;
        // As a double this limit rounds up to 2^63, one more than fits, so >= is needed: casting a
        // number that large would be undefined.
        if (d >= 9223372036854775807.0) return MOST;
        return static_cast<int64_t>(d);
    }
    return 0;
}

void Collection::_set_points(Ledger& ledger, int64_t points) { ledger.set("points", std::max<int64_t>(0, points)); }

// Returns whether the text was new, which callers use as a once-only gate. The caller still has to
// write the ledger.
bool Collection::_mark(Ledger& ledger, const std::string& key, const std::string& text) {
    auto list = _strings_in(ledger, key);
    if (has(list, text)) return false;
    list.push_back(text);
    ledger.set(key, texts_list(list));
    return true;
}

void Collection::_add_tally(Ledger& ledger, const std::string& id) {
    // Rebuilt from the readable entries, so a malformed tally is mended here.
    ConfigRecord tally;
    for (const auto& [k, n] : _whole_numbers_in(ledger, "tally")) tally.set(k, n);
    const ConfigValue* old = tally.find(id);
    tally.set(id, plus(old ? old->as_whole() : 0, 1));
    ledger.set("tally", tally);
}

namespace {

// The id's payout times still inside the busy window. A time ahead of now
// (the clock was set back) does not count, or the payout could stay busy for
// as long as the clock was off.
std::vector<double> recent_times(const Collection::Ledger& ledger, const std::string& id, double now) {
    std::vector<double> out;
    const ConfigValue* times = ledger.get("recent").as_record().find(id);
    if (!times) return out;
    for (const auto& t : times->as_list()) {
        if (!t.is_number()) continue;
        double age = now - t.as_real();
        // A payout made at this very moment counts; one exactly as old as the window doesn't.
        if (age >= 0 && age < ShopItems::BUSY_MINUTES * 60.0) out.push_back(t.as_real());
    }
    return out;
}

}  // namespace

// The busy minimum takes over once the id has BUSY_TIMES payouts in the window; a shortest_busy of
// 0 turns that off. An id without a row is never long enough.
bool Collection::_long_enough(const Ledger& ledger, const std::string& id, int tricks) {
    const PayoutRow* row = ShopItems::payout(id);
    if (!row) return false;
    int least = row->shortest;
    if (row->shortest_busy > 0 &&
        static_cast<int>(recent_times(ledger, id, _now()).size()) >= ShopItems::BUSY_TIMES)
        least = row->shortest_busy;
    return tricks >= least;
}

// Call it after _long_enough, or this payout would count against itself. Times outside the window
// are left out of the new list, so it doesn't grow without end.
void Collection::_note_paid(Ledger& ledger, const std::string& id) {
    double now = _now();
    ConfigList times;
    for (double t : recent_times(ledger, id, now)) times.emplace_back(t);
    times.emplace_back(now);
    ConfigValue recent = ledger.get("recent");
    ConfigRecord record = recent.is_record() ? *recent.record() : ConfigRecord{};
    record.set(id, times);
    ledger.set("recent", record);
}

std::string Collection::_filled(const std::string& line, int64_t count) {
    const std::string mark = "{n}";
    auto at = line.find(mark);
    if (at == std::string::npos) return line;
    std::string head = line.substr(0, at) + std::to_string(count);
    std::string rest = line.substr(at + mark.size());
    // With "{n} cards given" and 1, rest is " cards given"; its first word ends at 6, and erasing
    // the letter at 5 gives "1 card given".
    if (count == 1) {
        // The first word after the count that ends in "s" becomes singular.
        size_t i = 0;
        while (i < rest.size()) {
            while (i < rest.size() && rest[i] == ' ') ++i;
            size_t end = i;
            while (end < rest.size() && rest[end] != ' ') ++end;
            if (end > i && rest[end - 1] == 's') {
                rest.erase(end - 1, 1);
                break;
            }
            i = end;
        }
    }
    return head + rest;
}

std::string Collection::money_line(const PaidRow& row) { return row.line + " +" + words(row.amount); }

// Applies the row's own limits and books the money in memory; a null row is looked up by id. An
// empty result means that nothing was paid and the ledger is unchanged.
std::vector<PaidRow> Collection::_pay(Ledger& ledger, const std::string& id, const PayoutRow* row) {
    if (!row) row = ShopItems::payout(id);
    if (!row || row->amount <= 0) return {};
    int64_t paid_today = 0;
    if (row->per_day > 0) {
        // The entry holds a day and a count; one from another day, or a malformed one, counts as
        // 0. With per_day 3, an entry of today and 2 pays once more and becomes 3, and the next
        // call is turned down.
        const ConfigValue* day = ledger.get("days").as_record().find(id);
        if (day && day->is_list() && day->list()->size() == 2 && (*day->list())[0].is_text() &&
            *(*day->list())[0].text() == _today() && (*day->list())[1].is_whole())
            paid_today = std::max<int64_t>(0, (*day->list())[1].as_whole());
        if (paid_today >= row->per_day) return {};
    }
    // Comes after the daily test, so a payout refused for today isn't marked as done for good.
    if (row->once && !_mark(ledger, "done", id)) return {};
    if (row->per_day > 0) {
        ConfigValue days = ledger.get("days");
        ConfigRecord record = days.is_record() ? *days.record() : ConfigRecord{};
        record.set(id, ConfigList{ConfigValue(_today()), ConfigValue(paid_today + 1)});
        ledger.set("days", record);
    }
    _set_points(ledger, plus(_points_in(ledger), row->amount));
    return {PaidRow{row->amount, row->line}};
}

void Collection::_log_rows(const Ledger& ledger, const std::vector<PaidRow>& rows) {
    // The ledger already holds the payout, so the rows are taken off and added back one by one:
    // 150 with rows of 20 and 30 logs totals of 120 and 150.
    int64_t total = _points_in(ledger);
    for (const auto& r : rows) total -= r.amount;
    for (const auto& r : rows) {
        total += r.amount;
        _log("points", r.line + ": +" + std::to_string(r.amount) + ", " + std::to_string(total) + " in all");
    }
}

bool Collection::_save(const Ledger& ledger, const std::vector<PaidRow>& rows) {
    // Written before it is logged, so the log shows no money that wasn't saved.
    if (!_write(ledger)) return false;
    _log_rows(ledger, rows);
    return true;
}

std::vector<PaidRow> Collection::_kept(const Ledger& ledger, const std::vector<PaidRow>& rows) {
    // A failed write gives no rows, so the caller isn't told of money that wasn't stored.
    return _save(ledger, rows) ? rows : std::vector<PaidRow>{};
}

// --- Rules already known ---

bool Collection::_knows_rules(Ledger& ledger, const std::string& key, const RulesFacts& rules) {
    // Rules may still be listed under their old key; then the current key is added and the ledger
    // written at once. That write takes in the whole ledger, so callers ask this before they
    // change anything else.
    auto list = _strings_in(ledger, key);
    if (has(list, rules.key)) return true;
    if (!rules.old_key.empty() && has(list, rules.old_key)) {
        _mark(ledger, key, rules.key);
        _write(ledger);
        return true;
    }
    return false;
}

bool Collection::_mark_rules(Ledger& ledger, const std::string& key, const RulesFacts& rules) {
    if (_knows_rules(ledger, key, rules)) return false;
    return _mark(ledger, key, rules.key);
}

bool Collection::_rules_are_yours(Ledger& ledger, const RulesFacts& rules) {
    return !_knows_rules(ledger, "from_links", rules) && !rules.is_template;
}

// --- Money ---

int64_t Collection::points() {
    auto ledger = _read();
    return ledger ? _points_in(*ledger) : 0;
}

bool Collection::add_points(int64_t amount) {
    if (amount <= 0) return false;
    auto ledger = _read();
    if (!ledger) return false;
    _set_points(*ledger, plus(_points_in(*ledger), amount));
    return _write(*ledger);
}

bool Collection::earn_trick() { return add_points(row_of("trick").amount); }

// Builds the row without touching the ledger; booking is done by earn_trick, one trick per call.
std::vector<PaidRow> Collection::tricks_row(int paid_tricks) {
    const PayoutRow& row = row_of("trick");
    // Widened before multiplying, so a large count can't overflow int.
    int64_t amount = static_cast<int64_t>(paid_tricks) * row.amount;
    if (paid_tricks <= 0 || amount <= 0) return {};
    return {PaidRow{amount, _filled(row.line, paid_tricks)}};
}

std::vector<PaidRow> Collection::earn_moments(const std::vector<std::string>& moment_ids, int tricks) {
    auto ledger = _read();
    if (!ledger) return {};
    std::vector<PaidRow> rows;
    bool any = false;
    for (const auto& id : moment_ids) {
        if (!_long_enough(*ledger, id, tricks)) continue;
        any = true;
        for (auto& r : _pay(*ledger, id)) rows.push_back(r);
        // Counted even when nothing was paid, as for a once-only moment paid before.
        _add_tally(*ledger, id);
    }
    // Goes on even with no rows if a moment was long enough, because its tally still needs saving.
    // The moments share one write, so they are stored together or not at all.
    if (!any) return {};
    return _kept(*ledger, rows);
}

std::vector<PaidRow> Collection::earn_given_away(const std::vector<int>& card_points, int tricks) {
    auto ledger = _read();
    if (!ledger) return {};
    const PayoutRow& row = row_of("shed");
    if (row.amount <= 0 || tricks < row.shortest) return {};
    int64_t sum = 0;
    // Caps a single card: with a cap of 10 and an amount of 1, cards of 4 and 15 bring 14, while
    // the count in the line is 2.
    for (int p : card_points) sum += std::min(p, ShopItems::MOST_FOR_A_CARD);
    sum *= row.amount;
    if (sum <= 0) return {};
    _set_points(*ledger, plus(_points_in(*ledger), sum));
    return _kept(*ledger, {PaidRow{sum, _filled(row.line, static_cast<int64_t>(card_points.size()))}});
}

std::vector<PaidRow> Collection::earn_win(int tricks) {
    auto ledger = _read();
    if (!ledger) return {};
    bool first = !has(_strings_in(*ledger, "done"), "first-win");
    std::string id = first ? "first-win" : "win";
    // Checked before anything is marked, so a game that is too short leaves the first win to be
    // earned later.
    if (!_long_enough(*ledger, id, tricks)) return {};
    // Under "win" for the first one too, so it counts towards the busy limit and the tally of
    // later wins.
    _note_paid(*ledger, "win");
    _add_tally(*ledger, "win");
    _mark(*ledger, "done", "first-win");
    return _kept(*ledger, _pay(*ledger, id));
}

std::vector<PaidRow> Collection::earn_link_win(const RulesFacts* rules, int tricks) {
    if (!rules) return {};
    auto ledger = _read();
    if (!ledger) return {};
    if (!_long_enough(*ledger, "link-win", tricks)) return {};
    // The rules must be listed as come from a link, which earn_imported does, and must not be a
    // template.
    if (!_knows_rules(*ledger, "from_links", *rules) || rules->is_template) return {};
    // The last test, because it marks: rules get past it once, and a game that is too short
    // doesn't use that up.
    if (!_mark_rules(*ledger, "link_wins", *rules)) return {};
    return _kept(*ledger, _pay(*ledger, "link-win"));
}

std::vector<PaidRow> Collection::earn_built(const RulesFacts* rules, bool already_paid,
                                            const std::string& game_path, int tricks, bool* paid) {
    // Set first, so the early returns report false. It turns true after a successful save, even if
    // the row's limits left no rows.
    if (paid) *paid = false;
    if (PlayOnly::on() || !rules || already_paid) return {};
    auto ledger = _read();
    if (!ledger) return {};
    // A saved game that was paid before is recognised by its path. Without a path there is nothing
    // to look up, and already_paid has to tell.
    if (!game_path.empty() && has(_strings_in(*ledger, "built"), game_path)) return {};
    if (!_rules_are_yours(*ledger, *rules)) return {};
    bool first = !has(_strings_in(*ledger, "done"), "built-first");
    std::string id = first ? "built-first" : "built";
    if (!_long_enough(*ledger, id, tricks)) return {};
    if (!game_path.empty()) _mark(*ledger, "built", game_path);
    if (!first) _note_paid(*ledger, "built");
    _mark(*ledger, "done", "built-first");
    auto rows = _pay(*ledger, id);
    if (!_save(*ledger, rows)) return {};
    if (paid) *paid = true;
    return rows;
}

// Serves a game that was paid before it had a path: listing the path now lets earn_built turn it
// down later.
void Collection::remember_saved(bool paid_for_building, const std::string& game_path) {
    if (game_path.empty() || !paid_for_building) return;
    auto ledger = _read();
    if (!ledger) return;
    if (_mark(*ledger, "built", game_path)) _write(*ledger);
}

// Rules from a link or a template earn nothing here. How often others are paid is up to the limits
// of the "saved" row, applied in _pay.
std::vector<PaidRow> Collection::earn_saved(const RulesFacts& rules) {
    if (PlayOnly::on() || !rules.playable) return {};
    auto ledger = _read();
    if (!ledger) return {};
    if (!_rules_are_yours(*ledger, rules)) return {};
    return _kept(*ledger, _pay(*ledger, "saved"));
}

// Unlike earn_saved, this also pays for rules from links and for templates, and doesn't ask about
// PlayOnly.
std::vector<PaidRow> Collection::earn_shared(const RulesFacts& rules) {
    if (!rules.playable) return {};
    auto ledger = _read();
    if (!ledger) return {};
    return _kept(*ledger, _pay(*ledger, "shared"));
}

std::vector<PaidRow> Collection::earn_imported(const RulesFacts& rules) {
    auto ledger = _read();
    if (!ledger) return {};
    // Does two jobs: it turns away rules imported before, and it records the source that
    // _rules_are_yours and earn_link_win ask about.
    if (!_mark_rules(*ledger, "from_links", rules)) return {};
    std::vector<PaidRow> rows;
    if (rules.playable) rows = _pay(*ledger, "imported");
    // Saved even without pay, so the game stays marked as not the player's own.
    return _kept(*ledger, rows);
}

}  // namespace velloran
