/*
 * Keeps a stack of the dialogs whose modal run is under way, filled by the hook's Enter and Exit.
 * Work given to WhenNoneRun waits in a queue until that stack is empty. CancelAll answers each
 * running dialog with Cancel.
 */
#include "WxModalDialogs.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>

#include <gtk/gtk.h>

#include <algorithm>

namespace platform {

WxModalDialogs::WxModalDialogs()
{
    Register();
}

WxModalDialogs::~WxModalDialogs()
{
    Unregister();
}

int WxModalDialogs::Enter(wxDialog* dialog)
{
    m_running.push_back(dialog);
    // Returning wxID_NONE lets the dialog go on to show as usual.
    return wxID_NONE;
}

void WxModalDialogs::Exit(wxDialog* dialog)
{
    // The search starts from the end because the dialog that exits is usually the innermost one.
    const auto found = std::find(m_running.rbegin(), m_running.rend(), dialog);
    if (found != m_running.rend())
        m_running.erase(std::next(found).base());
    // CallAfter delays the waiting work until the event loop runs again, so the code after the
    // dialog's ShowModal runs first.
    if (m_running.empty() && !m_waiting.empty() && wxTheApp)
        wxTheApp->CallAfter([this] { RunWaitingWork(); });
}

void WxModalDialogs::WhenNoneRun(std::function<void()> work)
{
    m_waiting.push_back(std::move(work));
    if (m_running.empty())
        RunWaitingWork();
}

void WxModalDialogs::RunWaitingWork()
{
    // A dialog that a piece of work opens holds back the pieces after it until it closes.
    while (m_running.empty() && !m_waiting.empty()) {
        // The work is taken off the queue before it runs, so that it can queue more work or open a
        // dialog of its own.
        std::function<void()> work = std::move(m_waiting.front());
        m_waiting.erase(m_waiting.begin());
        work();
    }
}

bool WxModalDialogs::CancelAll()
{
    // The innermost first, as a user would close them.
    for (auto dialog = m_running.rbegin(); dialog != m_running.rend(); ++dialog) {
        // A GTK message box that wx does not see as modal is answered through its own GTK
        // response.
        if ((*dialog)->IsModal())
            (*dialog)->EndModal(wxID_CANCEL);
        else if (GtkWidget* widget = static_cast<GtkWidget*>((*dialog)->GetHandle()); widget && GTK_IS_DIALOG(widget))
            gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
    }
    // The dialogs stay in the list until their Exit, so this reports whether any was running.
    return !m_running.empty();
}

}  // namespace platform
