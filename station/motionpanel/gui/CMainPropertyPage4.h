#pragma once
// The Job Queue Settings page: the job queue file.

#include <wx/panel.h>

class wxTextCtrl;

namespace motionpanel {

class CMainPropertySheet;
class JobQueuePageModel;

class CMainPropertyPage4 final : public wxPanel {
public:
    enum Id { IDC_FILE = 1066, IDC_BROWSE = 1067 };

    CMainPropertyPage4(wxWindow* parent, CMainPropertySheet& sheet);

    void Open();
    void LeaveFile();
    wxTextCtrl* FileField() const { return m_file; }

private:
    JobQueuePageModel& Model();

    CMainPropertySheet& m_sheet;
    wxTextCtrl* m_file;
};

}  // namespace motionpanel
