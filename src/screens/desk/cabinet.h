#pragma once
// The cabinet record: per look, which table items stand out on the desk (the
// out list, in the order they came out) and the order in which kinds last
// went back into the cabinet. Kept in the user settings under "cabinet_" and
// the look's key; ownership comes from the money ledger, so a key counts as
// out only for a copy the player owns. Until a look's record gets an out list
// of its own, the look's starters stand out.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/look/cafe_area.h"

namespace velloran {

class TableSkin;

class Cabinet {
public:
    static constexpr const char* SETTING = "cabinet_";
    static constexpr const char* OUT = "out";
    static constexpr const char* ORDER = "order";

    // Prop keys out on a look's desk while its record has no out list.
    static const std::map<std::string, std::vector<PropKey>>& STARTERS();
    // The most things a look's desk holds; looks not listed have no limit.
    static const std::map<std::string, int>& MOST_OUT();
    // Shop item id to prop kind, where the two differ.
    static const std::map<std::string, std::string>& PROP_IDS();

    // The valid out list: the record's "out" (or the starters), owned texts
    // only, each once, in list order.
    static std::vector<PropKey> out_ids(const std::string& look_key);
    // True for every key of a look without starters; else whether the out
    // list or the desk's test items hold the key.
    static bool is_out(const std::string& look_key, const PropKey& key);
    // The shop id whose prop kind is the kind ("boxes" gives "game-stack").
    static std::string item_of(const std::string& kind);
    // The prop kind of a shop id.
    static std::string kind_of_item(const std::string& shop_id);
    // One prop record per kind with a copy waiting (its first waiting copy),
    // in cabinet order: kinds that never went back first, in the ledger's
    // order, then the kinds of the put-away order, the latest last.
    static std::vector<std::shared_ptr<CafeProp>> waiting(const TableSkin& look);
    // Copies of a kind waiting: the owned count less the out keys of the kind.
    static int waiting_count(const TableSkin& look, const std::string& kind);
    // The prop that shows a shop item on the look's table, or null.
    static std::shared_ptr<CafeProp> prop_of(const TableSkin& look, const std::string& shop_id);
    // Whether the look's desk holds fewer things than its limit (always without one).
    static bool has_room(const std::string& look_key);
    // Adds a key to the out list when absent and writes the record.
    static void take_out(const std::string& look_key, const PropKey& key);
    // Takes a key off the desk; when no other copy of its kind was waiting,
    // the kind moves to the end of the put-away order. Writes the record.
    static void put_away(const std::string& look_key, const PropKey& key);

    // Whether a key names a copy the ledger owns (kinds outside the item table always count).
    static bool owned(const PropKey& key);
};

}  // namespace velloran
