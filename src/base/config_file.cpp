#include "base/config_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include "base/report.h"
#include "base/utf8.h"

namespace velloran {

// ---- ConfigRecord -----------------------------------------------------------

ConfigRecord::ConfigRecord(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) set(e.first, e.second);
}

const ConfigValue* ConfigRecord::find(const ConfigValue& key) const {
    for (const auto& e : _entries)
        if (e.first == key) return &e.second;
    return nullptr;
}

ConfigValue* ConfigRecord::find(const ConfigValue& key) {
    for (auto& e : _entries)
        if (e.first == key) return &e.second;
    return nullptr;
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
}

bool ConfigRecord::erase(const ConfigValue& key) {
    auto it = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.first == key; });
    if (it == _entries.end()) return false;
    _entries.erase(it);
    return true;
}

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

int64_t ConfigValue::as_whole(int64_t fallback) const {
    const int64_t* n = std::get_if<int64_t>(&_v);
    return n ? *n : fallback;
}

double ConfigValue::as_real(double fallback) const {
    if (const double* r = std::get_if<double>(&_v)) return *r;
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
    static const ConfigList empty;
    const ConfigList* l = list();
    return l ? *l : empty;
}

const ConfigRecord& ConfigValue::as_record() const {
    static const ConfigRecord empty;
    const ConfigRecord* r = record();
    return r ? *r : empty;
}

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
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, r);
    return std::string(buf, res.ptr);
}

// A real must never read back as a whole number, so "2" becomes "2.0".
std::string real_text(double r) {
    std::string s = real_digits(r);
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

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
                value(key);
                out += ": ";
                value(item);
            }
            out += '}';
            break;
        }
        case ConfigValue::Kind::POINT: {
            Vector2 p = v.as_point();
            out += "Vector2(" + real_digits(p.x) + ", " + real_digits(p.y) + ")";
            break;
        }
        }
    }
};

bool bare_safe(std::string_view name) {
    if (name.empty()) return false;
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
    std::string_view s;
    std::size_t i = 0;
    std::string error;
    bool refuse_duplicates = false;

    bool at_end() const { return i >= s.size(); }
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
            default: --i; return fail(std::string("unknown escape \\") + e + " in a text");
            }
        }
    }

    // A whole number or a real (inf, -inf and nan included).
    bool number(ConfigValue& out) {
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

    bool expect(char c, const char* what) {
        skip_space();
        if (peek() != c) return fail(std::string("expected ") + what);
        ++i;
        return true;
    }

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
                const std::size_t key_at = i;
                if (!value(key, depth + 1)) return false;
                if (refuse_duplicates && record.has(key)) {
                    i = key_at;
                    return fail("the key " + key.to_text() + " appears twice in a record");
                }
                if (!expect(':', ": after a record's key")) return false;
                skip_space();
                if (!value(item, depth + 1)) return false;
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
                if (!number(x)) return false;
                if (!expect(',', ", between a point's numbers")) return false;
                skip_space();
                if (!number(y)) return false;
                if (!expect(')', ") after a point")) return false;
                out = Vector2(x.as_real(), y.as_real());
                return true;
            }
            i = start;
            if (w == "inf" || w == "nan") return number(out);
            return fail("unknown word " + std::string(w));
        }
        return number(out);
    }

    bool name(std::string& out, std::string_view stops) {
        if (peek() == '"') return text(out);
        std::size_t start = i;
        while (!at_end() && stops.find(s[i]) == std::string_view::npos) ++i;
        out = std::string(s.substr(start, i - start));
        while (!out.empty() && (out.back() == ' ' || out.back() == '\t' || out.back() == '\r')) out.pop_back();
        return true;
    }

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

std::string os_reason(int err) { return std::strerror(err); }

}  // namespace

std::string ConfigValue::to_text() const {
    std::string out;
    Writer{out}.value(*this);
    return out;
}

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
    for (const auto& s : _sections)
        if (s.name == name) return &s;
    return nullptr;
}

