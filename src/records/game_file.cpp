/*
 * Turns a Ruleset into an ordered JSON record and back, refusing what a game can't hold. Writing
 * goes from to_data through block_record, which leaves out settings standing at their default.
 * Reading goes from text through parse_strict and RecordBuilder, then through Reader, which checks
 * the version, upgrades older records and rebuilds the blocks section by section. Errors are
 * gathered as sentences and a single one withholds the ruleset, while warnings only tell what was
 * skipped. encode joins both ways by reading its own text back before handing it out.
 */
#include "records/game_file.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <unordered_set>

#include "base/report.h"
#include "engine/block_catalog.h"
#include "engine/text_util.h"
#include "records/game_upgrades.h"
#include "base/file_write.h"
#include "records/utf8.h"

namespace fs = std::filesystem;

namespace velloran {

namespace {

using Data = GameFile::Data;

// Fills each "%s" or "%d" of a pattern with the next argument, in order.
std::string fill(std::string_view pattern, std::initializer_list<std::string> args) {
    // fill("%s rule %d", {"x", "2"}) gives "x rule 2". A marker with no argument left stays as it
    // is. Text put in isn't searched for markers, so a "%s" inside a name from a file is harmless
    // to the arguments that follow.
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

constexpr const char* TOO_BIG = "This file is too big to be a game.";
constexpr const char* NOT_A_GAME = "This isn't a Velloran game file.";

// A text the game can hold: well-formed UTF-8 (a record made from a saved
// game may carry other bytes; parsed JSON never does), no NUL (it would cut
// the text short wherever it meets C strings), and at most `most` characters.
bool holds_text(const Data& v, size_t most) {
    if (!v.is_string()) return false;
    const std::string& s = v.get_ref<const std::string&>();
    return s.find('\0') == std::string::npos && is_valid_utf8(s) && utf8_length(s) <= most;
}

// A whole number too large for the whole-number rule (1e9, 1e308): as a
// version, it can only be one a newer program wrote.
bool beyond_whole_numbers(const Data& v) {
    // is_number_integer is true for unsigned values too, so they are taken first: read as int64_t,
    // 2^63 or more would come out negative.
    if (v.is_number_unsigned()) return v.get<uint64_t>() >= 1000000000ULL;
    if (v.is_number_integer()) return v.get<int64_t>() >= 1000000000LL;
    if (!v.is_number_float()) return false;
    double d = v.get<double>();
    // 1e308 is whole as a double and passes; 2000000000.5 doesn't.
    return std::isfinite(d) && std::trunc(d) == d && d >= 1e9;
}

// The value under a key, null when missing.
const Data& field(const Data& object, std::string_view key) {
    // Static, so that a missing key can still be answered with a reference.
    static const Data none;
    auto it = object.find(key);
    return it == object.end() ? none : *it;
}

// The replace handler puts a substitute character for broken UTF-8, where dump would otherwise
// throw.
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

// Makes the record of one block and calls itself for its modifiers. A kind the reader doesn't list
// is reported but still written; encode then refuses the game, because reading the text back
// fails.
Data block_record(const RuleBlock& block, bool old_settings) {
    const KindInfo& kind = block.kind_info();
    const auto accepted = block.is_modifier() ? GameFile::modifier_kinds() : GameFile::rule_kinds();
    if (accepted.find(kind.class_name) == accepted.end())
        report_error("GameFile: " + kind.class_name +
                     " isn't on the list of blocks a game file can hold, so the file won't open.");
    Data rec = Data::object();
    rec["type"] = kind.class_name;
    for (const SettingDecl* d : GameFile::settings_of(block)) {
        SettingValue v = d->get(block);
        // The reader leaves such a setting as kind->make() gives it, so a default changed later
        // also changes what existing records mean.
        if (v == d->default_value) continue;
        rec[d->name] = value_to_json(v);
    }
    if (old_settings) {
        // Keys already written win over old settings of the same name, and reserved keys are kept
        // clear for the block's own structure.
        std::unordered_set<std::string> taken;
        for (auto it = rec.begin(); it != rec.end(); ++it) taken.insert(it.key());
        for (const auto& [key, value] : block.old_settings) {
            if (is_reserved(key) || !taken.insert(key).second) continue;
            // The set has shown the key to be new, so it is appended to the underlying container
            // without the ordered object's walk over its keys.
            static_cast<Data::object_t::Container&>(rec.get_ref<Data::object_t&>()).emplace_back(key, value_to_json(value));
        }
    }
    Data mods = Data::array();
    for (const auto& m : block.modifiers)
        if (m) mods.push_back(block_record(*m, old_settings));
    if (!mods.empty()) rec["modifiers"] = std::move(mods);
    return rec;
}

// Builds the ordered record straight from the parser's events. The ordered
// object's own insert looks the key up by walking every key before it, so a
// file of many keys would take time growing with their square; here each
// object keeps a hash set of its keys instead, which also refuses duplicate
// keys (never written by us; they would make readers disagree), nesting past
// the limit, and more lists and objects than any game has (each costs memory
// of its own, so a megabyte of "[]" would otherwise take long to build).
class RecordBuilder {
public:
    using Base = Data::object_t::Container;

    // Each event answers whether parsing goes on; false makes sax_parse stop, and parse_strict
    // then refuses the whole text.
    bool null() { return put(Data(nullptr)); }
    bool boolean(bool v) { return put(Data(v)); }
    bool number_integer(Data::number_integer_t v) { return put(Data(v)); }
    bool number_unsigned(Data::number_unsigned_t v) { return put(Data(v)); }
    bool number_float(Data::number_float_t v, const Data::string_t&) { return put(Data(v)); }
    bool string(Data::string_t& v) { return put(Data(std::move(v))); }
    // JSON text has no binary values, but the parser's interface asks for the handler.
    bool binary(Data::binary_t&) { return false; }
    bool start_object(std::size_t) { return open(Data::object()); }
    bool start_array(std::size_t) { return open(Data::array()); }
    bool key(Data::string_t& k) {
        // The last set belongs to the innermost open object, since lists add none and closed
        // objects have taken theirs away. In {"a":1,"a":2} the second key stops the parse. The set
        // gets a copy, because the key itself is moved on below.
        if (!_keys.back().insert(k).second) return false;
        _key = std::move(k);
        return true;
    }
    bool end_object() {
        // Both stacks shrink together for an object; a list has no key set, so end_array pops only
        // _open.
        _keys.pop_back();
        _open.pop_back();
        return true;
    }
    bool end_array() {
        _open.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    Data result;

private:
    // The open containers from the outermost inwards, as pointers into result, which may therefore
    // be moved out only once parsing has ended.
    std::vector<Data*> _open;
    std::vector<std::unordered_set<std::string>> _keys;  // one per open object
    // Counts containers opened in the whole text and never goes down, so it limits their total,
    // not their nesting.
    size_t _containers = 0;
    // The key waiting for its value; place uses it up.
    std::string _key;

    // Places a value in the innermost open list or object (or as the
    // result); its address stays good while it is open, since only the
    // innermost container ever grows.
    Data* place(Data&& v) {
        if (_open.empty()) {
            result = std::move(v);
            return &result;
        }
        Data& parent = *_open.back();
        if (parent.is_array()) {
            auto& list = parent.get_ref<Data::array_t&>();
            list.push_back(std::move(v));
            return &list.back();
        }
        auto& object = static_cast<Base&>(parent.get_ref<Data::object_t&>());
        // key() has already refused duplicates, so appending needs no lookup.
        object.emplace_back(std::move(_key), std::move(v));
        return &object.back().second;
    }
    bool put(Data&& v) {
        place(std::move(v));
        return true;
    }
    bool open(Data&& v) {
        // Measured before the push, so exactly MAX_JSON_DEPTH containers may be open at once.
        if (_open.size() >= static_cast<size_t>(GameFile::MAX_JSON_DEPTH)) return false;
        if (++_containers > GameFile::MAX_JSON_CONTAINERS) return false;
        // Asked before the move, which leaves v null.
        bool object = v.is_object();
        _open.push_back(place(std::move(v)));
        if (object) _keys.emplace_back();
        return true;
    }
};

bool parse_strict(std::string_view text, Data& out) {
    // The JSON reader takes a NUL byte for the end of its input, so what
    // follows one would never be looked at: no game file holds one.
    if (text.find('\0') != std::string_view::npos) return false;
    RecordBuilder builder;
    // The last argument asks for strict parsing: anything but white space after the first value
    // fails.
    bool ok = Data::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json, true);
    if (!ok) return false;
    out = std::move(builder.result);
    return true;
}

// Serves for one reading: _out and _count build up over the game, and read_data moves _out away at
// its end. The kind maps are made once here rather than for each block.
class Reader {
public:
    Reader() : _rule_kinds(GameFile::rule_kinds()), _modifier_kinds(GameFile::modifier_kinds()) {}

    GameFile::Read read(std::string_view text) {
        // A text never has more characters than bytes, so the characters are counted only when the
        // bytes exceed the limit.
        if (text.size() > GameFile::MAX_TEXT && utf8_length(text) > GameFile::MAX_TEXT)
            return GameFile::Read::refused(TOO_BIG);
        Data data;
        if (!parse_strict(text, data)) return GameFile::Read::refused(NOT_A_GAME);
        return read_data(std::move(data));
    }

    GameFile::Read read_data(Data data) {
        // A missing format gives null from field, which equals no string, so it is refused like a
        // wrong one.
        if (!data.is_object() || field(data, "format") != Data(std::string(GameFile::FORMAT)))
            return GameFile::Read::refused(NOT_A_GAME);
        auto ver = data.find("version");
        int version = 0;
        // Must come before whole_number, which refuses such a value too and would lead to the
        // sentence about a missing version.
        if (ver != data.end() && beyond_whole_numbers(*ver)) {
            // So large a version can only come from a newer program.
            GameFile::Read r = GameFile::Read::refused(GameUpgrades::newer_message("This game was"));
            r.too_new = true;
            return r;
        }
        // 2.0 counts as version 2, while 0, -1, 2.5 and the text "2" are refused here.
        if (ver == data.end() || !GameFile::whole_number(*ver, version) || version < 1)
            return GameFile::Read::refused("This game file has no version number.");
        if (version > GameUpgrades::newest()) {
            GameFile::Read r = GameFile::Read::refused(GameUpgrades::newer_message("This game was"));
            r.too_new = true;
            return r;
        }
        // The code below reads only the newest form, so an older record is changed in place first.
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
                if (holds_text(v, GameFile::MAX_NAME))
                    rules->game_name = v.get<std::string>();
                else
                    error("The game's name should be a short text.");
            } else if (key == "description") {
                if (holds_text(v, GameFile::MAX_DESCRIPTION))
                    rules->description = v.get<std::string>();
                else
                    error("The game's description should be a text.");
            } else if (key == "listed_as_template") {
                if (v.is_boolean())
                    rules->listed_as_template = v.get<bool>();
                else
                    error("\"listed_as_template\" should be true or false.");
            } else if (rules->section_named(key)) {
                read_section(key, v, *rules);
            } else {
                // An unknown key is no error, so the rest of the game still opens.
                warning(fill("Skipped \"%s\": Velloran doesn't know it.", {key}));
            }
        }
        // A caller gets a ruleset only when nothing went wrong. Reading goes on after an error so
        // that one attempt can report several.
        if (_out.errors.empty()) _out.rules = std::move(rules);
        // _out is a member, so without the move it would be copied.
        return std::move(_out);
    }

private:
    GameFile::Read _out;
    GameFile::KindMap _rule_kinds;
    GameFile::KindMap _modifier_kinds;
    size_t _count = 0;

