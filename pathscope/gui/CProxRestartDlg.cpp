/*
 * Edits a restart point and a search tolerance held in three public floats. TransferDataToWindow
 * shows each value in compact %g form. TransferDataFromWindow parses all three fields before
 * changing any member, so one bad field leaves all three values as they were.
 */
#include "CProxRestartDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

wxString FloatText(float value)
{
    // As short as the value allows: 12.5 shows as "12.5", 3 as "3".
    char text[32];
    // %g keeps six significant digits and switches to exponent form for large or small values, so
    // 1234567 shows as "1.23457e+06".
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

}  // namespace

CProxRestartDlg::CProxRestartDlg(wxWindow* parent, platform::IPrompt& prompt)
    : wxDialog(parent, wxID_ANY, "Prox Restart"), m_prompt(prompt)
{
    auto* grid = new wxFlexGridSizer(2, 5, 5);
    m_x = new wxTextCtrl(this, kXEdit);
    m_y = new wxTextCtrl(this, kYEdit);
    m_tolerance = new wxTextCtrl(this, kToleranceEdit);
    auto* point = new wxBoxSizer(wxHORIZONTAL);
    point->Add(m_x, 1);
    point->Add(new wxStaticText(this, wxID_ANY, ","), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 3);
    point->Add(m_y, 1);
    grid->Add(new wxStaticText(this, wxID_ANY, "&X, Y:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(point, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Tolerance:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_tolerance, 0);
    grid->AddGrowableCol(1);

    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, "OK"));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, "Cancel"));
    buttons->Realize();

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 0, wxEXPAND | wxALL, 10);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
}

wxTextCtrl* CProxRestartDlg::Edit(int id) const
{
    switch (id) {
    case kXEdit: return m_x;
    case kYEdit: return m_y;
    case kToleranceEdit: return m_tolerance;
    // Any other id gives nullptr.
    default: return nullptr;
    }
}

bool CProxRestartDlg::TransferDataToWindow()
{
    m_x->ChangeValue(FloatText(x));
    m_y->ChangeValue(FloatText(y));
    m_tolerance->ChangeValue(FloatText(tolerance));
    return true;
}

bool CProxRestartDlg::ParseFloat(const wxString& text, float& value)
{
    const std::string utf8 = text.utf8_string();
    const char* begin = utf8.c_str();
    char* end = nullptr;
    // errno is cleared first so that an ERANGE left by an earlier call is not taken as this
    // parse's overflow.
    errno = 0;
    const float parsed = std::strtof(begin, &end);
    // Text with no number ("abc"), out-of-range text ("1e50") and "inf" or "nan" are all rejected.
    // strtof itself skips leading whitespace.
    if (end == begin || errno == ERANGE || !std::isfinite(parsed))
        return false;
    // Only trailing spaces and tabs are allowed, so "12,5" fails at the comma.
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return false;
    value = parsed;
    return true;
}

bool CProxRestartDlg::TransferDataFromWindow()
{
    float values[3];
    wxTextCtrl* const edits[3] = {m_x, m_y, m_tolerance};
    for (int i = 0; i < 3; ++i) {
        if (!ParseFloat(edits[i]->GetValue(), values[i])) {
            m_prompt.MessageBox("Please enter a number.", "Prox Restart", platform::MB_OK | platform::MB_ICONEXCLAMATION);
            edits[i]->SetFocus();
            edits[i]->SelectAll();
            // A false return keeps the dialog open, because the standard OK handling ends the
            // dialog only after a successful transfer.
            return false;
        }
    }
    x = values[0];
    y = values[1];
    tolerance = values[2];
    return true;
}
