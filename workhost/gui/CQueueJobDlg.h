#pragma once
// The Queue Job File Information dialog: a queue entry's job file, repetitions, fixture and offsets.

#include "CJobQueueDb.h"
#include "IPrompt.h"

#include <wx/dialog.h>

#include <functional>

class wxSpinCtrl;
class wxTextCtrl;

class CQueueJobDlg final : public wxDialog {
public:
    enum : int {
        kRepsId = 1037,
        kJobFileId = 1038,
        kBrowseId = 1039,
        kFixtureId = 1041,
        kXId = 2009,
        kYId = 2010,
        kZId = 2011,
    };

    CQueueJobDlg(wxWindow* parent, platform::IPrompt& prompt, const CJobQueueDb::Job& job);

    // The entry as the operator left it (valid after OK).
    const CJobQueueDb::Job& Job() const { return m_job; }
    // For tests: the "..." button's file dialog (returns the chosen path, empty on Cancel).
    std::function<std::string()> chooseFile;

private:
    void OnOK(wxCommandEvent& event);
    void OnBrowse();
    bool ReadOffset(wxTextCtrl* field, double& value);

    platform::IPrompt& m_prompt;
    CJobQueueDb::Job m_job;
    wxSpinCtrl* m_reps = nullptr;
    wxSpinCtrl* m_fixture = nullptr;
    wxTextCtrl* m_offsets[3] = {};
    wxTextCtrl* m_file = nullptr;
};
