// Reading a job through the real translator into a recording frame: the operations in order, the captured text
// for block-edge sizes, unknown types, missing sheets, aborts and the origin preamble.

#include "ReadJob.h"
#include "JobFileTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Records each frame call as a string in operations, so tests can compare the exact sequence a
// read produces. Progress percents, messages, the posted sheet and the notification count are kept
// apart, so how often they arrive does not disturb the order checks. The abort fields let a test
// set the read's abort flag from inside a callback, either at the start or after a given number of
// notifications.
class RecordingFrame : public IJobReadFrame {
public:
    std::vector<std::string> operations;
    std::vector<std::string> messages;
    std::vector<int> percents;
    std::string text;
    JobReadResults results;
    int posted = 0;
    int notifications = 0;
    int abortAfter = -1;  // notifications before the abort is set
    std::atomic<bool>* abort = nullptr;
    bool abortAtStart = false;  // the window closes as the read begins, before the sheets are counted

    void RenderStart() override
    {
        operations.push_back("START");
        if (abortAtStart && abort)
            abort->store(true);
    }
    // Only kind 0 enters the operation list, as PROGRESS0. Every other kind adds only its percent,
    // so the number of progress steps never changes the expected sequences.
    void RenderProgress(int kind, int percent) override
    {
        if (kind == 0)
            operations.push_back("PROGRESS0");
        else
            percents.push_back(percent);
    }
    void SheetCount(int sheets) override { operations.push_back("SHEET_COUNT " + std::to_string(sheets)); }
    void SourceWrap(bool wrap) override { operations.push_back(wrap ? "WRAP 1" : "WRAP 0"); }
    void SourceText(std::string t) override
    {
        operations.push_back("SOURCE_TEXT");
        text = std::move(t);
    }
    void RenderDone(const JobReadResults& r) override
    {
        operations.push_back("DONE");
        results = r;
    }
    void RenderEnded() override { operations.push_back("ENDED"); }
    void PostSheetNumber(int sheet) override { posted = sheet; }
    void SheetGone(int gone, int shown) override
    {
        operations.push_back("SHEET_GONE " + std::to_string(gone) + " " + std::to_string(shown));
    }
    void Message(const std::string& m) override { messages.push_back(m); }
    long Notify(const MorphelNotify&) override
    {
        // The count is incremented before the comparison, so abortAfter 3 sets the flag on the
        // third call. The default of -1 never matches, because the first call already counts 1.
        if (++notifications == abortAfter && abort)
            abort->store(true);
        return 0;
    }
};

using ReadJobTest = JobFileTest;

// A CNC job of exactly `size` bytes (size 0: empty), padded with a comment line.
std::string CncJob(std::size_t size, bool finalLineEnd)
{
    // An empty job has no head or tail, so it is returned before any length arithmetic is done.
    if (size == 0)
        return {};
    const std::string head = "M90\r\nG00 X0 Y0\r\n", tail = finalLineEnd ? "M02\r\n" : "M02";
    std::string body;
    int n = 0;
    // Body lines are added while more than 40 bytes would still be left over. For any size above
    // 61 this leaves 24 to 40 bytes for the comment and its CRLF. Size 14999 with a final line
    // end: head 16, tail 5, and the comment fills the rest to exactly 14999.
    while (head.size() + body.size() + tail.size() + 40 < size)
        body += "G01 X" + std::to_string(++n % 50) + " Y1 F10\r\n";
    std::string comment = "'";
    // The 2 bytes subtracted here are the "\r\n" appended after the comment in the return line.
    comment.resize(size - head.size() - body.size() - tail.size() - 2, 'c');
    return head + body + comment + "\r\n" + tail;
}

// A one-sheet job that is read in full gives this fixed sequence. It has no SHEET_GONE or ENDED,
// and its captured text is the file byte for byte.
TEST_F(ReadJobTest, OperationsInOrderForASmallJob)
{
    RecordingFrame frame;
    std::atomic<bool> abort{false};
    const std::string job = "M90\r\nG00 X1 Y1\r\nG01 X2 Y2 F10\r\nM02\r\n";
    const JobReadOutcome outcome = ReadJob(Request(Write("a.nc", job)), frame, abort);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.fileType, 1);
    EXPECT_EQ(outcome.sheetCount, 1);
    EXPECT_EQ(frame.operations,
              (std::vector<std::string>{"START", "PROGRESS0", "SHEET_COUNT 1", "WRAP 0", "SOURCE_TEXT", "DONE"}));
    EXPECT_EQ(frame.text, job);
    EXPECT_GT(frame.notifications, 0);
    EXPECT_TRUE(frame.results.statisticsRead);
    EXPECT_FALSE(frame.results.statistics.rows.empty());
    EXPECT_TRUE(frame.messages.empty());
}

