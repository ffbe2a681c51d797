/*
 * Checks the config format from both ends: text parsed into values, and values written as text or
 * saved to disk and read back. The parsing tests work on strings in memory, while the load and
 * save tests each use a fresh folder. Failed saves are brought about by a global fault switch,
 * which has to be set back before a save can be expected to work again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/config_file.h"
#include "base/file_write.h"
#include "common/caught_reports.h"
#include "common/test_env.h"

namespace fs = std::filesystem;
using velloran::ConfigFile;
using velloran::ConfigList;
using velloran::ConfigRecord;
using velloran::ConfigValue;
using velloran::Vector2;
using Status = ConfigFile::LoadStatus;

namespace {

using velloran::testing::read_bytes;
using velloran::testing::write_bytes;

}  // namespace

TEST(ConfigFile, ReadsHandWrittenFiles) {
    ConfigFile cfg;
    // One text mixes what a hand edit may leave behind: a byte order mark, CRLF line ends, both
    // comment signs, stray spaces, trailing commas, and values running over several lines. The
    // last three keys all belong to the section with the ] in its quoted name, since no other
    // header follows.
    auto r = cfg.parse(
        "\xEF\xBB\xBF"
        "top = 1   ; before any section\n"
        "# a comment\n"
        "\n"
        "[velloran]\r\n"
        "  look = \"classic\"  # the look\n"
        "spots={\n"
        "    \"mug\": Vector2( 1.5 , -2 ),\n"
        "    \"lamp\": Vector2(3, 4),\n"
        "}\n"
        "list=[1,\n  2.5, \"x\",]\n"
        "[\"odd ]name\"]\n"
        "\"key with = and space\"=true\n"
        "weird=inf\n"
        "small=-1E-3\n");
    ASSERT_EQ(r.status, Status::OK) << r.message;
    // A key before the first header is kept under the section with the empty name, which
    // sections() lists as well.
    EXPECT_EQ(cfg.get_value("", "top"), ConfigValue(1));
    EXPECT_EQ(cfg.get_value("velloran", "look"), ConfigValue("classic"));
    EXPECT_EQ(cfg.get_value("velloran", "spots"),
              ConfigValue(ConfigRecord{{"mug", Vector2(1.5, -2)}, {"lamp", Vector2(3, 4)}}));
    EXPECT_EQ(cfg.get_value("velloran", "list"), ConfigValue(ConfigList{1, 2.5, "x"}));
    EXPECT_EQ(cfg.get_value("odd ]name", "key with = and space"), ConfigValue(true));
    EXPECT_TRUE(std::isinf(cfg.get_value("odd ]name", "weird").as_real()));
    EXPECT_EQ(cfg.get_value("odd ]name", "small"), ConfigValue(-0.001));
    EXPECT_EQ(cfg.sections(), (std::vector<std::string>{"", "velloran", "odd ]name"}));
}

TEST(ConfigFile, DamagedTextIsRefusedWithItsLine) {
    struct Case {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"[s]\nkey=\n", 2},
        {"key=\"no closing quote\n", 1},
        {"a=1\nkey=[1, 2\n", 2},
        {"key={\"a\" 1}\n", 1},
        {"key=tru\n", 1},
        {"key=1 2\n", 1},
        {"key=12abc\n", 1},
        {"[section\nkey=1\n", 1},
        {"=5\n", 1},
        {"just words\n", 1},
        {"key=99999999999999999999\n", 1},
        {"key=Vector2(1)\n", 1},
        {"key=Vector2(\"a\", 2)\n", 1},
        {"key=\"bad \\q escape\"\n", 1},
        {"key=1..2\n", 1},
    };
    for (const auto& c : cases) {
        ConfigFile cfg;
        // A value from before the parse shows that damaged text leaves the file empty, with
        // neither the old values nor the entries read before the bad line.
        cfg.set_value("old", "stays", 1);
        auto r = cfg.parse(c.text);
        EXPECT_EQ(r.status, Status::DAMAGED) << c.text;
        EXPECT_EQ(r.message.rfind("line " + std::to_string(c.line) + ":", 0), 0u) << c.text << " -> " << r.message;
        EXPECT_TRUE(cfg.empty()) << c.text;
    }
}

TEST(ConfigFile, NestingBeyondTheLimitIsRefusedBothWays) {
    // MAX_DEPTH lists inside each other are the most that is accepted; one more is damage.
    std::string deep = "key=" + std::string(ConfigFile::MAX_DEPTH + 1, '[') + std::string(ConfigFile::MAX_DEPTH + 1, ']');
    ConfigFile cfg;
    EXPECT_EQ(cfg.parse(deep).status, Status::DAMAGED);
    std::string fits = "key=" + std::string(ConfigFile::MAX_DEPTH, '[') + std::string(ConfigFile::MAX_DEPTH, ']');
    EXPECT_EQ(cfg.parse(fits).status, Status::OK);

    ConfigValue v = ConfigList{};
    // v starts as one empty list, so MAX_DEPTH wraps make it MAX_DEPTH + 1 deep, one too many to
    // save.
    for (int i = 0; i < ConfigFile::MAX_DEPTH; ++i) v = ConfigList{v};
    cfg.set_value("s", "deep", v);
    std::string dir = velloran::testing::fresh_dir("deep");
    std::string why;
    EXPECT_FALSE(cfg.save(dir + "/f.cfg", &why));
    EXPECT_NE(why.find("nested deeper"), std::string::npos) << why;
    // The refusal must leave no file behind, since parse would turn down text nested that deep.
    EXPECT_FALSE(fs::exists(dir + "/f.cfg"));
}

TEST(ConfigFile, WritesRealsThatStayReals) {
    // A whole real keeps its ".0" so that it reads back as a real and not as the integer 2. Inside
    // Vector2 no such mark is written.
    EXPECT_EQ(ConfigValue(2.0).to_text(), "2.0");
    EXPECT_EQ(ConfigValue(-0.0).to_text(), "-0.0");
    EXPECT_EQ(ConfigValue(0.1).to_text(), "0.1");
    EXPECT_EQ(ConfigValue(2).to_text(), "2");
    EXPECT_EQ(ConfigValue(Vector2(1.5, 2)).to_text(), "Vector2(1.5, 2)");
    EXPECT_EQ(ConfigValue("a\"b\\c\nd").to_text(), "\"a\\\"b\\\\c\\nd\"");
    auto nan = ConfigValue::from_text("nan");
    ASSERT_TRUE(nan && nan->is_real());
    // NaN is unequal even to itself, so isnan is needed here in place of a comparison.
    EXPECT_TRUE(std::isnan(nan->as_real()));
    // The two middle escapes are a surrogate pair for one character: 0x10000 + (0x3C << 10) + 0xA1
    // gives U+1F0A1, the ace of spades.
    auto esc = ConfigValue::from_text("\"\\u00e9\\ud83c\\udca1\\/\"");
    ASSERT_TRUE(esc);
    EXPECT_EQ(esc->as_text(), "é🂡/");
}

TEST(ConfigFile, LoadTellsMissingFromUnreadable) {
    std::string dir = velloran::testing::fresh_dir("load");
    ConfigFile cfg;
    cfg.set_value("s", "k", 1);
    auto missing = cfg.load(dir + "/none.cfg");
    EXPECT_EQ(missing.status, Status::MISSING);
    // A missing file is usable and simply empty, so a caller can go on with defaults; one that
    // exists but can't be read is not usable.
    EXPECT_TRUE(missing.usable());
    EXPECT_TRUE(cfg.empty());

    // A folder where the file should be can't be read, even by root.
    fs::create_directory(dir + "/folder.cfg");
    auto folder = cfg.load(dir + "/folder.cfg");
    EXPECT_EQ(folder.status, Status::CANT_READ);
    EXPECT_FALSE(folder.usable());
    EXPECT_FALSE(folder.message.empty());

    write_bytes(dir + "/empty.cfg", "");
    // An empty file is a good one with no entries, and is told apart from a missing one.
    EXPECT_EQ(cfg.load(dir + "/empty.cfg").status, Status::OK);

    // A path through a regular file: unreadable for root too, with the system's reason.
    auto through = cfg.load(dir + "/empty.cfg/inner.cfg");
    EXPECT_EQ(through.status, Status::CANT_READ);
    EXPECT_FALSE(through.usable());
    EXPECT_EQ(through.message, "Not a directory");
}

TEST(ConfigFile, SaveReplacesThroughATemporaryFile) {
    std::string dir = velloran::testing::fresh_dir("save");
    std::string file = dir + "/a.cfg";
    // Lists the whole folder, so a temporary file left behind under whatever name makes the
    // comparison fail.
    auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        return names;
    };
    ConfigFile cfg;
    cfg.set_value("s", "k", "one");
    ASSERT_TRUE(cfg.save(file));
    cfg.set_value("s", "k", "two");
    ASSERT_TRUE(cfg.save(file));
    EXPECT_EQ(listing(), std::vector<std::string>{"a.cfg"});
    EXPECT_EQ(read_bytes(file), "[s]\nk=\"two\"\n");

    // A write that fails at any step leaves the old file as it was, and no
    // temporary file.
    cfg.set_value("s", "k", "three");
    using velloran::WriteStep;
    // Memory holds "three" while the disk holds "two", so a step that touched the old file too
    // early would show in its bytes.
    for (WriteStep step : {WriteStep::OPEN, WriteStep::WRITE, WriteStep::FLUSH, WriteStep::RENAME}) {
        velloran::write_fault_for_checks = step;
        std::string why;
        EXPECT_FALSE(cfg.save(file, &why));
        EXPECT_NE(why.find("Couldn't save " + file), std::string::npos) << why;
        EXPECT_EQ(read_bytes(file), "[s]\nk=\"two\"\n");
        EXPECT_EQ(listing(), std::vector<std::string>{"a.cfg"});
    }
    // The switch is global: it must be back at NONE before the save further down that has to
    // succeed.
    velloran::write_fault_for_checks = WriteStep::NONE;

    // Without a place for the reason, it is reported as an error.
    {
        velloran::testing::CaughtReports reports;
        EXPECT_FALSE(cfg.save(file + "/under/b.cfg"));
        EXPECT_NE(reports.errors().find("Couldn't save " + file + "/under/b.cfg: Not a directory"), std::string::npos)
            << reports.errors();
    }
    ASSERT_TRUE(cfg.save(file));
    ConfigFile back;
    ASSERT_EQ(back.load(file).status, Status::OK);
    EXPECT_EQ(back.get_value("s", "k"), ConfigValue("three"));
}

TEST(ConfigFile, KeysAndSectionsNeedingQuotesRoundTrip) {
    ConfigFile cfg;
    const std::string odd_section = "se]c \"x\"";
    // Holds the characters that would otherwise end a key or start a comment, and a line break,
    // which must come back from its escape.
    const std::string odd_key = "a key=with; #marks\n";
    cfg.set_value("", "first", 1);
    cfg.set_value(odd_section, odd_key, ConfigList{});
    cfg.set_value(odd_section, "", ConfigRecord{});
    cfg.set_value("plain", "cabinet_neon_cafe", ConfigRecord{{"out", ConfigList{"mug", "mug#2"}}});
    ConfigFile back;
    ASSERT_EQ(back.parse(cfg.to_text()).status, Status::OK) << cfg.to_text();
    EXPECT_EQ(back.sections(), cfg.sections());
    // Keys come back in the order they were set, and an empty key counts as a key like the others.
    EXPECT_EQ(back.keys(odd_section), (std::vector<std::string>{odd_key, ""}));
    EXPECT_EQ(back.get_value("plain", "cabinet_neon_cafe"), cfg.get_value("plain", "cabinet_neon_cafe"));
    // Writing what was read gives the same text again, so repeated loads and saves don't alter a
    // file.
    EXPECT_EQ(back.to_text(), cfg.to_text());
}

TEST(ConfigFile, RecordsKeepOrderAndCompareByContent) {
    ConfigRecord r{{"b", 1}, {"a", 2}};
    // Setting a key that exists changes its value in place: b stays first, and 7, a key that isn't
    // text, goes to the end.
    r.set("b", 3);
    r.set(7, "seven");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r.entries()[0].first, ConfigValue("b"));
    EXPECT_EQ(r.get("b"), ConfigValue(3));
    EXPECT_EQ(r.get(7), ConfigValue("seven"));
    EXPECT_EQ(r.get("missing", 5), ConfigValue(5));
    EXPECT_EQ(r, (ConfigRecord{{7, "seven"}, {"a", 2}, {"b", 3}}));
    // Order doesn't count in a comparison but the kind of number does: 3 and 3.0 differ.
    EXPECT_NE(r, (ConfigRecord{{7, "seven"}, {"a", 2}, {"b", 3.0}}));
    EXPECT_TRUE(r.erase("a"));
    EXPECT_FALSE(r.has("a"));
}
