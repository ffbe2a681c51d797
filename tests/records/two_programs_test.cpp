// Two copies of the program at once: helper processes forked from the test
// program write the same saved game and pay into the same ledger while
// another reads. A reader never sees half a file, and no payment is lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <set>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/caught_reports.h"
#include "common/child_process.h"
#include "common/test_env.h"
#include "engine/block_catalog.h"
#include "base/file_write.h"
#include "records/collection.h"
#include "records/game_file.h"
#include "records/game_library.h"

namespace fs = std::filesystem;

namespace velloran {
namespace {

using velloran::testing::outcome;
using velloran::testing::spawn;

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

// Two copies saving new games in the same seconds: every game is kept, each
// under a name of its own, and both are told where.
TEST(TwoPrograms, NewGamesSavedAtOnceAreAllKept) {
    std::string dir = velloran::testing::fresh_dir("race-new-games");
    GameLibrary::folder_override = dir + "/games";
    constexpr int SAVES = 150;
    int pipes[2][2];
    auto saver = [&](const std::string& name, int out) {
        return spawn([&, name, out] {
            for (int i = 0; i < SAVES; ++i) {
                std::string path = GameLibrary::save(*game(name + " " + std::to_string(i), 5));
                if (path.empty()) return 1;
                path += "\n";
                if (::write(out, path.data(), path.size()) != ssize_t(path.size())) return 2;
            }
            return 0;
        });
    };
    ASSERT_EQ(::pipe(pipes[0]), 0);
    ASSERT_EQ(::pipe(pipes[1]), 0);
    pid_t a = saver("Alpha", pipes[0][1]);
    pid_t b = saver("Beta", pipes[1][1]);
    ::close(pipes[0][1]);
    ::close(pipes[1][1]);
    std::set<std::string> told;
    for (auto& p : pipes) {
        std::string got;
        char buf[4096];
        for (ssize_t n; (n = ::read(p[0], buf, sizeof buf)) > 0;) got.append(buf, size_t(n));
        ::close(p[0]);
        for (size_t at = 0, nl; (nl = got.find('\n', at)) != std::string::npos; at = nl + 1)
            told.insert(got.substr(at, nl - at));
    }
    EXPECT_EQ(outcome(a), "");
    EXPECT_EQ(outcome(b), "");
    EXPECT_EQ(told.size(), size_t(2 * SAVES)) << "two saves were told the same name";
    std::set<std::string> names;
    for (const auto& g : GameLibrary::games()) names.insert(g.name);
    EXPECT_EQ(names.size(), size_t(2 * SAVES));
    for (const std::string& path : told) {
        auto back = GameLibrary::load_game(path);
        ASSERT_TRUE(back) << path;
        EXPECT_TRUE(names.count(back->game_name)) << path;
    }
    GameLibrary::folder_override.clear();
}

// Two copies changing the ledger while its lock file can't be opened (a
// folder stands there): nothing is written without the lock, and it is told.
TEST(TwoPrograms, ALedgerWithoutItsLockIsNeverWritten) {
    std::string dir = velloran::testing::fresh_dir("ledger-no-lock");
    Collection::path = dir + "/collection.cfg";
    Collection::command_line = {"test_records"};
    velloran::testing::write_bytes(Collection::path, "[collection]\npoints=30\n");
    fs::create_directory(Collection::path + ".lock");
    {
        velloran::testing::CaughtReports reports;
        EXPECT_FALSE(Collection::earn_trick());
        EXPECT_FALSE(Collection::add_points(5));
        EXPECT_EQ(Collection::points(), 30);
        std::string told = reports.warnings();
        EXPECT_NE(told.find("Your money can't be saved just now: couldn't open the lock file " + Collection::path +
                            ".lock (Is a directory)."),
                  std::string::npos)
            << told;
        EXPECT_NE(told.find("Couldn't save your money."), std::string::npos) << told;
    }
    EXPECT_EQ(velloran::testing::read_bytes(Collection::path), "[collection]\npoints=30\n");
    fs::remove(Collection::path + ".lock");
    EXPECT_TRUE(Collection::earn_trick());
    EXPECT_EQ(Collection::points(), 31);
    Collection::path.clear();
    Collection::command_line.clear();
}

// A FIFO, a link to /dev/zero or a huge sparse file in the ledger's place:
// the money can't be read just now (0, nothing paid), the file stays, and
// nothing hangs or fills the memory.
TEST(TwoPrograms, ALedgerThatIsNoPlainFileIsNeverReadNorReplaced) {
    std::string dir = velloran::testing::fresh_dir("ledger-hostile");
    Collection::path = dir + "/collection.cfg";
    Collection::command_line = {"test_records"};
    const std::string& file = Collection::path;
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    std::vector<Case> cases = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }},
        {"a sparse file of 100 GB",
         [&] {
             velloran::testing::write_bytes(file, "[collection]\npoints=30\n");
             fs::resize_file(file, 100ull << 30);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(file);
        c.make();
        auto before = fs::symlink_status(file).type();
        pid_t child = spawn(
            [&] {
                velloran::testing::CaughtReports reports;
                if (Collection::points() != 0) return 2;
                if (Collection::earn_trick()) return 3;
                if (reports.warnings().find("Couldn't read your money just now") == std::string::npos) return 4;
                return 0;
            },
            {20, 2ul << 30});
        EXPECT_EQ(outcome(child), "");
        EXPECT_EQ(fs::symlink_status(file).type(), before);
        EXPECT_FALSE(fs::exists(file + ".damaged"));
    }
    Collection::path.clear();
    Collection::command_line.clear();
}

// Saves cut short by a kill leave their temporary files; the listing of saved
// games takes away those whose program is gone, never one still writing.
TEST(TwoPrograms, TheListingTakesAwayTemporaryFilesOfProgramsThatAreGone) {
    std::string dir = velloran::testing::fresh_dir("library-leftovers");
    GameLibrary::folder_override = dir + "/games";
    std::string path = GameLibrary::save(*game("Kept", 5));
    ASSERT_NE(path, "");
    pid_t gone = spawn([] { return 0; });
    ASSERT_EQ(outcome(gone), "");
    std::string stale = path + ".new." + std::to_string(gone) + ".3";
    std::string live = path + ".new." + std::to_string(::getppid()) + ".1";  // the test runner is alive
    std::string own = path + ".new." + std::to_string(::getpid()) + ".99";
    std::string other = GameLibrary::folder() + "/notes.txt.new." + std::to_string(gone) + ".1";
    for (const std::string& f : {stale, live, own, other}) velloran::testing::write_bytes(f, "half a gam");
    EXPECT_EQ(GameLibrary::games().size(), 1u);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_FALSE(fs::exists(other));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(own));
    EXPECT_TRUE(GameLibrary::unreadable.empty());
    GameLibrary::folder_override.clear();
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