TEST_F(ReadJobTest, CapturedTextIsTheFileForBlockEdgeSizes)
{
    // The sizes straddle the 15000-byte block that the long-command warning names: one byte under,
    // exactly on, one byte over, and two blocks. Each size is tried with and without a final line
    // end.
    for (std::size_t size : {0u, 14999u, 15000u, 15001u, 30000u}) {
        for (bool lineEnd : {true, false}) {
            const std::string job = CncJob(size, lineEnd);
            ASSERT_EQ(job.size(), size);
            RecordingFrame frame;
            std::atomic<bool> abort{false};
            const JobReadOutcome outcome = ReadJob(Request(Write("sized.nc", job)), frame, abort);
            EXPECT_EQ(outcome.result, 0) << size;
            EXPECT_EQ(frame.text, job) << size << " line end " << lineEnd;
            EXPECT_TRUE(frame.results.captureIsWholeFile) << size;
            EXPECT_EQ(frame.results.fileType, 1) << size;
            ASSERT_FALSE(frame.percents.empty()) << size;
            // An empty file still reports progress, and its first percent is already 100.
            if (size == 0) {
                EXPECT_EQ(frame.percents.front(), 100);
            }
            for (int p : frame.percents)
                EXPECT_TRUE(p >= 0 && p <= 100) << p;
        }
    }
}

// Every report of the progress waits for the user-interface thread: a job of more blocks than the bar has steps
// reports each step once.
TEST_F(ReadJobTest, ProgressIsReportedOncePerStep)
{
    // 3,750,000 bytes is 250 blocks of 15000, far more than the bar's steps.
    const std::string job = CncJob(250 * 15000, true);
    RecordingFrame frame;
    std::atomic<bool> abort{false};
    ASSERT_EQ(ReadJob(Request(Write("progress.nc", job)), frame, abort).result, 0);
    ASSERT_GE(frame.percents.size(), 90u);
    // With std::greater_equal, adjacent_find stops at the first pair that does not rise. Finding
    // no such pair proves the percents strictly increase.
    EXPECT_TRUE(std::adjacent_find(frame.percents.begin(), frame.percents.end(), std::greater_equal<int>()) ==
                frame.percents.end())
        << "each step once, in order";
}

// An unknown extension gives result -1 and a file that does not exist gives 1. Neither one calls
// RenderStart, and each reports exactly one message.
TEST_F(ReadJobTest, UnknownTypeSendsNoStart)
{
    RecordingFrame frame;
    std::atomic<bool> abort{false};
    JobReadRequest request = Request(Write("a.xyz", "hello\r\n"));
    request.jobExtension = "xyz";
    EXPECT_EQ(ReadJob(request, frame, abort).result, -1);
    EXPECT_TRUE(frame.operations.empty());
    EXPECT_EQ(frame.messages, std::vector<std::string>{"This file type is unknown to PathScope. "});

    RecordingFrame missing;
    EXPECT_EQ(ReadJob(Request(folder.Path() + "/none.nc"), missing, abort).result, 1);
    EXPECT_TRUE(missing.operations.empty());
    EXPECT_EQ(missing.messages.size(), 1u);
}

