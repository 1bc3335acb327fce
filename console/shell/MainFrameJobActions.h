#pragma once
// The main window's job actions of panel controls: Run Job, Run Selected Job, Pre-loaded Job, Job Mode Toggle,
// the cancels of a transmission, and the Select and Delete Pre-loaded Job dialogs, each for the controller of
// the control's notification (a controller that is no Kelvane counts as none), and whether the controls
// with rules of their own are enabled. It is the job actions' window: the active job document, the
// confirmation, the job prompt and the stop box that reports a failed request.

#include "IJobActionWindow.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class wxWindow;

namespace platform {
class IPrompt;
}

namespace ZEL {

class NController;
class NJobText;
class NJobTextDoc;
class NRealKelvane;
class PanelDeckDocManager;

class MainFrameJobActions final : public IJobActionWindow {
public:
    using ActiveJobDocument = std::function<NJobTextDoc*()>;
    // Asks for a job file and reads it; none when cancelled or not read.
    using JobPrompter = std::function<std::shared_ptr<NJobText>()>;

    MainFrameJobActions(wxWindow& mainWindow, platform::IPrompt& prompt, ActiveJobDocument activeJob,
                        JobPrompter promptForJob);

    // Tests answer the boxes and the job prompt themselves.
    void SetPrompt(platform::IPrompt& prompt) { m_prompt = &prompt; }
    void SetJobPrompter(JobPrompter promptForJob) { m_promptForJob = std::move(promptForJob); }

    // The job prompt of the document manager: the chosen file read into a document without a window, whose
    // text the run then holds.
    static JobPrompter PromptThrough(PanelDeckDocManager& documents);

    // A control's notification: the job action of its command id, for its controller.
    void OnNotify(int commandId, NController* controller);
    void OnRunJob(NController* controller);
    void OnRunSelectedJob(NController* controller);
    void OnDownloadJob(NController* controller);
    void OnJobModeToggle(NController* controller);
    void OnCancelTransmission(NController* controller);
    void OnSelectPreloadedJob(NController* controller);
    void OnDeletePreloadedJob(NController* controller);
    // Whether a control of the command id is enabled, given the value of its secondary item; none for the
    // controls without a rule of their own.
    std::optional<bool> IsEnabled(int commandId, NController* controller, bool value);

    // IJobActionWindow
    bool HasActiveJob() override;
    std::string GetActiveJobTitle() override;
    bool ConfirmRunJob(ConfirmRunJobFields& fields) override;
    bool PromptAndOpenJob() override;
    void ReportFailure(const std::string& text) override;

private:
    template <typename Action>
    void WithController(NController* controller, Action action);
    std::shared_ptr<NJobText> ActiveJob();

    wxWindow& m_mainWindow;
    platform::IPrompt* m_prompt;
    ActiveJobDocument m_activeJob;
    JobPrompter m_promptForJob;
    std::shared_ptr<NJobText> m_promptedJob;
};

}  // namespace ZEL
