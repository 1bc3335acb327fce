// Stepping through a job, pieces, percentages, devices, and the helpers every translator shares.

#include "TranslateTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>

namespace {

// Bundles a job, a RecordingSink and a CPlotConverter without a project file; the constructor
// attaches the sink through DoMotion and then loads the whole job as one piece.
class Translator {
public:
    explicit Translator(const std::string& job, const char* project = nullptr) : text(job), translator(project)
    {
        translator.DoMotion(nullptr, &sink);
        Load();
    }
    // Loads the whole text as one piece, with offset 0 and a job length equal to the piece length,
    // so positions count from the start of text.
    void Load() { translator.LoadBuffer(text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size())); }

    // Declared before translator, so the characters LoadBuffer was given outlive the translator
    // that steps through them.
    std::string text;
    // Declared before translator, so it already exists when the constructor body calls DoMotion,
    // and it is destroyed only after whatever the translator sends while being destroyed.
    RecordingSink sink;
    CPlotConverter translator;
};

// AA1 fails, yet stepping to the end (-1) still answers true, ends at the text length 16 and goes
// on at PA1021,0, whose 1021 units come out as 1.000.
TEST(TranslatorStepTest, StepToEndGoesOnAfterTheNextSemicolonPastAFailingCommand)
{
    Translator t("IN;AA1;PA1021,0;");
    long position = -1;
    EXPECT_TRUE(t.translator.StepTo(position, false, true));
    EXPECT_EQ(position, static_cast<long>(t.text.size()));
    EXPECT_EQ(t.sink.texts, (std::vector<std::string>{"start_plot CYCLE_START\r", "tarvo_2d\r", "1.000 0.000 AC\r"}));
}

// With a target of 10, the failure stops the walk: the answer is false and position becomes 3,
// where AA1 starts, so only the two opening texts were sent.
TEST(TranslatorStepTest, StepToAPositionStopsAtAFailingCommand)
{
    Translator t("IN;AA1;PA1021,0;");
    long position = 10;
    EXPECT_FALSE(t.translator.StepTo(position, false, true));
    EXPECT_EQ(position, 3);
    EXPECT_EQ(t.sink.texts.size(), 2u);
}

// Once the stream stands at 3, a target at or behind it answers false, keeps the caller's position
// and sends nothing.
TEST(TranslatorStepTest, StepToAtOrBeforeTheStreamPositionAnswersFalse)
{
    Translator t("IN;PA1021,0;PA0,0;");
    long position = 3;
    ASSERT_TRUE(t.translator.StepTo(position, false, true));
    EXPECT_EQ(position, 3);
    std::size_t sent = t.sink.texts.size();
    for (long earlier : {3L, 2L, 0L}) {
        long at = earlier;
        EXPECT_FALSE(t.translator.StepTo(at, false, true));
        EXPECT_EQ(at, earlier);
    }
    EXPECT_EQ(t.sink.texts.size(), sent);
}

// With extents on (second argument true), a video device reads on past the target to grow its
// extents, yet the stream is left at 12; Maximum x is 2.0 because PA2042,0 was read, 2042/1021 =
// 2.
TEST(TranslatorStepTest, ExtentsPassLeavesTheStreamAtTheRequestedPosition)
{
    const std::string job = "IN;PA0,0;PD;PA1021,1021;PA2042,0;PU;";
    RecordingSink geometry, owner;
    CPlotConverter translator(nullptr);
    translator.DoVideo(&geometry, &owner);
    translator.LoadBuffer(job.data(), static_cast<int>(job.size()), 0, static_cast<int>(job.size()));
    long position = 12;  // after "IN;PA0,0;PD;"
    ASSERT_TRUE(translator.StepTo(position, true, true));
    EXPECT_EQ(position, 12);
    // DoVideo installed a CVideoDevice, and the cast relies on that to read Maximum.
    auto* device = static_cast<CVideoDevice*>(translator.Device());
    EXPECT_EQ(device->Maximum()[0], 2.0);
    // The rest grew the extents without being drawn.
    EXPECT_EQ(geometry.Records(TranslatorEvent::kSegment).size(), 1u);
}

