#pragma once
// Typed INI-style configuration files: the settings, the money ledger and the
// mascot's memory all use this one form.
//
// The file is sections of `key=value` lines; every value reads back with the
// kind it was written with:
//
//     ; a comment (also "# ...")
//     [velloran]
//     motion=false                      flag
//     points=120                        whole number (64-bit)
//     volume_music=0.5                  real; 2.0 stays a real, -0.0 keeps its sign
//     tiny=1e-07                        real (also inf, -inf, nan)
//     look="neon_cafe"                  text: \" \\ \n \t \r \uXXXX escapes
//     told=["deck_block", 3, [true]]    list, nested freely
//     player_face={"hair": "short"}     record: any value as key, kept in order
//     spot=Vector2(1.5, 2)              2D point (reals)
//     nothing=null                      no value
//     "odd key=name"=1                  a key or ["section"] needing escapes is quoted
//
// Keys before any [section] belong to the section "". Inside brackets and
// braces a value may run over several lines. Reals are written in the
// shortest form that reads back to the same number. Values nested deeper than
// MAX_DEPTH levels are refused both ways, so a hostile file can't exhaust the
// stack.
//
// Loading tells three failures apart, because callers treat them differently:
// MISSING (no file: an empty configuration, and fine to write), CANT_READ (the
// file is there but can't be opened or read just now: leave it alone) and
// DAMAGED (read, but not in this form). Anything but a regular file of at
// most the reader's limit counts as CANT_READ and is never read, so a FIFO or
// a device can't block or fill the program. Saving goes through
// write_file_replacing (base/file_write.h): a temporary file of its own in
// the same folder, flushed and renamed over the old file, so a crash never
// leaves half a file behind and two programs never share one. Whatever the
// writer writes reads back to the same value.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "base/vector2.h"

namespace velloran {

class ConfigValue;
using ConfigList = std::vector<ConfigValue>;

// A dictionary from value to value that keeps its insertion order.
// Equality ignores order: the same keys with equal values.
class ConfigRecord {
public:
    using Entry = std::pair<ConfigValue, ConfigValue>;

    ConfigRecord() = default;
    ConfigRecord(std::initializer_list<Entry> entries);

    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    bool has(const ConfigValue& key) const { return find(key) != nullptr; }
    const ConfigValue* find(const ConfigValue& key) const;
    ConfigValue* find(const ConfigValue& key);
    // The value under key, or fallback when absent.
    ConfigValue get(const ConfigValue& key, const ConfigValue& fallback) const;
    ConfigValue get(const ConfigValue& key) const;
    // Replaces in place an existing entry, else appends.
    void set(ConfigValue key, ConfigValue value);
    bool erase(const ConfigValue& key);

    const std::vector<Entry>& entries() const { return _entries; }
    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;

    bool operator==(const ConfigRecord& other) const;

private:
    // Beyond this many entries keys are found through an index by hash, so
    // reading or filling a record of n keys takes time in proportion to n.
    static constexpr std::size_t INDEX_FROM = 8;
    // The entry's place, or -1.
    long _place(const ConfigValue& key) const;
    void _reindex();

    std::vector<Entry> _entries;
    std::unordered_multimap<std::size_t, std::size_t> _index;  // a key's hash -> its entry's place
};

// One value of a configuration file: none, flag, whole number, real, text,
// list, record or 2D point.
class ConfigValue {
public:
    enum class Kind { NONE, FLAG, WHOLE, REAL, TEXT, LIST, RECORD, POINT };

    ConfigValue() = default;
    // Constrained so that a pointer or a number never turns into a flag.
    template <std::same_as<bool> T>
    ConfigValue(T flag) : _v(flag) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    ConfigValue(T whole) : _v(static_cast<int64_t>(whole)) {}
    template <std::floating_point T>
    ConfigValue(T real) : _v(static_cast<double>(real)) {}
    ConfigValue(const char* text) : _v(std::string(text)) {}
    ConfigValue(std::string text) : _v(std::move(text)) {}
    ConfigValue(std::string_view text) : _v(std::string(text)) {}
    ConfigValue(ConfigList list);
    ConfigValue(ConfigRecord record);
    ConfigValue(Vector2 point) : _v(point) {}

    Kind kind() const { return static_cast<Kind>(_v.index()); }
    bool is_none() const { return kind() == Kind::NONE; }
    bool is_flag() const { return kind() == Kind::FLAG; }
    bool is_whole() const { return kind() == Kind::WHOLE; }
    bool is_real() const { return kind() == Kind::REAL; }
    bool is_number() const { return is_whole() || is_real(); }
    bool is_text() const { return kind() == Kind::TEXT; }
    bool is_list() const { return kind() == Kind::LIST; }
    bool is_record() const { return kind() == Kind::RECORD; }
    bool is_point() const { return kind() == Kind::POINT; }

