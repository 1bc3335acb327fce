#pragma once
// "Select Job Mode": pre-loaded or viewed jobs. Status polling goes on while it runs.

#include "NIdleDialog.h"

class wxRadioButton;

namespace ZEL {

class NSelectJobModeDlg final : public NIdleDialog {
public:
    static constexpr int kPreloadedButton = 1125;
    static constexpr int kViewedButton = 1126;

    explicit NSelectJobModeDlg(wxWindow* parent, bool preloaded = true);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    bool IsPreloaded() const { return m_preloaded; }
    wxRadioButton* GetPreloadedButton() const { return m_preloadedButton; }
    wxRadioButton* GetViewedButton() const { return m_viewedButton; }

private:
    bool m_preloaded;
    wxRadioButton* m_preloadedButton;
    wxRadioButton* m_viewedButton;
};

}  // namespace ZEL
