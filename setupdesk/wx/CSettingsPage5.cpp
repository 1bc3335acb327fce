/*
 * Shows the fixture table in a three-column report list and changes it only through a FixtureTable
 * copy taken from the parameters at construction. Add, Edit and Delete each act on that copy, and
 * then ShowRows rebuilds the whole list from it, so list item i always matches table row i. The
 * parameters receive the copy's entries only in TakeValues, so changes made on this page reach the
 * project values only when the sheet takes the page's values.
 */
#include "CSettingsPage5.h"

#include "CFixtureInfoDlg.h"
#include "NumberText.h"
#include "SettingsControlIds.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

using namespace SetupDeskIds;

namespace {

// Shown when Edit or Delete finds no selected row.
const char* const kSelectToEdit =
    "Please select an item to edit by first clicking on the FIXTURE # column and then clicking the EDIT button.";
const char* const kSelectToDelete =
    "Please select an item to delete by first clicking on the FIXTURE # column and then clicking the DELETE "
    "button.";

}  // namespace

CSettingsPage5::CSettingsPage5(wxWindow* book, ProjectFileParams& params, SetupDeskUi& ui)
    : CSettingsPageBase(book, SettingsPage::FixtureTable, params, ui), m_table(params.fixtures)
{
    auto* page = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_list = new wxListCtrl(this, kFixtureList, wxDefaultPosition, wxSize(260, 150),
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    m_list->AppendColumn("Fixture #", wxLIST_FORMAT_LEFT, 100);
    m_list->AppendColumn("X", wxLIST_FORMAT_LEFT, 70);
    m_list->AppendColumn("Y", wxLIST_FORMAT_LEFT, 70);
    top->Add(m_list, 0, wxALL, 8);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto* add = new wxButton(this, kAddFixture, "&Add...");
    auto* edit = new wxButton(this, kEditFixture, "&Edit...");
    auto* remove = new wxButton(this, kDeleteFixture, "&Delete");
    for (wxButton* button : {add, edit, remove})
        buttons->Add(button, 0, wxEXPAND | wxALL, 4);
    top->Add(buttons, 0, wxALL, 8);
    page->Add(top);
    AddHelpDisplay(*page);
    SetSizer(page);

    ReportFocus({m_list, add, edit, remove});
    add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Add(); });
    edit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Edit(); });
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Delete(); });
    ShowValues();
}

void CSettingsPage5::ShowValues()
{
    ShowRows();
}

void CSettingsPage5::ShowRows()
{
    m_list->DeleteAllItems();
    const auto& rows = m_table.Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        // The row index is also the list item index, and Edit and Delete rely on that when they
        // use the selected item to index the table.
        long item = m_list->InsertItem(static_cast<long>(i), wxString::FromUTF8(rows[i].number));
        m_list->SetItem(item, 1, wxString::FromUTF8(rows[i].x));
        m_list->SetItem(item, 2, wxString::FromUTF8(rows[i].y));
    }
    // Every rebuild selects the first row, so Edit and Delete work without a click, and any
    // earlier selection is lost.
    if (!rows.empty())
        m_list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

long CSettingsPage5::SelectedRow() const
{
    // The first selected item, or -1 when none is selected; with single selection it is the only
    // one.
    return m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

void CSettingsPage5::Add()
{
    // A new fixture starts the dialog at number 0, X 0 and Y 0.
    CFixtureInfoDlg dialog(this, m_ui, 0, 0.0, 0.0);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // A false result shows the table's duplicate message and leaves the list as it was.
    if (!m_table.Add(dialog.Number(), dialog.X(), dialog.Y())) {
        m_ui.Message(FixtureTable::kDuplicateMessage);
        return;
    }
    ShowRows();
}

void CSettingsPage5::Edit()
{
    long selected = SelectedRow();
    if (selected < 0) {
        m_ui.Message(kSelectToEdit);
        return;
    }
    const FixtureTable::Row& row = m_table.Rows()[static_cast<size_t>(selected)];
    // The row's stored texts are turned back into the dialog's starting number and coordinates.
    CFixtureInfoDlg dialog(this, m_ui, ParseIntLikeAtoi(row.number), ParseDoubleLikeAtof(row.x),
                           ParseDoubleLikeAtof(row.y));
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The row keeps its index in the table; a false result shows the duplicate message and skips
    // the rebuild.
    if (!m_table.Edit(static_cast<size_t>(selected), dialog.Number(), dialog.X(), dialog.Y())) {
        m_ui.Message(FixtureTable::kDuplicateMessage);
        return;
    }
    ShowRows();
}

void CSettingsPage5::Delete()
{
    long selected = SelectedRow();
    if (selected < 0) {
        m_ui.Message(kSelectToDelete);
        return;
    }
    // Only a Yes answer deletes; any other answer leaves the table as it was.
    if (m_ui.Message("Confirm deleting this fixture?", platform::MB_YESNO) != platform::IDYES)
        return;
    m_table.Delete(static_cast<size_t>(selected));
    ShowRows();
}

bool CSettingsPage5::TakeValues()
{
    // This page never refuses. The copy's entries replace the parameters' fixtures whole, in list
    // order.
    m_params.fixtures = m_table.Entries();
    return true;
}
