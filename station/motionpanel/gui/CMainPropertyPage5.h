#pragma once
// The Folder Loop Settings page: in-box and out-box folders, the refresh interval in seconds and the
// empty-on-exit check box.

#include <wx/panel.h>

class wxCheckBox;
class wxTextCtrl;

namespace motionpanel {

class CMainPropertySheet;
class FolderLoopPageModel;

class CMainPropertyPage5 final : public wxPanel {
public:
    enum Id { IDC_INBOX = 1071, IDC_OUTBOX = 1072, IDC_REFRESH = 1073, IDC_INBOX_BROWSE = 1074,
              IDC_OUTBOX_BROWSE = 1075, IDC_EMPTY_OUTBOX = 1077 };

    CMainPropertyPage5(wxWindow* parent, CMainPropertySheet& sheet);

    void Open();

private:
    FolderLoopPageModel& Model();

    CMainPropertySheet& m_sheet;
    wxTextCtrl* m_inbox;
    wxTextCtrl* m_outbox;
    wxTextCtrl* m_refresh;
    wxCheckBox* m_emptyOutbox;
};

}  // namespace motionpanel
