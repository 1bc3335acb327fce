#include "TestWindowManager.h"

#include "ChildProcess.h"
#include "MachineLoad.h"
#include "PollUntil.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <memory>

namespace platform {
namespace {

using namespace std::chrono_literals;

// Whether the root window lists `hint` among the hints the window manager supports.
bool Supports(Display* display, const char* hint)
{
    const Atom wanted = XInternAtom(display, hint, False);
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTED", False), 0,
                           4096, False, XA_ATOM, &actualType, &format, &count, &left, &data) != Success)
        return false;
    bool found = false;
    if (data && actualType == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i)
            found = atoms[i] == wanted;
    }
    if (data)
        XFree(data);
    return found;
}

}  // namespace

TestWindowManager::TestWindowManager()
{
    m_process = ChildProcess::Start({"openbox"}).id;
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (m_process <= 0 || !display)
        return;
    // Until it supports the hint, or it has ended without.
    PollUntil(
        [&] {
            // The hints stay on the screen after their manager has ended: one must hold the screen as well.
            m_ready = Supports(display.get(), "_NET_REQUEST_FRAME_EXTENTS") &&
                      XGetSelectionOwner(display.get(), XInternAtom(display.get(), "WM_S0", False)) != 0;
            return m_ready || !ChildProcess::IsRunning(m_process);
        },
        LoadScaled(30s), 50ms);
}

TestWindowManager::~TestWindowManager()
{
    if (m_process > 0)
        ChildProcess::Stop(m_process, 10s);
}

}  // namespace platform
