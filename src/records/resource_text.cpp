/*
 * Turns a tree of typed values into resource text and back. The writing half recurses through
 * write_any, adding to one output string; the reading half is a recursive descent over the text
 * with a single cursor, _i. Syntax errors leave the parser as a thrown Failure and become an error
 * string in ResourceText::read, so callers test ok() instead of catching. The two halves have to
 * agree: a change to quoting, number form or separators on one side needs its counterpart on the
 * other. A record's names and values sit in parallel vectors, which set, append and remove change
 * together.
 */
#include "records/resource_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <unordered_set>

#include "records/utf8.h"

namespace fs = std::filesystem;

namespace velloran {

// ---------------------------------------------------------------- values

ResourceValue ResourceValue::list(std::vector<ResourceValue> items) {
    ResourceValue v;
    v._type = Type::LIST;
    v._items = std::move(items);
    return v;
}

ResourceValue ResourceValue::record(std::string kind) {
    ResourceValue v;
    v._type = Type::RECORD;
    v._kind = std::move(kind);
    return v;
}

double ResourceValue::as_real(double fallback) const {
    if (is_real()) return _real;
    if (is_whole()) return static_cast<double>(_whole);
    return fallback;
}

const std::string& ResourceValue::as_text() const {
    static const std::string empty;
    return is_text() ? _text : empty;
}

// A linear scan: _keys[i] names _items[i], so the index found in one vector is used in the other.
// The pointer aims into _items, and a later set, append or remove on this record may leave it
// dangling.
const ResourceValue* ResourceValue::find(std::string_view key) const {
    if (!is_record()) return nullptr;
    for (size_t i = 0; i < _keys.size(); ++i)
        if (_keys[i] == key) return &_items[i];
    return nullptr;
}

ResourceValue* ResourceValue::find(std::string_view key) {
    return const_cast<ResourceValue*>(static_cast<const ResourceValue*>(this)->find(key));
}

const ResourceValue& ResourceValue::get(std::string_view key) const {
    // One shared none value stands in for missing keys and for values that aren't records, so
    // chained calls such as get("a").get("b").as_whole() need no null checks: without an "a" the
    // result is 0.
    static const ResourceValue none;
    const ResourceValue* v = find(key);
    return v ? *v : none;
}

void ResourceValue::set(std::string_view key, ResourceValue v) {
    if (!is_record()) return;
    // An existing key keeps its place in the order, so giving it a new value doesn't move its line
    // in the written text.
    if (ResourceValue* old = find(key)) {
        *old = std::move(v);
        return;
    }
    _keys.emplace_back(key);
    _items.push_back(std::move(v));
}

void ResourceValue::append(std::string key, ResourceValue v) {
    if (!is_record()) return;
    // A key that is already there would leave two entries: find stops at the first, and the reader
    // refuses the written text as a duplicate.
    _keys.push_back(std::move(key));
    _items.push_back(std::move(v));
}

bool ResourceValue::remove(std::string_view key) {
    for (size_t i = 0; i < _keys.size(); ++i) {
        if (_keys[i] == key) {
            // Both erasures use the same index, or the later names would point at their
            // neighbours' values. Taking b out of {a=1, b=2, c=3} leaves the keys a, c and the
            // values 1, 3.
            _keys.erase(_keys.begin() + static_cast<long>(i));
            _items.erase(_items.begin() + static_cast<long>(i));
            return true;
        }
    }
    return false;
}

bool ResourceValue::operator==(const ResourceValue& o) const {
    if (_type != o._type) return false;
    switch (_type) {
    case Type::NONE: return true;
    case Type::FLAG: return _flag == o._flag;
    case Type::WHOLE: return _whole == o._whole;
    case Type::REAL: return std::memcmp(&_real, &o._real, sizeof _real) == 0;
    case Type::TEXT: return _text == o._text;
    case Type::LIST: return _items == o._items;
    case Type::RECORD: return _kind == o._kind && _keys == o._keys && _items == o._items;
    }
    return false;
}

// ---------------------------------------------------------------- writer

namespace {

// Decides whether a name can go out bare. It must accept no more than the reader's identifier()
// takes back: "a1" passes, while "1a", "a-b" and "" get quotes.
bool is_identifier(std::string_view s) {
    if (s.empty()) return false;
    auto head = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!head(s[0])) return false;
    for (char c : s)
        if (!head(c) && !(c >= '0' && c <= '9')) return false;
    // Words the value syntax uses can't be bare keys or kinds.
    return s != "true" && s != "false" && s != "null" && s != "inf" && s != "nan";
}

void put_hex(std::string& out, unsigned v, int digits) {
    static const char* hex = "0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i) out += hex[(v >> (4 * i)) & 0xF];
}

void write_text(std::string& out, std::string_view s) {
    out += '"';
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u";
                    put_hex(out, c, 4);
                } else {
                    out += static_cast<char>(c);
                }
            }
            ++i;
            continue;
        }
        // A well-formed character goes out as it is (readable), except the
        // two separators that some editors break lines at.
        size_t n = 0;
        // The character starts with a byte of 0x80 or more, so the first length that validates
        // holds one whole character: the bytes C3 A9 pass at len 2. The bound on i + len keeps
        // substr from shortening a piece at the end of the text.
        for (size_t len = 2; len <= 4 && i + len <= s.size(); ++len) {
            if (is_valid_utf8(s.substr(i, len))) {
                n = len;
                break;
            }
        }
        if (n == 0) {
            // One byte is escaped and the scan resumes at the next, so a stray byte doesn't take
            // good text with it: C3 followed by ( gives \xC3( and the reader turns that back into
            // the same two bytes.
            out += "\\x";
            put_hex(out, c, 2);
            ++i;
            continue;
        }
        std::string_view ch = s.substr(i, n);
        if (ch == "\xE2\x80\xA8") {
            out += "\\u2028";
        } else if (ch == "\xE2\x80\xA9") {
            out += "\\u2029";
        } else {
            out += ch;
        }
        i += n;
    }
    out += '"';
}

