// The developer tools, run from the command line on data folders of the
// checks' own (VELLORAN_DATA_DIR), never on the packaged data.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <string>
#include <vector>

#include "base/rng.h"
#include "common/test_env.h"
#include "engine/ruleset.h"
#include "records/game_file.h"
#include "records/ruleset_resource.h"
#include "records/share_link.h"
#include "tools/tool_run.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;
using velloran::testing::fresh_dir;
using velloran::testing::read_bytes;
using velloran::testing::run_tool;
using velloran::testing::ToolRun;
using velloran::testing::write_bytes;

// An empty part is found in every text, so a check with one passes whatever the tool printed.
bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Googletest builds a new fixture object for each test, so the two member initialisers ask for the
// data and user folders again every time. The tools learn of these folders only through the
// variables env() gives, so a test that builds its own list has to name the folders it needs.
class ToolTest : public ::testing::Test {
protected:
    std::string data = fresh_dir("data");
    std::string user = fresh_dir("user");
    // run_tool sets these in the child alone and lets it inherit the rest. A pair with an empty
    // value would unset its variable, not set it to nothing.
    std::vector<std::pair<std::string, std::string>> env() const {
        return {{"VELLORAN_DATA_DIR", data}, {"VELLORAN_USER_DIR", user}};
    }
    // Passes no cwd, so the tool starts in the folder the checks run in. A test that needs another
    // start folder or other variables calls run_tool itself.
    ToolRun run(const std::string& exe, const std::vector<std::string>& args, const std::string& input = "") const {
        return run_tool(exe, args, env(), input);
    }
    // A packaged ruleset copied into the checks' data folder.
    std::string packaged(const std::string& key) const {
        // An existing folder is no error here, so one test can call packaged() for several
        // rulesets.
        fs::create_directories(data + "/rulesets");
        std::string to = data + "/rulesets/" + key + ".vlres";
        // Without overwrite_existing, copy_file fails when the target is already there.
        fs::copy_file(std::string(VELLORAN_SOURCE_DATA_DIR) + "/rulesets/" + key + ".vlres", to,
                      fs::copy_options::overwrite_existing);
        return to;
    }
};

// Every program under tools/: "--help" gives its usage and does nothing
// else; a switch it doesn't know is refused with a sentence, never taken for
// a folder to write into. Each runs in an empty folder of its own, which
// must stay empty.
TEST_F(ToolTest, EveryToolExplainsItselfAndRefusesASwitchItDoesntKnow) {
    for (const char* exe : {BALANCE_TOOL, GAME_FILE_TOOL, NOTES_KEY_TOOL, WHATS_NEW_TOOL, ICON_TOOL, LOOK_PREVIEWS_TOOL,
                            CAFE_ART, CARD_SHEET, COURT_ART, DESK_SHOTS, EDITOR_SHOTS, ENGINE_RECORD, FUZZ_RECORDS,
                            ITEM_SHOTS, LOOK_SHEET, MAKE_TEMPLATES, MY_GAMES_SHOTS, NOTES_SHOTS, PAGE_SHOTS,
                            SHELL_SHOTS, SHOP_WALL_SHOTS, SOUND_BANK, VAD_ART}) {
        // The usage line and the refusal below both have to carry the program's own file name, so
        // a renamed tool must print its new name.
        std::string name = fs::path(exe).filename().string();
        SCOPED_TRACE(name);
        // One folder per tool, so the emptiness check at the end of the loop points to a single
        // program.
        std::string cwd = fresh_dir("cwd-" + name);
        ToolRun help = run_tool(exe, {"--help"}, env(), "", cwd);
        EXPECT_EQ(help.code, 0);
        // With a start position of 0, rfind can match only at the very beginning: the result is 0
        // when the output starts with the text and npos otherwise. The other checks of how an
        // output starts work the same way.
        EXPECT_EQ(help.out.rfind("Usage: " + name, 0), 0u) << help.out;
        for (const std::string& odd : {std::string("--bogus"), std::string("-x")}) {
            ToolRun refused = run_tool(exe, {odd}, env(), "", cwd);
            // 2 stands for a command line the tool can't take. Work that was tried and failed
            // gives 1 in the tests below.
            EXPECT_EQ(refused.code, 2);
            EXPECT_TRUE(holds(refused.err, "Unknown switch " + odd + ". (" + name + " --help tells how it is used)"))
                << refused.err;
            EXPECT_EQ(refused.out, "");
        }
        // Covers all three runs: the help and both refused switches.
        EXPECT_TRUE(fs::is_empty(cwd)) << "wrote into the folder it started in";
    }
    // The changelog has to exist, since the tool fails with 1 when there is none. "--script" is a
    // switch this tool knows, so it must neither be refused nor come back in the text.
    write_bytes(data + "/CHANGELOG.md", "# Velloran changelog\n");
    ToolRun scripted = run(WHATS_NEW_TOOL, {"--script"});
    EXPECT_EQ(scripted.code, 0);
    EXPECT_FALSE(holds(scripted.out, "--script"));
}

