/*
 * Exercises the static GameLibrary calls against real folders on disk: games are saved, loaded,
 * listed, backed up, matched and deleted, and templates are read from a folder of their own. The
 * fixture points both folders at test places through static overrides, and small rulesets built in
 * code serve as input. Results are judged by returned paths, error sentences and the bytes left on
 * disk. A listing also refills the shared too_new and unreadable lists, so these are read after a
 * call to games(). Write failures come from a global fault switch that has to be set back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/play_only.h"
#include "captured_reports.h"
#include "common/test_env.h"
#include "engine/block_catalog.h"
#include "base/file_write.h"
#include "records/game_file.h"
#include "records/game_library.h"
#include "records/game_upgrades.h"
#include "records/ruleset_resource.h"

namespace fs = std::filesystem;

namespace velloran {
namespace {

using velloran::testing::read_bytes;

// Builds a ruleset with a single setup rule. Equal arguments give separate objects with equal
// fingerprints, which lets tests compare a loaded game with a freshly built one.
std::shared_ptr<Ruleset> game(const std::string& name, int hand = 5) {
    auto r = std::make_shared<Ruleset>();
    r->game_name = name;
    auto deal = BlockCatalog::make_finished("DealBlock");
    deal->set("hand_size", SettingValue(hand));
    r->setup.push_back(deal);
    return r;
}

// Sets the file time by hand, so that order by age doesn't depend on how quickly the saves follow
// each other. The conversion is needed because the file clock may count from another epoch than
// the system clock.
void set_mtime(const std::string& path, int64_t unix_seconds) {
    auto sys = std::chrono::system_clock::time_point(std::chrono::seconds(unix_seconds));
    fs::last_write_time(path, std::chrono::file_clock::from_sys(sys));
}

class GameLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = velloran::testing::fresh_dir("library");
        GameLibrary::folder_override = dir + "/games";
        GameLibrary::template_folder_override = std::string(VELLORAN_TEST_DATA_DIR) + "/rulesets";
    }
    // The overrides are static and outlive the fixture object, so they are cleared here or the
    // next test in the process would inherit them.
    void TearDown() override {
        GameLibrary::folder_override.clear();
        GameLibrary::template_folder_override.clear();
    }
    std::string dir;
};

TEST_F(GameLibraryTest, SavesNewGamesUnderFreshNamesAndReplacesOnResave) {
    std::string a = GameLibrary::save(*game("One"));
    std::string b = GameLibrary::save(*game("Two"));
    ASSERT_NE(a, "");
    ASSERT_NE(b, "");
    // Takes the number out of a path: "game_12.vlres" has the stem "game_12", and dropping the 5
    // characters of "game_" leaves 12.
    auto number = [](const std::string& p) { return std::stoll(fs::path(p).stem().string().substr(5)); };
    EXPECT_EQ(fs::path(a).parent_path(), fs::path(GameLibrary::folder()));
    EXPECT_EQ(fs::path(a).filename().string().rfind("game_", 0), 0u);
    EXPECT_EQ(fs::path(a).extension(), ".vlres");
    EXPECT_EQ(number(b), number(a) + 1);

    auto fv = GameLibrary::file_version(a);
    EXPECT_EQ(fv.version, GameUpgrades::newest());
    EXPECT_EQ(fv.made_with, GameUpgrades::app_version());

    // Passing a path replaces that game and returns the same path, where a save without one picks
    // the next number.
    EXPECT_EQ(GameLibrary::save(*game("One, changed", 7), a), a);
    auto back = GameLibrary::load_game(a);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->game_name, "One, changed");
    EXPECT_EQ(back->fingerprint(), game("One, changed", 7)->fingerprint());
    // The new content is first written beside the target under this name; after a good save
    // nothing of it may remain.
    EXPECT_FALSE(fs::exists(a + ".new"));
    EXPECT_EQ(GameLibrary::games().size(), 2u);
}

TEST_F(GameLibraryTest, AGameKeepsItsTemplateListingThroughSaveAndOpen) {
    for (bool listed : {false, true}) {
        auto g = game(listed ? "Listed" : "Unlisted");
        // The game file carries this key just for unlisted games, so a listed one is recognised by
        // the key being absent.
        g->listed_as_template = listed;
        std::string p = GameLibrary::save(*g);
        ASSERT_NE(p, "");
        auto back = GameLibrary::load_game(p);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->listed_as_template, listed);
        // And so does the game file made from it.
        EXPECT_EQ(GameFile::to_data(*back).contains("listed_as_template"), !listed);
    }
}

TEST_F(GameLibraryTest, EveryLoadIsANewIndependentRuleset) {
    std::string p = GameLibrary::save(*game("Same"));
    auto one = GameLibrary::load_game(p);
    auto two = GameLibrary::load_game(p);
    ASSERT_TRUE(one && two);
    EXPECT_NE(one.get(), two.get());
    // Comparing the rulesets alone isn't enough: two rulesets sharing one rule block would still
    // pass on a change of settings from one to the other.
    EXPECT_NE(one->setup[0].get(), two->setup[0].get());
}

// Both values come from raw text, without parsing the rules. A missing, zero, negative or
// non-numeric version falls back to 1, a missing program version to an empty string, and a long
// program version is cut to 20 characters (25 digits go in, 20 come out).
TEST_F(GameLibraryTest, ReadsTheTwoVersionLinesAsPlainText) {
    struct Case {
        std::string text;
        int version;
        std::string made_with;
    } cases[] = {
        {"", 1, ""},
        {"format_version = 5\nmade_with = \"9.9\"\n", 1, ""},  // no [resource] line
        {"[resource]\ngame_name = \"x\"\n", 1, ""},
        {"[resource]\nformat_version = 3\nmade_with = \"1.2.3\"\n", 3, "1.2.3"},
        {"[resource]\r\nformat_version = 2\r\nmade_with = \"1.0\"\r\n", 2, "1.0"},
        {"[resource]\nformat_version = 0\n", 1, ""},
        {"[resource]\nformat_version = -4\n", 1, ""},
        {"[resource]\nformat_version = abc\n", 1, ""},
        {"[resource]\nmade_with = \"1234567890123456789012345\"\n", 1, "12345678901234567890"},
        {"[resource]\n\tformat_version = 7\n", 1, ""},  // indented: inside a value
    };
    for (const auto& c : cases) {
        auto fv = GameLibrary::version_in_text(c.text);
        EXPECT_EQ(fv.version, c.version) << c.text;
        EXPECT_EQ(fv.made_with, c.made_with) << c.text;
    }
    // A description can't forge the line.
    auto sly = game("Sly");
    // Written out raw, the second and third lines of this description would start at the margin,
    // just like the real version lines. The saved file must still read as version 1 and give the
    // description back unchanged.
    sly->description = "ha\nformat_version = 99\nmade_with = \"99.0\"";
    std::string p = GameLibrary::save(*sly);
    EXPECT_EQ(GameLibrary::file_version(p).version, 1);
    EXPECT_EQ(GameLibrary::file_version(p).made_with, GameUpgrades::app_version());
    EXPECT_EQ(GameLibrary::load_game(p)->description, sly->description);
}

TEST_F(GameLibraryTest, NewerAndUnreadableGamesAreReportedNotHidden) {
    // The sentence for newer games changes with these flags, so they are fixed at their defaults
    // before the exact text is compared.
    PlayOnly::ForChecks desktop(PlayOnly::Flags{});
    const std::string newer = "This game was made with a newer Velloran. Update Velloran to open it.";
    // This game's number has to differ from 1 to 4, or one of the handwritten files below would
    // overwrite it.
    std::string good = GameLibrary::save(*game("Fine"));
    fs::create_directories(GameLibrary::folder());
    std::string by_version = GameLibrary::folder() + "/game_1.vlres";
    std::ofstream(by_version) << "[velloran_resource kind=\"Ruleset\" form=1]\n\n[resource]\ngame_name = \"Future\"\n"
                                 "format_version = 2\n";
    // Without a version line this text counts as version 1, so the format number can't give it
    // away. What points to a newer program is made_with and the unknown block type.
    std::string by_program = GameLibrary::folder() + "/game_2.vlres";
    std::ofstream(by_program) << "[velloran_resource kind=\"Ruleset\" form=1]\n\n[resource]\nmade_with = \"99.0\"\n"
                                 "setup = [\n\tFutureBlock {},\n]\n";
    std::string broken = GameLibrary::folder() + "/game_3.vlres";
    std::ofstream(broken) << "[velloran_resource kind=\"Ruleset\" form=1]\n\n[resource]\ngame_name = \"cut off";
    // A well-formed resource of another kind is no game either, and is reported as unreadable
    // instead of being skipped.
    std::string other_kind = GameLibrary::folder() + "/game_4.vlres";
    std::ofstream(other_kind) << "[velloran_resource kind=\"TableSkin\" form=1]\n\n[resource]\nfont = \"x\"\n";
    std::ofstream(GameLibrary::folder() + "/notes.txt") << "not a game";
    // The copy in the subfolder is a perfectly good game, so a listing that went down into
    // subfolders would show two games instead of one.
    fs::create_directories(GameLibrary::folder() + "/old versions");
    fs::copy_file(good, GameLibrary::folder() + "/old versions/game_0 (version 1).vlres");

    auto o = GameLibrary::open_game(by_version);
    EXPECT_TRUE(o.too_new);
    EXPECT_EQ(o.error, newer);
    EXPECT_FALSE(o.rules);
    // The version is filled in even though no rules come back, so a caller can still say what it
    // found.
    EXPECT_EQ(o.version, 2);
    auto p = GameLibrary::open_game(by_program);
    EXPECT_TRUE(p.too_new);
    EXPECT_EQ(p.error, newer);
    auto q = GameLibrary::open_game(broken);
    EXPECT_FALSE(q.too_new);
    EXPECT_EQ(q.error, "Velloran couldn't open this saved game.");
    // A missing file gives the same sentence as a damaged one.
    EXPECT_EQ(GameLibrary::open_game(GameLibrary::folder() + "/none.vlres").error,
              "Velloran couldn't open this saved game.");

    // This call also refills too_new and unreadable, so it has to come before the checks on them.
    // The five .vlres files directly in the folder split into one good, two newer and two
    // unreadable; notes.txt appears in none of the lists.
    auto listed = GameLibrary::games();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].path, good);
    EXPECT_EQ(listed[0].name, "Fine");
    EXPECT_EQ(listed[0].rule_count, 1);
    EXPECT_EQ(listed[0].fingerprint, game("Fine")->fingerprint());
    ASSERT_EQ(GameLibrary::too_new.size(), 2u);
    EXPECT_EQ(GameLibrary::too_new[0].path, by_version);
    EXPECT_EQ(GameLibrary::too_new[0].version, 2);
    EXPECT_EQ(GameLibrary::too_new[1].made_with, "99.0");
    ASSERT_EQ(GameLibrary::unreadable.size(), 2u);
    EXPECT_EQ(GameLibrary::unreadable[0].path, broken);
    EXPECT_EQ(GameLibrary::unreadable[0].error, "Velloran couldn't open this saved game.");
    EXPECT_EQ(GameLibrary::unreadable[1].path, other_kind);
    // Nothing was changed or removed on disk.
    EXPECT_TRUE(fs::exists(broken));
    // Still 2, so neither opening nor listing rewrote the newer file.
    EXPECT_EQ(GameLibrary::file_version(by_version).version, 2);
}

TEST_F(GameLibraryTest, FindsGamesNewestFirstAndProposesFreeNames) {
    std::string a = GameLibrary::save(*game("Hearts", 3));
    std::string b = GameLibrary::save(*game("Hearts", 4));
    std::string c = GameLibrary::save(*game("Hearts (2)", 3));
    // The times run against the order of saving: b (3000) is newest, then c (2000), then a (1000).
    set_mtime(a, 1000);
    set_mtime(b, 3000);
    set_mtime(c, 2000);
    auto listed = GameLibrary::games();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].path, b);
    EXPECT_EQ(listed[1].path, c);
    EXPECT_EQ(listed[0].saved, 3000);
    // Both a and b are called "Hearts"; the newer one, b, is returned.
    EXPECT_EQ(GameLibrary::named("Hearts").path, b);
    EXPECT_TRUE(GameLibrary::named("Spades").empty());
    EXPECT_EQ(GameLibrary::same_as(*game("Hearts (2)", 3)).path, c);
    // Here b has the right name but deals 4 cards, and c deals 3 under another name, so a is the
    // match.
    auto renamed = game("Hearts", 3);
    EXPECT_EQ(GameLibrary::same_as(*renamed).path, a);
    // Now c is older than a, and both deal 3 cards. The name has to decide, since picking the
    // newest game with these rules would return a.
    set_mtime(c, 500);
    EXPECT_EQ(GameLibrary::same_as(*game("Hearts (2)", 3)).path, c);
    // A matching name isn't enough when the rules differ.
    EXPECT_TRUE(GameLibrary::same_as(*game("Hearts", 9)).empty());
    // "Hearts" and "Hearts (2)" are both taken, so counting goes on to 3; an unused name comes
    // back as it is.
    EXPECT_EQ(GameLibrary::free_name("Hearts"), "Hearts (3)");
    EXPECT_EQ(GameLibrary::free_name("Spades"), "Spades");

    GameLibrary::delete_game(a);
    EXPECT_FALSE(fs::exists(a));
    GameLibrary::delete_game(a);  // already gone: nothing happens
    EXPECT_EQ(GameLibrary::games().size(), 2u);
}

// The first backup of a version gets no counter, later ones get 2, 3 and so on. The counter
// belongs to the version: after three backups of version 1, the first of version 2 is again
// without one.
TEST_F(GameLibraryTest, BacksUpUnderFreeNames) {
    std::string p = GameLibrary::save(*game("Old"));
    std::string stem = fs::path(p).stem().string();
    std::string first = GameLibrary::back_up(p, 1);
    std::string second = GameLibrary::back_up(p, 1);
    std::string third = GameLibrary::back_up(p, 1);
    std::string other = GameLibrary::back_up(p, 2);
    std::string folder = GameLibrary::folder() + "/old versions/";
    EXPECT_EQ(first, folder + stem + " (version 1).vlres");
    EXPECT_EQ(second, folder + stem + " (version 1) 2.vlres");
    EXPECT_EQ(third, folder + stem + " (version 1) 3.vlres");
    EXPECT_EQ(other, folder + stem + " (version 2).vlres");
    EXPECT_EQ(read_bytes(third), read_bytes(p));
    // With no source file there is nothing to copy, and the empty path tells the caller so.
    EXPECT_EQ(GameLibrary::back_up(GameLibrary::folder() + "/missing.vlres", 1), "");
    EXPECT_EQ(GameLibrary::games().size(), 1u);  // backups are never listed
}

TEST_F(GameLibraryTest, AFailedSaveKeepsTheOldGameAndSaysWhy) {
    std::string p = GameLibrary::save(*game("Keep me"));
    std::string before = read_bytes(p);
    // A write that dies at any step (as on a full disk) leaves the old game
    // whole, no temporary file behind, and gives its reason back.
    for (WriteStep step : {WriteStep::OPEN, WriteStep::WRITE, WriteStep::FLUSH, WriteStep::RENAME}) {
        SCOPED_TRACE(static_cast<int>(step));
        // The switch is global and makes the next write fail at the chosen step.
        write_fault_for_checks = step;
        std::string why;
        EXPECT_EQ(GameLibrary::save(*game("Replacement"), p, &why), "");
        EXPECT_NE(why, "");
        EXPECT_EQ(read_bytes(p), before);
    }
    // Has to be reset before going on, or the saves below would fail for the injected reason
    // instead of their own.
    write_fault_for_checks = WriteStep::NONE;
    // Lists the whole folder instead of looking for one known name, so a leftover temporary file
    // would show whatever it is called.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(GameLibrary::folder())) left.push_back(e.path().string());
    EXPECT_EQ(left, std::vector<std::string>{p});

    std::string why;
    // Here p is a regular file, so nothing can be created beneath it. The system's own reason has
    // to reach the caller.
    EXPECT_EQ(GameLibrary::save(*game("x"), p + "/under-a-file.vlres", &why), "");
    EXPECT_NE(why.find("Not a directory"), std::string::npos) << why;

    // Rules that no saved game may hold (a value outside its range) are not
    // written, and the game file's sentence says why.
    auto wild = game("Wild");
    // The sentence counts rules from 1, so setup[0] is named as setup rule 1.
    wild->setup[0]->set("hand_size", SettingValue(999));
    EXPECT_EQ(GameLibrary::save(*wild, p, &why), "");
    EXPECT_EQ(why, "The setup rule 1 (DealBlock) has a setting Velloran can't use: hand_size = 999.");
    EXPECT_EQ(read_bytes(p), before);
}

TEST_F(GameLibraryTest, ListsOnlyListedTemplatesSortedAndShared) {
    auto t = GameLibrary::templates();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0]->game_name, "Tiny Template");
    EXPECT_EQ(t[0]->description, "Ten cards each,\nfrom sevens up.");
    EXPECT_EQ(t[0]->hand_size(), 10);
    // Unlike load_game, which builds a new ruleset each time, repeated calls hand out the same
    // object. A change made through one pointer would be seen by all holders.
    EXPECT_EQ(GameLibrary::templates()[0].get(), t[0].get());  // the same shared object

    std::string folder = dir + "/templates";
    fs::create_directories(folder);
    // Created out of alphabetical order, so that the sorted result can't simply be the order of
    // creation.
    for (const char* name : {"Zebra", "Alpha", "Mango"}) {
        auto g = game(name);
        // An empty string means success here, the opposite of GameLibrary::save, where it means
        // failure.
        ASSERT_EQ(RulesetResource::save(*g, folder + "/" + std::string(name) + ".vlres"), "");
    }
    // By name this one would sort first, so if it slipped through, names[0] would show it.
    auto hidden = game("Aaa hidden");
    hidden->listed_as_template = false;
    RulesetResource::save(*hidden, folder + "/hidden.vlres");
    std::ofstream(folder + "/broken.vlres") << "[resource]\nsetup = [";
    // Templates of the earlier folder have already been loaded; the next call must notice the
    // change and not return those.
    GameLibrary::template_folder_override = folder;
    // Has to exist before templates() runs, as the report about the broken file is made during
    // that call.
    velloran::testing::CapturedReports reports;
    auto names = GameLibrary::templates();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0]->game_name, "Alpha");
    EXPECT_EQ(names[1]->game_name, "Mango");
    EXPECT_EQ(names[2]->game_name, "Zebra");
    // One damaged template costs one report and doesn't keep the other three from loading.
    ASSERT_EQ(reports.lines().size(), 1u);
    EXPECT_EQ(reports.lines()[0].rfind("ERROR: GameLibrary: template ", 0), 0u) << reports.lines()[0];
    EXPECT_NE(reports.lines()[0].find("broken.vlres"), std::string::npos);
    // Each shared template knows the file it came from; other rulesets don't.
    EXPECT_EQ(GameLibrary::template_path(*names[0]), folder + "/Alpha.vlres");
    // The path is looked up by object, not by content: this ruleset equals the Alpha template but
    // was never loaded from a file.
    EXPECT_EQ(GameLibrary::template_path(*game("Alpha")), "");
}

TEST_F(GameLibraryTest, AListingNeverShowsAGameAsItWasBeforeItChanged) {
    std::string path = GameLibrary::save(*game("Aaaa", 5));
    ASSERT_FALSE(path.empty());
    set_mtime(path, 1700000000);
    // Lists once before the change, so anything remembered from this listing could wrongly be used
    // again below.
    ASSERT_EQ(GameLibrary::games().at(0).name, "Aaaa");
    // Rewritten in place with as many bytes and the same time: still seen.
    std::string text = read_bytes(path);
    size_t at = text.find("Aaaa");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 4, "Bbbb");
    {
        // The inner scope closes the stream before the time is set; a flush after that would move
        // the file time again.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    // Size and time now both equal those of the first listing, so a check of these two alone would
    // still answer "Aaaa".
    set_mtime(path, 1700000000);
    auto listed = GameLibrary::games();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, "Bbbb");
    EXPECT_EQ(listed[0].saved, 1700000000);
    // Saved again (a new file renamed into place), then broken, then gone.
    ASSERT_EQ(GameLibrary::save(*game("Cccc", 6), path), path);
    EXPECT_EQ(GameLibrary::games().at(0).name, "Cccc");
    std::ofstream(path, std::ios::trunc) << "[resource]\nsetup = [";
    EXPECT_TRUE(GameLibrary::games().empty());
    ASSERT_EQ(GameLibrary::unreadable.size(), 1u);
    EXPECT_EQ(GameLibrary::unreadable[0].path, path);
    // Once the file is gone, the next listing must also drop its entry from unreadable, not just
    // from the games.
    fs::remove(path);
    EXPECT_TRUE(GameLibrary::games().empty());
    EXPECT_TRUE(GameLibrary::unreadable.empty());
}

}  // namespace
}  // namespace velloran