// A motion device ignores the extents flag: stepping to 12 with it set sends texts only for the
// commands before 12, the last being PA1021,0.
TEST(TranslatorStepTest, ControllerTextDeviceNeverGetsTheExtentsPass)
{
    Translator t("IN;PA1021,0;PA2042,0;PA3063,0;");
    long position = 12;
    ASSERT_TRUE(t.translator.StepTo(position, true, true));
    EXPECT_EQ(t.sink.texts, (std::vector<std::string>{"start_plot CYCLE_START\r", "tarvo_2d\r", "1.000 0.000 AC\r"}));
}

// Step translates one command per call and writes the position after it; after the last command it
// writes 0 and still answers true, and a further call answers false with -1.
TEST(TranslatorStepTest, StepTranslatesOneCommandMoreAndAnswersZeroAtTheEnd)
{
    Translator t("IN;PA1021,0;PA2042,0;");
    long position = 0;
    EXPECT_TRUE(t.translator.Step(position, false, true));
    EXPECT_EQ(position, 3);
    EXPECT_TRUE(t.translator.Step(position, false, true));
    EXPECT_EQ(position, 12);
    EXPECT_TRUE(t.translator.Step(position, false, true));
    EXPECT_EQ(position, 0);
    EXPECT_EQ(t.sink.texts.back(), "2.000 0.000 AC\r");
    EXPECT_FALSE(t.translator.Step(position, false, true));
    EXPECT_EQ(position, -1);
}

// From 3, PreStep skips the two spaces and reports the command at 5 with its semicolon at 13,
// sending nothing.
TEST(TranslatorStepTest, PreStepFindsTheNextCommandWithoutTranslatingIt)
{
    Translator t("IN;  PA1021,0;\nPU");
    long start = 3, end = 0;
    EXPECT_TRUE(t.translator.PreStep(start, end));
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 13);
    EXPECT_TRUE(t.sink.texts.empty());

    // A start below 0, or at or past the text length, answers false and sets the end to -1.
    for (long bad : {-1L, static_cast<long>(t.text.size()), 1000L}) {
        long s = bad, e = 0;
        EXPECT_FALSE(t.translator.PreStep(s, e)) << bad;
        EXPECT_EQ(e, -1);
    }
    long last = 16, lastEnd = 0;  // "U" alone: the text ends right after the letter
    EXPECT_FALSE(t.translator.PreStep(last, lastEnd));
    // From 15, the last command has no semicolon, so its end is the text length, 17.
    long beforeLetter = 15, toEnd = 0;
    EXPECT_TRUE(t.translator.PreStep(beforeLetter, toEnd));
    EXPECT_EQ(toEnd, static_cast<long>(t.text.size()));

    // Once the stream has passed 14, a start behind it, 3, answers false.
    long position = 14;
    ASSERT_TRUE(t.translator.StepTo(position, false, true));
    long behind = 3, behindEnd = 0;
    EXPECT_FALSE(t.translator.PreStep(behind, behindEnd));
}

// Feeding the job in pieces of about 7, 40 and 333 characters, each cut after its last semicolon,
// must give exactly the texts of the whole job stepped in one piece.
TEST(TranslatorStepTest, JobFedInPiecesCutAtTheLastCommandEndGivesTheSameTexts)
{
    std::string job = "IN;SP2;PA0,0;PD;";
    for (int i = 0; i < 200; ++i)
        job += "PR" + std::to_string(i % 17) + "," + std::to_string(-(i % 5)) + ";" + (i % 9 == 0 ? "\r\n" : "");
    job += "CI50;AA10,10,45;PU;SP0;";
    std::vector<std::string> whole = MotionTexts(job);

    for (std::size_t pieceSize : {7u, 40u, 333u}) {
        RecordingSink sink;
        {
            CPlotConverter translator(nullptr);
            translator.DoMotion(nullptr, &sink);
            std::size_t begin = 0;
            std::vector<std::string> pieces;
            while (begin < job.size()) {
                std::size_t end = std::min(job.size(), begin + pieceSize);
                if (end < job.size()) {
                    // LastCmdEnd looks in [begin, end) and gives the last semicolon; for the first
                    // 7-character piece, IN;SP2;, that is index 6, so end becomes 7.
                    const char* cut = translator.LastCmdEnd(job.data() + begin, job.data() + end);
                    // A piece holds whole commands: without a command end in range it grows to the next one.
                    end = cut != nullptr ? static_cast<std::size_t>(cut - job.data()) + 1 : job.find(';', end) + 1;
                }
                pieces.push_back(job.substr(begin, end - begin));
                const std::string& piece = pieces.back();
                // Each piece is loaded with its offset in the job and the whole job length, so
                // positions stay those of the whole job.
                translator.LoadBuffer(piece.data(), static_cast<int>(piece.size()), static_cast<int>(begin),
                                      static_cast<int>(job.size()));
                // -1 steps to the end of what this piece holds.
                long position = -1;
                translator.StepTo(position, false, true);
                begin = end;
            }
        }
        EXPECT_EQ(sink.texts, whole) << pieceSize;
    }
}

