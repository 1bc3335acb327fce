// The render view under Xvfb (Mesa's software renderer): small jobs read through the real reading thread and
// translator into a frame that holds only the view; the back buffer read right after drawing is checked at
// window points that the view's own camera projects, searched within 2 pixels. No golden images: software
// rasterisation moves by a pixel between Mesa versions.

#include "CProxRestartDlg.h"
#include "OriginNudge.h"
#include "PreviewTestFrame.h"
#include "ScreenArcs.h"
#include "TempFolder.h"
#include "FileBytes.h"
#include "WxTestFixture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

using Frame = platform::COpenGLWnd::Frame;

// Cuts: one up the Y axis, one along y = 10, one back along y = 50 and a half circle over (30, 50) reaching
// (30, 70); slews between them, one down x = 90. The job spans X 0..90 and Y 0..70.
constexpr const char* kJob =
    "M90\r\nG01 X0 Y5\r\nG00 X10 Y10\r\nG01 X90 Y10\r\nG00 X90 Y50\r\nG01 X50 Y50\r\nG03 X10 Y50 I-20 J0\r\nM02\r\n";
// A half circle over (70, 20) of radius 15, from (70, 5) through (85, 20) to (70, 35): it crosses the job's cut
// along y = 10 near x = 81.2.
constexpr const char* kFiducialJob = "M90\r\nG00 X70 Y5\r\nG03 X70 Y35 I0 J15\r\nM02\r\n";

struct Rgb {
    int r, g, b;
};

bool Near(const std::uint8_t* p, Rgb c, int tolerance)
{
    return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance && std::abs(p[2] - c.b) <= tolerance;
}

class RenderViewGuiTest : public platform::WxTestFixture {
protected:
    void SetUp() override
    {
        WxTestFixture::SetUp();
        ASSERT_TRUE(platform::COpenGLWnd::IsOpenGLAvailable()) << "Xvfb offers GLX through Mesa";
        frame = new PreviewTestFrame;
        view = frame->view;
        frame->Show();
        ASSERT_TRUE(loop->PumpUntil([this] { return view->FramesPainted() > 0; }));
    }
    void TearDown() override
    {
        if (frame) {
            frame->Close();
            frame->Destroy();
        }
        loop->Pump();
        WxTestFixture::TearDown();
    }

    std::string WriteJob(const std::string& name, const std::string& text)
    {
        const std::string path = folder.Path() + "/" + name;
        WriteBytes(path, text);
        return path;
    }

    void OpenAndWait(const std::string& text, const std::string& fiducial = {})
    {
        const std::string job = WriteJob("job.nc", text);
        frame->Open(job, fiducial.empty() ? std::string() : WriteJob("fiducial.nc", fiducial));
        ASSERT_TRUE(loop->PumpUntil([this] { return frame->Idle(); })) << "the job is read and its lists built";
    }
    // Waits for the re-render a nudge started.
    void WaitForReRender(int passesBefore)
    {
        ASSERT_TRUE(loop->PumpUntil([&] {
            return frame->passesDone > passesBefore && frame->app.reRenderCount.load() == 0 && frame->Idle();
        }));
    }

    // Repaints and gives the frame drawn.
    const Frame& Paint()
    {
        const int painted = view->FramesPainted();
        view->Refresh(false);
        EXPECT_TRUE(loop->PumpUntil([&] { return view->FramesPainted() > painted; }));
        return view->LastFrame();
    }

    // The window point (from the bottom left) where the world point appears.
    orbicam::Vec3 WindowPoint(double x, double y, double z = 0) const
    {
        auto at = view->OpenGL().GetWorldPointWindowCoordinates(x, y, z);
        EXPECT_TRUE(at);
        return at.value_or(orbicam::Vec3{});
    }
    // The client point (from the top left) of a world point.
    wxPoint ClientPoint(double x, double y) const
    {
        const orbicam::Vec3 at = WindowPoint(x, y);
        return {int(std::lround(at.x)), view->OpenGL().WindowHeight() - int(std::lround(at.y))};
    }

