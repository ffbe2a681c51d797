#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/rule_enums.h"
#include "engine/rule_kind.h"

namespace velloran {

// "Each player has a {zone} pile, {face_down}."
class ZoneBlock : public RuleKind<ZoneBlock> {
public:
    enum Name : int { BET = ZONE_BET, RESERVE = ZONE_RESERVE, REINFORCE = ZONE_REINFORCE, SACRIFICE = ZONE_SACRIFICE,
                      VAULT = ZONE_VAULT };
    static constexpr std::array<const char*, 5> NAMES = ZONE_NAMES;
    static constexpr const char* EMPTIES = "It empties when the hand ends.";
    static constexpr const char* UNUSED = "Your %s is a pile of your own on the table. No rule uses it yet.";

    int zone = BET;
    bool face_down = true;

    static const KindInfo& info();
    // A seat's pile of a zone: "bet/2".
    static std::string id(int zone, int seat) { return zone_key(zone, seat); }
    // The missing-zone sentence when no finished Zone of that name is on The Table.
    static std::vector<std::string> missing(const Ruleset& rules, int zone);

    std::vector<std::string> problems(const Ruleset& rules) const override;
    std::string pile_meaning(const Ruleset& rules, int zone, const std::string& shown_name) const override;
    std::string status(TrickGame& game) const override;
};

}  // namespace velloran
