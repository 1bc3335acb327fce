/*
 * Edits the DNC settings held by the sheet's DncPageModel. Text and check events write each change
 * into the model as it happens. Open fills the controls with ChangeValue, so filling raises no
 * such events. Leaving an extension field or the history field runs the model's leave check
 * through CallAfter, and the history field is then reshown from the model. Browse buttons let the
 * model pick a path, then refresh the field and move the focus on.
 */
#include "CMainPropertyPage2.h"

#include "CMainPropertySheet.h"
#include "PageControls.h"

#include <wx/stattext.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace motionpanel {

using Extension = DncPageModel::Extension;

CMainPropertyPage2::CMainPropertyPage2(wxWindow* parent, CMainPropertySheet& sheet) : wxPanel(parent), m_sheet(sheet)
{
    auto* page = new wxBoxSizer(wxVERTICAL);
    auto* folder = new wxStaticBoxSizer(wxVERTICAL, this, "Display files from this &Directory");
    m_path = AddFieldWithBrowse(folder->GetStaticBox(), folder, IDC_PATH, IDC_PATH_BROWSE);
    auto* history = new wxStaticBoxSizer(wxVERTICAL, this, "Job History File");
    m_history = AddFieldWithBrowse(history->GetStaticBox(), history, IDC_HISTORY, IDC_HISTORY_BROWSE);
    auto* extensions = new wxStaticBoxSizer(wxVERTICAL, this, "File Extensions");
    // Two columns hold a label and its field; column 1 grows, so the fields take the spare width.
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    grid->AddGrowableCol(1);
    auto addExtension = [&](const char* label, int id) {
        grid->Add(new wxStaticText(extensions->GetStaticBox(), wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* field = new wxTextCtrl(extensions->GetStaticBox(), id);
        grid->Add(field, 1, wxEXPAND);
        return field;
    };
    m_hpgl = addExtension("HPGL:", IDC_HPGL);
    m_cnc = addExtension("CNC:", IDC_CNC);
    m_native = addExtension("Native:", IDC_NATIVE);
    extensions->Add(grid, 0, wxEXPAND | wxALL, 4);
    m_translate = MakeStateCheckBox(this, IDC_TRANSLATE, "&Translate HPGL and CNC Job Files to Native (Tarvo)");
    for (wxSizer* group : std::initializer_list<wxSizer*>{folder, history, extensions})
        page->Add(group, 0, wxEXPAND | wxALL, 6);
    page->Add(m_translate, 0, wxALL, 8);
    SetSizer(page);

    m_path->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Model().SetPath(Utf8(m_path->GetValue())); });
    m_history->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Model().SetHistoryFile(Utf8(m_history->GetValue())); });
    for (Extension which : {Extension::Hpgl, Extension::Cnc, Extension::Native}) {
        wxTextCtrl* field = ExtensionField(which);
        // which and field are copied into the lambda, so each of the three fields writes its own
        // extension list.
        field->Bind(wxEVT_TEXT, [this, which, field](wxCommandEvent&) {
            Model().SetExtensions(which, Utf8(field->GetValue()));
        });
        field->Bind(wxEVT_KILL_FOCUS, [this, which](wxFocusEvent& event) {
            // CallAfter runs the check once the focus change has finished; Skip lets the default
            // focus handling proceed.
            CallAfter([this, which] { LeaveExtensions(which); });
            event.Skip();
        });
    }
    m_history->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        CallAfter([this] { LeaveHistoryFile(); });
        event.Skip();
    });
    m_translate->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Model().SetUseTranslator(CheckState(m_translate)); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        Model().BrowsePath(m_sheet.Context().dialogs.Folders());
        // ChangeValue shows the model's path without echoing it back through the text handler.
        m_path->ChangeValue(Wx(Model().Path()));
        m_history->SetFocus();
    }, IDC_PATH_BROWSE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        Model().BrowseHistoryFile(m_sheet.Context().dialogs.Files(), m_sheet.Context().dialogs.Prompt());
        // ShowHistoryFile uses ChangeValue, so the model's chosen file is not written back.
        ShowHistoryFile();
        m_hpgl->SetFocus();
    }, IDC_HISTORY_BROWSE);
}

DncPageModel& CMainPropertyPage2::Model() { return m_sheet.Model().Dnc(); }

wxTextCtrl* CMainPropertyPage2::ExtensionField(Extension which) const
{
    // Any value other than Hpgl or Cnc maps to the native field.
    return which == Extension::Hpgl ? m_hpgl : which == Extension::Cnc ? m_cnc : m_native;
}

void CMainPropertyPage2::Open()
{
    // The page is read once; later showings keep the edited values.
    if (Model().Opened())
        return;
    m_sheet.Model().PageShown(MainSheetModel::kDnc);
    m_path->ChangeValue(Wx(Model().Path()));
    ShowHistoryFile();
    for (Extension which : {Extension::Hpgl, Extension::Cnc, Extension::Native})
        ExtensionField(which)->ChangeValue(Wx(Model().Extensions(which)));
    SetCheckState(m_translate, Model().UseTranslator());
}

void CMainPropertyPage2::ShowHistoryFile() { m_history->ChangeValue(Wx(Model().HistoryFile())); }

void CMainPropertyPage2::LeaveExtensions(Extension which)
{
    Model().LeaveExtensions(which, m_sheet.Context().dialogs.Prompt());
}

void CMainPropertyPage2::LeaveHistoryFile()
{
    Model().LeaveHistoryFile(m_sheet.Context().dialogs.Prompt());
    // The field is redrawn from the model after its leave check runs.
    ShowHistoryFile();
}

}  // namespace motionpanel