TEST_F(ToolTest, BalanceToolTestsEveryListedTemplateByDefault) {
    packaged("euchre");
    // A ruleset saved beside Euchre with its listing turned off. Its odd name is what the output
    // is searched for below.
    auto unlisted = Ruleset::standard();
    unlisted->game_name = "Not a template";
    unlisted->listed_as_template = false;
    // save() gives back the reason for a failure, so an empty text means the file was written.
    ASSERT_EQ(RulesetResource::save(*unlisted, data + "/rulesets/unlisted.vlres"), "");

    ToolRun r = run(BALANCE_TOOL, {});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.rfind("Balance test: Euchre\n200 games by the computer, 4 seats, dice 1", 0), 0u) << r.out.substr(0, 200);
    std::string report = user + "/balance_reports/euchre.txt";
    EXPECT_TRUE(holds(r.out, "\n\n   -> " + report + "\n\n"));
    // The tool prints the report, a blank line and then the path. Cutting at the path and putting
    // one newline back must give the report file byte for byte.
    EXPECT_EQ(r.out.substr(0, r.out.find("\n\n   -> ")) + "\n", read_bytes(report));
    EXPECT_FALSE(holds(r.out, "Not a template"));
    // Counting the entries shows that the unlisted ruleset left no report under any name.
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(user + "/balance_reports"), fs::directory_iterator()).size(), 1u);
}

TEST_F(ToolTest, BalanceToolReadsGameFilesLinksAndSavedGamesAndSaysWhatItCantOpen) {
    auto rules = Ruleset::standard();
    rules->game_name = "Linked";
    std::string dir = fresh_dir("inputs");
    // The same rules go in twice, as a game file and as a link inside a web address, so that the
    // two reports can be compared at the end.
    ASSERT_EQ(GameFile::save(*rules, dir + "/filed.json"), "");
    write_bytes(dir + "/linked.txt", "https://example.org/play#" + ShareLink::encode(*rules).link + "\n");
    // Expected to be told as a broken link, unlike plain words, which the standard input test
    // expects to be told as no link at all.
    write_bytes(dir + "/broken.txt", "vl1.AAAA");
    // The two bad paths stand between the two good ones, so linked.txt is reached only if the tool
    // carries on after a failure.
    ToolRun r = run(BALANCE_TOOL, {"--games", "4", "--seed", "9", dir + "/filed.json", dir + "/broken.txt",
                                   dir + "/missing.vlres", dir + "/linked.txt"});
    // Two games were tested, two couldn't be: not a success.
    EXPECT_EQ(r.code, 1);
    // Without a game end each hand counts as a game of its own.
    EXPECT_TRUE(holds(r.out, "Balance test: Linked\n4 hands by the computer, 2 seats, dice 9"));
    EXPECT_TRUE(holds(r.out, "Can't open " + dir + "/broken.txt: " + std::string(ShareLink::BROKEN)));
    EXPECT_TRUE(holds(r.out, "Can't open " + dir + "/missing.vlres: there's no such file."));
    // Reports are named after the input file, not the game: both games are called "Linked", and a
    // name taken from the game would make one report overwrite the other.
    EXPECT_TRUE(fs::exists(user + "/balance_reports/filed.txt"));
    EXPECT_TRUE(fs::exists(user + "/balance_reports/linked.txt"));
    // The same seed plays the same games.
    EXPECT_EQ(read_bytes(user + "/balance_reports/filed.txt"), read_bytes(user + "/balance_reports/linked.txt"));

    // A switch alone lacks its value, while one with a bad value needs a whole number, so the
    // length of the list picks the sentence: {"--games"} gives "--games needs a value" and
    // {"--seed", "x"} gives "--seed needs a whole number". A count of 0 is refused with the second
    // sentence too.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{{"--games"}, {"--seed", "x"}, {"--games", "0"}}) {
        ToolRun refused = run(BALANCE_TOOL, bad);
        EXPECT_EQ(refused.code, 2) << bad[0];
        EXPECT_TRUE(holds(refused.out + refused.err, bad[0] + (bad.size() == 1 ? " needs a value" : " needs a whole number")))
            << refused.out << refused.err;
    }

    // Every path failed: said for each, and not a success.
    ToolRun none = run(BALANCE_TOOL, {dir + "/gone.json", dir + "/gone.vlres"});
    EXPECT_EQ(none.code, 1);
    EXPECT_TRUE(holds(none.out, "Can't open " + dir + "/gone.json: there's no such file."));
    EXPECT_TRUE(holds(none.out, "Can't open " + dir + "/gone.vlres: there's no such file."));
}

