// The OpenGL window layer under Xvfb (Mesa's software renderer): the context and creation steps come with
// the first paint, the scene is drawn with COpenGL's matrices and read back from the back buffer, the mouse
// drives the camera, and the outline-font lists have Arial's metrics.

#include "CLineBuffer.h"
#include "COpenGLWnd.h"
#include "OutlineFontLists.h"
#include "WxTestFixture.h"

#include <GL/gl.h>
#include <wx/frame.h>

#include <cmath>
#include <functional>
#include <thread>

namespace {

// A unit square at (10, 10) in red on blue; the creation steps build the font lists.
class SquareWindow : public platform::COpenGLWnd {
public:
    using COpenGLWnd::COpenGLWnd;
    int created = 0;
    bool fontBuilt = false;
    const platform::gl::CLineBuffer* lines = nullptr;  // drawn in green over the square
    std::vector<platform::gl::GlyphMetrics> metrics;

protected:
    void CreateScene() override
    {
        ++created;
        OpenGL().SetBackgroundColor(0.0f, 0.0f, 1.0f);
        fontBuilt = platform::gl::OutlineFontLists::Build("Arial", 1000, &metrics);
    }
    void DrawScene(int) override
    {
        glColor3f(1, 0, 0);
        glBegin(GL_QUADS);
        glVertex3d(10, 10, 0);
        glVertex3d(11, 10, 0);
        glVertex3d(11, 11, 0);
        glVertex3d(10, 11, 0);
        glEnd();
        if (lines) {
            glDisable(GL_DEPTH_TEST);
            glColor3f(0, 1, 0);
            lines->Draw();
        }
    }
};

class COpenGLWndTest : public platform::WxTestFixture {
protected:
    void SetUp() override
    {
        WxTestFixture::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "gl", wxPoint(0, 0), wxSize(400, 300));
        ASSERT_TRUE(platform::COpenGLWnd::IsOpenGLAvailable()) << "Xvfb offers GLX through Mesa";
        window = new SquareWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(300, 200));
        window->KeepFrames(true);
        window->OpenGL().SetFitAllInfo(10, 11, 10, 11, 0, 0);
        frame->Show();
        ASSERT_TRUE(loop->PumpUntil([this] { return window->FramesPainted() > 0; }));
        window->OpenGL().FitAll();
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        loop->Pump();
        WxTestFixture::TearDown();
    }

    // Repaints and gives the pixel at the world point.
    const std::uint8_t* PixelAt(double x, double y)
    {
        int painted = window->FramesPainted();
        window->Refresh(false);
        EXPECT_TRUE(loop->PumpUntil([&] { return window->FramesPainted() > painted; }));
        auto at = window->OpenGL().GetWorldPointWindowCoordinates(x, y, 0);
        EXPECT_TRUE(at);
        auto& shown = const_cast<platform::COpenGLWnd::Frame&>(window->LastFrame());
        int px = std::clamp(int(at->x), 0, shown.width - 1), py = std::clamp(int(at->y), 0, shown.height - 1);
        return shown.Pixel(px, py);
    }

    // Paints a frame and tells whether the green lines show over the square's middle (within three rows).
    bool GreenLinesOverTheMiddle()
    {
        PixelAt(10.5, 10.5);
        const auto at = window->OpenGL().GetWorldPointWindowCoordinates(10.5, 10.5, 0);
        if (!at)
            return false;
        auto& shown = const_cast<platform::COpenGLWnd::Frame&>(window->LastFrame());
        for (int dy = -3; dy <= 3; ++dy) {
            const std::uint8_t* p = shown.Pixel(int(at->x), std::clamp(int(at->y) + dy, 0, shown.height - 1));
            if (p[1] > 200 && p[0] < 50 && p[2] < 50)
                return true;
        }
        return false;
    }

    wxFrame* frame = nullptr;
    SquareWindow* window = nullptr;
};

bool IsRed(const std::uint8_t* p)
{
    return p[0] > 200 && p[1] < 50 && p[2] < 50;
}

