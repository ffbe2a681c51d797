// Inputs a hostile or careless player could hand each reader (a game file, a
// share link, a saved game, the money ledger), one table per reader, with the
// sentence each must give.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "base/play_only.h"
#include "captured_reports.h"
#include "common/test_env.h"
#include "engine/block_catalog.h"
#include "records/collection.h"
#include "records/game_file.h"
#include "records/game_library.h"
#include "records/ruleset_resource.h"
#include "records/share_link.h"

namespace fs = std::filesystem;

namespace velloran {
namespace {

using Strings = std::vector<std::string>;
using velloran::testing::read_bytes;
using velloran::testing::write_bytes;

const std::string NOT_A_GAME = "This isn't a Velloran game file.";
const std::string TOO_BIG = "This file is too big to be a game.";
const std::string NO_VERSION = "This game file has no version number.";
const std::string NEWER = "This game was made with a newer Velloran. Update Velloran to open it.";
// This one is a beginning: the saved-game cases add a space and the reason after it, and the
// value-out-of-range, FIFO and folder-like cases expect what their own rows say, down to the bare
// sentence with no reason.
const std::string COULDNT = "Velloran couldn't open this saved game.";

// The extra text lands between the name and the closing brace, so it must be empty or begin with a
// comma, as in `,"description":"x"`.
std::string game_text(const std::string& rest) {
    return R"({"format":"velloran-game","version":1,"made_with":"0.1.0","name":"T")" + rest + "}";
}
// The version is pasted in as raw JSON, so a case can give a number in any notation or, with its
// own quotes, a string. The name is left out, yet only the version's sentence is expected.
std::string with_version(const std::string& v) { return R"({"format":"velloran-game","version":)" + v + "}"; }

// Bytes that no reader should ever look at once a NUL has ended the text
// (repeated, so a link can carry them too).
std::string garbage(size_t size) {
    // Whole pieces of 8 bytes are added, so the length is rounded up to a multiple of 8: 900000
    // and 1000 both come out exact.
    std::string g;
    while (g.size() < size) g += "}{[\"\x01,:7";
    return g;
}

struct ReadCase {
    std::string why;
    std::string text;
    // The complete list the reader must give, in order. An empty list would mean that the text
    // reads as a game.
    Strings errors;
    bool too_new = false;
};

void expect_outcome(const GameFile::Read& r, const ReadCase& c) {
    EXPECT_EQ(r.errors, c.errors) << c.why;
    EXPECT_EQ(r.too_new, c.too_new) << c.why;
    // Rules and errors exclude each other: a read that fails must hand back no rules at all, not a
    // half-filled game next to its errors.
    EXPECT_EQ(r.rules == nullptr, !c.errors.empty()) << c.why;
}

// Shared by the file test and the link test, so both ways in must give the same sentences for the
// same text. In the garbage case the NUL stands right after a complete small game: a reader that
// stopped there would wrongly accept it.
std::vector<ReadCase> carried_cases() {
    // Built by count, because a plain "\0" literal turned into a string ends at once and would add
    // nothing.
    const std::string nul(1, '\0');
    return {
        {"a NUL then 900 KB of garbage", game_text("") + nul + garbage(900000), {NOT_A_GAME}},
        {"a NUL at the very end", game_text("") + nul, {NOT_A_GAME}},
        {"a NUL between keys", R"({"format":"velloran-game",)" + nul + R"("version":1})", {NOT_A_GAME}},
        {"a NUL escaped in the name", R"({"format":"velloran-game","version":1,"name":"A\u0000B"})",
         {"The game's name should be a short text."}},
        {"a NUL escaped in the description", game_text(R"(,"description":"x\u0000")"),
         {"The game's description should be a text."}},
        {"a rule filed in another section", game_text(R"(,"scoring":[{"type":"DealBlock","hand_size":5}])"),
         {"The scoring rule 1, DealBlock, can't go there."}},
        {"a rule filed in another section after one at home",
         game_text(R"(,"winning":[{"type":"CardsBlock"},{"type":"DeckBlock"}])"),
         {"The winning rule 2, DeckBlock, can't go there."}},
        {"version 1e308", with_version("1e308"), {NEWER}, true},
        {"version 5000000000", with_version("5000000000"), {NEWER}, true},
        {"version -1", with_version("-1"), {NO_VERSION}},
        {"version 0", with_version("0"), {NO_VERSION}},
        {"version 1.5", with_version("1.5"), {NO_VERSION}},
        {"version \"1\"", with_version("\"1\""), {NO_VERSION}},
        {"version -1e308", with_version("-1e308"), {NO_VERSION}},
    };
}

TEST(HostileGameFiles, EachGivesItsSentence) {
    // A named local, so it lasts until the test ends; an unnamed temporary would be gone after its
    // own line.
    PlayOnly::ForChecks desktop(PlayOnly::Flags{});
    for (const auto& c : carried_cases()) expect_outcome(GameFile::from_text(c.text), c);

    // Without the NUL the same bytes were always refused.
    expect_outcome(GameFile::from_text(game_text("") + garbage(900000)), {"the garbage alone", "", {NOT_A_GAME}});

    // A megabyte of distinct unknown keys reads (each only skipped).
    std::string keys;
    // The number makes each key distinct. A key takes 6 characters plus its digits, so the first
    // 10,000 take 98,890 and 81,010 more of 11 characters bring the text to exactly 990,000:
    // 91,010 keys in all.
    for (int i = 0; keys.size() < 990000; ++i) keys += ",\"k" + std::to_string(i) + "\":0";
    auto many = GameFile::from_text(game_text(keys));
    ASSERT_TRUE(many.rules);
    // Each of the 91,010 keys should leave a warning of its own, so the bound of 90,000 has a
    // little room below the real number.
    EXPECT_GT(many.warnings.size(), 90000u);
    EXPECT_EQ(many.warnings[0], "Skipped \"k0\": Velloran doesn't know it.");
}

TEST(HostileGameFiles, OpeningGivesItsSentence) {
    std::string dir = velloran::testing::fresh_dir("hostile-open");
    auto at = [&](const std::string& name) { return dir + "/" + name; };
    // One byte over each of the two limits. The size alone must decide here, since a file of
    // spaces would otherwise be refused as no game at all.
    write_bytes(at("huge.vlgame"), std::string(GameFile::MAX_FILE_BYTES + 1, ' '));
    write_bytes(at("big.vlgame"), std::string(GameFile::MAX_TEXT + 1, ' '));
    // Kept small, so neither size limit can be the reason and the NUL has to be what refuses it.
    write_bytes(at("nul.vlgame"), game_text("") + std::string(1, '\0') + garbage(1000));
    // Nothing ever writes to this pipe. The setup has to succeed, or the case would find no file
    // and get the sentence for a missing one.
    ASSERT_EQ(::mkfifo(at("pipe.vlgame").c_str(), 0644), 0);
    fs::create_directory(at("folder.vlgame"));
    struct {
        std::string name;
        Strings errors;
    } cases[] = {
        {"huge.vlgame", {TOO_BIG}},  // over 4 MB: too big, as between 1 and 4 MB
        {"big.vlgame", {TOO_BIG}},
        {"nul.vlgame", {NOT_A_GAME}},
        {"pipe.vlgame", {"Couldn't read " + at("pipe.vlgame") + "."}},  // never read: it would wait forever
        {"folder.vlgame", {"Couldn't read " + at("folder.vlgame") + "."}},
        {"none.vlgame", {"There's no file at " + at("none.vlgame") + "."}},
    };
    // The sentences about reading and finding carry the full path, so the table builds them with
    // the same function that names the file here.
    for (const auto& c : cases) EXPECT_EQ(GameFile::open(at(c.name)).errors, c.errors) << c.name;
}

TEST(HostileLinks, EachGivesItsSentence) {
    PlayOnly::ForChecks desktop(PlayOnly::Flags{});
    // Taken by value because the text may be cut below; the table itself stays as it was.
    for (auto c : carried_cases()) {
        // The text as a link carries it: compressed and checked, so only the
        // game file reader stands between it and the library.
        if (c.text.size() > GameFile::MAX_TEXT) c.text.resize(GameFile::MAX_TEXT);
        // Packed the way a real link is, so the packing gives no reason to refuse it and the
        // outcome depends on the text inside.
        std::string link = ShareLink::link_from(ShareLink::compress(c.text));
        // Checked before decoding, so a link that has grown too long shows up as that and not as a
        // wrong sentence. Four characters of the link aren't counted against the limit.
        ASSERT_LE(link.size() - 4, ShareLink::MAX_READ) << c.why;
        expect_outcome(ShareLink::decode(link), c);
    }
}

std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// A saved game as the library writes it, but with what the game let through.
std::shared_ptr<Ruleset> saved(const std::string& name) {
    auto r = std::make_shared<Ruleset>();
    r->game_name = name;
    auto deal = BlockCatalog::make_finished("DealBlock");
    deal->set("hand_size", SettingValue(5));
    // The only block in the game. The cases below change it as setup[0], and the sentences call it
    // "setup rule 1".
    r->setup.push_back(deal);
    return r;
}

// Points the library at a folder of its own through a static setting, which outlives the test
// object. It has to be cleared afterwards, or later tests would go on using this folder.
class HostileSavedGames : public ::testing::Test {
protected:
    void SetUp() override {
        dir = velloran::testing::fresh_dir("hostile-saved");
        GameLibrary::folder_override = dir + "/games";
        fs::create_directories(GameLibrary::folder_override);
    }
    void TearDown() override { GameLibrary::folder_override.clear(); }
    // Writes the text straight to disk under a name the library will list, going round
    // GameLibrary::save, so a case can hold text that saving might not produce.
    std::string put(const std::string& name, const std::string& text) {
        std::string path = GameLibrary::folder() + "/" + name + GameLibrary::extension();
        write_bytes(path, text);
        return path;
    }
    std::string dir;
};

// Each bad file is checked twice: opened alone, then listed among the others. Both must give the
// same sentence, and one good game in the same folder must still be found.
TEST_F(HostileSavedGames, EachIsListedAsUnreadableWithItsSentence) {
    PlayOnly::ForChecks desktop(PlayOnly::Flags{});
    // Starts from a new game on each call, so the change made for one case can't leak into the
    // next.
    auto text_of = [](const std::function<void(Ruleset&)>& change) {
        auto r = saved("Hostile");
        change(*r);
        return RulesetResource::to_text(*r);
    };
    // The number counts the block already there, so the loop starts at 1: 600 means 599 copies,
    // which passes the limit of 500.
    auto many_blocks = [](int n) {
        return [n](Ruleset& r) {
            for (int i = 1; i < n; ++i) r.setup.push_back(r.setup[0]->copy_block());
        };
    };
    // Hangs each new modifier on the one before, making a chain and not a list. The bare pointer
    // stays good because the host's own list keeps the modifier alive. CardCondition has to be a
    // Modifier, or the cast gives null and the next level has no host.
    auto nested = [](int levels) {
        return [levels](Ruleset& r) {
            RuleBlock* host = r.setup[0].get();
            for (int i = 0; i < levels; ++i) {
                auto m = std::dynamic_pointer_cast<Modifier>(BlockCatalog::make_finished("CardCondition"));
                host->modifiers.push_back(m);
                host = m.get();
            }
        };
    };
    // An unchanged game as text, cut up by the cases that need something to_text wouldn't write.
    // They look for "Hostile" and "setup = [", so both must appear in it as they stand.
    std::string clean = text_of([](Ruleset&) {});
    std::string place = "setup rule 1";
    // Gives "modifier 1 of the modifier 1 of the ... setup rule 1", with eight modifiers. The
    // chain in the case is 30 deep, so the reader must stop at that level and name it, not the
    // innermost one.
    for (int i = 0; i < 8; ++i) place = "modifier 1 of the " + place;
    // Strings with a NUL are built with their lengths, 3 and 8, or they would end at the NUL. The
    // 100,000 short blocks take 13 characters each, about 1.3 MB, so that file passes the size
    // limit and must be refused for its number of rules instead.
    struct {
        std::string why;
        std::string text;
        std::string error;
    } cases[] = {
        {"a 10 MB name", text_of([](Ruleset& r) { r.game_name = std::string(10000000, 'n'); }),
         COULDNT + " " + TOO_BIG},
        {"a name of 201 characters", text_of([](Ruleset& r) { r.game_name = std::string(201, 'n'); }),
         COULDNT + " The game's name should be a short text."},
        {"a NUL in the name", text_of([](Ruleset& r) { r.game_name = std::string("A\0B", 3); }),
         COULDNT + " The game's name should be a short text."},
        {"a NUL written raw in the name",
         clean.substr(0, clean.find("Hostile")) + std::string("Ho\0stile", 8) +
             clean.substr(clean.find("Hostile") + 7),
         COULDNT + " The game's name should be a short text."},
        {"bytes that aren't UTF-8 in the name", text_of([](Ruleset& r) { r.game_name = "caf\xe9"; }),
         COULDNT + " The game's name should be a short text."},
        {"a description of 5001 characters", text_of([](Ruleset& r) { r.description = std::string(5001, 'd'); }),
         COULDNT + " The game's description should be a text."},
        {"600 blocks", text_of(many_blocks(600)), COULDNT + " This game has more than 500 rules and modifiers."},
        {"100,000 blocks, written out in full (over 4 MB)", text_of(many_blocks(100000)), COULDNT + " " + TOO_BIG},
        {"100,000 blocks, written short",
         clean.substr(0, clean.find("setup = [")) + "setup = [" + repeated("DealBlock {},", 100000) + "]\n",
         COULDNT + " This game has more than 500 rules and modifiers."},
        {"modifiers nested 30 deep", text_of(nested(30)),
         COULDNT + " The modifiers of the " + place + " are nested too deep."},
        {"an unknown name in unfilled", text_of([](Ruleset& r) { r.setup[0]->unfilled = {"nope"}; }),
         COULDNT + " The setup rule 1 (DealBlock) has a setting Velloran can't use: unfilled = [\"nope\"]."},
        {"a value outside its setting's range", text_of([](Ruleset& r) { r.setup[0]->set("hand_size", SettingValue(99)); }),
         COULDNT},
        {"a rule filed in another section",
         text_of([](Ruleset& r) { r.scoring.push_back(BlockCatalog::make_finished("DeckBlock")); }),
         COULDNT + " The scoring rule 1, DeckBlock, can't go there."},
    };
    std::vector<std::string> paths;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // Numbers from 100 up all have three digits, so the order by name is the order of the
        // table. The listing is compared by index further down and depends on this.
        paths.push_back(put("game_" + std::to_string(100 + i), c.text));
        auto o = GameLibrary::open_game(paths.back());
        EXPECT_FALSE(o.rules) << c.why;
        // Kept apart from the error: a damaged game mustn't be taken for one that a newer version
        // made.
        EXPECT_FALSE(o.too_new) << c.why;
        EXPECT_EQ(o.error, c.error) << c.why;
    }
    // Not regular files: refused at once, never read (a FIFO would block).
    std::string fifo = GameLibrary::folder() + "/game_1" + GameLibrary::extension();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_EQ(GameLibrary::open_game(fifo).error, COULDNT);
    // Asking only for the version must not wait on the pipe either. A file that can't be read
    // counts as version 1.
    EXPECT_EQ(GameLibrary::file_version(fifo).version, 1);
    // A gigabyte file (sparse, so it costs no disk) is refused before it is read.
    std::string huge = GameLibrary::folder() + "/game_2" + GameLibrary::extension();
    write_bytes(huge, clean);
    // The front is still the unchanged game and the added part reads as zero bytes, so the
    // expected sentence can only come from the length, here 1,073,741,824 bytes.
    fs::resize_file(huge, 1ull << 30);
    EXPECT_EQ(GameLibrary::open_game(huge).error, COULDNT + " " + TOO_BIG);

