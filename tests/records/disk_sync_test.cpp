#include "base/disk_sync.h"
#include "base/file_write.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

#include "common/test_env.h"
#include "records/collection.h"

namespace velloran {
namespace {

using velloran::testing::read_bytes;

class DiskSyncTest : public ::testing::Test {
public:
    void SetUp() override {
        static int n = 0;
        dir = velloran::testing::fresh_dir("disk_sync" + std::to_string(++n));
        file = dir + "/collection.cfg";
        Collection::path = file;
        Collection::command_line = {"test_records"};
    }
    void TearDown() override {
        finish_syncs();
        Collection::path.clear();
        Collection::command_line.clear();
        Collection::fail_write_for_checks = WriteStep::NONE;
    }
    std::string dir, file;
};

// The paid trick is in the file when the call returns; its sync against a
// power cut is done afterwards by the background thread, not by the caller.
TEST_F(DiskSyncTest, APaidTrickIsInTheFileAtOnceAndSyncedBehind) {
    int before = background_syncs_for_checks;
    ASSERT_TRUE(Collection::earn_trick());
    ASSERT_TRUE(Collection::earn_trick());
    EXPECT_NE(read_bytes(file).find("points=2"), std::string::npos) << read_bytes(file);
    EXPECT_TRUE(finish_syncs());
    EXPECT_GT(background_syncs_for_checks, before);
    // Done: nothing more waits.
    int done = background_syncs_for_checks;
    EXPECT_TRUE(finish_syncs());
    EXPECT_EQ(background_syncs_for_checks, done);
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".new"), std::string::npos) << entry.path();
}

// A write that fails at any step leaves the old file and queues no sync.
TEST_F(DiskSyncTest, AFailedWriteLeavesTheOldFile) {
    ASSERT_EQ(write_file_replacing_soon(file, "old\n"), "");
    for (WriteStep step : {WriteStep::OPEN, WriteStep::WRITE, WriteStep::FLUSH, WriteStep::RENAME}) {
        SCOPED_TRACE(static_cast<int>(step));
        EXPECT_NE(write_file_replacing_soon(file, "new\n", step), "");
        EXPECT_EQ(read_bytes(file), "old\n");
    }
    EXPECT_TRUE(finish_syncs());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

// A child forked while the parent's background thread lives has no such
// thread: it starts its own, and its coins reach the file and the disk.
TEST_F(DiskSyncTest, AForkedChildSyncsByItself) {
    ASSERT_TRUE(Collection::earn_trick());
    // The thread is forked while it waits: caught inside the sanitizers'
    // allocator, it would leave that allocator's lock held in the child.
    ASSERT_TRUE(finish_syncs());
    pid_t pid = ::fork();
    if (pid == 0) {
        bool ok = Collection::earn_trick() && Collection::earn_trick() && finish_syncs();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Collection::points(), 3);
}

}  // namespace
}  // namespace velloran
