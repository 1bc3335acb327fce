#include "COpenGL.h"

#include <gtest/gtest.h>

#include <cmath>

using orbicam::ClientPoint;
using orbicam::COpenGL;
using orbicam::IOpenGLSurface;

namespace {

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
    const double marginX = width * (1 - COpenGL::kFitShare) / 2, marginY = height * (1 - COpenGL::kFitShare) / 2;
    EXPECT_GE(span.left, marginX - 1e-6);
    EXPECT_LE(span.right, width - marginX + 1e-6);
    EXPECT_GE(span.bottom, marginY - 1e-6);
    EXPECT_LE(span.top, height - marginY + 1e-6);
    // The tighter direction touches the margin on both sides.
    bool fillsWidth = std::fabs(span.left - marginX) < 1e-6 && std::fabs(span.right - (width - marginX)) < 1e-6;
    bool fillsHeight = std::fabs(span.bottom - marginY) < 1e-6 && std::fabs(span.top - (height - marginY)) < 1e-6;
    EXPECT_TRUE(fillsWidth || fillsHeight);
}

void Fit(COpenGL& gl, const Box& b, int width, int height)
{
    gl.OnSize(0, width, height);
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
    for (Box box : {Box{5, 5, 5, 5}, Box{0, 10, 3, 3}}) {
        COpenGL gl;
        Fit(gl, box, 200, 100);
        float world[3];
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
        Fit(gl, {0, 12, 0, 7}, 318, 200);
    float low[3], high[3];
    ASSERT_TRUE(gl.GetWindowPointWorldCoordinates(5, 15, low));
    ASSERT_TRUE(gl.GetWindowPointWorldCoordinates(5, 185, high));
    EXPECT_LT(low[1], 0);  // below the box: the bottom margin
    EXPECT_GT(high[1], 7);
}

TEST(COpenGL, ALineOfSightAlongThePlaneHasNoWorldPoint)
{
    COpenGL gl;
        Fit(gl, {0, 10, 0, 10}, 200, 200);
    gl.SetLookRotations(-90, 0, 0);  // looking along +Y, the plane z = 0 seen edge on
    float world[3] = {7, 7, 7};
    EXPECT_FALSE(gl.GetWindowPointWorldCoordinates(100, 100, world));
    EXPECT_EQ(world[0], 7);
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
    ASSERT_TRUE(gl.GetWindowPointWorldCoordinates(from.x, 200 - from.y, grabbed));
    gl.OnLButtonDown(1, &from);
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
        ClientPoint down{100, 150}, up{140, 50};  // right and up
        gl.OnLButtonDown(1, &down);
        gl.OnMouseMove(1, &up);
        gl.OnLButtonUp(0, &up);
        gl.GetLookRotations(rotations);
        gl.GetReferencePoint(reference);
        double spread = size() / before;
        // Dragging up in zoom mode zooms in; a pan moves the reference point; a rotation turns the view.
        EXPECT_EQ(spread > 1.5, c.zooms);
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
    EXPECT_NEAR(Project(gl, 10, 10).x, fitted.x + 20, 1e-6);  // a tenth of the window
    gl.OnKeyDown(orbicam::Keys::kUp, 1, 0);
    EXPECT_NEAR(Project(gl, 10, 10).y, fitted.y + 20, 1e-6);
    gl.OnKeyDown(orbicam::Keys::kHome, 1, 0);
    EXPECT_NEAR(Project(gl, 10, 10).x, fitted.x, 1e-6);
    gl.OnKeyDown(orbicam::Keys::kAdd, 1, 0);
    EXPECT_GT(Project(gl, 10, 10).x, fitted.x + 1);
    gl.OnKeyDown(orbicam::Keys::kSubtract, 1, 0);
    EXPECT_NEAR(Project(gl, 10, 10).x, fitted.x, 1e-6);
}

TEST(COpenGL, AResizeKeepsTheBoxInView)
{
    const Box box{0, 12, 0, 7};
    COpenGL gl;
        Fit(gl, box, 318, 200);
    for (auto [width, height] : {std::pair{100, 200}, std::pair{318, 40}, std::pair{1000, 1000}, std::pair{318, 200}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        gl.OnSize(0, width, height);
        Span span = Corners(gl, box);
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
    EXPECT_LT(gl.Attach(nullptr, 0), 0);
    FakeSurface surface;
    EXPECT_LT(gl.Attach(&surface, 0), 0);
    EXPECT_FALSE(gl.wglMakeCurrent());
    gl.DrawBegin(1);
    gl.DrawEnd(1);
    EXPECT_EQ(surface.swaps, 0);
}

TEST(COpenGL, BackgroundColourWordIsRedInTheLowByte)
{
    COpenGL gl;
    gl.SetBackgroundColor(0x00F0A010u);
    float rgb[3];
    gl.GetBackgroundColor(rgb);
    EXPECT_FLOAT_EQ(rgb[0], 0x10 / 255.0f);
    EXPECT_FLOAT_EQ(rgb[1], 0xA0 / 255.0f);
    EXPECT_FLOAT_EQ(rgb[2], 0xF0 / 255.0f);
}