TEST_F(ToolTest, GameFileToolWritesAGameFileAndALinkForARuleset) {
    std::string euchre = packaged("euchre");
    ToolRun r = run(GAME_FILE_TOOL, {euchre});
    EXPECT_EQ(r.code, 0);
    std::string game = user + "/game_files/euchre.json", link = user + "/game_files/euchre.link.txt";
    // Compares everything before the link's length, which is checked on its own below. If " (a
    // link" were missing, find would give npos and the whole output would be compared, and fail.
    EXPECT_EQ(r.out.substr(0, r.out.find(" (a link")), "Saved Euchre\n   -> " + game + "\n   -> " + link);
    GameFile::Read back = GameFile::open(game);
    ASSERT_TRUE(back.rules);
    std::string text = read_bytes(link);
    // The file ends in a newline that isn't part of the link, hence one less than its size.
    EXPECT_TRUE(holds(r.out, "(a link of " + std::to_string(text.size() - 1) + " characters)"));
    // The game file and the link are read back separately, and equal fingerprints show that both
    // carry the same rules.
    EXPECT_EQ(ShareLink::decode(text).rules->fingerprint(), back.rules->fingerprint());

    // Without arguments, every packaged ruleset.
    packaged("hearts");
    // The first run's Euchre files are still in the user folder, so this run also has to save over
    // existing ones.
    ToolRun all = run(GAME_FILE_TOOL, {});
    EXPECT_TRUE(holds(all.out, "Saved Euchre"));
    EXPECT_TRUE(holds(all.out, "Saved Hearts"));

    // Too big for a link: the game file still, and the no-link line.
    auto big = Ruleset::standard();
    // The fixed seed gives the same text on every run. Random letters leave little to shorten,
    // where one repeated letter could be packed small. Each turn adds one or two characters, so
    // the description ends at 4900 or 4901.
    Rng dice(4);
    big->description.clear();
    while (big->description.size() < 4900) big->description += char('a' + dice.index(26)) + std::string(dice.index(3) == 0 ? " " : "");
    std::string dir = fresh_dir("big");
    ASSERT_EQ(RulesetResource::save(*big, dir + "/big.vlres"), "");
    ToolRun b = run(GAME_FILE_TOOL, {dir + "/big.vlres"});
    EXPECT_TRUE(holds(b.out, "   -> " + user + "/game_files/big.json\n   No link: " + ShareLink::encode(*big).error));
    EXPECT_TRUE(fs::exists(user + "/game_files/big.json"));
    EXPECT_FALSE(fs::exists(user + "/game_files/big.link.txt"));

    // What isn't a ruleset, or isn't there, is told as such, and is a failure.
    write_bytes(dir + "/notes.md", "not a game");
    ToolRun notes = run(GAME_FILE_TOOL, {dir + "/notes.md"});
    EXPECT_EQ(notes.code, 1);
    EXPECT_EQ(notes.out.rfind("Can't open " + dir + "/notes.md: ", 0), 0u) << notes.out;
    // The wording for a missing file may differ with the extension, so either of two phrases is
    // accepted, but the path has to come first each time.
    for (const std::string& gone : {dir + "/gone.vlres", dir + "/gone.json", dir + "/gone.txt"}) {
        ToolRun missing = run(GAME_FILE_TOOL, {gone});
        EXPECT_EQ(missing.code, 1) << gone;
        EXPECT_EQ(missing.out.rfind("Can't open " + gone + ":", 0), 0u) << missing.out;
        EXPECT_TRUE(holds(missing.out, "no file") || holds(missing.out, "no such file")) << missing.out;
    }

    // A file size limit: the write fails with its reason, the tool says so
    // and fails, and no temporary file is left.
    ToolRun limited = run_tool("/bin/sh", {"-c", "ulimit -f 1; exec \"$0\" \"$@\"", GAME_FILE_TOOL, euchre}, env());
    // In "sh -c", the words after the script become $0 and $1, so exec starts the tool with the
    // ruleset as its argument, and the limit set by ulimit stays with it through exec. Writing
    // past the limit raises SIGXFSZ, which by default kills the process, and run_tool would then
    // give -1. A code of 1 shows the tool lived on to report the error.
    EXPECT_EQ(limited.code, 1) << limited.out << limited.err;
    EXPECT_TRUE(holds(limited.out, "Couldn't save " + game + ": ")) << limited.out;
    EXPECT_TRUE(holds(limited.out, "File too large")) << limited.out;
    for (const auto& e : fs::directory_iterator(user + "/game_files"))
        EXPECT_FALSE(holds(e.path().filename().string(), ".new")) << e.path();
}

