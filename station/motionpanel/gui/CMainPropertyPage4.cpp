/*
 * Edits the job queue file of the sheet's JobQueuePageModel. Typing stores each change, leaving
 * the field runs the model's check after the focus has moved, and browsing lets the model pick the
 * file.
 */
#include "CMainPropertyPage4.h"

#include "CMainPropertySheet.h"
#include "PageControls.h"

#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace motionpanel {

CMainPropertyPage4::CMainPropertyPage4(wxWindow* parent, CMainPropertySheet& sheet) : wxPanel(parent), m_sheet(sheet)
{
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Job Queue File");
    m_file = AddFieldWithBrowse(group->GetStaticBox(), group, IDC_FILE, IDC_BROWSE);
    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(group, 0, wxEXPAND | wxALL, 6);
    SetSizer(page);

    m_file->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Model().SetFile(Utf8(m_file->GetValue())); });
    m_file->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        // The check is deferred with CallAfter; Skip keeps the default focus handling.
        CallAfter([this] { LeaveFile(); });
        event.Skip();
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        Model().BrowseFile(m_sheet.Context().dialogs.Files(), m_sheet.Context().dialogs.Prompt());
        m_file->ChangeValue(Wx(Model().File()));
    }, IDC_BROWSE);
}

JobQueuePageModel& CMainPropertyPage4::Model() { return m_sheet.Model().JobQueue(); }

void CMainPropertyPage4::Open()
{
    if (Model().Opened())
        return;
    m_sheet.Model().PageShown(MainSheetModel::kJobQueue);
    m_file->ChangeValue(Wx(Model().File()));
}

void CMainPropertyPage4::LeaveFile()
{
    Model().LeaveFile(m_sheet.Context().dialogs.Prompt());
    // The field is reshown from the model with ChangeValue, so no text event echoes it back.
    m_file->ChangeValue(Wx(Model().File()));
}

}  // namespace motionpanel