ConfigFile::Section& ConfigFile::_section_made(const std::string& name) {
    for (auto& s : _sections)
        if (s.name == name) return s;
    _sections.push_back(Section{name, {}});
    return _sections.back();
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

const ConfigValue* ConfigFile::find(const std::string& section, const std::string& key) const {
    if (const Section* s = _section(section))
        for (const auto& kv : s->keys)
            if (kv.first == key) return &kv.second;
    return nullptr;
}

ConfigValue ConfigFile::get_value(const std::string& section, const std::string& key,
                                  const ConfigValue& fallback) const {
    const ConfigValue* v = find(section, key);
    return v ? *v : fallback;
}

void ConfigFile::set_value(const std::string& section, const std::string& key, ConfigValue value) {
    Section& s = _section_made(section);
    for (auto& kv : s.keys)
        if (kv.first == key) {
            kv.second = std::move(value);
            return;
        }
    s.keys.emplace_back(key, std::move(value));
}

bool ConfigFile::erase_key(const std::string& section, const std::string& key) {
    for (auto& s : _sections) {
        if (s.name != section) continue;
        auto it = std::find_if(s.keys.begin(), s.keys.end(), [&](const auto& kv) { return kv.first == key; });
        if (it == s.keys.end()) return false;
        s.keys.erase(it);
        return true;
    }
    return false;
}

bool ConfigFile::erase_section(const std::string& section) {
    auto it = std::find_if(_sections.begin(), _sections.end(), [&](const Section& s) { return s.name == section; });
    if (it == _sections.end()) return false;
    _sections.erase(it);
    return true;
}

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

ConfigFile::LoadResult ConfigFile::load(const std::string& path) {
    clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        int err = errno;
        if (err == ENOENT) return {LoadStatus::MISSING, {}, 0};
        return {LoadStatus::CANT_READ, os_reason(err), err};
    }
    std::string data;
    char buf[8192];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
    int err = std::ferror(f) ? errno : 0;
    std::fclose(f);
    if (err != 0) return {LoadStatus::CANT_READ, os_reason(err), err};
    return parse(data);
}

std::string ConfigFile::to_text() const {
    std::string out;
    Writer w{out};
    bool first = true;
    for (const auto& s : _sections) {
        // Keys of the nameless section need no header as long as they come first.
        bool header = !(first && s.name.empty());
        if (!first) out += '\n';
        first = false;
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

bool ConfigFile::save(const std::string& path, std::string* why, const std::string& temp_path) const {
    const std::string temp = temp_path.empty() ? path + ".new" : temp_path;
    auto failed = [&](const std::string& reason) {
        std::string message = "Couldn't save " + path + ": " + reason;
        if (why)
            *why = message;
        else
            report_error(message);
        return false;
    };

    for (const auto& s : _sections)
        for (const auto& kv : s.keys)
            if (kv.second.depth() > MAX_DEPTH)
                return failed("the value of " + kv.first + " is nested deeper than " +
                              std::to_string(MAX_DEPTH) + " levels");

    const std::string text = to_text();
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return failed("can't create " + temp + " (" + os_reason(errno) + ")");
    auto abandon = [&](const std::string& step) {
        std::string reason = step + " " + temp + " (" + os_reason(errno) + ")";
        ::close(fd);
        ::unlink(temp.c_str());
        return failed(reason);
    };
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            return abandon("can't write");
        }
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    if (::fsync(fd) != 0) return abandon("can't flush");
    if (::close(fd) != 0) {
        std::string reason = "can't close " + temp + " (" + os_reason(errno) + ")";
        ::unlink(temp.c_str());
        return failed(reason);
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::string reason = "can't replace it with " + temp + " (" + os_reason(errno) + ")";
        ::unlink(temp.c_str());
        return failed(reason);
    }
    // Make the rename itself durable; a folder that can't be synced is no failure.
    std::string dir = std::filesystem::path(path).parent_path().string();
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace velloran
