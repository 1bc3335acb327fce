/*
 * A settings dialog that lays out path fields, job file extension fields, option checkboxes,
 * capture boxes and maintenance buttons, and leaves every check and decision to
 * CWorkHostSettingsModel. Values flow from m_values into the controls in ShowFields and back in
 * CollectFields. OK collects the fields and lets the model accept a copy; only then are the values
 * kept and the dialog closed. The browse and toggle handlers each update one field or capture box.
 * The clear and repair buttons first have the model read the database field, then ask for
 * confirmation, then work on the job history path built from it.
 */
#include "CWorkHostSettingsDlg.h"

#include "CCadImportDlg.h"
#include "CFolderBrowser.h"
#include "CRasterImportDlg.h"
#include "CWorkHostDlg.h"
#include "IFileChooser.h"
#include "IPrompt.h"
#include "WxPathText.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

// Filters use the wx wildcard form: pairs of description and pattern, separated by "|".
constexpr const char* kDatabaseFilter = "Job History Database Files (*.db)|*.db|All Files (*.*)|*";
constexpr const char* kProjectFilter = "WorkHost Project Files(*.QVA)|*.QVA;*.qva|All Files (*.*)|*";
constexpr const char* kCaptureFilter = "All Files (*.*)|*";

// Adds one row of three cells to a three-column grid: a label, a disabled text field and a "..."
// button. Being disabled, the field cannot be typed into; the browse handlers set it with
// ChangeValue.
wxTextCtrl* AddPathRow(wxWindow* parent, wxFlexGridSizer* grid, const char* label, int fieldId, int browseId)
{
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    auto* field = new wxTextCtrl(parent, fieldId, "", wxDefaultPosition, wxSize(340, -1));
    field->Disable();
    grid->Add(field, 1, wxEXPAND);
    grid->Add(new wxButton(parent, browseId, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT));
    return field;
}

}  // namespace

// The capture boxes start from the stored capture file names, and the model shares the prompt,
// profile and program folder with the dialog.
CWorkHostSettingsDlg::CWorkHostSettingsDlg(wxWindow* parent, Services services, const ProgramSettingsValues& values)
    : wxDialog(parent, kDialogId, "WorkHost Settings"),
      m_services(std::move(services)),
      m_model({m_services.prompt, m_services.profile, m_services.programFolder}),
      m_values(values),
      m_captureInput(CWorkHostSettingsModel::InitialCaptureBox(values.captureInputFile)),
      m_captureOutput(CWorkHostSettingsModel::InitialCaptureBox(values.captureOutputFile))
{
    // Build has to run first, because ShowFields and the FindWindow calls below look up the
    // controls it creates by id.
    Build();
    ShowFields();
    // The project file decides which import buttons are shown. Layout runs afterwards because
    // hiding a button changes the sizes.
    const CWorkHostSettingsModel::ImportButtons imports = CWorkHostSettingsModel::ImportButtonsFor(values.projectFile);
    FindWindow(kCadImport)->Show(imports.cad);
    FindWindow(kRasterImport)->Show(imports.raster);
    Layout();

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseDatabase(); }, kBrowseDatabase);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseProjectFile(); }, kBrowseProjectFile);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_services.editProjectFile)
            m_services.editProjectFile(Field(kProjectFile));
        // As after the CAD and raster options: jobs converted with the project as it was are not sent again.
        if (m_services.deleteConvertedFiles)
            m_services.deleteConvertedFiles();
    }, kEditProject);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseAutoDbi(); }, kBrowseAutoDbi);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCadImport(); }, kCadImport);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRasterImport(); }, kRasterImport);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClearHistory(); }, kClearHistory);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRepairDatabase(); }, kRepairDatabase);
    // The id is captured, so one handler serves both checkboxes of each pair and can tell which
    // one fired.
    for (const int id : {kRunWatch, kAutoPreview})
        Bind(wxEVT_CHECKBOX, [this, id](wxCommandEvent&) { OnCompanionToggled(id); }, id);
    for (const int id : {kCaptureInput, kCaptureOutput})
        Bind(wxEVT_CHECKBOX, [this, id](wxCommandEvent&) { OnCaptureToggled(id); }, id);
}

