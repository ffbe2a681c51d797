#pragma once
#include <array>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/rule_block.h"

namespace velloran {

// The block kinds the rules editor offers, per section and in offer order,
// and the modifier kinds. Their class names (and the retired BoostChange)
// are the only "type" values a game file may hold. A kind that is not built
// in this program is listed but not constructible: make gives null.
class BlockCatalog {
public:
    static constexpr std::array<std::string_view, 15> SETUP{
        "DeckBlock",    "NumberDeckBlock", "PlayersBlock",  "PartnersBlock", "AloneBlock",
        "TogetherBlock", "DealerBlock",    "DealBlock",     "PassBlock",     "SetAsideBlock",
        "PlaceBlock",   "PredictBlock",    "LeftoverBlock", "TrumpBlock",    "CountsAsBlock"};
    static constexpr std::array<std::string_view, 6> PLAYING{"FollowSuitBlock", "LeadBlock",         "FirstLeadBlock",
                                                             "OutOfSuitBlock",  "PlaceInsteadBlock", "StuckBlock"};
    static constexpr std::array<std::string_view, 3> TABLE{"ZoneBlock", "BoardBlock", "TrackBlock"};
    static constexpr std::array<std::string_view, 3> WINNING{"CardsBlock", "TrumpBeatsBlock", "HighLowBlock"};
    static constexpr std::array<std::string_view, 14> SCORING{
        "GoalBlock",      "PointsBlock",       "TrickPointsBlock", "BonusBlock",     "MakersBlock",
        "TargetBlock",    "ZoneScoringBlock",  "SweepBlock",       "StuckPenaltyBlock", "GameEndBlock",
        "EachLeadsBlock", "MoveBlock",         "TrackEndBlock",    "TiesBlock"};
    static constexpr std::array<std::string_view, 9> MODIFIERS{
        "CardCondition", "OncePlayedCondition", "TrickNumberCondition", "RaiseChange",      "ReinforceChange",
        "SuitFilter",    "CardsFilter",         "PowerFilter",          "WorthPointsFilter"};
    // Modifier kinds no longer offered that a game file may still hold.
    static constexpr std::array<std::string_view, 1> RETIRED_MODIFIERS{"BoostChange"};

    // SETUP, TABLE, PLAYING, WINNING by name; anything else SCORING.
    static std::span<const std::string_view> for_section(int section);
    // The 41 rule kinds of the five lists (setup, table, playing, winning, scoring).
    static std::vector<std::string_view> rule_kinds();
    // The nine offered modifier kinds plus the retired ones.
    static std::vector<std::string_view> modifier_kinds();
    static bool is_rule_kind(std::string_view class_name);
    static bool is_modifier_kind(std::string_view class_name);

    // The kind's info, when the kind is listed and built; else null.
    static const KindInfo* kind(std::string_view class_name);
    static bool is_built(std::string_view class_name) { return kind(class_name) != nullptr; }
    // `fresh` of the kind (every blank unfilled); null when not built.
    static BlockPtr make(std::string_view class_name);
    // `fresh` of a modifier kind with attached_section set to the target's section.
    static ModifierPtr make_modifier(std::string_view class_name, const RuleBlock& target);
    // A new block with default settings and no unfilled blank (finished).
    static BlockPtr make_finished(std::string_view class_name);
};

}  // namespace velloran
