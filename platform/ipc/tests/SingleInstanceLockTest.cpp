/*
 * Checks SingleInstanceLock inside a fresh runtime folder for each test. A name can be held by
 * only one lock object at a time, and this also holds across processes, while different names do
 * not block each other. A symbolic link placed at the lock's path makes acquiring fail, and the
 * link's target is not created.
 */
#include "LocalSocketFolder.h"
#include "SingleInstanceLock.h"
#include "TempRuntimeDir.h"

#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

class SingleInstanceLockTest : public TempRuntimeDir {};

TEST_F(SingleInstanceLockTest, OnlyOneHolderAtATime)
{
    SingleInstanceLock first("PathScope2");
    SingleInstanceLock second("PathScope2");
    SingleInstanceLock other("Other");
    ASSERT_TRUE(first.TryAcquire());
    // Acquiring again on the current holder succeeds, so it does not count as contention.
    EXPECT_TRUE(first.TryAcquire());
    EXPECT_FALSE(second.TryAcquire());
    EXPECT_TRUE(other.TryAcquire());
    first.Release();
    EXPECT_TRUE(second.TryAcquire());
}

TEST_F(SingleInstanceLockTest, AnotherProcessSeesTheLockHeld)
{
    SingleInstanceLock lock("PathScope2");
    ASSERT_TRUE(lock.TryAcquire());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleInstanceLock mine("PathScope2");
        // The child reports its result through its exit status, where 0 means it could not take
        // the lock. _exit keeps it from returning into the test and running the fixture's
        // TearDown, which would remove the parent's folder.
        _exit(mine.TryAcquire() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(SingleInstanceLockTest, LinkPlantedAtTheLockFileIsNotFollowed)
{
    const auto folder = LocalSocketFolder::Open();
    ASSERT_TRUE(folder);
    const auto target = runtimeDir / "victim";
    // The link is planted before any lock object exists, at the very path LockPath gives for this
    // name.
    std::filesystem::create_symlink(target, LocalSocketFolder::LockPath(*folder, "PathScope2"));
    SingleInstanceLock lock("PathScope2");
    EXPECT_FALSE(lock.TryAcquire());
    EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace platform
