// PathScope's entry point: X11 for wx (the OpenGL view and window placement), then the application.

#include "CPathScopeApp.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("GDK_BACKEND", "x11", 1);
    // Made here: the application's own module sits in a static library that nothing else would pull in.
    wxApp::SetInstance(new CPathScopeApp);
    return wxEntry(argc, argv);
}