TEST_F(ToolTest, GameFileToolShowsAGameFileWithItsWarningsOrItsRefusal) {
    auto rules = Ruleset::standard();
    rules->game_name = "Shown";
    rules->description = "Two lines\nof description";
    std::string text = GameFile::to_text(*rules);
    // Puts a field the format doesn't know right after the opening brace. The file still opens,
    // with exactly one warning.
    text.insert(text.find('{') + 1, "\n\t\"colour\": \"red\",");
    std::string dir = fresh_dir("show");
    write_bytes(dir + "/odd.json", text);
    ToolRun r = run(GAME_FILE_TOOL, {dir + "/odd.json"});
    GameFile::Read read = GameFile::from_text(text);
    ASSERT_EQ(read.warnings.size(), 1u);
    std::string expected = "Warning: " + read.warnings[0] + "\nShown\nTwo lines\nof description\n\nSetup\n";
    EXPECT_EQ(r.out.substr(0, expected.size()), expected);
    // In the order of rules->lists(), because the loop uses one index for both. A list added there
    // needs its title here, or the index runs past the end.
    const char* titles[] = {"Setup", "Table", "Playing", "Winning", "Scoring"};
    auto lists = rules->lists();
    for (size_t i = 0; i < lists.size(); ++i) {
        // Compares two truths: a title must be there when its list has blocks and must be absent
        // when the list is empty.
        EXPECT_EQ(holds(r.out, std::string("\n\n") + titles[i] + "\n"), !lists[i]->empty()) << titles[i];
        for (const auto& block : *lists[i]) EXPECT_TRUE(holds(r.out, "\n  " + block->sentence() + "\n"));
    }

    // A game that can't be played says why, after the game.
    auto unready = Ruleset::standard();
    // With no way to win, problems() has a first entry for the tool to print.
    unready->winning.clear();
    write_bytes(dir + "/unready.json", GameFile::to_text(*unready));
    ToolRun u = run(GAME_FILE_TOOL, {dir + "/unready.json"});
    EXPECT_TRUE(holds(u.out, "\n\nNot ready to play:\n  - " + unready->problems()[0] + "\n"));

    write_bytes(dir + "/bad.json", "{\"format\": \"velloran-game\", \"version\": 99}");
    ToolRun bad = run(GAME_FILE_TOOL, {dir + "/bad.json"});
    GameFile::Read refused = GameFile::open(dir + "/bad.json");
    ASSERT_FALSE(refused.errors.empty());
    // The whole output is compared, so a second error line would fail this check.
    EXPECT_EQ(bad.out, "Can't open " + dir + "/bad.json:\n  - " + refused.errors[0] + "\n");
    EXPECT_EQ(bad.code, 1);
}

