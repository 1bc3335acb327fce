/*
 * Takes the exception now being handled, turns it into one line of text, and reports it both on
 * standard error and in a modal error box titled with the program's name.
 */
#include "UnhandledFailure.h"

#include <wx/msgdlg.h>

#include <cstdio>
#include <exception>

namespace platform {

std::string CurrentFailureText()
{
    try {
        // Rethrows the exception in flight so its type can be matched; with no exception being
        // handled, this ends the program through std::terminate.
        throw;
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "an unknown failure";
    }
}

void ReportUnhandledFailure(const std::string& program)
{
    const std::string text = CurrentFailureText();
    std::fprintf(stderr, "%s: unexpected failure: %s\n", program.c_str(), text.c_str());
    wxMessageBox(wxString::FromUTF8("An operation failed unexpectedly:\n\n" + text), wxString::FromUTF8(program),
                 wxOK | wxICON_ERROR);
}

}  // namespace platform
