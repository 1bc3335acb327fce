// The scene: extents, the arc box, arc steps, rasters and their buffers, step and normal sets.

#include "CRenderScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The scene's long lists grow from the heap into blocks of whole huge pages, aligned to one, and keep their
// elements across each move.
TEST(RenderSceneTest, LongElementListsLieInAlignedHugePagesAndKeepTheirElements)
{
    // A default-built scene is used, so no settings or message callback are involved here.
    CRenderScene scene;
    const double start[3] = {0, 0, 0};
    // Each call adds one cut from the origin to (i, 1, 0), so element i can later be recognised by
    // its end X being i.
    constexpr int kCount = 100000;  // about 10 MB
    for (int i = 0; i < kCount; ++i) {
        const double end[3] = {double(i), 1, 0};
        scene.AddSegment(1, start, end, CPreviewElement::kLine);
    }
    const CPreviewElementList& cuts = scene.Cuts();
    ASSERT_EQ(cuts.size(), std::size_t(kCount));
    // The list's storage address must be a whole multiple of the huge page size, which shows the
    // large block is aligned to a page boundary.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(cuts.data()) % platform::kHugePageBytes, 0u);
    // A stride of 997 samples 101 elements, from 0 to 99700, so that elements near the front, the
    // middle and the end are all checked after the list has grown many times.
    for (int i = 0; i < kCount; i += 997)
        EXPECT_EQ(cuts[std::size_t(i)].end[0], double(i)) << i;
    // Copying the large list and shrinking the copy to three elements leaves the scene's own list
    // unchanged, and the copy below is small enough to come from the heap.
    CPreviewElementList copy = cuts;
    copy.resize(3);
    const CPreviewElementList small = copy;  // back on the heap
    EXPECT_EQ(small[2].end[0], 2.0);
}

TEST(RenderSceneTest, ArcBoxTable)
{
    struct Case {
        const char* name;
        double start, end;
        double box[4];  // smallest X, smallest Y, largest X, largest Y, for centre (0, 0) and radius 1
    };
    // This is cos 45° and sin 45°, the coordinates where 45° diagonals meet the unit circle.
    const double s45 = std::sqrt(0.5);
    const std::vector<Case> cases = {
        {"FirstQuadrant", 0, 90, {0, 0, 1, 1}},
        {"FirstQuadrantClockwise", 90, 0, {0, 0, 1, 1}},
        {"UpperHalf", 0, 180, {-1, 0, 1, 1}},
        {"ThroughTheBottom", 225, 315, {-s45, -1, s45, -s45}},
        {"NegativeStartThroughZero", -45, 45, {s45, -s45, 1, s45}},
        {"StartBelowMinus80TurnedUp", -170, -100,
         {std::cos(-170 * M_PI / 180), std::sin(-100 * M_PI / 180), std::cos(-100 * M_PI / 180),
          std::sin(-170 * M_PI / 180)}},
        // 300° to 640° sweeps 270° only after one full turn (at 630°).
        {"Passes270AfterOneFullTurn", 300, 640, {-1, -1, 1, 1}},
        {"Small", 10, 20, {std::cos(20 * M_PI / 180), std::sin(10 * M_PI / 180), std::cos(10 * M_PI / 180),
                           std::sin(20 * M_PI / 180)}},
        {"FullCircle", 0, 360, {-1, -1, 1, 1}},
        {"FullCircleBackwards", 0, -360, {-1, -1, 1, 1}},
    };
    for (const Case& c : cases) {
        double box[4];
        // ArcBox receives the centre X and Y, the radius and the start and end angles in degrees,
        // and fills the box as smallest X, smallest Y, largest X, largest Y.
        CRenderScene::ArcBox(0, 0, 1, c.start, c.end, box);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(box[i], c.box[i], 1e-9) << c.name << " side " << i;
    }
    // The box widens the scene's X and Y only.
    CRenderScene scene;
    // With start (1, 0, 5), centre (2, 3) and radius 1, the sweep from 300° to 640° passes every
    // axis, so the box is X 1..3 and Y 2..4.
    const double start[3] = {1, 0, 5}, centre[2] = {2, 3};
    scene.AddArc(1, start, centre, 1, 300, 640, 0.5);
    // Smallest Y is 3 − 1 = 2 and largest X is 2 + 1 = 3, which both come from the arc box.
    EXPECT_FLOAT_EQ(scene.Extents().minimum[1], 2.0f);
    EXPECT_FLOAT_EQ(scene.Extents().maximum[0], 3.0f);
    // Z keeps its reset value of 1e11, showing that the arc's box does not move the Z extent.
    EXPECT_FLOAT_EQ(scene.Extents().minimum[2], 1e11f);
}