    void error(std::string s) { _out.errors.push_back(std::move(s)); }
    void warning(std::string s) { _out.warnings.push_back(std::move(s)); }

    void read_section(const std::string& name, const Data& v, Ruleset& rules) {
        if (!v.is_array()) {
            error(fill("The %s rules should be a list.", {name}));
            return;
        }
        // The caller has checked that the section exists. read_block also gets the list's address,
        // to compare it with the block's home section.
        std::vector<BlockPtr>& list = *rules.section_named(name);
        // Places are counted from 1 in messages. A null block has already left its error, so the
        // loop just goes on to the next.
        for (size_t i = 0; i < v.size(); ++i) {
            BlockPtr b = read_block(v[i], false, fill("%s rule %d", {name, std::to_string(i + 1)}), 0, &list, &rules);
            if (b) list.push_back(std::move(b));
        }
    }

    // Turns a JSON value into the type the setting declares, without bending one kind into
    // another: 1 isn't true and "3" isn't 3, though 3.0 passes as 3. out changes only when the
    // answer is true.
    bool convert(const SettingDecl& d, const Data& v, SettingValue& out) {
        switch (d.type) {
        case SettingType::BOOL:
            if (!v.is_boolean()) return false;
            out = v.get<bool>();
            return true;
        case SettingType::TEXT:
            if (!holds_text(v, GameFile::MAX_DESCRIPTION)) return false;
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
                // One unusable entry refuses the whole list; dropping it would quietly change the
                // rule.
                if (!holds_text(e, GameFile::MAX_WORD)) return false;
                list.push_back(e.get<std::string>());
            }
            out = std::move(list);
            return true;
        }
        }
        return false;
    }

    // list and rules: the section list a rule is read into (none for a modifier).
    BlockPtr read_block(const Data& entry, bool modifier, const std::string& place, int depth,
                        const std::vector<BlockPtr>* list = nullptr, Ruleset* rules = nullptr) {
        // Counted before any check, so refused entries use up the limit as well, and modifiers
        // count like rules across the sections.
        ++_count;
        if (_count > GameFile::MAX_BLOCKS) {
            // Reported only for the first block past the limit; three too many still give one
            // error.
            if (_count == GameFile::MAX_BLOCKS + 1)
                error(fill("This game has more than %d rules and modifiers.", {std::to_string(GameFile::MAX_BLOCKS)}));
            return nullptr;
        }
        if (!entry.is_object()) {
            error(fill("The %s isn't a rule.", {place}));
            return nullptr;
        }
        const auto& expected = modifier ? _modifier_kinds : _rule_kinds;
        // Looked at only for the message: a modifier standing where a rule belongs is known but
        // misplaced.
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
        // Reached by a missing type, one that isn't text, an unknown name and a listed kind with
        // no KindInfo. A missing type is shown as null, since its iterator can't be read.
        if (!kind) {
            error(fill("The %s is a kind of rule Velloran doesn't have: %s.",
                       {place, type == entry.end() ? std::string("null") : GameFile::shown(*type)}));
            return nullptr;
        }
        BlockPtr block = kind->make();
        // The built block has the last word on whether it is a modifier, in case its list says
        // otherwise.
        if (!block || block->is_modifier() != modifier) {
            error(fill("The %s is a kind of rule Velloran doesn't have: %s.", {place, GameFile::shown(*type)}));
            return nullptr;
        }
        // A rule stands in its own section only: one filed elsewhere would
        // move home at the next save, and the game's fingerprint with it.
        if (list && rules && &rules->blocks_in(block->section()) != list) {
            error(fill("The %s, %s, can't go there.", {place, kind->class_name}));
            return nullptr;
        }

        std::set<std::string> taken;  // keys whose value was set from the file
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type" || key == "modifiers") continue;
            const SettingDecl* d = block->setting_decl(key);
            if (!d) {
                // An unknown setting is skipped with a warning, while a known one with an unusable
                // value is an error below: the rule would otherwise play by a value the file
                // didn't give.
                warning(fill("Skipped the setting \"%s\" on the %s (%s): Velloran doesn't know it.",
                             {key, place, kind->class_name}));
                continue;
            }
            SettingValue value;
            // convert checks form and range, then set may still refuse. A refused key stays out of
            // taken, so the blank check below doesn't report it a second time.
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
                // The message shows the whole unfilled list, so one is enough however many names
                // are wrong.
                break;
            }
        }
        for (const BlankSpec& blank : block->blanks()) {
            // Only values the file gave are held to the blank; one the block was made with isn't
            // judged.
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
                // With a RANGE hint each end counts only if it isn't open: when just the highest
                // end is open and blank.min is 1, 40 passes and 0 fails.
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
                // Rules are read at depth 0 and their modifiers at 1. A block at MAX_DEPTH may
                // stand, but even an empty modifiers list on it is an error.
                error(fill("The modifiers of the %s are nested too deep.", {place}));
            } else {
                for (size_t i = 0; i < mods->size(); ++i) {
                    // The place grows with the nesting: the second modifier of "x rule 1" is
                    // "modifier 2 of the x rule 1". No list is passed, so the home section check
                    // is left out for modifiers.
                    BlockPtr m = read_block((*mods)[i], true, fill("modifier %d of the %s", {std::to_string(i + 1), place}),
                                            depth + 1);
                    // The cast gives null for a refused modifier as well, so it isn't attached.
                    if (auto mod = std::dynamic_pointer_cast<Modifier>(m)) block->modifiers.push_back(std::move(mod));
                }
            }
        }
        // Returned even when a setting was refused; the error keeps the ruleset from being handed
        // out in the end.
        return block;
    }
};

}  // namespace

