/*
 * Reads the packaged list of changes and turns it into records that can be merged, looked up,
 * counted and written out again. text() fetches and checks the bytes, parse() turns lines into
 * builds, and merged() folds neighbouring builds into minor versions; public_versions() and
 * merged_markdown() build on these. Records aren't cached: versions(), and with it find() and
 * public_versions(), reads the file again on each call.
 */
#include "records/changelog.h"

#include <algorithm>

#include "base/file_write.h"
#include "base/user_dir.h"
#include "engine/text_util.h"
#include "records/utf8.h"

namespace velloran {

namespace {

constexpr std::string_view HEAD = "## ";
constexpr std::string_view PART = "### ";
constexpr std::string_view LINE = "- ";
constexpr std::string_view SEPARATOR = " \xC2\xB7 ";  // a blank, a middle dot, a blank
constexpr std::string_view BOM = "\xEF\xBB\xBF";

// Gives at least one piece, even for empty input, so callers may read pieces[0] unchecked. The
// pieces are views into s and last no longer than its text; the separator must not be empty.
std::vector<std::string_view> split(std::string_view s, std::string_view at) {
    std::vector<std::string_view> out;
    for (;;) {
        size_t k = s.find(at);
        if (k == std::string_view::npos) break;
        out.push_back(s.substr(0, k));
        s.remove_prefix(k + at.size());
    }
    out.push_back(s);
    return out;
}

// Calls fn with each line and the offset where it starts.
template <typename Fn>
void each_line(std::string_view text, Fn fn) {
    size_t start = 0;
    // The <= lets a text that is empty or ends in a line break yield a last empty line: "a" and a
    // break give "a" at 0 and "" at 2.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        fn(text.substr(start, end - start), start);
        if (end == text.size()) break;
        start = end + 1;
    }
}

int order_of(const std::string& title) {
    if (title == Changelog::AFFECTS) return 0;
    if (title == Changelog::NEW) return 1;
    if (title == Changelog::FIXES) return 2;
    // Other titles tie here, and the stable sort in merged() keeps them in the order they came.
    return 3;
}

std::string counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

using text::trim;

}  // namespace

std::string Changelog::file_path() { return path.empty() ? data_path(FILE_NAME) : path; }

std::string Changelog::text(std::string* why) {
    std::string file = file_path();
    auto refused = [&](const std::string& sentence) {
        if (why) *why = sentence;
        return std::string();
    };
    if (why) why->clear();
    std::string bytes, reason;
    switch (read_regular_file(file, MAX_FILE_BYTES, bytes, &reason)) {
    case ReadStatus::OK: break;
    case ReadStatus::MISSING: return refused("There's no changelog at " + file + ".");
    case ReadStatus::TOO_BIG: return refused("The changelog " + file + " is too big to be one.");
    case ReadStatus::NOT_A_FILE:
    case ReadStatus::CANT_READ: return refused("Couldn't read the changelog " + file + " (" + reason + ").");
    }
    std::string_view view(bytes);
    // Left in place, the mark would hide a version head on the very first line from parse().
    if (view.starts_with(BOM)) view.remove_prefix(BOM.size());
    // A zero byte is valid UTF-8, so it needs its own test.
    if (!is_valid_utf8(view) || view.find('\0') != std::string_view::npos)
        return refused("The changelog " + file + " is damaged: it isn't UTF-8 text.");
    return std::string(view);
}

std::vector<ChangelogVersion> Changelog::versions() { return parse(text()); }

// Adds to the last record and its last part. What has nowhere to go is dropped: a part before the
// first version, or a line before the first part of its version.
std::vector<ChangelogVersion> Changelog::parse(std::string_view text) {
    std::vector<ChangelogVersion> out;
    each_line(text, [&](std::string_view raw, size_t) {
        std::string line = trim(raw);
        // Can't catch "### " lines, whose third character isn't a blank, so the order of these
        // tests is free.
        if (line.starts_with(HEAD)) {
            auto pieces = split(std::string_view(line).substr(HEAD.size()), SEPARATOR);
            ChangelogVersion v;
            v.version = trim(pieces[0]);
            // Without a separator there is one piece and the date stays empty; pieces after the
            // second are ignored.
            if (pieces.size() > 1) v.date = trim(pieces[1]);
            out.push_back(std::move(v));
        } else if (line.starts_with(PART)) {
            if (!out.empty()) out.back().parts.push_back({trim(line.substr(PART.size())), {}});
        } else if (line.starts_with(LINE)) {
            if (!out.empty() && !out.back().parts.empty())
                out.back().parts.back().lines.push_back(trim(line.substr(LINE.size())));
        }
    });
    return out;
}

