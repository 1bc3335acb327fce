// The preview device: segments, colours, extents and the curves cut into segments.

#include "TranslateTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class VideoDeviceTest : public ::testing::Test {
protected:
    // Receives the device's drawing records: the device takes this sink as its first constructor
    // argument, and each test reads the device's output from it.
    RecordingSink geometry;
    // Second constructor argument; the first test shows the start notice goes here, and that
    // segment records name this sink as their sender.
    RecordingSink owner;
    CVideoDevice device{&geometry, &owner};

    // Only the segment records, in the order they were sent, so that begin, extents and end
    // records do not change the counts the tests check.
    std::vector<TranslatorNotify> Segments() const { return geometry.Records(TranslatorEvent::kSegment); }
};

TEST_F(VideoDeviceTest, StartGoesToTheOwnerAndTheDrawingToTheGeometrySink)
{
    // Checked before any call, so constructing the device is enough to send the start notice.
    EXPECT_EQ(owner.Events(), std::vector<int>{TranslatorEvent::kStart});
    device.StartPlot();
    device.Pen(1, 1, true);
    device.MoveTo(1.0, 2.0, 0x123456);
    device.EndPlot();
    EXPECT_EQ(geometry.Events(), (std::vector<int>{TranslatorEvent::kBegin, TranslatorEvent::kSegment,
                                                   TranslatorEvent::kExtents, TranslatorEvent::kEnd}));
    // The begin record names the geometry sink as its sender, while the segment record below names
    // the owner.
    EXPECT_EQ(geometry.records[0].sender, &geometry);
    EXPECT_EQ(geometry.records[1].sender, &owner);
    for (const TranslatorNotify& record : geometry.records)
        EXPECT_EQ(record.channel, TranslatorChannel::kGeometry);
    EXPECT_EQ(geometry.records[1].colour, 0x123456);
    EXPECT_EQ(geometry.records[1].second[1], 2.0);
}

// A 90 degree sweep at a 0.5 degree step gives 90 / 0.5 = 180 segments, and the last one ends
// exactly on the arc's end point (0, 1).
TEST_F(VideoDeviceTest, NinetyDegreeArcInHalfDegreesGivesOneHundredEightySegments)
{
    device.Pen(1, 1, true);
    device.Arc(0.0, 0.0, 1.0, 0.0, 90.0, 0.5, 0xFF);
    std::vector<TranslatorNotify> segments = Segments();
    ASSERT_EQ(segments.size(), 180u);
    EXPECT_NEAR(segments.back().first[0], std::cos(89.0 * M_PI / 180.0), 1e-12);
    EXPECT_NEAR(segments.back().second[0], 0.0, 1e-12);
    EXPECT_NEAR(segments.back().second[1], 1.0, 1e-12);
}

// When the step is not smaller than the sweep (2 and 2), only the start and end are sent, giving
// two segments.
TEST_F(VideoDeviceTest, SweepNotAboveTheStepGivesStartAndEnd)
{
    device.Arc(0.0, 0.0, 1.0, 0.0, 2.0, 2.0, 0xFF);
    EXPECT_EQ(Segments().size(), 2u);
}

// A zero, negative or NaN step, or a sweep of 1e18 degrees, must still finish.
TEST_F(VideoDeviceTest, StepsThatCouldNotEndAreBounded)
{
    device.Arc(0.0, 0.0, 1.0, 0.0, 90.0, 0.0, 0xFF);
    device.Arc(0.0, 0.0, 1.0, 0.0, 90.0, -1.0, 0xFF);
    device.Arc(0.0, 0.0, 1.0, 0.0, 90.0, NAN, 0xFF);
    device.Arc(0.0, 0.0, 1.0, 0.0, 1e18, 2.0, 0xFF);
    double centre[3] = {0.0, 0.0, 0.0};
    device.Helix(centre, 1.0, 0.0, 90.0, 2, -1.0, 0.0, 0);
    // The bound allows 36001 segments for each of the four arcs and 9001 for the helix: 4 × 36001
    // + 9001 = 153005.
    EXPECT_LT(Segments().size(), 4u * 36001u + 9001u);
}

// With no Pen call, the move is drawn in grey 0xC8C8C8 whatever colour it was given.
TEST_F(VideoDeviceTest, PenUpSegmentsAreGrey)
{
    device.MoveTo(1.0, 0.0, 0x00FFFF);
    ASSERT_EQ(Segments().size(), 1u);
    EXPECT_EQ(Segments()[0].colour, 0xC8C8C8);
}

// The third Pen argument off suppresses segments, but the current point and the extents still
// follow the move.
TEST_F(VideoDeviceTest, WithThePenDrawFlagOffMovesStillMoveAndGrowTheExtents)
{
    device.Pen(1, 1, false);
    device.MoveTo(3.0, 4.0, 0);
    EXPECT_TRUE(Segments().empty());
    EXPECT_EQ(device.CurrentPoint()[0], 3.0);
    EXPECT_EQ(device.Maximum()[1], 4.0);
    // The initial box runs from 10000 down to -10000, so the first point replaces both bounds: x
    // min becomes 3 and y max becomes 4.
    EXPECT_EQ(device.Minimum()[0], 3.0);
}

