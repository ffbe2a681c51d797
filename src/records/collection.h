#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/config_file.h"
#include "base/file_write.h"
#include "records/shop_items.h"

namespace velloran {

class Ruleset;
class TrickGame;

// One amount the ledger really paid and saved, with the words to show.
struct PaidRow {
    int64_t amount = 0;
    std::string line;
    bool operator==(const PaidRow&) const = default;
};

// A face as the ledger keeps it: part kind to option name (read back by the kit's PlayerFace).
using SavedFace = std::map<std::string, std::string>;

// One earned trophy as the ledger keeps it.
struct TrophyRow {
    std::string id;
    std::string when;  // year-month-day, or empty for trophies noted at start-up
    std::string game;  // may be empty
    std::optional<SavedFace> face;
    bool operator==(const TrophyRow&) const = default;
};

// The trophies one call just earned and the rows paid for them.
struct Award {
    std::vector<std::string> ids;
    std::vector<PaidRow> paid;
    bool is_empty() const { return ids.empty(); }
};

// What the ledger needs to know of one ruleset: its rules keys (new and
// older form), whether it is a packaged template and whether it can be played.
struct RulesFacts {
    std::string key;
    std::string old_key;
    bool is_template = false;
    bool playable = true;
};

// The money ledger: money, bought items, trophies and every record that
// limits earning, kept in one INI-style file. Nothing is kept in memory:
// every operation reads the file anew and writes it back whole.
class Collection {
public:
    using Award = velloran::Award;

    // The loaded ledger: the file with its one section of typed values.
    struct Ledger {
        ConfigFile file;
        // The ledger's lock, held for as long as this loaded copy (or any
        // copy of it) lives: one operation's read, changes and writes.
        std::shared_ptr<void> hold;
        // The value under key, or none; a reference, so lists inside can be walked.
        const ConfigValue& get(const std::string& key) const {
            static const ConfigValue none;
            const ConfigValue* v = file.find(SECTION, key);
            return v ? *v : none;
        }
        void set(const std::string& key, ConfigValue value) { file.set_value(SECTION, key, std::move(value)); }
    };

    // The steps of a write, for the fault hook of automated checks.
    using WriteStep = velloran::WriteStep;

    static inline const std::string SECTION = "collection";
    static inline const std::string PAID_FOR_BUILDING = "paid_for_building";
    // Far beyond a lifetime of play (10,000 games from links take 1.7 MB):
    // a larger ledger was not written by the ledger, and is not read.
    static constexpr size_t MAX_FILE_BYTES = 64 * 1024 * 1024;

    // collection.cfg in the user data folder.
    static std::string DEFAULT_PATH();
    // The ledger file; empty means DEFAULT_PATH. Tools and checks may point it elsewhere.
    static inline std::string path;
    // The file in use now.
    static std::string ledger_path();

    // Values for automated checks; the game itself never sets them.
    static inline double time_for_checks = -1;     // 0 or more: now, in Unix seconds
    static inline std::string day_for_checks;      // non-empty: today's date
    static inline int writes_for_checks = 0;       // every call of the write step
    static inline WriteStep fail_write_for_checks = WriteStep::NONE;  // the step that fails
    static inline bool unreadable_for_checks = false;  // the file can't be read just now
    // The program's arguments; empty means the running process's own.
    static inline std::vector<std::string> command_line;

    // Where the ledger's lines go (the playtest log's write: channel, text).
    static inline std::function<void(const std::string&, const std::string&)> log_line;
    // The player's face for trophy rows (the face kit's mine); unset means no face.
    static inline std::function<SavedFace()> player_face;
    // The rules keys of the packaged templates; unset means the library's templates.
    static inline std::function<std::vector<std::string>()> template_keys;

    // --- Money (payouts) ---
    static int64_t points();
    // Adds a positive amount and writes; true when it was saved.
    static bool add_points(int64_t amount);
    static std::string money_line(const PaidRow& row);
    // Pays one trick at once; true when the money was really saved.
    static bool earn_trick();
    // The row for the tricks of a hand that earn_trick really paid.
    static std::vector<PaidRow> tricks_row(int paid_tricks);
    static std::vector<PaidRow> earn_moments(TrickGame& game, int seat);
    static std::vector<PaidRow> earn_given_away(TrickGame& game, int seat);
    static std::vector<PaidRow> earn_win(int tricks);
    static std::vector<PaidRow> earn_link_win(const Ruleset* rules, int tricks);
    static std::vector<PaidRow> earn_built(Ruleset* rules, const std::string& game_path, int tricks);
    static void remember_saved(const Ruleset* rules, const std::string& game_path);
    static std::vector<PaidRow> earn_saved(const Ruleset& rules);
    static std::vector<PaidRow> earn_shared(const Ruleset& rules);
    static std::vector<PaidRow> earn_imported(const Ruleset& rules);