std::string Changelog::short_version(const std::string& version) {
    auto pieces = split(version, ".");
    if (pieces.size() < 2) return version;
    return std::string(pieces[0]) + "." + std::string(pieces[1]);
}

// 1.4 and 1.4.0 are releases, 1.4.2 and 1.4.0-rc are not; a fourth part isn't looked at.
bool Changelog::is_release(const std::string& version) {
    auto pieces = split(version, ".");
    if (pieces.size() < 3) return true;
    std::string_view third = pieces[2];
    return !third.empty() && std::all_of(third.begin(), third.end(), [](char c) { return c == '0'; });
}

std::vector<ChangelogVersion> Changelog::merged(const std::vector<ChangelogVersion>& builds) {
    std::vector<ChangelogVersion> out;
    for (const auto& build : builds) {
        std::string minor = short_version(build.version);
        // Compares with the last record alone: 1.4.2, 1.4.1, 1.3.5 give 1.4 and 1.3, but a 1.4.0
        // after those would open a second 1.4 record.
        if (out.empty() || out.back().version != minor) out.push_back({minor, build.date, {}});
        auto& parts = out.back().parts;
        for (const auto& part : build.parts) {
            // Searched afresh for each part, since push_back below can move the elements that an
            // older iterator points to.
            auto same = std::find_if(parts.begin(), parts.end(), [&](const auto& p) { return p.title == part.title; });
            if (same != parts.end())
                same->lines.insert(same->lines.end(), part.lines.begin(), part.lines.end());
            else
                parts.push_back(part);
        }
    }
    for (auto& record : out)
        std::stable_sort(record.parts.begin(), record.parts.end(),
                         [](const auto& a, const auto& b) { return order_of(a.title) < order_of(b.title); });
    return out;
}

std::vector<ChangelogVersion> Changelog::public_versions() {
    auto builds = versions();
    auto out = merged(builds);
    if (!out.empty()) out.front().version = builds.front().version;
    return out;
}

// Lines after the first head that parse() passes over, such as prose between records, aren't
// carried into the result.
std::string Changelog::merged_markdown(std::string_view text) {
    // What comes before the first version head stays as written. A head on the
    // very first line leaves nothing before it (the records follow anyway).
    size_t head = std::string_view::npos;
    each_line(text, [&](std::string_view line, size_t at) {
        if (head == std::string_view::npos && trim(line).starts_with(HEAD)) head = at;
    });
    std::string out;
    // The line break just before the head is dropped, because each record below starts with its
    // own: after "# Log" and a blank line the head is at 7, and the first 6 characters stay. With
    // a head at 0, head - 1 would wrap round.
    if (head == std::string_view::npos)
        out = std::string(text);
    else if (head > 0)
        out = std::string(text.substr(0, head - 1));
    for (const auto& record : merged(parse(text))) {
        out += "\n## " + record.version + std::string(SEPARATOR) + record.date + "\n";
        for (const auto& part : record.parts) {
            out += "\n### " + part.title + "\n\n";
            for (const auto& line : part.lines) out += "- " + line + "\n";
        }
    }
    return out;
}

// Looks among the builds, not the merged records, so 1.4 doesn't find 1.4.2.
ChangelogVersion Changelog::find(const std::string& version) {
    for (auto& record : versions())
        if (record.version == version) return record;
    return {};
}

// parse() doesn't join parts that share a title, so this sums them instead of stopping at the
// first.
int Changelog::count(const ChangelogVersion& record, const std::string& title) {
    int n = 0;
    for (const auto& part : record.parts)
        if (part.title == title) n += int(part.lines.size());
    return n;
}

// Parts with other titles aren't mentioned, so a record can have lines and still give "".
std::string Changelog::summary(const ChangelogVersion& record) {
    std::vector<std::string> said;
    if (int n = count(record, AFFECTS); n > 0) said.push_back(counted(n, "change to your games", "changes to your games"));
    if (int n = count(record, NEW); n > 0) said.push_back(std::to_string(n) + " new");
    if (int n = count(record, FIXES); n > 0) said.push_back(counted(n, "fix", "fixes"));
    return text::join(said, ", ");
}

}  // namespace velloran
