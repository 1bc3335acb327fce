/*
 * Finds the windows a process shows on the X display and acts on them for the GUI tests. Each
 * public method starts with FindWindow, which walks the whole window tree from the root
 * (WindowsOf, CollectWindows) and keeps the viewable windows whose _NET_WM_PID is the process and
 * whose _NET_WM_NAME is not empty. It then compares their titles. Reads and requests run under an
 * IgnoredErrors guard, so a window that disappears mid-walk only yields empty results. Close and
 * focus requests go to the window manager as client messages on the root window, or, for
 * WM_DELETE_WINDOW, to the window itself. Keys are faked with XTest only after HasFocus finds the
 * focus on the window or inside it. All methods share the one display connection opened by the
 * constructor, which is null when no display could be opened.
 */
#include "X11Desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// The two EWMH messages place it differently: RequestClose puts it in data.l[1] of
// _NET_CLOSE_WINDOW, and Activate puts it in data.l[0] of _NET_ACTIVE_WINDOW.
constexpr long kFromPager = 2;   // the source of a request: a pager or tool acting for the user

// A window can go between listing it and reading it: Xlib's own handler would end the test for that. While
// one lives, errors are ignored; the reads then simply find nothing.
class IgnoredErrors {
public:
    // XSetErrorHandler is process-wide, so while a guard lives, errors from every request on every
    // display are dropped. The handler that was installed before is kept and put back in the
    // destructor.
    explicit IgnoredErrors(Display* display) : m_display(display), m_old(XSetErrorHandler(&Ignore)) {}
    ~IgnoredErrors() {
        // Requests still in the output buffer produce their errors only once the server has
        // handled them. Syncing first makes those errors reach Ignore, not the handler being
        // restored. The sync also flushes whatever the method sent.
        XSync(m_display, False);
        XSetErrorHandler(m_old);
    }
    // A copy would restore the saved handler a second time, possibly after a newer guard had
    // installed its own.
    IgnoredErrors(const IgnoredErrors&) = delete;
    IgnoredErrors& operator=(const IgnoredErrors&) = delete;

private:
    static int Ignore(Display*, XErrorEvent*) { return 0; }
    Display* m_display;
    XErrorHandler m_old;
};

// A window property as a list of 32-bit items (longs in Xlib's format), empty when it is missing.
std::vector<unsigned long> Property(Display* display, Window window, const char* name, Atom type)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    // Offset and length count 32-bit units, so at most 4096 items are read. When the stored type
    // differs from `type`, the data does not pass the format check below and the result is empty.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type, &actualType,
                           &format, &count, &left, &data) == Success &&
        data && format == 32) {
        // Xlib hands format-32 items back as C longs even where long is 64 bits wide, so they are
        // read as unsigned long, not as 32-bit integers.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    // Xlib may allocate a buffer even when no items came back, so it is freed whenever set.
    if (data)
        XFree(data);
    return items;
}

std::string Title(Display* display, Window window)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    std::string title;
    // Only _NET_WM_NAME in UTF8_STRING is read, and WM_NAME is never consulted. A window that sets
    // only WM_NAME therefore has an empty title, and CollectWindows skips it.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &actualType, &format, &count, &left,
                           &data) == Success &&
        data && format == 8)
        title.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    return title;
}

bool ShownOnScreen(Display* display, Window window)
{
    XWindowAttributes attributes{};
    // IsViewable requires the window and all its ancestors to be mapped. A window that vanished
    // makes XGetWindowAttributes return 0, so it counts as not shown.
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// The shown windows of `pid` below `parent`, searched through the whole tree: a window manager puts each in a
// frame of its own, and the test looks at them whether or not one runs.
void CollectWindows(Display* display, Window parent, pid_t pid, std::vector<Window>& found)
{
    Window root = 0;
    Window parentOfParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &parentOfParent, &children, &count) == 0)
        return;
    for (unsigned int i = 0; i < count; ++i) {
        const auto owner = Property(display, children[i], "_NET_WM_PID", XA_CARDINAL);
        // A window counts only when it has exactly one PID item, a title and a viewable state. A
        // match is kept and its subtree is not searched, while anything else is searched in turn.
        // That is how the search reaches a client window inside a window manager's frame, which
        // carries no PID.
        if (owner.size() == 1 && static_cast<pid_t>(owner.front()) == pid && !Title(display, children[i]).empty() &&
            ShownOnScreen(display, children[i]))
            found.push_back(children[i]);
        else
            CollectWindows(display, children[i], pid, found);
    }
    if (children)
        XFree(children);
}

