#pragma once
// The "About PanelDeck" box: name, version and the program file's time.

#include <wx/dialog.h>

namespace ZEL {

class CAboutDlg final : public wxDialog {
public:
    CAboutDlg(wxWindow* parent, const wxString& text);
};

}  // namespace ZEL
