/*
 * Turns stored zone and pass numbers into display words and state keys, with each result depending
 * on the arguments alone.
 */
#include "engine/rule_enums.h"

#include <cctype>

namespace velloran {

std::string zone_display_name(int zone) {
    if (zone < 0 || zone >= int(ZONE_NAMES.size())) return "";
    return ZONE_NAMES[size_t(zone)];
}

// A zone outside the enumeration has no name, so seat 2 then gives the bare key "/2".
std::string zone_key(int zone, int seat) {
    std::string name = zone_display_name(zone);
    // The cast matters: std::tolower is undefined for negative char values.
    for (auto& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name + "/" + std::to_string(seat);
}

std::string pass_direction_for(int chosen, int hand_index, int seats) {
    switch (chosen) {
        case PASS_LEFT: return "left";
        case PASS_RIGHT: return "right";
        case PASS_ACROSS: return "across";
        default: break;
    }
    static const char* even[] = {"left", "right", "across", "none"};
    static const char* odd[] = {"left", "right", "none"};
    if (hand_index < 0) hand_index = 0;
    // Hand 5 gives "none" at three seats (5 % 3 = 2) but "right" at four (5 % 4 = 1).
    if (seats % 2 == 1) return odd[hand_index % 3];
    return even[hand_index % 4];
}

std::string pass_direction_words(const std::string& d) {
    if (d == "left") return "to the left";
    if (d == "right") return "to the right";
    if (d == "across") return "across";
    return "no pass";
}

}  // namespace velloran
