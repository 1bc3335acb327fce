// Which files the settings readers take: a table of files, each with what Read makes of it, and a folder, a FIFO
// and a file only its owner may read.

#include "AsAnotherUser.h"
#include "FileContentLock.h"
#include "TextFileIo.h"
#include "TextFileReading.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

class TextFileReadingTest : public testing::Test {
protected:
    TextFileReadingTest()
    {
        std::string pattern = (fs::temp_directory_path() / "text-reading-XXXXXX").string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    ~TextFileReadingTest() override { fs::remove_all(folder); }

    std::string Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return (folder / name).string();
    }

    fs::path folder;
};

// The project file "[Hpgl]\r\nPen1=7\r\n" as a text editor saves it in UTF-16.
std::string Utf16(const std::string& text, bool bigEndian)
{
    std::string bytes;
    for (char c : text)
        bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return bytes;
}

struct FileCase {
    const char* name;
    std::string bytes;
    int error;              // 0: taken
    const char* reason;     // the start of the reason when refused
    bool holdsNoText;
};

const std::string kProject = "[Hpgl]\r\nPen1=7\r\n";

TEST_F(TextFileReadingTest, TakesTextAndRefusesWhatIsNoTextWithTheReason)
{
    const FileCase cases[] = {
        {"plain text", kProject, 0, "", false},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + kProject, 0, "", false},
        {"Windows-1252 letters", "[Paths]\r\nUCPath=C:\\Auftr\xE4ge\r\n", 0, "", false},
        {"tabs and form feeds", "[Hpgl]\t\r\n\fPen1=7\v\r\n", 0, "", false},
        {"text after a Ctrl-Z", kProject + "\x1A" + std::string("\0\x01 tail", 7), 0, "", false},
        {"no byte", "", 0, "", true},
        {"blanks and line ends only", " \r\n\t\r\n", 0, "", true},
        {"a byte-order mark only", "\xEF\xBB\xBF\r\n", 0, "", true},
        {"UTF-16 little-endian with its mark", "\xFF\xFE" + Utf16(kProject, false), EILSEQ, "UTF-16 text", false},
        {"UTF-16 big-endian with its mark", "\xFE\xFF" + Utf16(kProject, true), EILSEQ, "UTF-16 text", false},
        {"UTF-16 without a mark", Utf16(kProject, false), EILSEQ, "UTF-16 text", false},
        {"UTF-16 big-endian without a mark", Utf16(kProject, true), EILSEQ, "UTF-16 text", false},
        {"NUL bytes only", std::string(64, '\0'), EILSEQ, "NUL bytes", false},
        {"a NUL byte in the text", "[Hpgl]\r\nPen1=7" + std::string(1, '\0') + "\r\n", EILSEQ, "NUL bytes", false},
        {"binary data", "[Hpgl]\r\n\x01\x02\x7F\x45LF", EILSEQ, "Binary data in it (byte 0x01 at offset 8)", false},
        {"an escape", "[Hpgl]\x1B[0m\r\n", EILSEQ, "Binary data in it (byte 0x1B at offset 6)", false},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("p.qva", c.bytes);
        const TextFileReading reading = TextFileReading::Read(path);
        EXPECT_EQ(reading.Error(), c.error) << reading.Reason();
        EXPECT_EQ(reading.Taken(), c.error == 0);
        if (c.error == 0) {
            EXPECT_EQ(reading.Bytes(), c.bytes);
            EXPECT_EQ(TextFileReading::HoldsNoText(reading.Bytes()), c.holdsNoText);
            EXPECT_EQ(reading.Reason(), "");
        } else {
            EXPECT_TRUE(reading.Reason().starts_with(c.reason)) << reading.Reason();
            EXPECT_EQ(reading.Bytes(), "");
        }
    }
}

