/*
 * Edits the machine settings: the origin corner and axis swap with a drawn picture, six table
 * limits, the raster orientation, crop, invert and the drill definition file. Origin choices go
 * into an OriginSetting copy, which updates the picture at once but reaches the parameters only in
 * TakeValues, together with the limits, crop, invert and drill path. The raster orientation
 * differs: each choice is written to the parameters as soon as it is made. TakeValues checks every
 * number before it stores any, so a refused field leaves all the parameters untouched.
 */
#include "CSettingsPage6.h"

#include "CDrillFileDialog.h"
#include "FieldText.h"
#include "ProjectValueRules.h"
#include "HelpTopics.h"
#include "OriginIcons.h"
#include "SettingsControlIds.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace SetupDeskIds;

CSettingsPage6::CSettingsPage6(wxWindow* book, ProjectFileParams& params, SetupDeskUi& ui)
    : CSettingsPageBase(book, SettingsPage::MachineSettings, params, ui), m_origin(params.origin)
{
    auto* page = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);

    auto* originBox = new wxBoxSizer(wxVERTICAL);
    originBox->Add(new wxStaticText(this, wxID_ANY, "Location of Origin"), 0, wxBOTTOM, 2);
    m_corner = new wxChoice(this, kOriginCorner);
    // The selection index 0 to 3 is the corner number handed to the origin setting. This order
    // matches OriginIcons, where corners 1 and 2 are east and corners 2 and 3 are north.
    for (const char* corner : {"Southwest", "Southeast", "Northeast", "Northwest"})
        m_corner->Append(corner);
    originBox->Add(m_corner, 0, wxBOTTOM, 4);
    m_swap = new wxCheckBox(this, kSwapAxes, "Swap Axis");
    originBox->Add(m_swap, 0, wxBOTTOM, 4);
    // A blank bitmap of the icon size holds the space until ShowOriginIcon sets the picture.
    m_icon = new wxStaticBitmap(this, kOriginIcon, wxBitmap(OriginIcons::kSize, OriginIcons::kSize));
    originBox->Add(m_icon);
    top->Add(originBox, 0, wxALL, 8);

    auto* tableBox = new wxStaticBoxSizer(wxVERTICAL, this, "Table Size");
    wxWindow* group = tableBox->GetStaticBox();
    auto* grid = new wxFlexGridSizer(3, wxSize(6, 4));
    // Row by row, each axis puts its low field in m_table[axis] and its high field in m_table[axis
    // + 3], so Z's fields are indexes 2 and 5.
    const int ids[3][2] = {{kXLow, kXHigh}, {kYLow, kYHigh}, {kZLow, kZHigh}};
    const char* labels[3] = {"X:", "Y:", "Z Stroke:"};
    for (int axis = 0; axis < 3; ++axis) {
        grid->Add(new wxStaticText(group, wxID_ANY, labels[axis]), 0, wxALIGN_CENTER_VERTICAL);
        m_table[axis] = new wxTextCtrl(group, ids[axis][0], wxEmptyString, wxDefaultPosition, wxSize(80, -1));
        m_table[axis + 3] = new wxTextCtrl(group, ids[axis][1], wxEmptyString, wxDefaultPosition, wxSize(80, -1));
        grid->Add(m_table[axis]);
        grid->Add(m_table[axis + 3]);
    }
    tableBox->Add(grid, 0, wxALL, 4);
    top->Add(tableBox, 0, wxALL, 8);

    auto* raster = new wxFlexGridSizer(2, wxSize(6, 4));
    raster->Add(new wxStaticText(this, wxID_ANY, "Raster\nOrientation:"), 0, wxALIGN_CENTER_VERTICAL);
    m_rasterOrientation = new wxChoice(this, kRasterOrientation);
    m_rasterOrientation->Append("X-Axis");
    m_rasterOrientation->Append("Y-Axis");
    raster->Add(m_rasterOrientation);
    raster->Add(new wxStaticText(this, wxID_ANY, "BMP Crop:"), 0, wxALIGN_CENTER_VERTICAL);
    m_crop = new wxTextCtrl(this, kCrop, wxEmptyString, wxDefaultPosition, wxSize(60, -1));
    raster->Add(m_crop);
    m_invert = new wxCheckBox(this, kInvert, "Invert BMP Image");
    auto* rasterBox = new wxBoxSizer(wxVERTICAL);
    rasterBox->Add(raster);
    rasterBox->Add(m_invert, 0, wxTOP, 4);
    top->Add(rasterBox, 0, wxALL, 8);
    page->Add(top);

    auto* drill = new wxBoxSizer(wxHORIZONTAL);
    drill->Add(new wxStaticText(this, wxID_ANY, "&Drill Def File:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_drillField = new wxTextCtrl(this, kDrillFile, wxEmptyString, wxDefaultPosition, wxSize(360, -1));
    drill->Add(m_drillField, 1);
    auto* browse = new wxButton(this, kBrowseDrillFile, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    drill->Add(browse, 0, wxLEFT, 4);
    page->Add(drill, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    m_drillFile = std::make_unique<StoredTextField>(*m_drillField, StoredTextField::Encoding::Path);
    AddHelpDisplay(*page);
    SetSizer(page);

    ReportFocus({m_corner, m_swap, m_rasterOrientation, m_crop, m_invert, m_drillField, browse});
    // Each of the six table fields also shows its help topic when it takes the focus.
    for (wxTextCtrl* field : m_table)
        ReportFocus({field});
    m_corner->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OriginChanged(); });
    m_swap->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OriginChanged(); });
    // Not part of the data exchange: a choice is stored when it is made.
    m_rasterOrientation->Bind(wxEVT_CHOICE,
                              [this](wxCommandEvent& event) { m_params.rasterOrientation = event.GetSelection(); });
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseDrillFile(); });
    // ShowValues leaves the raster choice alone, so it is set here. Any stored value other than 0
    // or 1 leaves nothing selected, and SetSelection sends no event, so this does not write back
    // to the parameters.
    ShowValues();
    int orientation = m_params.rasterOrientation;
    m_rasterOrientation->SetSelection(orientation == 0 || orientation == 1 ? orientation : wxNOT_FOUND);
}

