#pragma once
// The C library's allocator asked to use transparent huge pages for the memory it takes from the kernel (the
// heap and its large blocks): a program that fills hundreds of megabytes at once, as a software OpenGL frame of
// millions of lines does, then takes a page fault per 2 MB instead of one per 4 KB. The allocator reads the
// setting only as a program starts, so the program starts itself once more with it, first thing in main.

#include <string>

namespace platform {

// Starts this program again (same process, same arguments) with the setting in its environment, unless it is
// there already. Returns only where nothing was done or the start failed; the program then runs as it is, with
// its environment as it was.
void RestartWithHugePageHeap(char** argv);

// The value of GLIBC_TUNABLES with the setting added to `current` (empty where the variable is not set); a value
// that already sets it is kept.
std::string TunablesWithHugePageHeap(const std::string& current);

}  // namespace platform