// The range is half-open: up to 11, the last semicolon is at 7; up to 3, the semicolon at 3 lies
// outside, giving nullptr, as does a reversed range.
TEST(TranslatorStepTest, LastCmdEnd)
{
    CPlotConverter translator(nullptr);
    const char text[] = "PA1;PA2;PA3";
    EXPECT_EQ(translator.LastCmdEnd(text, text + 11), text + 7);
    EXPECT_EQ(translator.LastCmdEnd(text, text + 3), nullptr);
    EXPECT_EQ(translator.LastCmdEnd(text + 5, text + 2), nullptr);
}

// A null text or a zero length is refused, and with nothing loaded neither StepTo nor Step moves.
TEST(TranslatorStepTest, WithoutTextNothingSteps)
{
    CPlotConverter translator(nullptr);
    RecordingSink sink;
    translator.DoMotion(nullptr, &sink);
    EXPECT_FALSE(translator.LoadBuffer(nullptr, 5, 0, 5));
    EXPECT_FALSE(translator.LoadBuffer("IN;", 0, 0, 3));
    long position = -1;
    EXPECT_FALSE(translator.StepTo(position, false, true));
    EXPECT_FALSE(translator.Step(position, false, true));
}

// The three percent values are the truncated share of the 21 characters at each later command
// start: 3*100/21 = 14.3 gives 14, 9 gives 42 and 15 gives 71.
TEST(TranslatorProgressTest, PercentagesBeforeEachCommand)
{
    Translator t("IN;PA0,0;PA0,0;PA0,0;");  // 21 characters; commands at 0, 3, 9, 15
    long position = -1;
    t.translator.StepTo(position, false, true);
    std::vector<int> values;
    for (const TranslatorNotify& r : t.sink.Records(TranslatorEvent::kPercent))
        values.push_back(r.value);
    EXPECT_EQ(values, (std::vector<int>{14, 42, 71}));
}

// A job length of 0 still lets the job step to the end, but no percent record is sent.
TEST(TranslatorProgressTest, JobLengthZeroReportsNothing)
{
    RecordingSink sink;
    CPlotConverter translator(nullptr);
    translator.DoMotion(nullptr, &sink);
    const std::string job = "IN;PA0,0;PA0,0;";
    translator.LoadBuffer(job.data(), static_cast<int>(job.size()), 0, 0);
    long position = -1;
    EXPECT_TRUE(translator.StepTo(position, false, true));
    EXPECT_TRUE(sink.Records(TranslatorEvent::kPercent).empty());
}

// answerWith refuses any text beginning with 1.000 by answering -1; that fails PA1021,0 alone,
// StepTo still answers true, and PA2042,0 is sent.
TEST(TranslatorDeviceTest, RefusedTextFailsTheCommandAndTheJobGoesOn)
{
    Translator t("IN;PA1021,0;PA2042,0;", nullptr);
    t.sink.answerWith = [](const TranslatorNotify& r) {
        return std::string(r.text).rfind("1.000", 0) == 0 ? -1L : static_cast<long>(r.value);
    };
    long position = -1;
    EXPECT_TRUE(t.translator.StepTo(position, false, true));
    EXPECT_EQ(t.sink.texts.back(), "2.000 0.000 AC\r");
}

// A video device whose ToolChange throws CAbort; the failure at 3 below shows that SP2 reaches it.
class AbortingDevice final : public CVideoDevice {
public:
    using CVideoDevice::CVideoDevice;
    bool ToolChange(int) override { throw CAbort(-1); }
};

