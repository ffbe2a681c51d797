/*
 * Converts a Ruleset to a tree of resource values and back, and saves and loads it as text through
 * ResourceText. to_resource writes the plain fields and then the block lists, with nested
 * modifiers handled by recursion. from_resource goes the other way and checks the types of the
 * fields it uses; the first problem is thrown as a Refusal and handed back as an error with a null
 * rules pointer. Saving first reads the new text back and compares fingerprints, and a mismatch
 * stops the save before the file is touched.
 */
#include "records/ruleset_resource.h"

#include <climits>

#include "records/game_file.h"

namespace velloran {

namespace {

struct Refusal {
    std::string what;
    std::string sentence = {};  // for the player, when the game file has one
};

// Blocks made so far by one load. No game may hold more than the game file's
// limit, and a file of a hundred thousand blocks should cost no more than
// reading its text: the load stops at the first block past the limit.
struct Loading {
    // Passed by reference through the whole load, so the sections and their nested modifiers share
    // one count.
    size_t blocks = 0;
};

ResourceValue to_value(const SettingValue& v) {
    if (auto* i = std::get_if<int>(&v)) return ResourceValue(*i);
    if (auto* b = std::get_if<bool>(&v)) return ResourceValue(*b);
    if (auto* s = std::get_if<std::string>(&v)) return ResourceValue(*s);
    ResourceValue list = ResourceValue::list();
    // What is left must be a list of texts: std::get throws for a held type that has no branch
    // above.
    for (const auto& e : std::get<std::vector<std::string>>(v)) list.push(ResourceValue(e));
    return list;
}

// The setting value a stored value stands for; false for kinds of value a
// block never stores.
bool from_value(const ResourceValue& v, SettingValue& out) {
    switch (v.type()) {
    case ResourceValue::Type::WHOLE:
        // Checked in 64 bits before the cast: with a 32-bit int, 2147483648 is refused instead of
        // being narrowed to another number.
        if (v.as_whole() < INT_MIN || v.as_whole() > INT_MAX) return false;
        out = static_cast<int>(v.as_whole());
        return true;
    case ResourceValue::Type::FLAG: out = v.as_flag(); return true;
    case ResourceValue::Type::TEXT: out = v.as_text(); return true;
    case ResourceValue::Type::LIST: {
        std::vector<std::string> list;
        for (const auto& e : v.items()) {
            if (!e.is_text()) return false;
            list.push_back(e.as_text());
        }
        out = std::move(list);
        return true;
    }
    default: return false;
    }
}

ResourceValue block_value(const RuleBlock& b) {
    // The class name becomes the kind that load_block looks up again. The setting named
    // "modifiers" is passed over because the nested blocks are written separately below.
    ResourceValue rec = ResourceValue::record(b.class_name());
    for (const SettingDecl& d : b.stored_settings())
        if (d.name != "modifiers") rec.set(d.name, to_value(d.get(b)));
    ResourceValue mods = ResourceValue::list();
    for (const auto& m : b.modifiers)
        if (m) mods.push(block_value(*m));
    if (mods.size()) rec.set("modifiers", std::move(mods));
    return rec;
}

// Builds one block and, by recursion, its modifiers. The modifier flag says which sort the place
// calls for: false in a section, true inside a modifiers list. Counting comes before the other
// checks, so the block numbered MAX_BLOCKS can still load and the next one ends the load.
BlockPtr load_block(const ResourceValue& v, bool modifier, Loading& loading) {
    if (++loading.blocks > GameFile::MAX_BLOCKS) {
        std::string sentence =
            "This game has more than " + std::to_string(GameFile::MAX_BLOCKS) + " rules and modifiers.";
        throw Refusal{sentence, sentence};
    }
    if (!v.is_record()) throw Refusal{"a rule block should be a record"};
    const KindInfo* kind = BlockRegistry::find(v.kind());
    if (!kind || !kind->make) throw Refusal{"unknown kind of block \"" + v.kind() + "\""};
    if (kind->is_modifier != modifier)
        throw Refusal{v.kind() + (modifier ? " is no modifier" : " is a modifier, not a rule")};
    BlockPtr block = kind->make();
    for (size_t i = 0; i < v.keys().size(); ++i) {
        const std::string& key = v.keys()[i];
        const ResourceValue& value = v.items()[i];
        // Handled before from_value, which refuses a list whose entries aren't texts.
        if (key == "modifiers") {
            if (!value.is_list()) throw Refusal{v.kind() + ": modifiers should be a list"};
            for (const auto& m : value.items()) {
                if (m.is_none()) continue;
                // The registry's is_modifier flag was checked inside the call; the cast checks the
                // object that make() really returned.
                auto mod = std::dynamic_pointer_cast<Modifier>(load_block(m, true, loading));
                if (!mod) throw Refusal{v.kind() + ": a modifier isn't one"};
                block->modifiers.push_back(std::move(mod));
            }
            continue;
        }
        SettingValue sv;
        if (!from_value(value, sv)) throw Refusal{v.kind() + ": can't use the value of " + key};
        // A declared setting has to accept the value; a base property without a declaration goes
        // straight to load_stored; other keys are kept in old_settings.
        const SettingDecl* d = block->setting_decl(key);
        if (d && !d->accepts(sv)) throw Refusal{v.kind() + ": " + key + " = " + value_text(sv) + " isn't allowed"};
        if (!d && !RuleBlock::is_base_property(key)) {
            // A record's keys are unique (the reader refuses doubles), so an
            // old setting is appended as it is: looking each one up first
            // would take time growing with the square of their number.
            block->old_settings.emplace_back(key, std::move(sv));
            continue;
        }
        block->load_stored(key, sv);
    }
    return block;
}

}  // namespace

ResourceValue RulesetResource::to_resource(const Ruleset& rules) {
    ResourceValue obj = ResourceValue::record(KIND);
    obj.set("game_name", rules.game_name);
    obj.set("description", rules.description);
    obj.set("listed_as_template", rules.listed_as_template);
    obj.set("format_version", rules.format_version);
    obj.set("made_with", rules.made_with);
    auto lists = rules.lists();
    for (size_t s = 0; s < lists.size(); ++s) {
        ResourceValue list = ResourceValue::list();
        for (const auto& b : *lists[s])
            if (b) list.push(block_value(*b));
        // s indexes both lists() and SECTION_NAMES, so the two must keep the same order. An empty
        // section is still written, as [].
        obj.set(Ruleset::SECTION_NAMES[s], std::move(list));
    }
    return obj;
}

RulesetResource::Loaded RulesetResource::from_resource(const ResourceValue& obj) {
    Loaded out;
    if (!obj.is_record() || obj.kind() != KIND) {
        out.error = "not a ruleset";
        return out;
    }
    // Built aside and moved into out at the very end, so a refusal halfway leaves out.rules null,
    // which is what callers test. Fields absent from the record keep the values a new Ruleset
    // starts with.
    auto rules = std::make_shared<Ruleset>();
    Loading loading;
    try {
        for (size_t i = 0; i < obj.keys().size(); ++i) {
            const std::string& key = obj.keys()[i];
            const ResourceValue& v = obj.items()[i];
            // Has to run before the value is read: as_text on a wrong type would quietly give ""
            // instead of failing.
            auto need = [&](bool ok) {
                if (!ok) throw Refusal{"the field " + key + " has the wrong kind of value"};
            };
            if (key == "game_name") {
                need(v.is_text());
                rules->game_name = v.as_text();
            } else if (key == "description") {
                need(v.is_text());
                rules->description = v.as_text();
            } else if (key == "listed_as_template") {
                need(v.is_flag());
                rules->listed_as_template = v.as_flag();
            } else if (key == "format_version") {
                need(v.is_whole() && v.as_whole() >= INT_MIN && v.as_whole() <= INT_MAX);
                rules->format_version = static_cast<int>(v.as_whole());
            } else if (key == "made_with") {
                need(v.is_text());
                rules->made_with = v.as_text();
            } else if (auto* list = rules->section_named(key)) {
                need(v.is_list());
                for (const auto& b : v.items())
                    if (!b.is_none()) list->push_back(load_block(b, false, loading));
            }
            // Other fields belong to the stored-object form itself and are passed over.
        }
    } catch (const Refusal& r) {
        out.error = r.what;
        out.sentence = r.sentence;
        return out;
    }
    out.rules = std::move(rules);
    return out;
}

std::string RulesetResource::to_text(const Ruleset& rules) { return ResourceText::write(to_resource(rules)); }

RulesetResource::Loaded RulesetResource::from_text(std::string_view text) {
    auto parsed = ResourceText::read(text);
    if (!parsed.ok()) return Loaded{nullptr, parsed.error, ""};
    return from_resource(parsed.object);
}

namespace {

// The text of the rules, or "" with *error when it wouldn't read back into
// the same rules.
std::string checked_text(const Ruleset& rules, std::string& error) {
    std::string text = RulesetResource::to_text(rules);
    // Goes through the same parsing and checks as a later load, so nesting beyond the reader's
    // limit or a setting that load_block refuses shows up now.
    RulesetResource::Loaded back = RulesetResource::from_text(text);
    if (!back.rules) {
        error = "the rules wouldn't read back: " + back.error;
        return "";
    }
    // The fingerprint leaves the template listing out; the file must keep it all the same.
    if (back.rules->fingerprint() != rules.fingerprint() ||
        back.rules->listed_as_template != rules.listed_as_template) {
        error = "the rules wouldn't read back the same";
        return "";
    }
    return text;
}

}  // namespace

std::string RulesetResource::save(const Ruleset& rules, const std::string& path) {
    std::string error;
    std::string text = checked_text(rules, error);
    return error.empty() ? write_file_replacing(path, text) : error;
}

std::string RulesetResource::save_new(const Ruleset& rules, const std::string& path, bool* taken) {
    // Cleared first, so the flag is false when the check fails and write_file_new isn't called.
    if (taken) *taken = false;
    std::string error;
    std::string text = checked_text(rules, error);
    return error.empty() ? write_file_new(path, text, taken) : error;
}

RulesetResource::Loaded RulesetResource::load(const std::string& path) {
    auto parsed = ResourceText::load(path, GameFile::MAX_FILE_BYTES);
    if (!parsed.ok()) return Loaded{nullptr, parsed.error, ""};
    Loaded l = from_resource(parsed.object);
    // ResourceText::load has already put the path in its own errors; from_resource doesn't know
    // it, so it is added here. The sentence is for the player and stays without it.
    if (!l.rules) l.error = path + ": " + l.error;
    return l;
}

}  // namespace velloran
