/*
 * Checks the text each geometric element writes in the native format and in G-code. The fixture's
 * helpers preset the writer state's last point, write into an in-memory file and return the text.
 * A test can then read state.lastPoint to see where the element left off. The tool and the state
 * persist across calls within a test.
 */
#include "GeomTestHelpers.h"

#include "CToolDefinition.h"
#include "CWriterState.h"

namespace {

class ElementWrite : public ::testing::Test {
protected:
    std::string Native(CGeomElement& element, const CPoint3D& from)
    {
        MemoryFile file;
        state.lastPoint = from;
        element.WriteNative(file.get(), state);
        return file.Text();
    }
    std::string GCode(CGeomElement& element, const CPoint3D& from)
    {
        MemoryFile file;
        state.lastPoint = from;
        element.WriteGCode(file.get(), state);
        return file.Text();
    }

    CToolDefinition tool;
    CWriterState state;
};

TEST_F(ElementWrite, FullCircleIsAlwaysWrittenThoughItEndsWhereItStarts)
{
    auto circle = Circle(10, 20, 5);
    state.currentTool = &tool;
    // Start and end coincide at (15,20), yet the circle is still written as 0 to 360 degrees.
    EXPECT_EQ(Native(*circle, {15, 20, 0}), "10.00000 20.00000 5.00000 0.00000 360.00000 R\r\n");
    EXPECT_EQ(GCode(*circle, {15, 20, 0}), "G03 I10.00000\r\n");
    // After a full turn the last point is back at the circle's start.
    EXPECT_POINT_NEAR(state.lastPoint, 15, 20, 0);
}

TEST_F(ElementWrite, WholeCircleFromAnotherStartAngleIsWrittenAsAFullTurn)
{
    // A plot's AA of 360° from the top of a circle: start and end angle normalise to the same value.
    for (bool ccw : {true, false}) {
        SCOPED_TRACE(ccw);
        // The circle has radius 2 and covers one full turn, so its length is 4π.
        auto circle = Arc(0, 0, 2, kPi / 2, ccw ? kPi / 2 + 2 * kPi : kPi / 2 - 2 * kPi, ccw);
        ASSERT_TRUE(circle->IsClosed());
        EXPECT_NEAR(circle->Length(), 4 * kPi, 1e-12);
        // Starting at 90 degrees, counterclockwise runs on to 450 and clockwise back to −270.
        EXPECT_EQ(Native(*circle, {0, 2, 0}),
                  ccw ? "0.00000 0.00000 2.00000 90.00000 450.00000 R\r\n"
                      : "0.00000 0.00000 2.00000 90.00000 -270.00000 R\r\n");
    }
}

TEST_F(ElementWrite, NativeArcAnglesCarryTheDirection)
{
    struct Case {
        double a0, a1;
        bool ccw;
        const char* angles;
    };
    const Case cases[] = {
        {kPi / 2, 0, false, "90.00000 0.00000"},
        {350 * kPi / 180, 10 * kPi / 180, true, "-10.00000 10.00000"},
        {0, kPi / 2, false, "0.00000 -270.00000"},
        {2 * kPi, 0, false, "360.00000 0.00000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angles);
        auto arc = Arc(0, 0, 1, c.a0, c.a1, c.ccw);
        // The start angle is kept within one turn, and the end angle is moved past it in the arc's
        // direction. For example, counterclockwise 350° to 10° becomes −10 to 10, and clockwise 0°
        // to 90° becomes 0 to −270. The preset point (−7,−7) has no effect on the output.
        EXPECT_EQ(Native(*arc, {-7, -7, 0}), std::string("0.00000 0.00000 1.00000 ") + c.angles + " R\r\n");
    }
}

TEST_F(ElementWrite, LineGatesAndAxisWords)
{
    struct Case {
        const char* name;
        double x, y, z;
        const char* native;
        const char* gcode;
    };
    // A move of exactly 0.0001 is written natively, but G-code gets a bare G01 with no axis words.
    // Below the tolerance nothing is written. A z-only move appears only in G-code.
    const Case cases[] = {
        {"plain move", 1, 2, 0, "1.00000 2.00000 AC\r\n", "G01 X1.00000 Y2.00000\r\n"},
        {"exactly the tolerance", 0.0001, 0, 0, "0.00010 0.00000 AC\r\n", "G01\r\n"},
        {"below the tolerance", 0.00005, 0.00005, 0, "", ""},
        {"only z moves", 0, 0, 1, "", "G01 Z1.00000\r\n"},
    };
    state.currentTool = &tool;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLineSegment line({0, 0, 0}, {c.x, c.y, c.z});
        EXPECT_EQ(Native(line, {0, 0, 0}), c.native);
        EXPECT_EQ(GCode(line, {0, 0, 0}), c.gcode);
        // The last point moves to the end even when nothing is written.
        EXPECT_POINT_NEAR(state.lastPoint, c.x, c.y, 0);
    }
    CLineSegment rapid({0, 0, 0}, {3, 0, 0});
    rapid.SetFlags(GeomFlags::kRapid);
    // The rapid flag turns G01 into G00.
    EXPECT_EQ(GCode(rapid, {0, 0, 0}), "G00 X3.00000\r\n");
}

TEST_F(ElementWrite, WithoutAToolOnlyShortArcsAreWrittenInGCode)
{
    auto line = Line(0, 0, 5, 0);
    auto arc = Arc(0, 0, 1, 0, kPi / 2, true);
    auto shortArc = Arc(0, 0, 1, 0, 0.0005, true);
    EXPECT_EQ(GCode(*line, {0, 0, 0}), "");
    EXPECT_EQ(GCode(*arc, {1, 0, 0}), "");
    // Without a tool, lines and a quarter arc write nothing. An arc of 0.0005 radians is written
    // as a straight G01 to its end.
    EXPECT_EQ(GCode(*shortArc, {0, 0, 0}), "G01 X1.00000 Y0.00050\r\n");
    EXPECT_POINT_NEAR(state.lastPoint, shortArc->EndPoint().x, shortArc->EndPoint().y, 0);
}

TEST_F(ElementWrite, ElementPowerChangesTheSpindleOnce)
{
    tool.power = 2000;
    state.currentTool = &tool;
    auto line = Line(0, 0, 1, 0);
    line->SetPower(1000);
    // The element's power differs from the tool's 2000, so G97 S1000 is written before the move.
    EXPECT_EQ(GCode(*line, {0, 0, 0}), "G97 S1000\r\nG01 X1.00000\r\n");
    auto next = Line(1, 0, 2, 0);
    next->SetPower(1000);
    // The state remembers S1000, so the next element with the same power writes no spindle word.
    EXPECT_EQ(GCode(*next, {1, 0, 0}), "G01 X2.00000\r\n");
}

TEST_F(ElementWrite, ZOffsetShiftsOnlyTheZWord)
{
    CZOffsetSource source{2.5};
    state.zOffsetSource = &source;
    state.zOffsetOn = true;
    state.currentTool = &tool;
    CLineSegment line({0, 0, 0}, {1, 0, 1});
    // The offset of 2.5 is subtracted from z: 1 − 2.5 = −1.5. The X word is not affected.
    EXPECT_EQ(GCode(line, {0, 0, 0}), "G01 X1.00000 Z-1.50000\r\n");
}

TEST_F(ElementWrite, NullFileWritesNothingAndKeepsTheState)
{
    auto line = Line(0, 0, 1, 0);
    state.lastPoint = {7, 7, 7};
    line->WriteNative(nullptr, state);
    line->WriteGCode(nullptr, state);
    // A null file writes nothing and leaves the last point where it was.
    EXPECT_POINT_NEAR(state.lastPoint, 7, 7, 0);
}

}  // namespace