    std::string good = GameLibrary::save(*saved("Fine"));
    // Listing also fills the static lists unreadable and too_new, so it must run before they are
    // looked at.
    auto listed = GameLibrary::games();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].path, good);
    // One entry for each case and one for the huge file. Asserted, because the loop below reads
    // the list by index.
    ASSERT_EQ(GameLibrary::unreadable.size(), std::size(cases) + 1);  // the FIFO isn't a file to list
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(GameLibrary::unreadable[i].path, paths[i]) << cases[i].why;
        EXPECT_EQ(GameLibrary::unreadable[i].error, cases[i].error) << cases[i].why;
    }
    // "game_2" sorts after "game_100" and the rest as text, so the huge file comes last.
    EXPECT_EQ(GameLibrary::unreadable.back().path, huge);
    EXPECT_TRUE(GameLibrary::too_new.empty());
    // Nothing was changed on disk.
    EXPECT_EQ(read_bytes(paths[1]), cases[1].text);
}

// Collection keeps its settings in statics, so each test sets the path, command line, day and
// time, and puts them all back afterwards.
class HostileLedgers : public ::testing::Test {
protected:
    void SetUp() override {
        dir = velloran::testing::fresh_dir("hostile-ledger");
        file = dir + "/collection.cfg";
        Collection::path = file;
        // A command line without --script. With that option a damaged ledger is treated
        // differently, as the last test shows.
        Collection::command_line = {"test_records"};
        Collection::day_for_checks = "2030-05-01";
        Collection::time_for_checks = 1000;
    }
    void TearDown() override {
        Collection::path.clear();
        Collection::command_line.clear();
        Collection::day_for_checks.clear();
        Collection::time_for_checks = -1;
    }
    std::string dir, file;
};

