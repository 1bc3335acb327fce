// Jobs read by Morphel into the scene through the dispatcher, as the preview's main window does.

#include "CMotionDispatcher.h"
#include "CRenderScene.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

namespace {

struct Preview {
    CRenderScene scene;
    CMotionDispatcher dispatcher{scene, nullptr};
};

long Notify(void* context, const MorphelNotify& notify)
{
    long result = 0;
    static_cast<Preview*>(context)->dispatcher.OnMorphelNotify(notify, result);
    return result;
}

void Read(Preview& preview, int fileType, const std::string& job)
{
    const int handle = MorphelStart(2, &Notify, &preview, nullptr, fileType, 0, 0x0F);
    std::string text = job + "\r";
    int count = static_cast<int>(text.size());
    MorphelStep(handle, text.data(), &count);
    EXPECT_EQ(count, static_cast<int>(text.size()));
    MorphelEnd(handle);
}

TEST(JobToSceneTest, CncJobFillsTheSceneAndTheCounters)
{
    Preview preview;
    Read(preview, 1, "M90\r\nG00 X1 Y1\r\nG01 X2 Y1 Z-0.5\r\nG03 X2 Y3 I0 J1\r\nG83 R0 Z-1 D0.1\r\nM02\r\n");
    EXPECT_TRUE(preview.dispatcher.StartSeen() && preview.dispatcher.MotionSeen() && preview.dispatcher.EndSeen());
    EXPECT_EQ(preview.dispatcher.Count(CMotionDispatcher::kSlewMoves), 1);
    EXPECT_EQ(preview.dispatcher.Count(CMotionDispatcher::kLines), 1);
    EXPECT_EQ(preview.dispatcher.Count(CMotionDispatcher::kArcs), 1);
    EXPECT_EQ(preview.dispatcher.Count(CMotionDispatcher::kPeckDrills), 1);
    ASSERT_EQ(preview.scene.Drills().size(), 1u);
    EXPECT_EQ(preview.scene.Cuts()[0].end[2], 0.5) << "the cut's Z is stored negated";
    // The cuts reach X 1..2 and the arc about (2, 2) of radius 1 from its bottom to its top reaches X 3.
    EXPECT_FLOAT_EQ(preview.scene.Extents().maximum[0], 3.0f);
    EXPECT_FLOAT_EQ(preview.scene.Extents().minimum[1], 1.0f);
}

// A spline of more points than a spline holds is read without overrunning anything: the points beyond 50 are
// passed over.
TEST(JobToSceneTest, SplineOfSixtyPointsOverrunsNothing)
{
    std::string job = "start_plot\r\n1 PD\r\n3 start_spline\r\n";
    for (int i = 0; i < 60; ++i)
        job += fmt::format("{} {} SP\r\n", i, i % 2);
    job += "end_spline\r\nend_plot\r\n";
    Preview preview;
    Read(preview, 3, job);
    EXPECT_GT(preview.dispatcher.Count(CMotionDispatcher::kSplineSegments), 48);
    EXPECT_LT(preview.scene.Extents().maximum[0], 50.0f) << "points beyond the 50th are not drawn";
}

// A Tarvo number no job may hold refuses its line; the moves around it are drawn as they stand.
TEST(JobToSceneTest, TarvoNumbersNoJobHoldsRefuseTheirLines)
{
    for (const char* bad : {"1e300 0 AC", "nan 50 AC", "20 inf AC", "1e400 0 AC", "1000001 0 AC", "0 -2e6 0 U"}) {
        Preview preview;
        Read(preview, 3, fmt::format("start_plot\r\n1 PD\r\n10 0 AC\r\n{}\r\n10 20 AC\r\nend_plot\r\n", bad));
        EXPECT_EQ(preview.dispatcher.Count(CMotionDispatcher::kLines), 2) << bad;
        EXPECT_FLOAT_EQ(preview.scene.Extents().maximum[0], 10.0f) << bad;
        EXPECT_FLOAT_EQ(preview.scene.Extents().maximum[1], 20.0f) << bad;
        EXPECT_FLOAT_EQ(preview.scene.Extents().minimum[1], 0.0f) << bad;
    }
}

TEST(JobToSceneTest, JobWithoutMotionFitsToZeros)
{
    Preview preview;
    Read(preview, 1, "M90\r\nM02\r\n");
    EXPECT_TRUE(preview.dispatcher.StartSeen());
    EXPECT_FALSE(preview.dispatcher.MotionSeen());
    const SceneExtents fitted = preview.scene.FittedExtents();
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_TRUE(fitted.minimum[axis] == 0.0f && fitted.maximum[axis] == 0.0f);
}

}  // namespace
