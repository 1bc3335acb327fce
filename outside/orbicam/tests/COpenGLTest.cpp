/*
 * Checks the COpenGL camera with no OpenGL context: a FakeSurface whose MakeCurrent fails by
 * default represents the window, so every expectation comes from the camera's own matrices through
 * GetWorldPointWindowCoordinates and GetWindowPointWorldCoordinates. Helpers project a flat box's
 * four corners into window coordinates and check that the tighter direction touches the kFitShare
 * margin on both sides while the other stays inside it. The tests cover fitting, window-world
 * round trips, edge-on views, standard views, eye placement and saved views, zoom, drags by mode,
 * keys, resizing, attaching and the background colour word.
 */
#include "COpenGL.h"

#include <gtest/gtest.h>

#include <cmath>

using orbicam::ClientPoint;
using orbicam::COpenGL;
using orbicam::IOpenGLSurface;

namespace {

// Counts swaps and repaint requests so a test can see whether drawing or invalidation reached the
// window; with hasContext false, Attach returns a negative value.
class FakeSurface : public IOpenGLSurface {
public:
    bool MakeCurrent() override { return hasContext; }
    void SwapBuffers() override { ++swaps; }
    int Width() const override { return width; }
    int Height() const override { return height; }
    void Invalidate() override { ++invalidations; }

    bool hasContext = false;  // no OpenGL calls without a context
    int width = 400, height = 300;
    int swaps = 0, invalidations = 0;
};

struct Window {
    double x, y;
};

// Fails the current test when the point gives no window position, and returns NaN then so any
// later comparison fails too instead of using a made-up position.
Window Project(const COpenGL& gl, double x, double y, double z = 0)
{
    auto window = gl.GetWorldPointWindowCoordinates(x, y, z);
    EXPECT_TRUE(window);
    return window ? Window{window->x, window->y} : Window{NAN, NAN};
}

struct Box {
    float xLow, xHigh, yLow, yHigh;
};

// Where the box's corners land in the window, as the smallest and largest window x and y.
struct Span {
    // Starts at opposite extremes so the first corner sets all four bounds.
    double left = 1e300, right = -1e300, bottom = 1e300, top = -1e300;
};

Span Corners(const COpenGL& gl, const Box& b)
{
    Span span;
    for (float x : {b.xLow, b.xHigh})
        for (float y : {b.yLow, b.yHigh}) {
            Window w = Project(gl, x, y);
            span.left = std::min(span.left, w.x);
            span.right = std::max(span.right, w.x);
            span.bottom = std::min(span.bottom, w.y);
            span.top = std::max(span.top, w.y);
        }
    return span;
}

void ExpectInsideWithMargin(const Span& span, int width, int height)
{
    // For example 318 x 200 gives 318 * 0.1 / 2 = 15.9 pixels left and right and 10 pixels top and
    // bottom.
    const double marginX = width * (1 - COpenGL::kFitShare) / 2, marginY = height * (1 - COpenGL::kFitShare) / 2;
    EXPECT_GE(span.left, marginX - 1e-6);
    EXPECT_LE(span.right, width - marginX + 1e-6);
    EXPECT_GE(span.bottom, marginY - 1e-6);
    EXPECT_LE(span.top, height - marginY + 1e-6);
    // The tighter direction touches the margin on both sides.
    bool fillsWidth = std::fabs(span.left - marginX) < 1e-6 && std::fabs(span.right - (width - marginX)) < 1e-6;
    bool fillsHeight = std::fabs(span.bottom - marginY) < 1e-6 && std::fabs(span.top - (height - marginY)) < 1e-6;
    // Only one direction has to fill, since FitAll scales to whichever of width or height is
    // tighter.
    EXPECT_TRUE(fillsWidth || fillsHeight);
}

void Fit(COpenGL& gl, const Box& b, int width, int height)
{
    gl.OnSize(0, width, height);
    // A z range of 0 to 0 keeps the box on the plane z = 0, the plane
    // GetWindowPointWorldCoordinates reads.
    gl.SetFitAllInfo(b.xLow, b.xHigh, b.yLow, b.yHigh, 0, 0);
    gl.FitAll();
}

}  // namespace