TEST_F(ReadJobTest, SheetsOfATwoSheetJob)
{
    const std::string sheet1 = "M90\r\nG01 X1 Y1 F10\r\nM02\r\n", sheet2 = "M90\r\nG01 X2 Y2 F10\r\nM02\r\n";
    const std::string path = Write("two.nc", sheet1 + sheet2);
    struct Case {
        int sheet;
        bool counted;
        std::string text;
        std::vector<std::string> messages;
        int posted;
        bool gone;
    };
    const std::vector<Case> cases = {
        {1, true, sheet1, {}, 0, false},
        {2, true, sheet2, {}, 0, false},
        // Counted, a sheet past the last is the last sheet read instead.
        {3, true, sheet2, {}, 0, true},
        // Not counted (a nudge's redraw), it is said and the last sheet found is put back.
        {3, false, "", {"ERROR: This job does not contain a sheet #3"}, 2, false},
    };
    // All the cases share the same lastValidSheet of 2. That is the sheet posted back when an
    // uncounted read asks for sheet 3.
    for (const Case& c : cases) {
        RecordingFrame frame;
        std::atomic<bool> abort{false};
        JobReadRequest request = Request(path);
        request.sheet = c.sheet;
        request.countSheets = c.counted;
        request.lastValidSheet = 2;
        const JobReadOutcome outcome = ReadJob(request, frame, abort);
        // Only a counting read reports the number of sheets; a read that counts nothing reports 0.
        EXPECT_EQ(outcome.sheetCount, c.counted ? 2 : 0) << c.sheet;
        EXPECT_EQ(frame.text, c.text) << c.sheet;
        EXPECT_EQ(frame.messages, c.messages) << c.sheet;
        EXPECT_EQ(frame.posted, c.posted) << c.sheet;
        const auto& ops = frame.operations;
        EXPECT_EQ(std::count(ops.begin(), ops.end(), "SHEET_GONE 3 2"), c.gone ? 1 : 0) << c.sheet;
        // Either sheet alone is part of the file: Save must not write it over the job.
        EXPECT_FALSE(frame.results.captureIsWholeFile) << c.sheet;
    }
}

// The read that shows one sheet counts them all: after the wanted sheet it goes on without output, so that the
// text and the statistics are still the wanted sheet's alone. The sheets' commands lie past block edges.
TEST_F(ReadJobTest, TheReadOfOneSheetCountsEverySheet)
{
    std::vector<std::string> sheets;
    // Each sheet carries a 9000-byte comment, so the three sheets span about 27000 bytes. That
    // puts the second and third sheets' commands across 15000-byte block edges.
    for (int n = 1; n <= 3; ++n)
        sheets.push_back("M90\r\nG00 X0 Y0\r\n'" + std::string(9000, 'c') + "\r\nG01 X" + std::to_string(10 * n) +
                         " Y0 F10\r\nM02\r\n");
    const std::string path = Write("three.nc", sheets[0] + sheets[1] + sheets[2]);
    const auto cutDistance = [](const JobStatisticsTable& statistics) {
        double distance = 0;
        // The sum starts at row 1, leaving out the first row. For sheet n the only cut is G01 from
        // X0 to X10n, so the expected total is 10·n. Any moves from another sheet would change it.
        for (std::size_t row = 1; row < statistics.rows.size(); ++row)
            distance += statistics.rows[row].distance;
        return distance;
    };
    for (int wanted = 1; wanted <= 3; ++wanted) {
        RecordingFrame frame;
        std::atomic<bool> abort{false};
        JobReadRequest request = Request(path);
        request.sheet = wanted;
        const JobReadOutcome outcome = ReadJob(request, frame, abort);
        EXPECT_EQ(outcome.sheetCount, 3) << wanted;
        EXPECT_EQ(std::count(frame.operations.begin(), frame.operations.end(), "SHEET_COUNT 3"), 1) << wanted;
        EXPECT_EQ(frame.text, sheets[static_cast<std::size_t>(wanted - 1)]) << wanted;
        EXPECT_DOUBLE_EQ(cutDistance(frame.results.statistics), 10.0 * wanted) << wanted;
        EXPECT_EQ(outcome.lastValidSheet, wanted) << wanted;
    }

    // A reload of a counted job counts nothing.
    RecordingFrame frame;
    std::atomic<bool> abort{false};
    JobReadRequest request = Request(path);
    request.countSheets = false;
    // With countSheets off and no sheet set, the read shows the first sheet and never calls
    // SheetCount.
    const JobReadOutcome outcome = ReadJob(request, frame, abort);
    EXPECT_EQ(outcome.sheetCount, 0);
    EXPECT_EQ(frame.text, sheets[0]);
    EXPECT_EQ(std::count_if(frame.operations.begin(), frame.operations.end(),
                            [](const std::string& op) { return op.rfind("SHEET_COUNT", 0) == 0; }),
              0);
}

