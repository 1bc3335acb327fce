#pragma once
// "Status Update": the modeless window of a running update, kept above other windows (whether it stays on top
// is up to the window manager), with the status text and the progress bar.

#include <wx/dialog.h>

class wxGauge;
class wxStaticText;

class DlgProgress final : public wxDialog {
public:
    explicit DlgProgress(wxWindow* parent);

    void SetPrompt(const wxString& text);
    void ShowBar(bool visible);
    // Values outside 0 to 100 are held at the nearest end.
    void SetValue(int value);

    wxStaticText* txtPrompt = nullptr;
    wxGauge* ProgressBar = nullptr;
};
