#pragma once
// What every developer tool does with its command line: "--help" (or "-h")
// asks for the usage, and the tools always run as scripts ("--script"), so
// the money ledger never writes the player's own file while a tool runs.
// Header only: this folder holds no program of its own.
#include <cstdio>
#include <string>
#include <vector>

#include "records/collection.h"

namespace velloran::tools {

struct ToolArgs {
    std::vector<std::string> args;  // the user's arguments, flags taken out
    bool help = false;
};

inline ToolArgs read_args(int argc, char** argv) {
    ToolArgs out;
    std::vector<std::string> line{argc > 0 ? argv[0] : "tool"};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--script") continue;
        if (a == "--help" || a == "-h")
            out.help = true;
        else
            out.args.push_back(a);
        line.push_back(a);
    }
    line.push_back("--script");
    Collection::command_line = line;
    return out;
}

// One line on the standard output.
inline void say(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

}  // namespace velloran::tools
