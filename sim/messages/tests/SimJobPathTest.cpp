// The tool path the simulated machine reads from a job with the suite's translators: moves with their feeds,
// rapid moves told apart, arcs cut into short moves, plots in their units, and jobs it cannot read.

#include "SimJobPath.h"
#include "SimTestCodes.h"

#include <gtest/gtest.h>

#include <string>

namespace sim::test {
namespace {

constexpr int kUnknown = 0;   // no job type

void ExpectMove(const SimJobMove& move, std::array<double, 3> to, double feed, bool rapid, const char* what)
{
    for (std::size_t axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(move.to[axis], to[axis], 1e-9) << what << " axis " << axis;
    EXPECT_DOUBLE_EQ(move.feed, feed) << what;
    EXPECT_EQ(move.rapid, rapid) << what;
}

TEST(SimJobPathReading, AProgramsMovesCarryTheirFeedsInMillimetresPerSecond)
{
    const SimJobPath path = SimJobPath::Read(kGMCode, "M90\nG00 X10 Y5\nG01 Z-1 F120\nG01 X20 F600\nM02\n");
    ASSERT_EQ(path.Moves().size(), 3u);
    ExpectMove(path.Moves()[0], {10, 5, 0}, 0.0, true, "G00: rapid");
    ExpectMove(path.Moves()[1], {10, 5, -1}, 2.0, false, "Z alone at the Z feed of 120 mm/min");
    ExpectMove(path.Moves()[2], {20, 5, -1}, 10.0, false, "the cut at 600 mm/min");
}

TEST(SimJobPathReading, AnArcComesAsShortMovesEndingAtItsEnd)
{
    const SimJobPath path = SimJobPath::Read(kGMCode, "M90\nG03 X0 Y10 I0 J5 F300\nM02\n");
    ASSERT_GT(path.Moves().size(), 4u);
    ExpectMove(path.Moves().back(), {0, 10, 0}, 5.0, false, "the arc's end");
    for (const SimJobMove& move : path.Moves())
        EXPECT_GE(move.to[0], -1e-9) << "a counter-clockwise half circle from 0,0 to 0,10 about 0,5 passes X 5";
}

TEST(SimJobPathReading, APlotsPenUpMovesAreRapidAndItsUnitIsAnInch)
{
    const SimJobPath path = SimJobPath::Read(kHpgl, "IN;PU1021,0;PD2042,0;PU;");
    ASSERT_EQ(path.Moves().size(), 2u);
    ExpectMove(path.Moves()[0], {25.4, 0, 0}, 0.0, true, "pen up");
    ExpectMove(path.Moves()[1], {50.8, 0, 0}, 0.0, false, "pen down");
}

TEST(SimJobPathReading, JobsWithoutAPathTheMachineCanRead)
{
    struct Case {
        int typeCode;
        std::string text;
        bool moves;
    };
    const Case cases[] = {
        {kUnknown, "M90\nG00 X10\n", true},          // a stored job: told from its text
        {kUnknown, "IN;PD100,0;", true},
        {kUnknown, "G00 X10\n", false},              // neither M90 nor IN: nothing the translators read
        {kGMCode, "G00 X10\n", false},               // nothing runs before M90
        {kGMCode, "G0 X10\n", false},
        {kEssi, "M90\nG00 X10\n", false},            // ESSI has no reader
        {kGMCode, "", false},
        {kGMCode, "M90\nG00 X2000000\nG01 x5\n", false},   // refused lines move nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(!SimJobPath::Read(c.typeCode, c.text).Empty(), c.moves) << c.typeCode << " " << c.text;
}

}  // namespace
}  // namespace sim::test
