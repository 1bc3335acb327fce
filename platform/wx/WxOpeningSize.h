#pragma once
// The first show of a top-level window whose total size was set. Where the window manager tells the size of
// its frame, wx waits for that before showing the window and meanwhile makes the GTK window at a stand-in size
// of 2 x 1 pixels; when it shows the window, GTK lays its children out once at that size, which squeezes the
// menu bar below its minimum (a Gtk-CRITICAL "extra_space >= 0" on every start) and leaves a scrolled view's
// scroll bars no room (a Gtk-CRITICAL "size >= 0"). Giving the window the size it opens at before its first show
// lays the children out at their real size from the start.

class wxTopLevelWindow;

namespace platform {

// Call before the window's first Show: a window already made on the screen is left as it is.
void GiveOpeningSize(wxTopLevelWindow& window);

}  // namespace platform
