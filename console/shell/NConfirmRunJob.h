#pragma once
// "Run Job": asked before a job replaces the one the controller holds. The operator runs the current job
// again from its start or the new one; a radio button that the caller left disabled cannot be chosen. A
// double click on a radio button chooses it and is OK. In the selected-job form the new job has no name
// yet: its text is hidden and its button reads "Run a new job".

#include "IJobActionWindow.h"

#include <wx/dialog.h>

class wxRadioButton;
class wxStaticText;

namespace ZEL {

class NConfirmRunJob final : public wxDialog {
public:
    static constexpr int kRunCurrentButton = 1133;
    static constexpr int kRunNewButton = 1134;
    static constexpr int kCurrentJobText = 1135;
    static constexpr int kNewJobText = 1136;

    NConfirmRunJob(wxWindow* parent, ConfirmRunJobFields& fields);

    bool TransferDataToWindow() override;
    // The checked radio button becomes the choice.
    bool TransferDataFromWindow() override;

    wxRadioButton* GetRunCurrentButton() const { return m_runCurrent; }
    wxRadioButton* GetRunNewButton() const { return m_runNew; }
    wxStaticText* GetCurrentJobText() const { return m_currentJob; }
    wxStaticText* GetNewJobText() const { return m_newJob; }

private:
    void OnDoubleClick(wxMouseEvent& event);

    ConfirmRunJobFields& m_fields;
    wxStaticText* m_currentJob;
    wxRadioButton* m_runCurrent;
    wxRadioButton* m_runNew;
    wxStaticText* m_newJob;
};

}  // namespace ZEL