// DoDevice takes the caller's device; the abort fails SP2, so a walk to 10 stops at 3, while a
// walk to the end passes over it and leaves the pen at PA1,1, which is 1/1021 in x.
TEST(TranslatorDeviceTest, AbortFromACallersDeviceFailsTheCommand)
{
    RecordingSink geometry, owner;
    CPlotConverter translator(nullptr);
    ASSERT_TRUE(translator.DoDevice(std::make_unique<AbortingDevice>(&geometry, &owner)));
    const std::string job = "IN;SP2;PA1,1;";
    translator.LoadBuffer(job.data(), static_cast<int>(job.size()), 0, static_cast<int>(job.size()));
    long position = 20;
    position = 10;
    EXPECT_FALSE(translator.StepTo(position, false, true));
    EXPECT_EQ(position, 3);
    position = -1;
    EXPECT_TRUE(translator.StepTo(position, false, true));
    EXPECT_NEAR(translator.Device()->CurrentPoint()[0], 1.0 / 1021.0, 1e-12);
}

// Calling DoMotion again replaces the device: the first sink receives end_plot and the second only
// a start record; a null sink to DoMotion or a null owner to DoVideo is refused.
TEST(TranslatorDeviceTest, SecondDeviceReplacesTheFirstAndEndsItsPlot)
{
    Translator t("IN;");
    long position = -1;
    t.translator.StepTo(position, false, true);
    RecordingSink second;
    ASSERT_TRUE(t.translator.DoMotion(nullptr, &second));
    EXPECT_EQ(t.sink.texts.back(), "end_plot\r");
    EXPECT_EQ(second.Events(), std::vector<int>{TranslatorEvent::kStart});
    EXPECT_FALSE(t.translator.DoMotion(nullptr, nullptr));
    EXPECT_FALSE(t.translator.DoVideo(&second, nullptr));
}

// One GetTranFileType input; a length of -1 means the text's own length.
struct FileTypeCase {
    const char* text;
    long length;
    int expected;
};

class FileTypeTest : public ::testing::TestWithParam<FileTypeCase> {};

TEST_P(FileTypeTest, Classifies)
{
    const FileTypeCase& c = GetParam();
    long length = c.length >= 0 ? c.length : static_cast<long>(std::string(c.text).size());
    EXPECT_EQ(CTranslator::GetTranFileType(c.text, length), c.expected) << c.text;
}

// 1 marks a line opening with M90, also after a % line and an N number; 2 marks a standalone IN
// command (INX and SIN don't count); M90 on a later line beats IN, on the same line it doesn't,
// and a length too short for the marker gives 0.
INSTANTIATE_TEST_SUITE_P(
    Markers, FileTypeTest,
    ::testing::Values(FileTypeCase{"M90\nG01 X1", -1, 1}, FileTypeCase{"%\n  N10 M90\n", -1, 1},
                      FileTypeCase{"G01 M90\n", -1, 0}, FileTypeCase{"IN;PA0,0;", -1, 2},
                      FileTypeCase{"PU;IN;", -1, 2}, FileTypeCase{"DF;\nIN\nPA", -1, 2}, FileTypeCase{"IN", -1, 2},
                      FileTypeCase{"INX;", -1, 0}, FileTypeCase{"PA;SIN;", -1, 0}, FileTypeCase{"IN;M90", -1, 2},
                      FileTypeCase{"IN;\nM90", -1, 1}, FileTypeCase{"M90", 2, 0}, FileTypeCase{"IN;", 1, 0},
                      FileTypeCase{"", 0, 0}));

// Opens CTranslator's protected helpers to the tests; they are called through the class name, so
// they are static, and CPlotConverter only supplies a concrete base.
class Geometry : public CPlotConverter {
public:
    Geometry() : CPlotConverter(nullptr) {}
    using CTranslator::distance;
    using CTranslator::distance3D;
    using CTranslator::FindAngles;
    using CTranslator::rotate;
    using CTranslator::rotate3D;
    using CTranslator::xatan2;
};

