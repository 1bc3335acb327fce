/*
 * Runs the built reg command as a child process against a temporary registry home and checks its
 * exit code, standard output and standard error. The tests cover adding, querying and deleting
 * values, help, refused command lines and names past the limits. They also check how a store that
 * is damaged, unreadable, locked or stopped by a file-size limit is reported. RunReg spawns reg
 * with this process's environment and collects its output from files. The tests read the store
 * back directly through the Reg* calls to confirm what reg wrote or left alone.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DamagedStoreFile.h"
#include "MachineLoad.h"
#include "PollUntil.h"
#include "Registry.h"
#include "TempRegistryHome.h"

#include <sqlite3.h>

// The child gets this process's environment, so reg works in the same registry folder as the
// direct Reg* calls of each test.
extern char** environ;

using namespace platform;

namespace {

// exitCode stays -1 unless reg ended by exiting, and endedBySignal stays 0 unless a signal ended
// it.
struct Outcome {
    int exitCode = -1;
    int endedBySignal = 0;
    std::string out;
    std::string err;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the built `reg` with an argument vector; standard input is empty, so every question is answered No. It
// starts with the file-size signal at its default, as from a shell, and under the given limit on file size.
Outcome RunReg(const TempRegistryHome& home, const std::vector<std::string>& args, rlim_t fileSizeLimit = RLIM_INFINITY)
{
    // Output goes to files in the home folder, truncated on each run, and is read back only after
    // reg has ended.
    const std::string outPath = home.Folder() + "/reg.out";
    const std::string errPath = home.Folder() + "/reg.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The argument strings belong to args, which outlives the spawn; the vector ends with a null
    // pointer as execve requires.
    std::vector<char*> argv{const_cast<char*>(REG_COMMAND)};
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    Outcome outcome;
    pid_t pid = -1;
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // SIGXFSZ is reset to its default in the child, so an ignored disposition inherited from the
    // test runner cannot hide it. With the default, passing the file-size limit would end reg by
    // the signal, which AFileSizeLimitIsAFailedWriteNotTheEndOfReg checks does not happen.
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    // The child takes the limit from this process, which has it only for the start.
    rlimit normal{};
    getrlimit(RLIMIT_FSIZE, &normal);
    if (fileSizeLimit != RLIM_INFINITY) {
        rlimit limited = normal;
        limited.rlim_cur = fileSizeLimit;
        // Only the soft limit is lowered, and only around the spawn; the restore right after keeps
        // the test process itself unlimited.
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    const int spawned = posix_spawn(&pid, REG_COMMAND, &actions, &attributes, argv.data(), environ);
    setrlimit(RLIMIT_FSIZE, &normal);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // A reg that runs past the deadline is stopped and counts as failed (exit code -1).
    int status = 0;
    pid_t ended = 0;
    // waitpid with WNOHANG is polled every 5 ms until it returns nonzero: the pid once reg has
    // ended, or -1 on error.
    if (spawned == 0 && !platform::PollUntil([&] { return (ended = waitpid(pid, &status, WNOHANG)) != 0; },
                                             platform::LoadScaled(std::chrono::seconds(60)),
                                             std::chrono::milliseconds(5))) {
        // A reg past the deadline is killed and then reaped, so no zombie remains.
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "reg did not end within a minute (longer on a busy machine)";
    }
    // If waitpid failed (-1), neither field is set and the outcome counts as failed.
    if (ended == pid && WIFEXITED(status)) {
        outcome.exitCode = WEXITSTATUS(status);
    }
    if (ended == pid && WIFSIGNALED(status)) {
        outcome.endedBySignal = WTERMSIG(status);
    }
    outcome.out = ReadFile(outPath);
    outcome.err = ReadFile(errPath);
    return outcome;
}

TEST(RegCommandTest, AddsAndQueriesValuesThatTheProgramsRead)
{
    TempRegistryHome home;
    const std::string key = "HKLM\\SOFTWARE\\Zellmark\\Kelvane Interface\\CCP\\Com 1";

    // The hexadecimal data 0x1C200 is 115200 (65536 + 12·4096 + 2·256).
    Outcome r = RunReg(home, {"add", key, "/v", "Baudrate", "/t", "REG_DWORD", "/d", "0x1C200"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "The operation completed successfully.\n");
    EXPECT_EQ(RegGetDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zellmark\\Kelvane Interface\\CCP\\Com 1", "Baudrate"), 115200u);

    // Text is UTF-8 in the store as on the terminal; a data word that starts with "/" is data, not a switch.
    ASSERT_EQ(RunReg(home, {"ADD", key + "\\Address 0", "-V", "Name", "/d", "Gr\xC3\xB6\xC3\x9F" "e"}).exitCode, 0);
    // The line before used "ADD" and "-V" and gave no /t: commands and switches are taken in any
    // case, with '-' as well as '/', and the type defaults to REG_SZ, as the later query shows.
    EXPECT_EQ(RegGetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zellmark\\Kelvane Interface\\CCP\\Com 1\\Address 0", "Name"),
              std::string("Gr\xC3\xB6\xC3\x9F" "e"));
    // "/dev/ttyUSB0" follows /d, so it is stored as the data although it begins with '/'.
    ASSERT_EQ(RunReg(home, {"add", "HKCU\\Software\\CncSuite\\Ports", "/v", "COM1", "/d", "/dev/ttyUSB0"}).exitCode, 0);
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "Software\\CncSuite\\Ports", "COM1"), "/dev/ttyUSB0");

    // The name is matched without regard to case; the output spells out the hive, shows the stored
    // name "Baudrate" and prints the DWORD in lowercase hexadecimal.
    r = RunReg(home, {"query", key, "/v", "baudrate"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Zellmark\\Kelvane Interface\\CCP\\Com 1\n"
                     "    Baudrate    REG_DWORD    0x1c200\n\n");

    // The type is accepted in lower case; the bytes are printed back in uppercase hex as 00FF10.
    ASSERT_EQ(RunReg(home, {"add", key, "/v", "Raw", "/t", "reg_binary", "/d", "00ff10"}).exitCode, 0);
    // With /s every key of the subtree gets a header line after a blank line, and CCP, which holds
    // no values, shows only its header.
    r = RunReg(home, {"query", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Zellmark\\Kelvane Interface\\CCP", "/s"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Zellmark\\Kelvane Interface\\CCP\n"
                     "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Zellmark\\Kelvane Interface\\CCP\\Com 1\n"
                     "    Baudrate    REG_DWORD    0x1c200\n"
                     "    Raw    REG_BINARY    00FF10\n"
                     "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Zellmark\\Kelvane Interface\\CCP\\Com 1\\Address 0\n"
                     "    Name    REG_SZ    Gr\xC3\xB6\xC3\x9F" "e\n\n");

    // Overwriting asks first; with nobody to answer nothing changes. /f does not ask.
    r = RunReg(home, {"add", key, "/v", "Baudrate", "/t", "REG_DWORD", "/d", "9600"});
    // Without /f and with an empty standard input, the overwrite is declined, reg exits with 1 and
    // the old value stays.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(RegGetDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zellmark\\Kelvane Interface\\CCP\\Com 1", "Baudrate"), 115200u);
    ASSERT_EQ(RunReg(home, {"add", key, "/v", "Baudrate", "/t", "REG_DWORD", "/d", "9600", "/f"}).exitCode, 0);
    EXPECT_EQ(RegGetDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zellmark\\Kelvane Interface\\CCP\\Com 1", "Baudrate"), 9600u);

    // After the value is deleted, querying it fails with the not-found message on standard error.
    ASSERT_EQ(RunReg(home, {"delete", key, "/v", "Baudrate", "/f"}).exitCode, 0);
    r = RunReg(home, {"query", key, "/v", "Baudrate"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ERROR: The system was unable to find the specified registry key or value.\n");
    // Deleting a key removes its whole subtree, so the key cannot be queried afterwards.
    ASSERT_EQ(RunReg(home, {"delete", "HKLM\\SOFTWARE\\Zellmark", "/f"}).exitCode, 0);
    EXPECT_EQ(RunReg(home, {"query", "HKLM\\SOFTWARE\\Zellmark"}).exitCode, 1);
}

TEST(RegCommandTest, PrintsItsUsageWhenAskedForHelp)
{
    TempRegistryHome home;
    // Six spellings of the help request each print the usage on standard output, exit with 0 and
    // write nothing to standard error.
    for (const char* ask : {"/?", "-?", "--help", "-h", "/H", "-help"}) {
        const Outcome r = RunReg(home, {ask});
        EXPECT_EQ(r.exitCode, 0) << ask;
        EXPECT_NE(r.out.find("REG QUERY"), std::string::npos) << ask;
        EXPECT_TRUE(r.err.empty()) << ask << ": " << r.err;
    }
}

TEST(RegCommandTest, RefusesBadCommandLines)
{
    TempRegistryHome home;
    // In order: no arguments, no key, an unknown operation, an unknown hive, DWORD data that is
    // not a number, an odd count of hex digits, an unsupported type, /v with no name and no data,
    // and deleting a whole hive.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"query"},
        {"frobnicate", "HKCU\\Software"},
        {"query", "HKXX\\Software"},
        {"add", "HKCU\\Software\\T", "/v", "N", "/t", "REG_DWORD", "/d", "12ab"},
        {"add", "HKCU\\Software\\T", "/v", "N", "/t", "REG_BINARY", "/d", "abc"},
        {"add", "HKCU\\Software\\T", "/v", "N", "/t", "REG_MULTI_SZ", "/d", "x"},
        {"add", "HKCU\\Software\\T", "/v"},
        {"delete", "HKCU", "/f"},   // a whole hive
    };
    for (const auto& args : bad) {
        const Outcome r = RunReg(home, args);
        EXPECT_EQ(r.exitCode, 1) << (args.empty() ? "" : args[0]);
        // Every refusal must start standard error with "ERROR: ".
        EXPECT_EQ(r.err.rfind("ERROR: ", 0), 0u) << r.err;
    }
    // None of the refused adds may have left the value N behind.
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, "Software\\T", "N"), std::nullopt);
}

}  // namespace

namespace {

// Each damage of the HKCU store is named with the file and what is wrong, by every operation, at once.
TEST(RegCommandTest, AStoreThatCannotBeOpenedIsNamedWithWhatIsWrong)
{
    struct Damage {
        const char* name;
        std::function<void(const std::string& file)> apply;
        std::string said;
    };
    // Builds a damage step that runs one SQL statement directly on the store file, bypassing the
    // registry's own checks.
    const auto execute = [](const char* sql) {
        return [sql](const std::string& file) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        };
    };
    // The first three break the root row of the keys table (id 1) in different ways; the last
    // replaces the whole file with bytes that are no database.
    const std::vector<Damage> damages = {
        {"root its own parent", execute("UPDATE keys SET parent = 1 WHERE id = 1"),
         "is damaged: its root key lists itself as its parent (a cycle)."},
        {"root below a key", execute("UPDATE keys SET parent = 2 WHERE id = 1"),
         "is damaged: its root key has a parent."},
        {"no root", execute("DELETE FROM keys WHERE id = 1"), "is damaged: it has no root key."},
        {"random bytes",
         [](const std::string& file) {
             // The write-ahead log and shared-memory files of the old database are removed, so
             // nothing of it goes along with the new bytes.
             std::remove((file + "-wal").c_str());
             std::remove((file + "-shm").c_str());
             std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(8192, '\x5A');
         },
         "is damaged: it is not a registry store."},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        TempRegistryHome home;
        // A first add creates the store file, so there is a file to damage.
        ASSERT_EQ(RunReg(home, {"add", "HKCU\\Software\\A", "/v", "V", "/d", "x", "/f"}).exitCode, 0);
        const std::string file = home.Folder() + "/registry/HKEY_CURRENT_USER.db";
        damage.apply(file);

        // The same sentence, naming the hive, the file and the damage, is expected from every
        // operation.
        const std::string expected = "ERROR: The registry store of HKEY_CURRENT_USER (" + file + ") " + damage.said + "\n";
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"query", "HKCU", "/s"}, std::vector<std::string>{"delete", "HKCU\\Software", "/f"},
              std::vector<std::string>{"add", "HKCU\\Software\\B", "/v", "V", "/d", "y", "/f"}}) {
            const Outcome r = RunReg(home, args);
            EXPECT_EQ(r.exitCode, 1) << args[0];
            EXPECT_EQ(r.err, expected) << args[0];
            // A query may print a little before it stops, but it must not list a tree from a
            // damaged store.
            EXPECT_LT(r.out.size(), 1000u) << args[0];
        }
    }
}

// A limit on file size that the store's growth passes: reg says the write failed and exits with a failure, as
// every other program of the suite does, instead of being ended by the file-size signal.
TEST(RegCommandTest, AFileSizeLimitIsAFailedWriteNotTheEndOfReg)
{
    TempRegistryHome home;
    // The store is created under no limit, so only the following large write meets the limit.
    ASSERT_EQ(RunReg(home, {"add", "HKCU\\Software\\A", "/v", "V", "/d", "x", "/f"}).exitCode, 0);
    const std::string large(100000, 'd');
    // 100000 bytes of data under a 16384-byte soft limit: the store must grow past the limit to
    // take the value.
    const Outcome r = RunReg(home, {"add", "HKCU\\Software\\A", "/v", "Large", "/d", large, "/f"}, 16384);
    EXPECT_EQ(r.endedBySignal, 0);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("ERROR: ", 0), 0u) << r.err;
    EXPECT_EQ(r.out, "");
    // The failed write leaves the earlier value and adds nothing, so the store stays whole.
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "Software\\A", "V"), "x") << "the store stays whole";
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "Software\\A", "Large"), std::nullopt);
}

// A store the user may not write is named with the system's reason, not as damaged.
TEST(RegCommandTest, AStoreWithoutPermissionIsNamedWithTheReason)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser may open any file";
    TempRegistryHome home;
    ASSERT_EQ(RunReg(home, {"add", "HKCU\\Software\\A", "/v", "V", "/d", "x", "/f"}).exitCode, 0);
    const std::string file = home.Folder() + "/registry/HKEY_CURRENT_USER.db";
    // Mode 0 takes every permission from the owner, so the store file cannot be opened.
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
    const Outcome r = RunReg(home, {"add", "HKCU\\Software\\B", "/v", "V", "/d", "y", "/f"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ERROR: The registry store of HKEY_CURRENT_USER (" + file + ") cannot be opened: Permission denied.\n");
}

}  // namespace

namespace {

std::string ValueData(int i)
{
    char name[16];
    std::snprintf(name, sizeof name, "V%03d", i);
    // For i = 7 this gives "MARKER-V007-" followed by 200 'd': 212 bytes. The unique marker lets
    // one value's page be found in the file.
    return std::string("MARKER-") + name + "-" + std::string(200, 'd');
}

std::string ValueName(int i)
{
    char name[16];
    std::snprintf(name, sizeof name, "V%03d", i);
    // Zero-padded to three digits, for example "V007".
    return name;
}

// A page inside the store is damaged after the store was made: every command that reaches it names the store
// file and the damage and fails; a query shows what it can read and still fails, instead of leaving values out
// without a word; nothing says "Access is denied.".
TEST(RegCommandTest, ADamagedPageInsideTheStoreIsNamedByEveryCommandThatMeetsIt)
{
    TempRegistryHome home;
    // 300 values of 212 bytes spread over many pages, so damaging the one page that holds V150
    // leaves other pages readable.
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(RegSetString(HKEY_CURRENT_USER, "Software\\Many", ValueName(i), ValueData(i)), ERROR_SUCCESS);
    }
    ASSERT_EQ(RegSetString(HKEY_CURRENT_USER, "Software\\Kept", "Kept", "yes"), ERROR_SUCCESS);
    const std::string file = home.Folder() + "/registry/HKEY_CURRENT_USER.db";
    ASSERT_TRUE(regtest::DamagePageHolding(file, "MARKER-V150-"));
    const std::string damage =
        "ERROR: The registry store of HKEY_CURRENT_USER (" + file + ") is damaged: database disk image is malformed.";

    // The walk of the whole hive goes on past the damaged key, yet exits with 1 and names both the
    // damage and the key whose later values are missing.
    Outcome r = RunReg(home, {"query", "HKCU", "/s"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, damage + " The values of HKEY_CURRENT_USER\\Software\\Many after the last one shown could not be read.\n");
    EXPECT_NE(r.out.find("\nHKEY_CURRENT_USER\\Software\\Kept\n"), std::string::npos) << "the walk goes on";

    // Reading the one value, overwriting it and deleting all values of the key each meet the
    // damaged page and fail with the damage sentence alone.
    for (const std::vector<std::string>& args : {
             std::vector<std::string>{"query", "HKCU\\Software\\Many", "/v", "V150"},
             std::vector<std::string>{"add", "HKCU\\Software\\Many", "/v", "V150", "/d", "y", "/f"},
             std::vector<std::string>{"delete", "HKCU\\Software\\Many", "/va", "/f"},
         }) {
        r = RunReg(home, args);
        EXPECT_EQ(r.exitCode, 1) << args[0];
        EXPECT_EQ(r.err, damage + "\n") << args[0];
    }
}

// Another program holds the store's write lock for longer than a writer waits: reading goes on, and the write
// is refused with the store named as locked, not as "Access is denied.".
TEST(RegCommandTest, AStoreLockedByAnotherProgramIsNamedAsLocked)
{
    TempRegistryHome home;
    ASSERT_EQ(RunReg(home, {"add", "HKCU\\Software\\A", "/v", "V", "/d", "x", "/f"}).exitCode, 0);
    const std::string file = home.Folder() + "/registry/HKEY_CURRENT_USER.db";
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock on a second connection and holds it until the ROLLBACK
    // below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    // A reader is not blocked by the held write lock.
    Outcome r = RunReg(home, {"query", "HKCU\\Software\\A", "/v", "V"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The write waits, gives up and names the lock and how long it waited, as in the expected
    // text.
    r = RunReg(home, {"add", "HKCU\\Software\\A", "/v", "V", "/d", "y", "/f"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ERROR: The registry store of HKEY_CURRENT_USER (" + file +
                         ") is locked by another program, which has held it for longer than 10 seconds.\n");

    // Releasing the lock shows the refused write changed nothing: V is still "x".
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "Software\\A", "V"), "x");
}

// Names past the registry's limits are refused with what is wrong; names at the limits are taken.
TEST(RegCommandTest, NamesPastTheLimitsAreRefusedWithTheReason)
{
    TempRegistryHome home;
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    };
    // A key name part holds at most 255 characters and a value name at most 16383; each case tries
    // the limit and one past it.
    const std::string keyAtLimit(255, 'k');
    const std::string valueAtLimit(16383, 'v');
    const std::vector<Case> cases = {
        {{"add", "HKCU\\Software\\A", "/v", valueAtLimit, "/d", "x", "/f"}, 0, ""},
        {{"add", "HKCU\\Software\\A", "/v", valueAtLimit + "v", "/d", "x", "/f"},
         1,
         "ERROR: Invalid value name: it is 16384 characters long, and a value name holds at most 16383.\n"},
        {{"add", "HKCU\\Software\\" + keyAtLimit, "/v", "V", "/d", "x", "/f"}, 0, ""},
        {{"add", "HKCU\\Software\\" + keyAtLimit + "k", "/v", "V", "/d", "x", "/f"},
         1,
         "ERROR: Invalid key name: a part of it is 256 characters long, and a key name holds at most 255.\n"},
        {{"query", "HKCU\\Software\\\\A"},
         1,
         "ERROR: Invalid key name: it has an empty part (a backslash at its start or two in a row).\n"},
    };
    // The last case's key has two backslashes in a row, an empty part that is refused before the
    // store is touched.
    for (const Case& c : cases) {
        // The names are too long to print, so each case is labelled by the length of its key path
        // and its count of arguments.
        SCOPED_TRACE(c.args[0] + " of a key path of " + std::to_string(c.args[1].size()) + " characters, " +
                     std::to_string(c.args.size()) + " arguments");
        const Outcome r = RunReg(home, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.err, c.err);
    }
    // The value whose name is exactly at the limit was stored and can be read back by that name.
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "Software\\A", valueAtLimit), "x");
}

}  // namespace