bool IsBlue(const std::uint8_t* p)
{
    return p[2] > 200 && p[0] < 50 && p[1] < 50;
}

TEST_F(COpenGLWndTest, CreatesOnFirstPaintAndDrawsWithTheCamerasMatrices)
{
    EXPECT_EQ(window->created, 1);
    EXPECT_TRUE(window->HasContext());
    EXPECT_TRUE(IsRed(PixelAt(10.5, 10.5)));
    EXPECT_TRUE(IsBlue(PixelAt(12.5, 10.5))) << "outside the square";
    EXPECT_EQ(window->LastFrame().width, window->GetClientSize().x);
    EXPECT_EQ(window->LastFrame().height, window->GetClientSize().y);
    // The window's corner shows the background: the fit leaves a margin.
    const auto& shown = window->LastFrame();
    EXPECT_TRUE(IsBlue(&shown.rgb[0]));
    EXPECT_EQ(window->created, 1) << "creation steps run once";
}

TEST_F(COpenGLWndTest, PaintNowShowsAFrameBeforeItReturnsAndTellsTheHandler)
{
    window->OpenGL().SetBackgroundColor(0.0f, 1.0f, 0.0f);  // a frame of this colour has not been painted yet
    int shown = 0, paintedWhenShown = -1;
    window->SetFrameShownHandler([&] {
        ++shown;
        paintedWhenShown = window->FramesPainted();
    });
    const int painted = window->FramesPainted();
    ASSERT_TRUE(window->PaintNow());
    EXPECT_EQ(window->FramesPainted(), painted + 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(paintedWhenShown, painted + 1) << "the handler hears of a frame once it counts";
    const std::uint8_t* corner = &window->LastFrame().rgb[0];
    EXPECT_TRUE(corner[1] > 200 && corner[0] < 50 && corner[2] < 50) << "the new background, drawn at once";

    // Before its first paint a window has no context to draw with; one that is not on the screen cannot show a
    // frame: nothing is drawn, and the caller is told.
    auto* unpainted = new SquareWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(50, 50));
    EXPECT_FALSE(unpainted->PaintNow());
    EXPECT_EQ(unpainted->FramesPainted(), 0);
    EXPECT_EQ(unpainted->created, 0);
    frame->Hide();
    EXPECT_FALSE(window->PaintNow());
    EXPECT_EQ(window->FramesPainted(), painted + 1);
    EXPECT_EQ(shown, 1);
}

// Lines made on another thread go into the buffer only when uploaded in the context, and are then drawn.
TEST_F(COpenGLWndTest, LinesWrittenOnAnotherThreadAreDrawnOnceUploaded)
{
    platform::gl::CLineBuffer lines;
    bool written = false;
    std::thread writer([&] {
        written = lines.WriteUpTo(8, [](float* out) {
            // Three lines across the square's middle, a pixel or two apart.
            for (const float y : {10.49f, 10.5f, 10.51f}) {
                const float line[6] = {10.2f, y, 0, 10.8f, y, 0};
                out = std::copy(line, line + 6, out);
            }
            return std::size_t{3};
        });
    });
    writer.join();
    ASSERT_TRUE(written);
    EXPECT_EQ(lines.LineCount(), 0u) << "nothing in the buffer before the upload";
    ASSERT_TRUE(window->MakeCurrent());
    ASSERT_TRUE(lines.UploadWritten());
    EXPECT_EQ(lines.LineCount(), 3u);
    window->lines = &lines;
    EXPECT_TRUE(GreenLinesOverTheMiddle());
    EXPECT_TRUE(IsRed(PixelAt(10.5, 10.2))) << "the square away from them";
    window->lines = nullptr;
    ASSERT_TRUE(window->MakeCurrent());
    lines.Release();
}

