#include "WxOpeningSize.h"

#include <wx/toplevel.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace platform {

void GiveOpeningSize(wxTopLevelWindow& window)
{
#ifdef __WXGTK__
    GtkWidget* widget = window.GetHandle();
    if (!widget || !GTK_IS_WINDOW(widget) || gtk_widget_get_realized(widget))
        return;
    // Before it is realized, GTK tells the size it will ask the window manager for: the size wx set, at least
    // what the children need.
    int width = 0;
    int height = 0;
    gtk_window_get_size(GTK_WINDOW(widget), &width, &height);
    if (width <= 1 || height <= 1)
        return;
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    allocation.width = width;
    allocation.height = height;
    gtk_widget_set_allocation(widget, &allocation);
#else
    (void)window;
#endif
}

}  // namespace platform
