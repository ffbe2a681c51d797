/*
 * Holds settings as sections of keys with typed values, and turns them into text and back. Text
 * goes through a Parser, a cursor over the input that keeps its first error; ConfigFile::parse
 * walks a whole file with it, and from_text reads a single value. Writer does the reverse and
 * spells values so that the parser gets the same kind back. Sections, keys and record entries stay
 * in the order they were added, while lookup tables beside them hold their positions, so erasing
 * has to rebuild those tables. Loading replaces the former contents, and saving refuses values
 * nested deeper than the parser accepts.
 */
#include "base/config_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/file_write.h"
#include "base/report.h"
#include "base/utf8.h"

namespace velloran {

// ---- ConfigRecord -----------------------------------------------------------

ConfigRecord::ConfigRecord(std::initializer_list<Entry> entries) {
    // Going through set merges repeated keys: a = 1, b = 2, a = 3 gives two entries, a with 3 in
    // first place and then b.
    for (const auto& e : entries) set(e.first, e.second);
}

// Gives the key's position in _entries, or -1. Without an index the entries are scanned in order;
// with one, the entries that share the key's hash are compared, since different keys can have the
// same hash. The indexed way relies on equal keys having equal hashes.
long ConfigRecord::_place(const ConfigValue& key) const {
    if (_index.empty()) {
        for (std::size_t i = 0; i < _entries.size(); ++i)
            if (_entries[i].first == key) return static_cast<long>(i);
        return -1;
    }
    auto [from, to] = _index.equal_range(key.hash());
    for (auto it = from; it != to; ++it)
        if (_entries[it->second].first == key) return static_cast<long>(it->second);
    return -1;
}

// Rebuilds the index from nothing, or leaves it empty for a record of INDEX_FROM entries or fewer.
// An empty index tells _place to scan, so a partly filled one would hide entries.
void ConfigRecord::_reindex() {
    _index.clear();
    if (_entries.size() <= INDEX_FROM) return;
    _index.reserve(_entries.size());
    for (std::size_t i = 0; i < _entries.size(); ++i) _index.emplace(_entries[i].first.hash(), i);
}

// The pointer leads into _entries, so don't hold it across a set or erase, which can move the
// entries.
const ConfigValue* ConfigRecord::find(const ConfigValue& key) const {
    long at = _place(key);
    return at < 0 ? nullptr : &_entries[static_cast<std::size_t>(at)].second;
}

ConfigValue* ConfigRecord::find(const ConfigValue& key) {
    long at = _place(key);
    return at < 0 ? nullptr : &_entries[static_cast<std::size_t>(at)].second;
}

ConfigValue ConfigRecord::get(const ConfigValue& key, const ConfigValue& fallback) const {
    const ConfigValue* v = find(key);
    return v ? *v : fallback;
}

ConfigValue ConfigRecord::get(const ConfigValue& key) const { return get(key, ConfigValue()); }

void ConfigRecord::set(ConfigValue key, ConfigValue value) {
    if (ConfigValue* v = find(key)) {
        *v = std::move(value);
        return;
    }
    _entries.emplace_back(std::move(key), std::move(value));
    // The entry that takes the count past INDEX_FROM causes the index to be built; after that,
    // adding the new position is enough, because appending moves no other entry to a different
    // position.
    if (!_index.empty())
        _index.emplace(_entries.back().first.hash(), _entries.size() - 1);
    else if (_entries.size() > INDEX_FROM)
        _reindex();
}

bool ConfigRecord::erase(const ConfigValue& key) {
    long at = _place(key);
    if (at < 0) return false;
    _entries.erase(_entries.begin() + at);
    // The entries behind the erased one have moved up by one, so their stored positions are wrong
    // until this runs. It also drops the index once the count is back at INDEX_FROM.
    _reindex();
    return true;
}

// Order doesn't count: {"a": 1, "b": 2} equals {"b": 2, "a": 1}. As set keeps keys from repeating,
// equal sizes and a match for each entry here are enough, and no pass the other way is needed.
bool ConfigRecord::operator==(const ConfigRecord& other) const {
    if (_entries.size() != other._entries.size()) return false;
    for (const auto& e : _entries) {
        const ConfigValue* v = other.find(e.first);
        if (!v || !(*v == e.second)) return false;
    }
    return true;
}

// ---- ConfigValue ------------------------------------------------------------

ConfigValue::ConfigValue(ConfigList list) : _v(std::move(list)) {}
ConfigValue::ConfigValue(ConfigRecord record) : _v(std::move(record)) {}

bool ConfigValue::as_flag(bool fallback) const {
    const bool* b = std::get_if<bool>(&_v);
    return b ? *b : fallback;
}

// A real gives the fallback, even 2.0, so nothing gets cut to a whole number unnoticed.
int64_t ConfigValue::as_whole(int64_t fallback) const {
    const int64_t* n = std::get_if<int64_t>(&_v);
    return n ? *n : fallback;
}

double ConfigValue::as_real(double fallback) const {
    if (const double* r = std::get_if<double>(&_v)) return *r;
    // A whole number serves as a real too; beyond 2^53 the cast may round it.
    if (const int64_t* n = std::get_if<int64_t>(&_v)) return static_cast<double>(*n);
    return fallback;
}

std::string ConfigValue::as_text(const std::string& fallback) const {
    const std::string* t = text();
    return t ? *t : fallback;
}

Vector2 ConfigValue::as_point(Vector2 fallback) const {
    const Vector2* p = std::get_if<Vector2>(&_v);
    return p ? *p : fallback;
}

const ConfigList& ConfigValue::as_list() const {
    // The shared empty list lasts until the program ends, so the returned reference is good even
    // when the value holds another kind. A list that is held is referred to in place and lasts no
    // longer than the value does.
    static const ConfigList empty;
    const ConfigList* l = list();
    return l ? *l : empty;
}

const ConfigRecord& ConfigValue::as_record() const {
    static const ConfigRecord empty;
    const ConfigRecord* r = record();
    return r ? *r : empty;
}

namespace {

// The shifts and the odd factors can each be undone, so two different 64-bit inputs don't meet in
// one result. Zero stays zero, which is why the kind and the flags are passed in as codes starting
// at 1.
std::size_t mixed(std::size_t h) {
    // A 64-bit finaliser, so sums and sequences of hashes stay spread.
    std::uint64_t x = h;
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return static_cast<std::size_t>(x);
}

std::size_t real_hash(double r) {
    if (r == 0.0) r = 0.0;  // -0.0 equals 0.0
    // NaN has many bit patterns; one fixed hash serves them all, so the hash doesn't depend on how
    // a NaN came about.
    if (std::isnan(r)) return 0x7ff8;
    return std::hash<double>{}(r);
}

}  // namespace

// Must agree with equality, because a record's index finds keys by this hash. The kind goes in
// first, so true, the whole number 1 and the real 1.0 start from different hashes.
std::size_t ConfigValue::hash() const {
    std::size_t h = mixed(_v.index() + 1);
    switch (kind()) {
    case Kind::NONE: return h;
    case Kind::FLAG: return h ^ mixed(as_flag() ? 2 : 1);
    case Kind::WHOLE: return h ^ mixed(static_cast<std::size_t>(as_whole()));
    case Kind::REAL: return h ^ mixed(real_hash(as_real()));
    case Kind::TEXT: return h ^ std::hash<std::string>{}(*text());
    // The factor 31 makes the order of the parts count, so (1, 2) and (2, 1) usually hash
    // differently.
    case Kind::POINT: return h ^ mixed(real_hash(as_point().x) * 31 + real_hash(as_point().y));
    case Kind::LIST:
        for (const auto& item : *list()) h = mixed(h * 31 + item.hash());
        return h;
    case Kind::RECORD: {
        // Order-free, as records compare.
        std::size_t sum = 0;
        // Key and value are mixed together before the adding, so {"a": 1, "b": 2} and {"a": 2,
        // "b": 1} don't add up the same parts.
        for (const auto& [k, v] : *record()) sum += mixed(k.hash() * 31 + v.hash());
        return h ^ mixed(sum);
    }
    }
    return h;
}

// Counts levels as Parser::value does: 5 and [] give 1, [5] gives 2 and {"a": [5]} gives 3.
// checked_text compares the result with the parser's limit, so the two ways of counting have to
// stay in step.
int ConfigValue::depth() const {
    int deepest = 0;
    if (const ConfigList* l = list()) {
        for (const auto& v : *l) deepest = std::max(deepest, v.depth());
    } else if (const ConfigRecord* r = record()) {
        for (const auto& [k, v] : *r) deepest = std::max({deepest, k.depth(), v.depth()});
    } else {
        return 1;
    }
    return deepest + 1;
}

namespace {

// ---- writing ----------------------------------------------------------------

// Shortest text that reads back to the same double.
std::string real_digits(double r) {
    if (std::isnan(r)) return "nan";
    if (std::isinf(r)) return r < 0 ? "-inf" : "inf";
    // The shortest form of a double takes at most 24 characters, so the buffer has room to spare.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, r);
    return std::string(buf, res.ptr);
}

// A real must never read back as a whole number, so "2" becomes "2.0".
std::string real_text(double r) {
    std::string s = real_digits(r);
    // A point, an exponent or the n in inf and nan already marks a real, so 0.5, 1e+30 and inf
    // stay as they are, while -0 becomes -0.0.
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

// Escapes what would end or break the text, and Parser::text undoes it. As line breaks are escaped
// too, a key and its value stay on one line in a written file.
void quote(std::string& out, std::string_view text) {
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);  // UTF-8 and other bytes as they are
            }
        }
    }
    out += '"';
}

