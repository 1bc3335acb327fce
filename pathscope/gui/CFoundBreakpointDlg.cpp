/*
 * Builds the breakpoint question with Yes, No and Cancel, and routes every way of closing it
 * through Choose, which records the button's code in choice and ends the modal loop with it. Ask
 * fills x and y, shows the dialog, and maps choice to the step-mode answer with AnswerOf.
 */
#include "CFoundBreakpointDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cstdio>

CFoundBreakpointDlg::CFoundBreakpointDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Found Breakpoint")
{
    // The text for (0, 0) gives the layout a starting size.
    m_message = new wxStaticText(this, kMessage, MessageText(0.0f, 0.0f));
    m_message->Wrap(FromDIP(360));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_YES, "&Yes"), 0, wxRIGHT, 5);
    buttons->Add(new wxButton(this, wxID_NO, "&No"), 0, wxRIGHT, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, "&Cancel"));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Choose(kYes); }, wxID_YES);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Choose(kNo); }, wxID_NO);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Choose(kCancel); }, wxID_CANCEL);
    // Closing the window answers Cancel and ends or hides the dialog instead of destroying it.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Choose(kCancel); });

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_message, 1, wxEXPAND | wxALL, 10);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    SetEscapeId(wxID_CANCEL);
}

wxString CFoundBreakpointDlg::MessageText(float x, float y)
{
    char text[640];
    // %f prints six decimals, so (1, 1) reads "1.000000, 1.000000"; snprintf cuts the text at the
    // buffer's size rather than writing past it.
    std::snprintf(text, sizeof text,
                  "Found point at location %f, %f\n\nIf this is the desired point, select 'Yes'.  Otherwise, select "
                  "'No' to continue searching the job file for another matching point.  Select 'Cancel' to abort "
                  "the search for a breakpoint and return to PathScope.\n\nIs this the desired point?",
                  double(x), double(y));
    return text;
}

bool CFoundBreakpointDlg::TransferDataToWindow()
{
    m_message->SetLabel(MessageText(x, y));
    // The new label is wrapped again before Fit sizes the dialog to it.
    m_message->Wrap(FromDIP(360));
    Fit();
    return true;
}

int CFoundBreakpointDlg::ShowModal()
{
    // Reset first so a dialog shown again reports Cancel unless a button chooses.
    choice = kCancel;
    Move(0, 0);
    return wxDialog::ShowModal();
}

void CFoundBreakpointDlg::Choose(int chosen)
{
    choice = chosen;
    if (IsModal())
        EndModal(chosen);
    else
        Hide();
}

IStepModeHost::Answer CFoundBreakpointDlg::AnswerOf(int chosen)
{
    switch (chosen) {
    case kYes: return IStepModeHost::Answer::yes;
    case kNo: return IStepModeHost::Answer::no;
    // Any other code, including Cancel and a closed window, means cancel.
    default: return IStepModeHost::Answer::cancel;
    }
}

IStepModeHost::Answer CFoundBreakpointDlg::Ask(wxWindow* parent, double x, double y)
{
    CFoundBreakpointDlg dialog(parent);
    dialog.x = static_cast<float>(x);
    dialog.y = static_cast<float>(y);
    dialog.ShowModal();
    return AnswerOf(dialog.choice);
}