void CSettingsPage6::ShowValues()
{
    // With no corner stored, nothing is selected in the choice.
    m_corner->SetSelection(m_origin.Corner() ? *m_origin.Corner() : wxNOT_FOUND);
    m_swap->SetValue(m_origin.AxesSwapped());
    ShowOriginIcon();
    const double table[6] = {m_params.xLow, m_params.yLow, m_params.zLow, m_params.xHigh, m_params.yHigh,
                             m_params.zHigh};
    for (int i = 0; i < 6; ++i)
        m_table[i]->ChangeValue(NumberFieldText(table[i]));
    m_crop->ChangeValue(IntegerFieldText(m_params.crop));
    m_invert->SetValue(m_params.invert != 0);
    m_drillFile->Show(m_params.gangDrillFile);
}

void CSettingsPage6::OriginChanged()
{
    int corner = m_corner->GetSelection();
    // The choice index goes straight to the origin setting. With no selection the corner is empty,
    // and the swap state is still passed.
    m_origin.Choose(corner == wxNOT_FOUND ? std::nullopt : std::optional<int>(corner), m_swap->GetValue());
    ShowOriginIcon();
}

void CSettingsPage6::ShowOriginIcon()
{
    auto icon = m_origin.IconId();
    // With no icon id, a blank bitmap replaces the old picture and the control is hidden.
    m_icon->SetBitmap(icon ? OriginIcons::Bitmap(*icon) : wxBitmap(OriginIcons::kSize, OriginIcons::kSize));
    m_icon->Show(icon.has_value());
    // Which picture is shown, for a reader of the window (and its tests).
    m_icon->SetName(icon ? wxString::Format("origin-%d", *icon) : wxString("origin-none"));
}

bool CSettingsPage6::TakeValues()
{
    // The keys are in m_table's order, so field i is checked against the rule for kTableKeys[i].
    static const char* const kTableKeys[6] = {"XLow", "YLow", "ZLow", "XHigh", "YHigh", "ZHigh"};
    std::array<double, 6> table{};
    for (int i = 0; i < 6; ++i) {
        auto value = m_ui.TakeNumber(*m_table[i], ProjectValueRules::For("Machine_Settings", kTableKeys[i]));
        // The first refused field ends the exchange before anything is stored.
        if (!value)
            return false;
        table[i] = *value;
    }
    auto crop = m_ui.TakeInteger(*m_crop, ProjectValueRules::For("Machine_Settings", "Crop"));
    if (!crop)
        return false;
    // The origin and values are written only here, after every number has been taken.
    m_params.origin = m_origin.Stored();
    m_params.xLow = table[0];
    m_params.yLow = table[1];
    m_params.zLow = table[2];
    m_params.xHigh = table[3];
    m_params.yHigh = table[4];
    m_params.zHigh = table[5];
    m_params.crop = *crop;
    m_params.invert = m_invert->GetValue() ? 1 : 0;
    m_params.gangDrillFile = m_drillFile->Stored();
    return true;
}

void CSettingsPage6::BrowseDrillFile()
{
    // The help topic is shown even when the page's values are then refused.
    ShowTopic(HelpTopicIds::kBrowseForDrillFile);
    // Every field must pass before the dialog opens. This also stores the drill path as typed, so
    // the dialog starts from it.
    if (!TakeValues())
        return;
    CDrillFileDialog dialog(this, m_params.gangDrillFile);
    if (dialog.ShowModal() == wxID_OK) {
        // The chosen path goes to the parameters at once and into the field, so a later TakeValues
        // stores the same path again.
        m_params.gangDrillFile = dialog.Path();
        m_drillFile->Show(dialog.Path());
    }
}