void write_key(std::string& out, std::string_view key) {
    if (is_identifier(key)) {
        out += key;
    } else {
        write_text(out, key);
    }
}

void write_real(std::string& out, double d) {
    if (std::isnan(d)) {
        out += "nan";
        return;
    }
    if (std::isinf(d)) {
        out += d < 0 ? "-inf" : "inf";
        return;
    }
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);  // shortest exact form
    std::string s(buf, r.ptr);
    // The point is what marks a real for the reader: without it 3.0 would come out as 3 and read
    // back as a whole number. 1e+30 already has its exponent and stays as it is.
    if (s.find_first_of(".eE") == std::string::npos) s += ".0";
    out += s;
}

bool is_scalar(const ResourceValue& v) { return !v.is_list() && !v.is_record(); }

void write_any(std::string& out, const ResourceValue& v, int indent);

void newline(std::string& out, int indent) {
    out += '\n';
    out.append(static_cast<size_t>(indent), '\t');
}

void write_any(std::string& out, const ResourceValue& v, int indent) {
    using T = ResourceValue::Type;
    switch (v.type()) {
    case T::NONE: out += "null"; return;
    case T::FLAG: out += v.as_flag() ? "true" : "false"; return;
    case T::WHOLE: out += std::to_string(v.as_whole()); return;
    case T::REAL: write_real(out, v.as_real()); return;
    case T::TEXT: write_text(out, v.as_text()); return;
    case T::LIST: {
        if (v.items().empty()) {
            out += "[]";
            return;
        }
        bool inline_ok = true;
        // Tries a one-line form in a separate string, so a list that turns out too long or nested
        // leaves nothing half-written in out. Three whole numbers give [ 1, 2, 3 ].
        std::string flat = "[ ";
        for (size_t i = 0; i < v.size() && inline_ok; ++i) {
            // Tested before writing: a nested value written here and again
            // below would double the work at every level of nesting.
            if (!is_scalar(v.items()[i])) {
                inline_ok = false;
                break;
            }
            if (i) flat += ", ";
            write_any(flat, v.items()[i], 0);
            if (flat.size() > 100) inline_ok = false;
        }
        if (inline_ok) {
            out += flat + " ]";
            return;
        }
        out += '[';
        for (const ResourceValue& item : v.items()) {
            newline(out, indent + 1);
            write_any(out, item, indent + 1);
            out += ',';
        }
        newline(out, indent);
        out += ']';
        return;
    }
    case T::RECORD: {
        if (!v.kind().empty()) {
            // A kind gets the same quoting as a key. Quoted or bare, it is the { after it that
            // tells the reader this is a kind and not a text or a word.
            write_key(out, v.kind());
            out += ' ';
        }
        if (v.keys().empty()) {
            out += "{}";
            return;
        }
        out += '{';
        for (size_t i = 0; i < v.keys().size(); ++i) {
            newline(out, indent + 1);
            write_key(out, v.keys()[i]);
            out += " = ";
            write_any(out, v.items()[i], indent + 1);
        }
        newline(out, indent);
        out += '}';
        return;
    }
    }
}

}  // namespace

