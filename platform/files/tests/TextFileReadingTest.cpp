// Which files the settings readers take: a table of files, each with what Read makes of it, and a folder, a FIFO
// and a file only its owner may read.

#include "AsAnotherUser.h"
#include "TextFileReading.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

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

}  // namespace
