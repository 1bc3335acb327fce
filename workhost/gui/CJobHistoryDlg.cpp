/*
 * Lays out the Job History window at fixed positions and registers with CResizableDlg how each
 * control follows a resize. The data itself lives in a CJobHistoryView, which owns the rows, the
 * count and the focused row. The dialog hands it the count text, the focused row and whether it is
 * shown, and redraws the list through the refreshed callback whenever the view has new rows.
 * Closing hides the window and tells the view it is no longer shown.
 */
#include "CJobHistoryDlg.h"

#include "CValueStatic.h"
#include "ListColumn.h"

#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace {

// The order matches the row fields that ShowRows writes into columns 0 to 5.
constexpr ListColumn kHistoryColumns[] = {{"Job Name", 180},  {"Start Time", 120},   {"End Time", 120},
                                          {"Total Time", 70}, {"Machine Time", 80}, {"Status", 100}};

// The user's date and time (the locale's own formats).
std::string LocalDateTime(const std::tm& local)
{
    // %x and %X are the locale's date and time formats.
    return wxDateTime(local).Format("%x %X").utf8_string();
}

}  // namespace

CJobHistoryDlg::CJobHistoryDlg(wxWindow* parent, CAppProfile& profile, platform::IPrompt& prompt)
    : CResizableDlg(parent, 147, "Job History", profile), m_view(prompt, LocalDateTime)
{
    SetClientSize(680, 400);
    new wxStaticText(this, kBannerId, "The most recent jobs, newest first", wxPoint(8, 8), wxSize(664, 20));
    m_list = new wxListCtrl(this, kListId, wxPoint(8, 32), wxSize(664, 320), wxLC_REPORT | wxLC_SINGLE_SEL);
    for (int i = 0; i < 6; ++i)
        m_list->InsertColumn(i, kHistoryColumns[i].title, wxLIST_FORMAT_LEFT, kHistoryColumns[i].width);
    m_showLast = new CValueStatic(this, kShowLastId, "&Show Last ");
    m_showLast->SetPosition(wxPoint(196, 366));
    // Digits only, at most 4 of them, with 100 as the starting count; the box can still be left
    // empty.
    m_count = new wxTextCtrl(this, kCountId, "100", wxPoint(272, 362), wxSize(56, -1), 0,
                             wxTextValidator(wxFILTER_DIGITS));
    m_count->SetMaxLength(4);
    m_jobs = new CValueStatic(this, kJobsId, "jobs");
    m_jobs->SetPosition(wxPoint(334, 366));
    new wxButton(this, kRefreshId, "&Refresh", wxPoint(420, 360), wxSize(90, 28));

    AddControl(kListId, CResizeLayout::kGrowWidth | CResizeLayout::kGrowHeight);
    AddControl(kBannerId, CResizeLayout::kGrowWidth);
    AddControl(kRefreshId, CResizeLayout::kMoveDown | CResizeLayout::kKeepCentre);
    for (int id : {kShowLastId, kCountId, kJobsId}) {
        AddControl(id, CResizeLayout::kMoveDown);
        LinkControl(id, kRefreshId);
    }
    RememberSize(true);
    RememberPosition(true);
    FinishCreation();

    // From here on, every refresh of the view rebuilds the list.
    m_view.SetRefreshed([this] { ShowRows(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRefresh(); }, kRefreshId);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        Hide();
        m_view.SetShown(false);
    });
    m_list->Bind(wxEVT_LIST_ITEM_FOCUSED, [this](wxListEvent& event) {
        // The view keeps the focused index so ShowRows can select that row again after the list is
        // rebuilt.
        m_view.SetFocusedRow(static_cast<int>(event.GetIndex()));
    });
}

void CJobHistoryDlg::SetDatabase(platform::SqliteConnection* database)
{
    m_view.SetDatabase(database);
    ShowRows();
}

void CJobHistoryDlg::ShowFromMenu()
{
    ShowWindowFromProfile(true);
    Raise();
    m_view.SetShown(true);
}

void CJobHistoryDlg::OnRefresh()
{
    // If the view rejects the text, the box is reset to the view's current count; the refresh runs
    // either way.
    if (!m_view.SetCountText(m_count->GetValue().utf8_string()))
        m_count->ChangeValue(wxString::Format("%d", m_view.Count()));
    m_view.Refresh();
}

void CJobHistoryDlg::ShowRows()
{
    // The list is rebuilt from scratch on every refresh.
    m_list->DeleteAllItems();
    const auto& rows = m_view.Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        const long item = m_list->InsertItem(static_cast<long>(i), wxString::FromUTF8(row.jobName));
        // Pointers in column order 1 to 5, so a single loop fills the remaining cells.
        const std::string* texts[] = {&row.startTime, &row.endTime, &row.totalTime, &row.machineTime, &row.status};
        for (int column = 1; column <= 5; ++column)
            m_list->SetItem(item, column, wxString::FromUTF8(*texts[column - 1]));
    }
    const int focused = m_view.FocusedRow();
    // Focus is restored only if the row still exists: with row 7 focused and 5 rows, nothing is
    // selected.
    if (focused >= 0 && focused < m_list->GetItemCount())
        m_list->SetItemState(focused, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}
