/*
 * Lays out the status window: the prompt text above a gauge ranging 0 to 100, both 320 pixels
 * wide, sized to fit and centred on the parent.
 */
#include "DlgProgress.h"

#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

DlgProgress::DlgProgress(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Status Update", wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSTAY_ON_TOP) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    txtPrompt = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxSize(320, -1), wxST_NO_AUTORESIZE);
    ProgressBar = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(320, -1));
    sizer->Add(txtPrompt, 0, wxEXPAND | wxALL, 12);
    sizer->Add(ProgressBar, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(sizer);
    CentreOnParent();
}

void DlgProgress::SetPrompt(const wxString& text) { txtPrompt->SetLabel(text); }

void DlgProgress::ShowBar(bool visible) {
    ProgressBar->Show(visible);
    Layout();
}

void DlgProgress::SetValue(int value) { ProgressBar->SetValue(std::clamp(value, 0, ProgressBar->GetRange())); }