TEST(RenderSceneTest, ArcStepsThatWouldNeverEndAreReplaced)
{
    struct Case {
        double step;
        double kept;
    };
    // Zero, negative, NaN and infinite steps are replaced by 5.0, while positive steps below 0.01
    // are raised to 0.01; an ordinary 0.5 is kept as it is.
    const std::vector<Case> cases = {{0.5, 0.5},   {0.0, 5.0},  {-1.0, 5.0}, {std::nan(""), 5.0},
                                     {INFINITY, 5.0}, {0.001, 0.01}, {1e-300, 0.01}};
    for (const Case& c : cases) {
        CRenderScene scene;
        const double start[3] = {1, 0, 0}, centre[2] = {0, 0};
        scene.AddArc(1, start, centre, 1, 0, 90, c.step);
        // Each arc becomes exactly one cut whatever its step, and the step that was used is stored
        // in parameters[3].
        ASSERT_EQ(scene.Cuts().size(), 1u);
        EXPECT_EQ(scene.Cuts()[0].parameters[3], c.kept) << c.step;
    }
}

TEST(RenderSceneTest, ExtentsResetAndAJobWithoutMotionFitsToZeros)
{
    CRenderScene scene;
    for (int axis = 0; axis < 3; ++axis) {
        // The extents start inverted, with minimum +1e11 and maximum −1e11, so the first value
        // that widens them sets both ends.
        EXPECT_EQ(scene.Extents().minimum[axis], 1e11f);
        EXPECT_EQ(scene.Extents().maximum[axis], -1e11f);
        EXPECT_EQ(scene.JobExtents()[axis], -1e11);
    }
    // Luminance is inverted in the same way, with 255 as the minimum and 0 as the maximum.
    EXPECT_EQ(scene.LuminanceMinimum(), 255);
    EXPECT_EQ(scene.LuminanceMaximum(), 0);
    // When nothing has widened the extents, fitting gives zeros on all three axes rather than the
    // ±1e11 sentinels.
    const SceneExtents empty = scene.FittedExtents();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(empty.minimum[axis], 0.0f);
        EXPECT_EQ(empty.maximum[axis], 0.0f);
    }
    // A slew alone widens nothing; a cut does, with Z negated; job extents widen the largest values.
    const double a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
    // Kind 0 is a slew, which leaves the extents as they were.
    scene.AddSegment(0, a, b, 0);
    EXPECT_EQ(scene.Extents().maximum[0], -1e11f);
    scene.AddSegment(2, a, b, 0);
    // The cut's Z values 3 and 6 are negated and stored as −6..−3.
    EXPECT_EQ(scene.Extents().minimum[2], -6.0f);
    EXPECT_EQ(scene.Extents().maximum[2], -3.0f);
    const double job[3] = {10, 1, 0};
    scene.SetJobExtents(job);
    // Fitting takes the larger of the two on each axis: X = max(4, 10) = 10, Y = max(5, 1) = 5 and
    // Z = max(−3, 0) = 0.
    const SceneExtents fitted = scene.FittedExtents();
    EXPECT_EQ(fitted.maximum[0], 10.0f);
    EXPECT_EQ(fitted.maximum[1], 5.0f);
    EXPECT_EQ(fitted.maximum[2], 0.0f);
    // Resetting restores the sentinels of both the scene extents and the job extents.
    scene.ResetExtents();
    EXPECT_EQ(scene.Extents().minimum[0], 1e11f);
    EXPECT_EQ(scene.JobExtents()[0], -1e11);
}

