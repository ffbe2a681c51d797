#include "records/game_file.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

#include "engine/block_catalog.h"
#include "engine/text_util.h"
#include "records/game_upgrades.h"
#include "records/resource_text.h"
#include "records/utf8.h"

namespace fs = std::filesystem;

namespace velloran {

namespace {

using Data = GameFile::Data;

// Fills each "%s" or "%d" of a pattern with the next argument, in order.
std::string fill(std::string_view pattern, std::initializer_list<std::string> args) {
    std::string out;
    auto arg = args.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 's' || pattern[i + 1] == 'd') &&
            arg != args.end()) {
            out += *arg++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

using text::join;

// The value under a key, null when missing.
const Data& field(const Data& object, std::string_view key) {
    static const Data none;
    auto it = object.find(key);
    return it == object.end() ? none : *it;
}

std::string dump_compact(const Data& v) { return v.dump(-1, ' ', false, Data::error_handler_t::replace); }

Data value_to_json(const SettingValue& v) {
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    Data list = Data::array();
    for (const auto& e : std::get<std::vector<std::string>>(v)) list.push_back(e);
    return list;
}

bool is_reserved(std::string_view key) {
    for (const auto& r : GameFile::RESERVED())
        if (r == key) return true;
    return false;
}

Data block_record(const RuleBlock& block, bool old_settings) {
    const KindInfo& kind = block.kind_info();
    const auto accepted = block.is_modifier() ? GameFile::modifier_kinds() : GameFile::rule_kinds();
    if (accepted.find(kind.class_name) == accepted.end())
        std::cerr << "ERROR: GameFile: " << kind.class_name
                  << " isn't on the list of blocks a game file can hold, so the file won't open.\n";
    Data rec = Data::object();
    rec["type"] = kind.class_name;
    for (const SettingDecl* d : GameFile::settings_of(block)) {
        SettingValue v = d->get(block);
        if (v == d->default_value) continue;
        rec[d->name] = value_to_json(v);
    }
    if (old_settings) {
        for (const auto& [key, value] : block.old_settings) {
            if (is_reserved(key) || rec.contains(key)) continue;
            rec[key] = value_to_json(value);
        }
    }
    Data mods = Data::array();
    for (const auto& m : block.modifiers)
        if (m) mods.push_back(block_record(*m, old_settings));
    if (!mods.empty()) rec["modifiers"] = std::move(mods);
    return rec;
}

// Parses JSON, refusing duplicate keys and nesting past the limit (neither
// is ever written by us; both would make readers disagree or recurse deeply).
bool parse_strict(std::string_view text, Data& out) {
    bool bad = false;
    std::vector<std::set<std::string>> keys;  // by depth
    auto cb = [&](int depth, nlohmann::detail::parse_event_t event, Data& parsed) -> bool {
        using E = nlohmann::detail::parse_event_t;
        if (bad) return false;
        switch (event) {
        case E::object_start:
        case E::array_start:
            if (depth >= GameFile::MAX_JSON_DEPTH) {
                bad = true;
                return false;
            }
            if (event == E::object_start) {
                keys.resize(static_cast<size_t>(depth) + 2);
                keys[static_cast<size_t>(depth) + 1].clear();
            }
            return true;
        case E::key: {
            auto d = static_cast<size_t>(depth);
            if (d >= keys.size()) keys.resize(d + 1);
            if (!keys[d].insert(parsed.get<std::string>()).second) bad = true;
            return !bad;
        }
        default: return true;
        }
    };
    Data result = Data::parse(text.begin(), text.end(), cb, false);
    if (bad || result.is_discarded()) return false;
    out = std::move(result);
    return true;
}

class Reader {
public:
    Reader() : _rule_kinds(GameFile::rule_kinds()), _modifier_kinds(GameFile::modifier_kinds()) {}

    GameFile::Read read(std::string_view text) {
        if (text.size() > GameFile::MAX_TEXT && utf8_length(text) > GameFile::MAX_TEXT)
            return GameFile::Read::refused("This file is too big to be a game.");
        Data data;
        if (!parse_strict(text, data)) return GameFile::Read::refused("This isn't a Velloran game file.");
        if (!data.is_object() || field(data, "format") != Data(std::string(GameFile::FORMAT)))
            return GameFile::Read::refused("This isn't a Velloran game file.");
        auto ver = data.find("version");
        int version = 0;
        if (ver == data.end() || !GameFile::whole_number(*ver, version) || version < 1)
            return GameFile::Read::refused("This game file has no version number.");
        if (version > GameUpgrades::newest()) {
            GameFile::Read r = GameFile::Read::refused(GameUpgrades::newer_message("This game was"));
            r.too_new = true;
            return r;
        }
        if (version < GameUpgrades::newest()) {
            GameUpgrades::upgrade(data, version);
            _out.upgraded_from = version;
        }

        auto rules = std::make_shared<Ruleset>();
        for (auto it = data.begin(); it != data.end(); ++it) {
            const std::string& key = it.key();
            const Data& v = it.value();
            if (key == "format" || key == "version" || key == "made_with") continue;
            if (key == "name") {
                if (v.is_string() && utf8_length(v.get_ref<const std::string&>()) <= GameFile::MAX_NAME)
                    rules->game_name = v.get<std::string>();
                else
                    error("The game's name should be a short text.");
            } else if (key == "description") {
                if (v.is_string() && utf8_length(v.get_ref<const std::string&>()) <= GameFile::MAX_DESCRIPTION)
                    rules->description = v.get<std::string>();
                else
                    error("The game's description should be a text.");
            } else if (key == "listed_as_template") {
                if (v.is_boolean())
                    rules->listed_as_template = v.get<bool>();
                else
                    error("\"listed_as_template\" should be true or false.");
            } else if (auto* list = rules->section_named(key)) {
                read_section(key, v, *list);
            } else {
                warning(fill("Skipped \"%s\": Velloran doesn't know it.", {key}));
            }
        }
        if (_out.errors.empty()) _out.rules = std::move(rules);
        return std::move(_out);
    }

private:
    GameFile::Read _out;
    GameFile::KindMap _rule_kinds;
    GameFile::KindMap _modifier_kinds;
    size_t _count = 0;

    void error(std::string s) { _out.errors.push_back(std::move(s)); }
    void warning(std::string s) { _out.warnings.push_back(std::move(s)); }

    void read_section(const std::string& name, const Data& v, std::vector<BlockPtr>& list) {
        if (!v.is_array()) {
            error(fill("The %s rules should be a list.", {name}));
            return;
        }
        for (size_t i = 0; i < v.size(); ++i) {
            BlockPtr b = read_block(v[i], false, fill("%s rule %d", {name, std::to_string(i + 1)}), 0);
            if (b) list.push_back(std::move(b));
        }
    }

    bool convert(const SettingDecl& d, const Data& v, SettingValue& out) {
        switch (d.type) {
        case SettingType::BOOL:
            if (!v.is_boolean()) return false;
            out = v.get<bool>();
            return true;
        case SettingType::TEXT:
            if (!v.is_string() || utf8_length(v.get_ref<const std::string&>()) > GameFile::MAX_DESCRIPTION)
                return false;
            out = v.get<std::string>();
            return true;
        case SettingType::INT: {
            int n = 0;
            if (!GameFile::whole_number(v, n) || !d.hint.accepts(n)) return false;
            out = n;
            return true;
        }
        case SettingType::TEXT_LIST:
        case SettingType::NAME_LIST: {
            if (!v.is_array() || v.size() > GameFile::MAX_LIST) return false;
            std::vector<std::string> list;
            list.reserve(v.size());
            for (const auto& e : v) {
                if (!e.is_string() || utf8_length(e.get_ref<const std::string&>()) > GameFile::MAX_WORD) return false;
                list.push_back(e.get<std::string>());
            }
            out = std::move(list);
            return true;
        }
        }
        return false;
    }

    BlockPtr read_block(const Data& entry, bool modifier, const std::string& place, int depth) {
        ++_count;
        if (_count > GameFile::MAX_BLOCKS) {
            if (_count == GameFile::MAX_BLOCKS + 1)
                error(fill("This game has more than %d rules and modifiers.", {std::to_string(GameFile::MAX_BLOCKS)}));
            return nullptr;
        }
        if (!entry.is_object()) {
            error(fill("The %s isn't a rule.", {place}));
            return nullptr;
        }
        const auto& expected = modifier ? _modifier_kinds : _rule_kinds;
        const auto& other = modifier ? _rule_kinds : _modifier_kinds;
        auto type = entry.find("type");
        const KindInfo* kind = nullptr;
        if (type != entry.end() && type->is_string()) {
            const std::string& name = type->get_ref<const std::string&>();
            if (auto k = expected.find(name); k != expected.end()) {
                kind = k->second;  // null for a listed kind this program doesn't build
            } else if (other.find(name) != other.end()) {
                error(fill("The %s, %s, can't go there.", {place, name}));
                return nullptr;
            }
        }
        if (!kind) {
            error(fill("The %s is a kind of rule Velloran doesn't have: %s.",
                       {place, type == entry.end() ? std::string("null") : GameFile::shown(*type)}));
            return nullptr;
        }
        BlockPtr block = kind->make();
        if (!block || block->is_modifier() != modifier) {
            error(fill("The %s is a kind of rule Velloran doesn't have: %s.", {place, GameFile::shown(*type)}));
            return nullptr;
        }

        std::set<std::string> taken;  // keys whose value was set from the file
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type" || key == "modifiers") continue;
            const SettingDecl* d = block->setting_decl(key);
            if (!d) {
                warning(fill("Skipped the setting \"%s\" on the %s (%s): Velloran doesn't know it.",
                             {key, place, kind->class_name}));
                continue;
            }
            SettingValue value;
            if (convert(*d, it.value(), value) && block->set(key, value)) {
                taken.insert(key);
            } else {
                error(fill("The %s (%s) has a setting Velloran can't use: %s = %s.",
                           {place, kind->class_name, key, GameFile::shown(it.value())}));
            }
        }

        // Blanks: unfilled names must be blanks of the kind; filled values
        // must be values the blank offers.
        const auto& names = block->blank_names();
        for (const auto& u : block->unfilled) {
            if (std::find(names.begin(), names.end(), u) == names.end()) {
                error(fill("The %s (%s) has a setting Velloran can't use: unfilled = %s.",
                           {place, kind->class_name, GameFile::shown(field(entry, "unfilled"))}));
                break;
            }
        }
        for (const BlankSpec& blank : block->blanks()) {
            if (!taken.count(blank.name)) continue;
            auto value = block->get(blank.name);
            if (!value) continue;
            bool ok = true;
            if (blank.type == BlankType::CHOICE) {
                ok = blank.option_for(*value) != nullptr;
            } else if (blank.type == BlankType::NUMBER || blank.type == BlankType::RANK) {
                // The blank's limits, where it gives them: an open end of the
                // setting's range gives none.
                bool has_min = true, has_max = true;
                const SettingDecl* d = block->setting_decl(blank.name);
                if (d && d->hint.kind == SettingHint::RANGE) {
                    has_min = !d->hint.lowest_open;
                    has_max = !d->hint.highest_open;
                } else if (blank.min == 0 && blank.max == 0) {
                    has_min = has_max = false;
                }
                if (auto* n = std::get_if<int>(&*value))
                    ok = (!has_min || *n >= blank.min) && (!has_max || *n <= blank.max);
            }
            if (!ok)
                error(fill("The %s (%s) has a setting Velloran can't use: %s = %s.",
                           {place, kind->class_name, blank.name, GameFile::shown(field(entry, blank.name))}));
        }

        if (auto mods = entry.find("modifiers"); mods != entry.end()) {
            if (!mods->is_array()) {
                error(fill("The modifiers of the %s should be a list.", {place}));
            } else if (depth >= GameFile::MAX_DEPTH) {
                error(fill("The modifiers of the %s are nested too deep.", {place}));
            } else {
                for (size_t i = 0; i < mods->size(); ++i) {
                    BlockPtr m = read_block((*mods)[i], true, fill("modifier %d of the %s", {std::to_string(i + 1), place}),
                                            depth + 1);
                    if (auto mod = std::dynamic_pointer_cast<Modifier>(m)) block->modifiers.push_back(std::move(mod));
                }
            }
        }
        return block;
    }
};

}  // namespace