// xatan2 takes y, then x: (1, 0) gives pi/2 and (0, -1) gives pi; the axis cases are compared
// exactly, and (0, 0) gives 0.
TEST(TranslatorGeometryTest, Xatan2)
{
    EXPECT_EQ(Geometry::xatan2(0.0, -1.0), std::numbers::pi);
    EXPECT_EQ(Geometry::xatan2(0.0, 0.0), 0.0);
    EXPECT_EQ(Geometry::xatan2(0.0, 2.0), 0.0);
    EXPECT_EQ(Geometry::xatan2(-1.0, 0.0), -std::numbers::pi / 2);
    EXPECT_EQ(Geometry::xatan2(1.0, 0.0), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(Geometry::xatan2(1.0, 1.0), std::numbers::pi / 4);
}

TEST(TranslatorGeometryTest, FindAngles)
{
    // Both angles start at 1.0, so the zeros below show that collinear points, which span no
    // plane, overwrite them with 0.
    double theta = 1.0, phi = 1.0;
    const double a[3] = {0, 0, 0}, b[3] = {1, 1, 1}, c[3] = {2, 2, 2};
    Geometry::FindAngles(a, b, c, theta, phi);
    EXPECT_EQ(theta, 0.0);
    EXPECT_EQ(phi, 0.0);
    // Points in the x-y plane: the normal is z, so phi 0; in the x-z plane, the normal is along y.
    const double p0[3] = {1, 0, 0}, p1[3] = {0, 0, 0}, p2[3] = {0, 1, 0};
    Geometry::FindAngles(p0, p1, p2, theta, phi);
    EXPECT_EQ(theta, 0.0);
    EXPECT_EQ(phi, 0.0);
    const double q2[3] = {0, 0, 1};
    Geometry::FindAngles(p0, p1, q2, theta, phi);  // n = (0, -1, 0)
    EXPECT_DOUBLE_EQ(theta, 0.0);
    EXPECT_DOUBLE_EQ(phi, std::numbers::pi / 2);
    const double r0[3] = {0, 1, 0}, r2[3] = {0, 0, 1};
    Geometry::FindAngles(r0, p1, r2, theta, phi);  // n = (1, 0, 0)
    EXPECT_DOUBLE_EQ(theta, std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(phi, std::numbers::pi / 2);
}

// distance(1, 1, 4, 5) has sides 3 and 4, distance3D has sides 2, 3 and 6, giving sqrt(49) = 7,
// and rotate turns (1, 0) counterclockwise by pi/2 to (0, 1).
TEST(TranslatorGeometryTest, DistancesAndRotations)
{
    const double p[2] = {0, 0}, q[2] = {3, 4};
    EXPECT_EQ(Geometry::distance(p, q), 5.0);
    EXPECT_EQ(Geometry::distance(1, 1, 4, 5), 5.0);
    EXPECT_EQ(Geometry::distance3D(0, 0, 0, 2, 3, 6), 7.0);
    double x = 0, y = 0;
    Geometry::rotate(1.0, 0.0, std::numbers::pi / 2, &x, &y);
    EXPECT_NEAR(x, 0.0, 1e-15);
    EXPECT_NEAR(y, 1.0, 1e-15);
    const double point[3] = {0.0, 1.0, 0.0};
    double out[3] = {};
    Geometry::rotate3D(point, std::numbers::pi / 2, std::numbers::pi / 2, out);
    // (0,1) turned by -90 degrees gives (1,0); then (y,z) = (0,0) stays.
    EXPECT_NEAR(out[0], 1.0, 1e-15);
    EXPECT_NEAR(out[1], 0.0, 1e-15);
    EXPECT_NEAR(out[2], 0.0, 1e-15);
}

// Only a record whose size field is 20 is filled and answered with 0; a size of 24 answers 1 and
// leaves the checked fields at 7, and a null pointer also answers 1.
TEST(TranslateVersionTest, DllGetVersionFillsOnlyTheTwentyByteRecord)
{
    DLLVERSIONINFO info{20, 0, 0, 0, 0};
    EXPECT_EQ(DllGetVersion(&info), 0);
    EXPECT_EQ(info.dwMajorVersion, 2u);
    EXPECT_EQ(info.dwMinorVersion, 13u);
    EXPECT_EQ(info.dwBuildNumber, 0u);
    EXPECT_EQ(info.dwPlatformID, 1u);
    DLLVERSIONINFO other{24, 7, 7, 7, 7};
    EXPECT_EQ(DllGetVersion(&other), 1);
    EXPECT_EQ(other.dwMajorVersion, 7u);
    EXPECT_EQ(other.dwPlatformID, 7u);
    EXPECT_EQ(DllGetVersion(nullptr), 1);
}

}  // namespace

namespace {

// Opens SetCarryOver to the test.
class CarryingTranslator : public CPlotConverter {
public:
    CarryingTranslator() : CPlotConverter(nullptr) {}
    using CTranslator::SetCarryOver;
};

// The carried IN;PA10 is joined before the piece 21,0; to make IN;PA1021,0;, 12 characters, which
// matches the job length given, so stepping ends at 12.
TEST(TranslatorStepTest, PendingCarryOverIsJoinedBeforeTheNextPiece)
{
    RecordingSink sink;
    {
        CarryingTranslator translator;
        translator.DoMotion(nullptr, &sink);
        translator.SetCarryOver("IN;PA10");
        const std::string piece = "21,0;";
        ASSERT_TRUE(translator.LoadBuffer(piece.data(), static_cast<int>(piece.size()), 0, 12));
        long position = -1;
        EXPECT_TRUE(translator.StepTo(position, false, true));
        EXPECT_EQ(position, 12);
        // Only one piece carries it.
        ASSERT_TRUE(translator.LoadBuffer(piece.data(), static_cast<int>(piece.size()), 12, 17));
        // Loaded alone, 21,0; ends at 5 and adds no text; end_plot arrives as the translator
        // leaves the block.
        position = -1;
        EXPECT_TRUE(translator.StepTo(position, false, true));
        EXPECT_EQ(position, 5);
    }
    EXPECT_EQ(sink.texts, (std::vector<std::string>{"start_plot CYCLE_START\r", "tarvo_2d\r", "1.000 0.000 AC\r",
                                                    "end_plot\r"}));
}

// Four translators run the same job on their own threads, and each must match the single-threaded
// result.
TEST(TranslatorThreadTest, TranslatorsOnSeveralThreadsAtOnceGiveTheSameTexts)
{
    std::string job = "IN;SP2;PD;";
    for (int i = 0; i < 2000; ++i)
        job += "PR" + std::to_string(i % 13) + "," + std::to_string(i % 7 - 3) + ";" + (i % 50 == 0 ? "CI30;" : "");
    const std::vector<std::string> expected = MotionTexts(job);
    // results is sized before any thread starts, so the references the threads capture keep
    // pointing at their elements, and each thread writes only its own.
    std::vector<std::vector<std::string>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&job, &result] { result = MotionTexts(job); });
    for (std::thread& thread : threads)
        thread.join();
    for (const auto& result : results)
        EXPECT_EQ(result, expected);
}

}  // namespace

