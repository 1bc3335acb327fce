#pragma once
// Fixture Table: the fixtures' X,Y positions, added, edited and deleted through the Fixture Information
// dialog. The table is written back in the list's order when the page is left.

#include "CSettingsPageBase.h"
#include "FixtureTable.h"

class wxListCtrl;

class CSettingsPage5 : public CSettingsPageBase {
public:
    CSettingsPage5(wxWindow* book, ProjectFileParams& params, SetupDeskUi& ui);

    bool TakeValues() override;

private:
    void ShowValues() override;
    void ShowRows();
    long SelectedRow() const;
    void Add();
    void Edit();
    void Delete();

    FixtureTable m_table;
    wxListCtrl* m_list;
};
