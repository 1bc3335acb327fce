#pragma once
// The About box: WorkHost's version, the AboutInfo texts (the URL as a link for http, https and mailto
// only), and the versions of the suite's libraries loaded with WorkHost.

#include "CAboutModel.h"

#include <wx/dialog.h>

class CAboutDlg final : public wxDialog {
public:
    CAboutDlg(wxWindow* parent, const CAboutModel& model);
};
