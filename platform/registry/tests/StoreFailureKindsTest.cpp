// What a store that fails is called, for every kind of failure SQLite meets under it: only a store SQLite finds
// damaged is named damaged (and its result code is ERROR_BADDB); a full disk, a file that may grow no larger, a
// read-only file system and a missing permission are named as what they are, with their own result codes and
// kinds, at opening as on a write. Each case runs in a child process of its own: a private mount namespace for a
// small full tmpfs or a read-only bind, a file-size limit, or another user.

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Registry.h"
#include "TempRegistryHome.h"

extern char** environ;

using namespace platform;

namespace storefailurekinds {
namespace {

// What a registry call in the child came to.
struct Outcome {
    LONG result = -1;
    int problem = -1;
    std::string sentence;
    std::string setupFailure;   // the child could not make the case (no mount rights, ...)
};

std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

// Runs setup, then the call, in a child; the child reports the call's result, the kind and the sentence. A setup
// that returns a text could not make the case.
Outcome InChild(const std::function<std::string()>& setup, const std::function<LONG()>& call)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {-1, -1, "", "no pipe"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string report;
        const std::string failure = setup();
        if (!failure.empty()) {
            report = "S\n" + failure;
        } else {
            const LONG result = call();
            report = "R\n" + std::to_string(result) + "\n" + std::to_string(static_cast<int>(RegLastStoreProblem())) +
                     "\n" + RegLastStoreFailure();
        }
        const ssize_t written = ::write(pipeFds[1], report.data(), report.size());
        (void)written;
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    const std::string report = ReadAll(pipeFds[0]);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    Outcome outcome;
    std::istringstream in(report);
    std::string kind;
    std::getline(in, kind);
    if (kind == "S") {
        std::getline(in, outcome.setupFailure, '\0');
        return outcome;
    }
    if (kind != "R") {
        outcome.setupFailure = "the child ended without a report";
        return outcome;
    }
    std::string line;
    std::getline(in, line);
    outcome.result = std::stol(line);
    std::getline(in, line);
    outcome.problem = std::stoi(line);
    std::getline(in, outcome.sentence, '\0');
    return outcome;
}

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

// A private mount namespace for the child, so that what it mounts is seen by it alone.
std::string PrivateMounts()
{
    if (::unshare(CLONE_NEWNS) != 0)
        return Errno("unshare");
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return Errno("private mounts");
    return {};
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string ReadOnlyBind(const std::string& folder)
{
    if (std::string failure = PrivateMounts(); !failure.empty())
        return failure;
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return Errno("bind");
    if (::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        return Errno("read-only remount");
    return {};
}

// A registry call whose result code is kept: a read of the value the store holds.
LONG Read()
{
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\A", &key);
    if (opened != ERROR_SUCCESS)
        return opened;
    DWORD type = 0;
    std::vector<std::uint8_t> data;
    const LONG result = RegQueryValueEx(key, "V", &type, &data);
    RegCloseKey(key);
    return result;
}

// A write larger than any room left.
LONG WriteLarge() { return RegSetString(HKEY_CURRENT_USER, "Software\\A", "Large", std::string(600000, 'x')); }

// Writes the value with the built `reg`, a process of its own: the store file holds everything when it ends.
bool AddWithReg()
{
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(REG_COMMAND), const_cast<char*>("add"), const_cast<char*>("HKCU\\Software\\A"),
                    const_cast<char*>("/v"), const_cast<char*>("V"), const_cast<char*>("/d"), const_cast<char*>("x"),
                    const_cast<char*>("/f"), nullptr};
    if (posix_spawn(&pid, REG_COMMAND, nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

enum class When { AtOpening, OnAWrite };

using Setup = std::function<std::string(const std::string& folder, const std::string& file)>;

struct Case {
    const char* name;
    When when;
    Setup before;    // before the store is opened
    Setup trouble;   // the trouble itself: before the read at opening, after it for a write
    LONG result;
    RegStoreProblem problem;
    const char* said;   // what the sentence says after the store's file
};

std::string Nothing(const std::string&, const std::string&) { return {}; }

// The registry folder becomes a small tmpfs holding the store as it was (its file and its write-ahead log).
std::string SmallDiskUnder(const std::string& folder, const std::string& file)
{
    const std::string store = ReadFileBytes(file);
    const bool logged = std::filesystem::exists(file + "-wal");
    const std::string log = logged ? ReadFileBytes(file + "-wal") : std::string();
    if (std::string failure = PrivateMounts(); !failure.empty())
        return failure;
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") != 0)
        return Errno("tmpfs");
    std::ofstream(file, std::ios::binary) << store;
    if (logged)
        std::ofstream(file + "-wal", std::ios::binary) << log;
    return {};
}

// What room is left on it is taken.
std::string FillDisk(const std::string& folder, const std::string&)
{
    const int filler = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
    if (filler < 0)
        return Errno("filler");
    const std::string block(4096, 'f');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    ::close(filler);
    return {};
}

Setup FileSizeLimit(rlim_t bytes)
{
    return [bytes](const std::string&, const std::string&) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? std::string() : Errno("file-size limit");
    };
}

class StoreFailureKinds : public testing::TestWithParam<Case> {};

TEST_P(StoreFailureKinds, AreNamedAsWhatTheyAre)
{
    const Case& c = GetParam();
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounts, another user and a file-size limit are set up as the superuser";
    TempRegistryHome home;
    ASSERT_TRUE(AddWithReg());
    const std::string folder = home.Folder() + "/registry";
    const std::string file = folder + "/HKEY_CURRENT_USER.db";
    ASSERT_EQ(::chmod(home.Folder().c_str(), 0755), 0);

    const Outcome outcome = InChild(
        [&] {
            if (std::string failure = c.before(folder, file); !failure.empty())
                return failure;
            if (c.when == When::OnAWrite && Read() != ERROR_SUCCESS)   // the store opens before the trouble
                return "the store did not open before the trouble: " + RegLastStoreFailure();
            return c.trouble(folder, file);
        },
        c.when == When::OnAWrite ? std::function<LONG()>(WriteLarge) : std::function<LONG()>(Read));
    if (!outcome.setupFailure.empty())
        GTEST_SKIP() << "the case cannot be made here: " << outcome.setupFailure;
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.problem, static_cast<int>(c.problem));
    EXPECT_EQ(outcome.sentence, "The registry store of HKEY_CURRENT_USER (" + file + ") " + c.said + ".");
    if (c.problem != RegStoreProblem::Damaged) {
        EXPECT_EQ(outcome.sentence.find("damaged"), std::string::npos) << outcome.sentence;
    }
}

const Case kCases[] = {
    {"NotAStore", When::AtOpening, Nothing,
     [](const std::string&, const std::string& file) {
         std::ofstream(file, std::ios::out | std::ios::binary | std::ios::trunc) << std::string(8192, 'z');
         ::unlink((file + "-wal").c_str());
         return std::string();
     },
     ERROR_BADDB, RegStoreProblem::Damaged, "is damaged: it is not a registry store"},
    {"FullDiskAtOpening", When::AtOpening, SmallDiskUnder, FillDisk, ERROR_DISK_FULL, RegStoreProblem::NoSpace,
     "cannot be written: the disk is full (No space left on device)"},
    {"FullDiskOnAWrite", When::OnAWrite, SmallDiskUnder, FillDisk, ERROR_DISK_FULL, RegStoreProblem::NoSpace,
     "cannot be written: the disk is full (No space left on device)"},
    {"FileSizeLimitAtOpening", When::AtOpening, Nothing, FileSizeLimit(16 * 1024), ERROR_DISK_FULL,
     RegStoreProblem::NoSpace, "cannot be written: the file may grow no larger (File too large)"},
    {"FileSizeLimitOnAWrite", When::OnAWrite, Nothing, FileSizeLimit(64 * 1024), ERROR_DISK_FULL,
     RegStoreProblem::NoSpace, "cannot be written: the file may grow no larger (File too large)"},
    {"ReadOnlyFileSystemAtOpening", When::AtOpening, Nothing,
     [](const std::string& folder, const std::string&) { return ReadOnlyBind(folder); }, ERROR_WRITE_PROTECT,
     RegStoreProblem::ReadOnly, "cannot be opened: its file system is read-only"},
    {"NoPermissionAtOpening", When::AtOpening, Nothing,
     [](const std::string& folder, const std::string& file) {
         if (::chmod(file.c_str(), 0444) != 0 || ::chmod(folder.c_str(), 0555) != 0)
             return Errno("chmod");
         if (::setgid(65534) != 0 || ::setuid(65534) != 0)
             return Errno("another user");
         return std::string();
     },
     ERROR_ACCESS_DENIED, RegStoreProblem::NoPermission, "cannot be opened: Permission denied"},
    {"NoPermissionForItsFolder", When::AtOpening, Nothing,
     [](const std::string& folder, const std::string& file) {
         // The store may be written, but its journal cannot be made beside it.
         if (::chmod(file.c_str(), 0666) != 0 || ::chmod(folder.c_str(), 0555) != 0)
             return Errno("chmod");
         if (::setgid(65534) != 0 || ::setuid(65534) != 0)
             return Errno("another user");
         return std::string();
     },
     ERROR_ACCESS_DENIED, RegStoreProblem::NoPermission, "cannot be opened: Permission denied"},
};

INSTANTIATE_TEST_SUITE_P(Cases, StoreFailureKinds, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace storefailurekinds
