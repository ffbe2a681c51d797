/*
 * Tests the text form of resource values: writing, reading, saving and loading. One shared sample
 * with awkward texts, numbers and nested records is written and read back, and its text is also
 * checked for lines that a value could have faked. Hand-written and broken inputs go to the reader
 * alone. The file tests use fresh folders and check that a save either replaces the target or
 * leaves it as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "common/test_env.h"
#include "records/resource_text.h"

namespace velloran {
namespace {

using V = ResourceValue;

// Field order and list positions matter: the tests below expect the top-level names in this order
// and look at `reals` items 1 and 6.
V sample() {
    V obj = V::record("Ruleset");
    obj.set("game_name", "Whist \"classic\"");
    obj.set("description", "Line one\nformat_version = 99\n[resource]\nmade_with = \"9.9\"");
    obj.set("listed_as_template", true);
    obj.set("format_version", 1);
    obj.set("made_with", "0.1.0");
    V deal = V::record("DealBlock");
    deal.set("count", int64_t{-13});
    deal.set("unfilled", V::list({V("count"), V("to")}));
    deal.set("odd key!", 0.1);
    V mod = V::record("weird kind");
    mod.set("attached_section", 2);
    mod.set("nothing", V());
    deal.set("modifiers", V::list({mod, V::record()}));
    obj.set("setup", V::list({deal}));
    obj.set("empty", V::list());
    obj.set("reals", V::list({V(0.1), V(-0.0), V(1e300), V(5e-324), V(std::numeric_limits<double>::infinity()),
                              V(-std::numeric_limits<double>::infinity()), V(3.0), V(123456789.125)}));
    // The length 8 keeps the zero byte and what follows; without it the string would end at "nul".
    // The literal after \xA8 is split because the "a" of "arator" would be read as another hex
    // digit.
    obj.set("texts", V::list({V("tab\there"), V(std::string("nul\0byte", 8)), V("bad \xff\xfe bytes"),
                              V("ünïcødé ♣ 🂡"), V("sep\xE2\x80\xA8" "arator"), V("back\\slash"), V("\x7f")}));
    // Its magnitude is one more than the largest int64, so a reader can't parse the digits as a
    // signed number and negate afterwards.
    obj.set("big", V(std::numeric_limits<int64_t>::min()));
    return obj;
}

TEST(ResourceText, RoundTripsEveryKindOfValueExactly) {
    V obj = sample();
    std::string text = ResourceText::write(obj);
    auto back = ResourceText::read(text);
    ASSERT_TRUE(back.ok()) << back.error << "\n" << text;
    EXPECT_EQ(back.object, obj) << text;
    EXPECT_EQ(back.object.kind(), "Ruleset");
    EXPECT_EQ(ResourceText::write(back.object), text);
    const V& reals = back.object.get("reals");
    // Needs the sign bit, since -0.0 == 0.0 and a plain comparison would miss a lost sign.
    EXPECT_TRUE(std::signbit(reals.items()[1].as_real()));
    EXPECT_EQ(reals.items()[6].type(), V::Type::REAL);  // 3.0 stays a real
}

TEST(ResourceText, NoValueCanForgeATopLevelLine) {
    std::string text = ResourceText::write(sample());
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> top;
    bool after = false;
    while (std::getline(in, line)) {
        if (line == "[resource]") {
            after = true;
            continue;
        }
        // Indented lines and lone closing brackets belong to a list or record; whatever else
        // follows the header counts as a field.
        if (!after || line.empty() || line[0] == '\t' || line == "]" || line == "}") continue;
        // With no " = " in the line, find gives npos, so the whole line is kept and a stray one
        // shows up in the comparison.
        top.push_back(line.substr(0, line.find(" = ")));
    }
    EXPECT_EQ(top, (std::vector<std::string>{"game_name", "description", "listed_as_template", "format_version",
                                             "made_with", "setup", "empty", "reals", "texts", "big"}));
    EXPECT_NE(text.find("\nformat_version = 1\n"), std::string::npos);
    EXPECT_EQ(text.find("format_version = 99\n"), std::string::npos);
    EXPECT_EQ(text.rfind("[velloran_resource kind=\"Ruleset\" form=1]\n\n[resource]\n", 0), 0u);
}

TEST(ResourceText, ReadsHandWrittenTextWithCommentsAndCommas) {
    // The header here has an unquoted kind and no form number, a byte order mark comes first, and
    // the record on the last line separates its fields with commas.
    auto p = ResourceText::read(
        "\xEF\xBB\xBF# a template\n[velloran_resource kind=Ruleset]\n[resource]\n"
        "game_name = \"Hearts\"  # the name\n"
        "list = [1, 2.5, \"x\",\n  true, null,]\n"
        "rec = Thing { a = 1, b = [] }\n");
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.object.get("game_name").as_text(), "Hearts");
    EXPECT_EQ(p.object.get("list").size(), 5u);
    EXPECT_EQ(p.object.get("rec").kind(), "Thing");
    EXPECT_EQ(p.object.get("rec").get("a").as_whole(), 1);
}

TEST(ResourceText, RefusesBrokenText) {
    const char* cases[] = {
        "",                                               // no [resource]
        "[resource]\nname \"x\"\n",                       // no "="
        "[resource]\nname = \"open\n",                    // text not closed on its line
        "[resource]\nname = \"bad \\q escape\"\n",        // unknown escape
        "[resource]\nname = \"\\uD800\"\n",               // lone surrogate
        "[resource]\nname = 1\nname = 2\n",               // duplicate field
        "[resource]\nr = { a = 1\n a = 2 }\n",            // duplicate key
        "[resource]\nl = [1 2]\n",                        // missing comma
        "[resource]\nl = [1, 2\n",                        // not closed
        "[resource]\nn = 99999999999999999999\n",         // out of range
        "[resource]\nn = 1.2.3\n",                        // bad number
        "[resource]\nn = 1 2\n",                          // trailing text
        "[resource]\nw = maybe\n",                        // unknown word
        "[resource]\n\tindented = 1\n",                   // a field must start its line
        "[velloran_resource form=99]\n[resource]\n",      // newer form
    };
    for (const char* c : cases) {
        auto p = ResourceText::read(c);
        EXPECT_FALSE(p.ok()) << c;
        // A failed read gives back no value at all, not the fields read before the fault.
        EXPECT_TRUE(p.object.is_none()) << c;
    }
}

TEST(ResourceText, DeepNestingIsRefusedWithoutCrashing) {
    // Far more levels than the call stack can be counted on to hold, so the reader must limit
    // depth as it goes.
    std::string deep = "[resource]\nx = " + std::string(100000, '[') + std::string(100000, ']') + "\n";
    auto p = ResourceText::read(deep);
    EXPECT_FALSE(p.ok());
    EXPECT_NE(p.error.find("nested too deep"), std::string::npos);
    // Exactly `MAX_DEPTH` nested lists must still be read; the limit itself is allowed.
    std::string ok = "[resource]\nx = " + std::string(ResourceText::MAX_DEPTH, '[') +
                     std::string(ResourceText::MAX_DEPTH, ']') + "\n";
    EXPECT_TRUE(ResourceText::read(ok).ok());
}

TEST(ResourceText, SaveReplacesTheFileWhole) {
    std::string dir = velloran::testing::fresh_dir("resource");
    std::string path = dir + "/sub/one.vlres";
    V obj = sample();
    ASSERT_EQ(ResourceText::save(path, obj), "");
    auto back = ResourceText::load(path);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.object, obj);
    V other = V::record("Ruleset");
    other.set("game_name", "Two");
    // The second object is much shorter than the first, so a leftover tail of the old file would
    // break the load.
    ASSERT_EQ(ResourceText::save(path, other), "");
    EXPECT_EQ(ResourceText::load(path).object, other);
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    EXPECT_FALSE(ResourceText::load(dir + "/missing.vlres").ok());
}

TEST(ResourceText, AFailedSaveLeavesWhatWasThere) {
    std::string dir = velloran::testing::fresh_dir("blocked");
    // The target is a folder with a file in it: the rename over it must fail.
    std::string path = dir + "/g.vlres";
    std::filesystem::create_directories(path);
    std::ofstream(path + "/keep") << "x";
    V obj = V::record();
    obj.set("a", 1);
    EXPECT_NE(ResourceText::save(path, obj), "");
    EXPECT_TRUE(std::filesystem::exists(path + "/keep"));
    // The ".new" file beside the target must be gone after a failure too.
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    // A parent that is a file can't be made into a folder.
    EXPECT_NE(ResourceText::save(path + "/keep/inner.vlres", obj), "");
}

}  // namespace
}  // namespace velloran