// Appends to a string that the caller owns, and calls itself for nested values. It has no depth
// limit of its own; checked_text measures the values before a save.
struct Writer {
    std::string& out;

    void value(const ConfigValue& v) {
        switch (v.kind()) {
        case ConfigValue::Kind::NONE: out += "null"; break;
        case ConfigValue::Kind::FLAG: out += v.as_flag() ? "true" : "false"; break;
        case ConfigValue::Kind::WHOLE: out += std::to_string(v.as_whole()); break;
        case ConfigValue::Kind::REAL: out += real_text(v.as_real()); break;
        case ConfigValue::Kind::TEXT: quote(out, *v.text()); break;
        case ConfigValue::Kind::LIST: {
            out += '[';
            bool first = true;
            for (const auto& item : *v.list()) {
                if (!first) out += ", ";
                first = false;
                value(item);
            }
            out += ']';
            break;
        }
        case ConfigValue::Kind::RECORD: {
            out += '{';
            bool first = true;
            for (const auto& [key, item] : *v.record()) {
                if (!first) out += ", ";
                first = false;
                // Keys are written as full values, quotes included, so the whole number 1 and the
                // text "1" remain different keys when read back.
                value(key);
                out += ": ";
                value(item);
            }
            out += '}';
            break;
        }
        case ConfigValue::Kind::POINT: {
            Vector2 p = v.as_point();
            // The parts need no added .0, because the parser reads a point's numbers as reals in
            // any case: Vector2(2, 0.5) gives back 2.0 and 0.5.
            out += "Vector2(" + real_digits(p.x) + ", " + real_digits(p.y) + ")";
            break;
        }
        }
    }
};

