// PanelDeck's entry point. A start that ends in its start-up (a command line handed over to the
// running console, a print run) ends with status 0, as the framework's did.

#include "CPanelDeckApp.h"

#include <wx/init.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // Window placement needs X11 (XWayland on a Wayland desktop).
    setenv("GDK_BACKEND", "x11", 0);
    if (!wxEntryStart(argc, argv))
        return 1;
    int status = 0;
    if (wxTheApp->CallOnInit()) {
        status = wxTheApp->OnRun();
        wxTheApp->OnExit();
    } else {
        status = wxGetApp().ExitInstance();
    }
    wxEntryCleanup();
    return status;
}
