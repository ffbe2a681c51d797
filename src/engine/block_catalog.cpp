/*
 * Looks kind names up in the catalog's fixed lists and makes new blocks from them. The makers go
 * through `kind`, which wants a name to be both listed here and found in BlockRegistry, so a
 * registered kind that no list names can't be made this way.
 */
#include "engine/block_catalog.h"

#include <algorithm>

namespace velloran {

std::span<const std::string_view> BlockCatalog::for_section(int section) {
    switch (section) {
        case RuleBlock::SETUP: return SETUP;
        case RuleBlock::TABLE: return TABLE;
        case RuleBlock::PLAYING: return PLAYING;
        case RuleBlock::WINNING: return WINNING;
        // SCORING itself lands here, and so does a number that is no section.
        default: return SCORING;
    }
}

std::vector<std::string_view> BlockCatalog::rule_kinds() {
    std::vector<std::string_view> out;
    for (auto list : {std::span<const std::string_view>(SETUP), std::span<const std::string_view>(TABLE),
                      std::span<const std::string_view>(PLAYING), std::span<const std::string_view>(WINNING),
                      std::span<const std::string_view>(SCORING)})
        out.insert(out.end(), list.begin(), list.end());
    return out;
}

std::vector<std::string_view> BlockCatalog::modifier_kinds() {
    std::vector<std::string_view> out(MODIFIERS.begin(), MODIFIERS.end());
    out.insert(out.end(), RETIRED_MODIFIERS.begin(), RETIRED_MODIFIERS.end());
    return out;
}

bool BlockCatalog::is_rule_kind(std::string_view name) {
    auto k = rule_kinds();
    return std::find(k.begin(), k.end(), name) != k.end();
}

bool BlockCatalog::is_modifier_kind(std::string_view name) {
    auto k = modifier_kinds();
    return std::find(k.begin(), k.end(), name) != k.end();
}

const KindInfo* BlockCatalog::kind(std::string_view name) {
    if (!is_rule_kind(name) && !is_modifier_kind(name)) return nullptr;
    return BlockRegistry::find(name);
}

BlockPtr BlockCatalog::make(std::string_view name) {
    const KindInfo* k = kind(name);
    // Modifier names pass `kind` too, so this can build a modifier, but it leaves attached_section
    // unset; `make_modifier` fills it in.
    return k ? RuleBlock::fresh(*k) : nullptr;
}

ModifierPtr BlockCatalog::make_modifier(std::string_view name, const RuleBlock& target) {
    const KindInfo* k = kind(name);
    // This test has to come before the static cast, which checks nothing itself: "DeckBlock" would
    // otherwise be treated as a Modifier.
    if (!k || !k->is_modifier) return nullptr;
    auto m = std::static_pointer_cast<Modifier>(RuleBlock::fresh(*k));
    m->attached_section = target.section();
    return m;
}

BlockPtr BlockCatalog::make_finished(std::string_view name) {
    const KindInfo* k = kind(name);
    return k ? k->make() : nullptr;
}

}  // namespace velloran
