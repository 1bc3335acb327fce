#pragma once
// The General page: the workspace's connections with Add..., Remove, Properties... and Default, and the
// location of the programmer's reference.

#include <wx/panel.h>

class wxListCtrl;
class wxListEvent;
class wxTextCtrl;
class wxButton;

namespace motionpanel {

class CMainPropertySheet;
class GeneralPageModel;

class CMainPropertyPage1 final : public wxPanel {
public:
    enum Id { IDC_ADD = 1001, IDC_REMOVE = 1002, IDC_PROPERTIES = 1003, IDC_DEFAULT = 1004, IDC_LIST = 1028,
              IDC_REFERENCE = 1069, IDC_BROWSE = 1070 };

    CMainPropertyPage1(wxWindow* parent, CMainPropertySheet& sheet);

    // First showing: reads the page and, with no connection, offers to add one.
    void Open();
    void Add();
    void Remove();
    void Properties();
    void MakeDefault();
    void Browse();

    wxListCtrl* List() const { return m_list; }
    wxTextCtrl* ReferenceField() const { return m_reference; }

private:
    GeneralPageModel& Model();
    void ShowList();
    void EnableItemButtons();

    CMainPropertySheet& m_sheet;
    wxListCtrl* m_list;
    wxTextCtrl* m_reference;
    bool m_filling = false;
};

}  // namespace motionpanel
