/*
 * Checks how versions of saved games are compared, upgraded and explained to the player, with all
 * input built in memory. Records are parsed from text, handed to the calls and then inspected,
 * since upgrading and renaming work on them in place. The sentences about newer games follow build
 * flags set for one scope at a time, and the changelog reader gets sample text. The page opener is
 * shared state, which one test swaps and puts back.
 */
#include <gtest/gtest.h>

#include "base/play_only.h"
#include "records/game_upgrades.h"

namespace velloran {
namespace {

TEST(GameUpgrades, NewestIsOneAndUpgradingVersionOneChangesNothingElse) {
    EXPECT_EQ(GameUpgrades::newest(), 1);
    auto rec = GameUpgrades::Record::parse(R"({"format":"velloran-game","version":1,"name":"x"})");
    auto before = rec;
    GameUpgrades::upgrade(rec, 1);
    // Compares the whole record, so an added, lost or altered key would fail here, the version
    // number included.
    EXPECT_EQ(rec, before);
}

TEST(GameUpgrades, ComparesVersionTexts) {
    // Parts are compared as numbers, so 1.10 is newer than 1.9 though it sorts earlier as text. A
    // missing part counts as zero (1.4 equals 1.4.0), an empty version is older than 0.1, and
    // equal versions are not newer in either direction.
    struct Case {
        const char* a;
        const char* b;
        bool newer;
    } cases[] = {
        {"1.10", "1.9", true}, {"1.9", "1.10", false}, {"1.4", "1.4.0", false}, {"1.4.0", "1.4", false},
        {"2", "1.9.9", true},  {"", "0.1", false},     {"0.1", "", true},      {"1.4.3-beta", "1.4.2", true},
        {"1.4", "1.4", false},
    };
    for (const auto& c : cases) EXPECT_EQ(GameUpgrades::is_newer(c.a, c.b), c.newer) << c.a << " vs " << c.b;
}

TEST(GameUpgrades, NewerSentencesFollowTheBuild) {
    {
        PlayOnly::ForChecks desktop(PlayOnly::Flags{});
        EXPECT_EQ(GameUpgrades::newer_message(), "This game was made with a newer Velloran. Update Velloran to open it.");
        // The argument is the start of the sentence with its verb, and the ending agrees with it:
        // "was" leads to "it", "were" to "them".
        EXPECT_EQ(GameUpgrades::newer_message("This link was"),
                  "This link was made with a newer Velloran. Update Velloran to open it.");
        EXPECT_EQ(GameUpgrades::newer_message("3 saved games were"),
                  "3 saved games were made with a newer Velloran. Update Velloran to open them.");
        EXPECT_TRUE(GameUpgrades::can_update());
    }
    {
        PlayOnly::Flags f;
        f.on = true;
        f.in_a_browser = true;
        PlayOnly::ForChecks web(f);
        EXPECT_EQ(GameUpgrades::newer_message("3 saved games were"),
                  "3 saved games were made with a newer Velloran. Refresh this page to update, then try again.");
        // Neither the browser nor the phone build can update itself from here, so both answer
        // false.
        EXPECT_FALSE(GameUpgrades::can_update());
    }
    {
        PlayOnly::Flags f;
        f.app = true;
        f.on = true;  // the phone sentence wins
        PlayOnly::ForChecks phone(f);
        EXPECT_EQ(GameUpgrades::newer_message("This link was"),
                  "This link was made with a newer Velloran. Update the app to open it.");
        EXPECT_FALSE(GameUpgrades::can_update());
    }
}

TEST(GameUpgrades, FindsBlocksBeforeTheirModifiersAndRenamesKeys) {
    auto rec = GameUpgrades::Record::parse(R"({
        "setup": [{"type": "A", "old": 1, "modifiers": [{"type": "A", "n": 2}, 7]}, "junk"],
        "scoring": [{"type": "B"}, {"type": "A", "n": 3}],
        "table": {"type": "A"}
    })");
    // Expected order is the setup block (old 1), its modifier (n 2), then the scoring block (n 3).
    // The entries 7 and "junk" are passed over as they aren't objects, and "table" isn't searched
    // although its type matches.
    auto found = GameUpgrades::blocks_of(rec, "A");
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ((*found[0])["old"], 1);
    EXPECT_EQ((*found[1])["n"], 2);
    EXPECT_EQ((*found[2])["n"], 3);
    GameUpgrades::rename(*found[0], "old", "new");
    EXPECT_FALSE(found[0]->contains("old"));
    EXPECT_EQ((*found[0])["new"], 1);
    // Renaming a key that isn't there does nothing; in particular it doesn't create the new key.
    GameUpgrades::rename(*found[0], "absent", "x");
    EXPECT_FALSE(found[0]->contains("x"));
}

TEST(GameUpgrades, UntoldVersionsIsEmptyWhileTheNewestIsOne) {
    // Version 1 is where the format starts and needs no announcement, so the search begins at 2
    // and has nothing to look for yet.
    EXPECT_TRUE(GameUpgrades::untold_versions("## 1.0.0 · today\n### New\n- things\n").empty());
}

TEST(GameUpgrades, UntoldVersionsReadOnlyTheAffectingPartsOfEachVersion) {
    // Just versions 4 and 20 stand under an affecting heading; 3, 5 and 6 are mentioned in other
    // parts and so stay untold.
    const std::string changelog =
        "# Changelog\n"
        "## 1.3.0 · 2025-03-01\n"
        "### Changes that affect your games\n"
        "- Saved games move to game file version 4.\n"
        "### New\n"
        "- A note on game file version 3 that is not an announcement.\n"
        "## 1.2.0 · 2025-02-01\n"
        "### Fixes\n"
        "- game file version 5 is mentioned in fixes only.\n"
        "### Changes that affect your games\n"
        "- Games written as game file version 20 read again.\n"
        "## 1.1.0\n"
        "### Changes that affect your games\n"
        "- Nothing yet.\n"
        "### Fixes\n"
        "- Old games of game file version 6 open.\n";
    struct Case {
        int newest;
        std::vector<int> untold;
    };
    const Case cases[] = {
        {1, {}},
        {2, {2}},  // "version 20" doesn't tell version 2
        {4, {2, 3}},
        {6, {2, 3, 5, 6}},
    };
    // With newest 6, versions 2 to 6 are looked up and 4 alone is announced, which leaves 2, 3, 5
    // and 6.
    for (const auto& c : cases) EXPECT_EQ(GameUpgrades::untold_versions(changelog, c.newest), c.untold) << c.newest;

    // The last part of the file runs to its end; a later affecting part of the
    // same version counts too.
    const std::string tail = "## 2.0.0\n### New\n- x\n### Changes that affect your games\n- game file version 2\n";
    // Version 2 is told in that last part, so of 2 and 3 only 3 is left.
    EXPECT_EQ(GameUpgrades::untold_versions(tail, 3), std::vector<int>{3});
}

TEST(GameUpgrades, OpensTheUpdatePageThroughTheReplaceableOpener) {
    auto saved = GameUpgrades::open_page;
    std::string opened;
    GameUpgrades::open_page = [&](const std::string& a) { opened = a; };
    GameUpgrades::open_update_page();
    // Put back before the function ends, because the replacement refers to the local string above.
    GameUpgrades::open_page = saved;
    EXPECT_EQ(opened, GameUpgrades::update_page);
    EXPECT_EQ(opened.rfind("https://", 0), 0u);
}

}  // namespace
}  // namespace velloran
