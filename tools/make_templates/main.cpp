// Writes the template games into the packaged rulesets folder (or the folder
// given), one file per game in our text resource form. A game the blocks
// refuse, or one with problems, is not written and the tool fails.
//
//   make_templates [folder]
//   make_templates --show     prints each game's rules as sentences
#include <filesystem>
#include <iostream>
#include <string>

#include "../tool_common/tool_line.h"
#include "base/report.h"
#include "base/user_dir.h"
#include "records/ruleset_resource.h"
#include "template_games.h"

using namespace velloran;

const char* USAGE =
    "Usage: make_templates [folder]    (default: the packaged rulesets folder)\n"
    "       make_templates --show\n"
    "Writes each template game into the folder as a ruleset file; a game the\n"
    "blocks refuse, or one with problems, is not written and the tool fails.\n"
    "--show prints each game's rules as sentences instead.";

int main(int argc, char** argv) {
    tools::CommandLine line = tools::command_line(argc, argv, USAGE, {"--show"}, 1);
    if (line.has("--show")) {
        for (const auto& game : templates::template_games()) {
            std::cout << "== " << game.rules->game_name << "\n";
            for (const auto* list : game.rules->lists())
                for (const auto& b : *list) std::cout << "  " << b->sentence() << "\n";
        }
        return 0;
    }
    std::string folder = line.arg(0, data_path("rulesets"));
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    int failures = 0;
    for (const auto& game : templates::template_games()) {
        auto problems = game.rules->problems();
        if (!game.mistakes.empty() || !problems.empty()) {
            std::string why = game.file + ": not written";
            for (const auto& m : game.mistakes) why += "\n  mistake: " + m;
            for (const auto& p : problems) why += "\n  problem: " + p;
            report_error(why);
            ++failures;
            continue;
        }
        std::string path = folder + "/" + game.file + RulesetResource::EXTENSION;
        if (std::string err = RulesetResource::save(*game.rules, path); !err.empty()) {
            report_error(path + ": " + err);
            ++failures;
            continue;
        }
        std::cout << path << "  (" << game.rules->game_name << ")\n";
    }
    return failures == 0 ? 0 : 1;
}