// Keys of a block record that are structure, not settings. read_block and settings_of spell out
// such keys themselves, so a change here has to be made there too.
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
        // Unsigned values go first here too, so a huge one can't wrap to a negative number.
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
    // A whole number written as a float is shown plainly, 4.0 as 4; a text keeps its JSON quotes.
    std::string s = whole_number(value, n) ? std::to_string(n) : dump_compact(value);
    // Cut by characters, so no UTF-8 sequence is split; the ellipsis comes on top of MAX_SHOWN.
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

// modifiers is left out because block_record writes it as nested records. The pointers lead into
// what stored_settings gives and are good only as long as that lives.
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

// Collection::_rules_key hashes this record without its heading keys, so a change in how sections,
// blocks or settings are written also changes the keys of existing games.
GameFile::Data GameFile::to_data(const Ruleset& rules, bool old_settings) {
    Data d = Data::object();
    d["format"] = std::string(FORMAT);
    d["version"] = GameUpgrades::newest();
    d["made_with"] = GameUpgrades::app_version();
    d["name"] = rules.game_name;
    if (!rules.description.empty()) d["description"] = rules.description;
    // Written only when false; without the key the reader leaves the value a new Ruleset has.
    if (!rules.listed_as_template) d["listed_as_template"] = false;
    auto lists = rules.lists();
    // Only the index ties a list to its name, so lists() and SECTION_NAMES must keep the same
    // order.
    for (size_t s = 0; s < lists.size(); ++s) {
        Data list = Data::array();
        for (const auto& b : *lists[s])
            if (b) list.push_back(block_record(*b, old_settings));
        // An empty section gets no key, and so does one that holds nothing but null blocks.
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
    // The trial reading applies the reader's own limits, such as name length and block count, to a
    // game built in memory. Warnings don't stop it; on an error the text stays empty and the
    // sentence is filled.
    Read back = from_text(text);
    if (back.errors.empty()) return {std::move(text), ""};
    return {"", "This game can't go in a file: " + join(back.errors, " ")};
}

// Writes without the trial reading encode does, and passes on the answer of the write: "" or what
// went wrong.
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
        return Read::refused(NOT_A_GAME);
    }
}

// Starts from a record that needn't have been text, so the checks in read and parse_strict aren't
// run; read_data makes its own. Data is taken by value because an upgrade changes it in place.
GameFile::Read GameFile::from_data(Data data) {
    try {
        Reader reader;
        return reader.read_data(std::move(data));
    } catch (const std::exception&) {
        return Read::refused(NOT_A_GAME);
    }
}

GameFile::Read GameFile::open(const std::string& path) {
    std::string text;
    // MAX_FILE_BYTES limits the bytes taken from disk; from_text then applies MAX_TEXT, which
    // counts characters.
    switch (read_regular_file(path, MAX_FILE_BYTES, text)) {
    case ReadStatus::OK: return from_text(text);
    case ReadStatus::MISSING: return Read::refused(fill("There's no file at %s.", {path}));
    case ReadStatus::TOO_BIG: return Read::refused(TOO_BIG);
    case ReadStatus::NOT_A_FILE:
    // A folder, a device and a failed read share the sentence below.
    case ReadStatus::CANT_READ: break;
    }
    return Read::refused(fill("Couldn't read %s.", {path}));
}

}  // namespace velloran