// Tells whether a name can stand without quotes. Blanks, =, ], ; and # are among the characters
// refused, as the parser would end the name there or see a comment, and an empty bare key would be
// an error. Bytes from 0x80 up pass, so UTF-8 names stay readable.
bool bare_safe(std::string_view name) {
    // A byte-order mark first in the file would be taken for the file's own.
    if (name.empty() || name.substr(0, 3) == "\xEF\xBB\xBF") return false;
    for (unsigned char c : name) {
        bool ok = std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == '/' || c == '+' || c == '@' ||
                  c >= 0x80;
        if (!ok) return false;
    }
    return true;
}

void name_text(std::string& out, std::string_view name) {
    if (bare_safe(name))
        out += name;
    else
        quote(out, name);
}

// ---- reading ----------------------------------------------------------------

struct Parser {
    // A view of the caller's text, which has to outlive the parser.
    std::string_view s;
    // The cursor. fail counts the line from it, so a step whose fault began earlier moves it back
    // before calling fail.
    std::size_t i = 0;
    std::string error;
    bool refuse_duplicates = false;

    bool at_end() const { return i >= s.size(); }
    // The zero at the end lets callers compare without a bounds check. A zero byte in the text
    // looks the same, so loops that must tell the two apart ask at_end.
    char peek() const { return at_end() ? '\0' : s[i]; }

