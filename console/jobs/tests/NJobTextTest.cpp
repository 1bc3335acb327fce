// The job text: how a file is read, the buffer that holds it, and the download cursor.

#include "JobTextFiles.h"
#include "NJobText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace ZEL {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class JobFile : public ::testing::Test {
protected:
    std::string Write(const std::string& bytes) { return m_files.Write("job.plt", bytes); }

    test::JobTextFiles m_files;
    const fs::path& m_folder = m_files.Folder();
};

struct LineEndCase {
    const char* name;
    std::string file;
    std::string text;
};

TEST_F(JobFile, OnlyCrLfBecomesLf)
{
    const std::string pieceEnd(1023, 'x');   // a CR LF across two reads of 1024 bytes
    const LineEndCase cases[] = {
        {"windows lines", "PU;\r\nPD10,10;\r\n", "PU;\nPD10,10;\n"},
        {"unix lines", "PU;\nPD;\n", "PU;\nPD;\n"},
        {"lone CR kept", "a\rb\r", "a\rb\r"},
        {"CR CR LF", "a\r\r\nb", "a\r\nb"},
        {"LF CR", "a\n\rb", "a\n\rb"},
        {"other bytes kept", "\x1A\0\xFF"s, "\x1A\0\xFF"s},
        {"empty", "", ""},
        {"CR LF across reads", pieceEnd + "\r\nz", pieceEnd + "\nz"},
        {"CR at a read's end", pieceEnd + "\rz", pieceEnd + "\rz"},
    };
    for (const LineEndCase& c : cases) {
        NJobText job(JobKind::Hpgl);
        ASSERT_TRUE(job.ReadFile(Write(c.file))) << c.name;
        EXPECT_EQ(job.GetText().Slice(0, NRollingBuffer::kToEnd), c.text) << c.name;
        EXPECT_EQ(job.GetTotalLength(), c.text.size()) << c.name;
    }
}

TEST_F(JobFile, ReadingReplacesTheTextAndFailuresAreReported)
{
    NJobText job;
    ASSERT_TRUE(job.ReadFile(Write("first")));
    ASSERT_TRUE(job.ReadFile(Write("second")));
    EXPECT_EQ(job.GetText().Slice(0, NRollingBuffer::kToEnd), "second");

    EXPECT_FALSE(job.ReadFile((m_folder / "missing.plt").string()));
    EXPECT_FALSE(job.ReadFile(m_folder.string()));   // opens, but cannot be read
    EXPECT_EQ(job.GetTotalLength(), 0u);
}

TEST(NRollingBufferTest, SlicesOfTheFirstString)
{
    NRollingBuffer buffer;
    EXPECT_EQ(buffer.GetCapacity(), 0u);
    EXPECT_EQ(buffer.Slice(0, 10), "");
    buffer.Reserve(100);
    EXPECT_GE(buffer.GetCapacity(), 100u);
    buffer.Append("HELLO", 5);
    buffer.Append("WORLD", 3);
    EXPECT_EQ(buffer.GetLength(), 8u);
    EXPECT_EQ(buffer.Slice(3, 4), "LOWO");
    EXPECT_EQ(buffer.Slice(5, NRollingBuffer::kToEnd), "WOR");
    EXPECT_EQ(buffer.Slice(8, 1), "");
    buffer.Clear();
    EXPECT_EQ(buffer.GetLength(), 0u);
    EXPECT_EQ(buffer.GetCapacity(), 0u);
}

TEST_F(JobFile, CursorHandsOutTheTextInChunksAndStopsAtItsEnd)
{
    NJobText job(JobKind::GMCode);
    ASSERT_TRUE(job.ReadFile(Write(std::string(1000, 'G') + std::string(200, 'M'))));
    EXPECT_EQ(job.GetDownloadState(), kJobNeverDownloaded);

    job.StartDownload(nullptr);
    EXPECT_EQ(job.GetDownloadState(), kJobDownloading);
    EXPECT_TRUE(job.IsTransmitting());
    EXPECT_EQ(job.ReadDownloadChunk(500), std::string(500, 'G'));
    EXPECT_EQ(job.ReadDownloadChunk(500), std::string(500, 'G'));
    EXPECT_EQ(job.ReadDownloadChunk(500), std::string(200, 'M'));
    EXPECT_FALSE(job.IsTransmitting());
    EXPECT_EQ(job.ReadDownloadChunk(500), "");
    EXPECT_EQ(job.GetDownloadOffset(), 1200u);

    job.EndDownload(kJobDownloadDone);
    EXPECT_EQ(job.GetDownloadState(), kJobDownloadDone);

    job.StartDownload(nullptr);   // again from the start
    EXPECT_EQ(job.GetDownloadOffset(), 0u);
    EXPECT_EQ(job.ReadDownloadChunk(3), "GGG");
}

TEST_F(JobFile, CopyTakesTextTitleAndPathButNotTheCursor)
{
    NJobText source(JobKind::Essi);
    ASSERT_TRUE(source.ReadFile(Write("CUT\r\n")));
    source.SetTitle("cut.ess");
    source.SetPathName("/jobs/cut.ess");
    source.StartDownload(nullptr);
    source.ReadDownloadChunk(2);

    NJobText copy(JobKind::Essi);
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetText().Slice(0, NRollingBuffer::kToEnd), "CUT\n");
    EXPECT_EQ(copy.GetTitle(), "cut.ess");
    EXPECT_EQ(copy.GetPathName(), "/jobs/cut.ess");
    EXPECT_EQ(copy.GetDownloadOffset(), 0u);
    EXPECT_EQ(copy.GetDownloadState(), kJobNeverDownloaded);
    EXPECT_EQ(copy.GetJobTypeCode(), 6);

    EXPECT_TRUE(copy.IsSameTitle(source));
    copy.SetTitle("CUT.ESS");
    EXPECT_FALSE(copy.IsSameTitle(source));   // byte for byte
}

}  // namespace
}  // namespace ZEL
