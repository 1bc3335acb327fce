// Serialmark's entry point: X11 for wx (the preview needs GLX), then the application; the exit status is the
// application's.

#include "CSerialmarkApp.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("GDK_BACKEND", "x11", 0);
    wxApp::SetInstance(new serialmark::CSerialmarkApp);
    return wxEntry(argc, argv);
}