    // Whether a pixel within `radius` of the world point passes the test.
    bool FoundNear(const Frame& shown, double x, double y, const std::function<bool(const std::uint8_t*)>& test,
                   int radius = 2) const
    {
        const orbicam::Vec3 at = WindowPoint(x, y);
        auto& pixels = const_cast<Frame&>(shown);
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const int px = int(at.x) + dx, py = int(at.y) + dy;
                if (px >= 0 && py >= 0 && px < shown.width && py < shown.height && test(pixels.Pixel(px, py)))
                    return true;
            }
        return false;
    }
    bool ColourNear(const Frame& shown, double x, double y, Rgb colour, int tolerance = 12) const
    {
        return FoundNear(shown, x, y, [&](const std::uint8_t* p) { return Near(p, colour, tolerance); });
    }
    // Whether any pixel of the world rectangle passes the test.
    bool FoundIn(const Frame& shown, double x0, double y0, double x1, double y1,
                 const std::function<bool(const std::uint8_t*)>& test) const
    {
        const orbicam::Vec3 a = WindowPoint(x0, y0), b = WindowPoint(x1, y1);
        auto& pixels = const_cast<Frame&>(shown);
        for (int py = int(std::min(a.y, b.y)); py <= int(std::max(a.y, b.y)); ++py)
            for (int px = int(std::min(a.x, b.x)); px <= int(std::max(a.x, b.x)); ++px)
                if (px >= 0 && py >= 0 && px < shown.width && py < shown.height && test(pixels.Pixel(px, py)))
                    return true;
        return false;
    }

    void SendMouse(wxEventType type, wxPoint at, bool leftDown)
    {
        wxMouseEvent event(type);
        event.SetEventObject(view);
        event.m_x = at.x;
        event.m_y = at.y;
        event.m_leftDown = leftDown;
        view->GetEventHandler()->ProcessEvent(event);
    }
    void Drag(wxPoint from, wxPoint to)
    {
        SendMouse(wxEVT_LEFT_DOWN, from, true);
        SendMouse(wxEVT_MOTION, to, true);
        SendMouse(wxEVT_LEFT_UP, to, false);
    }

    // A pass of records delivered as the translator would, on the user-interface thread.
    void ScriptedPass(std::vector<MotionRecord> records)
    {
        StartScriptedPass(std::move(records));
        EndScriptedPass();
    }
    // A pass whose records have come and whose end has not.
    void StartScriptedPass(std::vector<MotionRecord> records)
    {
        frame->RenderStart();
        MorphelNotify notify;
        notify.code = MorphelCode::kMotion;
        notify.subcode = MorphelSubcode::kJobStart;
        frame->Notify(notify);
        MotionBlock block{static_cast<unsigned>(records.size()), records.data()};
        notify.subcode = MorphelSubcode::kMotion;
        notify.block = &block;
        frame->Notify(notify);
    }
    void EndScriptedPass()
    {
        MorphelNotify notify;
        notify.code = MorphelCode::kMotion;
        notify.subcode = MorphelSubcode::kJobEnd;
        frame->Notify(notify);
        frame->RenderDone(JobReadResults{});
    }
    static MotionRecord Cut(double x0, double y0, double x1, double y1)
    {
        MotionRecord r;
        r.type = 1;
        r.kind = 1;
        r.start = {x0, y0, 0};
        r.end = {x1, y1, 0};
        return r;
    }

    TempFolder home{true};
    TempFolder folder;
    PreviewTestFrame* frame = nullptr;
    CRenderView* view = nullptr;
};

const Rgb kCutSeen{0, 0, 255};      // 0xFF0000, red in the low byte
const Rgb kArcSeen{255, 0, 0};      // 0x0000FF
const Rgb kSlewSeen{145, 145, 145};  // 0xC8C8C8: channel 200 at about 57 %
const Rgb kAxisSeen{64, 255, 191};
const Rgb kConeSeen{64, 191, 191};
const Rgb kGrey{200, 200, 200};

TEST_F(RenderViewGuiTest, GreyBeforeAnyListsAndWhileAPassRuns)
{
    EXPECT_TRUE(ColourNear(Paint(), 0, 0, kGrey, 1)) << "no lists yet";
    OpenAndWait(kJob);
    EXPECT_FALSE(ColourNear(Paint(), 45, 35, kGrey, 1));
    frame->app.rendering = true;
    EXPECT_TRUE(ColourNear(Paint(), 45, 35, kGrey, 1)) << "a pass is read";
    frame->app.rendering = false;
}

