// The lock of a file's folder during an update: taken at once when free, taken once another holder lets go, and
// given up with Busy when another keeps it past the patience, so that no save waits without end.

#include "FileUpdateLock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class FileUpdateLockTest : public testing::Test {
protected:
    FileUpdateLockTest()
    {
        std::string pattern = (fs::temp_directory_path() / "update-lock-XXXXXX").string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    ~FileUpdateLockTest() override
    {
        if (held >= 0)
            ::close(held);
        fs::remove_all(folder);
    }

    // Another program's lock on the folder (a lock of its own open of the folder, as another process has).
    void HoldFolder()
    {
        held = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
    }
    void LetGo()
    {
        ::close(held);
        held = -1;
    }

    fs::path folder;
    int held = -1;
};

TEST_F(FileUpdateLockTest, AFreeFolderIsLockedAtOnceAndLetGoAtTheEnd)
{
    {
        FileUpdateLock lock((folder / "p.qva").string(), 0ms);
        EXPECT_TRUE(lock.Held());
        EXPECT_FALSE(lock.Busy());
        EXPECT_EQ(lock.Folder(), folder.string());
    }
    FileUpdateLock again((folder / "p.qva").string(), 0ms);
    EXPECT_TRUE(again.Held());
}

TEST_F(FileUpdateLockTest, AHolderThatKeepsTheLockMakesTheUpdateBusyAfterThePatience)
{
    HoldFolder();
    const auto start = std::chrono::steady_clock::now();
    FileUpdateLock lock((folder / "p.qva").string(), 300ms);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(lock.Held());
    EXPECT_TRUE(lock.Busy());
    EXPECT_EQ(lock.Folder(), folder.string());
    EXPECT_GE(waited, 300ms);
    EXPECT_LT(waited, 60s) << "the wait has an end";
}

TEST_F(FileUpdateLockTest, AHolderThatLetsGoWithinThePatienceIsWaitedFor)
{
    HoldFolder();
    auto waiter = std::async(std::launch::async, [&] {
        FileUpdateLock lock((folder / "p.qva").string(), 120s);
        return std::make_pair(lock.Held(), lock.Busy());
    });
    EXPECT_EQ(waiter.wait_for(50ms), std::future_status::timeout) << "taken while another held it";
    LetGo();
    ASSERT_EQ(waiter.wait_for(120s), std::future_status::ready);
    EXPECT_EQ(waiter.get(), std::make_pair(true, false));
}

}  // namespace
