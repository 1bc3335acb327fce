/*
 * Lists pre-loaded jobs through its base dialog; OK or a double click makes the chosen entry the
 * controller's selected job, then ends with OK.
 */
#include "NSelectPreloadedJob.h"

#include <wx/listbox.h>

namespace ZEL {

NSelectPreloadedJob::NSelectPreloadedJob(wxWindow* parent, IJobActionController& controller,
                                         platform::IPrompt& prompt)
    : NPreloadedJobsDialog(parent, "Select Pre-loaded Job", wxLB_SINGLE, controller, prompt)
{
    Bind(wxEVT_BUTTON, &NSelectPreloadedJob::OnOk, this, wxID_OK);
    GetList()->Bind(wxEVT_LISTBOX_DCLICK, &NSelectPreloadedJob::OnDoubleClick, this);
}

void NSelectPreloadedJob::OnListed()
{
    // Preselects the entry at the index the controller reports as selected, if there is one.
    if (const auto selected = Jobs().FindSelectedJob(Names()))
        GetList()->SetSelection(static_cast<int>(*selected));
}

void NSelectPreloadedJob::OnOk(wxCommandEvent&)
{
    Guarded([this] {
        const int chosen = GetList()->GetSelection();
        // With no entry chosen the dialog still ends with OK, selecting nothing.
        if (chosen != wxNOT_FOUND)
            Jobs().SelectJob(Names()[static_cast<std::size_t>(chosen)]);
        EndModal(wxID_OK);
    });
}

void NSelectPreloadedJob::OnDoubleClick(wxCommandEvent& event)
{
    OnOk(event);
}

}  // namespace ZEL
