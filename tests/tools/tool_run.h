#pragma once
// Runs a developer tool as a developer would, from the command line: its
// arguments, a few environment variables, text on its standard input; what
// it printed and its exit code come back.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <utility>
#include <vector>

namespace velloran::testing {

struct ToolRun {
    int code = -1;  // -1 when it didn't exit by itself (killed by a signal)
    std::string out;
    std::string err;  // what it wrote to the error output
};

// cwd, when given, is the folder the tool starts in.
inline ToolRun run_tool(const std::string& exe, const std::vector<std::string>& args,
                        const std::vector<std::pair<std::string, std::string>>& env = {},
                        const std::string& input = "", const std::string& cwd = "") {
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) return {};
    // The error output goes to a file, so neither pipe can fill while the other is read.
    char err_name[] = "/tmp/velloran-tool-err-XXXXXX";
    int err_fd = mkstemp(err_name);
    if (err_fd < 0) return {};
    unlink(err_name);
    pid_t pid = fork();
    if (pid == 0) {
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        dup2(to_child[0], 0);
        dup2(from_child[1], 1);
        dup2(err_fd, 2);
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
    lseek(err_fd, 0, SEEK_SET);
    for (ssize_t n; (n = read(err_fd, buffer, sizeof buffer)) > 0;) run.err.append(buffer, size_t(n));
    close(err_fd);
    return run;
}

}  // namespace velloran::testing
