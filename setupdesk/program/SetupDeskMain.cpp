// SetupDesk PROJECT.QVA: edits one project file in the editor's sheet, as the job tools do through the
// library's export, and exits when the sheet is closed.

#include "SetupDesk.h"

#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: SetupDesk PROJECT.QVA\n");
        return 2;
    }
    // Window placement needs X11 (XWayland on a Wayland desktop).
    setenv("GDK_BACKEND", "x11", 1);
    wxApp::SetInstance(new wxApp);
    // The project file is ours, not a switch of the toolkit's own command line.
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "SetupDesk: cannot start the user interface\n");
        return 1;
    }
    EditProjectFile(argv[1]);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
