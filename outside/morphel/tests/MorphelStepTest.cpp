// Stepping: the same records however the text is cut into blocks, sheets, breaks, a receiver that stops the
// step, and sessions on several threads.

#include "MorphelJobs.h"
#include "MorphelTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

struct Outcome {
    // One run's results, compared across the ways of feeding the same job; consumed is the total
    // the feed function reports as taken.
    std::vector<std::string> records;
    std::vector<int> events;  // the notifications other than blocks
    std::vector<double> statistics;
    long consumed = 0;
};

// Flattens the statistics: the tool count, then for index 0 (tool 0) and each tool, Info 1, 2 and
// 3 followed by the tool number, then Info(0x24). For a job using only tool 1 that is ten values:
// [1, d0, s0, p0, 0, d1, s1, p1, 1, dwell].
std::vector<double> Statistics(const Session& session)
{
    std::vector<double> values;
    const int tools = static_cast<int>(session.Info(24));
    values.push_back(tools);
    for (int index = 0; index <= tools; ++index) {
        const double tool = index == 0 ? 0.0 : session.Info(24, index);
        for (int id : {1, 2, 3})
            values.push_back(session.Info(id, tool));
        values.push_back(tool);
    }
    values.push_back(session.Info(0x24));
    return values;
}

// Each run opens its own session. The events list keeps every subcode except kMotion, so it holds
// the job and text notifications in order.
Outcome RunJob(int fileType, const std::string& job, const std::function<FeedResult(int)>& feed,
            const std::string& project = "")
{
    Session session(fileType, project);
    Outcome outcome;
    outcome.consumed = feed(session.handle).consumed;
    outcome.records = Describe(session.received.records);
    for (int subcode : session.received.subcodes)
        if (subcode != MorphelSubcode::kMotion)
            outcome.events.push_back(subcode);
    outcome.statistics = Statistics(session);
    return outcome;
}

TEST(MorphelStepTest, BlockSplitsGiveTheSameRecordsCountersAndStatistics)
{
    TempFolder folder;
    const std::string project = folder.Write("p.qva", "[Hpgl]\nPen1=1\nPen2=2\nPen3=3\nPen4=4\n");
    struct Case {
        int fileType;
        std::string job;
    };
    for (const Case& c : {Case{1, CncJob()}, Case{2, HpglJob()}, Case{3, TarvoJob()}}) {
        // Every generated job is over 30000 bytes, so 15000-byte blocks cut each one several
        // times. The whole-text run is the reference for the block run and for three random
        // splits.
        ASSERT_GT(c.job.size(), 30000u);
        const Outcome whole = RunJob(c.fileType, c.job, [&](int h) { return FeedWhole(h, c.job); }, project);
        ASSERT_GT(whole.records.size(), 1000u) << c.fileType;
        EXPECT_EQ(whole.consumed, static_cast<long>(c.job.size())) << c.fileType;
        const Outcome blocks = RunJob(c.fileType, c.job, [&](int h) { return FeedBlocks(h, c.job); }, project);
        EXPECT_EQ(blocks.consumed, whole.consumed) << c.fileType;
        EXPECT_EQ(blocks.events, whole.events) << c.fileType;
        EXPECT_EQ(blocks.statistics, whole.statistics) << c.fileType;
        // EXPECT_TRUE on the whole vector avoids printing thousands of records. The random runs
        // instead assert record by record, stopping at the first index that differs.
        EXPECT_TRUE(blocks.records == whole.records) << c.fileType;
        for (unsigned seed : {1u, 2u, 3u}) {
            const Outcome random = RunJob(c.fileType, c.job, [&](int h) { return FeedRandom(h, c.job, seed); }, project);
            EXPECT_EQ(random.consumed, whole.consumed) << c.fileType << " seed " << seed;
            EXPECT_EQ(random.events, whole.events) << c.fileType << " seed " << seed;
            EXPECT_EQ(random.statistics, whole.statistics) << c.fileType << " seed " << seed;
            ASSERT_EQ(random.records.size(), whole.records.size()) << c.fileType << " seed " << seed;
            for (std::size_t i = 0; i < whole.records.size(); ++i)
                ASSERT_EQ(random.records[i], whole.records[i]) << c.fileType << " seed " << seed << " record " << i;
        }
    }
}

