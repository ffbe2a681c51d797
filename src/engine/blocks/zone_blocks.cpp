/*
 * Gives each player a named pile on the table and supplies the words about it: its meaning, its
 * current size and any setup problem. The block itself moves no cards and answers no rule
 * questions. Piles live in the game state under a key made from the zone and the seat, which is
 * how the status line finds them. The static check for a missing zone lets code without a
 * ZoneBlock at hand report that the ruleset lacks one.
 */
#include "engine/blocks/zone_blocks.h"

#include "engine/ruleset.h"
#include "engine/seats.h"
#include "engine/text_util.h"
#include "engine/trick_game.h"

namespace velloran {

const KindInfo& ZoneBlock::info() {
    static const KindInfo k =
        declare("ZoneBlock", TABLE)
            .title("Zone")
            .icon("▤")
            .many()
            .tip("A pile of your own next to each player. Other rules put cards in it (Place, in Setup, or Place "
                 "instead, in Playing A Card) and say what it's for (Reinforced, or Zone scoring).")
            .sentence("Each player has a {zone} pile, {face_down}.")
            .setting("zone", &ZoneBlock::zone, enumeration({"BET", "RESERVE", "REINFORCE", "SACRIFICE", "VAULT"}))
            .setting("face_down", &ZoneBlock::face_down)
            .choice_blank("zone", {{BET, "Bet"}, {RESERVE, "Reserve"}, {REINFORCE, "Reinforce"},
                                   {SACRIFICE, "Sacrifice"}, {VAULT, "Vault"}})
            .choice_blank("face_down", {{true, "face down until the hand ends", "face down"},
                                        {false, "face up", "face up"}})
            .build();
    return k;
}

std::vector<std::string> ZoneBlock::missing(const Ruleset& rules, int zone) {
    if (rules.zone_named(zone)) return {};
    std::string name = zone_display_name(zone);
    return {text::format("There's no %s on the table yet. Add a Zone to The Table and call it %s.", name.c_str(),
                         name.c_str())};
}

// Only the later of two zones with the same name complains. The scan runs through the table in
// order and stops at this block, so with two Bet zones the first finds nothing before it and the
// second finds the first. Unfinished blocks neither complain nor count.
std::vector<std::string> ZoneBlock::problems(const Ruleset& rules) const {
    if (!is_finished()) return {};
    for (const auto& b : rules.table) {
        if (b.get() == this) break;
        if (b && b->is_finished() && b->class_name() == "ZoneBlock" && b->get_int("zone", -1) == zone)
            return {text::format("Two zones are called %s. Give each its own name.", zone_display_name(zone).c_str())};
    }
    return {};
}

std::string ZoneBlock::pile_meaning(const Ruleset&, int z, const std::string& shown) const {
    // An empty string means the question was about some other zone's pile.
    if (z != zone) return "";
    if (face_down)
        return text::format(
            "Your %s is a pile of your own on the table. Its cards are face down: only you see them until the hand "
            "ends.",
            shown.c_str());
    return text::format("Your %s is a pile of your own on the table, face up for everyone to see.", shown.c_str());
}

// Lists only the number of cards per seat, so it gives away nothing about the faces in a face-down
// pile. It stays blank before a hand has a phase and during the deal.
std::string ZoneBlock::status(TrickGame& game) const {
    const std::string& phase = game.state.phase;
    if (phase.empty() || phase == "deal") return "";
    std::vector<std::string> parts;
    int n = game.state.seat_count;
    for (int s = 0; s < n; ++s)
        parts.push_back(text::format("%s %d", Seats::name_of(s, n, true, game.deck_seat()).c_str(),
                                     int(game.state.zone_or_empty(id(zone, s)).size())));
    return "(now, cards in it: " + text::join(parts, ", ") + ")";
}

VELLORAN_REGISTER_KIND(ZoneBlock);

}  // namespace velloran
