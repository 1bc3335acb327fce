#pragma once
// Points CNCSUITE_HOME at a fresh temporary folder for the life of the object (and of a test), so that tests
// never share hive files with each other, with parallel test binaries or with the user.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

class TempRegistryHome {
public:
    TempRegistryHome()
    {
        const char* previous = std::getenv("CNCSUITE_HOME");
        if (previous) {
            m_previous = previous;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "cncsuite-registry-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            ADD_FAILURE() << "mkdtemp failed";
        }
        m_folder = pattern;
        setenv("CNCSUITE_HOME", m_folder.c_str(), 1);
    }

    ~TempRegistryHome()
    {
        if (m_previous) {
            setenv("CNCSUITE_HOME", m_previous->c_str(), 1);
        } else {
            unsetenv("CNCSUITE_HOME");
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    TempRegistryHome(const TempRegistryHome&) = delete;
    TempRegistryHome& operator=(const TempRegistryHome&) = delete;

    const std::string& Folder() const { return m_folder; }

private:
    std::string m_folder;
    std::optional<std::string> m_previous;
};
