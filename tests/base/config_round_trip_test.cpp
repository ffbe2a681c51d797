// Whatever the configuration writer writes, its reader reads back to the same
// value: every value form with its extremes, in every place a value can
// stand (a key's value, a list's item, a record's key and value, a point's
// part), under odd key and section names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/config_file.h"
#include "common/test_env.h"

using velloran::ConfigFile;
using velloran::ConfigList;
using velloran::ConfigRecord;
using velloran::ConfigValue;
using velloran::Vector2;
using Kind = ConfigValue::Kind;

namespace {

// Equality where a NaN equals a NaN (and -0.0 differs from 0.0), so a value
// that read back bit for bit counts as the same.
bool same_real(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

bool same(const ConfigValue& a, const ConfigValue& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
    case Kind::REAL: return same_real(a.as_real(), b.as_real());
    case Kind::POINT: return same_real(a.as_point().x, b.as_point().x) && same_real(a.as_point().y, b.as_point().y);
    case Kind::LIST: {
        const ConfigList& x = a.as_list();
        const ConfigList& y = b.as_list();
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (!same(x[i], y[i])) return false;
        return true;
    }
    case Kind::RECORD: {
        // In order: the writer keeps it, so the reader must too.
        const auto& x = a.as_record().entries();
        const auto& y = b.as_record().entries();
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (!same(x[i].first, y[i].first) || !same(x[i].second, y[i].second)) return false;
        return true;
    }
    default: return a == b;
    }
}

constexpr double TWO_63 = 9223372036854775808.0;

std::vector<double> extreme_reals() {
    using L = std::numeric_limits<double>;
    return {0.0,        -0.0,        1.0,         -1.0,     2.0,         0.1,          1.0 / 3.0,
            TWO_63,     -TWO_63,     TWO_63 * 2,  1e16,     123456789012345680000.0,   L::max(),
            -L::max(),  L::min(),    -L::min(),   L::denorm_min(), -L::denorm_min(), L::epsilon(),
            1e-300,     1e300,       L::infinity(), -L::infinity(), L::quiet_NaN()};
}

std::string every_byte() {
    std::string s;
    for (int c = 0; c < 256; ++c) s += static_cast<char>(c);
    return s;
}

std::vector<std::string> odd_texts() {
    return {"",
            " ",
            "plain",
            "a\"b\\c",
            "\\u0041 is not A",
            "line\nbreak\r\nand\ttab",
            std::string("nul\0inside", 10),
            every_byte(),
            "\xEF\xBB\xBF"
            "starts with a byte-order mark",
            "\xff\xfe not UTF-8 \xc3",
            "\xed\xa0\x80 a lone surrogate as bytes",
            "ключ 🂡 é",
            "; looks like a comment",
            "# so does this",
            "[looks like a section]",
            "key=value",
            "Vector2(1, 2)",
            "null",
            "true",
            "-inf",
            "]\"}",
            std::string(100000, 'x'),
            std::string(5000, '"') + std::string(5000, '\\')};
}

std::vector<ConfigValue> every_value() {
    std::vector<ConfigValue> out{ConfigValue(), true, false, std::numeric_limits<int64_t>::min(),
                                 std::numeric_limits<int64_t>::max(), int64_t(0), int64_t(-1)};
    for (double r : extreme_reals()) out.emplace_back(r);
    std::vector<double> parts = extreme_reals();
    for (size_t i = 0; i < parts.size(); ++i) out.emplace_back(Vector2(parts[i], parts[parts.size() - 1 - i]));
    for (const std::string& t : odd_texts()) out.emplace_back(t);
    out.emplace_back(ConfigList{});
    out.emplace_back(ConfigRecord{});
    ConfigValue deep = ConfigList{TWO_63};
    while (deep.depth() < ConfigFile::MAX_DEPTH) deep = ConfigList{deep};
    out.push_back(deep);
    ConfigValue deep_record = ConfigRecord{{ConfigList{}, Vector2(TWO_63, -0.0)}};
    while (deep_record.depth() < ConfigFile::MAX_DEPTH) deep_record = ConfigRecord{{"in", deep_record}};
    out.push_back(deep_record);
    return out;
}

// Every value as a list's item and as a record's key and value, and the
// whole mixture nested once more.
ConfigValue everything() {
    ConfigList list;
    ConfigRecord record;
    for (const ConfigValue& v : every_value()) {
        if (v.depth() >= ConfigFile::MAX_DEPTH) continue;  // one level deeper would be refused, as it must
        list.push_back(v);
        // A NaN key finds no entry (NaN equals nothing), so it can't be a key.
        bool nan_key = (v.is_real() && std::isnan(v.as_real())) || (v.is_point() && (std::isnan(v.as_point().x) || std::isnan(v.as_point().y)));
        if (!nan_key && !record.has(v)) record.set(v, v);
    }
    return ConfigList{list, record};
}

std::vector<std::string> odd_names() {
    std::vector<std::string> names = odd_texts();
    names.push_back("plain_key-1.2/x+y@z");
    names.push_back(std::string(10000, 'k'));
    return names;
}

struct RoundTrip {
    std::string text;
    ConfigFile back;
    ConfigFile::LoadResult result;
};

RoundTrip round_trip(const ConfigFile& cfg) {
    RoundTrip r;
    r.text = cfg.to_text();
    // As strictly as the ledger reads: a key twice would be refused.
    r.result = r.back.parse(r.text, true);
    return r;
}

}  // namespace

