/*
 * Finds the X window behind a GTK widget, sends it the WM_PROTOCOLS client message carrying
 * WM_DELETE_WINDOW through a display connection opened just for that send, and then checks, on the
 * program's own GDK connection, that what the server sent has been read and handled. A test calls
 * these in that order and polls the last one.
 */
#include "WindowManagerClose.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace pathscope_test {

unsigned long XWindowOf(void* gtkWidget)
{
    GdkWindow* window = gtk_widget_get_window(static_cast<GtkWidget*>(gtkWidget));
    // 0 when the widget has no GdkWindow yet.
    return window != nullptr ? GDK_WINDOW_XID(window) : 0;
}

bool SendWindowManagerClose(unsigned long xWindow)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xWindow;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display, xWindow, False, NoEventMask, &event) != 0;
    XFlush(display);
    XCloseDisplay(display);
    return sent;
}

bool DisplayEventsHandled()
{
    Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    // The round trip makes the server deliver everything queued so far before the two pending
    // checks look at it.
    XSync(display, False);
    return XPending(display) == 0 && !gdk_events_pending();
}

}  // namespace pathscope_test