TEST(COpenGL, FitAllFramesTheBoxWithTheMarginAndCentresIt)
{
    struct Case {
        Box box;
        int width, height;
        bool perspective;
    };
    // For the 12 x 7 box in 318 x 200, width allows 286.2 / 12 = 23.85 pixels per unit and height
    // 180 / 7 = 25.7, so width is the tighter direction and the box fills it.
    const Case cases[] = {
        {{0, 12, 0, 7}, 318, 200, false},     // the drill preview's window
        {{0, 12, 0, 7}, 100, 400, false},     // a tall window
        {{-50, 10, -3, 2}, 800, 100, false},  // a wide box in a wide window
        {{0, 1, 0, 1000}, 640, 480, false},   // a tall box
        {{0, 12, 0, 7}, 318, 200, true},
        {{-20, 5, 3, 90}, 500, 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.perspective ? " perspective" : ""));
        COpenGL gl;
        gl.OnSize(0, c.width, c.height);
        if (c.perspective)
            gl.SetPerspectiveProjection();
        gl.SetFitAllInfo(c.box.xLow, c.box.xHigh, c.box.yLow, c.box.yHigh, 0, 0);
        gl.FitAll();
        ExpectInsideWithMargin(Corners(gl, c.box), c.width, c.height);

        float centre[3];
        // The window's centre must read back as the box's centre.
        ASSERT_TRUE(gl.GetWindowPointWorldCoordinates(c.width / 2.0, c.height / 2.0, centre));
        EXPECT_NEAR(centre[0], (c.box.xLow + c.box.xHigh) / 2, 1e-3);
        EXPECT_NEAR(centre[1], (c.box.yLow + c.box.yHigh) / 2, 1e-3);
    }
}

TEST(COpenGL, FitAllTakesTheArrayFormAndIgnoresNonFiniteBoxes)
{
    COpenGL gl;
    gl.OnSize(0, 300, 300);
    EXPECT_FALSE(gl.IsFitAllInfo());
    gl.SetFitAllInfo(1, 2, 1, 2, 0, 0);
    // Boxes with NaN or infinite bounds are passed between two finite ones; the frame checked
    // below must be that of the array form's 0 to 10 box.
    gl.SetFitAllInfo(0, NAN, 0, 1, 0, 0);
    gl.SetFitAllInfo(0, INFINITY, 0, 1, 0, 0);
    const float box[6] = {0, 10, 0, 10, 0, 0};
    gl.SetFitAllInfo(box);
    ASSERT_TRUE(gl.IsFitAllInfo());
    gl.FitAll();
    ExpectInsideWithMargin(Corners(gl, {0, 10, 0, 10}), 300, 300);
    gl.UnsetFitAllInfo();
    EXPECT_FALSE(gl.IsFitAllInfo());
}

TEST(COpenGL, AFlatOrPointBoxStillGivesAnInvertibleView)
{
    // A point box and a box with no height: a zero extent must still give a view that can be
    // inverted.
    for (Box box : {Box{5, 5, 5, 5}, Box{0, 10, 3, 3}}) {
        COpenGL gl;
        Fit(gl, box, 200, 100);
        float world[3];
        // (100, 50) is the centre of the 200 x 100 window.
        ASSERT_TRUE(gl.GetWindowPointWorldCoordinates(100, 50, world));
        EXPECT_NEAR(world[0], (box.xLow + box.xHigh) / 2, 1e-4);
        EXPECT_NEAR(world[1], box.yLow, 1e-4);
    }
}

TEST(COpenGL, WindowAndWorldRoundTrip)
{
    struct Case {
        bool perspective;
        float rotations[3];
    };
    // Rotated cases tilt the plane z = 0 against the screen, so the read point differs from the
    // screen-plane point.
    for (const Case& c : {Case{false, {0, 0, 0}}, Case{true, {0, 0, 0}}, Case{false, {-30, 0, 20}},
                          Case{true, {-40, 15, 60}}}) {
        SCOPED_TRACE(testing::Message() << c.perspective << " " << c.rotations[0]);
        COpenGL gl;
        gl.OnSize(0, 640, 480);
        if (c.perspective)
            gl.SetPerspectiveProjection();
        gl.SetLookRotations(c.rotations[0], c.rotations[1], c.rotations[2]);
        gl.SetFitAllInfo(-10, 30, 0, 20, -5, 5);
        gl.FitAll();
        for (Window w : {Window{0, 0}, Window{320, 240}, Window{5, 15}, Window{600, 100}}) {
            float world[3];
            ASSERT_TRUE(gl.GetWindowPointWorldCoordinates(w.x, w.y, world));
            // The read point lies exactly on z = 0.
            EXPECT_EQ(world[2], 0);
            Window back = Project(gl, world[0], world[1], world[2]);
            EXPECT_NEAR(back.x, w.x, 1e-3);
            EXPECT_NEAR(back.y, w.y, 1e-3);
        }
    }
}

