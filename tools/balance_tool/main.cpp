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
#include "base/file_write.h"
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
    "paths every packaged template is tested. Exits with 1 when any game\n"
    "couldn't be opened or its report couldn't be written.";

// A link file's text ("" when it can't be read: the link reader then says
// so). A link file holds one link: a larger one is not read.
std::string file_text(const std::string& path) {
    std::string text;
    read_regular_file(path, ShareLink::MAX_READ * 4, text);
    return text;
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
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) {
        why = "there's no such file.";
        return nullptr;
    }
    if (ends_with(path, ".json") || ends_with(path, ".txt")) {
        GameFile::Read read = ends_with(path, ".json") ? GameFile::open(path) : ShareLink::decode(file_text(path));
        why = text::join(read.errors, " ");
        return read.rules;
    }
    GameLibrary::OpenResult opened = GameLibrary::open_game(path, false);
    why = opened.error;
    return opened.rules;
}

// A whole number of at least 1, or none.
bool number_of(const std::string& v, int& out) {
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end != '\0' || n < 1 || n > 1000000) return false;
    out = int(n);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    tools::CommandLine a = tools::read_args(argc, argv, USAGE, {"--games N", "--seed N"});
    keep_writes_reportable();
    int games = BalanceTest::GAMES, seed = 1;
    for (const auto& [name, value] : a.values) {
        if (!number_of(value, name == "--games" ? games : seed)) {
            say(name + " needs a whole number of at least 1 after it, not \"" + value + "\".");
            say(USAGE);
            return 2;
        }
    }
    std::vector<std::string> paths = a.args;
    if (paths.empty()) paths = template_paths();
    if (paths.empty()) {
        say("No packaged template to test in " + GameLibrary::template_folder() + ".");
        return 1;
    }
    int code = 0;

    std::string folder = user_path("balance_reports");
    std::error_code ec;
    fs::create_directories(folder, ec);

    for (const std::string& path : paths) {
        std::string why;
        std::shared_ptr<Ruleset> rules = open_rules(path, why);
        if (!rules) {
            say("Can't open " + path + ": " + why);
            code = 1;
            continue;
        }
        std::string report = BalanceTest::text(BalanceTest::run(*rules, games, seed));
        say(report);
        say("");
        fs::path out = fs::absolute(fs::path(folder) / (fs::path(path).stem().string() + ".txt"), ec);
        if (std::string failed = write_file_replacing(out.string(), report + "\n"); !failed.empty()) {
            say("Couldn't write the report: " + failed);
            code = 1;
            continue;
        }
        say("   -> " + out.string() + "\n");
    }
    return code;
}