namespace {

// One command at a time, as a caller that feeds whole commands itself steps: each answer is the position after
// the command, a refused command is passed over, and a refused G&M code line is not put before the next piece.
TEST(TranslatorStepCommandTest, StepsOneCommandAtATimeAndPassesOverRefusedOnes)
{
    // For each command, StepCommand answers the position after it, also for the refused AA1 and
    // G01 Q; past the end it repeats the text length.
    struct Case {
        bool cnc;
        std::string text;
        std::vector<long> positions;
    };
    // The G&M lines are 4, 7, 6 and 7 characters long, giving 4, 11, 17 and 24.
    const std::vector<Case> cases = {
        {false, "IN;AA1;PA1021,0;", {3, 7, 16, 16}},
        {true, "M90\nG01 X1\nG01 Q\nG01 X2\n", {4, 11, 17, 24, 24}},
    };
    for (const Case& c : cases) {
        RecordingSink sink;
        std::unique_ptr<CTranslator> translator;
        if (c.cnc)
            translator = std::make_unique<CCNCTranslator>(nullptr, 0);
        else
            translator = std::make_unique<CPlotConverter>(nullptr);
        EXPECT_EQ(translator->StepCommand(), -1) << "no device, no text";
        translator->DoMotion(nullptr, &sink);
        translator->LoadBuffer(c.text.data(), static_cast<int>(c.text.size()), 0, static_cast<int>(c.text.size()));
        std::vector<long> positions;
        for (std::size_t i = 0; i < c.positions.size(); ++i)
            positions.push_back(translator->StepCommand());
        EXPECT_EQ(positions, c.positions) << c.text;
        // Nothing is carried into the next piece.
        const std::string next = c.cnc ? "G01 X3\n" : "PA3063,0;";
        translator->LoadBuffer(next.data(), static_cast<int>(next.size()), 0, static_cast<int>(next.size()));
        // The new piece starts at its own offset 0, so the answer is its length, and its X3 comes
        // out as 3.000, as PA3063,0 does.
        EXPECT_EQ(translator->StepCommand(), static_cast<long>(next.size())) << c.text;
        EXPECT_EQ(sink.texts.back(), "3.000 0.000 AC\r") << c.text;
    }
}

}  // namespace

