// A file read whole while another program writes it: each change lands in the middle of a reading (after its
// first block), and what the reading gives must be one version of the file, whole, or a failure that says so.

#include "StillFileReading.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Two versions of a source of more than one block, alike in size and lines but with other numbers, as a plot
// re-posted after an edit.
std::string Version(char digit, std::size_t size)
{
    std::string bytes;
    while (bytes.size() < size)
        bytes += std::string("PD") + digit + "12," + digit + "34;\n";
    bytes.resize(size);
    return bytes;
}

void WriteInPlace(const std::string& path, const std::string& bytes)
{
    // As a program that writes over the file without emptying it first: the name keeps its file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(bytes.size())), 0);
    ::close(fd);
}

class StillFileReadingTest : public testing::Test {
protected:
    StillFileReadingTest()
    {
        std::string pattern = (fs::temp_directory_path() / "still-reading-XXXXXX").string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        path = (folder / "part.plt").string();
        std::ofstream(path, std::ios::binary) << first;
    }
    ~StillFileReadingTest() override
    {
        StillFileReading::SetBlockHook(nullptr);
        fs::remove_all(folder);
    }

    // Runs `change` after the first block of each reading numbered below `readings`.
    void ChangeDuringReadings(int readings, const std::function<void()>& change)
    {
        StillFileReading::SetBlockHook([readings, change, done = -1](int reading, std::size_t) mutable {
            if (reading < readings && reading != done) {
                done = reading;
                change();
            }
        });
    }

    const std::size_t size = StillFileReading::kBlock * 2 + 1000;
    const std::string first = Version('1', size);
    const std::string second = Version('2', size);
    fs::path folder;
    std::string path;
};

struct ChangeCase {
    const char* what;
    std::function<std::string(const std::string& first, const std::string& second)> nowHolds;
};

TEST_F(StillFileReadingTest, AFileChangedWhileItIsReadIsReadAgainWholeAsItNowStands)
{
    const ChangeCase cases[] = {
        {"written over in place", [](const std::string&, const std::string& b) { return b; }},
        {"cut short", [](const std::string& a, const std::string&) { return a.substr(0, a.size() / 3); }},
        {"grown", [](const std::string& a, const std::string& b) { return a + b; }},
        {"emptied", [](const std::string&, const std::string&) { return std::string(); }},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteInPlace(path, first);
        const std::string now = c.nowHolds(first, second);
        ChangeDuringReadings(1, [&] { WriteInPlace(path, now); });
        std::string bytes;
        std::string why;
        ASSERT_TRUE(StillFileReading::ReadWhole(path, bytes, why)) << why;
        EXPECT_TRUE(bytes == now) << "read " << bytes.size() << " bytes of a file now " << now.size() << " long";
    }
}

TEST_F(StillFileReadingTest, AFileThatChangesAtEveryReadingIsRefusedWithItsName)
{
    int written = 0;
    ChangeDuringReadings(StillFileReading::kMostReadings, [&] {
        WriteInPlace(path, ++written % 2 ? second : first);
    });
    std::string bytes;
    std::string why;
    EXPECT_FALSE(StillFileReading::ReadWhole(path, bytes, why));
    EXPECT_EQ(written, StillFileReading::kMostReadings);
    EXPECT_NE(why.find(path), std::string::npos) << why;
    EXPECT_NE(why.find("changed while it was being read"), std::string::npos) << why;
}

// A program writing the file in place pauses between its writes: the reading that saw its first write must not
// take the half-written file, which stands still in the pause, for a whole one. Its second write comes a little
// while after the first, far within the time a file seen changing is left to settle.
TEST_F(StillFileReadingTest, AFileSeenChangingIsReadAgainOnlyOnceItsWriterHasFinished)
{
    const std::size_t half = size / 2;
    std::thread secondWrite;
    std::atomic<bool> finished{false};
    ChangeDuringReadings(1, [&] {
        WriteInPlace(path, second.substr(0, half) + first.substr(half));
        secondWrite = std::thread([&] {
            std::this_thread::sleep_for(StillFileReading::kSettleTime / 10);
            WriteInPlace(path, second);
            finished = true;
        });
    });
    std::string bytes;
    std::string why;
    const bool read = StillFileReading::ReadWhole(path, bytes, why);
    secondWrite.join();
    ASSERT_TRUE(read) << why;
    ASSERT_TRUE(finished);
    EXPECT_TRUE(bytes == second) << "the half-written file was taken";
}

TEST_F(StillFileReadingTest, AFileSavedThroughANewFileIsReadAsItWasWhenOpened)
{
    // The open file stays whole when another is renamed over its name: the reading is one version already.
    ChangeDuringReadings(1, [&] {
        const std::string saved = (folder / "saved.tmp").string();
        std::ofstream(saved, std::ios::binary) << second;
        fs::rename(saved, path);
    });
    std::string bytes;
    std::string why;
    ASSERT_TRUE(StillFileReading::ReadWhole(path, bytes, why)) << why;
    EXPECT_TRUE(bytes == first);
}

TEST_F(StillFileReadingTest, APipeIsReadAsItComes)
{
    const std::string fifo = (folder / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string text = "M90\nG01 X1\n";
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        std::ofstream(fifo, std::ios::binary) << text;
        std::_Exit(0);
    }
    std::string bytes;
    std::string why;
    EXPECT_TRUE(StillFileReading::ReadWhole(fifo, bytes, why)) << why;
    EXPECT_EQ(bytes, text);
    int status = 0;
    ::waitpid(writer, &status, 0);
}

}  // namespace
