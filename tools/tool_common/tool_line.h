#pragma once
// The command line of every developer tool: "--help" (or "-h") prints the
// usage and ends the run with 0; a switch the tool doesn't know, or too many
// or too few arguments, is refused with a sentence and ends it with 2, so a
// mistyped switch is never taken for a file or folder to write into.
// A known switch written "--games N" takes the next argument as its value.
// "--" ends the switches: what follows is an argument even when it starts
// with "-". Header only, on the base layer alone, for every tool.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/report.h"

namespace velloran::tools {

struct CommandLine {
    std::vector<std::string> args;   // the arguments, switches taken out
    std::set<std::string> switches;  // the known switches given
    std::map<std::string, std::string> values;  // the value of each switch given that takes one
    bool has(const std::string& s) const { return switches.count(s) > 0; }
    std::string value(const std::string& s, const std::string& fallback = "") const {
        auto it = values.find(s);
        return it == values.end() ? fallback : it->second;
    }
    // The i-th argument, or fallback when there are fewer.
    std::string arg(size_t i, const std::string& fallback = "") const { return i < args.size() ? args[i] : fallback; }
};

// One line on the standard output.
inline void say(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

// Tells why the tool didn't do what was asked; the exit code to end with.
inline int failed(const std::string& sentence) {
    report_error(sentence);
    return 1;
}

inline CommandLine command_line(int argc, char** argv, const char* usage, const std::vector<std::string>& known = {},
                                size_t most_args = SIZE_MAX, size_t least_args = 0) {
    CommandLine out;
    std::string name = argc > 0 ? argv[0] : "tool";
    name = name.substr(name.find_last_of('/') + 1);
    bool switches_end = false;
    auto refuse = [&](const std::string& sentence) {
        report_error(sentence + " (" + name + " --help tells how it is used)");
        std::exit(2);
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (!switches_end && a == "--") {
            switches_end = true;
        } else if (!switches_end && (a == "--help" || a == "-h")) {
            say(usage);
            std::exit(0);
        } else if (!switches_end && a.size() > 1 && a[0] == '-') {
            bool ok = false, valued = false;
            for (const std::string& k : known) {
                std::string bare = k.substr(0, k.find(' '));
                if (bare != a) continue;
                ok = true;
                valued = bare.size() < k.size();
            }
            if (!ok) refuse("Unknown switch " + a + ".");
            out.switches.insert(a);
            if (valued) {
                if (i + 1 >= argc) refuse("The switch " + a + " needs a value after it.");
                out.values[a] = argv[++i];
            }
        } else {
            out.args.push_back(a);
        }
    }
    if (out.args.size() > most_args)
        refuse("Too many arguments: " + name + " takes at most " + std::to_string(most_args) + ", not " +
               std::to_string(out.args.size()) + ".");
    if (out.args.size() < least_args)
        refuse("Missing argument: " + name + " needs " + std::to_string(least_args) + ".");
    return out;
}

// The picture tools draw with Qt: with no display to be had they draw
// offscreen, as on a build machine, instead of Qt ending the run.
inline void draw_offscreen_without_display() {
    auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return !v || !*v;
    };
    if (unset("QT_QPA_PLATFORM") && unset("DISPLAY") && unset("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

}  // namespace velloran::tools
