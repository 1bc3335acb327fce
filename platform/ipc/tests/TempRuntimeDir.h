#pragma once
// Points XDG_RUNTIME_DIR at a fresh private folder for one test, so that parallel tests never meet each
// other's sockets, and removes it afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace platform {

class TempRuntimeDir : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/ipc-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        runtimeDir = pattern;
        setenv("XDG_RUNTIME_DIR", pattern, 1);
    }
    void TearDown() override
    {
        unsetenv("XDG_RUNTIME_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(runtimeDir, ignored);
    }

    std::filesystem::path runtimeDir;
};

}  // namespace platform