std::string ResourceText::write_value(const ResourceValue& value, int indent) {
    std::string out;
    write_any(out, value, indent);
    return out;
}

std::string ResourceText::write(const ResourceValue& object) {
    std::string out = "[velloran_resource";
    if (object.is_record() && !object.kind().empty()) {
        out += " kind=";
        write_text(out, object.kind());
    }
    out += " form=" + std::to_string(FORM) + "]\n\n";
    out += RESOURCE_LINE;
    out += '\n';
    if (!object.is_record()) return out;
    for (size_t i = 0; i < object.keys().size(); ++i) {
        write_key(out, object.keys()[i]);
        out += " = ";
        write_any(out, object.items()[i], 0);
        out += '\n';
    }
    return out;
}

// ---------------------------------------------------------------- reader

namespace {

struct Failure {
    std::string what;
};

// A parser for one text, used once through document(). The text is viewed, not copied, and must
// outlive the reader. Parsing methods start at the cursor and leave it just past what they took.
// The cursor doesn't go beyond the end of the text, which peek_word relies on, because substr
// throws for a start past it.
class Reader {
public:
    explicit Reader(std::string_view text) : _s(text) {}

    ResourceValue document() {
        ResourceValue object = ResourceValue::record();
        if (peek_word("\xEF\xBB\xBF")) _i += 3;  // a byte order mark from some editors
        skip_space();
        // Optional header: [velloran_resource kind="..." form=N]
        if (peek_word("[velloran_resource")) {
            _i += std::strlen("[velloran_resource");
            for (;;) {
                skip_inline_space();
                if (at('\n') || at_end()) fail("the header line isn't closed");
                if (at(']')) {
                    ++_i;
                    break;
                }
                std::string name = identifier();
                skip_inline_space();
                expect('=');
                skip_inline_space();
                if (name == "kind") {
                    if (at('"')) {
                        object.set_kind(text());
                    } else {
                        object.set_kind(identifier());
                    }
                } else if (name == "form") {
                    ResourceValue v = number();
                    if (!v.is_whole() || v.as_whole() < 1) fail("the form should be a whole number");
                    if (v.as_whole() > ResourceText::FORM)
                        fail("written in a newer form (" + std::to_string(v.as_whole()) + ")");
                } else {
                    fail("unknown header field \"" + name + "\"");
                }
            }
            end_of_line();
            skip_space();
        }
        if (!peek_word(ResourceText::RESOURCE_LINE)) fail("expected the line [resource]");
        _i += ResourceText::RESOURCE_LINE.size();
        end_of_line();
        // Duplicates are caught with a set because append, used below, doesn't look for the key.
        std::unordered_set<std::string> seen;
        for (;;) {
            skip_space();
            if (at_end()) break;
            // skip_space also passes over indentation, so the column is checked afterwards: a tab
            // before a name puts it at column 1 and is refused.
            if (column() != 0) fail("a field should start a line");
            std::string key = key_name();
            if (!seen.insert(key).second) fail("the field \"" + key + "\" appears twice");
            skip_inline_space();
            expect('=');
            skip_space();
            // The value of a top-level field is at depth 1. end_of_line then accepts nothing but
            // blanks or a comment after it, so a = 1 b = 2 on one line fails.
            object.append(std::move(key), value(1));
            end_of_line();
        }
        return object;
    }

    // Marked noreturn so that value() and other callers need no dummy return after it. The line
    // number is where the cursor stands at that moment, counted afresh from the start of the text,
    // a cost paid on failure alone.
    [[noreturn]] void fail(const std::string& what) {
        throw Failure{"line " + std::to_string(line()) + ": " + what};
    }

private:
    std::string_view _s;
    size_t _i = 0;

    bool at_end() const { return _i >= _s.size(); }
    bool at(char c) const { return _i < _s.size() && _s[_i] == c; }
    bool peek_word(std::string_view w) const { return _s.substr(_i, w.size()) == w; }

    int line() const {
        int n = 1;
        for (size_t k = 0; k < _i && k < _s.size(); ++k)
            if (_s[k] == '\n') ++n;
        return n;
    }
    size_t column() const {
        size_t k = _i;
        while (k > 0 && _s[k - 1] != '\n') --k;
        return _i - k;
    }