void CWorkHostSettingsDlg::Build()
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* paths = new wxFlexGridSizer(3, 6, 6);
    paths->AddGrowableCol(1);
    AddPathRow(this, paths, "Job History Database:", kDatabase, kBrowseDatabase);
    AddPathRow(this, paths, "Project File:", kProjectFile, kBrowseProjectFile);
    // In the three-column grid, a spacer on each side puts the Settings button in the field
    // column, right-aligned under the project path, and keeps the next row in step.
    paths->AddSpacer(0);
    paths->Add(new wxButton(this, kEditProject, "Se&ttings..."), 0, wxALIGN_RIGHT);
    paths->AddSpacer(0);
    AddPathRow(this, paths, "AutoDBI Folder:", kAutoDbi, kBrowseAutoDbi);
    column->Add(paths, 0, wxEXPAND | wxALL, 10);

    auto* extensions = new wxStaticBoxSizer(wxVERTICAL, this, "Job File Extensions");
    wxWindow* box = extensions->GetStaticBox();
    // Four columns hold two label-and-field pairs per row, so the four extension lists take two
    // rows.
    auto* grid = new wxFlexGridSizer(4, 6, 8);
    const std::pair<int, const char*> lists[] = {
        {kHpgl, "&HPGL:"}, {kCnc, "&CNC:"}, {kNative, "&Native:"}, {kBinary, "&Binary:"}};
    for (const auto& [id, label] : lists) {
        grid->Add(new wxStaticText(box, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(box, id, "", wxDefaultPosition, wxSize(150, -1)));
    }
    extensions->Add(grid, 0, wxALL, 4);
    column->Add(extensions, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* options = new wxBoxSizer(wxVERTICAL);
    options->Add(new wxCheckBox(this, kRunWatch, "Launch RunWatch on Startup"), 0, wxBOTTOM, 4);
    options->Add(new wxCheckBox(this, kAutoPreview, "Auto Preview on Job Info"), 0, wxBOTTOM, 8);
    auto* captures = new wxFlexGridSizer(2, 4, 8);
    captures->AddGrowableCol(1);
    captures->Add(new wxStaticText(this, wxID_ANY, "Capture Input"), 0, wxALIGN_CENTER_VERTICAL);
    // The capture checkboxes start with an empty label; ShowFields and OnCaptureToggled set it to
    // the capture box's caption.
    captures->Add(new wxCheckBox(this, kCaptureInput, ""), 1, wxEXPAND);
    captures->Add(new wxStaticText(this, wxID_ANY, "Capture Output"), 0, wxALIGN_CENTER_VERTICAL);
    captures->Add(new wxCheckBox(this, kCaptureOutput, ""), 1, wxEXPAND);
    options->Add(captures, 0, wxEXPAND);
    column->Add(options, 0, wxEXPAND | wxALL, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kClearHistory, "C&lear Job History"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kRepairDatabase, "&Repair Database"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kCadImport, "CAD Import..."), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kRasterImport, "Raster Import..."));
    column->Add(buttons, 0, wxLEFT | wxRIGHT, 10);

    // OK is bound to OnOK in the constructor, so the dialog closes only when the model accepts the
    // values.
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(column);
}

std::string CWorkHostSettingsDlg::Field(int id) const
{
    // The cast assumes the id belongs to a wxTextCtrl; callers pass only ids of path and extension
    // fields.
    return WxToPath(static_cast<wxTextCtrl*>(FindWindow(id))->GetValue());
}