    bool fail(const std::string& what) {
        if (error.empty()) {
            std::size_t line = 1 + std::count(s.begin(), s.begin() + std::min(i, s.size()), '\n');
            error = "line " + std::to_string(line) + ": " + what;
        }
        return false;
    }

    void skip_blanks() {  // within a line
        while (!at_end() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
    }
    void skip_space() {  // across lines, inside a value
        while (!at_end() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
    }

    std::string_view word() {
        std::size_t start = i;
        while (!at_end() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
        return s.substr(start, i - start);
    }

    // Reads the digits from the left: 00e9 gives 0, 0, 14 and then 14 * 16 + 9 = 233. The length
    // check comes first, so the loop can index without testing for the end.
    bool hex4(uint32_t& out) {
        if (s.size() - i < 4) return fail("\\u needs four hex digits");
        out = 0;
        for (int k = 0; k < 4; ++k) {
            char c = s[i++];
            int d = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
            if (d < 0) return fail("\\u needs four hex digits");
            out = out * 16 + static_cast<uint32_t>(d);
        }
        return true;
    }

    // Starts on the opening quote and stops behind the closing one. Bare line breaks are accepted,
    // so a text may run over several lines; if its end is missing, the cursor goes back to the
    // opening quote, or the error would name the last line of the input.
    bool text(std::string& out) {
        const std::size_t open = i++;
        while (true) {
            if (at_end()) {
                i = open;
                return fail("text without its closing quote");
            }
            char c = s[i++];
            if (c == '"') return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_end()) {
                i = open;
                return fail("text without its closing quote");
            }
            char e = s[i++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                uint32_t cp = 0;
                if (!hex4(cp)) return false;
                if (cp >= 0xD800 && cp < 0xDC00 && s.substr(i, 2) == "\\u") {
                    std::size_t back = i;
                    i += 2;
                    uint32_t low = 0;
                    if (!hex4(low)) return false;
                    if (low >= 0xDC00 && low < 0xE000)
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    else
                        i = back;
                }
                utf8::append(out, cp);
                break;
            }
            // The step back matters when a line break follows the backslash: fail would count it
            // and name the next line.
            default: --i; return fail(std::string("unknown escape \\") + e + " in a text");
            }
        }
    }

    // A whole number or a real (inf, -inf and nan included); with as_real,
    // digits alone read as a real too (a point's parts are reals, however
    // large, and "-0" keeps its sign there).
    bool number(ConfigValue& out, bool as_real = false) {
        std::size_t start = i;
        bool negative = false;
        if (peek() == '+' || peek() == '-') {
            negative = peek() == '-';
            ++i;
        }
        if (std::isalpha(static_cast<unsigned char>(peek()))) {
            std::string_view w = word();
            if (w == "inf") {
                out = negative ? -HUGE_VAL : HUGE_VAL;
                return true;
            }
            if (w == "nan") {
                out = std::nan("");
                return true;
            }
            i = start;
            return fail("expected a number");
        }
        std::size_t digits = i;
        bool real = false;
        // Takes whatever looks like part of a number and leaves the judgement to from_chars. 1.2.3
        // is gathered whole, from_chars stops behind 1.2, and as that isn't last, the number is
        // malformed. A sign inside is taken just behind an e, so 1e-5 is one number but 1-5 ends
        // after the 1.
        while (!at_end()) {
            char c = s[i];
            if (c >= '0' && c <= '9') {
                ++i;
            } else if (c == '.') {
                real = true;
                ++i;
            } else if (c == 'e' || c == 'E') {
                real = true;
                ++i;
                if (peek() == '+' || peek() == '-') ++i;
            } else {
                break;
            }
        }
        if (i == digits) {
            i = start;
            return fail("expected a value");
        }
        real = real || as_real;
        // from_chars takes a minus sign but no plus sign.
        const char* first = s.data() + (negative ? start : digits);
        const char* last = s.data() + i;
        if (real) {
            double r;
            auto res = std::from_chars(first, last, r);
            if (res.ec == std::errc::result_out_of_range) {
                // Too small or too big to hold: what the sign and size point to.
                bool tiny = std::string_view(first, last - first).find("e-") != std::string_view::npos ||
                            std::string_view(first, last - first).find("E-") != std::string_view::npos;
                r = tiny ? (negative ? -0.0 : 0.0) : (negative ? -HUGE_VAL : HUGE_VAL);
            } else if (res.ec != std::errc() || res.ptr != last) {
                i = start;
                return fail("malformed number");
            }
            out = r;
        } else {
            int64_t n;
            auto res = std::from_chars(first, last, n);
            // A whole number that int64_t can't hold is refused instead of becoming a real;
            // 9223372036854775808 is one too many.
            if (res.ec == std::errc::result_out_of_range) {
                i = start;
                return fail("whole number out of range");
            }
            if (res.ec != std::errc() || res.ptr != last) {
                i = start;
                return fail("malformed number");
            }
            out = n;
        }
        return true;
    }

    // Skips blanks and line breaks first, so a colon or comma may stand on a line of its own.
    bool expect(char c, const char* what) {
        skip_space();
        if (peek() != c) return fail(std::string("expected ") + what);
        ++i;
        return true;
    }

    // Reads one value of whatever kind its first character shows. Callers skip blanks beforehand,
    // and out is written on success alone. The depth limit bounds the recursion, so a long run of
    // opening brackets ends in an error instead of using up the stack.
    bool value(ConfigValue& out, int depth) {
        if (depth > ConfigFile::MAX_DEPTH) return fail("values nested too deep");
        char c = peek();
        if (c == '"') {
            std::string t;
            if (!text(t)) return false;
            out = std::move(t);
            return true;
        }
        if (c == '[') {
            const std::size_t open = i++;
            ConfigList list;
            skip_space();
            while (peek() != ']') {
                if (at_end()) {
                    i = open;
                    return fail("list without its closing ]");
                }
                ConfigValue item;
                if (!value(item, depth + 1)) return false;
                list.push_back(std::move(item));
                skip_space();
                // The loop tests for the bracket again after a comma, so [1, 2,] is accepted with
                // two items, while [,] fails because no value stands before the comma.
                if (peek() == ',') {
                    ++i;
                    skip_space();
                } else if (peek() != ']') {
                    if (!at_end()) return fail("expected , or ] in a list");
                    i = open;
                    return fail("list without its closing ]");
                }
            }
            ++i;
            out = std::move(list);
            return true;
        }
        if (c == '{') {
            const std::size_t open = i++;
            ConfigRecord record;
            skip_space();
            while (peek() != '}') {
                if (at_end()) {
                    i = open;
                    return fail("record without its closing }");
                }
                ConfigValue key, item;
                // Kept so that a repeated key is reported where it starts, even if it runs over
                // several lines.
                const std::size_t key_at = i;
                if (!value(key, depth + 1)) return false;
                if (refuse_duplicates && record.has(key)) {
                    i = key_at;
                    return fail("the key " + key.to_text() + " appears twice in a record");
                }
                if (!expect(':', ": after a record's key")) return false;
                skip_space();
                if (!value(item, depth + 1)) return false;
                // Where repeats are allowed, the later value wins in the earlier place: {"a": 1,
                // "a": 2} reads as a single a with 2.
                record.set(std::move(key), std::move(item));
                skip_space();
                if (peek() == ',') {
                    ++i;
                    skip_space();
                } else if (peek() != '}') {
                    if (!at_end()) return fail("expected , or } in a record");
                    i = open;
                    return fail("record without its closing }");
                }
            }
            ++i;
            out = std::move(record);
            return true;
        }
        if (std::isalpha(static_cast<unsigned char>(c))) {
            std::size_t start = i;
            std::string_view w = word();
            if (w == "true" || w == "false") {
                out = (w == "true");
                return true;
            }
            if (w == "null") {
                out = ConfigValue();
                return true;
            }
            if (w == "Vector2") {
                ConfigValue x, y;
                if (!expect('(', "( after Vector2")) return false;
                skip_space();
                if (!number(x, true)) return false;
                if (!expect(',', ", between a point's numbers")) return false;
                skip_space();
                if (!number(y, true)) return false;
                if (!expect(')', ") after a point")) return false;
                out = Vector2(x.as_real(), y.as_real());
                return true;
            }
            // Back to the start of the word, since number reads inf and nan from the beginning
            // itself.
            i = start;
            if (w == "inf" || w == "nan") return number(out);
            return fail("unknown word " + std::string(w));
        }
        return number(out);
    }

    // Reads a quoted name like a text, or a bare one up to a stop character. A key stops at a
    // blank, but a section name may contain some, so [my game ] gives "my game" once the blanks at
    // its end are cut.
    bool name(std::string& out, std::string_view stops) {
        if (peek() == '"') return text(out);
        std::size_t start = i;
        while (!at_end() && stops.find(s[i]) == std::string_view::npos) ++i;
        out = std::string(s.substr(start, i - start));
        while (!out.empty() && (out.back() == ' ' || out.back() == '\t' || out.back() == '\r')) out.pop_back();
        return true;
    }

    // Accepts blanks and a comment behind a value or a section header, and refuses the rest, so
    // a=1 2 is an error. After a comment the line break is left in place for parse to skip.
    bool end_of_line() {
        skip_blanks();
        if (at_end()) return true;
        if (s[i] == '\n') {
            ++i;
            return true;
        }
        if (s[i] == ';' || s[i] == '#') {
            while (!at_end() && s[i] != '\n') ++i;
            return true;
        }
        return fail("unexpected text after the value");
    }
};


}  // namespace

