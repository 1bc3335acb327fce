/*
 * Returns the next request serial of the X11 connection behind GDK's default display, or 0 when
 * that display is absent or not X11.
 */
#include "DisplayRequests.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace ZEL::test {

unsigned long DisplayRequestsSent()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return 0;
    return XNextRequest(GDK_DISPLAY_XDISPLAY(display));
}

}  // namespace ZEL::test