void CWorkHostSettingsDlg::ShowFields()
{
    // Each id is paired with a pointer into m_values, so one loop fills every text field.
    // ChangeValue sets the text without sending a text-changed event.
    const std::pair<int, const std::string*> fields[] = {
        {kDatabase, &m_values.database},        {kProjectFile, &m_values.projectFile},
        {kAutoDbi, &m_values.autoDbiPath},      {kHpgl, &m_values.hpglExtension},
        {kCnc, &m_values.cncExtension},         {kNative, &m_values.tarvoExtension},
        {kBinary, &m_values.binaryExtension}};
    for (const auto& [id, value] : fields)
        static_cast<wxTextCtrl*>(FindWindow(id))->ChangeValue(PathToWx(*value));
    static_cast<wxCheckBox*>(FindWindow(kRunWatch))->SetValue(m_values.showRunWatch != 0);
    static_cast<wxCheckBox*>(FindWindow(kAutoPreview))->SetValue(m_values.showVqWithFileInfo != 0);
    for (const auto& [id, box] : {std::pair{kCaptureInput, &m_captureInput}, std::pair{kCaptureOutput, &m_captureOutput}}) {
        auto* check = static_cast<wxCheckBox*>(FindWindow(id));
        check->SetValue(box->checked);
        check->SetLabel(PathToWx(box->caption));
    }
}

// The capture boxes are not read here; m_captureInput and m_captureOutput are kept up to date on
// each toggle instead.
void CWorkHostSettingsDlg::CollectFields()
{
    m_values.database = Field(kDatabase);
    m_values.projectFile = Field(kProjectFile);
    m_values.autoDbiPath = Field(kAutoDbi);
    m_values.hpglExtension = Field(kHpgl);
    m_values.cncExtension = Field(kCnc);
    m_values.tarvoExtension = Field(kNative);
    m_values.binaryExtension = Field(kBinary);
    m_values.showRunWatch = static_cast<wxCheckBox*>(FindWindow(kRunWatch))->GetValue() ? 1 : 0;
    m_values.showVqWithFileInfo = static_cast<wxCheckBox*>(FindWindow(kAutoPreview))->GetValue() ? 1 : 0;
}

// Returns the model's verdict on the database path; the browse and maintenance handlers rely on
// it.
bool CWorkHostSettingsDlg::ReadFields()
{
    CollectFields();
    return m_model.ReadDatabaseField(m_values.database);
}

void CWorkHostSettingsDlg::OnOK()
{
    CollectFields();
    // The model works on a copy, so m_values is replaced only if Accept succeeds. A rejected OK
    // leaves the dialog open with the focus on the database field.
    ProgramSettingsValues values = m_values;
    if (!m_model.Accept(values, m_captureInput, m_captureOutput)) {
        FindWindow(kDatabase)->SetFocus();
        return;
    }
    m_values = values;
    EndDialog(wxID_OK);
}

void CWorkHostSettingsDlg::OnBrowseDatabase()
{
    // Choose gets the default extension, the filter and the current path as a preset. It returns
    // nothing on cancel, which leaves the field unchanged.
    const std::optional<std::string> chosen =
        m_services.files.Choose(this, {"db", kDatabaseFilter, Field(kDatabase)});
    if (!chosen)
        return;
    static_cast<wxTextCtrl*>(FindWindow(kDatabase))->ChangeValue(PathToWx(*chosen));
    // Asks at once whether a new file is to be made; No keeps the path shown.
    ReadFields();
    FindWindow(kProjectFile)->SetFocus();
}

void CWorkHostSettingsDlg::OnBrowseProjectFile()
{
    const std::optional<std::string> chosen =
        m_services.files.Choose(this, {"QVA", kProjectFilter, Field(kProjectFile)});
    if (!chosen)
        return;
    static_cast<wxTextCtrl*>(FindWindow(kProjectFile))->ChangeValue(PathToWx(*chosen));
    // The model's database check runs here too, and then the focus moves on to the first extension
    // field.
    ReadFields();
    FindWindow(kHpgl)->SetFocus();
}

void CWorkHostSettingsDlg::OnBrowseAutoDbi()
{
    // The fields are collected first because ShowFields at the end rewrites every control from
    // m_values, which would drop unsaved edits.
    CollectFields();
    // An empty field browses with a trailing separator, so that the chosen folder keeps one.
    std::string folder = m_values.autoDbiPath.empty() ? std::string("/") : m_values.autoDbiPath;
    CFolderBrowser browser(m_services.folders);
    // A result of 0 means a folder was chosen, written back into folder. On any other result, the
    // stored path is kept.
    if (browser.BrowseForFolder(folder, "Please select the AutoDBI Folder") == 0)
        m_values.autoDbiPath = folder;
    ShowFields();
}

