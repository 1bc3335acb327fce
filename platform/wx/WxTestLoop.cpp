#include "WxTestLoop.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "MachineLoad.h"
#include "PollUntil.h"

#include <gtk/gtk.h>

#include <cstdint>
#include <filesystem>
#include <thread>

namespace platform {

WxTestLoop::WxTestLoop()
    : m_loop(wxTheApp->GetTraits()->CreateEventLoop()),
      m_activator(std::make_unique<wxEventLoopActivator>(m_loop.get()))
{
}

WxTestLoop::~WxTestLoop()
{
    m_activator.reset();
    m_loop.reset();
}

// A bounded slice: a source that is always ready (a timer due at once, a grab that keeps sending) must not keep
// the test from looking at its condition and its deadline, or a wait that should fail hangs at full CPU.
void WxTestLoop::Pump()
{
    const auto sliceEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (m_loop->Pending() && std::chrono::steady_clock::now() < sliceEnd)
        m_loop->Dispatch();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

bool WxTestLoop::PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    return PollUntil(
        [&] {
            Pump();
            return condition();
        },
        LoadScaled(limit), std::chrono::milliseconds(10));
}

void WxTestLoop::PumpFor(std::chrono::milliseconds time)
{
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// GTK draws the window afresh into an image of our own: a copy of the screen (or of a client DC, which reads
// the same surface) can repeat what the first copy of a test process saw, and without a window manager GTK
// dialogs use a visual that a copy of the screen shows black. An OpenGL canvas inside draws outside GTK and
// is left blank; its own read-back shows what it drew.
std::string WxTestLoop::SaveScreenshot(wxWindow& window, const std::string& folder, const std::string& name)
{
    wxInitAllImageHandlers();
    GtkWidget* widget = window.m_wxwindow ? window.m_wxwindow : window.m_widget;
    const wxSize size = window.GetClientSize();
    if (!widget || !gtk_widget_get_realized(widget) || size.x <= 0 || size.y <= 0)
        return std::string();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.x, size.y);
    cairo_t* context = cairo_create(surface);
    gtk_widget_draw(widget, context);
    cairo_destroy(context);
    cairo_surface_flush(surface);

    wxImage image(size.x, size.y);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < size.y; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < size.x; ++x)
            image.SetRGB(x, y, (row[x] >> 16) & 0xFF, (row[x] >> 8) & 0xFF, row[x] & 0xFF);
    }
    cairo_surface_destroy(surface);
    const std::filesystem::path path = std::filesystem::path(folder) / name;
    return image.SaveFile(path.string(), wxBITMAP_TYPE_PNG) ? path.string() : std::string();
}

wxDialog* WxTestLoop::ShownModalDialog()
{
    wxDialog* shown = nullptr;
    for (wxWindow* top : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(top);
        if (dialog != nullptr && dialog->IsModal() && dialog->IsShownOnScreen())
            shown = dialog;
    }
    return shown;
}

bool WxTestLoop::QueueCloseRequest(wxTopLevelWindow& window)
{
    GdkWindow* gdkWindow = gtk_widget_get_window(static_cast<GtkWidget*>(window.GetHandle()));
    if (gdkWindow == nullptr)
        return false;
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    event->any.window = GDK_WINDOW(g_object_ref(gdkWindow));
    event->any.send_event = TRUE;
    gdk_display_put_event(gdk_window_get_display(gdkWindow), event);
    gdk_event_free(event);
    return true;
}

}  // namespace platform
