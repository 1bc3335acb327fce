#pragma once
// The modal dialogs that run at a moment, wx's own and the desktop's native message boxes alike (a GTK
// message box runs a loop of its own that wx's EndModal does not reach). A program that must close on a stop
// signal cancels them first, so that its main window never goes while a dialog over it still runs.

#include <wx/modalhook.h>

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

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    std::vector<wxDialog*> m_running;
};

}  // namespace platform
