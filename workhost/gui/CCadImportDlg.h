#pragma once
// "CAD Import Options": how drawings and plots are converted. The controls show CCadImportOptions' values; a
// click brings the checks and enables up to date through its rules; OK writes through it and closes, a refused
// value keeps the dialog open with its message.

#include "CCadImportOptions.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;

namespace platform {
class IPrompt;
}

class CCadImportDlg final : public wxDialog {
public:
    static constexpr int kDialogId = 183;
    enum ControlId : int {
        kInvertY = 2046,
        kLinkContours = 2015,
        kLinkTolerance = 2016,
        kEmbeddContours = 2017,
        kOptimizeSlew = 2018,
        kShortestDistance = 2019,
        kLinearScans = 2020,
        kScanWidth = 2021,
        kHorizontal = 2022,
        kVertical = 2023,
        kBidirectional = 2024,
    };

    // `controls` as CCadImportOptions::Load read them.
    CCadImportDlg(wxWindow* parent, CCadImportOptions& options, const CadImportControls& controls,
                  platform::IPrompt& prompt);

    // OK: the checks, the write, and the close when accepted.
    void OnOK();

private:
    void ShowControls(const CadImportControls& controls);
    // The check boxes and radio buttons as they stand (the number fields are read on OK).
    CadImportControls Checks() const;
    void OnRuleClick();
    void ApplyEnables(const CadImportControls& controls);

    CCadImportOptions& m_options;
    platform::IPrompt& m_prompt;
    CadImportControls m_shown;
    wxCheckBox* m_invertY = nullptr;
    wxCheckBox* m_linkContours = nullptr;
    wxTextCtrl* m_linkTolerance = nullptr;
    wxCheckBox* m_embeddContours = nullptr;
    wxCheckBox* m_optimizeSlew = nullptr;
    wxRadioButton* m_shortestDistance = nullptr;
    wxRadioButton* m_linearScans = nullptr;
    wxTextCtrl* m_scanWidth = nullptr;
    wxRadioButton* m_horizontal = nullptr;
    wxRadioButton* m_vertical = nullptr;
    wxCheckBox* m_bidirectional = nullptr;
};
