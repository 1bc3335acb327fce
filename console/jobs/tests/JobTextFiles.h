#pragma once
// Job texts for tests, read from files in a folder of the test's own as the console reads them.

#include "NJobText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace ZEL::test {

class JobTextFiles {
public:
    JobTextFiles()
        : m_folder(std::filesystem::temp_directory_path() /
                   ("cncsuite-jobs-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count)))
    {
        std::filesystem::create_directories(m_folder);
    }
    ~JobTextFiles() { std::filesystem::remove_all(m_folder); }
    JobTextFiles(const JobTextFiles&) = delete;
    JobTextFiles& operator=(const JobTextFiles&) = delete;

    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path path = m_folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // A job document opened from a file of that name and content, titled by the name.
    std::shared_ptr<NJobText> Open(JobKind kind, const std::string& name, const std::string& bytes) const
    {
        auto job = std::make_shared<NJobText>(kind);
        EXPECT_TRUE(job->ReadFile(Write(name, bytes)));
        job->SetTitle(name);
        job->SetPathName((m_folder / name).string());
        return job;
    }

    const std::filesystem::path& Folder() const { return m_folder; }

private:
    static inline int s_count = 0;
    std::filesystem::path m_folder;
};

}  // namespace ZEL::test