TEST_F(RenderViewGuiTest, TheJobsCutsArcsSlewsAxesAndLetterInTheirColours)
{
    OpenAndWait(kJob);
    const Frame& shown = Paint();
    struct Probe {
        const char* what;
        double x, y;
        Rgb colour;
        int tolerance;
    };
    const Probe probes[] = {
        {"straight cut", 50, 10, kCutSeen, 12},
        {"arc segment at the top of the half circle", 30, 70, kArcSeen, 12},
        {"slew down x = 90", 90, 30, kSlewSeen, 6},
        {"X shaft beyond the job", 90.5, 0, kAxisSeen, 12},
    };
    for (const Probe& probe : probes)
        EXPECT_TRUE(ColourNear(shown, probe.x, probe.y, probe.colour, probe.tolerance)) << probe.what;

    // The X glyph stands beyond the X axis's arrow (3 overhangs past the job, the arrow ends 2 overhangs past).
    const double e = 0.01 * 90;
    const double s = 0.035 * 90;
    const auto& glyph = view->GlyphMetrics(0);
    EXPECT_GT(glyph.blackBoxX, 0.3f) << "Arial's X";
    EXPECT_TRUE(FoundIn(shown, 90 + 3 * e, 0, 90 + 3 * e + s * glyph.blackBoxX, s * glyph.blackBoxY,
                        [](const std::uint8_t* p) { return Near(p, kConeSeen, 16); }))
        << "the X glyph";

    frame->boxes[IRenderViewFrame::kShowSlews] = false;
    EXPECT_FALSE(FoundIn(Paint(), 88, 15, 92, 45, [](const std::uint8_t* p) { return Near(p, kSlewSeen, 20); }))
        << "no slew pixel is left";
}

TEST_F(RenderViewGuiTest, TheBoundingBoxShowsOnlyWithItsBox)
{
    OpenAndWait(kJob);
    EXPECT_FALSE(ColourNear(Paint(), 70, 70, kAxisSeen)) << "the box is unchecked";
    frame->boxes[IRenderViewFrame::kShowBounds] = true;
    EXPECT_TRUE(ColourNear(Paint(), 70, 70, kAxisSeen)) << "the box's top edge";
}

TEST_F(RenderViewGuiTest, TheStippledSheetBoxShowsOnlyWhenJobExtentsCame)
{
    const Rgb sheet{191, 64, 64};
    const auto stippledAlong = [&](const Frame& shown) {
        // One pixel in 16 is drawn: look along a stretch of the top edge y = 40.
        return FoundIn(shown, 10, 39.8, 50, 40.2, [&](const std::uint8_t* p) { return Near(p, sheet, 16); });
    };
    frame->boxes[IRenderViewFrame::kShowSheet] = true;
    ScriptedPass({Cut(0, 0, 80, 50)});
    EXPECT_FALSE(stippledAlong(Paint())) << "no job extents";

    MotionRecord extents;
    extents.type = 19;
    extents.end = {60, 40, 0};
    ScriptedPass({Cut(0, 0, 80, 50), extents});
    EXPECT_TRUE(stippledAlong(Paint()));
    frame->boxes[IRenderViewFrame::kShowSheet] = false;
    EXPECT_FALSE(stippledAlong(Paint())) << "the box is unchecked";
}

// A zigzag of 180 pieces along y = 10 whose bends (0.02 units) stay under a tenth of a pixel at the fitted view:
// drawn there as a few lines, piece by piece once a zoom makes the bends pixels high, and merged again when the
// view is fitted once more; the cut shows along its length each time.
TEST_F(RenderViewGuiTest, StraightRunsAreDrawnMergedUntilAZoomShowsTheirBends)
{
    std::vector<MotionRecord> records{Cut(0, 0, 0, 70)};
    constexpr int kPieces = 180;
    for (int i = 0; i < kPieces; ++i)
        records.push_back(Cut(0.5 * i, i % 2 ? 10.02 : 10, 0.5 * (i + 1), i % 2 ? 10 : 10.02));
    ScriptedPass(records);
    const Frame& fitted = Paint();
    ASSERT_LT(0.02 / view->OpenGL().WorldUnitsPerPixel(), 0.1) << "the bends are under a tenth of a pixel";
    EXPECT_GE(view->StraightLines(), 2u);
    EXPECT_LE(view->StraightLines(), 1u + kPieces / 20) << "runs of pieces drawn as one line";
    for (const double x : {2.0, 45.0, 88.0})
        EXPECT_TRUE(ColourNear(fitted, x, 10, kCutSeen)) << x;

    view->OpenGL().ZoomIn(64);
    view->OpenGL().SetReferencePoint(45, 10, 0);
    const Frame& close = Paint();
    ASSERT_GT(0.02 / view->OpenGL().WorldUnitsPerPixel(), 1.0) << "the bends are more than a pixel";
    // Every piece about the window drawn on its own; those far from it, and the cut up the Y axis, left out.
    const double windowWidth = view->OpenGL().WindowWidth() * view->OpenGL().WorldUnitsPerPixel();
    EXPECT_GE(view->StraightLines(), static_cast<std::size_t>(windowWidth / 0.5)) << "every piece in the window";
    EXPECT_LT(view->StraightLines(), static_cast<std::size_t>(kPieces)) << "pieces far from the window left out";
    for (const double x : {44.7, 45.0, 45.3})
        EXPECT_TRUE(ColourNear(close, x, 10, kCutSeen)) << x;

    view->SetView(IRenderView::kZView);
    Paint();
    EXPECT_LE(view->StraightLines(), 1u + kPieces / 20) << "merged again";
}

