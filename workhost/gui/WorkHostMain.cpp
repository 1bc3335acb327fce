// WorkHost's entry point: X11 for wx (window placement), then the application.

#include "CWorkHostApp.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("GDK_BACKEND", "x11", 0);
    // Made here: the application's own module sits in a static library that nothing else would pull in.
    wxApp::SetInstance(new CWorkHostApp);
    return wxEntry(argc, argv);
}