TEST(MorphelStepTest, OnlyWholeCommandsAreConsumed)
{
    struct Case {
        int fileType;
        std::string text;
        int consumed;
    };
    // Worked: "M90\r\n" (5) plus "G01 X1\r\n" (8) is 13, and the unfinished "G01 X" is left. A
    // lone CR ends a line, giving 12. Without any line end nothing is taken. In HPGL a semicolon
    // or a newline ends a command: "IN;" (3) plus "PA10,10;" (8) is 11. In Tarvo, 11 plus 7 is 18.
    const std::vector<Case> cases = {
        {1, "M90\r\nG01 X1\r\nG01 X", 13},
        {1, "M90\r\nG01 X1\r", 12},
        {1, "G01 X1", 0},
        {2, "IN;PA10,10;PA2", 11},
        {2, "IN;PA10,10\nPA2", 11},
        {2, "PA10", 0},
        {3, "start_plot\n1 1 AC\n2 2", 18},
        {3, "1 1 AC", 0},
    };
    for (const Case& c : cases) {
        Session session(c.fileType);
        int count = static_cast<int>(c.text.size());
        // The step returns 0 even when only part of the text, or none, is taken.
        EXPECT_EQ(MorphelStep(session.handle, c.text.data(), &count), 0) << c.text;
        EXPECT_EQ(count, c.consumed) << c.text;
    }
}

// The preview's sheet-counting pass.
int CountSheets(int fileType, const std::string& job, Received& received)
{
    int sheets = 1;
    // Mode 2 with output state 0x100, which keeps output suppressed (as the sheet-reading test
    // checks through Info(0x29)). Only the sheet break 0x80 is armed, starting at sheet 1.
    const int handle = MorphelStart(2, &Receive, &received, nullptr, fileType, 0, 0x0F);
    MorphelBreakSheet(handle, 1);
    MorphelBreakSet(handle, 0x80, 0x100);
    for (std::size_t position = 0; position < job.size();) {
        std::string block = job.substr(position, 15000);
        int count = static_cast<int>(block.size());
        const int result = MorphelStep(handle, block.data(), &count);
        // A block holding no whole command returns a count of 0; stopping here keeps the loop from
        // retrying the same position forever.
        if (count < 1)
            break;
        // Each break arms the next sheet number, so the counter ends one past the last sheet
        // found.
        if ((result >> 8) == 0x80)
            MorphelBreakSheet(handle, ++sheets);
        position += static_cast<std::size_t>(count);
    }
    MorphelEnd(handle);
    // Worked: three markers raise sheets from 1 to 4, and 3 is returned. One marker gives 2,
    // returning 1. No marker leaves 1, which is returned as is.
    return sheets > 1 ? sheets - 1 : sheets;
}

struct SheetJob {
    int fileType;
    std::vector<std::string> sheets;  // each a whole job with its opening command
    std::string before;               // text before the first sheet's marker
};

std::vector<SheetJob> SheetJobs()
{
    // Sheet n draws from x = n to n + 1 (n * 1021 plot units in HPGL), so the records show which
    // sheet they came from. Only the CNC job has a heading line before its first marker.
    auto cnc = [](int n) {
        return fmt::format("M90\r\nG00 X{0} Y1\r\nG01 X{1} Y1\r\nG01 X{1} Y{0}\r\nG00 X0 Y0\r\nM02\r\n", n, n + 1);
    };
    auto hpgl = [](int n) { return fmt::format("IN;SP1;PU{0},1021;PD{1},1021,{1},{0};PU0,0;SP0;\r\n", n * 1021, (n + 1) * 1021); };
    auto tarvo = [](int n) {
        return fmt::format("start_plot CYCLE_START\r\n{0} 1 AC\r\n1 PD\r\n{1} 1 AC\r\n1 PU\r\n0 0 AC\r\nend_plot\r\n", n, n + 1);
    };
    return {
        {1, {cnc(1), cnc(2), cnc(3)}, "' job from the host\r\n"},
        {2, {hpgl(1), hpgl(2), hpgl(3)}, ""},
        {3, {tarvo(1), tarvo(2), tarvo(3)}, ""},
    };
}

