#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velloran {

class RuleBlock;

// The kinds of value a stored setting can hold (the game file carries no other).
enum class SettingType : uint8_t { INT, BOOL, TEXT, TEXT_LIST, NAME_LIST };
const char* setting_type_name(SettingType t);  // "int", "bool", "text", "texts", "names"

// A stored setting's value: whole number (enumerations by their numbers),
// flag, text, or list of texts/names.
using SettingValue = std::variant<int, bool, std::string, std::vector<std::string>>;

bool value_fits(SettingType t, const SettingValue& v);
// The value as the fingerprint writes it: 12, true, "text", ["a","b"]. Frozen.
std::string value_text(const SettingValue& v);
// A text quoted with \" and \\ escaped (control characters as \n, \t, \r, \uXXXX).
std::string quoted(std::string_view s);

// The hint of a whole-number setting: an enumeration (named values with their
// numbers) or a range whose ends may be open.
struct SettingHint {
    enum Kind : uint8_t { NONE, ENUMERATION, RANGE };
    struct Entry {
        std::string name;
        int number;
    };
    Kind kind = NONE;
    std::vector<Entry> entries;
    int lowest = 0;
    int highest = 0;
    bool lowest_open = false;   // no lower limit
    bool highest_open = false;  // no upper limit

    bool accepts(int v) const;
};

// Hint builders.
SettingHint range(int lowest, int highest);
SettingHint at_least(int lowest);
SettingHint at_most(int highest);
// Enumeration numbered 0, 1, 2... in the order given.
SettingHint enumeration(std::initializer_list<const char*> names);
// Enumeration with explicit numbers.
SettingHint enumeration(std::initializer_list<SettingHint::Entry> entries);

// One stored setting of a block kind, declared once: name, type, hint and
// default, with type-erased access to the block's member.
struct SettingDecl {
    std::string name;
    SettingType type = SettingType::INT;
    SettingHint hint;
    SettingValue default_value;
    bool inherited = false;  // `unfilled`, `attached_section`
    std::function<SettingValue(const RuleBlock&)> get;
    std::function<void(RuleBlock&, const SettingValue&)> set;
    // The same as set(to, get(from)) and get(b) == v, without a value made
    // between; the kind builder gives every setting all four.
    std::function<void(RuleBlock& to, const RuleBlock& from)> copy;
    std::function<bool(const RuleBlock&, const SettingValue&)> same;
    // The member it is held in, as a member of every block of the kind (the
    // one of its type is set where the kind builder made it): a rules' copy
    // and comparison read it without a call (see copy_setting, same_setting).
    int RuleBlock::*int_member = nullptr;
    bool RuleBlock::*bool_member = nullptr;
    std::string RuleBlock::*text_member = nullptr;
    std::vector<std::string> RuleBlock::*list_member = nullptr;

    // Type and hint both accept the value.
    bool accepts(const SettingValue& v) const;
};

}  // namespace velloran
