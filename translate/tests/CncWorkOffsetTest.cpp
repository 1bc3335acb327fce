// After G92 the machine and the preview agree for every kind of motion: the point where a motion's controller
// text ends is the point where its preview segments end, work offset and all.

#include "TranslateTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

namespace {

std::vector<double> Numbers(const std::string& text)
{
    std::istringstream in(text);
    std::vector<double> numbers;
    for (std::string word; in >> word;) {
        try {
            numbers.push_back(std::stod(word));
        } catch (const std::exception&) {
        }
    }
    return numbers;
}

bool EndsWith(const std::string& text, const std::string& name)
{
    // Every controller text ends in "\r", so the name is compared against the characters just
    // before the last one. For "10.000 20.000 AC\r" (17 characters), "AC" is read from position
    // 14.
    return text.size() > name.size() && text.compare(text.size() - name.size() - 1, name.size(), name) == 0;
}

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Where the motion of a controller text ends, in x and y.
std::array<double, 2> TextEnd(const std::vector<std::string>& texts)
{
    // The texts are scanned from the last one back, so the final motion decides; texts without
    // motion, such as end_plot, fall through every test.
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
        const std::vector<double> n = Numbers(*it);
        if (EndsWith(*it, "AC") || EndsWith(*it, "U") || EndsWith(*it, "SP"))
            return {n[0], n[1]};
        // For "cx cy r from to R", the end is the centre plus the radius at the end angle in
        // degrees. For example, "0 0 2 0 90 R" ends at (0, 2).
        if (EndsWith(*it, "R"))
            return {n[0] + n[2] * std::cos(Radians(n[4])), n[1] + n[2] * std::sin(Radians(n[4]))};
        // An ahelic text has an extra centre coordinate and the depth before the angles, so the
        // radius is at n[3] and the end angle at n[5].
        if (EndsWith(*it, "ahelic"))  // in the XY plane
            return {n[0] + n[3] * std::cos(Radians(n[5])), n[1] + n[3] * std::sin(Radians(n[5]))};
    }
    // Reports the failure but still returns a point, so the caller can finish its comparisons.
    ADD_FAILURE() << "no motion text";
    return {0, 0};
}

std::array<double, 2> PreviewEnd(const std::string& job)
{
    RecordingSink geometry, owner;
    {
        // The translator lives in its own block, and the recorded segments are read only after
        // that block ends.
        CCNCTranslator translator(nullptr, 0);
        translator.DoVideo(&geometry, &owner);
        translator.LoadBuffer(job.data(), static_cast<int>(job.size()), 0, static_cast<int>(job.size()));
        long position = -1;
        translator.StepTo(position, true, true);
    }
    const std::vector<TranslatorNotify> segments = geometry.Records(TranslatorEvent::kSegment);
    if (segments.empty()) {
        ADD_FAILURE() << "no segment";
        return {0, 0};
    }
    // The preview's end is the end point of the last segment recorded.
    return {segments.back().second[0], segments.back().second[1]};
}

struct MotionCase {
    const char* name;
    const char* lines;
};

class CncWorkOffsetTest : public ::testing::TestWithParam<MotionCase> {};

TEST_P(CncWorkOffsetTest, MachineAndPreviewEndAtTheSamePoint)
{
    // The rapid puts the tool at (10, 20, 5), and G92 names that point X1 Y2 Z0, which is a work
    // offset of (9, 18, 5). The cut to X3 Y2 therefore ends at machine (12, 20), and a case's X5
    // Y6 ends at (14, 24).
    const std::string job = std::string("M90\nG00 X10 Y20 Z5\nG92 X1 Y2 Z0\nG01 X3 Y2\n") + GetParam().lines + "M02\n";
    const std::array<double, 2> text = TextEnd(CncMotionTexts(job));
    const std::array<double, 2> preview = PreviewEnd(job);
    // 0.001 allows for the three decimals of the texts.
    EXPECT_NEAR(text[0], preview[0], 0.001);
    EXPECT_NEAR(text[1], preview[1], 0.001);
}

