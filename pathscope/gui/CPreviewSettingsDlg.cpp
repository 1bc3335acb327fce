/*
 * Builds the settings dialog's controls and moves data between them and the public `values`
 * struct. ShowModal first runs Initialise, which fills the font list and the controls, and
 * snapshots `values` so Cancel can restore it. Some handlers (edit box, barcode type, font choice)
 * write `values` at once, while text fields are read back only by TransferDataFromWindow, which
 * OnOk calls before validating. The source-style editor is laid out but hidden. A left click on
 * the dialog is hit-tested against the sample's screen rectangle and, on a hit, opens the injected
 * font chooser for the selected style.
 */
#include "CPreviewSettingsDlg.h"

#include "CFolderBrowser.h"
#include "PathScopeProfile.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/fontdlg.h>
#include <wx/fontenum.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>

using pathscope_profile::FontStyle;

namespace {

const char* const kStyleNames[] = {"Normal Text", "Step Mode Highlight", "Slew Moves", "Machine Moves",
                                   "Feedrates", "Tool Calls", "Spindle Speeds"};
const wxString kWidths[] = {"32", "512", "1024"};
const wxString kHeights[] = {"16", "32", "512", "1024"};
constexpr int kStaticFieldWidth = 70;
const wxSize kFormattingSize(280, 90);

wxString FromUtf8(const std::string& text) { return wxString::FromUTF8(text); }
std::string ToUtf8(const wxString& text) { return text.utf8_string(); }

// Colours are packed with red in the low byte, then green, then blue: 0x0000FF gives pure red and
// 0xFF0000 pure blue. ToColorWord packs them back the same way.
wxColour FromColorWord(std::uint32_t color)
{
    return wxColour(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

std::uint32_t ToColorWord(const wxColour& colour)
{
    return std::uint32_t(colour.Red()) | (std::uint32_t(colour.Green()) << 8) | (std::uint32_t(colour.Blue()) << 16);
}

// For example, a height of -16 asks for a 16-pixel character height. A weight of 0 or below keeps
// the default weight, and a positive weight is clamped to 1..1000 (1500 becomes 1000).
wxFont FontOf(const FontStyle& style)
{
    // A negative height is the character height in pixels; 0 leaves the size to the toolkit.
    wxFontInfo info = style.height != 0 ? wxFontInfo(wxSize(0, std::abs(style.height))) : wxFontInfo();
    info.FaceName(FromUtf8(style.name)).Italic(style.italic).Underlined(style.underline)
        .Strikethrough(style.strikeOut);
    if (style.weight > 0)
        info.Weight(std::clamp(style.weight, 1, 1000));
    return wxFont(info);
}

wxStaticText* Label(wxWindow* parent, const char* text) { return new wxStaticText(parent, wxID_ANY, text); }

void AddRow(wxFlexGridSizer* grid, wxWindow* parent, const char* label, wxWindow* field)
{
    grid->Add(Label(parent, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(field, 1, wxEXPAND);
}

}  // namespace

CPreviewSettingsDlg::CPreviewSettingsDlg(wxWindow* parent, platform::IPrompt& prompt, IFolderDialog& folders,
                                         FontChooser chooseFont, FontLister listFonts)
    : wxDialog(parent, wxID_ANY, "Program Settings"),
      m_prompt(prompt),
      m_folders(folders),
      m_chooseFont(std::move(chooseFont)),
      m_listFonts(std::move(listFonts))
{
    CreateControls();
    // The style editor is hidden and so gets no mouse events; a click in its area reaches the
    // dialog's own left-down handler instead.
    Bind(wxEVT_LEFT_DOWN, &CPreviewSettingsDlg::OnLeftDown, this);
    Bind(wxEVT_BUTTON, &CPreviewSettingsDlg::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseDncFolder(); }, kDncBrowse);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ClickEditBox(); }, kEnableEditing);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ChooseBarcodeType(1); }, kBarcode1D);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ChooseBarcodeType(2); }, kBarcode2D);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { SelectStyle(m_styleList->GetSelection()); }, kStyleList);
}

