// balance_tool [--games N] [--seed N] [path...]
// Plays a balance test of each game and prints its report, writing it as
// text into balance_reports in the user data folder. A path ending in .json
// is a game file, one ending in .txt holds a share link, any other is a
// saved game or packaged ruleset. Without paths, every packaged template.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../tool_common/tool_args.h"
#include "base/user_dir.h"
#include "engine/balance_report.h"
#include "engine/text_util.h"
#include "records/game_file.h"
#include "records/game_library.h"
#include "records/ruleset_resource.h"
#include "records/share_link.h"

namespace fs = std::filesystem;
using namespace velloran;
using tools::say;

namespace {

const char* USAGE =
    "Usage: balance_tool [--games N] [--seed N] [path...]\n"
    "Plays N games (default 200) of each game with the dice seeded by --seed\n"
    "(default 1) and prints the balance report, also written to\n"
    "balance_reports in the user data folder. Paths: game files (.json), share\n"
    "links in text files (.txt), saved games or packaged rulesets. Without\n"
    "paths every packaged template is tested.";

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Every packaged ruleset listed as a template, by file name.
std::vector<std::string> template_paths() {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(GameLibrary::template_folder(), ec), end; !ec && it != end; it.increment(ec)) {
        std::string p = it->path().string();
        if (!it->is_regular_file(ec) || !ends_with(p, GameLibrary::extension())) continue;
        RulesetResource::Loaded loaded = RulesetResource::load(p);
        if (loaded.rules && loaded.rules->listed_as_template) out.push_back(p);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The ruleset at a path, or the sentences why there is none.
std::shared_ptr<Ruleset> open_rules(const std::string& path, std::string& why) {
    if (ends_with(path, ".json") || ends_with(path, ".txt")) {
        GameFile::Read read = ends_with(path, ".json") ? GameFile::open(path) : ShareLink::decode(file_text(path));
        why = text::join(read.errors, " ");
        return read.rules;
    }
    GameLibrary::OpenResult opened = GameLibrary::open_game(path, false);
    why = opened.error;
    return opened.rules;
}

// A whole number of at least 1 after a flag, or none.
bool number_after(const std::vector<std::string>& args, size_t& i, int& out) {
    if (i + 1 >= args.size()) return false;
    const std::string& v = args[++i];
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end != '\0' || n < 1 || n > 1000000) return false;
    out = int(n);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    tools::ToolArgs a = tools::read_args(argc, argv);
    if (a.help) {
        say(USAGE);
        return 0;
    }
    int games = BalanceTest::GAMES, seed = 1;
    std::vector<std::string> paths;
    for (size_t i = 0; i < a.args.size(); ++i) {
        const std::string& arg = a.args[i];
        if (arg == "--games" || arg == "--seed") {
            int& target = arg == "--games" ? games : seed;
            if (!number_after(a.args, i, target)) {
                say(arg + " needs a whole number of at least 1 after it.");
                say(USAGE);
                return 2;
            }
            continue;
        }
        paths.push_back(arg);
    }
    if (paths.empty()) paths = template_paths();

    std::string folder = user_path("balance_reports");
    std::error_code ec;
    fs::create_directories(folder, ec);

    for (const std::string& path : paths) {
        std::string why;
        std::shared_ptr<Ruleset> rules = open_rules(path, why);
        if (!rules) {
            say("Can't open " + path + ": " + why);
            continue;
        }
        std::string report = BalanceTest::text(BalanceTest::run(*rules, games, seed));
        say(report);
        say("");
        fs::path out = fs::absolute(fs::path(folder) / (fs::path(path).stem().string() + ".txt"), ec);
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        file << report << "\n";
        file.close();
        if (!file) {
            say("Couldn't write " + out.string());
            continue;
        }
        say("   -> " + out.string() + "\n");
    }
    return 0;
}