const std::vector<std::string>& GameFile::RESERVED() {
    static const std::vector<std::string> r{"type", "modifiers"};
    return r;
}

const std::vector<std::string>& GameFile::RETIRED_MODIFIERS() {
    static const std::vector<std::string> r(BlockCatalog::RETIRED_MODIFIERS.begin(),
                                            BlockCatalog::RETIRED_MODIFIERS.end());
    return r;
}

GameFile::Read GameFile::Read::refused(std::string error) {
    Read r;
    r.errors.push_back(std::move(error));
    return r;
}

bool GameFile::whole_number(const Data& value, int& out) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            auto u = value.get<uint64_t>();
            if (u >= 1000000000ULL) return false;
            out = static_cast<int>(u);
            return true;
        }
        auto i = value.get<int64_t>();
        if (i <= -1000000000LL || i >= 1000000000LL) return false;
        out = static_cast<int>(i);
        return true;
    }
    if (value.is_number_float()) {
        double d = value.get<double>();
        if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) >= 1e9) return false;
        out = static_cast<int>(d);
        return true;
    }
    return false;
}

std::string GameFile::shown(const Data& value) {
    int n = 0;
    std::string s = whole_number(value, n) ? std::to_string(n) : dump_compact(value);
    if (utf8_length(s) > MAX_SHOWN) s = utf8_prefix(s, MAX_SHOWN) + "…";
    return s;
}

