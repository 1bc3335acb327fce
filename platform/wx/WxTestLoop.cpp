#include "WxTestLoop.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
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

std::string WxTestLoop::SaveScreenshot(wxWindow& window, const std::string& folder, const std::string& name)
{
    wxInitAllImageHandlers();
    const wxRect rect = window.GetScreenRect();
    wxBitmap bitmap(rect.GetWidth(), rect.GetHeight());
    wxMemoryDC memory(bitmap);
    wxScreenDC screen;
    memory.Blit(0, 0, rect.GetWidth(), rect.GetHeight(), &screen, rect.GetX(), rect.GetY());
    memory.SelectObject(wxNullBitmap);
    const std::filesystem::path path = std::filesystem::path(folder) / name;
    return bitmap.SaveFile(path.string(), wxBITMAP_TYPE_PNG) ? path.string() : std::string();
}

}  // namespace platform