void CPreviewSettingsDlg::CreateControls()
{
    auto* extensions = new wxStaticBoxSizer(wxVERTICAL, this, "File Extensions");
    wxWindow* box = extensions->GetStaticBox();
    auto* extensionGrid = new wxFlexGridSizer(2, 4, 6);
    extensionGrid->AddGrowableCol(1);
    m_hpgl = new wxTextCtrl(box, kHpglEdit);
    m_cnc = new wxTextCtrl(box, kCncEdit);
    m_tarvo = new wxTextCtrl(box, kTarvoEdit);
    AddRow(extensionGrid, box, "&HPGL:", m_hpgl);
    AddRow(extensionGrid, box, "&CNC:", m_cnc);
    AddRow(extensionGrid, box, "&Native:", m_tarvo);
    extensions->Add(extensionGrid, 0, wxEXPAND | wxALL, 4);

    auto* barcode = new wxStaticBoxSizer(wxVERTICAL, this, "Barcode Options");
    box = barcode->GetStaticBox();
    m_barcode1D = new wxRadioButton(box, kBarcode1D, "1D Barcode", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_barcode2D = new wxRadioButton(box, kBarcode2D, "2D Barcode");
    m_barcodeFont = new wxComboBox(box, kBarcodeFont, "", wxDefaultPosition, wxSize(180, -1), 0, nullptr,
                                   wxCB_DROPDOWN | wxCB_SORT);
    m_width = new wxTextCtrl(box, kBarcodeWidth, "", wxDefaultPosition, wxSize(kStaticFieldWidth, -1));
    m_height = new wxTextCtrl(box, kBarcodeHeight, "", wxDefaultPosition, wxSize(kStaticFieldWidth, -1));
    auto* barcodeGrid = new wxFlexGridSizer(2, 4, 6);
    barcodeGrid->AddGrowableCol(1);
    barcodeGrid->Add(m_barcode1D, 0, wxALIGN_CENTER_VERTICAL);
    barcodeGrid->Add(m_barcode2D, 0, wxALIGN_CENTER_VERTICAL);
    AddRow(barcodeGrid, box, "&Barcode Font:", m_barcodeFont);
    AddRow(barcodeGrid, box, "&Width:", m_width);
    AddRow(barcodeGrid, box, "&Height:", m_height);
    barcode->Add(barcodeGrid, 0, wxEXPAND | wxALL, 4);

    auto* dnc = new wxBoxSizer(wxHORIZONTAL);
    m_dncPath = new wxTextCtrl(this, kDncPath);
    m_dncPath->Disable();
    dnc->Add(Label(this, "DNC Path:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    dnc->Add(m_dncPath, 1, wxALIGN_CENTER_VERTICAL);
    dnc->Add(new wxButton(this, kDncBrowse, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0, wxLEFT, 4);

    auto* raster = new wxStaticBoxSizer(wxVERTICAL, this, "Raster Options");
    box = raster->GetStaticBox();
    m_maxX = new wxChoice(box, kMaxX, wxDefaultPosition, wxDefaultSize, 3, kWidths);
    m_maxY = new wxChoice(box, kMaxY, wxDefaultPosition, wxDefaultSize, 4, kHeights);
    m_maxPixel = new wxRadioButton(box, kMaxPixel, "Max Pixel", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_pixelAveraging = new wxRadioButton(box, kPixelAveraging, "Pixel Averaging");
    auto* rasterGrid = new wxFlexGridSizer(2, 4, 6);
    AddRow(rasterGrid, box, "Max &X Pixels:", m_maxX);
    AddRow(rasterGrid, box, "Max &Y Pixels:", m_maxY);
    rasterGrid->Add(Label(box, "Scaling &Method:"), 0, wxALIGN_CENTER_VERTICAL);
    auto* scaling = new wxBoxSizer(wxVERTICAL);
    scaling->Add(m_maxPixel);
    scaling->Add(m_pixelAveraging);
    rasterGrid->Add(scaling);
    raster->Add(rasterGrid, 0, wxEXPAND | wxALL, 4);

    m_editing = new wxCheckBox(this, kEnableEditing, kEditLabel, wxDefaultPosition, wxDefaultSize, wxCHK_3STATE);
    m_verbose = new wxCheckBox(this, kVerboseDrills, "&Verbose Gang Drill Presentations");

    // The style editor is made but hidden; its place stays empty, and a click there edits the style's font.
    m_formattingGroup = new wxStaticBox(this, wxID_ANY, "&Source Code Formatting");
    m_styleList = new wxChoice(this, kStyleList);
    for (const char* name : kStyleNames)
        m_styleList->Append(name);
    m_sample = new wxStaticText(this, kSample, "Sample Text", wxDefaultPosition, wxDefaultSize,
                                wxST_NO_AUTORESIZE);
    for (wxWindow* hidden : {static_cast<wxWindow*>(m_formattingGroup), static_cast<wxWindow*>(m_styleList),
                             static_cast<wxWindow*>(m_sample)})
        hidden->Hide();

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(extensions, 0, wxEXPAND | wxBOTTOM, 8);
    left->Add(barcode, 0, wxEXPAND | wxBOTTOM, 8);
    left->Add(dnc, 0, wxEXPAND);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(raster, 0, wxEXPAND | wxBOTTOM, 8);
    right->Add(m_editing, 0, wxBOTTOM, 6);
    right->Add(m_verbose, 0, wxBOTTOM, 8);
    // The spacer reserves the hidden group's area in the layout. PlaceHiddenGroup later reads the
    // spacer's rectangle to position the hidden controls by hand.
    m_formattingSpace = right->Add(kFormattingSize.x, kFormattingSize.y);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left, 1, wxEXPAND | wxRIGHT, 12);
    columns->Add(right, 0, wxEXPAND);

    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, "OK"));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, "Cancel"));
    buttons->Realize();
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(columns, 1, wxEXPAND | wxALL, 10);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    // This has to follow SetSizerAndFit, because the spacer's rectangle is only known once the
    // sizer has laid out the dialog.
    PlaceHiddenGroup();
}