// ---- stepping with extents: the reading ahead changes nothing that the steps after it draw ----

namespace {

// Geometry as drawn: each segment holds its first endpoint, then its second, in x, y and z.
struct Drawn {
    std::vector<std::array<double, 6>> segments;
    std::vector<int> events;  // begin, extents and end records in order
};

// Splits the geometry sink's records: segments go into coordinates, every other record into the
// event order.
Drawn Collect(const RecordingSink& geometry)
{
    Drawn drawn;
    for (const TranslatorNotify& r : geometry.records) {
        if (r.event == TranslatorEvent::kSegment)
            drawn.segments.push_back({r.first[0], r.first[1], r.first[2], r.second[0], r.second[1], r.second[2]});
        else
            drawn.events.push_back(r.event);
    }
    return drawn;
}

// Steps to each position in turn with extents, then to the end; the segments and records drawn.
template <typename Translator>
Drawn StepInParts(const std::string& job, const std::vector<std::string>& stops)
{
    // Each stop is found in the job text; StepTo with extents must reach it exactly and answer
    // true before the final walk to the end.
    RecordingSink geometry, owner;
    {
        // CPlotConverter and CncAt both take a single project path, which lets one template build
        // either.
        Translator translator(nullptr);
        translator.DoVideo(&geometry, &owner);
        translator.LoadBuffer(job.data(), static_cast<int>(job.size()), 0, static_cast<int>(job.size()));
        for (const std::string& stop : stops) {
            long position = static_cast<long>(job.find(stop));
            EXPECT_TRUE(translator.StepTo(position, true, true)) << stop;
            EXPECT_EQ(position, static_cast<long>(job.find(stop))) << stop;
        }
        long position = -1;
        translator.StepTo(position, true, true);
    }
    return Collect(geometry);
}

// Gives CCNCTranslator a one-argument constructor, passing 0 as its second argument, for
// StepInParts.
class CncAt : public CCNCTranslator {
public:
    explicit CncAt(const char* path) : CCNCTranslator(path, 0) {}
};

}  // namespace

// Stopping three times with extents, across a G92 origin change and G91 relative moves, must draw
// the same four segments and the same begin, extents and end records as one walk.
TEST(TranslatorExtentsStepTest, GAndMJobEndingInM02DrawsEveryMotion)
{
    const std::string job = "M90\nG00 X0 Y0\nG01 X10\nG92 X0\nG01 Y10\nG91\nG01 X-5\nM02\n";
    const Drawn whole = StepInParts<CncAt>(job, {});
    const Drawn parts = StepInParts<CncAt>(job, {"G01 X10", "G01 Y10", "G01 X-5"});
    ASSERT_EQ(whole.segments.size(), 4u);
    EXPECT_EQ(parts.segments, whole.segments);
    EXPECT_EQ(parts.events, whole.events);  // one begin, the extents and one end
}

// XX1 fails during the read-ahead; stepped in parts, the job must still draw the same four
// segments and records as when stepped whole.
TEST(TranslatorExtentsStepTest, HpglFailureAheadLeavesTheCommandsBeforeItToDraw)
{
    const std::string job = "IN;PA0,0;PD;PA1021,0;PA1021,1021;XX1;PA0,1021;PU;SP0;";
    const Drawn whole = StepInParts<CPlotConverter>(job, {});
    const Drawn parts = StepInParts<CPlotConverter>(job, {"PA1021,0", "PA1021,1021"});
    ASSERT_EQ(whole.segments.size(), 4u);
    EXPECT_EQ(parts.segments, whole.segments);
    EXPECT_EQ(parts.events, whole.events);
}
