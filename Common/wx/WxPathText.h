#pragma once
// Paths as the job tools' files hold them are file-system bytes. The user interface shows them as UTF-8,
// or as Windows-1252 where they are not UTF-8 (paths written on Windows); what the user enters or picks is
// stored as UTF-8.

#include <wx/string.h>

#include <string>

wxString PathToWx(const std::string& bytes);
std::string WxToPath(const wxString& text);

// Other text of the job tools' files (layer names, comments) is Windows-1252.
wxString Cp1252ToWx(const std::string& bytes);
std::string WxToCp1252(const wxString& text);