TEST(MorphelStepTest, CountSheetsCountsOpeningCommands)
{
    for (const SheetJob& job : SheetJobs()) {
        const std::string one = job.before + job.sheets[0];
        const std::string three = job.before + job.sheets[0] + job.sheets[1] + job.sheets[2];
        // The sheet with its opening marker removed. Each language's text contains only its own
        // marker, so one erase takes place.
        std::string none = job.sheets[0];
        for (const char* marker : {"M90", "IN;", "start_plot"}) {
            const auto at = none.find(marker);
            if (at != std::string::npos)
                none.erase(at, std::string(marker).size());
        }
        // One Received is shared by all three passes, so the two checks below cover every pass.
        Received received;
        EXPECT_EQ(CountSheets(job.fileType, none, received), 1) << job.fileType;
        EXPECT_EQ(CountSheets(job.fileType, one, received), 1) << job.fileType;
        EXPECT_EQ(CountSheets(job.fileType, three, received), 3) << job.fileType;
        EXPECT_TRUE(received.records.empty()) << "the counting pass draws nothing";
        EXPECT_EQ(received.Count(MorphelSubcode::kJobStart), 0);
    }
}

// A heading before a sheet's opening command is read with it, as the translator reads it: the sheet is still one.
TEST(MorphelStepTest, CountSheetsCountsSheetsBehindHeadings)
{
    struct Case {
        int fileType;
        std::string job;
        int sheets;
    };
    // These expected counts pin down which lines in front of M90 or IN; still leave the marker
    // counted. A comment line or an N-number does; in the second case two sheets are expected.
    const std::vector<Case> cases = {
        {1, "// Kopf\r\nM90\r\nG00 X1\r\nM02\r\n// Blech 2\r\nM90\r\nG00 X2\r\nM02\r\nN100\r\nM90\r\nM02\r\n", 3},
        {1, "O0042\r\nM90 X5\r\nM90\r\nG00 X1\r\nM02\r\nO M90\r\nM02\r\n", 2},
        {2, "// Kopf\nIN;PU0,0;PD1021,0;SP0;\n// Blatt 2\nIN;PU0,0;PD0,1021;SP0;\n", 2},
    };
    for (const Case& c : cases) {
        Received received;
        EXPECT_EQ(CountSheets(c.fileType, c.job, received), c.sheets) << c.job;
    }
}

// The preview's reading loop for one sheet: output suppressed until the sheet's break, then on until the next.
TEST(MorphelStepTest, ReadingSheetTwoGivesOnlyItsRecordsAndOneJobStart)
{
    for (const SheetJob& job : SheetJobs()) {
        const std::string text = job.before + job.sheets[0] + job.sheets[1] + job.sheets[2];
        for (long blockSize : {15000L, 25L}) {
            Session session(job.fileType);
            // Output is suppressed until sheet 2's break fires. On that break, output is switched
            // on with state 0x0F and sheet 3 is armed, so the next break ends the reading.
            MorphelBreakSheet(session.handle, 2);
            MorphelBreakSet(session.handle, 0x80, 0x100);
            bool found = false;
            std::vector<int> outputStates;
            for (std::size_t position = 0; position < text.size();) {
                std::string block = text.substr(position, static_cast<std::size_t>(blockSize));
                const bool last = position + block.size() == text.size();
                // The final block gets an extra CR, giving the last command a line end.
                if (last)
                    block += '\r';
                outputStates.push_back(static_cast<int>(session.Info(0x29)));
                int count = static_cast<int>(block.size());
                const int result = MorphelStep(session.handle, block.data(), &count);
                // No whole command fit in the block, so the block size is doubled and the same
                // position retried. The assert ensures this happens only while the block is
                // smaller than the text.
                if (count < 1) {
                    ASSERT_LT(static_cast<std::size_t>(blockSize), text.size());
                    blockSize *= 2;
                    continue;
                }
                position += static_cast<std::size_t>(count);
                if ((result >> 8) == 0x80) {
                    if (found)
                        break;
                    found = true;
                    MorphelBreakSet(session.handle, 0x80, 0x0F);
                    MorphelBreakSheet(session.handle, 3);
                    EXPECT_EQ(static_cast<int>(session.Info(0x29)) & 0x100, 0);
                }
                if (!found) {
                    EXPECT_NE(static_cast<int>(session.Info(0x29)) & 0x100, 0);
                }
            }
            EXPECT_TRUE(found);
            EXPECT_NE(outputStates.front() & 0x100, 0);
            // Sheet 2 read this way must match sheet 2 run alone, with exactly one job start
            // (coming first) and one job end.
            Session alone(job.fileType);
            FeedWhole(alone.handle, job.sheets[1]);
            EXPECT_EQ(Describe(session.received.records), Describe(alone.received.records)) << job.fileType;
            EXPECT_EQ(session.received.Count(MorphelSubcode::kJobStart), 1) << job.fileType;
            EXPECT_EQ(session.received.Count(MorphelSubcode::kJobEnd), 1) << job.fileType;
            ASSERT_FALSE(session.received.subcodes.empty());
            EXPECT_EQ(session.received.subcodes.front(), MorphelSubcode::kJobStart);
        }
    }
}

