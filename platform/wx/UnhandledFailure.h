#pragma once
// The last resort of a GUI program: a failure that no handler caught. Called inside a catch block (the
// application's OnExceptionInMainLoop or OnUnhandledException); names the failure on standard error and in a
// message box, so that the program goes on (or ends) with the user told, and what it wrote so far stays.

#include <string>

namespace platform {

// The current exception's text: what() of a std::exception, else a fixed text.
std::string CurrentFailureText();

// Reports the current exception under the program's name.
void ReportUnhandledFailure(const std::string& program);

}  // namespace platform
