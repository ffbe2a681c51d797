#pragma once
// The command line of the tools that read the records: as every tool's
// (tool_line.h), and they always run as scripts ("--script"), so the money
// ledger never writes the player's own file while a tool runs.
// Header only: this folder holds no program of its own.
#include <string>
#include <vector>

#include "records/collection.h"
#include "tool_line.h"

namespace velloran::tools {

inline CommandLine read_args(int argc, char** argv, const char* usage, std::vector<std::string> known = {},
                             size_t most_args = SIZE_MAX, size_t least_args = 0) {
    known.push_back("--script");
    CommandLine out = command_line(argc, argv, usage, known, most_args, least_args);
    out.switches.erase("--script");
    std::vector<std::string> line{argc > 0 ? argv[0] : "tool"};
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) != "--script") line.push_back(argv[i]);
    line.push_back("--script");
    Collection::command_line = line;
    return out;
}

}  // namespace velloran::tools
