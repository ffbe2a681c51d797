/*
 * Checks stored settings and writes their values as text. A declaration accepts a value once the
 * variant holds the alternative its type calls for, and a whole number must then also pass the
 * hint, which the builders fill in. Text output quotes strings and puts lists in brackets, with no
 * state kept between calls.
 */
#include "engine/settings.h"

#include <cstdio>

namespace velloran {

const char* setting_type_name(SettingType t) {
    switch (t) {
        case SettingType::INT: return "int";
        case SettingType::BOOL: return "bool";
        case SettingType::TEXT: return "text";
        case SettingType::TEXT_LIST: return "texts";
        case SettingType::NAME_LIST: return "names";
    }
    return "";
}

bool value_fits(SettingType t, const SettingValue& v) {
    switch (t) {
        case SettingType::INT: return std::holds_alternative<int>(v);
        case SettingType::BOOL: return std::holds_alternative<bool>(v);
        case SettingType::TEXT: return std::holds_alternative<std::string>(v);
        case SettingType::TEXT_LIST:
        // Names and texts share one alternative, so a value alone cannot tell the two list types
        // apart.
        case SettingType::NAME_LIST: return std::holds_alternative<std::vector<std::string>>(v);
    }
    return false;
}

std::string quoted(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                // Through unsigned char, a UTF-8 byte such as 0xC3 stays above 0x20 and is copied
                // as it is; as a signed char it would be negative and get escaped.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(static_cast<unsigned char>(c)));
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

std::string value_text(const SettingValue& v) {
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (auto* s = std::get_if<std::string>(&v)) return quoted(*s);
    const auto& l = std::get<std::vector<std::string>>(v);
    std::string out = "[";
    for (size_t i = 0; i < l.size(); ++i) {
        if (i) out += ',';
        out += quoted(l[i]);
    }
    out += ']';
    return out;
}

bool SettingHint::accepts(int v) const {
    switch (kind) {
        case NONE: return true;
        case ENUMERATION:
            for (const auto& e : entries)
                if (e.number == v) return true;
            // An enumeration without entries accepts no number.
            return false;
        // An open end is tested first, so the limit stored beside it is ignored: at_least(3) keeps
        // highest at 0 yet accepts 100 and refuses 2.
        case RANGE: return (lowest_open || v >= lowest) && (highest_open || v <= highest);
    }
    return true;
}

SettingHint range(int lo, int hi) {
    SettingHint h;
    h.kind = SettingHint::RANGE;
    h.lowest = lo;
    h.highest = hi;
    return h;
}

SettingHint at_least(int lo) {
    SettingHint h = range(lo, 0);
    h.highest_open = true;
    return h;
}

SettingHint at_most(int hi) {
    SettingHint h = range(0, hi);
    h.lowest_open = true;
    return h;
}

SettingHint enumeration(std::initializer_list<const char*> names) {
    SettingHint h;
    h.kind = SettingHint::ENUMERATION;
    int n = 0;
    for (const char* name : names) h.entries.push_back({name, n++});
    return h;
}

SettingHint enumeration(std::initializer_list<SettingHint::Entry> entries) {
    SettingHint h;
    h.kind = SettingHint::ENUMERATION;
    h.entries = entries;
    return h;
}

bool SettingDecl::accepts(const SettingValue& v) const {
    // Must come before the get below, which throws when the variant holds another type; a bool is
    // refused for an INT setting, not converted.
    if (!value_fits(type, v)) return false;
    if (type == SettingType::INT) return hint.accepts(std::get<int>(v));
    return true;
}

}  // namespace velloran
