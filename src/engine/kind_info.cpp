/*
 * Answers lookups on what a block kind declares and keeps the program's table of kinds. The table
 * maps a class name to a function that returns the kind's record, not to the record itself.
 * Registering only stores that function; finding or listing kinds copies it out under the lock and
 * calls it after the lock is released.
 */
#include "engine/kind_info.h"

#include <map>
#include <mutex>

namespace velloran {

const char* blank_type_id(BlankType t) {
    switch (t) {
        case BlankType::NUMBER: return "number";
        case BlankType::RANK: return "rank";
        case BlankType::SUIT: return "suit";
        case BlankType::CHOICE: return "choice";
        case BlankType::CARDS: return "cards";
        case BlankType::ZONE: return "zone";
        case BlankType::STAMP: return "stamp";
    }
    return "";
}

const ChoiceOption* BlankSpec::option_for(const SettingValue& v) const {
    for (const auto& o : options)
        if (o.value == v) return &o;
    return nullptr;
}

const SettingDecl* KindInfo::setting(std::string_view name) const {
    for (const auto& s : settings)
        if (s.name == name) return &s;
    return nullptr;
}

// Ordinary blanks are searched first, so one of them wins over an icon blank of the same name.
const BlankSpec* KindInfo::blank(std::string_view name) const {
    for (const auto& b : blanks)
        if (b.name == name) return &b;
    for (const auto& b : icon_blanks)
        if (b.name == name) return &b;
    return nullptr;
}

// A kind without prepared subsets, or a mask past their end, gets the full list. Mask 5 (binary
// 101) stands for blanks 0 and 2.
const std::vector<BlankSpec>& KindInfo::blanks_of(unsigned mask) const {
    if (mask < blank_sets.size()) return blank_sets[mask];
    return blanks;
}

std::vector<const SettingDecl*> KindInfo::own_settings() const {
    std::vector<const SettingDecl*> out;
    for (const auto& s : settings)
        if (!s.inherited) out.push_back(&s);
    return out;
}

std::string kind_path_of(std::string_view class_name) {
    std::string out = "scripts/blocks/";
    for (size_t i = 0; i < class_name.size(); ++i) {
        char c = class_name[i];
        if (c >= 'A' && c <= 'Z') {
            if (i > 0) out += '_';
            out += char(c - 'A' + 'a');
        } else {
            out += c;
        }
    }
    return out;
}

namespace {
struct Registry {
    std::mutex lock;
    std::map<std::string, BlockRegistry::InfoFn, std::less<>> kinds;
};
// Made on the first call, so kinds can register during static initialisation whatever the order of
// their source files.
Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

bool BlockRegistry::add(const char* class_name, InfoFn info) {
    auto& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    r.kinds[class_name] = info;
    return true;
}

const KindInfo* BlockRegistry::find(std::string_view class_name) {
    auto& r = registry();
    InfoFn fn = nullptr;
    {
        std::lock_guard<std::mutex> g(r.lock);
        auto it = r.kinds.find(class_name);
        if (it == r.kinds.end()) return nullptr;
        fn = it->second;
    }
    // Called with the lock released: the mutex isn't recursive, so an info function that used the
    // registry would otherwise block itself.
    return &fn();
}

std::vector<const KindInfo*> BlockRegistry::all() {
    auto& r = registry();
    std::vector<InfoFn> fns;
    {
        std::lock_guard<std::mutex> g(r.lock);
        for (auto& [name, fn] : r.kinds) fns.push_back(fn);
    }
    std::vector<const KindInfo*> out;
    for (auto fn : fns) out.push_back(&fn());
    return out;
}

}  // namespace velloran
