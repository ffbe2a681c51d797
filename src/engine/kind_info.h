#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/blank.h"
#include "engine/question.h"
#include "engine/settings.h"

namespace velloran {

class RuleBlock;
using BlockPtr = std::shared_ptr<RuleBlock>;

// Everything a block kind declares once: its class name, section, words,
// stored settings, blanks and the questions it answers. Built by a kind's
// static `info()` through KindBuilder (engine/rule_kind.h) and registered by
// class name with VELLORAN_REGISTER_KIND.
struct KindInfo {
    std::string class_name;     // "DealBlock": the "type" in game files
    std::string kind_path;      // "scripts/blocks/deal_block": first fingerprint part
    bool is_modifier = false;
    int modifier_kind = 0;      // Modifier::Kind, for modifiers
    int section = 0;            // RuleBlock::Section, for rule kinds
    std::string title;
    std::string icon;
    std::string tip;
    std::string sentence_template;
    bool unique = true;
    bool counts_itself = false;
    QuestionSet answers;
    QuestionSet live;           // questions whose replies depend on the game
    // The kind's own settings in declared order, then the inherited ones
    // (`attached_section` on modifiers, then `unfilled`): the order of
    // fingerprints and of the game file.
    std::vector<SettingDecl> settings;
    // Every blank the kind can ever show, in declared order.
    std::vector<BlankSpec> blanks;
    std::vector<BlankSpec> icon_blanks;
    std::vector<std::string> blank_names;
    // Subsets of `blanks` by bit mask (bit i = blanks[i]), for kinds whose
    // shown blanks follow their settings.
    std::vector<std::vector<BlankSpec>> blank_sets;
    BlockPtr (*make)() = nullptr;  // a new block: default settings, nothing unfilled

    const SettingDecl* setting(std::string_view name) const;
    const BlankSpec* blank(std::string_view name) const;  // also icon blanks
    const std::vector<BlankSpec>& blanks_of(unsigned mask) const;
    // The kind's own settings (without the inherited ones).
    std::vector<const SettingDecl*> own_settings() const;
};

// "DealBlock" -> "scripts/blocks/deal_block".
std::string kind_path_of(std::string_view class_name);

// Every kind that has been built, by class name. Kinds register themselves
// from their own source files; a kind that is not built yet is simply absent.
class BlockRegistry {
public:
    using InfoFn = const KindInfo& (*)();
    // Stores the kind; its info is built on first use, not at start-up.
    static bool add(const char* class_name, InfoFn info);
    static const KindInfo* find(std::string_view class_name);
    static std::vector<const KindInfo*> all();
};

}  // namespace velloran

// Registers a kind (a class with `static const KindInfo& info()`), at file scope.
#define VELLORAN_REGISTER_KIND(Kind) \
    [[maybe_unused]] static const bool velloran_registered_##Kind = ::velloran::BlockRegistry::add(#Kind, &Kind::info)