// Seen close, the cuts and arcs wholly outside the area about the window are not sent to the rasteriser, and the
// part of a large arc that runs outside it neither; a pan that reaches them draws them.
TEST_F(RenderViewGuiTest, WhatLiesFarOutsideTheWindowIsDrawnOnlyOnceTheViewReachesIt)
{
    // A cut along y = 5 and a half circle of radius 5 over it near the origin (clear of the axes), the same 1000
    // units to the right (the slew between them well above), and a half circle of radius 410 whose top passes over
    // the first group at (5, 14).
    OpenAndWait("M90\r\nG00 X0 Y5\r\nG01 X10 Y5\r\nG03 X0 Y5 I-5 J0\r\nG00 X0 Y40\r\nG00 X1000 Y40\r\n"
                "G00 X1000 Y5\r\nG01 X1010 Y5\r\nG03 X1000 Y5 I-5 J0\r\n"
                "G00 X415 Y-396\r\nG03 X-405 Y-396 I-410 J0\r\nM02\r\n");
    Paint();
    EXPECT_EQ(view->StraightLines(), 2u) << "at the fitted view both cuts";

    orbicam::COpenGL& camera = view->OpenGL();
    camera.ZoomIn(15 * camera.WorldUnitsPerPixel());  // 15 pixels a unit: the window shows about 27 x 20 units
    const auto piecesAtThisScale = [&](double radius) {
        return static_cast<std::size_t>(screen_arcs::SegmentCount(radius, 180, 1 / camera.WorldUnitsPerPixel()));
    };
    struct Group {
        const char* name;
        double x;
    };
    for (const Group& group : {Group{"near the origin", 0}, Group{"to the right", 1000}, Group{"back", 0}}) {
        SCOPED_TRACE(group.name);
        camera.SetReferencePoint(static_cast<float>(group.x + 5), 8, 0);
        const Frame& shown = Paint();
        EXPECT_TRUE(ColourNear(shown, group.x + 7, 5, kCutSeen));
        EXPECT_TRUE(ColourNear(shown, group.x + 5, 10, kArcSeen)) << "the small half circle's top";
        EXPECT_EQ(view->StraightLines(), 1u) << "the other group's cut left out";
        if (group.x == 0) {
            EXPECT_TRUE(ColourNear(shown, 5, 14, kArcSeen)) << "the large half circle's top";
            EXPECT_GT(view->ArcPieces(), piecesAtThisScale(5));
            EXPECT_LT(view->ArcPieces(), piecesAtThisScale(5) + piecesAtThisScale(410) / 4)
                << "of the large half circle only the pieces about the window";
        } else {
            EXPECT_EQ(view->ArcPieces(), piecesAtThisScale(5)) << "the other arcs left out";
        }
    }
}

