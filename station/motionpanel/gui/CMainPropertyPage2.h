#pragma once
// The DNC Settings page: the folder offered to the pendant, the job history file, the extension lists and the
// translate check box.

#include "DncPageModel.h"

#include <wx/panel.h>

class wxCheckBox;
class wxTextCtrl;

namespace motionpanel {

class CMainPropertySheet;

class CMainPropertyPage2 final : public wxPanel {
public:
    enum Id { IDC_PATH = 1023, IDC_PATH_BROWSE = 1025, IDC_HISTORY = 1028, IDC_HISTORY_BROWSE = 1029,
              IDC_HPGL = 1065, IDC_CNC = 1067, IDC_NATIVE = 1068, IDC_TRANSLATE = 1076 };

    CMainPropertyPage2(wxWindow* parent, CMainPropertySheet& sheet);

    void Open();
    // What leaving a field does (the page runs it after the focus has moved on).
    void LeaveExtensions(DncPageModel::Extension which);
    void LeaveHistoryFile();

private:
    DncPageModel& Model();
    wxTextCtrl* ExtensionField(DncPageModel::Extension which) const;
    void ShowHistoryFile();

    CMainPropertySheet& m_sheet;
    wxTextCtrl* m_path;
    wxTextCtrl* m_history;
    wxTextCtrl* m_hpgl;
    wxTextCtrl* m_cnc;
    wxTextCtrl* m_native;
    wxCheckBox* m_translate;
};

}  // namespace motionpanel
