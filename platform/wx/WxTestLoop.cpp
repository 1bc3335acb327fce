#include "WxTestLoop.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/window.h>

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

void WxTestLoop::Pump()
{
    while (m_loop->Pending())
        m_loop->Dispatch();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

bool WxTestLoop::PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        Pump();
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void WxTestLoop::PumpFor(std::chrono::milliseconds time)
{
    PumpUntil([] { return false; }, time);
}

// Read from the window's own drawing, not a copy of the screen: without a window manager GTK dialogs use
// a visual that the screen's copy shows black, and later copies of the screen can repeat the first.
std::string WxTestLoop::SaveScreenshot(wxWindow& window, const std::string& folder, const std::string& name)
{
    wxInitAllImageHandlers();
    const wxSize size = window.GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return std::string();
    wxClientDC client(&window);
    wxBitmap bitmap(size);
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, size.x, size.y, &client, 0, 0);
    memory.SelectObject(wxNullBitmap);
    const std::filesystem::path path = std::filesystem::path(folder) / name;
    return bitmap.SaveFile(path.string(), wxBITMAP_TYPE_PNG) ? path.string() : std::string();
}

}  // namespace platform