    // Stops in front of the newline and leaves it there, since end_of_line and record_body need to
    // see it.
    void skip_comment() {
        while (!at_end() && _s[_i] != '\n') ++_i;
    }
    void skip_inline_space() {
        while (!at_end()) {
            char c = _s[_i];
            if (c == ' ' || c == '\t' || c == '\r') {
                ++_i;
            } else if (c == '#') {
                skip_comment();
            } else {
                break;
            }
        }
    }
    void skip_space() {
        while (!at_end()) {
            char c = _s[_i];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++_i;
            } else if (c == '#') {
                skip_comment();
            } else {
                break;
            }
        }
    }
    void end_of_line() {
        skip_inline_space();
        if (at_end()) return;
        if (!at('\n')) fail("unexpected text after a value");
        ++_i;
    }
    void expect(char c) {
        if (!at(c)) fail(std::string("expected \"") + c + "\"");
        ++_i;
    }

    static bool ident_char(char c, bool first) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
               (!first && c >= '0' && c <= '9');
    }
    std::string identifier() {
        size_t start = _i;
        while (!at_end() && ident_char(_s[_i], _i == start)) ++_i;
        if (_i == start) fail("expected a name");
        return std::string(_s.substr(start, _i - start));
    }
    std::string key_name() { return at('"') ? text() : identifier(); }

    // Takes exactly n digits, so in \xC3A the A is left as an ordinary character. With n = 2, the
    // digits 1B make 0x1, then 0x10, then 0x1B.
    unsigned hex_digits(int n) {
        unsigned v = 0;
        for (int k = 0; k < n; ++k) {
            if (at_end()) fail("a text isn't closed");
            char c = _s[_i++];
            v <<= 4;
            if (c >= '0' && c <= '9') {
                v |= static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                v |= static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                v |= static_cast<unsigned>(c - 'A' + 10);
            } else {
                fail("bad escape in a text");
            }
        }
        return v;
    }

    // Encodes a code point of at most four hex digits, hence no four-byte branch. 0xE9 takes the
    // middle branch: 0xC0 | 0x03 is C3 and 0x80 | 0x29 is A9.
    static void put_utf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    std::string text() {
        expect('"');
        std::string out;
        for (;;) {
            // A raw line break inside quotes is an error, and a backslash in front of one falls to
            // the default case below, so a text can't run on to the next line.
            if (at_end() || at('\n')) fail("a text isn't closed");
            char c = _s[_i++];
            if (c == '"') break;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_end()) fail("a text isn't closed");
            char e = _s[_i++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned cp = hex_digits(4);
                // Surrogate halves have no valid UTF-8 form. Characters above U+FFFF don't need
                // pairs here, since the writer puts them out unescaped.
                if (cp >= 0xD800 && cp <= 0xDFFF) fail("bad escape in a text");
                put_utf8(out, cp);
                break;
            }
            case 'x': out += static_cast<char>(hex_digits(2)); break;
            default: fail("bad escape in a text");
            }
        }
        return out;
    }

    // Collects the characters loosely and lets from_chars judge them: 1.2.3 is gathered whole,
    // from_chars stops after 1.2, and r.ptr != e reports it. Another letter ends the token, and
    // the code that called value() refuses what is left over.
    ResourceValue number() {
        size_t start = _i;
        if (at('-') || at('+')) ++_i;
        if (peek_word("inf")) {
            _i += 3;
            double d = std::numeric_limits<double>::infinity();
            return ResourceValue(_s[start] == '-' ? -d : d);
        }
        bool real = false;
        while (!at_end()) {
            char c = _s[_i];
            if (c >= '0' && c <= '9') {
                ++_i;
            } else if (c == '.' || c == 'e' || c == 'E') {
                // A point or an exponent makes the number a real, so 1.0 and 1 come back as
                // different types, just as they were written.
                real = true;
                ++_i;
                if ((c == 'e' || c == 'E') && (at('-') || at('+'))) ++_i;
            } else {
                break;
            }
        }
        std::string_view tok = _s.substr(start, _i - start);
        // from_chars doesn't accept a leading plus.
        if (!tok.empty() && tok[0] == '+') tok.remove_prefix(1);
        if (tok.empty() || tok == "-") fail("expected a value");
        const char* b = tok.data();
        const char* e = tok.data() + tok.size();
        if (real) {
            double d = 0;
            auto r = std::from_chars(b, e, d, std::chars_format::general);
            if (r.ec != std::errc() || r.ptr != e) fail("bad number \"" + std::string(tok) + "\"");
            return ResourceValue(d);
        }
        int64_t w = 0;
        auto r = std::from_chars(b, e, w);
        if (r.ec == std::errc::result_out_of_range) fail("number out of range");
        if (r.ec != std::errc() || r.ptr != e) fail("bad number \"" + std::string(tok) + "\"");
        return ResourceValue(w);
    }

    ResourceValue record_body(std::string kind, int depth) {
        ResourceValue rec = ResourceValue::record(std::move(kind));
        expect('{');
        // A set, so a record of many keys is read in linear time.
        std::unordered_set<std::string> seen;
        for (;;) {
            skip_space();
            if (at('}')) {
                ++_i;
                return rec;
            }
            if (at_end()) fail("a record isn't closed");
            std::string key = key_name();
            if (!seen.insert(key).second) fail("the key \"" + key + "\" appears twice");
            skip_inline_space();
            expect('=');
            skip_space();
            rec.append(std::move(key), value(depth + 1));
            skip_inline_space();
            if (at(',')) {
                ++_i;
                continue;
            }
            // The end of the text is let through so that the next turn reports an unclosed record.
            // { a = 1, b = 2 } passes; without the comma, b is refused here.
            if (!at('\n') && !at('}') && !at_end()) fail("expected a new line or \"}\" after a value");
        }
    }

    // Picks the form from the first character. Lists and records call back into it with depth + 1,
    // and the check at the top keeps deep nesting from using up the stack. Scalars count as a
    // level too: with MAX_DEPTH at 64, a number inside 63 lists is accepted and one inside 64 is
    // refused.
    ResourceValue value(int depth) {
        if (depth > ResourceText::MAX_DEPTH) fail("nested too deep");
        if (at_end()) fail("expected a value");
        char c = _s[_i];
        if (c == '"') {
            std::string t = text();
            skip_inline_space();
            if (at('{')) return record_body(std::move(t), depth);
            return ResourceValue(std::move(t));
        }
        if (c == '[') {
            ++_i;
            ResourceValue list = ResourceValue::list();
            for (;;) {
                skip_space();
                if (at(']')) {
                    ++_i;
                    return list;
                }
                if (at_end()) fail("a list isn't closed");
                list.push(value(depth + 1));
                skip_space();
                // After a comma the top of the loop looks for ] again, which is how the writer's
                // trailing comma is taken.
                if (at(',')) {
                    ++_i;
                } else if (!at(']')) {
                    fail("expected \",\" or \"]\" in a list");
                }
            }
        }
        if (c == '{') return record_body("", depth);
        if (c == '-' || c == '+' || (c >= '0' && c <= '9') || c == '.') return number();
        if (ident_char(c, true)) {
            std::string word = identifier();
            // The reserved words are tested before a kind is considered, which is why
            // is_identifier makes the writer quote a kind with such a name.
            if (word == "true") return ResourceValue(true);
            if (word == "false") return ResourceValue(false);
            if (word == "null") return ResourceValue();
            if (word == "nan") return ResourceValue(std::numeric_limits<double>::quiet_NaN());
            if (word == "inf") return ResourceValue(std::numeric_limits<double>::infinity());
            skip_inline_space();
            if (at('{')) return record_body(std::move(word), depth);
            fail("unknown word \"" + word + "\"");
        }
        fail("expected a value");
    }
};

}  // namespace

ResourceText::Parsed ResourceText::read(std::string_view text) {
    Parsed p;
    Reader r(text);
    try {
        p.object = r.document();
    } catch (const Failure& f) {
        // Put back to none, so a failed read hands out nothing partial.
        p.object = ResourceValue();
        p.error = f.what;
    } catch (const std::exception& e) {
        p.object = ResourceValue();
        p.error = e.what();
    }
    return p;
}

ResourceText::Parsed ResourceText::load(const std::string& path, size_t max_bytes) {
    std::string text, why;
    switch (read_regular_file(path, max_bytes, text, &why)) {
    case ReadStatus::OK: break;
    case ReadStatus::MISSING:
    case ReadStatus::NOT_A_FILE: return Parsed{ResourceValue(), "no file at " + path};
    case ReadStatus::TOO_BIG: return Parsed{ResourceValue(), path + " is too big"};
    case ReadStatus::CANT_READ: return Parsed{ResourceValue(), "couldn't read " + path + " (" + why + ")"};
    }
    Parsed p = read(text);
    if (!p.ok()) p.error = path + ": " + p.error;
    return p;
}

std::string ResourceText::save(const std::string& path, const ResourceValue& object) {
    return write_file_replacing(path, write(object));
}

}  // namespace velloran
