/*
 * Edits one queue entry modally. The constructor fills two spin controls, three offset fields and
 * the job file text from a copy of the entry, and OnOK reads them back, checking the offsets
 * first, then the repetitions, then the file name. Only an OnOK that passes every check overwrites
 * m_job and ends the modal loop, so after Cancel, Job() still returns the entry as it was given.
 * The "..." button goes through chooseFile, which tests can replace after construction.
 */
#include "CQueueJobDlg.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>

namespace {

// %g prints no trailing zeros, so an offset of 2.0 shows as "2" and 0.125 as "0.125".
wxString Number(double value) { return wxString::Format("%g", value); }

}  // namespace

CQueueJobDlg::CQueueJobDlg(wxWindow* parent, platform::IPrompt& prompt, const CJobQueueDb::Job& job)
    : wxDialog(parent, 157, "Queue Job File Information"), m_prompt(prompt), m_job(job)
{
    // The spin ranges bound what the operator can pick: repetitions from 0 to 999, fixture from 0
    // to 10.
    m_reps = new wxSpinCtrl(this, kRepsId, "", wxDefaultPosition, wxSize(130, -1), wxSP_ARROW_KEYS, 0, 999,
                            static_cast<int>(job.reps));
    m_fixture = new wxSpinCtrl(this, kFixtureId, "", wxDefaultPosition, wxSize(130, -1), wxSP_ARROW_KEYS, 0, 10,
                               static_cast<int>(job.fixture));
    auto* grid = new wxFlexGridSizer(2, 6, 6);
    grid->Add(new wxStaticText(this, wxID_ANY, "# of &Repetitions:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_reps);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Fixture:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_fixture);

    auto* offsets = new wxStaticBoxSizer(wxHORIZONTAL, this, "Offsets");
    const double values[3] = {job.xOffset, job.yOffset, job.zOffset};
    const char* labels[3] = {"X:", "Y:", "Z:"};
    // Each offset field gets the id kXId + i, so X, Y and Z take consecutive ids starting at kXId.
    for (int i = 0; i < 3; ++i) {
        m_offsets[i] = new wxTextCtrl(offsets->GetStaticBox(), kXId + i, Number(values[i]), wxDefaultPosition,
                                      wxSize(80, -1));
        offsets->Add(new wxStaticText(offsets->GetStaticBox(), wxID_ANY, labels[i]), 0,
                     wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
        offsets->Add(m_offsets[i]);
    }

    m_file = new wxTextCtrl(this, kJobFileId, wxString::FromUTF8(job.jobName), wxDefaultPosition, wxSize(320, -1));
    auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
    fileRow->Add(new wxStaticText(this, wxID_ANY, "&JobFile:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    fileRow->Add(m_file, 1, wxEXPAND);
    fileRow->Add(new wxButton(this, kBrowseId, "...", wxDefaultPosition, wxSize(44, -1)), 0, wxLEFT, 4);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxALL, 10);
    column->Add(offsets, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    column->Add(fileRow, 0, wxEXPAND | wxALL, 10);
    column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(column);

    chooseFile = [this] {
        wxFileDialog dialog(this, "Open", "", "", "All Files (*.*)|*", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        return dialog.ShowModal() == wxID_OK ? dialog.GetPath().utf8_string() : std::string();
    };
    // OnOK does not skip the event, so the default OK handling never runs and the dialog closes
    // only through OnOK's EndModal.
    Bind(wxEVT_BUTTON, &CQueueJobDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, kBrowseId);
}

void CQueueJobDlg::OnBrowse()
{
    // An empty path, as on Cancel, leaves the field as it was; ChangeValue sends no text event.
    const std::string path = chooseFile();
    if (!path.empty())
        m_file->ChangeValue(wxString::FromUTF8(path));
}

// Succeeds only when strtod consumes the whole text. "1.5" passes; "", "1.5mm" and "1.5 " (with
// its trailing space) fail, while strtod's skipping of leading space lets " 1.5" pass. On failure
// the operator is told, the field gets the focus, and value holds whatever strtod returned.
bool CQueueJobDlg::ReadOffset(wxTextCtrl* field, double& value)
{
    const std::string text = field->GetValue().utf8_string();
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    if (!text.empty() && end && *end == '\0')
        return true;
    m_prompt.MessageBox("Please enter a number.", "Queue Job File Information", platform::MB_OK);
    field->SetFocus();
    return false;
}

void CQueueJobDlg::OnOK(wxCommandEvent&)
{
    CJobQueueDb::Job job;
    job.reps = m_reps->GetValue();
    job.fixture = m_fixture->GetValue();
    // The first bad offset stops OnOK with the dialog still open, before the repetitions or the
    // file name are checked.
    for (int i = 0; i < 3; ++i) {
        double* target[3] = {&job.xOffset, &job.yOffset, &job.zOffset};
        if (!ReadOffset(m_offsets[i], *target[i]))
            return;
    }
    job.jobName = m_file->GetValue().utf8_string();
    // Zero repetitions can reach this check, because the spin control's minimum is 0.
    if (job.reps < 1) {
        m_prompt.MessageBox("Must specify at least one repetition", "Queue Job File Information", platform::MB_OK);
        return;
    }
    if (job.reps > 999) {
        job.reps = 999;
        m_reps->SetValue(999);
    }
    if (job.jobName.empty()) {
        m_prompt.MessageBox("Must specify a JobFile name", "Queue Job File Information", platform::MB_OK);
        return;
    }
    m_job = job;
    EndModal(wxID_OK);
}
