// The job writer's layout around the elements: header and footer, tool changes, moves, tool down and up.

#include "CArcSegment.h"
#include "CContour.h"
#include "CContourList.h"
#include "CLineSegment.h"
#include "CToolEntry.h"
#include "GeomFlags.h"
#include "JobFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <vector>

namespace {

// The stream is closed before data and size are read, because open_memstream only makes them cover
// all output on a flush or close. The buffer is freed afterwards. invertY and languages default to
// false and kPlotLanguages.
std::string Written(CContourList& list, int mode, bool invertY = false, JobLanguageCodes languages = kPlotLanguages)
{
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* file = ::open_memstream(&data, &size);
    EXPECT_TRUE(WriteOutputFile(file, &list, mode, invertY, languages));
    std::fclose(file);
    std::string text(data, size);
    std::free(data);
    return text;
}

// Two tool entries numbered 1 and 2. Contours keep raw pointers into them, so a Tools object must
// outlive every write of a list that uses it.
struct Tools {
    CToolEntry one, two;
    Tools()
    {
        one.toolNumber = 1;
        two.toolNumber = 2;
    }
};

// Joins consecutive points without a closing edge, so n points give n - 1 lines, and fewer than
// two points give an empty contour. A null tool adds nothing to the contour's tools.
std::unique_ptr<CContour> Polyline(std::vector<CPoint3D> points, CToolDefinition* tool)
{
    auto contour = std::make_unique<CContour>();
    for (std::size_t i = 1; i < points.size(); ++i)
        contour->Absorb(std::make_unique<CLineSegment>(points[i - 1], points[i]));
    if (tool)
        contour->tools.push_back(tool);
    return contour;
}

// Builds a one-arc contour, mapping ccw to the flag the same way as the line-and-arc builders.
std::unique_ptr<CContour> Arc(CPoint3D centre, double radius, double from, double to, bool ccw, CToolDefinition* tool)
{
    auto arc = std::make_unique<CArcSegment>();
    arc->SetArc(centre, radius, from, to, ccw ? GeomFlags::kCounterClockwise : 0, 0);
    auto contour = std::make_unique<CContour>();
    contour->Absorb(std::move(arc));
    if (tool)
        contour->tools.push_back(tool);
    return contour;
}

// build fills the list from the test's own Tools. expected is the exact job text, with every line
// ending in \r\n.
struct LayoutCase {
    const char* name;
    int mode;
    std::function<void(CContourList&, Tools&)> build;
    const char* expected;
};

class JobLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(JobLayoutTest, WritesTheLines)
{
    Tools tools;
    CContourList list;
    // Each case gets a fresh Tools and list, so the tool pointers stay valid through Written.
    GetParam().build(list, tools);
    EXPECT_EQ(Written(list, GetParam().mode), GetParam().expected);
}

const double kPi = std::numbers::pi;

// Empty lists show the bare frame of each mode. Native writes start_plot, the language line and
// end_plot; G-code writes M90, G90 and G75, and ends with M02. The full-circle cases start at
// angle 0, so centre (10, 20) with radius 5 begins at (15, 20). The last lambda turns each case's
// name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Layouts, JobLayoutTest,
    ::testing::Values(
        LayoutCase{"EmptyNative", kNativeMode, [](CContourList&, Tools&) {},
                   "start_plot CYCLE_START\r\n1 lang\r\nend_plot\r\n"},
        LayoutCase{"EmptyGCode", kGCodeMode, [](CContourList&, Tools&) {}, "M90\r\nG90\r\nG75\r\nM02\r\n"},
        // The second contour starts within 0.0001 of the first one's end: no move; same tool: no change.
        LayoutCase{"ContinuingContourOfTheSameTool", kNativeMode,
                   [](CContourList& list, Tools& t) {
                       list.Add(Polyline({{1, 1}, {2, 1}}, &t.one));
                       // Even without a move, each contour still gets its own PD and PU pair
                       // around its lines.
                       list.Add(Polyline({{2.00005, 1}, {3, 1}}, &t.one));
                   },
                   "start_plot CYCLE_START\r\n1 lang\r\n1 tool_change\r\n1.00000 1.00000 AC\r\n1 PD\r\n"
                   "2.00000 1.00000 AC\r\n1 PU\r\n1 PD\r\n3.00000 1.00000 AC\r\n1 PU\r\nend_plot\r\n"},
        LayoutCase{"ToolChangesByNumber", kGCodeMode,
                   [](CContourList& list, Tools& t) {
                       list.Add(Polyline({{0, 0}, {1, 0}}, &t.one));
                       // G-code writes only the axis that changes: G01 X1.00000, then G01
                       // Y1.00000. The second contour starts at the first one's end, so it gets no
                       // G00 move, only the tool change. M12 and M22 surround each contour's
                       // moves.
                       list.Add(Polyline({{1, 0}, {1, 1}}, &t.two));
                   },
                   "M90\r\nG90\r\nG75\r\nG00 T1\r\nG00 X0.00000 Y0.00000\r\nM12\r\nG01 X1.00000\r\nM22\r\n"
                   "G00 T2\r\nM12\r\nG01 Y1.00000\r\nM22\r\nM02\r\n"},
        // The machine may stand anywhere when a job starts: a first contour at the origin still gets its move.
        LayoutCase{"FirstContourAtTheOriginNative", kNativeMode,
                   [](CContourList& list, Tools& t) { list.Add(Polyline({{0, 0}, {1, 0}}, &t.one)); },
                   "start_plot CYCLE_START\r\n1 lang\r\n1 tool_change\r\n0.00000 0.00000 AC\r\n1 PD\r\n"
                   "1.00000 0.00000 AC\r\n1 PU\r\nend_plot\r\n"},
        LayoutCase{"FirstContourWithinTheToleranceOfTheOrigin", kNativeMode,
                   [](CContourList& list, Tools&) { list.Add(Polyline({{0.00005, 0}, {0.00005, 1}}, nullptr)); },
                   "start_plot CYCLE_START\r\n1 lang\r\n0.00005 0.00000 AC\r\n0.00005 1.00000 AC\r\nend_plot\r\n"},
        LayoutCase{"NativeContourWithoutToolHasNoToolLines", kNativeMode,
                   [](CContourList& list, Tools&) { list.Add(Polyline({{1, 0}, {1, 2}}, nullptr)); },
                   "start_plot CYCLE_START\r\n1 lang\r\n1.00000 0.00000 AC\r\n1.00000 2.00000 AC\r\nend_plot\r\n"},
        // Without a current tool G-code lines and long arcs write nothing; a short arc still writes G01.
        LayoutCase{"GCodeBeforeTheFirstTool", kGCodeMode,
                   [](CContourList& list, Tools&) {
                       list.Add(Polyline({{0, 0}, {1, 0}}, nullptr));
                       list.Add(Arc({1, 1}, 1, 3 * kPi / 2, 2 * kPi, true, nullptr));
                       // The quarter arc starts at (1, 0), the line's end, so it gets no move. The
                       // small arc starts at (5.1, 0). Its end is (5 + 0.1·cos 0.005, 0.1·sin
                       // 0.005) ≈ (5.09999875, 0.0005), and x rounds to 5.10000, so only Y0.00050
                       // is written.
                       list.Add(Arc({5, 0}, 0.1, 0, 0.005, true, nullptr));
                   },
                   "M90\r\nG90\r\nG75\r\nG00 X0.00000 Y0.00000\r\nM12\r\nM22\r\nM12\r\nM22\r\n"
                   "G00 X5.10000 Y0.00000\r\nM12\r\nG01 Y0.00050\r\nM22\r\nM02\r\n"},
        LayoutCase{"FullCircleNative", kNativeMode,
                   [](CContourList& list, Tools& t) { list.Add(Arc({10, 20}, 5, 0, 2 * kPi, true, &t.one)); },
                   "start_plot CYCLE_START\r\n1 lang\r\n1 tool_change\r\n15.00000 20.00000 AC\r\n1 PD\r\n"
                   "10.00000 20.00000 5.00000 0.00000 360.00000 R\r\n1 PU\r\nend_plot\r\n"},
        LayoutCase{"FullCircleGCode", kGCodeMode,
                   [](CContourList& list, Tools& t) { list.Add(Arc({10, 20}, 5, 0, 2 * kPi, true, &t.one)); },
                   "M90\r\nG90\r\nG75\r\nG00 T1\r\nG00 X15.00000 Y20.00000\r\nM12\r\nG03 I10.00000\r\nM22\r\nM02\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A nested contour is written before its parent, the innermost first. The order is read from where
// each contour's first position line falls in the text: inner (2, 2), middle (1, 1), outer (0, 0).
TEST(JobLayoutTest, NestedContoursComeFirstInnermostFirst)
{
    Tools t;
    auto outer = Polyline({{0, 0}, {9, 0}, {9, 9}, {0, 9}, {0, 0}}, &t.one);
    auto middle = Polyline({{1, 1}, {8, 1}, {8, 8}, {1, 8}, {1, 1}}, &t.one);
    middle->AddNestedContour(Polyline({{2, 2}, {3, 2}}, &t.two));
    outer->AddNestedContour(std::move(middle));
    CContourList list;
    list.Add(std::move(outer));
    std::string job = Written(list, kNativeMode);
    auto inner = job.find("2.00000 2.00000 AC");
    auto mid = job.find("1.00000 1.00000 AC");
    auto out = job.find("0.00000 0.00000 AC");
    ASSERT_NE(inner, std::string::npos);
    EXPECT_LT(inner, mid);
    EXPECT_LT(mid, out);
}

// With kPlotLanguages, inverting y turns language code 1 into 8.
TEST(JobLayoutTest, InvertedYChangesTheLanguageCode)
{
    CContourList list;
    EXPECT_EQ(Written(list, kNativeMode, true), "start_plot CYCLE_START\r\n8 lang\r\nend_plot\r\n");
}

// kDrawingLanguages gives 16, or 32 with inverted y. The G-code header has no language line, so
// its text is the same as with kPlotLanguages.
TEST(JobLayoutTest, EachConverterWritesItsOwnLanguageCodes)
{
    CContourList list;
    EXPECT_EQ(Written(list, kNativeMode, false, kDrawingLanguages), "start_plot CYCLE_START\r\n16 lang\r\nend_plot\r\n");
    EXPECT_EQ(Written(list, kNativeMode, true, kDrawingLanguages), "start_plot CYCLE_START\r\n32 lang\r\nend_plot\r\n");
    EXPECT_EQ(Written(list, kGCodeMode, true, kDrawingLanguages), "M90\r\nG90\r\nG75\r\nM02\r\n");
}

// A full device refuses the job wherever its buffer first goes out: in a formatted line, in a plain one
// (fputs, which throws nothing), or in the footer. Every buffer size moves that point through the job; each time
// the writer says so with the system's cause.
TEST(JobLayoutTest, AFullDeviceIsReportedWithItsCauseWhereverTheBufferGoesOut)
{
    Tools tools;
    CContourList list;
    // The six contours alternate between the two tools, so each one brings a tool change. Each
    // holds a line to (k·10 + 5, 3) and then a clockwise quarter arc of radius 3. The arc is
    // centred at (k·10 + 5, 0) and starts at angle π/2, which is that same point.
    for (int k = 0; k < 6; ++k) {
        auto contour = std::make_unique<CContour>();
        contour->tools.push_back(k % 2 ? &tools.two : &tools.one);
        contour->Absorb(std::make_unique<CLineSegment>(CPoint3D{k * 10.0, 0, 0}, CPoint3D{k * 10.0 + 5, 3, 0}));
        auto arc = std::make_unique<CArcSegment>();
        arc->SetArc({k * 10.0 + 5, 0, 0}, 3.0, std::numbers::pi / 2, 0.0, 0, 0);
        contour->Absorb(std::move(arc));
        list.Add(std::move(contour));
    }
    for (const int mode : {kNativeMode, kGCodeMode}) {
        // Buffer sizes run from 0 to one past the job's length. This moves the first failing write
        // through every byte of the job and past it.
        const std::size_t jobSize = Written(list, mode).size();
        for (std::size_t buffer = 0; buffer <= jobSize + 1; ++buffer) {
            SCOPED_TRACE(::testing::Message() << "mode " << mode << ", buffer " << buffer);
            // Every write to /dev/full fails with ENOSPC; without the device the test is skipped.
            std::FILE* file = std::fopen("/dev/full", "wb");
            if (!file)
                GTEST_SKIP() << "no /dev/full";
            // The vector holds at least one byte so that data() is usable. Size 0 selects _IONBF,
            // so every write reaches the device at once.
            std::vector<char> bytes(std::max<std::size_t>(buffer, 1));
            // setvbuf must come before any other operation on the stream.
            std::setvbuf(file, buffer == 0 ? nullptr : bytes.data(), buffer == 0 ? _IONBF : _IOFBF, buffer);
            std::string cause;
            const bool written = WriteOutputFile(file, &list, mode, false, kPlotLanguages, &cause);
            // A buffer that holds the whole job meets the full device only as it is flushed, after the writer.
            if (buffer < jobSize) {
                EXPECT_FALSE(written);
            }
            // A reported failure must carry the system's message for ENOSPC. A reported success
            // leaves the job in the buffer, so the flush that follows must fail.
            if (!written) {
                EXPECT_EQ(cause, "No space left on device");
            } else {
                EXPECT_NE(std::fflush(file), 0);
            }
            std::fclose(file);
        }
    }
}

}  // namespace