    // Typed reads: the value when it has that kind, else the fallback.
    bool as_flag(bool fallback = false) const;
    int64_t as_whole(int64_t fallback = 0) const;
    double as_real(double fallback = 0.0) const;  // a whole number counts too
    std::string as_text(const std::string& fallback = {}) const;
    Vector2 as_point(Vector2 fallback = {}) const;
    // An empty list or record when the value is something else.
    const ConfigList& as_list() const;
    const ConfigRecord& as_record() const;

    // Direct access; null when the value is of another kind.
    const std::string* text() const { return std::get_if<std::string>(&_v); }
    const ConfigList* list() const { return std::get_if<ConfigList>(&_v); }
    ConfigList* list() { return std::get_if<ConfigList>(&_v); }
    const ConfigRecord* record() const { return std::get_if<ConfigRecord>(&_v); }
    ConfigRecord* record() { return std::get_if<ConfigRecord>(&_v); }

    // The value as written in a file, and back. from_text refuses anything
    // but exactly one value (blanks around it allowed); the reason goes to
    // *error when given.
    std::string to_text() const;
    static std::optional<ConfigValue> from_text(std::string_view text, std::string* error = nullptr);

    // Levels of nesting: 1 for a plain value, one more per list or record.
    int depth() const;
    // Equal values hash alike (a record's in any order, 0.0 as -0.0).
    std::size_t hash() const;

    // Kinds must match: the whole number 2 is not the real 2.0.
    bool operator==(const ConfigValue& other) const { return _v == other._v; }

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, ConfigList, ConfigRecord, Vector2> _v;
};

inline std::vector<ConfigRecord::Entry>::const_iterator ConfigRecord::begin() const { return _entries.begin(); }
inline std::vector<ConfigRecord::Entry>::const_iterator ConfigRecord::end() const { return _entries.end(); }

// Sections of keys with typed values, kept in the order they were first set.
class ConfigFile {
public:
    static constexpr int MAX_DEPTH = 256;

    enum class LoadStatus {
        OK,         // loaded
        MISSING,    // no file there: empty, and safe to write
        CANT_READ,  // exists but can't be opened or read just now
        DAMAGED,    // read, but not a configuration file of this form
    };
    struct LoadResult {
        LoadStatus status = LoadStatus::OK;
        // Empty for OK and MISSING; else a short reason, such as
        // "Permission denied" or "line 3: expected a value".
        std::string message;
        int os_error = 0;  // errno behind CANT_READ
        // True when the contents (maybe empty) are the file's.
        bool usable() const { return status == LoadStatus::OK || status == LoadStatus::MISSING; }
    };

    // The most bytes load reads unless told otherwise.
    static constexpr std::size_t MAX_FILE_BYTES = 16 * 1024 * 1024;

    // Replaces the contents with the file's. On any failure the contents are
    // left empty. A file over max_bytes is CANT_READ ("too big").
    LoadResult load(const std::string& path, std::size_t max_bytes = MAX_FILE_BYTES);
    // Replaces the contents with the parsed text (OK or DAMAGED). With
    // refuse_duplicates, a key set twice in a section (its header may
    // appear twice) or in a record is DAMAGED rather than the last one winning.
    LoadResult parse(std::string_view text, bool refuse_duplicates = false);

    // The whole file as text.
    std::string to_text() const;
    // The same, or nothing when a value is nested deeper than the reader
    // takes (the reason goes to *why).
    std::optional<std::string> checked_text(std::string* why = nullptr) const;
    // Writes the file through write_file_replacing. On failure returns false
    // and leaves the old file as it was; the reason goes to *why when given,
    // else to the error output.
    bool save(const std::string& path, std::string* why = nullptr) const;

    bool empty() const { return _sections.empty(); }
    void clear() {
        _sections.clear();
        _section_places.clear();
    }

    std::vector<std::string> sections() const;
    std::vector<std::string> keys(const std::string& section) const;
    bool has_section(const std::string& section) const;
    bool has_key(const std::string& section, const std::string& key) const;
    const ConfigValue* find(const std::string& section, const std::string& key) const;
    ConfigValue get_value(const std::string& section, const std::string& key,
                          const ConfigValue& fallback = {}) const;
    // Replaces any earlier value of any kind; a new key goes at the end.
    void set_value(const std::string& section, const std::string& key, ConfigValue value);
    bool erase_key(const std::string& section, const std::string& key);
    bool erase_section(const std::string& section);

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, ConfigValue>> keys;
        std::unordered_map<std::string, std::size_t> places;  // a key -> its place in keys
    };
    const Section* _section(const std::string& name) const;
    Section& _section_made(const std::string& name);

    std::vector<Section> _sections;
    std::unordered_map<std::string, std::size_t> _section_places;
};

}  // namespace velloran
