// A seeded mutation loop: valid game files, links and saved games, mutated
// byte by byte, go to every reader. None may crash, and each outcome must be
// well-formed: rules exactly when there is no error, every error a sentence.
// Bounded by a fixed count of tries, never by time.
#include "records/records_samples.h"

#include <gtest/gtest.h>

#include "base/rng.h"
#include "records/game_file.h"
#include "records/game_library.h"
#include "records/resource_text.h"
#include "records/ruleset_resource.h"
#include "records/share_link.h"

namespace velloran {
namespace {

// Takes its own copy of the sample and makes one to four edits, so the shared samples stay whole.
// All randomness comes from `rng`, so the same seed gives the same edits.
std::string mutate(std::string s, Rng& rng, const std::vector<std::string>& donors) {
    static const std::string tokens[] = {"{", "}", "[", "]", "\"", ",", ":", "\\", "\n", "\t", "null", "true",
                                         "-1", "1e9", "2.5", "999999999999999999999", "\xff", "\xc3", "\xe2\x80\xa8",
                                         "#", "=", "vl1.", "\\u0000", "\\ud800", "\"modifiers\":[", "\"type\":"};
    int steps = static_cast<int>(rng.randi_range(1, 4));
    for (int k = 0; k < steps; ++k) {
        // Positions are drawn below the size, and an empty string gets 0, which insert, erase and
        // substr all accept; a position past the end would make them throw.
        size_t at = s.empty() ? 0 : static_cast<size_t>(rng.index(static_cast<int64_t>(s.size())));
        switch (rng.randi_range(0, 6)) {
        case 0:
            if (!s.empty()) s[at] = static_cast<char>(s[at] ^ (1 << rng.randi_range(0, 7)));
            break;
        case 1:
            if (!s.empty()) s[at] = static_cast<char>(rng.randi_range(0, 255));
            break;
        case 2: s.insert(at, tokens[rng.index(std::size(tokens))]); break;
        case 3: s.erase(at, static_cast<size_t>(rng.randi_range(1, 16))); break;
        case 4: {
            size_t len = static_cast<size_t>(rng.randi_range(1, 64));
            // substr returns a copy, so the string can be inserted into itself: "abcd" at 1 with
            // length 2 becomes "abcbcd".
            s.insert(at, s.substr(at, len));
            break;
        }
        case 5: {
            // Leaves the switch, not the loop: the step is used up without a change.
            if (donors.empty()) break;
            const std::string& d = donors[static_cast<size_t>(rng.index(static_cast<int64_t>(donors.size())))];
            if (d.empty()) break;
            size_t from = static_cast<size_t>(rng.index(static_cast<int64_t>(d.size())));
            s.insert(at, d.substr(from, static_cast<size_t>(rng.randi_range(1, 80))));
            break;
        }
        // Cuts the tail off. Position 0 leaves an empty string, which the next step must then cope
        // with.
        default: s.resize(at); break;
        }
    }
    return s;
}

// An ASSERT here returns from this helper only, so the failure is recorded and the caller's loop
// goes on with the next try.
void check(const GameFile::Read& r, const std::string& what) {
    ASSERT_EQ(r.rules == nullptr, !r.errors.empty()) << what;
    for (const auto& e : r.errors) ASSERT_FALSE(e.empty()) << what;
    if (r.rules) {
        // A read game can be written and read again.
        auto again = GameFile::from_text(GameFile::to_text(*r.rules));
        ASSERT_TRUE(again.rules) << what << ": " << (again.errors.empty() ? "" : again.errors[0]);
        ASSERT_EQ(again.rules->fingerprint(), r.rules->fingerprint()) << what;
    }
}

TEST(RecordsFuzz, MutatedFilesLinksAndSavedGamesNeverBreakTheReaders) {
    auto samples = testing::record_samples();
    std::vector<std::string> files, compact, resources, links;
    for (const auto& s : samples) {
        files.push_back(GameFile::to_text(*s.rules));
        compact.push_back(GameFile::to_compact_text(*s.rules));
        resources.push_back(RulesetResource::to_text(*s.rules));
        links.push_back(ShareLink::pack(*s.rules));
    }
    // Game files and resources are mixed, so a splice can put one form's syntax inside the other.
    std::vector<std::string> donors = files;
    donors.insert(donors.end(), resources.begin(), resources.end());
    // The written return type keeps this a reference into the list; a deduced one would copy the
    // string. The list must not be empty.
    auto pick = [](const std::vector<std::string>& v, Rng& rng) -> const std::string& {
        return v[static_cast<size_t>(rng.index(static_cast<int64_t>(v.size())))];
    };

    // One generator runs through all three loops, so an extra draw anywhere changes the inputs
    // that come after it.
    Rng rng(20240601);
    for (int i = 0; i < 6000; ++i) {
        std::string text = mutate(pick(i % 2 ? files : compact, rng), rng, donors);
        check(GameFile::from_text(text), "file " + std::to_string(i));
    }
    for (int i = 0; i < 3000; ++i) {
        // The link text itself, mostly refused before inflating.
        std::string link = mutate(pick(links, rng), rng, links);
        check(ShareLink::decode(link), "link " + std::to_string(i));
        // Intact check bytes over mutated data, so the stream and the game
        // file reader are reached.
        std::string json = mutate(pick(compact, rng), rng, donors);
        check(ShareLink::decode(ShareLink::link_from(ShareLink::compress(json))), "inner " + std::to_string(i));
        // With no donors the splice edit does nothing, but the other edits still damage the
        // compressed bytes.
        std::string stream = mutate(ShareLink::compress(pick(compact, rng)), rng, {});
        check(ShareLink::decode(ShareLink::link_from(stream)), "stream " + std::to_string(i));
    }
    for (int i = 0; i < 4000; ++i) {
        std::string text = mutate(pick(resources, rng), rng, donors);
        auto parsed = ResourceText::read(text);
        ASSERT_EQ(parsed.ok(), parsed.object.is_record()) << i;
        // Called even when the read failed, so the loader must also cope with an object that is no
        // record.
        auto loaded = RulesetResource::from_resource(parsed.object);
        if (loaded.rules) {
            auto again = RulesetResource::from_text(RulesetResource::to_text(*loaded.rules));
            ASSERT_TRUE(again.rules) << i << ": " << again.error;
        }
        // Gets the raw text, broken or not, and must still answer with a version of at least 1 and
        // a bounded `made_with`.
        auto fv = GameLibrary::version_in_text(text);
        ASSERT_GE(fv.version, 1);
        ASSERT_LE(fv.made_with.size(), 80u);
    }
}

}  // namespace
}  // namespace velloran
