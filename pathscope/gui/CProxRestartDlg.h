#pragma once
// "Prox Restart": confirms or corrects the point where a proximity restart is searched, and the search's
// tolerance. The caller sets x, y and tolerance, runs the dialog, and reads them after OK. Text that is not a
// finite number keeps the dialog open.

#include "IPrompt.h"

#include <wx/dialog.h>

class wxTextCtrl;

class CProxRestartDlg : public wxDialog {
public:
    static constexpr int kXEdit = 1018;
    static constexpr int kYEdit = 1019;
    static constexpr int kToleranceEdit = 1020;

    CProxRestartDlg(wxWindow* parent, platform::IPrompt& prompt);

    float x = 0.0f;
    float y = 0.0f;
    float tolerance = 0.0f;

    bool TransferDataToWindow() override;
    // False, with the standard message and the field focused, when a field holds no finite number.
    bool TransferDataFromWindow() override;

    wxTextCtrl* Edit(int id) const;

    // The number a field holds: a whole finite floating-point number, spaces around it allowed.
    static bool ParseFloat(const wxString& text, float& value);

private:
    platform::IPrompt& m_prompt;
    wxTextCtrl* m_x;
    wxTextCtrl* m_y;
    wxTextCtrl* m_tolerance;
};
