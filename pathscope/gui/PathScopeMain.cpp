// PathScope's entry point: the heap in huge pages (a large job's first frame takes hundreds of megabytes in the
// software OpenGL's bins at once); X11 for wx (the OpenGL view and window placement); one instance per user, a
// second start handing its job to it and ending; then the application.

#include "CPathScopeApp.h"
#include "HugePageHeap.h"
#include "OpenHandOver.h"
#include "SingleInstanceLock.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    platform::RestartWithHugePageHeap(argv);
    setenv("GDK_BACKEND", "x11", 1);
    auto lock = std::make_unique<platform::SingleInstanceLock>(kSingleInstanceName);
    if (lock->Acquire() == platform::SingleInstanceLock::State::Busy)
        return HandOverCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    // Made here: the application's own module sits in a static library that nothing else would pull in.
    auto* app = new CPathScopeApp;
    app->KeepInstanceLock(std::move(lock));
    wxApp::SetInstance(app);
    return wxEntry(argc, argv);
}