INSTANTIATE_TEST_SUITE_P(
    Motions, CncWorkOffsetTest,
    ::testing::Values(MotionCase{"Rapid", "G00 X5 Y6\n"}, MotionCase{"Cut", "G01 X5 Y6\n"},
                      MotionCase{"MoveInSpace", "G01 X5 Y6 Z-1\n"}, MotionCase{"Arc", "G03 X3 Y6 I0 J2\n"},
                      MotionCase{"Helix", "G17\nG02 X3 Y6 Z-2 I0 J2\n"},
                      MotionCase{"Spline", "G26 R3\nG27 X5 Y4\nG27 X7 Y3\nG27 X9 Y6\nG25\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The spline's texts themselves: every SP point carries the offset, as the moves before it do.
TEST(CncWorkOffsetTest, SplinePointsCarryTheOffset)
{
    // G92 X0 Y0 at (10, 20) shifts every later point by (10, 20), so spline point X1 Y1 is sent as
    // 11.000 21.000 SP.
    const std::vector<std::string> texts = CncMotionTexts("M90\nG00 X10 Y20\nG92 X0 Y0\nG01 X0 Y0\nG26 R3\nG27 X1 Y1\nG27 X2 Y0\nG25\n");
    const std::vector<std::string> expected{"start_plot CYCLE_START\r", "slew_mode\r", "10.000 20.000 AC\r",
                                            "machine_mode\r", "10.000 20.000 AC\r", "3 start_spline\r", "10.000 20.000 SP\r", "11.000 21.000 SP\r",
                                            "12.000 20.000 SP\r", "end_spline\r", "end_plot\r"};
    EXPECT_EQ(texts, expected);
}

// The peck drill's heights carry the work offset as the moves around it do; under G91, where a height could be a
// step from two places, the drill is refused and sends nothing.
TEST(CncWorkOffsetTest, PeckDrillHeightsFollowTheMovesAroundThem)
{
    struct DrillCase {
        const char* lines;
        std::vector<std::string> texts;
        const char* failure;
    };
    // First case: Z0 is declared at machine Z30, so R2 is sent as 32 and Z-5 as 25. Second case:
    // Z-3 at 30 gives an offset of 33, so R2 becomes 35 and Z-5 becomes 28. Under G91 only the
    // following G01 Z2 is sent, as 30 + 2.
    const std::vector<DrillCase> cases{
        {"G92 X0 Y0 Z0\nG83 R2 Z-5 D1\nG01 X0 Y0 Z2\n",
         {"32.000 25.000 1.000 0.000 cnc_peck_drill\r", "machine_mode\r", "10.000 20.000 32.000 U\r"}, ""},
        {"G92 X0 Y0 Z-3\nG83 R2 Z-5 D1 F100\nG01 X0 Y0 Z2\n",
         {"35.000 28.000 1.000 100.000 cnc_peck_drill\r", "machine_mode\r", "10.000 20.000 35.000 U\r"}, ""},
        {"G91\nG83 R2 Z-5 D1\nG01 Z2\n", {"machine_mode\r", "10.000 20.000 32.000 U\r"}, "G83 under G91"},
    };
    for (const DrillCase& c : cases) {
        SCOPED_TRACE(c.lines);
        std::vector<std::string> failures;
        RecordingSink sink;
        {
            CCNCTranslator translator(nullptr, 0);
            translator.SetFailureHandler([&](long, const std::string& reason) { failures.push_back(reason); });
            translator.DoMotion(nullptr, &sink);
            const std::string job = std::string("M90\nG00 X10 Y20 Z30\n") + c.lines + "M02\n";
            translator.LoadBuffer(job.data(), static_cast<int>(job.size()), 0, static_cast<int>(job.size()));
            long position = -1;
            translator.StepTo(position, false, true);
        }
        // Every case shares the preamble's start and rapid texts and ends with end_plot. Only the
        // case's own texts differ.
        std::vector<std::string> expected{"start_plot CYCLE_START\r", "slew_mode\r", "10.000 20.000 30.000 U\r"};
        expected.insert(expected.end(), c.texts.begin(), c.texts.end());
        expected.push_back("end_plot\r");
        EXPECT_EQ(sink.texts, expected);
        // An empty failure string means no refusal is expected.
        if (*c.failure == '\0') {
            EXPECT_TRUE(failures.empty()) << failures[0];
        } else {
            ASSERT_EQ(failures.size(), 1u);
            EXPECT_NE(failures[0].find(c.failure), std::string::npos) << failures[0];
        }
    }
}

}  // namespace