std::string ConfigValue::to_text() const {
    std::string out;
    Writer{out}.value(*this);
    return out;
}

// Takes exactly one value, with blanks and line breaks allowed around it: "1 2" fails, and so does
// an empty text. The error string is optional and is written on failure alone.
std::optional<ConfigValue> ConfigValue::from_text(std::string_view text, std::string* error) {
    Parser p{text, 0, {}};
    ConfigValue v;
    p.skip_space();
    bool ok = p.value(v, 1);
    if (ok) {
        p.skip_space();
        if (!p.at_end()) ok = p.fail("unexpected text after the value");
    }
    if (!ok) {
        if (error) *error = p.error;
        return std::nullopt;
    }
    return v;
}

// ---- ConfigFile -------------------------------------------------------------

const ConfigFile::Section* ConfigFile::_section(const std::string& name) const {
    auto it = _section_places.find(name);
    return it == _section_places.end() ? nullptr : &_sections[it->second];
}

ConfigFile::Section& ConfigFile::_section_made(const std::string& name) {
    // The size before the push is the place the new section will get: with two sections stored,
    // the third is entered as 2. Entering and pushing have to stay together, or the table would
    // point past the end.
    auto [it, made] = _section_places.try_emplace(name, _sections.size());
    if (made) _sections.push_back(Section{name, {}, {}});
    return _sections[it->second];
}