TEST(COpenGL, WindowPointsCountFromTheBottomLeft)
{
    COpenGL gl;
        // The box fills the width at 23.85 pixels per unit, so its 7 units span 166.95 pixels
        // centred in 200: the bottom edge sits at 16.5 and the top at 183.5, putting y = 15 below
        // and y = 185 above it.
        Fit(gl, {0, 12, 0, 7}, 318, 200);
    float low[3], high[3];
    ASSERT_TRUE(gl.GetWindowPointWorldCoordinates(5, 15, low));
    ASSERT_TRUE(gl.GetWindowPointWorldCoordinates(5, 185, high));
    EXPECT_LT(low[1], 0);  // below the box: the bottom margin
    EXPECT_GT(high[1], 7);
}

TEST(COpenGL, ALineOfSightAlongThePlaneGivesThePointOnThePlaneThroughTheReference)
{
    struct Case {
        const char* name;
        float rotations[3];
        int across;  // the world axis the line of sight runs along
    };
    // Each rotation sees the plane z = 0 edge-on, so the fallback plane through the reference must
    // be used; across names the world axis whose coordinate matches the reference.
    for (const Case& c : {Case{"along Y", {-90, 0, 0}, 1}, Case{"X view", {90, 270, 0}, 0},
                          Case{"Y view", {90, 0, 0}, 1}}) {
        SCOPED_TRACE(c.name);
        COpenGL gl;
        Fit(gl, {0, 10, 0, 10}, 200, 200);
        gl.SetLookRotations(c.rotations[0], c.rotations[1], c.rotations[2]);
        float reference[3];
        gl.GetReferencePoint(reference);
        for (Window w : {Window{100, 100}, Window{30, 170}}) {
            // Starts as NaN so the finiteness check also catches coordinates left unwritten.
            float world[3] = {NAN, NAN, NAN};
            ASSERT_TRUE(gl.GetWindowPointWorldCoordinates(w.x, w.y, world));
            for (float v : world)
                EXPECT_TRUE(std::isfinite(v));
            EXPECT_NEAR(world[c.across], reference[c.across], 1e-4) << "on the plane through the reference";
            Window back = Project(gl, world[0], world[1], world[2]);
            EXPECT_NEAR(back.x, w.x, 1e-3);
            EXPECT_NEAR(back.y, w.y, 1e-3);
        }
    }
}

TEST(COpenGL, StandardViewsLookAlongTheirAxis)
{
    struct Case {
        const char* name;
        float rotations[3];
        bool xShows, yShows, zShows;
    };
    // In each view a point along the viewing axis lies on the line of sight through the origin, so
    // it lands on the origin's window point.
    for (const Case& c : {Case{"X view", {90, 270, 0}, false, true, true}, Case{"Y view", {90, 0, 0}, true, false, true},
                          Case{"Z view", {0, 0, 0}, true, true, false}}) {
        SCOPED_TRACE(c.name);
        COpenGL gl;
        gl.OnSize(0, 300, 200);
        gl.SetLookRotations(c.rotations[0], c.rotations[1], c.rotations[2]);
        gl.SetFitAllInfo(0, 10, 0, 10, 0, 10);
        gl.FitAll();
        const Window origin = Project(gl, 0, 0, 0);
        const auto shows = [&](double x, double y, double z) {
            Window w = Project(gl, x, y, z);
            // A distance above 1e-6 pixels counts as visible.
            return std::hypot(w.x - origin.x, w.y - origin.y) > 1e-6;
        };
        EXPECT_EQ(shows(10, 0, 0), c.xShows);
        EXPECT_EQ(shows(0, 10, 0), c.yShows);
        EXPECT_EQ(shows(0, 0, 10), c.zShows);
    }
}

