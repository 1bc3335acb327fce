#pragma once
// A close request for a top-level window that comes while a modal dialog is up. GTK drops such a request
// before wx sees it when the dialog holds the input of the window's group, as every modal dialog and message
// box does: a close box clicked, or a window manager's close sent, while a message box waited was lost
// without a word. This keeps the request and asks the window to close once the last dialog has closed and
// its caller has gone on: the window's own close handler then decides, as for any close request (it may
// refuse, or wait for work in hand). The window may itself be a dialog run modally, a program's main dialog:
// then the boxes over it count, and a close kept for it is dropped once its own modal run has ended.
//
// GTK hands every event of the program to one handler; while any of these lives that handler is theirs, which
// notes such a request for each one's window and passes every event on to GTK unchanged. Several may live at
// once (a library's main dialog run over a program's main window, each kept for its own window); all on the
// user-interface thread.

#include <wx/modalhook.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

typedef union _GdkEvent GdkEvent;

namespace platform {

class WxCloseAfterDialogs final : private wxModalDialogHook {
public:
    explicit WxCloseAfterDialogs(wxTopLevelWindow& window);
    ~WxCloseAfterDialogs() override;
    WxCloseAfterDialogs(const WxCloseAfterDialogs&) = delete;
    WxCloseAfterDialogs& operator=(const WxCloseAfterDialogs&) = delete;

    // A close request came while the dialogs that run now were up, and waits for the last of them.
    bool CloseWaits() const { return m_closeWaits; }

private:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

    // The watched window's own modal run, when it is a dialog run modally: never one of its boxes.
    bool IsTheWindow(const wxDialog* dialog) const;
    void InstallHandler();
    static void PassOn(GdkEvent* event, void* unused);
    // A close request for the window that GTK is about to drop, because a dialog holds the input.
    bool IsDroppedCloseRequest(GdkEvent* event) const;

    wxWeakRef<wxTopLevelWindow> m_window;
    int m_dialogs = 0;   // modal dialogs running, nested ones counted
    bool m_closeWaits = false;
};

}  // namespace platform