TEST(MorphelStepTest, SuppressedOutputSendsNoTextsInModeOne)
{
    // Mode 1 with output state 0x100 from the start: the first job sends no notification at all.
    Session session(1, "", 1, 0x100);
    const std::string first = "M90\r\nG00 X1\r\nM02\r\n";
    int count = static_cast<int>(first.size());
    MorphelStep(session.handle, first.data(), &count);
    EXPECT_TRUE(session.received.subcodes.empty());
    MorphelBreakSet(session.handle, 0, 0x0F);
    const std::string second = "M90\r\nG00 X2\r\nM02\r\n";
    count = static_cast<int>(second.size());
    MorphelStep(session.handle, second.data(), &count);
    ASSERT_FALSE(session.received.subcodes.empty());
    EXPECT_EQ(session.received.subcodes.front(), MorphelSubcode::kTextBegin);
    // Once output is on, the second job's slew to X2 arrives as Tarvo text with three decimals.
    EXPECT_EQ(session.received.text, "start_plot CYCLE_START\r\n2.000 0.000 AC\r\nend_plot\r\n");
}

TEST(MorphelStepTest, ASheetBreakNeverConsumesNothing)
{
    Session session(1);
    MorphelBreakSheet(session.handle, 1);
    MorphelBreakSet(session.handle, 0x80, 0x100);
    const std::string text = "M90\r\nG00 X1\r\nM02\r\n";
    int count = static_cast<int>(text.size());
    EXPECT_EQ(MorphelStep(session.handle, text.data(), &count) >> 8, 0x80);
    // "M90\r\n" is 5 bytes. Because the break still consumes its marker, a loop like CountSheets
    // moves forward instead of stopping on a count of 0.
    EXPECT_EQ(count, 5) << "the marker at the text's start is taken with the break";
}

// Step mode: each kind of break stops where docs/morphel.md says, after the command that raised it.
TEST(MorphelStepTest, StepModeBreaksStopAfterTheirCommand)
{
    // Each comment gives the byte total at the end of that line, which is where a break after that
    // command leaves the count.
    const std::string cnc = "M90\n"           // 4
                            "G00 X1 Y1\n"     // 14
                            "G01 X2 Y1\n"     // 24
                            "G01 X2 Y2\n"     // 34
                            "G00 X5 Y5 T2\n"  // 47
                            "G01 X6 Y5\n"     // 57
                            "G00 X2 Y2\n"     // 67
                            "M02\n";          // 71
    const std::string hpgl = "IN;PU1021,1021;PD2042,1021;PU3063,3063;SP2;PD4084,3063;PU;";
    struct Case {
        int fileType;
        const std::string& job;
        int mask;
        std::vector<int> stops;  // consumed totals where a break fired
    };
    // Worked: mask 4 stops after every command. Mask 2 stops after the first cut following a slew:
    // G01 X2 Y1 at 24 and G01 X6 Y5 at 57. In HPGL these are the PD ending at 27 (3 + 12 + 12) and
    // the one at 55. Mask 0x40 stops on the tool change: T2 ending at 47, or SP2; ending at 43.
    const std::vector<Case> cases = {
        {1, cnc, 4, {4, 14, 24, 34, 47, 57, 67, 71}},
        {1, cnc, 2, {24, 57}},
        {1, cnc, 0x40, {47}},
        {2, hpgl, 2, {27, 55}},
        {2, hpgl, 0x40, {43}},
        {2, hpgl, 4, {3, 15, 27, 39, 43, 55, 58}},
    };
    TempFolder folder;
    const std::string project = folder.Write("p.qva", "[Hpgl]\nPen2=2\n");
    for (const Case& c : cases) {
        // Mode 2 with state 0x8F. The mask is set again before every step.
        Session session(c.fileType, project, 2, 0x8F);
        std::vector<int> stops;
        for (std::size_t position = 0; position < c.job.size();) {
            MorphelBreakSet(session.handle, c.mask, 0x8F);
            std::string rest = c.job.substr(position);
            int count = static_cast<int>(rest.size());
            const int result = MorphelStep(session.handle, rest.data(), &count);
            ASSERT_GT(count, 0);
            position += static_cast<std::size_t>(count);
            if (result >> 8) {
                // A break's high byte equals the mask that was armed.
                EXPECT_EQ(result >> 8, c.mask);
                stops.push_back(static_cast<int>(position));
            }
        }
        EXPECT_EQ(stops, c.stops) << c.fileType << " mask " << c.mask;
    }
}

