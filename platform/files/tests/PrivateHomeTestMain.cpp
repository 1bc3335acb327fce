// The main of every test program. Each test process gets a home of its own (CNCSUITE_HOME: the registry store,
// the suite's profiles) in a fresh folder below the one it was given, or below the temporary folder when it was
// given none, and a runtime folder of its own (XDG_RUNTIME_DIR: single-instance locks, the local sockets the
// programs broadcast on). Tests run many processes at a time: one that writes a setting must never see another's
// write land between its own write and its check, and a program one test starts must never take a lock or a
// broadcast meant for another's. A test run by hand never touches the user's own store or running programs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

std::string TemporaryFolder()
{
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    return error ? std::string("/tmp") : temporary.string();
}

std::string GivenHome()
{
    const char* given = std::getenv("CNCSUITE_HOME");
    return given && *given ? given : TemporaryFolder();
}

// A fresh folder only this user can enter (mkdtemp makes it 0700); empty when it cannot be made, with the reason
// printed.
std::string MakeFolderBelow(const std::string& parent, const char* stem)
{
    std::error_code ignored;
    std::filesystem::create_directories(parent, ignored);
    std::string pattern = parent + "/" + stem + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "Cannot make a private test folder below %s: %s\n", parent.c_str(), std::strerror(errno));
        return {};
    }
    return pattern;
}

void RemoveFolder(const std::string& folder)
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// A death test's child runs main again, and must stay in its parent's folders, which the parent removes.
bool IsDeathTestChild(int argc, char** argv)
{
    constexpr char kChildFlag[] = "--gtest_internal_run_death_test";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], kChildFlag, sizeof kChildFlag - 1) == 0)
            return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (IsDeathTestChild(argc, argv)) {
        ::testing::InitGoogleMock(&argc, argv);
        return RUN_ALL_TESTS();
    }
    const std::string home = MakeFolderBelow(GivenHome(), "test");
    // Socket paths have a short limit, so the runtime folder sits in the temporary folder, not in the build tree.
    const std::string runtime = home.empty() ? std::string() : MakeFolderBelow(TemporaryFolder(), "cncsuite-test");
    if (home.empty() || runtime.empty()) {
        RemoveFolder(home);
        return EXIT_FAILURE;
    }
    ::setenv("CNCSUITE_HOME", home.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    RemoveFolder(runtime);
    RemoveFolder(home);
    return result;
}
