// Linked into every GUI test program: a wx assertion ends the process at once with the assertion's text on
// stderr. wx's own handler would show a modal dialog that nobody answers, and the test would hang until
// ctest's time-out with nothing said about why.

#include <wx/debug.h>
#include <wx/string.h>

#include <cstdio>
#include <cstdlib>

namespace {

void EndOnWxAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                      const wxString& message)
{
    std::fprintf(stderr, "wx assertion failed at %s:%d in %s(): %s%s%s\n", file.utf8_str().data(), line,
                 function.utf8_str().data(), condition.utf8_str().data(), message.empty() ? "" : ": ",
                 message.utf8_str().data());
    std::fflush(stderr);
    std::abort();
}

// Set before main: wx's default handler is a constant, so it is in place before any static constructor runs.
const bool installed = (wxSetAssertHandler(&EndOnWxAssertion), true);

}  // namespace