TEST(MorphelStepTest, PointBreakWaitsForReleaseBeforeTheNextHit)
{
    const std::string job = "M90\nG00 X1 Y1\nG01 X2 Y2\nG01 X3 Y3\nG00 X2.005 Y1.998\nG01 X4 Y4\nM02\n";
    for (bool release : {false, true}) {
        Session session(1, "", 2, 0x8F);
        const double point[2] = {2.0, 2.0};
        // The point (2, 2) is watched with a tolerance of 0.01. The later slew ends at (2.005,
        // 1.998), about 0.0054 away, which lies inside the tolerance.
        MorphelBreakXYZ(session.handle, 3, point, 0.01);
        std::vector<int> stops;
        for (std::size_t position = 0; position < job.size();) {
            MorphelBreakSet(session.handle, 1, 0x8F);
            std::string rest = job.substr(position);
            int count = static_cast<int>(rest.size());
            const int result = MorphelStep(session.handle, rest.data(), &count);
            ASSERT_GT(count, 0);
            position += static_cast<std::size_t>(count);
            // Worked: the first hit is the line ending at 24 on (2, 2), and Info(14) gives that
            // point. The next line starting at (2, 2) does not hit. Without a release, the later
            // slew at 52 does not hit either. With Info(15, 1.0) called after each hit, it stops
            // at 52 with the point it reached.
            if ((result >> 8) == 1) {
                stops.push_back(static_cast<int>(position));
                if (stops.size() == 1) {
                    EXPECT_DOUBLE_EQ(session.Info(14, 0.0), 2.0);
                    EXPECT_DOUBLE_EQ(session.Info(14, 1.0), 2.0);
                } else {
                    EXPECT_DOUBLE_EQ(session.Info(14, 0.0), 2.005);
                    EXPECT_DOUBLE_EQ(session.Info(14, 1.0), 1.998);
                }
                if (release)
                    session.Info(15, 1.0);
            }
        }
        const std::vector<int> expected = release ? std::vector<int>{24, 52} : std::vector<int>{24};
        EXPECT_EQ(stops, expected) << release;
    }
}

TEST(MorphelStepTest, AnswerBelowZeroEndsTheStepWithWhatWasFinished)
{
    std::string job = "M90\n";
    std::vector<long> lineEnds;
    // Line k (from 1) moves to X = k and gives record k, and lineEnds[k - 1] is the byte total at
    // its end. M90 gives no record.
    for (int i = 0; i < 3000; ++i) {
        job += fmt::format("G01 X{} Y0\n", i + 1);
        lineEnds.push_back(static_cast<long>(job.size()));
    }
    Session session(1);
    session.received.answerBelowZeroAfterRecords = 1;
    int count = static_cast<int>(job.size());
    EXPECT_EQ(MorphelStep(session.handle, job.data(), &count), 0);
    // The first block leaves while record 2048 is made, by line 2048; that line is not finished.
    const std::size_t block = session.received.records.size();
    EXPECT_EQ(block, 2048u);
    EXPECT_EQ(count, lineEnds[block - 2]);
    EXPECT_EQ(session.received.blocks, 1);
}

TEST(MorphelStepTest, SessionsOnTwoThreadsGiveWhatEachGivesAlone)
{
    const std::string cnc = CncJob(1, 200);
    const std::string tarvo = TarvoJob(300);
    // The references are made before any thread starts. Each thread writes only its own Outcome,
    // and the results are read only after both threads are joined.
    const Outcome cncAlone = RunJob(1, cnc, [&](int h) { return FeedBlocks(h, cnc, 700); });
    const Outcome tarvoAlone = RunJob(3, tarvo, [&](int h) { return FeedRandom(h, tarvo, 5); });
    for (int round = 0; round < 3; ++round) {
        Outcome a, b;
        std::thread first([&] { a = RunJob(1, cnc, [&](int h) { return FeedBlocks(h, cnc, 700); }); });
        std::thread second([&] { b = RunJob(3, tarvo, [&](int h) { return FeedRandom(h, tarvo, 5); }); });
        first.join();
        second.join();
        EXPECT_TRUE(a.records == cncAlone.records);
        EXPECT_EQ(a.statistics, cncAlone.statistics);
        EXPECT_TRUE(b.records == tarvoAlone.records);
        EXPECT_EQ(b.statistics, tarvoAlone.statistics);
    }
}

}  // namespace
