/*
 * Checks how GameFile turns a Ruleset into JSON text and back, and with which exact sentences it
 * refuses a file. Most tests wrap one oddity in a small file built by bare or file, read it with
 * GameFile::from_text and compare the errors, warnings and newer-version flag through expect_read.
 * The two last tests walk the block catalog instead of a fixed list, so they also cover kinds that
 * are built later. A rule kind registered here but not allowed in files shows that being built is
 * not enough for a kind to be read or written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/play_only.h"
#include "captured_reports.h"
#include "common/test_env.h"
#include "engine/block_catalog.h"
#include "engine/rule_kind.h"
#include "records/game_file.h"

namespace velloran {
namespace {

using Data = GameFile::Data;
using Strings = std::vector<std::string>;

// A kind that this program builds but no game file may hold.
class UnlistedTestBlock : public RuleKind<UnlistedTestBlock> {
public:
    int size = 1;
    // Built on the first call and kept for the life of the program, so everyone who asks gets the
    // same KindInfo. One test also makes a block straight from it.
    static const KindInfo& info() {
        static const KindInfo k =
            declare("UnlistedTestBlock", SETUP).sentence("A test rule.").setting("size", &UnlistedTestBlock::size).build();
        return k;
    }
};
// Registering makes this a kind the program has built. Its refusal in the tests below then comes
// from the list of kinds a file may hold, and not from a missing class.
VELLORAN_REGISTER_KIND(UnlistedTestBlock);

// A file without a name of its own; `file` adds one.
std::string bare(const std::string& rest) { return R"({"format":"velloran-game","version":1)" + rest + "}"; }

// The text in rest goes in just before the closing brace, so it must be empty or start with a
// comma. A test that sets its own name uses bare instead, because a second "name" key would make
// the whole file be refused as a duplicate.
std::string file(const std::string& rest) {
    return R"({"format":"velloran-game","version":1,"made_with":"0.1.0","name":"T")" + rest + "}";
}

// The name of the section list a rule belongs in.
std::string home_section(const RuleBlock& block) {
    // Finds the name by comparing addresses: blocks_in gives the list inside r that the block's
    // section belongs to, and the name whose list is that same object is the answer. Comparing
    // contents would not work, as the lists of a new Ruleset are empty and so all equal.
    Ruleset r;
    for (const char* name : Ruleset::SECTION_NAMES)
        if (r.section_named(name) == &r.blocks_in(block.section())) return name;
    return "";
}

// The built modifier kinds (other developers add them during the session).
std::vector<std::string> built_modifiers() {
    std::vector<std::string> out;
    // Leaves out modifier kinds that are named in the catalog but not built, as a file with one of
    // those would fail for another reason.
    for (auto name : BlockCatalog::MODIFIERS)
        if (BlockCatalog::is_built(name)) out.emplace_back(name);
    return out;
}

TEST(GameFile, WritesOnlyWhatDiffersFromDefaults) {
    Ruleset r;
    r.game_name = "Plain";
    Data d = GameFile::to_data(r);
    Strings keys;
    // The order of the keys is checked too. The expected order is not alphabetical, so Data has to
    // keep keys in the order they were added.
    for (auto it = d.begin(); it != d.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (Strings{"format", "version", "made_with", "name"}));
    EXPECT_EQ(d["format"], "velloran-game");
    EXPECT_EQ(d["version"], 1);
    // A full round trip: what was left out as a default must come back as that default, without a
    // warning.
    auto back = GameFile::from_text(GameFile::to_text(r));
    ASSERT_TRUE(back.rules);
    EXPECT_EQ(back.rules->game_name, "Plain");
    EXPECT_TRUE(back.rules->all_blocks().empty());
    EXPECT_TRUE(back.warnings.empty());

    r.game_name = "";
    r.description = "Two\nlines";
    r.listed_as_template = false;
    auto deal = BlockCatalog::make("DealBlock");  // unfinished: every blank unfilled
    r.setup.push_back(deal);
    r.setup.push_back(nullptr);  // empty entries are left out
    d = GameFile::to_data(r);
    // The list still holds the keys of the first write and would otherwise run on.
    keys.clear();
    for (auto it = d.begin(); it != d.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (Strings{"format", "version", "made_with", "name", "description", "listed_as_template", "setup"}));
    EXPECT_EQ(d["name"], "");
    EXPECT_EQ(d["listed_as_template"], false);
    // An unfilled blank is written by name under "unfilled" and gets no value of its own, so a
    // reader cannot take a default for a choice.
    EXPECT_EQ(d["setup"].dump(), R"([{"type":"DealBlock","unfilled":["hand_size"]}])");
    std::string text = GameFile::to_text(r);
    EXPECT_NE(text.find("\n\t\"format\""), std::string::npos);  // one tab per level
    // A block sits inside a list inside the file, so its brace is two tabs in.
    EXPECT_NE(text.find("\n\t\t{"), std::string::npos);

    // Only the format and the version are required. A file without a name still opens and gets a
    // title.
    auto missing_name = GameFile::from_text(R"({"format":"velloran-game","version":1})");
    ASSERT_TRUE(missing_name.rules);
    EXPECT_EQ(missing_name.rules->game_name, "Untitled Game");
}

// A file text and all that reading it should give. Errors and warnings are compared as whole
// lists, so order, wording and number count.
struct Case {
    std::string text;
    Strings errors;
    Strings warnings = {};
    bool too_new = false;
};

// Warnings alone do not stop a file: rules must come back when no error is expected, and must be
// null as soon as there is one. The reason text names the failing row of a table.
void expect_read(const Case& c, const std::string& why) {
    auto r = GameFile::from_text(c.text);
    EXPECT_EQ(r.errors, c.errors) << why;
    EXPECT_EQ(r.warnings, c.warnings) << why;
    EXPECT_EQ(r.too_new, c.too_new) << why;
    EXPECT_EQ(r.rules == nullptr, !c.errors.empty()) << why;
}

TEST(GameFile, RefusesWhatIsNoGameFile) {
    PlayOnly::ForChecks desktop(PlayOnly::Flags{});
    const Strings big{"This file is too big to be a game."};
    const Strings not_game{"This isn't a Velloran game file."};
    const Strings no_version{"This game file has no version number."};
    const Strings newer{"This game was made with a newer Velloran. Update Velloran to open it."};
    // The brackets are balanced, so this is well-formed JSON; what gets it refused is its depth of
    // 5000. An unlimited recursive reader could run out of stack on it.
    std::string deep = R"({"format":"velloran-game","version":1,"x":)" + std::string(5000, '[') +
                       std::string(5000, ']') + "}";
    std::string multibyte(333334 * 3, 'x');  // 1,000,002 bytes but only ~333k characters when multibyte
    // Swaps each three bytes for one three-byte character. The length is a multiple of three, so
    // no character is cut in half. The result has 333,334 characters, and a limit that counted
    // bytes would wrongly call it too big.
    for (size_t i = 0; i < multibyte.size(); i += 3) multibyte.replace(i, 3, "\xe2\x99\xa3");
    // The version has to be a whole number of at least 1. Missing, null, true, "1", 0, -1 and 1.5
    // all count as no version; 2 and 1e9 count as newer and also set too_new, with a sentence that
    // tells the player to update. Text that is broken JSON, repeats a key or has bad UTF-8 gets
    // the same answer as a file of another kind.
    struct Named {
        const char* why;
        Case c;
    } cases[] = {
        {"over a million characters", {std::string(1000001, ' '), big}},
        {"a million multibyte characters is no size problem", {multibyte, not_game}},
        {"empty", {"", not_game}},
        {"not json", {"{format:", not_game}},
        {"trailing comma", {R"({"format":"velloran-game","version":1,})", not_game}},
        {"trailing text", {file("") + " x", not_game}},
        {"invalid UTF-8 in a text", {file(",\"description\":\"caf\xe9\""), not_game}},
        {"overlong UTF-8", {file(",\"description\":\"\xc0\xaf\""), not_game}},
        {"a list", {"[1,2]", not_game}},
        {"a text", {"\"velloran-game\"", not_game}},
        {"format in another case", {R"({"format":"Velloran-Game","version":1})", not_game}},
        {"no format", {R"({"version":1})", not_game}},
        {"format not a text", {R"({"format":1,"version":1})", not_game}},
        {"duplicate top-level key", {R"({"format":"velloran-game","version":1,"name":"a","name":"b"})", not_game}},
        {"duplicate key in a block", {file(R"(,"setup":[{"type":"DealBlock","hand_size":3,"hand_size":4}])"), not_game}},
        {"nested far too deep", {deep, not_game}},
        {"no version", {R"({"format":"velloran-game"})", no_version}},
        {"version as text", {R"({"format":"velloran-game","version":"1"})", no_version}},
        {"version 0", {R"({"format":"velloran-game","version":0})", no_version}},
        {"negative version", {R"({"format":"velloran-game","version":-1})", no_version}},
        {"version 1.5", {R"({"format":"velloran-game","version":1.5})", no_version}},
        {"version true", {R"({"format":"velloran-game","version":true})", no_version}},
        {"version 1e9: only a newer program writes one so large",
         {R"({"format":"velloran-game","version":1e9})", newer, {}, true}},
        {"version null", {R"({"format":"velloran-game","version":null})", no_version}},
        {"version 2", {R"({"format":"velloran-game","version":2})", newer, {}, true}},
        {"version 999999999", {R"({"format":"velloran-game","version":999999999})", newer, {}, true}},
    };
    for (const auto& n : cases) expect_read(n.c, n.why);

    // JSON does not tell 1.0 from 1, and neither may the reader: it opens, while 1.5 in the table
    // does not.
    expect_read({R"({"format":"velloran-game","version":1.0,"name":"x"})", {}}, "version 1.0");
    // Some editors put these three bytes before UTF-8 text. They are not part of the JSON and must
    // be skipped.
    expect_read({"\xEF\xBB\xBF" + file(""), {}}, "a byte order mark");
}

TEST(GameFile, ReadsEveryTopLevelKeyStrictly) {
    std::string name200, name201;
    for (int i = 0; i < 200; ++i) name200 += "\xc3\xa9";  // 200 characters, 400 bytes
    // One character more makes 201. The limit counts characters: 200 of them pass though they take
    // 400 bytes.
    name201 = name200 + "e";
    // Reading goes on after an error so that the player sees all of them at once. In the last row
    // the name, the description and the scoring list each give an error, while the unknown key
    // gives only a warning. On its own, as in the first row, an unknown key does not stop the file
    // from opening.
    struct Named {
        const char* why;
        Case c;
    } cases[] = {
        {"unknown key", {file(R"(,"colour":"red")"), {}, {"Skipped \"colour\": Velloran doesn't know it."}}},
        {"name of 200 characters", {bare(",\"name\":\"" + name200 + "\""), {}}},
        {"name of 201 characters", {bare(",\"name\":\"" + name201 + "\""), {"The game's name should be a short text."}}},
        {"name a number", {bare(R"(,"name":5)"), {"The game's name should be a short text."}}},
        {"description of 5001", {file(",\"description\":\"" + std::string(5001, 'd') + "\""),
                                 {"The game's description should be a text."}}},
        {"description a list", {file(R"(,"description":["a"])"), {"The game's description should be a text."}}},
        {"template flag as text", {file(R"(,"listed_as_template":"false")"),
                                   {"\"listed_as_template\" should be true or false."}}},
        {"section not a list", {file(R"(,"setup":{"type":"DealBlock"})"), {"The setup rules should be a list."}}},
        {"errors keep coming after the first",
         {bare(R"(,"name":1,"description":2,"zzz":0,"scoring":"x")"),
          {"The game's name should be a short text.", "The game's description should be a text.",
           "The scoring rules should be a list."},
          {"Skipped \"zzz\": Velloran doesn't know it."}}},
    };
    for (const auto& n : cases) expect_read(n.c, n.why);
    auto r = GameFile::from_text(file(R"(,"listed_as_template":false,"description":"d")"));
    ASSERT_TRUE(r.rules);
    // False is the telling value, since a new Ruleset is listed and the flag is written only when
    // it is off. A reader that dropped the key would fail here.
    EXPECT_FALSE(r.rules->listed_as_template);
    EXPECT_EQ(r.rules->description, "d");
}

TEST(GameFile, ReadsBlocksStrictly) {
    // Wraps entries as the setup list, so the first entry is "setup rule 1" in the messages.
    auto setup = [](const std::string& entries) { return file(",\"setup\":[" + entries + "]"); };
    // The shared start of the sentences about a bad setting; a row adds the setting's name and the
    // value as shown.
    const std::string bad = "The setup rule 1 (DealBlock) has a setting Velloran can't use: ";
    // Values in messages are cut after 60 characters and end in an ellipsis. For this one that is
    // the opening quote and 59 letters; for the list of 201 it is the bracket, five quoted names
    // and four commas, 1 + 55 + 4 = 60.
    std::string long_value(5000, 'v');
    // Two lists that are too large in different ways: one has too many entries, the other a single
    // entry of 65 letters. The entries of the first name a blank the rule does have, so an unknown
    // name cannot be the cause.
    std::string list201 = "[", list_long = "[\"" + std::string(65, 'w') + "\"]";
    for (int i = 0; i < 201; ++i) list201 += std::string(i ? "," : "") + "\"hand_size\"";
    list201 += "]";
    // Numbers are read by value but not converted from other types: 3.0 is taken as 3, while 2.5,
    // "3", true and null are refused, as are 0 and 27 for being out of range. A rule in the wrong
    // place and a kind that no file may hold get different sentences, so a message tells which of
    // the two it was.
    struct Named {
        const char* why;
        Case c;
    } cases[] = {
        {"not a record", {setup("5"), {"The setup rule 1 isn't a rule."}}},
        {"no type", {setup("{}"), {"The setup rule 1 is a kind of rule Velloran doesn't have: null."}}},
        {"type null", {setup(R"({"type":null})"), {"The setup rule 1 is a kind of rule Velloran doesn't have: null."}}},
        {"type a number", {setup(R"({"type":7})"), {"The setup rule 1 is a kind of rule Velloran doesn't have: 7."}}},
        {"unknown type", {setup(R"({"type":"Nope"})"),
                          {"The setup rule 1 is a kind of rule Velloran doesn't have: \"Nope\"."}}},
        {"a built kind no file may hold", {setup(R"({"type":"UnlistedTestBlock"})"),
                          {"The setup rule 1 is a kind of rule Velloran doesn't have: \"UnlistedTestBlock\"."}}},
        {"a modifier as a rule", {file(R"(,"winning":[{"type":"CardsBlock"},{"type":"CardCondition"}])"),
                                  {"The winning rule 2, CardCondition, can't go there."}}},
        {"a rule as a modifier", {setup(R"({"type":"DealBlock","modifiers":[{"type":"DeckBlock"}]})"),
                                  {"The modifier 1 of the setup rule 1, DeckBlock, can't go there."}}},
        {"modifiers not a list", {setup(R"({"type":"DealBlock","modifiers":{}})"),
                                  {"The modifiers of the setup rule 1 should be a list."}}},
        {"unknown setting", {setup(R"({"type":"DealBlock","speed":3})"), {},
                             {"Skipped the setting \"speed\" on the setup rule 1 (DealBlock): Velloran doesn't know it."}}},
        {"whole number 3.0", {setup(R"({"type":"DealBlock","hand_size":3.0})"), {}}},
        {"fraction", {setup(R"({"type":"DealBlock","hand_size":2.5})"), {bad + "hand_size = 2.5."}}},
        {"digit in quotes", {setup(R"({"type":"DealBlock","hand_size":"3"})"), {bad + "hand_size = \"3\"."}}},
        {"flag for a number", {setup(R"({"type":"DealBlock","hand_size":true})"), {bad + "hand_size = true."}}},
        {"null for a number", {setup(R"({"type":"DealBlock","hand_size":null})"), {bad + "hand_size = null."}}},
        {"above the range", {setup(R"({"type":"DealBlock","hand_size":27})"), {bad + "hand_size = 27."}}},
        {"below the range", {setup(R"({"type":"DealBlock","hand_size":0})"), {bad + "hand_size = 0."}}},
        {"a billion", {setup(R"({"type":"DealBlock","hand_size":1e9})"), {bad + "hand_size = 1000000000.0."}}},
        {"a huge value is shown cut",
         {setup(R"({"type":"DealBlock","hand_size":")" + long_value + "\"}"),
          {bad + "hand_size = \"" + std::string(59, 'v') + "…."}}},
        {"unfilled names a blank", {setup(R"({"type":"DealBlock","unfilled":["hand_size"]})"), {}}},
        {"unfilled names no blank", {setup(R"({"type":"DealBlock","unfilled":["hand_size","nope"]})"),
                                     {bad + "unfilled = [\"hand_size\",\"nope\"]."}}},
        {"unfilled of 201 entries", {setup(R"({"type":"DealBlock","unfilled":)" + list201 + "}"),
                                     {bad + "unfilled = [\"hand_size\",\"hand_size\",\"hand_size\",\"hand_size\",\"hand_size\"…."}}},
        {"unfilled entry of 65", {setup(R"({"type":"DealBlock","unfilled":)" + list_long + "}"),
                                  {bad + "unfilled = [\"" + std::string(58, 'w') + "…."}}},
        {"unfilled with a number", {setup(R"({"type":"DealBlock","unfilled":[1]})"), {bad + "unfilled = [1]."}}},
        {"a setup rule in the scoring list can't go there",
         {file(R"(,"scoring":[{"type":"DeckBlock"}])"), {"The scoring rule 1, DeckBlock, can't go there."}}},
    };
    for (const auto& n : cases) expect_read(n.c, n.why);

    auto r = GameFile::from_text(setup(R"({"type":"DealBlock","hand_size":3.0},{"type":"DeckBlock","lowest_rank":7})"));
    ASSERT_TRUE(r.rules);
    ASSERT_EQ(r.rules->setup.size(), 2u);
    // The file said 3.0, and the block must hold the whole number 3.
    EXPECT_EQ(r.rules->setup[0]->get_int("hand_size"), 3);
    // A blank that has a value must not be listed as unfilled as well.
    EXPECT_TRUE(r.rules->setup[0]->unfilled.empty());
    EXPECT_EQ(r.rules->setup[1]->get_int("lowest_rank"), 7);
}

TEST(GameFile, CountsBlocksAcrossTheWholeFileAndSaysSoOnce) {
    std::string entries;
    // Commas go before each entry but the first, as a trailing comma would make the file
    // unreadable.
    for (int i = 0; i < 600; ++i) entries += std::string(i ? "," : "") + R"({"type":"DealBlock"})";
    // The 5 in the scoring list is not a rule and would give an error of its own. It must not be
    // reported, because reading stops once the count is passed.
    auto r = GameFile::from_text(file(",\"setup\":[" + entries + "],\"scoring\":[5]"));
    EXPECT_EQ(r.errors, (Strings{"This game has more than 500 rules and modifiers."}));
    EXPECT_FALSE(r.rules);
    std::string exactly;
    // The limit itself is allowed: 500 open and 501 would not.
    for (int i = 0; i < 500; ++i) exactly += std::string(i ? "," : "") + R"({"type":"DealBlock"})";
    EXPECT_TRUE(GameFile::from_text(file(",\"setup\":[" + exactly + "]")).rules);
}

TEST(GameFile, ModifiersNestEightLevelsAndNoDeeper) {
    auto mods = built_modifiers();
    ASSERT_FALSE(mods.empty()) << "every modifier kind is built";
    // Any built modifier will do, as the test is about depth and not about what a modifier does.
    const std::string& m = mods.front();
    // Builds from the inside out. The first pass makes a modifier with none of its own, and each
    // later pass wraps what is there so far, so nest(2) gives a winning rule whose modifier holds
    // one more.
    auto nest = [&](int levels) {
        std::string inner;
        for (int i = 0; i < levels; ++i) inner = R"({"type":")" + m + "\"" + (inner.empty() ? "" : ",\"modifiers\":[" + inner + "]") + "}";
        return file(R"(,"winning":[{"type":"CardsBlock","modifiers":[)" + inner + "]}]");
    };
    auto ok = GameFile::from_text(nest(8));
    EXPECT_TRUE(ok.rules) << (ok.errors.empty() ? "" : ok.errors[0]);
    std::string place = "winning rule 1";
    // Names the eighth modifier from the inside out, "modifier 1 of the" eight times over. The
    // error for nine levels is placed there because it is the eighth modifier's own list that goes
    // too deep.
    for (int i = 0; i < 8; ++i) place = "modifier 1 of the " + place;
    expect_read({nest(9), {"The modifiers of the " + place + " are nested too deep."}}, "nine levels");
    // A retired kind reads like any other modifier.
    if (BlockCatalog::is_built("BoostChange"))
        expect_read({file(R"(,"winning":[{"type":"CardsBlock","modifiers":[{"type":"BoostChange"}]}])"), {}}, "retired");
}

TEST(GameFile, EncodeRefusesWhatWouldNotReadBack) {
    Ruleset r;
    r.game_name = "Too many cards";
    auto deal = BlockCatalog::make_finished("DealBlock");
    // The block itself takes 99, a number no file may hold, so the range has to be caught when the
    // game is encoded.
    ASSERT_TRUE(deal->set("hand_size", SettingValue(99)));
    r.setup.push_back(deal);
    auto e = GameFile::encode(r);
    // No text at all is given with an error, so a caller has nothing to save by mistake.
    EXPECT_EQ(e.text, "");
    // The reason is the same sentence a reader of the file would give, behind a short opening.
    EXPECT_EQ(e.error,
              "This game can't go in a file: The setup rule 1 (DealBlock) has a setting Velloran can't use: "
              "hand_size = 99.");

    Ruleset odd;
    odd.setup.push_back(UnlistedTestBlock::info().make());
    // Has to exist before encode is called, since it collects the reports made while it lives.
    velloran::testing::CapturedReports reports;
    auto e2 = GameFile::encode(odd);
    // An error of the program's own, so the playtest log's "error" channel gets it.
    EXPECT_TRUE(reports.has("ERROR: GameFile: UnlistedTestBlock isn't on the list of blocks a game file can hold, "
                            "so the file won't open."));
    EXPECT_EQ(e2.error, "This game can't go in a file: The setup rule 1 is a kind of rule Velloran doesn't have: "
                        "\"UnlistedTestBlock\".");

    // The ruleset shares this block through a pointer, so changing it here changes r as well and
    // the same game can now be encoded.
    deal->set("hand_size", SettingValue(5));
    auto ok = GameFile::encode(r);
    EXPECT_EQ(ok.error, "");
    // Encoding only adds the check; the text is the same as to_text gives.
    EXPECT_EQ(ok.text, GameFile::to_text(r));
}

TEST(GameFile, OpensFilesWithinTheirSize) {
    std::string dir = velloran::testing::fresh_dir("gamefile");
    Ruleset r;
    r.game_name = "On disk";
    // Neither of the two folders exists yet, so save has to make them.
    std::string path = dir + "/deep/down/game.vlgame";
    ASSERT_EQ(GameFile::save(r, path), "");
    auto back = GameFile::open(path);
    ASSERT_TRUE(back.rules);
    EXPECT_EQ(back.rules->game_name, "On disk");

    EXPECT_EQ(GameFile::open(dir + "/none.vlgame").errors, (Strings{"There's no file at " + dir + "/none.vlgame."}));
    // A folder exists but cannot be read as a file, which gets another sentence than a missing
    // path.
    EXPECT_EQ(GameFile::open(dir).errors, (Strings{"Couldn't read " + dir + "."}));
    std::string huge = dir + "/huge.vlgame";
    // The unnamed stream is closed at the end of the statement, so all bytes are in the file
    // before it is opened below.
    std::ofstream(huge) << std::string(GameFile::MAX_FILE_BYTES + 1, ' ');
    EXPECT_EQ(GameFile::open(huge).errors, (Strings{"This file is too big to be a game."}));
    // Exactly the byte limit is still refused with the same sentence. Text has a limit of its own,
    // counted in characters, which 1,000,001 spaces already pass.
    std::ofstream(huge, std::ios::trunc) << std::string(GameFile::MAX_FILE_BYTES, ' ');
    EXPECT_EQ(GameFile::open(huge).errors, (Strings{"This file is too big to be a game."}));

    // The path runs through a file as if it were a folder, so no folder can be made there and save
    // must return an error text.
    EXPECT_NE(GameFile::save(r, path + "/inside-a-file.vlgame"), "");
}

TEST(GameFile, EverySettingOfEveryBuiltKindRefusesWrongTypes) {
    // Grows by itself as kinds are built: each stored setting gets values of
    // every other JSON type, and each gives exactly its one sentence.
    const Data wrong_for[] = {Data(true), Data(1.5), Data("t"), Data::array({1}), Data::object(), Data(nullptr)};
    int checked = 0;
    // Rules go straight into their section. Modifiers cannot stand there, so the second round puts
    // each inside a rule.
    for (bool modifiers : {false, true}) {
        auto names = modifiers ? BlockCatalog::modifier_kinds() : BlockCatalog::rule_kinds();
        for (auto name : names) {
            BlockPtr b = BlockCatalog::make_finished(name);
            // Kinds that are not built give no block and are passed over.
            if (!b) continue;
            for (const SettingDecl* d : GameFile::settings_of(*b)) {
                for (const Data& v : wrong_for) {
                    // Skips the pairs where the value is of the right type, such as true for a
                    // flag. A list setting would accept an empty list, but the sample holds the
                    // number 1 and so is wrong for it too.
                    bool fits = (d->type == SettingType::BOOL && v.is_boolean()) ||
                                (d->type == SettingType::TEXT && v.is_string()) ||
                                ((d->type == SettingType::TEXT_LIST || d->type == SettingType::NAME_LIST) &&
                                 v.is_array() && v.empty());
                    if (fits) continue;
                    Data rec = Data::object();
                    rec["type"] = std::string(name);
                    rec[d->name] = v;
                    // Starts from a valid file each time, so the one wrong setting is all there is
                    // to complain about.
                    Data f = Data::parse(file(""));
                    std::string section = modifiers ? "winning" : home_section(*b);
                    if (modifiers) {
                        // A CardsBlock in the winning section carries every modifier, whatever
                        // kind it is, which keeps the place in the message the same.
                        Data holder = Data::object();
                        holder["type"] = "CardsBlock";
                        holder["modifiers"] = Data::array({rec});
                        f[section] = Data::array({holder});
                    } else {
                        f[section] = Data::array({rec});
                    }
                    std::string place = modifiers ? "modifier 1 of the winning rule 1" : section + " rule 1";
                    auto r = GameFile::from_text(f.dump());
                    // Compares the whole list, so a second complaint about the same value fails as
                    // well. The value is written by GameFile::shown, which also cuts long ones.
                    EXPECT_EQ(r.errors, (Strings{"The " + place + " (" + std::string(name) +
                                                 ") has a setting Velloran can't use: " + d->name + " = " +
                                                 GameFile::shown(v) + "."}))
                        << name << "." << d->name;
                    ++checked;
                }
            }
        }
    }
    // Without this the test would pass with nothing tested if the catalog came back empty.
    EXPECT_GT(checked, 0);
}

TEST(GameFile, ChoiceBlanksTakeOnlyTheirOptions) {
    // A whole number the setting allows but no option of its shown blank
    // offers is refused; every option is taken.
    for (auto name : BlockCatalog::rule_kinds()) {
        BlockPtr b = BlockCatalog::make_finished(name);
        if (!b) continue;
        for (const BlankSpec& blank : b->blanks()) {
            // Other blanks have no fixed options to compare with.
            if (blank.type != BlankType::CHOICE) continue;
            const SettingDecl* d = b->setting_decl(blank.name);
            // The loops below work with whole numbers, and std::get<int> throws on an option of
            // another type.
            if (!d || d->type != SettingType::INT) continue;
            const std::string section = home_section(*b);
            // Tries each option alone in a file; none may give an error.
            for (const auto& o : blank.options) {
                Data f = Data::parse(file(""));
                f[section] = Data::array({{{"type", std::string(name)}, {blank.name, std::get<int>(o.value)}}});
                EXPECT_TRUE(GameFile::from_text(f.dump()).errors.empty()) << name << "." << blank.name;
            }
            // Looks for the first number that the setting's range allows but no option offers.
            // With options 1 and 3 and a range of 1 to 5, it passes over 1 and tries 2. A blank
            // whose options cover the range has no such number, and nothing is tested for it.
            for (int v = -3; v < 40; ++v) {
                if (!d->hint.accepts(v) || blank.option_for(SettingValue(v))) continue;
                // Setting a value can change which blanks a rule shows, so a new block is asked
                // after the change. The options bind only while the blank is shown, and a value
                // that hides it is passed over.
                BlockPtr probe = BlockCatalog::make_finished(name);
                probe->set(blank.name, SettingValue(v));
                bool shown = false;
                for (const auto& s : probe->blanks()) shown = shown || s.name == blank.name;
                if (!shown) continue;
                Data f = Data::parse(file(""));
                f[section] = Data::array({{{"type", std::string(name)}, {blank.name, v}}});
                EXPECT_EQ(GameFile::from_text(f.dump()).errors,
                          (Strings{"The " + section + " rule 1 (" + std::string(name) + ") has a setting Velloran can't use: " +
                                   blank.name + " = " + std::to_string(v) + "."}))
                    << name << "." << blank.name;
                // One refused number per blank is enough. This leaves the number loop only, and
                // the next blank follows.
                break;
            }
        }
    }
}

}  // namespace
}  // namespace velloran
