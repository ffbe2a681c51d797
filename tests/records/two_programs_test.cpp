// Two copies of the program at once: helper processes forked from the test
// program write the same saved game and pay into the same ledger while
// another reads. A reader never sees half a file, and no payment is lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/test_env.h"
#include "engine/block_catalog.h"
#include "records/collection.h"
#include "records/file_write.h"
#include "records/game_file.h"
#include "records/game_library.h"

namespace fs = std::filesystem;

namespace velloran {
namespace {

// Runs body in a child process; its result is the child's exit code.
pid_t spawn(const std::function<int()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    return pid;
}

// 0 when the child exited with 0; otherwise what happened to it.
std::string outcome(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return "lost";
    if (WIFEXITED(status)) return WEXITSTATUS(status) == 0 ? "" : "failed " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "stopped";
}

std::shared_ptr<Ruleset> game(const std::string& name, int hand) {
    auto r = std::make_shared<Ruleset>();
    r->game_name = name;
    r->description = std::string(4000, 'd');  // long enough that a half file is likely to be seen
    auto deal = BlockCatalog::make_finished("DealBlock");
    deal->set("hand_size", SettingValue(hand));
    r->setup.push_back(deal);
    return r;
}

TEST(TwoPrograms, AReaderNeverSeesHalfASavedGame) {
    std::string dir = velloran::testing::fresh_dir("race-library");
    GameLibrary::folder_override = dir + "/games";
    std::string path = GameLibrary::save(*game("Start", 5));
    ASSERT_NE(path, "");
    constexpr int SAVES = 300;
    auto writer = [&](const std::string& name, int hand) {
        return spawn([&, name, hand] {
            int failed = 0;
            for (int i = 0; i < SAVES; ++i)
                if (GameLibrary::save(*game(name, hand), path).empty()) ++failed;
            return failed ? 1 : 0;
        });
    };
    pid_t a = writer("Alpha", 6);
    pid_t b = writer("Beta", 7);
    pid_t reader = spawn([&] {
        int bad = 0;
        for (int i = 0; i < 2 * SAVES; ++i) {
            auto o = GameLibrary::open_game(path, false);
            if (!o.rules) ++bad;
        }
        return bad == 0 ? 0 : 2;
    });
    EXPECT_EQ(outcome(a), "");
    EXPECT_EQ(outcome(b), "");
    EXPECT_EQ(outcome(reader), "") << "a read found a saved game that wasn't whole";
    auto last = GameLibrary::load_game(path);
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->game_name == "Alpha" || last->game_name == "Beta") << last->game_name;
    // No temporary file is left behind.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(GameLibrary::folder())) left.push_back(e.path().string());
    EXPECT_EQ(left, std::vector<std::string>{path});
    GameLibrary::folder_override.clear();
}

TEST(TwoPrograms, NoPaymentIsLostAndTheLedgerIsNeverSeenDamaged) {
    std::string dir = velloran::testing::fresh_dir("race-ledger");
    Collection::path = dir + "/collection.cfg";
    Collection::command_line = {"test_records"};
    constexpr int PAYMENTS = 400;
    auto payer = [&] {
        return spawn([&] {
            int failed = 0;
            for (int i = 0; i < PAYMENTS; ++i)
                if (!Collection::earn_trick()) ++failed;
            return failed ? 1 : 0;
        });
    };
    pid_t a = payer();
    pid_t b = payer();
    pid_t reader = spawn([&] {
        int64_t seen = 0;
        for (int i = 0; i < PAYMENTS; ++i) {
            int64_t now = Collection::points();
            if (now < seen) return 3;  // money went backwards: a payment was lost
            seen = now;
        }
        return 0;
    });
    EXPECT_EQ(outcome(a), "");
    EXPECT_EQ(outcome(b), "");
    EXPECT_EQ(outcome(reader), "");
    EXPECT_EQ(Collection::points(), 2 * PAYMENTS);
    EXPECT_FALSE(fs::exists(Collection::path + ".damaged"));
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".new"), std::string::npos) << e.path();
    Collection::path.clear();
    Collection::command_line.clear();
}

// A file size limit (ulimit -f) makes the kernel stop a write with SIGXFSZ,
// which kills the program unless it is ignored: the write must instead fail
// and say so, like any other.
TEST(TwoPrograms, AFileSizeLimitFailsTheWriteInsteadOfKillingTheProgram) {
    std::string dir = velloran::testing::fresh_dir("size-limit");
    GameLibrary::folder_override = dir + "/games";
    std::string path = GameLibrary::save(*game("Small", 5));
    ASSERT_NE(path, "");
    pid_t child = spawn([&] {
        keep_writes_reportable();  // as the program does at start
        rlimit limit{2000, 2000};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 4;
        std::string why;
        if (!GameLibrary::save(*game("Big", 6), path, &why).empty()) return 5;
        if (why.find("File too large") == std::string::npos) return 6;
        if (GameFile::save(*game("Big", 6), dir + "/big.vlgame").find("File too large") == std::string::npos) return 7;
        return 0;
    });
    EXPECT_EQ(outcome(child), "");
    // The saved game is untouched.
    auto back = GameLibrary::load_game(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->game_name, "Small");
    GameLibrary::folder_override.clear();
}

}  // namespace
}  // namespace velloran