    // The same operations on what the ledger knows of a ruleset; the ruleset
    // forms above compute the facts and call these.
    static std::vector<PaidRow> earn_moments(const std::vector<std::string>& moment_ids, int tricks);
    static std::vector<PaidRow> earn_given_away(const std::vector<int>& card_points, int tricks);
    static std::vector<PaidRow> earn_link_win(const RulesFacts* rules, int tricks);
    // already_paid: the live ruleset carries the building mark. paid is set
    // when the rows were saved, so the caller can mark the ruleset.
    static std::vector<PaidRow> earn_built(const RulesFacts* rules, bool already_paid,
                                           const std::string& game_path, int tricks, bool* paid);
    static void remember_saved(bool paid_for_building, const std::string& game_path);
    static std::vector<PaidRow> earn_saved(const RulesFacts& rules);
    static std::vector<PaidRow> earn_shared(const RulesFacts& rules);
    static std::vector<PaidRow> earn_imported(const RulesFacts& rules);

    // Keys of a ruleset: the SHA-256 of its sorted compact rules record, and
    // the older form, the SHA-256 of the fingerprint of a nameless copy.
    static std::string _rules_key(const Ruleset& rules);
    static std::string _old_rules_key(const Ruleset& rules);
    static RulesFacts facts_of(const Ruleset& rules);
    // SHA-256 in lower-case hex.
    static std::string sha256_hex(const std::string& text);

    // --- Items and purchases ---
    static const ShopItems::Items& items() { return ShopItems::ITEMS(); }
    static int total_items() { return static_cast<int>(ShopItems::ITEMS().size()); }
    static int64_t count(const std::string& id);
    static bool owns(const std::string& id) { return count(id) > 0; }
    static std::vector<std::string> owned_ids();
    static int max(const std::string& id);
    static int64_t price(const std::string& id);
    static bool is_built(const std::string& id);
    static bool can_afford(const std::string& id);
    static bool can_buy(const std::string& id);
    static bool buy(const std::string& id);

    // --- Trophies ---
    static Award award(const std::string& game_name);
    static void note_old_trophies();
    static std::vector<TrophyRow> earned_trophies();
    static const std::vector<std::string>& trophy_ids();
    static int64_t tally(const std::string& id);
    static const PayoutRow& trophy_payout() { return *ShopItems::payout("trophy"); }
    static inline const std::map<std::string, int> TROPHY_NEEDS = {
        {"regular", 25}, {"five-on-the-menu", 5}, {"full-house", 5}, {"a-stupid-amount", 99}};
    static inline const std::vector<std::string> PETS = {"cat", "dog"};
    static inline const std::string DICE = "dice";

    // --- The ledger's steps ---
    static std::optional<Ledger> _read();
    static bool _write(const Ledger& ledger);
    static std::vector<PaidRow> _pay(Ledger& ledger, const std::string& id, const PayoutRow* row = nullptr);
    static bool _save(const Ledger& ledger, const std::vector<PaidRow>& rows);
    static std::vector<PaidRow> _kept(const Ledger& ledger, const std::vector<PaidRow>& rows);
    static bool _mark(Ledger& ledger, const std::string& key, const std::string& text);
    static std::vector<std::string> _strings_in(const Ledger& ledger, const std::string& key);
    static std::map<std::string, int64_t> _whole_numbers_in(const Ledger& ledger, const std::string& key);
    static int64_t _points_in(const Ledger& ledger);
    static std::string _today();
    static double _now();
    static bool _long_enough(const Ledger& ledger, const std::string& id, int tricks);
    static void _note_paid(Ledger& ledger, const std::string& id);
    static std::string _filled(const std::string& line, int64_t count);
    static bool _knows_rules(Ledger& ledger, const std::string& key, const RulesFacts& rules);
    static bool _mark_rules(Ledger& ledger, const std::string& key, const RulesFacts& rules);
    static bool _rules_are_yours(Ledger& ledger, const RulesFacts& rules);
    static int64_t _count_from(const Ledger& ledger, const std::string& id);
    static std::vector<std::string> _add_new_trophies(Ledger& ledger, const std::string& when,
                                                      const std::string& game_name, bool with_face);
    static std::vector<TrophyRow> _trophies_in(const Ledger& ledger);

private:
    static bool _script_guard();
    static std::optional<std::string> _move_aside(const std::string& file, std::string* why);
    static void _warn(const std::string& text);
    // The missing lock last told, so it is told once and not at every read.
    static inline std::string _told_lock;
    static void _log(const std::string& channel, const std::string& text);
    static void _log_rows(const Ledger& ledger, const std::vector<PaidRow>& rows);
    static void _set_points(Ledger& ledger, int64_t points);
    static void _add_tally(Ledger& ledger, const std::string& id);
};

}  // namespace velloran
