#pragma once
// The test's side of the X desktop that a program under test shows its windows on: which windows a process
// shows, the close request to the window manager (what a title bar's close box makes it send) and keys typed
// on the keyboard. A window manager must run on the screen (TestWindowManager) for the close request to act.

#include <sys/types.h>

#include <string>
#include <vector>

struct _XDisplay;

class X11Desktop {
public:
    X11Desktop();
    ~X11Desktop();
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    bool IsOpen() const { return m_display != nullptr; }
    // The titles of the windows the window manager manages for process `pid`.
    std::vector<std::string> WindowTitles(pid_t pid);
    // Asks the window manager to close the window of `pid` titled `title`, as its close box does (wmctrl -c
    // sends the same request); false when there is no such window.
    bool RequestClose(pid_t pid, const std::string& title);
    // Sends the close request itself to that window, straight from the test, as a window manager sends it on
    // its close box (WM_DELETE_WINDOW): it reaches the program before anything the test does on the screen
    // afterwards, such as a key typed. False when there is no such window.
    bool SendCloseRequest(pid_t pid, const std::string& title);
    // Gives that window the focus, through the window manager where one runs; false when there is none.
    bool Activate(pid_t pid, const std::string& title);
    // Types one key (an X key name such as "u" or "Return"), with Alt held when asked, on the window of `pid`
    // titled `title`, when that window has the focus (keys go to the focused window, whichever program's
    // it is); false, with nothing typed, when it has not.
    bool TypeInto(pid_t pid, const std::string& title, const char* keyName, bool withAlt = false);

private:
    unsigned long FindWindow(pid_t pid, const std::string& title);
    bool HasFocus(unsigned long window);
    // A request about `window` to the window manager, with its first two data items.
    void AskWindowManager(unsigned long window, const char* request, long first, long second);

    _XDisplay* m_display = nullptr;
};