std::vector<Window> WindowsOf(Display* display, pid_t pid)
{
    std::vector<Window> windows;
    // The list follows XQueryTree's order, bottom to top within each parent, depth first.
    // FindWindow therefore returns the first match in that order when two windows share a title.
    CollectWindows(display, DefaultRootWindow(display), pid, windows);
    return windows;
}

}  // namespace

// XOpenDisplay(nullptr) uses the DISPLAY environment variable and returns null on failure, which
// IsOpen reports.
X11Desktop::X11Desktop() : m_display(XOpenDisplay(nullptr)) {}

X11Desktop::~X11Desktop()
{
    if (m_display)
        XCloseDisplay(m_display);
}

std::vector<std::string> X11Desktop::WindowTitles(pid_t pid)
{
    std::vector<std::string> titles;
    if (!m_display)
        return titles;
    const IgnoredErrors ignored(m_display);
    for (Window window : WindowsOf(m_display, pid))
        titles.push_back(Title(m_display, window));
    return titles;
}

unsigned long X11Desktop::FindWindow(pid_t pid, const std::string& title)
{
    if (!m_display)
        return 0;
    const IgnoredErrors ignored(m_display);
    for (Window window : WindowsOf(m_display, pid))
        if (Title(m_display, window) == title)
            return window;
    // 0 is None in X, so it can never be the ID of a found window.
    return 0;
}

void X11Desktop::AskWindowManager(unsigned long window, const char* request, long first, long second)
{
    const IgnoredErrors ignored(m_display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, request, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    event.xclient.data.l[1] = second;
    // The event goes to the root window with the substructure masks, as EWMH prescribes, so only a
    // client that selected SubstructureRedirect there, the window manager, receives it. With none
    // running, nothing acts on it. The guard's XSync on return flushes the request.
    XSendEvent(m_display, DefaultRootWindow(m_display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

bool X11Desktop::RequestClose(pid_t pid, const std::string& title)
{
    const unsigned long window = FindWindow(pid, title);
    if (window != 0)
        AskWindowManager(window, "_NET_CLOSE_WINDOW", CurrentTime, kFromPager);
    return window != 0;
}

bool X11Desktop::SendCloseRequest(pid_t pid, const std::string& title)
{
    const unsigned long window = FindWindow(pid, title);
    if (window == 0)
        return false;
    const IgnoredErrors ignored(m_display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // This is the ICCCM form: the WM_DELETE_WINDOW atom and a timestamp inside a WM_PROTOCOLS
    // message.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // NoEventMask sends the event to the client that created the window. The guard's XSync runs
    // before return, so the server has queued the event before any key the test fakes afterwards.
    XSendEvent(m_display, window, False, NoEventMask, &event);
    return true;
}

bool X11Desktop::Activate(pid_t pid, const std::string& title)
{
    const unsigned long window = FindWindow(pid, title);
    if (window == 0)
        return false;
    // Both steps are taken: the EWMH request raises the window through a window manager, and the
    // direct XSetInputFocus moves the focus even without one. An error from that call, such as a
    // window not yet viewable, is ignored.
    AskWindowManager(window, "_NET_ACTIVE_WINDOW", kFromPager, CurrentTime);
    const IgnoredErrors ignored(m_display);
    XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
    return true;
}

bool X11Desktop::HasFocus(unsigned long window)
{
    const IgnoredErrors ignored(m_display);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    // The focus may rest on the window itself or on a window inside it.
    for (Window at = focus; at != 0 && at != DefaultRootWindow(m_display);) {
        if (at == window)
            return true;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        // Only the parent is needed to climb toward the root. Failure, for example on a window
        // that has gone, ends the walk as not focused.
        if (XQueryTree(m_display, at, &root, &parent, &children, &count) == 0)
            return false;
        if (children)
            XFree(children);
        at = parent;
    }
    return false;
}

bool X11Desktop::TypeInto(pid_t pid, const std::string& title, const char* keyName, bool withAlt)
{
    const unsigned long window = FindWindow(pid, title);
    // Checking focus first keeps the key from landing in whatever other program holds the focus.
    if (window == 0 || !HasFocus(window))
        return false;
    const KeyCode alt = XKeysymToKeycode(m_display, XK_Alt_L);
    const KeyCode key = XKeysymToKeycode(m_display, XStringToKeysym(keyName));
    // Alt goes down before the key and comes up after it, as a user's chord would.
    if (withAlt)
        XTestFakeKeyEvent(m_display, alt, True, CurrentTime);
    XTestFakeKeyEvent(m_display, key, True, CurrentTime);
    XTestFakeKeyEvent(m_display, key, False, CurrentTime);
    if (withAlt)
        XTestFakeKeyEvent(m_display, alt, False, CurrentTime);
    // The fake events must reach the server before the method returns, so the test's next check
    // sees their effect.
    XSync(m_display, False);
    return true;
}
