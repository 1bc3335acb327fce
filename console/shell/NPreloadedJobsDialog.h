#pragma once
// The common part of the Select and Delete Pre-loaded Job dialogs: the list of the jobs pre-loaded on the
// controller the dialog was made for, asked of it as the dialog opens. A request that fails is reported
// with the dialog's title ("...: the Kelvane did not answer.") and the dialog closes; the console goes on.

#include "PPreloadedJobs.h"

#include <wx/dialog.h>

#include <string>
#include <vector>

class wxListBox;

namespace platform {
class IPrompt;
}

namespace ZEL {

class NTransactionException;

class NPreloadedJobsDialog : public wxDialog {
public:
    static constexpr int kJobList = 1108;

    // Fills the list before it shows; wxID_CANCEL without showing when the controller does not answer.
    int ShowModal() override;

    wxListBox* GetList() const { return m_list; }

protected:
    // listStyle: wxLB_SINGLE or wxLB_EXTENDED.
    NPreloadedJobsDialog(wxWindow* parent, const wxString& title, long listStyle, IJobActionController& controller,
                         platform::IPrompt& prompt);

    // Called once the list holds the names; may ask the controller more.
    virtual void OnListed() {}
    // Adds buttons of the dialog's own before OK and Cancel.
    void AddButton(wxWindow* button);
    void ReportFailure(const NTransactionException& failure);
    // Runs a request of an event handler: a failure is reported and ends the dialog.
    template <typename Action>
    void Guarded(Action action);

    PPreloadedJobs& Jobs() { return m_jobs; }
    platform::IPrompt& Prompt() { return m_prompt; }
    // The listed names as the controller gave them, in list order.
    const std::vector<std::string>& Names() const { return m_names; }

private:
    PPreloadedJobs m_jobs;
    std::vector<std::string> m_names;
    platform::IPrompt& m_prompt;
    wxListBox* m_list;
    wxSizer* m_buttons;
};

}  // namespace ZEL

#include "NTransactionException.h"

namespace ZEL {

template <typename Action>
void NPreloadedJobsDialog::Guarded(Action action)
{
    try {
        action();
    } catch (const NTransactionException& failure) {
        ReportFailure(failure);
        EndModal(wxID_CANCEL);
    }
}

}  // namespace ZEL