TEST(COpenGL, EyePointFollowsTheRotationsAndSetsThem)
{
    COpenGL gl;
    Fit(gl, {0, 10, 0, 10}, 200, 200);
    float eye[3], reference[3];
    gl.GetReferencePoint(reference);
    gl.GetEyePoint(eye);
    EXPECT_FLOAT_EQ(eye[0], reference[0]);
    EXPECT_FLOAT_EQ(eye[1], reference[1]);
    EXPECT_NEAR(eye[2], reference[2] + gl.GetLookDistance(), 1e-4) << "above the reference, looking down";

    // An eye on the +X side looks as the X view does; one on the -Y side sees X to the right and Z up or down.
    struct Case {
        float offset[3];
        float rotationZ;
    };
    // Eyes on an axis and off-axis eyes, some below the plane, each with a turn about Z that must
    // survive.
    for (const Case& c : {Case{{20, 0, 0}, 0}, Case{{0, -15, 0}, 0}, Case{{3, 4, 12}, 30}, Case{{-5, 2, -7}, -60}}) {
        SCOPED_TRACE(testing::Message() << c.offset[0] << " " << c.offset[1] << " " << c.offset[2]);
        // Nonzero X and Y rotations before each case, so SetEyePoint has to replace them, not add
        // to them.
        gl.SetLookRotations(10, 20, c.rotationZ);
        gl.SetEyePoint(reference[0] + c.offset[0], reference[1] + c.offset[1], reference[2] + c.offset[2], 1);
        gl.GetEyePoint(eye);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(eye[i], reference[i] + c.offset[i], 1e-4);
        float rotations[3];
        gl.GetLookRotations(rotations);
        EXPECT_FLOAT_EQ(rotations[2], c.rotationZ) << "the turn about the line of sight stays";
        // The reference and the eye fall on one window point: the eye looks at the reference.
        Window atReference = Project(gl, reference[0], reference[1], reference[2]);
        // The midpoint between reference and eye lies on the line of sight, so it projects onto
        // the reference's window point only if the eye looks at the reference.
        Window towardEye = Project(gl, reference[0] + c.offset[0] / 2, reference[1] + c.offset[1] / 2,
                                   reference[2] + c.offset[2] / 2);
        EXPECT_NEAR(atReference.x, towardEye.x, 1e-3);
        EXPECT_NEAR(atReference.y, towardEye.y, 1e-3);
    }
    float before[3];
    gl.GetEyePoint(before);
    gl.SetEyePoint(reference[0], reference[1], reference[2], 1);  // no direction: ignored
    gl.GetEyePoint(eye);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(eye[i], before[i]);
}

TEST(COpenGL, ASavedViewComesBackFromReferenceEyeAndRotations)
{
    COpenGL gl;
    Fit(gl, {0, 10, 0, 10}, 200, 200);
    gl.SetLookRotations(-30, 15, 40);
    float eye[3], reference[3], rotations[3];
    gl.GetEyePoint(eye);
    gl.GetReferencePoint(reference);
    gl.GetLookRotations(rotations);
    const Window before = Project(gl, 3, 7, 1);

    gl.SetInteractionMode(COpenGL::kRotateMode);
    ClientPoint down{100, 100}, up{160, 40};
    gl.OnLButtonDown(1, &down);
    gl.OnLButtonUp(0, &up);
    gl.SetInteractionMode(COpenGL::kPanMode);
    gl.OnLButtonDown(1, &down);
    gl.OnLButtonUp(0, &up);

    // The order matters: SetEyePoint rewrites the rotations about X and Y, so the saved rotations
    // must be set after it.
    gl.SetReferencePoint(reference[0], reference[1], reference[2]);
    gl.SetEyePoint(eye[0], eye[1], eye[2], 1);
    gl.SetLookRotations(rotations[0], rotations[1], rotations[2]);
    float after[3];
    gl.GetEyePoint(after);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(after[i], eye[i], 1e-3);
    const Window back = Project(gl, 3, 7, 1);
    EXPECT_NEAR(back.x, before.x, 1e-3);
    EXPECT_NEAR(back.y, before.y, 1e-3);
}

