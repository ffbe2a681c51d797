// game_file_tool [path...]
// Shows what a game file (.json) or a share link held in a text file (.txt)
// carries, and turns any other ruleset (a saved game or a packaged ruleset)
// into a game file and a link file in game_files in the user data folder.
// "-" reads a game file or a link from the standard input. Without paths,
// every packaged ruleset is turned into both.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../tool_common/tool_args.h"
#include "base/file_write.h"
#include "base/user_dir.h"
#include "engine/text_util.h"
#include "records/game_file.h"
#include "records/game_library.h"
#include "records/game_upgrades.h"
#include "records/share_link.h"

namespace fs = std::filesystem;
using namespace velloran;
using tools::say;

namespace {

const char* USAGE =
    "Usage: game_file_tool [path...]\n"
    "A path ending in .json is read as a game file and a path ending in .txt as\n"
    "a share link; each is printed as the game it holds, or with the sentences\n"
    "that refuse it. Any other path (a saved game or a packaged ruleset) is\n"
    "written as a game file and a link file into game_files in the user data\n"
    "folder. \"-\" reads a game file or a link from the standard input. Without\n"
    "paths every packaged ruleset is written. Exits with 1 when any path was\n"
    "refused or couldn't be written, after telling which and why.";

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A link file's text; false (and why) when it can't be read. A link file
// holds one link: a larger one is not read.
bool link_text(const std::string& path, std::string& text, std::string& why) {
    switch (read_regular_file(path, ShareLink::MAX_READ * 4, text, &why)) {
    case ReadStatus::OK: return true;
    case ReadStatus::MISSING: why = "there's no such file"; return false;
    case ReadStatus::TOO_BIG: why = "it is far too big to hold a link"; return false;
    default: return false;
    }
}

std::vector<std::string> packaged_rulesets() {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(GameLibrary::template_folder(), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && ends_with(it->path().string(), GameLibrary::extension()))
            out.push_back(it->path().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Prints what was read; false when there is no game.
bool show(const std::string& path, const GameFile::Read& read) {
    for (const std::string& w : read.warnings) say("Warning: " + w);
    if (!read.rules) {
        say("Can't open " + path + ":");
        for (const std::string& e : read.errors) say("  - " + e);
        return false;
    }
    if (read.upgraded_from > 0)
        say(text::format("(Upgraded from game file version %d to %d as it was read. The file itself is unchanged.)",
                         read.upgraded_from, GameUpgrades::newest()));
    const Ruleset& rules = *read.rules;
    say(rules.game_name);
    say(rules.description);
    static const char* TITLES[] = {"Setup", "Table", "Playing", "Winning", "Scoring"};
    auto lists = rules.lists();
    for (size_t i = 0; i < lists.size(); ++i) {
        if (lists[i]->empty()) continue;
        say("");
        say(TITLES[i]);
        for (const BlockPtr& block : *lists[i]) say("  " + block->sentence());
    }
    std::vector<std::string> problems = rules.problems();
    if (!problems.empty()) {
        say("");
        say("Not ready to play:");
        for (const std::string& p : problems) say("  - " + p);
    }
    return true;
}

// Writes the game file and the link file; false when either wasn't written.
bool convert(const std::string& path) {
    std::error_code missing;
    if (!fs::exists(fs::symlink_status(path, missing))) {
        say("Can't open " + path + ": there's no such file.");
        return false;
    }
    GameLibrary::OpenResult opened = GameLibrary::open_game(path, false);
    if (!opened.rules) {
        say("Can't open " + path + ": " + (opened.error.empty() ? "it isn't a ruleset" : opened.error));
        return false;
    }
    const Ruleset& rules = *opened.rules;
    std::error_code ec;
    fs::path folder = fs::absolute(user_path("game_files"), ec);
    fs::create_directories(folder, ec);
    std::string stem = fs::path(path).stem().string();
    fs::path game = folder / (stem + ".json");
    std::string error = GameFile::save(rules, game.string());
    bool ok = error.empty();
    if (!ok) {
        say("Couldn't save " + game.string() + ": " + error);
    } else {
        say("Saved " + rules.game_name + "\n   -> " + game.string());
    }
    ShareLink::Encoded link = ShareLink::encode(rules);
    if (!link.error.empty()) {
        say("   No link: " + link.error);
        return false;
    }
    fs::path link_file = folder / (stem + ".link.txt");
    if (std::string why = write_file_replacing(link_file.string(), link.link + "\n"); !why.empty()) {
        say("Couldn't save " + link_file.string() + ": " + why);
        return false;
    }
    say(text::format("   -> %s (a link of %zu characters)", link_file.string().c_str(), link.link.size()));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    tools::CommandLine a = tools::read_args(argc, argv, USAGE);
    // A file size limit fails a write with its reason instead of killing the tool.
    keep_writes_reportable();
    std::vector<std::string> paths = a.args.empty() ? packaged_rulesets() : a.args;
    int code = 0;
    for (const std::string& path : paths) {
        if (path == "-") {
            // Never more than a game file may hold, whatever is piped in.
            std::string input(GameFile::MAX_FILE_BYTES + 1, '\0');
            std::cin.read(input.data(), std::streamsize(input.size()));
            input.resize(size_t(std::cin.gcount()));
            // A game file is a JSON object; anything else is taken for a link.
            size_t bom = input.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
            std::string start = text::trim(input.substr(bom, 64));
            GameFile::Read read = !start.empty() && start[0] == '{' ? GameFile::from_text(input) : ShareLink::decode(input);
            if (!show("the standard input", read)) code = 1;
        } else if (ends_with(path, ".json")) {
            if (!show(path, GameFile::open(path))) code = 1;
        } else if (ends_with(path, ".txt")) {
            std::string link, why;
            if (!link_text(path, link, why)) {
                say("Can't open " + path + ": " + why);
                code = 1;
            } else if (!show(path, ShareLink::decode(link))) {
                code = 1;
            }
        } else if (!convert(path)) {
            code = 1;
        }
    }
    return code;
}
