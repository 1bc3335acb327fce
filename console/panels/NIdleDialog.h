#pragma once
// The base of the console's modal dialogs that keep controller status fresh while they run: whenever the
// dialog's loop falls idle it has the application poll the controllers, through a hook the application
// sets. It asks for no more idle time, so an idle dialog does not spin; the application's own timer keeps
// polling meanwhile.

#include <wx/dialog.h>

#include <functional>

namespace ZEL {

class NIdleDialog : public wxDialog {
public:
    // Called with the dialog's idle count; empty (the default) polls nothing.
    using PollHook = std::function<void(int idleCount)>;
    static void SetPollHook(PollHook hook);
    // Runs the hook once, as an idle dialog does; for the console's other modal windows (the property sheets).
    static void Poll(int idleCount);

    NIdleDialog(wxWindow* parent, const wxString& title);

private:
    void OnIdle(wxIdleEvent& event);

    int m_idleCount = 0;
};

}  // namespace ZEL
