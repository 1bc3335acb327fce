#pragma once
// "Raster Import Options": the raster extensions, how scan lines are written and the rubber stamp's default
// profile, over CRasterImportOptions. OK writes through it and closes; a refused value keeps the dialog open.

#include "CRasterImportOptions.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;

namespace platform {
class IPrompt;
}

class CRasterImportDlg final : public wxDialog {
public:
    static constexpr int kDialogId = 184;
    enum ControlId : int {
        kExtensions = 2040,
        kPictUl = 2044,
        kDoBox = 2045,
        kSkipBlankLines = 2041,
        kMaxBlankLines = 2042,
        kDisable = 2027,
        kEnable = 2026,
        kAuto = 1024,
        kPositive = 1025,
        kNegative = 1026,
        kDefProfile = 2036,
        kBaseWidth = 2028,
        kSplitPixel = 2029,
        kSplitPower = 2030,
    };

    // `controls` as CRasterImportOptions::Load read them.
    CRasterImportDlg(wxWindow* parent, CRasterImportOptions& options, const RasterImportControls& controls,
                     platform::IPrompt& prompt);

    void OnOK();

private:
    void ShowControls(const RasterImportControls& controls);
    // The check boxes, radio buttons and the extension text as they stand (numbers are read on OK).
    RasterImportControls Checks() const;
    std::optional<RasterImportControls> ReadControls();
    void ApplyEnables();

    CRasterImportOptions& m_options;
    platform::IPrompt& m_prompt;
    wxTextCtrl* m_extensions = nullptr;
    wxCheckBox* m_pictUl = nullptr;
    wxCheckBox* m_doBox = nullptr;
    wxCheckBox* m_skipBlankLines = nullptr;
    wxTextCtrl* m_maxBlankLines = nullptr;
    wxRadioButton* m_disable = nullptr;
    wxRadioButton* m_enable = nullptr;
    wxRadioButton* m_modes[3] = {};
    wxCheckBox* m_defProfile = nullptr;
    wxTextCtrl* m_baseWidth = nullptr;
    wxTextCtrl* m_splitPixel = nullptr;
    wxTextCtrl* m_splitPower = nullptr;
};
