/*
 * Edits the terminal settings held by the sheet's TerminalPageModel. Check boxes and colour texts
 * are built from tables that pair a model option or colour with its control id and label. The
 * controls are stored in arrays indexed by that option or colour. Each check box writes its state
 * to the model when clicked. Font and colour choices go through the sheet's dialogs into the
 * model, after which every colour text is redrawn.
 */
#include "CMainPropertyPage3.h"

#include "CColourText.h"
#include "CMainPropertySheet.h"
#include "PageControls.h"

#include <wx/button.h>
#include <wx/statbox.h>

namespace motionpanel {

using Model3 = TerminalPageModel;

CMainPropertyPage3::CMainPropertyPage3(wxWindow* parent, CMainPropertySheet& sheet) : wxPanel(parent), m_sheet(sheet)
{
    auto* options = new wxStaticBoxSizer(wxVERTICAL, this, "Options");
    wxWindow* box = options->GetStaticBox();
    const std::pair<Model3::Option, std::pair<int, const char*>> boxes[] = {
        {Model3::kStripComments, {IDC_STRIP, "&Strip comments from files when Downloading"}},
        {Model3::kQuickfeed, {IDC_QUICKFEED, "&Predict Extensions using \"Quickfeed\""}},
        {Model3::kNvramRefresh, {IDC_NVRAM, "&Refresh NVRAM File on every entry to Machine Parameters"}},
        {Model3::kSecureDownloads, {IDC_SECURE, "Use Secure &Communications for File Downloads"}},
    };
    for (const auto& [option, control] : boxes) {
        wxCheckBox* check = MakeStateCheckBox(box, control.first, control.second);
        // m_options is indexed by the option, which is how Open finds each box.
        m_options[option] = check;
        options->Add(check, 0, wxALL, 4);
        // A structured binding cannot be captured directly in C++17, so option is copied in as
        // which.
        check->Bind(wxEVT_CHECKBOX, [this, which = option, check](wxCommandEvent&) {
            Model().SetOptionState(which, CheckState(check));
        });
    }
    options->Add(new wxButton(box, IDC_FONT, "&Font..."), 0, wxALL, 4);

    auto* colours = new wxStaticBoxSizer(wxHORIZONTAL, this, "Colors");
    const std::pair<Model3::Colour, std::pair<int, const char*>> texts[] = {
        {Model3::kNormal, {IDC_NORMAL, "Normal..."}},
        {Model3::kErrors, {IDC_ERRORS, "Errors..."}},
        {Model3::kNonPrint, {IDC_NONPRINT, "NonPrint..."}},
    };
    for (const auto& [colour, control] : texts) {
        m_colours[colour] = new CColourText(colours->GetStaticBox(), control.first, control.second,
                                            [this, colour = colour] { ChooseColour(colour); });
        colours->Add(m_colours[colour], 1, wxALL, 8);
    }

    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(options, 0, wxEXPAND | wxALL, 6);
    page->Add(colours, 0, wxEXPAND | wxALL, 6);
    SetSizer(page);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseFont(); }, IDC_FONT);
}

TerminalPageModel& CMainPropertyPage3::Model() { return m_sheet.Model().Terminal(); }

void CMainPropertyPage3::Open()
{
    if (Model().Opened())
        return;
    m_sheet.Model().PageShown(MainSheetModel::kTerminal);
    // Each index from 0 to kOptionCount - 1 serves both as an Option and as the array slot it
    // fills.
    for (int option = 0; option < Model3::kOptionCount; ++option)
        SetCheckState(m_options[option], Model().OptionState(static_cast<Model3::Option>(option)));
    ShowColours();
}

void CMainPropertyPage3::ShowColours()
{
    for (int colour = 0; colour < Model3::kColourCount; ++colour)
        m_colours[colour]->SetColour(Model().ColourOf(static_cast<Model3::Colour>(colour)));
}

void CMainPropertyPage3::ChooseFont()
{
    Model().FontDialogClosed(
        m_sheet.Context().dialogs.ChooseFont(this, Model().Font(), Model().ColourOf(Model3::kNormal)));
    ShowColours();
}

void CMainPropertyPage3::ChooseColour(Model3::Colour colour)
{
    Model().ColourDialogClosed(colour, m_sheet.Context().dialogs.ChooseColour(this, Model().ColourOf(colour)));
    ShowColours();
}

}  // namespace motionpanel
