#pragma once
// The packaged list of changes, CHANGELOG.md, in a small subset of Markdown:
//
//   ## 1.4.2 · 2027-03-01        a build: version, " · ", date (may be left out)
//   ### Changes that affect your games
//   - one line of a part
//
// Every other line (titles, prose, blank lines) is passed over. Builds of one
// minor version merge into one record for the players (1.4.2 and 1.4.1 show
// as 1.4). A missing or damaged file reads as no versions at all, never as a
// failure: whoever shows the list words its absence.
#include <string>
#include <string_view>
#include <vector>

namespace velloran {

struct ChangelogPart {
    std::string title;
    std::vector<std::string> lines;
    bool operator==(const ChangelogPart&) const = default;
};

struct ChangelogVersion {
    std::string version;  // "" for the empty record
    std::string date;     // may be ""
    std::vector<ChangelogPart> parts;
    bool empty() const { return version.empty(); }
    bool operator==(const ChangelogVersion&) const = default;
};

class Changelog {
public:
    static constexpr const char* FILE_NAME = "CHANGELOG.md";
    static constexpr const char* AFFECTS = "Changes that affect your games";
    static constexpr const char* NEW = "New";
    static constexpr const char* FIXES = "Fixes";

    // The changelog's location; empty means the packaged CHANGELOG.md.
    static inline std::string path;
    static std::string file_path();

    // Far beyond any list of changes: a larger file is not read.
    static constexpr size_t MAX_FILE_BYTES = 1024 * 1024;

    // The file's text; "" when it is missing, can't be read (not a regular
    // file, over MAX_FILE_BYTES) or isn't UTF-8 text. why, when given, gets
    // the sentence for that ("" when the text was read).
    static std::string text(std::string* why = nullptr);
    // The build records of the file, in its order (newest first).
    static std::vector<ChangelogVersion> versions();
    static std::vector<ChangelogVersion> parse(std::string_view text);

    // The first two dot-separated parts: 1.4.2 gives 1.4, 2 gives 2.
    static std::string short_version(const std::string& version);
    // Fewer than three parts, or a third part of 0.
    static bool is_release(const std::string& version);

    // Neighbouring builds of one minor version joined into one record dated
    // as the first of them; parts ordered AFFECTS, NEW, FIXES, then the rest.
    static std::vector<ChangelogVersion> merged(const std::vector<ChangelogVersion>& builds);
    // The merged records of the file, the first showing the full version of
    // the newest build.
    static std::vector<ChangelogVersion> public_versions();
    // The text with its version records replaced by the merged ones.
    static std::string merged_markdown(std::string_view text);

    // The build record whose version is exactly this; the empty record else.
    static ChangelogVersion find(const std::string& version);
    // Lines in all parts of that title.
    static int count(const ChangelogVersion& record, const std::string& title);
    // "1 change to your games, 2 new, 3 fixes"; "" when it has none of these.
    static std::string summary(const ChangelogVersion& record);
};

}  // namespace velloran
