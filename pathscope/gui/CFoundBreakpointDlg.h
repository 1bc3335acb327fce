#pragma once
// "Found Breakpoint": the point the breakpoint search stopped at, with the question whether it is the wanted one.
// Yes records 6 and No 7; Cancel and closing the window record 2. It shows itself at the screen's top-left corner,
// out of the way of the preview.

#include "IStepModeHost.h"

#include <wx/dialog.h>

class wxStaticText;

class CFoundBreakpointDlg : public wxDialog {
public:
    static constexpr int kMessage = 1041;
    static constexpr int kYes = 6, kNo = 7, kCancel = 2;

    explicit CFoundBreakpointDlg(wxWindow* parent);

    float x = 0.0f;
    float y = 0.0f;
    int choice = kCancel;

    bool TransferDataToWindow() override;
    int ShowModal() override;

    wxStaticText* Message() const { return m_message; }

    // The question's text for a found point.
    static wxString MessageText(float x, float y);
    static IStepModeHost::Answer AnswerOf(int choice);
    // Shows the dialog for the point and answers as the user chose.
    static IStepModeHost::Answer Ask(wxWindow* parent, double x, double y);

private:
    void Choose(int choice);

    wxStaticText* m_message;
};
