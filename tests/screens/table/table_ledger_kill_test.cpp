// The ledger's promise through the real table: a table in a process of its
// own earns coins trick by trick and is killed with SIGKILL right after the
// frame that paid the last one; the program started again finds every coin.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "common/test_env.h"
#include "records/collection.h"
#include "records/shop_items.h"

namespace velloran {
namespace {

struct Killed {
    std::string printed;
    int signal = 0;  // the signal that ended it, 0 when it exited
};

Killed play_and_kill(const std::string& ledger, const std::string& look, int tricks) {
    int out[2];
    if (::pipe(out) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        std::string count = std::to_string(tricks);
        ::execl(TABLE_KILL_CHILD, TABLE_KILL_CHILD, ledger.c_str(), look.c_str(), count.c_str(), (char*)nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    Killed k;
    char buf[256];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) k.printed.append(buf, size_t(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) k.signal = WTERMSIG(status);
    return k;
}

TEST(LedgerKill, CoinsEarnedInTheFrameBeforeAKillAreThereAfterARestart) {
    struct Case {
        const char* look;
        int tricks;
    };
    int64_t per_trick = ShopItems::payout("trick")->amount;
    ASSERT_GT(per_trick, 0);
    for (Case c : {Case{"neon_cafe", 1}, Case{"neon_cafe", 4}, Case{"classic", 3}}) {
        SCOPED_TRACE(std::string(c.look) + ", " + std::to_string(c.tricks) + " tricks");
        std::string dir = velloran::testing::fresh_dir("ledger_kill");
        std::string ledger = dir + "/collection.cfg";
        Killed k = play_and_kill(ledger, c.look, c.tricks);
        ASSERT_EQ(k.signal, SIGKILL) << k.printed;
        ASSERT_EQ(k.printed, std::to_string(c.tricks) + "\n");
        // Started again: the ledger is read afresh from the file.
        Collection::path = ledger;
        EXPECT_EQ(Collection::points(), c.tricks * per_trick);
        Collection::path.clear();
    }
}

}  // namespace
}  // namespace velloran