// Seen close, only the runs of lines whose box may reach the window are sent to the rasteriser; a cut, an arc or a
// slew that reaches into the window by a little, at its left or right edge, is drawn all the same, and a zoom back
// out sends every line again. A row of 3000 short cuts (y = 10), each reached by a slew from the row of small
// half circles above it (y = 30), so that each kind fills more than one run.
TEST_F(RenderViewGuiTest, OnlyLinesAboutTheWindowAreSentAndEveryOneThatReachesItIsDrawn)
{
    constexpr int kCount = 3000;
    std::string job = "M90\r\n";
    char line[160];
    for (int i = 0; i < kCount; ++i) {
        std::snprintf(line, sizeof line, "G00 X%d Y10\r\nG01 X%d.6 Y10\r\nG00 X%d Y30\r\nG03 X%d.6 Y30 I0.3 J0\r\n", i,
                      i, i, i);
        job += line;
    }
    job += "M02\r\n";
    OpenAndWait(job);
    Paint();
    const std::size_t everyLine = view->LinesSent();
    ASSERT_GE(everyLine, static_cast<std::size_t>(4 * kCount)) << "the fitted view sends every line";

    // The window shows 24 units up, y 8 to 32 about y = 20.
    orbicam::COpenGL& camera = view->OpenGL();
    camera.ZoomIn(camera.WindowHeight() / 24.0 * camera.WorldUnitsPerPixel());
    const double halfWidth = camera.WorldUnitsPerPixel() * camera.WindowWidth() / 2;
    ASSERT_LT(halfWidth, 100) << "a small part of the row in the window";
    // The slews come two to a cut, 2048 to a run: the second run ends with the slew from (2047.6, 10) up to
    // (2047, 30), the third begins with the one from (2047.6, 30) down to (2048, 10). With the window's right edge
    // at x = 2047.3 the third run lies beyond it; with its left edge at 2047.4 the second run reaches into it by
    // that slew's end alone. Either way the cut from 2047 to 2047.6 and the half circle above it reach the edge.
    struct Edge {
        const char* name;
        double centreX;  // the window's middle
        double x;        // within the window, by the edge
    };
    const Edge edges[] = {{"right", 2047.3 - halfWidth, 2047.2}, {"left", 2047.4 + halfWidth, 2047.5}};
    for (const Edge& edge : edges) {
        SCOPED_TRACE(edge.name);
        camera.SetReferencePoint(static_cast<float>(edge.centreX), 20, 0);
        const Frame& shown = Paint();
        EXPECT_LT(view->LinesSent(), everyLine / 2) << "runs far from the window left out";
        const auto seen = [&](Rgb colour) {
            return [colour](const std::uint8_t* p) { return Near(p, colour, 40); };
        };
        EXPECT_TRUE(ColourNear(shown, edge.x, 10, kCutSeen, 40)) << "the cut";
        const double arcY = 30 - std::sqrt(0.09 - (edge.x - 2047.3) * (edge.x - 2047.3));
        EXPECT_TRUE(FoundIn(shown, edge.x - 0.05, arcY - 0.1, edge.x + 0.05, arcY + 0.1, seen(kArcSeen)))
            << "the half circle";
        const double slewY = 10 + (2047.6 - edge.x) / 0.6 * 20;
        EXPECT_TRUE(FoundIn(shown, edge.x - 0.05, slewY - 0.5, edge.x + 0.05, slewY + 0.5, seen(kSlewSeen)))
            << "the slew up from the cut";
    }

    view->SetView(IRenderView::kZView);
    const Frame& whole = Paint();
    EXPECT_EQ(view->LinesSent(), everyLine) << "back out, every line again";
    for (const double x : {0.3, 1500.3, kCount - 0.7})
        EXPECT_TRUE(ColourNear(whole, x, 10, kCutSeen, 40)) << x;
}

// With a software rasteriser (as in these tests), the memory its first frame will take is touched while the pass
// is read, in the thread's idle time, and let go for that frame when the lists are built.
TEST_F(RenderViewGuiTest, MemoryForTheFirstFrameIsReadiedWhileAPassIsRead)
{
    Paint();  // the context, whose renderer the view looks at
    if (!view->SoftwareRenderer())
        GTEST_SKIP() << "a hardware driver";
    std::vector<MotionRecord> records;
    for (int i = 0; i < 20000; ++i)
        records.push_back(Cut(0, 0.001 * i, 80, 0.001 * i));
    StartScriptedPass(records);
    EXPECT_TRUE(loop->PumpUntil([&] { return view->FirstFrameReserve() >= records.size() * 40 - (1 << 16); }))
        << view->FirstFrameReserve() << " bytes held";
    EndScriptedPass();
    EXPECT_EQ(view->FirstFrameReserve(), 0u);
    EXPECT_TRUE(ColourNear(Paint(), 40, 10, kCutSeen));
}

TEST_F(RenderViewGuiTest, CountedDrillsAreRedAndUncountedOnesShowOnlyWithVerboseDrills)
{
    const auto drill = [](int type, double x, int number) {
        MotionRecord r;
        r.type = type;
        r.drillX = x;
        r.drillY = 20;
        r.zTop = 0;
        r.zBottom = -1;
        r.diameter = 4;
        r.number = static_cast<std::int16_t>(number);
        return r;
    };
    const auto marked = [](const std::uint8_t* p) { return p[0] < 250 || p[1] < 250 || p[2] < 250; };
    // The number of the uncounted drill at (60, 20), radius 2: right of it, 10 units high.
    const auto numberShown = [&](const Frame& shown) { return FoundIn(shown, 62.5, 21, 66, 28, marked); };

    ScriptedPass({Cut(0, 0, 80, 50), drill(16, 20, 7), drill(17, 60, 8)});
    const Frame& plain = Paint();
    EXPECT_TRUE(ColourNear(plain, 20, 20, {255, 0, 0}, 16)) << "the counted drill's centre";
    EXPECT_FALSE(numberShown(plain));

    frame->profile.WriteProfileInt("Settings", "VerboseDrills", 1);
    RenderSettings settings = view->Scene().Settings();
    settings.verboseDrills = true;
    view->Scene().SetSettings(settings);
    ScriptedPass({Cut(0, 0, 80, 50), drill(16, 20, 7), drill(17, 60, 8)});
    EXPECT_TRUE(numberShown(Paint()));
}