TEST(ConfigRoundTrip, EveryValueFormReadsBackAsWritten) {
    for (const ConfigValue& v : every_value()) {
        std::string text = v.to_text();
        SCOPED_TRACE(text.substr(0, 200));
        std::string error;
        auto back = ConfigValue::from_text(text, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_TRUE(same(*back, v));

        ConfigFile cfg;
        cfg.set_value("s", "k", v);
        RoundTrip r = round_trip(cfg);
        ASSERT_EQ(r.result.status, ConfigFile::LoadStatus::OK) << r.result.message;
        ASSERT_NE(r.back.find("s", "k"), nullptr);
        EXPECT_TRUE(same(*r.back.find("s", "k"), v));
    }
    ConfigValue all = everything();
    auto back = ConfigValue::from_text(all.to_text());
    ASSERT_TRUE(back);
    EXPECT_TRUE(same(*back, all));
}

TEST(ConfigRoundTrip, OddKeyAndSectionNamesReadBackAsWritten) {
    std::vector<std::string> names = odd_names();
    // Each odd name first in the nameless section (where a byte-order mark
    // would be taken for the file's own), then as keys and sections.
    for (const std::string& name : names) {
        SCOPED_TRACE(name.substr(0, 60));
        ConfigFile cfg;
        cfg.set_value("", name, 1);
        cfg.set_value(name, name, name);
        cfg.set_value(name, "after", everything());
        RoundTrip r = round_trip(cfg);
        ASSERT_EQ(r.result.status, ConfigFile::LoadStatus::OK) << r.result.message;
        EXPECT_EQ(r.back.sections(), cfg.sections());
        for (const std::string& section : cfg.sections()) {
            EXPECT_EQ(r.back.keys(section), cfg.keys(section));
            for (const std::string& key : cfg.keys(section)) {
                ASSERT_NE(r.back.find(section, key), nullptr);
                EXPECT_TRUE(same(*r.back.find(section, key), *cfg.find(section, key)));
            }
        }
        EXPECT_EQ(r.back.to_text(), r.text);
    }
}

TEST(ConfigRoundTrip, ASavedFileLoadsBackAsWritten) {
    std::string dir = velloran::testing::fresh_dir("round-trip");
    ConfigFile cfg;
    int n = 0;
    for (const ConfigValue& v : every_value()) cfg.set_value("values", "v" + std::to_string(n++), v);
    for (const std::string& name : odd_names()) cfg.set_value(name, name, everything());
    std::string why;
    ASSERT_TRUE(cfg.save(dir + "/all.cfg", &why)) << why;
    ConfigFile back;
    auto r = back.load(dir + "/all.cfg");
    ASSERT_EQ(r.status, ConfigFile::LoadStatus::OK) << r.message;
    EXPECT_EQ(back.to_text(), cfg.to_text());
}
