#pragma once
// Our text resource form: how saved games, template games, looks and the
// rules beside each playtest note are stored. One writer (ResourceText::write)
// and one reader (ResourceText::read); nothing else produces or parses it.
//
// A stored object is a tree of typed values (ResourceValue): none, flag,
// whole number (64-bit), real (double, round-trips exactly), text (UTF-8),
// list, and record (ordered keys, with an optional kind such as a class name).
//
// Layout of a file:
//
//   [velloran_resource kind="Ruleset" form=1]
//
//   [resource]
//   game_name = "Whist"
//   description = "Two lines:\nthe second one"
//   format_version = 1
//   made_with = "0.1.0"
//   setup = [
//   	DealBlock {
//   		count = 13
//   		unfilled = []
//   	},
//   ]
//
// Rules the writer keeps, which plain-text readers may rely on:
// - The first line is the header; a line "[resource]" follows it, and after
//   that every top-level field starts a line of its own, at column 0, as
//   "name = value".
// - Every line that belongs inside a value is indented by at least one tab,
//   except the closing "]" or "}" of a top-level value, which stands alone.
// - No text ever spans lines: line breaks, tabs, control characters, the
//   line and paragraph separators U+2028/U+2029 and bytes that are not
//   well-formed UTF-8 are escaped (\n \r \t \" \\ \uXXXX \xHH). So no value,
//   however hostile, can make a line that reads as a top-level field.
//
// Value syntax: none is `null`; flags `true`/`false`; whole numbers are
// decimal digits with an optional "-"; reals always carry a ".", an exponent,
// or are `inf`, `-inf`, `nan`; texts are in double quotes; lists are
// `[ a, b, ]` (commas required between entries, a trailing one allowed);
// records are `Kind { key = value ... }` or `{ ... }`, keys bare when they are
// identifiers ([A-Za-z_][A-Za-z0-9_]*) and quoted otherwise, entries on lines
// of their own (commas between them are allowed); a kind that is not an
// identifier is written quoted. `#` starts a comment to the end of the line
// (outside texts); hand-written files may use it.
//
// The reader is strict (a duplicate key, a bad escape, trailing garbage or a
// nesting deeper than MAX_DEPTH are errors) and never throws: it returns an
// error text for developers and no object.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/file_write.h"

namespace velloran {

class ResourceValue {
public:
    enum class Type { NONE, FLAG, WHOLE, REAL, TEXT, LIST, RECORD };

    ResourceValue() = default;
    ResourceValue(bool flag) : _type(Type::FLAG), _flag(flag) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    ResourceValue(T whole) : _type(Type::WHOLE), _whole(static_cast<int64_t>(whole)) {}
    ResourceValue(double real) : _type(Type::REAL), _real(real) {}
    ResourceValue(std::string text) : _type(Type::TEXT), _text(std::move(text)) {}
    ResourceValue(const char* text) : _type(Type::TEXT), _text(text) {}
    ResourceValue(std::string_view text) : _type(Type::TEXT), _text(text) {}

    static ResourceValue list(std::vector<ResourceValue> items = {});
    static ResourceValue record(std::string kind = "");

    Type type() const { return _type; }
    bool is_none() const { return _type == Type::NONE; }
    bool is_flag() const { return _type == Type::FLAG; }
    bool is_whole() const { return _type == Type::WHOLE; }
    bool is_real() const { return _type == Type::REAL; }
    bool is_text() const { return _type == Type::TEXT; }
    bool is_list() const { return _type == Type::LIST; }
    bool is_record() const { return _type == Type::RECORD; }

    // Typed reads; a value of another type gives the fallback.
    bool as_flag(bool fallback = false) const { return is_flag() ? _flag : fallback; }
    int64_t as_whole(int64_t fallback = 0) const { return is_whole() ? _whole : fallback; }
    // Whole numbers read as reals too.
    double as_real(double fallback = 0.0) const;
    const std::string& as_text() const;  // "" for a value that is not a text

    // Lists and records: their entries in order (a record's values).
    const std::vector<ResourceValue>& items() const { return _items; }
    std::vector<ResourceValue>& items() { return _items; }
    size_t size() const { return _items.size(); }
    void push(ResourceValue v) { _items.push_back(std::move(v)); }

    // Records: the kind and the keys (in order, parallel to items()).
    const std::string& kind() const { return _kind; }
    void set_kind(std::string kind) { _kind = std::move(kind); }
    const std::vector<std::string>& keys() const { return _keys; }
    bool has(std::string_view key) const { return find(key) != nullptr; }
    const ResourceValue* find(std::string_view key) const;
    ResourceValue* find(std::string_view key);
    // The value under a key, or a none value when missing.
    const ResourceValue& get(std::string_view key) const;
    // Replaces the value in place, or appends the key at the end.
    void set(std::string_view key, ResourceValue v);
    // Appends without looking for the key: for readers that already know it
    // is new (a record of many keys is then built in linear time).
    void append(std::string key, ResourceValue v);
    bool remove(std::string_view key);

    // Exact comparison (reals bit for bit, so nan equals nan and 0.0 != -0.0).
    bool operator==(const ResourceValue& o) const;

private:
    Type _type = Type::NONE;
    bool _flag = false;
    int64_t _whole = 0;
    double _real = 0.0;
    std::string _text;
    std::string _kind;
    std::vector<std::string> _keys;
    std::vector<ResourceValue> _items;
};

class ResourceText {
public:
    static constexpr int FORM = 1;        // layout version written in the header
    static constexpr int MAX_DEPTH = 64;  // most levels of lists and records
    static constexpr std::string_view RESOURCE_LINE = "[resource]";

    // The file text of a record (its kind goes into the header). A value that
    // is not a record is written as an empty one.
    static std::string write(const ResourceValue& object);
    // One value in the same syntax (tab-indented by `indent` levels on the
    // lines after the first). For messages, tests and tools.
    static std::string write_value(const ResourceValue& value, int indent = 0);

    struct Parsed {
        ResourceValue object;  // a record; none when reading failed
        std::string error;     // "" on success, else "line N: what went wrong"
        bool ok() const { return error.empty(); }
    };
    static Parsed read(std::string_view text);

    // Whole files. `load` gives an error for a missing or unreadable file,
    // for one larger than max_bytes, and for anything that is not a regular
    // file (never read: a FIFO could block forever).
    static Parsed load(const std::string& path, size_t max_bytes = SIZE_MAX);
    // Writes through write_file_replacing (base/file_write.h), so a
    // crash or a full disk never leaves half a file. Makes missing folders.
    // Returns "" on success, else what went wrong.
    static std::string save(const std::string& path, const ResourceValue& object);
};

}  // namespace velloran
