#pragma once
// The interface object that a control or item owns for its window. The wx window itself belongs to the panel
// view (a child window goes with its parent), so the handle only watches it: deleting the handle destroys
// the window when it still exists, and a handle whose window has gone does nothing and answers defaults.

#include "NControlWindowBase.h"
#include "NRect.h"

#include <wx/weakref.h>

namespace ZEL {

template <class Window, class Interface>
class WindowHandle : public Interface {
public:
    explicit WindowHandle(Window* window) : m_window(window) {}
    ~WindowHandle() override
    {
        if (m_window)
            m_window->Destroy();
    }
    WindowHandle(const WindowHandle&) = delete;
    WindowHandle& operator=(const WindowHandle&) = delete;

    void Move(const NRect& deviceRect) override
    {
        if (m_window)
            m_window->MoveTo(deviceRect);
    }
    void Enable(bool enable) override
    {
        if (m_window)
            m_window->Enable(enable);
    }
    // The window's own state: a frame disabled while a modal dialog runs leaves it as it is.
    bool IsEnabled() const override { return m_window && m_window->IsThisEnabled(); }

    Window* GetWindow() const { return m_window.get(); }

protected:
    // Runs the action on the window while it exists.
    template <class Action>
    void Do(Action action)
    {
        if (m_window)
            action(*m_window);
    }

    wxWeakRef<Window> m_window;
};

// A control window's handle adds the post target (kept after the window has gone, so that posts to it are
// dropped by the poster) and the command id.
template <class Window, class Interface>
class ControlWindowHandle : public WindowHandle<Window, Interface> {
public:
    explicit ControlWindowHandle(Window* window)
        : WindowHandle<Window, Interface>(window), m_target(window->GetPostTarget()), m_id(window->GetCommandId())
    {
    }
    platform::PostTargetId GetPostTarget() const override { return m_target; }
    unsigned GetControlId() const override { return m_id; }
    bool IsTestMode() const override { return this->m_window && this->m_window->IsTestMode(); }

private:
    platform::PostTargetId m_target;
    unsigned m_id;
};

}  // namespace ZEL