TEST(COpenGL, FitSelectedAndTheManipulatedObject)
{
    COpenGL gl;
    Fit(gl, {0, 100, 0, 100}, 200, 200);
    EXPECT_FALSE(gl.IsFitSelectedInfo());
    gl.FitSelected();  // nothing selected: the view stays
    // The box centre (50, 50) stays at the centre of the 200-pixel window.
    EXPECT_NEAR(Project(gl, 50, 50).x, 100, 1e-6);
    gl.SetFitSelectedInfo(10, 20, 10, 20, 0, 0);
    ASSERT_TRUE(gl.IsFitSelectedInfo());
    gl.FitSelected();
    ExpectInsideWithMargin(Corners(gl, {10, 20, 10, 20}), 200, 200);
    gl.UnsetFitSelectedInfo();
    EXPECT_FALSE(gl.IsFitSelectedInfo());
    gl.FitAll();
    ExpectInsideWithMargin(Corners(gl, {0, 100, 0, 100}), 200, 200);

    // -1 is the default meaning none.
    EXPECT_EQ(gl.GetManipulatedObject(), -1);
    gl.SetManipulatedObject(4);
    EXPECT_EQ(gl.GetManipulatedObject(), 4);
    gl.SetManipulatedObject(-1);
    EXPECT_EQ(gl.GetManipulatedObject(), -1);
}

TEST(COpenGL, ZoomInThenOutRestoresTheView)
{
    for (bool perspective : {false, true}) {
        COpenGL gl;
        gl.OnSize(0, 318, 200);
        if (perspective)
            gl.SetPerspectiveProjection();
        gl.SetFitAllInfo(0, 12, 0, 7, 0, 0);
        gl.FitAll();
        Window before = Project(gl, 12, 7);
        gl.ZoomIn(2);
        Window zoomed = Project(gl, 12, 7);
        // The corner moves outward from the centre, twice as far.
        EXPECT_NEAR(zoomed.x - 159, 2 * (before.x - 159), 1e-6);
        gl.ZoomOut(2);
        Window after = Project(gl, 12, 7);
        EXPECT_NEAR(after.x, before.x, 1e-9);
        EXPECT_NEAR(after.y, before.y, 1e-9);
        // A zero or NaN factor must leave the view as it was.
        gl.ZoomIn(0);
        gl.ZoomIn(NAN);
        EXPECT_NEAR(Project(gl, 12, 7).x, before.x, 1e-9);
    }
}

TEST(COpenGL, APanDragKeepsTheWorldPointUnderTheCursor)
{
    COpenGL gl;
        Fit(gl, {0, 12, 0, 7}, 318, 200);
    gl.SetInteractionMode(COpenGL::kPanMode);
    ClientPoint from{100, 120}, via{130, 90}, to{220, 40};
    float grabbed[3];
    // Client points count from the top, so 200 - y turns them into the bottom-left count in the
    // 200-pixel-high window.
    ASSERT_TRUE(gl.GetWindowPointWorldCoordinates(from.x, 200 - from.y, grabbed));
    gl.OnLButtonDown(1, &from);
    // The intermediate move must not stop the grabbed point from ending under the release point.
    gl.OnMouseMove(1, &via);
    gl.OnLButtonUp(0, &to);
    Window now = Project(gl, grabbed[0], grabbed[1]);
    EXPECT_NEAR(now.x, to.x, 1e-3);
    EXPECT_NEAR(now.y, 200 - to.y, 1e-3);
}

TEST(COpenGL, DragsFollowTheMode)
{
    struct Case {
        int mode;
        bool zooms, moves, turns;
    };
    for (const Case& c : {Case{COpenGL::kZoomMode, true, false, false}, Case{COpenGL::kPanMode, false, true, false},
                          Case{COpenGL::kRotateMode, false, false, true}}) {
        SCOPED_TRACE(c.mode);
        FakeSurface surface;
        COpenGL gl;
        Fit(gl, {0, 10, 0, 10}, 200, 200);
        gl.Attach(&surface, 0);
        gl.SetInteractionMode(c.mode);
        float rotations[3], reference[3];
        auto size = [&] {
            Window low = Project(gl, 0, 0), high = Project(gl, 10, 10);
            return std::hypot(high.x - low.x, high.y - low.y);
        };
        double before = size();
        // Client y falling from 150 to 50 moves the cursor up on screen.
        ClientPoint down{100, 150}, up{140, 50};  // right and up
        gl.OnLButtonDown(1, &down);
        gl.OnMouseMove(1, &up);
        gl.OnLButtonUp(0, &up);
        gl.GetLookRotations(rotations);
        gl.GetReferencePoint(reference);
        // The corner-to-corner length grows more than 1.5 times only in zoom mode.
        double spread = size() / before;
        // Dragging up in zoom mode zooms in; a pan moves the reference point; a rotation turns the view.
        EXPECT_EQ(spread > 1.5, c.zooms);
        // FitAll centres the 0 to 10 box, so the reference x starts at 5.
        EXPECT_EQ(reference[0] != 5.0f, c.moves);
        EXPECT_EQ(rotations[0] != 0 || rotations[1] != 0, c.turns);
        // No context: the view asks for a repaint but has nothing bound.
        EXPECT_EQ(surface.invalidations, 0);
    }
}

