#pragma once
// The Job History window: the latest rows of the host's JobHistory database, newest first, resizable, its place
// kept in the profile. Modeless; the host creates it hidden, hands it the database and shows it from its menu.

#include "CJobHistoryView.h"
#include "CResizableDlg.h"

class CValueStatic;
class wxListCtrl;
class wxTextCtrl;

class CJobHistoryDlg final : public CResizableDlg {
public:
    enum : int {
        kRefreshId = 1035,
        kListId = 1059,
        kCountId = 1061,
        kBannerId = 2006,
        kShowLastId = 2007,
        kJobsId = 2008,
    };

    CJobHistoryDlg(wxWindow* parent, CAppProfile& profile, platform::IPrompt& prompt);

    CJobHistoryView& View() { return m_view; }
    void SetDatabase(platform::SqliteConnection* database);
    // Shown from the menu: at the stored place, read afresh.
    void ShowFromMenu();
    wxListCtrl* List() const { return m_list; }

private:
    void ShowRows();
    void OnRefresh();

    CJobHistoryView m_view;
    wxListCtrl* m_list = nullptr;
    wxTextCtrl* m_count = nullptr;
    CValueStatic* m_showLast = nullptr;
    CValueStatic* m_jobs = nullptr;
};
