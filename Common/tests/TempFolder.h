#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end of a test.
// With `asSuiteHome`, CNCSUITE_HOME points at it for the test's lifetime.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

class TempFolder {
public:
    explicit TempFolder(bool asSuiteHome = false)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "cncsuite-common-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data()) ? pattern : std::string();
        if (asSuiteHome) {
            if (const char* old = std::getenv("CNCSUITE_HOME"))
                m_oldHome = old;
            ::setenv("CNCSUITE_HOME", m_path.c_str(), 1);
            m_ownsHome = true;
        }
    }
    ~TempFolder()
    {
        if (m_ownsHome) {
            if (m_oldHome)
                ::setenv("CNCSUITE_HOME", m_oldHome->c_str(), 1);
            else
                ::unsetenv("CNCSUITE_HOME");
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
    std::optional<std::string> m_oldHome;
    bool m_ownsHome = false;
};
