#pragma once
// The job actions of panel controls, for one controller: when each is enabled, and what each does (Run Job,
// Run Selected Job, Pre-loaded Job, Job Mode Toggle, and the cancels of a transmission). A request that fails
// (no answer, link lost, not connected) is reported with the action's name and ends the action: nothing more
// is sent, and the console carries on.

#include "IJobActionWindow.h"

#include <string>

namespace ZEL {

class IJobActionController;

// Whether the controls are enabled; `accepted` is the value of the control's secondary status item. Each is
// false without a controller.
bool CanRunJob(IJobActionController* controller, bool accepted, bool haveActiveJob);
bool CanRunSelectedJob(IJobActionController* controller, bool accepted);
bool CanDownloadJob(IJobActionController* controller, bool accepted, bool haveActiveJob);
bool CanToggleJobMode(IJobActionController* controller, bool value);

class PJobActions {
public:
    PJobActions(IJobActionController& controller, IJobActionWindow& window)
        : m_controller(controller), m_window(window)
    {
    }

    void RunJob();
    void RunSelectedJob();
    void DownloadJob();
    void ToggleJobMode();
    void CancelTransmission();

    // "Run Job: the Kelvane did not answer." and the like.
    static std::string FailureText(const std::string& action, int transactionCode, const std::string& detail);

private:
    struct JobQuery {
        bool holds = false;
        bool preloaded = false;
    };
    JobQuery QueryJob();
    std::string CurrentJobName(ConfirmRunJobFields& fields);
    template <typename Action> void Guarded(const char* name, Action action);

    IJobActionController& m_controller;
    IJobActionWindow& m_window;
};

}  // namespace ZEL
