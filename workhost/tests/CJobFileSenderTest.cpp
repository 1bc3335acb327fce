// The copies jobs are sent from, in the temporary folder every WorkHost of the machine shares: a WorkHost that
// starts (and removes the copies killed WorkHosts left there) while another takes the copy of its next job never
// takes that copy from under it.

#include "CJobFileSender.h"

#include "FileBytes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// TMPDIR names a fresh folder for the test's lifetime.
class PrivateTemporaryFolder {
public:
    PrivateTemporaryFolder()
    {
        if (const char* old = std::getenv("TMPDIR"))
            m_old = old;
        ::setenv("TMPDIR", m_folder.Path().c_str(), 1);
    }
    ~PrivateTemporaryFolder()
    {
        if (m_old)
            ::setenv("TMPDIR", m_old->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    const std::string& Path() const { return m_folder.Path(); }

private:
    TempFolder m_folder;
    std::optional<std::string> m_old;
};

TEST(JobFileSender, ACopyTakenWhileAnotherWorkHostStartsStaysWhole)
{
    TempFolder jobs;
    const PrivateTemporaryFolder temporary;
    const std::string job = jobs / "part.nc";
    const std::string bytes = "G1 X1 Y2\n";
    WriteBytes(job, bytes);

    std::atomic<bool> sending{true};
    std::thread starts([&] {
        while (sending)
            CJobFileSender::RemoveLeftCopies();
    });
    int lost = 0;
    std::string firstWhy;
    for (int round = 0; round < 3000; ++round) {
        CJobFileSender sender;
        std::string why;
        const CJobFileSender::Taken taken = sender.Take(jobs / "part.nc", why);
        if (taken != CJobFileSender::Taken::Yes && firstWhy.empty())
            firstWhy = why.empty() ? "refused" : why;
        lost += taken != CJobFileSender::Taken::Yes;
    }
    sending = false;
    starts.join();
    EXPECT_EQ(lost, 0) << firstWhy;
    EXPECT_TRUE(fs::is_empty(temporary.Path())) << "every copy was let go at its end";
}

}  // namespace