TEST_F(ToolTest, GameFileToolChecksAnyLinkOrFileFromItsStandardInput) {
    auto rules = Ruleset::standard();
    rules->game_name = "Piped";
    std::string link = ShareLink::encode(*rules).link;
    // An empty start means that only the exit code is checked, since the first 0 characters of any
    // output are equal to it.
    struct Case {
        std::string input;
        int code;
        std::string start;
    };
    for (const Case& c : {
             // The inputs are a bare link, a link in a web address, a game file with and without a
             // UTF-8 byte order mark, a link cut short by three characters, plain words and a JSON
             // text that isn't a game. The cut link must still be known as a link and told as
             // broken, while the plain words are told as no link. For the last one only the
             // heading is compared, not the reason.
             Case{link + "\n", 0, "Piped\n"},
             Case{"https://example.org/play#" + link, 0, "Piped\n"},
             Case{"\xEF\xBB\xBF" + GameFile::to_text(*rules), 0, ""},
             Case{GameFile::to_text(*rules), 0, "Piped\n"},
             Case{link.substr(0, link.size() - 3), 1,
                  "Can't open the standard input:\n  - " + std::string(ShareLink::BROKEN) + "\n"},
             Case{"hello there", 1, "Can't open the standard input:\n  - " + std::string(ShareLink::NOT_A_LINK) + "\n"},
             Case{"{\"format\": 1}", 1, "Can't open the standard input:\n  - "},
         }) {
        // The argument "-" makes the tool read its standard input, which ends when run_tool closes
        // its end of the pipe.
        ToolRun r = run(GAME_FILE_TOOL, {"-"}, c.input);
        EXPECT_EQ(r.code, c.code) << c.input.substr(0, 40);
        EXPECT_EQ(r.out.substr(0, c.start.size()), c.start) << c.input.substr(0, 40);
    }
}

TEST_F(ToolTest, NotesKeyToolCopiesOnlyAProperKeyAndNeverShowsIt) {
    // Digits with both lower and upper case letters: the tool takes either and saves the key in
    // lower case.
    const std::string key = "0123456789abcdef0123456789ABCDEF";
    std::string dir = fresh_dir("keys");
    std::string packaged_key = data + "/notes_app_key.txt";
    // The spaces before the key and the newline after it must not reach the saved copy.
    write_bytes(dir + "/good.txt", "  " + key + "\n");
    ToolRun good = run(NOTES_KEY_TOOL, {dir + "/good.txt"});
    EXPECT_EQ(good.code, 0);
    // The full text is compared, so the key can't appear anywhere in the standard output.
    EXPECT_EQ(good.out, "The notes app key is in " + packaged_key + " (32 characters, not shown). This build will send notes.\n");
    EXPECT_EQ(read_bytes(packaged_key), "0123456789abcdef0123456789abcdef");

    // One character short of the 32 a key needs.
    write_bytes(dir + "/short.txt", key.substr(0, 31));
    ToolRun shorter = run(NOTES_KEY_TOOL, {dir + "/short.txt"});
    EXPECT_EQ(shorter.code, 1);
    EXPECT_EQ(shorter.out, "The file " + dir +
                               "/short.txt doesn't hold a proper key (32 hex characters), so this build won't send notes.\n");
    // The good run before this one left a key here, so a refused key has to clear the old one too.
    // Otherwise the build would go on using it.
    EXPECT_EQ(read_bytes(packaged_key), "") << "a build without a proper key sends nothing";
    EXPECT_FALSE(holds(shorter.out, key.substr(0, 31)));

    // The default source lies under USERPROFILE.
    std::string home = fresh_dir("profile");
    fs::create_directories(home + "/.velloran");
    write_bytes(home + "/.velloran/notes-app-key.txt", key);
    // This list replaces env(), so the profile folder comes from here and no user folder is set.
    ToolRun from_profile = run_tool(NOTES_KEY_TOOL, {}, {{"VELLORAN_DATA_DIR", data}, {"USERPROFILE", home}});
    EXPECT_EQ(from_profile.code, 0);
    EXPECT_EQ(read_bytes(packaged_key), "0123456789abcdef0123456789abcdef");
    // This folder holds the key files written above but no .velloran folder, so the default source
    // isn't there.
    ToolRun missing = run_tool(NOTES_KEY_TOOL, {}, {{"VELLORAN_DATA_DIR", data}, {"USERPROFILE", dir}});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.out, "No notes app key in " + dir +
                               "/.velloran/notes-app-key.txt, so this build won't send notes (they stay in the playtest log).\n");

    // No place to write it.
    ToolRun blocked = run_tool(NOTES_KEY_TOOL, {dir + "/good.txt"}, {{"VELLORAN_DATA_DIR", dir + "/good.txt"}});
    // The data folder named here is a regular file, so no path below it can be made, whatever
    // rights the checks run with.
    EXPECT_EQ(blocked.code, 1);
    EXPECT_EQ(blocked.out, "Couldn't write " + dir + "/good.txt/notes_app_key.txt\n");
}

