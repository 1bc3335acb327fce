// PathScope's entry point: the heap in huge pages (a large job's first frame takes hundreds of megabytes in the
// software OpenGL's bins at once); X11 for wx (the OpenGL view and window placement); one instance per user, a
// second start handing its job to it and ending; then the application.

#include "CPathScopeApp.h"
#include "HugePageHeap.h"
#include "OpenHandOver.h"
#include "SingleInstanceLock.h"
#include "Windows1252.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    platform::RestartWithHugePageHeap(argv);
    setenv("GDK_BACKEND", "x11", 1);
    auto lock = std::make_unique<platform::SingleInstanceLock>(kSingleInstanceName);
    if (lock->Acquire() == platform::SingleInstanceLock::State::Busy)
        return HandOverCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cerr);
    // Made here: the application's own module sits in a static library that nothing else would pull in.
    auto* app = new CPathScopeApp;
    app->SetArguments(std::vector<std::string>(argv + 1, argv + argc));
    app->KeepInstanceLock(std::move(lock));
    wxApp::SetInstance(app);
    // wx is given only the arguments it can read as text (the toolkit's own options among them): it would warn
    // of any other and drop it; the application reads its arguments from the bytes above.
    std::vector<char*> textArguments{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (IsValidUtf8(argv[i]))
            textArguments.push_back(argv[i]);
    }
    int textCount = static_cast<int>(textArguments.size());
    textArguments.push_back(nullptr);
    return wxEntry(textCount, textArguments.data());
}
