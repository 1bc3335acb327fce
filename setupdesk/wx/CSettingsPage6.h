#pragma once
// Machine Settings: the origin with its picture, the table size, the raster settings and the drill
// definition file.

#include "CSettingsPageBase.h"
#include "OriginSetting.h"
#include "StoredTextField.h"

#include <array>
#include <memory>

class wxCheckBox;
class wxChoice;
class wxStaticBitmap;
class wxTextCtrl;

class CSettingsPage6 : public CSettingsPageBase {
public:
    CSettingsPage6(wxWindow* book, ProjectFileParams& params, SetupDeskUi& ui);

    bool TakeValues() override;

private:
    void ShowValues() override;
    void OriginChanged();
    void ShowOriginIcon();
    void BrowseDrillFile();

    OriginSetting m_origin;
    wxChoice* m_corner;
    wxCheckBox* m_swap;
    wxStaticBitmap* m_icon;
    std::array<wxTextCtrl*, 6> m_table{};  // X, Y, Z low, then X, Y, Z high
    wxChoice* m_rasterOrientation;
    wxTextCtrl* m_crop;
    wxCheckBox* m_invert;
    wxTextCtrl* m_drillField;
    std::unique_ptr<StoredTextField> m_drillFile;
};
