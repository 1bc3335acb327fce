#include "WxCloseAfterDialogs.h"

#include <wx/app.h>
#include <wx/dialog.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// Every keeper alive: a library's dialog run modally over a program's main window (a settings sheet) keeps
// closes for itself while the program's keeper keeps those of the main window, both through GTK's one handler.
std::vector<WxCloseAfterDialogs*>& LiveKeepers()
{
    static std::vector<WxCloseAfterDialogs*> keepers;
    return keepers;
}

// GTK's own way of handling an event, as its handler was before.
void HandleAsGtkDoes(GdkEvent* event, gpointer)
{
    gtk_main_do_event(event);
}

}  // namespace

WxCloseAfterDialogs::WxCloseAfterDialogs(wxTopLevelWindow& window) : m_window(&window)
{
    LiveKeepers().push_back(this);
    InstallHandler();
    Register();
}

WxCloseAfterDialogs::~WxCloseAfterDialogs()
{
    Unregister();
    auto& keepers = LiveKeepers();
    keepers.erase(std::remove(keepers.begin(), keepers.end(), this), keepers.end());
    if (keepers.empty())
        gdk_event_handler_set(&HandleAsGtkDoes, nullptr, nullptr);
}

void WxCloseAfterDialogs::InstallHandler()
{
    gdk_event_handler_set(&WxCloseAfterDialogs::PassOn, nullptr, nullptr);
}

bool WxCloseAfterDialogs::IsTheWindow(const wxDialog* dialog) const
{
    return dialog && dialog == m_window.get();
}

int WxCloseAfterDialogs::Enter(wxDialog* dialog)
{
    // wx's yield puts GTK's own handler back when it ends: each dialog starts with this one in place.
    InstallHandler();
    // A main window that is itself a dialog run modally holds the input until the program ends; only the
    // boxes over it hold back its close.
    if (!IsTheWindow(dialog))
        ++m_dialogs;
    return wxID_NONE;
}

void WxCloseAfterDialogs::Exit(wxDialog* dialog)
{
    if (IsTheWindow(dialog))
        return;
    if (m_dialogs > 0)
        --m_dialogs;
    if (m_dialogs > 0 || !m_closeWaits || !wxTheApp)
        return;
    m_closeWaits = false;
    // From the event loop, once the dialog's caller has taken its answer and gone on, as a request from the
    // window manager would come.
    // A window its own close has already destroyed (the dialog was that close's question) is not asked again.
    // Nor is a main dialog whose modal run has already ended: it is on its way out.
    wxTheApp->CallAfter([window = m_window] {
        if (!window || wxTheApp->IsScheduledForDestruction(window.get()) || window->IsBeingDeleted())
            return;
        if (const auto* dialog = dynamic_cast<const wxDialog*>(window.get()); dialog && !dialog->IsModal())
            return;
        window->Close();
    });
}

void WxCloseAfterDialogs::PassOn(GdkEvent* event, void*)
{
    for (WxCloseAfterDialogs* keeper : LiveKeepers()) {
        if (keeper->IsDroppedCloseRequest(event))
            keeper->m_closeWaits = true;   // a second request while the dialogs are up is the same close
    }
    gtk_main_do_event(event);
}

bool WxCloseAfterDialogs::IsDroppedCloseRequest(GdkEvent* event) const
{
    if (event->type != GDK_DELETE || m_dialogs == 0 || !m_window)
        return false;
    GtkWidget* target = gtk_get_event_widget(event);
    if (!target || target != static_cast<GtkWidget*>(m_window->GetHandle()) || !GTK_IS_WINDOW(target))
        return false;
    // GTK lets a close request through only to the window that holds the input itself.
    GtkWidget* grab = gtk_window_group_get_current_grab(gtk_window_get_group(GTK_WINDOW(target)));
    return grab && gtk_widget_get_toplevel(grab) != target;
}

}  // namespace platform