// A ledger with a doubled or mistyped value must not be read in part: 500 and 10 points in one
// file give neither. The whole file is moved aside byte for byte and the count starts at 0.
TEST_F(HostileLedgers, ValuesTheLedgerNeverWritesAreKeptAsideWhole) {
    struct {
        std::string why;
        std::string text;
    } cases[] = {
        {"two points lines", "[collection]\npoints=500\npoints=10\n"},
        {"the section twice, each with points", "[collection]\npoints=500\n[collection]\npoints=10\n"},
        {"an item counted twice", "[collection]\ncounts={\"dice\": 40, \"dice\": 2}\n"},
        {"points written as text", "[collection]\npoints=\"500\"\n"},
        {"points as a list", "[collection]\npoints=[500]\n"},
        {"points too large, written whole", "[collection]\npoints=99999999999999999999\n"},
        {"points too large, written as a real", "[collection]\npoints=1e20\n"},
        {"points of 1e308", "[collection]\npoints=1e308\n"},
        {"points that are no number", "[collection]\npoints=nan\n"},
        {"a count written as text", "[collection]\ncounts={\"cat\": \"2\"}\n"},
        {"a count written as a real", "[collection]\ncounts={\"cat\": 2.0}\n"},
        {"counts as a list", "[collection]\ncounts=[\"cat\"]\n"},
        {"a tally as text", "[collection]\ntally=\"many\"\n"},
        {"games from links as text", "[collection]\nfrom_links=\"abc\"\n"},
        {"trophies as a map", "[collection]\ntrophies={\"id\": \"regular\"}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The fixture prepares only once for the whole test, so it is run again by hand. Each case
        // then has its own start, with no ".damaged" copy left by the case before.
        TearDown();
        SetUp();
        write_bytes(file, c.text);
        // Has to exist before the first call to Collection, since that call gives the warning.
        velloran::testing::CapturedReports reports;
        // This call is what reads the ledger and finds the damage, so the checks on the two files
        // must come after it.
        EXPECT_EQ(Collection::points(), 0);
        EXPECT_EQ(read_bytes(file + ".damaged"), c.text);
        EXPECT_FALSE(fs::exists(file));
        EXPECT_TRUE(reports.has("WARNING: Your money file is damaged: it's kept as " + file +
                                ".damaged, and you start again."));
        // The fresh ledger then pays as usual, and the damaged copy stays.
        EXPECT_TRUE(Collection::add_points(7));
        EXPECT_EQ(Collection::points(), 7);
        EXPECT_EQ(read_bytes(file + ".damaged"), c.text);
    }
}

TEST_F(HostileLedgers, AScriptRunSaysWhatReallyHappensToADamagedLedger) {
    // With no path set, the ledger falls back on its default place, which is the case that the
    // --script rule covers.
    Collection::path.clear();
    Collection::command_line = {"velloran", "--script", "tools/balance"};
    std::string real = Collection::DEFAULT_PATH();
    write_bytes(real, "[collection]\npoints=\"500\"\n");
    velloran::testing::CapturedReports reports;
    EXPECT_EQ(Collection::points(), 0);
    // In a script run the damaged file stays where it is, unchanged and with no copy beside it,
    // although the points still read as 0.
    EXPECT_EQ(read_bytes(real), "[collection]\npoints=\"500\"\n");
    EXPECT_FALSE(fs::exists(real + ".damaged"));
    // Exactly one warning: the usual one about keeping a copy would be untrue here and must not
    // appear as well.
    ASSERT_EQ(reports.lines().size(), 1u);
    EXPECT_EQ(reports.lines()[0], "WARNING: Your money file is damaged (points isn't a number). A run with --script "
                                  "leaves " + real + " as it is, so this run starts from nothing.");
    // Otherwise another test that falls back on the default path would find this damaged ledger.
    fs::remove(real);
}

}  // namespace
}  // namespace velloran