void CPreviewSettingsDlg::PlaceHiddenGroup()
{
    // The list sits 8 px in from each side and 20 px below the group's top, and the sample fills
    // the space between the list and the group's bottom. With a 280×90 area and a 25 px list, the
    // sample starts 20+25+6 = 51 px down. Its height is 89−51−6 = 32 px, because GetBottom is the
    // area's top plus 89.
    const wxRect space = m_formattingSpace->GetRect();
    m_formattingGroup->SetSize(space);
    m_styleList->SetSize(space.x + 8, space.y + 20, space.width - 16, -1);
    const int sampleTop = space.y + 20 + m_styleList->GetSize().y + 6;
    m_sample->SetSize(space.x + 8, sampleTop, space.width - 16, space.GetBottom() - sampleTop - 6);
}

int CPreviewSettingsDlg::ShowModal()
{
    if (!Initialise()) {
        m_prompt.MessageBox("Unable to enumerate the fonts!", pathscope_profile::kApplication,
                            platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return wxID_CANCEL;
    }
    // The clicks change some values at once; Cancel takes them all back.
    const PreviewSettingsValues filled = values;
    // Anything other than OK, including closing the window, restores the snapshot. This also
    // undoes fields that OnOk had already copied in before its size check failed.
    const int result = wxDialog::ShowModal();
    if (result != wxID_OK)
        values = filled;
    return result;
}

bool CPreviewSettingsDlg::Initialise()
{
    m_fontFaces = m_listFonts();
    if (m_fontFaces.empty())
        return false;
    m_barcodeFont->Clear();
    for (const std::string& face : m_fontFaces)
        m_barcodeFont->Append(FromUtf8(face));
    // Cleared on every showing, so it only records edit-box clicks made during this run.
    values.editChoiceChanged = false;
    TransferDataToWindow();
    // Set after TransferDataToWindow, and directly as text, so a stored face that is not in the
    // enumerated list still shows.
    m_barcodeFont->SetValue(FromUtf8(values.barcodeFont));
    // A choice list holds numeric strings. Its entries and the stored number go to
    // FirstEntryStartingWith, and the index it returns becomes the selection.
    const auto select = [](wxChoice* list, int value) {
        std::vector<std::string> entries;
        for (unsigned i = 0; i < list->GetCount(); ++i)
            entries.push_back(ToUtf8(list->GetString(i)));
        list->SetSelection(FirstEntryStartingWith(entries, value));
    };
    select(m_maxX, values.maxXRastor);
    select(m_maxY, values.maxYRastor);
    // The session-only label is shown only while that state holds; ClickEditBox restores the
    // normal label when the user leaves it.
    if (values.editState == kEditSessionOnly)
        m_editing->SetLabel(kSessionEditLabel);
    SelectStyle(0);
    // Any stored type other than 2 is treated as 1. That choice is also written back to
    // values.barcodeType, so a stored 0 leaves the dialog as 1.
    ChooseBarcodeType(values.barcodeType == 2 ? 2 : 1);
    return true;
}

bool CPreviewSettingsDlg::TransferDataToWindow()
{
    // ChangeValue sets the text without raising a text-changed event.
    m_hpgl->ChangeValue(FromUtf8(values.hpglExtension));
    m_cnc->ChangeValue(FromUtf8(values.cncExtension));
    m_tarvo->ChangeValue(FromUtf8(values.tarvoExtension));
    m_width->ChangeValue(FromUtf8(values.barcodeWidth));
    m_height->ChangeValue(FromUtf8(values.barcodeHeight));
    m_dncPath->ChangeValue(FromUtf8(values.dncFolder));
    // GTK always shows one radio of a group; a choice that is neither stays as it was unless the user picks one.
    if (values.scalingChoice == 0 || values.scalingChoice == 1)
        (values.scalingChoice == 0 ? m_maxPixel : m_pixelAveraging)->SetValue(true);
    m_barcode1D->SetValue(values.barcodeType != 2);
    m_barcode2D->SetValue(values.barcodeType == 2);
    // Unchecked means not allowed and checked means allowed. Every other state, session-only
    // included, shows as the undetermined third state.
    SetEditBox(values.editState);
    m_verbose->SetValue(values.verboseDrills);
    return true;
}

bool CPreviewSettingsDlg::TransferDataFromWindow()
{
    values.hpglExtension = ToUtf8(m_hpgl->GetValue());
    values.cncExtension = ToUtf8(m_cnc->GetValue());
    values.tarvoExtension = ToUtf8(m_tarvo->GetValue());
    values.barcodeWidth = ToUtf8(m_width->GetValue());
    values.barcodeHeight = ToUtf8(m_height->GetValue());
    values.dncFolder = ToUtf8(m_dncPath->GetValue());
    // An unshown stored choice (say 5) survives unless the user picks Pixel Averaging. The Max
    // Pixel radio that GTK selects on its own cannot be told apart from a real pick, so it does
    // not overwrite the stored value.
    const bool scalingShown = values.scalingChoice == 0 || values.scalingChoice == 1;
    const int scalingOnScreen = m_pixelAveraging->GetValue() ? 1 : 0;
    if (scalingShown || scalingOnScreen != 0)
        values.scalingChoice = scalingOnScreen;
    // The barcode font and raster limits are read in OnOk, and the edit state and barcode type are
    // kept current by their click handlers, so this method does not read them.
    values.verboseDrills = m_verbose->GetValue();
    return true;
}

void CPreviewSettingsDlg::SetEditBox(int state)
{
    m_editing->Set3StateValue(state == kEditNotAllowed ? wxCHK_UNCHECKED
                              : state == kEditAllowed  ? wxCHK_CHECKED
                                                       : wxCHK_UNDETERMINED);
}

void CPreviewSettingsDlg::ClickEditBox()
{
    const int previous = values.editState;
    // The checkbox's own toggle is overwritten: the state comes from EditStateAfterClick on the
    // previous stored state, not from what wx switched the box to.
    values.editState = EditStateAfterClick(previous);
    SetEditBox(values.editState);
    if (previous == kEditSessionOnly)
        m_editing->SetLabel(kEditLabel);
    values.editChoiceChanged = true;
}

void CPreviewSettingsDlg::ChooseBarcodeType(int type)
{
    // A 1D barcode uses only the font, and a 2D barcode uses only width and height; the unused
    // fields are disabled. Both radios are set here so calling this from code keeps them in step.
    m_barcodeFont->Enable(type == 1);
    m_width->Enable(type == 2);
    m_height->Enable(type == 2);
    m_barcode1D->SetValue(type == 1);
    m_barcode2D->SetValue(type == 2);
    values.barcodeType = type;
}

void CPreviewSettingsDlg::BrowseDncFolder()
{
    // Typed text is saved to values first, because TransferDataToWindow afterwards reloads every
    // field from values and would otherwise discard it. The path field itself is disabled, so the
    // browser is the only way to change it.
    TransferDataFromWindow();
    CFolderBrowser browser(m_folders);
    browser.BrowseForFolder(values.dncFolder, "Please select the DNC Folder");
    TransferDataToWindow();
}

void CPreviewSettingsDlg::SelectStyle(int index)
{
    // Indexes outside 0..kFontStyleCount−1, including the −1 of an empty selection, are ignored.
    if (index < 0 || index >= pathscope_profile::kFontStyleCount)
        return;
    m_styleList->SetSelection(index);
    ApplyStyleToSample();
}

void CPreviewSettingsDlg::ApplyStyleToSample()
{
    // With no selection (−1), the first style is used.
    const FontStyle& style = values.fonts[std::max(0, m_styleList->GetSelection())];
    m_sample->SetFont(FontOf(style));
    m_sample->SetForegroundColour(FromColorWord(style.color));
    // The sample shows the style's face name in that face and colour, preceded by a space.
    m_sample->SetLabel(" " + FromUtf8(style.name));
    m_sample->Refresh();
}

wxRect CPreviewSettingsDlg::SampleScreenRect() const
{
    // The sample's parent is the dialog, so its rectangle is in dialog client coordinates and
    // ClientToScreen converts it.
    const wxRect rect = m_sample->GetRect();
    return wxRect(ClientToScreen(rect.GetPosition()), rect.GetSize());
}

bool CPreviewSettingsDlg::ClickAt(const wxPoint& screenPoint)
{
    if (!SampleScreenRect().Contains(screenPoint))
        return false;
    const int index = std::max(0, m_styleList->GetSelection());
    // The chooser works on a copy, which is stored back only when it returns true. A cancelled
    // chooser still makes ClickAt return true, because the click did land on the sample.
    FontStyle style = values.fonts[index];
    if (m_chooseFont(this, style)) {
        values.fonts[index] = style;
        ApplyStyleToSample();
    }
    return true;
}

void CPreviewSettingsDlg::OnLeftDown(wxMouseEvent& event)
{
    // Skip lets the default mouse handling continue as well.
    event.Skip();
    ClickAt(ClientToScreen(event.GetPosition()));
}

void CPreviewSettingsDlg::OnOk(wxCommandEvent&)
{
    std::vector<std::string> listed;
    for (unsigned i = 0; i < m_barcodeFont->GetCount(); ++i)
        listed.push_back(ToUtf8(m_barcodeFont->GetString(i)));
    // A typed face replaces the stored one only when FindIgnoringCase matches it against the
    // listed faces; any other text leaves values.barcodeFont unchanged.
    if (const auto name = FindIgnoringCase(listed, ToUtf8(m_barcodeFont->GetValue())))
        values.barcodeFont = *name;
    // A list left without a selection keeps the value it was given.
    if (m_maxX->GetSelection() != wxNOT_FOUND)
        values.maxXRastor = std::atoi(m_maxX->GetStringSelection().utf8_str());
    if (m_maxY->GetSelection() != wxNOT_FOUND)
        values.maxYRastor = std::atoi(m_maxY->GetStringSelection().utf8_str());
    TransferDataFromWindow();
    // When the size check fails the dialog stays open and the fields copied above stay in values.
    // A later Cancel brings back the snapshot taken in ShowModal.
    if (const auto error = BarcodeSizeError(values.barcodeWidth, values.barcodeHeight)) {
        m_prompt.MessageBox(*error, pathscope_profile::kApplication, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    EndModal(wxID_OK);
}

bool CPreviewSettingsDlg::ChooseFontWithDialog(wxWindow* parent, FontStyle& style)
{
    wxFontData data;
    data.SetInitialFont(FontOf(style));
    data.SetColour(FromColorWord(style.color));
    data.EnableEffects(true);
    wxFontDialog dialog(parent, data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    const wxFontData& chosen = dialog.GetFontData();
    const wxFont font = chosen.GetChosenFont();
    // The height is stored negative in pixels, the form FontOf reads back: a 16-pixel font becomes
    // −16, and a zero pixel size becomes −1.
    style.height = -std::max(1, font.GetPixelSize().y);
    style.weight = font.GetNumericWeight();
    // Any slant other than normal, oblique included, counts as italic.
    style.italic = font.GetStyle() != wxFONTSTYLE_NORMAL;
    // The face name is cut to its first 31 bytes of UTF-8.
    style.name = ToUtf8(font.GetFaceName()).substr(0, 31);
    style.strikeOut = font.GetStrikethrough();
    style.underline = font.GetUnderlined();
    style.color = ToColorWord(chosen.GetColour());
    return true;
}

std::vector<std::string> CPreviewSettingsDlg::ListDisplayFonts()
{
    std::vector<std::string> faces;
    for (const wxString& face : wxFontEnumerator::GetFacenames())
        faces.push_back(ToUtf8(face));
    return faces;
}