std::vector<std::string> ConfigFile::sections() const {
    std::vector<std::string> out;
    for (const auto& s : _sections) out.push_back(s.name);
    return out;
}

std::vector<std::string> ConfigFile::keys(const std::string& section) const {
    std::vector<std::string> out;
    if (const Section* s = _section(section))
        for (const auto& kv : s->keys) out.push_back(kv.first);
    return out;
}

bool ConfigFile::has_section(const std::string& section) const { return _section(section) != nullptr; }

bool ConfigFile::has_key(const std::string& section, const std::string& key) const {
    return find(section, key) != nullptr;
}

// Gives null when the section or the key is missing. The pointer leads into the stored value, so
// later changes to the file can leave it invalid.
const ConfigValue* ConfigFile::find(const std::string& section, const std::string& key) const {
    const Section* s = _section(section);
    if (!s) return nullptr;
    auto it = s->places.find(key);
    return it == s->places.end() ? nullptr : &s->keys[it->second].second;
}

ConfigValue ConfigFile::get_value(const std::string& section, const std::string& key,
                                  const ConfigValue& fallback) const {
    const ConfigValue* v = find(section, key);
    return v ? *v : fallback;
}

// An existing key gets the new value in its old place; a new one goes to the end of its section,
// which is made if needed.
void ConfigFile::set_value(const std::string& section, const std::string& key, ConfigValue value) {
    Section& s = _section_made(section);
    auto [it, made] = s.places.try_emplace(key, s.keys.size());
    if (made)
        s.keys.emplace_back(key, std::move(value));
    else
        s.keys[it->second].second = std::move(value);
}