TEST_F(RenderViewGuiTest, TheFiducialJobIsDrawnUnderTheJob)
{
    OpenAndWait(kJob, kFiducialJob);
    EXPECT_TRUE(view->HasFiducialList());
    const Frame& shown = Paint();
    EXPECT_TRUE(ColourNear(shown, 85, 20, kArcSeen)) << "the fiducial half circle";
    const double crossing = 70 + std::sqrt(15.0 * 15.0 - 10.0 * 10.0);
    EXPECT_TRUE(ColourNear(shown, crossing, 10, kCutSeen, 12)) << "the job's cut over the fiducial arc";
}

TEST_F(RenderViewGuiTest, StandardViews)
{
    OpenAndWait(kJob);
    const auto samePixel = [&](orbicam::Vec3 a, orbicam::Vec3 b) {
        return std::fabs(a.x - b.x) < 1 && std::fabs(a.y - b.y) < 1;
    };
    view->SetView(IRenderView::kXView);
    EXPECT_TRUE(samePixel(WindowPoint(10, 30, 0), WindowPoint(80, 30, 0))) << "X view: X does not show";
    EXPECT_FALSE(samePixel(WindowPoint(10, 30, 0), WindowPoint(10, 60, 0)));
    view->SetView(IRenderView::kYView);
    EXPECT_TRUE(samePixel(WindowPoint(10, 10, 0), WindowPoint(10, 60, 0))) << "Y view: Y does not show";
    EXPECT_FALSE(samePixel(WindowPoint(10, 10, 0), WindowPoint(80, 10, 0)));

    view->OpenGL().ZoomIn(5);
    view->SetView(IRenderView::kZView);
    for (auto [x, y] : {std::pair{0.0, 0.0}, {90.0, 0.0}, {0.0, 70.0}, {90.0, 70.0}}) {
        const orbicam::Vec3 at = WindowPoint(x, y);
        EXPECT_TRUE(at.x >= 0 && at.x <= PreviewTestFrame::kWidth && at.y >= 0 && at.y <= PreviewTestFrame::kHeight)
            << "Restore Z View shows the corner " << x << ", " << y;
    }
}

TEST_F(RenderViewGuiTest, RestorePreviousBringsBackEyeReferenceAndRotations)
{
    OpenAndWait(kJob);
    EXPECT_FALSE(view->HasPreviousView());
    struct Camera {
        float eye[3], reference[3], rotations[3];
    };
    const auto camera = [&] {
        Camera c{};
        view->OpenGL().GetEyePoint(c.eye);
        view->OpenGL().GetReferencePoint(c.reference);
        view->OpenGL().GetLookRotations(c.rotations);
        return c;
    };
    const auto expectSame = [](const Camera& a, const Camera& b) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(a.eye[i], b.eye[i], 1e-3) << i;
            EXPECT_NEAR(a.reference[i], b.reference[i], 1e-3) << i;
            EXPECT_NEAR(a.rotations[i], b.rotations[i], 1e-3) << i;
        }
    };
    const Camera before = camera();
    view->SetInteractionMode(3);
    Drag({200, 150}, {260, 110});
    view->SetInteractionMode(2);
    Drag({200, 150}, {150, 180});
    view->SetInteractionMode(1);
    Drag({200, 150}, {200, 100});
    ASSERT_TRUE(view->HasPreviousView());
    view->RestorePreviousView();
    view->RestorePreviousView();
    view->RestorePreviousView();
    expectSame(camera(), before);
    EXPECT_FALSE(view->HasPreviousView());
    view->RestorePreviousView();  // nothing saved: the camera stays
    expectSame(camera(), before);
}

TEST_F(RenderViewGuiTest, AfterAZoomTheEyeStaysAboveTheLowestZ)
{
    OpenAndWait(kJob);
    view->SetView(IRenderView::kXView);  // the eye level with the flat job
    view->SetInteractionMode(1);
    Drag({200, 150}, {200, 120});
    float eye[3];
    view->OpenGL().GetEyePoint(eye);
    EXPECT_GE(eye[2], view->Scene().FittedExtents().minimum[2] + 0.05f - 1e-5f);
}