TEST(RenderSceneTest, RasterPixelsRowPitchAndLuminance)
{
    RenderSettings settings;
    settings.maxXRastor = 4;
    settings.maxYRastor = 3;
    // The raster buffer is limited to 4 × 3 pixels, so any larger raster is clipped to that size.
    CRenderScene scene(settings);
    const double origin[2] = {1, 10}, resolution[2] = {2, 1};
    scene.BeginRaster(origin, resolution, 6, 5);  // wider and taller than the buffer
    const std::uint8_t rows[2 * 6] = {0, 10, 20, 30, 40, 250, 5, 6, 7, 8, 9, 1};
    scene.AddRasterRows(2, rows);
    const std::uint8_t more[3 * 6] = {100, 100, 100, 100, 100, 100, 200, 200, 200, 200, 200, 200,
                                      3,   3,   3,   3,   3,   3};
    scene.AddRasterRows(3, more);
    scene.EndRaster(false, false);
    ASSERT_EQ(scene.RasterImages().size(), 1u);
    const RasterImage& image = scene.RasterImages()[0];
    // The RGBA buffer is sized from the 4 × 3 buffer, not from the 6 × 5 raster, at four bytes per
    // pixel: 48 bytes.
    ASSERT_EQ(image.rgba.size(), 4u * 3u * 4u);
    auto pixel = [&](int x, int y) {
        // The row pitch is the buffer width of 4, not the raster width of 6.
        const std::uint8_t* p = image.rgba.data() + (y * 4 + x) * 4;
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    // A grey value v becomes RGB 255 − v with alpha v, so 0 gives (255, 255, 255, 0) and 30 gives
    // (225, 225, 225, 30).
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{255, 255, 255, 0}));
    EXPECT_EQ(pixel(3, 0), (std::vector<int>{225, 225, 225, 30}));
    EXPECT_EQ(pixel(1, 1), (std::vector<int>{249, 249, 249, 6}));
    EXPECT_EQ(pixel(2, 2), (std::vector<int>{155, 155, 155, 100}));
    // The pixels past the width (40, 250, 9, 1) and the rows past the height (200, 3) were dropped.
    EXPECT_EQ(scene.LuminanceMinimum(), 0);
    // Only the kept pixels count toward luminance, so the dropped 250 does not raise the maximum
    // above 100.
    EXPECT_EQ(scene.LuminanceMaximum(), 100);
    // Not turned: X from the origin by 6 / 2, Y down from it by 5 / 1.
    EXPECT_EQ(scene.Extents().minimum[0], 1.0f);
    EXPECT_EQ(scene.Extents().maximum[0], 4.0f);
    EXPECT_EQ(scene.Extents().minimum[1], 5.0f);
    EXPECT_EQ(scene.Extents().maximum[1], 10.0f);
    scene.BeginRaster(origin, resolution, 6, 5);
    scene.EndRaster(true, true);
    // A turned raster runs along X by rows over the Y resolution: 1 + 5 / 1 = 6.
    EXPECT_EQ(scene.Extents().maximum[0], 6.0f) << "turned: X by rows / resolution Y";
    EXPECT_TRUE(scene.RasterImages()[1].turned && scene.RasterImages()[1].bottomUp);
}

TEST(RenderSceneTest, RasterTableNeverOverruns)
{
    RenderSettings settings;
    settings.maxXRastor = 2;
    settings.maxYRastor = 2;
    std::vector<std::string> messages;
    CRenderScene scene(settings, [&](const std::string& m) { messages.push_back(m); });
    const double origin[2] = {0, 0}, resolution[2] = {1, 1};
    const std::uint8_t row[2] = {1, 2};
    // 105 rasters are offered against a table that holds at most 100 images.
    for (int i = 0; i < 105; ++i) {
        scene.BeginRaster(origin, resolution, 2, 1);
        scene.AddRasterRows(1, row);
        scene.EndRaster(false, false);
    }
    EXPECT_EQ(scene.RasterImages().size(), 100u) << "the 101st image on is not shown";
    scene.SetFiducialPass(true);
    scene.BeginRaster(origin, resolution, 2, 1);
    scene.EndRaster(false, false);
    // The fiducial pass fills a separate table, which ClearFiducial empties on its own.
    EXPECT_EQ(scene.FiducialRasterImages().size(), 1u) << "the fiducial table counts its own";
    scene.ClearFiducial();
    EXPECT_TRUE(scene.FiducialRasterImages().empty());
    // Going past the 100-image cap produces no message.
    EXPECT_TRUE(messages.empty());

    // A buffer that cannot be had: the message, no pixels, not counted.
    settings.maxXRastor = std::numeric_limits<int>::max();
    settings.maxYRastor = std::numeric_limits<int>::max();
    CRenderScene huge(settings, [&](const std::string& m) { messages.push_back(m); });
    huge.BeginRaster(origin, resolution, 2, 1);
    huge.AddRasterRows(1, row);
    huge.EndRaster(false, false);
    EXPECT_TRUE(huge.RasterImages().empty());
    EXPECT_EQ(messages, std::vector<std::string>{"ERROR: Not enough memory to display rastor image"});
}

