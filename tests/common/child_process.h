#pragma once
// Checks that need a second program (two copies on one user folder) or must
// survive a fault that would hang or exhaust the test program run the work in
// a forked child: its exit code is the work's result, and a child that hangs
// is stopped by an alarm instead of hanging the whole run.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace velloran::testing {

struct ChildLimits {
    unsigned seconds = 120;      // then SIGALRM ends the child
    unsigned long memory = 0;    // bytes of address space, 0 for no limit
};

// Runs body in a child process; its result is the child's exit code.
inline pid_t spawn(const std::function<int()>& body, ChildLimits limits = {}) {
    pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(limits.seconds);
#if !defined(__SANITIZE_ADDRESS__)
        if (limits.memory) {
            rlimit cap{limits.memory, limits.memory};
            ::setrlimit(RLIMIT_AS, &cap);
        }
#endif
        int code = 99;
        try {
            code = body();
        } catch (...) {
            code = 98;  // what an uncaught exception (bad_alloc) would have been
        }
        ::_exit(code);
    }
    return pid;
}

// "" when the child exited with 0; otherwise what happened to it.
inline std::string outcome(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return "lost";
    if (WIFEXITED(status)) return WEXITSTATUS(status) == 0 ? "" : "failed " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return WTERMSIG(status) == SIGALRM ? "hung" : "killed by signal " + std::to_string(WTERMSIG(status));
    return "stopped";
}

}  // namespace velloran::testing
