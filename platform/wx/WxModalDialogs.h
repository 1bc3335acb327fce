#pragma once
// The modal dialogs that run at a moment, wx's own and the desktop's native message boxes alike (a GTK
// message box runs a loop of its own that wx's EndModal does not reach). A program that must close on a stop
// signal cancels them first, so that its main window never goes while a dialog over it still runs.

#include <wx/modalhook.h>

#include <functional>
#include <vector>

class wxDialog;

namespace platform {

class WxModalDialogs final : public wxModalDialogHook {
public:
    // Registered for the object's life.
    WxModalDialogs();
    ~WxModalDialogs() override;

    // Answers every dialog that runs now with Cancel; true when there was one.
    bool CancelAll();

    bool AnyRunning() const { return !m_running.empty(); }
    // Runs the work once no dialog runs any more: at once when none does, else right after the last one's
    // ShowModal has returned (from the event loop), so that what the dialog's caller does next comes first.
    void WhenNoneRun(std::function<void()> work);

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    void RunWaitingWork();

    std::vector<wxDialog*> m_running;
    std::vector<std::function<void()>> m_waiting;
};

}  // namespace platform
