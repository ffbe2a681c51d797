// Items, purchases and trophy awards, kept in the money ledger.
#include <algorithm>
#include <set>

#include "records/collection.h"

namespace velloran {

namespace {

bool has(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

// Writes the same keys _trophies_in reads back. The face key is left out when the row has no face,
// so the row reads back without one rather than with an empty one.
ConfigValue row_value(const TrophyRow& row) {
    ConfigRecord record{{"id", row.id}, {"when", row.when}, {"game", row.game}};
    if (row.face) {
        ConfigRecord face;
        for (const auto& [part, choice] : *row.face) face.set(part, choice);
        record.set("face", face);
    }
    return record;
}

}  // namespace

// --- Copies owned ---

int64_t Collection::_count_from(const Ledger& ledger, const std::string& id) {
    // An id the shop doesn't list counts as 0, whatever the ledger holds for it.
    const ItemRow* row = ShopItems::item(id);
    if (!row) return 0;
    int64_t n = has(_strings_in(ledger, "bought"), id) ? 1 : 0;
    auto counts = _whole_numbers_in(ledger, "counts");
    // A number in "counts" replaces the 1 from the older "bought" list and isn't added to it: an
    // item in both, with a count of 3, gives 3.
    if (auto it = counts.find(id); it != counts.end()) n = it->second;
    // A built item the player starts with is never below 1, even with nothing in the ledger, and a
    // negative count comes out as 0.
    return std::max<int64_t>(n, row->built && row->starts ? 1 : 0);
}

int64_t Collection::count(const std::string& id) {
    auto ledger = _read();
    // A ledger that can't be read is treated as an empty one, so starting items still count while
    // bought ones show 0.
    return _count_from(ledger ? *ledger : Ledger{}, id);
}

std::vector<std::string> Collection::owned_ids() {
    auto ledger = _read();
    Ledger read = ledger ? *ledger : Ledger{};
    std::vector<std::string> ids;
    for (const auto& [id, row] : ShopItems::ITEMS())
        if (_count_from(read, id) > 0) ids.push_back(id);
    return ids;
}

int Collection::max(const std::string& id) {
    const ItemRow* row = ShopItems::item(id);
    return row ? row->max : 0;
}

int64_t Collection::price(const std::string& id) {
    const ItemRow* row = ShopItems::item(id);
    // -1 marks an unknown id, since 0 is a price a listed item can have.
    return row ? row->points : -1;
}

bool Collection::is_built(const std::string& id) {
    const ItemRow* row = ShopItems::item(id);
    return row && row->built;
}

bool Collection::can_afford(const std::string& id) {
    const ItemRow* row = ShopItems::item(id);
    // Looks at money alone; can_buy also checks the limit on copies and the item it needs.
    return row && points() >= row->points;
}

bool Collection::can_buy(const std::string& id) {
    const ItemRow* row = ShopItems::item(id);
    if (!row || !row->built || row->points == 0) return false;
    auto ledger = _read();
    if (!ledger) return false;
    int64_t copies = _count_from(*ledger, id);
    if (copies >= row->max) return false;
    // Each copy needs its own copy of the other item: with 2 owned, a third can be bought only
    // when at least 3 of the needed item are there.
    if (!row->needs.empty() && _count_from(*ledger, row->needs) <= copies) return false;
    return _points_in(*ledger) >= row->points;
}

bool Collection::buy(const std::string& id) {
    // Read first, so the ledger stays locked from the check to the write.
    auto ledger = _read();
    // can_buy reads the ledger a second time, which works under the lock already held because the
    // mutex is recursive. Its true answer also means the item exists, so the lookup below can be
    // dereferenced.
    if (!ledger || !can_buy(id)) return false;
    const ItemRow& row = *ShopItems::item(id);
    int64_t money = _points_in(*ledger);
    // Checked again on the copy that is about to be changed and written, as can_buy judged a read
    // of its own.
    if (money < row.points) return false;
    // "counts" is written whole, taking in what the older "bought" list said.
    ConfigRecord counts;
    // The old list goes in first so that the real counts, set after it, win where both name an
    // item.
    for (const auto& old : _strings_in(*ledger, "bought"))
        if (!old.empty()) counts.set(old, int64_t{1});
    for (const auto& [key, n] : _whole_numbers_in(*ledger, "counts")) counts.set(key, n);
    // _count_from includes the starting copy, so a first purchase of a starting item stores 2, not
    // 1.
    counts.set(id, _count_from(*ledger, id) + 1);
    ledger->set("counts", counts);
    _set_points(*ledger, money - row.points);
    if (!_write(*ledger)) return false;
    _log("points", "Bought " + id + " for " + std::to_string(row.points) + ": " +
                       std::to_string(_points_in(*ledger)) + " left");
    return true;
}

// --- Trophies ---

const std::vector<std::string>& Collection::trophy_ids() {
    // New trophies are noted and paid in this order. An id added here also needs its own case in
    // deserved, or it is never earned.
    static const std::vector<std::string> ids = {
        "first-win",        "over-the-moon", "called-it", "stuck-with-it", "regular",        "house-recipe",
        "five-on-the-menu", "your-game-my-win", "good-home", "full-house",  "a-stupid-amount"};
    return ids;
}

std::vector<TrophyRow> Collection::_trophies_in(const Ledger& ledger) {
    std::vector<TrophyRow> rows;
    for (const auto& entry : ledger.get("trophies").as_list()) {
        const ConfigRecord* r = entry.record();
        if (!r) continue;
        const ConfigValue* id = r->find("id");
        const ConfigValue* when = r->find("when");
        const ConfigValue* game = r->find("game");
        // A row counts only when id, when and game are all there as text; empty text is fine, as
        // note_old_trophies writes it.
        if (!id || !when || !game || !id->is_text() || !when->is_text() || !game->is_text()) continue;
        TrophyRow row{*id->text(), *when->text(), *game->text(), std::nullopt};
        if (const ConfigValue* face = r->find("face"); face && face->is_record()) {
            SavedFace parts;
            for (const auto& [k, v] : *face->record())
                if (k.is_text() && v.is_text()) parts[*k.text()] = *v.text();
            row.face = parts;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

namespace {

// Which of the trophies the ledger as loaded deserves.
bool deserved(const Collection::Ledger& ledger, const std::string& id) {
    // Judges only by records kept in the ledger, never by the running game, so trophies can also
    // be found for play that came before them.
    auto done = Collection::_strings_in(ledger, "done");
    auto tally = Collection::_whole_numbers_in(ledger, "tally");
    auto counted = [&](const std::string& key) {
        auto it = tally.find(key);
        return it == tally.end() ? int64_t{0} : it->second;
    };
    auto pets = [&] {
        int64_t most = 0;
        // Takes the larger of the pet counts, not their sum: 3 cats and 4 dogs give 4, short of
        // the 5 for "full-house".
        for (const auto& pet : Collection::PETS) most = std::max(most, Collection::_count_from(ledger, pet));
        return most;
    };
    const auto& needs = Collection::TROPHY_NEEDS;
    if (id == "first-win") return has(done, "first-win");
    if (id == "over-the-moon") return counted("moon") >= 1;
    if (id == "called-it") return counted("exact") >= 1;
    if (id == "stuck-with-it") return has(done, "stuck-dealer") || counted("stuck-dealer") >= 1;
    if (id == "regular") return counted("win") >= needs.at("regular");
    if (id == "house-recipe") return has(done, "built-first");
    if (id == "five-on-the-menu") {
        auto built = Collection::_strings_in(ledger, "built");
        // The set drops repeats, so a ruleset listed twice in "built" counts once.
        return static_cast<int>(std::set<std::string>(built.begin(), built.end()).size()) >=
               needs.at("five-on-the-menu");
    }
    if (id == "your-game-my-win") return !Collection::_strings_in(ledger, "link_wins").empty();
    if (id == "good-home") return pets() >= 1;
    if (id == "full-house") return pets() >= needs.at("full-house");
    if (id == "a-stupid-amount") return Collection::_count_from(ledger, Collection::DICE) >= needs.at("a-stupid-amount");
    return false;
}

}  // namespace

// Changes only the loaded ledger; the caller has to write it. With nothing new the ledger stays
// untouched and the result is empty, which tells callers to skip the write.
std::vector<std::string> Collection::_add_new_trophies(Ledger& ledger, const std::string& when,
                                                       const std::string& game_name, bool with_face) {
    auto kept = _trophies_in(ledger);
    std::vector<std::string> held;
    for (const auto& r : kept) held.push_back(r.id);
    std::vector<std::string> noted;
    for (const auto& id : trophy_ids()) {
        if (has(held, id) || !deserved(ledger, id)) continue;
        TrophyRow row{id, when, game_name, std::nullopt};
        // The face is taken at the moment of earning; calling player_face while it is unset would
        // throw.
        if (with_face && player_face) row.face = player_face();
        kept.push_back(std::move(row));
        noted.push_back(id);
    }
    if (noted.empty()) return {};
    ConfigList list;
    for (const auto& r : kept) list.push_back(row_value(r));
    ledger.set("trophies", list);
    return noted;
}

Award Collection::award(const std::string& game_name) {
    auto ledger = _read();
    if (!ledger) return {};
    auto ids = _add_new_trophies(*ledger, _today(), game_name, true);
    if (ids.empty()) return {};
    std::vector<PaidRow> paid;
    for (size_t i = 0; i < ids.size(); ++i)
        for (auto& r : _pay(*ledger, "trophy", &trophy_payout())) paid.push_back(r);
    // Trophies and their money go out in one write, so neither is saved without the other. If it
    // fails, nothing is reported and a later call can earn them again.
    if (!_write(*ledger)) return {};
    int64_t total = _points_in(*ledger);
    // Steps back to the money before these payments, so each log line shows its own running total:
    // 100 after two payments of 10 starts at 80, then logs 90 and 100.
    for (const auto& r : paid) total -= r.amount;
    for (size_t i = 0; i < ids.size(); ++i) {
        _log("trophy", "Earned " + ids[i] + " in \"" + game_name + "\"");
        if (i < paid.size()) {
            total += paid[i].amount;
            _log("points", paid[i].line + ": +" + std::to_string(paid[i].amount) + ", " + std::to_string(total) +
                               " in all");
        }
    }
    return Award{ids, paid};
}

void Collection::note_old_trophies() {
    auto ledger = _read();
    if (!ledger) return;
    // Nothing is paid here, and since award skips trophies already held, those noted this way
    // aren't paid later either.
    if (!_add_new_trophies(*ledger, "", "", false).empty()) _write(*ledger);
}

std::vector<TrophyRow> Collection::earned_trophies() {
    auto ledger = _read();
    return ledger ? _trophies_in(*ledger) : std::vector<TrophyRow>{};
}

int64_t Collection::tally(const std::string& id) {
    auto ledger = _read();
    if (!ledger) return 0;
    auto tally = _whole_numbers_in(*ledger, "tally");
    auto it = tally.find(id);
    return it == tally.end() ? 0 : it->second;
}

}  // namespace velloran
