#pragma once
// "Delete Pre-loaded Jobs": the jobs pre-loaded on the controller; OK deletes the chosen ones in list order,
// "Delete &All" every job after "Are you sure ?".

#include "NPreloadedJobsDialog.h"

namespace ZEL {

class NDeletePreloadedJobs final : public NPreloadedJobsDialog {
public:
    static constexpr int kDeleteAllButton = 1109;
    // What Delete All ends the dialog with.
    static constexpr int kDeletedAll = 0;

    NDeletePreloadedJobs(wxWindow* parent, IJobActionController& controller, platform::IPrompt& prompt);

private:
    void OnOk(wxCommandEvent& event);
    void OnDeleteAll(wxCommandEvent& event);
};

}  // namespace ZEL