TEST(COpenGL, AMoveWithoutTheButtonEndsTheDrag)
{
    COpenGL gl;
        Fit(gl, {0, 10, 0, 10}, 200, 200);
    gl.SetInteractionMode(COpenGL::kPanMode);
    ClientPoint down{100, 100}, far{180, 20};
    gl.OnLButtonDown(1, &down);
    // A move with flags 0 means the button is no longer held.
    gl.OnMouseMove(0, &far);  // the button went up outside the window
    gl.OnMouseMove(1, &far);
    float reference[3];
    gl.GetReferencePoint(reference);
    EXPECT_FLOAT_EQ(reference[0], 5);
    EXPECT_FLOAT_EQ(reference[1], 5);
}

TEST(COpenGL, KeysPanZoomAndFit)
{
    COpenGL gl;
        Fit(gl, {0, 10, 0, 10}, 200, 200);
    Window fitted = Project(gl, 10, 10);
    gl.OnKeyDown(orbicam::Keys::kRight, 1, 0);
    // 20 pixels is a tenth of the 200-pixel window.
    EXPECT_NEAR(Project(gl, 10, 10).x, fitted.x + 20, 1e-6);  // a tenth of the window
    gl.OnKeyDown(orbicam::Keys::kUp, 1, 0);
    EXPECT_NEAR(Project(gl, 10, 10).y, fitted.y + 20, 1e-6);
    // Home fits the box again.
    gl.OnKeyDown(orbicam::Keys::kHome, 1, 0);
    EXPECT_NEAR(Project(gl, 10, 10).x, fitted.x, 1e-6);
    gl.OnKeyDown(orbicam::Keys::kAdd, 1, 0);
    EXPECT_GT(Project(gl, 10, 10).x, fitted.x + 1);
    // Subtract zooms out by the factor Add zoomed in by, so the fitted corner comes back.
    gl.OnKeyDown(orbicam::Keys::kSubtract, 1, 0);
    EXPECT_NEAR(Project(gl, 10, 10).x, fitted.x, 1e-6);
}

TEST(COpenGL, AResizeKeepsTheBoxInView)
{
    const Box box{0, 12, 0, 7};
    COpenGL gl;
        Fit(gl, box, 318, 200);
    // The sizes go narrow, short and large, then back to the first size.
    for (auto [width, height] : {std::pair{100, 200}, std::pair{318, 40}, std::pair{1000, 1000}, std::pair{318, 200}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        gl.OnSize(0, width, height);
        Span span = Corners(gl, box);
        // Only containment in the window is required here, not the fit margin.
        EXPECT_GE(span.left, 0);
        EXPECT_LE(span.right, width);
        EXPECT_GE(span.bottom, 0);
        EXPECT_LE(span.top, height);
    }
    // Back at the first size the view is the fitted one again.
    ExpectInsideWithMargin(Corners(gl, box), 318, 200);
}

TEST(COpenGL, AttachNeedsAContext)
{
    COpenGL gl;
    // A null surface and a surface without a context both give a negative result.
    EXPECT_LT(gl.Attach(nullptr, 0), 0);
    FakeSurface surface;
    EXPECT_LT(gl.Attach(&surface, 0), 0);
    EXPECT_FALSE(gl.wglMakeCurrent());
    // Drawing without a context must not reach SwapBuffers.
    gl.DrawBegin(1);
    gl.DrawEnd(1);
    EXPECT_EQ(surface.swaps, 0);
}

TEST(COpenGL, BackgroundColourWordIsRedInTheLowByte)
{
    COpenGL gl;
    // The low byte 0x10 is red, 0xA0 green and 0xF0 blue; each becomes its value over 255.
    gl.SetBackgroundColor(0x00F0A010u);
    float rgb[3];
    gl.GetBackgroundColor(rgb);
    EXPECT_FLOAT_EQ(rgb[0], 0x10 / 255.0f);
    EXPECT_FLOAT_EQ(rgb[1], 0xA0 / 255.0f);
    EXPECT_FLOAT_EQ(rgb[2], 0xF0 / 255.0f);
}
