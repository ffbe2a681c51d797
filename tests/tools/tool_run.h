#pragma once
// Runs a developer tool as a developer would, from the command line: its
// arguments, a few environment variables, text on its standard input; what
// it printed and its exit code come back.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace velloran::testing {

struct ToolRun {
    int code = -1;
    std::string out;
};

inline ToolRun run_tool(const std::string& exe, const std::vector<std::string>& args,
                        const std::vector<std::pair<std::string, std::string>>& env = {},
                        const std::string& input = "") {
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(to_child[0], 0);
        dup2(from_child[1], 1);
        close(to_child[1]);
        close(from_child[0]);
        for (const auto& [k, v] : env) {
            if (v.empty())
                unsetenv(k.c_str());
            else
                setenv(k.c_str(), v.c_str(), 1);
        }
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    if (!input.empty()) (void)!write(to_child[1], input.data(), input.size());
    close(to_child[1]);
    ToolRun run;
    char buffer[4096];
    for (ssize_t n; (n = read(from_child[0], buffer, sizeof buffer)) > 0;) run.out.append(buffer, size_t(n));
    close(from_child[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace velloran::testing