bool ConfigFile::erase_key(const std::string& section, const std::string& key) {
    auto at = _section_places.find(section);
    if (at == _section_places.end()) return false;
    Section& s = _sections[at->second];
    auto it = s.places.find(key);
    if (it == s.places.end()) return false;
    s.keys.erase(s.keys.begin() + static_cast<long>(it->second));
    // The keys behind the erased one have moved: with a, b and c, erasing b takes c from 2 to 1.
    // The section itself stays, even without keys.
    s.places.clear();
    for (std::size_t i = 0; i < s.keys.size(); ++i) s.places.emplace(s.keys[i].first, i);
    return true;
}

bool ConfigFile::erase_section(const std::string& section) {
    auto at = _section_places.find(section);
    if (at == _section_places.end()) return false;
    _sections.erase(_sections.begin() + static_cast<long>(at->second));
    // Just the places of sections change here; the key places count within their own section and
    // remain right.
    _section_places.clear();
    for (std::size_t i = 0; i < _sections.size(); ++i) _section_places.emplace(_sections[i].name, i);
    return true;
}

// Fills the object while reading. Keys before the first header go into the section with the empty
// name, and a header that appears again continues the earlier section. An error drops what was
// stored so far, so a caller doesn't get half a file.
ConfigFile::LoadResult ConfigFile::parse(std::string_view text, bool refuse_duplicates) {
    clear();
    Parser p{text, 0, {}, refuse_duplicates};
    if (p.s.substr(0, 3) == "\xEF\xBB\xBF") p.i = 3;  // a byte-order mark from a text editor
    std::string section;
    bool ok = true;
    while (ok) {
        p.skip_space();
        if (p.at_end()) break;
        char c = p.peek();
        if (c == ';' || c == '#') {
            while (!p.at_end() && p.peek() != '\n') ++p.i;
            continue;
        }
        if (c == '[') {
            ++p.i;
            p.skip_blanks();
            std::string name;
            ok = p.name(name, "]\n");
            if (ok) {
                p.skip_blanks();
                ok = p.peek() == ']' ? (++p.i, true) : p.fail("expected ] after a section name");
            }
            ok = ok && p.end_of_line();
            if (ok) {
                section = name;
                _section_made(section);
            }
            continue;
        }
        std::string key;
        // An empty key is valid when quoted, as in ""=1, whereas a line starting with = has no
        // key; the name alone can't tell the two apart.
        const bool quoted = c == '"';
        const std::size_t key_at = p.i;
        ok = p.name(key, "= \t\r\n");
        if (!ok) break;
        if (key.empty() && !quoted) {
            ok = p.fail("expected a key");
            break;
        }
        p.skip_blanks();
        if (p.peek() != '=') {
            ok = p.fail("expected = after the key " + key);
            break;
        }
        ++p.i;
        p.skip_blanks();
        // The value has to begin on the key's line. A list, record or text may then run on over
        // further lines.
        if (p.at_end() || p.peek() == '\n') {
            ok = p.fail("expected a value for the key " + key);
            break;
        }
        if (refuse_duplicates && has_key(section, key)) {
            p.i = key_at;
            ok = p.fail("the key " + key + " appears twice in [" + section + "]");
            break;
        }
        ConfigValue v;
        ok = p.value(v, 1) && p.end_of_line();
        if (ok) set_value(section, key, std::move(v));
    }
    if (!ok) {
        clear();
        return {LoadStatus::DAMAGED, p.error, 0};
    }
    return {};
}

