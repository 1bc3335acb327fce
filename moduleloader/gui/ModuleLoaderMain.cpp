// ModuleLoader's entry point: X11 for wx, then the application; the exit status is the application's.

#include "CModuleLoaderApp.h"
#include "ModuleLoaderCommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::string refusal =
        moduleloader::CommandLineRefusal(moduleloader::TokenizeCommandLine(moduleloader::JoinArguments(arguments)));
    if (!refusal.empty()) {
        std::fprintf(stderr, "ModuleLoader: %s\n%s\n", refusal.c_str(), moduleloader::kUsage);
        return 2;
    }
    setenv("GDK_BACKEND", "x11", 0);
    wxApp::SetInstance(new CModuleLoaderApp);
    return wxEntry(argc, argv);
}