TEST(RenderSceneTest, StepModeFillsTheStepSetAndResetStepSceneClearsTheChosenOne)
{
    CRenderScene scene;
    const double a[3] = {0, 0, 0}, b[3] = {1, 1, 1};
    scene.AddSegment(1, a, b, 0);
    scene.AddPoint(b, 3);
    // From here on, slews, cuts and drills go to the step set.
    scene.SetStepMode(true);
    scene.AddSegment(0, a, b, 0);
    scene.AddSegment(1, a, b, 0);
    scene.AddDrill(1, 1, 0, -1, 0.5, 1, true);
    scene.AddPoint(a, 4);
    EXPECT_EQ(scene.Cuts(false).size(), 1u);
    EXPECT_EQ(scene.Cuts(true).size(), 1u);
    EXPECT_EQ(scene.Slews(true).size(), 1u);
    EXPECT_EQ(scene.Drills(true).size(), 1u);
    // Points ignore step mode, so both the earlier point and this one are in the normal list.
    EXPECT_EQ(scene.Points().size(), 2u) << "points always go to the normal list";
    // In step mode, only the step set is cleared, and the extents are reset as well.
    scene.ResetStepScene();
    EXPECT_TRUE(scene.Cuts(true).empty());
    EXPECT_EQ(scene.Cuts(false).size(), 1u);
    EXPECT_EQ(scene.Extents().minimum[0], 1e11f);
    scene.SetStepMode(false);
    // Once step mode is off, the same call clears the normal set, including its points.
    scene.ResetStepScene();
    EXPECT_TRUE(scene.Cuts(false).empty());
    EXPECT_TRUE(scene.Points().empty());
}

TEST(RenderSceneTest, ClearSceneEmptiesListsViewsAndStatistics)
{
    CRenderScene scene;
    const double a[3] = {0, 0, 0}, b[3] = {1, 1, 1};
    scene.AddSegment(1, a, b, 0);
    scene.AddGangDrill(a, b, 1, 0, -1);
    scene.PushView(CViewState{});
    // Three statistics rows give a tool count of 2.
    scene.Statistics().rows.resize(3);
    EXPECT_TRUE(scene.HasPreviousView());
    EXPECT_EQ(scene.Statistics().ToolCount(), 2);
    scene.ClearScene();
    EXPECT_TRUE(scene.Cuts().empty());
    EXPECT_TRUE(scene.GangDrills().empty());
    EXPECT_FALSE(scene.HasPreviousView());
    EXPECT_FALSE(scene.PopView().has_value());
    EXPECT_EQ(scene.Statistics().ToolCount(), 0);
}

TEST(RenderSceneTest, JobInformationHasSeventeenNamedTexts)
{
    CRenderScene scene;
    // The names form a fixed table: index 6 is "Tool 10" and index 16 is "X,Y".
    ASSERT_EQ(CRenderScene::JobInformationNames().size(), 17u);
    EXPECT_STREQ(CRenderScene::JobInformationNames()[6], "Tool 10");
    EXPECT_STREQ(CRenderScene::JobInformationNames()[16], "X,Y");
    *scene.JobInformation("Author") = "me";
    EXPECT_EQ(scene.JobInformation(0), "me");
    EXPECT_EQ(scene.JobInformation("Tool 11"), nullptr);
}

}  // namespace
