// A child window whose sunken border is drawn only where the parent's paint reaches it shows the same frame as
// one wx draws itself, on the screen, after the child repaints on its own and after the parent repaints over
// part of the frame.

#include "WxExposedBorders.h"
#include "WxTestFixture.h"

#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <gtk/gtk.h>

#include <memory>
#include <vector>

namespace platform {
namespace {

const wxColour kInside(0, 120, 200);

// A bordered window that fills its client area with one colour, counting its paints.
class FilledWindow : public wxWindow {
public:
    FilledWindow(wxWindow* parent, const wxPoint& at)
        : wxWindow(parent, wxID_ANY, at, wxSize(60, 40), wxBORDER_SUNKEN)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            dc.SetBrush(wxBrush(kInside));
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.DrawRectangle(GetClientRect());
            ++paints;
        });
    }
    int paints = 0;
};

// The pixels of the window's whole rectangle (border included) as the X server holds them.
std::vector<std::uint32_t> OnScreen(wxWindow& parent, const wxRect& rect)
{
    auto* widget = static_cast<GtkWidget*>(parent.GetHandle());
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gtk_widget_get_window(widget), rect.x, rect.y, rect.width,
                                                   rect.height);
    std::vector<std::uint32_t> pixels;
    if (!pixbuf)
        return pixels;
    const int stride = gdk_pixbuf_get_rowstride(pixbuf), channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* data = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x) {
            const guchar* p = data + y * stride + x * channels;
            pixels.push_back(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
        }
    g_object_unref(pixbuf);
    return pixels;
}

class WxExposedBordersTest : public WxTestFixture {
protected:
    void SetUp() override
    {
        WxTestFixture::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "borders", wxPoint(0, 0), wxSize(300, 200));
        panel = new wxPanel(frame, wxID_ANY);
        byWx = new FilledWindow(panel, wxPoint(20, 20));
        taken = new FilledWindow(panel, wxPoint(120, 20));
        DrawBorderWhereExposed(*taken);
        frame->Show();
        ASSERT_TRUE(loop->PumpUntil([&] { return byWx->paints > 0 && taken->paints > 0 && Shown(*taken); }));
    }
    void TearDown() override
    {
        frame->Destroy();
        loop->Pump();
        WxTestFixture::TearDown();
    }

    bool Shown(FilledWindow& window) const
    {
        const wxRect rect = window.GetRect();
        const auto pixels = OnScreen(*panel, rect);
        const wxPoint inside = window.GetClientAreaOrigin() + wxPoint(rect.width / 2, rect.height / 2);
        return !pixels.empty() && pixels[inside.y * rect.width + inside.x] ==
                                      (std::uint32_t(kInside.Red()) << 16 | kInside.Green() << 8 | kInside.Blue());
    }
    // The border ring of both windows, as the screen shows them, side by side.
    void ExpectSameFrames(const char* when)
    {
        const auto wx = OnScreen(*panel, byWx->GetRect());
        const auto own = OnScreen(*panel, taken->GetRect());
        ASSERT_EQ(wx.size(), own.size());
        EXPECT_EQ(wx, own) << when;

    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    FilledWindow* byWx = nullptr;
    FilledWindow* taken = nullptr;
};

TEST_F(WxExposedBordersTest, TheFrameIsTheOneWxDrawsAfterTheChildAndThenThePartOfTheParentAroundItRepaint)
{
    const wxRect rect = byWx->GetRect();
    const auto first = OnScreen(*panel, rect);
    ASSERT_FALSE(first.empty());
    const std::uint32_t corner = first[0], middle = first[(rect.height / 2) * rect.width + rect.width / 2];
    ASSERT_NE(corner, middle) << "the theme's frame is not the window's own colour";
    ExpectSameFrames("first shown");

    for (int i = 0; i < 5; ++i) {
        const int paints = taken->paints;
        taken->Refresh();
        ASSERT_TRUE(loop->PumpUntil([&] { return taken->paints > paints; }));
    }
    ExpectSameFrames("after the child repainted alone");

    // The parent repaints a strip across the top edge of each window, background and frames.
    int panelPaints = 0;
    panel->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++panelPaints;
        event.Skip();
    });
    for (FilledWindow* window : {byWx, taken})
        panel->RefreshRect(wxRect(window->GetPosition() + wxPoint(10, -5), wxSize(20, 10)));
    ASSERT_TRUE(loop->PumpUntil([&] { return panelPaints > 0; }));
    loop->Pump();
    ExpectSameFrames("after the parent repainted across the frames");
}

}  // namespace
}  // namespace platform