// A fill may fill and draw other buffers while its own lines are written (on other threads): its lines still go
// into its own buffer and are drawn, and the other buffers keep theirs.
TEST_F(COpenGLWndTest, AFillWhoseWriterUsesOtherBuffersMeanwhileKeepsItsOwnLines)
{
    // Three lines across the square's middle, a pixel or two apart.
    const auto writeMiddle = [](float* out) {
        for (const float y : {10.49f, 10.5f, 10.51f}) {
            const float line[6] = {10.2f, y, 0, 10.8f, y, 0};
            out = std::copy(line, line + 6, out);
        }
    };
    const auto writeOne = [](float* out) {
        const float line[6] = {10.1f, 10.1f, 0, 10.9f, 10.1f, 0};
        std::copy(line, line + 6, out);
    };
    struct Case {
        const char* meanwhile;
        std::function<void(platform::gl::CLineBuffer& other)> use;
    };
    const Case cases[] = {
        {"draws another buffer", [](platform::gl::CLineBuffer& other) { other.Draw(); }},
        {"fills another buffer", [&](platform::gl::CLineBuffer& other) { other.Fill(1, writeOne); }},
        {"uploads another buffer's lines",
         [&](platform::gl::CLineBuffer& other) {
             other.WriteUpTo(1, [&](float* out) {
                 writeOne(out);
                 return std::size_t{1};
             });
             other.UploadWritten();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        ASSERT_TRUE(window->MakeCurrent());
        platform::gl::CLineBuffer lines, other;
        ASSERT_TRUE(other.Fill(1, writeOne));
        const bool filled = lines.Fill(3, [&](float* out) {
            std::thread writer([&] { writeMiddle(out); });
            c.use(other);
            writer.join();
        });
        EXPECT_TRUE(filled);
        EXPECT_EQ(lines.LineCount(), 3u);
        EXPECT_EQ(other.LineCount(), 1u);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        window->lines = &lines;
        EXPECT_TRUE(GreenLinesOverTheMiddle());
        window->lines = nullptr;
        ASSERT_TRUE(window->MakeCurrent());
        lines.Release();
        other.Release();
    }
}

TEST_F(COpenGLWndTest, APanDragWithTheMouseMovesTheScene)
{
    window->OpenGL().SetInteractionMode(orbicam::COpenGL::kPanMode);
    auto before = window->OpenGL().GetWorldPointWindowCoordinates(10.5, 10.5, 0);
    auto send = [this](wxEventType type, int x, int y, bool leftDown) {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, y));
        event.SetLeftDown(leftDown);
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
    };
    send(wxEVT_LEFT_DOWN, 100, 100, true);
    send(wxEVT_MOTION, 140, 80, true);
    send(wxEVT_LEFT_UP, 140, 80, false);
    auto after = window->OpenGL().GetWorldPointWindowCoordinates(10.5, 10.5, 0);
    EXPECT_NEAR(after->x - before->x, 40, 1e-3);
    EXPECT_NEAR(after->y - before->y, 20, 1e-3);  // 20 pixels up: window y grows upward
    EXPECT_TRUE(IsRed(PixelAt(10.5, 10.5)));
}

TEST_F(COpenGLWndTest, OutlineFontListsHaveAnEmOfOneAndArialsMetrics)
{
    ASSERT_TRUE(window->fontBuilt);
    ASSERT_EQ(window->metrics.size(), platform::gl::OutlineFontLists::kCount);
    auto glyph = [&](char c) { return window->metrics[static_cast<unsigned char>(c) - 32]; };
    // Advances of Arial in units of its em (2048 to the em).
    EXPECT_NEAR(glyph(' ').cellIncX, 569.0 / 2048, 0.005);
    EXPECT_NEAR(glyph('X').cellIncX, 1366.0 / 2048, 0.005);
    EXPECT_NEAR(glyph('i').cellIncX, 455.0 / 2048, 0.005);
    EXPECT_EQ(glyph(' ').blackBoxY, 0);
    // A capital stands on the base line, 1409 units of 2048 high.
    EXPECT_NEAR(glyph('X').blackBoxY, 1409.0 / 2048, 0.01);
    EXPECT_NEAR(glyph('X').originY, 1409.0 / 2048, 0.01);
}

}  // namespace
