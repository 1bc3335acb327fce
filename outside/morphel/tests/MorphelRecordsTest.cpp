// The records small jobs of the three languages give, the file type, origin ports and mode 1's texts.

#include "MorphelTestSupport.h"

#include "Translate.h"

#include <gtest/gtest.h>

namespace {

// One small job and the Describe lines it must give; the name is printed when the case fails.
struct RecordCase {
    const char* name;
    int fileType;
    std::string job;
    std::vector<std::string> records;
};

// An empty project means the session runs without a project file.
std::vector<std::string> RecordsOf(int fileType, const std::string& job, const std::string& project = "")
{
    Session session(fileType, project);
    FeedWhole(session.handle, job);
    return Describe(session.received.records);
}

TEST(MorphelRecordsTest, SmallJobsOfEachLanguage)
{
    // In these strings the leading number is the record type (1 a line, 6 an arc, 14 and 16 the
    // peck drill's two records, 7 a point), and k is the kind: 0 on slews, the tool number on
    // cuts. In the HPGL case, AA2042,1021,90 from (2, 0) gives centre (2, 1), radius 1 and angles
    // -90..0. In the Tarvo case, the arc ends at (0, 1), which is why the following slew starts
    // there rather than at (3, 1). Note that G00 T4 yields no record of its own.
    const std::vector<RecordCase> cases = {
        {"CncRapidIsASlewAndCutsCarryTheTool", 1, "M90\r\nG00 X1 Y2\r\nG01 X3 Y2 F10\r\nG00 T4\r\nG01 Z-1\r\nM02\r\n",
         {"1 k0 (0.000000 0.000000 0.000000) (1.000000 2.000000 0.000000)",
          "1 k1 (1.000000 2.000000 0.000000) (3.000000 2.000000 0.000000)",
          "1 k4 (3.000000 2.000000 0.000000) (3.000000 2.000000 -1.000000)"}},
        {"CncOneDigitWordsAndQuoteCommentsAreRead", 1,
         "M90\nG0 X1\n'X9 a comment that would move\nG1 X2\nM2\n",
         {"1 k0 (0.000000 0.000000 0.000000) (1.000000 0.000000 0.000000)",
          "1 k1 (1.000000 0.000000 0.000000) (2.000000 0.000000 0.000000)"}},
        {"CncArcsCarryTheStepAndAFullCircleTurnsOnce", 1, "M90\nG75\nG00 X1 Y0\nG03 I0 J0\nG02 X0 Y1 I0 J0\nM02\n",
         {"1 k0 (0.000000 0.000000 0.000000) (1.000000 0.000000 0.000000)",
          "6 k1 (1.000000 0.000000 0.000000) c(0.000000 0.000000) r1.000000 a-360.000000..0.000000 s0.500000",
          "6 k1 (1.000000 0.000000 0.000000) c(0.000000 0.000000) r1.000000 a0.000000..-270.000000 s0.500000"}},
        {"CncPeckDrillGivesAPeckAndADrill", 1, "M90\nG00 X2 Y3\nG83 R0.5 Z-1 D0.2\nM02\n",
         {"1 k0 (0.000000 0.000000 0.000000) (2.000000 3.000000 0.000000)",
          "14 k1 (2.000000 3.000000 0.500000) (2.000000 3.000000 -1.000000)",
          "16 (2.000000 3.000000) z0.500000..-1.000000 d0.250000 n1"}},
        {"CncBeforeM90NothingIsDrawn", 1, "G00 X5\nM90\nG01 X1\nM02\n",
         {"1 k1 (0.000000 0.000000 0.000000) (1.000000 0.000000 0.000000)"}},
        {"HpglPenUpIsASlewAndPenNIsToolNWithoutAProject", 2, "IN;SP2;PU1021,0;PD2042,0;AA2042,1021,90;PU;SP0;",
         {"1 k0 (0.000000 0.000000 0.000000) (1.000000 0.000000 0.000000)",
          "1 k2 (1.000000 0.000000 0.000000) (2.000000 0.000000 0.000000)",
          "6 k2 (2.000000 0.000000 0.000000) c(2.000000 1.000000) r1.000000 a-90.000000..0.000000 s2.000000"}},
        {"TarvoPenUpIsASlewUntilModesAreUsed", 3,
         "start_plot CYCLE_START\r\n1 lang\r\n2 tool_change\r\n1 1 AC\r\n2 PD\r\n3 1 AC\r\n0 0 1 0 90 R\r\n2 PU\r\n"
         "slew_mode\r\n4 4 AC\r\nmachine_mode\r\n5 4 -1 U\r\nend_plot\r\n",
         {"1 k0 (0.000000 0.000000 0.000000) (1.000000 1.000000 0.000000)",
          "1 k2 (1.000000 1.000000 0.000000) (3.000000 1.000000 0.000000)",
          "6 k2 (3.000000 1.000000 0.000000) c(0.000000 0.000000) r1.000000 a0.000000..90.000000 s0.500000",
          "1 k0 (0.000000 1.000000 0.000000) (4.000000 4.000000 0.000000)",
          "1 k2 (4.000000 4.000000 0.000000) (5.000000 4.000000 -1.000000)"}},
        {"TarvoUnknownWordsAndTheirNumbersArePassedOver", 3,
         "start_plot\n7 8 9 frobnicate\n1 2 AC 3 AC\n12 banana 4 5 AC\nend_plot\n",
         {"1 k0 (0.000000 0.000000 0.000000) (1.000000 2.000000 0.000000)",
          "1 k0 (1.000000 2.000000 0.000000) (4.000000 5.000000 0.000000)"}},
    };
    // Each case gets a fresh session with no project.
    for (const RecordCase& c : cases)
        EXPECT_EQ(RecordsOf(c.fileType, c.job), c.records) << c.name;
}

TEST(MorphelRecordsTest, CurvesBecomeSegmentsOfTheirType)
{
    struct Case {
        int fileType;
        std::string job;
        int type;
    };
    // Each curve command must be broken into more than three records of its segment type, every
    // one with a finite end point.
    const std::vector<Case> cases = {
        {1, "M90\nG00 X1 Y0\nG17\nG03 X1 Y0 Z-1 I-1 J0\nM02\n", MotionType::kHelixSegment},
        {1, "M90\nG00 X1 Y0\nG72 X-1 Y0 Z0 I0 J0 K1\nM02\n", MotionType::kArc3DSegment},
        {1, "M90\nG26 R3\nG27 X1 Y1\nG27 X2 Y0\nG27 X3 Y1\nG25\nM02\n", MotionType::kSplineSegment},
        {3, "start_plot\n0 start_spline\n0 0 SP\n1 1 SP\n2 0 SP\nend_spline\nend_plot\n", MotionType::kSplineSegment},
        {3, "start_plot\n1 0 AC\n0 0 0 1 0 360 2 -1 ahelic\nend_plot\n", MotionType::kHelixSegment},
    };
    for (const Case& c : cases) {
        Session session(c.fileType);
        FeedWhole(session.handle, c.job);
        int segments = 0;
        for (const MotionRecord& r : session.received.records) {
            if (r.type == c.type) {
                ++segments;
                EXPECT_TRUE(std::isfinite(r.end.x) && std::isfinite(r.end.y) && std::isfinite(r.end.z)) << c.job;
            }
        }
        EXPECT_GT(segments, 3) << c.job;
    }
}

TEST(MorphelRecordsTest, MCodeWithPreviewerGraphicsGivesAPoint)
{
    TempFolder folder;
    // The two M codes defined here are sent in the job. Only one point record (type 7) appears,
    // placed between the slew and the cut at the current position.
    const std::string project = folder.Write("p.qva", "[CNC]\nMCodeCount=2\nMCode00=12-0110\nMCode01=0800511\n");
    EXPECT_EQ(RecordsOf(1, "M90\nG00 X1 Y1\nM12\nM08\nG01 X2\nM02\n", project),
              (std::vector<std::string>{"1 k0 (0.000000 0.000000 0.000000) (1.000000 1.000000 0.000000)",
                                        "7 (1.000000 1.000000 0.000000) v5",
                                        "1 k1 (1.000000 1.000000 0.000000) (2.000000 1.000000 0.000000)"}));
}

TEST(MorphelRecordsTest, FileTypeTable)
{
    struct Case {
        std::string bytes;
        int count;
        int type;
    };
    // Type 3 is Tarvo, 1 is CNC, 2 is HPGL and 0 means not recognised. A count of -1 means the
    // whole string. An N-number before M90 still counts, while a bare M9 or a G-code line without
    // M90 is not recognised.
    const std::vector<Case> cases = {
        {"start_plot CYCLE_START\r\n1 lang\r\n", -1, 3},
        {"1000 3000 set_port\r\nstart_plot CYCLE_START\r\n", -1, 3},
        {"M90\r\nIN;\r\nstart_plot\r\n", -1, 3},  // Tarvo is asked first
        {"M90\r\nG00 X1\r\n", -1, 1},
        {"N10 M90\r\n", -1, 1},
        {"IN;M90", -1, 2},  // M90 counts only at a line start
        {"IN;SP1;PD;", -1, 2},
        {"G00 X1\r\nstart_plot", 10, 0},  // the marker lies beyond the count
        {"M9", -1, 0},
        {"G00 X1 Y1\r\n", -1, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        // Bytes beyond the count are not readable here: each case is copied into a buffer of exactly its count.
        const int count = c.count < 0 ? static_cast<int>(c.bytes.size()) : c.count;
        std::vector<char> buffer(c.bytes.begin(), c.bytes.begin() + count);
        EXPECT_EQ(MorphelGetFileType(buffer.data(), count), c.type) << c.bytes;
    }
    // A null buffer with a nonzero count is reported as type 0.
    EXPECT_EQ(MorphelGetFileType(nullptr, 5), 0);
}

TEST(MorphelRecordsTest, UnknownFileTypeAndBadHandles)
{
    Received received;
    // File types 0 and 5 make MorphelStart return 0, meaning no handle.
    EXPECT_EQ(MorphelStart(2, &Receive, &received, nullptr, 0, 0, 0x0F), 0);
    EXPECT_EQ(MorphelStart(2, &Receive, &received, nullptr, 5, 0, 0x0F), 0);
    int count = 3;
    // For an unknown handle, the step's low byte is 1 and the count is set to 0. MorphelEnd
    // returns nonzero for it, and Info answers 0.
    EXPECT_EQ(MorphelStep(987654, "M90", &count) & 0xFF, 1);
    EXPECT_EQ(count, 0);
    EXPECT_NE(MorphelEnd(987654), 0);
    EXPECT_NE(MorphelEnd(0), 0);
    EXPECT_EQ(MorphelGetSetInfo(987654, 24, 0.0), 0.0);
    const int handle = MorphelStart(2, &Receive, &received, nullptr, 1, 0, 0x0F);
    ASSERT_GT(handle, 0);
    count = 3;
    // A live handle still rejects a null text or a null count.
    EXPECT_EQ(MorphelStep(handle, nullptr, &count) & 0xFF, 1);
    EXPECT_EQ(MorphelStep(handle, "M90", nullptr) & 0xFF, 1);
    EXPECT_EQ(MorphelEnd(handle), 0);
    // After MorphelEnd the handle is dead: a second end fails and a step is refused.
    EXPECT_NE(MorphelEnd(handle), 0) << "ended twice";
    count = 3;
    EXPECT_EQ(MorphelStep(handle, "M90", &count) & 0xFF, 1);
}

// A preamble of origin ports moves every record: turned about the centre, then offset. Worked by hand: the
// rotation 90° about (1, 0) takes (2, 0) to (1, 1) and (3, 0) to (1, 2); the offset (10, 20) is then added.
TEST(MorphelRecordsTest, OriginPreambleMovesEveryRecord)
{
    struct Case {
        int fileType;
        std::string job;
    };
    // The same five ports are set in each language's syntax. Their values come back through Info
    // divided by 1000: offset (10, 20) at 0x34 and 0x35, the 90 degree angle at 0x37, and centre
    // (1, 0) at 0x38 and 0x39.
    const std::string cnc = "G98 P3000 D10000\r\nG98 P3001 D20000\r\nG98 P3009 D1000\r\nG98 P3010 D0\r\n"
                            "G98 P3008 D90000\r\n";
    const std::string hpgl = "ZO 3000,10000;\r\nZO 3001,20000;\r\nZO 3009,1000;\r\nZO 3010,0;\r\nZO 3008,90000;\r\n";
    const std::string tarvo = "10000 3000 set_port\r\n20000 3001 set_port\r\n1000 3009 set_port\r\n0 3010 set_port\r\n"
                              "90000 3008 set_port\r\n";
    const std::vector<Case> cases = {
        {1, cnc + "M90\r\nG00 X2 Y0\r\nG01 X3 Y0\r\nG02 X2 Y0 I-0.5 J0\r\nM02\r\n"},
        {2, hpgl + "IN;PU2042,0;PD3063,0;PU;"},
        {3, tarvo + "start_plot CYCLE_START\r\n2 0 AC\r\n1 PD\r\n3 0 AC\r\nend_plot\r\n"},
    };
    for (const Case& c : cases) {
        Session session(c.fileType);
        FeedWhole(session.handle, c.job);
        const std::vector<std::string> records = Describe(session.received.records);
        ASSERT_GE(records.size(), 2u) << c.job;
        // Worked: the slew starts at (0, 0), which the rotation about (1, 0) takes to (1, -1);
        // adding (10, 20) gives (11, 19). Its end (2, 0) becomes (11, 21). HPGL's 2042 plot units
        // are the same 2.0.
        EXPECT_EQ(records[0], "1 k0 (11.000000 19.000000 0.000000) (11.000000 21.000000 0.000000)") << c.job;
        EXPECT_EQ(records[1], "1 k1 (11.000000 21.000000 0.000000) (11.000000 22.000000 0.000000)") << c.job;
        // Only the CNC job has an arc. Its centre (2.5, 0) turns to (1, 1.5), then offsets to (11,
        // 21.5). Its angles 0..-180 turn to 90..-90.
        if (c.fileType == 1) {
            EXPECT_EQ(records.at(2),
                      "6 k1 (11.000000 22.000000 0.000000) c(11.000000 21.500000) r0.500000 a90.000000..-90.000000 "
                      "s0.500000");
        }
        EXPECT_DOUBLE_EQ(session.Info(0x34), 10.0);
        EXPECT_DOUBLE_EQ(session.Info(0x35), 20.0);
        EXPECT_DOUBLE_EQ(session.Info(0x37), 90.0);
        EXPECT_DOUBLE_EQ(session.Info(0x38), 1.0);
        EXPECT_DOUBLE_EQ(session.Info(0x39), 0.0);
    }
}

// Mode 1: the texts are the controller-text device's for the job, with CR LF; saved as a file and read back as
// Tarvo they give the same records.
TEST(MorphelRecordsTest, ModeOneTextsReadBackAsTarvo)
{
    const std::string job = "M90\r\nG00 X1 Y1 T2\r\nG01 X3 Y1 F20\r\nG03 X3 Y3 I3 J2\r\nG00 X0 Y0\r\nG01 Z-0.5\r\n"
                            "G17\r\nG02 X0 Y0 Z-1 I0.5 J0\r\nG83 R0.1 Z-0.4 D0.1\r\nG04 F1.5\r\nG00 X5\r\nM02\r\n";
    // Collects the text events; value is the number of bytes of text. Every notification returns
    // its own value.
    struct TextSink final : ITranslatorSink {
        long Notify(TranslatorNotify& record) override
        {
            if (record.event == TranslatorEvent::kText)
                text.append(record.text, static_cast<std::size_t>(record.value));
            return record.value;
        }
        std::string text;
    } sink;
    {
        CCNCTranslator translator(nullptr, 0);
        translator.DoMotion(nullptr, &sink);
        translator.LoadBuffer(job.data(), static_cast<int>(job.size()), 0, static_cast<int>(job.size()));
        long position = -1;
        translator.StepTo(position, false, true);
    }
    std::string expected;
    // Expected is the translator's text with an LF added after every CR, which is what the mode 1
    // session must deliver.
    for (char c : sink.text) {
        expected += c;
        if (c == '\r')
            expected += '\n';
    }
    // The third argument 1 selects mode 1.
    Session cnc(1, "", 1);
    FeedWhole(cnc.handle, job);
    EXPECT_EQ(cnc.received.text, expected);
    ASSERT_FALSE(cnc.received.subcodes.empty());
    EXPECT_EQ(cnc.received.subcodes.front(), MorphelSubcode::kTextBegin);
    EXPECT_EQ(cnc.received.Count(MorphelSubcode::kTextBegin), 1);

    // The delivered text must be recognised as Tarvo; it is then read back in 40-byte blocks.
    ASSERT_EQ(MorphelGetFileType(cnc.received.text.data(), static_cast<int>(cnc.received.text.size())), 3);
    Session tarvo(3);
    FeedBlocks(tarvo.handle, cnc.received.text, 40);
    const std::vector<MotionRecord>& a = cnc.received.records;
    const std::vector<MotionRecord>& b = tarvo.received.records;
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        MotionRecord left = a[i], right = b[i];
        // angleStep is cleared on both copies, so it neither counts nor appears in the printed
        // descriptions. The other fields are compared within 0.001, since the text carries
        // coordinates with a fixed number of decimals (e.g. "2.000 0.000 AC").
        left.angleStep = right.angleStep = 0.0;
        const std::string l = Describe(left), r = Describe(right);
        EXPECT_EQ(left.type, right.type) << i << ": " << l << " / " << r;
        EXPECT_EQ(left.kind, right.kind) << i << ": " << l << " / " << r;
        for (auto [x, y] : {std::pair{left.start.x, right.start.x}, {left.start.y, right.start.y},
                            {left.start.z, right.start.z}, {left.end.x, right.end.x}, {left.end.y, right.end.y},
                            {left.end.z, right.end.z}, {left.centreX, right.centreX}, {left.radius, right.radius},
                            {left.startAngle, right.startAngle}, {left.endAngle, right.endAngle},
                            {left.drillX, right.drillX}, {left.zBottom, right.zBottom}})
            EXPECT_NEAR(x, y, 0.001) << i << ": " << l << " / " << r;
    }
}

TEST(MorphelRecordsTest, ModeTwoSendsNoText)
{
    // The session's default mode must send neither text nor text events.
    Session session(1);
    FeedWhole(session.handle, "M90\nG00 X1\nM02\n");
    EXPECT_TRUE(session.received.text.empty());
    EXPECT_EQ(session.received.Count(MorphelSubcode::kTextBegin), 0);
    EXPECT_EQ(session.received.Count(MorphelSubcode::kTextClear), 0);
}

}  // namespace

#include "CVersionInfo.h"

namespace {

// The preview's About box shows the library's compiled-in version.
TEST(MorphelRecordsTest, LibraryCarriesItsVersion)
{
    CVersionInfo version;
    // The version is read from the built library file itself and must match exactly.
    version.ReadFile(MORPHEL_LIBRARY);
    EXPECT_EQ(version.fileVersion, "1.0.0.1");
}

}  // namespace
