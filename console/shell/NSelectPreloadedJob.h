#pragma once
// "Select Pre-loaded Job": the jobs pre-loaded on the controller, with its selected one chosen; OK (or a
// double click on an entry) makes the chosen job the selected one.

#include "NPreloadedJobsDialog.h"

namespace ZEL {

class NSelectPreloadedJob final : public NPreloadedJobsDialog {
public:
    NSelectPreloadedJob(wxWindow* parent, IJobActionController& controller, platform::IPrompt& prompt);

private:
    void OnListed() override;
    void OnOk(wxCommandEvent& event);
    void OnDoubleClick(wxCommandEvent& event);
};

}  // namespace ZEL
