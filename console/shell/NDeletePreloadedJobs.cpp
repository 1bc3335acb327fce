/*
 * Builds the Delete Pre-loaded Jobs dialog on the shared preloaded-jobs dialog, with a
 * multi-select list. OK and Delete All each run through Guarded, and each ends the dialog only
 * once its step is done.
 */
#include "NDeletePreloadedJobs.h"

#include <wx/button.h>
#include <wx/listbox.h>

namespace ZEL {

NDeletePreloadedJobs::NDeletePreloadedJobs(wxWindow* parent, IJobActionController& controller,
                                           platform::IPrompt& prompt)
    : NPreloadedJobsDialog(parent, "Delete Pre-loaded Jobs", wxLB_EXTENDED, controller, prompt)
{
    AddButton(new wxButton(this, kDeleteAllButton, "Delete &All"));
    Bind(wxEVT_BUTTON, &NDeletePreloadedJobs::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &NDeletePreloadedJobs::OnDeleteAll, this, kDeleteAllButton);
}

void NDeletePreloadedJobs::OnOk(wxCommandEvent&)
{
    Guarded([this] {
        wxArrayInt chosen;
        GetList()->GetSelections(chosen);
        // Sorting puts the indices in list order; for example, selections 4 and 1 pass the names
        // at 1, then 4.
        chosen.Sort([](int* a, int* b) { return *a - *b; });
        std::vector<std::string> names;
        for (const int index : chosen)
            names.push_back(Names()[static_cast<std::size_t>(index)]);
        Jobs().DeleteJobs(names);
        EndModal(wxID_OK);
    });
}

void NDeletePreloadedJobs::OnDeleteAll(wxCommandEvent&)
{
    Guarded([this] {
        // When DeleteAllJobs returns false, the dialog stays open.
        if (Jobs().DeleteAllJobs(Prompt()))
            EndModal(kDeletedAll);
    });
}

}  // namespace ZEL