TEST_F(ToolTest, WhatsNewToolPrintsThePlainChangelog) {
    std::string long_line(20, 'x');
    // Holds what the printed form has to change: two builds of one version, spaces at a line's
    // end, a line too long for the width and a single word longer than the width.
    write_bytes(data + "/CHANGELOG.md",
                "# Velloran changelog\n\nWhat changed.\n\n"
                "## 1.4.2 \u00b7 2027-03-01\n\n### New\n\n"
                "- A line long enough to need wrapping: it goes on and on about the many new things that came "
                "with this build   \n"
                "- " + std::string(90, 'w') + " tail\n\n"
                "## 1.4.1 \u00b7 2027-02-01\n\n### Fixes\n\n- Mended.\n");
    ToolRun r = run(WHATS_NEW_TOOL, {});
    EXPECT_EQ(r.code, 0);
    // The merged head keeps the later build's date. It is 16 characters long but 17 bytes, as the
    // middle dot takes two in UTF-8, so an underline counted in bytes would be one dash too long.
    // The first item breaks after 75 characters because "things" would bring it to 82. The word of
    // 90 letters stays whole and overruns, and "tail" goes to the next line with the item's
    // indent.
    EXPECT_EQ(r.out,
              "Velloran changelog\n"
              "==================\n"
              "\n"
              "What changed.\n"
              "\n"
              // The builds of 1.4 merged, underlined to the head's length in characters.
              "1.4 \u00b7 2027-03-01\n"
              "----------------\n"
              "\n"
              "NEW\n"
              "\n"
              "- A line long enough to need wrapping: it goes on and on about the many new\n"
              "  things that came with this build\n"
              "- " + std::string(90, 'w') + "\n"
              "  tail\n"
              "\n"
              "FIXES\n"
              "\n"
              "- Mended.\n");
    std::string dir = fresh_dir("news");
    // A regular file where the second path needs a folder, which makes that write fail with "Not a
    // directory".
    write_bytes(dir + "/file", "");
    ToolRun written = run(WHATS_NEW_TOOL, {dir + "/news.txt", dir + "/file/news.txt"});
    // One failed path is enough for a failure code, though the first file was written and must
    // match the printed text.
    EXPECT_EQ(written.code, 1);
    EXPECT_EQ(written.out.rfind("Wrote " + dir + "/news.txt\nCouldn't write " + dir + "/file/news.txt: ", 0), 0u)
        << written.out;
    EXPECT_TRUE(holds(written.out, "Not a directory")) << written.out;
    EXPECT_EQ(read_bytes(dir + "/news.txt"), r.out);

    // A changelog missing, damaged or not a file: the sentence, and a failure.
    struct Case {
        const char* what;
        // Returns void because ASSERT_EQ leaves its function with a bare return. In the FIFO case
        // that ends only the lambda, so the loop goes on after a recorded failure.
        std::function<void()> make;
        std::string told;
    };
    // The lambdas below capture this by reference and run inside the loop, so it has to outlive
    // them.
    std::string file = data + "/CHANGELOG.md";
    // The bytes FF and FE never occur in UTF-8. Opening a FIFO for reading normally waits until
    // someone opens it for writing, and run_tool has no time limit, so a tool that simply opened
    // the path would hang the checks.
    for (const Case& c : {Case{"missing", [&] { fs::remove(file); }, "There's no changelog at " + file + "."},
                          Case{"not UTF-8", [&] { write_bytes(file, "## 1.0\n\xff\xfe\n"); },
                               "The changelog " + file + " is damaged"},
                          Case{"a folder", [&] { fs::create_directory(file); }, "Couldn't read the changelog " + file},
                          Case{"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); },
                               "Couldn't read the changelog " + file}}) {
        SCOPED_TRACE(c.what);
        // Each case starts with nothing at the path, as creating a folder or a FIFO fails where
        // something already exists. The "missing" case then removes a file that is already gone,
        // which is no error.
        fs::remove_all(file);
        c.make();
        ToolRun refused = run(WHATS_NEW_TOOL, {});
        EXPECT_EQ(refused.code, 1);
        // The sentence goes to the error output, so text redirected into a file never holds it.
        EXPECT_EQ(refused.out, "");
        EXPECT_TRUE(holds(refused.err, c.told)) << refused.err;
    }
    fs::remove_all(file);
}

