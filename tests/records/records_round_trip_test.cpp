// Every ruleset the engine can build goes through each of our forms and comes
// back with the same fingerprint: game file text, share link, saved game and
// the text resource form. The samples come from the block catalogue, so the
// test grows by itself as block kinds are built.
#include "records/records_samples.h"

#include <gtest/gtest.h>

#include "base/rng.h"
#include "common/test_env.h"
#include "engine/block_catalog.h"
#include "records/game_file.h"
#include "records/game_library.h"
#include "records/ruleset_resource.h"
#include "records/share_link.h"

namespace velloran {
namespace {

TEST(RecordsRoundTrip, EveryBuiltKindSurvivesEveryForm) {
    // Set before the first save and cleared after the loop, since it is shared state that outlives
    // this test.
    GameLibrary::folder_override = velloran::testing::fresh_dir("round-trip");
    auto all = testing::record_samples();
    ASSERT_FALSE(all.empty());
    for (const auto& s : all) {
        SCOPED_TRACE(s.why);
        const std::string fp = s.rules->fingerprint();

        auto read = GameFile::from_text(GameFile::to_text(*s.rules));
        ASSERT_TRUE(read.rules) << (read.errors.empty() ? "" : read.errors.front());
        // The writer must produce nothing that its own reader skips, so even a warning fails.
        EXPECT_TRUE(read.warnings.empty());
        EXPECT_EQ(read.rules->fingerprint(), fp);
        // Compared by itself, so the check doesn't depend on the fingerprint covering this flag;
        // one sample sets it to false.
        EXPECT_EQ(read.rules->listed_as_template, s.rules->listed_as_template);
        EXPECT_EQ(GameFile::encode(*s.rules).error, "");

        auto link = ShareLink::encode(*s.rules);
        ASSERT_EQ(link.error, "");
        EXPECT_EQ(link.length, link.link.size());
        EXPECT_EQ(link.link.rfind("vl1.", 0), 0u);
        auto decoded = ShareLink::decode(link.link);
        ASSERT_TRUE(decoded.rules) << (decoded.errors.empty() ? "" : decoded.errors.front());
        EXPECT_EQ(decoded.rules->fingerprint(), fp);

        std::string path = GameLibrary::save(*s.rules);
        ASSERT_NE(path, "");
        auto loaded = GameLibrary::open_game(path, false);
        ASSERT_TRUE(loaded.rules) << loaded.error;
        // The expected side is the fingerprint of a copy, so this also runs `copy()` on each
        // sample.
        EXPECT_EQ(loaded.rules->fingerprint(), s.rules->copy()->fingerprint());
        GameLibrary::delete_game(path);

        std::string text = RulesetResource::to_text(*s.rules);
        auto again = RulesetResource::from_text(text);
        ASSERT_TRUE(again.rules) << again.error;
        EXPECT_EQ(again.rules->fingerprint(), fp);
        // Stricter than the fingerprint: writing the reread game must give the same text byte for
        // byte.
        EXPECT_EQ(RulesetResource::to_text(*again.rules), text);
    }
    GameLibrary::folder_override.clear();
}

TEST(RecordsRoundTrip, OldSettingsOfASavedGameReachTheGameFileRecord) {
    auto loaded = RulesetResource::from_text(
        "[velloran_resource kind=\"Ruleset\" form=1]\n\n[resource]\n"
        "setup = [\n\tDealBlock {\n\t\thand_size = 4\n\t\tspeed = 3\n\t\ttype = \"sneaky\"\n"
        "\t\tscript = \"res://x\"\n\t\tunfilled = []\n\t},\n]\n");
    ASSERT_TRUE(loaded.rules) << loaded.error;
    const auto& deal = *loaded.rules->setup.at(0);
    EXPECT_EQ(deal.get_int("hand_size"), 4);
    // The second argument asks for carried-over settings such as `speed`; the last check shows
    // that they are left out without it.
    auto data = GameFile::to_data(*loaded.rules, true);
    const auto& rec = data["setup"][0];
    EXPECT_EQ(rec["speed"], 3);
    EXPECT_EQ(rec["type"], "DealBlock");  // never over a reserved key
    EXPECT_FALSE(rec.contains("script"));
    EXPECT_FALSE(GameFile::to_data(*loaded.rules)["setup"][0].contains("speed"));
}

TEST(RecordsRoundTrip, LinksHaveALengthLimit) {
    auto rules = std::make_shared<Ruleset>();
    rules->game_name = "Long";
    // Random-looking text hardly compresses, so the link grows with it.
    Rng rng(7);
    std::string desc;
    // Gives characters from '!' (33) to '{' (123), so no spaces or control characters.
    for (int i = 0; i < 3000; ++i) desc += static_cast<char>('!' + rng.randi_range(0, 90));
    size_t at_limit = 0, past_limit = 0, past_length = 0;
    // Grows the description one character at a time, keeps the first length whose link is exactly
    // at the limit and stops at the first one over it.
    for (size_t n = 1000; n < desc.size() && !past_limit; ++n) {
        rules->description = desc.substr(0, n);
        size_t len = ShareLink::pack(*rules).size();
        if (len == ShareLink::MAX_LENGTH && !at_limit) at_limit = n;
        if (len > ShareLink::MAX_LENGTH) past_limit = n, past_length = len;
    }
    // Fails too if the link length jumps over the exact limit, so a new seed or a change in the
    // packed text can break this search while the limit stays the same.
    ASSERT_TRUE(at_limit && past_limit);
    rules->description = desc.substr(0, at_limit);
    auto fits = ShareLink::encode(*rules);
    EXPECT_EQ(fits.error, "");
    // Written as a number to pin `MAX_LENGTH` to the 1,900 that the error sentence quotes.
    EXPECT_EQ(fits.link.size(), 1900u);
    rules->description = desc.substr(0, past_limit);
    auto e = ShareLink::encode(*rules);
    EXPECT_EQ(e.link, "");
    // A refused link is empty but its would-be length is still reported, so `length` isn't the
    // size of `link` here.
    EXPECT_EQ(e.length, past_length);
    EXPECT_EQ(e.error, "This game is too big for a share link: its link would be " +
                           ShareLink::group_digits(past_length) +
                           " characters, and a link holds 1,900 at most. A shorter description or fewer rules "
                           "would make it fit.");
    rules->description = std::string(4000, 'x');  // compresses well: fits
    EXPECT_EQ(ShareLink::encode(*rules).error, "");
}

TEST(RecordsRoundTrip, LinksThatDecodeIntoNoGameGiveTheReadersSentences) {
    // Wraps raw JSON with proper compression and check bytes, so a refusal comes from the game
    // file reader and not from the link layer.
    auto link_of = [](const std::string& json) {
        return ShareLink::link_from(ShareLink::compress(json));
    };
    auto r = ShareLink::decode(link_of("[1,2,3]"));
    EXPECT_EQ(r.errors, std::vector<std::string>{"This isn't a Velloran game file."});
    EXPECT_FALSE(r.rules);
    auto w = ShareLink::decode(link_of(R"({"format":"velloran-game","version":1,"odd":1})"));
    ASSERT_TRUE(w.rules);
    // An unknown key costs only a warning; the rules are still built.
    EXPECT_EQ(w.warnings, std::vector<std::string>{"Skipped \"odd\": Velloran doesn't know it."});

    Ruleset bad;
    auto deal = BlockCatalog::make_finished("DealBlock");
    // The block keeps the 0 as given; encode is what turns it down, counting rules from 1 in its
    // sentence.
    deal->set("hand_size", SettingValue(0));
    bad.setup.push_back(deal);
    auto e = ShareLink::encode(bad);
    EXPECT_EQ(e.link, "");
    EXPECT_EQ(e.error,
              "This game can't go in a share link: The setup rule 1 (DealBlock) has a setting Velloran can't use: "
              "hand_size = 0.");
}

}  // namespace
}  // namespace velloran