TEST_F(RenderViewGuiTest, ClicksInPickAndDistanceModesNeverReachTheCamera)
{
    OpenAndWait(kJob);
    view->SetProxRestartRunner([](CProxRestartDlg&) { return false; });
    for (int mode : {COpenGLHostView::kPickMode, COpenGLHostView::kDistanceMode}) {
        view->OpenGL().SetInteractionMode(2);  // a pan, if a click got through
        view->SetInteractionMode(mode);
        float before[3], after[3];
        view->OpenGL().GetReferencePoint(before);
        Drag({200, 150}, {120, 60});
        view->OpenGL().GetReferencePoint(after);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(before[i], after[i]) << "mode " << mode;
        EXPECT_EQ(view->GetInteractionMode(), mode);
    }
    view->SetInteractionMode(COpenGLHostView::kPickMode);
    view->SetInteractionMode(3);
    EXPECT_EQ(view->GetInteractionMode(), 3);
    EXPECT_EQ(view->OpenGL().GetInteractionMode(), 3);
}

TEST_F(RenderViewGuiTest, DistanceCoordinatesAndSizeInTheStatusBar)
{
    OpenAndWait(kJob);
    view->SetInteractionMode(COpenGLHostView::kDistanceMode);
    frame->statusTexts.clear();
    // Any two points 3 and 4 apart: the measure snaps to the pixels under them, so pick pixel-exact ones.
    const wxPoint from = ClientPoint(20, 20);
    float a[3], b[3];
    const int h = view->OpenGL().WindowHeight();
    view->OpenGL().GetWindowPointWorldCoordinates(from.x, h - from.y, a);
    const wxPoint to = ClientPoint(a[0] + 3, a[1] + 4);
    view->OpenGL().GetWindowPointWorldCoordinates(to.x, h - to.y, b);
    Drag(from, to);
    ASSERT_FALSE(frame->statusTexts.empty());
    const double expected = std::hypot(double(b[0]) - a[0], double(b[1]) - a[1]);
    EXPECT_EQ(frame->statusTexts.back(), wxString::Format("%.3f", expected).ToStdString());
    EXPECT_NEAR(expected, 5.0, 0.6);

    frame->statusTexts.clear();
    SendMouse(wxEVT_MOTION, ClientPoint(30, 40), false);
    ASSERT_FALSE(frame->statusTexts.empty());
    double x = 0, y = 0;
    ASSERT_EQ(std::sscanf(frame->statusTexts.back().c_str(), "%lf, %lf", &x, &y), 2) << frame->statusTexts.back();
    EXPECT_NEAR(x, 30, 0.5);
    EXPECT_NEAR(y, 40, 0.5);

    view->SetSize(350, 250);
    ASSERT_TRUE(loop->PumpUntil([&] { return !frame->statusTexts.empty() && frame->statusTexts.back() == "350, 250"; }));
}

TEST_F(RenderViewGuiTest, NothingHappensOnAPressBeforeAnyLists)
{
    int dialogs = 0;
    view->SetProxRestartRunner([&](CProxRestartDlg&) { return ++dialogs, true; });
    for (int mode : {COpenGLHostView::kPickMode, COpenGLHostView::kDistanceMode, 1}) {
        view->SetInteractionMode(mode);
        Drag({100, 100}, {140, 130});
    }
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(frame->statusTexts.empty());
    EXPECT_FALSE(view->HasPreviousView());
    loop->Pump();
    EXPECT_TRUE(frame->searches.empty());
}

TEST_F(RenderViewGuiTest, APickPostsTheBreakpointSearchAndStoresTheTolerance)
{
    OpenAndWait(kJob);
    float seenX = 0, seenY = 0, seenTolerance = 0;
    std::string shownX, shownY;
    view->SetProxRestartRunner([&](CProxRestartDlg& dialog) {
        dialog.TransferDataToWindow();
        seenX = dialog.x;
        seenY = dialog.y;
        seenTolerance = dialog.tolerance;
        shownX = dialog.Edit(CProxRestartDlg::kXEdit)->GetValue().ToStdString();
        shownY = dialog.Edit(CProxRestartDlg::kYEdit)->GetValue().ToStdString();
        dialog.Edit(CProxRestartDlg::kToleranceEdit)->SetValue("0.5");
        return dialog.TransferDataFromWindow();
    });
    view->SetInteractionMode(COpenGLHostView::kPickMode);
    const wxPoint at = ClientPoint(30, 40);
    SendMouse(wxEVT_LEFT_DOWN, at, true);
    SendMouse(wxEVT_LEFT_UP, at, false);
    EXPECT_NEAR(seenX, 30, 0.5);
    EXPECT_NEAR(seenY, 40, 0.5);
    EXPECT_FLOAT_EQ(seenTolerance, 0.25f) << "the default tolerance";
    EXPECT_TRUE(frame->searches.empty()) << "posted, not run inside the click";
    ASSERT_TRUE(loop->PumpUntil([&] { return !frame->searches.empty(); }));
    // The point as the dialog shows it and reads it back on OK.
    EXPECT_FLOAT_EQ(float(frame->searches[0].x), std::strtof(shownX.c_str(), nullptr));
    EXPECT_FLOAT_EQ(float(frame->searches[0].y), std::strtof(shownY.c_str(), nullptr));
    EXPECT_DOUBLE_EQ(frame->searches[0].tolerance, 0.5);
    const auto stored = frame->profile.GetProfileBinary("Defaults", "Tolerance");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), 8u);
    EXPECT_DOUBLE_EQ(pathscope_profile::GetProfileDouble(frame->profile, "Defaults", "Tolerance", 0), 0.5);
}