GameFile::KindMap GameFile::rule_kinds() {
    KindMap m;
    for (std::string_view name : BlockCatalog::rule_kinds()) m.emplace(std::string(name), BlockCatalog::kind(name));
    return m;
}

GameFile::KindMap GameFile::modifier_kinds() {
    KindMap m;
    for (std::string_view name : BlockCatalog::modifier_kinds()) m.emplace(std::string(name), BlockCatalog::kind(name));
    return m;
}

std::vector<const SettingDecl*> GameFile::settings_of(const RuleBlock& block) {
    std::vector<const SettingDecl*> out;
    for (const SettingDecl& d : block.stored_settings())
        if (d.name != "modifiers") out.push_back(&d);
    return out;
}

bool GameFile::supports(SettingType type) {
    switch (type) {
    case SettingType::INT:
    case SettingType::BOOL:
    case SettingType::TEXT:
    case SettingType::TEXT_LIST:
    case SettingType::NAME_LIST: return true;
    }
    return false;
}

GameFile::Data GameFile::to_data(const Ruleset& rules, bool old_settings) {
    Data d = Data::object();
    d["format"] = std::string(FORMAT);
    d["version"] = GameUpgrades::newest();
    d["made_with"] = GameUpgrades::app_version();
    d["name"] = rules.game_name;
    if (!rules.description.empty()) d["description"] = rules.description;
    if (!rules.listed_as_template) d["listed_as_template"] = false;
    auto lists = rules.lists();
    for (size_t s = 0; s < lists.size(); ++s) {
        Data list = Data::array();
        for (const auto& b : *lists[s])
            if (b) list.push_back(block_record(*b, old_settings));
        if (!list.empty()) d[Ruleset::SECTION_NAMES[s]] = std::move(list);
    }
    return d;
}

