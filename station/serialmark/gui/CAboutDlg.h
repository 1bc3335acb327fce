#pragma once
// Serialmark's About box: the program's name and the version the program passes in.

#include <wx/dialog.h>

#include <string>

namespace serialmark {

class CAboutDlg : public wxDialog {
public:
    CAboutDlg(wxWindow* parent, const std::string& version);
};

}  // namespace serialmark
