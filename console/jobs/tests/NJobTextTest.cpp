// The job text: how a file is read, the buffer that holds it, and the download cursor.

#include "JobTextFiles.h"
#include "NJobText.h"
#include "StillFileReading.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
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
    const std::string pieceEnd(65535, 'x');   // a CR LF across two pieces of 64 kB
    const LineEndCase cases[] = {
        {"windows lines", "PU;\r\nPD10,10;\r\n", "PU;\nPD10,10;\n"},
        {"unix lines", "PU;\nPD;\n", "PU;\nPD;\n"},
        {"lone CR kept", "a\rb\r", "a\rb\r"},
        {"CR CR LF", "a\r\r\nb", "a\r\nb"},
        {"LF CR", "a\n\rb", "a\n\rb"},
        {"other bytes kept", "\x1A\0\xFF"s, "\x1A\0\xFF"s},
        {"empty", "", ""},
        {"CR LF across pieces", pieceEnd + "\r\nz", pieceEnd + "\nz"},
        {"CR at a piece's end", pieceEnd + "\rz", pieceEnd + "\rz"},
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

// A job file another program writes over while the console opens it (a CAM post writing in place, a copy onto
// the share): the text is one version of the file, the one that stands once the read is done, never the first
// block of one and the rest of another. The rewrite lands after the first block of a reading, every time or once.
struct RewriteCase {
    const char* name;
    bool everyReading;
    std::function<std::string(const std::string& first)> rewrite;   // what the file becomes
};

class JobFileRewritten : public JobFile, public ::testing::WithParamInterface<RewriteCase> {
protected:
    void TearDown() override { StillFileReading::SetBlockHook(nullptr); }
};

TEST_P(JobFileRewritten, TheTextIsOneVersionOfTheFile)
{
    const RewriteCase& c = GetParam();
    // Three blocks of lines, CR LF ended, each line naming its number.
    std::string first;
    for (int line = 0; first.size() < 3 * StillFileReading::kBlock; ++line)
        first += "PA" + std::to_string(line) + ",1;\r\n";
    const std::string path = Write(first);
    const std::string second = c.rewrite(first);
    StillFileReading::SetBlockHook([&](int reading, std::size_t taken) {
        if (taken != StillFileReading::kBlock || (reading > 0 && !c.everyReading))
            return;
        // In place: the same file, as an editor or a copy over it writes it.
        std::FILE* file = std::fopen(path.c_str(), "r+b");
        ASSERT_NE(file, nullptr);
        std::fwrite(second.data(), 1, second.size(), file);
        std::fflush(file);
        ASSERT_EQ(::ftruncate(fileno(file), static_cast<off_t>(second.size())), 0);
        std::fclose(file);
    });
    NJobText job(JobKind::Hpgl);
    const bool read = job.ReadFile(path);
    StillFileReading::SetBlockHook(nullptr);
    if (c.everyReading) {
        EXPECT_FALSE(read);
        EXPECT_NE(job.ChangedWhileRead().find(path), std::string::npos) << job.ChangedWhileRead();
        EXPECT_EQ(job.GetTotalLength(), 0u);
        return;
    }
    ASSERT_TRUE(read);
    std::string expected = second;
    for (std::size_t at; (at = expected.find("\r\n")) != std::string::npos;)
        expected.erase(at, 1);
    EXPECT_TRUE(job.GetText().Slice(0, NRollingBuffer::kToEnd) == expected) << "the text is not the file as it stands";
    EXPECT_EQ(job.ChangedWhileRead(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Rewrites, JobFileRewritten,
    ::testing::Values(
        RewriteCase{"WrittenOver", false,
                    [](const std::string& first) {
                        std::string other = first;
                        std::replace(other.begin(), other.end(), '1', '7');
                        return other;
                    }},
        RewriteCase{"CutShort", false, [](const std::string& first) { return first.substr(0, first.size() / 2); }},
        RewriteCase{"Grown", false, [](const std::string& first) { return first + "PA9,9;\r\n"; }},
        RewriteCase{"ChangedAtEveryReading", true,
                    [](const std::string& first) { return first.substr(0, first.size() - 1); }}),
    [](const ::testing::TestParamInfo<RewriteCase>& info) { return std::string(info.param.name); });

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