// A missing file has its own status, so callers can tell it from one that can't be read. The
// object ends up empty after a failure of either kind, and also when the text is damaged.
ConfigFile::LoadResult ConfigFile::load(const std::string& path, std::size_t max_bytes) {
    clear();
    std::string data, why;
    switch (read_regular_file(path, max_bytes, data, &why)) {
    case ReadStatus::OK: return parse(data);
    case ReadStatus::MISSING: return {LoadStatus::MISSING, {}, ENOENT};
    case ReadStatus::TOO_BIG:
        return {LoadStatus::CANT_READ, "too big: over " + std::to_string(max_bytes) + " bytes", EFBIG};
    case ReadStatus::NOT_A_FILE: return {LoadStatus::CANT_READ, why, 0};
    case ReadStatus::CANT_READ: break;
    }
    return {LoadStatus::CANT_READ, why, 0};
}

// Keeps the stored order, with one key to a line and a blank line between sections. Nesting isn't
// checked here; checked_text does that.
std::string ConfigFile::to_text() const {
    std::string out;
    Writer w{out};
    bool first = true;
    for (const auto& s : _sections) {
        // Keys of the nameless section need no header as long as they come first.
        bool header = !(first && s.name.empty());
        if (!first) out += '\n';
        first = false;
        // A nameless section that isn't the first is written as [""], or its keys would join the
        // section above when read.
        if (header) {
            out += '[';
            name_text(out, s.name);
            out += "]\n";
        }
        for (const auto& [key, value] : s.keys) {
            name_text(out, key);
            out += '=';
            w.value(value);
            out += '\n';
        }
    }
    return out;
}

// Gives nothing if a value is nested deeper than parse accepts, so that save doesn't replace a
// file with one that can't be loaded again.
std::optional<std::string> ConfigFile::checked_text(std::string* why) const {
    for (const auto& s : _sections)
        for (const auto& kv : s.keys)
            if (kv.second.depth() > MAX_DEPTH) {
                if (why)
                    *why = "the value of " + kv.first + " is nested deeper than " + std::to_string(MAX_DEPTH) +
                           " levels";
                return std::nullopt;
            }
    return to_text();
}

bool ConfigFile::save(const std::string& path, std::string* why) const {
    // Failures end here: the message goes to why if the caller passed it, and to report_error
    // otherwise, not to both.
    auto failed = [&](const std::string& reason) {
        std::string message = "Couldn't save " + path + ": " + reason;
        if (why)
            *why = message;
        else
            report_error(message);
        return false;
    };
    std::string reason;
    std::optional<std::string> text = checked_text(&reason);
    if (!text) return failed(reason);
    // An empty result means success. A message like "couldn't write a.cfg: disk full" loses its
    // head below and comes out as "Couldn't save a.cfg: disk full", without the path appearing
    // twice.
    std::string written = write_file_replacing(path, *text);
    if (written.empty()) return true;
    // The writer names the file already: keep only its reason.
    for (const std::string& head : {"couldn't write beside " + path + ": ", "couldn't write " + path + ": "})
        if (written.rfind(head, 0) == 0) return failed(written.substr(head.size()));
    return failed(written);
}

}  // namespace velloran
