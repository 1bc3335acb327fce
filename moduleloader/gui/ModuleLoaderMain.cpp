// ModuleLoader's entry point: X11 for wx, then the application; the exit status is the application's.

#include "CModuleLoaderApp.h"

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("GDK_BACKEND", "x11", 0);
    wxApp::SetInstance(new CModuleLoaderApp);
    return wxEntry(argc, argv);
}
