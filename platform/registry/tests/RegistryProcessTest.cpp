/*
 * Runs two copies of the writer program, REGISTRY_TEST_WRITER, at the same moment against one
 * registry home that has no hive file yet, then checks that the values of both are in the store.
 * Each child is started with posix_spawn, with its stdin being the read end of a pipe. The test
 * closes the write ends only after both children exist, so they start together. Once both have
 * exited with status 0, the test counts ten group keys and reads back every expected value.
 */
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Registry.h"
#include "TempRegistryHome.h"

// posix_spawn is handed this environment, so each child sees the same environment the test has
// while its TempRegistryHome exists.
extern char** environ;

using namespace platform;

namespace {

constexpr int kValuesPerWriter = 1000;

// A pid of -1 means the spawn failed; a startPipe of -1 means the pipe could not be made.
struct Writer {
    pid_t pid = -1;
    int startPipe = -1;   // closing it starts the writer
};

// The child must not keep a copy of the write end, or it would never see end of file on stdin; the
// file actions therefore close it in the child, and the parent closes its own read end.
Writer SpawnWriter(const std::string& id)
{
    Writer writer;
    int fds[2];
    if (pipe(fds) != 0) {
        return writer;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    // argv points into count and id, so both must stay alive until posix_spawn returns.
    const std::string count = std::to_string(kValuesPerWriter);
    std::vector<char*> argv = {const_cast<char*>(REGISTRY_TEST_WRITER), const_cast<char*>(id.c_str()),
                               const_cast<char*>(count.c_str()), nullptr};
    if (posix_spawn(&writer.pid, REGISTRY_TEST_WRITER, &actions, nullptr, argv.data(), environ) != 0) {
        writer.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    writer.startPipe = fds[1];
    return writer;
}

// Gives the exit code, or -1 if waitpid fails or the child ended by a signal rather than by exit.
int Wait(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

TEST(RegistryProcessTest, TwoProgramsWritingAtOnceLoseNoValue)
{
    TempRegistryHome home;   // inherited by the writers; no hive file exists yet, they create it together
    Writer first = SpawnWriter("0");
    Writer second = SpawnWriter("1");
    ASSERT_GT(first.pid, 0);
    ASSERT_GT(second.pid, 0);
    // Both ends are closed only after both spawns, so neither writer gets a head start.
    close(first.startPipe);
    close(second.startPipe);
    EXPECT_EQ(Wait(first.pid), 0);
    EXPECT_EQ(Wait(second.pid), 0);

    HKEY stress = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Stress", &stress), ERROR_SUCCESS);
    DWORD groups = 0;
    ASSERT_EQ(RegQueryInfoKey(stress, &groups, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(groups, 10u);   // each key created once, though both programs created it
    int found = 0;
    for (int w = 0; w < 2; ++w) {
        for (int i = 0; i < kValuesPerWriter; ++i) {
            // Writer w stores its value i under "Group <i mod 10>" as "P<w>-<i>"; for example
            // writer 1, value 37 is "P1-37" in "Group 7" and must read 37.
            const auto value = RegGetDword(stress, "Group " + std::to_string(i % 10), "P" + std::to_string(w) + "-" + std::to_string(i));
            if (value == static_cast<DWORD>(i)) {
                ++found;
            }
        }
    }
    // 2 writers × 1000 values = 2000, so a single lost write fails the test.
    EXPECT_EQ(found, 2 * kValuesPerWriter);
    RegCloseKey(stress);
}

}  // namespace
