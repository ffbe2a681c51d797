/*
 * Checks how changelog text becomes version records, how builds of one minor version are merged,
 * and how the result is counted, summed up and written back as Markdown. Most tests hand text or
 * records straight to Changelog's static functions. The file tests go through the static
 * Changelog::path: use() points it at a file in a fresh folder and TearDown clears it. The
 * packaged tests set no path and read the file that file_path() then names, so a path left behind
 * would send them to the wrong text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/test_env.h"
#include "records/changelog.h"

namespace velloran {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

// Builds newest first, as a file lists them.
const char* const THREE_BUILDS =
    "# Changes\n"
    "\n"
    "Some prose that stays.\n"
    "\n"
    "## 1.4.2 · 2027-03-02\n"
    "### Fixes\n"
    "- fix two\n"
    "### Polish\n"
    "- shinier\n"
    "## 1.4.1 · 2027-03-01\n"
    "### New\n"
    "- new one\n"
    "### Fixes\n"
    "- fix one\n"
    "### Changes that affect your games\n"
    "- plays differently\n"
    "## 1.3.0 · 2027-01-10\n"
    "### New\n"
    "- older thing\n";

std::vector<std::string> titles(const ChangelogVersion& v) {
    std::vector<std::string> out;
    for (const auto& p : v.parts) out.push_back(p.title);
    return out;
}

class ChangelogFile : public ::testing::Test {
protected:
    std::string dir = velloran::testing::fresh_dir("changelog");
    void TearDown() override { Changelog::path.clear(); }
    void use(const std::string& bytes) {
        Changelog::path = dir + "/CHANGELOG.md";
        velloran::testing::write_bytes(Changelog::path, bytes);
    }
};

TEST(Changelog, ReadsHeadsPartsAndLinesAndPassesOverTheRest) {
    // An entry is kept only under both a version head and a part head, so the lines before 2.0.1
    // and the one before its first part go. The second piece of a head is the date and later
    // pieces are dropped; without a separator the date is empty. Outer blanks and the \r of a CRLF
    // ending are trimmed, but a dash needs a blank after it to open an entry.
    auto v = Changelog::parse(
        "- a line before any version\n"
        "### A part before any version\n"
        "  ## 2.0.1 ·  2027-05-01  · extra piece  \n"
        "- a line before any part\n"
        "prose\n"
        "# a title\n"
        "\t### New \r\n"
        "  -   spaced out  \r\n"
        "-no blank after the dash\n"
        "## 2.0\n"
        "### Odd\n"
        "- kept\n");
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].version, "2.0.1");
    EXPECT_EQ(v[0].date, "2027-05-01");
    ASSERT_EQ(v[0].parts.size(), 1u);
    EXPECT_EQ(v[0].parts[0], (ChangelogPart{"New", {"spaced out"}}));
    EXPECT_EQ(v[1].version, "2.0");
    EXPECT_EQ(v[1].date, "");
    EXPECT_EQ(v[1].parts, (std::vector<ChangelogPart>{{"Odd", {"kept"}}}));
}

TEST(Changelog, ShortVersionsAndReleases) {
    struct Case {
        const char* version;
        const char* short_form;
        bool release;
    } cases[] = {
        {"1.4.2", "1.4", false}, {"1.4", "1.4", true},     {"1.4.0", "1.4", true}, {"2", "2", true},
        {"1.4.00", "1.4", true}, {"1.4.0.7", "1.4", true}, {"1.4.x", "1.4", false}, {"1.4.10", "1.4", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Changelog::short_version(c.version), c.short_form) << c.version;
        EXPECT_EQ(Changelog::is_release(c.version), c.release) << c.version;
    }
}

TEST(Changelog, MergesNeighbouringBuildsOfOneMinorVersion) {
    struct Case {
        const char* name;
        std::vector<std::string> builds;
        std::vector<std::string> merged;
    } cases[] = {
        {"two builds of 1.4 and one of 1.3", {"1.4.2", "1.4.1", "1.3.0"}, {"1.4", "1.3"}},
        {"only neighbours merge", {"1.4.1", "1.3.0", "1.4.0"}, {"1.4", "1.3", "1.4"}},
        {"a release head and its builds", {"2.0", "2.0.0", "1.9.9"}, {"2.0", "1.9"}},
        {"nothing", {}, {}},
    };
    // 2.0 and 2.0.0 share a short form and become one record, while a 1.4 build on the far side of
    // 1.3 starts a second 1.4 record instead of joining the first.
    for (const auto& c : cases) {
        std::vector<ChangelogVersion> builds;
        for (const auto& b : c.builds) builds.push_back({b, "d" + b, {{"New", {"from " + b}}}});
        auto merged = Changelog::merged(builds);
        std::vector<std::string> got;
        for (const auto& m : merged) got.push_back(m.version);
        EXPECT_EQ(got, c.merged) << c.name;
    }
}

TEST(Changelog, AMergedRecordKeepsTheNewestDateAndOrdersItsParts) {
    auto merged = Changelog::merged(Changelog::parse(THREE_BUILDS));
    ASSERT_EQ(merged.size(), 2u);
    const auto& r = merged[0];
    EXPECT_EQ(r.version, "1.4");
    EXPECT_EQ(r.date, "2027-03-02");
    // Both builds have a Fixes part, and the two become one, third in the order, which is why
    // parts[2] is read below.
    EXPECT_EQ(titles(r), (Lines{Changelog::AFFECTS, "New", "Fixes", "Polish"}));
    // The newer build's lines come first within a part.
    EXPECT_EQ(r.parts[2].lines, (Lines{"fix two", "fix one"}));
    EXPECT_EQ(merged[1], (ChangelogVersion{"1.3", "2027-01-10", {{"New", {"older thing"}}}}));
}

TEST(Changelog, OrdersAffectsNewFixesBeforeTheOthers) {
    ChangelogVersion one{"1.0.0", "", {{"Fixes", {"f"}}, {"Polish", {"p"}}, {"New", {"n"}}, {"Odd", {}},
                                       {Changelog::AFFECTS, {"a"}}}};
    // A single build is put in order too. Polish and Odd have no fixed place, so they keep the
    // order they came in, and Odd stays although it has no lines.
    auto merged = Changelog::merged({one});
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(titles(merged[0]), (Lines{Changelog::AFFECTS, "New", "Fixes", "Polish", "Odd"}));
}

TEST(Changelog, CountsAndSummaries) {
    auto part = [](const char* title, int n) { return ChangelogPart{title, Lines(size_t(n), "x")}; };
    struct Case {
        std::vector<ChangelogPart> parts;
        const char* summary;
    } cases[] = {
        {{part(Changelog::AFFECTS, 1), part("Fixes", 2)}, "1 change to your games, 2 fixes"},
        {{part("New", 1), part("Fixes", 1)}, "1 new, 1 fix"},
        {{part(Changelog::AFFECTS, 3), part("New", 12)}, "3 changes to your games, 12 new"},
        {{part("Fixes", 1), part("Fixes", 2)}, "3 fixes"},
        {{part("Polish", 4)}, ""},
        {{}, ""},
    };
    // The summary speaks of three titles only, so Polish alone gives an empty one. Parts with the
    // same title are added up, 1 + 2 = 3 fixes, and "new" has no plural.
    for (const auto& c : cases) EXPECT_EQ(Changelog::summary({"1.0", "", c.parts}), c.summary);
    EXPECT_EQ(Changelog::count({}, "New"), 0);
    EXPECT_EQ(Changelog::count({"1.0", "", {part("New", 2), part("Fixes", 1), part("New", 3)}}, "New"), 5);
}

TEST(Changelog, MergedMarkdownKeepsTheTextBeforeTheFirstHead) {
    // Text before the first head is copied as it stands; from there on the Markdown is written
    // anew, with a blank line after each head and between parts and versions.
    EXPECT_EQ(Changelog::merged_markdown(THREE_BUILDS),
              "# Changes\n"
              "\n"
              "Some prose that stays.\n"
              "\n"
              "## 1.4 · 2027-03-02\n"
              "\n"
              "### Changes that affect your games\n"
              "\n"
              "- plays differently\n"
              "\n"
              "### New\n"
              "\n"
              "- new one\n"
              "\n"
              "### Fixes\n"
              "\n"
              "- fix two\n"
              "- fix one\n"
              "\n"
              "### Polish\n"
              "\n"
              "- shinier\n"
              "\n"
              "## 1.3 · 2027-01-10\n"
              "\n"
              "### New\n"
              "\n"
              "- older thing\n");
}

TEST(Changelog, MergedMarkdownEdges) {
    struct Case {
        const char* name;
        const char* text;
        const char* out;
    } cases[] = {
        {"a head without a date keeps its separator", "# T\n## 1.2.3\n### New\n- x\n",
         "# T\n## 1.2 · \n\n### New\n\n- x\n"},
        // Were the first line taken as text before the heads, the version would be written twice.
        {"a head on the first line", "## 1.2.3 · d\n- lost\n### New\n- x\n", "\n## 1.2 · d\n\n### New\n\n- x\n"},
        {"no head at all", "# Only a title\n", "# Only a title\n"},
        {"empty", "", ""},
    };
    // With no text before its head, the second case opens with a line break, and its "- lost" goes
    // because no part is open yet.
    for (const auto& c : cases) EXPECT_EQ(Changelog::merged_markdown(c.text), c.out) << c.name;
}

TEST_F(ChangelogFile, FindsTheExactBuildAndShowsTheNewestInFull) {
    use(THREE_BUILDS);
    EXPECT_EQ(Changelog::versions().size(), 3u);
    EXPECT_EQ(Changelog::find("1.4.1").date, "2027-03-01");
    EXPECT_TRUE(Changelog::find("1.4").empty());
    EXPECT_TRUE(Changelog::find("1.3").empty());  // the build is written 1.3.0
    // The newest build keeps its full version. 1.4.1 shares its minor version and gets no entry of
    // its own, and 1.3.0 is shown in short form: three builds, two entries.
    auto shown = Changelog::public_versions();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].version, "1.4.2");
    EXPECT_EQ(shown[1].version, "1.3");
}

TEST_F(ChangelogFile, AMissingOrDamagedFileReadsAsEmpty) {
    // One bad byte empties the whole file, even where the heads before it would parse. The s
    // suffix keeps the NUL bytes in two of the texts; a plain literal would end at the first one,
    // leaving "- a", which is good text.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"not UTF-8", "## 1.0.0 · d\n### New\n- caf\xE9\n"},
        {"a NUL byte", "## 1.0.0 · d\n### New\n- a\0b\n"s},
        {"cut inside a character", "## 1.0.0 \xC2"},
        {"binary", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s},
    };
    for (const auto& c : cases) {
        use(c.bytes);
        EXPECT_TRUE(Changelog::versions().empty()) << c.name;
        EXPECT_TRUE(Changelog::public_versions().empty()) << c.name;
        EXPECT_TRUE(Changelog::find("1.0.0").empty()) << c.name;
    }
    Changelog::path = dir + "/none.md";
    EXPECT_TRUE(Changelog::versions().empty());
    EXPECT_TRUE(Changelog::public_versions().empty());
    Changelog::path = dir;  // a folder in the file's place
    EXPECT_TRUE(Changelog::versions().empty());
    EXPECT_EQ(Changelog::text(), "");
}

TEST_F(ChangelogFile, AByteOrderMarkIsNoPartOfTheFirstLine) {
    // The mark is valid UTF-8, so it does not count as damage; left in place, it would stand
    // before ## and hide the version head.
    use("\xEF\xBB\xBF## 1.0.1 · d\n### New\n- x\n");
    auto v = Changelog::versions();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].version, "1.0.1");
}

TEST(PackagedChangelog, OpensWithThisBuildAndItsPartsInOrder) {
    auto builds = Changelog::versions();
    ASSERT_FALSE(builds.empty()) << Changelog::file_path();
    // The top entry must carry the version being built, so a new version number needs its own head
    // in the changelog.
    EXPECT_EQ(builds.front().version, VELLORAN_VERSION);
    for (const auto& build : builds) {
        EXPECT_FALSE(build.date.empty()) << build.version;
        // Each build already lists its parts in the order the game shows them.
        EXPECT_EQ(titles(build), titles(Changelog::merged({build})[0])) << build.version;
        // The summary is empty without new things, fixes or changes to games, so a build that
        // lists only Polish fails here.
        EXPECT_NE(Changelog::summary(build), "") << build.version;
    }
}

// The about page shows each line as it is written, so the shipped list speaks
// to players: no Markdown code marks, and nothing a player would read as code
// (command-line flags, file or program names, words joined by underscores or
// calls, source file names).
TEST(PackagedChangelog, SpeaksToPlayersWithoutCode) {
    std::string text = velloran::testing::read_bytes(Changelog::file_path());
    ASSERT_FALSE(text.empty()) << Changelog::file_path();
    // Each pattern is searched in one line at a time, so ^ means the start of a line. An entry's
    // "- " is no flag because a blank follows the dash. The CamelCase pattern needs a small letter
    // and then two capitals: TextFieldView matches, TextField does not. The last pattern takes
    // whole words in either case, with or without an s.
    const std::vector<std::regex> code{
        std::regex(R"(`)"),                                  // code marks
        std::regex(R"(^(    |\t))"),                         // an indented code block
        std::regex(R"((^|\s)--?[a-z])"),                     // a command-line flag
        std::regex(R"([A-Za-z0-9]_[A-Za-z0-9])"),            // snake_case names
        std::regex(R"([a-z][A-Z][a-z]+[A-Z])"),              // CamelCase names
        std::regex(R"(::|\(\)|->|[{}<>]|#include)"),         // calls and code punctuation
        std::regex(R"(\.(cpp|h|md|json|vlres|ogg|ttf|py|sh)\b)"),  // source and data file names
        std::regex(R"(\b(compiler|thread|terminal|headless|seed|stdout|CMake|Qt)s?\b)", std::regex::icase),
    };
    std::istringstream lines(text);
    std::string line;
    int shown = 0;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Counts part heads and entries so that a file with none fails; the patterns still run on
        // every line, prose and version heads too.
        if (line.rfind("- ", 0) == 0 || line.rfind("### ", 0) == 0) ++shown;
        for (const std::regex& r : code) EXPECT_FALSE(std::regex_search(line, r)) << line;
    }
    EXPECT_GT(shown, 0);
}

}  // namespace
}  // namespace velloran
