#pragma once
// A close as the window manager sends it: the delete message to a top-level window, sent from a connection to the
// display of its own, so that it reaches the program as a user's click on the close box does. Kept apart from the
// tests, as the X headers' names clash with the program's.

namespace pathscope_test {

// The X window of a GTK widget (its GtkWidget*).
unsigned long XWindowOf(void* gtkWidget);
// False when the display could not be reached. Any thread.
bool SendWindowManagerClose(unsigned long xWindow);
// Every event the display has sent this program so far, a close sent before among them, has been handled by it:
// the first call reads them in (a round trip), and true once none waits. On the user-interface thread.
bool DisplayEventsHandled();

}  // namespace pathscope_test