std::string GameFile::to_text(const Ruleset& rules) {
    return to_data(rules).dump(1, '\t', false, Data::error_handler_t::replace);
}

std::string GameFile::to_compact_text(const Ruleset& rules) { return dump_compact(to_data(rules)); }

GameFile::Encoded GameFile::encode(const Ruleset& rules) {
    std::string text = to_text(rules);
    Read back = from_text(text);
    if (back.errors.empty()) return {std::move(text), ""};
    return {"", "This game can't go in a file: " + join(back.errors, " ")};
}

std::string GameFile::save(const Ruleset& rules, const std::string& path) {
    return write_file_replacing(path, to_text(rules));
}

GameFile::Read GameFile::from_text(std::string_view text) {
    try {
        Reader reader;
        return reader.read(text);
    } catch (const std::exception&) {
        // Nothing above throws by design; an allocation failure on a hostile
        // file still gives a sentence, not a fault.
        return Read::refused("This isn't a Velloran game file.");
    }
}

GameFile::Read GameFile::open(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return Read::refused(fill("There's no file at %s.", {path}));
    auto size = fs::file_size(path, ec);
    if (ec || size > MAX_FILE_BYTES) return Read::refused(fill("Couldn't read %s.", {path}));
    std::ifstream in(path, std::ios::binary);
    if (!in) return Read::refused(fill("Couldn't read %s.", {path}));
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    if (in.gcount() != static_cast<std::streamsize>(size) || in.bad())
        return Read::refused(fill("Couldn't read %s.", {path}));
    // A file that grew since its size was taken is read no further than 4 MB.
    if (in.peek() != std::ifstream::traits_type::eof()) return Read::refused(fill("Couldn't read %s.", {path}));
    return from_text(text);
}

}  // namespace velloran
