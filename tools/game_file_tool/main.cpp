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
    "folder. \"-\" reads a game file or a link from the standard input and exits\n"
    "with 1 when it is refused. Without paths every packaged ruleset is written.";

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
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

void convert(const std::string& path) {
    GameLibrary::OpenResult opened = GameLibrary::open_game(path, false);
    if (!opened.rules) {
        say("Not a ruleset: " + path);
        return;
    }
    const Ruleset& rules = *opened.rules;
    std::error_code ec;
    fs::path folder = fs::absolute(user_path("game_files"), ec);
    fs::create_directories(folder, ec);
    std::string stem = fs::path(path).stem().string();
    fs::path game = folder / (stem + ".json");
    std::string error = GameFile::save(rules, game.string());
    if (!error.empty()) {
        say("Couldn't save " + game.string() + ": " + error);
    } else {
        say("Saved " + rules.game_name + "\n   -> " + game.string());
    }
    ShareLink::Encoded link = ShareLink::encode(rules);
    if (!link.error.empty()) {
        say("   No link: " + link.error);
        return;
    }
    fs::path link_file = folder / (stem + ".link.txt");
    std::ofstream out(link_file, std::ios::binary | std::ios::trunc);
    if (!out) {
        say("Couldn't save " + link_file.string() + ": " + std::strerror(errno));
        return;
    }
    out << link.link << "\n";
    out.close();
    if (!out) {
        say("Couldn't save " + link_file.string() + ": " + std::strerror(errno));
        return;
    }
    say(text::format("   -> %s (a link of %zu characters)", link_file.string().c_str(), link.link.size()));
}

}  // namespace

int main(int argc, char** argv) {
    tools::ToolArgs a = tools::read_args(argc, argv);
    if (a.help) {
        say(USAGE);
        return 0;
    }
    std::vector<std::string> paths = a.args.empty() ? packaged_rulesets() : a.args;
    int code = 0;
    for (const std::string& path : paths) {
        if (path == "-") {
            std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
            // A game file is a JSON object; anything else is taken for a link.
            size_t bom = input.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
            std::string start = text::trim(input.substr(bom, 64));
            GameFile::Read read = !start.empty() && start[0] == '{' ? GameFile::from_text(input) : ShareLink::decode(input);
            if (!show("the standard input", read)) code = 1;
        } else if (ends_with(path, ".json")) {
            show(path, GameFile::open(path));
        } else if (ends_with(path, ".txt")) {
            show(path, ShareLink::decode(file_text(path)));
        } else {
            convert(path);
        }
    }
    return code;
}
