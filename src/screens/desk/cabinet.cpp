/*
 * Answers which desk things are out and which wait in the cabinet by combining the look's saved
 * record, the starters and the counts in Collection. No result is kept here between calls, so a
 * change of the record shows at the next question. The lists and counts are built on out_ids,
 * which cleans the saved list; take_out and put_away start from that cleaned list, change it and
 * write it back with the rest of the record.
 */
#include "screens/desk/cabinet.h"

#include <algorithm>

#include "base/settings.h"
#include "kit/look/table_skin.h"
#include "records/collection.h"
#include "records/shop_items.h"
#include "screens/desk/desk_items.h"

namespace velloran {

const std::map<std::string, std::vector<PropKey>>& Cabinet::STARTERS() {
    static const std::map<std::string, std::vector<PropKey>> starters{
        {"neon_cafe", {"mug", "dice", "boxes", "plant"}},
        {"classic", {"shield-stamp", "crown-stamp", "bolt-stamp"}},
    };
    return starters;
}

const std::map<std::string, int>& Cabinet::MOST_OUT() {
    static const std::map<std::string, int> most{{"classic", 3}};
    return most;
}

const std::map<std::string, std::string>& Cabinet::PROP_IDS() {
    static const std::map<std::string, std::string> ids{{"game-stack", "boxes"}};
    return ids;
}

// Searches the map by value, since PROP_IDS runs from shop id to kind. A kind that isn't in the
// map is its own shop id, so "mug" gives "mug".
std::string Cabinet::item_of(const std::string& kind) {
    for (const auto& [id, prop_kind] : PROP_IDS())
        if (prop_kind == kind) return id;
    return kind;
}

std::string Cabinet::kind_of_item(const std::string& shop_id) {
    auto it = PROP_IDS().find(shop_id);
    return it == PROP_IDS().end() ? shop_id : it->second;
}

bool Cabinet::owned(const PropKey& key) {
    std::string id = item_of(CafeProp::kind_of(key));
    if (!ShopItems::item(id)) return true;
    return CafeProp::copy_of(key) < Collection::count(id);
}

namespace {

ConfigRecord record_of(const std::string& look_key) {
    return VelloranSettings::get_setting(VelloranSettings::cabinet_key(look_key), ConfigValue()).as_record();
}

}  // namespace

std::vector<PropKey> Cabinet::out_ids(const std::string& look_key) {
    ConfigRecord record = record_of(look_key);
    std::vector<PropKey> listed;
    const ConfigValue* out = record.find(OUT);
    // An out list that is present but empty still counts as a list, so a player who has cleared
    // the desk doesn't get the starters back.
    if (out && out->is_list()) {
        for (const ConfigValue& v : out->as_list())
            if (v.is_text()) listed.push_back(*v.text());
    } else {
        auto it = STARTERS().find(look_key);
        if (it != STARTERS().end()) listed = it->second;
    }
    // One ledger read per item id, not per key.
    std::map<std::string, int64_t> counts;
    std::vector<PropKey> keys;
    for (const PropKey& key : listed) {
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
        std::string id = item_of(CafeProp::kind_of(key));
        if (ShopItems::item(id)) {
            auto c = counts.find(id);
            if (c == counts.end()) c = counts.emplace(id, Collection::count(id)).first;
            // With one mug owned, a saved key for copy 1 is dropped while copy 0 stays. The
            // dropped key also leaves the record at the next write.
            if (CafeProp::copy_of(key) >= c->second) continue;
        }
        keys.push_back(key);
    }
    return keys;
}

bool Cabinet::is_out(const std::string& look_key, const PropKey& key) {
    if (!STARTERS().count(look_key)) return true;
    const auto& tests = DeskItems::test_items;
    if (std::find(tests.begin(), tests.end(), key) != tests.end()) return true;
    auto out = out_ids(look_key);
    return std::find(out.begin(), out.end(), key) != out.end();
}

void Cabinet::put_away(const std::string& look_key, const PropKey& key) {
    // Starting from out_ids matters for a look without a saved list: the starters that remain are
    // written out as its first real list.
    std::vector<PropKey> out = out_ids(look_key);
    out.erase(std::remove(out.begin(), out.end(), key), out.end());
    ConfigRecord record = record_of(look_key);
    ConfigList order;
    if (const ConfigValue* o = record.find(ORDER); o && o->is_list()) order = o->as_list();

    std::string kind = CafeProp::kind_of(key);
    // The key is already gone from out here, so the owned count less left includes the copy just
    // put away. With 3 owned and 1 still out, 2 wait, so another was there before and the kind
    // keeps its place; with 2 still out, 1 waits and the kind moves to the end.
    int64_t left = std::count_if(out.begin(), out.end(), [&](const PropKey& k) { return CafeProp::kind_of(k) == kind; });
    if (Collection::count(item_of(kind)) - left <= 1) {
        order.erase(std::remove(order.begin(), order.end(), ConfigValue(kind)), order.end());
        order.push_back(kind);
    }
    ConfigList out_list(out.begin(), out.end());
    record.set(OUT, out_list);
    record.set(ORDER, order);
    VelloranSettings::set_setting(VelloranSettings::cabinet_key(look_key), record);
}

std::shared_ptr<CafeProp> Cabinet::prop_of(const TableSkin& look, const std::string& shop_id) {
    std::string kind = kind_of_item(shop_id);
    const CafeArea* area = look.area("table");
    if (!area) return nullptr;
    for (const auto& p : area->props)
        if (p && p->movable && p->prop_id == kind) return p;
    if (DeskItems::is_item(kind)) {
        auto p = DeskItems::prop_of(kind, area);
        if (p && !p->texture().isNull()) return p;
    }
    return nullptr;
}

std::vector<std::shared_ptr<CafeProp>> Cabinet::waiting(const TableSkin& look) {
    const CafeArea* area = look.area("table");
    std::vector<std::shared_ptr<CafeProp>> kinds;
    std::vector<PropKey> out = out_ids(look.key());
    const auto& tests = DeskItems::test_items;
    bool every_out = !STARTERS().count(look.key());
    auto listed = [](const std::vector<PropKey>& list, const PropKey& key) {
        return std::find(list.begin(), list.end(), key) != list.end();
    };
    for (const std::string& id : Collection::owned_ids()) {
        const ItemRow* row = ShopItems::item(id);
        if (!row || row->look != look.skin_name || row->where != "Table") continue;
        if (!prop_of(look, id)) continue;
        std::string kind = kind_of_item(id);
        int64_t count = Collection::count(id);
        // Stops at the first free copy: with copies 0 and 1 of three on the desk, copy 2 is the
        // one shown.
        for (int copy = 0; copy < count; ++copy) {
            PropKey key = CafeProp::key_of(kind, copy);
            if (every_out || listed(out, key) || listed(tests, key)) continue;
            if (auto p = DeskItems::prop_of(key, area)) kinds.push_back(p);
            break;
        }
    }
    // Kinds that went back into the cabinet follow, in the order they went.
    std::vector<std::shared_ptr<CafeProp>> aside;
    // Walks the saved order from the oldest and moves the matches aside: with mug, dice and plant
    // waiting and the order dice, mug, the result is plant, dice, mug. A kind in the order that
    // isn't waiting is skipped, so an old entry does no harm.
    ConfigRecord record = record_of(look.key());
    if (const ConfigValue* order = record.find(ORDER); order && order->is_list())
        for (const ConfigValue& v : order->as_list()) {
            if (!v.is_text()) continue;
            for (auto it = kinds.begin(); it != kinds.end(); ++it)
                if ((*it)->prop_id == *v.text()) {
                    aside.push_back(*it);
                    kinds.erase(it);
                    break;
                }
        }
    for (auto& p : aside) kinds.push_back(p);
    return kinds;
}

int Cabinet::waiting_count(const TableSkin& look, const std::string& kind) {
    auto out = out_ids(look.key());
    int64_t mine = std::count_if(out.begin(), out.end(), [&](const PropKey& k) { return CafeProp::kind_of(k) == kind; });
    return int(std::max<int64_t>(0, Collection::count(item_of(kind)) - mine));
}

bool Cabinet::has_room(const std::string& look_key) {
    auto most = MOST_OUT().find(look_key);
    if (most == MOST_OUT().end()) return true;
    // For classic, two things out leave room and three don't. Keys dropped by out_ids take up no
    // space.
    return int(out_ids(look_key).size()) < most->second;
}

// The limit isn't tested here, so a caller asks has_room first, as CabinetView does. The put-away
// order is left alone: waiting passes over a kind with no copy in the cabinet.
void Cabinet::take_out(const std::string& look_key, const PropKey& key) {
    std::vector<PropKey> out = out_ids(look_key);
    if (std::find(out.begin(), out.end(), key) == out.end()) out.push_back(key);
    ConfigRecord record = record_of(look_key);
    record.set(OUT, ConfigList(out.begin(), out.end()));
    VelloranSettings::set_setting(VelloranSettings::cabinet_key(look_key), record);
}

}  // namespace velloran