TEST_F(TextFileReadingTest, RefusesWhatIsNoRegularFileWithoutOpeningIt)
{
    fs::create_directory(folder / "folder.qva");
    TextFileReading reading = TextFileReading::Read((folder / "folder.qva").string());
    EXPECT_EQ(reading.Error(), EISDIR);
    EXPECT_EQ(reading.Reason(), "Is a directory");

    reading = TextFileReading::Read((folder / "missing.qva").string());
    EXPECT_EQ(reading.Error(), ENOENT);
    EXPECT_EQ(reading.Reason(), "No such file or directory");

    // Opened for reading, a FIFO would wait for a writer that never comes.
    const std::string fifo = (folder / "fifo.qva").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    auto read = std::async(std::launch::async, [&] { return TextFileReading::Read(fifo); });
    ASSERT_EQ(read.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the reader hangs on a FIFO";
    reading = read.get();
    EXPECT_EQ(reading.Error(), EINVAL);
    EXPECT_EQ(reading.Reason(), "Not a regular file (a FIFO)");

    reading = TextFileReading::Read("/dev/null");
    EXPECT_EQ(reading.Error(), EINVAL);
    EXPECT_EQ(reading.Reason(), "Not a regular file (a device)");
}

TEST_F(TextFileReadingTest, RefusesAFileAboveTheLimitUnread)
{
    const std::string path = Write("big.qva", std::string(4096, 'x'));
    const TextFileReading reading = TextFileReading::Read(path, 1024);
    EXPECT_EQ(reading.Error(), EFBIG);
    EXPECT_EQ(TextFileReading::Read(path, 4096).Error(), 0);
}

TEST_F(TextFileReadingTest, AFileOnlyItsOwnerMayReadIsRefusedToAnotherUser)
{
    if (!CanRunAsAnotherUser())
        GTEST_SKIP() << "needs root to read the file as another account";
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const std::string path = Write("secret.qva", kProject);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    const std::optional<std::string> reason =
        RunAsAnotherUser([&] { return TextFileReading::Read(path).Reason(); });
    ASSERT_TRUE(reason.has_value());
    EXPECT_EQ(*reason, "Permission denied");
}

// A save that writes the file in place (here: a file with a second name, which a rename would split) locks it;
// a reader waits for it and takes the file as it is once the lock is let go.
TEST_F(TextFileReadingTest, AReadWaitsForTheLockOfASaveWritingTheFileInPlace)
{
    const std::string path = Write("locked.qva", kProject);
    const int writer = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(FileContentLock::ForWriting(writer, std::chrono::milliseconds(0)), LockOutcome::kHeld);
    auto read = std::async(std::launch::async, [&] { return TextFileReading::Read(path); });
    EXPECT_EQ(read.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
        << "read while the save held its lock";
    const std::string whole = "[Hpgl]\r\nPen1=8\r\nPen2=9\r\n";
    ASSERT_EQ(::pwrite(writer, whole.data(), whole.size(), 0), static_cast<ssize_t>(whole.size()));
    ::close(writer);
    ASSERT_EQ(read.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    const TextFileReading reading = read.get();
    EXPECT_EQ(reading.Error(), 0) << reading.Reason();
    EXPECT_EQ(reading.Bytes(), whole);
}

// A reader reading again and again while another account's kind of save (in place) rewrites the file, each
// time with another length: every read is one whole version, never the start of one and the rest of the other.
TEST_F(TextFileReadingTest, AReaderNeverTakesAFileHalfWrittenInPlace)
{
    const auto version = [](int value, std::size_t lines) {
        std::string text = "[Machine_Settings]\r\n";
        for (std::size_t i = 0; i < lines; ++i)
            text += "YHigh" + std::to_string(i) + " = " + std::to_string(value) + "\r\n";
        return text;
    };
    const std::vector<std::string> versions = {version(7, 6000), version(800, 4000)};
    const std::string path = Write("shop.qva", versions[0]);
    // A second name: every save now writes the file in place, as one by another member of the shop's group does.
    ASSERT_EQ(::link(path.c_str(), (folder / "machines.qva").c_str()), 0);

    constexpr int kSaves = 50;
    std::atomic<int> reads{0}, torn{0}, refused{0};
    std::atomic<bool> done{false};
    std::string firstTorn;
    std::thread reader([&] {
        while (!done) {
            const TextFileReading reading = TextFileReading::Read(path);
            if (!reading.Taken())
                ++refused;
            else if (reading.Bytes() != versions[0] && reading.Bytes() != versions[1] && torn++ == 0)
                firstTorn = reading.Bytes().substr(0, 200);
            ++reads;
        }
    });
    // Each save waits for a read to end after it, so that the reader, which reads on at once, meets the next.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int saves = 0;
    for (; saves < kSaves && std::chrono::steady_clock::now() < deadline; ++saves) {
        std::string error;
        EXPECT_TRUE(ReplaceFileContents(path, versions[(saves + 1) % 2], error)) << error;
        const int readsBefore = reads;
        while (reads == readsBefore && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }
    done = true;
    reader.join();
    EXPECT_EQ(saves, kSaves);
    EXPECT_GE(reads, kSaves) << "the reader was starved";
    EXPECT_EQ(torn, 0) << "of " << reads << " reads, against " << saves << " saves; the first: " << firstTorn;
    EXPECT_EQ(refused, 0);
}

}  // namespace

namespace {

// A text editor's save (vim, nano): the file is emptied, then written, in place. A reader reading on and on meets
// the empty moment of every save. Every read takes one whole version, never the empty file between two; and a
// file that stays empty is read as empty once it has been so for the settle time, not refused. (On a loaded
// machine the editor itself may be held up between the two steps: a file left empty for longer than the settle
// time is empty for the reader.)
TEST_F(TextFileReadingTest, AnEditorsEmptyingBeforeItWritesIsNeverReadAsAnEmptyFile)
{
    using Clock = std::chrono::steady_clock;
    const std::vector<std::string> versions = {"[Hpgl]\r\nPen1 = 9\r\nPen2 = 4\r\n",
                                               "[Hpgl]\r\nPen1 = 7\r\n[Machine_Settings]\r\nYHigh = 800\r\n"};
    const std::string path = Write("edited.qva", versions[0]);
    constexpr int kSaves = 40;
    std::atomic<int> readsBegun{0}, other{0}, refused{0};
    std::atomic<bool> done{false};
    std::vector<Clock::time_point> emptyReads;  // when each read that took the file empty ended
    std::thread reader([&] {
        while (!done) {
            ++readsBegun;
            const TextFileReading reading = TextFileReading::Read(path);
            if (!reading.Taken())
                ++refused;
            else if (reading.Bytes().empty())
                emptyReads.push_back(Clock::now());
            else if (reading.Bytes() != versions[0] && reading.Bytes() != versions[1])
                ++other;
        }
    });
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    std::vector<std::pair<Clock::time_point, Clock::time_point>> emptyMoments;
    int saves = 0;
    for (; saves < kSaves && Clock::now() < deadline; ++saves) {
        const auto emptied = Clock::now();
        const int editor = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        ASSERT_GE(editor, 0);
        // The editor's moment between emptying and writing, in which the reader reads many times.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const std::string& text = versions[(saves + 1) % 2];
        ASSERT_EQ(::write(editor, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        emptyMoments.emplace_back(emptied, Clock::now());
        ::close(editor);
        // The next save once a whole read began after this one.
        const int begunBefore = readsBegun;
        while (readsBegun < begunBefore + 2 && Clock::now() < deadline)
            std::this_thread::yield();
    }
    done = true;
    reader.join();
    EXPECT_EQ(saves, kSaves);
    // An empty read ends inside a save's empty moment; only one the editor kept up longer than the settle time
    // (less the coarseness of file times) may end so.
    int tooSoon = 0;
    for (const Clock::time_point ended : emptyReads) {
        for (const auto& [emptied, written] : emptyMoments)
            if (emptied <= ended && ended <= written && written - emptied < TextFileReading::kSettleTime - std::chrono::milliseconds(20))
                ++tooSoon;
    }
    EXPECT_EQ(tooSoon, 0) << "reads that took the emptied file, of " << readsBegun << " against " << saves << " saves";
    EXPECT_EQ(other, 0);
    EXPECT_EQ(refused, 0);

    // Emptied for good: read as empty, after the settle time and not long after it.
    ASSERT_EQ(::truncate(path.c_str(), 0), 0);
    const auto begun = std::chrono::steady_clock::now();
    const TextFileReading reading = TextFileReading::Read(path);
    EXPECT_TRUE(reading.Taken()) << reading.Reason();
    EXPECT_EQ(reading.Bytes(), "");
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(30));
}

}  // namespace