void CWorkHostSettingsDlg::OnCompanionToggled(int id)
{
    auto* check = static_cast<wxCheckBox*>(FindWindow(id));
    // Only checking a box is tested; unchecking is always allowed. If the model finds the
    // companion program missing, the box is unchecked again.
    if (!check->GetValue())
        return;
    const auto companion = id == kRunWatch ? CWorkHostSettingsModel::Companion::RunWatch
                                           : CWorkHostSettingsModel::Companion::PathScope;
    if (!m_model.CompanionPresent(companion))
        check->SetValue(false);
}

void CWorkHostSettingsDlg::OnCaptureToggled(int id)
{
    auto* check = static_cast<wxCheckBox*>(FindWindow(id));
    const auto capture = id == kCaptureInput ? CWorkHostSettingsModel::Capture::Input
                                             : CWorkHostSettingsModel::Capture::Output;
    auto chooseFile = [this](const std::string& preset) {
        return m_services.files.Choose(this, {"", kCaptureFilter, preset});
    };
    CWorkHostSettingsModel::CaptureBox& box = id == kCaptureInput ? m_captureInput : m_captureOutput;
    // The model gets the new checked state and a file chooser, and returns the box to show:
    // whether it stays checked and its caption. Layout runs because the caption's length changes.
    box = m_model.OnCaptureToggled(capture, check->GetValue(), chooseFile);
    check->SetValue(box.checked);
    check->SetLabel(PathToWx(box.caption));
    Layout();
}

void CWorkHostSettingsDlg::OnCadImport()
{
    CCadImportOptions options(Field(kProjectFile), m_services.deleteConvertedFiles);
    CadImportControls controls;
    // If the options cannot load from the project file, their error is shown and no import dialog
    // opens.
    if (!options.Load(controls)) {
        m_services.prompt.MessageBox(options.ErrorText(), "WorkHost", platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    CCadImportDlg dialog(this, options, controls, m_services.prompt);
    dialog.ShowModal();
}

void CWorkHostSettingsDlg::OnRasterImport()
{
    CRasterImportOptions options(Field(kProjectFile), m_services.fileTypes, m_services.deleteConvertedFiles);
    RasterImportControls controls;
    std::string registryNotice;
    if (!options.Load(controls, registryNotice)) {
        m_services.prompt.MessageBox(options.ErrorText(), "WorkHost", platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    // A registry notice is only informational: it is shown, and the import dialog still opens.
    if (!registryNotice.empty())
        m_services.prompt.MessageBox(registryNotice, "WorkHost", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    CRasterImportDlg dialog(this, options, controls, m_services.prompt);
    dialog.ShowModal();
}

CJobHistoryMaintenance CWorkHostSettingsDlg::Maintenance()
{
    // A fresh maintenance object is built on each call, from the log and the callbacks that close
    // and reopen the host's database.
    return CJobHistoryMaintenance(
        {m_services.log, m_services.closeHostDatabase, m_services.openHostDatabase});
}

void CWorkHostSettingsDlg::OnClearHistory()
{
    if (!ReadFields())
        return;
    // If the user declines or the database path is empty, nothing is changed; an empty path also
    // puts the focus on the database field.
    if (!m_model.ConfirmClear(m_values.database)) {
        if (m_values.database.empty())
            FindWindow(kDatabase)->SetFocus();
        return;
    }
    // The busy cursor lasts until the function returns, so it covers the whole clear.
    wxBusyCursor wait;
    Maintenance().Clear(CWorkHostDlg::JobHistoryPath(m_values.database));
}

void CWorkHostSettingsDlg::OnRepairDatabase()
{
    if (!ReadFields())
        return;
    // This follows the same steps as OnClearHistory, with the model's repair confirmation in place
    // of the clear one.
    if (!m_model.ConfirmRepair(m_values.database)) {
        if (m_values.database.empty())
            FindWindow(kDatabase)->SetFocus();
        return;
    }
    wxBusyCursor wait;
    Maintenance().Repair(CWorkHostDlg::JobHistoryPath(m_values.database));
}
