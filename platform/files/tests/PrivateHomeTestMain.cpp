// The main of every test program. Each test process gets a home of its own (CNCSUITE_HOME: the registry store,
// the suite's profiles) in a fresh folder below the one it was given, or below the temporary folder when it was
// given none. Tests run many processes at a time, and one that writes a setting must never see another's write
// land between its own write and its check; a test run by hand must never touch the user's own store.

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

std::string ParentOfPrivateHomes()
{
    if (const char* given = std::getenv("CNCSUITE_HOME"); given && *given)
        return given;
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    return error ? std::string("/tmp") : temporary.string();
}

// An empty string when the folder cannot be made; the reason is printed.
std::string MakePrivateHome()
{
    const std::string parent = ParentOfPrivateHomes();
    std::error_code error;
    std::filesystem::create_directories(parent, error);
    std::string pattern = parent + "/test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "Cannot make a private test home below %s: %s\n", parent.c_str(), std::strerror(errno));
        return {};
    }
    return pattern;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string home = MakePrivateHome();
    if (home.empty())
        return EXIT_FAILURE;
    ::setenv("CNCSUITE_HOME", home.c_str(), 1);
    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return result;
}