// SetFlags with its first argument false drops the extents record from EndPlot.
TEST_F(VideoDeviceTest, ExtentsOffEndsWithTheEndRecordOnly)
{
    device.StartPlot();
    device.SetFlags(false, true);
    device.MoveTo(1.0, 1.0, 0);
    device.EndPlot();
    EXPECT_EQ(geometry.Events(), (std::vector<int>{TranslatorEvent::kBegin, TranslatorEvent::kSegment,
                                                   TranslatorEvent::kEnd}));
}

// With nothing drawn, the reported box is still the empty starting one, with every minimum at
// 10000 and every maximum at -10000.
TEST_F(VideoDeviceTest, EmptyDrawingReportsTheInitialExtents)
{
    device.StartPlot();
    device.EndPlot();
    std::vector<TranslatorNotify> extents = geometry.Records(TranslatorEvent::kExtents);
    ASSERT_EQ(extents.size(), 1u);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(extents[0].first[axis], 10000.0);
        EXPECT_EQ(extents[0].second[axis], -10000.0);
    }
}

// The offset shifts the sent segment and the extents: a move from 0 to 1 is sent as 10 to 11. The
// current point stays in program coordinates, at 1.
TEST_F(VideoDeviceTest, WorkOffsetIsAddedToSegmentsAndExtents)
{
    const double offset[3] = {10.0, 0.0, 0.0};
    device.SetOffset(offset);
    device.MoveTo(1.0, 0.0, 0);
    EXPECT_EQ(Segments()[0].first[0], 10.0);
    EXPECT_EQ(Segments()[0].second[0], 11.0);
    EXPECT_EQ(device.Maximum()[0], 11.0);
    EXPECT_EQ(device.CurrentPoint()[0], 1.0);
}

// Helix segments are red 0xFF0000 and finish at y 1 with z near the depth of -1.
TEST_F(VideoDeviceTest, HelixSegmentsAreRedAndEndAtTheDepth)
{
    device.Pen(1, 1, true);
    double centre[3] = {0.0, 0.0, 0.0};
    device.MoveTo(1.0, 0.0, 0);
    device.Helix(centre, 1.0, 0.0, 90.0, 2, -1.0, 1.0, 0);
    std::vector<TranslatorNotify> segments = Segments();
    ASSERT_GT(segments.size(), 80u);
    EXPECT_EQ(segments.back().colour, 0xFF0000);
    EXPECT_NEAR(segments.back().second[1], 1.0, 1e-9);
    EXPECT_LT(segments.back().second[2], -0.95);
}

// The check accepts 629 or 630 segments, and the last one ends at x 0, z 1.
TEST_F(VideoDeviceTest, ArcInSpaceHasSixHundredTwentyEightSteps)
{
    double centre[3] = {0.0, 0.0, 0.0};
    device.Arc3D(centre, 1.0, 0.0, 90.0, 0.0, 90.0, 0);
    std::vector<TranslatorNotify> segments = Segments();
    ASSERT_GE(segments.size(), 629u);
    ASSERT_LE(segments.size(), 630u);
    EXPECT_NEAR(segments.back().second[0], 0.0, 1e-9);
    EXPECT_NEAR(segments.back().second[2], 1.0, 1e-9);
}

// Kind 5 is outside the kinds 0 to 3 used below, so nothing is sent.
TEST_F(VideoDeviceTest, SplineOfAnUnknownKindDrawsNothing)
{
    double points[6] = {0.0, 0.0, 1.0, 1.0, 2.0, 0.0};
    double ends[4] = {0.0, 0.0, 0.0, 0.0};
    device.Spline(3, points, 5.0, ends, 0);
    EXPECT_TRUE(Segments().empty());
}

class SplineKindTest : public ::testing::TestWithParam<int> {};

TEST_P(SplineKindTest, SegmentsPassThroughThePoints)
{
    RecordingSink geometry, owner;
    CVideoDevice device(&geometry, &owner);
    device.Pen(1, 1, true);
    const int kind = GetParam();
    // A closed spline returns to its start.
    std::vector<double> given = kind == 0 ? std::vector<double>{0, 0, 4, 1, 6, 5, 2, 6, 0, 0}
                                          : std::vector<double>{0, 0, 4, 1, 6, 5, 2, 6};
    std::vector<double> points = given;
    double ends[4] = {1.0, 0.0, 0.0, 1.0};
    // The point count is half the coordinate count: 5 for the closed list and 4 for the open ones.
    device.Spline(static_cast<int>(points.size() / 2), points.data(), kind, ends, 0xFF);
    std::vector<TranslatorNotify> segments = geometry.Records(TranslatorEvent::kSegment);
    // More segments than coordinates given (more than 10, or more than 8), so each span is split.
    ASSERT_GT(segments.size(), given.size());
    // Each given point must be the end of some segment to within 1e-9, so the curve passes through
    // it.
    for (std::size_t i = 0; i < given.size(); i += 2) {
        bool met = false;
        for (const TranslatorNotify& s : segments)
            met = met || (std::fabs(s.second[0] - given[i]) < 1e-9 && std::fabs(s.second[1] - given[i + 1]) < 1e-9);
        EXPECT_TRUE(met) << "point " << i / 2;
    }
    // Flat enough: no segment end strays far from its neighbours.
    for (const TranslatorNotify& s : segments)
        EXPECT_LT(std::hypot(s.second[0] - s.first[0], s.second[1] - s.first[1]), 2.0);
}

// Runs the same check for spline kinds 0, 1, 2 and 3; kind 0 gets the closed list.
INSTANTIATE_TEST_SUITE_P(Kinds, SplineKindTest, ::testing::Values(0, 1, 2, 3));

}  // namespace
