/*
 * Builds the File Settings page as rows of a label, a path field and a browse button, each row
 * bound to one std::string in ProjectFileParams. Each field converts between the stored path text
 * and the text on screen. ShowValues fills the fields, and TakeValues writes every field back
 * without checks. The first row browses for a folder; the others use an open-file dialog with
 * their own title, extension and filter.
 */
#include "CSettingsPage1.h"

#include "CFolderBrowser.h"
#include "OpenFileDialog.h"
#include "SettingsControlIds.h"
#include "WxFolderDialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace SetupDeskIds;

namespace {

// Shared by the four rows that pick .TR files. Description and pattern alternate, separated by
// bars.
const char* const kTarvoFilter = "Tarvo Files (*.TR,*.INI)|*.TR;*.INI|Text Files (*.TXT)|*.TXT|All Files (*.*)|*.*||";

}  // namespace

CSettingsPage1::CSettingsPage1(wxWindow* book, ProjectFileParams& params, SetupDeskUi& ui)
    : CSettingsPageBase(book, SettingsPage::FileSettings, params, ui)
{
    auto* page = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(3, wxSize(6, 6));
    grid->AddGrowableCol(1);
    // This row passes no title, extension or filter. The browse handler tells it apart by its
    // button id, not by these nulls.
    AddRow(*grid, "&Default Directory", kDefaultDirectory, kBrowseDefaultDirectory, &params.ucPath);
    AddRow(*grid, "&Init File:", kInitFile, kBrowseInitFile, &params.initFile, "Specify Init File", ".TR",
           kTarvoFilter);
    AddRow(*grid, "&Setup File:", kSetupFile, kBrowseSetupFile, &params.setupFile, "Specify Setup File", ".RQS",
           "Setup Files (*.RQS)|*.RQS|All Files (*.*)|*.*||");
    AddRow(*grid, "&NVRAM:", kNvramFile, kBrowseNvramFile, &params.nvramFile, "Specify NVRAM File", ".TR",
           kTarvoFilter);
    AddRow(*grid, "&Firmware:", kFirmwareFile, kBrowseFirmwareFile, &params.firmwareFile, "Specify Firmware File",
           ".BIN", "Firmware Files (*.BIN)|*.BIN|All Files (*.*)|*.*||");
    AddRow(*grid, "Self&Test:", kSelfTestFile, kBrowseSelfTestFile, &params.selfTestFile, "Specify SelfTest File",
           ".TR", kTarvoFilter);
    AddRow(*grid, "&Units Conv:", kUnitsConvFile, kBrowseUnitsConvFile, &params.unitsConvFile,
           "Specify Units Conversion File", ".TR", kTarvoFilter);
    page->Add(grid, 0, wxEXPAND | wxALL, 8);
    AddHelpDisplay(*page);
    SetSizer(page);
    ShowValues();
}

void CSettingsPage1::AddRow(wxSizer& grid, const char* label, int fieldId, int buttonId, std::string* value,
                            const char* title, const char* extension, const char* filter)
{
    grid.Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    auto* field = new wxTextCtrl(this, fieldId, wxEmptyString, wxDefaultPosition, wxSize(320, -1));
    grid.Add(field, 1, wxEXPAND);
    auto* button = new wxButton(this, buttonId, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    grid.Add(button);
    ReportFocus({field, button});
    m_rows.push_back({std::make_unique<StoredTextField>(*field, StoredTextField::Encoding::Path), value, buttonId,
                      title, extension, filter});
    // The handler captures the row's index rather than a reference, because m_rows can reallocate
    // as later rows are pushed.
    size_t index = m_rows.size() - 1;
    button->Bind(wxEVT_BUTTON, [this, index](wxCommandEvent&) {
        FileRow& row = m_rows[index];
        if (row.buttonId == kBrowseDefaultDirectory)
            BrowseFolder(row);
        else
            BrowseFile(row);
    });
}

void CSettingsPage1::ShowValues()
{
    for (FileRow& row : m_rows)
        row.field->Show(*row.value);
}

bool CSettingsPage1::TakeValues()
{
    // Always succeeds: paths are taken as typed.
    for (FileRow& row : m_rows)
        *row.value = row.field->Stored();
    return true;
}

void CSettingsPage1::BrowseFolder(FileRow& row)
{
    std::string folder = row.field->Stored();
    WxFolderDialog dialog;
    // The folder dialog starts at the field's current value, and the field changes only when
    // BrowseForFolder returns 0.
    if (CFolderBrowser(dialog).BrowseForFolder(folder, "Select Default Folder") == 0)
        row.field->SetFromStored(folder);
}

void CSettingsPage1::BrowseFile(FileRow& row)
{
    OpenFileDialog dialog{row.title, row.defaultExtension, row.filter};
    // A result that tests false leaves the field unchanged.
    if (auto chosen = dialog.Run(this, row.field->Stored()))
        row.field->SetFromStored(*chosen);
}
