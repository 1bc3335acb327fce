/*
 * Builds the Run Job dialog on a fields struct it shares with the caller. TransferDataToWindow
 * sets labels, enabled states and the checked button from the fields. TransferDataFromWindow
 * writes the checked button back as choice 1 (new job) or 0 (current job). A double click on an
 * enabled radio button checks it, validates, transfers and closes with OK.
 */
#include "NConfirmRunJob.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace ZEL {

namespace {

// Job names are the controllers' text, Windows-1252.
wxString FromController(const std::string& text)
{
    // The bytes are read as Windows-1252 rather than UTF-8, so characters above 127 become their
    // Unicode letters.
    return wxString(text.c_str(), wxCSConv(wxFONTENCODING_CP1252));
}

}  // namespace

NConfirmRunJob::NConfirmRunJob(wxWindow* parent, ConfirmRunJobFields& fields)
    : wxDialog(parent, wxID_ANY, "Run Job"), m_fields(fields)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // By default each row gets an 8-pixel border on the left, right and top and stretches across
    // the dialog.
    const auto add = [sizer](wxWindow* window, int border = wxLEFT | wxRIGHT | wxTOP) {
        sizer->Add(window, 0, border | wxEXPAND, 8);
    };
    add(new wxStaticText(this, wxID_ANY, "The Kelvane is currently running this job:"));
    m_currentJob = new wxStaticText(this, kCurrentJobText, "");
    add(m_currentJob);
    add(new wxStaticText(this, wxID_ANY, "What do you want to do?"));
    // wxRB_GROUP starts the group, so the two radio buttons exclude each other.
    m_runCurrent = new wxRadioButton(this, kRunCurrentButton, "Run the current job again from the start",
                                     wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    add(m_runCurrent);
    m_runNew = new wxRadioButton(this, kRunNewButton, "Run this job:");
    add(m_runNew);
    m_newJob = new wxStaticText(this, kNewJobText, "");
    add(m_newJob);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizer(sizer);
    for (wxRadioButton* button : {m_runCurrent, m_runNew})
        button->Bind(wxEVT_LEFT_DCLICK, &NConfirmRunJob::OnDoubleClick, this);
}

bool NConfirmRunJob::TransferDataToWindow()
{
    m_currentJob->SetLabel(FromController(m_fields.currentJobName));
    m_newJob->SetLabel(FromController(m_fields.newJobName));
    m_runCurrent->Enable(m_fields.enableCurrent);
    m_runNew->Enable(m_fields.enableNew);
    if (m_fields.selectedJobForm) {
        m_newJob->Hide();
        m_runNew->SetLabel("Run a new job");
    } else {
        m_newJob->Enable(m_fields.enableNew);
    }
    // A group always has one button checked: the choice's, else the one that can be chosen.
    if (m_fields.choice == 1)
        m_runNew->SetValue(true);
    else
        m_runCurrent->SetValue(true);
    // Sizes the dialog after the selected-job form may have hidden the new job's text and
    // relabelled its button.
    GetSizer()->SetSizeHints(this);
    return wxDialog::TransferDataToWindow();
}

bool NConfirmRunJob::TransferDataFromWindow()
{
    // With neither button checked, the earlier choice is kept.
    if (m_runNew->GetValue())
        m_fields.choice = 1;
    else if (m_runCurrent->GetValue())
        m_fields.choice = 0;
    return wxDialog::TransferDataFromWindow();
}

void NConfirmRunJob::OnDoubleClick(wxMouseEvent& event)
{
    auto* button = dynamic_cast<wxRadioButton*>(event.GetEventObject());
    if (!button || !button->IsEnabled())
        return;
    button->SetValue(true);
    if (Validate() && TransferDataFromWindow())
        EndModal(wxID_OK);
}

}  // namespace ZEL