TEST_F(ReadJobTest, CommandLongerThanABlockEndsTheReadWithAMessage)
{
    const std::string head = "M90\r\nG01 X1 Y1 F10\r\n";
    // The 16000-byte comment is longer than one block. The read stops before it and keeps only the
    // head as its text, yet returns 0 and ends with DONE rather than ENDED.
    const std::string job = head + "'" + std::string(16000, 'c') + "\r\nG01 X2 Y2\r\nM02\r\n";
    RecordingFrame frame;
    std::atomic<bool> abort{false};
    EXPECT_EQ(ReadJob(Request(Write("long-command.nc", job)), frame, abort).result, 0);
    EXPECT_EQ(frame.messages, std::vector<std::string>{
                                  "WARNING: A command of this job is longer than 15000 bytes; the preview ends before it."});
    EXPECT_EQ(frame.text, head);
    EXPECT_EQ(frame.operations.back(), "DONE");
    EXPECT_FALSE(frame.results.captureIsWholeFile);
}

TEST_F(ReadJobTest, AbortMidFileEndsWithoutDone)
{
    std::string job = "M90\r\n";
    // The job is padded past 100000 bytes, so the abort lands well before the end of the file.
    while (job.size() < 100000)
        job += "G01 X1 Y1 F10\r\nG01 X2 Y2\r\n";
    job += "M02\r\n";
    RecordingFrame frame;
    std::atomic<bool> abort{false};
    frame.abort = &abort;
    frame.abortAfter = 3;
    const JobReadOutcome outcome = ReadJob(Request(Write("long.nc", job)), frame, abort);
    EXPECT_EQ(outcome.result, 1);
    ASSERT_FALSE(frame.operations.empty());
    EXPECT_EQ(frame.operations.back(), "ENDED");
    EXPECT_EQ(std::count(frame.operations.begin(), frame.operations.end(), "DONE"), 0);
    // The callback refused every notification after the abort.
    EXPECT_EQ(frame.notifications, 3);
}

TEST_F(ReadJobTest, AnAbortDuringTheSheetCountEndsTheReadWithoutFinishingTheCount)
{
    std::string job = "M90\r\n";
    while (job.size() < 200000)
        job += "G01 X1 Y1 F10\r\nG01 X2 Y2\r\n";
    job += "M02\r\n";
    RecordingFrame frame;
    std::atomic<bool> abort{false};
    frame.abort = &abort;
    // Here the flag is set inside RenderStart, before any motion is translated. The expected trace
    // therefore has no SHEET_COUNT and no notifications at all.
    frame.abortAtStart = true;
    const JobReadOutcome outcome = ReadJob(Request(Write("long.nc", job)), frame, abort);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(frame.operations, (std::vector<std::string>{"START", "PROGRESS0", "ENDED"}));
    EXPECT_EQ(frame.notifications, 0);
}

TEST_F(ReadJobTest, OriginPreambleSkippedInTheTextAndTranslatedAfreshOnANudge)
{
    // As the expected offsets show, D1500 and D2000 on P3000 and P3001 come out as offsets of 1.5
    // and 2.0.
    const std::string preamble =
        "G98 P3000 D1500\r\nG98 P3001 D2000\r\nG98 P3009 D0\r\nG98 P3010 D0\r\nG98 P3008 D0\r\n";
    const std::string body = "M90\r\nG01 X1 Y1 F10\r\nM02\r\n";
    const std::string path = Write("shifted.nc", preamble + body);
    RecordingFrame frame;
    std::atomic<bool> abort{false};
    JobReadRequest request = Request(path);
    request.originShiftMode = true;
    ASSERT_EQ(ReadJob(request, frame, abort).result, 0);
    EXPECT_TRUE(frame.results.originRead);
    EXPECT_TRUE(frame.results.jobHasOriginPreamble);
    EXPECT_DOUBLE_EQ(frame.results.origin.offsetX, 1.5);
    EXPECT_DOUBLE_EQ(frame.results.origin.offsetY, 2.0);
    // With originShiftMode on, the captured text starts after the preamble, at the job's own M90.
    EXPECT_EQ(frame.text, body);

    // A nudge: no text, no statistics, the fresh preamble instead of the saved one.
    RecordingFrame nudged;
    // This second read reuses the same request as a nudge. reRender is set, sheets are not
    // counted, and the request supplies an origin of its own, so the read should send no
    // SOURCE_TEXT, no SHEET_COUNT and no statistics.
    request.reRender = true;
    request.countSheets = false;
    request.jobHasOriginPreamble = true;
    request.origin = {3.0, 0.0, 0.0, 0.0, 0.0};
    ASSERT_EQ(ReadJob(request, nudged, abort).result, 0);
    EXPECT_EQ(nudged.operations, (std::vector<std::string>{"START", "PROGRESS0", "WRAP 0", "DONE"}));
    EXPECT_FALSE(nudged.results.statisticsRead);
}

}  // namespace
