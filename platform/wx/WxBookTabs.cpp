/*
 * Measures a book control's tab row and checks whether one tab is on screen, reading the GTK
 * notebook behind the control; other toolkits get a width of 0 and a page-count check.
 */
#include "WxBookTabs.h"

#include <wx/bookctrl.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace platform {

#ifdef __WXGTK__

namespace {

GtkNotebook* NotebookOf(wxBookCtrlBase& book)
{
    GtkWidget* widget = book.GetHandle();
    return widget && GTK_IS_NOTEBOOK(widget) ? GTK_NOTEBOOK(widget) : nullptr;
}

}  // namespace

int WidthOfAllTabs(wxBookCtrlBase& book)
{
    GtkNotebook* notebook = NotebookOf(book);
    if (!notebook)
        return 0;
    // Unscrolled, the notebook asks for the whole row.
    const gboolean scrollable = gtk_notebook_get_scrollable(notebook);
    gtk_notebook_set_scrollable(notebook, FALSE);
    int minimum = 0;
    int natural = 0;
    gtk_widget_get_preferred_width(GTK_WIDGET(notebook), &minimum, &natural);
    // The old scrolling setting goes back right after measuring, so the unscrolled state serves
    // only for the size request.
    gtk_notebook_set_scrollable(notebook, scrollable);
    return minimum;
}

bool IsTabShown(wxBookCtrlBase& book, std::size_t page)
{
    GtkNotebook* notebook = NotebookOf(book);
    if (!notebook)
        return page < book.GetPageCount();
    GtkWidget* child = gtk_notebook_get_nth_page(notebook, static_cast<gint>(page));
    GtkWidget* label = child ? gtk_notebook_get_tab_label(notebook, child) : nullptr;
    // A tab counts as shown only while its label is both child-visible and mapped; a page past the
    // end has no child, so the answer is false.
    return label && gtk_widget_get_child_visible(label) && gtk_widget_get_mapped(label);
}

#else

int WidthOfAllTabs(wxBookCtrlBase&)
{
    return 0;
}

bool IsTabShown(wxBookCtrlBase& book, std::size_t page)
{
    return page < book.GetPageCount();
}

#endif

}  // namespace platform