// The width and height a PNG file's header gives (0, 0 when it isn't one).
std::pair<uint32_t, uint32_t> png_size(const std::string& bytes) {
    // 24 bytes are the signature (8), the first chunk's length (4) and type (4), the width (4) and
    // the height (4). The size is tested first, so the reads up to byte 23 stay inside the text.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto word = [&](size_t at) {
        uint32_t v = 0;
        // PNG numbers have their highest byte first: 00 00 01 D8 makes v go 0, 0, 1 and then 256 +
        // 216 = 472. The cast matters where char is signed, as D8 would otherwise turn negative
        // and set all the upper bits.
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | uint8_t(bytes[at + i]);
        return v;
    };
    return {word(16), word(20)};
}

TEST_F(ToolTest, LookPreviewsToolPicturesTheTableInTheLooksNamedTheSameOnEveryRun) {
    // The packaged data without its previews, so each picture found was written by this run.
    fs::copy(VELLORAN_SOURCE_DATA_DIR, data, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (const auto& e : fs::directory_iterator(data + "/skins"))
        if (e.path().extension() == ".png") fs::remove(e.path());
    std::string picture = data + "/skins/classic.png";

    // No display at all: it draws offscreen, and a look it doesn't know fails the run.
    auto no_display = env();
    // run_tool unsets a variable whose value is empty, so a display inherited from the checks' own
    // environment is hidden from the tool.
    for (const char* v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) no_display.emplace_back(v, "");
    ToolRun first = run_tool(LOOK_PREVIEWS_TOOL, {"classic", "no_such_look"}, no_display);
    EXPECT_EQ(first.code, 1) << first.out << first.err;
    // The unknown look is named second but told first, and it doesn't keep the known one from
    // being pictured.
    EXPECT_EQ(first.out, "No look named no_such_look in " + data + "/skins\nSaved " + picture + "\n");
    std::string bytes = read_bytes(picture);
    EXPECT_EQ(png_size(bytes), std::make_pair(472u, 266u));
    EXPECT_FALSE(fs::exists(data + "/skins/neon_cafe.png")) << "only the look named is pictured";
    // The player's settings, mascot memory and games stay untouched: the tool keeps files of its own.
    EXPECT_FALSE(fs::exists(user + "/settings.cfg"));
    EXPECT_TRUE(fs::is_directory(user + "/look_previews_games"));

    // The display variables are left as they are this time, so the picture has to be the same with
    // them and without.
    ToolRun again = run(LOOK_PREVIEWS_TOOL, {"classic"});
    EXPECT_EQ(again.out, "Saved " + picture + "\n");
    // Compared with == inside EXPECT_TRUE, because EXPECT_EQ would print both pictures' raw bytes
    // when they differ.
    EXPECT_TRUE(read_bytes(picture) == bytes) << "a second run dealt or drew another picture";
}

TEST_F(ToolTest, IconToolWritesThePackagedIconAndEverySize) {
    // Neither of the two last folders has been made here, so the tool has to create both levels.
    std::string sizes = fresh_dir("sizes") + "/made/here";
    ToolRun r = run(ICON_TOOL, {sizes});
    EXPECT_EQ(r.code, 0) << r.out;
    std::string folder = data + "/assets/icon/";
    EXPECT_EQ(r.out, "Wrote " + folder + "velloran.png, " + folder + "velloran.ico and " + folder +
                         "velloran.icns\nSaved each size in " + sizes + "\n");
    // file_size throws when the file is missing, so this also checks that each one exists.
    for (const char* f : {"velloran.png", "velloran.ico", "velloran.icns"}) EXPECT_GT(fs::file_size(folder + f), 0u) << f;
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512})
        EXPECT_TRUE(fs::exists(sizes + "/velloran_" + std::to_string(size) + ".png")) << size;

    // The packaged icon folder can't be made: say so, and in the exit code.
    std::string blocked = fresh_dir("blocked");
    write_bytes(blocked + "/assets", "a file where the folder goes");
    ToolRun failed = run_tool(ICON_TOOL, {}, {{"VELLORAN_DATA_DIR", blocked}});
    // "assets" is a regular file in this data folder, so the icon folder below it can't be
    // created.
    EXPECT_EQ(failed.code, 1);
    EXPECT_TRUE(holds(failed.out, "couldn't write ")) << failed.out;
}

}  // namespace
}  // namespace velloran
