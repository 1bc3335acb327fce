/*
 * Edits the folder loop settings of the sheet's FolderLoopPageModel: the inbox and outbox folders,
 * the refresh interval and the empty-outbox check box. The two folders share one setup loop that
 * binds each field's text event and its browse button to the matching Folder. Typing and clicking
 * store each change in the model at once. Open fills the controls only once, with ChangeValue, so
 * no change echoes back.
 */
#include "CMainPropertyPage5.h"

#include "CMainPropertySheet.h"
#include "PageControls.h"

#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace motionpanel {

using Folder = FolderLoopPageModel::Folder;

CMainPropertyPage5::CMainPropertyPage5(wxWindow* parent, CMainPropertySheet& sheet) : wxPanel(parent), m_sheet(sheet)
{
    auto* folders = new wxStaticBoxSizer(wxVERTICAL, this, "Folder Loop Directories");
    wxWindow* box = folders->GetStaticBox();
    folders->Add(new wxStaticText(box, wxID_ANY, "&Inbox Directory:"), 0, wxLEFT | wxTOP, 4);
    // The two browse labels differ so that each button gets its own mnemonic key.
    m_inbox = AddFieldWithBrowse(box, folders, IDC_INBOX, IDC_INBOX_BROWSE, "&Browse");
    folders->Add(new wxStaticText(box, wxID_ANY, "&Outbox Directory:"), 0, wxLEFT | wxTOP, 4);
    m_outbox = AddFieldWithBrowse(box, folders, IDC_OUTBOX, IDC_OUTBOX_BROWSE, "B&rowse");

    auto* misc = new wxStaticBoxSizer(wxVERTICAL, this, "Misc Settings");
    auto* refreshRow = new wxBoxSizer(wxHORIZONTAL);
    refreshRow->Add(new wxStaticText(misc->GetStaticBox(), wxID_ANY, "&Refresh Interval (in seconds):"), 0,
                    wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_refresh = new wxTextCtrl(misc->GetStaticBox(), IDC_REFRESH, "", wxDefaultPosition, wxSize(80, -1));
    refreshRow->Add(m_refresh, 0);
    misc->Add(refreshRow, 0, wxALL, 4);
    m_emptyOutbox = MakeStateCheckBox(misc->GetStaticBox(), IDC_EMPTY_OUTBOX, "&Empty OutBox On Exit:");
    misc->Add(m_emptyOutbox, 0, wxALL, 4);

    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(folders, 0, wxEXPAND | wxALL, 6);
    page->Add(misc, 0, wxEXPAND | wxALL, 6);
    SetSizer(page);

    for (auto [field, which] : {std::pair{m_inbox, Folder::Inbox}, std::pair{m_outbox, Folder::Outbox}}) {
        // Structured bindings cannot be captured in C++17, so field and which are copied in by
        // name.
        field->Bind(wxEVT_TEXT, [this, field = field, which = which](wxCommandEvent&) {
            Model().SetFolder(which, Utf8(field->GetValue()));
        });
        // The button id is chosen from which, so each browse button updates only its own folder
        // and field.
        Bind(wxEVT_BUTTON, [this, field = field, which = which](wxCommandEvent&) {
            Model().BrowseFolder(which, m_sheet.Context().dialogs.Folders());
            field->ChangeValue(Wx(Model().FolderText(which)));
            field->SetFocus();
        }, which == Folder::Inbox ? IDC_INBOX_BROWSE : IDC_OUTBOX_BROWSE);
    }
    // The interval is handed over as the typed text.
    m_refresh->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Model().SetRefreshSeconds(Utf8(m_refresh->GetValue())); });
    m_emptyOutbox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Model().SetEmptyOutbox(CheckState(m_emptyOutbox)); });
}

FolderLoopPageModel& CMainPropertyPage5::Model() { return m_sheet.Model().FolderLoop(); }

void CMainPropertyPage5::Open()
{
    // The page is read once; later showings keep the edited values.
    if (Model().Opened())
        return;
    m_sheet.Model().PageShown(MainSheetModel::kFolderLoop);
    m_inbox->ChangeValue(Wx(Model().FolderText(Folder::Inbox)));
    m_outbox->ChangeValue(Wx(Model().FolderText(Folder::Outbox)));
    m_refresh->ChangeValue(Wx(Model().RefreshSeconds()));
    SetCheckState(m_emptyOutbox, Model().EmptyOutbox());
}

}  // namespace motionpanel