TEST_F(RenderViewGuiTest, ArrowAndShiftNudgesReRenderTheJobWithTheSourceAndStatisticsKept)
{
    frame->app.originShiftMode = true;
    OpenAndWait(kJob);
    ASSERT_EQ(frame->sourceTexts, 1);
    const std::string text = frame->sourceText;
    const auto statistics = view->Scene().Statistics().rows.size();
    const auto leftEndOfCut = [&](const Frame& shown) {
        // The leftmost pixel of the cut along y = 10, in window columns.
        const orbicam::Vec3 row = WindowPoint(0, 10);
        auto& pixels = const_cast<Frame&>(shown);
        for (int px = 0; px < shown.width; ++px)
            for (int dy = -1; dy <= 1; ++dy)
                if (Near(pixels.Pixel(px, int(row.y) + dy), kCutSeen, 12) && px > WindowPoint(5, 10).x)
                    return px;
        return -1;
    };
    const int before = leftEndOfCut(Paint());
    ASSERT_GE(before, 0);

    float at0[3], at100[3];
    view->OpenGL().GetWindowPointWorldCoordinates(0, 0, at0);
    view->OpenGL().GetWindowPointWorldCoordinates(100, 100, at100);
    const origin_nudge::PixelSize pixel = origin_nudge::PixelSizeFrom(at0, at100);
    int passes = frame->passesDone;
    view->KeyDown(origin_nudge::kRight, 3, 0);
    WaitForReRender(passes);
    EXPECT_NEAR(view->Scene().Origin().offsetX, 3 * pixel.x, 1e-9);
    EXPECT_NEAR(leftEndOfCut(Paint()) - before, 3, 1) << "moved by three pixel steps";
    EXPECT_EQ(frame->sourceTexts, 1);
    EXPECT_EQ(frame->sourceText, text);
    EXPECT_EQ(view->Scene().Statistics().rows.size(), statistics);

    const double angle = origin_nudge::RotationStep(view->Scene().FittedExtents(), pixel);
    passes = frame->passesDone;
    view->KeyDown(origin_nudge::kShift, 1, 0);
    view->KeyDown(origin_nudge::kUp, 1, 0);
    WaitForReRender(passes);
    view->KeyUp(origin_nudge::kShift, 1, 0);
    EXPECT_NEAR(view->Scene().Origin().rotation, angle, 1e-9);
    EXPECT_GT(angle, 0.001);
    EXPECT_EQ(frame->sourceTexts, 1);

    // Shift and a distance drag move the origin by the drag.
    view->SetInteractionMode(COpenGLHostView::kDistanceMode);
    const double xBefore = view->Scene().Origin().offsetX;
    passes = frame->passesDone;
    view->KeyDown(origin_nudge::kShift, 1, 0);
    Drag(ClientPoint(20, 20), ClientPoint(40, 20));
    WaitForReRender(passes);
    view->KeyUp(origin_nudge::kShift, 1, 0);
    EXPECT_NEAR(view->Scene().Origin().offsetX - xBefore, 20, 0.6);
    EXPECT_EQ(frame->sourceTexts, 1);
}

TEST_F(RenderViewGuiTest, ScreenshotsOfTheFrameAndTheReadBack)
{
    OpenAndWait(kJob, kFiducialJob);
    frame->boxes[IRenderViewFrame::kShowBounds] = true;
    const Frame& shown = Paint();
    const std::string folder = PATHSCOPE_SCREENSHOTS;
    std::filesystem::create_directories(folder);
    EXPECT_FALSE(platform::WxTestLoop::SaveScreenshot(*frame, folder, "render-view-frame.png").empty());
    wxImage image(shown.width, shown.height);
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            const std::uint8_t* p = const_cast<Frame&>(shown).Pixel(x, shown.height - 1 - y);
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    wxInitAllImageHandlers();
    EXPECT_TRUE(image.SaveFile(folder + "/render-view-read-back.png", wxBITMAP_TYPE_PNG));
}

}  // namespace
