#pragma once
// The tab row of a book control. GTK's notebook scrolls its tabs when they do not fit, hiding some behind an
// arrow; a dialog that must show every tab asks how wide the row is and sizes itself to it.

#include <cstddef>

class wxBookCtrlBase;

namespace platform {

// The width the book needs to show all its tabs side by side; 0 where the toolkit does not tell.
int WidthOfAllTabs(wxBookCtrlBase& book);
// Whether the tab of the page is on the screen now (not scrolled out of the row).
bool IsTabShown(wxBookCtrlBase& book, std::size_t page);

}  // namespace platform
