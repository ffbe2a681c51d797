/*
 * Builds the named rulesets that the records tests feed to the writers and readers. It starts with
 * two fixed ones, then makes three from each built rule kind: finished defaults, unfinished, and
 * filled with non-default settings. The filled blocks are also gathered into one large ruleset,
 * and modifiers are hung on a rule, nested ones included. Filling goes setting by setting and
 * leaves a setting alone when no other valid value is found.
 */
#include "records/records_samples.h"

#include "engine/block_catalog.h"

namespace velloran::testing {

namespace {

// A valid value other than the default for a setting, or nothing.
bool other_value(const RuleBlock& b, const SettingDecl& d, SettingValue& out) {
    if (d.name == "unfilled" || d.name == "attached_section") return false;
    switch (d.type) {
    case SettingType::BOOL: out = !std::get<bool>(d.default_value); return true;
    // Quotes, tags, a newline, a tab and non-ASCII in one value, so each form's escaping is put to
    // work.
    case SettingType::TEXT: out = std::string("A \"quoted\" [b]text[/b]\nwith ♣ and a tab\t."); return true;
    case SettingType::TEXT_LIST:
    case SettingType::NAME_LIST: out = std::vector<std::string>{"Q♠", "red 7", "10♥"}; return true;
    case SettingType::INT: break;
    }
    // Only INT is meant to get past the switch: the default must hold an int, or std::get throws.
    const int def = std::get<int>(d.default_value);
    // A choice blank offers only its options.
    for (const BlankSpec& blank : b.kind_info().blanks) {
        if (blank.name != d.name || blank.type != BlankType::CHOICE) continue;
        // The last option that fits wins: with a default of 1 and accepted options 1, 2 and 3 it
        // gives 3. Options that hold no int are passed over.
        for (auto it = blank.options.rbegin(); it != blank.options.rend(); ++it) {
            if (auto* n = std::get_if<int>(&it->value); n && *n != def && d.hint.accepts(*n)) {
                out = *n;
                return true;
            }
        }
        // Doesn't go on to the hint, which could accept a number the blank doesn't offer.
        return false;
    }
    std::vector<int> tries;
    if (d.hint.kind == SettingHint::ENUMERATION) {
        for (auto it = d.hint.entries.rbegin(); it != d.hint.entries.rend(); ++it) tries.push_back(it->number);
    } else if (d.hint.kind == SettingHint::RANGE) {
        // Candidates are tried in order: a closed range 1 to 13 gives 13, or 1 if the default is
        // 13. An open end isn't offered as a value, so default + 1 is there as well.
        if (!d.hint.highest_open) tries.push_back(d.hint.highest);
        if (!d.hint.lowest_open) tries.push_back(d.hint.lowest);
        tries.push_back(def + 1);
    } else {
        tries.push_back(def + 1);
    }
    for (int n : tries) {
        if (n != def && d.hint.accepts(n)) {
            out = n;
            return true;
        }
    }
    return false;
}

BlockPtr filled(std::string_view kind) {
    BlockPtr b = BlockCatalog::make_finished(kind);
    for (const SettingDecl& d : b->stored_settings()) {
        SettingValue v;
        if (other_value(*b, d, v)) b->set(d.name, v);
    }
    return b;
}

std::shared_ptr<Ruleset> with(const std::string& name, BlockPtr b) {
    auto r = std::make_shared<Ruleset>();
    r->game_name = name;
    r->blocks_in(b->section()).push_back(std::move(b));
    return r;
}

}  // namespace

std::vector<RecordSample> record_samples() {
    std::vector<RecordSample> out;
    out.push_back({"the starter ruleset", Ruleset::standard()});
    auto odd = std::make_shared<Ruleset>();
    odd->game_name = "";
    odd->description = "Line one\nformat_version = 99\n\"quoted\" \\ ♥ 🂡";
    odd->listed_as_template = false;
    out.push_back({"odd texts", odd});

    std::vector<std::string_view> built_rules, built_mods;
    for (auto k : BlockCatalog::rule_kinds())
        if (BlockCatalog::is_built(k)) built_rules.push_back(k);
    for (auto k : BlockCatalog::modifier_kinds())
        if (BlockCatalog::is_built(k)) built_mods.push_back(k);

    auto everything = std::make_shared<Ruleset>();
    everything->game_name = "Every kind";
    for (auto k : built_rules) {
        std::string name(k);
        out.push_back({name + " with its defaults", with(name, BlockCatalog::make_finished(k))});
        out.push_back({name + " unfinished", with(name, BlockCatalog::make(k))});
        out.push_back({name + " with every setting changed", with(name, filled(k))});
        // A second filled block, so this ruleset doesn't share one with the sample above.
        BlockPtr one = filled(k);
        everything->blocks_in(one->section()).push_back(one);
    }
    out.push_back({"every built kind at once", everything});

    // A modifier needs a rule to sit on, and front() on an empty list is undefined.
    if (!built_rules.empty()) {
        for (auto m : built_mods) {
            std::string name(m);
            auto host = BlockCatalog::make_finished(built_rules.front());
            for (BlockPtr mod : {BlockCatalog::make_finished(m), BlockCatalog::make(m), filled(m)}) {
                // A block that isn't a Modifier is left out, as the cast gives null.
                if (auto mp = std::dynamic_pointer_cast<Modifier>(mod)) host->modifiers.push_back(mp);
            }
            // A modifier carrying a modifier of its own.
            auto outer = std::dynamic_pointer_cast<Modifier>(filled(m));
            auto inner = std::dynamic_pointer_cast<Modifier>(BlockCatalog::make(m));
            if (outer && inner) {
                outer->modifiers.push_back(inner);
                host->modifiers.push_back(outer);
            }
            out.push_back({name + " under a rule", with(name, host)});
        }
    }
    return out;
}

}  // namespace velloran::testing
