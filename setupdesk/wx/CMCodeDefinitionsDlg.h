#pragma once
// MCode Definitions: the M-code table as rows of a list, added, edited and deleted through Modify MCode, and
// the project's M-code help document.

#include "MCodeDefinitions.h"
#include "SetupDeskUi.h"

#include <wx/dialog.h>

#include <string>
#include <vector>

class wxListBox;

class CMCodeDefinitionsDlg : public wxDialog {
public:
    CMCodeDefinitionsDlg(wxWindow* parent, SetupDeskUi& ui, const std::vector<std::string>& table,
                         const std::string& helpPath);

    // The table rebuilt from the rows, after OK.
    std::vector<std::string> Table() const { return m_rows.Entries(); }

private:
    void ShowRows(int select);
    void Add();
    void Edit();
    void Delete();
    void OpenHelp();

    SetupDeskUi& m_ui;
    MCodeDefinitions m_rows;
    std::string m_helpPath;
    wxListBox* m_list;
};
